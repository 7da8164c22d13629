#pragma once
// The spin box "spinbox": an edit field whose text the Up and Down keys step
// through the callbacks the program hands it (rdx::spin::kSetCallbacks with
// the address of a SpinCallbacks pair). A typed text is judged by the check
// callback when the field loses the focus (a refused text beeps and stays
// for the user to mend). Style bit 8 is the duration style; the control
// itself does not read it, the program's wrapper does.
#include <cstdint>
#include <string>

#include "platform/Edit.h"

namespace rdx {

namespace spin {
constexpr unsigned kSetCallbacks = pf::wm::kUser + 35;
constexpr uint32_t kDurationStyle = 0x100;
}  // namespace spin

// The pair handed to the control, first the check, then the step callback;
// `context` is given back to both.
struct SpinCallbacks {
    bool (*check)(void* context, const std::string& text) = nullptr;
    // selection: low word start, high word end of the field's selection, in
    // and out; text in and out; direction +1 up, -1 down.
    bool (*step)(void* context, uint32_t& selection, std::string& text, int16_t direction,
                 uint16_t step) = nullptr;
    void* context = nullptr;
};

class SpinControl : public pf::Edit {
public:
    bool Create(uint32_t style, const pf::Rect& rect, pf::Window* parent, int id);
    // One step as an arrow does (the Up and Down keys come here).
    void Step(int direction);

    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

protected:
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    void OnKillFocus(pf::Window* newWindow) override;
    unsigned OnGetDlgCode() override;

private:
    SpinCallbacks m_callbacks;
};

}  // namespace rdx
