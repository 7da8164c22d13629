#pragma once
// The colour a control draws its text in, for the few pages that set one of
// their own (values the program worked out shown apart from those typed in).
#include "platform/Gdi.h"

namespace pf {

class Window;

// The control's text, and the text of its children, in that colour from now
// on; the control is drawn again.
void SetControlTextColor(Window& control, ColorRef color);

}  // namespace pf
