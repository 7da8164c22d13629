/*
 * Edits the wording of an annotated text and the styles of a text or label on two property pages,
 * which work on copies taken from the model and shape at construction. Leaving a page moves its
 * controls into its members; OnOK writes those members to the model and shape, redraws and clears
 * m_initialised. That flag is therefore also the signal to the opener: still set after OK, it
 * means the page was shown but has not written its values.
 */
#include "pages/TextPages.h"

#include "MODEL/WfFreeText.h"
#include "foundation/VRegion.h"
#include "pages/WorkflowPageServices.h"
#include "platform/DDX.h"
#include "platform/Message.h"
#include "shapes/MapFont.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapLabel.h"

namespace {

// A copy of the shape's font; underline and strike-out only when asked.
std::unique_ptr<MapFont> CopyOfShapeFont(MapFreeText* shape, bool lines) {
    // The result is never null: without a shape or font a default MapFont stands in, and the
    // general page relies on this when it uses its font unchecked. With lines false, a bold
    // underlined font comes back bold but not underlined.
    const MapFont* font = shape != nullptr ? shape->GetFont() : nullptr;
    if (font == nullptr) return std::make_unique<MapFont>();
    const std::string face = font->GetFaceName();
    return std::make_unique<MapFont>(face.c_str(), font->GetSize(), font->IsBold(),
                                     font->IsItalic(), lines && font->IsUnderline(),
                                     lines && font->IsStrikeOut());
}

// The shape's bounds, with its enclosing group brought up to date, redrawn
// at once.
void RedrawShape(MapFreeText* shape) {
    if (shape == nullptr) return;
    VRectangle bounds;
    shape->GetBounds(&bounds, true);
    shape->InvalidateRect(bounds, true, true);
}

}  // namespace

// ------------------------------------------------------------ General

ATGeneralDlg::ATGeneralDlg(ShapeView* view, WfFreeText* text, MapFreeText* shape)
    : pf::PropertyPage(kTemplateId),
      m_view(view),
      m_entity(text),
      m_shape(shape),
      m_textFont(CopyOfShapeFont(shape, false)) {
    // The text as stored, without a default name.
    if (text != nullptr) m_text = text->GetName().Str();
}

// Defined here, where MapFont is complete, because the header only declares it and unique_ptr
// needs the full type to delete it.
ATGeneralDlg::~ATGeneralDlg() = default;

void ATGeneralDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Text(dx, kText, m_text);
}

bool ATGeneralDlg::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    m_field.SubclassDlgItem(kText, this);
    // The text is shown as the map shows it.
    if (m_textFont->GetPlatformFont() != nullptr)
        m_field.SetFont(m_textFont->GetPlatformFont(), true);
    // Set only after the base class has filled the field, so that a change notice from that
    // filling does not mark the page modified.
    m_initialised = true;
    return false;
}

bool ATGeneralDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    if (pf::LoWord(wParam) == kText && pf::HiWord(wParam) == pf::en::kChange) {
        if (m_initialised) SetModified(true);
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool ATGeneralDlg::OnSetActive() {
    const bool shown = pf::PropertyPage::OnSetActive();
    // Page 0 here and 1 on the styles page, the same numbering RunTextSheet uses for its start
    // page.
    if (m_shape != nullptr) m_shape->SetPropertyPage(0);
    return shown;
}

bool ATGeneralDlg::OnKillActive() {
    // OnOK writes m_text without reading the field itself, so this transfer has to come first. It
    // also gives GetText the typed text when another page is active at OK.
    UpdateData(true);
    SetModified(false);
    return true;
}

void ATGeneralDlg::OnOK() {
    if (m_entity != nullptr) m_entity->SetName(m_text.c_str());
    RedrawShape(m_shape);
    CancelToClose();
    SetModified(false);
    m_initialised = false;
}

// ------------------------------------------------------------ Styles

ATStylesDlg::ATStylesDlg(ShapeView* view, WfFreeText* text, MapFreeText* shape,
                         WorkflowPageServices* services)
    : pf::PropertyPage(kTemplateId),
      m_textFont(CopyOfShapeFont(shape, true)),
      m_view(view),
      m_entity(text),
      m_shape(shape),
      m_services(services) {
    if (text != nullptr) {
        m_border = text->GetBorder();
        m_wordWrap = text->GetWordWrap();
        m_alignment = text->GetAlignment();
    }
    // Only an existing shape that reports itself invisible starts as hidden; no shape counts as
    // shown.
    m_hidden = shape != nullptr && shape->IsVisible() == 0 ? 1 : 0;
}

ATStylesDlg::~ATStylesDlg() = default;

// Leaves the page without a font, so GetTextFont returns null from then on; the font choice and
// OnOK test for that.
std::unique_ptr<MapFont> ATStylesDlg::TakeTextFont() {
    return std::move(m_textFont);
}

bool ATStylesDlg::IsLabel() const {
    return dynamic_cast<MapLabel*>(m_shape) != nullptr;
}

void ATStylesDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Check(dx, kBorder, m_border);
    pf::DDX_Check(dx, kWordWrap, m_wordWrap);
    pf::DDX_Check(dx, kHidden, m_hidden);
    // The radio values follow the buttons' order (Left, Right, Centered),
    // not their ids.
    pf::DDX_Radio(dx, kLeft, m_alignment);
}

bool ATStylesDlg::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    m_initialised = true;
    if (pf::Window* hidden = GetDlgItem(kHidden)) {
        hidden->EnableWindow(IsLabel());
        hidden->ShowWindow(IsLabel() ? pf::sw::kShow : pf::sw::kHide);
    }
    if (pf::Window* font = GetDlgItem(kFont))
        font->EnableWindow(m_services != nullptr &&
                           m_services->Offers(WorkflowPageServices::kFont));
    return true;
}

bool ATStylesDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if (pf::HiWord(wParam) != pf::bn::kClicked) return pf::PropertyPage::OnCommand(wParam, lParam);
    switch (id) {
        case kFont:
            if (m_services != nullptr && m_textFont != nullptr)
                m_services->ChooseFont(this, *m_textFont, kFontMin, kFontMax);
            // Modified whether or not a font was chosen: OK then writes the
            // font the page holds, the same one after a cancelled choice.
            SetModified(true);
            return true;
        case kLeft:
        case kRight:
        case kCentered:
        case kBorder:
        case kWordWrap:
        case kHidden:
            SetModified(true);
            return true;
        default:
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

bool ATStylesDlg::OnSetActive() {
    const bool shown = pf::PropertyPage::OnSetActive();
    if (m_shape != nullptr) m_shape->SetPropertyPage(1);
    return shown;
}

bool ATStylesDlg::OnKillActive() {
    UpdateData(true);
    SetModified(false);
    return true;
}

void ATStylesDlg::OnOK() {
    if (m_entity != nullptr) {
        m_entity->SetAlignment(m_alignment);
        m_entity->SetBorder(m_border);
        m_entity->SetWordWrap(m_wordWrap);
    }
    if (m_shape != nullptr && m_textFont != nullptr) m_shape->SetFont(m_textFont.get());
    if (IsLabel() && m_shape != nullptr) {
        // The box says hidden while the model stores shown, so a ticked box (1) becomes 0.
        const int16_t shown = m_hidden == 0 ? 1 : 0;
        if (m_shape->GetModel() != nullptr) m_shape->GetModel()->SetShown(shown);
        // Drops the selection of a label that has just been hidden or that reports itself
        // invisible.
        if (shown == 0 || m_shape->IsVisible() == 0) m_shape->SetSelected(false, false);
        m_shape->InvalidateSize();
    }
    RedrawShape(m_shape);
    CancelToClose();
    SetModified(false);
    // Tells RunTextSheet that nothing is left to take from this page; otherwise the same styles
    // would be handed over a second time.
    m_initialised = false;
}
