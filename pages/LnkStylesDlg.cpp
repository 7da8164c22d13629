/*
 * Edits how a link looks: colour, line style, routing and the visibility of its two end labels.
 * The choices live in plain int members that DoDataExchange moves to and from the controls.
 * OnInitDialog fills them from the link and its shape, and OnCommand marks the page dirty on a
 * pick or a click. ApplyChanges then writes them back and has the shape redraw itself and place
 * its labels again. The check box values seen at fill time are kept beside the current ones, so
 * that an untouched box can be told from a changed one.
 */
#include "pages/LnkStylesDlg.h"

#include "MODEL/WfAnchor.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VRegion.h"
#include "platform/DDX.h"
#include "platform/Font.h"
#include "platform/Message.h"
#include "shapes/MapLink.h"
#include "shapes/MapLinkLabel.h"

namespace {

bool IsOneOf(WfAnchor* anchor, std::initializer_list<int32_t> types) {
    if (anchor == nullptr) return false;
    for (int32_t type : types)
        if (anchor->GetType() == type) return true;
    return false;
}

}  // namespace

LnkStylesDlg::LnkStylesDlg(MapLink* shape, bool wide)
    : pf::PropertyPage(wide ? kWideTemplate : kNarrowTemplate),
      m_view(shape != nullptr ? shape->GetView() : nullptr),
      m_link(shape != nullptr ? shape->GetLinkModel() : nullptr),
      m_shape(shape),
      m_font(CreateDialogFont()) {
    if (m_link != nullptr) {
        m_colour = m_link->GetColour();
        m_lineStyle = m_link->GetLineStyle();
        m_lineShape = m_link->GetCurve();
    }
    if (m_shape != nullptr) m_targetShown = ShownOf(m_shape->GetTargetLabel());
}

LnkStylesDlg::~LnkStylesDlg() = default;

// A missing label or model counts as not shown, so the box of such an end stays clear and
// ApplyLabel skips it.
int LnkStylesDlg::ShownOf(MapLinkLabel* label) {
    if (label == nullptr || label->GetModel() == nullptr) return 0;
    const int16_t shown = label->GetModel()->GetShown();
    if (shown == WfComponent::kShownByOption) return label->IsVisible() != 0 ? 1 : 0;
    return shown != 0 ? 1 : 0;
}

void LnkStylesDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_CBIndex(dx, kColour, m_colour);
    pf::DDX_CBIndex(dx, kLineStyle, m_lineStyle);
    pf::DDX_CBIndex(dx, kLineShape, m_lineShape);
    pf::DDX_Check(dx, kOriginShown, m_originShown);
    pf::DDX_Check(dx, kTargetShown, m_targetShown);
}

bool LnkStylesDlg::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    m_lineStylePicker.SubclassDlgItem(kLineStyle, this);
    m_colourPicker.SubclassDlgItem(kColour, this);
    m_lineShapePicker.SubclassDlgItem(kLineShape, this);
    // The two arrays run in parallel: the value at an index belongs to the picker at the same
    // index, so an entry moved in one must move in the other.
    OwnerDrawCombo* pickers[] = {&m_lineStylePicker, &m_colourPicker, &m_lineShapePicker};
    const int values[] = {m_lineStyle, m_colour, m_lineShape};
    for (int i = 0; i < 3; ++i) {
        pickers[i]->SetFont(m_font.get(), true);
        // The items must exist before one of them can be selected.
        pickers[i]->FillItems();
        pickers[i]->SetCurSel(values[i]);
    }
    if (m_link != nullptr && m_shape != nullptr) {
        WfAnchor* origin = m_link->GetFromAnchor(1);
        WfAnchor* target = m_link->GetToAnchor(1);
        if (IsOneOf(origin, {WfComponent::kRendezvous, WfComponent::kSplitter}))
            GetDlgItem(kOriginShown)->ShowWindow(pf::sw::kHide);
        if (IsOneOf(target,
                    {WfComponent::kConditional, WfComponent::kRendezvous, WfComponent::kSplitter}))
            GetDlgItem(kTargetShown)->ShowWindow(pf::sw::kHide);
        // The boxes are set by hand below because the base call above has already run, before
        // these two values were read from the labels.
        m_originShown = m_originAtFill = ShownOf(m_shape->GetOriginLabel());
        m_targetShown = m_targetAtFill = ShownOf(m_shape->GetTargetLabel());
        CheckDlgButton(kOriginShown, m_originShown);
        CheckDlgButton(kTargetShown, m_targetShown);
    }
    m_initialised = 1;
    return true;
}

bool LnkStylesDlg::OnSetActive() {
    pf::PropertyPage::OnSetActive();
    if (m_dirty) SetModified(true);
    if (m_shape != nullptr) m_shape->SetStartPage(kPageIndex);
    return true;
}

bool LnkStylesDlg::OnKillActive() {
    UpdateData(true);
    // This clears the sheet's mark but not m_dirty, from which OnSetActive sets the mark again
    // when the user returns to the page.
    SetModified(false);
    return true;
}

bool LnkStylesDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    const bool pick =
        (id == kLineStyle || id == kColour || id == kLineShape) && code == pf::cbn::kSelChange;
    const bool check = (id == kOriginShown || id == kTargetShown) && code == pf::bn::kClicked;
    if (pick || check) {
        m_dirty = 1;
        SetModified(true);
        UpdateData(true);
        return true;
    }
    if (id == 3) return true;
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

void LnkStylesDlg::OnOK() {
    UpdateData(true);
    ApplyChanges();
    pf::PropertyPage::OnOK();
    SetModified(false);
    // ApplyChanges leaves m_dirty set when it returns early for want of a link or shape, so it is
    // cleared here as well.
    m_dirty = 0;
}

void LnkStylesDlg::ApplyLabel(MapLinkLabel* label, int page, int shownAtFill) {
    if (label == nullptr || label->GetModel() == nullptr) return;
    // A label that follows the process's option keeps doing so unless the
    // designer changed its box: a hidden box is written back unchanged.
    if (page != shownAtFill) label->GetModel()->SetShown(static_cast<int16_t>(page != 0 ? 1 : 0));
    // A label that ends up unseen must not stay selected.
    if (page == 0 || label->IsVisible() == 0) label->SetSelected(false, false);
    label->InvalidateSize();
}

void LnkStylesDlg::ApplyChanges() {
    if (!m_initialised || !m_dirty || m_link == nullptr || m_shape == nullptr) return;
    // Both old values are read before the setters run, since the comparisons further down need
    // them. The routing is not set on the link here; the shape's SetLineStyle takes it.
    const int16_t oldStyle = m_link->GetLineStyle();
    const int16_t oldShape = m_link->GetCurve();
    m_link->SetLineStyle(static_cast<int16_t>(m_lineStyle));
    m_link->SetStyled(1);
    m_link->SetColour(m_colour);
    m_link->SetStyled(1);
    // Only a new routing is an undoable step of its own.
    if (m_lineShape != oldShape) m_shape->SetLineStyle(m_lineShape);
    ApplyLabel(m_shape->GetOriginLabel(), m_originShown, m_originAtFill);
    ApplyLabel(m_shape->GetTargetLabel(), m_targetShown, m_targetAtFill);
    VRectangle bounds;
    m_shape->GetBounds(&bounds, true);
    m_shape->InvalidateRect(bounds, false, true);
    // A new line style asks for both labels to be fitted again: going from style 0 to 2 passes
    // both label flags, while a change of colour alone passes 0.
    const int32_t fit = m_lineStyle != oldStyle ? MapLink::kOriginLabel | MapLink::kTargetLabel : 0;
    m_shape->UpdateLabels(nullptr, MapLink::kOriginLabel | MapLink::kTargetLabel, 0, fit,
                          MapLink::kOriginLabel | MapLink::kTargetLabel);
    m_dirty = 0;
}
