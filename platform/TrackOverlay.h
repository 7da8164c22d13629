#pragma once
// Tracking feedback drawn over a window and all its children, the way a
// splitter shows where it will go while it is dragged: inverting a
// rectangle shows it in dark grey above everything in the window, and
// inverting the same rectangle again takes it away, so the caller erases by
// drawing a second time, as with a NOT-XOR line on the screen.
#include <vector>

#include "platform/Window.h"

namespace pf {

// `rect` is in the window's client coordinates.
void InvertTrackRect(Window& window, const Rect& rect);
// The rectangles shown over the window now, in the order they were drawn.
std::vector<Rect> TrackRects(const Window& window);

}  // namespace pf
