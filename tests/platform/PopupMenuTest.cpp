// Popup menus: items grayed and checked by command (submenus too), the
// answer of a test's queue, and no choice of a grayed item.
#include <gtest/gtest.h>

#include "platform/PopupMenu.h"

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
