// The data page's right-button menu, the bar between its tree and list,
// driven with the mouse, and the list's headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DataViewFixture.h"
#include "app/common/SplitterBar.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"

using datatest::Fixture;

namespace {

// Drives the data page with simulated mouse input and checks what a user would see: the commands
// and states of the popup, the places of the controls, the widths of the headers. A menu test
// queues its answer before the click and afterwards reads the popup that the test driver recorded,
// so a chosen command has already run when the checks begin. Item, Grayed and Checked look up a
// command in such a recorded popup by its id. The layout test brings the control rectangles into
// the page's client coordinates with Place, so that neighbours can be compared edge by edge.
const pf::MenuItem* Item(const pf::MenuItem& popup, int id) {
    // Only the direct entries are searched, not those of a submenu. The pointer handed back points
    // into the popup, so the popup must outlive it.
    for (const pf::MenuItem& item : popup.items)
        if (item.id == id && !item.separator) return &item;
    return nullptr;
}

// An absent command counts as grayed. EXPECT_FALSE(Grayed(...)) therefore also proves that the
// command is there, while EXPECT_TRUE needs a separate presence check to mean more than "cannot be
// chosen".
bool Grayed(const pf::MenuItem& popup, int id) {
    const pf::MenuItem* item = Item(popup, id);
    return item == nullptr || (item->flags & pf::kMenuGrayed) != 0;
}

// An absent command counts as unchecked, so only a true result proves that the command is in the
// popup.
bool Checked(const pf::MenuItem& popup, int id) {
    const pf::MenuItem* item = Item(popup, id);
    return item != nullptr && (item->flags & pf::kMenuChecked) != 0;
}

// A right click on a cell of the list, the menu answered with `answer`.
const pf::MenuItem& RightClickCell(Fixture& f, int column, int row, int answer) {
    // The record is emptied first so that the count of one below belongs to this click, and the
    // answer is queued before the click because the menu is shown and answered while the click is
    // being handled.
    pf::test::ClearPopups();
    pf::test::AnswerPopup(answer);
    const pf::Rect r = f.Grid().CellRect(column, row);
    pf::test::ClickAt(f.Grid(), pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 0,
                      true);
    // An EXPECT is used because ASSERT macros return without a value, which a function returning a
    // reference cannot do.
    EXPECT_EQ(pf::test::ShownPopups().size(), 1u);
    // Static, so that the reference returned when no menu appeared stays valid after the call.
    // Callers that look at the result copy it, since the next call clears the record it comes
    // from.
    static pf::MenuItem none;
    return pf::test::ShownPopups().empty() ? none : pf::test::ShownPopups().front();
}

TEST(DataViewMenu, ARightClickOnTheListOffersTheDataCommandsInTheirStates) {
    Fixture f;
    // A null workflow selects the process's own table: Customer in row 0, Amount in row 1 and the
    // blank row in row 2.
    f.SelectNode(nullptr);
    pf::MenuItem popup = RightClickCell(f, DataView::kColType, 1, DataView::kCmdCancel);
    EXPECT_EQ(popup.text, "&Data");
    for (int id : {DataView::kCmdUndo, DataView::kCmdCut, DataView::kCmdCopy, DataView::kCmdPaste,
                   DataView::kCmdFindNext, DataView::kCmdNew, DataView::kCmdDelete,
                   DataView::kCmdRemove, DataView::kCmdParticipants, DataView::kCmdViewAll,
                   DataView::kCmdViewDefinedOnly, DataView::kCmdCancel})
        EXPECT_NE(Item(popup, id), nullptr) << id;
    EXPECT_TRUE(Grayed(popup, DataView::kCmdUndo)) << "nothing to undo yet";
    EXPECT_FALSE(Grayed(popup, DataView::kCmdCopy)) << "a type cell of a data row";
    EXPECT_FALSE(Grayed(popup, DataView::kCmdCut));
    EXPECT_TRUE(Grayed(popup, DataView::kCmdFindNext)) << "no find dialog";
    // Compared with the button instead of a fixed state: menu and button must agree on whether New
    // is possible.
    EXPECT_EQ(Grayed(popup, DataView::kCmdNew), !f.view.NewButton().IsWindowEnabled());
    EXPECT_FALSE(Grayed(popup, DataView::kCmdDelete));
    EXPECT_FALSE(Grayed(popup, DataView::kCmdRemove));
    EXPECT_TRUE(Grayed(popup, DataView::kCmdParticipants)) << "not an Identity row";
    // The page starts in the Defined Only mode, and just one of the two view commands carries the
    // check mark.
    EXPECT_TRUE(Checked(popup, DataView::kCmdViewDefinedOnly));
    EXPECT_FALSE(Checked(popup, DataView::kCmdViewAll));
    // On the blank row there is nothing to remove, cut or copy.
    popup = RightClickCell(f, DataView::kColType, 2, DataView::kCmdCancel);
    EXPECT_TRUE(Grayed(popup, DataView::kCmdRemove));
    EXPECT_TRUE(Grayed(popup, DataView::kCmdCopy));
    EXPECT_TRUE(Grayed(popup, DataView::kCmdCut));
}

TEST(DataViewMenu, TheChosenCommandRunsAndUndoIsOfferedByItsName) {
    Fixture f;
    f.SelectNode(nullptr);
    ASSERT_EQ(f.view.RowCount(), 3);
    // The script has to exist before the click, because the confirmation box comes up while the
    // menu command runs.
    pf::PromptScript script;
    script.Answer(pf::IDYES);
    RightClickCell(f, DataView::kColType, 1, DataView::kCmdRemove);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Remove the selected row?");
    EXPECT_EQ(f.view.RowCount(), 2);
    // Undo names the operation, without the menu bar's key text.
    const pf::MenuItem popup = RightClickCell(f, DataView::kColType, 0, DataView::kCmdUndo);
    // Stops the test here if the entry is missing, as its text is read through the pointer below.
    ASSERT_NE(Item(popup, DataView::kCmdUndo), nullptr);
    // The popup was recorded as it was shown, before its command ran. It still offers Undo
    // although the row count below already shows the result of that Undo.
    EXPECT_FALSE(Grayed(popup, DataView::kCmdUndo));
    EXPECT_EQ(Item(popup, DataView::kCmdUndo)->text, "&Undo Remove");
    EXPECT_EQ(f.view.RowCount(), 3) << "the menu's Undo brought the row back";
    EXPECT_EQ(f.Cell(DataView::kColName, 1), "Amount");
}

TEST(DataViewMenu, ARightButtonReleaseOnThePageBackgroundShowsTheMenuToo) {
    Fixture f;
    f.SelectNode(nullptr);
    const pf::Rect client = f.view.GetClientRect();
    // Right of the Remove and Participants buttons, under the list.
    const pf::Point background{client.right - 10, client.bottom - 5};
    // A control at this point would make the test say nothing about the page's own handling of the
    // right button.
    ASSERT_EQ(f.view.ChildWindowFromPoint(background), &f.view) << "no control there";
    pf::test::ClearPopups();
    pf::test::AnswerPopup(DataView::kCmdViewAll);
    // Press and release are sent one at a time, unlike the click further down, to show that the
    // menu belongs to the release.
    ASSERT_TRUE(pf::test::MouseDown(f.view, background, true));
    EXPECT_TRUE(pf::test::ShownPopups().empty()) << "the press shows nothing";
    ASSERT_TRUE(pf::test::MouseUp(f.view, background, true));
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    EXPECT_EQ(f.view.GetMode(), DataView::Mode::kAll);
    // Billing has no table, so Defined Only leaves its node without a tree item; a nonzero item
    // proves that the tree was rebuilt for the new mode.
    EXPECT_NE(f.view.FindNode(f.billing)->item, 0u) << "View All shows every workflow";
    // Checked by the new mode the next time.
    pf::test::ClearPopups();
    pf::test::AnswerPopup(0);
    pf::test::ClickAt(f.view, background, 0, true);
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    EXPECT_TRUE(Checked(pf::test::ShownPopups()[0], DataView::kCmdViewAll));
    EXPECT_FALSE(Checked(pf::test::ShownPopups()[0], DataView::kCmdViewDefinedOnly));
}

// GetWindowRect gives screen coordinates and ScreenToClient rewrites the copy in place, so 0 means
// the page's own left or top edge.
pf::Rect Place(pf::Window& view, pf::Window& control) {
    pf::Rect r = control.GetWindowRect();
    view.ScreenToClient(r);
    return r;
}

TEST(DataViewSplitter, TheBarDividesTreeAndListAndCanBeDraggedWithinItsLimits) {
    Fixture f;
    f.SelectNode(nullptr);
    SplitterBar* bar = f.view.Splitter();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(pf::test::FindControl(f.view, DataView::kSplitter), bar);
    const pf::Rect client = f.view.GetClientRect();
    struct Case {
        const char* what;
        int drag;
        int left;  // the bar's left edge afterwards
    };
    // The drags add up on one fixture, so the order of the rows matters: 205 + 60 gives 265; 265 +
    // 300 would be 565 and is held at 350; 350 - 400 would be -50 and is held at 150.
    const Case cases[] = {
        {"as made", 0, 205},
        {"dragged right", 60, 265},
        {"held at the right limit", 300, 350},
        {"held at the left limit", -400, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.drag != 0) {
            // The points are in the bar's own coordinates. Grabbing and releasing differ by
            // exactly the drag distance, which is why the left edge is expected to move by that
            // same amount when no limit is met.
            const pf::Point centre{bar->GetClientRect().Width() / 2, 100};
            ASSERT_TRUE(pf::test::MouseDown(*bar, centre));
            ASSERT_TRUE(pf::test::MouseMove(*bar, pf::Point{centre.x + c.drag, 100}));
            ASSERT_TRUE(pf::test::MouseUp(*bar, pf::Point{centre.x + c.drag, 100}));
        }
        const pf::Rect b = Place(f.view, *bar);
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.top, 0);
        EXPECT_EQ(b.Height(), client.Height());
        const pf::Rect tree = Place(f.view, f.view.Tree());
        EXPECT_EQ(tree.left, 0);
        // One pixel stays free between tree and bar, so with the bar at 205 the tree ends at 204.
        // The list, by contrast, begins right at the bar's other edge.
        EXPECT_EQ(tree.right, b.left - 1);
        const pf::Rect list = Place(f.view, *f.view.List().GetWindow());
        EXPECT_EQ(list.left, b.right);
        EXPECT_EQ(list.right, client.right);
        const pf::Rect remove = Place(f.view, f.view.RemoveButton());
        EXPECT_EQ(remove.left, list.left);
        EXPECT_EQ(remove.top, list.bottom + 4);
        const pf::Rect participants = Place(f.view, f.view.ParticipantsButton());
        EXPECT_EQ(participants.left, remove.right);
        // Remove and Participants stand side by side, and together they may take up to 160 pixels
        // whatever the list's width.
        EXPECT_LE(participants.right - remove.left, 160);
        const pf::Rect add = Place(f.view, f.view.NewButton());
        const pf::Rect erase = Place(f.view, f.view.DeleteButton());
        EXPECT_EQ(add.top, tree.bottom + 2);
        EXPECT_EQ(add.left, 0);
        EXPECT_EQ(erase.left, add.right);
        EXPECT_LE(erase.right, tree.right);
        // An odd tree width, such as 349 with the bar at the right limit, cannot be halved in
        // whole pixels, so one pixel may remain unused.
        EXPECT_GE(erase.right, tree.right - 1) << "the two share the tree's width";
    }
}

TEST(DataViewHeaders, EveryHeaderShowsItsWholeCaptionInThePagesFont) {
    Fixture f;
    f.SelectNode(nullptr);
    rdx::RdxGrid& grid = f.Grid();
    // The list draws with the page's 8-point font, not the system's.
    const pf::Font* font = grid.DrawingFont();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font, pf::Font::GetStock(pf::Font::kSystemFont));
    // A negative height asks for the character height in pixels: 8 points at 96 dots per inch are
    // 8 * 96 / 72 = 10.67, rounded to 11.
    EXPECT_EQ(font->GetLogFont().height, -11);
    // Texts are measured in the same font the list draws with; another font would give extents
    // that say nothing about the cells.
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
    dc->SelectFont(font);
    const char* captions[] = {"Name", "Type", "Indexed", "Multiple", "Initial Value / Role Access"};
    // The least width for each column, in the order of the captions. A column may be wider where
    // its caption needs the room.
    const int widths[] = {160, 70, 50, 50, 100};
    int right = 0;
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(captions[column]);
        const pf::Rect cell = grid.CellRect(column, 0);
        const int text = dc->GetTextExtent(captions[column]).cx;
        // The margin is needed on both sides of the caption, hence twice.
        EXPECT_LE(text + 2 * rdx::RdxGrid::kTextMargin, cell.Width());
        EXPECT_GE(cell.Width(), widths[column]) << "never narrower than the page asks";
        // After the loop this holds the right edge of the last column.
        right = cell.right;
    }
    EXPECT_LE(right, grid.GetClientRect().right) << "the last header is inside the list";
    // The type names fit their cells beside the drop-down mark.
    const pf::Rect type = grid.CellRect(DataView::kColType, 0);
    for (const char* name : {"Character", "Numeric", "Date", "Identity"})
        EXPECT_LE(dc->GetTextExtent(name).cx + 2 * rdx::RdxGrid::kTextMargin + 12, type.Width())
            << name;
    ASSERT_TRUE(pf::test::SaveImage(f.frame, "data_view_headers.png"));
}

}  // namespace
