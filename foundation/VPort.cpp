/*
 * Draws lines, text and regions on a device context: a fixed one, one passed to Open, or one taken
 * from a window. Drawing calls do nothing while the port is closed, but the pen, brush, font and
 * draw mode chosen then are remembered and applied by Open. The port registers with its current
 * pen, brush and font, which lets a changing pen deselect and reselect itself, and it falls back
 * to defaults of its own. What the context held before is saved at the first selection and put
 * back by Close.
 */
#include "foundation/VPort.h"

#include <cmath>
#include <cstring>

#include "foundation/VPointArray.h"
#include "foundation/VString.h"
#include "platform/Window.h"

QUARVIN_IMPLEMENT_CLASS(VPort, VObject)

namespace {
int32_t TextLength(const char* text) {
    return static_cast<int32_t>(std::strlen(text));
}
}  // namespace

VPort::VPort() {
    Init();
}

VPort::VPort(pf::DC* dc) : m_fixedDC(dc) {
    Init();
}

VPort::VPort(pf::Window* window) : m_window(window) {
    Init();
}

void VPort::Init() {
    m_deviceRect = std::make_unique<VRectangle>();
    m_viewportRect = std::make_unique<VRectangle>();
    m_windowRect = std::make_unique<VRectangle>();
    m_defaultBrush = std::make_unique<VBrush>();
    m_defaultPen = std::make_unique<VPen>();
    m_defaultFont = std::make_unique<VFont>(0);
    m_clip = nullptr;
    m_drawMode = pf::rop2::kCopyPen;
    // -1 marks the logical and device rectangles as not yet set: the first Open gives both the
    // size of the device and moves on to 0, off. 1 means on.
    m_mapping = -1;
    SetPen(nullptr);
    SetBrush(nullptr);
    SetFont(nullptr);
    if (m_fixedDC != nullptr) {
        // The fixed context is put in place just long enough for ComputeDeviceRect to read it. The
        // port stays closed, and nothing has been selected into the context.
        m_openDC = m_fixedDC;
        ComputeDeviceRect();
        m_openDC = nullptr;
    }
}

VPort::~VPort() {
    // Closing comes first, while the current pen, brush and font still exist and the context can
    // get its former ones back.
    Close();
    m_defaultPen->SetColor(pf::GetSysColor(pf::sys::kWindowText));
    m_defaultBrush->SetDefault();
    SetPen(nullptr);
    SetBrush(nullptr);
    SetFont(nullptr);
    // The defaults go with the port: let go of them first, so their
    // destructors find no port to hand back to.
    m_destroying = true;
    if (m_pen) m_pen->Register(this, false);
    if (m_brush) m_brush->Register(this, false);
    if (m_font) m_font->Register(this, false);
    m_pen = nullptr;
    m_brush = nullptr;
    m_font = nullptr;
}

int32_t VPort::Free() {
    delete this;
    return 1;
}

bool VPort::IsOpen() const {
    return m_openDC != nullptr;
}

void VPort::ComputeDeviceRect() {
    if (m_openDC == nullptr) return;
    int32_t w = m_openDC->GetDeviceCaps(pf::caps::kHorzRes);
    int32_t h = m_openDC->GetDeviceCaps(pf::caps::kVertRes);
    m_deviceRect->Set(2, 0, 0, w, h);
}

bool VPort::Open(pf::DC* dc) {
    // A port with neither a fixed context nor a window cannot open, even when dc is given; OpenOn
    // supplies a fixed context first.
    if (m_fixedDC == nullptr && m_window == nullptr) return false;
    if (IsOpen()) return true;
    if (dc != nullptr) {
        m_openDC = dc;
    } else if (m_fixedDC != nullptr) {
        m_openDC = m_fixedDC;
    } else {
        m_ownedDC = m_window->GetDC();
        if (!m_ownedDC) return false;
        m_openDC = m_ownedDC.get();
    }
    m_givenDC = dc;
    if (m_openDC->IsMetafile()) m_openDC->BeginUse();
    ComputeDeviceRect();
    if (m_mapping == -1) {
        pf::Rect d = m_deviceRect->GetRect();
        m_viewportRect->Set(2, 0, 0, d.right, d.bottom);
        m_windowRect->Set(2, 0, 0, d.right, d.bottom);
        m_mapping = 0;
    }
    // While the port was closed these were only recorded. Now that m_openDC is set, the same calls
    // select them into the context and save what it held.
    SetPen(m_pen);
    SetBrush(m_brush);
    SetFont(m_font);
    m_openDC->SetROP2(m_drawMode);
    m_openDC->SetBkMode(m_opaque ? pf::kOpaque : pf::kTransparent);
    if (m_clip != nullptr) SetClipRegion(m_clip);
    if (m_mapping == 1) SetMapping(true);
    return true;
}

bool VPort::OpenOn(pf::DC* dc) {
    m_fixedDC = dc;
    return Open(nullptr);
}

void VPort::Close() {
    if (!IsOpen()) return;
    // Deselecting needs m_openDC, and a context taken from the window should have its own objects
    // back before it is released, so this precedes both resets.
    DeselectPen();
    DeselectBrush();
    DeselectFont();
    if (m_openDC->IsMetafile()) m_openDC->EndUse();
    m_ownedDC.reset();
    m_openDC = nullptr;
}

void VPort::Reset() {
    bool wasOpen = IsOpen();
    pf::DC* given = m_givenDC;
    // With the port closed, the changes to the default pen and brush touch no context, and Open
    // selects the finished ones. The two rectangles, the mapping state and the opaque flag are
    // kept.
    Close();
    m_clip = nullptr;
    m_defaultPen->SetColor(pf::GetSysColor(pf::sys::kWindowText));
    m_defaultPen->SetWidth(1);
    m_defaultPen->SetStyle(pf::ps::kSolid);
    m_defaultBrush->SetDefault();
    SetPen(nullptr);
    SetBrush(nullptr);
    SetFont(nullptr);
    m_drawMode = pf::rop2::kCopyPen;
    if (wasOpen) Open(given);
}

void VPort::Erase() {
    VBrush temp(pf::GetSysColor(pf::sys::kWindow));
    VBrush* previous = m_brush;
    SetBrush(&temp);
    FillBackground(m_deviceRect.get());
    // The former brush goes back while temp still lives, so temp no longer lists this port when it
    // is destroyed.
    SetBrush(previous);
}

void VPort::SetLogicalRect(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    m_windowRect->Set(mode, a, b, c, d);
    if (m_mapping == 1 && IsOpen()) SetMapping(true);
}

void VPort::SetLogicalRectFrom(const VRectangle* rect) {
    if (rect == nullptr) return;
    pf::Rect r = rect->GetRect();
    SetLogicalRect(0, r.left, r.top, r.right, r.bottom);
}

void VPort::SetDeviceRect(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    m_viewportRect->Set(mode, a, b, c, d);
    if (m_mapping == 1 && IsOpen()) SetMapping(true);
}

void VPort::SetDeviceRectFrom(const VRectangle* rect) {
    if (rect == nullptr) return;
    pf::Rect r = rect->GetRect();
    SetDeviceRect(0, r.left, r.top, r.right, r.bottom);
}

bool VPort::SetMapping(bool on) {
    if (!IsOpen()) return false;
    m_mapping = on ? 1 : 0;
    SetFont(m_font);
    return true;
}

bool VPort::ToDevice(int32_t* x, int32_t* y) {
    if (!IsOpen()) return false;
    bool wasOff = m_mapping != 1;
    if (wasOff) SetMapping(true);
    // A null coordinate takes part as 0 and is not written back.
    pf::Point p{x ? *x : 0, y ? *y : 0};
    m_openDC->LPtoDP(&p, 1);
    if (wasOff) SetMapping(false);
    if (x) *x = p.x;
    if (y) *y = p.y;
    return true;
}

bool VPort::ToLogical(int32_t* x, int32_t* y) {
    if (!IsOpen()) return false;
    bool wasOff = m_mapping != 1;
    if (wasOff) SetMapping(true);
    pf::Point p{x ? *x : 0, y ? *y : 0};
    m_openDC->DPtoLP(&p, 1);
    if (wasOff) SetMapping(false);
    if (x) *x = p.x;
    if (y) *y = p.y;
    return true;
}

namespace {
// The rectangle's two corners.
void GetCorners(const VRectangle* r, pf::Point& a, pf::Point& b) {
    const pf::Rect e = r->GetRect();
    a = pf::Point{e.left, e.top};
    b = pf::Point{e.right, e.bottom};
}
}  // namespace

bool VPort::RectToDevice(VRectangle* rect) {
    if (rect == nullptr || !IsOpen()) return false;
    pf::Point a, b;
    GetCorners(rect, a, b);
    ToDevice(&a.x, &a.y);
    ToDevice(&b.x, &b.y);
    rect->SetCorners(a, b);
    return true;
}

bool VPort::RectToLogical(VRectangle* rect) {
    if (rect == nullptr || !IsOpen()) return false;
    pf::Point a, b;
    GetCorners(rect, a, b);
    ToLogical(&a.x, &a.y);
    ToLogical(&b.x, &b.y);
    rect->SetCorners(a, b);
    return true;
}

// Scales lengths by the ratio of the two rectangles, ignoring their origins. With a window
// rectangle 1000 wide and a viewport 500 wide, a width of 30 becomes 60. The product is formed in
// double, so it cannot overflow 32 bits, and the result is cut toward zero. A viewport side of 0
// answers false and changes nothing, even when only the other length is asked for.
bool VPort::ScaleToLogical(int32_t* width, int32_t* height) {
    if (m_mapping != 1) return false;
    pf::Rect w = m_windowRect->GetRect(), v = m_viewportRect->GetRect();
    if (v.Width() == 0 || v.Height() == 0) return false;
    if (width)
        *width =
            static_cast<int32_t>(std::trunc(static_cast<double>(*width) * w.Width() / v.Width()));
    if (height)
        *height = static_cast<int32_t>(
            std::trunc(static_cast<double>(*height) * w.Height() / v.Height()));
    return true;
}

// Uses the inverse ratio, so here a zero side of the window rectangle is refused. With the same
// rectangles a width of 7 gives 3.5, cut to 3, which scales back to 6: a round trip can lose a
// little.
bool VPort::ScaleToDevice(int32_t* width, int32_t* height) {
    if (m_mapping != 1) return false;
    pf::Rect w = m_windowRect->GetRect(), v = m_viewportRect->GetRect();
    if (w.Width() == 0 || w.Height() == 0) return false;
    if (width)
        *width =
            static_cast<int32_t>(std::trunc(static_cast<double>(*width) * v.Width() / w.Width()));
    if (height)
        *height = static_cast<int32_t>(
            std::trunc(static_cast<double>(*height) * v.Height() / w.Height()));
    return true;
}

void VPort::SetOpaque(bool opaque) {
    m_opaque = opaque;
    if (IsOpen()) m_openDC->SetBkMode(opaque ? pf::kOpaque : pf::kTransparent);
}

int32_t VPort::DrawTextInRect(const char* text, const VRectangle* rect, uint32_t format) {
    if (!IsOpen() || text == nullptr || rect == nullptr) return 0;
    // r is a copy, so rect keeps its values whatever DrawText does with it. The answer is the
    // measured width of the whole text, not of its layout inside rect.
    pf::Rect r = rect->GetRect();
    m_openDC->DrawText(text, r, format & 0xFFFF);
    return m_openDC->GetTextExtent(text).cx;
}

int32_t VPort::DrawText(const char* text, int32_t x, int32_t y) {
    if (!IsOpen() || text == nullptr) return 0;
    m_openDC->TextOut(x, y, text);
    return m_openDC->GetTextExtent(text).cx;
}

int32_t VPort::DrawString(const VString* string, int32_t x, int32_t y) {
    if (string == nullptr) return 0;
    return DrawText(string->GetText(), x, y);
}

int32_t VPort::GetLineHeight() {
    if (!IsOpen()) return 0;
    pf::TextMetrics tm;
    if (!m_openDC->GetTextMetrics(tm)) return 0;
    return tm.height + tm.externalLeading;
}

int32_t VPort::GetTextSize(const char* text, int32_t* width, int32_t* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!IsOpen() || text == nullptr) return 0;
    // The width is a bound (every character as wide as the widest), so the
    // text itself is measured only when the font's metrics cannot be had.
    pf::TextMetrics tm;
    int32_t w = 0, h = 0;
    if (m_openDC->GetTextMetrics(tm)) {
        // With a widest character of 12, a text of five bytes answers 60, whatever its letters.
        w = TextLength(text) * tm.maxCharWidth;
        h = tm.height;
    } else {
        const pf::Size extent = m_openDC->GetTextExtent(text);
        w = extent.cx;
        h = extent.cy;
    }
    if (width) *width = w;
    if (height) *height = h;
    return h;
}

void VPort::DrawPolyline(const VPointArray* points) {
    if (!IsOpen() || points == nullptr) return;
    m_openDC->Polyline(points->Points(), points->GetCount());
}

void VPort::FrameRegion(VRegion* region) {
    if (!IsOpen() || region == nullptr) return;
    if (region->IsMarked()) {
        const pf::Region* handle = region->PeekHandle();
        if (handle == nullptr) return;
        // FrameRgn paints with a brush, so one is made in the pen's colour, and the pen's width
        // serves in both directions. If ScaleToDevice fails, the width stays unscaled.
        pf::Brush solid(m_pen->GetColor());
        int32_t w = m_pen->GetWidth(), h = m_pen->GetWidth();
        if (m_mapping == 1) ScaleToDevice(&w, &h);
        m_openDC->FrameRgn(*handle, &solid, w, h);
        return;
    }
    if (!region->IsKindOf(QUARVIN_CLASS(VRectangle))) return;
    // The null brush keeps Rectangle and Ellipse from filling the inside. It bypasses SetBrush, so
    // m_brush and m_savedBrush do not change and previous has to be selected again below.
    const pf::Brush* previous = m_openDC->SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
    pf::Rect r = static_cast<VRectangle*>(region)->GetRect();
    if (region->IsKindOf(QUARVIN_CLASS(VEllipse)))
        m_openDC->Ellipse(r.left, r.top, r.right, r.bottom);
    else
        m_openDC->Rectangle(r.left, r.top, r.right, r.bottom);
    m_openDC->SelectBrush(previous);
}

void VPort::LineTo(int32_t x, int32_t y) {
    if (IsOpen()) m_openDC->LineTo(x, y);
}

void VPort::MoveTo(int32_t x, int32_t y) {
    if (IsOpen()) m_openDC->MoveTo(x, y);
}

void VPort::FillBackground(VRegion* region) {
    if (!IsOpen() || region == nullptr) return;
    VPen* pen = m_pen;
    VBrush* brush = m_brush;
    pf::ColorRef penColor = pen->GetColor();
    pf::ColorRef brushColor = brush->GetColor();
    bool brushToo = brush->GetKind() != 0;
    // A colour change makes the pen rebuild and reselect itself in the ports it is registered
    // with, so this context gets the new pen without a SetPen here. The colours read above must be
    // set again after painting.
    pen->SetColor(brush->GetBackColor());
    if (brushToo) brush->SetColor(brush->GetBackColor());
    if (region->IsMarked()) {
        if (const pf::Region* handle = region->PeekHandle()) m_openDC->PaintRgn(*handle);
    } else {
        FillRegion(region, false);
    }
    pen->SetColor(penColor);
    if (brushToo) brush->SetColor(brushColor);
}

void VPort::FillRegion(VRegion* region, bool frame) {
    if (!IsOpen() || region == nullptr) return;
    // Opaque mode also fills the gaps of a hatched brush with the background colour. The old mode
    // goes back at the end unless the call answered 0.
    int oldMode = m_openDC->SetBkMode(pf::kOpaque);
    if (region->IsMarked() || !frame) {
        if (const pf::Region* handle = region->PeekHandle()) m_openDC->PaintRgn(*handle);
        if (frame) FrameRegion(region);
    } else if (region->IsKindOf(QUARVIN_CLASS(VRectangle))) {
        // Rectangle and Ellipse draw the outline with the pen and the inside with the brush in one
        // call, so FrameRegion is not needed.
        pf::Rect r = static_cast<VRectangle*>(region)->GetRect();
        if (region->IsKindOf(QUARVIN_CLASS(VEllipse)))
            m_openDC->Ellipse(r.left, r.top, r.right, r.bottom);
        else
            m_openDC->Rectangle(r.left, r.top, r.right, r.bottom);
    }
    if (oldMode != 0) m_openDC->SetBkMode(oldMode);
}

void VPort::InvertRegion(VRegion* region) {
    if (!IsOpen() || region == nullptr) return;
    if (region->IsKindOf(QUARVIN_CLASS(VRectangle))) {
        m_openDC->InvertRect(static_cast<VRectangle*>(region)->GetRect());
        return;
    }
    if (const pf::Region* handle = region->PeekHandle()) m_openDC->InvertRgn(*handle);
    region->Update();
}

bool VPort::SetClipRegion(VRegion* region) {
    if (!IsOpen()) return false;
    const pf::Region* handle = region ? region->PeekHandle() : m_deviceRect->PeekHandle();
    pf::Region empty;
    // No region means the whole device rectangle. A region that has no handle clips to an empty
    // one instead, so nothing is drawn rather than everything.
    m_openDC->SelectClipRgn(handle ? handle : &empty);
    // Kept for the next Open to set again, so the region must live as long as it is the clip.
    m_clip = region;
    return true;
}

bool VPort::SetPen(VPen* pen) {
    if (m_destroying) return true;
    if (pen == nullptr) pen = m_defaultPen.get();
    if (pen != m_pen) {
        pen->Register(this, true);
        pen->SetPortOperations(&VPort::DeselectPen, &VPort::SetPen);
        if (m_pen) m_pen->Register(this, false);
        m_pen = pen;
    }
    // This also runs when the pen is already current: Open and a rebuilding pen rely on it to
    // bring the platform pen into the context.
    if (IsOpen()) {
        const pf::Pen* old = m_openDC->SelectPen(pen->GetPlatformPen());
        pf::ColorRef oldText = m_openDC->SetTextColor(pen->GetColor());
        // Just the first replaced pen is kept. Setting one pen and then another leaves the
        // context's own pen saved, not the first of the two, and DeselectPen gives that one back.
        if (m_savedPen == nullptr) m_savedPen = old;
        if (!m_savedTextColor) m_savedTextColor = oldText;
    }
    return true;
}

bool VPort::SetBrush(VBrush* brush) {
    if (m_destroying) return true;
    if (brush == nullptr) brush = m_defaultBrush.get();
    if (brush != m_brush) {
        brush->Register(this, true);
        brush->SetPortOperations(&VPort::DeselectBrush, &VPort::SetBrush);
        if (m_brush) m_brush->Register(this, false);
        m_brush = brush;
    }
    m_backColor = brush->GetBackColor();
    if (IsOpen()) {
        const pf::Brush* old = m_openDC->SelectBrush(brush->GetPlatformBrush());
        m_openDC->SetBkColor(brush->GetBackColor());
        if (m_savedBrush == nullptr) m_savedBrush = old;
    }
    return true;
}

bool VPort::SetFont(VFont* font) {
    if (m_destroying) return true;
    if (font == nullptr) font = m_defaultFont.get();
    if (font != m_font) {
        font->Register(this, true);
        font->SetPortOperations(&VPort::DeselectFont, &VPort::SetFont);
        if (m_font) m_font->Register(this, false);
        m_font = font;
    }
    if (IsOpen()) {
        // Unlike SetPen, this returns to the context's own font first, so SelectFont answers that
        // font again. A font without a platform font therefore leaves the context's own in use.
        DeselectFont();
        if (font->GetPlatformFont() != nullptr)
            m_savedFont = m_openDC->SelectFont(font->GetPlatformFont());
    }
    return true;
}

void VPort::SetDrawMode(int32_t mode) {
    m_drawMode = mode;
    if (IsOpen()) m_openDC->SetROP2(mode);
}

bool VPort::GetResolution(int32_t* x, int32_t* y) const {
    if (!IsOpen()) return false;
    if (x) *x = m_openDC->GetDeviceCaps(pf::caps::kLogPixelsX);
    if (y) *y = m_openDC->GetDeviceCaps(pf::caps::kLogPixelsY);
    return true;
}

double VPort::GetAspectRatio() const {
    // 0 stands for no ratio, on a closed port as well as for a vertical aspect of 0, which could
    // not be divided by.
    if (!IsOpen()) return 0;
    int32_t ay = m_openDC->GetDeviceCaps(pf::caps::kAspectY);
    if (ay == 0) return 0;
    return static_cast<double>(m_openDC->GetDeviceCaps(pf::caps::kAspectX)) / ay;
}

void VPort::DeselectPen() {
    if (IsOpen() && m_savedPen != nullptr) m_openDC->SelectPen(m_savedPen);
    if (IsOpen() && m_savedTextColor) m_openDC->SetTextColor(*m_savedTextColor);
    // Cleared even on a closed port, so the next selection saves what its own context holds. m_pen
    // is left alone, which lets SetPen select it again.
    m_savedPen = nullptr;
    m_savedTextColor.reset();
}

void VPort::DeselectBrush() {
    if (IsOpen() && m_savedBrush != nullptr) m_openDC->SelectBrush(m_savedBrush);
    m_savedBrush = nullptr;
}

void VPort::DeselectFont() {
    // Close has to call this before it drops m_openDC: on a closed port the saved font is
    // forgotten without being put back.
    if (IsOpen() && m_savedFont != nullptr) m_openDC->SelectFont(m_savedFont);
    m_savedFont = nullptr;
}
