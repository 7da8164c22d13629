#pragma once
// Edit fields, single- or multi-line. Positions count characters of the
// Windows-1252 text, a line break ("\r\n") as two. Every change of the text
// (typed, pasted or set) reports en::kUpdate and then en::kChange to the
// parent; gaining and losing the focus report en::kSetFocus and
// en::kKillFocus. A single-line field leaves Tab, Enter and Escape to the
// dialog (wm::kGetDlgCode answers 0x89); a multi-line field keeps every key
// unless a subclass answers otherwise.
#include <string>
#include <string_view>

#include "platform/Window.h"

namespace pf {

class Edit : public Window {
public:
    bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

    // The longest text the user may type (0: the largest possible).
    void SetLimitText(int maxChars);
    void LimitText(int maxChars) { SetLimitText(maxChars); }
    int GetLimitText();
    // Selects from start to end (end -1: to the end; start -1: nothing).
    void SetSel(int start, int end, bool noScroll = false);
    void GetSel(int& start, int& end);
    // Replaces the selection (or inserts at the caret).
    void ReplaceSel(std::string_view text, bool canUndo = false);
    void SetReadOnly(bool readOnly = true);
    bool GetModify();
    void SetModify(bool modified = true);
    bool CanUndo();
    bool Undo();
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    int GetLineCount();
    int LineIndex(int line = -1);  // first character of the line; -1: the caret's line
    int LineLength(int charIndex = -1);
    int LineFromChar(int charIndex = -1);
    void ScrollCaret();
    // The position of the character nearest a client point (a drop's
    // insertion place).
    int CharFromPos(Point client);
};

}  // namespace pf
