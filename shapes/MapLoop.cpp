/*
 * Draws a workflow on the map as four coloured phase bands or as a framed icon, and answers where
 * it is hit and where links may join it. Position, size, mode and colours are read from the model
 * at each use, while the loop keeps its font, its icon and a counted reference to a filled icon in
 * a view's cache. A change of size drops that reference, and the next screen drawing fetches it
 * again. Link queries pick the nearest of five points and then check it against the statuses of
 * the workflow's state machine.
 */
#include "shapes/MapLoop.h"

#include <algorithm>
#include <array>
#include <limits>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/GdiResourceCache.h"
#include "foundation/VBrush.h"
#include "foundation/VPen.h"
#include "fsm/FSM.h"
#include "platform/DC.h"
#include "shapes/CPicture.h"
#include "shapes/MapPort.h"

QUARVIN_IMPLEMENT_CLASS(MapLoop, MapAnchor)

namespace {

// Shared by every loop: the phase pictures live as long as the program and
// are loaded again whenever a loop is made while no other exists.
struct LoopShared {
    // Raised by both constructors and lowered by the destructor. The loading constructor tests it
    // before adding itself, so zero there means that no other loop exists.
    int32_t alive = 0;
    // Indexed by phase index 0 to 4, since the left side has two points, 0 and 4. The pictures
    // below have only four entries, for phases 1 to 4.
    std::array<const pf::Cursor*, 5> cursors{};
    std::array<CPicture, 4> pictures;
};

LoopShared& Shared() {
    // Built at the first call, so it exists before the first loop counts itself in.
    static LoopShared shared;
    return shared;
}

constexpr const char* kPictureNames[4] = {"PHASE1", "PHASE2", "PHASE3", "PHASE4"};

// A raised frame: light on the top and left, dark on the bottom and right.
void Draw3dFrame(pf::DC* dc, const pf::Rect& r) {
    // FillRect leaves out the right and bottom edges, so each strip is one pixel thick. With edges
    // 0 and 10 the light strips cover 0 to 8 and the dark ones lie on 9, so the dark ones own the
    // two corners where light and dark meet.
    const pf::Brush light(0xFFFFFF), dark(0x7F7F7F);
    dc->FillRect(pf::Rect{r.left, r.top, r.right - 1, r.top + 1}, &light);
    dc->FillRect(pf::Rect{r.left, r.top, r.left + 1, r.bottom - 1}, &light);
    dc->FillRect(pf::Rect{r.left, r.bottom - 1, r.right, r.bottom}, &dark);
    dc->FillRect(pf::Rect{r.right - 1, r.top, r.right, r.bottom}, &dark);
}

}  // namespace

MapLoop::MapLoop() {
    ++Shared().alive;
}

// The labels are made last, once the icon, the size and the font are settled. A model that is not
// a WfWorkflow leaves m_workflow null, and then no labels are made.
MapLoop::MapLoop(ShapeView* view, WfComponent* model) : MapAnchor(view, model) {
    m_workflow = dynamic_cast<WfWorkflow*>(model);
    InitFromModel();
    LoopShared& shared = Shared();
    if (shared.alive < 1) {
        for (int32_t i = 0; i < 5; ++i)
            shared.cursors[static_cast<size_t>(i)] =
                view != nullptr ? view->GetLoopCursor(i) : nullptr;
        for (int32_t i = 0; i < 4; ++i)
            shared.pictures[static_cast<size_t>(i)].Load(kPictureNames[i]);
    }
    ++shared.alive;
    // A font size of 0 means that the workflow has no font of its own.
    if (m_model != nullptr && m_model->GetFontSize() != 0) {
        const MapFont own(m_model->GetFontFace().GetText(), m_model->GetFontSize(),
                          m_model->GetBold() != 0, m_model->GetItalic() != 0);
        SetFont(&own);
    } else if (view != nullptr && view->GetDefaultFont(ShapeView::kCycleFont) != nullptr) {
        // The view's font is not written into the workflow: a font record of
        // the workflow's own would then outlive a change of the view's.
        const MapFont* cycle = view->GetDefaultFont(ShapeView::kCycleFont);
        // The loop holds its own copy and never a pointer to the view's font. The size is dropped
        // afterwards because the bounds are measured with m_font.
        m_font = std::make_unique<MapFont>();
        cycle->CopyTo(m_font.get());
        InvalidateSize();
    }
    if (m_workflow != nullptr) FindOrCreateLabels();
}

MapLoop::~MapLoop() {
    --Shared().alive;
    // The filled icon goes back to its cache. The own icon is deleted only if it was loaded from a
    // file, because the built-in ones come from the process and are not the loop's to delete.
    ReleaseScaledIcon();
    if (m_ownIconOwned != 0) delete m_ownIcon;
    m_ownIcon = nullptr;
}

int32_t MapLoop::LiveCount() {
    return Shared().alive;
}

CPicture* MapLoop::GetPhasePicture(int32_t phase) {
    // Phases count from 1 here, while the phase index used for cursors and connection points
    // counts from 0.
    if (phase < 1 || phase > 4) return nullptr;
    return &Shared().pictures[static_cast<size_t>(phase - 1)];
}

FSM* MapLoop::Machine() const {
    return m_workflow != nullptr ? m_workflow->GetMachine() : nullptr;
}

GdiResourceCache* MapLoop::ResourceCache() const {
    // The registry's map view goes first, and m_view serves only when there is none. m_scaledCache
    // remembers the cache actually used, whatever this answers later.
    ShapeView* view = m_registry != nullptr && m_registry->GetMapView() != nullptr
                          ? m_registry->GetMapView()
                          : m_view;
    return view != nullptr ? view->GetResourceCache() : nullptr;
}

// The caller must have made sure that there is a workflow.
void MapLoop::Centre(int32_t* cx, int32_t* cy) const {
    VLocation at;
    m_workflow->GetPosition(at);
    *cx = at.GetX();
    *cy = at.GetY();
}

// ---------------------------------------------------------------- icon

bool MapLoop::ShowsIconicForm() {
    if (m_workflow == nullptr) return false;
    WfTemplate* base = m_workflow->GetTemplate().GetBaseTemplate();
    // A base template whose force style is 1 overrides the workflow: with its style 0 the phases
    // are drawn even if the workflow's own mode is kIcon, and with another style the icon form is
    // used even if it is not.
    if (base != nullptr && base->GetForceStyle() == 1) return base->GetStyle() != 0;
    return m_workflow->GetDisplayMode() == WfWorkflow::kIcon;
}

VBitMap* MapLoop::GetIconBitmap() {
    if (m_workflow == nullptr) return nullptr;
    WfTemplate* base = m_workflow->GetTemplate().GetBaseTemplate();
    // The same rule as in ShowsIconicForm, so a forced icon form shows the template's icon and not
    // the workflow's.
    if (base != nullptr && base->GetForceStyle() == 1 && base->GetStyle() != 0)
        return base->GetIcon();
    return m_ownIcon;
}

// Chooses the icon again from the model, sets the icon size from it and, in icon mode, moves the
// labels along when that size has changed. It can be called repeatedly, because what an earlier
// call held is given up first.
void MapLoop::InitFromModel() {
    if (m_workflow == nullptr) return;
    ReleaseScaledIcon();
    if (m_ownIconOwned != 0) delete m_ownIcon;
    m_ownIcon = nullptr;
    m_ownIconOwned = 0;
    WfBusProcess* process = m_workflow->GetProcess();
    if (process == nullptr) process = m_workflow->GetOwnerProcess();
    if (process != nullptr) {
        // A built-in kind wins over a file name. Only a bitmap loaded from a file is marked as
        // owned, which is what lets the destructor and the next call delete it.
        if (m_workflow->GetIconKind() != 0) {
            m_ownIcon = process->GetBuiltInIcon(m_workflow->GetIconKind());
        } else if (!m_workflow->GetIconFile().IsEmpty()) {
            m_ownIcon = process->LoadIconBitmap(m_workflow->GetIconFile());
            if (m_ownIcon != nullptr) m_ownIconOwned = 1;
        }
        // An icon that cannot be had is drawn as the first built-in one, but
        // the workflow keeps its own settings: rewriting them would lose the
        // file's name at the next save.
        if (m_ownIcon == nullptr) m_ownIcon = process->GetBuiltInIcon(1);
    }

    const int32_t mode = m_workflow->GetDisplayMode();
    // Taken before any size is changed, because the old area must be redrawn as well as the new
    // one if the icon changes the size.
    const int32_t oldWidth = m_workflow->GetWidth(), oldHeight = m_workflow->GetHeight();
    VRectangle oldBounds;
    if (mode == WfWorkflow::kIcon) GetBounds(&oldBounds, true);
    if (m_ownIcon != nullptr) {
        int32_t iw = 0, ih = 0;
        m_ownIcon->GetSize(&iw, &ih);
        // The mode is kIcon just while the size is written and is then put back, so the size is
        // set under icon mode whatever the loop shows now. An icon 32 wide gives a width of 42.
        m_workflow->SetDisplayMode(WfWorkflow::kIcon);
        m_workflow->SetWidth(static_cast<int16_t>(iw + 10));
        InvalidateSize();
        m_workflow->SetHeight(static_cast<int16_t>(ih + 10));
        InvalidateSize();
        m_workflow->SetDisplayMode(mode);
    }
    if (mode == WfWorkflow::kIcon &&
        (m_workflow->GetWidth() != oldWidth || m_workflow->GetHeight() != oldHeight)) {
        // The port measures the links' labels and the loop's own; a loop
        // being made has neither yet, and then it is not opened.
        RefillLinks();
        // Finding no null among the slots means that every label exists; a partly filled set
        // counts as unlabelled.
        const bool labelled =
            std::find(m_labels, m_labels + kLabelCount, nullptr) == m_labels + kLabelCount;
        const bool linked = !m_outgoing.empty() || !m_incoming.empty();
        MapPort* port = labelled || linked ? GetMapPort() : nullptr;
        // Opened only if it was not open yet, and closed below only if opened here, so a port that
        // a caller has open stays open.
        const bool opened = port != nullptr && !port->IsOpen() && port->Open();
        InvalidateSize();
        VRectangle newBounds;
        GetBounds(&newBounds, true);
        MoveLinkLabels(port, 0);
        InvalidateRect(oldBounds, false, true);
        InvalidateRect(newBounds, false, true);
        LayoutLabels(port, kAllLabels, kAllLabels, 0, kAllLabels);
        if (opened) port->Close();
    }
}

// Finds the filled icon under its kind, file name and two colour settings, or makes it and hands
// it to the cache, and then takes a reference. On any failure m_scaledIcon stays null, and
// DrawIconic makes a copy for itself.
void MapLoop::AcquireScaledIcon(MapPort* port) {
    ReleaseScaledIcon();
    GdiResourceCache* cache = ResourceCache();
    if (cache == nullptr || m_workflow == nullptr) return;
    const int16_t kind = static_cast<int16_t>(m_workflow->GetIconKind());
    const char* file = m_workflow->GetIconFile().GetText();
    const int16_t colour = m_workflow->GetIconBackground();
    const int16_t hatch = m_workflow->GetIconColour();
    auto* found = dynamic_cast<VBitMap*>(cache->Find(kind, file, colour, hatch));
    if (found == nullptr) {
        std::unique_ptr<VBitMap> made = MakeFilledBitmap(port, GetIconBitmap(), colour, hatch);
        if (made == nullptr) return;
        // Kept as a plain pointer, because release() below gives the bitmap up to the cache.
        found = made.get();
        if (cache->Add(kind, file, colour, hatch, made.release()) == nullptr) return;
    }
    cache->AddRef(found);
    m_scaledIcon = found;
    m_scaledCache = cache;
}

void MapLoop::ReleaseScaledIcon() {
    // The reference goes back to the cache it came from. Both pointers are then cleared, so a
    // second call does nothing.
    if (m_scaledIcon != nullptr && m_scaledCache != nullptr) m_scaledCache->Release(m_scaledIcon);
    m_scaledIcon = nullptr;
    m_scaledCache = nullptr;
}

void MapLoop::InvalidateSize() {
    MapShape::InvalidateSize();
    // The filled icon is given up with the size; DrawIconic asks for it again at the next screen
    // drawing.
    ReleaseScaledIcon();
}

// ------------------------------------------------------------ geometry

int32_t MapLoop::GetBodyRect(VRectangle* rect) {
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    // A first argument of 1 passes the centre and the full size, while ComputeBounds uses 0 to
    // pass the four edges.
    rect->Set(1, cx, cy, m_workflow->GetWidth(), m_workflow->GetHeight());
    return 1;
}

int32_t MapLoop::GetBoundsV(VRectangle* rect, bool) {
    return GetBodyRect(rect);
}

int32_t MapLoop::GetOuterRect(VRectangle* rect) {
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    // The room is for both sides together: a body 100 wide becomes 114 with a frame, 7 on each
    // side, which takes in the shadow drawn 6 to the right and down. Without a frame it is 4 on
    // each side.
    const int32_t m = m_workflow->GetFrame() != 0 ? 14 : 8;
    rect->Set(1, cx, cy, m_workflow->GetWidth() + m, m_workflow->GetHeight() + m);
    return 1;
}

// In icon form the bounds are the icon and 4 pixels around it, the same rectangle DrawIconic uses
// for its focus mark. Otherwise they start from the outer rectangle and grow over each phase time
// that is shown, so the texts have to be measured here.
int32_t MapLoop::ComputeBounds(VRectangle* rect) {
    if (m_workflow == nullptr) return 0;
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t w = m_workflow->GetWidth(), h = m_workflow->GetHeight();
    if (ShowsIconicForm()) {
        rect->Set(1, cx, cy, w + 8, h + 8);
        return 1;
    }
    // Starting from the opposite ends of the 16-bit range lets the first rectangle set all four
    // edges.
    pf::Point min{32767, 32767}, max{-32768, -32768};
    VRectangle outer;
    GetOuterRect(&outer);
    ExtendExtent(outer, &min, &max);
    if (DrawsCycleOption(1, 3) && CycleTimesShown()) {
        MapPort* port = GetMapPort();
        const bool opened = port != nullptr && !port->IsOpen() && port->Open();
        VFont* previous = port != nullptr ? port->GetFont() : nullptr;
        if (port != nullptr && m_font != nullptr) port->SetFont(m_font.get());
        CycleTime times[4];
        int32_t flags[4] = {0, 0, 0, 0};
        m_workflow->ComputePhaseTimes(times, flags);
        for (int32_t phase = 1; phase <= 4; ++phase) {
            std::string text;
            if (!PhaseTimeText(times[phase - 1], flags[phase - 1], &text)) continue;
            VRectangle r;
            if (PhaseTimeRect(phase, &r, port, text.c_str()) == 0) continue;
            const pf::Rect e = r.GetRect();
            // Leaves 7 on either side of the text: one from 20 to 50 counts as 13 to 57.
            ExtendExtent(VRectangle(0, e.left - 7, e.top, e.right + 7, e.bottom), &min, &max);
        }
        // The port gets back the font it had, or none, before it may be closed.
        if (port != nullptr && m_font != nullptr) {
            if (previous != nullptr)
                port->SetFont(previous);
            else
                port->DeselectFont();
        }
        if (opened) port->Close();
    }
    rect->Set(0, min.x, min.y, max.x, max.y);
    return 1;
}

// -------------------------------------------------------------- drawing

int32_t MapLoop::DrawPhases(MapPort* port, bool trackingOnly) {
    if (ShowsIconicForm()) return DrawIconic(port, trackingOnly);
    if (port == nullptr || port->GetDC() == nullptr) return 1;
    if (!trackingOnly) {
        VRectangle body;
        GetBodyRect(&body);
        const pf::Rect b = body.GetRect();
        const int32_t midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
        // Clockwise from the top left, matching phases 1 to 4. On a body from 0 to 100 the middle
        // is 50, and each quadrant stops kHalfGap short of it.
        const pf::Rect quadrants[4] = {{b.left, b.top, midX - kHalfGap, midY - kHalfGap},
                                       {midX + kHalfGap, b.top, b.right, midY - kHalfGap},
                                       {midX + kHalfGap, midY + kHalfGap, b.right, b.bottom},
                                       {b.left, midY + kHalfGap, midX - kHalfGap, b.bottom}};
        for (int32_t phase = 1; phase <= 4; ++phase) {
            const int32_t c = m_workflow->GetPhaseColour(phase - 1);
            const int32_t n = m_workflow->GetPhasePattern(phase - 1);
            const int32_t hatch = MapHatch(n);
            CPicture::BrushSettings settings;
            std::unique_ptr<VBrush> brush;
            // A pattern of 0, or one without a hatch, gives a brush in the phase's colour alone.
            // Otherwise the hatch pairs that colour with a lighter grey for colours numbered above
            // 7 and a darker one for the rest.
            if (n == 0 || hatch < 0) {
                brush = std::make_unique<VBrush>(1, MapColor(c), MapColor(c));
                settings.backColor = CPicture::kKeepColor;
            } else {
                brush =
                    std::make_unique<VBrush>(5 + hatch, c > 7 ? 0xC0C0C0 : 0x7F7F7F, MapColor(c));
                settings.backColor = MapColor(c);
            }
            settings.brush = brush.get();
            settings.backMode = CPicture::kKeepMode;
            VPen pen(0, pf::ps::kSolid, MapColor(c));
            CPicture* picture = GetPhasePicture(phase);
            picture->SetPen(&pen);
            picture->SetBrushSettings(settings);
            // Each band stays inside its quadrant, so that the gap between
            // the phases is kept whatever the picture's points.
            const pf::Rect& q = quadrants[phase - 1];
            // Saving and restoring undoes the clip after each band. Without it the next quadrant
            // would be intersected with this one, and nothing would be left to draw in.
            const int level = port->GetDC()->SaveDC();
            port->GetDC()->IntersectClipRect(q.left, q.top, q.right, q.bottom);
            picture->Draw(port->GetDC(), VRectangle(q), nullptr);
            port->GetDC()->RestoreDC(level);
            // The picture is shared by all loops, while the pen and brush live only for this turn,
            // so they must be taken out of it again.
            picture->SetPen(nullptr);
            picture->SetBrushSettings(CPicture::BrushSettings{});
        }
        DrawReturnMark(port);
        DrawDataIndicator(port);
    }
    if (IsSelected() && IsGroupedIn(m_view) == 0) {
        VRectangle bounds;
        GetBounds(&bounds, false);
        bounds.Inset(1, 1);
        port->DrawFocusRect(bounds);
    }
    return 1;
}

int32_t MapLoop::DrawIconic(MapPort* port, bool trackingOnly) {
    if (port == nullptr || port->GetDC() == nullptr) return 1;
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t w = m_workflow->GetWidth(), h = m_workflow->GetHeight();
    if (!trackingOnly) {
        pf::DC* dc = port->GetDC();
        // Decides the path below: printers and metafiles do not touch the shared icon, while the
        // screen uses it or a copy made on the spot.
        const bool fresh = port->IsPrinting() || port->IsMetafile();
        std::unique_ptr<VBitMap> drawn;
        VBitMap* freshIcon = nullptr;
        if (port->IsMetafile()) {
            // A picture of the map draws the same few icons again and again:
            // its port makes each once.
            freshIcon = port->FilledIcon(GetIconBitmap(), m_workflow->GetIconBackground(),
                                         m_workflow->GetIconColour());
        } else if (fresh) {
            // Printers and metafiles get their own device-independent copy;
            // the shared one is for the screen.
            drawn = MakeFilledBitmap(port, GetIconBitmap(), m_workflow->GetIconBackground(),
                                     m_workflow->GetIconColour());
            freshIcon = drawn.get();
        } else if (m_scaledIcon == nullptr) {
            AcquireScaledIcon(port);
        }
        VRectangle frame(1, cx, cy, w, h);
        const pf::Rect r = frame.GetRect();
        const pf::Brush* oldBrush = dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
        const pf::Pen* oldPen = dc->SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
        // The border takes the outermost pixel and the raised frame the next, so the icon starts 2
        // in from the edge. With a width of 42 it is copied 38 wide and ends just before the frame
        // on the other side.
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
        Draw3dFrame(dc, pf::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
        if (fresh) {
            if (freshIcon != nullptr && freshIcon->GetBitmap() != nullptr)
                port->DrawBitmapAsDIB(freshIcon->GetBitmap(), r.left + 2, r.top + 2);
        } else {
            // Without a shared cache the icon is made for this drawing.
            if (m_scaledIcon == nullptr)
                drawn = MakeFilledBitmap(port, GetIconBitmap(), m_workflow->GetIconBackground(),
                                         m_workflow->GetIconColour());
            // A copy made here is held by drawn until the drawing ends; the shared icon stays with
            // its cache.
            VBitMap* icon = m_scaledIcon != nullptr ? m_scaledIcon : drawn.get();
            if (icon != nullptr && icon->GetBitmap() != nullptr)
                dc->DrawBitmap(r.left + 2, r.top + 2, w - 4, h - 4, *icon->GetBitmap(), 0, 0, w - 4,
                               h - 4, pf::rop3::kSrcCopy);
        }
        dc->SelectPen(oldPen);
        dc->SelectBrush(oldBrush);
        DrawReturnMark(port);
        DrawDataIndicator(port);
    }
    if (IsSelected() && IsGroupedIn(m_view) == 0)
        port->DrawFocusRect(VRectangle(1, cx, cy, w + 8, h + 8));
    return 1;
}

// Paints a grey ellipse 6 to the right and down, then the white body ellipse with a black edge.
// Paint calls it before the phase bands, which the white body would otherwise cover.
int32_t MapLoop::DrawShadow(MapPort* port, int32_t flag) {
    if (m_workflow->GetDisplayMode() == WfWorkflow::kIcon || flag != 0) return 1;
    if (port == nullptr || port->GetDC() == nullptr) return 1;
    pf::DC* dc = port->GetDC();
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t w = m_workflow->GetWidth(), h = m_workflow->GetHeight();
    VEllipse shadow(1, cx + 6, cy + 6, w, h);
    VRectangle bodyRect;
    GetBodyRect(&bodyRect);
    const pf::Rect br = bodyRect.GetRect();
    VEllipse body(0, br.left, br.top, br.right, br.bottom);
    const int level = dc->SaveDC();
    // The shadow less the body, so that grey appears only where the shadow sticks out.
    std::unique_ptr<VRegion> clip(shadow.Combine(&body, pf::rgn::kDiff));
    if (clip != nullptr && clip->GetHandle() != nullptr) dc->SelectClipRgn(clip->GetHandle());
    const pf::Brush grey(0xC0C0C0), white(0xFFFFFF);
    const pf::Pen black(pf::ps::kSolid, 0, 0);
    dc->SelectPen(pf::Pen::GetStock(pf::Pen::kNullPen));
    dc->SelectBrush(&grey);
    const pf::Rect s = shadow.GetRect();
    dc->Ellipse(s.left, s.top, s.right, s.bottom);
    // The clip leaves out the body, so it must be lifted before the body itself is drawn.
    dc->SelectClipRgn(nullptr);
    dc->SelectPen(&black);
    dc->SelectBrush(&white);
    const pf::Rect e = body.GetRect();
    dc->Ellipse(e.left, e.top, e.right, e.bottom);
    // Also puts back the earlier pen and brush before the local ones go out of scope.
    dc->RestoreDC(level);
    return 1;
}

int32_t MapLoop::DrawResizeHandles(MapPort* port, const VRectangle* given) {
    if (!IsSelected() || IsGroupedIn(m_view) != 0 || m_workflow->GetDisplayMode() != 0) return 1;
    if (port == nullptr || port->GetDC() == nullptr) return 1;
    VRectangle bounds;
    if (given != nullptr)
        bounds.SetRect(given->GetRect());
    else
        GetBounds(&bounds, false);
    const pf::Rect b = bounds.GetRect();
    const pf::Brush black(0);
    const int32_t k = kHandleSize;
    // The squares lie inside the corners: with a right edge of 100 the handle starts at 100 - k.
    // HitTest builds its four squares in the same way, so the two must change together.
    for (const pf::Point at : {pf::Point{b.left, b.top}, pf::Point{b.left, b.bottom - k},
                               pf::Point{b.right - k, b.top}, pf::Point{b.right - k, b.bottom - k}})
        port->GetDC()->FillRect(pf::Rect{at.x, at.y, at.x + k, at.y + k}, &black);
    return 1;
}

int32_t MapLoop::Paint(MapPort* port) {
    if (port == nullptr || m_workflow == nullptr) return 1;
    VPen blue(1, pf::ps::kSolid, 0xFF0000);
    VBrush blueBrush(1, 0xFF0000, 0xFF0000);
    port->SetPen(&blue);
    port->SetBrush(&blueBrush);
    if (m_workflow->GetFrame() != 0) DrawShadow(port, 0);
    DrawPhases(port, false);
    DrawCycleTimes(port);
    DrawResizeHandles(port, nullptr);
    // The blue pen and brush are local, so the port must get its defaults back before they go.
    port->SetPen(port->GetDefaultPen());
    port->SetBrush(port->GetDefaultBrush());
    return 1;
}

int32_t MapLoop::Draw(MapPort* port, const VRectangle*) {
    if (port == nullptr || m_workflow == nullptr || IsVisible() == 0 || IsDragging()) return 1;
    VFont* previous = port->GetFont();
    VFont* own = m_font.get();
    // The loop's own font comes first, then the view's names font; with neither, the port keeps
    // the font it has.
    if (own == nullptr && m_view != nullptr) own = m_view->GetDefaultFont(ShapeView::kNamesFont);
    if (own != nullptr) port->SetFont(own);
    Paint(port);
    if (previous != nullptr)
        port->SetFont(previous);
    else
        port->DeselectFont();
    return 1;
}

// Draws only what marks the selection, the focus rectangle and the corner handles, without the
// body, the shadow or the phase times.
int32_t MapLoop::DrawTracking(MapPort* port) {
    if (m_workflow == nullptr || IsVisible() == 0) return 1;
    DrawPhases(port, true);
    DrawResizeHandles(port, nullptr);
    return 1;
}

void MapLoop::DrawReturnMark(MapPort* port) {
    if (m_workflow != nullptr && m_workflow->GetReturnMode() != 0) MapAnchor::DrawReturnMark(port);
}

void MapLoop::DrawDataIndicator(MapPort* port) {
    WfBusProcess* process = m_model != nullptr ? m_model->GetProcess() : nullptr;
    if (process != nullptr && process->GetDisplayOptions().DataIndicator != 0)
        MapAnchor::DrawDataIndicator(port);
}

// ----------------------------------------------------------- hit tests

int32_t MapLoop::HitTest(int32_t x, int32_t y, int32_t part) {
    if (m_workflow == nullptr || IsVisible() == 0) return 0;
    VRectangle bounds;
    GetBounds(&bounds, true);
    switch (part) {
        case hit::kNear:
            return bounds.Contains(x, y) ? 1 : 0;
        case hit::kBody: {
            VRectangle inner;
            inner.SetRect(bounds.GetRect());
            // The outer 6 pixels do not count as body: bounds from 0 to 100 leave 6 to 94. The
            // corner handles reach into that rim, which is why they are tested separately.
            inner.Inset(6, 6);
            if (inner.Contains(x, y)) return 1;
            if (IsSelected() && m_workflow->GetDisplayMode() == 0) {
                const pf::Rect b = bounds.GetRect();
                const int32_t k = kHandleSize;
                for (const pf::Point at :
                     {pf::Point{b.left, b.top}, pf::Point{b.left, b.bottom - k},
                      pf::Point{b.right - k, b.top}, pf::Point{b.right - k, b.bottom - k}})
                    if (pf::Rect{at.x, at.y, at.x + k, at.y + k}.Contains(x, y)) return 1;
            }
            return 0;
        }
        case hit::kConnection:
            return HitConnectionPoint(x, y, -1);
        default:
            return 0;
    }
}

int32_t MapLoop::HitPart(int32_t x, int32_t y) {
    // Connection points are asked first, so they win over the body where the two overlap. A phase
    // without states still answers kConnection, since its code comes back as kNoCode.
    if (HitTest(x, y, hit::kConnection) != 0) {
        if (m_workflow->GetDisplayMode() == WfWorkflow::kIcon) return hit::kConnection;
        uint8_t code = 0;
        const int32_t found =
            FindConnectionPoint(x, y, false, nullptr, nullptr, &code, nullptr, nullptr);
        return found != 0 || code == kNoCode ? hit::kConnection : hit::kBody;
    }
    return HitTest(x, y, hit::kBody) != 0 ? hit::kBody : hit::kNone;
}

// ---------------------------------------------------- connection points

MapLoop::NearestPoint MapLoop::NearestConnection(int32_t x, int32_t y) {
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t w = m_workflow->GetWidth(), h = m_workflow->GetHeight();
    struct Candidate {
        uint8_t index;
        pf::Point at;
        int32_t side;
        bool tieWins;
    };
    // Indices 0 and 4 are the upper and lower points on the left, 1 is the top, 2 the right and 3
    // the bottom. The side codes are 0 for top, 1 for bottom, 2 for right and 3 for left. The
    // order of the entries matters, because it takes part in settling ties.
    const Candidate candidates[5] = {{0, {cx - w / 2, cy - kHalfGap}, 3, true},
                                     {4, {cx - w / 2, cy + kHalfGap}, 3, true},
                                     {1, {cx, cy - h / 2}, 0, false},
                                     {2, {cx + w / 2, cy}, 2, false},
                                     {3, {cx, cy + h / 2}, 1, true}};
    // Squared distances as unsigned sums, the best starting past any.
    uint64_t best = 2ull * 2147483647ull;
    const Candidate* chosen = &candidates[0];
    for (const Candidate& c : candidates) {
        // Widened before the subtraction, so that the difference of two far coordinates does not
        // overflow 32 bits.
        const int64_t dx = static_cast<int64_t>(x) - c.at.x, dy = static_cast<int64_t>(y) - c.at.y;
        const uint64_t d = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
        // At equal distance a later candidate takes over only if tieWins is set. For a loop 80 by
        // 40 asked at its centre, top and bottom both have a squared distance of 400; the top is
        // found first and the bottom then takes the tie, giving index 3 and side 1.
        if (d < best || (c.tieWins && d == best)) {
            best = d;
            chosen = &c;
        }
        if (d == 0) break;
    }
    return NearestPoint{chosen->index, chosen->side};
}

int32_t MapLoop::SideNearest(int32_t x, int32_t y, bool) {
    // With -1, MapLink::PlaceLabel leaves the label on the end point itself.
    if (m_workflow == nullptr) return -1;
    return NearestConnection(x, y).side;
}

// Picks the nearest point and then asks the machine whether a link may join there. If not, the
// result is 0 and the code is kNoCode, but the index and direction are still written, while the
// two points are not. Without a workflow nothing is written, so callers should set their variables
// first.
int32_t MapLoop::FindConnectionPoint(int32_t x, int32_t y, bool isOrigin, pf::Point* point,
                                     pf::Point* second, uint8_t* code, uint8_t* index,
                                     int32_t* direction) {
    if (m_workflow == nullptr) return 0;
    const NearestPoint nearest = NearestConnection(x, y);
    const NearestPoint* chosen = &nearest;

    FSM* machine = Machine();
    uint8_t status = 0;
    uint16_t count = 0;
    const bool iconic = m_workflow->GetDisplayMode() == WfWorkflow::kIcon;
    if (machine != nullptr) {
        uint16_t statusCount = 0;
        CodeList statuses = machine->GetStatuses(statusCount);
        if (iconic) {
            // A machine that lists too few statuses offers no point.
            const uint16_t wanted = isOrigin ? 2 : 0;
            if (statuses != nullptr && statusCount > wanted) {
                // An origin takes the third listed status and so needs at least three of them; a
                // target takes the first and needs only one.
                status = statuses[wanted];
                count = statusCount;
            }
        } else {
            // Outside icon mode the nearest phase decides, and its status must have at least one
            // state.
            status = GetCodeOfPhase(chosen->index);
            uint16_t states = 0;
            CodeList list = machine->GetStatesOfStatus(status, states);
            count = states;
        }
    }
    if (code != nullptr) *code = count != 0 ? status : kNoCode;
    if (index != nullptr) *index = chosen->index;
    if (direction != nullptr) *direction = chosen->side;
    if (count == 0) return 0;
    // GetConnectionPoint reads only the side from this position, which is the index just found.
    const WfPosition end(chosen->index, 0xFF, 0);
    return GetConnectionPoint(&end, point, second, nullptr);
}

// Gives the two ends of the stretch around the middle of a side, kHalfGap either way, running
// clockwise. Outside icon mode the left is split between sides 0 and 4, and each then has a single
// point, written to both results. Any other side returns 0 and writes nothing.
int32_t MapLoop::GetConnectionPoint(const WfPosition* end, pf::Point* point, pf::Point* second,
                                    int32_t* direction) {
    if (end == nullptr || m_workflow == nullptr) return 0;
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t w = m_workflow->GetWidth(), h = m_workflow->GetHeight();
    const bool iconic = m_workflow->GetDisplayMode() == WfWorkflow::kIcon;
    pf::Point a, b;
    // The direction is not the same number as the side: 1, 2 and 3 give 0, 2 and 1, and both 0 and
    // 4 give 3. These pairs must agree with the table in NearestConnection.
    int32_t side = 0;
    switch (end->GetSide()) {
        case 0:
        case 4:
            side = 3;
            if (iconic) {
                a = {cx - w / 2, cy + kHalfGap};
                b = {cx - w / 2, cy - kHalfGap};
            } else {
                a = b = {cx - w / 2, end->GetSide() == 0 ? cy - kHalfGap : cy + kHalfGap};
            }
            break;
        case 1:
            a = {cx - kHalfGap, cy - h / 2};
            b = {cx + kHalfGap, cy - h / 2};
            side = 0;
            break;
        case 2:
            a = {cx + w / 2, cy - kHalfGap};
            b = {cx + w / 2, cy + kHalfGap};
            side = 2;
            break;
        case 3:
            a = {cx + kHalfGap, cy + h / 2};
            b = {cx - kHalfGap, cy + h / 2};
            side = 1;
            break;
        default:
            return 0;
    }
    if (point != nullptr) *point = a;
    if (second != nullptr) *second = b;
    if (direction != nullptr) *direction = side;
    return 1;
}

uint8_t MapLoop::GetPhaseOfCode(uint8_t code) {
    FSM* machine = Machine();
    return machine != nullptr ? machine->GetStatusIndex(code) : kNoCode;
}

uint8_t MapLoop::GetCodeOfPhase(int32_t index) {
    FSM* machine = Machine();
    return machine != nullptr ? machine->GetStatusAt(index) : 0;
}

const pf::Cursor* MapLoop::GetPhaseCursor(uint8_t code) {
    if (m_workflow == nullptr || m_workflow->GetDisplayMode() == WfWorkflow::kIcon) return nullptr;
    const uint8_t index = GetPhaseOfCode(code);
    // The check keeps the index within the five shared cursors.
    return index <= 4 ? Shared().cursors[index] : nullptr;
}

int32_t MapLoop::LacksConnection(int32_t x, int32_t y) {
    // Starts at 0 so that a loop without a workflow, for which no code is written, is not reported
    // as lacking a connection.
    uint8_t code = 0;
    FindConnectionPoint(x, y, false, nullptr, nullptr, &code, nullptr, nullptr);
    return code == kNoCode ? 1 : 0;
}
