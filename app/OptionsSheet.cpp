/*
 * Connects the map view to the application's dialogs, status bar and font selection. The sheet's
 * pages are built around the view and the model of its process, live on the stack for one modal
 * run, and are told to apply after OK.
 */
#include "app/OptionsSheet.h"

#include "MODEL/WfBusProcess.h"
#include "app/MainFrame.h"
#include "app/OptionPages.h"
#include "app/OptionSetDialogs.h"
#include "app/common/FontSelect.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/StatusBar.h"

namespace {
constexpr int kSheetCaption = 3500;  // "Display Options"
}

void OptionsSheetHost::RunOptionsSheet(MapView& view, int32_t page) {
    WfBusProcess* process = view.GetProcess();
    WfAppModel* model = process != nullptr ? process->GetAppModel() : nullptr;
    GeneralOptionsPage general(&view, model);
    DefaultFontsPage fonts(&view, model);
    WorkflowDefaultsPage workflows(&view, model);
    pf::PropertySheet sheet(kSheetCaption, m_frame, page);
    sheet.AddPage(&general);
    sheet.AddPage(&fonts);
    sheet.AddPage(&workflows);
    if (sheet.DoModal() != pf::IDOK) return;
    // OK marks the process modified whether or not a page changed something; any other result has
    // already returned above.
    if (process != nullptr) process->SetModified(1, 0);
    // Each page applies only when it was shown.
    general.Apply();
    fonts.Apply();
    workflows.Apply();
}

int32_t OptionsSheetHost::SelectOptionSet(MapView& view) {
    SelOptionDlg dialog(&view, m_frame);
    // The -1 tells the caller that nothing was chosen, as list positions start at 0.
    return dialog.DoModal() == pf::IDOK ? dialog.GetSelected() : -1;
}

void OptionsSheetHost::ShowRecalculating(bool on) {
    if (m_frame == nullptr) return;
    if (on) {
        m_frame->ShowRecalculating();
    } else if (pf::StatusBar* bar = m_frame->GetStatusBar()) {
        bar->SetPaneText(1, "");
    }
}

bool AppFontChooser::ChooseFont(MapFont& font, int32_t minPoints, int32_t maxPoints) {
    return SelectFont(font, m_parent, minPoints, maxPoints, font.GetSize());
}
