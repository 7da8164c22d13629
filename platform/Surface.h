#pragma once
// The picture of one window's client area. Everything drawn on the window,
// in its paint handler or directly (rubber bands, drag outlines drawn with
// NOT-XOR and erased by drawing them again), goes into this image; the window
// shows it. After each drawing call the surface reports the area that changed
// through its callback, so the window repaints just that.
#include <functional>
#include <memory>

#include "platform/Gdi.h"

namespace pf {

struct SurfaceImpl;

class Surface {
public:
    using InvalidateCallback = std::function<void(const Rect& changed)>;

    // A surface of the size, filled with the system window colour.
    explicit Surface(int32_t width = 0, int32_t height = 0);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int32_t Width() const;
    int32_t Height() const;
    // Keeps the picture at the top left; new area gets the window colour.
    void Resize(int32_t width, int32_t height);
    void Fill(ColorRef color);
    ColorRef GetPixel(int32_t x, int32_t y) const;

    void SetInvalidateCallback(InvalidateCallback callback);
    // Called by the contexts that draw on the surface; clipped to the surface.
    void Invalidated(const Rect& changed);

    SurfaceImpl& Impl() { return *m_impl; }
    const SurfaceImpl& Impl() const { return *m_impl; }

private:
    std::unique_ptr<SurfaceImpl> m_impl;
};

}  // namespace pf
