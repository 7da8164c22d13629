// The map shape base: bounds, selection with groups, the shown toggle, the
// XOR drag and its undo, fonts, metafile text layout and the bitmap helpers.
#include <gtest/gtest.h>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "ShapeDoubles.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "shapes/MapPort.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapLinkLabel.h"

using namespace shapetest;

namespace {

// Shapes are built here over real model components and a view double, whose registry, undo entry,
// port and list of invalidated areas the tests inspect. Components are handed to the process,
// while the shapes belong to the fixture.
struct NodeFixture : ::testing::Test {
    FakeView view;
    WfBusProcess process;
    // The component of the node made last. A test that needs an earlier one has to copy this
    // pointer before it calls MakeNode again.
    WfConditional* model = nullptr;

    TestNode* MakeNode(int16_t x, int16_t y, int16_t w, int16_t h) {
        model = new WfConditional("C");
        process.AddNewComponent(model);
        // The position is the centre, not a corner: (100, 80) with 40 by 20 gives the bounds 80,
        // 70, 120, 90.
        model->SetPosition(x, y);
        model->SetWidth(w);
        model->SetHeight(h);
        auto* node = new TestNode(&view, model);
        node->SetView(&view);
        owned.emplace_back(node);
        return node;
    }
    // Declared after the view and the process, so the shapes go before them. They take themselves
    // out of the view's registry when destroyed and need it alive at that moment; TearDown does
    // the same explicitly.
    std::vector<std::unique_ptr<MapShape>> owned;
    void TearDown() override { owned.clear(); }
};

using MapShapeTest = NodeFixture;

TEST_F(MapShapeTest, BoundsAreTheModelsCentreAndSizeAndFollowAMove) {
    TestNode* node = MakeNode(100, 80, 40, 20);
    VRectangle r;
    EXPECT_EQ(node->GetBounds(&r, true), 1);
    // Half the size to each side of the centre: 100 - 20 = 80 and 100 + 20 = 120 across, 80 - 10 =
    // 70 and 80 + 10 = 90 down.
    EXPECT_EQ(r.GetRect(), (pf::Rect{80, 70, 120, 90}));
    model->SetPosition(200, 100);
    // The model moves without the shape's help, so the shape is told that its position is out of
    // date before the bounds are asked for again.
    node->InvalidatePosition();
    node->GetBounds(&r, true);
    EXPECT_EQ(r.GetRect(), (pf::Rect{180, 90, 220, 110}));
}

TEST_F(MapShapeTest, BoundsThatTouchARectangleIntersectIt) {
    TestNode* node = MakeNode(100, 80, 40, 20);  // 80, 70, 120, 90
    // With a leading 0 the four numbers are corners, not position and size. Edges count as part of
    // both rectangles: sharing x = 120 or the single corner (80, 70) is enough, while one unit
    // further away is not.
    EXPECT_EQ(node->Intersects(VRectangle(0, 120, 90, 150, 100)), 1);
    EXPECT_EQ(node->Intersects(VRectangle(0, 121, 70, 150, 90)), 0);
    EXPECT_EQ(node->Intersects(VRectangle(0, 0, 0, 80, 70)), 1);
    EXPECT_EQ(node->Intersects(VRectangle(0, 0, 0, 79, 69)), 0);
}

TEST_F(MapShapeTest, EveryChangeOfBoundsTellsTheRegistry) {
    TestNode* node = MakeNode(100, 80, 40, 20);
    // The count is taken anew before each step, so that every step has to raise it by itself and
    // cannot pass on the strength of an earlier one.
    int before = view.registry.boundsChanges;
    node->BeginDrag(100, 80, 0, nullptr);
    node->DragTo(110, 90, &view.port, false);
    EXPECT_GT(view.registry.boundsChanges, before);
    before = view.registry.boundsChanges;
    node->EndDrag(120, 90, &view.port);
    EXPECT_GT(view.registry.boundsChanges, before);
    before = view.registry.boundsChanges;
    node->InvalidateSize();
    EXPECT_GT(view.registry.boundsChanges, before);
}

TEST_F(MapShapeTest, PressAndReleaseWithoutMoveLeavesTheModelAndInvalidatesNothing) {
    TestNode* node = MakeNode(100, 80, 40, 20);
    view.invalidated.clear();
    int32_t handle = -1;
    // The press is inside the shape but off its centre. It answers 1 and writes handle 0 over the
    // -1 put there before.
    EXPECT_EQ(node->BeginDrag(105, 85, 0, &handle), 1);
    EXPECT_EQ(handle, 0);
    // The release is far from the press, yet without a DragTo in between it is no move: the point
    // given to EndDrag is then not used for the position.
    EXPECT_EQ(node->EndDrag(140, 120, &view.port), 1);
    EXPECT_EQ(model->GetX(), 100);
    EXPECT_EQ(model->GetY(), 80);
    EXPECT_TRUE(view.invalidated.empty());
    EXPECT_FALSE(node->IsDragging());
}

TEST_F(MapShapeTest, ADragMovesByThePointersWayAndInvalidatesOldAndNewBounds) {
    TestNode* node = MakeNode(100, 80, 40, 20);
    // Pressed 5 right of and 5 below the centre. The shape must keep that distance and not jump
    // with its centre to the pointer.
    node->BeginDrag(105, 85, 0, nullptr);
    node->DragTo(115, 90, &view.port, false);
    view.invalidated.clear();
    // The way is counted from press to release: 125 - 105 = 20 and 95 - 85 = 10, so the centre
    // goes from (100, 80) to (120, 90). The DragTo before it only made this a move.
    node->EndDrag(125, 95, &view.port);
    EXPECT_EQ(model->GetX(), 120);
    EXPECT_EQ(model->GetY(), 90);
    ASSERT_EQ(view.invalidated.size(), 2u);
    // The new bounds come first and the old ones second; UndoMove, tested below, reports the area
    // left before the one reached.
    EXPECT_EQ(view.invalidated[0], (pf::Rect{100, 80, 140, 100}));
    EXPECT_EQ(view.invalidated[1], (pf::Rect{80, 70, 120, 90}));
    // The XOR mode used for the drag outline must not stay behind in the port, or later drawing
    // would be combined with the ground.
    EXPECT_EQ(view.port.GetDrawMode(), pf::rop2::kCopyPen);
}

TEST_F(MapShapeTest, UndoMoveTwiceReturnsToWhereTheDragEnded) {
    TestNode* node = MakeNode(100, 80, 40, 20);
    node->BeginDrag(100, 80, 0, nullptr);
    node->DragTo(130, 100, &view.port, false);
    node->EndDrag(150, 110, &view.port);
    ASSERT_EQ(model->GetX(), 150);
    // One undo swaps the present position with the kept one, so the next call goes forward again:
    // (150, 110) to (100, 80) and back.
    node->UndoMove();
    EXPECT_EQ(model->GetX(), 100);
    EXPECT_EQ(model->GetY(), 80);
    view.invalidated.clear();
    node->UndoMove();
    EXPECT_EQ(model->GetX(), 150);
    EXPECT_EQ(model->GetY(), 110);
    // The area left and the area reached.
    ASSERT_EQ(view.invalidated.size(), 2u);
    EXPECT_EQ(view.invalidated[0], (pf::Rect{80, 70, 120, 90}));
    EXPECT_EQ(view.invalidated[1], (pf::Rect{130, 100, 170, 120}));
}

TEST_F(MapShapeTest, AShapeWhoseShownWordIsZeroCannotBeSelected) {
    TestNode* node = MakeNode(100, 80, 40, 20);
    model->SetShown(0);
    // Asked to select with propagation, the shape leaves its state as it was, since the model says
    // it is not shown.
    node->SetSelected(true, true);
    EXPECT_FALSE(node->IsSelected());
}

TEST_F(MapShapeTest, SelectingAMemberOfAGroupShownInTheViewSelectsTheGroup) {
    TestNode* group = MakeNode(200, 200, 100, 100);
    // Copied because the next MakeNode points model at the member's component.
    WfComponent* groupModel = model;
    TestNode* member = MakeNode(200, 200, 20, 20);
    model->SetGroupId(groupModel->GetId());
    // The second argument lets the selection pass on to the group. The member itself then stays
    // unselected, so the group stands for it.
    member->SetSelected(true, true);
    EXPECT_TRUE(group->IsSelected());
    EXPECT_FALSE(member->IsSelected());
    // Without propagation the member itself.
    member->SetSelected(true, false);
    EXPECT_TRUE(member->IsSelected());
    // A group shown in another view is not taken.
    FakeView other;
    TestNode* lone = MakeNode(10, 10, 20, 20);
    model->SetGroupId(groupModel->GetId());
    // Clears what the first part left selected; otherwise the last check on the group could not
    // tell an old selection from a new one.
    group->SetSelected(false, false);
    group->SetView(&other);
    lone->SetSelected(true, true);
    EXPECT_TRUE(lone->IsSelected());
    EXPECT_FALSE(group->IsSelected());
    // The other view is a local and goes at the end of this body, before TearDown destroys the
    // group. The group has to point at the fixture's view again by then.
    group->SetView(&view);
}

TEST_F(MapShapeTest, ToggleShownFlipsAnOwnSettingAndLeavesOneThatFollowsTheProcess) {
    TestNode* node = MakeNode(100, 80, 40, 20);
    // The top bit marks a setting that follows the process, and ToggleShown leaves such a word
    // alone. The field is a signed 16-bit one, hence the cast here and the cast back to unsigned
    // for the comparison.
    model->SetShown(static_cast<int16_t>(0x8001));
    node->ToggleShown();
    EXPECT_EQ(static_cast<uint16_t>(model->GetShown()), 0x8001);
    model->SetShown(1);
    node->SetSelected(true, false);
    // Going from 1 to 0 also takes the selection away, in line with the rule that a shape not
    // shown cannot be selected. Toggling back restores the 1.
    node->ToggleShown();
    EXPECT_EQ(model->GetShown(), 0);
    EXPECT_FALSE(node->IsSelected());
    node->ToggleShown();
    EXPECT_EQ(model->GetShown(), 1);
}

TEST_F(MapShapeTest, AMemberMarkingItsGroupDirtyHasTheGroupRecomputedOnce) {
    TestNode* group = MakeNode(200, 200, 100, 100);
    const uint16_t groupId = model->GetId();
    TestNode* member = MakeNode(200, 200, 20, 20);
    model->SetGroupId(groupId);
    VRectangle r;
    member->GetBounds(&r, true);
    // Joining the group has left it out of date, so the first request recomputes it. The second
    // finds nothing changed and the counter stays at 1.
    EXPECT_EQ(group->groupRecomputes, 1);
    member->GetBounds(&r, true);
    EXPECT_EQ(group->groupRecomputes, 1);
    member->InvalidateSize();
    // With false the member's bounds are answered without bringing the group up to date. The mark
    // stays set, and the next call with true does the recomputing that was put off.
    member->GetBounds(&r, false);
    EXPECT_EQ(group->groupRecomputes, 1);
    member->GetBounds(&r, true);
    EXPECT_EQ(group->groupRecomputes, 2);
}

TEST_F(MapShapeTest, EnclosingGroupsAreWalkedOutwardAndACycleEndsTheWalk) {
    TestNode* outer = MakeNode(0, 0, 10, 10);
    WfComponent* outerModel = model;
    TestNode* inner = MakeNode(0, 0, 10, 10);
    WfComponent* innerModel = model;
    TestNode* leaf = MakeNode(0, 0, 10, 10);
    model->SetGroupId(innerModel->GetId());
    innerModel->SetGroupId(outerModel->GetId());
    std::vector<MapShape*> chain;
    EXPECT_EQ(leaf->GetEnclosingGroups(&chain), 2);
    // Nearest group first, the outermost last, and the leaf itself is not in the list.
    // GetOutermostGroup gives the same shape as the last entry.
    EXPECT_EQ(chain, (std::vector<MapShape*>{inner, outer}));
    EXPECT_EQ(leaf->GetOutermostGroup(), outer);
    // A damaged map: the outer group inside the inner one.
    outerModel->SetGroupId(innerModel->GetId());
    // From the leaf the walk meets inner, then outer, then inner again, and stops there with 2
    // counted. The list may be null when just the number is wanted.
    EXPECT_EQ(leaf->GetEnclosingGroups(nullptr), 2);
}

TEST_F(MapShapeTest, AShapeMadeInAGroupsOwnWindowBelongsToThatGroup) {
    // Stands for a view that shows the inside of group 77. Making the shape is enough to write
    // that id into the model; no call on the shape follows.
    view.groupWindow = 77;
    auto* text = new WfFreeText("t", WfComponent::kFreeText);
    process.AddNewComponent(text);
    MapFreeText shape(&view, text);
    EXPECT_EQ(text->GetGroupId(), 77);
}

TEST_F(MapShapeTest, DestroyingAShapeTakesItOutOfTheRegistryAndTheUndoEntry) {
    TestNode* node = MakeNode(100, 80, 40, 20);
    view.undo.Begin(undo::kMove);
    // The entry must be closed and hold this shape first, so that HasHistory turning false below
    // is the work of the destructor. The shape was the one thing recorded, so nothing is left to
    // undo.
    view.undo.Record(undo::kMove, node);
    view.undo.End(undo::kMove);
    ASSERT_TRUE(view.undo.HasHistory());
    owned.clear();
    EXPECT_TRUE(view.registry.shapes.empty());
    EXPECT_FALSE(view.undo.HasHistory());
}

TEST_F(MapShapeTest, SetFontWithTheShapesOwnFontKeepsItAndStoresACopyAsPrevious) {
    auto* text = new WfFreeText("t", WfComponent::kFreeText);
    process.AddNewComponent(text);
    MapFreeText shape(&view, text);
    MapFont bold("Arial", 14, true);
    ASSERT_EQ(shape.SetFont(&bold), 1);
    MapFont* current = shape.GetFont();
    // SetFont takes a copy, so the caller's font may go out of scope while the shape lives on.
    ASSERT_NE(current, &bold);
    // Hands the shape the very font it owns. It has to recognise its own pointer and keep the
    // object, since replacing the font would destroy the one being passed in.
    EXPECT_EQ(shape.SetFont(current), 1);
    EXPECT_EQ(shape.GetFont(), current);
    ASSERT_NE(shape.GetPreviousFont(), nullptr);
    // The previous font must be an object apart from the current one, though equal in value;
    // sharing one object would let a later change alter both.
    EXPECT_NE(shape.GetPreviousFont(), current);
    EXPECT_TRUE(shape.GetPreviousFont()->IsEqual(current));
    EXPECT_EQ(text->GetFontSize(), 14);
    EXPECT_EQ(text->GetBold(), 1);
    EXPECT_EQ(shape.SetFont(nullptr), 0);
    // Undo takes the font before the last change back.
    MapFont small("Arial", 8);
    shape.SetFont(&small);
    // The change replaced size 14 by 8, and the undo brings 14 back in the shape as well as in the
    // model, which has to follow the font.
    shape.UndoFontChange();
    EXPECT_EQ(shape.GetFont()->GetSize(), 14);
    EXPECT_EQ(text->GetFontSize(), 14);
}

// The font before a change is the one of that moment, though it is made
// only when asked for: changing the view's font or the shape's own later
// must not change what an undo brings back.
TEST_F(MapShapeTest, ThePreviousFontIsTheOneOfTheMomentOfTheChange) {
    // A local that hides the fixture's model of the same name. The label starts without a font of
    // its own, which the first check makes sure of.
    auto* model = new WfLabel("t", WfComponent::kLinkLabel);
    process.AddNewComponent(model);
    MapLinkLabel label(&view, model);
    ASSERT_EQ(label.GetFont(), nullptr);
    MapFont bold("Times New Roman", 14, true);
    label.SetFontUnfitted(&bold);
    // Without a font of its own, the view's text font stands before.
    view.textFont.SetSize(20);
    view.textFont.SetItalic(true);
    MapFont* previous = label.GetPreviousFont();
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->GetFaceName(), "Arial");
    EXPECT_EQ(previous->GetSize(), 10);
    EXPECT_FALSE(previous->IsItalic());
    EXPECT_EQ(label.GetPreviousFont(), previous) << "made once";

    MapFont small("Arial", 8, false, false, true, true);
    label.SetFontUnfitted(&small);
    // Changes the label's own font in place, past SetFontUnfitted. The previous font must still be
    // the Times New Roman of 14 that stood there before the last set.
    label.GetFont()->SetSize(30);
    previous = label.GetPreviousFont();
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->GetFaceName(), "Times New Roman");
    EXPECT_EQ(previous->GetSize(), 14);
    EXPECT_TRUE(previous->IsBold());
    // Undo puts the font before the change back into the label and the model, and notes the one it
    // replaces, with the size of 30 given to it since.
    label.UndoFontChange();
    EXPECT_EQ(label.GetFont()->GetSize(), 14);
    EXPECT_TRUE(label.GetFont()->IsBold());
    EXPECT_EQ(model->GetFontSize(), 14);
    // The undone font stands before now: its underline and strike-out kept.
    ASSERT_NE(label.GetPreviousFont(), nullptr);
    EXPECT_EQ(label.GetPreviousFont()->GetSize(), 30);
    EXPECT_TRUE(label.GetPreviousFont()->IsUnderline());
    EXPECT_TRUE(label.GetPreviousFont()->IsStrikeOut());

    // One set from outside replaces the one noted.
    label.SetFontUnfitted(&bold);
    // The font noted by the call above is thrown over for this one, so the size is 9 and not the
    // label's former one.
    label.SetPreviousFont(new MapFont("Arial", 9));
    EXPECT_EQ(label.GetPreviousFont()->GetSize(), 9);
    view.textFont.SetSize(10);
    view.textFont.SetItalic(false);
}

// ------------------------------------------------------ metafile layout

struct LayoutCase {
    const char* name;
    const char* text;
    int32_t width, height;  // in lines of text and average characters
    uint32_t flags;
    // How many lines the layout must return. With fromTop set, the first of them also has to start
    // at the rectangle's top edge.
    size_t lines;
    bool fromTop;
};

class MetafileLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MetafileLayout, LinesArePlacedAsTheFlagsAsk) {
    const LayoutCase& c = GetParam();
    std::unique_ptr<pf::DC> measure = pf::DC::CreateMemory();
    MapFont font("Arial", 10);
    // Selected before the metrics are read, as the height and average width are those of the
    // selected font. Sizing the rectangle with them keeps the cases free of fixed pixel sizes.
    measure->SelectFont(font.GetPlatformFont());
    pf::TextMetrics tm;
    ASSERT_TRUE(measure->GetTextMetrics(tm));
    const VRectangle rect(2, 10, 20, c.width * tm.aveCharWidth, c.height * tm.height);
    const auto lines = MapShape::LayoutText(measure.get(), c.text, rect, c.flags);
    // Asserted rather than expected, because lines[0] is read below and an empty result must end
    // the test here.
    ASSERT_EQ(lines.size(), c.lines);
    if (c.fromTop) {
        EXPECT_EQ(lines[0].y, 20);
    }
    // Consecutive lines lie exactly one text height apart, whatever height the rectangle has and
    // wherever the first line starts.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].y - lines[i - 1].y, tm.height);
}

// In the first case three lines meet a rectangle two lines high, and the third is left out. In the
// last, counted in characters, 12 take "alpha beta", "gamma delta" and "epsilon zeta", which makes
// three lines. The names become parts of test names and so are letters only.
INSTANTIATE_TEST_SUITE_P(
    Cases, MetafileLayout,
    ::testing::Values(
        LayoutCase{"ThreeWideLinesInTwoLinesWithoutWordBreakDrawTwoFromTheTop",
                   "a long first line of text\r\na long second line of text\r\nthird line wide "
                   "too",
                   8, 2, pf::dt::kVCenter, 2, true},
        LayoutCase{"ATextNoWiderThanItsRectangleIsOneLine", "short", 40, 3, pf::dt::kVCenter, 1,
                   false},
        LayoutCase{"WordBreakSplitsAtSpaces", "alpha beta gamma delta epsilon zeta", 12, 10,
                   pf::dt::kWordBreak, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A line with no space to break at is broken at the frame's width: each
// piece fits, and the pieces hold the text's letters in order.
TEST(MetafileLayoutWords, ALineWithoutASpaceIsBrokenAtTheFramesWidth) {
    std::unique_ptr<pf::DC> measure = pf::DC::CreateMemory();
    MapFont font("Arial", 10);
    measure->SelectFont(font.GetPlatformFont());
    pf::TextMetrics tm;
    measure->GetTextMetrics(tm);
    // Ten average characters wide for a text of 36, so about four pieces are to be expected. The
    // test asks for three or more, as real letters differ in width.
    const VRectangle rect(2, 0, 0, 10 * tm.aveCharWidth, 20 * tm.height);
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string joined;
    const auto lines = MapShape::LayoutText(measure.get(), text, rect, pf::dt::kWordBreak);
    EXPECT_GE(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_FALSE(line.text.empty());
        EXPECT_LE(measure->GetTextExtent(line.text).cx, 10 * tm.aveCharWidth) << line.text;
        joined += line.text;
    }
    // The joined pieces must be a beginning of the text, with no letter lost, doubled or added in
    // between. The last check keeps a layout that stops too early from passing.
    EXPECT_EQ(text.compare(0, joined.size(), joined), 0);
    EXPECT_GT(joined.size(), text.size() / 2);
}

// --------------------------------------------------------------- bitmaps

TEST(MapShapeBitmaps, MakeFilledBitmapIsSixLargerAndShowsTheFillOnTheGround) {
    FakeView view;
    auto source = std::make_unique<pf::Bitmap>(10, 8, false);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x) source->SetPixel(x, y, 0xC0C0C0);
    // One dot in the picture's colour on a light grey ground. The grey is what the fill replaces,
    // while the dot has to survive. Colours hold red in the low byte, so 0x0000FF is red.
    source->SetPixel(3, 3, 0x0000FF);
    VBitMap src(std::move(source));
    std::unique_ptr<VBitMap> solid = MapShape::MakeFilledBitmap(&view.port, &src, 6, 0);
    ASSERT_NE(solid, nullptr);
    int32_t w = 0, h = 0;
    solid->GetSize(&w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 14);
    const pf::Bitmap& out = *solid->GetBitmap();
    EXPECT_EQ(out.GetPixel(0, 0) & 0xFFFFFF, MapColor(6));
    // Pixel (0, 0) lies in the added border and (5, 5) on the grey ground of the source, at its
    // (1, 1). Both must show the fill. The mask leaves just the three colour bytes to compare.
    EXPECT_EQ(out.GetPixel(5, 5) & 0xFFFFFF, MapColor(6));
    EXPECT_EQ(out.GetPixel(7, 7) & 0xFFFFFF, 0x0000FFu);  // the source at (4, 4)
    // Hatched: lines in dark grey over the table colour for a light index.
    std::unique_ptr<VBitMap> hatched = MapShape::MakeFilledBitmap(&view.port, &src, 7, 5);
    ASSERT_NE(hatched, nullptr);
    // Hatch lines and ground are counted over all 16 by 14 pixels, so the test does not depend on
    // where the pattern puts its lines.
    int grey = 0, ground = 0;
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const pf::ColorRef c = hatched->GetBitmap()->GetPixel(x, y) & 0xFFFFFF;
            grey += c == 0x7F7F7F;
            ground += c == MapColor(7);
        }
    EXPECT_GT(grey, 0);
    EXPECT_GT(ground, 0);
    EXPECT_EQ(hatched->GetBitmap()->GetPixel(7, 7) & 0xFFFFFF, 0x0000FFu);
    // A null port, a null bitmap, a negative colour and a negative hatch each give a null result,
    // not a bitmap without the fill.
    EXPECT_EQ(MapShape::MakeFilledBitmap(nullptr, &src, 1, 0), nullptr);
    EXPECT_EQ(MapShape::MakeFilledBitmap(&view.port, nullptr, 1, 0), nullptr);
    EXPECT_EQ(MapShape::MakeFilledBitmap(&view.port, &src, -1, 0), nullptr);
    EXPECT_EQ(MapShape::MakeFilledBitmap(&view.port, &src, 1, -1), nullptr);
}

// A picture's port fills each icon once: the same pixels in the same
// colour and hatch, whichever object holds them, give the one fill; another
// picture, colour or hatch its own; each the fill MakeFilledBitmap makes.
TEST(MapShapeBitmaps, APortFillsEachIconOncePerPictureColourAndHatch) {
    FakeView view;
    // Each call builds a separate bitmap, so two icons with the same dot have equal pixels but
    // different addresses.
    auto icon = [](pf::ColorRef dot) {
        auto source = std::make_unique<pf::Bitmap>(10, 8, false);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 10; ++x) source->SetPixel(x, y, 0xC0C0C0);
        source->SetPixel(3, 3, dot);
        return std::make_unique<VBitMap>(std::move(source));
    };
    const auto red = icon(0x0000FF), sameRed = icon(0x0000FF), green = icon(0x00FF00);
    auto dc = pf::DC::CreateMetafile();
    MapPort port(dc.get());
    // A plain pointer to a bitmap that the port keeps, which is why the test does not free it. The
    // port need not be open for this.
    VBitMap* first = port.FilledIcon(red.get(), 6, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(port.FilledIcon(red.get(), 6, 0), first);
    // Another object with the same pixels gets the same pointer, so the port finds a fill by the
    // picture's content and not by its address.
    EXPECT_EQ(port.FilledIcon(sameRed.get(), 6, 0), first);
    struct Case {
        const char* name;
        VBitMap* source;
        int32_t colour, hatch;
    };
    const Case cases[] = {{"another picture", green.get(), 6, 0},
                          {"another colour", red.get(), 7, 0},
                          {"another hatch", red.get(), 6, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VBitMap* filled = port.FilledIcon(c.source, c.colour, c.hatch);
        ASSERT_NE(filled, nullptr);
        EXPECT_NE(filled, first);
        // Made afresh through another port, to compare all the pixels with the kept fill.
        const std::unique_ptr<VBitMap> made =
            MapShape::MakeFilledBitmap(&view.port, c.source, c.colour, c.hatch);
        EXPECT_EQ(filled->GetBitmap()->GetPixels(), made->GetBitmap()->GetPixels());
    }
    EXPECT_EQ(port.FilledIcon(nullptr, 6, 0), nullptr);
    EXPECT_EQ(port.FilledIcon(red.get(), -1, 0), nullptr);
}

TEST(MapShapeBitmaps, MaskBitmapsSplitPictureAndGround) {
    FakeView view;
    auto source = std::make_unique<pf::Bitmap>(4, 4, false);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) source->SetPixel(x, y, 0xC0C0C0);
    source->SetPixel(1, 2, 0x00FF00);
    VBitMap src(std::move(source));
    // The grey ground is told from the picture's single green pixel. The mask has the ground white
    // and the picture black; the other two keep the picture's colours and put a black or a white
    // ground behind them.
    MapShape::MaskBitmaps marks = MapShape::MakeMaskBitmaps(&view.port, &src);
    ASSERT_NE(marks.mask, nullptr);
    EXPECT_EQ(marks.mask->GetBitmap()->GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(marks.mask->GetBitmap()->GetPixel(1, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(marks.onBlack->GetBitmap()->GetPixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(marks.onWhite->GetBitmap()->GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(marks.onWhite->GetBitmap()->GetPixel(1, 2) & 0xFFFFFF, 0x00FF00u);
}

TEST(MapShapeColours, TheTableHoldsTheSixteenColoursAndSixHatches) {
    EXPECT_EQ(MapColor(0), 0xC0C0C0u);
    EXPECT_EQ(MapColor(4), 0x0000FFu);
    EXPECT_EQ(MapColor(9), 0x7F0000u);
    EXPECT_EQ(MapColor(15), 0x000000u);
    // Index 0 means no hatch and gives -1, as does 7, the first index past the table; 1 to 6 are
    // the six hatches.
    EXPECT_EQ(MapHatch(0), -1);
    EXPECT_EQ(MapHatch(1), pf::hs::kHorizontal);
    EXPECT_EQ(MapHatch(6), pf::hs::kDiagCross);
    EXPECT_EQ(MapHatch(7), -1);
}

}  // namespace
