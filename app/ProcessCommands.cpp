// The process commands of the document's tabbed view that open dialogs of
// their own: Workflow Templates, Page Setup, View Last Errors and Print
// Preview.
#include "app/ProcessCommands.h"

#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfWorkflow.h"
#include "app/PrintPreviewDlg.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "check/ErrorListDlg.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/PageSetupDlg.h"
#include "platform/Document.h"
#include "platform/Resources.h"
#include "protocol/SettingsView.h"
#include "script/views/ScriptView.h"
#include "shapes/MapShape.h"
#include "shapes/MapLoop.h"

namespace {
constexpr pf::LParam kHintTemplatesChanged = 15;
// Has the same value, 128, as CQuarvinApp::kHintPrinterChanged, so a view cannot tell new page
// settings from a changed printer. Change one only together with the other.
constexpr pf::LParam kHintPageSettings = 128;
constexpr int kLastErrorsCaption = 13517;

// The registry is searched by the workflow's address. No registry, no shape for the workflow and a
// shape that is not a MapLoop all give null, so callers need just one test.
MapLoop* LoopOf(ShapeRegistry* registry, WfWorkflow& workflow) {
    return registry != nullptr ? dynamic_cast<MapLoop*>(registry->Find(&workflow)) : nullptr;
}
}  // namespace

int32_t ShapeTemplateMap::ApplyTemplateProtocol(WfWorkflow& workflow, int32_t type,
                                                uint8_t protocol, WfFSM& machine, int32_t flag) {
    MapLoop* loop = LoopOf(m_registry, workflow);
    return loop != nullptr ? loop->ApplyProtocolChange(type, protocol, &machine, flag,
                                                     MapLoop::ChangeCaller::kTemplates)
                           : 0;
}

void ShapeTemplateMap::RefreshTemplateStyle(WfWorkflow& workflow, bool layout) {
    MapLoop* loop = LoopOf(m_registry, workflow);
    if (loop == nullptr) return;
    // Invalidated here, before size and labels change, and again at the end, so that both the old
    // and the new extent are redrawn.
    loop->Invalidate(false, true);
    loop->InvalidateSize();
    if (layout) {
        MapPort* port = loop->GetView() != nullptr ? loop->GetView()->GetPort() : nullptr;
        // Remembers whether this call opened the port: one that was already open is left open for
        // its owner. Without a view the port is null, and the label calls below still get it.
        const bool opened = port != nullptr && !port->IsOpen() && port->Open();
        loop->LayoutLabels(port, MapLoop::kAllLabels, MapLoop::kAllLabels, 0, MapLoop::kAllLabels);
        loop->UpdateLinkLabelPositions(port, 0);
        if (opened) port->Close();
    }
    loop->Invalidate(false, true);
}

// Serves two kinds of call: with a ui object it reports whether the command is available, with
// null it runs it. True means the id belongs here, even when nothing could be done; false leaves
// the id to the caller.
bool CQuarvinView::OnProcessCommand(int id, pf::CmdUI* ui) {
    switch (id) {
        case kWorkflowTemplates:
            if (ui == nullptr) ShowWorkflowTemplates();
            return true;
        case kPageSetup:
            if (ui == nullptr) ShowPageSetup();
            return true;
        case kViewLastErrors: {
            WfBusProcess* process = GetSettingsProcess();
            const VOwnedCollect<LinkError>* errors =
                process != nullptr ? process->GetErrors() : nullptr;
            // An empty list counts as no list, so the item is greyed and the command does nothing.
            const bool listed = errors != nullptr && errors->GetCount() > 0;
            if (ui != nullptr) {
                ui->Enable(listed);
            } else if (listed) {
                const std::string caption = pf::LoadString(kLastErrorsCaption);
                ErrorListDlg dialog(this, errors, caption.c_str(), 0);
                if (dialog.DoModal() == pf::dlgid::kOk && dialog.GetSelected() != nullptr)
                    GoToError(dialog.GetSelected());
            }
            return true;
        }
        case kPrintPreview: {
            MapPrinter* printer = m_app != nullptr ? m_app->GetPrinter() : nullptr;
            // The same test greys the item and guards the command. ShowPrintPreview relies on it,
            // since it uses the application and its printer unchecked.
            const bool ready = printer != nullptr && printer->GetPrinterSettings() != nullptr;
            if (ui != nullptr) {
                ui->Enable(ready);
            } else if (ready) {
                ShowPrintPreview();
            }
            return true;
        }
        default:
            return false;
    }
}

void CQuarvinView::SetPrinterMap() {
    if (m_app != nullptr && m_mapPage != nullptr) m_app->GetPrinter()->SetView(m_mapPage);
}

void CQuarvinView::ShowPrintPreview() {
    // The printer previews the map of the window last made active (a group
    // window's own map, or this one's).
    CPrintPreviewDlg preview(m_app->GetMainWnd(), *m_app->GetPrinter());
    preview.DoModal();
}

void CQuarvinView::ShowWorkflowTemplates() {
    WfBusProcess* process = GetSettingsProcess();
    if (process == nullptr) return;
    // Made before the dialog, which holds its address, and so destroyed after it.
    ShapeTemplateMap map(m_registry.get());
    pf::Window* owner = m_app != nullptr ? m_app->GetMainWnd() : nullptr;
    TemplatesDlg dialog(owner, m_app != nullptr ? m_app->GetModel() : nullptr, process, &map);
    if (dialog.DoModal() != pf::dlgid::kOk) return;
    // The process takes the dialog's templates before the combo is filled and the views are told,
    // so both see the new ones.
    dialog.CommitTo(*process);
    if (m_protocolPage != nullptr) m_protocolPage->FillTemplateCombo();
    if (pf::Document* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintTemplatesChanged);
}

void CQuarvinView::ShowPageSetup() {
    WfBusProcess* process = GetSettingsProcess();
    if (process == nullptr) return;
    pf::Window* owner = m_app != nullptr ? m_app->GetMainWnd() : nullptr;
    PageSetupDlg dialog(GetCurrentPage(), m_app != nullptr ? m_app->GetModel() : nullptr, process,
                        owner);
    if (dialog.DoModal() != pf::dlgid::kOk) return;
    // The map pages lay their page grids out again.
    if (pf::Document* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintPageSettings);
}

void CQuarvinView::GoToError(LinkError* error) {
    if (error == nullptr) return;
    if (error->GetCode() != kScriptErrorCode) {
        // An error of the process as a whole is shown on its definition.
        if (error->GetObject() == nullptr)
            ShowDefinitionSheet(1);
        else
            GoToObject(error->GetObject());
        return;
    }
    // The cast gives null for an error without an object as well as for another kind of object;
    // both go on to the scripts page.
    auto* function = dynamic_cast<WfExtFunction*>(error->GetObject());
    if (function != nullptr && error->GetSection() == LinkError::kNoSection) {
        // The component's own script: its properties show it.
        SelectTab(kMapTab);
        MapShape* shape = FindShape(function);
        if (shape != nullptr && m_mapPage != nullptr) {
            m_mapPage->SelectAndScrollTo(shape);
            // The sheet opens on the error's line while it is attached.
            function->SetShownError(error);
            shape->ShowProperties(1);
            // Detached again, so that a later opening of the properties does not go to this error.
            function->SetShownError(nullptr);
        }
        // Also reached when the component has no shape: the map tab stays selected and the scripts
        // page is not tried.
        return;
    }
    // Tested before the tab changes, so without a scripts page the user stays on the current tab.
    if (m_scriptsPage == nullptr) return;
    SelectTab(kScriptsTab);
    m_scriptsPage->GoToError(*error);
}

MapShape* CQuarvinView::FindShape(const WfComponent* model) const {
    return m_registry != nullptr ? m_registry->Find(model) : nullptr;
}
