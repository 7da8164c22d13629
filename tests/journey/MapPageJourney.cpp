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
