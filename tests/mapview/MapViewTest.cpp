// The map view in a window of its own: shapes made for an opened map,
// drawing order, hit testing, zoom with its commands' states, the page
// grid, scrolling a shape into view, the count of document map views, and
// the undo of a delete on real shapes.
#include <gtest/gtest.h>

#include <filesystem>

#include "MODEL/AppOptions.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "ViewDoubles.h"
#include "mapview/MapPrinter.h"
#include "mapview/ProcessUndo.h"
#include "platform/Application.h"
#include "platform/DC.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapLink.h"
#include "shapes/MapGroupLabel.h"

using namespace viewtest;
namespace t = pf::test;

namespace {

// Many expected values below are worked out from this size: a point brought to the centre scrolls
// to itself less 200 across and 150 down, and the far end is the total size less 400 by 300.
constexpr int kClientW = 400, kClientH = 300;

// Makes a free text, adds it to the process and then places it. x and y are the text's centre: at
// x 100 with width 80 it spans 60 to 140, which the hit tests of the last test depend on. The
// pointer returned is for looking the text up later; the process holds it until RemoveComponent
// takes it out.
WfFreeText* AddText(WfBusProcess& process, const char* text, int16_t x, int16_t y, int16_t w,
                    int16_t h) {
    auto* model = new WfFreeText(text, WfComponent::kFreeText);
    process.AddNewComponent(model);
    model->SetPosition(x, y);
    model->SetWidth(w);
    model->SetHeight(h);
    return model;
}

// Gives each test a fresh process, registry, undo manager and view. The window and the shapes do
// not exist until a test calls Open, so a test can first put components on the map to see them get
// shapes, or open an empty map and add shapes that log.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.CreateTopLevel("Map", pf::Rect{0, 0, kClientW + 40, kClientH + 40}, pf::ws::kVisible);
        // The undo manager was built on this list of views, so the view has to be in it before a
        // test records or undoes anything.
        views.view = &view;
        // A map of only what each test puts on it: the new process's primary
        // workflow goes.
        while (process.GetComponentCount() > 0) {
            // RemoveComponent only takes the component out, so it must be deleted here. Asking for
            // the count and the first component anew each time stays right however many components
            // one removal takes away.
            WfComponent* first = process.GetComponentAt(0);
            process.RemoveComponent(first);
            delete first;
        }
    }
    // The history can hold deleted shapes and their objects. It goes here, while the view, the
    // registry and the process are all still there; the view, declared last, is the first member
    // to be destroyed.
    void TearDown() override { undo.Reset(); }

    // Creates the view's window and sets it up as the document's map.
    void Open(MapViewCount* count = nullptr, uint16_t groupWindow = 0) {
        // A null count and a group window id of 0 make this the document's map without anyone
        // counting it. A failed ASSERT in here ends just this helper, not the test that called it.
        MapViewParts parts;
        parts.process = &process;
        parts.registry = &registry;
        parts.undo = &undo;
        parts.count = count;
        parts.groupWindowId = groupWindow;
        // The order is the same for every view in these tests: the parts first, then the window,
        // then OnInitialUpdate.
        view.SetParts(parts);
        // The window is as much larger as its scroll bars take: the map's
        // client area is kClientW by kClientH.
        const int bar = pf::GetSystemMetrics(pf::sm::kCxVScroll);
        ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, kClientW + bar, kClientH + bar},
                                pf::ws::kVisible));
        view.OnInitialUpdate();
        // This holds when both scroll bars show, as each takes its width off the larger window.
        // With one missing, the client area would be larger by that width and the scroll positions
        // expected below would be off.
        ASSERT_EQ(view.GetClientRect(), (pf::Rect{0, 0, kClientW, kClientH}));
    }

    // Members are destroyed in reverse order, so the view goes first and the process, registry,
    // undo manager and counter it points to outlive it. A new member that the view uses belongs
    // above it.
    pf::Window frame;
    WfBusProcess process{nullptr, "Orders", nullptr};
    MapShapeRegistry registry{&process};
    ViewsOfDocument views;
    ProcessUndo processUndo{&process};
    UndoMgr undo{&views, &processUndo};
    Counter counter;  // outlives the view, which tells it when it goes
    MapView view;
};

TEST_F(MapViewTest, AnOpenedMapGetsOneShapePerComponentOfAKindWithAShape) {
    WfFreeText* a = AddText(process, "Orders", 100, 100, 80, 40);
    WfFreeText* b = AddText(process, "Stock", 300, 100, 80, 40);
    auto* link = new WfLink(&process);  // a link whose ends are nowhere yet
    process.AddNewComponent(link);
    process.SetModified(1, 0);
    Open();
    // The link made its two end labels; every component has its one shape.
    ASSERT_EQ(process.GetComponentCount(), 5);
    // Two texts, the link and its two labels make five. The labels come into being while the
    // shapes are made, so they need shapes in the same pass.
    ASSERT_EQ(view.GetShapes().size(), 5u);
    EXPECT_EQ(registry.GetCount(), 5);
    for (int32_t i = 0; i < process.GetComponentCount(); ++i)
        EXPECT_NE(view.FindShapeForObject(process.GetComponentAt(i), false), nullptr) << i;
    EXPECT_NE(dynamic_cast<MapFreeText*>(view.FindShapeForObject(a, false)), nullptr);
    EXPECT_EQ(view.FindShapeForObject(b, true), view.FindShapeForObject(b, false));
    EXPECT_NE(dynamic_cast<MapLink*>(view.FindShapeForObject(link, true)), nullptr);
    EXPECT_EQ(view.GetShapes()[0]->GetView(), &view);
    EXPECT_EQ(registry.GetMapView(), &view);
    // Opening has added two labels to the process, yet a map that was merely opened must not count
    // as changed.
    EXPECT_EQ(process.IsModified(), 0);
    // Making the shapes again keeps the first ones.
    EXPECT_FALSE(view.CreateShapesForProcess());
    EXPECT_EQ(registry.GetCount(), 5);
}

// A map whose identifiers run out while its shapes make their labels: the
// label that finds none is left out (its owner names no component in its
// place) and the user is told, once.
TEST_F(MapViewTest, ALabelWithNoIdentifierLeftIsLeftOutAndTheUserIsTold) {
    // Identifiers are 16 bits wide. With 0xFFFD as the last one given, the link takes 0xFFFE and a
    // single one, 0xFFFF, is left for its two labels.
    process.SetLastComponentId(0xFFFD);
    auto* link = new WfLink(&process);
    ASSERT_EQ(process.AddNewComponent(link), 1);
    ASSERT_EQ(link->GetId(), 0xFFFE);
    // The script has to be there before the prompt comes up; it supplies the one answer and
    // records each box shown.
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    Open();
    // Told once the open is done, not in its middle.
    EXPECT_TRUE(script.Boxes().empty());
    pf::PumpEvents();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].request.text.find("65,535"), std::string::npos)
        << script.Boxes()[0].request.text;
    // The origin label got the last identifier; the target label none.
    EXPECT_EQ(link->GetFromLabelId(), 0xFFFF);
    // An identifier of 0 means no label. The number must not wrap round to one already in use.
    EXPECT_EQ(link->GetToLabelId(), 0);
    ASSERT_EQ(process.GetComponentCount(), 2);
    EXPECT_EQ(process.FindComponent(0xFFFE), link);
    WfComponent* label = process.FindComponent(0xFFFF);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetType(), WfComponent::kLinkLabel);
    EXPECT_EQ(view.GetShapes().size(), 2u);
    // Looking each shape's object up by its own identifier would give another component if two of
    // them shared a number, or nothing if a shape were left without a component in the process.
    for (MapShape* shape : view.GetShapes())
        EXPECT_EQ(process.FindComponent(shape->GetModel()->GetId()), shape->GetModel());
    // Making the shapes again tells nothing more.
    view.CreateShapesForProcess();
    // Asking for the report directly must not bring the box up again either: the script still
    // holds the one from the open.
    view.ReportIdsRanOut();
    EXPECT_EQ(script.Boxes().size(), 1u);
}

TEST_F(MapViewTest, TheDefaultFontsAreTheProcesssOwnWhereItHasThem) {
    VFont courier("Courier", 12);
    // The process gets a font of its own for texts but none for names, so one test shows both the
    // process's font and the view's fallback, Arial 10.
    process.SetDefaultFont(kTextFont, &courier);
    Open();
    EXPECT_EQ(view.GetDefaultFont(ShapeView::kTextFont)->GetFaceName(), "Courier");
    EXPECT_EQ(view.GetDefaultFont(ShapeView::kTextFont)->GetSize(), 12);
    EXPECT_EQ(view.GetDefaultFont(ShapeView::kNamesFont)->GetFaceName(), "Arial");
    EXPECT_EQ(view.GetDefaultFont(ShapeView::kNamesFont)->GetSize(), 10);
}

TEST_F(MapViewTest, ZoomCommandsAreEnabledByTheLevel) {
    Open();
    struct Row {
        int steps;  // +: zoom in, -: zoom out, from level 10
        uint16_t level;
        bool in, out, original;
    };
    // Levels stop at 1 and 20. Fifteen steps out from 10 would give -5 and stay at 1; fourteen
    // steps in would give 24 and stay at 20. At each stop the command that would go further is
    // disabled, and the original size is disabled just at level 10.
    const Row rows[] = {
        {0, 10, true, true, false},  {-9, 1, true, false, true},  {-15, 1, true, false, true},
        {10, 20, false, true, true}, {14, 20, false, true, true}, {3, 13, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.steps);
        // The view keeps its zoom from row to row, so each row starts by going back to level 10.
        // With a null second argument OnCmdMsg carries the command out; with a CmdUI, as below, it
        // fills in the command's state.
        view.OnCmdMsg(MapView::kOriginalSize, nullptr);
        for (int i = 0; i < std::abs(row.steps); ++i)
            view.OnCmdMsg(row.steps > 0 ? MapView::kZoomIn : MapView::kZoomOut, nullptr);
        EXPECT_EQ(view.GetZoomLevel(), row.level);
        pf::CmdUI in(MapView::kZoomIn), out(MapView::kZoomOut), original(MapView::kOriginalSize);
        EXPECT_TRUE(view.OnCmdMsg(MapView::kZoomIn, &in));
        EXPECT_TRUE(view.OnCmdMsg(MapView::kZoomOut, &out));
        EXPECT_TRUE(view.OnCmdMsg(MapView::kOriginalSize, &original));
        EXPECT_EQ(in.IsEnabled(), row.in);
        EXPECT_EQ(out.IsEnabled(), row.out);
        EXPECT_EQ(original.IsEnabled(), row.original);
    }
}

TEST_F(MapViewTest, ZoomScalesTheScrollAreaAndASmallMapGetsNoScrolling) {
    Open();
    VRectangle extent;
    view.GetMapExtent(&extent);
    // The map's extent is in map units and does not change with the zoom; the scroll area is the
    // extent times the level divided by 10. One step in from level 10 therefore gives eleven
    // tenths.
    const pf::Rect map = extent.GetRect();
    view.OnZoomIn();
    EXPECT_EQ(view.GetTotalSize(), (pf::Size{11 * map.Width() / 10, 11 * map.Height() / 10}));
    EXPECT_EQ(view.GetScrollPageSize(), (pf::Size{kClientW, kClientH}));
    // Smaller than the window in one direction: the page is the whole map.
    process.SetPrintZoom(0);
    // The zoom stands at 11 here: ten steps reach level 1 and the other ten do nothing. The scroll
    // area is then a tenth of the extent, which is read again because the print zoom has changed.
    for (int i = 0; i < 20; ++i) view.OnZoomOut();
    view.GetMapExtent(&extent);
    const pf::Size total{extent.GetRect().Width() / 10, extent.GetRect().Height() / 10};
    EXPECT_EQ(view.GetTotalSize(), total);
    if (total.cx < kClientW || total.cy < kClientH) {
        EXPECT_EQ(view.GetScrollPageSize(), total);
    }
}

// The printable page of no printer (11 by 8.5 inches at 10 pixels per inch)
// inside the margins, in screen pixels.
TEST_F(MapViewTest, ThePageGridFollowsMarginsAndPrintZoom) {
    Open();
    int32_t dpiX = 0, dpiY = 0;
    // The port is opened just to read the resolution and closed again before the view is asked for
    // its page size.
    view.GetPort()->Open();
    view.GetPort()->GetResolution(&dpiX, &dpiY);
    view.GetPort()->Close();
    struct Row {
        const char* name;
        float margin;
        int16_t zoom;
    };
    // A zoom of 0 stands for fit to page. Margins of 6 inches on both sides exceed the 11 by 8.5
    // inch page, so that row reaches the lower limit of one pixel each way.
    const Row rows[] = {
        {"100 percent", 0.5f, 100}, {"50 percent", 0.5f, 50},    {"200 percent", 0.5f, 200},
        {"fit to page", 0.5f, 0},   {"wide margins", 1.5f, 100}, {"no room left", 6.0f, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        process.SetMarginValues(row.margin, row.margin, row.margin, row.margin);
        process.SetPrintZoom(row.zoom);
        const int32_t m = static_cast<int32_t>(row.margin * 10);
        // The page is 110 by 85 units of a tenth of an inch. A margin of 0.5 gives m = 5 and a
        // width of 100 units, which is 960 pixels at 96 per inch. The lower limit of 1 also keeps
        // the divisions by w and h below from dividing by zero.
        const int32_t w = std::max(1, (110 - 2 * m) * dpiX / 10);
        const int32_t h = std::max(1, (85 - 2 * m) * dpiY / 10);
        int32_t pw = 0, ph = 0;
        view.GetPageSize(&pw, &ph);
        EXPECT_EQ(pw, w);
        EXPECT_EQ(ph, h);
        // The largest whole number of pages that fits in 16383: for a width of 960 that is 17
        // pages, or 16320.
        const int32_t totalW = (16383 / w) * w, totalH = (16383 / h) * h;
        int32_t columns = 0, rowsDown = 0, gw = 0, gh = 0;
        view.GetPageGrid(&columns, &rowsDown, &gw, &gh);
        // Fit to page makes the whole area one page, whatever its size, and has to be told apart
        // before the division by the zoom.
        if (row.zoom == 0) {
            EXPECT_EQ(columns, 1);
            EXPECT_EQ(rowsDown, 1);
            EXPECT_EQ(gw, totalW);
            EXPECT_EQ(gh, totalH);
        } else {
            // The lower the print zoom, the more of the map goes on a page. With w = 960, 50
            // percent gives cells of 1920 and 16320 / 1920 = 8 columns, so the map shrinks to
            // 15360; 200 percent gives cells of 480 and 34 columns.
            EXPECT_EQ(gw, w * 100 / row.zoom);
            EXPECT_EQ(gh, h * 100 / row.zoom);
            EXPECT_EQ(columns, totalW / gw);
            EXPECT_EQ(rowsDown, totalH / gh);
        }
        EXPECT_EQ(view.GetPageCount(), columns * rowsDown);
        VRectangle extent;
        view.GetMapExtent(&extent);
        EXPECT_EQ(extent.GetRect(), (pf::Rect{0, 0, columns * gw, rowsDown * gh}));
        // Rounding down to whole pages keeps the extent within this limit. Doubled at zoom level
        // 20 it is at most 32766, which still fits in 16 signed bits.
        EXPECT_LE(extent.GetRect().right, 16383);
        EXPECT_LE(extent.GetRect().bottom, 16383);
    }
}

TEST_F(MapViewTest, AnotherPrintZoomChangesTheScrollAreaOnThePageSettingsHint) {
    Open();
    const pf::Size before = view.GetTotalSize();
    process.SetPrintZoom(50);
    // The hint makes the view work out its scroll area anew from the process's settings. The zoom
    // is at level 10, so the new total must equal the new extent exactly.
    view.OnUpdate(nullptr, MapView::kHintPageSettings, nullptr);
    EXPECT_NE(view.GetTotalSize(), before);
    VRectangle extent;
    view.GetMapExtent(&extent);
    EXPECT_EQ(view.GetTotalSize(), (pf::Size{extent.GetRect().Width(), extent.GetRect().Height()}));
}

TEST_F(MapViewTest, LinksAreDrawnAfterTheNodesAndAGroupTitleOnlyThroughItsGroup) {
    Open();
    std::vector<std::string> log;
    auto add = [&](MapShape* shape) { view.AddShape(shape); };
    // The logging shapes bring their own rectangles, so the texts behind them can be empty and
    // tiny. Each shape still gets an object of its own that is in the process.
    auto* m1 = AddText(process, "", 0, 0, 1, 1);
    auto* m2 = new WfGroup("Team");
    process.AddNewComponent(m2);
    auto* m3 = AddText(process, "", 0, 0, 1, 1);
    auto* m4 = AddText(process, "", 0, 0, 1, 1);
    auto* m5 = new WfLabel("Team", WfComponent::kGroupLabel);
    process.AddNewComponent(m5);
    // The link goes in first and the group before node B, so the expected log cannot come from the
    // order of adding: nodes come first, then the group with its title, then the link.
    add(new LoggingLink(&view, m1, "link", pf::Rect{10, 10, 200, 200}, &log));
    auto* group = new LoggingGroup(&view, m2, "group", pf::Rect{5, 5, 300, 250}, &log);
    add(new LoggingShape(&view, m3, "node A", pf::Rect{20, 20, 60, 60}, &log));
    add(group);
    add(new LoggingShape(&view, m4, "node B", pf::Rect{100, 100, 160, 160}, &log));
    auto* title = new MapGroupLabel(&view, m5);
    add(title);
    // This shape is handed to the group and never added to the view, so its entry in the log can
    // come just from the group drawing its title.
    auto* titleLog = new LoggingShape(&view, nullptr, "title", pf::Rect{5, 5, 50, 20}, &log);
    group->title = titleLog;
    auto dc = pf::DC::CreateImage(kClientW, kClientH);
    view.DrawLevel(*dc);
    EXPECT_EQ(log, (std::vector<std::string>{"node A", "node B", "group", "title", "link"}));
    // The view never got this shape, so the test frees it itself.
    delete titleLog;
}

TEST_F(MapViewTest, OnlyShapesThatMeetTheDrawnAreaAreDrawn) {
    Open();
    std::vector<std::string> log;
    auto* m1 = AddText(process, "", 0, 0, 1, 1);
    auto* m2 = AddText(process, "", 0, 0, 1, 1);
    view.AddShape(new LoggingShape(&view, m1, "near", pf::Rect{20, 20, 60, 60}, &log));
    // Well outside the 400 by 300 client area while the view is at the origin.
    view.AddShape(new LoggingShape(&view, m2, "far", pf::Rect{3000, 3000, 3050, 3050}, &log));
    auto dc = pf::DC::CreateImage(kClientW, kClientH);
    view.DrawLevel(*dc);
    EXPECT_EQ(log, (std::vector<std::string>{"near"}));
    log.clear();
    // The window now shows 2900 to 3300 across and 2900 to 3200 down, which takes in the far shape
    // and leaves the near one out.
    view.ScrollToPosition(pf::Point{2900, 2900});
    view.DrawLevel(*dc);
    EXPECT_EQ(log, (std::vector<std::string>{"far"}));
}

TEST_F(MapViewTest, ASelectedShapeWinsTheHitTestOverAnEarlierOne) {
    Open();
    auto* m1 = AddText(process, "", 0, 0, 1, 1);
    auto* m2 = AddText(process, "", 0, 0, 1, 1);
    auto* first = new LoggingShape(&view, m1, "first", pf::Rect{10, 10, 100, 100}, nullptr);
    // The two overlap from 50 to 100. At 60, 60 both are hit and the one added first wins as long
    // as neither is selected; 120, 120 lies in the second alone.
    auto* second = new LoggingShape(&view, m2, "second", pf::Rect{50, 50, 150, 150}, nullptr);
    view.AddShape(first);
    view.AddShape(second);
    EXPECT_EQ(view.FindShapeAt(60, 60, hit::kBody, nullptr, false), first);
    EXPECT_EQ(view.FindShapeAt(120, 120, hit::kBody, nullptr, false), second);
    EXPECT_EQ(view.FindShapeAt(300, 300, hit::kBody, nullptr, false), nullptr);
    // The shape passed as the fourth argument is passed over, which brings up the one beneath it.
    EXPECT_EQ(view.FindShapeAt(60, 60, hit::kBody, first, false), second);
    std::vector<MapShape*> changed;
    EXPECT_TRUE(view.SelectShape(second, false, changed));
    EXPECT_EQ(view.FindShapeAt(60, 60, hit::kBody, nullptr, false), second);
    EXPECT_EQ(view.FindShapeAt(60, 60, hit::kBody, nullptr, true), nullptr);
}

TEST_F(MapViewTest, SelectShapeListsWhatChanged) {
    Open();
    auto* m1 = AddText(process, "", 0, 0, 1, 1);
    auto* m2 = AddText(process, "", 0, 0, 1, 1);
    auto* a = new LoggingShape(&view, m1, "a", pf::Rect{10, 10, 20, 20}, nullptr);
    auto* b = new LoggingShape(&view, m2, "b", pf::Rect{30, 30, 40, 40}, nullptr);
    view.AddShape(a);
    view.AddShape(b);
    std::vector<MapShape*> changed;
    // With false the shape replaces the selection; with true it is switched in or out and the
    // others stay. The list is emptied at each call and then holds every shape whose state
    // changed, both those that lost the selection and those that gained it.
    view.SelectShape(a, false, changed);
    EXPECT_EQ(changed, (std::vector<MapShape*>{a}));
    view.SelectShape(b, false, changed);
    EXPECT_EQ(changed, (std::vector<MapShape*>{a, b}));
    // b is already the whole selection, so nothing changes and the result is false.
    EXPECT_FALSE(view.SelectShape(b, false, changed));
    view.SelectShape(a, true, changed);
    EXPECT_EQ(changed, (std::vector<MapShape*>{a}));
    // b was still selected next to a, so this takes it out again and leaves a alone.
    view.SelectShape(b, true, changed);
    EXPECT_EQ(changed, (std::vector<MapShape*>{b}));
    std::vector<MapShape*> selection;
    EXPECT_EQ(view.GetSelection(selection), 1);
    EXPECT_EQ(selection, (std::vector<MapShape*>{a}));
    // No shape and no adding clears the selection; a, the last one in it, is listed as changed.
    view.SelectShape(nullptr, false, changed);
    EXPECT_EQ(changed, (std::vector<MapShape*>{a}));
    EXPECT_EQ(view.GetSelection(selection), 0);
}

TEST_F(MapViewTest, SelectAndScrollToCentresTheShapeWithinTheMap) {
    Open();
    VRectangle extent;
    view.GetMapExtent(&extent);
    const int32_t mapW = extent.GetRect().Width(), mapH = extent.GetRect().Height();
    struct Row {
        const char* name;
        int zoomSteps;
        int32_t cx, cy;      // the shape's centre
        pf::Point expected;  // at the view's zoom
    };
    // The expected position is the centre times the zoom less half the client area, kept between 0
    // and the total less the client area. A centre of 30 gives 30 - 200 = -170, so 0; at level 20
    // a centre of 2000 becomes 4000 and scrolls to 3800.
    const Row rows[] = {
        {"near the origin", 0, 30, 30, {0, 0}},
        {"in the middle", 0, 2000, 1500, {2000 - kClientW / 2, 1500 - kClientH / 2}},
        {"at the far end", 0, mapW - 5, mapH - 5, {mapW - kClientW, mapH - kClientH}},
        {"at zoom 20", 10, 2000, 1500, {4000 - kClientW / 2, 3000 - kClientH / 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.OnOriginalSize();
        for (int i = 0; i < row.zoomSteps; ++i) view.OnZoomIn();
        // Starting away from the origin makes the first row's 0, 0 the result of a scroll and not
        // just the position left over.
        view.ScrollToPosition(pf::Point{1000, 1000});
        auto* model = AddText(process, "", 0, 0, 1, 1);
        // The shapes of earlier rows stay in the view and one of them is still selected, so
        // finding the new shape alone in the selection shows that it replaced the old one.
        auto* shape =
            new LoggingShape(&view, model, row.name,
                             pf::Rect{row.cx - 5, row.cy - 5, row.cx + 5, row.cy + 5}, nullptr);
        view.AddShape(shape);
        EXPECT_EQ(view.SelectAndScrollTo(shape), 0);
        EXPECT_EQ(view.GetScrollPosition(), row.expected);
        std::vector<MapShape*> selection;
        view.GetSelection(selection);
        EXPECT_EQ(selection, (std::vector<MapShape*>{shape}));
    }
    EXPECT_EQ(view.SelectAndScrollTo(nullptr), 0);
}

TEST_F(MapViewTest, AMemberOfACollapsedGroupBringsItsGroupIntoViewSelected) {
    Open();
    auto* group = new WfGroup("Team");
    process.AddNewComponent(group);
    auto* member = AddText(process, "", 0, 0, 1, 1);
    VOrdCollect members;
    members.Add(member);
    group->SetMembers(members);
    // A state of 1 is collapsed, 0 expanded. The member's hidden depth is set by hand to match,
    // since this test sets the group's state directly on the object.
    group->SetState(1);
    member->SetHiddenDepth(1);
    auto* groupShape =
        new LoggingShape(&view, group, "group", pf::Rect{2990, 1990, 3010, 2010}, nullptr);
    // The member lies far from its group, so the scroll position tells which of the two was
    // brought into view: the group's centre of 3000, 2000 gives 2800, 1850.
    auto* memberShape =
        new LoggingShape(&view, member, "member", pf::Rect{5000, 5000, 5010, 5010}, nullptr);
    view.AddShape(groupShape);
    view.AddShape(memberShape);
    view.SelectAndScrollTo(memberShape);
    EXPECT_EQ(view.GetScrollPosition(), (pf::Point{3000 - kClientW / 2, 2000 - kClientH / 2}));
    std::vector<MapShape*> selection;
    view.GetSelection(selection);
    EXPECT_EQ(selection, (std::vector<MapShape*>{groupShape}));
}

// A map view that counts its paintings.
class CountingView : public MapView {
public:
    // One repaint may call this more than once, so the test compares the count before and after
    // and does not expect an exact number.
    void OnDraw(pf::DC& dc) override {
        ++paints;
        MapView::OnDraw(dc);
    }
    int paints = 0;
};

TEST_F(MapViewTest, UpdateHintsRedrawOrLeaveTheViewAsTheyAsk) {
    CountingView counting;
    MapViewParts parts;
    parts.process = &process;
    counting.SetParts(parts);
    ASSERT_TRUE(counting.Create(&frame, 4, pf::Rect{0, 0, 100, 100}, pf::ws::kVisible));
    counting.OnInitialUpdate();
    // Creating the window leaves painting to be done; it is done now so that it is not counted for
    // the first hint.
    counting.UpdateWindow();
    // A hint with a low bit set paints what is pending at once and no
    // more; 16 leaves the view alone; other hints repaint all of it.
    struct Row {
        pf::LParam hint;
        bool pending;  // something was invalid before the hint
        bool paintsAtOnce, paintsLater;
    };
    // 33 has its lowest bit set like 1, but nothing is pending in its row, so nothing is painted.
    // 64 just invalidates and leaves the painting to the next UpdateWindow, while 128 paints at
    // once with nothing pending beforehand.
    const Row rows[] = {
        {1, true, true, false},    {4, true, true, false},    {2, false, false, false},
        {33, false, false, false}, {16, false, false, false}, {64, false, false, true},
        {128, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hint);
        // Clears what an earlier row may have left invalid, so that a paint seen after the hint
        // belongs to this row.
        counting.UpdateWindow();
        if (row.pending) counting.Invalidate();
        const int before = counting.paints;
        counting.OnUpdate(nullptr, row.hint, nullptr);
        EXPECT_EQ(counting.paints > before, row.paintsAtOnce);
        const int after = counting.paints;
        counting.UpdateWindow();
        EXPECT_EQ(counting.paints > after, row.paintsLater);
    }
    // An area of the map invalidated with "update now" is painted at once.
    const int before = counting.paints;
    counting.InvalidateArea(VRectangle(2, 10, 10, 20, 20), true, false);
    EXPECT_GT(counting.paints, before);
}

TEST_F(MapViewTest, EndScrollsDownOnlyAndHomeBackBothWays) {
    Open();
    // A position away from the left edge, so that End keeping it and Home giving it up can both be
    // seen.
    view.ScrollToPosition(pf::Point{500, 0});
    view.SendMessage(pf::wm::kKeyDown, pf::vk::kEnd, 0);
    const pf::Point end = view.GetScrollPosition();
    EXPECT_EQ(end.x, 500);
    EXPECT_EQ(end.y, view.GetTotalSize().cy - kClientH);
    view.SendMessage(pf::wm::kKeyDown, pf::vk::kUp, 0);
    EXPECT_EQ(view.GetScrollPosition().y, end.y - MapView::kLineStep);
    view.SendMessage(pf::wm::kKeyDown, pf::vk::kRight, 0);
    // Left and right move by a whole window width, unlike up and down, which move by one line.
    EXPECT_EQ(view.GetScrollPosition().x, 500 + kClientW);
    view.SendMessage(pf::wm::kKeyDown, pf::vk::kHome, 0);
    EXPECT_EQ(view.GetScrollPosition(), (pf::Point{0, 0}));
    // Page up at the top stays at 0 and does not go negative.
    view.SendMessage(pf::wm::kKeyDown, pf::vk::kPrior, 0);
    EXPECT_EQ(view.GetScrollPosition(), (pf::Point{0, 0}));
}

TEST_F(MapViewTest, TheBarsTheWheelAndTheKeysReachEveryPartOfTheMap) {
    Open();
    // The map is larger than the window: both bars show.
    ASSERT_TRUE(view.HasVerticalBar());
    ASSERT_TRUE(view.HasHorizontalBar());
    EXPECT_EQ(view.GetLineSize(), (pf::Size{MapView::kLineStep, MapView::kLineStep}));
    // The wheel: three lines a notch, Shift sideways.
    t::Wheel(view, pf::Point{100, 100}, -pf::kWheelDelta);
    EXPECT_EQ(view.GetScrollPosition(), (pf::Point{0, 3 * MapView::kLineStep}));
    // Two notches of three lines move six lines across; the three lines already scrolled down
    // stay.
    t::Wheel(view, pf::Point{100, 100}, -2 * pf::kWheelDelta, pf::mk::kShift);
    EXPECT_EQ(view.GetScrollPosition(), (pf::Point{6 * MapView::kLineStep, 3 * MapView::kLineStep}));
    // A click on the vertical bar below its thumb pages down.
    t::ClickAt(view, pf::Point{kClientW + 8, kClientH - 20});
    EXPECT_EQ(view.GetScrollPosition().y, 3 * MapView::kLineStep + kClientH);
    // The keys reach the view once it is clicked: the far corner, and back.
    t::ClickAt(view, pf::Point{50, 50});
    t::PressKey(pf::vk::kEnd);
    t::PressKey(pf::vk::kRight);
    const pf::Size total = view.GetTotalSize();
    EXPECT_EQ(view.GetScrollPosition().y, total.cy - kClientH);
    EXPECT_EQ(view.GetScrollPosition().x, 6 * MapView::kLineStep + kClientW);
    t::PressKey(pf::vk::kHome, pf::mk::kControl);
    EXPECT_EQ(view.GetScrollPosition(), (pf::Point{0, 0}));
    // Zoomed in, the far end is still reached and drawn there.
    for (int i = 0; i < 10; ++i) view.OnZoomIn();
    t::PressKey(pf::vk::kEnd);
    // End reaches just the bottom, so the right end takes a scroll message of its own.
    view.SendMessage(pf::wm::kHScroll, pf::MakeWParam(pf::sb::kBottom, 0));
    EXPECT_EQ(view.GetScrollPosition(),
              (pf::Point{view.GetTotalSize().cx - kClientW, view.GetTotalSize().cy - kClientH}));
    // Ten steps in from level 10 reach 20, which doubles the total in both directions.
    EXPECT_EQ(view.GetTotalSize(), (pf::Size{2 * total.cx, 2 * total.cy}));
}

TEST_F(MapViewTest, AMapSmallerThanTheWindowGetsNoBarsAndTheWheelLeavesIt) {
    Open();
    // A window larger than the whole map at the smallest zoom.
    view.MoveWindow(pf::Rect{0, 0, 2000, 2000});
    // The extent is at most 16383 each way, so at level 1 the map is at most 1638 pixels and fits
    // in the window. With no bars, the client area is the whole window.
    for (int i = 0; i < 10; ++i) view.OnZoomOut();
    ASSERT_LT(view.GetTotalSize().cx, 2000);
    EXPECT_FALSE(view.HasVerticalBar());
    EXPECT_FALSE(view.HasHorizontalBar());
    EXPECT_EQ(view.GetClientRect(), (pf::Rect{0, 0, 2000, 2000}));
    t::Wheel(view, pf::Point{100, 100}, -pf::kWheelDelta);
    EXPECT_EQ(view.GetScrollPosition(), (pf::Point{0, 0}));
}

TEST_F(MapViewTest, TheDocumentsMapViewCountsAndAGroupWindowDoesNot) {
    {
        // This window is gone at the end of the block, before the document's own view is opened on
        // the same registry.
        MapView groupWindow;
        MapViewParts parts;
        parts.process = &process;
        parts.registry = &registry;
        parts.groupWindowId = 7;
        groupWindow.SetParts(parts);
        ASSERT_TRUE(groupWindow.Create(&frame, 2, pf::Rect{0, 0, 100, 100}, pf::ws::kVisible));
        groupWindow.OnInitialUpdate();
        EXPECT_EQ(counter.open, 0);
    }
    Open(&counter);
    EXPECT_EQ(counter.open, 1);
    // A second initial update of the same view must not count it twice.
    view.OnInitialUpdate();
    EXPECT_EQ(counter.open, 1);
    {
        // Declared before the view that reports to it, so that it outlives that view.
        Counter other;
        MapView second;
        MapViewParts parts;
        parts.process = &process;
        parts.count = &other;
        second.SetParts(parts);
        ASSERT_TRUE(second.Create(&frame, 3, pf::Rect{0, 0, 100, 100}, pf::ws::kVisible));
        second.OnInitialUpdate();
        EXPECT_EQ(other.open, 1);
        second.DestroyWindow();
    }
}

TEST_F(MapViewTest, TheLinksOfANodeAndOfACollapsedGroupAreThoseThatLeaveIt) {
    Open();
    // Returns the object together with its shape as the base type, so the lists that GetLinksOf
    // fills can be compared with it directly.
    auto node = [&](const char* name) {
        auto* model = new WfConditional(name);
        process.AddNewComponent(model);
        auto* shape = new LoggingShape(&view, model, name, pf::Rect{0, 0, 10, 10}, nullptr);
        view.AddShape(shape);
        return std::pair{model, static_cast<MapShape*>(shape)};
    };
    auto link = [&](WfComponent* from, WfComponent* to) {
        auto* model = new WfLink(&process);
        process.AddNewComponent(model);
        // A link names its ends by identifier. Both nodes must have been added to the process
        // first, as that is where they get one.
        model->SetFromId(from->GetId());
        model->SetToId(to->GetId());
        auto* shape = new LoggingLink(&view, model, "link", pf::Rect{0, 0, 10, 10}, nullptr);
        view.AddShape(shape);
        return std::pair{model, static_cast<AttachedLink*>(shape)};
    };
    auto [a, sa] = node("A");
    auto [b, sb] = node("B");
    auto [c, sc] = node("C");
    auto [ab, lab] = link(a, b);
    auto [bc, lbc] = link(b, c);
    std::vector<AttachedLink*> links;
    // True asks for the links that start at the shape, false for those that end there. The list is
    // emptied at each call, and the result says whether it holds any.
    EXPECT_TRUE(view.GetLinksOf(sa, true, links));
    EXPECT_EQ(links, (std::vector<AttachedLink*>{lab}));
    view.GetLinksOf(sb, false, links);
    EXPECT_EQ(links, (std::vector<AttachedLink*>{lab}));
    view.GetLinksOf(sc, true, links);
    EXPECT_TRUE(links.empty());

    // A and B in a collapsed group: the link between them stays inside; the
    // link from B to C leaves the group.
    auto* group = new WfGroup("Team");
    process.AddNewComponent(group);
    VOrdCollect members;
    members.Add(a);
    members.Add(b);
    // The link from A to B is a member too. For the collapsed group, a link counts when one end is
    // inside and the other outside, which leaves the one from B to C, going out; none comes in.
    members.Add(ab);
    group->SetMembers(members);
    group->SetState(1);
    auto* sg = new LoggingShape(&view, group, "group", pf::Rect{0, 0, 50, 50}, nullptr);
    view.AddShape(sg);
    EXPECT_TRUE(view.GetLinksOf(sg, true, links));
    EXPECT_EQ(links, (std::vector<AttachedLink*>{lbc}));
    EXPECT_FALSE(view.GetLinksOf(sg, false, links));
    EXPECT_TRUE(links.empty());
    // Expanded, a group is a shape of its own without links.
    group->SetState(0);
    view.GetLinksOf(sg, true, links);
    EXPECT_TRUE(links.empty());
    (void)c;
    (void)bc;
}

TEST_F(MapViewTest, DeleteUndoAndRedoOnRealShapes) {
    WfFreeText* a = AddText(process, "Orders", 100, 100, 80, 40);
    WfFreeText* b = AddText(process, "Stock", 300, 100, 80, 40);
    Open();
    MapShape* sa = view.FindShapeForObject(a, false);
    MapShape* sb = view.FindShapeForObject(b, false);
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    const int32_t components = process.GetComponentCount();
    // What the Delete command does with the selection: one operation.
    undo.Begin(undo::kDelete);
    for (MapShape* shape : {sa, sb}) {
        // Recorded while the shape is still in the view and its object in the process. Neither
        // removal frees anything: the shape is still asked for its object after it has left the
        // view, and Undo puts the same two pointers back.
        undo.Record(undo::kDelete, shape);
        view.RemoveShape(shape, true);
        process.RemoveComponent(shape->GetModel());
    }
    undo.End(undo::kDelete);
    EXPECT_TRUE(view.GetShapes().empty());
    EXPECT_EQ(registry.Find(a), nullptr);
    EXPECT_EQ(process.GetComponentCount(), components - 2);

    undo.Undo();
    EXPECT_EQ(view.GetShapes().size(), 2u);
    EXPECT_EQ(registry.Find(a), sa);
    EXPECT_EQ(registry.Find(b), sb);
    EXPECT_EQ(process.GetComponentCount(), components);
    // The text comes back as the same object under its old identifier, so links or groups that
    // name it by number would find it again.
    EXPECT_EQ(process.FindComponent(a->GetId()), a);
    EXPECT_EQ(sa->GetView(), &view);

    // There is one operation in the history, and undoing it a second time carries it out again.
    undo.Undo();  // redo
    EXPECT_TRUE(view.GetShapes().empty());
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_EQ(process.GetComponentCount(), components - 2);
    EXPECT_EQ(process.NeedsCheck(), 1);
    // Dropping the history frees the deleted shapes and their objects (the
    // sanitizer build sees a leak or a double free).
    undo.DiscardHistory();
    EXPECT_EQ(undo.GetOperation(), 0);
}

TEST_F(MapViewTest, ActivatingTheViewFromAnotherDropsTheHistory) {
    WfFreeText* a = AddText(process, "Orders", 100, 100, 80, 40);
    Open();
    MapShape* shape = view.FindShapeForObject(a, false);
    undo.Begin(undo::kDelete);
    undo.Record(undo::kDelete, shape);
    view.RemoveShape(shape, true);
    process.RemoveComponent(a);
    undo.End(undo::kDelete);
    // The last argument is the view that was active before. Coming from the view itself keeps the
    // history; coming from another one drops it.
    view.OnActivateView(true, &view, &view);
    EXPECT_EQ(undo.GetOperation(), undo::kDelete);
    pf::View other;
    view.OnActivateView(true, &view, &other);
    EXPECT_EQ(undo.GetOperation(), 0);  // the deleted text went with it
}

TEST_F(MapViewTest, MovingARealShapeIsUndoneAndRedrawn) {
    WfFreeText* a = AddText(process, "Orders", 100, 100, 80, 40);
    Open();
    MapShape* shape = view.FindShapeForObject(a, false);
    ASSERT_NE(shape, nullptr);
    int32_t resizing = 0;
    // The drag starts at the text's centre, so letting go at 150, 130 moves it by 50 and 30 and
    // puts its centre there.
    shape->BeginDrag(100, 100, 0, &resizing);
    shape->DragTo(150, 130, view.GetPort(), true);
    shape->EndDrag(150, 130, view.GetPort());
    // Unlike a delete, the move is recorded after it has happened. Undo still returns to 100, 100,
    // so the earlier position has to outlast EndDrag.
    undo.Begin(undo::kMove);
    undo.Record(undo::kMove, shape);
    undo.End(undo::kMove);
    VLocation at;
    a->GetPosition(at);
    EXPECT_EQ(at.GetX(), 150);
    // The hit test finds the shape where it went, not where it was.
    EXPECT_EQ(view.FindShapeAt(180, 130, hit::kBody, nullptr, false), shape);
    EXPECT_EQ(view.FindShapeAt(70, 100, hit::kBody, nullptr, false), nullptr);
    undo.Undo();
    a->GetPosition(at);
    EXPECT_EQ(at.GetX(), 100);
    EXPECT_EQ(at.GetY(), 100);
    EXPECT_EQ(view.FindShapeAt(70, 100, hit::kBody, nullptr, false), shape);
    // 185 lies in the moved text's span but outside the restored one, so a hit here would mean
    // that the undo left the old area behind.
    EXPECT_EQ(view.FindShapeAt(185, 130, hit::kBody, nullptr, false), nullptr);
}

}  // namespace
