// The pointer tool on the map page as a user meets it: a double click on
// empty map and Enter with nothing selected open the map's definition; a
// shape's popup acts on the shape it was opened on.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/Journey.h"

using journey::Session;

TEST(MapPageJourney, ADoubleClickOnEmptyMapOrEnterOpensTheDefinition) {
    Session s;
    s.Settle();
    s.DoubleClick(700, 550);
    ASSERT_TRUE(s.WaitForWindow("Business Process Definition"))
        << ::testing::PrintToString(s.WindowTitles());
    s.Settle();
    s.Screenshot("double-click");
    s.Key("Escape");
    ASSERT_TRUE(s.WaitWindowGone("Business Process Definition"));
    s.Click(700, 550);
    s.Settle();
    s.Key("Return");
    ASSERT_TRUE(s.WaitForWindow("Business Process Definition"))
        << ::testing::PrintToString(s.WindowTitles());
    s.Screenshot("enter");
    s.Key("Escape");
    ASSERT_TRUE(s.WaitWindowGone("Business Process Definition"));
    // On the workflow, its own sheet.
    s.DoubleClick(468, 276);
    EXPECT_TRUE(s.WaitForWindow("Workflow Definition"))
        << ::testing::PrintToString(s.WindowTitles());
    s.Key("Escape");
}

namespace {
constexpr int kWorkflowTool[] = {20, 115};
}  // namespace

// Two workflows, each made a group of its own, both selected by a rubber
// band: "Styles..." of one group's popup opens that group's sheet.
TEST(MapPageJourney, AGroupsPopupActsOnTheGroupRightClicked) {
    Session s;
    for (auto [x, y] : {std::pair{200, 200}, std::pair{200, 450}}) {
        s.Click(kWorkflowTool[0], kWorkflowTool[1]);
        s.Click(x, y);
        s.Settle();
    }
    for (auto [x, y] : {std::pair{200, 200}, std::pair{200, 450}}) {
        s.Click(x, y);
        s.Key("ctrl+g");
        s.Settle();
    }
    s.Drag(100, 110, 420, 620);
    s.Settle();
    s.Screenshot("two-groups");
    s.Click(153, 460, 3);  // the second group's frame
    s.Settle();
    s.Screenshot("group-popup");
    s.Key("s");  // "&Styles..."
    ASSERT_TRUE(s.WaitForWindow("Group Properties")) << ::testing::PrintToString(s.WindowTitles());
    s.Settle();
    s.Screenshot("styles");
    s.Key("Escape");
    EXPECT_TRUE(s.WaitWindowGone("Group Properties"));
}
