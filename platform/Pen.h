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

    explicit Pen(int style = ps::kSolid, int width = 1, ColorRef color = 0);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other) = default;
    ~Pen();

    // True for a pen that exists now. A context handed a pen that was
    // destroyed (a stale "previous" answer kept by a caller) selects the
    // black stock pen instead of reading freed memory.
    static bool IsLive(const Pen* pen);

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
