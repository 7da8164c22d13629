// The Follow Ups page: the refused offsets and counts with their messages,
// the repeat units, and that the switches reach the workflow only on OK.
#include <string>
#include <vector>

#include "WorkflowPagesFixture.h"
#include "pages/WorkflowFollowUpsPage.h"
#include "platform/ComboBox.h"

namespace pagestest {
namespace {

using Group = WfFollowDlg::Group;

// Fills in the groups of the Follow Ups page and checks which entries OK refuses, with which
// messages, and what it writes when it accepts them. The refusal test runs a table through one
// act: switch the group on, type offset and count, press OK, see that the sheet is still open,
// then cancel. The other tests read the workflow's FollowUp after OK, or compare a Snapshot after
// Cancel. The control ids come from WfFollowDlg::kIds, so the same steps serve groups with and
// without a count.
class FollowUpsPageTest : public WorkflowPagesFixture {
protected:
    // Clicks only when the group is off, because a click on a checked box would switch it off
    // again.
    static void SwitchOn(WfFollowDlg& page, Group group) {
        if (page.IsDlgButtonChecked(WfFollowDlg::kIds[group].check) == 0)
            pf::test::Click(Control(page, WfFollowDlg::kIds[group].check));
    }
};

// One row: what is typed into a group and the messages OK must then show, in their order.
struct RefusalCase {
    Group group;
    const char* offset;
    const char* count;
    std::vector<std::string> messages;
    bool thenOnce = false;  // the count typed, then "Once" hides it
};

TEST_F(FollowUpsPageTest, OffsetsAndCountsOutOfRangeAreRefusedWithTheirGroupsMessages) {
    // An offset is refused at 1000 days, 24 hours or 60 minutes, and gives one message even if two
    // parts are wrong: 24 hours with 60 minutes names only the minutes. Unreadable text gets the
    // message for the day. The count is checked apart from the offset, so Late Response with 24
    // hours and "x" shows two boxes.
    const RefusalCase cases[] = {
        {WfFollowDlg::kLateCompletion,
         "1000 days 0 hours 0 mins",
         "2",
         {"Error in Late Completion Offset Day"}},
        {WfFollowDlg::kLateCompletion,
         "0 days 24 hours 0 mins",
         "2",
         {"Error in Late Completion Offset Hours"}},
        {WfFollowDlg::kLateCompletion,
         "0 days 0 hours 60 mins",
         "2",
         {"Error in Late Completion Offset Minutes"}},
        {WfFollowDlg::kLateCompletion,
         "0 days 24 hours 60 mins",
         "2",
         {"Error in Late Completion Offset Minutes"}},
        {WfFollowDlg::kLateCompletion, "soon", "2", {"Error in Late Completion Offset Day"}},
        {WfFollowDlg::kLateCompletion,
         "1 days 0 hours 0 mins",
         "0",
         {"Error in Late Completion times"}},
        {WfFollowDlg::kLateResponse,
         "0 days 24 hours 0 mins",
         "x",
         {"Error in Late Response Offset Hours", "Error in Late Performer Response times"}},
        {WfFollowDlg::kCustomerResponse,
         "1000 days 0 hours 0 mins",
         "2",
         {"Error in Late Response Offset Days"}},
        {WfFollowDlg::kCustomerResponse,
         "1 days 0 hours 0 mins",
         "0",
         {"Error in Late Customer Response times"}},
        {WfFollowDlg::kReminder,
         "0 days 0 hours 60 mins",
         "",
         {"Error in Reminder Offset Minutes"}},
        {WfFollowDlg::kLateCompletion,
         "1 days 0 hours 0 mins",
         "0",
         {"Error in Late Completion times"},
         true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.offset) + " / " + c.count);
        const WorkflowSnapshot before = Snapshot();
        pf::PromptScript script;
        // One answer for each expected message, so every box the row should raise is closed.
        for (size_t i = 0; i < c.messages.size(); ++i) script.Answer(pf::IDOK);
        bool stayedOpen = false;
        OpenSheet(3, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<WfFollowDlg>(sheet);
            SwitchOn(page, c.group);
            pf::test::SetText(Control(page, WfFollowDlg::kIds[c.group].offset), c.offset);
            // A count id of 0 marks a group without repeat controls. The Reminder is such a group,
            // so the empty count in its row is not typed anywhere.
            if (WfFollowDlg::kIds[c.group].count != 0) {
                auto& unit =
                    dynamic_cast<pf::ComboBox&>(Control(page, WfFollowDlg::kIds[c.group].unit));
                // The count field is hidden under "Once", so a repeating unit is chosen first.
                ASSERT_TRUE(pf::test::ChooseEntry(unit, "Daily"));
                pf::test::SetText(Control(page, WfFollowDlg::kIds[c.group].count), c.count);
                if (c.thenOnce) {
                    // The count of 0 stays in the field after it is hidden, and the row still
                    // expects its message: hiding the field does not exempt it from the check.
                    ASSERT_TRUE(pf::test::ChooseEntry(unit, "Once"));
                    EXPECT_FALSE(Control(page, WfFollowDlg::kIds[c.group].count).IsWindowVisible());
                }
            }
            Press(sheet, pf::psbtn::kOk);
            // Read before Cancel, which would end the sheet whatever OK had done.
            stayedOpen = !sheet.HasEnded();
            Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_TRUE(stayedOpen);
        std::vector<std::string> shown;
        // The whole list is compared, so a missing, extra or misplaced message fails the row.
        for (const auto& box : script.Boxes()) shown.push_back(box.request.text);
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(FollowUpsPageTest, OkWritesTheCheckedGroupsWithTheirUnits) {
    // Values are given to a group that stays off, so the checks at the end can tell whether OK
    // touched it.
    order->GetFollowUp().CustomerResponse().delay.Set(5, 0, 0);
    order->GetFollowUp().CustomerResponse().times = 7;
    bool countHiddenForOnce = false;
    OpenSheet(3, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfFollowDlg>(sheet);
        SwitchOn(page, WfFollowDlg::kLateCompletion);
        pf::test::SetText(Control(page, WfFollowDlg::kIds[WfFollowDlg::kLateCompletion].offset),
                          "2 days 3 hours 4 mins");
        auto& unit = dynamic_cast<pf::ComboBox&>(
            Control(page, WfFollowDlg::kIds[WfFollowDlg::kLateCompletion].unit));
        ASSERT_TRUE(pf::test::ChooseEntry(unit, "Weekly"));
        // The blanks around the number must be accepted; 3 is expected in the workflow.
        pf::test::SetText(Control(page, WfFollowDlg::kIds[WfFollowDlg::kLateCompletion].count),
                          " 3 ");
        // The unit of this group is left as the page set it, "Once", so the count of 9 goes into a
        // hidden field.
        SwitchOn(page, WfFollowDlg::kLateResponse);
        pf::test::SetText(Control(page, WfFollowDlg::kIds[WfFollowDlg::kLateResponse].offset),
                          "0 days 5 hours 0 mins");
        pf::test::SetText(Control(page, WfFollowDlg::kIds[WfFollowDlg::kLateResponse].count), "9");
        countHiddenForOnce =
            !Control(page, WfFollowDlg::kIds[WfFollowDlg::kLateResponse].count).IsWindowVisible();
        // The Reminder has an offset but no unit or count, so only its switch and delay are
        // checked below.
        SwitchOn(page, WfFollowDlg::kReminder);
        pf::test::SetText(Control(page, WfFollowDlg::kIds[WfFollowDlg::kReminder].offset),
                          "1 days 0 hours 0 mins");
        Shot(sheet, "workflow-follow-ups.png");
        Press(sheet, pf::psbtn::kOk);
    });
    FollowUp& f = order->GetFollowUp();
    EXPECT_TRUE(countHiddenForOnce);
    EXPECT_EQ(f.LateCompletion().enabled, 1);
    EXPECT_EQ(f.LateCompletion().delay.GetDays(), 2);
    EXPECT_EQ(f.LateCompletion().delay.GetHours(), 3);
    EXPECT_EQ(f.LateCompletion().delay.GetMinutes(), 4);
    EXPECT_EQ(f.LateCompletion().repeat, FollowUp::kWeekly);
    EXPECT_EQ(f.LateCompletion().times, 3);
    // "Once" writes a count of 1 whatever the hidden field holds.
    EXPECT_EQ(f.LateResponse().enabled, 1);
    EXPECT_EQ(f.LateResponse().repeat, FollowUp::kOnce);
    EXPECT_EQ(f.LateResponse().times, 1);
    EXPECT_EQ(f.LateResponse().delay.GetHours(), 5);
    EXPECT_EQ(f.GetReminderEnabled(), 1);
    EXPECT_EQ(f.ReminderDelay().GetDays(), 1);
    // A group left off is neither checked nor written.
    EXPECT_EQ(f.CustomerResponse().enabled, 0);
    EXPECT_EQ(f.CustomerResponse().delay.GetDays(), 5);
    EXPECT_EQ(f.CustomerResponse().times, 7);
}

TEST_F(FollowUpsPageTest, SwitchesAndLeavingThePageChangeNothingWhenTheSheetIsCancelled) {
    const WorkflowSnapshot before = Snapshot();
    OpenSheet(3, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfFollowDlg>(sheet);
        SwitchOn(page, WfFollowDlg::kCustomerResponse);
        pf::test::SetText(Control(page, WfFollowDlg::kIds[WfFollowDlg::kCustomerResponse].offset),
                          "1 days 0 hours 0 mins");
        pf::test::SetText(Control(page, WfFollowDlg::kIds[WfFollowDlg::kCustomerResponse].count),
                          "2");
        // The values typed are in range, so the page lets go without a message. What it took over
        // must still be dropped by Cancel.
        ASSERT_TRUE(sheet.SetActivePage(0));
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace pagestest
