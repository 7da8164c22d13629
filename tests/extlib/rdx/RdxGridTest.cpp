// The multi-column list as a page meets it: filled through its messages,
// then driven by the mouse and keys as a user does, with the parent hearing
// one meaning per notification code.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "extlib/rdx/RdxGrid.h"
#include "platform/ComboBox.h"
#include "platform/DC.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/TestDriver.h"

namespace {

using rdx::CellAddress;
namespace msg = rdx::msg;
namespace notify = rdx::notify;

// The page: records every notification with the current cell read at once,
// as the views do.
class Page : public pf::Window {
public:
    struct Heard {
        unsigned code;
        int column;
        int row;
    };
    std::vector<Heard> heard;
    rdx::RdxGrid* grid = nullptr;
    int rightReleases = 0;

protected:
    void OnRButtonUp(unsigned, pf::Point) override { ++rightReleases; }
    bool OnCommand(pf::WParam w, pf::LParam l) override {
        if (pf::LoWord(w) == 300 && grid != nullptr) {
            const auto cur = static_cast<std::uintptr_t>(grid->SendMessage(msg::kGetCurrentCell));
            heard.push_back({pf::HiWord(w), static_cast<int16_t>(pf::HiWord(cur)),
                             static_cast<int16_t>(pf::LoWord(cur))});
            return true;
        }
        return pf::Window::OnCommand(w, l);
    }
};

void SetText(rdx::RdxGrid& g, int column, int row, const char* text) {
    rdx::CellTextRecord rec;
    rec.column = static_cast<uint16_t>(column);
    rec.text = text;
    g.SendMessage(msg::kSetCellText, static_cast<pf::WParam>(row),
                  reinterpret_cast<pf::LParam>(&rec));
}
std::string GetText(rdx::RdxGrid& g, int column, int row) {
    char buffer[64] = {};
    rdx::CellTextQuery q;
    q.column = static_cast<uint16_t>(column);
    q.size = sizeof buffer;
    q.buffer = buffer;
    g.SendMessage(msg::kGetCellText, static_cast<pf::WParam>(row),
                  reinterpret_cast<pf::LParam>(&q));
    return buffer;
}

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.CreateTopLevel("Grid", pf::Rect{100, 100, 460, 260}, pf::ws::kVisible));
        ASSERT_TRUE(grid.Create(pf::ws::kVisible | pf::ws::kBorder, pf::Rect{10, 10, 350, 150},
                                &page, 300));
        page.grid = &grid;
        grid.SendMessage(msg::kSetColumnCount, 3);
        rdx::ColumnRecord name;
        name.caption = "Name";
        name.width = 140;
        grid.SendMessage(msg::kSetColumn, 0, reinterpret_cast<pf::LParam>(&name));
        rdx::ColumnRecord used;
        used.caption = "Used";
        used.kind = rdx::kKindCheck;
        used.alignment = 2;
        used.width = 50;
        grid.SendMessage(msg::kSetColumn, 1, reinterpret_cast<pf::LParam>(&used));
        rdx::ColumnRecord kind;
        kind.caption = "Kind";
        kind.width = 120;
        grid.SendMessage(msg::kSetColumn, 2, reinterpret_cast<pf::LParam>(&kind));
        grid.SendMessage(msg::kSetColumnChoices, 2,
                         reinterpret_cast<pf::LParam>("Text\nNumber\nDate"));
        grid.SendMessage(msg::kSetColumnTextLimit, 0, 12);
        const char* names[] = {"Customer", "Amount", "Due date", "Locked"};
        for (int r = 0; r < 4; ++r) {
            SetText(grid, 0, r, names[r]);  // the row after the last is made on the way
            grid.SendMessage(msg::kSetRowData, static_cast<pf::WParam>(r), 1000 + r);
            for (int c = 0; c < 3; ++c)
                grid.SendMessage(msg::kSetCellState,
                                 r == 3 ? rdx::kStateGreyed : rdx::kStateEditable,
                                 CellAddress(c, r));
            grid.SendMessage(msg::kSetCellChoice, static_cast<pf::WParam>(r % 3),
                             CellAddress(2, r));
        }
        grid.SendMessage(msg::kSetCellCheck, 1, CellAddress(1, 1));
        grid.SendMessage(msg::kSetCellCheck, 1, CellAddress(1, 3));
        grid.SendMessage(msg::kSetCurrentCell, 0, CellAddress(0, 0));
        page.heard.clear();
    }
    void TearDown() override { page.DestroyWindow(); }
    pf::Point Centre(int column, int row) const {
        const pf::Rect r = grid.CellRect(column, row);
        return pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    Page page;
    rdx::RdxGrid grid;
};

TEST_F(GridFixture, MessagesAnswerAsStated) {
    const auto count = static_cast<uint32_t>(grid.SendMessage(msg::kGetRowCount));
    EXPECT_EQ(pf::LoWord(count), 4);
    EXPECT_EQ(pf::HiWord(count), 3);
    EXPECT_EQ(GetText(grid, 0, 2), "Due date");
    EXPECT_EQ(grid.SendMessage(msg::kGetCellTextLength, 0, CellAddress(0, 2)), 8);
    EXPECT_EQ(GetText(grid, 2, 1), "Number");  // a choice cell shows its entry
    EXPECT_EQ(grid.SendMessage(msg::kGetCellChoice, 0, CellAddress(2, 2)), 2);
    EXPECT_EQ(grid.SendMessage(msg::kIsCellChecked, 0, CellAddress(1, 1)), rdx::kChecked);
    EXPECT_NE(grid.SendMessage(msg::kIsCellChecked, 0, CellAddress(1, 0)), rdx::kChecked);
    EXPECT_EQ(grid.SendMessage(msg::kGetRowData, 2), 1002);
    // A text beyond the column's limit is cut; a short buffer gets a zero end.
    SetText(grid, 0, 0, "A name far too long");
    EXPECT_EQ(GetText(grid, 0, 0), "A name far t");
    char small[4];
    rdx::CellTextQuery q{0, sizeof small, small};
    EXPECT_EQ(grid.SendMessage(msg::kGetCellText, 0, reinterpret_cast<pf::LParam>(&q)), 3);
    EXPECT_STREQ(small, "A n");
    // Cells outside the list answer failure, never a read past the rows.
    EXPECT_EQ(grid.SendMessage(msg::kGetCellTextLength, 0, CellAddress(0, 9)), -1);
    EXPECT_EQ(grid.SendMessage(msg::kSetCellState, 1, CellAddress(7, 0)), -1);
    EXPECT_EQ(grid.SendMessage(msg::kSetCellChoice, 5, CellAddress(2, 0)), -1);
    // Deleting a row moves the later rows up with their values.
    EXPECT_EQ(grid.SendMessage(msg::kDeleteRow, 1), 1);
    EXPECT_EQ(grid.SendMessage(msg::kGetRowData, 1), 1002);
    EXPECT_EQ(grid.SendMessage(msg::kInsertRow, 0), 0);
    EXPECT_EQ(GetText(grid, 0, 0), "");
    EXPECT_EQ(grid.SendMessage(msg::kSetCellFlag, 1, CellAddress(0, 1)), 1);
    EXPECT_EQ(grid.SendMessage(msg::kGetCellFlag, 0, CellAddress(0, 1)), 1);
    grid.SendMessage(msg::kDeleteAllRows);
    EXPECT_EQ(pf::LoWord(static_cast<uint32_t>(grid.SendMessage(msg::kGetRowCount))), 0);
    EXPECT_EQ(grid.SendMessage(msg::kGetCurrentCell), 0xFFFFFFFF);
    EXPECT_TRUE(page.heard.empty()) << "the program's own changes are not reported";
}

TEST_F(GridFixture, ClickingAndKeysReportEnteredCells) {
    pf::test::ClickAt(grid, Centre(0, 2));
    pf::test::PressKey(pf::vk::kDown);
    pf::test::PressKey(pf::vk::kDown);  // already the last row: no move
    pf::test::PressKey(pf::vk::kRight);
    ASSERT_GE(page.heard.size(), 3u);
    std::vector<std::pair<unsigned, std::pair<int, int>>> got;
    for (const auto& h : page.heard)
        if (h.code != notify::kActivated) got.push_back({h.code, {h.column, h.row}});
    const std::vector<std::pair<unsigned, std::pair<int, int>>> want = {
        {notify::kCellEntered, {0, 2}},
        {notify::kCellEntered, {0, 3}},
        {notify::kCellEntered, {1, 3}}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(page.heard.front().code, notify::kActivated) << "gaining the focus comes first";
}

TEST_F(GridFixture, CheckCellsToggleOnlyWhenEditable) {
    pf::test::ClickAt(grid, Centre(1, 0));
    EXPECT_EQ(grid.SendMessage(msg::kIsCellChecked, 0, CellAddress(1, 0)), rdx::kChecked);
    ASSERT_FALSE(page.heard.empty());
    EXPECT_EQ(page.heard.back().code, notify::kCellChanged);
    EXPECT_EQ(page.heard.back().column, 1);
    EXPECT_EQ(page.heard.back().row, 0);
    pf::test::PressKey(pf::vk::kSpace);
    EXPECT_NE(grid.SendMessage(msg::kIsCellChecked, 0, CellAddress(1, 0)), rdx::kChecked);
    // The greyed row is read only.
    page.heard.clear();
    pf::test::ClickAt(grid, Centre(1, 3));
    EXPECT_EQ(grid.SendMessage(msg::kIsCellChecked, 0, CellAddress(1, 3)), rdx::kChecked);
    for (const auto& h : page.heard) EXPECT_NE(h.code, notify::kCellChanged);
}

TEST_F(GridFixture, TypingEditsInPlaceAndLeavingReportsTheChange) {
    pf::test::SetFocus(grid);
    page.heard.clear();
    pf::test::Type("Client");
    auto* editor =
        reinterpret_cast<pf::Window*>(grid.SendMessage(msg::kGetCellWindow, 0, CellAddress(0, 0)));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(dynamic_cast<pf::Edit*>(editor), nullptr);
    EXPECT_EQ(editor->GetWindowText(), "Client");
    EXPECT_EQ(GetText(grid, 0, 0), "Customer") << "the cell changes when the edit ends";
    pf::test::PressKey(pf::vk::kReturn);
    EXPECT_EQ(GetText(grid, 0, 0), "Client");
    EXPECT_EQ(grid.SendMessage(msg::kGetCellWindow, 0, CellAddress(0, 0)), 0);
    std::vector<unsigned> codes;
    for (const auto& h : page.heard) codes.push_back(h.code);
    EXPECT_EQ(codes, (std::vector<unsigned>{notify::kEditBegun, notify::kCellChanged}));
    // Escape leaves the cell as it was and reports nothing changed.
    page.heard.clear();
    pf::test::Type("X");
    pf::test::PressKey(pf::vk::kEscape);
    EXPECT_EQ(GetText(grid, 0, 0), "Client");
    for (const auto& h : page.heard) EXPECT_NE(h.code, notify::kCellChanged);
    // Clicking another cell while editing: the change of the left cell comes
    // first, read at that cell, then the entered cell.
    pf::test::Type("Buyer");
    page.heard.clear();
    pf::test::ClickAt(grid, Centre(0, 1));
    ASSERT_GE(page.heard.size(), 2u);
    EXPECT_EQ(page.heard[0].code, notify::kCellChanged);
    EXPECT_EQ(page.heard[0].row, 0);
    EXPECT_EQ(page.heard[1].code, notify::kCellEntered);
    EXPECT_EQ(page.heard[1].row, 1);
    EXPECT_EQ(GetText(grid, 0, 0), "Buyer");
}

TEST_F(GridFixture, ChoiceCellsPickFromTheirList) {
    pf::test::ClickAt(grid, Centre(2, 0));
    auto* combo = dynamic_cast<pf::ComboBox*>(
        reinterpret_cast<pf::Window*>(grid.SendMessage(msg::kGetCellWindow, 0, CellAddress(2, 0))));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 3);
    page.heard.clear();
    ASSERT_TRUE(pf::test::ChooseEntry(*combo, "Date"));
    EXPECT_EQ(grid.SendMessage(msg::kGetCellChoice, 0, CellAddress(2, 0)), 2);
    EXPECT_EQ(GetText(grid, 2, 0), "Date");
    ASSERT_FALSE(page.heard.empty());
    EXPECT_EQ(page.heard.back().code, notify::kCellChanged);
    EXPECT_EQ(page.heard.back().column, 2);
}

TEST_F(GridFixture, TheDropDownOfAChoiceCellKeepsTheRowsHeight) {
    // Opened by a click and by Enter alike.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Enter" : "click");
        if (byKey) {
            pf::test::ClickAt(grid, Centre(0, 1));
            pf::test::PressKey(pf::vk::kEscape);
            grid.SendMessage(msg::kSetCurrentCell, 0, CellAddress(2, 1));
            pf::test::SetFocus(grid);
            pf::test::PressKey(pf::vk::kReturn);
        } else {
            pf::test::ClickAt(grid, Centre(2, 1));
        }
        auto* combo = reinterpret_cast<pf::Window*>(
            grid.SendMessage(msg::kGetCellWindow, 0, CellAddress(2, 1)));
        ASSERT_NE(combo, nullptr);
        pf::Rect shown = combo->GetWindowRect();
        grid.ScreenToClient(shown);
        EXPECT_EQ(shown, grid.CellRect(2, 1));
        EXPECT_EQ(shown.Height(), rdx::RdxGrid::kRowHeight);
        pf::test::PressKey(pf::vk::kEscape);
    }
}

// A choice column too narrow for its widest choice beside the drop-down's
// arrow is widened, so the opened drop-down shows the whole choice.
TEST_F(GridFixture, ADropDownShowsItsWholeChoice) {
    rdx::ColumnRecord kind;
    kind.caption = "K";
    kind.width = 30;
    grid.SendMessage(msg::kSetColumn, 2, reinterpret_cast<pf::LParam>(&kind));
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
    dc->SelectFont(grid.DrawingFont());
    const int needed = dc->GetTextExtent("Number").cx + pf::ComboBox::ChromeWidth();
    EXPECT_GT(pf::ComboBox::ChromeWidth(), 10) << "the arrow takes room";
    EXPECT_EQ(grid.ColumnWidth(2), needed);
    pf::test::ClickAt(grid, Centre(2, 1));
    auto* combo = reinterpret_cast<pf::Window*>(
        grid.SendMessage(msg::kGetCellWindow, 0, CellAddress(2, 1)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetWindowRect().Width(), needed);
    pf::test::PressKey(pf::vk::kEscape);
    // Longer choices widen it again; a wide column keeps its width.
    grid.SendMessage(msg::kSetColumnChoices, 2,
                     reinterpret_cast<pf::LParam>("Text\nNumber with decimals"));
    EXPECT_EQ(grid.ColumnWidth(2),
              dc->GetTextExtent("Number with decimals").cx + pf::ComboBox::ChromeWidth());
    kind.width = 400;
    grid.SendMessage(msg::kSetColumn, 2, reinterpret_cast<pf::LParam>(&kind));
    EXPECT_EQ(grid.ColumnWidth(2), 400);
}

// The text of a caption in a font, with the margins the header keeps.
int CaptionRoom(const pf::Font& font, const char* caption) {
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
    dc->SelectFont(&font);
    return dc->GetTextExtent(caption).cx + 2 * rdx::RdxGrid::kTextMargin;
}

TEST_F(GridFixture, AHeaderShowsItsWholeCaptionInTheListsFont) {
    pf::LogFont lf;
    lf.height = -11;
    lf.SetFace("Helv");
    pf::Font font(lf);
    grid.SetFont(&font);
    EXPECT_EQ(grid.DrawingFont(), &font);
    EXPECT_EQ(grid.ColumnWidth(0), 140) << "room enough: the width given";
    EXPECT_EQ(grid.SendMessage(msg::kGetColumnWidth, 0), 140);
    // A width too small for the caption is widened to it.
    rdx::ColumnRecord used;
    used.caption = "Used by all";
    used.kind = rdx::kKindCheck;
    used.alignment = 2;
    used.width = 20;
    grid.SendMessage(msg::kSetColumn, 1, reinterpret_cast<pf::LParam>(&used));
    const int wide = CaptionRoom(font, "Used by all");
    ASSERT_GT(wide, 20);
    EXPECT_EQ(grid.ColumnWidth(1), wide);
    EXPECT_EQ(grid.SendMessage(msg::kGetColumnWidth, 1), wide);
    EXPECT_EQ(grid.CellRect(2, 0).left, 140 + wide) << "the next column moves over";
    // Clicks find the cells where they are drawn.
    pf::test::ClickAt(grid, Centre(2, 1));
    int column = static_cast<int16_t>(
        pf::HiWord(static_cast<std::uintptr_t>(grid.SendMessage(msg::kGetCurrentCell))));
    EXPECT_EQ(column, 2);
    pf::test::PressKey(pf::vk::kEscape);
    // A shorter caption keeps the width, so the columns stay put; a longer
    // one widens it again; defining the column anew starts afresh.
    grid.SendMessage(msg::kSetColumnCaption, 1, reinterpret_cast<pf::LParam>("On"));
    EXPECT_EQ(grid.ColumnWidth(1), wide);
    grid.SendMessage(msg::kSetColumnCaption, 1,
                     reinterpret_cast<pf::LParam>("Used by all of them"));
    EXPECT_EQ(grid.ColumnWidth(1), CaptionRoom(font, "Used by all of them"));
    used.caption = "On";
    used.width = 40;
    grid.SendMessage(msg::kSetColumn, 1, reinterpret_cast<pf::LParam>(&used));
    EXPECT_EQ(grid.ColumnWidth(1), 40);
    // A column fitted to its cells is as wide as its widest text, and stays
    // so when the texts get shorter.
    rdx::ColumnRecord name;
    name.caption = "Name";
    name.width = 20;
    grid.SendMessage(msg::kSetColumn, 0, reinterpret_cast<pf::LParam>(&name));
    const int fitted = static_cast<int>(grid.SendMessage(msg::kFitColumnToCells, 0));
    EXPECT_EQ(fitted, std::max(CaptionRoom(font, "Customer"), CaptionRoom(font, "Due date")));
    EXPECT_EQ(grid.ColumnWidth(0), fitted);
    SetText(grid, 0, 0, "C");
    grid.SendMessage(msg::kFitColumnToCells, 0);
    EXPECT_EQ(grid.ColumnWidth(0), fitted);
    // Another font measures again.
    pf::LogFont big = lf;
    big.height = -80;
    pf::Font large(big);
    grid.SetFont(&large);
    EXPECT_EQ(grid.ColumnWidth(1), std::max(40, CaptionRoom(large, "On")));
    EXPECT_GT(grid.ColumnWidth(2), 120) << "\"Kind\" in an 80-pixel font";
    grid.SetFont(nullptr);
}

TEST_F(GridFixture, RightClickMakesTheCellCurrentThenReports) {
    pf::test::ClickAt(grid, Centre(0, 2), 0, true);
    ASSERT_FALSE(page.heard.empty());
    EXPECT_EQ(page.heard.back().code, notify::kRightClick);
    EXPECT_EQ(page.heard.back().row, 2);
    EXPECT_EQ(page.rightReleases, 0) << "the release is the list's own";
}

TEST_F(GridFixture, RendersEveryCellKind) {
    grid.SendMessage(msg::kSetCurrentCell, 0, CellAddress(0, 1));
    grid.UpdateWindow();
    ASSERT_TRUE(pf::test::SaveImage(page, "rdx_grid.png"));
}

}  // namespace

namespace {

// More rows than the window shows: the rows scroll under the header, by the
// bar, the wheel and the keys that move the current cell.
TEST_F(GridFixture, RowsBeyondTheWindowScrollUnderTheHeader) {
    EXPECT_FALSE(grid.HasVerticalBar()) << "four rows fit";
    for (int r = 4; r < 30; ++r) SetText(grid, 0, r, ("Item " + std::to_string(r)).c_str());
    ASSERT_TRUE(grid.HasVerticalBar());
    const pf::Rect client = grid.GetClientRect();
    const int shown = (client.Height() - rdx::RdxGrid::kHeaderHeight) / rdx::RdxGrid::kRowHeight;
    // Down to the first row below the window: it scrolls into view.
    grid.SetFocus();
    for (int i = 0; i < shown; ++i) pf::test::PressKey(pf::vk::kDown);
    const pf::Rect below = grid.CellRect(0, shown);
    EXPECT_LE(below.bottom, client.bottom);
    EXPECT_GE(below.top, rdx::RdxGrid::kHeaderHeight);
    EXPECT_GT(grid.GetScrollPosition().y, 0);
    // The last row, then back to the first.
    pf::test::PressKey(pf::vk::kNext);
    EXPECT_EQ(grid.GetScrollPosition().y, grid.GetMaxPosition().y);
    EXPECT_LE(grid.CellRect(0, 29).bottom, client.bottom);
    pf::test::PressKey(pf::vk::kPrior);
    EXPECT_EQ(grid.GetScrollPosition().y, 0);
    // The wheel: three rows a notch; a click then hits the row shown there.
    pf::test::Wheel(grid, pf::Point{50, 60}, -pf::kWheelDelta);
    EXPECT_EQ(grid.GetScrollPosition().y, 3 * rdx::RdxGrid::kRowHeight);
    page.heard.clear();
    pf::test::ClickAt(grid, pf::Point{30, rdx::RdxGrid::kHeaderHeight + 5});
    ASSERT_FALSE(page.heard.empty());
    EXPECT_EQ(page.heard.back().row, 3) << "the first row shown is the fourth";
    // An open editor closes with its text as the rows move.
    grid.SendMessage(msg::kSetCellState, rdx::kStateEditable, CellAddress(0, 4));
    const pf::Point second{30, rdx::RdxGrid::kHeaderHeight + rdx::RdxGrid::kRowHeight + 5};
    pf::test::ClickAt(grid, second);
    pf::test::ClickAt(grid, second);
    ASSERT_NE(grid.SendMessage(msg::kGetCellWindow, 0, CellAddress(0, 4)), 0);
    pf::test::Type("x");
    pf::test::Wheel(grid, pf::Point{50, 60}, -pf::kWheelDelta);
    EXPECT_EQ(grid.SendMessage(msg::kGetCellWindow, 0, CellAddress(0, 4)), 0);
    EXPECT_EQ(GetText(grid, 0, 4), "x");
}

}  // namespace
