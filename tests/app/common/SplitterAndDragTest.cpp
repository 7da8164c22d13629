// The splitter bar dragged by the mouse (its tracking line, its limits, a
// cancelled move that still tells the parent) and the drag lists (the
// 4-pixel threshold, drops onto registered windows and their children).
#include <gtest/gtest.h>

#include <vector>

#include "app/common/DragLists.h"
#include "app/common/SplitterBar.h"
#include "platform/CursorResource.h"
#include "platform/Edit.h"
#include "platform/TestDriver.h"
#include "platform/TrackOverlay.h"

namespace {

// Plays mouse input into a splitter bar, a drag list and a drag tree, and checks what shows during
// the drag and what the parent hears afterwards. View is the parent in these tests and records the
// commands sent to it, which is how a finished move or a drop is counted. Mouse points are given
// in the coordinates of the control that was pressed, even when they lie outside it, because that
// control holds the capture until the release. The checks therefore follow the order press, move,
// release, and end with the capture given up.
class View : public pf::Window {
public:
    std::vector<std::pair<int, unsigned>> commands;

protected:
    // The low word of w is the control's id and the high word its notification code. Returning
    // true marks the command as handled.
    bool OnCommand(pf::WParam w, pf::LParam l) override {
        commands.push_back({pf::LoWord(w), pf::HiWord(w)});
        return true;
    }
};

bool Same(const pf::Rect& a, const pf::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class SplitterFixture : public ::testing::Test {
protected:
    // The bar is 4 pixels wide and starts at x 100 of the view, so a mouse x inside the bar is 100
    // less than the same place in the view. The sums in the tests below rest on this.
    void SetUp() override {
        ASSERT_TRUE(view.CreateTopLevel("View", pf::Rect{50, 50, 450, 350}, pf::ws::kVisible));
        // Panes under the line: the line shows above them.
        left.Create(pf::es::kMultiLine | pf::ws::kVisible, pf::Rect{0, 0, 100, 300}, &view, 1);
        ASSERT_TRUE(bar.Create(pf::ws::kVisible | splitter::kVerticalLook | splitter::kGrey3D,
                               pf::Rect{100, 0, 104, 300}, &view, 1060));
    }
    void TearDown() override { view.DestroyWindow(); }
    // The bar writes its rectangle, in the view's coordinates, through the pointer in the message.
    // Sending waits for the answer, so the address of a local is enough.
    pf::Rect BarRect() {
        pf::Rect r;
        bar.SendMessage(pf::wm::kCommand, splitter::kGetRect, reinterpret_cast<pf::LParam>(&r));
        return r;
    }
    View view;
    pf::Edit left;
    SplitterBar bar;
};

TEST_F(SplitterFixture, FollowsTheMouseAndMovesOnRelease) {
    EXPECT_EQ(bar.CursorShown(), splitter::kCursorLeftRight);
    // The screen shows the cursor resource itself, not a standard shape.
    EXPECT_EQ(pf::GetWindowCursorId(bar), pf::ResId(splitter::kCursorLeftRight));
    EXPECT_FALSE(bar.HasLimits());
    pf::test::MouseDown(bar, pf::Point{2, 50});
    // Centre of a 4-pixel bar is 1; grabbed at 2, so the line runs one left of the mouse.
    ASSERT_EQ(pf::TrackRects(view).size(), 1u);
    // The press at bar x 2 is view x 102, less one is 101, and the line is 2 pixels wide.
    EXPECT_TRUE(Same(pf::TrackRects(view)[0], pf::Rect{101, 0, 103, 300}));
    // The bar itself stays put until the release, so 52 still counts from view x 100 and the line
    // starts at 151.
    pf::test::MouseMove(bar, pf::Point{52, 50});
    ASSERT_EQ(pf::TrackRects(view).size(), 1u) << "the old line is erased";
    EXPECT_TRUE(Same(pf::TrackRects(view)[0], pf::Rect{151, 0, 153, 300}));
    // View x is 20 here, and the line starts one to the left at 19.
    pf::test::MouseMove(bar, pf::Point{-80, 50});
    EXPECT_TRUE(Same(pf::TrackRects(view)[0], pf::Rect{19, 0, 21, 300})) << "no limits: anywhere";
    pf::test::MouseMove(bar, pf::Point{52, 50});
    pf::test::MouseUp(bar, pf::Point{52, 50});
    EXPECT_TRUE(pf::TrackRects(view).empty());
    // The line stood at 151 and marks the bar's centre, which is 1 pixel in, so the bar starts at
    // 150.
    EXPECT_TRUE(Same(BarRect(), pf::Rect{150, 0, 154, 300}));
    // One command for the whole drag; the moves in between send none.
    ASSERT_EQ(view.commands.size(), 1u);
    EXPECT_EQ(view.commands[0], (std::pair<int, unsigned>{1060, splitter::kMoved}));
    EXPECT_EQ(pf::Window::GetCapture(), nullptr);
}

TEST_F(SplitterFixture, AMoveOutOfTheViewIsCancelledButStillReported) {
    pf::test::MouseDown(bar, pf::Point{2, 50});
    // Bar x 300 is view x 400, just past the right edge of a view 400 wide.
    pf::test::MouseMove(bar, pf::Point{300, 50});
    pf::test::MouseUp(bar, pf::Point{300, 50});
    EXPECT_TRUE(Same(BarRect(), pf::Rect{100, 0, 104, 300}));
    EXPECT_TRUE(pf::TrackRects(view).empty());
    // The parent gets the same notification as for a real move, so it has to read the bar's
    // rectangle to learn whether anything changed.
    ASSERT_EQ(view.commands.size(), 1u);
    EXPECT_EQ(view.commands[0].second, splitter::kMoved);
}

TEST_F(SplitterFixture, LimitsStopTheLineAndTheBar) {
    // The order is left, top, right, bottom, as in the rectangle read back below.
    bar.SetLimits(50, 20, 200, 280);
    pf::Rect limits;
    EXPECT_EQ(bar.SendMessage(pf::wm::kCommand, splitter::kGetLimits,
                              reinterpret_cast<pf::LParam>(&limits)),
              1);
    EXPECT_TRUE(Same(limits, pf::Rect{50, 20, 200, 280}));
    pf::test::MouseDown(bar, pf::Point{2, 50});
    pf::test::MouseMove(bar, pf::Point{250, 50});
    // Held at the right limit and cut to the top and bottom limits.
    EXPECT_TRUE(Same(pf::TrackRects(view)[0], pf::Rect{200, 20, 202, 280}));
    pf::test::MouseMove(bar, pf::Point{-90, 50});
    EXPECT_TRUE(Same(pf::TrackRects(view)[0], pf::Rect{50, 20, 52, 280}));
    // Released far from the last move on purpose: the bar goes by the point of release, not by the
    // line last drawn at 50.
    pf::test::MouseUp(bar, pf::Point{250, 50});
    // With limits the bar's left edge stops at the limit itself, 200. Its height stays 0 to 300,
    // since the top and bottom limits cut the tracking line and not the bar.
    EXPECT_TRUE(Same(BarRect(), pf::Rect{200, 0, 204, 300}));
}

TEST_F(SplitterFixture, CommandsChangeTheStyleAndCursor) {
    // The new style replaces the old one whole, so the vertical look set at creation is gone and
    // with it the left-right cursor.
    bar.SendMessage(pf::wm::kCommand, splitter::kSetStyle, splitter::kTriangle);
    EXPECT_EQ(bar.GetBarStyle(), splitter::kTriangle);
    EXPECT_EQ(bar.CursorShown(), 0);
    EXPECT_FALSE(pf::GetWindowCursorId(bar).IsSet()) << "the arrow";
    bar.SendMessage(pf::wm::kCommand, splitter::kSetStyle,
                    splitter::kHorizontal | splitter::kBlack);
    EXPECT_EQ(bar.CursorShown(), splitter::kCursorUpDown);
    EXPECT_EQ(pf::GetWindowCursorId(bar), pf::ResId(splitter::kCursorUpDown));
}

// Lays out one window for each kind of target: a registered edit, a registered group with an
// unregistered edit inside, an edit nobody registered, and the list itself.
class DragFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            page.CreateTopLevel("Participants", pf::Rect{50, 50, 450, 350}, pf::ws::kVisible));
        ASSERT_TRUE(list.Create(pf::lbs::kNotify | pf::ws::kVisible, pf::Rect{10, 10, 150, 200},
                                &page, 1001));
        list.AddString("Clerk");
        list.AddString("Manager");
        ASSERT_TRUE(field.Create(pf::ws::kVisible, pf::Rect{200, 10, 380, 30}, &page, 1002));
        ASSERT_TRUE(group.Create(&page, 1003, pf::Rect{200, 60, 380, 160}, pf::ws::kVisible));
        ASSERT_TRUE(inner.Create(pf::ws::kVisible, pf::Rect{10, 10, 170, 30}, &group, 1004));
        ASSERT_TRUE(other.Create(pf::ws::kVisible, pf::Rect{200, 200, 380, 220}, &page, 1005));
        list.AddDropTarget(&field);
        list.AddDropTarget(&group);
        // The list is registered with itself to show that a drop on its own window is still
        // refused.
        list.AddDropTarget(&list);
    }
    void TearDown() override { page.DestroyWindow(); }
    // A point of `target` in the list's coordinates.
    pf::Point InList(pf::Window& target, pf::Point at) {
        target.ClientToScreen(at);
        list.ScreenToClient(at);
        return at;
    }
    // Counts by id and code, because the list may send other notifications to the same parent. It
    // counts from the last time the commands were cleared.
    int Drops() const {
        int n = 0;
        for (const auto& c : page.commands)
            if (c.first == 1001 && c.second == drag::kListDropped) ++n;
        return n;
    }
    View page;
    DragListBox list;
    pf::Edit field;
    pf::Window group;
    pf::Edit inner;
    pf::Edit other;
};

TEST_F(DragFixture, ThresholdOfFourPixels) {
    const pf::Point start{20, 5};
    pf::test::MouseDown(list, start);
    // Exactly 4 pixels away on both axes, which is still within the threshold.
    pf::test::MouseMove(list, pf::Point{24, 9});
    EXPECT_FALSE(list.IsDragging()) << "4 pixels is no drag yet";
    // 5 pixels on one axis are enough, with none on the other.
    pf::test::MouseMove(list, pf::Point{25, 5});
    EXPECT_TRUE(list.IsDragging());
    // The distance is measured from the press each time, so coming back to 2 pixels away ends the
    // drag state, and the release then drops nothing.
    pf::test::MouseMove(list, pf::Point{22, 7});
    EXPECT_FALSE(list.IsDragging()) << "back within 4 pixels";
    pf::test::MouseUp(list, pf::Point{22, 7});
    EXPECT_EQ(Drops(), 0);
}

TEST_F(DragFixture, DropsOnTargetsAndTheirChildren) {
    struct Case {
        const char* name;
        pf::Window* target;
        int drops;
        int cursor;
    };
    // A child counts through its registered parent, yet the target reported is the child itself.
    // The cursor depends on the window under the mouse: an edit that accepts the drop shows the
    // text cursor, a plain window the ordinary one.
    const Case cases[] = {
        {"registered edit", &field, 1, drag::kCursorDropIntoText},
        {"child of a registered window", &inner, 1, drag::kCursorDropIntoText},
        {"registered plain window", &group, 1, drag::kCursorDrop},
        {"unregistered edit", &other, 0, drag::kCursorNoDrop},
        {"the list itself", &list, 0, drag::kCursorNoDrop},
    };
    for (const Case& c : cases) {
        // Drops from the case before would otherwise be counted again.
        page.commands.clear();
        pf::test::MouseDown(list, pf::Point{20, 5});
        // Inside the group the point must miss the inner edit, which covers 10,10 to 170,30; at
        // 100,80 it is well below.
        const pf::Point at = c.target == &group ? InList(group, pf::Point{100, 80})
                                                : InList(*c.target, pf::Point{30, 8});
        pf::test::MouseMove(list, at);
        EXPECT_EQ(list.CursorShown(), c.cursor) << c.name;
        EXPECT_EQ(pf::GetWindowCursorId(list), pf::ResId(c.cursor)) << c.name;
        // Read before the release, while the drag is still on; a refused window gives null.
        EXPECT_EQ(list.GetCurrentTarget(), c.drops ? c.target : nullptr) << c.name;
        pf::test::MouseUp(list, at);
        EXPECT_EQ(Drops(), c.drops) << c.name;
        EXPECT_EQ(pf::Window::GetCapture(), nullptr) << c.name;
    }
}

}  // namespace

namespace {

// The tree follows the same course as the list but reports a drop with its own code, and an edit
// gets the ordinary drop cursor here.
TEST(DragTreeView, DropsATreeItemOnARegisteredWindow) {
    View page;
    ASSERT_TRUE(page.CreateTopLevel("Data", pf::Rect{50, 50, 450, 350}, pf::ws::kVisible));
    DragTreeView tree;
    ASSERT_TRUE(tree.Create(0, 10, 10, 150, 200, &page, 1010, false));
    const pf::TreeItem item = tree.InsertItem(0, 0, "Amount", 0, false);
    pf::Edit field;
    ASSERT_TRUE(field.Create(pf::ws::kVisible, pf::Rect{200, 10, 380, 30}, &page, 1011));
    tree.AddDropTarget(&field);
    pf::Rect r;
    ASSERT_TRUE(tree.GetItemRect(item, r, true));
    // Taken from the item's own rectangle so that the press lands on the item whatever its height.
    const pf::Point start{r.left + 5, (r.top + r.bottom) / 2};
    // A point in the field, carried over the screen into the tree's coordinates, where the
    // captured mouse is reported.
    pf::Point at{30, 8};
    field.ClientToScreen(at);
    tree.ScreenToClient(at);
    pf::test::MouseDown(tree, start);
    pf::test::MouseMove(tree, at);
    EXPECT_TRUE(tree.IsDragging());
    EXPECT_EQ(tree.CursorShown(), drag::kCursorDrop) << "the tree shows no text cursor";
    EXPECT_EQ(pf::GetWindowCursorId(tree), pf::ResId(drag::kCursorDrop));
    pf::test::MouseUp(tree, at);
    int drops = 0;
    for (const auto& c : page.commands)
        if (c.first == 1010 && c.second == drag::kTreeDropped) ++drops;
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(pf::Window::GetCapture(), nullptr);
    page.DestroyWindow();
}

}  // namespace
