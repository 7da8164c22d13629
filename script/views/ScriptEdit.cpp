/*
 * Steps in before the edit control handles a key and passes mouse events on to the parent.
 * OnKeyDown and OnChar work as a pair: a key written with ReplaceSel sets m_swallowChar, and the
 * character message that follows is dropped. The store request for a caret key is sent before the
 * key acts, while the caret is still on the old line. The check after Delete is posted instead, so
 * WindowProc measures the text once the deletion is done.
 */
#include "script/views/ScriptEdit.h"

#include <string>

#include "platform/Message.h"

ScriptEdit::ScriptEdit() = default;
ScriptEdit::~ScriptEdit() = default;

unsigned ScriptEdit::OnGetDlgCode() {
    unsigned code = pf::Edit::OnGetDlgCode();
    if (m_wantAllKeys) code |= pf::dlgc::kWantAllKeys;
    return code;
}

// LineIndex(-1) gives the start of the line holding the caret. The first three characters must
// match, case included: "Sub Main" counts, an indented or lower-case one does not.
bool ScriptEdit::CaretLineStartsSub() {
    const int start = LineIndex(-1);
    if (start < 0) return false;
    const std::string text = GetWindowText();
    return text.compare(static_cast<size_t>(start), 3, "Sub") == 0;
}

void ScriptEdit::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    // Cleared on every key down, so a flag left by a key whose character never arrived cannot eat
    // the next one.
    m_swallowChar = false;
    switch (key) {
        case pf::vk::kTab:
            if (m_tabAsSpaces) {
                ReplaceSel("    ", true);
                m_swallowChar = true;
                return;
            }
            break;
        case pf::vk::kReturn:
        case pf::vk::kUp:
        case pf::vk::kDown:
            // A sub typed on this line reaches the model (and its node the
            // tree) as the caret leaves the line.
            if (CaretLineStartsSub() && GetParent() != nullptr)
                GetParent()->SendMessage(kStoreMessage, 0, 0);
            break;
        case pf::vk::kDelete:
            // The control deletes after this handler: whether the text is
            // empty then is looked at once the key is through.
            pf::Edit::OnKeyDown(key, repeat, flags);
            PostMessage(kCheckEmptyMessage, 0, 0);
            return;
        case pf::vk::kAdd:
            ReplaceSel("+", true);
            m_swallowChar = true;
            return;
        case pf::vk::kSubtract:
            ReplaceSel("-", true);
            m_swallowChar = true;
            return;
        default:
            break;
    }
    pf::Edit::OnKeyDown(key, repeat, flags);
}

void ScriptEdit::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
    // The character of a key already written (Tab, keypad plus and minus).
    if (m_swallowChar) {
        m_swallowChar = false;
        return;
    }
    pf::Edit::OnChar(ch, repeat, flags);
}

pf::LResult ScriptEdit::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == kCheckEmptyMessage) {
        if (GetWindowTextLength() == 0 && GetParent() != nullptr)
            GetParent()->SendMessage(kStoreMessage, 0, 0);
        return 0;
    }
    return pf::Edit::WindowProc(message, wParam, lParam);
}

void ScriptEdit::ToParent(unsigned message, unsigned flags, pf::Point point) {
    pf::Window* parent = GetParent();
    if (parent == nullptr) return;
    // The point is converted in place, from this control's client area to the screen and then to
    // the parent's client area.
    ClientToScreen(point);
    parent->ScreenToClient(point);
    parent->SendMessage(message, flags, pf::MakePointLParam(point.x, point.y));
}

void ScriptEdit::OnLButtonDblClk(unsigned flags, pf::Point point) {
    pf::Edit::OnLButtonDblClk(flags, point);
    SetFocus();
    ToParent(pf::wm::kLButtonDblClk, flags, point);
}

void ScriptEdit::OnRButtonDown(unsigned flags, pf::Point point) {
    SetFocus();
    ToParent(pf::wm::kRButtonDown, flags, point);
}

void ScriptEdit::OnRButtonUp(unsigned flags, pf::Point point) {
    ToParent(pf::wm::kRButtonUp, flags, point);
}
