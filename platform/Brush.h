#pragma once
// A brush: solid, hatched (the hatch in the brush colour, the gaps in the
// context's background colour when its background mode is opaque), an 8x8
// pattern taken from a bitmap, or hollow.
#include <memory>

#include "platform/Gdi.h"

namespace pf {

class Bitmap;
struct BitmapImpl;

class Brush {
public:
    enum Kind { kSolid, kHollow, kHatched, kPattern };
    enum Stock { kWhiteBrush, kLtGrayBrush, kGrayBrush, kDkGrayBrush, kBlackBrush, kNullBrush };

    // A solid brush.
    explicit Brush(ColorRef color = 0);
    Brush(const Brush& other);
    Brush& operator=(const Brush& other) = default;
    ~Brush();
    // As for pens: a destroyed brush is never read.
    static bool IsLive(const Brush* brush);
    static Brush Hatched(int hatch, ColorRef color);
    static Brush Hollow();
    // A pattern brush from the top-left 8x8 pixels of the bitmap (a bitmap
    // without pixels gives a hollow brush). A monochrome pattern draws its 0
    // bits in the context's text colour and its 1 bits in its background
    // colour.
    static Brush Pattern(const Bitmap& bitmap);

    Kind GetKind() const { return m_kind; }
    ColorRef Color() const { return m_color; }
    // The hatch style (hs::) of a hatched brush.
    int Hatch() const { return m_hatch; }
    const std::shared_ptr<const BitmapImpl>& PatternImage() const { return m_pattern; }

    static const Brush* GetStock(Stock which);

private:
    Kind m_kind = kSolid;
    ColorRef m_color = 0;
    int m_hatch = 0;
    std::shared_ptr<const BitmapImpl> m_pattern;
};

}  // namespace pf
