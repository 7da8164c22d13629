// The map as a picture: every shape of the view recorded into a metafile
// for Export Map, and the copied shapes recorded for the clipboard.
#include <algorithm>
#include <unordered_set>

#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/CastByType.h"
#include "mapview/MapMetafile.h"
#include "mapview/MapView.h"
#include "platform/DC.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapLink.h"
#include "shapes/MapPort.h"
#include "shapes/MapShape.h"

namespace {

constexpr int32_t kStoredMappingMode = 7;
constexpr size_t kRecordsPerShape = 6;

// Draws the shapes onto a port over the metafile's context: the window is
// the area, and a selected shape is drawn without its marks.
void Record(MapView& view, MapMetafile& metafile, const VRectangle& area,
            const std::vector<MapShape*>& shapes) {
    MapPort port(metafile.GetDC());
    port.SetKeepDeviceMapping(1);
    if (!port.Open()) return;
    const pf::Rect r = area.GetRect();
    port.SetWindowOrigin(r.left, r.top);
    port.SetWindowExtent(std::max(1, r.right - r.left), std::max(1, r.bottom - r.top));
    port.SetMappingMode(kStoredMappingMode);
    port.SetMapping(true);
    port.SetFont(view.GetDefaultFont(ShapeView::kNamesFont));
    // Every selected shape leaves the selection (with the groups round it,
    // as a click off it would take them) before the first is drawn, and
    // comes back after the last, in the same order. Taking each out and
    // back round its own drawing walked a whole chain of nested groups for
    // every shape of the chain, twice. No drawing asks another shape
    // whether it is selected: each reads its own state (and a link its
    // curve's), and a group's frame the bounds of its members, which are
    // out of the selection with it in either way. So each shape is drawn
    // as it was when the others stayed selected.
    std::vector<MapShape*> taken;
    for (MapShape* shape : shapes) {
        if (!shape->IsSelected()) continue;
        shape->SetSelected(false, true);
        taken.push_back(shape);
    }
    for (MapShape* shape : shapes) shape->Draw(&port, &area);
    for (MapShape* shape : taken) shape->SetSelected(true, true);
    port.Close();
}

// The union of the shapes' bounds; false for none.
bool UnionOf(const std::vector<MapShape*>& shapes, VRectangle* area) {
    bool any = false;
    pf::Rect u{};
    for (MapShape* shape : shapes) {
        VRectangle bounds;
        shape->GetBounds(&bounds, true);
        const pf::Rect b = bounds.GetRect();
        if (!any) {
            u = b;
            any = true;
        } else {
            u.left = std::min(u.left, b.left);
            u.top = std::min(u.top, b.top);
            u.right = std::max(u.right, b.right);
            u.bottom = std::max(u.bottom, b.bottom);
        }
    }
    area->Set(0, u.left, u.top, u.right, u.bottom);
    return any;
}

}  // namespace

std::unique_ptr<MapMetafile> MapView::ExportMetafile(const char* fileName, VRectangle* bounds,
                                                     bool toFile) {
    VRectangle area;
    UnionOf(Shapes(), &area);
    if (bounds != nullptr)
        bounds->Set(0, area.GetRect().left, area.GetRect().top, area.GetRect().right,
                    area.GetRect().bottom);
    std::unique_ptr<MapMetafile> metafile;
    if (toFile) {
        metafile = std::make_unique<MapMetafile>(this, fileName != nullptr ? fileName : "",
                                                 bounds != nullptr ? bounds : &area, true);
        // The file form reads the area when the recording ends.
        Record(*this, *metafile, area, Shapes());
    } else {
        metafile = std::make_unique<MapMetafile>(this);
        Record(*this, *metafile, area, Shapes());
    }
    return metafile;
}

int32_t MapView::WriteMapPicture(const char* path, bool enhanced) {
    VRectangle bounds;
    if (enhanced) {
        std::unique_ptr<MapMetafile> metafile = ExportMetafile(path, &bounds, true);
        return metafile && metafile->IsFileWritten() ? 1 : 0;
    }
    std::unique_ptr<MapMetafile> metafile = ExportMetafile(nullptr, &bounds, false);
    return metafile ? metafile->WritePlaceable(path, bounds) : 0;
}

void MapView::OnExportMap() {
    if (m_process == nullptr || m_process->GetAppModel() == nullptr) return;
    m_process->GetAppModel()->GetMapFile().ExportMetafile(this, this, m_process);
}

void MapView::CopyPicture(const std::vector<MapShape*>& shapes) {
    if (shapes.empty()) return;
    // The picture is made from the recording when a reader asks for it.
    MapMetafile metafile(this, true);
    VRectangle area;
    UnionOf(shapes, &area);
    std::vector<MapShape*> drawn = shapes;
    // The links between two copied shapes come with them (after the copied
    // shapes, in the map's order).
    const std::unordered_set<const MapShape*> copied(shapes.begin(), shapes.end());
    CastByType<MapLink, MapShape> asLink;
    for (MapShape* shape : Shapes()) {
        auto* link = asLink(shape);
        if (link == nullptr || copied.count(shape) != 0) continue;
        if (copied.count(link->GetSourceShape(true)) != 0 &&
            copied.count(link->GetTargetShape(true)) != 0)
            drawn.push_back(shape);
    }
    // A shape takes about six records (its pens, brushes, lines, text and
    // icon); a larger picture's list still grows as it needs.
    if (pf::DC* dc = metafile.GetDC()) dc->ReserveRecords(drawn.size() * kRecordsPerShape);
    Record(*this, metafile, area, drawn);
    metafile.HandToClipboard(this, area, false);
}
