// A process component of the sample library ("Notify") on the map as a new
// user puts it there: chosen in the tool box, placed, started by a link
// from the first workflow. With the library's own script the map passes
// Check Consistency and Generate writes its object file; a script the user
// breaks is listed as the component's error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/journey/Journey.h"

using journey::Session;

namespace {

// The tool box's Notify button (the first component), the link tool, the
// first workflow's right side, and where the component goes.
constexpr int kNotifyTool[] = {16, 239};
constexpr int kLinkTool[] = {20, 139};
constexpr int kWorkflowRight[] = {489, 276};
constexpr int kNotifyAt[] = {700, 500};

// Names the new map's process through its definition sheet (a process
// without a name does not pass the check).
void NameTheProcess(Session& s) {
    s.Click(900, 650);
    s.Key("alt+Return");
    ASSERT_TRUE(s.WaitForWindow("Business Process Definition")) << s.Log();
    s.Key("ctrl+a");
    s.Type("Orders");
    s.Key("Return");
    ASSERT_TRUE(s.WaitWindowGone("Business Process Definition"));
}

void PlaceAndStartNotify(Session& s) {
    s.Click(kNotifyTool[0], kNotifyTool[1]);
    s.Click(kNotifyAt[0], kNotifyAt[1]);
    s.Settle();
    s.Click(kLinkTool[0], kLinkTool[1]);
    s.Drag(kWorkflowRight[0], kWorkflowRight[1], kNotifyAt[0] - 20, kNotifyAt[1]);
    s.Settle();
}

}  // namespace

TEST(ComponentJourney, ANewComponentPassesCheckAndGenerate) {
    Session s;
    PlaceAndStartNotify(s);
    NameTheProcess(s);
    s.Click(900, 650);
    s.Settle();
    s.Screenshot("placed");
    s.Key("F4");
    ASSERT_TRUE(s.WaitForWindow("Process Quarvin", 8000));
    s.Settle(1000);
    const std::vector<std::string> afterCheck = s.WindowTitles();
    s.Screenshot("checked");
    for (const std::string& title : afterCheck)
        EXPECT_EQ(title.find("Consistency Errors"), std::string::npos) << "the check listed errors";
    // The box that says the map is consistent.
    EXPECT_EQ(afterCheck.size(), 2u) << ::testing::PrintToString(afterCheck);
    s.Key("Return");
    s.Settle();

    s.Key("F9");
    ASSERT_TRUE(s.WaitForWindow("Generate Application As"))
        << ::testing::PrintToString(s.WindowTitles());
    const std::string target = s.Home() + "/orders.zto";
    s.Type(target);
    s.Key("Return");
    EXPECT_TRUE(journey::WaitForFile(target))
        << ::testing::PrintToString(s.WindowTitles()) << s.Log();
    s.Settle(1000);
    s.Screenshot("generated");
    for (const std::string& title : s.WindowTitles()) {
        EXPECT_EQ(title.find("Consistency Errors"), std::string::npos);
        EXPECT_EQ(title.find("Error"), std::string::npos) << title;
    }
}

TEST(ComponentJourney, ABrokenScriptIsListedAsTheComponentsError) {
    Session s;
    PlaceAndStartNotify(s);
    NameTheProcess(s);
    // The component's sheet opens on its General page; the script field
    // takes a call the component does not have.
    s.DoubleClick(kNotifyAt[0], kNotifyAt[1]);
    ASSERT_TRUE(s.WaitForWindow("Properties")) << ::testing::PrintToString(s.WindowTitles());
    s.Settle();
    s.Screenshot("sheet");
    s.Key("alt+y");  // "&Your Script Here:"
    s.Key("ctrl+a");
    s.Type("rc = Notify(Role, Text)");
    s.Settle();
    s.Key("alt+v");  // Validate...
    ASSERT_TRUE(s.WaitForWindow("Syntax Error")) << ::testing::PrintToString(s.WindowTitles());
    s.Settle();
    s.Screenshot("validate");
    s.Key("Return");
    ASSERT_TRUE(s.WaitWindowGone("Syntax Error"));
    s.Settle();
    // OK, the third button from the sheet's right.
    const journey::Rect sheet = s.WindowRect("Properties");
    s.Click(sheet.x + sheet.w - 210, sheet.y + sheet.h - 23);
    ASSERT_TRUE(s.WaitWindowGone("Properties")) << ::testing::PrintToString(s.WindowTitles());
    s.Key("F4");
    ASSERT_TRUE(s.WaitForWindow("Consistency Errors"))
        << ::testing::PrintToString(s.WindowTitles());
    s.Settle();
    s.Screenshot("errors");
    s.Key("Escape");
}

TEST(ComponentJourney, TheToolsMenuPlacesAComponent) {
    Session s;
    s.Settle();
    const journey::Image before = s.Screenshot("before");
    s.Key("alt+t");
    s.Settle();
    // The sample components stand before Keep Tools.
    s.Screenshot("tools-menu");
    s.Key("n");  // "&Notify"
    s.Settle();
    s.Click(300, 550);
    s.Settle();
    s.Click(900, 650);
    s.Settle();
    const journey::Image placed = s.Screenshot("placed-from-menu");
    // The component's picture and name stand where the click was.
    EXPECT_GT(journey::Differences(before, placed, journey::Rect{270, 520, 60, 80}), 300)
        << "nothing was placed (see placed-from-menu.png in " << s.Dir() << ")";
}
