#pragma once
// The link sheet's "Act Data" page, as far as the General pages reach it:
// the act that the link triggers at its target, which decides whether the
// act data can be given at all (a target that is a state gives 0). The
// page's controls and its writing back come with the act data page itself.
#include <cstdint>

class LnkActDataDlg {
public:
    LnkActDataDlg() = default;
    explicit LnkActDataDlg(uint8_t targetAct) : m_targetAct(targetAct) {}
    virtual ~LnkActDataDlg() = default;

    // The General pages set it whenever the target selection changes.
    void SetTargetAct(uint8_t act) { m_targetAct = act; }
    uint8_t GetTargetAct() const { return m_targetAct; }

private:
    uint8_t m_targetAct = 0;
};
