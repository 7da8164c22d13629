#pragma once
// The basic vocabulary of drawing: colours, points, rectangles and the numeric
// codes that drawing settings keep. The codes are the values stored in model
// objects and passed by callers (a port's drawing mode 13, text format flags in
// the low 16 bits), so they keep those exact numbers.
#include <cstdint>

namespace pf {

// A colour as 0x00BBGGRR.
using ColorRef = uint32_t;

constexpr ColorRef Rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// A point: two 32-bit signed values, 8 bytes, as point lists are stored.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};
static_assert(sizeof(Point) == 8);

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const Size&) const = default;
};

// A rectangle whose right and bottom edges lie outside it.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const Rect&) const = default;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Right and bottom are excluded.
    bool Contains(int32_t x, int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};
static_assert(sizeof(Rect) == 16);

// The intersection; false (and an all-zero result) when it is empty.
bool IntersectRect(Rect& out, const Rect& a, const Rect& b);
// The smallest rectangle holding both, ignoring empty ones; false when both
// are empty.
bool UnionRect(Rect& out, const Rect& a, const Rect& b);

// a * b / c in 64 bits, rounded half away from zero; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Mixing of pen colour with the pixels under it (the drawing mode).
namespace rop2 {
constexpr int kBlack = 1;
constexpr int kNotMergePen = 2;
constexpr int kMaskNotPen = 3;
constexpr int kNotCopyPen = 4;
constexpr int kMaskPenNot = 5;
constexpr int kNot = 6;
constexpr int kXorPen = 7;
constexpr int kNotMaskPen = 8;
constexpr int kMaskPen = 9;
constexpr int kNotXorPen = 10;
constexpr int kNop = 11;
constexpr int kMergeNotPen = 12;
constexpr int kCopyPen = 13;
constexpr int kMergePenNot = 14;
constexpr int kMergePen = 15;
constexpr int kWhite = 16;
}  // namespace rop2

// Three-operand raster operations of block transfers: the high byte of the
// low 24 bits is the truth table over pattern (0xF0), source (0xCC) and
// destination (0xAA).
namespace rop3 {
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kSrcPaint = 0x00EE0086;
constexpr uint32_t kSrcAnd = 0x008800C6;
constexpr uint32_t kSrcInvert = 0x00660046;
constexpr uint32_t kSrcErase = 0x00440328;
constexpr uint32_t kNotSrcCopy = 0x00330008;
constexpr uint32_t kNotSrcErase = 0x001100A6;
constexpr uint32_t kMergeCopy = 0x00C000CA;
constexpr uint32_t kMergePaint = 0x00BB0226;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kPatPaint = 0x00FB0A09;
constexpr uint32_t kPatInvert = 0x005A0049;
constexpr uint32_t kDstInvert = 0x00550009;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;
constexpr uint32_t kNotXorSrc = 0x00990066;  // not (source xor destination)
constexpr uint32_t kNotXorPat = 0x00A50065;  // not (pattern xor destination)
}  // namespace rop3

enum BkMode : int { kTransparent = 1, kOpaque = 2 };
// StretchBlt modes.
enum StretchMode : int {
    kStretchBlackOnWhite = 1,
    kStretchWhiteOnBlack = 2,
    kStretchColorOnColor = 3,
    kStretchHalftone = 4
};

// Mapping modes.
namespace mm {
constexpr int kText = 1;
constexpr int kIsotropic = 7;
constexpr int kAnisotropic = 8;
}  // namespace mm

// Pen styles.
namespace ps {
constexpr int kSolid = 0;
constexpr int kDash = 1;
constexpr int kDot = 2;
constexpr int kDashDot = 3;
constexpr int kDashDotDot = 4;
constexpr int kNull = 5;
constexpr int kInsideFrame = 6;
}  // namespace ps

// Hatch styles of hatched brushes.
namespace hs {
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
constexpr int kFDiagonal = 2;  // top left to bottom right
constexpr int kBDiagonal = 3;  // bottom left to top right
constexpr int kCross = 4;
constexpr int kDiagCross = 5;
}  // namespace hs

// Region combination modes and the answers of region operations.
namespace rgn {
constexpr int kAnd = 1;
constexpr int kOr = 2;
constexpr int kXor = 3;
constexpr int kDiff = 4;
constexpr int kCopy = 5;
constexpr int kError = 0;
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;
}  // namespace rgn

// Text format flags (the low 16 bits are what callers pass).
namespace dt {
constexpr uint32_t kTop = 0x0;
constexpr uint32_t kLeft = 0x0;
constexpr uint32_t kCenter = 0x1;
constexpr uint32_t kRight = 0x2;
constexpr uint32_t kVCenter = 0x4;
constexpr uint32_t kBottom = 0x8;
constexpr uint32_t kWordBreak = 0x10;
constexpr uint32_t kSingleLine = 0x20;
constexpr uint32_t kExpandTabs = 0x40;
constexpr uint32_t kNoClip = 0x100;
constexpr uint32_t kCalcRect = 0x400;
constexpr uint32_t kNoPrefix = 0x800;
}  // namespace dt

// Device capability indexes.
namespace caps {
constexpr int kTechnology = 2;
constexpr int kHorzSize = 4;  // millimetres
constexpr int kVertSize = 6;
constexpr int kHorzRes = 8;  // pixels
constexpr int kVertRes = 10;
constexpr int kBitsPixel = 12;
constexpr int kPlanes = 14;
constexpr int kNumColors = 24;
constexpr int kRasterCaps = 38;
constexpr int kAspectX = 40;
constexpr int kAspectY = 42;
constexpr int kAspectXY = 44;
constexpr int kLogPixelsX = 88;
constexpr int kLogPixelsY = 90;
constexpr int kSizePalette = 104;
// Answers of kTechnology.
constexpr int kRasDisplay = 1;
constexpr int kRasPrinter = 2;
constexpr int kMetafile = 5;
// Bits of kRasterCaps.
constexpr int kRcBitBlt = 0x1;
constexpr int kRcPalette = 0x100;
constexpr int kRcStretchBlt = 0x800;
}  // namespace caps

// Indexes of the system colours.
namespace sys {
constexpr int kScrollBar = 0;
constexpr int kBackground = 1;
constexpr int kActiveCaption = 2;
constexpr int kInactiveCaption = 3;
constexpr int kMenu = 4;
constexpr int kWindow = 5;
constexpr int kWindowFrame = 6;
constexpr int kMenuText = 7;
constexpr int kWindowText = 8;
constexpr int kCaptionText = 9;
constexpr int kActiveBorder = 10;
constexpr int kInactiveBorder = 11;
constexpr int kAppWorkspace = 12;
constexpr int kHighlight = 13;
constexpr int kHighlightText = 14;
constexpr int kBtnFace = 15;
constexpr int kBtnShadow = 16;
constexpr int kGrayText = 17;
constexpr int kBtnText = 18;
constexpr int kInactiveCaptionText = 19;
constexpr int kBtnHighlight = 20;
constexpr int kCount = 21;
}  // namespace sys

// The system colour of the index; black for an unknown index. The scheme is
// fixed (the classic grey one), so drawings look alike on every desktop.
ColorRef GetSysColor(int index);

}  // namespace pf
