// The workflow loop: its geometry, connection points, the two forms, the
// phases as drawn, and the coloured icon shared through the cache.
#include <gtest/gtest.h>

#include <filesystem>

#include "LoopFixture.h"
#include "MODEL/WfPosition.h"
#include "fsm/FSM.h"
#include "platform/Printer.h"
#include "shapes/CPicture.h"

using namespace looptest;

namespace {

using MapLoopTest = LoopFixture;

// Exercises a loop's geometry, hit testing and drawing in both forms of its workflow. The geometry
// tests set the model, ask the loop for a rectangle or a connection point, and compare it with
// numbers worked out for a body of 200 by 100 centred on (300, 200), or for a 42-unit icon on the
// same centre. The drawing tests let the loop paint into the view and count the pixels of one
// exact colour. The icon tests follow one coloured bitmap through the view's cache: the first draw
// obtains it, a second loop shares it, and InvalidateSize lets it go.
pf::Rect BodyOf(MapLoop& loop) {
    VRectangle r;
    loop.GetBodyRect(&r);
    return r.GetRect();
}

pf::Rect OuterOf(MapLoop& loop) {
    VRectangle r;
    loop.GetOuterRect(&r);
    return r.GetRect();
}

pf::Rect BoundsOf(MapLoop& loop) {
    VRectangle r;
    loop.GetBounds(&r, false);
    return r.GetRect();
}

// Right and bottom edges are left out, so rectangles that touch share no pixel. The colour must
// match exactly; blended edge pixels do not count.
int CountColour(FakeView& view, const pf::Rect& r, pf::ColorRef colour) {
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (view.Pixel(x, y) == colour) ++n;
    return n;
}

TEST_F(MapLoopTest, APhasedLoopHasTheBodyOuterRectanglesAndPointsOfItsWorkflow) {
    MapLoop& loop = Make();
    EXPECT_EQ(BodyOf(loop), (pf::Rect{200, 150, 400, 250}));
    // The outer rectangle adds 4 units on each side of the 200 by 100 body. With the frame set
    // below it adds 7, giving 214 by 114, and the change shows without the loop being told.
    EXPECT_EQ(OuterOf(loop).Width(), 208);
    EXPECT_EQ(OuterOf(loop).Height(), 108);
    workflow->SetFrame(1);
    EXPECT_EQ(OuterOf(loop).Width(), 214);
    EXPECT_EQ(OuterOf(loop).Height(), 114);

    // Sides are numbered 0 top, 1 bottom, 2 right and 3 left. Points 0 and 4 both lie on the left,
    // 3 units above and below the middle, so the side alone does not tell them apart.
    struct Row {
        uint8_t index;
        pf::Point point;
        int32_t side;
    } rows[] = {{0, {200, 197}, 3},
                {1, {300, 150}, 0},
                {2, {400, 200}, 2},
                {3, {300, 250}, 1},
                {4, {200, 203}, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.index));
        // Neither 99 nor -1 is a valid answer, so a value the search failed to write would be
        // noticed.
        uint8_t index = 99;
        int32_t side = -1;
        uint8_t code = 0;
        pf::Point a{}, b{};
        loop.FindConnectionPoint(row.point.x, row.point.y, false, &a, &b, &code, &index, &side);
        EXPECT_EQ(index, row.index);
        EXPECT_EQ(side, row.side);
        EXPECT_EQ(code, loop.GetCodeOfPhase(row.index));
        // Code and index must lead back to each other, as a link end may be given by either.
        EXPECT_EQ(loop.GetPhaseOfCode(code), row.index);
    }
}

TEST_F(MapLoopTest, TheTwoPointsOfEachEndAreAsTheFormGivesThem) {
    MapLoop& loop = Make();
    // Ends 1 to 3 have two points 6 units apart, as wide as the gap between the phases, and the
    // pairs run clockwise: left to right on top, downwards on the right, right to left at the
    // bottom. Ends 0 and 4 have one point, given twice.
    struct Row {
        int32_t mode;
        uint8_t index;
        pf::Point one, two;
        int32_t side;
    } rows[] = {
        {0, 0, {200, 197}, {200, 197}, 3}, {0, 4, {200, 203}, {200, 203}, 3},
        {0, 1, {297, 150}, {303, 150}, 0}, {0, 2, {400, 197}, {400, 203}, 2},
        {0, 3, {303, 250}, {297, 250}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.index));
        workflow->SetDisplayMode(row.mode);
        const WfPosition end(row.index, 0, 0);
        pf::Point a{}, b{};
        int32_t side = -1;
        ASSERT_EQ(loop.GetConnectionPoint(&end, &a, &b, &side), 1);
        EXPECT_EQ(a, row.one);
        EXPECT_EQ(b, row.two);
        EXPECT_EQ(side, row.side);
    }
    // The highest index is 4. Anything above is refused with 0, and the caller's point keeps its
    // value.
    const WfPosition beyond(5, 0, 0);
    pf::Point untouched{7, 7};
    EXPECT_EQ(loop.GetConnectionPoint(&beyond, &untouched, nullptr, nullptr), 0);
    EXPECT_EQ(untouched, (pf::Point{7, 7}));
}

TEST_F(MapLoopTest, TiesGoToTheCandidateTheOrderOfTheSearchFavours) {
    MapLoop& loop = Make();
    // Points 0 (200, 197), 4 (200, 203), 1 (300, 150), 2 (400, 200), 3 (300, 250).
    struct Row {
        const char* what;
        pf::Point at;
        uint8_t index;
    } rows[] = {
        {"between 0 and 4", {190, 200}, 4},
        {"between 1 and 2, equally far", {350, 175}, 1},
        {"between 2 and 3, equally far", {350, 225}, 3},
        {"on point 2", {400, 200}, 2},
        {"on point 0", {200, 197}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        uint8_t index = 99;
        loop.FindConnectionPoint(row.at.x, row.at.y, false, nullptr, nullptr, nullptr, &index,
                                 nullptr);
        EXPECT_EQ(index, row.index);
    }
}

TEST_F(MapLoopTest, TheSideNearAPointIsTheDirectionTheConnectionSearchReports) {
    // A link's label asks for the side alone; it must be the direction the
    // whole search reports for the same point, in either form and for
    // either end, ties and far points included.
    MapLoop& loop = Make();
    for (const int32_t mode : {WfWorkflow::kPhased, WfWorkflow::kIcon}) {
        workflow->SetDisplayMode(mode);
        for (const bool origin : {false, true}) {
            // The steps of 7 and 9 give 29 by 34 points reaching 50 units beyond the phased body
            // on every side. ASSERT stops at the first difference instead of reporting hundreds.
            for (int32_t y = 100; y <= 300; y += 7) {
                for (int32_t x = 150; x <= 450; x += 9) {
                    int32_t direction = -1;
                    loop.FindConnectionPoint(x, y, origin, nullptr, nullptr, nullptr, nullptr,
                                             &direction);
                    ASSERT_EQ(loop.SideNearest(x, y, origin), direction)
                        << "mode " << mode << " origin " << origin << " at " << x << "," << y;
                }
            }
            // The first three are the ties of the phased form. For the far point the squares of
            // both distances add up to about 1.8 thousand million, not far below what a signed
            // 32-bit integer holds.
            for (const pf::Point at : {pf::Point{190, 200}, pf::Point{350, 175},
                                       pf::Point{350, 225}, pf::Point{-30000, 30000}}) {
                int32_t direction = -1;
                loop.FindConnectionPoint(at.x, at.y, origin, nullptr, nullptr, nullptr, nullptr,
                                         &direction);
                EXPECT_EQ(loop.SideNearest(at.x, at.y, origin), direction) << at.x << "," << at.y;
            }
        }
    }
}

TEST_F(MapLoopTest, AnIconicLoopTakesItsSizeFromTheIconAndOffersTheEndStatuses) {
    workflow->SetDisplayMode(WfWorkflow::kIcon);
    MapLoop& loop = Make();
    // The width read from the workflow depends on its display mode: 42 from the icon now, and 200
    // again once the mode is phased. The bounds add the same 4 units on each side as in the phased
    // form.
    EXPECT_EQ(workflow->GetWidth(), 42);
    EXPECT_EQ(workflow->GetHeight(), 42);
    EXPECT_EQ(BoundsOf(loop).Width(), 50);
    EXPECT_EQ(BoundsOf(loop).Height(), 50);
    // The phased size is kept for when the loop is phased again.
    workflow->SetDisplayMode(WfWorkflow::kPhased);
    EXPECT_EQ(workflow->GetWidth(), 200);
    workflow->SetDisplayMode(WfWorkflow::kIcon);

    FSM* machine = workflow->GetMachine();
    uint16_t count = 0;
    CodeList statuses = machine->GetStatuses(count);
    // The third status is read below, so there must be at least three.
    ASSERT_GE(count, 3);
    uint8_t code = 0;
    // 279 is the left edge of the icon, 300 - 21. At the same place the code depends on the origin
    // flag: statuses[2] when it is true, statuses[0] when it is false.
    loop.FindConnectionPoint(279, 200, true, nullptr, nullptr, &code, nullptr, nullptr);
    EXPECT_EQ(code, statuses[2]);
    loop.FindConnectionPoint(279, 200, false, nullptr, nullptr, &code, nullptr, nullptr);
    EXPECT_EQ(code, statuses[0]);
    // No phase cursors in the iconic form.
    EXPECT_EQ(loop.GetPhaseCursor(statuses[0]), nullptr);
}

TEST_F(MapLoopTest, AnIconFileThatCannotBeLoadedDrawsTheFirstIconButKeepsTheSettings) {
    workflow->SetIconKind(0);
    workflow->GetIconFile() = VString("nowhere.bmp");
    MapLoop& loop = Make();
    EXPECT_EQ(loop.GetOwnIcon(), icons.icons[0].get());
    // The fallback belongs to the fixture's set of icons, so a loop that took it for its own would
    // delete it a second time.
    EXPECT_FALSE(loop.OwnsIcon());
    EXPECT_EQ(workflow->GetIconKind(), 0);
    EXPECT_EQ(workflow->GetIconFile().Str(), "nowhere.bmp");
}

TEST_F(MapLoopTest, OverAConnectionPointThePartIsTheConnection) {
    MapLoop& loop = Make();
    // This point also lies on the edge of the body; the connection is preferred there, and the
    // body answers only away from the points.
    EXPECT_EQ(loop.HitPart(400, 200), hit::kConnection);
    EXPECT_EQ(loop.HitPart(300, 200), hit::kBody);
    EXPECT_EQ(loop.HitPart(50, 50), hit::kNone);
    // A status without states: still the connection part, but no end.
    EXPECT_EQ(loop.LacksConnection(400, 200), 0);
}

TEST_F(MapLoopTest, DefaultPhasesAreSolidDarkBlueQuadrantsWithAGapBetween) {
    MapLoop& loop = Make();
    // Colours keep blue in the high byte and red in the low one, so this value is dark blue.
    EXPECT_EQ(MapColor(9), 0x7F0000u);
    ASSERT_EQ(loop.Draw(&view.port, nullptr), 1);
    // The gap of 6 units, 297 to 303 across and 197 to 203 down, parts the body into four pieces
    // of 97 by 47. Only 200 of the 4559 pixels in each must be filled, which leaves the outline of
    // the phase open.
    const pf::Rect quadrants[4] = {
        {200, 150, 297, 197}, {303, 150, 400, 197}, {303, 203, 400, 250}, {200, 203, 297, 250}};
    for (const pf::Rect& q : quadrants) {
        SCOPED_TRACE(q.left * 1000 + q.top);
        EXPECT_GT(CountColour(view, q, 0x7F0000), 200);
    }
    // Nothing in the cross between them, nothing outside the body.
    EXPECT_EQ(CountColour(view, pf::Rect{297, 150, 303, 250}, 0x7F0000), 0);
    EXPECT_EQ(CountColour(view, pf::Rect{200, 197, 400, 203}, 0x7F0000), 0);
    // One row of pixels next to the body is left unchecked above and below.
    EXPECT_EQ(CountColour(view, pf::Rect{0, 0, 600, 149}, 0x7F0000), 0);
    EXPECT_EQ(CountColour(view, pf::Rect{0, 251, 600, 400}, 0x7F0000), 0);
}

TEST_F(MapLoopTest, HatchedPhasesTakeLinesThatShowOnTheirColour) {
    struct Row {
        int32_t colour;
        pf::ColorRef lines, ground;
    } rows[] = {{7, 0x7F7F7F, MapColor(7)}, {8, 0xC0C0C0, MapColor(8)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colour);
        // Both rounds paint into the same picture, so the lines of the first must be wiped out
        // before those of the second are counted.
        view.dc->FillRect(pf::Rect{0, 0, 600, 400}, view.background.GetPlatformBrush());
        MapLoop loop(&view, workflow);
        for (int32_t phase = 1; phase <= 4; ++phase) {
            // Phases count from 1 here, but the workflow's setters take them from 0.
            workflow->SetPhaseColour(phase - 1, row.colour);
            workflow->SetPhasePattern(phase - 1, 5);
        }
        loop.Draw(&view.port, nullptr);
        view.RemoveMapShape(&loop, true);
        const pf::Rect q{200, 150, 297, 197};
        EXPECT_GT(CountColour(view, q, row.lines), 20);
        // A white ground could not be told from the empty background, so it is not counted.
        if (row.ground != 0xFFFFFF) {
            EXPECT_GT(CountColour(view, q, row.ground), 20);
        }
        view.DropLabels();
    }
}

TEST_F(MapLoopTest, WithLeftPlusRightOddTheMiddleIsTruncatedTowardZero) {
    workflow->SetPosition(0, 200);
    workflow->SetWidth(201);  // left -101 (shift), right 100
    MapLoop& loop = Make();
    const pf::Rect b = BodyOf(loop);
    // -101 + 100 = -1, and dividing by 2 gives 0, where a shift to the right would give -1 and put
    // the middle one unit further left.
    EXPECT_EQ((b.left + b.right) / 2, 0);
}

TEST_F(MapLoopTest, TheColouredIconIsSharedByItsKeyAndLetGoWhenItMayChange) {
    workflow->SetDisplayMode(WfWorkflow::kIcon);
    MapLoop& loop = Make();
    // The icon is made by the first draw and not when the loop is made.
    ASSERT_EQ(loop.GetScaledIcon(), nullptr);
    loop.Draw(&view.port, nullptr);
    VBitMap* shared = loop.GetScaledIcon();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(view.cache.GetUseCount(shared), 1);

    WfWorkflow* second = NewWorkflow("Second", 100, 100);
    second->SetDisplayMode(WfWorkflow::kIcon);
    {
        MapLoop other(&view, second);
        other.Draw(&view.port, nullptr);
        // The second loop stands elsewhere and belongs to another workflow, yet gets the same
        // bitmap: place and owner are no part of the key.
        EXPECT_EQ(other.GetScaledIcon(), shared);
        EXPECT_EQ(view.cache.GetUseCount(shared), 2);
    }
    EXPECT_EQ(view.cache.GetUseCount(shared), 1);
    // A change of size (or of icon, colour or hatch) lets it go.
    loop.InvalidateSize();
    EXPECT_EQ(loop.GetScaledIcon(), nullptr);
    // The bitmap is gone by now; the pointer serves only as a key to ask the cache with and must
    // not be followed.
    EXPECT_EQ(view.cache.GetUseCount(shared), -1);  // the last user: deleted
}

TEST_F(MapLoopTest, PrintingAndMetafilesDrawAFreshIconAndLeaveTheCacheAlone) {
    workflow->SetDisplayMode(WfWorkflow::kIcon);
    MapLoop& loop = Make();
    loop.Draw(&view.port, nullptr);
    VBitMap* shared = loop.GetScaledIcon();
    ASSERT_NE(shared, nullptr);
    // Counted after the draw on the screen, so that any entry added by the metafile or the printer
    // would show.
    const size_t entries = view.cache.GetCount();

    auto meta = pf::DC::CreateMetafile();
    {
        MapPort port(meta.get());
        ASSERT_TRUE(port.Open());
        loop.Draw(&port, nullptr);
    }
    EXPECT_EQ(view.cache.GetUseCount(shared), 1);
    EXPECT_EQ(view.cache.GetCount(), entries);

    pf::PrinterSettings settings;
    settings.outputFile = testing::TempDir() + "quarvin_loop_print.pdf";
    settings.resolution = 72;
    auto printer = pf::DC::CreatePrinter(settings);
    ASSERT_NE(printer, nullptr);
    // The document must be started before a port is opened on the printer; the page and then the
    // document are ended while that port is still there.
    ASSERT_GT(printer->StartDoc("Map"), 0);
    {
        MapPort port(printer.get());
        ASSERT_TRUE(port.Open());
        EXPECT_TRUE(port.IsPrinting());
        loop.Draw(&port, nullptr);
        port.EndPage();
        port.EndDoc();
    }
    EXPECT_EQ(view.cache.GetUseCount(shared), 1);
    EXPECT_EQ(view.cache.GetCount(), entries);
    // The loop keeps its bitmap for the screen, so the next draw there need not make it again.
    EXPECT_EQ(loop.GetScaledIcon(), shared);
    std::filesystem::remove(settings.outputFile);
}

TEST_F(MapLoopTest, WithoutACacheTheIconIsStillDrawn) {
    view.withCache = false;
    workflow->SetDisplayMode(WfWorkflow::kIcon);
    MapLoop& loop = Make();
    loop.Draw(&view.port, nullptr);
    // With no cache to hold the bitmap, the loop keeps none after drawing.
    EXPECT_EQ(loop.GetScaledIcon(), nullptr);
    // The red square of the test's icon, inside the frame.
    EXPECT_GT(CountColour(view, pf::Rect{279, 179, 321, 221}, 0x0000FF), 100);
}

TEST_F(MapLoopTest, ThePhasePicturesAreLoadedByTheFirstLoop) {
    MapLoop& loop = Make();
    EXPECT_GE(MapLoop::LiveCount(), 1);
    for (int32_t phase = 1; phase <= 4; ++phase) {
        SCOPED_TRACE(phase);
        ASSERT_NE(MapLoop::GetPhasePicture(phase), nullptr);
        // Either kind of metafile will do, as long as the picture has been loaded.
        EXPECT_TRUE(MapLoop::GetPhasePicture(phase)->HasEnhancedMetafile() ||
                    MapLoop::GetPhasePicture(phase)->HasMetafile());
    }
    // Phases run from 1 to 4; a number beyond them gives null.
    EXPECT_EQ(MapLoop::GetPhasePicture(5), nullptr);
    (void)loop;
}

TEST_F(MapLoopTest, MadeEmptyItHasNoWorkflowAndNoBounds) {
    MapLoop empty;
    EXPECT_EQ(empty.GetWorkflow(), nullptr);
    EXPECT_STREQ(empty.GetRuntimeClass()->ClassName(), "MapLoop");
    VRectangle r;
    // Without a workflow there is nothing to measure, and the call reports this with 0.
    EXPECT_EQ(empty.ComputeBounds(&r), 0);
}

}  // namespace
