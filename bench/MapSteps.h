// What the benches that drive the program's own document and map view ask
// of it: the map page of an open document, where a workflow stands on the
// screen, and the clipboard written out after a copy.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "MODEL/WfComponent.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "foundation/VLocation.h"
#include "foundation/VRegion.h"
#include "mapview/MapView.h"
#include "platform/Clipboard.h"
#include "shapes/MapShape.h"

namespace bench {

// The map page of the document's tabbed view (and that view, if asked).
inline MapView* MapOf(CQuarvinDoc* doc, CQuarvinView** tabsOut = nullptr) {
    for (pf::View* view : doc->GetViews())
        if (auto* tabs = dynamic_cast<CQuarvinView*>(view)) {
            if (tabsOut != nullptr) *tabsOut = tabs;
            return tabs->GetMapPage();
        }
    return nullptr;
}

// The centre of the workflow's body in the view's client area (the map is
// at its original size and not scrolled).
inline pf::Point CentreOf(MapView& map, WfComponent* model) {
    MapShape* shape = map.FindShapeForObject(model, false);
    if (shape == nullptr) return pf::Point{};
    VRectangle bounds;
    shape->GetBounds(&bounds, true);
    const pf::Rect r = bounds.GetRect();
    return pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline int16_t YOf(WfComponent* model) {
    VLocation at;
    model->GetPosition(at);
    return at.GetY();
}

// The clipboard's block, picture and text after the copy, each into a file.
inline void DumpCopy(const std::string& stem) {
    const std::pair<unsigned, const char*> formats[] = {{MapView::ClipboardFormat(), ".block"},
                                                        {pf::clipboard::kMetafilePicture, ".wmf"},
                                                        {pf::clipboard::kText, ".txt"}};
    for (const auto& [format, ending] : formats) {
        std::string bytes;
        if (!pf::clipboard::GetData(format, bytes)) continue;
        std::ofstream out(stem + ending, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace bench
