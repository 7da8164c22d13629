/*
 * Edits a process's print settings in memory and writes them out on OK. The constructor copies
 * flags, texts and zoom from the process into members, while the margins go straight into their
 * controls when the dialog is initialised. A stored zoom of 0 means fit to page and any other
 * value is a percentage. While the dialog is open, the spin control's position is the working
 * percentage and the text beside it is rebuilt from it. OnOK reads and checks the fields first,
 * then updates the process, then the application's options, so a refused margin changes neither.
 */
#include "mapview/PageSetupDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VReport.h"
#include "mapview/MapView.h"
#include "platform/DDX.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/Message.h"
#include "platform/UpDown.h"

namespace {

std::string MarginText(float inches) {
    char text[32];
    std::snprintf(text, sizeof text, "%01.2f", static_cast<double>(inches));
    return text;
}

// A margin text as inches; false when it is no number at all.
bool ReadMargin(const std::string& text, float& inches) {
    // strtof skips leading blanks and stops at the first character it cannot use; only blanks may
    // follow. "1.5 " gives 1.5, while "1.5in" is refused.
    const char* start = text.c_str();
    char* end = nullptr;
    inches = std::strtof(start, &end);
    // Nothing was converted, as with an empty field.
    if (end == start) return false;
    while (*end == ' ') ++end;
    // strtof also accepts "inf" and "nan", so the finite test is needed to refuse them.
    return *end == '\0' && std::isfinite(inches);
}

}  // namespace

PageSetupDlg::PageSetupDlg(pf::View* callingView, WfAppModel* model, WfBusProcess* process,
                           pf::Window* parent)
    : pf::Dialog(kTemplateId, parent), m_process(process), m_model(model), m_view(callingView) {
    if (m_process != nullptr) {
        m_footerOn = m_process->GetFooter() != 0 ? 1 : 0;
        m_borderOn = m_process->GetBorder() != 0 ? 1 : 0;
        m_headerOn = m_process->GetHeader() != 0 ? 1 : 0;
        m_footer = m_process->GetFooterText().GetText();
        m_header = m_process->GetHeaderText().GetText();
        const int percent = m_process->GetPrintZoom();
        // A stored 0 selects Fit to Page and leaves the percent text empty; 75 selects Print Zoom
        // and shows "75 %".
        m_zoomChoice = percent == 0 ? 1 : 0;
        if (percent != 0) m_percent = PercentText(percent);
    }
    m_font = CreateDialogFont();
}

// Defined here because the header only declares pf::Font, and the unique_ptr needs the complete
// type to delete it.
PageSetupDlg::~PageSetupDlg() = default;

std::string PageSetupDlg::PercentText(int percent) {
    return std::to_string(percent) + " %";
}

// Only the sign of the direction counts. Steps are 10 up to 100 and 25 above it, so the values run
// 10, 20 ... 90, 100, 125 ... 400; at either end the step is 0.
int PageSetupDlg::SpinStep(int position, int direction) {
    if (direction < 0) {
        // Exactly 100 is left to the step of 10: 125 goes down to 100, and 100 to 90.
        if (position > 100) return -25;
        if (position <= kMinPercent) return 0;
        return -10;
    }
    if (position < 100) return 10;
    if (position >= kMaxPercent) return 0;
    return 25;
}

void PageSetupDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::Dialog::DoDataExchange(dx);
    pf::DDX_Check(dx, kFooterOn, m_footerOn);
    pf::DDX_Check(dx, kBorderOn, m_borderOn);
    pf::DDX_Check(dx, kHeaderOn, m_headerOn);
    pf::DDX_Text(dx, kFooterText, m_footer);
    pf::DDX_Text(dx, kHeaderText, m_header);
    pf::DDX_Text(dx, kLeft, m_left);
    pf::DDX_Text(dx, kRight, m_right);
    pf::DDX_Text(dx, kTop, m_top);
    pf::DDX_Text(dx, kBottom, m_bottom);
    pf::DDX_Radio(dx, kPrintZoom, m_zoomChoice);
    // Display only as far as OnOK is concerned: the zoom it stores comes from the spin's position,
    // not from this text.
    pf::DDX_Text(dx, kPercent, m_percent);
}

bool PageSetupDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    // Pairs of control and margin index: 0 top, 1 left, 2 bottom, 3 right. OnOK uses the same
    // indices, so both must change together.
    const int margins[4][2] = {{kTop, 0}, {kBottom, 2}, {kLeft, 1}, {kRight, 3}};
    for (const auto& m : margins) {
        if (auto* edit = GetDlgItemAs<pf::Edit>(m[0])) {
            edit->LimitText(6);
            edit->SetFont(m_font.get());
        }
        // The margin members are still empty here, so the text goes to the control itself;
        // UpdateData(true) in OnOK brings it into the members. Without a process each margin shows
        // "0.50".
        SetDlgItemText(m[0], MarginText(m_process != nullptr ? m_process->GetMargin(m[1]) : 0.5f));
    }
    // The texts stay editable whatever the boxes show until a box is
    // clicked.
    for (int id : {kHeaderText, kFooterText}) {
        if (auto* edit = GetDlgItemAs<pf::Edit>(id)) {
            edit->LimitText(128);
            edit->SetFont(m_font.get());
        }
    }
    const int percent = m_process != nullptr ? m_process->GetPrintZoom() : 100;
    if (auto* spin = GetDlgItemAs<pf::UpDown>(kSpin)) {
        spin->SetRange(kMinPercent, kMaxPercent);
        // A stored 0 lies below the spin's range. Starting at 100 gives a usable percentage if the
        // user changes from Fit to Page to Print Zoom.
        spin->SetPos(percent != 0 ? percent : 100);
    }
    // A null view fails the cast too and disables the whole zoom group. OnOK still stores a zoom
    // then, taken from the radio choice and spin position set up at the start.
    if (dynamic_cast<MapView*>(m_view) != nullptr) {
        EnableZoom(percent > 0);
    } else {
        for (int id : {kPrintZoom, kFitToPage, kPercent, kSpin})
            if (pf::Window* w = GetDlgItem(id)) w->EnableWindow(false);
    }
    return true;
}

// Covers the percentage and its spin only; the two radio buttons stay as they are, so the user can
// switch back from Fit to Page.
void PageSetupDlg::EnableZoom(bool enable) {
    for (int id : {kPercent, kSpin})
        if (pf::Window* w = GetDlgItem(id)) w->EnableWindow(enable);
}

bool PageSetupDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    // A high word of 0 is a button click; other notifications go to the base class.
    if (pf::HiWord(wParam) == 0) {
        switch (id) {
            case kPrintZoom: {
                EnableZoom(true);
                auto* spin = GetDlgItemAs<pf::UpDown>(kSpin);
                // Fit to Page emptied the text but left the spin alone, so the earlier percentage
                // returns: a spin at 150 shows "150 %" again.
                SetDlgItemText(kPercent, PercentText(spin != nullptr ? spin->GetPos() : 100));
                return true;
            }
            case kFitToPage:
                EnableZoom(false);
                SetDlgItemText(kPercent, "");
                return true;
            case kFooterOn:
                if (pf::Window* w = GetDlgItem(kFooterText))
                    w->EnableWindow(IsDlgButtonChecked(kFooterOn) != 0);
                return true;
            case kHeaderOn:
                if (pf::Window* w = GetDlgItem(kHeaderText))
                    w->EnableWindow(IsDlgButtonChecked(kHeaderOn) != 0);
                return true;
            default:
                break;
        }
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}

bool PageSetupDlg::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    auto* header = reinterpret_cast<pf::NotifyHeader*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<std::uintptr_t>(kSpin) ||
        header->code != pf::udn::kDeltaPos)
        return pf::Dialog::OnNotify(wParam, lParam, result);
    // Only now is the wider structure valid, since the identifier and code have shown that the
    // message is the spin's step.
    auto* step = reinterpret_cast<pf::NotifyUpDown*>(lParam);
    // The control's own step is replaced before it is applied, and a result of 0 lets the move go
    // ahead. At 100 an upward click becomes 25, and the text shows "125 %" in advance of the
    // control.
    step->iDelta = SpinStep(step->iPos, step->iDelta);
    SetDlgItemText(kPercent, PercentText(step->iPos + step->iDelta));
    *result = 0;
    return true;
}

void PageSetupDlg::OnOK() {
    if (!UpdateData(true)) return;
    float top = 0, left = 0, bottom = 0, right = 0;
    // Reading stops at the first text that is no number. The values after it stay 0, but the
    // failed flag refuses the input before they are used.
    const bool numbers = ReadMargin(m_top, top) && ReadMargin(m_left, left) &&
                         ReadMargin(m_bottom, bottom) && ReadMargin(m_right, right);
    // Both ends are allowed: 0 and 3.00 pass, 3.01 and -0.1 do not.
    auto inRange = [](float v) { return v >= 0.0f && v <= 3.0f; };
    if (!numbers || !inRange(top) || !inRange(left) || !inRange(bottom) || !inRange(right)) {
        VReport::ReportError(this, kMarginsOutOfRange);
        // The dialog stays open with the user's entries, and nothing has been stored yet.
        return;
    }
    auto* spin = GetDlgItemAs<pf::UpDown>(kSpin);
    const auto zoom = static_cast<int16_t>(m_zoomChoice == 1 ? 0 : (spin ? spin->GetPos() : 100));
    if (m_process != nullptr) {
        // The page setup is stored with the map: a change of it is a change
        // of the map, asked about on Close; an OK that changed nothing is
        // not.
        const bool changed =
            m_process->GetMargin(0) != top || m_process->GetMargin(1) != left ||
            m_process->GetMargin(2) != bottom || m_process->GetMargin(3) != right ||
            m_process->GetBorder() != m_borderOn || m_process->GetHeader() != m_headerOn ||
            m_process->GetFooter() != m_footerOn || m_process->GetHeaderText().Str() != m_header ||
            m_process->GetFooterText().Str() != m_footer || m_process->GetPrintZoom() != zoom;
        // The comparison above must come before these setters; after them the old values are gone.
        m_process->SetMargin(0, top);
        m_process->SetMargin(1, left);
        m_process->SetMargin(2, bottom);
        m_process->SetMargin(3, right);
        m_process->SetBorder(m_borderOn);
        m_process->SetHeader(m_headerOn);
        m_process->SetFooter(m_footerOn);
        m_process->GetHeaderText() = m_header.c_str();
        m_process->GetFooterText() = m_footer.c_str();
        m_process->SetPrintZoom(zoom);
        if (changed) m_process->SetModified(1, 0);
    }
    // The options are saved on every accepted OK, even if the process is null or nothing changed.
    if (m_model != nullptr) {
        AppOptions& options = m_model->Options();
        options.TopMargin = top;
        options.LeftMargin = left;
        options.BottomMargin = bottom;
        options.RightMargin = right;
        options.Border = m_borderOn;
        options.Header = m_headerOn;
        options.Footer = m_footerOn;
        options.PrintZoom = zoom;
        m_model->SavePageSetup();
    }
    EndDialog(pf::dlgid::kOk);
}
