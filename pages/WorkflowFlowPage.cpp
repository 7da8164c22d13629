/*
 * Edits the return mode of one map shape as a check box with two radio buttons. The constructor
 * splits the stored mode into m_return and m_radio, clicks update both and mark the page dirty,
 * and ApplyChanges joins them into a mode again. The shape is touched only there, apart from its
 * start page, which OnSetActive records.
 */
#include "pages/WorkflowFlowPage.h"

#include "MODEL/WfAnchor.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VRegion.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapIcon.h"
#include "shapes/MapLoop.h"
#include "shapes/MapRendezvous.h"

namespace {

constexpr int kLoopFlow = 321;
constexpr int kIconFlow = 322;
constexpr int kRendezvousFlow = 323;

}  // namespace

// A null shape fails both casts and so gets the loop's dialog.
int ReturnLinkDlg::TemplateFor(const MapAnchor* shape) {
    if (dynamic_cast<const MapIcon*>(shape) != nullptr) return kIconFlow;
    if (dynamic_cast<const MapRendezvous*>(shape) != nullptr) return kRendezvousFlow;
    return kLoopFlow;
}

ReturnLinkDlg::ReturnLinkDlg(MapAnchor* shape, int32_t pageIndex)
    : pf::PropertyPage(TemplateFor(shape)),
      m_shape(shape),
      m_pageIndex(pageIndex),
      m_font(CreateDialogFont()) {
    auto* anchor = shape != nullptr ? dynamic_cast<WfAnchor*>(shape->GetModel()) : nullptr;
    const int16_t mode = anchor != nullptr ? anchor->GetReturnMode() : 0;
    m_return = mode != 0 ? 1 : 0;
    // Mode 1 selects radio 0 and mode 2 radio 1; with mode 0 neither is selected.
    m_radio = mode == 1 ? 0 : mode == 2 ? 1 : -1;
}

ReturnLinkDlg::~ReturnLinkDlg() = default;

void ReturnLinkDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Check(dx, kReturn, m_return);
    pf::DDX_Radio(dx, kAdvance, m_radio);
}

bool ReturnLinkDlg::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    m_initialized = true;
    UpdateRadios();
    return true;
}

// Keeps the pair consistent: no return means no radio (-1), and a return with none selected falls
// to the first, advance. Controls are rewritten only when m_radio changes.
void ReturnLinkDlg::UpdateRadios() {
    for (int id : {kAdvance, kEnable})
        if (pf::Window* radio = GetDlgItem(id)) radio->EnableWindow(m_return != 0);
    if (m_return == 0 && m_radio != -1) {
        m_radio = -1;
        UpdateData(false);
    } else if (m_return != 0 && m_radio == -1) {
        m_radio = 0;
        UpdateData(false);
    }
}

bool ReturnLinkDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if ((id == kReturn || id == kAdvance || id == kEnable) &&
        pf::HiWord(wParam) == pf::bn::kClicked) {
        // The click must reach m_return before UpdateRadios decides from it.
        UpdateData(true);
        m_dirty = true;
        SetModified(true);
        UpdateRadios();
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

int32_t ReturnLinkDlg::ApplyChanges() {
    if (!m_initialized || !m_dirty || m_shape == nullptr) return 1;
    int16_t mode = 0;
    if (m_return != 0) {
        if (m_radio < 0) return 1;
        mode = m_radio == 0 ? 1 : 2;
    }
    // Bounds are taken before the mode changes, so the area covered under the old mode is
    // repainted.
    VRectangle before;
    m_shape->GetBounds(&before, true);
    m_shape->SetReturnMode(mode);
    m_shape->InvalidateRect(before, false, true);
    m_dirty = false;
    return 1;
}

bool ReturnLinkDlg::OnSetActive() {
    const bool answer = pf::PropertyPage::OnSetActive();
    // OnKillActive clears the modified mark but leaves m_dirty, so pending edits mark the page
    // again here.
    if (m_dirty) SetModified(true);
    if (auto* loop = dynamic_cast<MapLoop*>(m_shape)) loop->SetStartPage(m_pageIndex);
    // The component icon's sheet opens on it next time too.
    if (auto* icon = dynamic_cast<MapIcon*>(m_shape)) icon->SetSheetPage(m_pageIndex);
    if (auto* rendezvous = dynamic_cast<MapRendezvous*>(m_shape))
        rendezvous->SetStartPage(m_pageIndex);
    return answer;
}

bool ReturnLinkDlg::OnKillActive() {
    UpdateData(true);
    SetModified(false);
    return true;
}

void ReturnLinkDlg::OnOK() {
    ApplyChanges();
    SetModified(false);
    pf::PropertyPage::OnOK();
}
