/*
 * Shows a list of errors in a dialog and lets the user pick one to go to. The dialog fills the
 * list box with one text for an error and keeps the error's position as item data; drawing and
 * selection go back through that number to the record. The list's background, its rows and the
 * header drawn over them share one set of column offsets, which have to change together. Going to
 * an object ends the dialog with the chosen record, and ShowConsistencyErrors hands that to the
 * target after the dialog has closed. The error collection belongs to the caller and has to
 * outlive the dialog.
 */
#include "check/ErrorListDlg.h"

#include <string>

#include "MODEL/LinkError.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLink.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VBitMap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Resources.h"

namespace {
constexpr int kBusinessProcessId = 26307;
constexpr int kLinkFromId = 26308;
constexpr int kErrorId = 26309;
// The id the header static gives up to the header drawn in its place.
constexpr int kRetiredHeaderId = 0xFFFF;
}  // namespace

// ------------------------------------------------------------ ErrorListBox

void ErrorListBox::PaintBackground(pf::DC& dc, const pf::Rect& client) {
    pf::Brush grey(kIconColumnColour), white(pf::Rgb(255, 255, 255));
    dc.FillRect(pf::Rect{client.left, client.top, client.left + kIconColumn, client.bottom}, &grey);
    dc.FillRect(pf::Rect{client.left + kIconColumn, client.top, client.right, client.bottom},
                &white);
    pf::Pen line(pf::ps::kSolid, 1, kLineColour);
    const pf::Pen* old = dc.SelectPen(&line);
    dc.MoveTo(client.left + kIconColumn, client.top);
    dc.LineTo(client.left + kIconColumn, client.bottom);
    dc.SelectPen(old);
}

pf::LResult ErrorListBox::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == pf::wm::kEraseBkgnd) {
        auto* dc = reinterpret_cast<pf::DC*>(wParam);
        if (dc == nullptr) return 0;
        PaintBackground(*dc, GetClientRect());
        // A result of 1 tells the system that the background is done, which keeps the default
        // erase from painting over the columns.
        return 1;
    }
    return pf::ListBox::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------- ErrorHeaderStatic

bool ErrorHeaderStatic::Attach(pf::Window* dialog, int id, const pf::Font* font) {
    pf::Window* placeholder = dialog != nullptr ? dialog->GetDlgItem(id) : nullptr;
    if (placeholder == nullptr) return false;
    const std::string text = placeholder->GetWindowText();
    size_t at = 0;
    // The third caption takes the rest of the text, slashes included: "a/b/c/d" gives "a", "b" and
    // "c/d". When the slashes run out, the position moves to the end of the text and the remaining
    // captions come out empty.
    for (int p = 0; p < 3; ++p) {
        const size_t slash = p < 2 ? text.find('/', at) : std::string::npos;
        m_captions[p] =
            text.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? text.size() : slash + 1;
    }
    m_font = font;
    if (font != nullptr) {
        pf::LogFont bold = font->GetLogFont();
        bold.weight = 700;
        m_bold = std::make_unique<pf::Font>(bold);
    }
    pf::Rect place = placeholder->GetWindowRect();
    dialog->ScreenToClient(place);
    placeholder->ShowWindow(pf::sw::kHide);
    // The new window is created under the same id, so the hidden static has to give it up first or
    // a lookup by id could find the wrong one.
    placeholder->SetDlgCtrlID(kRetiredHeaderId);
    if (!Create(dialog, id, place, pf::ws::kChild | pf::ws::kVisible)) return false;
    SetWindowText(text);
    return true;
}

void ErrorHeaderStatic::OnPaint() {
    std::unique_ptr<pf::DC> dc = pf::DC::ForSurface(GetSurface());
    if (!dc) return;
    const pf::Rect client = GetClientRect();
    pf::Brush face(pf::GetSysColor(pf::sys::kBtnFace));
    dc->FillRect(client, &face);
    int w = 0;
    if (m_font != nullptr) dc->SelectFont(m_font);
    // Measured in the regular font, before the bold one is selected, because the rows take their
    // column widths from the regular font too.
    w = dc->GetTextExtent("W").cx;
    if (m_bold != nullptr) dc->SelectFont(m_bold.get());
    dc->SetBkMode(pf::kTransparent);
    dc->SetTextColor(pf::GetSysColor(pf::sys::kWindowText));
    // With a W 10 pixels wide the captions start at 0, 21 and 51, which are the icon, number and
    // text offsets OnDrawItem uses.
    const int lefts[3] = {0, 21, 3 * w + 21};
    const int rights[3] = {20, 3 * w + 21, client.right};
    for (int p = 0; p < 3; ++p) {
        if (m_captions[p].empty()) continue;
        pf::Rect r{lefts[p], client.top, p < 2 ? std::max(rights[p], lefts[p] + 1) : client.right,
                   client.bottom};
        dc->DrawText(m_captions[p], r, pf::dt::kLeft | pf::dt::kSingleLine | pf::dt::kVCenter);
    }
    dc->SelectFont(nullptr);
}

// ------------------------------------------------------------ ErrorListDlg

ErrorListDlg::ErrorListDlg(pf::Window* parent, const VOwnedCollect<LinkError>* errors,
                           const char* title, int32_t mode)
    : pf::Dialog(mode == kScriptMode ? kScriptTemplate : kConsistencyTemplate, parent),
      m_errors(errors),
      m_mode(mode),
      m_font(CreateDialogFont()),
      m_icons(std::make_unique<VBitMap>(pf::ResId(kIconStrip))),
      m_list(std::make_unique<ErrorListBox>()),
      m_header(std::make_unique<ErrorHeaderStatic>()) {
    // A null or empty title leaves the caption of the template in place.
    if (title != nullptr && *title != '\0') m_title.Assign(title);
}

ErrorListDlg::~ErrorListDlg() = default;

// An error without an object is about the process as a whole and gets a fixed text. A link is
// described by the anchor it starts from, with a substitute text when it has none; other objects
// give their own display name.
VString ErrorListDlg::RowText(const LinkError& error, int32_t mode) {
    if (mode == kScriptMode) return error.GetScriptName();
    WfComponent* object = error.GetObject();
    if (object == nullptr) return LoadedString(kBusinessProcessId);
    VString text;
    if (auto* link = dynamic_cast<WfLink*>(object)) {
        WfAnchor* from = link->GetFromAnchor(1);
        VString name;
        if (from != nullptr)
            from->GetDisplayName(name, 1);
        else
            name = LoadedString(kErrorId);
        text.Format(LoadedString(kLinkFromId).GetText(), name.GetText());
        return text;
    }
    object->GetDisplayName(text, 1);
    return text;
}

// Numbers below 1 are shown as a blank.
VString ErrorListDlg::RowNumber(const LinkError& error, int32_t mode) {
    const int32_t number = mode == kScriptMode ? error.GetLine() : error.GetCode();
    VString text;
    if (number < 1)
        text.Assign(" ");
    else
        text.Format("%d", number);
    return text;
}

// Gives null for a row outside the collection and for a missing collection, so the callers need
// one test.
const LinkError* ErrorListDlg::RecordOf(int row) const {
    const int count = m_errors != nullptr ? m_errors->GetCount() : 0;
    return row >= 0 && row < count ? m_errors->At(row) : nullptr;
}

// Falls back to 8 pixels when there is no device context or the measured width is 0, so the
// columns of a row do not collapse onto each other.
int ErrorListDlg::LetterWidth() const {
    std::unique_ptr<pf::DC> dc = const_cast<ErrorListDlg*>(this)->GetDC();
    if (!dc) return 8;
    dc->SelectFont(m_font.get());
    const int w = dc->GetTextExtent("W").cx;
    dc->SelectFont(nullptr);
    return w > 0 ? w : 8;
}

bool ErrorListDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    if (!m_title.IsEmpty()) SetWindowText(m_title.Str());
    // Without the list control there is nothing to fill or select, so the dialog opens with just
    // its title set.
    if (!m_list->SubclassDlgItem(kList, this)) return true;
    m_list->SetFont(m_font.get(), false);
    m_header->Attach(this, kHeader, m_font.get());
    const int count = m_errors != nullptr ? m_errors->GetCount() : 0;
    for (int row = 0; row < count; ++row) {
        const int index = m_list->AddString(RowText(*m_errors->At(row), m_mode).Str());
        // The position in the collection is stored with the item because the list box may place
        // the string at another index, for example when it sorts.
        m_list->SetItemData(index, static_cast<std::uintptr_t>(row));
    }
    if (count > 0) m_list->SetCurSel(0);
    // Called directly so that the description and the current row are right from the start; with
    // an empty list it sets the current row to -1.
    OnSelChange();
    return true;
}

// The height can be asked for before OnInitDialog runs; the font exists by then because the
// constructor makes it.
void ErrorListDlg::OnMeasureItem(int id, pf::MeasureItemInfo* info) {
    if (id != kList || info == nullptr) return pf::Dialog::OnMeasureItem(id, info);
    std::unique_ptr<pf::DC> dc = GetDC();
    if (!dc) return;
    dc->SelectFont(m_font.get());
    info->itemHeight = dc->GetTextExtent("A").cy + 2;
    dc->SelectFont(nullptr);
}

void ErrorListDlg::OnDrawItem(int id, pf::DrawItemInfo* info) {
    if (id != kList || info == nullptr || info->dc == nullptr)
        return pf::Dialog::OnDrawItem(id, info);
    const LinkError* error = RecordOf(static_cast<int>(info->itemData));
    // An owner-drawn list can ask for item -1 to show focus when it is empty; that request has no
    // record and draws nothing.
    if (info->itemId < 0 || error == nullptr) return;
    pf::DC& dc = *info->dc;
    const pf::Rect& row = info->rcItem;
    const int x = row.left, y = row.top;
    const bool selected = (info->itemState & pf::ods::kSelected) != 0;
    // The restore at the end undoes the clip, font and colours set below, so the next row starts
    // from the state the list handed over.
    const int saved = dc.SaveDC();
    const pf::Rect client = m_list->GetClientRect();
    dc.IntersectClipRect(client.left, client.top, client.right, client.bottom);
    dc.SelectFont(m_font.get());
    const pf::ColorRef back = pf::GetSysColor(selected ? pf::sys::kHighlight : pf::sys::kWindow);
    const pf::ColorRef text =
        pf::GetSysColor(selected ? pf::sys::kHighlightText : pf::sys::kWindowText);
    // The fill starts one pixel right of the column line, so a selected row is highlighted without
    // covering the icon or the line.
    const pf::Rect filled{x + ErrorListBox::kIconColumn + 1, row.top, row.right - 1, row.bottom};
    pf::Brush fill(back);
    dc.FillRect(filled, &fill);
    // The row is drawn over the list's background: the icon column and its
    // line go on through it.
    pf::Brush column(ErrorListBox::kIconColumnColour);
    dc.FillRect(pf::Rect{x, row.top, x + ErrorListBox::kIconColumn, row.bottom}, &column);
    pf::Pen line(pf::ps::kSolid, 1, ErrorListBox::kLineColour);
    const pf::Pen* oldPen = dc.SelectPen(&line);
    dc.MoveTo(x + ErrorListBox::kIconColumn, row.top);
    dc.LineTo(x + ErrorListBox::kIconColumn, row.bottom);
    dc.SelectPen(oldPen);
    const int32_t severity = error->GetSeverity();
    // The icon strip is used for severities 0 to 2; a row with another severity keeps an empty
    // icon column.
    if (m_icons != nullptr && m_icons->GetBitmap() != nullptr && severity >= 0 && severity <= 2)
        dc.DrawBitmap(x + 2, y + 1, kIconSize, kIconSize, *m_icons->GetBitmap(), IconLeft(severity),
                      0, kIconSize, kIconSize, pf::rop3::kSrcCopy);
    const int w = LetterWidth();
    dc.SetBkMode(pf::kTransparent);
    dc.SetTextColor(text);
    // Without the no-prefix flag an ampersand in an object's name would be taken as an underline
    // mark and vanish.
    const uint32_t format =
        pf::dt::kLeft | pf::dt::kSingleLine | pf::dt::kVCenter | pf::dt::kNoPrefix;
    // With a W 10 pixels wide the number has 21 to 41 and the text starts at 51, which leaves a
    // gap of one letter.
    pf::Rect number{x + 21, row.top, x + 21 + 2 * w, row.bottom};
    dc.DrawText(RowNumber(*error, m_mode).Str(), number, format);
    pf::Rect label{x + 21 + 3 * w, row.top, row.right, row.bottom};
    dc.DrawText(m_list->GetText(info->itemId), label, format);
    if ((info->itemState & pf::ods::kFocus) != 0) dc.DrawFocusRect(filled);
    dc.RestoreDC(saved);
}

void ErrorListDlg::OnSelChange() {
    const int selected = m_list->GetCurSel();
    const LinkError* record =
        selected >= 0 ? RecordOf(static_cast<int>(m_list->GetItemData(selected))) : nullptr;
    // Holds the position in the error collection, not the list index, or -1 when no record belongs
    // to the selection. In that case the texts shown below the list stay as they are.
    m_current = record != nullptr ? static_cast<int>(m_list->GetItemData(selected)) : -1;
    if (m_current < 0) return;
    SetDlgItemText(kDescription, record->GetText().Str());
    if (m_mode != kScriptMode)
        SetDlgItemText(kRule, LinkError::GetRuleText(record->GetCode()).Str());
}

void ErrorListDlg::OnGoToObject() {
    // The current row is 0 or more only after RecordOf has found it, so the collection is known to
    // exist here.
    m_selected = m_current >= 0 ? m_errors->At(m_current) : nullptr;
    EndDialog(pf::dlgid::kOk);
}

void ErrorListDlg::OnCloseButton() {
    m_selected = nullptr;
    // The result 0 and the cleared selection both keep ShowConsistencyErrors from going anywhere.
    EndDialog(0);
}

bool ErrorListDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    // Notifications from the list end here whatever their code; a change of selection is the one
    // acted on.
    if (id == kList) {
        if (code == pf::lbn::kSelChange) OnSelChange();
        return true;
    }
    if (id == kGoTo) {
        OnGoToObject();
        return true;
    }
    // The Escape key arrives as the cancel id and takes the same way out as the close button.
    if (id == kClose || id == pf::dlgid::kCancel) {
        OnCloseButton();
        return true;
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}

void ErrorObjectTarget::GoToError(LinkError* error) {
    // An error about the whole process has no object, so GoToObject can be handed null.
    if (error != nullptr) GoToObject(error->GetObject());
}

int ShowConsistencyErrors(pf::Window* parent, const VOwnedCollect<LinkError>* errors,
                          ErrorObjectTarget* target) {
    ErrorListDlg dialog(parent, errors, nullptr, 0);
    const int result = dialog.DoModal();
    // The selected record points into the caller's collection and not into the dialog. The target
    // is called once the modal loop has ended, so it can work with the parent window enabled
    // again.
    if (result == pf::dlgid::kOk && target != nullptr && dialog.GetSelected() != nullptr)
        target->GoToError(dialog.GetSelected());
    return result;
}
