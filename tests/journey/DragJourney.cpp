// Dragging the whole selection of a map larger than the window: the
// outlines follow the pointer while the button is held (most of the
// selection lies outside the window, where nothing is drawn for it), and
// after the drop the window shows what a full repaint of it shows, also
// when the window scrolled during the drag. A delete of that selection and
// its undo leave the window as a full repaint shows it too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Image;
using journey::Rect;
using journey::Session;

namespace {

// The map page's drawing area, inside its scroll bars.
constexpr Rect kMapArea{70, 78, 930, 644};
// The map's origin on the screen: the second workflow of the saved map
// (map 250, 100) is here.
constexpr int kOrigin[] = {67, 75};
constexpr int kSecond[] = {kOrigin[0] + 251, kOrigin[1] + 100};

bool Dark(int r, int g, int b) {
    return r + g + b < 200;
}

// Scrolls the view a line down and back up: the same place, drawn afresh.
Image Repainted(Session& s, const std::string& name) {
    s.Key("Down");
    s.Settle();
    s.Key("Up");
    s.Settle();
    return s.Screenshot(name);
}

// After a drop the window shows what a fresh repaint of it shows. Returns
// the repainted window.
Image ExpectTheDropLeftNothing(Session& s, const Image& dropped) {
    const Image fresh = Repainted(s, "repainted");
    EXPECT_EQ(journey::Differences(dropped, fresh, kMapArea), 0)
        << "the drop left something behind (compare dropped.png and repainted.png in " << s.Dir()
        << ")";
    return fresh;
}

class Drag : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string bench = (fs::path(journey::BinDir()) / "open_bench").string();
        if (!fs::exists(bench)) GTEST_SKIP() << "open_bench is not built (QUARVIN_BENCH=OFF)";
        session = std::make_unique<Session>();
        // 600 workflows with two links each: many pages of map.
        path = session->Home() + "/many.ztm";
        int status = -1;
        journey::RunTool("QT_QPA_PLATFORM=offscreen '" + bench + "' --save '" + path + "' 600",
                         &status);
        ASSERT_EQ(status, 0);
        Session& s = *session;
        s.Key("ctrl+o");
        ASSERT_TRUE(s.WaitForWindow("Open")) << s.Log();
        s.Type(path);
        s.Key("Return");
        ASSERT_TRUE(s.WaitForWindow("many.ztm", 60000)) << s.Log();
        s.Settle(800);
        s.Click(kMapArea.x + kMapArea.w - 20, kMapArea.y + kMapArea.h - 20);
        s.Key("ctrl+a");
        s.Settle();
    }
    std::unique_ptr<Session> session;
    std::string path;
};

}  // namespace

TEST_F(Drag, TheOutlinesFollowThePointerAndTheDropLeavesNothingBehind) {
    Session& s = *session;
    const Image selected = s.Screenshot("selected");
    s.Press(kSecond[0], kSecond[1]);
    for (int dy = 5; dy <= 40; dy += 5) {
        s.Move(kSecond[0] + dy / 2, kSecond[1] + dy);
        s.Settle(60);
    }
    const Image during = s.Screenshot("during");
    // Held: the shapes are taken off and their outlines drawn, so the window
    // is not what it was.
    EXPECT_GT(journey::Differences(selected, during, kMapArea), 1000)
        << "nothing moved (see during.png in " << s.Dir() << ")";
    s.Release(kSecond[0] + 20, kSecond[1] + 40);
    s.Settle();
    ExpectTheDropLeftNothing(s, s.Screenshot("dropped"));
    EXPECT_GT(s.Screenshot("after").Count(kMapArea.x, kMapArea.y, kMapArea.w, kMapArea.h, Dark),
              1000);
    EXPECT_TRUE(s.Running()) << s.Log();
}

TEST_F(Drag, ADragThatScrollsTheWindowLeavesNothingBehind) {
    Session& s = *session;
    // The whole map cannot move right: the first two columns of workflows
    // (with their links to the rest of the map) by a rubber band.
    s.Click(kMapArea.x + kMapArea.w - 20, kMapArea.y + kMapArea.h - 20);
    s.Drag(kOrigin[0] + 8, kOrigin[1] + 45, kOrigin[0] + 320, kMapArea.y + kMapArea.h - 10);
    s.Settle();
    s.Screenshot("two-columns");
    s.Press(kSecond[0], kSecond[1]);
    s.Move(kSecond[0] + 10, kSecond[1] + 10);
    s.Settle(60);
    // Held past the window's right edge: the view scrolls under the drag.
    s.Move(kMapArea.x + kMapArea.w + 6, kSecond[1] + 20);
    s.Settle(600);
    const Image scrolled = s.Screenshot("scrolled");
    s.Move(kSecond[0] + 200, kSecond[1] + 30);
    s.Settle(200);
    const Image back = s.Screenshot("back-inside");
    s.Release(kSecond[0] + 200, kSecond[1] + 30);
    s.Settle();
    const Image dropped = s.Screenshot("dropped");
    EXPECT_GT(journey::Differences(scrolled, back, kMapArea), 0);
    const Image fresh = ExpectTheDropLeftNothing(s, dropped);
    // The view stayed where the drag scrolled it.
    s.Key("ctrl+Home");
    s.Settle();
    EXPECT_GT(journey::Differences(fresh, s.Screenshot("home"), kMapArea), 0)
        << "the view did not scroll during the drag (see scrolled.png in " << s.Dir() << ")";
    EXPECT_TRUE(s.Running()) << s.Log();
}

// Delete pressed while the button holds a shape for its drag is refused (the
// drag keeps the shape it took): no question is asked, the drag goes on to
// its drop, and Delete after the release asks as always.
TEST_F(Drag, ADeleteWhileTheButtonIsHeldIsRefusedAndTheDragGoesOn) {
    Session& s = *session;
    // The second workflow alone: the press selects it.
    s.Click(kMapArea.x + kMapArea.w - 20, kMapArea.y + kMapArea.h - 20);
    s.Settle();
    s.Press(kSecond[0], kSecond[1]);
    s.Move(kSecond[0] + 5, kSecond[1] + 10);
    s.Settle(200);
    s.Key("Delete");
    EXPECT_FALSE(s.WaitForWindow("Warning", 1500)) << "asked while the button was held";
    for (int dy = 15; dy <= 40; dy += 5) {
        s.Move(kSecond[0] + dy / 2, kSecond[1] + dy);
        s.Settle(60);
    }
    s.Release(kSecond[0] + 20, kSecond[1] + 40);
    s.Settle();
    ExpectTheDropLeftNothing(s, s.Screenshot("dropped"));
    s.Key("Delete");
    EXPECT_TRUE(s.WaitForWindow("Warning", 5000)) << "Delete after the drop asked nothing";
    s.Key("Escape");
    s.Settle();
    EXPECT_TRUE(s.Running()) << s.Log();
}

// Delete of a large selection and its Undo: each leaves the window as a
// fresh repaint of it shows it (every area a deleted shape left is drawn
// again, and every shape put back is drawn), and the Undo brings back the
// window as it was before the delete.
TEST_F(Drag, ADeleteOfTheSelectionAndItsUndoLeaveWhatARepaintShows) {
    Session& s = *session;
    // The primary workflow (map 100, 100) is never deleted: it leaves the
    // selection first.
    s.X("xdotool keydown shift");
    s.Click(kOrigin[0] + 100, kOrigin[1] + 100);
    s.X("xdotool keyup shift");
    s.Settle();
    const Image before = Repainted(s, "before");
    s.Key("Delete");
    ASSERT_TRUE(s.WaitForWindow("Warning", 5000)) << s.Log();
    s.Key("Return");
    s.Settle();
    const Image deleted = s.Screenshot("deleted");
    EXPECT_GT(journey::Differences(before, deleted, kMapArea), 1000)
        << "nothing was deleted (see deleted.png in " << s.Dir() << ")";
    EXPECT_EQ(journey::Differences(deleted, Repainted(s, "deleted-repainted"), kMapArea), 0)
        << "the delete left something behind (compare deleted.png and deleted-repainted.png in "
        << s.Dir() << ")";
    s.Key("ctrl+z");
    s.Settle();
    const Image undone = s.Screenshot("undone");
    EXPECT_EQ(journey::Differences(undone, Repainted(s, "undone-repainted"), kMapArea), 0)
        << "the undo left something out (compare undone.png and undone-repainted.png in " << s.Dir()
        << ")";
    EXPECT_EQ(journey::Differences(before, undone, kMapArea), 0)
        << "the undo did not bring the window back (compare before.png and undone.png in "
        << s.Dir() << ")";
    EXPECT_TRUE(s.Running()) << s.Log();
}
