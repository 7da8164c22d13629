// A list box hears of its scrolling as the screen's list does: the user's
// scroll reaches it as wm::kVScroll (so a subclass can follow the first
// visible entry), wm::kVScroll sent to it scrolls it, and the program's own
// scrolling sends nothing.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <string>
#include <vector>

#include "platform/ListBox.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace {

using namespace pf;

class ScrollRecorder : public ListBox {
public:
    std::vector<unsigned> codes;
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override {
        if (message == wm::kVScroll) codes.push_back(LoWord(wParam));
        return ListBox::WindowProc(message, wParam, lParam);
    }
};

class ListBoxScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateTopLevel("lists", Rect{0, 0, 200, 200}, ws::kVisible));
        ASSERT_TRUE(list.Create(ws::kChild | ws::kVisible | ws::kVScroll | lbs::kNotify,
                                Rect{0, 0, 150, 80}, &frame, 1003));
        for (int i = 0; i < 40; ++i) list.AddString("Entry " + std::to_string(i));
    }
    void TearDown() override { frame.DestroyWindow(); }
    Window frame;
    ScrollRecorder list;
};

TEST_F(ListBoxScrollTest, AScrollMessageScrollsTheList) {
    list.SendMessage(wm::kVScroll, MakeWParam(sb::kLineDown, 0), 0);
    EXPECT_EQ(list.GetTopIndex(), 1);
    list.SendMessage(wm::kVScroll, MakeWParam(sb::kBottom, 0), 0);
    EXPECT_GT(list.GetTopIndex(), 20);
    list.SendMessage(wm::kVScroll, MakeWParam(sb::kTop, 0), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.codes, (std::vector<unsigned>{sb::kLineDown, sb::kBottom, sb::kTop}))
        << "the list's own scrolling is not told again";
}

TEST_F(ListBoxScrollTest, TheUsersScrollIsToldAndTheProgramsIsNot) {
    list.SetTopIndex(5);
    list.SetCurSel(30);
    EXPECT_TRUE(list.codes.empty());
    auto* widget = dynamic_cast<QListWidget*>(list.Host());
    ASSERT_NE(widget, nullptr);
    widget->verticalScrollBar()->setValue(3);  // as the scroll bar's thumb does
    ASSERT_EQ(list.codes.size(), 1u);
    EXPECT_EQ(list.codes[0], sb::kThumbPosition);
    EXPECT_EQ(list.GetTopIndex(), 3);
}

}  // namespace
