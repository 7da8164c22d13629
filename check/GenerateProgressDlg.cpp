/*
 * Shows how far a check or generation run has come and collects the designer's Cancel. The run
 * drives it: SetProgress moves the bar, and PumpMessages lets a click reach OnCancel, which sets
 * the flag that both of them then read. Without regular PumpMessages calls a long run would not
 * see the cancel.
 */
#include "check/GenerateProgressDlg.h"

#include "foundation/VString.h"
#include "platform/Application.h"
#include "platform/Cursor.h"
#include "platform/Progress.h"

GenerateProgressDlg::GenerateProgressDlg(pf::Window* parent, int32_t mode)
    : pf::Dialog(kTemplateId, parent), m_parentWindow(parent), m_mode(mode) {}

bool GenerateProgressDlg::CreateModeless() {
    return Create(kTemplateId, m_parentWindow);
}

bool GenerateProgressDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    if (m_mode == 0) {
        SetWindowText(LoadedString(kCheckTitleId).Str());
        if (pf::Window* cancel = GetDlgItem(pf::dlgid::kCancel))
            cancel->SetWindowText(LoadedString(kCancelCheckId).Str());
    }
    // The run goes on under the wait cursor; over this window the arrow
    // shows that Cancel can be pressed.
    pf::SetWindowCursor(*this, pf::StdCursor::kArrow);
    pf::ShowCursorNow(pf::StdCursor::kArrow);
    CenterWindow(m_parentWindow);
    if (auto* bar = GetDlgItemAs<pf::ProgressCtrl>(kProgressBar)) bar->SetRange(0, 100);
    EnableWindow(true);
    return true;
}

// The flag stays set after the window has ended, so the next PumpMessages still answers 1 and
// later SetProgress calls do nothing.
void GenerateProgressDlg::OnCancel() {
    m_cancelled = 1;
    EndDialog(pf::dlgid::kCancel);
}

void GenerateProgressDlg::SetProgress(int32_t value, int32_t captionId) {
    if (m_cancelled) return;
    if (captionId != 0) SetDlgItemText(kCaption, LoadedString(captionId).Str());
    if (value > 100) value = 100;
    if (value < 0) value = 0;
    if (auto* bar = GetDlgItemAs<pf::ProgressCtrl>(kProgressBar)) bar->SetPos(value);
}

int32_t GenerateProgressDlg::PumpMessages() {
    pf::PumpEvents();
    return m_cancelled;
}
