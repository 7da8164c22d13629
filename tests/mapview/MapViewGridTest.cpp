// The view's index of where its shapes lie, kept right through the edits
// that move, remove, bring back and regroup shapes: every hit test answers
// what a walk over the whole list would. And the page breaks, drawn only
// where they can show, lay the same pixels as lines drawn through the
// whole map.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "EditingDoubles.h"
#include "JoinAnchors.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "mapview/MapEditingCommands.h"
#include "platform/DC.h"
#include "platform/Prompt.h"
#include "platform/Region.h"
#include "platform/TestDriver.h"
#include "shapes/MapGroup.h"
#include "shapes/MapLoop.h"
#include "shapes/MapLoopLabel.h"
#include "shapes/MapPort.h"

using namespace edittest;
using namespace mapcmd;

namespace {

// The shapes of the list with their bounds grown far past any hit's reach
// (the hit test below asks only those that reach the point, for speed).
struct Listed {
    MapShape* shape = nullptr;
    pf::Rect reach;
};
std::vector<Listed> ListedShapes(MapView& view) {
    std::vector<Listed> listed;
    for (MapShape* shape : view.GetShapes()) {
        VRectangle bounds;
        shape->GetBounds(&bounds, false);
        const pf::Rect b = bounds.GetRect();
        listed.push_back({shape, pf::Rect{b.left - 64, b.top - 64, b.right + 64, b.bottom + 64}});
    }
    return listed;
}

// What the hit test must answer: the first shape of the list hit at the
// point, a selected one before any other.
MapShape* FirstHitInList(const std::vector<Listed>& listed, int32_t x, int32_t y, int32_t part) {
    MapShape* first = nullptr;
    for (const Listed& entry : listed) {
        const pf::Rect& r = entry.reach;
        if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
        MapShape* shape = entry.shape;
        if (shape->HitTest(x, y, part) == 0) continue;
        if (shape->IsSelected()) return shape;
        if (first == nullptr) first = shape;
    }
    return first;
}

std::string BoundsText(MapShape* shape) {
    if (shape == nullptr) return "";
    VRectangle r;
    shape->GetBounds(&r, false);
    const pf::Rect b = r.GetRect();
    return " bounds " + std::to_string(b.left) + "," + std::to_string(b.top) + " " +
           std::to_string(b.right) + "," + std::to_string(b.bottom);
}

// Every point of the used part of the map, on a grid finer than the shapes.
void ExpectHitsAsTheList(OpenMap& map, const std::string& step) {
    SCOPED_TRACE(step);
    int differences = 0;
    const std::vector<Listed> listed = ListedShapes(map.view);
    for (const int32_t part : {hit::kNear, hit::kBody}) {
        for (int32_t y = -20; y < 760; y += 9) {
            for (int32_t x = -20; x < 1000; x += 9) {
                MapShape* expected = FirstHitInList(listed, x, y, part);
                MapShape* found = map.view.FindShapeAt(x, y, part, nullptr, false);
                if (found == expected) continue;
                if (++differences <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " part " << part << " expected "
                                  << (expected ? typeid(*expected).name() : "none") << " found "
                                  << (found ? typeid(*found).name() : "none") << BoundsText(expected);
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

void Drag(OpenMap& map, pf::Point from, pf::Point to) {
    pf::test::MouseDown(map.view, from);
    pf::test::MouseMove(map.view, pf::Point{(from.x + to.x) / 2, (from.y + to.y) / 2});
    pf::test::MouseMove(map.view, to);
    pf::test::MouseUp(map.view, to);
}

MapGroup* SelectedGroup(OpenMap& map) {
    std::vector<MapShape*> selection;
    map.view.GetSelection(selection);
    for (MapShape* shape : selection)
        if (auto* group = dynamic_cast<MapGroup*>(shape)) return group;
    return nullptr;
}

// With the parameter, the index is made by a hit test before the first
// edit; without, the edits come first (the index is made by the first hit
// test after them).
class GridThroughEdits : public ::testing::TestWithParam<bool> {};

TEST_P(GridThroughEdits, EveryHitTestAnswersAsTheWholeListWould) {
    OpenMap map("Orders");
    WfFreeText* a = AddText(map, "One", 150, 150);
    WfFreeText* b = AddText(map, "Two", 190, 170);  // over a
    WfFreeText* c = AddText(map, "Three", 700, 500);
    auto* w1 = map.Place(new WfWorkflow(&map.process), 320, 320);
    auto* w2 = map.Place(new WfWorkflow(&map.process), 620, 260);
    map.Open();
    ASSERT_NE(map.Join(w1, w2), nullptr);
    ASSERT_NE(map.ShapeOf(c), nullptr);
    if (GetParam()) ExpectHitsAsTheList(map, "opened");

    // A move by the pointer, and its undo (the map is shown at one unit a
    // pixel from its corner).
    Drag(map, {140, 160}, {440, 410});
    VLocation at;
    a->GetPosition(at);
    ASSERT_EQ(at.GetX(), 450);
    ExpectHitsAsTheList(map, "moved");
    map.Command(kCmdUndo);
    ExpectHitsAsTheList(map, "move undone");

    // A workflow moved with its labels and its link.
    Drag(map, {320, 320}, {250, 420});
    w1->GetPosition(at);
    ASSERT_EQ(at.GetX(), 250);
    ExpectHitsAsTheList(map, "workflow moved");
    map.view.SetAllSelected(false);

    // Removed, brought back (the end of the list), removed again.
    map.Select({b});
    ASSERT_TRUE(map.view.DeleteSelection(false, nullptr));
    EXPECT_EQ(map.ShapeOf(b), nullptr);
    ExpectHitsAsTheList(map, "deleted");
    map.Command(kCmdUndo);
    ASSERT_NE(map.ShapeOf(b), nullptr);
    EXPECT_EQ(map.view.GetShapes().back(), map.ShapeOf(b));
    map.view.SetAllSelected(false);
    ExpectHitsAsTheList(map, "delete undone");
    map.Command(kCmdUndo);
    EXPECT_EQ(map.ShapeOf(b), nullptr);
    ExpectHitsAsTheList(map, "delete redone");

    // Grouped, collapsed, expanded, ungrouped and grouped again by undo.
    map.Select({a, c});
    map.Command(kCmdGroup);
    MapGroup* group = SelectedGroup(map);
    ASSERT_NE(group, nullptr);
    ExpectHitsAsTheList(map, "grouped");
    map.Command(kCmdCollapse);
    ASSERT_EQ(group->GetGroup()->GetState(), 1);
    ExpectHitsAsTheList(map, "collapsed");
    map.view.SetAllSelected(false);
    group->SetSelected(true, true);
    map.Command(kCmdExpand);
    ExpectHitsAsTheList(map, "expanded");
    map.view.SetAllSelected(false);
    group->SetSelected(true, true);
    map.Command(kCmdUngroup);
    EXPECT_EQ(SelectedGroup(map), nullptr);
    ExpectHitsAsTheList(map, "ungrouped");
    map.Command(kCmdUndo);
    ExpectHitsAsTheList(map, "ungroup undone");

    // Copied and pasted: new shapes at the end of the list.
    const size_t before = map.view.GetShapes().size();
    map.Select({w2});
    map.Command(kCmdCopy);
    {
        pf::PromptScript script;  // the workflow's name is taken
        script.Answer(pf::dlgid::kOk);
        map.Command(kCmdPaste);
    }
    EXPECT_GT(map.view.GetShapes().size(), before);
    ExpectHitsAsTheList(map, "pasted");
}

INSTANTIATE_TEST_SUITE_P(IndexMadeFirstOrLast, GridThroughEdits, ::testing::Bool());

// Shapes of one level added and removed before anything asks where they
// lie: the first hit test finds those still listed, each where it is.
TEST(MapViewGrid, ShapesThatCameAndWentBeforeTheFirstHitTestAreNotFound) {
    OpenMap map("Orders");
    map.Open();
    std::vector<viewtest::LoggingShape*> shapes;
    for (int i = 0; i < 6; ++i) {
        auto* model = AddText(map, "", 0, 0);
        const int32_t x = 100 + 60 * i;
        auto* shape = new viewtest::LoggingShape(&map.view, model, "s",
                                                 pf::Rect{x, 100, x + 80, 140}, nullptr);
        map.view.AddShape(shape);
        shapes.push_back(shape);
    }
    map.view.RemoveMapShape(shapes[1], true);
    map.view.RemoveMapShape(shapes[4], true);
    EXPECT_EQ(map.view.FindShapeAt(105, 120, hit::kBody, nullptr, false), shapes[0]);
    EXPECT_EQ(map.view.FindShapeAt(170, 120, hit::kBody, nullptr, false), shapes[0]);
    EXPECT_EQ(map.view.FindShapeAt(250, 120, hit::kBody, nullptr, false), shapes[2]);
    EXPECT_EQ(map.view.FindShapeAt(345, 120, hit::kBody, nullptr, false), shapes[3]);
    EXPECT_EQ(map.view.FindShapeAt(390, 120, hit::kBody, nullptr, false), nullptr);
    EXPECT_EQ(map.view.FindShapeAt(410, 120, hit::kBody, nullptr, false), shapes[5]);
    // Put back: the last of the list, so an overlapped one wins again.
    map.view.AddShape(shapes[1]);
    EXPECT_EQ(map.view.FindShapeAt(170, 120, hit::kBody, nullptr, false), shapes[0]);
    EXPECT_EQ(map.view.FindShapeAt(235, 120, hit::kBody, nullptr, false), shapes[2]);
    map.view.RemoveMapShape(shapes[2], true);
    EXPECT_EQ(map.view.FindShapeAt(235, 120, hit::kBody, nullptr, false), shapes[1]);
    map.view.RemoveMapShape(shapes[1], true);
    EXPECT_EQ(map.view.FindShapeAt(235, 120, hit::kBody, nullptr, false), nullptr);
    for (const int i : {1, 2, 4}) delete shapes[static_cast<size_t>(i)];
}

// The view keeps its groups apart for the Collapse All and Expand All
// menu items and for the hit tests and drawings that ask its index. Groups
// leave it in any order (from the end of the list as an undo of a paste
// takes them, from the front, from the middle, taken out and put back):
// after each step the menu items, and at the end every hit test, answer as
// the whole list of shapes would, and no group that left is looked at
// again (the groups that left are freed before the last look, which the
// address sanitizer watches).
TEST(MapViewGroups, GroupsLeavingInAnyOrderAreNoLongerOfferedOrFound) {
    enum Kind { kOut, kBack };
    struct Step {
        Kind kind;
        int group;  // 0..3, in the order they were made
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"last made first", {{kOut, 3}, {kOut, 2}, {kOut, 1}, {kOut, 0}}},
        {"first made first", {{kOut, 0}, {kOut, 1}, {kOut, 2}, {kOut, 3}}},
        {"from the middle", {{kOut, 1}, {kOut, 2}, {kOut, 3}, {kOut, 0}}},
        {"out, back at the end, out again",
         {{kOut, 0}, {kOut, 2}, {kBack, 0}, {kOut, 3}, {kOut, 0}, {kBack, 2}, {kOut, 1}}},
        {"the collapsed ones only", {{kOut, 3}, {kOut, 1}}},
        {"the expanded ones only", {{kOut, 2}, {kOut, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMap map("Orders");
        std::vector<WfFreeText*> texts;
        for (int i = 0; i < 8; ++i)
            texts.push_back(AddText(map, "T", static_cast<int16_t>(60 + 110 * (i % 4)),
                                    static_cast<int16_t>(80 + 260 * (i / 4))));
        map.Open();
        // Hit tests from here on ask the index.
        map.view.FindShapeAt(10, 10, hit::kBody, nullptr, false);
        std::vector<MapGroup*> groups;
        for (int g = 0; g < 4; ++g) {
            map.Select({texts[static_cast<size_t>(2 * g)], texts[static_cast<size_t>(2 * g + 1)]});
            map.Command(kCmdGroup);
            groups.push_back(SelectedGroup(map));
            ASSERT_NE(groups.back(), nullptr);
            if (g % 2 == 1) map.Command(kCmdCollapse);
        }
        map.view.SetAllSelected(false);
        // Every hit test of the map once, at the end (each takes a while).
        auto expectAsTheList = [&](const std::string& when, bool hits) {
            SCOPED_TRACE(when);
            bool expanded = false, collapsed = false;
            for (MapShape* shape : map.view.GetShapes()) {
                auto* listed = dynamic_cast<MapGroup*>(shape);
                if (listed == nullptr) continue;
                const int32_t state = listed->GetGroup()->GetState();
                expanded = expanded || state != 1;
                collapsed = collapsed || state == 1;
            }
            EXPECT_EQ(map.Enabled(kCmdCollapseAll), expanded);
            EXPECT_EQ(map.Enabled(kCmdExpandAll), collapsed);
            if (hits) ExpectHitsAsTheList(map, when);
        };
        std::vector<bool> out(groups.size(), false);
        int number = 0;
        for (const Step& step : c.steps) {
            MapGroup* group = groups[static_cast<size_t>(step.group)];
            if (step.kind == kOut)
                map.view.RemoveMapShape(group, true);
            else
                map.view.AddShape(group);
            out[static_cast<size_t>(step.group)] = step.kind == kOut;
            expectAsTheList("step " + std::to_string(++number), false);
        }
        // What is out of the view belongs to nobody: freed here, so a group
        // the view still kept would be read after it is gone.
        for (size_t g = 0; g < groups.size(); ++g)
            if (out[g]) delete groups[g];
        expectAsTheList("the groups that left freed", true);
    }
}

// A map of every kind of drawing: workflows with their labels and a link,
// texts over each other, a group and a collapsed one, texts past the
// window (one in the grid cell the window ends in, one in the next), and
// shapes that note their drawing: one inside, one just past the window's
// edge, one in the next cell, one under another.
void FillForDrawing(OpenMap& map, std::vector<std::string>* log) {
    auto* w1 = map.Place(new WfWorkflow("Ship", &map.process), 120, 320);
    auto* w2 = map.Place(new WfWorkflow("Store", &map.process), 420, 260);
    WfFreeText* a = AddText(map, "One", 150, 120);
    AddText(map, "Two", 190, 140);  // over One
    WfFreeText* c = AddText(map, "Three", 330, 420);
    WfFreeText* d = AddText(map, "Four", 470, 440);
    WfFreeText* e = AddText(map, "Five", 520, 90);
    WfFreeText* f = AddText(map, "Six", 560, 120);
    AddText(map, "Past the window", 700, 300);
    AddText(map, "A cell further", 900, 300);
    AddText(map, "Far off", 3000, 2000);
    map.Open();
    ASSERT_NE(map.Join(w1, w2), nullptr);
    const struct {
        const char* name;
        pf::Rect rect;
    } logged[] = {{"inside", {200, 200, 260, 240}},
                  {"past the edge", {628, 200, 660, 240}},
                  {"next cell", {790, 200, 830, 240}},
                  {"under Ship", {100, 300, 140, 340}}};
    for (const auto& entry : logged) {
        auto* model = AddText(map, "", 0, 0);
        map.view.AddShape(
            new viewtest::LoggingShape(&map.view, model, entry.name, entry.rect, log));
    }
    map.Select({c, d});
    map.Command(kCmdGroup);
    map.Select({e, f});
    map.Command(kCmdGroup);
    map.Command(kCmdCollapse);
    map.Select({a});
}

// The view's drawing at its zoom and scroll position onto a picture larger
// than the window; `clip` (device pixels, empty for none) is the part
// being painted. The pixels, read in device units.
std::vector<pf::ColorRef> Drawn(OpenMap& map, const pf::Rect& clip) {
    constexpr int32_t kW = 1000, kH = 800;
    auto dc = pf::DC::CreateImage(kW, kH);
    const pf::Region clipRegion =
        pf::Region::FromRect(clip.left, clip.top, clip.right, clip.bottom);
    if (clip.right > clip.left) dc->SelectClipRgn(&clipRegion);
    map.view.DrawLevel(*dc);
    dc->SetMapMode(pf::mm::kText);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    std::vector<pf::ColorRef> pixels;
    pixels.reserve(static_cast<size_t>(kW * kH));
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) pixels.push_back(dc->GetPixel(x, y) & 0xFFFFFF);
    return pixels;
}

// Until the first hit test the view draws from a walk over its list (and
// draws the same area again from what the walk found, with the shapes that
// moved since); the drawing must be what the grid gives after it: the same
// shapes, in the same order, at every zoom and scroll position.
TEST(MapViewGrid, TheDrawingsBeforeTheFirstHitTestDrawWhatTheGridDraws) {
    const struct {
        int zoom;
        pf::Point scroll;
        pf::Rect clip;
        std::vector<std::string> logged;  // what the walk must draw of the noting shapes
    } cases[] = {
        // Past the window's edge but in its last cell: drawn where the
        // picture reaches; a cell further only when the window reaches it.
        {10, {0, 0}, {}, {"inside", "past the edge", "under Ship"}},
        {10, {150, 90}, {37, 23, 301, 277}, {"inside"}},
        {4, {0, 0}, {}, {"inside", "past the edge", "next cell", "under Ship"}},
        {17, {200, 100}, {}, {"inside", "under Ship"}},
        {1, {0, 0}, {}, {"inside", "past the edge", "next cell", "under Ship"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + " at " + std::to_string(c.scroll.x) + "," +
                     std::to_string(c.scroll.y));
        OpenMap map("Orders");
        std::vector<std::string> log;
        FillForDrawing(map, &log);
        if (::testing::Test::HasFatalFailure()) return;
        while (map.view.GetZoomLevel() < c.zoom) map.view.OnZoomIn();
        while (map.view.GetZoomLevel() > c.zoom) map.view.OnZoomOut();
        map.view.ScrollToPosition(c.scroll);
        ASSERT_FALSE(map.view.IsGridBuilt());
        log.clear();
        const std::vector<pf::ColorRef> first = Drawn(map, c.clip);
        EXPECT_EQ(log, c.logged);
        log.clear();
        EXPECT_EQ(Drawn(map, c.clip), first);
        EXPECT_EQ(log, c.logged);
        // A shape the walk found far off moved into sight by code: the next
        // drawing of the area shows it.
        MapShape* moved = nullptr;
        for (MapShape* shape : map.view.GetShapes())
            if (std::string(shape->GetModel()->GetName().GetText()) == "A cell further")
                moved = shape;
        ASSERT_NE(moved, nullptr);
        moved->GetModel()->SetPosition(300, 250);
        moved->InvalidatePosition();
        log.clear();
        const std::vector<pf::ColorRef> walked = Drawn(map, c.clip);
        const std::vector<std::string> walkedLog = log;
        EXPECT_FALSE(map.view.IsGridBuilt());
        EXPECT_NE(walked, first);
        // The first hit test builds the grid; the drawing goes through it.
        map.view.FindShapeAt(-500, -500, hit::kNear, nullptr, false);
        ASSERT_TRUE(map.view.IsGridBuilt());
        log.clear();
        const std::vector<pf::ColorRef> gridded = Drawn(map, c.clip);
        EXPECT_EQ(walkedLog, log);
        EXPECT_EQ(walkedLog, c.logged);
        size_t differences = 0, marked = 0;
        for (size_t i = 0; i < walked.size(); ++i) {
            if (walked[i] != gridded[i]) ++differences;
            if (walked[i] != 0xFFFFFF && walked[i] != MapView::kOutsideGrey) ++marked;
        }
        EXPECT_EQ(differences, 0u);
        EXPECT_GT(marked, 1000u);  // the map's shapes are drawn at all
    }
}

// A map whose shapes are all made by the open: workflows (with the labels
// the open makes), linked in a chain, and texts in sight, past the window,
// a cell further and far off. The models: the workflows in that order, then
// the texts (found by their text).
struct OpenedMap {
    OpenMap map{"Opened"};
    std::vector<WfComponent*> models;
    MapShape* LabelOf(size_t workflow, int32_t label) {
        auto* loop = dynamic_cast<MapLoop*>(map.ShapeOf(models[workflow]));
        return loop != nullptr ? loop->GetLabel(label) : nullptr;
    }
    WfComponent* Named(const std::string& name) {
        for (WfComponent* model : models)
            if (model->GetName().GetText() == name) return model;
        return nullptr;
    }
};
void OpenWithEverythingMadeAtTheOpen(OpenedMap& opened) {
    OpenMap& map = opened.map;
    // The links' ends are found on a map of the same workflows drawn first.
    OpenMap ends("Ends");
    const struct {
        const char* name;
        int16_t x, y;
    } workflows[] = {{"Ship", 120, 320}, {"Store", 420, 260}, {"Bill", 900, 320}};
    std::vector<WfWorkflow*> onEnds, placed;
    for (const auto& w : workflows) {
        onEnds.push_back(ends.Place(new WfWorkflow(w.name, &ends.process), w.x, w.y));
        placed.push_back(map.Place(new WfWorkflow(w.name, &map.process), w.x, w.y));
        opened.models.push_back(placed.back());
    }
    ends.Open();
    for (size_t i = 0; i + 1 < placed.size(); ++i) {
        auto* from = dynamic_cast<MapAnchor*>(ends.ShapeOf(onEnds[i]));
        auto* to = dynamic_cast<MapAnchor*>(ends.ShapeOf(onEnds[i + 1]));
        ASSERT_TRUE(from != nullptr && to != nullptr);
        LinkEnds at = EndsBetween(*from, *to);
        ASSERT_TRUE(at.start != nullptr && at.end != nullptr);
        auto* link = new WfLink(&map.process);
        map.process.AddNewComponent(link);
        link->Connect(placed[i], at.start.release(), placed[i + 1], at.end.release(), -1, 1);
        link->SetShown(1);
    }
    for (const auto& [name, x, y] :
         {std::tuple{"One", 150, 120}, std::tuple{"Two", 190, 140},
          std::tuple{"Past the window", 700, 300}, std::tuple{"A cell further", 900, 120},
          std::tuple{"Far off", 3000, 2000}})
        opened.models.push_back(
            AddText(map, name, static_cast<int16_t>(x), static_cast<int16_t>(y)));
    // Opened as the program opens a map, before its window shows: nothing
    // is drawn until the test draws.
    map.frame.ShowWindow(pf::sw::kHide);
    map.Open();
}

// What each listed shape's next measuring answers from its cache, if it
// does.
std::vector<std::string> CachesOf(MapView& view) {
    std::vector<std::string> caches;
    for (MapShape* shape : view.GetShapes()) {
        pf::Rect r;
        caches.push_back(!shape->SteadyBounds(&r)
                             ? std::string("measured anew")
                             : std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                                   std::to_string(r.right) + "," + std::to_string(r.bottom));
    }
    return caches;
}

// The first drawing after an open takes the bounds the making of the shapes
// left for the shapes that have not changed since: whatever changed between
// the open and that drawing, it must draw what the grid draws.
TEST(MapViewGrid, TheFirstDrawingAfterTheOpenDrawsWhatTheGridDraws) {
    const struct {
        const char* name;
        std::function<void(OpenedMap&)> between;  // by code, before any drawing
        bool changesPicture;                      // from the map as opened
    } cases[] = {
        {"as opened", [](OpenedMap&) {}, false},
        {"a text far off moved into sight",
         [](OpenedMap& m) {
             WfComponent* text = m.Named("Far off");
             text->SetPosition(300, 420);
             m.map.ShapeOf(text)->InvalidatePosition();
         },
         true},
        {"a text in sight moved far off",
         [](OpenedMap& m) {
             WfComponent* text = m.Named("One");
             text->SetPosition(3000, 1000);
             m.map.ShapeOf(text)->InvalidatePosition();
         },
         true},
        // The labels the open made answer from their caches: the drawing
        // takes what the making handed over for them, until they change.
        {"a label in sight moved far off",
         [](OpenedMap& m) {
             MapShape* label = m.LabelOf(0, MapLoop::kTitle);  // Ship's
             label->GetModel()->SetPosition(3000, 1200);
             label->InvalidatePosition();
         },
         true},
        {"a label in the next cell moved into sight",
         [](OpenedMap& m) {
             MapShape* label = m.LabelOf(2, MapLoop::kTitle);  // Bill's
             label->GetModel()->SetPosition(300, 460);
             label->InvalidatePosition();
         },
         true},
        {"a label in the next cell grown into sight",
         [](OpenedMap& m) {
             MapShape* label = m.LabelOf(2, MapLoop::kTitle);
             label->GetModel()->SetPosition(900, 460);
             label->InvalidatePosition();
             label->SetCachedSize(1000, 40);
         },
         true},
        {"a workflow moved into the next cell",
         [](OpenedMap& m) {
             WfComponent* workflow = m.models[1];  // Store
             workflow->SetPosition(1400, 260);
             m.map.ShapeOf(workflow)->InvalidatePosition();
         },
         true},
        {"zoomed out and scrolled",
         [](OpenedMap& m) {
             m.map.view.OnZoomOut();
             m.map.view.OnZoomOut();
             m.map.view.ScrollToPosition(pf::Point{40, 30});
         },
         true},
    };
    std::vector<pf::ColorRef> asOpened;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<pf::ColorRef>> pictures;
        std::vector<std::vector<std::string>> caches;
        for (const bool gridFirst : {false, true}) {
            OpenedMap opened;
            OpenWithEverythingMadeAtTheOpen(opened);
            if (::testing::Test::HasFatalFailure()) return;
            c.between(opened);
            if (gridFirst) opened.map.view.FindShapeAt(-500, -500, hit::kNear, nullptr, false);
            ASSERT_EQ(opened.map.view.IsGridBuilt(), gridFirst);
            pictures.push_back(Drawn(opened.map, pf::Rect{}));
            caches.push_back(CachesOf(opened.map.view));
        }
        // Every shape is left as measuring it would leave it.
        EXPECT_EQ(caches[0], caches[1]);
        size_t differences = 0, marked = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i) {
            if (pictures[0][i] != pictures[1][i]) ++differences;
            if (pictures[0][i] != 0xFFFFFF && pictures[0][i] != MapView::kOutsideGrey) ++marked;
        }
        EXPECT_EQ(differences, 0u);
        EXPECT_GT(marked, 1000u);  // the map's shapes are drawn at all
        if (asOpened.empty()) asOpened = pictures[0];
        EXPECT_EQ(pictures[0] != asOpened, c.changesPicture);
    }
}

// A shape added or scrolled into sight after a walk, before any hit test:
// the next drawing finds it.
TEST(MapViewGrid, AShapeAddedOrScrolledIntoSightAfterAWalkIsDrawnNext) {
    for (const bool scroll : {true, false}) {
        SCOPED_TRACE(scroll ? "scrolled" : "added");
        OpenMap map("Orders");
        std::vector<std::string> log;
        FillForDrawing(map, &log);
        if (::testing::Test::HasFatalFailure()) return;
        Drawn(map, pf::Rect{});
        const char* expected = "next cell";
        if (scroll) {
            map.view.ScrollToPosition(pf::Point{400, 0});
        } else {
            expected = "added";
            auto* model = AddText(map, "", 0, 0);
            map.view.AddShape(new viewtest::LoggingShape(&map.view, model, expected,
                                                         pf::Rect{300, 60, 340, 90}, &log));
        }
        log.clear();
        Drawn(map, pf::Rect{});
        EXPECT_FALSE(map.view.IsGridBuilt());
        EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end());
    }
}

// A shape that can be moved by code: its new place is noted as every
// move of a shape is.
class MovableShape : public viewtest::LoggingShape {
public:
    MovableShape(ShapeView* view, WfComponent* model, std::string name, pf::Rect rect,
                 std::vector<std::string>* log)
        : LoggingShape(view, model, std::move(name), rect, log), m_at(rect) {}
    int32_t ComputeBounds(VRectangle* rect) override {
        rect->Set(0, m_at.left, m_at.top, m_at.right, m_at.bottom);
        return 1;
    }
    int32_t HitTest(int32_t x, int32_t y, int32_t) override { return m_at.Contains(x, y); }
    void MoveTo(const pf::Rect& rect) {
        m_at = rect;
        InvalidateSize();
    }

private:
    pf::Rect m_at;
};

// A shape whose first measuring moves another (as a group's measuring
// places its title).
class MovingShape : public viewtest::LoggingShape {
public:
    MovingShape(ShapeView* view, WfComponent* model, std::string name, MovableShape* moved,
                pf::Rect to)
        : LoggingShape(view, model, std::move(name), pf::Rect{3000, 1800, 3040, 1840}, nullptr),
          m_moved(moved),
          m_to(to) {}
    int32_t ComputeBounds(VRectangle* rect) override {
        if (m_moved != nullptr) m_moved->MoveTo(m_to);
        m_moved = nullptr;
        return LoggingShape::ComputeBounds(rect);
    }

private:
    MovableShape* m_moved;
    pf::Rect m_to;
};

// The first drawing's walk looks again only at the shapes that may still
// change: a shape it measured and found steady, then moved by the measuring
// of another, must still be drawn where it went, as the grid draws it.
TEST(MapViewGrid, AShapeMovedByAnotherShapesMeasuringIsDrawnWhereItWent) {
    constexpr pf::Rect kFar{2600, 1500, 2640, 1540};
    constexpr pf::Rect kFarther{2800, 1600, 2841, 1641};
    constexpr pf::Rect kInSight{200, 200, 261, 241};
    const struct {
        const char* name;
        // The moves, in list order: the index of the shape moved, among
        // the movable ones, and where to.
        std::vector<std::pair<int, pf::Rect>> moves;
        int movableFirst;  // how many movers come before the movable shapes
        std::vector<std::string> drawn;
    } cases[] = {
        {"moved in by a later shape", {{0, kInSight}}, 0, {"moved"}},
        {"moved in by an earlier shape", {{0, kInSight}}, 1, {"moved"}},
        {"moved away, then in again", {{0, kFarther}, {0, kInSight}}, 0, {"moved"}},
        {"moved in, then away again", {{0, kInSight}, {0, kFarther}}, 0, {}},
        {"the other one moved in", {{1, kInSight}}, 0, {"still"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::string>> logs;
        for (const bool gridFirst : {false, true}) {
            OpenMap map("Orders");
            map.Open();
            std::vector<std::string> log;
            std::vector<MovableShape*> movable;
            auto addMovers = [&](size_t from, size_t to) {
                for (size_t i = from; i < to && i < c.moves.size(); ++i) {
                    auto* model = AddText(map, "", 0, 0);
                    MovableShape* moved = movable[static_cast<size_t>(c.moves[i].first)];
                    map.view.AddShape(
                        new MovingShape(&map.view, model, "mover", moved, c.moves[i].second));
                }
            };
            for (const auto& [name, at] : {std::pair{"moved", kFar}, std::pair{"still", kFarther}})
                movable.push_back(
                    new MovableShape(&map.view, AddText(map, "", 0, 0), name, at, &log));
            // The movers to come first are made after the shapes they move
            // (they hold them), but listed before them.
            addMovers(0, static_cast<size_t>(c.movableFirst));
            for (MovableShape* shape : movable) map.view.AddShape(shape);
            addMovers(static_cast<size_t>(c.movableFirst), c.moves.size());
            if (gridFirst) map.view.FindShapeAt(-500, -500, hit::kNear, nullptr, false);
            ASSERT_EQ(map.view.IsGridBuilt(), gridFirst);
            Drawn(map, pf::Rect{});
            std::vector<std::string> drawn;
            for (const std::string& name : log)
                if (name == "moved" || name == "still") drawn.push_back(name);
            EXPECT_EQ(drawn, c.drawn) << (gridFirst ? "through the grid" : "by the walk");
            logs.push_back(drawn);
        }
        EXPECT_EQ(logs[0], logs[1]);
    }
}

// The page breaks and the border as lines through the whole map: the
// drawing they replace.
void DrawWholePageBreaks(MapView& view, pf::DC& dc, int32_t windowExtent, int32_t viewportExtent) {
    MapPort port(&dc);
    ASSERT_TRUE(port.Open());
    port.SetMappingMode(7);
    port.SetViewportOrigin(0, 0);
    port.SetViewportExtent(viewportExtent, viewportExtent);
    const pf::Point scroll = view.GetScrollPosition();
    port.SetWindowOrigin(scroll.x * windowExtent / viewportExtent,
                         scroll.y * windowExtent / viewportExtent);
    port.SetWindowExtent(windowExtent, windowExtent);
    port.SetMapping(true);
    int32_t columns = 0, rows = 0, pw = 0, ph = 0;
    view.GetPageGrid(&columns, &rows, &pw, &ph);
    const int32_t width = columns * pw;
    const int32_t height = rows * ph;
    VPen dotted(1, pf::ps::kDot, MapView::kPageBreakColor);
    port.SetPen(&dotted);
    for (int32_t i = 1; i < columns; ++i) {
        port.MoveTo(pw * i, 0);
        port.LineTo(pw * i, height);
    }
    for (int32_t i = 1; i < rows; ++i) {
        port.MoveTo(0, ph * i);
        port.LineTo(width, ph * i);
    }
    VPen solid(1, pf::ps::kSolid, MapView::kPageBreakColor);
    port.SetPen(&solid);
    const int32_t x2 = std::min(width + 1, MapView::kMapLimit);
    const int32_t y2 = std::min(height + 1, MapView::kMapLimit);
    port.MoveTo(-1, -1);
    port.LineTo(x2, -1);
    port.LineTo(x2, y2);
    port.LineTo(-1, y2);
    port.LineTo(-1, -1);
    port.DeselectPen();
    port.Close();
}

// The level drawn by the view, and drawn without page breaks with the
// whole lines laid over it, pixel by pixel; `clip` (device pixels, empty
// for none) is the part being painted.
int ExpectSamePageBreaks(OpenMap& map, int32_t windowExtent, int32_t viewportExtent,
                         const pf::Rect& clip, const std::string& step) {
    SCOPED_TRACE(step);
    constexpr int32_t kW = 700, kH = 560;  // larger than the window: its edges too
    auto drawn = pf::DC::CreateImage(kW, kH);
    auto whole = pf::DC::CreateImage(kW, kH);
    const pf::Region clipRegion = pf::Region::FromRect(clip.left, clip.top, clip.right, clip.bottom);
    const bool clipped = clip.right > clip.left;
    if (clipped) drawn->SelectClipRgn(&clipRegion);
    map.process.GetDisplayOptions().PageBreaks = 1;
    map.view.DrawLevel(*drawn);
    if (clipped) whole->SelectClipRgn(&clipRegion);
    map.process.GetDisplayOptions().PageBreaks = 0;
    map.view.DrawLevel(*whole);
    map.process.GetDisplayOptions().PageBreaks = 1;
    // The level's drawing leaves its clip to the map behind; the lines had
    // the painted part's.
    whole->SelectClipRgn(clipped ? &clipRegion : nullptr);
    DrawWholePageBreaks(map.view, *whole, windowExtent, viewportExtent);
    // The pixels are read in device units, whatever mapping the drawing left.
    for (pf::DC* dc : {drawn.get(), whole.get()}) {
        dc->SetMapMode(pf::mm::kText);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
    }
    int differences = 0, lines = 0;
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            const pf::ColorRef p = drawn->GetPixel(x, y) & 0xFFFFFF;
            if (p != 0xFFFFFF && p != MapView::kOutsideGrey) ++lines;
            if (p == (whole->GetPixel(x, y) & 0xFFFFFF)) continue;
            if (++differences <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(differences, 0);
    return lines;
}

TEST(MapViewPageBreaks, DrawnWhereTheyShowTheyLayThePixelsOfWholeLines) {
    OpenMap map("Orders");
    map.Open();
    // The view as it opens, before any zoom command: one unit a pixel.
    ExpectSamePageBreaks(map, 1, 1, pf::Rect{}, "as opened");
    map.view.ScrollToPosition(pf::Point{800, 600});  // a page corner in sight
    EXPECT_GT(ExpectSamePageBreaks(map, 1, 1, pf::Rect{}, "as opened, scrolled"), 0);
    int inSight = 0;  // the cases with a break or the border in sight
    const pf::Point places[] = {{0, 0}, {811, 997}, {3333, 1501}, {100000, 100000}};
    // The smallest and largest zooms, around the original size, and odd
    // ones whose pixels fall unevenly on map units.
    for (const int zoom : {1, 2, 3, 7, 10, 11, 13, 19, 20}) {
        map.view.OnOriginalSize();
        while (map.view.GetZoomLevel() < zoom) map.view.OnZoomIn();
        while (map.view.GetZoomLevel() > zoom) map.view.OnZoomOut();
        for (const pf::Point& place : places) {
            map.view.ScrollToPosition(place);
            const std::string step = "zoom " + std::to_string(zoom) + " at " +
                                     std::to_string(place.x) + "," + std::to_string(place.y);
            if (ExpectSamePageBreaks(map, 10, zoom, pf::Rect{}, step) > 0) ++inSight;
            ExpectSamePageBreaks(map, 10, zoom, pf::Rect{37, 23, 301, 277}, step + " clipped");
        }
    }
    EXPECT_GT(inSight, 18);  // of 36
}

}  // namespace
