#pragma once
// Mouse cursors: the system's standard shapes, set on a window, and the wait
// cursor shown while a long operation runs. Wait cursors nest: the shape
// comes back when the outermost one ends.
#include "platform/Window.h"

namespace pf {

enum class StdCursor { kArrow, kWait, kCross, kIBeam, kSizeAll, kSizeWE, kSizeNS, kNo, kHand };

// The shape shown over the window from now on.
void SetWindowCursor(Window& window, StdCursor cursor);

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// How many wait cursors are showing now (0: none).
int WaitCursorDepth();

// The shape shown now over every window of the program: a wait cursor that
// is showing takes this shape until it ends (then the shape before it comes
// back); without one, the window under the mouse shows its own shape again
// as soon as the mouse moves.
void ShowCursorNow(StdCursor cursor);
// The shape the program shows now: that of the showing wait cursor (or the
// shape ShowCursorNow gave it), else kArrow.
StdCursor CursorShownNow();

}  // namespace pf
