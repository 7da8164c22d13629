// Durations: the parser's normalisation and the spin box stepped by the
// arrow keys, at its limits, with an 8-hour working day unless a case says
// otherwise.
#include <gtest/gtest.h>

#include <string>

#include "app/common/SpinBox.h"
#include "platform/Edit.h"
#include "platform/TestDriver.h"

namespace {

// Checks duration texts on two levels: the parser called directly, and a spin box whose edit
// control receives simulated key presses. The parser turns three numbers into days, hours and
// minutes and carries any excess upwards, using a working day whose length the caller passes in.
// The fixture puts a text and a caret position into the edit control, presses a key and reads the
// text back, so a step is judged by what a user would see. The box must be created with the
// duration style before its duration calls or the arrow keys have an effect.
struct ParseCase {
    const char* text;
    int hoursPerDay;
    bool valid;
    // Compared when valid is true; for a refused text the zeros are fillers.
    int days, hours, mins;
};

TEST(ParseDuration, NormalisesAndRefuses) {
    // In the first row 75 mins become 1 hour 15, the 11 hours then become 1 day 3 hours at 8 hours
    // a day, giving 2, 3, 15. The unit words do not matter, but three numbers are needed and a
    // minus sign refuses the text. A number too long for an int is held at 999999999 instead of
    // wrapping.
    const ParseCase cases[] = {
        {"1 days 10 hours 75 mins", 8, true, 2, 3, 15},
        {"0 days 0 hours 0 mins", 8, true, 0, 0, 0},
        {"30 hours", 8, false, 0, 0, 0},
        {"no numbers", 8, false, 0, 0, 0},
        {"1 d -2 h 0 m", 8, false, 0, 0, 0},
        {"2 x 7 y 59 z", 8, true, 2, 7, 59},
        {"0 days 23 hours 60 mins", 24, true, 1, 0, 0},
        {"0 0 30", 0, true, 0, 0, 30},  // a working day of 0 hours is read as 8
        {"99999999999999999999 days 0 hours 0 mins", 8, true, 999999999, 0, 0},
    };
    for (const ParseCase& c : cases) {
        // The outputs start at -1 so that an output the parser never wrote cannot pass for an
        // expected 0.
        int d = -1, h = -1, m = -1;
        EXPECT_EQ(ParseDuration(c.text, nullptr, d, h, m, c.hoursPerDay), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(d, c.days) << c.text;
        EXPECT_EQ(h, c.hours) << c.text;
        EXPECT_EQ(m, c.mins) << c.text;
    }
    // Offsets count from 0, and an end is the start of the unit word, one past the blank after the
    // number. Here "12 " covers 0 to 2, so daysEnd is 3, and "4 " covers 16 and 17, so minutesEnd
    // is 18.
    DurationPositions p;
    int d = 0, h = 0, m = 0;
    ASSERT_TRUE(ParseDuration("12 days 3 hours 4 mins", &p, d, h, m, 8));
    EXPECT_EQ(p.daysStart, 0);
    EXPECT_EQ(p.daysEnd, 3);
    EXPECT_EQ(p.hoursStart, 8);
    EXPECT_EQ(p.minutesStart, 16);
    EXPECT_EQ(p.minutesEnd, 18);
}

class SpinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.CreateTopLevel("Page", pf::Rect{0, 0, 300, 100}, pf::ws::kVisible));
        ASSERT_TRUE(box.Create(pf::ws::kVisible | rdx::spin::kDurationStyle,
                               "0 days 0 hours 0 mins", pf::Rect{10, 10, 250, 30}, &page, 1075));
        // The box hands out its window by a general pointer; the cast reaches the selection calls
        // that the tests need.
        edit = dynamic_cast<pf::Edit*>(box.GetWindow());
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override { page.DestroyWindow(); }
    // Puts the caret into a field (0 days, 1 hours, 2 minutes) and steps.
    std::string Step(const char* text, int field, unsigned key, int times = 1) {
        // The text goes straight into the edit control, past SetDuration, so a case may start from
        // text that is not a duration at all.
        edit->SetWindowText(text);
        DurationPositions p;
        int d, h, m;
        // Parsed just to find where the field starts. A text that is refused leaves the caret
        // where setting the text put it, and the key is still pressed.
        if (ParseDuration(text, &p, d, h, m, box.GetHoursPerDay())) {
            const int at = field == 0 ? p.daysStart : field == 1 ? p.hoursStart : p.minutesStart;
            edit->SetSel(at, at);
        }
        // Key presses go to the window with the focus, so this has to come before the loop.
        pf::test::SetFocus(*edit);
        for (int i = 0; i < times; ++i) pf::test::PressKey(key);
        return edit->GetWindowText();
    }
    pf::Window page;
    SpinBox box;
    // Borrowed from box and usable between SetUp and TearDown.
    pf::Edit* edit = nullptr;
};

TEST_F(SpinFixture, StepsTheFieldUnderTheCaret) {
    struct Case {
        const char* text;
        int field;
        unsigned key;
        const char* after;
    };
    // Steps borrow and carry across fields: 1 hour less 1 minute is 59 mins, and 1 day 0 hours 5
    // mins less an hour is 7 hours 5 mins in an 8-hour day. A step that would go below zero or
    // above 999 days changes nothing, so 0 hours 5 mins keeps its minutes. Text that does not
    // parse is replaced by a zero duration without a step being added.
    const Case cases[] = {
        {"0 days 0 hours 0 mins", 0, pf::vk::kDown, "0 days 0 hours 0 mins"},
        {"0 days 0 hours 0 mins", 1, pf::vk::kDown, "0 days 0 hours 0 mins"},
        {"0 days 0 hours 0 mins", 2, pf::vk::kDown, "0 days 0 hours 0 mins"},
        {"0 days 1 hours 0 mins", 2, pf::vk::kDown, "0 days 0 hours 59 mins"},
        {"0 days 7 hours 59 mins", 2, pf::vk::kUp, "1 days 0 hours 0 mins"},
        {"0 days 3 hours 59 mins", 2, pf::vk::kUp, "0 days 4 hours 0 mins"},
        {"999 days 7 hours 59 mins", 2, pf::vk::kUp, "999 days 7 hours 59 mins"},
        {"999 days 0 hours 0 mins", 0, pf::vk::kUp, "999 days 0 hours 0 mins"},
        {"1 days 0 hours 5 mins", 1, pf::vk::kDown, "0 days 7 hours 5 mins"},
        {"0 days 0 hours 5 mins", 1, pf::vk::kDown, "0 days 0 hours 5 mins"},
        {"2 days 7 hours 0 mins", 1, pf::vk::kUp, "3 days 0 hours 0 mins"},
        {"nothing here", 0, pf::vk::kUp, "0 days 0 hours 0 mins"},
    };
    for (const Case& c : cases) EXPECT_EQ(Step(c.text, c.field, c.key), c.after) << c.text;
    // The stepped field stays selected, number through to its unit word.
    Step("0 days 3 hours 0 mins", 1, pf::vk::kUp);
    int start = 0, end = 0;
    edit->GetSel(start, end);
    // In "0 days 4 hours 0 mins" the 4 stands at offset 7 and its unit word begins at 9.
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 9);
}

// The 999-day limit belongs to stepping the days, not to the text. An hour step keeps 1500 days,
// while a day step up brings them down to 999.
TEST_F(SpinFixture, TypedDaysBeyondTheStepLimitStay) {
    EXPECT_EQ(Step("1500 days 0 hours 0 mins", 1, pf::vk::kUp), "1500 days 1 hours 0 mins");
    EXPECT_EQ(Step("1500 days 0 hours 0 mins", 0, pf::vk::kUp), "999 days 0 hours 0 mins");
}

TEST_F(SpinFixture, SetShowsAsGivenGetNormalises) {
    EXPECT_TRUE(box.SetDuration(0, 30, 0));
    EXPECT_EQ(edit->GetWindowText(), "0 days 30 hours 0 mins");
    int d = 0, h = 0, m = 0;
    ASSERT_TRUE(box.GetDuration(d, h, m));
    // 30 hours are 3 days of 8 hours with 6 left over; the shown text itself is not rewritten by
    // reading it.
    EXPECT_EQ(d, 3);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(m, 0);
    // A duration that would not read back is not shown, and the answer says so.
    EXPECT_FALSE(box.SetDuration(-1, 0, 0));
    EXPECT_EQ(edit->GetWindowText(), "0 days 30 hours 0 mins");
    // The same text is read again with the new day length, so 30 hours now give 1 day 6 hours.
    box.SetHoursPerDay(24);
    ASSERT_TRUE(box.GetDuration(d, h, m));
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 6);
    // The new words appear with the next SetDuration.
    box.SetUnitWords("d", "h", "m");
    EXPECT_TRUE(box.SetDuration(1, 2, 3));
    EXPECT_EQ(edit->GetWindowText(), "1 d 2 h 3 m");
}

TEST(SpinBoxStyle, WithoutTheDurationStyleNothingIsSetOrRead) {
    pf::Window page;
    ASSERT_TRUE(page.CreateTopLevel("Page", pf::Rect{0, 0, 300, 100}, pf::ws::kVisible));
    SpinBox box;
    ASSERT_TRUE(box.Create(pf::ws::kVisible, "5", pf::Rect{10, 10, 250, 30}, &page, 1076));
    EXPECT_FALSE(box.SetDuration(1, 1, 1));
    int d = 0, h = 0, m = 0;
    EXPECT_FALSE(box.GetDuration(d, h, m));
    // The control got no callbacks: the arrows leave the text alone.
    pf::test::SetFocus(*box.GetWindow());
    pf::test::PressKey(pf::vk::kUp);
    EXPECT_EQ(box.GetWindow()->GetWindowText(), "5");
    page.DestroyWindow();
}

}  // namespace
