#pragma once
// The device context: the drawing state and the drawing calls the program
// makes, on a window's surface, a memory bitmap, a fixed-size image, a printer
// page or a metafile recording.
//
// State: the selected pen, brush, font and (memory contexts) bitmap, each
// select answering the one it replaced; current position; drawing mode; text
// colour; background colour and mode; mapping mode with window and viewport
// origins and extents; clip region; a stack of saved states. Coordinates are
// logical units; the clip region given to SelectClipRgn is in device units.
// Texts are Windows-1252 bytes.
//
// The context copies the pen, brush and font it selects, so destroying an
// object while it is selected never makes the context read freed memory (it
// keeps drawing with the copy until something else is selected).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Metafile.h"
#include "platform/Pen.h"
#include "platform/Region.h"

namespace pf {

class Surface;
struct DCImpl;
struct PrinterSettings;
class WidthsAhead;

// Texts being measured on a thread of their own (DC::MeasureAhead); the
// thread is joined when this goes.
class TextsMeasuredAhead {
public:
    explicit TextsMeasuredAhead(std::unique_ptr<WidthsAhead> ahead);
    ~TextsMeasuredAhead();
    TextsMeasuredAhead(const TextsMeasuredAhead&) = delete;
    TextsMeasuredAhead& operator=(const TextsMeasuredAhead&) = delete;
    // Waits until every text is measured.
    void Finish();

private:
    std::unique_ptr<WidthsAhead> m_ahead;
};

enum class DCKind { kWindow, kMemory, kImage, kPrinter, kMetafile };

struct TextMetrics {
    int32_t height = 0;  // ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
    int32_t externalLeading = 0;
    int32_t aveCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t weight = 0;
};

class DC {
public:
    // A client context of a window: draws into its surface (96 dpi). The
    // surface must outlive the context.
    static std::unique_ptr<DC> ForSurface(Surface& surface);
    // A memory context compatible with the screen; a 1x1 monochrome bitmap
    // is selected until the caller selects its own.
    static std::unique_ptr<DC> CreateMemory();
    // A context over an image of its own, of a fixed size at 96 dpi, filled
    // with the colour; for tests and off-screen pictures.
    static std::unique_ptr<DC> CreateImage(int32_t width, int32_t height,
                                           ColorRef fill = Rgb(255, 255, 255));
    // A recording context. Its metrics and capabilities are the screen's.
    static std::unique_ptr<DC> CreateMetafile();
    // A printer context (see Printer.h); null when the printer is unknown.
    static std::unique_ptr<DC> CreatePrinter(const PrinterSettings& settings);

    ~DC();
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    DCKind Kind() const;
    bool IsPrinting() const { return Kind() == DCKind::kPrinter; }
    bool IsMetafile() const { return Kind() == DCKind::kMetafile; }
    int GetDeviceCaps(int index) const;

    // Selecting. Null selects nothing and answers null. The answer is the
    // object the context held before (the stock one at the start).
    const Pen* SelectPen(const Pen* pen);
    const Brush* SelectBrush(const Brush* brush);
    const Font* SelectFont(const Font* font);
    // Memory contexts only; null for others. The bitmap's pixels stay alive
    // while it is selected.
    Bitmap* SelectBitmap(Bitmap* bitmap);
    const Pen* GetCurrentPen() const;
    const Brush* GetCurrentBrush() const;
    const Font* GetCurrentFont() const;
    Bitmap* GetCurrentBitmap() const;

    // Answers the new level (1, 2, ...); RestoreDC(-1) restores the last one,
    // RestoreDC(n > 0) level n, dropping those above it.
    int SaveDC();
    bool RestoreDC(int level);

    ColorRef SetTextColor(ColorRef color);
    ColorRef GetTextColor() const;
    ColorRef SetBkColor(ColorRef color);
    ColorRef GetBkColor() const;
    int SetBkMode(int mode);  // answers the previous mode
    int GetBkMode() const;
    // How StretchBlt shrinks: kStretchHalftone averages the pixels it drops
    // (thin lines stay visible), the others keep every n-th one. Answers
    // the previous mode.
    int SetStretchBltMode(int mode);
    int SetROP2(int mode);  // answers the previous mode; 0 for an unknown one
    int GetROP2() const;

    // Mapping. MM_TEXT is one unit per pixel. MM_ISOTROPIC keeps equal scales
    // on both axes (the larger viewport extent shrinks to match), and
    // MM_ANISOTROPIC takes the extents as given. Extents are ignored in
    // MM_TEXT. Conversion: device = (logical - windowOrg) * viewportExt /
    // windowExt + viewportOrg, rounded half away from zero, and the inverse
    // by the same rule.
    int SetMapMode(int mode);
    int GetMapMode() const;
    Point SetWindowOrg(int32_t x, int32_t y);
    Size SetWindowExt(int32_t cx, int32_t cy);
    Point SetViewportOrg(int32_t x, int32_t y);
    Size SetViewportExt(int32_t cx, int32_t cy);
    Point GetWindowOrg() const;
    Size GetWindowExt() const;
    Point GetViewportOrg() const;
    Size GetViewportExt() const;
    void LPtoDP(Point* points, int count) const;
    void DPtoLP(Point* points, int count) const;
    void LPtoDP(Rect& rect) const;
    void DPtoLP(Rect& rect) const;

    // Lines: from the current position, the end point not drawn.
    Point MoveTo(int32_t x, int32_t y);
    bool LineTo(int32_t x, int32_t y);
    Point GetCurrentPosition() const;
    bool Polyline(const Point* points, int count);
    // Filled by the alternate rule with the brush, outlined with the pen.
    bool Polygon(const Point* points, int count);
    // Outlined with the pen and filled with the brush; right and bottom
    // outside the shape.
    bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Counter-clockwise from the radial through the start point to the
    // radial through the end point.
    bool Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
             int32_t yStart, int32_t xEnd, int32_t yEnd);
    bool Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
             int32_t yStart, int32_t xEnd, int32_t yEnd);
    // Brush operations without the pen; a null brush means the selected one.
    void FillRect(const Rect& rect, const Brush* brush);
    void FrameRect(const Rect& rect, const Brush* brush);
    void InvertRect(const Rect& rect);
    // A dotted XOR outline; drawing it twice removes it.
    void DrawFocusRect(const Rect& rect);
    // Pattern (the selected brush) with the destination, by a ROP3 code.
    bool PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);
    ColorRef GetPixel(int32_t x, int32_t y) const;  // 0xFFFFFFFF outside
    ColorRef SetPixel(int32_t x, int32_t y, ColorRef color);

    // Regions are in logical units.
    bool FillRgn(const Region& region, const Brush* brush);
    bool PaintRgn(const Region& region);
    bool FrameRgn(const Region& region, const Brush* brush, int32_t width, int32_t height);
    bool InvertRgn(const Region& region);

    // Clipping. SelectClipRgn takes device units, null clips to the device.
    // Answers the kind of the new clip region (rgn::).
    int SelectClipRgn(const Region* region);
    int IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The logical bounds of the visible area; answers the kind of the clip.
    int GetClipBox(Rect& box) const;
    bool RectVisible(const Rect& rect) const;
    bool PtVisible(int32_t x, int32_t y) const;

    // Formatted text in the rectangle (dt:: flags in the low 16 bits; "&"
    // underlines the next character unless dt::kNoPrefix, "&&" is one "&").
    // With dt::kCalcRect nothing is drawn and the rectangle is set to what
    // the text needs. Answers the text's height (0 for an empty text).
    int DrawText(std::string_view text, Rect& rect, uint32_t format);
    // Text with its cell's top left at the point.
    bool TextOut(int32_t x, int32_t y, std::string_view text);
    Size GetTextExtent(std::string_view text) const;
    bool GetTextMetrics(TextMetrics& metrics) const;
    // Starts measuring the texts in the font selected now, at the mapping of
    // now, on a thread of its own: a measure of one of them in that font on
    // this thread (GetTextExtent, DrawText, by any context) takes the width
    // found there once it is found, and measures it as before until then,
    // with the same answer. Null when there is nothing to measure or it
    // cannot be done aside.
    std::unique_ptr<TextsMeasuredAhead> MeasureAhead(const std::vector<std::string>& texts) const;

    // Block transfers from another context (memory, image, window) by a ROP3
    // code. A colour source into a monochrome destination gives white where
    // the source has its background colour and black elsewhere; a monochrome
    // source into a colour destination gives its 0 bits the destination's
    // text colour and its 1 bits its background colour.
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DC* source, int32_t xSrc,
                int32_t ySrc, uint32_t rop);
    bool StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DC* source,
                    int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop);
    // Draws (a part of) a bitmap directly.
    bool DrawBitmap(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& bitmap,
                    int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop);

    // Print documents (printer contexts; the others answer -1). StartDoc
    // answers a positive job number, or -1 when the output cannot be opened.
    // The first page is open once the document starts; after EndPage the
    // next page opens with StartPage, or with the next drawing call.
    int StartDoc(const std::string& name);
    int StartPage();
    int EndPage();  // answers 1, or -1 outside a page
    int EndDoc();
    int AbortDoc();
    // Pages finished by EndPage in the current or last document.
    int PagesPrinted() const;

    // Writes the pixels of a window, memory or image context to a PNG file
    // (the path in the model's bytes); false for other kinds or on failure.
    bool SavePng(const std::string& path) const;

    // The records of a recording context (empty for other kinds).
    const std::vector<MetaRecord>& Records() const;
    // Room for about this many more records at once, for a recording known
    // to be large (a picture of thousands of shapes): its list is not moved
    // again and again as it grows. Nothing for other kinds.
    void ReserveRecords(size_t count);

    // The owner of a recording context learns when drawing code starts and
    // stops using it (nested uses each call both), so it can set up and
    // close the file it records into. Without hooks the calls do nothing.
    void SetUseHooks(std::function<void()> begin, std::function<void()> end);
    void BeginUse();
    void EndUse();

    DCImpl& Impl() { return *m_impl; }
    const DCImpl& Impl() const { return *m_impl; }

private:
    explicit DC(std::unique_ptr<DCImpl> impl);
    std::unique_ptr<DCImpl> m_impl;
};

}  // namespace pf
