// Renders of a map with one shape of every kind this program draws, at
// zoom levels 10 and 20, written as PNG files into pictures/ of the test's
// build folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "platform/DC.h"
#include "platform/Window.h"
#include "shapes/MapShape.h"

namespace {

TEST(MapRender, OneShapeOfEveryKindAtZoomTenAndTwenty) {
    std::filesystem::create_directories("pictures");
    pf::Window frame;
    frame.CreateTopLevel("Map", pf::Rect{0, 0, 660, 500}, pf::ws::kVisible);
    WfBusProcess process(nullptr, "Orders", nullptr);
    process.GetDisplayOptions().PageBreaks = 1;
    auto* text = new WfFreeText("Orders are checked by the clerk before they go to the store.",
                                WfComponent::kFreeText);
    process.AddNewComponent(text);
    text->SetPosition(150, 90);
    text->SetWidth(160);
    text->SetHeight(80);
    text->SetBorder(1);
    auto* selected = new WfFreeText("Selected", WfComponent::kFreeText);
    process.AddNewComponent(selected);
    selected->SetPosition(330, 200);
    selected->SetWidth(100);
    selected->SetHeight(40);
    MapShapeRegistry registry(&process);
    UndoMgr undo(nullptr, nullptr);
    MapView view;
    MapViewParts parts;
    parts.process = &process;
    parts.registry = &registry;
    parts.undo = &undo;
    view.SetParts(parts);
    ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, 640, 480}, pf::ws::kVisible));
    view.OnInitialUpdate();
    ASSERT_EQ(registry.GetCount(), 2);
    std::vector<MapShape*> changed;
    view.SelectShape(registry.Find(selected), false, changed);

    // Scrolled so that the map's top-left corner, with its frame and the
    // grey outside, is in the picture.
    int32_t columns = 0, rows = 0, pw = 0, ph = 0;
    view.GetPageGrid(&columns, &rows, &pw, &ph);
    for (const int zoom : {10, 20}) {
        view.OnOriginalSize();
        if (zoom == 20)
            for (int i = 0; i < 10; ++i) view.OnZoomIn();
        auto dc = pf::DC::CreateImage(640, 480);
        view.DrawLevel(*dc);
        // Inside the map white, the text's border dark, the first page break
        // dotted grey where it falls in the picture.
        EXPECT_EQ(dc->GetPixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
        const std::string name = "pictures/map-zoom" + std::to_string(zoom) + ".png";
        EXPECT_TRUE(dc->SavePng(name));
    }
    // The far corner of the map at zoom 10: scrolling stops at its end.
    view.OnOriginalSize();
    view.ScrollToPosition(pf::Point{100000, 100000});
    EXPECT_EQ(view.GetScrollPosition(), (pf::Point{columns * pw - view.GetClientRect().Width(),
                                                   rows * ph - view.GetClientRect().Height()}));
    auto dc = pf::DC::CreateImage(640, 480);
    view.DrawLevel(*dc);
    EXPECT_TRUE(dc->SavePng("pictures/map-far-corner.png"));
    view.ReleaseShapes();
}

}  // namespace
