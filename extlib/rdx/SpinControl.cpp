/*
 * Builds a spin box on top of a plain edit field and registers the library's two control classes
 * for dialog templates. The program hands over its callback pair through WindowProc; until then
 * the Up and Down keys change nothing and a typed text is not judged. A key press goes to Step,
 * which lets the step callback rewrite text and selection and then tells the parent, while losing
 * the focus runs the check callback.
 */
#include "extlib/rdx/SpinControl.h"

#include "extlib/rdx/RdxGrid.h"
#include "platform/Dialog.h"
#include "platform/Prompt.h"

namespace rdx {

bool SpinControl::Create(uint32_t style, const pf::Rect& rect, pf::Window* parent, int id) {
    // The low style bits are the spin box's own: the edit is made without
    // them, and they are kept in the style for the program's wrapper to read.
    if (!pf::Edit::Create((style & 0xFFFF0000u) | pf::es::kAutoHScroll, rect, parent, id))
        return false;
    // Added only after creation, so that the edit is not created with bits it could take for its
    // own styles; kDurationStyle, 0x100, lies in this half.
    ModifyStyle(0, style & 0xFFFFu);
    return true;
}

pf::LResult SpinControl::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == spin::kSetCallbacks) {
        const auto* pair = reinterpret_cast<const SpinCallbacks*>(lParam);
        if (pair == nullptr) return 0;
        // The pair is copied, so the sender's record may go after the call, but what `context`
        // points to must last as long as the callbacks are used.
        m_callbacks = *pair;
        return 1;
    }
    return pf::Edit::WindowProc(message, wParam, lParam);
}

void SpinControl::Step(int direction) {
    if (m_callbacks.step == nullptr) return;
    int start = 0, end = 0;
    GetSel(start, end);
    // A selection from 2 to 5 travels as 0x00050002.
    uint32_t selection =
        (static_cast<uint32_t>(start) & 0xFFFF) | ((static_cast<uint32_t>(end) & 0xFFFF) << 16);
    std::string text = GetWindowText();
    const std::string before = text;
    m_callbacks.step(m_callbacks.context, selection, text, static_cast<int16_t>(direction), 1);
    // The texts are compared and the callback's answer is not used, so an unchanged text leaves
    // the modified mark as it was.
    if (text != before) {
        SetWindowText(text);
        SetModify(true);
    }
    // Set after the text, since replacing the text moves the selection.
    SetSel(static_cast<int>(selection & 0xFFFF), static_cast<int>(selection >> 16));
    // The parent hears of a step as of a scroll of the field.
    if (pf::Window* parent = GetParent())
        parent->SendMessage(pf::wm::kCommand,
                            pf::MakeWParam(static_cast<unsigned>(GetDlgCtrlID()),
                                           direction > 0 ? pf::en::kVScroll : pf::en::kHScroll),
                            reinterpret_cast<pf::LParam>(this));
}

void SpinControl::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    if (key == pf::vk::kUp) {
        Step(+1);
        return;
    }
    if (key == pf::vk::kDown) {
        Step(-1);
        return;
    }
    Default();
}

void SpinControl::OnKillFocus(pf::Window*) {
    Default();
    if (m_callbacks.check != nullptr && !m_callbacks.check(m_callbacks.context, GetWindowText()))
        pf::MessageBeep(0);
}

unsigned SpinControl::OnGetDlgCode() {
    // Without the claim on the arrows a dialog would use them to move between its controls.
    return pf::dlgc::kWantArrows | pf::dlgc::kWantChars | pf::dlgc::kHasSetSel;
}

bool InitializeRDX() {
    pf::RegisterControlClass("rdlistbox",
                             [](pf::Window* parent, int id, const pf::Rect& rect, uint32_t style,
                                std::string_view) -> std::unique_ptr<pf::Window> {
                                 auto grid = std::make_unique<RdxGrid>();
                                 if (!grid->Create(style, rect, parent, id)) return nullptr;
                                 return grid;
                             });
    pf::RegisterControlClass("spinbox",
                             [](pf::Window* parent, int id, const pf::Rect& rect, uint32_t style,
                                std::string_view text) -> std::unique_ptr<pf::Window> {
                                 auto box = std::make_unique<SpinControl>();
                                 if (!box->Create(style, rect, parent, id)) return nullptr;
                                 box->SetWindowText(text);
                                 return box;
                             });
    return true;
}

}  // namespace rdx
