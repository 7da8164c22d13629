#pragma once
// A device bitmap: monochrome (one plane, one bit per pixel) or compatible
// with the screen (32 bits per pixel). Copies share nothing: the pixels live
// in the bitmap, and a memory context that has it selected keeps them alive
// until it lets go, even when the Bitmap object goes first.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Gdi.h"

namespace pf {

struct BitmapImpl;

class Bitmap {
public:
    // An empty bitmap (no pixels).
    Bitmap();
    // A bitmap of that size, white when monochrome, black otherwise. A size
    // of 0 or above 32767 on either side, or of more than 64 million pixels,
    // gives an empty bitmap.
    Bitmap(int32_t width, int32_t height, bool monochrome);
    ~Bitmap();
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);

    bool IsNull() const;
    int32_t Width() const;
    int32_t Height() const;
    bool IsMonochrome() const;
    int BitsPixel() const;  // 1 or 32; 0 when empty
    int Planes() const;     // 1; 0 when empty
    // Bytes per row, rows padded to 16 bits as device bitmaps are described.
    int32_t WidthBytes() const;

    ColorRef GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, ColorRef color);
    // Every pixel at once, row by row from the top (Width() * Height()
    // colours, as GetPixel gives them); empty for an empty bitmap. A
    // picture made pixel by pixel is read and written a whole row at a
    // time this way.
    std::vector<ColorRef> GetPixels() const;
    // Every pixel from such a list, each as SetPixel would set it; a list
    // of another length changes nothing.
    void SetPixels(const std::vector<ColorRef>& colors);

    // A number naming the pixels as they are now: two bitmaps with the same
    // number hold the same pixels (one is a copy of the other and neither
    // changed since); any change gives a new one. 0 when empty.
    int64_t ContentKey() const;

    const std::shared_ptr<BitmapImpl>& Impl() const { return m_impl; }
    explicit Bitmap(std::shared_ptr<BitmapImpl> impl);

private:
    std::shared_ptr<BitmapImpl> m_impl;
};

}  // namespace pf
