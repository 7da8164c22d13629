/*
 * Draws a grid of text, choice and check cells under a fixed header and lets the user edit them in
 * place. The parent fills and reads it through messages: WindowProc passes these to ListProc, then
 * recomputes the scroll sizes. Mouse and keyboard handlers move the current cell through
 * UserMoveTo and open an editor through BeginEdit. EndEdit is the one place where an editor's
 * content reaches a cell, so it has to run before the current cell, the rows or the columns change
 * under an open editor. The parent hears of user actions through Notify.
 */
#include "extlib/rdx/RdxGrid.h"

#include <algorithm>
#include <cstring>

#include "platform/Brush.h"
#include "platform/ComboBox.h"
#include "platform/DC.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Surface.h"

namespace rdx {
namespace {

constexpr int kEditId = 1;
// OnCommand compares this id with the low word of wParam to recognise the drop-down's own
// selection message.
constexpr int kComboId = 2;
// The answer of kGetCurrentCell when no valid cell is current; otherwise that message packs the
// row into the low word and the column into the high word.
constexpr pf::LResult kNoCell = 0xFFFFFFFF;
// The room of a choice cell's drop-down mark.
constexpr int kChoiceMark = 12;

// Cuts the text at line feeds and drops a carriage return before them. Empty entries are skipped,
// so choice indexes count only the kept ones: "A\r\n\r\nB" gives A as 0 and B as 1. Null gives an
// empty list, which makes the column an ordinary text column again.
std::vector<std::string> SplitChoices(const char* text) {
    std::vector<std::string> out;
    if (text == nullptr) return out;
    std::string all(text);
    size_t start = 0;
    // The comparison includes the size itself: after a trailing line feed start equals the size,
    // find still accepts it, and the empty last entry is skipped.
    while (start <= all.size()) {
        const size_t end = all.find('\n', start);
        std::string entry =
            all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        if (!entry.empty()) out.push_back(entry);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

// The in-place text editor: keeps Enter, Escape and Tab from the dialog so
// that they end the edit instead of the dialog.
class RdxGrid::CellEdit : public pf::Edit {
public:
    explicit CellEdit(RdxGrid& grid) : m_grid(grid) {}

protected:
    // Without the claim on all keys a dialog would take Enter, Escape and Tab before OnKeyDown
    // sees them.
    unsigned OnGetDlgCode() override { return pf::dlgc::kWantAllKeys | pf::dlgc::kWantChars; }
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override {
        // Ending the edit retires this editor; only the grid is used after.
        RdxGrid& m_grid = this->m_grid;
        switch (key) {
            // The edit ends before the focus moves. The other way round, the loss of focus would
            // end the edit first, and always by keeping the text.
            case pf::vk::kReturn:
                m_grid.EndEdit(true);
                m_grid.FocusBack();
                return;
            // Once EndEdit(false) has run there is no open editor left, so a later loss of focus
            // cannot keep the text that Escape dropped.
            case pf::vk::kEscape:
                m_grid.EndEdit(false);
                m_grid.FocusBack();
                return;
            // Keeps the text and then acts as the right arrow does in the grid: the next cell
            // becomes current but no editor opens in it, and in the last column the current cell
            // stays.
            case pf::vk::kTab: {
                m_grid.EndEdit(true);
                m_grid.FocusBack();
                m_grid.OnKeyDown(pf::vk::kRight, 1, 0);
                return;
            }
            default:
                Default();
        }
    }
    // Leaving the editor by any route keeps its text. EndEdit also destroys the editor's window,
    // which can bring this call again from inside EndEdit; its m_ending guard turns that call into
    // nothing.
    void OnKillFocus(pf::Window* newWindow) override {
        Default();
        m_grid.EndEdit(true);
    }

private:
    RdxGrid& m_grid;
};

RdxGrid::RdxGrid() = default;
RdxGrid::~RdxGrid() {
    // With the flag set EndEdit returns at once, so a text editor losing the focus during the
    // teardown neither writes a cell nor notifies the parent.
    m_ending = true;
}

bool RdxGrid::Create(uint32_t style, const pf::Rect& rect, pf::Window* parent, int id) {
    if (!pf::ScrollWindow::Create(parent, id, rect, style | pf::ws::kChild | pf::ws::kTabStop))
        return false;
    // The sizes need the window, so they are first set here; later WindowProc and OnSize keep them
    // up to date.
    UpdateScrollSizes();
    return true;
}

// The window holds a font it does not own, which may be gone by now; the system font then stands
// in. Measuring and painting both use this method, so that measured widths fit the drawn text.
const pf::Font* RdxGrid::DrawingFont() const {
    const pf::Font* font = GetFont();
    return pf::Font::IsLive(font) ? font : pf::Font::GetStock(pf::Font::kSystemFont);
}

// Raises leastWidth to what the caption and the widest choice need. It never lowers it: callers
// that want a fresh measure, such as a new column record or a new font, set leastWidth to 0 first.
void RdxGrid::MeasureLeastWidth(Column& column) const {
    // Only ever wider while the column's definition stands: a column whose
    // caption changes with what the list shows does not jump back and forth.
    if (column.caption.empty() && column.choices.empty()) return;
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
    if (!dc) return;
    dc->SelectFont(DrawingFont());
    if (!column.caption.empty())
        column.leastWidth =
            std::max(column.leastWidth, dc->GetTextExtent(column.caption).cx + 2 * kTextMargin);
    // The drop-down list that edits a choice shows the whole choice beside
    // its arrow, as the closed cell does.
    for (const std::string& choice : column.choices)
        column.leastWidth = std::max(column.leastWidth, dc->GetTextExtent(choice).cx +
                                                            pf::ComboBox::ChromeWidth());
}

// The width to use for layout, hit testing and painting alike; reading Column::width directly
// would disagree with it when the caption or a choice needs more. An unknown column has width 0.
int RdxGrid::ColumnWidth(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
    const Column& c = m_columns[static_cast<size_t>(column)];
    // A header always shows its whole caption: a width too small for it in
    // this font is widened.
    return std::max(c.width, c.leastWidth);
}

// Gives the cell's place in client coordinates, with the scroll position already taken off, so a
// cell scrolled away has negative or too large coordinates. Neither index is checked against the
// row count, which lets Paint ask for row 0 of an empty list.
pf::Rect RdxGrid::CellRect(int column, int row) const {
    int x = 0;
    for (int c = 0; c < column && c < static_cast<int>(m_columns.size()); ++c) x += ColumnWidth(c);
    const int w = ColumnWidth(column);
    const pf::Point scroll = GetScrollPosition();
    x -= scroll.x;
    const int y = kHeaderHeight + row * kRowHeight - scroll.y;
    return pf::Rect{x, y, x + w, y + kRowHeight};
}

// The row test and the column test together are enough for indexing, because the rows are resized
// with the columns and so hold one cell for each column.
bool RdxGrid::Valid(int column, int row) const {
    return row >= 0 && row < static_cast<int>(m_rows.size()) && column >= 0 &&
           column < static_cast<int>(m_columns.size());
}

// The pointer stays good only until rows or columns are inserted, erased or resized.
RdxGrid::Cell* RdxGrid::CellAt(int column, int row) {
    if (!Valid(column, row)) return nullptr;
    return &m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

bool RdxGrid::CellEditable(int column, int row) const {
    if (!Valid(column, row)) return false;
    const Cell& c = m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
    // Greyed wins over editable, and a disabled window allows no edits at all. This governs only
    // the user's edits; the messages change cells whatever their state.
    return (c.state & kStateEditable) && !(c.state & kStateGreyed) && IsWindowEnabled();
}

// Copies the chosen entry into the cell's text, which is what painting and kGetCellText use. An
// index outside the list leaves the old text alone.
void RdxGrid::SetChoiceText(int column, Cell& cell) {
    const auto& choices = m_columns[static_cast<size_t>(column)].choices;
    if (cell.choice >= 0 && cell.choice < static_cast<int>(choices.size()))
        cell.text = choices[static_cast<size_t>(cell.choice)];
}

// Sends the parent a command message with the control id in the low word, the code in the high
// word and this object's pointer as lParam. The call returns only after the parent has handled it,
// and the parent may send list messages meanwhile, so callers finish their own changes of state
// first.
void RdxGrid::Notify(unsigned code) {
    pf::Window* parent = GetParent();
    if (parent == nullptr) return;
    parent->SendMessage(pf::wm::kCommand,
                        pf::MakeWParam(static_cast<unsigned>(GetDlgCtrlID()), code),
                        reinterpret_cast<pf::LParam>(this));
}

pf::LResult RdxGrid::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    // The list's own messages, and a new font (its captions are measured
    // again); everything else is the scrolling window's.
    if ((message <= pf::wm::kUser || message >= pf::wm::kUser + 40) && message != pf::wm::kSetFont)
        return pf::ScrollWindow::WindowProc(message, wParam, lParam);
    // The font message is let through to ListProc although it lies outside the list's range,
    // because new text widths mean new column widths and scroll sizes.
    const pf::LResult result = ListProc(message, wParam, lParam);
    // Rows and columns may have come or gone, or changed width.
    UpdateScrollSizes();
    return result;
}

void RdxGrid::UpdateScrollSizes() {
    // Before the window exists there is nothing to scroll; Create calls this again once it does.
    if (Host() == nullptr) return;
    int width = 0;
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) width += ColumnWidth(c);
    const int height = kHeaderHeight + static_cast<int>(m_rows.size()) * kRowHeight;
    const pf::Rect client = GetClientRect();
    // A page is the rows the window shows below the header.
    const int rows = std::max(1, (client.Height() - kHeaderHeight) / kRowHeight);
    SetScrollSizes(pf::mm::kText, pf::Size{width, height},
                   pf::Size{std::max(1, client.Width()), rows * kRowHeight},
                   pf::Size{kRowHeight, kRowHeight});
}

// Scrolls by the least distance that brings the current cell into view below the header. It works
// from CellRect, whose coordinates already include the scroll position, so the differences are the
// distances to move.
void RdxGrid::ScrollToCurrent() {
    if (!Valid(m_curColumn, m_curRow)) return;
    const pf::Rect client = GetClientRect();
    const pf::Rect cell = CellRect(m_curColumn, m_curRow);
    int dx = 0, dy = 0;
    if (cell.top < kHeaderHeight)
        dy = cell.top - kHeaderHeight;
    else if (cell.bottom > client.bottom)
        dy = cell.bottom - client.bottom;
    if (cell.left < 0)
        dx = cell.left;
    else if (cell.right > client.right)
        dx = std::min(cell.left, cell.right - client.right);
    if (dx != 0 || dy != 0) OnScrollBy(pf::Size{dx, dy}, true);
}

// An open editor sits where its cell was when the edit began and would stay behind when the cells
// move, so the edit is ended, keeping its content, before the real scroll.
bool RdxGrid::OnScrollBy(pf::Size delta, bool doScroll) {
    // Only when the cells would move (asked without moving first).
    if (doScroll && (m_edit || m_combo) && !m_ending &&
        pf::ScrollWindow::OnScrollBy(delta, false))
        EndEdit(true);
    return pf::ScrollWindow::OnScrollBy(delta, doScroll);
}

// Carries out one list message. Most setters answer 1, or -1 for a cell, column or record that
// does not exist; kInsertRow answers the new row's index.
pf::LResult RdxGrid::ListProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    // Decoded in advance for the messages that pack a cell into lParam, row low and column high.
    // Where lParam is a pointer or a plain value these two mean nothing, and those cases take the
    // row or column from wParam or the record.
    const int row16 = static_cast<int>(pf::LoWord(static_cast<std::uintptr_t>(lParam)));
    const int col16 = static_cast<int>(pf::HiWord(static_cast<std::uintptr_t>(lParam)));
    switch (message) {
        case msg::kDeleteRow: {
            const int row = static_cast<int>(wParam);
            if (row < 0 || row >= static_cast<int>(m_rows.size())) return -1;
            // The edit is dropped while the row still exists, as EndEdit looks the cell up by its
            // index.
            if (m_editRow == row) EndEdit(false);
            m_rows.erase(m_rows.begin() + row);
            // The row that moves up takes the place of the deleted current row. Deleting the last
            // row of the list makes the one before it current, and an empty list gives -1.
            if (m_curRow >= static_cast<int>(m_rows.size()))
                m_curRow = static_cast<int>(m_rows.size()) - 1;
            Invalidate();
            return 1;
        }
        case msg::kSetCellState: {
            Cell* c = CellAt(col16, row16);
            if (c == nullptr) return -1;
            // Replaces the whole set of state bits, so a caller that wants to change one bit has
            // to pass the others as well.
            c->state = static_cast<unsigned>(wParam);
            Invalidate();
            return 1;
        }
        case msg::kIsCellChecked: {
            Cell* c = CellAt(col16, row16);
            return c != nullptr && c->checked ? kChecked : 0;
        }
        case msg::kGetCurrentCell:
            if (!Valid(m_curColumn, m_curRow)) return kNoCell;
            // Column 2 of row 5 gives 0x00020005.
            return static_cast<pf::LResult>((static_cast<unsigned>(m_curRow) & 0xFFFF) |
                                            (static_cast<unsigned>(m_curColumn) << 16));
        case msg::kGetCellText: {
            auto* q = reinterpret_cast<CellTextQuery*>(lParam);
            // A size of 0 is refused here, since the size less one below would wrap round to a
            // huge count.
            if (q == nullptr || q->buffer == nullptr || q->size == 0) return -1;
            Cell* c = CellAt(q->column, static_cast<int>(wParam));
            if (c == nullptr) {
                q->buffer[0] = '\0';
                return -1;
            }
            // The size counts the terminating zero: a text of 10 characters and a buffer of 4 give
            // 3 characters and the answer 3. kGetCellTextLength gives the full length for sizing
            // the buffer.
            const size_t n = std::min<size_t>(c->text.size(), q->size - 1u);
            std::memcpy(q->buffer, c->text.data(), n);
            q->buffer[n] = '\0';
            return static_cast<pf::LResult>(n);
        }
        case msg::kGetCellTextLength: {
            Cell* c = CellAt(col16, row16);
            return c != nullptr ? static_cast<pf::LResult>(c->text.size()) : -1;
        }
        case msg::kGetRowData: {
            const int row = static_cast<int>(wParam);
            if (row < 0 || row >= static_cast<int>(m_rows.size())) return 0;
            return static_cast<pf::LResult>(m_rows[static_cast<size_t>(row)].data);
        }
        case msg::kInsertRow: {
            int row = static_cast<int>(wParam);
            // An index outside the list, including -1, appends the row.
            if (row < 0 || row > static_cast<int>(m_rows.size()))
                row = static_cast<int>(m_rows.size());
            Row r;
            // The new row gets a cell for each column at once; CellAt and Paint index the cells
            // without checking their number.
            r.cells.resize(m_columns.size());
            m_rows.insert(m_rows.begin() + row, std::move(r));
            // The first row becomes the current one without a kCellEntered notification, which is
            // kept for moves made by the user.
            if (m_curRow < 0) m_curRow = 0;
            Invalidate();
            return row;
        }
        case msg::kSetColumnCount: {
            const size_t n = static_cast<size_t>(wParam & 0xFFFF);
            // The column being edited may be about to disappear, so the edit is dropped before
            // anything is resized.
            EndEdit(false);
            m_columns.resize(n);
            // Keeps the rows as wide as the column list. Cells in the columns that remain keep
            // their contents.
            for (Row& r : m_rows) r.cells.resize(n);
            if (m_curColumn >= static_cast<int>(n)) m_curColumn = 0;
            Invalidate();
            return 1;
        }
        case msg::kSetColumn: {
            const size_t col = static_cast<size_t>(wParam & 0xFFFF);
            const auto* rec = reinterpret_cast<const ColumnRecord*>(lParam);
            if (rec == nullptr || col >= m_columns.size()) return -1;
            Column& c = m_columns[col];
            c.caption = rec->caption != nullptr ? rec->caption : "";
            c.kind = rec->kind;
            c.alignment = rec->alignment;
            c.flags = rec->flags;
            c.value = rec->value;
            c.width = rec->width;
            // A new record starts the measure afresh, so the column may become narrower than
            // before. Its choices and text limit are not part of the record and stay as they were.
            c.leastWidth = 0;
            MeasureLeastWidth(c);
            Invalidate();
            return 1;
        }
        case msg::kSetCellCheck: {
            Cell* c = CellAt(col16, row16);
            if (c == nullptr) return -1;
            c->checked = wParam != 0;
            Invalidate();
            return 1;
        }
        case msg::kSetCurrentCell:
            if (!Valid(col16, row16)) return -1;
            // The edit ends while the old cell is still current, because EndEdit reports a change
            // only then. The move itself is neither notified nor scrolled into view.
            EndEdit(true);
            m_curColumn = col16;
            m_curRow = row16;
            Invalidate();
            return 1;
        case msg::kSetCellText: {
            const auto* rec = reinterpret_cast<const CellTextRecord*>(lParam);
            int row = static_cast<int>(wParam);
            // The column is checked before the row is made, so a bad column does not leave an
            // empty row behind.
            if (rec == nullptr || rec->column >= m_columns.size()) return -1;
            // The row after the last one is made on the way: lists are filled
            // row by row without inserting first.
            if (row == static_cast<int>(m_rows.size())) WindowProc(msg::kInsertRow, wParam, 0);
            Cell* c = CellAt(rec->column, row);
            if (c == nullptr) return -1;
            c->text = rec->text != nullptr ? rec->text : "";
            // A limit of 0 means none. With a limit of 5, "abcdefg" is stored as "abcde", the same
            // bound that BeginEdit gives the text editor.
            const int limit = m_columns[rec->column].limit;
            if (limit > 0 && static_cast<int>(c->text.size()) > limit) c->text.resize(limit);
            Invalidate();
            return 1;
        }
        case msg::kSetRowData: {
            const int row = static_cast<int>(wParam);
            if (row < 0 || row >= static_cast<int>(m_rows.size())) return -1;
            m_rows[static_cast<size_t>(row)].data = static_cast<uint32_t>(lParam);
            return 1;
        }
        case msg::kDeleteAllRows:
            // Drops the edit before its row goes, since EndEdit would otherwise act on a cell that
            // no longer exists.
            EndEdit(false);
            m_rows.clear();
            m_curRow = -1;
            Invalidate();
            return 1;
        case msg::kSetColumnCaption: {
            const size_t col = static_cast<size_t>(wParam & 0xFFFF);
            if (col >= m_columns.size()) return -1;
            const char* text = reinterpret_cast<const char*>(lParam);
            m_columns[col].caption = text != nullptr ? text : "";
            // leastWidth is not set to 0 here, unlike in kSetColumn, so a shorter caption does not
            // narrow the column.
            MeasureLeastWidth(m_columns[col]);
            Invalidate();
            return 1;
        }
        case msg::kFitColumnToCells: {
            // Wide enough for every cell's text as it now stands; never
            // narrower than before.
            const size_t col = static_cast<size_t>(wParam & 0xFFFF);
            if (col >= m_columns.size()) return -1;
            Column& c = m_columns[col];
            std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
            if (dc) {
                dc->SelectFont(DrawingFont());
                // A choice cell loses this room at its right edge when painted, so its text needs
                // that much more width.
                const int mark = c.choices.empty() ? 0 : kChoiceMark;
                for (const Row& r : m_rows)
                    if (col < r.cells.size() && !r.cells[col].text.empty())
                        c.width = std::max(c.width, dc->GetTextExtent(r.cells[col].text).cx +
                                                        2 * kTextMargin + mark);
            }
            Invalidate();
            // The answer can exceed the width just set, when the caption or a choice needs more.
            return ColumnWidth(static_cast<int>(col));
        }
        case msg::kGetColumnWidth:
            return ColumnWidth(static_cast<int>(wParam & 0xFFFF));
        case pf::wm::kSetFont: {
            // The base class has to take the new font first, because DrawingFont asks the window
            // for it.
            const pf::LResult done = pf::ScrollWindow::WindowProc(message, wParam, lParam);
            for (Column& c : m_columns) {
                // Without this a change to a smaller font would leave the columns as wide as the
                // larger one needed.
                c.leastWidth = 0;
                MeasureLeastWidth(c);
            }
            Invalidate();
            return done;
        }
        case msg::kGetRowCount:
            // Rows in the low word, columns in the high word: 3 rows of 5 columns give 0x00050003.
            return static_cast<pf::LResult>((m_rows.size() & 0xFFFF) |
                                            ((m_columns.size() & 0xFFFF) << 16));
        case msg::kSetColumnChoices: {
            const size_t col = static_cast<size_t>(wParam & 0xFFFF);
            if (col >= m_columns.size()) return -1;
            // Only the column's list changes; the cells keep their choice index and text until
            // they are set again.
            m_columns[col].choices = SplitChoices(reinterpret_cast<const char*>(lParam));
            MeasureLeastWidth(m_columns[col]);
            Invalidate();
            return 1;
        }
        case msg::kSetCellChoice: {
            Cell* c = CellAt(col16, row16);
            if (c == nullptr) return -1;
            // The low word is read as a signed number, so 0xFFFF arrives as -1, which means no
            // choice and empties the text. In a list of 3 entries the accepted values are -1 to 2.
            const int index = static_cast<int>(static_cast<int16_t>(wParam & 0xFFFF));
            const int count =
                static_cast<int>(m_columns[static_cast<size_t>(col16)].choices.size());
            if (index < -1 || index >= count) return -1;
            c->choice = index;
            if (index >= 0)
                SetChoiceText(col16, *c);
            else
                c->text.clear();
            Invalidate();
            return 1;
        }
        case msg::kGetCellChoice: {
            Cell* c = CellAt(col16, row16);
            // -1 is the answer both for a cell without a choice and for a cell that does not
            // exist.
            return c != nullptr ? c->choice : -1;
        }
        case msg::kSetColumnTextLimit: {
            const size_t col = static_cast<size_t>(wParam & 0xFFFF);
            if (col >= m_columns.size()) return -1;
            // Works on texts set or edited from now on; those already in the cells are not
            // shortened.
            m_columns[col].limit = static_cast<int>(lParam & 0xFFFF);
            return 1;
        }
        case msg::kSetCellFlag: {
            Cell* c = CellAt(col16, row16);
            if (c == nullptr) return -1;
            c->flag = static_cast<uint16_t>(wParam & 0xFFFF);
            return 1;
        }
        case msg::kGetCellFlag: {
            Cell* c = CellAt(col16, row16);
            return c != nullptr ? c->flag : 0;
        }
        case msg::kGetCellWindow:
            // Only the cell being edited has a window. The answer is a pointer to the window
            // object, not a handle.
            if (col16 != m_editColumn || row16 != m_editRow) return 0;
            if (m_edit && m_edit->IsWindow()) return reinterpret_cast<pf::LResult>(m_edit.get());
            if (m_combo && m_combo->IsWindow()) return reinterpret_cast<pf::LResult>(m_combo.get());
            return 0;
        case msg::kSetListMode: {
            // Mode 1 makes Paint highlight the whole current row instead of the current cell
            // alone. The previous mode is returned so that the caller can restore it.
            const pf::LResult before = m_listMode;
            m_listMode = static_cast<pf::LResult>(wParam);
            Invalidate();
            return before;
        }
        default:
            // A message in the list's range without a case of its own is answered with 0 and does
            // not reach the base class.
            if (message > pf::wm::kUser && message < pf::wm::kUser + 40) return 0;
            return pf::ScrollWindow::WindowProc(message, wParam, lParam);
    }
}

// Finds the cell under a client point; the header and the empty area beside or below the cells
// give false. The row may have been written even then, so the results count only when the answer
// is true.
bool RdxGrid::HitCell(pf::Point point, int& column, int& row) const {
    if (point.y < kHeaderHeight) return false;
    const pf::Point scroll = GetScrollPosition();
    row = (point.y - kHeaderHeight + scroll.y) / kRowHeight;
    if (row >= static_cast<int>(m_rows.size())) return false;
    // Walks the columns from the scrolled left edge. With widths 50 and 30 and a scroll of 20 they
    // cover -20 to 30 and 30 to 60, so x = 35 falls in column 1.
    int x = -scroll.x;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int w = ColumnWidth(static_cast<int>(c));
        if (point.x >= x && point.x < x + w) {
            column = static_cast<int>(c);
            return true;
        }
        x += w;
    }
    return false;
}

// The common way for mouse and keys to change the current cell, and the one that tells the parent.
void RdxGrid::UserMoveTo(int column, int row) {
    if (!Valid(column, row)) return;
    // This comes before the test for the same cell, so going to the cell already current still
    // ends an open edit, and before the move, so the parent can still read the edited cell as
    // current.
    EndEdit(true);
    if (column == m_curColumn && row == m_curRow) return;
    m_curColumn = column;
    m_curRow = row;
    ScrollToCurrent();
    Invalidate();
    Notify(notify::kCellEntered);
}

// Opens the editor over the current cell: a drop-down for a column with choices, otherwise a text
// editor. It does nothing for a cell that cannot be edited, a check cell, or while another editor
// is open.
void RdxGrid::BeginEdit(unsigned firstChar, bool openList) {
    if (!CellEditable(m_curColumn, m_curRow) || m_edit || m_combo) return;
    // Editors ended earlier are freed here and not in EndEdit, which is often called from inside
    // one of their own methods.
    m_retired.clear();
    const Column& col = m_columns[static_cast<size_t>(m_curColumn)];
    Cell& cell = *CellAt(m_curColumn, m_curRow);
    if (col.kind == kKindCheck) return;
    pf::Rect r = CellRect(m_curColumn, m_curRow);
    // Remembered apart from the current cell, because EndEdit must write to the cell the editor
    // was opened on.
    m_editColumn = m_curColumn;
    m_editRow = m_curRow;
    if (!col.choices.empty()) {
        m_combo = std::make_unique<pf::ComboBox>();
        // The closed drop-down keeps the row's height; its list opens below.
        m_combo->Create(pf::cbs::kDropDownList | pf::ws::kVisible | pf::ws::kVScroll, r, this,
                        kComboId);
        for (const std::string& e : col.choices) m_combo->AddString(e);
        m_combo->SetCurSel(cell.choice);
        m_combo->SetFocus();
        // A click on a choice of a few asks for the list; Enter or F2 opens
        // the closed drop-down, whose arrows change the choice in place.
        if (openList) m_combo->ShowDropDown(true);
    } else {
        m_edit = std::make_unique<CellEdit>(*this);
        m_edit->Create(pf::es::kAutoHScroll | pf::ws::kVisible, r, this, kEditId);
        if (col.limit > 0) m_edit->SetLimitText(col.limit);
        m_edit->SetWindowText(cell.text);
        m_edit->SetFocus();
        // The whole text is selected, so the first character typed replaces it. When typing itself
        // opened the editor, that character is put in place of the selection below; a firstChar of
        // 0 leaves the old text.
        m_edit->SetSel(0, -1);
        if (firstChar >= 0x20) {
            const char c = static_cast<char>(firstChar);
            m_edit->ReplaceSel(std::string_view(&c, 1));
        }
    }
    // Sent last, so that the parent can already fetch the editor through kGetCellWindow.
    Notify(notify::kEditBegun);
}

// Closes the open editor and, when keep is true, stores its content in the cell. Calling it
// without an open editor does nothing, so callers need not check first.
void RdxGrid::EndEdit(bool keep) {
    if (m_ending || (!m_edit && !m_combo)) return;
    // Destroying the editor's window can take its focus away and call this method again through
    // OnKillFocus; the flag stops that inner call.
    m_ending = true;
    bool changed = false;
    // Null when the cell no longer exists; the editor is then closed and its content dropped.
    Cell* cell = CellAt(m_editColumn, m_editRow);
    if (m_edit) {
        if (keep && cell != nullptr) {
            const std::string text = m_edit->GetWindowText();
            changed = text != cell->text;
            cell->text = text;
        }
        m_edit->DestroyWindow();
        // The object outlives its window because its own OnKeyDown or OnKillFocus may still be
        // running. OnSetFocus also compares against this list to recognise focus that comes from
        // an ended editor.
        m_retired.push_back(std::move(m_edit));
    }
    if (m_combo) {
        if (keep && cell != nullptr) {
            const int sel = m_combo->GetCurSel();
            // Picking the entry already chosen, or having none selected, is no change: with choice
            // 2 a selection of 2 or -1 sends nothing.
            changed = sel != cell->choice && sel >= 0;
            if (changed) {
                cell->choice = sel;
                SetChoiceText(m_editColumn, *cell);
            }
        }
        m_combo->DestroyWindow();
        m_retired.push_back(std::move(m_combo));
    }
    // Copied because the fields are reset before the parent is told; by then kGetCellWindow
    // already answers 0.
    const int editRow = m_editRow;
    const int editColumn = m_editColumn;
    m_editColumn = m_editRow = -1;
    // Cleared before the notification, so that the parent's handler may itself begin or end an
    // edit.
    m_ending = false;
    Invalidate();
    // The change is reported while the edited cell is still the current one,
    // so the parent reads the cell it concerns.
    if (changed && editRow == m_curRow && editColumn == m_curColumn) Notify(notify::kCellChanged);
}

// Does nothing unless the current cell is an editable check cell, so callers such as the space key
// need no test. The new value is stored before the parent is notified.
void RdxGrid::ToggleCheck() {
    if (!CellEditable(m_curColumn, m_curRow)) return;
    if (m_columns[static_cast<size_t>(m_curColumn)].kind != kKindCheck) return;
    Cell& c = *CellAt(m_curColumn, m_curRow);
    c.checked = !c.checked;
    Invalidate();
    Notify(notify::kCellChanged);
}

bool RdxGrid::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    // A choice picked from the drop-down list ends the edit at once.
    if (pf::LoWord(wParam) == kComboId && pf::HiWord(wParam) == pf::cbn::kSelChange) {
        EndEdit(true);
        FocusBack();
        return true;
    }
    return pf::Window::OnCommand(wParam, lParam);
}

void RdxGrid::OnLButtonDown(unsigned, pf::Point point) {
    // A click beside an open editor moves the focus back from it.
    if (m_edit || m_combo)
        FocusBack();
    else
        SetFocus();
    int column = 0, row = 0;
    if (!HitCell(point, column, row)) return;
    // Taken before UserMoveTo, after which the clicked cell is always the current one. It makes
    // the first click on a text cell only select it and the next one open the editor, while check
    // and choice cells act on the first click.
    const bool wasCurrent = column == m_curColumn && row == m_curRow;
    UserMoveTo(column, row);
    if (m_columns[static_cast<size_t>(column)].kind == kKindCheck)
        ToggleCheck();
    else if (wasCurrent || !m_columns[static_cast<size_t>(column)].choices.empty())
        BeginEdit(0, !m_columns[static_cast<size_t>(column)].choices.empty());
}

// A second quick click toggles a check again, like a separate click. For other cells BeginEdit
// does nothing if the editor is already open.
void RdxGrid::OnLButtonDblClk(unsigned flags, pf::Point point) {
    int column = 0, row = 0;
    if (!HitCell(point, column, row)) return;
    UserMoveTo(column, row);
    if (m_columns[static_cast<size_t>(column)].kind == kKindCheck)
        ToggleCheck();
    else
        BeginEdit(0);
}

void RdxGrid::OnRButtonDown(unsigned, pf::Point point) {
    if (m_edit || m_combo)
        FocusBack();
    else
        SetFocus();
    int column = 0, row = 0;
    // The cell under the pointer becomes current before the notification, so the parent can find
    // it with kGetCurrentCell. A click outside the cells is reported too, with the current cell
    // unchanged.
    if (HitCell(point, column, row)) UserMoveTo(column, row);
    Notify(notify::kRightClick);
}

void RdxGrid::OnRButtonUp(unsigned, pf::Point) {
    // The press has told the parent; the release is the list's own and does
    // not reach the window behind it.
}

// Works out a target cell held within the grid and leaves the move to UserMoveTo. At an edge the
// target is the current cell, so nothing is notified.
void RdxGrid::OnKeyDown(unsigned key, unsigned, unsigned) {
    const int rows = static_cast<int>(m_rows.size());
    const int cols = static_cast<int>(m_columns.size());
    if (rows == 0 || cols == 0) return;
    // The current row is -1 when there is none; counting from 0 keeps the target a valid index.
    int c = std::max(0, m_curColumn), r = std::max(0, m_curRow);
    switch (key) {
        case pf::vk::kLeft:
            c = std::max(0, c - 1);
            break;
        case pf::vk::kRight:
            c = std::min(cols - 1, c + 1);
            break;
        case pf::vk::kUp:
            r = std::max(0, r - 1);
            break;
        case pf::vk::kDown:
            r = std::min(rows - 1, r + 1);
            break;
        case pf::vk::kHome:
            c = 0;
            break;
        case pf::vk::kEnd:
            c = cols - 1;
            break;
        // Page Up and Page Down go to the first and the last row, not by a page.
        case pf::vk::kPrior:
            r = 0;
            break;
        case pf::vk::kNext:
            r = rows - 1;
            break;
        case pf::vk::kReturn:
        case pf::vk::kF1 + 1:  // F2
            BeginEdit(0);
            return;
        case pf::vk::kSpace:
            ToggleCheck();
            return;
        default:
            // Character keys go on to become characters (typing opens the editor).
            Default();
            return;
    }
    UserMoveTo(c, r);
}

void RdxGrid::OnChar(unsigned ch, unsigned, unsigned) {
    // Control characters such as Enter (0x0D) are left out, since OnKeyDown has dealt with their
    // keys. The space is left out because that key toggles a check, so typing a space does not
    // open a text cell.
    if (ch < 0x20 || ch == ' ') return;
    BeginEdit(ch);
}

void RdxGrid::OnSetFocus(pf::Window* oldWindow) {
    // The focus coming back from the list's own editor is no new activation.
    bool fromEditor = m_focusBack || (oldWindow != nullptr &&
                                      (oldWindow == m_edit.get() || oldWindow == m_combo.get()));
    // An editor that has just ended sits in m_retired and no longer in m_edit or m_combo, so the
    // window losing the focus is looked for there as well.
    for (const auto& r : m_retired) fromEditor = fromEditor || r.get() == oldWindow;
    if (!fromEditor) Notify(notify::kActivated);
}

void RdxGrid::FocusBack() {
    // The flag is up only during SetFocus, whose call of OnSetFocus reads it to leave out the
    // kActivated notification.
    m_focusBack = true;
    SetFocus();
    m_focusBack = false;
}

unsigned RdxGrid::OnGetDlgCode() {
    // Claims the arrows and characters from the dialog. Tab is not claimed, so it still moves on
    // to the dialog's next control.
    return pf::dlgc::kWantArrows | pf::dlgc::kWantChars;
}

void RdxGrid::OnSize(unsigned type, int cx, int cy) {
    pf::ScrollWindow::OnSize(type, cx, cy);
    // The page depends on the client size, so the scroll sizes are set again with each new size.
    UpdateScrollSizes();
    Invalidate();
}

void RdxGrid::OnPaint() {
    std::unique_ptr<pf::DC> dc = pf::DC::ForSurface(GetSurface());
    if (dc) Paint(*dc);
}

// Draws the header first, then clips it off and draws the cells that are in view. Positions come
// from CellRect, so the picture agrees with HitCell and the editor.
void RdxGrid::Paint(pf::DC& dc) {
    const pf::Rect client = GetClientRect();
    pf::Brush white(pf::Rgb(255, 255, 255));
    pf::Brush face(pf::GetSysColor(pf::sys::kBtnFace));
    pf::Brush current(pf::Rgb(0, 0, 128));
    pf::Brush greyed(pf::Rgb(224, 224, 224));
    pf::Pen grid(pf::ps::kSolid, 1, pf::Rgb(192, 192, 192));
    pf::Pen dark(pf::ps::kSolid, 1, pf::Rgb(128, 128, 128));
    pf::Pen black(pf::ps::kSolid, 1, pf::Rgb(0, 0, 0));
    dc.FillRect(client, &white);
    dc.SetBkMode(pf::kTransparent);
    const pf::Font* oldFont = dc.SelectFont(DrawingFont());
    const pf::Pen* oldPen = dc.SelectPen(&grid);
    // Header.
    for (size_t c = 0; c < m_columns.size(); ++c) {
        // Only the horizontal place is taken from row 0; top and bottom are fixed, so the header
        // follows sideways scrolling but not vertical.
        pf::Rect h = CellRect(static_cast<int>(c), 0);
        h.top = 0;
        h.bottom = kHeaderHeight;
        dc.FillRect(h, &face);
        dc.SelectPen(&dark);
        dc.MoveTo(h.right - 1, h.top);
        dc.LineTo(h.right - 1, h.bottom - 1);
        dc.LineTo(h.left - 1, h.bottom - 1);
        dc.SetTextColor(pf::Rgb(0, 0, 0));
        pf::Rect t{h.left + kTextMargin, h.top, h.right - kTextMargin, h.bottom};
        dc.DrawText(m_columns[c].caption, t,
                    pf::dt::kSingleLine | pf::dt::kVCenter | pf::dt::kNoPrefix |
                        (m_columns[c].alignment == 2 ? pf::dt::kCenter : pf::dt::kLeft));
    }
    // Cells, below the header (a row scrolled half under it shows half).
    dc.IntersectClipRect(client.left, kHeaderHeight, client.right, client.bottom);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const Cell& cell = m_rows[r].cells[c];
            const Column& col = m_columns[c];
            const pf::Rect cr = CellRect(static_cast<int>(c), static_cast<int>(r));
            // Leaves this row once a cell lies below or right of the window, as later columns lie
            // further right still. Cells above or to the left are skipped one by one, since the
            // next column may be in view.
            if (cr.top >= client.bottom || cr.left >= client.right) break;
            if (cr.bottom <= kHeaderHeight || cr.right <= 0) continue;
            // In list mode 1 all cells of the current row count as current.
            const bool isCurrent = static_cast<int>(r) == m_curRow &&
                                   (static_cast<int>(c) == m_curColumn || m_listMode == 1);
            const bool isGreyed = (cell.state & kStateGreyed) != 0;
            if (isGreyed) dc.FillRect(cr, &greyed);
            // Painted after the grey and one pixel smaller on each side, so a current greyed cell
            // keeps a grey rim; its text also stays grey. A check cell is not filled but gets a
            // focus rectangle below.
            if (isCurrent && col.kind != kKindCheck) {
                pf::Rect in{cr.left + 1, cr.top + 1, cr.right - 1, cr.bottom - 1};
                dc.FillRect(in, &current);
            }
            dc.SetTextColor(isGreyed                              ? pf::Rgb(128, 128, 128)
                            : isCurrent && col.kind != kKindCheck ? pf::Rgb(255, 255, 255)
                                                                  : pf::Rgb(0, 0, 0));
            if (col.kind == kKindCheck) {
                const int size = 11;
                // Centred for alignment 2, else 3 pixels from the left edge. A cell from 100 to
                // 150 puts the box of 11 at (250 - 11) / 2 = 119.
                const int x = col.alignment == 2 ? (cr.left + cr.right - size) / 2 : cr.left + 3;
                const int y = (cr.top + cr.bottom - size) / 2;
                pf::Rect box{x, y, x + size, y + size};
                dc.FillRect(box, isGreyed ? &greyed : &white);
                dc.SelectPen(isGreyed ? &dark : &black);
                dc.MoveTo(box.left, box.top);
                dc.LineTo(box.right - 1, box.top);
                dc.LineTo(box.right - 1, box.bottom - 1);
                dc.LineTo(box.left, box.bottom - 1);
                dc.LineTo(box.left, box.top);
                if (cell.checked) {
                    // The tick is drawn twice, the second time one pixel lower, to make it
                    // thicker.
                    for (int k = 0; k < 2; ++k) {
                        dc.MoveTo(box.left + 2, box.top + 4 + k);
                        dc.LineTo(box.left + 4, box.top + 6 + k);
                        dc.LineTo(box.left + 9, box.top + 1 + k);
                    }
                }
                if (isCurrent)
                    dc.DrawFocusRect(
                        pf::Rect{cr.left + 1, cr.top + 1, cr.right - 1, cr.bottom - 1});
            } else {
                pf::Rect t{cr.left + 3, cr.top, cr.right - 3, cr.bottom};
                // Keeps the text clear of the drop-down mark; kFitColumnToCells adds the same
                // room.
                if (!col.choices.empty()) t.right -= kChoiceMark;
                const uint32_t align = col.alignment == 2   ? pf::dt::kCenter
                                       : col.alignment == 3 ? pf::dt::kRight
                                                            : pf::dt::kLeft;
                dc.DrawText(cell.text, t,
                            pf::dt::kSingleLine | pf::dt::kVCenter | pf::dt::kNoPrefix | align);
                if (!col.choices.empty()) {
                    // The drop-down mark of a choice cell.
                    const pf::Pen* mark =
                        isCurrent ? pf::Pen::GetStock(pf::Pen::kWhitePen) : &black;
                    dc.SelectPen(mark);
                    const int ax = cr.right - 12, ay = (cr.top + cr.bottom) / 2 - 2;
                    // Four lines, each starting one pixel further in and ending one pixel sooner,
                    // with lengths 8, 6, 4 and 2, make a triangle pointing down.
                    for (int k = 0; k < 4; ++k) {
                        dc.MoveTo(ax + k, ay + k);
                        dc.LineTo(ax + 8 - k, ay + k);
                    }
                }
            }
            // The check box or the mark may have left another pen selected. Each cell draws its
            // right and bottom lines only; the cell before it or the header supplies the others.
            dc.SelectPen(&grid);
            dc.MoveTo(cr.right - 1, cr.top);
            dc.LineTo(cr.right - 1, cr.bottom - 1);
            dc.LineTo(cr.left - 1, cr.bottom - 1);
        }
    }
    // The pens made above end with this method, so the context gets its old pen and font back
    // before they go.
    dc.SelectPen(oldPen);
    dc.SelectFont(oldFont);
}

}  // namespace rdx
