// Popup menus: items grayed and checked by command (submenus too), the
// answer of a test's queue, and no choice of a grayed item.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Help.h"
#include "platform/PopupMenu.h"
#include "platform/Window.h"

namespace {

pf::MenuItem Popup() {
    pf::MenuItem popup;
    popup.text = "LINK";
    popup.flags = pf::kMenuPopup;
    popup.items.push_back({"Cu&t", 57635, false, 0, {}});
    popup.items.push_back({"", 0, true, 0, {}});
    pf::MenuItem flow{"Flo&w", 0, false, pf::kMenuPopup, {}};
    flow.items.push_back({"&Advance", 33006, false, 0, {}});
    popup.items.push_back(flow);
    return popup;
}

}  // namespace

TEST(PopupMenu, FlagsAreSetByCommandInSubmenusToo) {
    pf::MenuItem popup = Popup();
    EXPECT_TRUE(pf::SetPopupItemFlag(popup, 33006, pf::kMenuChecked, true));
    EXPECT_NE(popup.items[2].items[0].flags & pf::kMenuChecked, 0u);
    EXPECT_TRUE(pf::SetPopupItemFlag(popup, 33006, pf::kMenuChecked, false));
    EXPECT_EQ(popup.items[2].items[0].flags & pf::kMenuChecked, 0u);
    EXPECT_FALSE(pf::SetPopupItemFlag(popup, 4711, pf::kMenuGrayed, true));
}

TEST(PopupMenu, TheQueuedAnswerIsChosenUnlessItsItemIsGrayed) {
    pf::MenuItem popup = Popup();
    pf::test::ClearPopups();
    pf::test::AnswerPopup(33006);
    EXPECT_EQ(pf::TrackPopupMenu(nullptr, popup, pf::Point{10, 10}), 33006);
    pf::SetPopupItemFlag(popup, 57635, pf::kMenuGrayed, true);
    pf::test::AnswerPopup(57635);
    EXPECT_EQ(pf::TrackPopupMenu(nullptr, popup, pf::Point{10, 10}), 0);
    pf::test::AnswerPopup(4711);  // no such item
    EXPECT_EQ(pf::TrackPopupMenu(nullptr, popup, pf::Point{10, 10}), 0);
    // Without an answer on a platform without a screen: dismissed.
    EXPECT_EQ(pf::TrackPopupMenu(nullptr, popup, pf::Point{10, 10}), 0);
    EXPECT_EQ(pf::test::ShownPopups().size(), 4u);
}

namespace {

// A popup's owner that records the menu's messages to it.
class MenuOwner : public pf::Window {
public:
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override {
        if (message == pf::wm::kMenuSelect) {
            highlighted.push_back(pf::HighlightedCommandOf(wParam, lParam));
            return 0;
        }
        if (message == pf::wm::kCommandHelp) {
            helpWith.push_back(highlighted.empty() ? -1 : highlighted.back());
            return 1;
        }
        return pf::Window::WindowProc(message, wParam, lParam);
    }
    std::vector<int> highlighted;  // each menu selection's command (0: none)
    std::vector<int> helpWith;     // the command highlighted at each help request
};

}  // namespace

TEST(PopupMenu, HelpOnAnItemTellsTheOwnerTheItemThenAsksItsHelpThenCloses) {
    MenuOwner owner;
    owner.CreateTopLevel("Owner", pf::Rect{0, 0, 100, 100}, 0);
    pf::test::ClearPopups();
    pf::test::HelpOnPopupItem(33006);
    EXPECT_EQ(pf::TrackPopupMenu(&owner, Popup(), pf::Point{10, 10}), 0) << "no choice";
    EXPECT_EQ(owner.helpWith, std::vector<int>{33006});
    EXPECT_EQ(owner.highlighted, (std::vector<int>{33006, 0})) << "the close resets it";
    owner.DestroyWindow();
}

// An owner with no help of its own: the highlighted item's command has its
// help (0x10000 + the command), for every window alike.
TEST(PopupMenu, HelpOnAnItemOfAnOwnerWithoutHelpAsksForTheCommandsHelp) {
    pf::Window owner;
    owner.CreateTopLevel("Owner", pf::Rect{0, 0, 100, 100}, 0);
    pf::HelpRecorder recorder;
    pf::test::HelpOnPopupItem(33006);
    EXPECT_EQ(pf::TrackPopupMenu(&owner, Popup(), pf::Point{10, 10}), 0);
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].command, pf::help::kContext);
    EXPECT_EQ(recorder.Requests()[0].data, 0x10000u + 33006);
    // An owner that gives help itself is not asked twice.
    MenuOwner helping;
    helping.CreateTopLevel("Helping", pf::Rect{0, 0, 100, 100}, 0);
    pf::test::HelpOnPopupItem(33006);
    pf::TrackPopupMenu(&helping, Popup(), pf::Point{10, 10});
    EXPECT_EQ(recorder.Requests().size(), 1u);
    helping.DestroyWindow();
    owner.DestroyWindow();
}

TEST(PopupMenu, AMenuSelectionHighlightsOnlyAPlainItem) {
    struct Case {
        const char* name;
        unsigned id, flags;
        pf::LParam menu;
        int command;
    };
    using namespace pf::menuselect;
    const Case cases[] = {
        {"an item", 33006, 0, 1, 33006},        {"a checked item", 33006, 0x8, 1, 33006},
        {"the menu closed", 0, kClosed, 0, 0},  {"id 0", 0, 0, 1, 0},
        {"a popup", 2, kPopup, 1, 0},           {"a separator", 0, kSeparator, 1, 0},
        {"a menu break", 40, kMenuBreak, 1, 0}, {"a menu-bar break", 41, kMenuBarBreak, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::HighlightedCommandOf(pf::MakeWParam(c.id, c.flags), c.menu), c.command)
            << c.name;
}
