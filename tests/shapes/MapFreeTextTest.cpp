// The annotated text shape: its drawing probed pixel by pixel, corner
// resizing with its clamp and undo, moving, visibility by the process's
// option, and the property sheet and menu.
#include <gtest/gtest.h>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "ShapeDoubles.h"
#include "shapes/MapFreeText.h"

using namespace shapetest;

namespace {

// Drives a MapFreeText by mouse calls, sheets and drawing, and reads the outcome from its model,
// the fake view's records and the pixels. MakeText creates model and shape together, with the
// position as centre, so the usual 120 by 80 text at (200, 150) covers 140..260 by 110..190. A
// drag is BeginDrag, DragTo and EndDrag in that order; where it starts and what is selected decide
// between moving and resizing. Tests that count pixels call Clear first, so that what is not white
// was drawn by the shape.
struct FreeTextFixture : ::testing::Test {
    FakeView view;
    WfBusProcess process;
    // The model of the latest MakeText call; a test with two texts must save the first pointer
    // before making the second.
    WfFreeText* model = nullptr;

    std::unique_ptr<MapFreeText> MakeText(const char* text, int16_t x, int16_t y, int16_t w,
                                          int16_t h) {
        model = new WfFreeText(text, WfComponent::kFreeText);
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        model->SetWidth(w);
        model->SetHeight(h);
        auto shape = std::make_unique<MapFreeText>(&view, model);
        shape->SetView(&view);
        return shape;
    }
    void Clear() {
        const pf::Brush white(0xFFFFFF);
        // Covers the same 400 by 300 area that CountNonWhiteOutside scans, so nothing drawn
        // earlier is counted.
        view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &white);
    }
    int CountInside(const pf::Rect& r, pf::ColorRef colour) {
        int n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) n += view.Pixel(x, y) == colour;
        return n;
    }
    // An empty rectangle as argument excludes no pixel, and the count then covers the whole
    // surface.
    int CountNonWhiteOutside(const pf::Rect& r) {
        int n = 0;
        for (int32_t y = 0; y < 300; ++y)
            for (int32_t x = 0; x < 400; ++x)
                if (!r.Contains(x, y) && view.Pixel(x, y) != 0xFFFFFF) ++n;
        return n;
    }
};

using MapFreeTextTest = FreeTextFixture;

TEST_F(MapFreeTextTest, TheBottomRightHandleDraggedUpAndLeftShrinksWithTheTopLeftFixed) {
    auto text = MakeText("Notes", 200, 150, 120, 80);
    text->SetSelected(true, false);
    int32_t handle = 0;
    // The handle is the 5 by 5 square inside the bottom-right corner.
    text->BeginDrag(258, 188, 0, &handle);
    EXPECT_EQ(handle, 1);
    EXPECT_TRUE(text->IsResizing());
    text->DragTo(240, 175, &view.port, false);
    // The release point decides, not the last DragTo: from (258, 188) to (228, 168) is -30 and
    // -20, so 120 by 80 becomes 90 by 60.
    text->EndDrag(228, 168, &view.port);
    EXPECT_EQ(model->GetWidth(), 90);
    EXPECT_EQ(model->GetHeight(), 60);
    VRectangle r;
    text->GetBounds(&r, true);
    EXPECT_EQ(r.GetRect().left, 140);
    EXPECT_EQ(r.GetRect().top, 110);
    // The resize is one undo step of its own, and undo swaps back and forth.
    EXPECT_EQ(view.undo.GetOperation(), undo::kResize);
    text->UndoResize();
    EXPECT_EQ(model->GetWidth(), 120);
    EXPECT_EQ(model->GetHeight(), 80);
    // Keeping the top left corner fixed had moved the centre, so undo has to restore the position
    // along with the size.
    EXPECT_EQ(model->GetX(), 200);
    EXPECT_EQ(model->GetY(), 150);
    text->UndoResize();
    EXPECT_EQ(model->GetWidth(), 90);
    EXPECT_EQ(model->GetHeight(), 60);
}

struct ClampCase {
    const char* name;
    int32_t pressX, pressY, toX, toY;
    int16_t width, height;
};

class ResizeClamp : public FreeTextFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ResizeClamp, AHandlePastTheOppositeCornerStopsAtTen) {
    const ClampCase& c = GetParam();
    auto text = MakeText("Notes", 200, 150, 120, 80);
    text->SetSelected(true, false);
    // The handle argument may be null when the caller does not need to know which part was
    // pressed.
    text->BeginDrag(c.pressX, c.pressY, 0, nullptr);
    ASSERT_TRUE(text->IsResizing());
    text->DragTo(c.toX, c.toY, &view.port, false);
    // TopRightOnlyNarrower moves 158 to the left at the same height: 120 - 158 is below the limit
    // and becomes 10, while the height stays 80.
    text->EndDrag(c.toX, c.toY, &view.port);
    EXPECT_EQ(model->GetWidth(), c.width);
    EXPECT_EQ(model->GetHeight(), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeClamp,
    ::testing::Values(ClampCase{"BottomRightFarUpLeft", 258, 188, 0, 0, 10, 10},
                      ClampCase{"TopLeftFarDownRight", 141, 111, 399, 299, 10, 10},
                      ClampCase{"TopRightOnlyNarrower", 258, 111, 100, 111, 10, 80},
                      ClampCase{"BottomLeftOnlyLower", 141, 188, 141, 60, 120, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapFreeTextTest, AResizeStaysInsideTheMap) {
    view.mapWidth = 300;
    auto text = MakeText("Notes", 200, 150, 120, 80);
    text->SetSelected(true, false);
    text->BeginDrag(258, 188, 0, nullptr);
    // Unlimited, the right edge would go to 260 + 142 = 402. The map's width stops it at 300, and
    // the left edge must not be pushed to make room.
    text->EndDrag(400, 188, &view.port);
    VRectangle r;
    text->GetBounds(&r, true);
    EXPECT_LE(r.GetRect().right, 300);
    EXPECT_EQ(r.GetRect().left, 140);
}

TEST_F(MapFreeTextTest, PressingAHandleWithTwoShapesSelectedMovesAndResizesNothing) {
    auto first = MakeText("One", 200, 150, 120, 80);
    WfFreeText* firstModel = model;
    auto second = MakeText("Two", 60, 60, 60, 40);
    first->SetSelected(true, false);
    second->SetSelected(true, false);
    // Starts at -1 so that the 0 below is known to have been written by BeginDrag.
    int32_t handle = -1;
    first->BeginDrag(258, 188, 0, &handle);
    EXPECT_EQ(handle, 0);
    EXPECT_FALSE(first->IsResizing());
    first->DragTo(248, 178, &view.port, false);
    // The press was on a handle, but with two shapes selected it moves the text by (-20, -20),
    // from (200, 150) to (180, 130).
    first->EndDrag(238, 168, &view.port);
    EXPECT_EQ(firstModel->GetWidth(), 120);
    EXPECT_EQ(firstModel->GetHeight(), 80);
    EXPECT_EQ(firstModel->GetX(), 180);
    EXPECT_EQ(firstModel->GetY(), 130);
    // Unlike a resize, a move leaves no undo step behind when the shape is dragged directly.
    EXPECT_FALSE(view.undo.HasHistory());
}

TEST_F(MapFreeTextTest, AnEmptyTextShowsNoTextInGrey) {
    auto text = MakeText("", 200, 150, 120, 80);
    Clear();
    text->Draw(&view.port, nullptr);
    const pf::Rect inside{140, 110, 260, 190};
    // How many pixels the letters cover depends on the font's rendering, so a low threshold is
    // enough to prove that there is text.
    EXPECT_GT(CountInside(inside, MapFreeText::kPlaceholderColor), 10);
    EXPECT_EQ(CountInside(inside, 0x000000), 0);
    EXPECT_EQ(CountNonWhiteOutside(inside), 0);
}

TEST_F(MapFreeTextTest, ATextIsBlackInsideItsRectangleWithBorderAndHandlesWhereThePartPutsThem) {
    auto text = MakeText("Order goods", 200, 150, 120, 80);
    model->SetBorder(1);
    Clear();
    text->Draw(&view.port, nullptr);
    const pf::Rect inside{140, 110, 260, 190};
    EXPECT_EQ(CountNonWhiteOutside(inside), 0);
    // The border on the rectangle's edges, the text at the top left.
    EXPECT_EQ(view.Pixel(140, 150), 0u);
    // Right and bottom edges are exclusive, so the border of a rectangle ending at 260 lies on
    // column 259.
    EXPECT_EQ(view.Pixel(259, 150), 0u);
    EXPECT_EQ(view.Pixel(200, 110), 0u);
    EXPECT_GT(CountInside(pf::Rect{141, 111, 200, 130}, 0x000000), 10);
    // The short text fits on one line at the top, so this lower part, taken inside the border,
    // must stay free of black.
    EXPECT_EQ(CountInside(pf::Rect{141, 140, 259, 189}, 0x000000), 0);
    // Selected: the four 5 by 5 black handles inside the corners.
    Clear();
    text->SetSelected(true, false);
    text->Draw(&view.port, nullptr);
    for (const pf::Rect& h : {pf::Rect{140, 110, 145, 115}, pf::Rect{140, 185, 145, 190},
                              pf::Rect{255, 110, 260, 115}, pf::Rect{255, 185, 260, 190}})
        EXPECT_EQ(CountInside(h, 0x000000), 25) << h.left << "," << h.top;
    EXPECT_EQ(CountNonWhiteOutside(inside), 0);
}

TEST_F(MapFreeTextTest, CentredAndRightAlignedTextSitWhereTheirAlignmentSays) {
    auto text = MakeText("Hi", 200, 150, 120, 80);
    // Three strips of 40 pixels split the rectangle. Without border or selection the letters are
    // the only black, so the strip that holds black shows the alignment.
    const pf::Rect left{140, 110, 180, 190}, middle{180, 110, 220, 190}, right{220, 110, 260, 190};
    model->SetAlignment(WfFreeText::kCentered);
    Clear();
    text->Draw(&view.port, nullptr);
    EXPECT_GT(CountInside(middle, 0), 0);
    EXPECT_EQ(CountInside(left, 0) + CountInside(right, 0), 0);
    model->SetAlignment(WfFreeText::kRight);
    Clear();
    text->Draw(&view.port, nullptr);
    EXPECT_GT(CountInside(right, 0), 0);
    EXPECT_EQ(CountInside(left, 0) + CountInside(middle, 0), 0);
}

TEST_F(MapFreeTextTest, ATextThatFollowsTheProcessDisappearsWithTheAnnotationsOption) {
    auto text = MakeText("Notes", 200, 150, 120, 80);
    model->SetShown(WfComponent::kShownByOption);
    process.GetDisplayOptions().ShowTextObjects = 1;
    EXPECT_EQ(text->IsVisible(), 1);
    EXPECT_EQ(text->HitPart(200, 150), hit::kBody);
    // The model is unchanged; the option alone hides the text, and hit testing and drawing must
    // agree with IsVisible, or an unseen text could still be clicked.
    process.GetDisplayOptions().ShowTextObjects = 0;
    EXPECT_EQ(text->IsVisible(), 0);
    EXPECT_EQ(text->HitPart(200, 150), hit::kNone);
    Clear();
    text->Draw(&view.port, nullptr);
    EXPECT_EQ(CountNonWhiteOutside(pf::Rect{0, 0, 0, 0}), 0);
    // A text set to be shown ignores the option, which is still 0 here.
    model->SetShown(1);
    EXPECT_EQ(text->IsVisible(), 1);
}

TEST_F(MapFreeTextTest, TheDragOutlineIsGoneOnceTheDragEnds) {
    auto text = MakeText("Notes", 200, 150, 120, 80);
    text->SetSelected(true, false);
    Clear();
    // A press at the centre is away from the handles, so this drag moves the text although it is
    // the one selected.
    text->BeginDrag(200, 150, 0, nullptr);
    text->DragTo(210, 155, &view.port, false);
    EXPECT_GT(CountNonWhiteOutside(pf::Rect{0, 0, 0, 0}), 0);
    text->DragTo(230, 165, &view.port, false);
    text->EndDrag(240, 170, &view.port);
    // Each outline has to be removed before the next is drawn. A single one left behind, from
    // either DragTo, would leave pixels on the white surface.
    EXPECT_EQ(CountNonWhiteOutside(pf::Rect{0, 0, 0, 0}), 0);
    EXPECT_EQ(model->GetX(), 240);
    // The port is shared with later drawing, so the mode used for the outline must not remain set.
    EXPECT_EQ(view.port.GetDrawMode(), pf::rop2::kCopyPen);
}

TEST_F(MapFreeTextTest, ATextDrawsOnAMetafileLineByLine) {
    auto text = MakeText("A first line of text that is wide\r\nand a second", 200, 150, 60, 40);
    model->SetWordWrap(0);
    std::unique_ptr<pf::DC> metafile = pf::DC::CreateMetafile();
    // The port draws on the metafile through a plain pointer, so the metafile is declared first
    // and outlives it.
    MapPort port(metafile.get());
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(port.IsMetafile());
    EXPECT_EQ(text->Draw(&port, nullptr), 1);
    // Without wrapping the text breaks at its line break alone; with wrapping the first line must
    // also be split to fit a width of 60. Both ways have to succeed on a metafile.
    model->SetWordWrap(1);
    EXPECT_EQ(text->Draw(&port, nullptr), 1);
    port.Close();
}

TEST_F(MapFreeTextTest, TheSheetForANewTextThatIsCancelledAnswersZero) {
    auto text = MakeText("", 200, 150, 120, 80);
    view.sheets.answer.confirmed = false;
    // The 0 for a cancelled sheet tells the caller that the new text was not accepted.
    EXPECT_EQ(text->ShowPropertySheet(true), 0);
    view.sheets.answer.confirmed = true;
    view.sheets.answer.textChanged = true;
    view.sheets.answer.text = "Typed";
    EXPECT_EQ(text->ShowPropertySheet(true), 1);
    EXPECT_STREQ(model->GetName().GetText(), "Typed");
    EXPECT_EQ(view.sheets.lastStartPage, 0);
}

TEST_F(MapFreeTextTest, PropertiesOpenOnlyForTheOneSelectedTextAndWriteTheStylesBack) {
    auto text = MakeText("Notes", 200, 150, 120, 80);
    // Nothing is selected yet, so no sheet may open.
    text->ShowProperties(0);
    EXPECT_EQ(view.sheets.textRuns, 0);
    text->SetSelected(true, false);
    MapFont font("Arial", 16, true);
    view.sheets.answer.confirmed = true;
    // The styles carry a pointer to the local font, which therefore has to live until
    // ShowProperties has returned.
    view.sheets.answer.styles = TextStyles{true, WfFreeText::kRight, 1, 0, false, &font};
    // Records a move beforehand so that there is history to lose: applying the sheet must drop it,
    // as the last check shows.
    view.undo.Begin(undo::kMove);
    view.undo.Record(undo::kMove, text.get());
    view.undo.End(undo::kMove);
    // The argument is not the page index itself: 2 opens the sheet on page 1.
    text->ShowProperties(2);
    EXPECT_EQ(view.sheets.lastStartPage, 1);
    EXPECT_EQ(model->GetAlignment(), WfFreeText::kRight);
    EXPECT_EQ(model->GetBorder(), 1);
    EXPECT_EQ(model->GetWordWrap(), 0);
    EXPECT_EQ(model->GetFontSize(), 16);
    EXPECT_EQ(process.IsModified(), 1);
    EXPECT_FALSE(view.undo.HasHistory());
}

TEST_F(MapFreeTextTest, TheContextMenuIsTheTextMenuWithDeletingAsTheViewAllows) {
    auto text = MakeText("Notes", 200, 150, 120, 80);
    // An unselected text opens no menu.
    text->ShowContextMenu(5, 6);
    EXPECT_TRUE(view.menus.empty());
    text->SetSelected(true, false);
    // Whether deleting is offered is the view's decision, and the shape has to pass it on to the
    // menu.
    view.canDelete = 0;
    text->ShowContextMenu(5, 6);
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0].menuId, 121);
    EXPECT_FALSE(view.menus[0].canDelete);
}

}  // namespace
