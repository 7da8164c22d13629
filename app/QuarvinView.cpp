#include "app/QuarvinView.h"

#include "MODEL/BoundData.h"
#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "app/GroupWindow.h"
#include "app/MainFrame.h"
#include "app/OptionsSheet.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/ShellSheets.h"
#include "app/WorkflowServices.h"
#include "dataforms/DataView.h"
#include "dataforms/FormsView.h"
#include "foundation/UndoMgr.h"
#include "foundation/VReport.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "mapview/ProcessUndo.h"
#include "pages/BPRolePages.h"
#include "pages/BusinessProcessSheets.h"
#include "pages/TextSheets.h"
#include "pages/ComponentSheet.h"
#include "pages/ConditionalSheet.h"
#include "pages/ParticipantPages.h"
#include "pages/WorkflowSheet.h"
#include "platform/Cursor.h"
#include "platform/Document.h"
#include "platform/Help.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "protocol/SettingsView.h"
#include "platform/CmdTarget.h"
#include "shapes/MapShape.h"
#include "platform/MdiFrame.h"
#include "script/views/NewScriptPages.h"
#include "script/views/ScriptView.h"
#include "shapes/MapLoop.h"

namespace {
// Labels (string ids) and help ids of the five pages, in tab order.
constexpr int kMapLabel = 1220, kDataLabel = 1221, kScriptsLabel = 1223, kProtocolLabel = 269,
              kFieldsLabel = 1222;
constexpr int kCommitEdits = 16;
constexpr int kCheckCaption = 13516, kConsistent = 13508, kGenerateFailed = 13315,
              kGenerateWarnings = 326, kWarningCaption = 8020;
constexpr const char* kLanguageHelpFile = "krl2.hlp";
constexpr int kMapHelp = 127, kDataHelp = 133, kScriptsHelp = 172, kProtocolHelp = 316,
              kFieldsHelp = 134;

template <class Page>
CTabView::PageMaker MakerOf() {
    return [] { return std::make_unique<Page>(); };
}
}  // namespace

CQuarvinView::CQuarvinView() = default;

CQuarvinView::~CQuarvinView() {
    // The history may keep deleted shapes that point at the map page, and
    // the registry's shapes are listed in it: both go while the page is
    // still there, and the page lets go of them first.
    if (m_undo) m_undo->Reset();
    if (m_mapPage != nullptr) m_mapPage->ReleaseShapes();
    m_registry.reset();
}

UndoMapView* CQuarvinView::GetUndoMapView() {
    return m_mapPage;
}

void CQuarvinView::OnInitialUpdate() {
    if (m_app == nullptr && GetDocument() != nullptr) {
        m_app = dynamic_cast<CQuarvinApp*>(GetDocument()->GetApp());
    }
    int x = 0;
    int y = 0;
    GetPageOffsets(x, y);
    pf::Document* doc = GetDocument();
    auto* quarvinDoc = dynamic_cast<CQuarvinDoc*>(doc);
    WfBusProcess* process = quarvinDoc != nullptr ? quarvinDoc->GetProcess() : nullptr;
    // One undo history and one shape registry per document.
    m_processUndo = std::make_unique<ProcessUndo>(process);
    m_undo = std::make_unique<UndoMgr>(this, m_processUndo.get());
    m_registry = std::make_unique<MapShapeRegistry>(process);
    MapViewParts parts;
    parts.process = process;
    parts.registry = m_registry.get();
    parts.undo = m_undo.get();
    parts.count = m_app;
    parts.resources = m_app != nullptr ? m_app->GetResourceCache() : nullptr;
    parts.components = m_app;
    parts.printer = m_app != nullptr ? m_app->GetPrinter() : nullptr;
    // The sheets of the shapes, a chain: the workflow's, the conditional's
    // and the link's, the component icon's and the rendezvous's, the texts',
    // labels' and groups', then the protocol floor's dialogs; each hands
    // the others on to the next.
    pf::Window* mainWindow = m_app != nullptr ? m_app->GetMainWnd() : nullptr;
    // The workflow sheets' services: the application's.
    m_workflowServices =
        std::make_unique<ShellWorkflowServices>(m_app != nullptr ? m_app->GetModel() : nullptr);
    // The component's hand theirs on to the sheets of the annotated texts,
    // the labels and the groups (their Font... buttons use the services'
    // font dialog).
    m_protocolSheets = std::make_unique<ProtocolSheets>(nullptr, mainWindow);
    m_textSheets =
        std::make_unique<TextSheets>(m_protocolSheets.get(), m_workflowServices.get(), mainWindow);
    m_componentSheets = std::make_unique<ComponentSheets>(m_textSheets.get(), mainWindow);
    m_conditionalSheets = std::make_unique<ConditionalSheets>(m_componentSheets.get(), mainWindow);
    m_sheets = std::make_unique<WorkflowSheets>(m_conditionalSheets.get(), m_workflowServices.get(),
                                                mainWindow);
    parts.sheets = m_sheets.get();
    // Group windows of this document.
    m_groupWindows = std::make_unique<GroupWindows>(this);
    parts.groupWindows = m_groupWindows.get();
    parts.pageHost = this;
    // The display options' sheet and dialogs, and the map's font dialog.
    m_optionsHost = std::make_unique<OptionsSheetHost>(dynamic_cast<CMainFrame*>(mainWindow));
    m_fontChooser = std::make_unique<AppFontChooser>(mainWindow);
    parts.options = m_optionsHost.get();
    parts.fontChooser = m_fontChooser.get();
    // A group window's page shares what the document's map page was handed.
    m_mapParts = parts;
    const PageMaker makeMap = [parts] {
        auto page = std::make_unique<MapView>();
        page->SetParts(parts);
        return page;
    };
    auto add = [&](const PageMaker& maker, int label, int help, int indent) {
        const std::string text = pf::LoadString(label);
        return AddTab(maker, doc, text.c_str(), help, true, false, kTabWidth, indent);
    };
    m_mapPage =
        static_cast<MapView*>(add(makeMap, kMapLabel, kMapHelp, x + kToolBoxRoom));
    // The tool box stands in the room left of the map page.
    if (m_mapPage != nullptr) m_mapPage->CreateToolBox(this, pf::Point{x, y});
    m_dataPage = static_cast<DataView*>(add(MakerOf<DataView>(), kDataLabel, kDataHelp, 0));
    // The data page edits the document's process and keeps its undo here.
    if (m_dataPage != nullptr) {
        if (auto* quarvinDoc = dynamic_cast<CQuarvinDoc*>(doc))
            m_dataPage->SetBusinessProcess(quarvinDoc->GetProcess());
        m_dataPage->SetUndoManager(m_undo.get());
        m_dataPage->SetHost(this);
    }
    // The data page's Print command prints through the application's printer.
    if (m_dataPage != nullptr && m_app != nullptr) m_dataPage->SetPrinter(m_app->GetPrinter());
    m_scriptsPage =
        static_cast<ScriptView*>(add(MakerOf<ScriptView>(), kScriptsLabel, kScriptsHelp, 0));
    // The scripts page edits the document's process.
    if (m_scriptsPage != nullptr) {
        if (auto* quarvinDoc = dynamic_cast<CQuarvinDoc*>(doc))
            m_scriptsPage->SetBusinessProcess(quarvinDoc->GetProcess());
        if (m_app != nullptr) m_scriptsPage->SetHelpFolder(m_app->GetProgramDirectory());
        m_scriptsPage->SetHost(this);
    }
    // The scripts page's Print command prints through the application's printer.
    if (m_scriptsPage != nullptr && m_app != nullptr)
        m_scriptsPage->SetPrinter(m_app->GetPrinter());
    m_protocolPage =
        static_cast<SettingsView*>(add(MakerOf<SettingsView>(), kProtocolLabel, kProtocolHelp, 0));
    if (m_protocolPage != nullptr) m_protocolPage->SetOwners(this, m_undo.get());
    // The protocol page prints on the application's printer.
    if (m_protocolPage != nullptr && m_app != nullptr)
        m_protocolPage->SetPrinter(m_app->GetPrinter());
    m_fieldsPage = static_cast<FormsView*>(add(MakerOf<FormsView>(), kFieldsLabel, kFieldsHelp, 0));
    // The fields page prints through the application's printer too.
    if (m_fieldsPage != nullptr && m_app != nullptr) m_fieldsPage->SetPrinter(m_app->GetPrinter());
    // The fields page edits the document's process, keeps its undo here and
    // opens the sheets of its Properties command through this view.
    if (m_fieldsPage != nullptr) {
        if (auto* quarvinDoc = dynamic_cast<CQuarvinDoc*>(doc))
            m_fieldsPage->SetBusinessProcess(quarvinDoc->GetProcess());
        m_fieldsPage->SetUndoManager(m_undo.get());
        m_fieldsPage->SetHost(this);
    }
    // The pages that search share the program's one find text and options.
    if (m_app != nullptr) {
        FindState* find = m_app->GetFindState();
        if (m_dataPage != nullptr) m_dataPage->SetFindState(find);
        if (m_scriptsPage != nullptr) m_scriptsPage->SetFindState(find);
        if (m_protocolPage != nullptr) m_protocolPage->SetFindState(find);
        if (m_fieldsPage != nullptr) m_fieldsPage->SetFindState(find);
    }
    m_definitionPage = 0;
    // The map page makes the shapes of the process and counts itself as
    // the document's map view.
    if (m_mapPage != nullptr) m_mapPage->OnInitialUpdate();
    CTabView::OnInitialUpdate();
}

void CQuarvinView::OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) {
    (void)sender;
    (void)hint;
    (void)hintObject;
}

WfBusProcess* CQuarvinView::GetSettingsProcess() {
    auto* doc = dynamic_cast<CQuarvinDoc*>(GetDocument());
    return doc != nullptr ? doc->GetProcess() : nullptr;
}

void CQuarvinView::RefreshLinkLabels(WfWorkflow* workflow) {
    (void)workflow;
    // The map draws the links' labels from the workflow's names.
    if (m_mapPage != nullptr) m_mapPage->Invalidate(true);
}

// The protocol page's protocol changes and template styles: the loop of
// the workflow on the map carries them out.
void CQuarvinView::EmptySettingsUndo() {
    if (m_protocolPage != nullptr) m_protocolPage->EmptyUndoSnapshot();
}

int32_t CQuarvinView::ApplyProtocol(WfWorkflow& workflow, int32_t type, uint8_t protocol,
                                    WfFSM& machine, int32_t templateEdit) {
    auto* loop = m_registry ? dynamic_cast<MapLoop*>(m_registry->Find(&workflow)) : nullptr;
    return loop != nullptr ? loop->ApplyProtocolChange(type, protocol, &machine, templateEdit,
                                                     MapLoop::ChangeCaller::kSettings)
                           : 0;
}

void CQuarvinView::RefreshWorkflowStyle(WfWorkflow& workflow, bool layout) {
    auto* loop = m_registry ? dynamic_cast<MapLoop*>(m_registry->Find(&workflow)) : nullptr;
    if (loop == nullptr) return;
    MapPort* port = loop->GetMapPort();
    loop->Invalidate(false, true);
    loop->InvalidateSize();
    loop->Invalidate(false, true);
    if (layout && port != nullptr) {
        loop->LayoutLabels(port, 0, -1, 0, -1);
        // Phased loops put their link labels back at the ends.
        const WfTemplate* base = workflow.GetTemplate().GetBaseTemplate();
        loop->UpdateLinkLabelPositions(port, base != nullptr && base->GetStyle() == 0 ? 1 : 0);
    }
}

void CQuarvinView::RefuseSave() {
    if (auto* quarvinDoc = dynamic_cast<CQuarvinDoc*>(GetDocument())) quarvinDoc->SetSaveRefused(1);
}

void CQuarvinView::OnDestroy() {
    // The Assistant writes into the Scripts tab's editor: it goes first.
    m_scriptAssistant.Destroy();
    CTabView::OnDestroy();
}

bool CQuarvinView::OnCmdMsg(int id, pf::CmdUI* ui) {
    if (OnReportCommand(id, ui)) return true;
    // Process commands with dialogs of their own.
    if (OnProcessCommand(id, ui)) return true;
    if (OnScriptAssistCommand(id, ui)) return true;
    switch (id) {
        case kCheckConsistency:
            if (ui == nullptr) CheckConsistency();
            return true;
        case kGenerate:
            if (ui == nullptr) Generate();
            return true;
        case kLanguageReference:
        case kLanguageSearch:
            if (ui == nullptr)
                LanguageHelp(id == kLanguageReference ? pf::help::kContents : pf::help::kKey);
            return true;
        case kDefinition:
        case kDefinitionGeneral:
        case kDefinitionPolicy:
        case kDefinitionInput:
            if (ui == nullptr)
                ShowDefinitionSheet(id == kDefinition ? 0 : id - kDefinitionGeneral + 1);
            return true;
        case kRoles:
            if (ui == nullptr) ShowRolesSheet();
            return true;
        case kPrint:
            // The pages print; the command is always there.
            if (ui != nullptr) {
                ui->Enable(true);
                return true;
            }
            return CTabView::OnCmdMsg(id, ui);
        default:
            return CTabView::OnCmdMsg(id, ui);
    }
}

bool CQuarvinView::CommitPendingEdits() {
    auto* doc = dynamic_cast<CQuarvinDoc*>(GetDocument());
    if (doc == nullptr) return false;
    m_scriptAssistant.Hide();
    doc->SetSaveRefused(0);
    doc->UpdateAllViews(this, kCommitEdits, GetCurrentPage());
    return doc->GetSaveRefused() == 0;
}

void CQuarvinView::CheckConsistency() {
    auto* doc = dynamic_cast<CQuarvinDoc*>(GetDocument());
    WfBusProcess* process = doc != nullptr ? doc->GetProcess() : nullptr;
    if (process == nullptr) return;
    {
        pf::WaitCursor wait;
        if (!CommitPendingEdits()) return;
    }
    const int32_t found = process->CheckConsistency(0);
    const VOwnedCollect<LinkError>* errors = process->GetErrors();
    if (errors != nullptr && errors->GetCount() > 0) {
        ShowConsistencyErrors(this, errors, this);
        return;
    }
    if (found == 0) {
        pf::MessageBox(this, pf::LoadString(kConsistent), pf::LoadString(kCheckCaption), pf::kMbOk);
    }
}

void CQuarvinView::GoToObject(WfComponent* object) {
    auto* doc = dynamic_cast<CQuarvinDoc*>(GetDocument());
    if (object == nullptr || doc == nullptr) return;  // the business process itself
    SelectTab(kMapTab);
    doc->UpdateAllViews(this, kHintShowObject, object);
}

void CQuarvinView::Generate() {
    auto* doc = dynamic_cast<CQuarvinDoc*>(GetDocument());
    WfBusProcess* process = doc != nullptr ? doc->GetProcess() : nullptr;
    if (process == nullptr) return;
    int result = 0;
    {
        pf::WaitCursor wait;
        if (!CommitPendingEdits()) return;
        result = doc->Generate();
    }
    const VOwnedCollect<LinkError>* errors = process->GetErrors();
    const bool listed = errors != nullptr && errors->GetCount() > 0;
    if (result == 0) {
        // What stopped it is in the error list, as Check Consistency shows
        // it; a failure without entries is still said.
        VReport::ReportError(this, kGenerateFailed);
        if (listed) ShowConsistencyErrors(this, errors, this);
    } else if (listed) {
        pf::MessageBox(this, pf::LoadString(kGenerateWarnings), pf::LoadString(kWarningCaption),
                       pf::kMbOk | pf::kMbIconExclamation);
        ShowConsistencyErrors(this, errors, this);
    }
}

void CQuarvinView::LanguageHelp(unsigned command) {
    pf::HelpRequest request;
    request.owner = this;
    request.file =
        (m_app != nullptr ? m_app->GetProgramDirectory() : std::string()) + kLanguageHelpFile;
    request.command = command;
    request.data = 0;
    pf::WinHelp(request);
}

void CQuarvinView::EmptyFormsUndo() {
    if (m_fieldsPage != nullptr) m_fieldsPage->EmptyUndoCopies();
}

void CQuarvinView::DiscardDataUndo(int32_t operation) {
    // The undo manager dropped an entry of the data page's: its copies go.
    if (m_dataPage != nullptr) m_dataPage->DiscardUndoData(operation);
}

// ------------------------------------------------ definition and roles sheets

namespace {
// After roles were renamed or deleted: the loops lay out their role labels
// again and the data page shows the new names.
class RoleNamesRefresh : public RolesPageHost {
public:
    RoleNamesRefresh(MapShapeRegistry* registry, DataView* dataPage)
        : m_registry(registry), m_dataPage(dataPage) {}
    void RoleNamesChanged() override {
        if (m_registry != nullptr)
            for (MapShape* shape : m_registry->GetShapes())
                if (auto* loop = dynamic_cast<MapLoop*>(shape))
                    loop->LayoutLabels(nullptr, 28, 0, 28, 28);
        if (m_dataPage != nullptr) m_dataPage->RefreshRoleNames();
    }

private:
    MapShapeRegistry* m_registry;
    DataView* m_dataPage;
};
}  // namespace

void CQuarvinView::ShowDefinitionSheet(int32_t page) {
    WfBusProcess* process = GetSettingsProcess();
    if (process == nullptr) return;
    pf::Window* owner = m_app != nullptr ? m_app->GetMainWnd() : nullptr;
    // The pages that show the process's name (the Scripts tree's root) hear
    // of an applied definition at once, not only at their next activation.
    if (RunDefinitionSheet(owner, process, process->GetAppModel(), m_definitionPage, page))
        if (pf::Document* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintProcessChanged);
}

void CQuarvinView::ShowRolesSheet() {
    WfBusProcess* process = GetSettingsProcess();
    if (process == nullptr) return;
    if (m_dataPage != nullptr && GetCurrentPage() == m_dataPage) m_dataPage->OnRolesChanged();
    RoleNamesRefresh refresh(m_registry.get(), m_dataPage);
    RunRolesSheet(m_app != nullptr ? m_app->GetMainWnd() : nullptr, process, &refresh);
}

bool CQuarvinView::RunParticipantSheet(WfBusProcess* process, BoundData* item,
                                       const std::string& sourceText) {
    if (process == nullptr || item == nullptr) return false;
    IdentityTarget target;
    target.kind = IdentityTarget::kDataItem;
    target.object = item;
    target.multiple = item->GetMultiple();
    target.sourceText = sourceText;
    target.fieldText = item->GetName().Str();
    return RunParticipantSelectionSheet(m_app != nullptr ? m_app->GetMainWnd() : nullptr, process,
                                        target);
}

void CQuarvinView::ShowProperties(WfWorkflow* workflow) {
    if (workflow == nullptr) {
        ShowDefinitionSheet(0);
        return;
    }
    MapShape* shape = m_registry != nullptr ? m_registry->Find(workflow) : nullptr;
    if (shape != nullptr) shape->ShowProperties(0);
}

// ---------------------------------------------------------------- the Scripts tab's sheets and Assistant

bool CQuarvinView::ChooseNewScript(WfBusProcess& process, NewScriptChoice& choice) {
    return RunNewScriptSheet(this, process, choice);
}

bool CQuarvinView::ChooseNewProcedure(WfBusProcess& process, std::string& name, std::string& text) {
    return RunNewProcedureSheet(this, process, name, text);
}

void CQuarvinView::ShowProperties(WfAnchor* object) {
    if (object == nullptr) {
        // The process's own sheet, at the page last shown.
        ShowDefinitionSheet(0);
        return;
    }
    if (m_registry == nullptr) return;
    if (MapShape* shape = m_registry->Find(object)) shape->ShowProperties(0);
}

void CQuarvinView::SelectTab(int index) {
    // Another page takes over: the Assistant of the Scripts tab hides.
    if (index != kScriptsTab) m_scriptAssistant.Hide();
    CTabView::SelectTab(index);
}

bool CQuarvinView::OnScriptAssistCommand(int id, pf::CmdUI* ui) {
    int page = 0;
    switch (id) {
        case kAssist:
            page = AssistantOpener::kAssist;
            break;
        case kAssistObjects:
            page = AssistantFrame::kObjects;
            break;
        case kAssistMethods:
            page = AssistantFrame::kMethods;
            break;
        case kAssistProperties:
            page = AssistantFrame::kProperties;
            break;
        case kAssistProtocol:
            page = AssistantFrame::kProtocol;
            break;
        default:
            return false;
    }
    auto* doc = dynamic_cast<CQuarvinDoc*>(GetDocument());
    WfBusProcess* process = doc != nullptr ? doc->GetProcess() : nullptr;
    // Offered on the Scripts tab while its Assistant does not show.
    const bool enabled = m_scriptsPage != nullptr && GetCurrentPage() == m_scriptsPage &&
                         process != nullptr && !m_scriptAssistant.IsVisible();
    if (ui != nullptr) {
        ui->Enable(enabled);
        return true;
    }
    if (!enabled) return true;
    m_scriptAssistant.Attach(m_scriptsPage, &m_scriptsPage->Editor(), process);
    m_scriptAssistant.Open(page);
    return true;
}
