// Renders of a map with one shape of every kind, at zoom levels 10 and 20,
// written as PNG files into pictures/ of the test's build folder for a
// person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <typeinfo>

#include "JoinAnchors.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "platform/DC.h"
#include "platform/Window.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapGroup.h"
#include "shapes/MapShape.h"

namespace {

template <class Model>
Model* Place(WfBusProcess& process, Model* model, int16_t x, int16_t y) {
    process.AddNewComponent(model);
    model->SetPosition(x, y);
    return model;
}

TEST(MapRender, OneShapeOfEveryKindAtZoomTenAndTwenty) {
    std::filesystem::create_directories("pictures");
    pf::Window frame;
    frame.CreateTopLevel("Map", pf::Rect{0, 0, 660, 500}, pf::ws::kVisible);
    WfBusProcess process(nullptr, "Orders", nullptr);
    process.GetDisplayOptions().PageBreaks = 1;
    // The primary workflow a new process has, placed and drawn in phases.
    WfWorkflow* primary = nullptr;
    for (int32_t i = 0; i < process.GetComponentCount(); ++i)
        if (auto* w = dynamic_cast<WfWorkflow*>(process.GetComponentAt(i))) primary = w;
    ASSERT_NE(primary, nullptr);
    primary->SetPosition(100, 80);
    primary->SetDisplayMode(WfWorkflow::kPhased);
    auto* text =
        Place(process,
              new WfFreeText("Orders are checked by the clerk before they go to the store.",
                             WfComponent::kFreeText),
              520, 70);
    text->SetWidth(160);
    text->SetHeight(70);
    text->SetBorder(1);
    auto* conditional = Place(process, new WfConditional("Big order?"), 300, 90);
    Place(process, new WfRendezvous("Both done"), 300, 200);
    auto* splitter = Place(process, new WfSplitter("Split"), 400, 200);
    Place(process, new WfExtFunction(&process, nullptr), 300, 300);
    auto* member = Place(process, new WfConditional("Inside"), 480, 320);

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
    ASSERT_NE(JoinAnchors(process, view, primary, conditional), nullptr);
    ASSERT_NE(JoinAnchors(process, view, conditional, splitter), nullptr);
    // A group round one node, made as the Group command makes it.
    auto* groupModel = Place(process, new WfGroup(), 470, 310);
    auto group = std::make_unique<MapGroup>(
        &view, groupModel, std::vector<MapShape*>{view.FindShapeForObject(member, false)});
    MapGroup* groupShape = group.get();
    view.AddShape(group.release());
    ASSERT_EQ(registry.Find(groupModel), groupShape);

    // Every component has its shape, and every kind is there.
    std::set<std::string> kinds;
    for (MapShape* shape : view.GetShapes()) kinds.insert(typeid(*shape).name());
    for (int32_t i = 0; i < process.GetComponentCount(); ++i)
        EXPECT_NE(view.FindShapeForObject(process.GetComponentAt(i), false), nullptr) << i;
    // Loop, link, diamond, text, icon, rendezvous, splitter, group, and the
    // labels of loops, links, icons and groups.
    EXPECT_EQ(kinds.size(), 12u);
    std::vector<MapShape*> changed;
    view.SelectShape(view.FindShapeForObject(text, false), false, changed);

    int32_t columns = 0, rows = 0, pw = 0, ph = 0;
    view.GetPageGrid(&columns, &rows, &pw, &ph);
    for (const int zoom : {10, 20}) {
        view.OnOriginalSize();
        if (zoom == 20)
            for (int i = 0; i < 10; ++i) view.OnZoomIn();
        view.ScrollToPosition(pf::Point{0, 0});
        auto dc = pf::DC::CreateImage(640, 480);
        view.DrawLevel(*dc);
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
