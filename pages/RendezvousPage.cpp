/*
 * Edits a rendezvous's trigger mode through a pair of radio buttons. A click changes only the
 * page's own m_mode and marks it dirty; the model is written, and the shape repainted, when
 * ApplyChanges runs.
 */
#include "pages/RendezvousPage.h"

#include "MODEL/WfRendezvous.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VRegion.h"
#include "shapes/MapRendezvous.h"

RndzvsStylesPP::RndzvsStylesPP(ShapeView* view, MapRendezvous* shape, WfRendezvous* rendezvous)
    : pf::PropertyPage(kTemplateId),
      m_view(view),
      m_shape(shape),
      m_rendezvous(rendezvous),
      m_font(CreateDialogFont()) {
    // m_mode is a button index counted from kAny, not the model's constant: kTriggerAny gives 0
    // and any other mode gives 1. ApplyChanges maps it back.
    if (m_rendezvous != nullptr)
        m_mode = m_rendezvous->GetTriggerMode() == WfRendezvous::kTriggerAny ? 0 : 1;
}

RndzvsStylesPP::~RndzvsStylesPP() = default;

void RndzvsStylesPP::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Radio(dx, kAny, m_mode);
}

bool RndzvsStylesPP::OnInitDialog() {
    const bool answer = pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    m_started = true;
    return answer;
}

bool RndzvsStylesPP::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if ((id == kAny || id == kAll) && pf::HiWord(wParam) == pf::bn::kClicked) {
        UpdateData(true);
        m_dirty = true;
        SetModified(true);
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

int32_t RndzvsStylesPP::ApplyChanges() {
    // Returns 1 even when there is nothing to write. Since m_dirty is cleared after a write, a
    // repeated call leaves the model untouched.
    if (!m_started || !m_dirty || m_rendezvous == nullptr) return 1;
    m_rendezvous->SetTriggerMode(m_mode == 0 ? WfRendezvous::kTriggerAny
                                             : WfRendezvous::kTriggerAll);
    if (m_shape != nullptr) {
        VRectangle bounds;
        m_shape->GetBounds(&bounds, false);
        m_shape->InvalidateRect(bounds, true, true);
    }
    m_dirty = false;
    return 1;
}

bool RndzvsStylesPP::OnSetActive() {
    // OnKillActive drops the sheet's modified mark while m_dirty stays set, so the mark is
    // restored here for edits still unapplied.
    if (m_dirty) SetModified(true);
    if (m_shape != nullptr) m_shape->SetStartPage(0);
    return pf::PropertyPage::OnSetActive();
}

bool RndzvsStylesPP::OnKillActive() {
    UpdateData(true);
    SetModified(false);
    return true;
}

void RndzvsStylesPP::OnOK() {
    UpdateData(true);
    ApplyChanges();
    CancelToClose();
    SetModified(false);
    pf::PropertyPage::OnOK();
}
