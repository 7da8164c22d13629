#pragma once
// Device-independent bitmaps and bitmap files, read and written byte for
// byte: the 14-byte file header, the 40-byte info header (a longer header's
// extra bytes are kept and written back), the colour table of 4-byte entries
// (blue, green, red, reserved) and the pixel rows, each padded to 4 bytes,
// bottom row first when the height is positive. Uncompressed 1, 4, 8, 24 and
// 32 bits per pixel.
//
// Every header field is checked against the length of the data before it is
// used; a reader never reads past what it was given and never allocates more
// than the data can fill.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace pf {

struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

struct RgbQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

enum class DibError {
    kNone,
    kShortHeader,    // fewer bytes than the header says it has
    kBadHeaderSize,  // a header size below 40
    kBadDimensions,  // width or height 0, negative width, or too large
    kBadPlanes,
    kBadBitCount,
    kBadCompression,   // only uncompressed bitmaps are read
    kBadColorCount,    // more colours than the bit count allows, or than 256
    kShortColorTable,  // the colour table is longer than the data
    kShortBits,        // the pixel rows are longer than the data
    kBadFileType,      // a file that does not start with "BM"
    kBadOffset,        // the file's pixel offset points outside the file or into the header
};

const char* DibErrorText(DibError error);

struct Dib {
    BitmapInfoHeader header;
    std::vector<uint8_t> headerExtra;  // bytes of a header longer than 40
    std::vector<RgbQuad> colors;
    std::vector<uint8_t> bits;

    int32_t Width() const { return header.width; }
    int32_t Height() const { return header.height < 0 ? -header.height : header.height; }
    // Bytes of one pixel row, padded to 4.
    size_t Stride() const;

    // The info header followed by the colour table, as the header record
    // stores them.
    std::vector<uint8_t> HeaderBytes() const;
    // Header, colour table and pixel rows in one block.
    std::vector<uint8_t> PackedBytes() const;
    // A whole bitmap file.
    std::vector<uint8_t> FileBytes() const;
};

// Header (info header and colour table) and pixel rows given apart, as two
// stored records hold them.
DibError ReadDib(const uint8_t* header, size_t headerSize, const uint8_t* bits, size_t bitsSize,
                 Dib& out);
// Header, colour table and pixel rows in one block.
DibError ReadPackedDib(const uint8_t* data, size_t size, Dib& out);
// A bitmap file.
DibError ReadBitmapFile(const uint8_t* data, size_t size, Dib& out);

// A device bitmap from the DIB (compatible with the screen, or monochrome:
// white where the colour is light). Pixel values beyond the colour table
// are black.
Bitmap DibToBitmap(const Dib& dib, bool monochrome = false);
// The device bitmap's pixels as a DIB of 1, 4, 8, 24 or 32 bits (0: the
// bitmap's own depth): 1 bit gives black and white, 4 and 8 bits a fixed
// palette of 16 or 256 colours with the nearest colour per pixel. The header
// has its image size set and everything else the reader does not need 0.
Dib BitmapToDib(const Bitmap& bitmap, int bitCount = 0);

}  // namespace pf
