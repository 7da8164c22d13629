/*
 * Runs the dialog that edits the list of workflow templates of a process. It works on a list of
 * plain pointers: the process's own templates are borrowed, while those made or read here are
 * owned by the dialog until the commit hands them over. New, import, delete and commit change
 * which templates the list holds, whereas editing writes straight into the live template and then
 * pushes its protocol and style to the workflows based on it. Rows of the list box carry the
 * template pointer as item data, and button handlers find their template through it. The list is
 * filled when the dialog opens and reaches the process only when CommitTo is called after OK.
 */
#include "protocol/TemplatesDlg.h"

#include <algorithm>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "foundation/VPathString.h"
#include "foundation/VString.h"
#include "platform/Font.h"
#include "platform/ListBox.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "protocol/ProtocolPage.h"
#include "protocol/TemplateEditors.h"
#include "protocol/TemplateFile.h"

namespace {

// Ids of string resources. The editor caption is handed to the property sheet as an id; the others
// are turned into text through LoadedString.
constexpr int32_t kStrEditorCaption = 266;
constexpr int32_t kStrAskEditBase = 282;
constexpr int32_t kStrAskDelete = 302;
constexpr int32_t kStrDefaultTemplate = 305;
constexpr int32_t kStrFilterName = 1217;
constexpr int32_t kStrExtension = 1218;
constexpr int32_t kStrExportTitle = 1231;
constexpr int32_t kStrImportTitle = 1232;
constexpr int32_t kStrWarning = 7008;
constexpr int32_t kStrWarningDefault = 8020;

// Builds the file dialog's filter as a name, a bar, a pattern and a closing bar. An extension of
// "ztt" gives "name|*.ztt|".
std::string Filter() {
    const std::string extension = LoadedString(kStrExtension).Str();
    return std::string(LoadedString(kStrFilterName).Str()) + "|*." + extension + "|";
}

// The built-in template of the workflow's type.
WfTemplate* BuiltInFor(WfAppModel& model, int32_t type) {
    // Any type other than kOffer gets the request template, the same rule the import applies. The
    // template belongs to the model, so callers must not free it.
    return type == WfTemplate::kOffer ? &model.GetOfferTemplate() : &model.GetRequestTemplate();
}

// The template's values as stored, to put back when its editor is
// cancelled.
std::unique_ptr<StorageSeq> Snapshot(WfTemplate& pattern) {
    auto seq = std::make_unique<StorageSeq>();
    pattern.Store(seq.get());
    return seq;
}

// Undoes an edit from a sequence made by Snapshot. The sequence was written by this program and
// not read from a file, so the load runs under the current format version. The base is kept aside
// and set again after the load, so that the template ends up with the base it had on entry.
void Restore(WfTemplate& pattern, StorageSeq& seq) {
    LoadVersionScope version(StorageSeq::kCurrentVersion);
    WfTemplate* base = pattern.GetBaseTemplate();
    pattern.Load(&seq);
    pattern.SetBaseTemplate(base);
}

}  // namespace

// The font is created here and kept as a member because the controls go on using it for as long as
// the dialog is shown.
TemplatesDlg::TemplatesDlg(pf::Window* parent, WfAppModel* model, WfBusProcess* process,
                           TemplateMap* map)
    : pf::Dialog(kTemplateId, parent),
      m_model(model),
      m_process(process),
      m_map(map),
      m_font(CreateDialogFont()) {}

// Defined here and not in the header, where the font and the templates are only forward declared:
// the owning pointers need the complete types to destroy them.
TemplatesDlg::~TemplatesDlg() = default;

WalkerDll* TemplatesDlg::Walker() const {
    return m_model != nullptr ? m_model->GetWalker() : nullptr;
}

pf::ListBox* TemplatesDlg::GetList() const {
    return GetDlgItemAs<pf::ListBox>(kList);
}

// Both pages work directly on the given template, so false does not mean it is untouched. The
// caller must deal with that: OnNew throws its template away, and OnEdit puts back a snapshot.
bool TemplatesDlg::RunTemplateEditor(pf::Window* parent, WfBusProcess* process, WfTemplate* pattern,
                                     WalkerDll* walker) {
    pf::PropertySheet sheet(kStrEditorCaption, parent);
    ProtocolPage protocol(parent, process, pattern, walker);
    TemplateStylePage style(parent, process, pattern);
    sheet.AddPage(&protocol);
    sheet.AddPage(&style);
    return sheet.DoModal() == pf::IDOK;
}

// Copies the process's template pointers, skipping empty slots, so the order can change and
// entries can go without touching the process. The first row is selected before UpdateButtons so
// that the buttons start out matching the selection.
bool TemplatesDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    m_working.clear();
    if (m_process != nullptr) {
        for (int32_t i = 0; i < m_process->GetTemplates().GetCount(); ++i)
            if (WfTemplate* pattern = m_process->GetTemplates().At(i)) m_working.push_back(pattern);
    }
    for (WfTemplate* pattern : m_working) AddToList(pattern, false);
    if (GetList() != nullptr && GetList()->GetCount() > 0) GetList()->SetSel(0, true);
    UpdateButtons();
    return true;
}

// Stores the pointer with the row, which ties the row to its template whatever its text or
// position. The template must therefore outlive the row.
void TemplatesDlg::AddToList(WfTemplate* pattern, bool select) {
    pf::ListBox* list = GetList();
    if (list == nullptr) return;
    const int index = list->AddString(pattern->GetName().Str());
    list->SetItemData(index, reinterpret_cast<std::intptr_t>(pattern));
    if (select) list->SetSel(index, true);
}

std::vector<WfTemplate*> TemplatesDlg::Selected() const {
    std::vector<WfTemplate*> selected;
    if (pf::ListBox* list = GetList())
        for (int index : list->GetSelItems())
            selected.push_back(reinterpret_cast<WfTemplate*>(list->GetItemData(index)));
    return selected;
}

// Edit needs exactly one selected row because OnEdit takes only the first; delete and export
// accept several. It has to be called after each change of the selection or the rows made from
// code.
void TemplatesDlg::UpdateButtons() {
    const size_t count = Selected().size();
    const auto enable = [this](int id, bool on) {
        if (pf::Window* button = GetDlgItem(id)) button->EnableWindow(on);
    };
    enable(kEdit, count == 1);
    enable(kDelete, count >= 1);
    enable(kExport, count >= 1);
}

// Compares base pointers, so only workflows based directly on the template are found. One based on
// another template that in turn has this one as its base is not listed.
std::vector<WfWorkflow*> TemplatesDlg::WorkflowsBasedOn(const WfTemplate* pattern) const {
    std::vector<WfWorkflow*> workflows;
    if (m_process == nullptr) return workflows;
    for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(i));
        if (workflow != nullptr && workflow->GetTemplate().GetBaseTemplate() == pattern)
            workflows.push_back(workflow);
    }
    return workflows;
}

void TemplatesDlg::ApplyToWorkflows(const std::vector<WfWorkflow*>& workflows,
                                    WfTemplate& pattern) {
    for (WfWorkflow* workflow : workflows) {
        workflow->GetTemplate().SetBaseTemplate(&pattern);
        if (m_map != nullptr)
            m_map->ApplyTemplateProtocol(*workflow, pattern.GetType(), pattern.GetProtocol(),
                                         pattern.GetStateMachine(), 1);
    }
}

bool TemplatesDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kList) {
        if (code == pf::lbn::kSelChange) {
            UpdateButtons();
            return true;
        }
        if (code == pf::lbn::kDblClk) {
            // With several rows selected a double click is swallowed, in keeping with the disabled
            // Edit button.
            if (Selected().size() == 1) OnEdit();
            return true;
        }
    }
    if (code == pf::bn::kClicked) {
        switch (id) {
            case kNew:
                OnNew();
                return true;
            case kEdit:
                OnEdit();
                return true;
            case kDelete:
                OnDelete();
                return true;
            case kExport:
                OnExport();
                return true;
            case kImport:
                OnImport();
                return true;
            default:
                break;
        }
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}

void TemplatesDlg::OnNew() {
    if (m_process == nullptr) return;
    // The dialog's own list goes along, so that a name used by a template added here but not yet
    // committed also counts as taken.
    NewTemplateDlg ask(this, m_model, m_process, m_working);
    if (ask.DoModal() != pf::IDOK || ask.GetBaseTemplate() == nullptr) return;
    auto pattern = std::make_unique<WfTemplate>(m_process);
    pattern->SetBaseTemplate(ask.GetBaseTemplate());
    pattern->SetName(VString(ask.GetName().c_str()));
    pattern->SetType(ask.GetBaseTemplate()->GetType());
    pattern->SetBaseTemplate(ask.GetBaseTemplate());
    if (!RunTemplateEditor(this, m_process, pattern.get(), Walker())) return;  // discarded
    // Index -1 clears the whole selection, leaving the new template as the only selected row,
    // ready for Edit.
    if (pf::ListBox* list = GetList()) list->SetSel(-1, false);
    // The raw pointer is taken for the list and the row before the move below, which leaves the
    // local pointer empty.
    m_working.push_back(pattern.get());
    AddToList(pattern.get(), true);
    m_added.push_back(std::move(pattern));
    UpdateButtons();
}

void TemplatesDlg::OnEdit() {
    const std::vector<WfTemplate*> selected = Selected();
    if (selected.empty()) return;
    if (pf::MessageBox(this, LoadedString(kStrAskEditBase).Str(), LoadedString(kStrWarning).Str(),
                       pf::kMbYesNo | pf::kMbIconExclamation) != pf::IDYES)
        return;
    WfTemplate& pattern = *selected.front();
    // These values are compared after the edit to decide whether shapes must be redrawn. They are
    // copies because the editor changes the template in place.
    const int32_t force = pattern.GetForceStyle();
    const int32_t style = pattern.GetStyle();
    const int16_t icon = pattern.GetIconIndex();
    const VString file = pattern.GetIconFile();
    // The result is not used: the icon is fetched ahead of reading its size, here and again after
    // the edit, so that both sizes are taken in the same way.
    pattern.GetIcon();
    const int32_t width = pattern.GetIconWidth();
    const int32_t height = pattern.GetIconHeight();
    std::unique_ptr<StorageSeq> before = Snapshot(pattern);
    if (!RunTemplateEditor(this, m_process, &pattern, Walker())) {
        // The pages write as the user goes: a cancelled editor leaves the
        // template as it was.
        Restore(pattern, *before);
        return;
    }
    // The edited template is the process's own, changed in place: the map
    // is changed whether or not the list is then confirmed.
    MarkChanged();
    if (pf::ListBox* list = GetList()) {
        for (int i = 0; i < list->GetCount(); ++i) {
            // The row is replaced at its old index, and the loop ends there since the rows have
            // just been changed under it.
            if (reinterpret_cast<WfTemplate*>(list->GetItemData(i)) != &pattern) continue;
            // The name may have changed.
            list->DeleteString(i);
            const int index = list->InsertString(i, pattern.GetName().Str());
            list->SetItemData(index, reinterpret_cast<std::intptr_t>(&pattern));
            list->SetSel(index, true);
            break;
        }
    }
    const std::vector<WfWorkflow*> users = WorkflowsBasedOn(&pattern);
    ApplyToWorkflows(users, pattern);
    // Style and icon count only while the style is forced. Going from icon 3 to icon 5 with force
    // at 0 before and after needs no redraw; with force at 1 it does.
    const bool styleChanged = pattern.GetForceStyle() != force ||
                              (pattern.GetForceStyle() == 1 &&
                               (pattern.GetStyle() != style || pattern.GetIconIndex() != icon ||
                                !EqualNoCase(pattern.GetIconFile().Str(), file.Str())));
    if (!styleChanged || m_map == nullptr) return;
    pattern.GetIcon();
    // Labels are laid out again only when the shape's size or kind may differ. A new icon of the
    // same width and height, with style and force unchanged, gives false and only refreshes the
    // shape.
    const bool layout = pattern.GetIconWidth() != width || pattern.GetIconHeight() != height ||
                        pattern.GetStyle() != style || pattern.GetForceStyle() != force;
    for (WfWorkflow* workflow : users) m_map->RefreshTemplateStyle(*workflow, layout);
}

void TemplatesDlg::OnDelete() {
    pf::ListBox* list = GetList();
    if (list == nullptr || m_model == nullptr) return;
    std::vector<int> selected = list->GetSelItems();
    std::sort(selected.begin(), selected.end());
    // Goes from the highest index down, because deleting a row shifts those after it. With rows 1
    // and 3 selected, removing 3 first leaves 1 still pointing at the right template. Answering No
    // keeps that one template and goes on with the rest.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        auto* pattern = reinterpret_cast<WfTemplate*>(list->GetItemData(*it));
        const std::vector<WfWorkflow*> users = WorkflowsBasedOn(pattern);
        if (!users.empty() &&
            pf::MessageBox(this, LoadedString(kStrAskDelete).Str(), LoadedString(kStrWarning).Str(),
                           pf::kMbYesNo | pf::kMbIconExclamation) != pf::IDYES)
            continue;
        // The workflows falling back change at once, kept also when the
        // dialog is cancelled.
        if (!users.empty()) MarkChanged();
        // The workflows must leave the template before it is freed, either below or at the commit,
        // or their base pointers would dangle. The replacement follows each workflow's own
        // protocol type, not the type of the deleted template.
        for (WfWorkflow* workflow : users) {
            WfTemplate* builtIn = BuiltInFor(*m_model, workflow->GetProtocolType());
            workflow->GetTemplate().SetBaseTemplate(builtIn);
            if (m_map != nullptr)
                m_map->ApplyTemplateProtocol(*workflow, builtIn->GetType(), builtIn->GetProtocol(),
                                             builtIn->GetStateMachine(), 1);
        }
        // Templates read through this one now read through its base.
        for (WfTemplate* other : m_working) {
            // Keeps chains of bases whole: if C is based on B and B on A, deleting B bases C on A.
            // This has to run while the template still exists, since its base is read here.
            if (other != pattern && other->GetBaseTemplate() == pattern) {
                other->SetBaseTemplate(pattern->GetBaseTemplate());
                MarkChanged();
            }
        }
        m_working.erase(std::remove(m_working.begin(), m_working.end(), pattern), m_working.end());
        list->DeleteString(*it);
        // One made here goes at once; a process template is freed when the
        // list is committed.
        m_added.erase(
            std::remove_if(m_added.begin(), m_added.end(),
                           [pattern](const auto& owned) { return owned.get() == pattern; }),
            m_added.end());
    }
    UpdateButtons();
}

void TemplatesDlg::OnExport() {
    const std::vector<WfTemplate*> selected = Selected();
    if (selected.empty() || m_process == nullptr) return;
    pf::FileDialogRequest request;
    request.owner = this;
    request.save = true;
    request.title = LoadedString(kStrExportTitle).Str();
    request.filter = Filter();
    request.defaultExtension = LoadedString(kStrExtension).Str();
    request.overwritePrompt = true;
    request.pathMustExist = true;
    const pf::FileDialogResult chosen = pf::ShowFileDialog(request);
    if (!chosen.ok) return;
    VString defaultFile(WfAppModel::kDefaultTemplateFile);
    if (m_model != nullptr && !m_model->Options().TemplateFile.IsEmpty())
        VPathString(m_model->Options().TemplateFile.GetText()).GetFileName(defaultFile);
    VString name;
    VPathString(chosen.path.c_str()).GetFileName(name);
    // Only the file name is compared, ignoring case, so a file of the default name in any folder
    // brings up the warning.
    if (EqualNoCase(name.Str(), defaultFile.Str()) &&
        pf::MessageBox(this, LoadedString(kStrDefaultTemplate).Str(),
                       LoadedString(kStrWarningDefault).Str(),
                       pf::kMbOkCancel | pf::kMbIconExclamation) != pf::IDOK)
        return;
    templatefile::Export(this, chosen.path.c_str(), *m_process, selected);
}

void TemplatesDlg::OnImport() {
    if (m_process == nullptr) return;
    pf::FileDialogRequest request;
    request.owner = this;
    request.title = LoadedString(kStrImportTitle).Str();
    request.filter = Filter();
    request.defaultExtension = LoadedString(kStrExtension).Str();
    request.fileMustExist = true;
    const pf::FileDialogResult chosen = pf::ShowFileDialog(request);
    if (!chosen.ok) return;
    std::vector<std::unique_ptr<WfTemplate>> read;
    // The result can be ignored: failures are told to the user by the import itself and leave the
    // vector empty. The working list is passed so that names added here count as duplicates too.
    templatefile::Import(this, chosen.path.c_str(), *m_process, m_working, read);
    for (auto& pattern : read) {
        m_working.push_back(pattern.get());
        AddToList(pattern.get(), false);
        m_added.push_back(std::move(pattern));
    }
    UpdateButtons();
}

void TemplatesDlg::MarkChanged() {
    if (m_process != nullptr) m_process->SetModified(1, 0);
}

// Compares first, while the process's list is still intact, then empties it and refills it in
// working order. If the process holds A and B and the dialog holds A and a new C, B is freed, A is
// put back, C is added and the map is marked modified.
void TemplatesDlg::CommitTo(WfBusProcess& process) {
    VOwnedCollect<WfTemplate>& list = process.GetTemplates();
    // The templates are stored with the map: a list made, taken away from
    // or reordered here is a change of the map; the same list is none.
    bool same = list.GetCount() == static_cast<int32_t>(m_working.size());
    for (int32_t i = 0; same && i < list.GetCount(); ++i) same = list.At(i) == m_working[i];
    // The process's templates the dialog deleted are freed once, here.
    for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
        // Running backwards keeps the indexes still to be visited valid as entries are taken out.
        WfTemplate* pattern = list.At(i);
        if (std::find(m_working.begin(), m_working.end(), pattern) == m_working.end())
            list.Take(i).reset();
        else
            list.RemoveAt(i);
    }
    for (WfTemplate* pattern : m_working) {
        // Ownership is given up before the process's list takes the template; otherwise clearing
        // m_added below would free a template the process now holds.
        for (auto& owned : m_added)
            if (owned.get() == pattern) owned.release();
        list.Add(pattern);
    }
    m_added.clear();
    if (!same) process.SetModified(1, 0);
}
