#pragma once
// A pen: style, width in logical units (0 = one device pixel whatever the
// mapping) and colour. Pens are plain values; a device context keeps a copy of
// the pen it has selected, so a pen may be changed or destroyed without
// leaving a context pointing at freed memory.
#include "platform/Gdi.h"

namespace pf {

class Pen {
public:
    enum Stock { kBlackPen, kWhitePen, kNullPen };

    explicit Pen(int style = ps::kSolid, int width = 1, ColorRef color = 0)
        : m_style(style), m_width(width < 0 ? 0 : width), m_color(color & 0x00FFFFFF) {}

    int Style() const { return m_style; }
    int Width() const { return m_width; }
    ColorRef Color() const { return m_color; }

    // The shared stock pens; they are never destroyed.
    static const Pen* GetStock(Stock which);

private:
    int m_style;
    int m_width;
    ColorRef m_color;
};

}  // namespace pf
