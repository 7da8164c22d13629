#pragma once
// The map's drawing port: a port that maps logical map units to the device
// through a window and a viewport (origin and extent each) under a mapping
// mode of its own, and draws what the map needs beyond the general port:
// polygons, the quarter arcs and arrows of a loop outline, bitmaps (stretched
// on screens, at their own size on printers), focus rectangles in device
// units whatever the scaling, and the end of printed pages and documents.
//
// The window and viewport live in the port's two rectangles: left and top
// hold the origin, right and bottom the extent (not the far corner).
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "foundation/VBitMap.h"
#include "foundation/VPointArray.h"
#include "foundation/VPort.h"
#include "platform/Gdi.h"

class MapPort : public VPort {
    QUARVIN_DECLARE_CLASS(MapPort)

public:
    // A port for a window (map view, printer view, preview control).
    explicit MapPort(pf::Window* window);
    // A port over a given context (metafile export, clipboard picture).
    explicit MapPort(pf::DC* dc);
    ~MapPort() override;

    int32_t Free() override;

    // The map's scaling on or off. On applies the mapping mode, window and
    // viewport to the open context; off resets the context to one unit per
    // pixel. With keep device mapping set only the window is touched. The
    // stored values stay either way. False without an open context.
    bool SetMapping(bool on) override;
    // While scaling is on, the width times window extent x / viewport
    // extent x and the height likewise (truncated); unchanged while off.
    bool ScaleToDevice(int32_t* width, int32_t* height) override;
    // The source part of the bitmap stretched onto the destination (origin
    // and size each) with the raster operation of the drawing mode.
    virtual void DrawBitmapPart(VBitMap* bitmap, const VRectangle& source,
                                const VRectangle& destination);
    // The whole bitmap: stretched to the destination on screen, at its own
    // size at the destination's origin on a printer.
    virtual void DrawBitmap(VBitMap* bitmap, const VRectangle& destination);

    void SetViewportOrigin(int32_t x, int32_t y);
    void SetViewportExtent(int32_t cx, int32_t cy);
    void GetViewportExtent(int32_t* cx, int32_t* cy) const;
    void GetViewportOrigin(int32_t* x, int32_t* y) const;
    void SetWindowOrigin(int32_t x, int32_t y);
    void GetWindowOrigin(int32_t* x, int32_t* y) const;
    void SetWindowExtent(int32_t cx, int32_t cy);
    void GetWindowExtent(int32_t* cx, int32_t* cy) const;

    void SetMappingMode(int32_t mode) { m_mappingMode = mode; }
    int32_t GetMappingMode() const { return m_mappingMode; }
    void SetKeepDeviceMapping(int32_t keep) { m_keepDeviceMapping = keep; }
    int32_t GetKeepDeviceMapping() const { return m_keepDeviceMapping; }

    // 0 without an open context, else 1.
    int32_t DrawPolygon(const VPointArray* points);
    // One quarter (0 upper left, 1 upper right, 2 lower right, 3 lower left)
    // of the ellipse's outline, with small gaps at the axes.
    int32_t DrawQuadrantArc(const VRectangle& rect, int32_t quadrant);
    // One quarter with its arrow head, or the quarter highlighted as a pie.
    int32_t DrawQuadrantArrow(const VRectangle& rect, int32_t quadrant, int32_t arrow,
                              int32_t highlight);
    // A focus rectangle (an XOR drawing: twice removes it) in device units;
    // scaling is on afterwards.
    bool DrawFocusRect(const VRectangle& rect);
    // The bitmap at its own size at (x, y), as a device-independent copy.
    // The copy of each distinct bitmap (its depth, size and pixels) is made
    // once for as long as the port lives: a map's picture draws the same few
    // icons for thousands of shapes.
    int32_t DrawBitmapAsDIB(const pf::Bitmap* bitmap, int32_t x, int32_t y);
    int32_t EndPage();
    int32_t EndDoc();

    // What a shape needs to know of the context it draws into.
    bool IsPrinting() const { return m_openDC != nullptr && m_openDC->IsPrinting(); }
    bool IsMetafile() const { return m_openDC != nullptr && m_openDC->IsMetafile(); }
    // Whether a drawing inside the area (map units, with a few pixels'
    // margin) can change a pixel of what the context shows. A drawing wholly
    // outside the clipping changes nothing, so a drag leaves out the
    // outlines and erasures of what lies outside the window: on a large
    // selection they are most of the work. A printer or a metafile keeps
    // everything.
    bool Shows(const pf::Rect& area) const;

    // The block-transfer code that draws bitmaps in a drawing mode.
    static uint32_t RasterOpFor(int32_t drawMode);

    // The icon filled in a colour and hatch (MapShape::MakeFilledBitmap),
    // made once per picture, colour and hatch for as long as this port
    // lives: a map's picture draws the same few icons for thousands of
    // workflows. Null where making it gives none; owned by the port.
    VBitMap* FilledIcon(VBitMap* source, int32_t colorIndex, int32_t hatchIndex);

private:
    struct FilledKey {
        int32_t width = 0, height = 0, colour = 0, hatch = 0;
        std::vector<pf::ColorRef> pixels;
        bool operator<(const FilledKey& o) const {
            return std::tie(width, height, colour, hatch, pixels) <
                   std::tie(o.width, o.height, o.colour, o.hatch, o.pixels);
        }
    };

    struct DibKey {
        bool monochrome = false;
        int32_t width = 0, height = 0;
        std::vector<pf::ColorRef> pixels;
        bool operator<(const DibKey& o) const {
            return std::tie(monochrome, width, height, pixels) <
                   std::tie(o.monochrome, o.width, o.height, o.pixels);
        }
    };
    // Beyond this many distinct bitmaps a copy is made at each drawing and
    // not kept: a picture of many different images keeps no more memory.
    static constexpr size_t kMostDibCopies = 256;
    // What a bitmap whose pixels were filed once is found under from then
    // on: the number naming its pixels (pf::Bitmap::ContentKey), so that the
    // pixels are read and compared once per picture, not at every drawing.
    // A changed bitmap has a new number and is filed again by its pixels.
    struct SeenKey {
        int64_t content = 0;
        bool monochrome = false;
        int32_t colour = 0, hatch = 0;
        bool operator<(const SeenKey& o) const {
            return std::tie(content, monochrome, colour, hatch) <
                   std::tie(o.content, o.monochrome, o.colour, o.hatch);
        }
    };

    int32_t m_mappingMode = 1;
    int32_t m_keepDeviceMapping = 0;
    std::map<FilledKey, std::unique_ptr<VBitMap>> m_filledIcons;
    std::map<DibKey, pf::Bitmap> m_dibCopies;
    std::map<SeenKey, VBitMap*> m_filledSeen;
    std::map<SeenKey, const pf::Bitmap*> m_dibSeen;
};
