// The conditional, rendezvous and splitter shapes: their frames and the
// pictures their kind shares, drawing on screen and on paper, the points
// where link ends meet them, dragging, and their sheets and menus.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "NodeDoubles.h"
#include "platform/RuntimeClass.h"
#include "shapes/MapDiamond.h"
#include "shapes/MapRendezvous.h"
#include "shapes/MapSplitter.h"
#include "shapes/NodeMenu.h"

using namespace nodetest;

namespace {

// Drives the conditional, rendezvous and splitter shapes through their common base class and
// checks what they leave behind: pixels on the view, model positions, and the calls the view and
// its sheets recorded. The helpers turn a Kind into a model, a shape or the kind's shared
// pictures, and the fixture joins them by adding the model to its process and attaching the shape
// to its view. Shapes are locals of each test, so they go before the view and process they point
// to. The pictures are shared per kind across tests, so a shape that outlived its test would upset
// the counts checked here.
enum class Kind { kDiamond, kRendezvous, kSplitter };

// The splitter is the default case here and in the three switches below, so a new Kind passes
// silently as a splitter until each switch has a case for it.
const char* Name(Kind kind) {
    switch (kind) {
        case Kind::kDiamond:
            return "conditional";
        case Kind::kRendezvous:
            return "rendezvous";
        default:
            return "splitter";
    }
}

// Returns a bare pointer that no test deletes; Model() passes it straight on to the process.
WfComponent* NewModel(Kind kind) {
    switch (kind) {
        case Kind::kDiamond:
            return new WfConditional("C");
        case Kind::kRendezvous:
            return new WfRendezvous("R");
        default:
            return new WfSplitter("S");
    }
}

std::unique_ptr<MapPictureNode> NewShape(Kind kind, ShapeView* view, WfComponent* model) {
    switch (kind) {
        case Kind::kDiamond:
            return std::make_unique<MapDiamond>(view, model);
        case Kind::kRendezvous:
            return std::make_unique<MapRendezvous>(view, model);
        default:
            return std::make_unique<MapSplitter>(view, model);
    }
}

// Hands out a reference to the kind's shared record, not a copy, so asking again after a shape has
// come or gone shows the new state.
const MapPictureNode::KindPictures& PicturesOf(Kind kind) {
    switch (kind) {
        case Kind::kDiamond:
            return MapDiamond::GetPictures();
        case Kind::kRendezvous:
            return MapRendezvous::GetPictures();
        default:
            return MapSplitter::GetPictures();
    }
}

// Tests that loop over the kinds take them from here; a kind missing from this list is skipped
// without any failure.
const Kind kKinds[] = {Kind::kDiamond, Kind::kRendezvous, Kind::kSplitter};

// GoogleTest builds a new fixture for each test, so each starts with an unused view and an empty
// process. Members are destroyed in reverse order: the process goes first and the view last.
struct NodeFixture : ::testing::Test {
    NodeView view;
    WfBusProcess process;

    // With the default centre (100, 100) and a 28 by 28 frame, the node covers pixels 86 to 113
    // both ways, the numbers the pixel tests below are built on.
    WfComponent* Model(Kind kind, int16_t x = 100, int16_t y = 100) {
        WfComponent* model = NewModel(kind);
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        return model;
    }
    std::unique_ptr<MapPictureNode> Shape(Kind kind, int16_t x = 100, int16_t y = 100) {
        auto shape = NewShape(kind, &view, Model(kind, x, y));
        shape->SetView(&view);
        return shape;
    }
};

// The return-to-parent mark asked for, counted.
template <class Base>
class Counting : public Base {
public:
    using Base::Base;
    // Counts the request and then passes it on, so the mark is still drawn and the rest of the
    // drawing runs as it would without the counter.
    void DrawReturnMark(MapPort* port) override {
        ++marks;
        Base::DrawReturnMark(port);
    }
    int marks = 0;
};

// ------------------------------------------------------------ frames

using PictureNodeFrames = NodeFixture;

// Two shapes are alive at once because the size must not depend on being the one that loads the
// pictures.
TEST_F(PictureNodeFrames, TheFirstAndTheSecondOfEachKindGetTheBitmapsFrame) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(Name(kind));
        auto first = Shape(kind);
        auto second = Shape(kind, 200, 100);
        // A new conditional starts 30 by 30: still sized to the 28 by 28
        // picture while another conditional shape exists.
        for (MapPictureNode* shape : {first.get(), second.get()}) {
            EXPECT_EQ(shape->GetModel()->GetWidth(), 28);
            EXPECT_EQ(shape->GetModel()->GetHeight(), 28);
            VRectangle bounds;
            shape->GetBounds(&bounds, false);
            // 38 is the frame of 28 with 5 added on each side, so a node centred on 100 has bounds
            // from 81 to 119.
            EXPECT_EQ(bounds.GetRect().Width(), 38);
            EXPECT_EQ(bounds.GetRect().Height(), 38);
        }
    }
}

TEST_F(PictureNodeFrames, TheKindsPicturesLiveFromTheFirstShapeToTheLast) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(Name(kind));
        // Holds only if no shape of this kind is still alive, including any made by earlier tests
        // in the same run.
        EXPECT_FALSE(PicturesOf(kind).made);
        auto first = Shape(kind);
        ASSERT_TRUE(PicturesOf(kind).made);
        // Kept to compare addresses while the first shape lives; an equal address shows that the
        // second shape did not load its own copy.
        const VBitMap* mask = PicturesOf(kind).bitmaps.mask.get();
        {
            auto second = Shape(kind, 200, 100);
            EXPECT_EQ(PicturesOf(kind).alive, 2);
            EXPECT_EQ(PicturesOf(kind).bitmaps.mask.get(), mask);  // shared, not remade
        }
        EXPECT_TRUE(PicturesOf(kind).made);
        // The second shape went at the end of the block above, so this releases the last user and
        // the pictures must go with it.
        first.reset();
        EXPECT_FALSE(PicturesOf(kind).made);
        EXPECT_EQ(PicturesOf(kind).bitmaps.mask, nullptr);
        // The next shape makes them again.
        auto again = Shape(kind);
        EXPECT_TRUE(PicturesOf(kind).made);
    }
}

TEST(PictureNodeByName, TheRendezvousAndTheSplitterAreMadeByTheirClassNames) {
    for (const char* name : {"MapRendezvous", "MapSplitter"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<VObject> made(pf::CreateObject<VObject>(name));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetRuntimeClass()->ClassName(), name);
    }
    // Both objects made by name are destroyed by now. A count other than 0 would mean that making
    // a shape without a view or model and destroying it are not counted alike.
    EXPECT_EQ(MapRendezvous::GetPictures().alive, 0);
    // The conditional can't be made by its class name, so the lookup answers null.
    EXPECT_EQ(pf::CreateObject<VObject>("MapDiamond"), nullptr);
}

// ----------------------------------------------------------- drawing

using PictureNodeDrawing = NodeFixture;

TEST_F(PictureNodeDrawing, ThePicturesGroundStaysTransparentOnScreen) {
    const pf::Brush teal(0x808000);
    for (Kind kind : kKinds) {
        SCOPED_TRACE(Name(kind));
        // Painted again for each kind, since the picture of the kind before still lies on the same
        // spot. Teal differs from both the light grey ground and the view's white, so either one
        // showing through would be noticed.
        view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &teal);
        auto shape = Shape(kind);
        shape->Draw(&view.port, nullptr);
        // The frame is 86..113; its corner is the picture's light grey
        // ground, which shows the map; its middle is the picture.
        EXPECT_EQ(view.Pixel(86, 86), 0x808000u);
        EXPECT_NE(view.Pixel(100, 100), 0x808000u);
        EXPECT_NE(view.Pixel(100, 100), 0xC0C0C0u);
        // Nothing is drawn outside the frame.
        EXPECT_EQ(view.Pixel(84, 100), 0x808000u);
        EXPECT_EQ(view.Pixel(115, 100), 0x808000u);
    }
}

TEST_F(PictureNodeDrawing, TheSelectionMarkLiesFourBeyondTheFrame) {
    auto shape = Shape(Kind::kSplitter);
    shape->SetSelected(true, false);
    shape->Draw(&view.port, nullptr);
    // The dotted focus rectangle of 36 by 36 round the centre (82..117),
    // drawn one pixel inside it: its edges are 83 and 116.
    auto marked = [&](int32_t x0, int32_t y0, int32_t dx, int32_t dy) {
        // Counts the coloured pixels among 26 in a line from (x0, y0). Starting at 87 the run ends
        // at 112, clear of the corners at 83 and 116.
        int n = 0;
        for (int32_t i = 0; i < 26; ++i)
            if (view.Pixel(x0 + i * dx, y0 + i * dy) != 0xFFFFFFu) ++n;
        return n;
    };
    // A dotted line colours every other pixel, about 13 of 26, so asking for more than 8 does not
    // depend on which dot comes first.
    EXPECT_GT(marked(83, 87, 0, 1), 8);   // left edge
    EXPECT_GT(marked(87, 116, 1, 0), 8);  // bottom edge
    // The columns on both sides of the edge must be empty, which pins the mark to column 83 and to
    // a width of one pixel.
    EXPECT_EQ(marked(82, 87, 0, 1), 0);
    EXPECT_EQ(marked(84, 87, 0, 1), 0);
}

TEST_F(PictureNodeDrawing, AShapeBeingDraggedOrHiddenIsNotDrawn) {
    auto shape = Shape(Kind::kRendezvous);
    shape->BeginDrag(100, 100, 0, nullptr);
    // The press alone does not count as dragging; this move of one pixel does, and from here Draw
    // must answer 0.
    shape->DragTo(101, 100, nullptr, true);
    EXPECT_EQ(shape->Draw(&view.port, nullptr), 0);
    // The drag has to end before the shape is hidden, or the second 0 could still come from the
    // drag.
    shape->EndDrag(100, 100, nullptr);
    shape->GetModel()->SetShown(0);
    EXPECT_EQ(shape->Draw(&view.port, nullptr), 0);
    EXPECT_EQ(view.Pixel(100, 100), 0xFFFFFFu);
}

// The flow mark is part of the picture on screen, on paper and in an
// exported metafile alike.
TEST_F(PictureNodeDrawing, TheReturnMarkIsDrawnOnEverySurfaceAndNeverForAConditional) {
    struct Row {
        Kind kind;
        int16_t mode;
        int surface;  // 0 screen, 1 printer, 2 metafile
        int marks;
    };
    const Row rows[] = {
        {Kind::kRendezvous, 1, 0, 1}, {Kind::kRendezvous, 2, 1, 1}, {Kind::kRendezvous, 1, 1, 1},
        {Kind::kRendezvous, 1, 2, 1}, {Kind::kSplitter, 2, 0, 1},   {Kind::kSplitter, 1, 1, 1},
        {Kind::kSplitter, 2, 2, 1},   {Kind::kDiamond, 1, 0, 0},    {Kind::kDiamond, 1, 1, 0},
    };
    // Each row draws a fresh shape exactly once, so the count must match exactly: a mark drawn
    // twice fails just as a missing one does.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(Name(row.kind)) + " mode " + std::to_string(row.mode) +
                     (row.surface == 0   ? " on screen"
                      : row.surface == 1 ? " printed"
                                         : " recorded"));
        WfComponent* model = Model(row.kind);
        // The cast must succeed for the conditional's model too: it accepts a return mode like the
        // others, and its shape still has to leave the mark out.
        dynamic_cast<WfAnchor*>(model)->SetReturnMode(row.mode);
        std::unique_ptr<MapPictureNode> shape;
        // The base class has no counter, so its address is taken while the concrete type is known.
        // It stays valid after the move, which hands over ownership without moving the shape
        // itself.
        int* marks = nullptr;
        if (row.kind == Kind::kRendezvous) {
            auto s = std::make_unique<Counting<MapRendezvous>>(&view, model);
            marks = &s->marks;
            shape = std::move(s);
        } else if (row.kind == Kind::kSplitter) {
            auto s = std::make_unique<Counting<MapSplitter>>(&view, model);
            marks = &s->marks;
            shape = std::move(s);
        } else {
            auto s = std::make_unique<Counting<MapDiamond>>(&view, model);
            marks = &s->marks;
            shape = std::move(s);
        }
        if (row.surface == 1) {
            // Lives just for this branch; leaving it ends the page and the document and removes
            // the PDF file.
            PaperPort paper;
            ASSERT_NE(paper.port, nullptr);
            ASSERT_TRUE(paper.port->IsPrinting());
            EXPECT_EQ(shape->Draw(paper.port.get(), nullptr), 1);
        } else if (row.surface == 2) {
            auto meta = pf::DC::CreateMetafile();
            // Declared after the metafile it draws into, so it is destroyed first and does not
            // outlive the context it points to.
            MapPort port(meta.get());
            ASSERT_TRUE(port.Open());
            ASSERT_TRUE(port.IsMetafile());
            EXPECT_EQ(shape->Draw(&port, nullptr), 1);
            port.Close();
        } else {
            EXPECT_EQ(shape->Draw(&view.port, nullptr), 1);
        }
        EXPECT_EQ(*marks, row.marks);
    }
}

TEST_F(PictureNodeDrawing, OnScreenTheReturnMarkSitsInTheBottomRightCorner) {
    WfComponent* model = Model(Kind::kRendezvous);
    dynamic_cast<WfAnchor*>(model)->SetReturnMode(1);
    MapRendezvous shape(&view, model);
    shape.SetView(&view);
    shape.Draw(&view.port, nullptr);
    // Bounds 81..118: the mark ends one inside the bottom-right corner.
    int inCorner = 0;
    // Counts pixels from 105 to 117 that lie beyond 113 in x or y. They are outside the picture's
    // frame, so with the shape unselected the return mark is what can colour them.
    for (int32_t y = 105; y < 118; ++y)
        for (int32_t x = 105; x < 118; ++x)
            if (view.Pixel(x, y) != 0xFFFFFFu && (x > 113 || y > 113)) ++inCorner;
    EXPECT_GT(inCorner, 0);
}

// ------------------------------------------------- connection points

using PictureNodeEnds = NodeFixture;

TEST_F(PictureNodeEnds, EachSideHasItsPointOrSegment) {
    // Sides are indexed top 0, left 1, bottom 2, right 3, but directions run top 0, bottom 1,
    // right 2, left 3. The two agree for the top alone, so mixing them up fails on the other
    // sides.
    struct Row {
        Kind kind;
        uint8_t index;
        // A conditional gives one point twice, while the other two give a segment of 6 centred on
        // the side. Segments run clockwise: along the top from (97, 86) to (103, 86), down the
        // right, back along the bottom and up the left. The conditional's far sides lie at 112,
        // where the others have 114.
        pf::Point first, second;
        int32_t direction;
    };
    // Centre (100, 100), 28 by 28.
    const Row rows[] = {
        {Kind::kDiamond, 0, {99, 86}, {99, 86}, 0},
        {Kind::kDiamond, 1, {86, 99}, {86, 99}, 3},
        {Kind::kDiamond, 2, {99, 112}, {99, 112}, 1},
        {Kind::kDiamond, 3, {112, 99}, {112, 99}, 2},
        {Kind::kRendezvous, 0, {97, 86}, {103, 86}, 0},
        {Kind::kRendezvous, 1, {86, 103}, {86, 97}, 3},
        {Kind::kRendezvous, 2, {103, 114}, {97, 114}, 1},
        {Kind::kRendezvous, 3, {114, 97}, {114, 103}, 2},
        {Kind::kSplitter, 0, {97, 86}, {103, 86}, 0},
        {Kind::kSplitter, 3, {114, 97}, {114, 103}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(Name(row.kind)) + " side " + std::to_string(row.index));
        auto shape = Shape(row.kind);
        const WfPosition end(row.index, 0, 0);
        // No row expects -1, so an output that is left unwritten shows up as a mismatch.
        pf::Point a{-1, -1}, b{-1, -1};
        int32_t direction = -1;
        ASSERT_EQ(shape->GetConnectionPoint(&end, &a, &b, &direction), 1);
        EXPECT_EQ(a.x, row.first.x);
        EXPECT_EQ(a.y, row.first.y);
        EXPECT_EQ(b.x, row.second.x);
        EXPECT_EQ(b.y, row.second.y);
        EXPECT_EQ(direction, row.direction);
    }
}

TEST_F(PictureNodeEnds, AnotherIndexAnswersNothingAndLeavesTheOutputs) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(Name(kind));
        auto shape = Shape(kind);
        // The four sides use 0 to 3, so 4 is the first index past them.
        const WfPosition end(4, 0, 0);
        pf::Point a{-7, -7}, b{-7, -7};
        int32_t direction = -7;
        EXPECT_EQ(shape->GetConnectionPoint(&end, &a, &b, &direction), 0);
        EXPECT_EQ(a.x, -7);
        EXPECT_EQ(b.y, -7);
        EXPECT_EQ(direction, -7);
        // With no outputs to write to, the call must find that the index is unknown before it
        // touches any of the pointers.
        EXPECT_EQ(shape->GetConnectionPoint(&end, nullptr, nullptr, nullptr), 0);
    }
}

TEST(PictureNodeSides, TheNearestMidpointWinsAndTiesGoAsLinksHaveAlwaysGone) {
    // Ties are settled in a fixed order that the rows pin down: bottom beats left, and left beats
    // top and right. In the 6 by 18 row the point (0, -4) is exactly 5 away from the midpoints
    // (-3, 0), (0, -9) and (3, 0), and left is chosen.
    struct Row {
        const char* name;
        int32_t w, h, x, y;
        uint8_t index;
        int32_t direction;
    };
    // Centre (0, 0).
    const Row rows[] = {
        {"nearest the top", 28, 28, 2, -20, 0, 0},
        {"nearest the right", 28, 28, 30, 3, 3, 2},
        {"left and bottom as near: bottom", 28, 28, -14, 14, 2, 1},
        {"left, top and right as near: left", 6, 18, 0, -4, 1, 3},
        {"on the top midpoint", 28, 28, 0, -14, 0, 0},
        {"left and top as near: left", 28, 28, -14, -14, 1, 3},
        {"far outside (the sums wrap as unsigned)", 28, 28, -40000, 10, 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 9 is neither a side nor a direction, so a result that was not written can't pass for a
        // right one.
        uint8_t index = 9;
        int32_t direction = 9;
        MapPictureNode::NearestSide(0, 0, row.w, row.h, row.x, row.y, &index, &direction);
        EXPECT_EQ(index, row.index);
        EXPECT_EQ(direction, row.direction);
    }
}

TEST_F(PictureNodeEnds, ALinkEndIsMadeAtTheNearestSideWithNoCode) {
    auto shape = Shape(Kind::kRendezvous);
    pf::Point a, b;
    uint8_t code = 9, index = 9;
    int32_t direction = 9;
    // The point (100, 60) lies straight above the node, so the top wins and the segment is the
    // same 97 to 103 that the index lookup gives for side 0. The code starts at 9 to show that it
    // is really set to 0.
    EXPECT_EQ(shape->FindConnectionPoint(100, 60, true, &a, &b, &code, &index, &direction), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(a.x, 97);
    EXPECT_EQ(b.x, 103);
    // (140, 100) is 26 from the right midpoint (114, 100) and farther from the others, hence side
    // 3. The caller owns the end it gets.
    std::unique_ptr<WfPosition> end = shape->MakeLinkEnd(140, 100, false);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetSide(), 3);
}

TEST_F(PictureNodeEnds, HitPartsOfTheShape) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(Name(kind));
        auto shape = Shape(kind);
        EXPECT_EQ(shape->HitPart(100, 100), hit::kBody);
        // This point also lies on the frame's edge, so the connection has to win over the body
        // there.
        EXPECT_EQ(shape->HitPart(100, 86), hit::kConnection);  // the top midpoint
        EXPECT_EQ(shape->HitPart(84, 84), hit::kNone);
        // The near zone spans 82 to 117, so 83 is inside although it is three pixels left of the
        // frame, and 81 is just outside.
        EXPECT_EQ(shape->HitTest(83, 100, hit::kNear), 1);  // 36 by 36 round the centre
        EXPECT_EQ(shape->HitTest(81, 100, hit::kNear), 0);
        EXPECT_EQ(shape->HitTest(100, 100, 2), 0);
        // Comes last because the shape stays hidden from here on; even its middle then answers 0.
        shape->GetModel()->SetShown(0);
        EXPECT_EQ(shape->HitTest(100, 100, hit::kBody), 0);
    }
}

// -------------------------------------------------------------- drag

using PictureNodeDrag = NodeFixture;

TEST_F(PictureNodeDrag, ADragMovesTheModelAndInvalidatesBothPlaces) {
    auto shape = Shape(Kind::kDiamond);
    // Starts at a value the call must overwrite, since 0 is the expected handle.
    int32_t handle = 7;
    EXPECT_EQ(shape->BeginDrag(100, 100, 0, &handle), 1);
    EXPECT_EQ(handle, 0);
    EXPECT_FALSE(shape->IsDragging());
    shape->DragTo(120, 110, &view.port, false);
    EXPECT_TRUE(shape->IsDragging());
    // A second move makes the drag take away an outline it drew itself, not just the last one at
    // the release.
    shape->DragTo(150, 130, &view.port, false);
    // Drops what was recorded during the moves, so the two rectangles below come from the release
    // alone.
    view.invalidated.clear();
    shape->EndDrag(150, 130, &view.port);
    EXPECT_FALSE(shape->IsDragging());
    VLocation at;
    shape->GetModel()->GetPosition(at);
    EXPECT_EQ(at.GetX(), 150);
    EXPECT_EQ(at.GetY(), 130);
    ASSERT_EQ(view.invalidated.size(), 2u);
    // The new place comes first and the old one second. Each reaches 19 from its centre, half the
    // frame plus the margin of 5: 150 - 19 = 131 and 150 + 19 = 169.
    EXPECT_EQ(view.invalidated[0], (pf::Rect{131, 111, 169, 149}));
    EXPECT_EQ(view.invalidated[1], (pf::Rect{81, 81, 119, 119}));
    // The outlines drawn in exclusive-or mode took themselves away.
    for (int32_t y = 0; y < 300; y += 3)
        for (int32_t x = 0; x < 400; x += 3)
            ASSERT_EQ(view.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
}

TEST_F(PictureNodeDrag, APressAndReleaseWithoutMovingChangesNothing) {
    auto shape = Shape(Kind::kSplitter);
    shape->BeginDrag(100, 100, 0, nullptr);
    view.invalidated.clear();
    // The release point differs from the press, yet without a DragTo between them it must not be
    // taken as a move.
    shape->EndDrag(140, 140, &view.port);
    VLocation at;
    shape->GetModel()->GetPosition(at);
    EXPECT_EQ(at.GetX(), 100);
    EXPECT_TRUE(view.invalidated.empty());
}

// ---------------------------------------------------- sheets and menus

using PictureNodeSheets = NodeFixture;

TEST_F(PictureNodeSheets, TheConditionalsSheetOpensOnTheGivenPageAndMarksTheProcess) {
    auto shape = Shape(Kind::kDiamond);
    auto* diamond = dynamic_cast<MapDiamond*>(shape.get());
    // Clears the flag first, so that a change seen later can come only from the sheet.
    process.SetModified(0, 0);
    // Puts something into the history, without which the checks that it is kept and then dropped
    // would prove nothing.
    view.undo.Record(undo::kResize, diamond);
    // Pages are counted from 1 here and from 0 by the sheet, so 2 arrives as 1. The sheet double
    // answers false until confirm is set, which stands for Cancel.
    diamond->ShowProperties(2);
    EXPECT_EQ(view.nodeSheets.conditionalRuns, 1);
    EXPECT_EQ(view.nodeSheets.lastStartPage, 1);
    EXPECT_EQ(view.nodeSheets.conditional, shape->GetModel());
    // Cancelled: nothing changes.
    EXPECT_EQ(process.IsModified(), 0);
    EXPECT_TRUE(view.undo.HasHistory());
    // Without a page it opens where it was; confirmed, the history goes.
    view.nodeSheets.confirm = true;
    // 0 means that no page was asked for, so the sheet gets the 1 remembered from the last call.
    diamond->ShowProperties(0);
    EXPECT_EQ(view.nodeSheets.lastStartPage, 1);
    EXPECT_NE(process.IsModified(), 0);
    EXPECT_FALSE(view.undo.HasHistory());
}

TEST_F(PictureNodeSheets, TheRendezvousSheetSetsTheTriggerOfEverySelectedRendezvous) {
    auto first = Shape(Kind::kRendezvous);
    auto second = Shape(Kind::kRendezvous, 200, 100);
    auto* a = dynamic_cast<MapRendezvous*>(first.get());
    auto* b = dynamic_cast<MapRendezvous*>(second.get());
    // Both start on Any, so that the All chosen in the sheet is a visible change for each of them.
    a->GetRendezvous()->SetTriggerMode(WfRendezvous::kTriggerAny);
    b->GetRendezvous()->SetTriggerMode(WfRendezvous::kTriggerAny);
    view.Select({a, b});
    view.nodeSheets.confirm = true;
    view.nodeSheets.chosenTrigger = WfRendezvous::kTriggerAll;
    process.SetModified(0, 0);
    process.SetNeedsCheck(0);  // as after a check
    // Called on one shape, but the answer must reach both. The trigger goes in as the current
    // value and comes back as the chosen one through the same argument, which is why the double
    // notes it before writing.
    a->ShowProperties(0);
    ASSERT_EQ(view.nodeSheets.rendezvousRuns, 1);
    EXPECT_EQ(view.nodeSheets.rendezvousList.size(), 2u);  // so only "General" is shown
    EXPECT_EQ(view.nodeSheets.startTrigger, WfRendezvous::kTriggerAny);
    EXPECT_EQ(a->GetRendezvous()->GetTriggerMode(), WfRendezvous::kTriggerAll);
    EXPECT_EQ(b->GetRendezvous()->GetTriggerMode(), WfRendezvous::kTriggerAll);
    EXPECT_NE(process.IsModified(), 0);
    // Any or All changes what the check makes of the paths: checked again.
    EXPECT_NE(process.NeedsCheck(), 0);
}

TEST_F(PictureNodeSheets, TheRendezvousSheetIsForItAloneInAGroupAndForNoMixedSelection) {
    auto rendezvous = Shape(Kind::kRendezvous);
    auto other = Shape(Kind::kSplitter, 200, 100);
    auto* r = dynamic_cast<MapRendezvous*>(rendezvous.get());
    view.Select({r, other.get()});
    r->ShowProperties(0);
    EXPECT_EQ(view.nodeSheets.rendezvousRuns, 0);
    // Inside a group, the selection does not count.
    r->GetModel()->SetGroupId(77);
    // The mixed selection that blocked the sheet a moment ago is still in place, so its opening
    // now shows that the group id made the difference.
    r->ShowProperties(0);
    ASSERT_EQ(view.nodeSheets.rendezvousRuns, 1);
    ASSERT_EQ(view.nodeSheets.rendezvousList.size(), 1u);
    EXPECT_EQ(view.nodeSheets.rendezvousList[0], r);
    // Cancelled: the trigger stays.
    EXPECT_EQ(r->GetRendezvous()->GetTriggerMode(), WfRendezvous::kTriggerAll);
}

using PictureNodeMenus = NodeFixture;

TEST_F(PictureNodeMenus, TheConditionalAndTheSplitterShowTheirMenuForOneSelectedShape) {
    for (Kind kind : {Kind::kDiamond, Kind::kSplitter}) {
        SCOPED_TRACE(Name(kind));
        // Select() calls every entry in view.shapes, so a pointer left from the last round would
        // be used after its shape was destroyed.
        view.shapes.clear();  // the shapes of the last round are gone
        view.menus.clear();
        view.popups.clear();
        auto shape = Shape(kind);
        auto other = Shape(Kind::kRendezvous, 200, 100);
        view.Select({shape.get(), other.get()});
        // With two shapes selected the call must return without asking the view for a menu.
        shape->ShowContextMenu(10, 20);
        EXPECT_TRUE(view.menus.empty());
        view.Select({shape.get()});
        view.canDelete = 0;
        shape->ShowContextMenu(10, 20);
        ASSERT_EQ(view.menus.size(), 1u);
        EXPECT_EQ(view.menus[0].menuId, kind == Kind::kDiamond ? 124 : 125);
        EXPECT_EQ(view.menus[0].x, 10);
        EXPECT_FALSE(view.menus[0].canDelete);
        // The view stores a copy of each popup as it is shown, so the gray states can still be
        // read after the call has ended.
        const pf::MenuItem& popup = view.popups[0];
        EXPECT_EQ(popup.text, kind == Kind::kDiamond ? "CONDITIONAL" : "SPLITTER");
        EXPECT_TRUE(nodemenu::IsGrayed(popup, 57635));
        EXPECT_TRUE(nodemenu::IsGrayed(popup, 32810));
        EXPECT_FALSE(nodemenu::IsGrayed(popup, 57634));
        view.canDelete = 1;
        // The records are not cleared in between, so this popup is the second one. Its states must
        // follow canDelete anew, not repeat those of the first.
        shape->ShowContextMenu(10, 20);
        ASSERT_EQ(view.popups.size(), 2u);
        EXPECT_FALSE(nodemenu::IsGrayed(view.popups[1], 57635));
        EXPECT_FALSE(nodemenu::IsGrayed(view.popups[1], 32810));
    }
}

TEST_F(PictureNodeMenus, TheRendezvousMenuChecksItsTriggerAndItsReturnMode) {
    struct Row {
        int32_t trigger;
        int16_t mode;
        int32_t checkedFlow;  // 0 for none
    };
    // Return modes 0, 1 and 2 check commands 33002, 33003 and 33004 in that order. Mode 2 appears
    // with both triggers to show that the two settings are checked independently.
    const Row rows[] = {{0, 0, 33002}, {1, 1, 33003}, {1, 2, 33004}, {0, 2, 33004}};
    for (const Row& row : rows) {
        SCOPED_TRACE("trigger " + std::to_string(row.trigger) + " mode " +
                     std::to_string(row.mode));
        view.shapes.clear();  // the shapes of the last round are gone
        view.popups.clear();
        auto shape = Shape(Kind::kRendezvous);
        auto* r = dynamic_cast<MapRendezvous*>(shape.get());
        r->GetRendezvous()->SetTriggerMode(row.trigger);
        r->GetRendezvous()->SetReturnMode(row.mode);
        view.Select({r});
        r->ShowContextMenu(5, 5);
        ASSERT_EQ(view.popups.size(), 1u);
        const pf::MenuItem& popup = view.popups[0];
        EXPECT_EQ(nodemenu::IsChecked(popup, 32933), row.trigger == 0);
        EXPECT_EQ(nodemenu::IsChecked(popup, 32934), row.trigger != 0);
        // Goes through the three flow commands, so a check mark left on a second one fails as well
        // as a missing one.
        for (int32_t command : {33002, 33003, 33004})
            EXPECT_EQ(nodemenu::IsChecked(popup, command), command == row.checkedFlow) << command;
    }
}

TEST_F(PictureNodeMenus, TheRendezvousMenuNeedsEverySelectedShapeToBeARendezvous) {
    auto a = Shape(Kind::kRendezvous);
    auto b = Shape(Kind::kRendezvous, 200, 100);
    auto c = Shape(Kind::kDiamond, 300, 100);
    // Unlike the conditional and the splitter, a rendezvous shows its menu for several shapes,
    // provided they are of its own kind.
    view.Select({a.get(), b.get()});
    a->ShowContextMenu(0, 0);
    EXPECT_EQ(view.menus.size(), 1u);
    view.Select({a.get(), c.get()});
    a->ShowContextMenu(0, 0);
    // The list was not cleared, so a count still at 1 means that the mixed selection brought up no
    // second menu.
    EXPECT_EQ(view.menus.size(), 1u);
}

}  // namespace
