#pragma once
// The multi-column list control "rdlistbox": rows of cells in columns. A
// cell shows a text, a check box or a drop-down choice; it may be editable or
// greyed; each row carries one 32-bit application value. The program talks
// to it only through numbered messages (rdx::msg), as to any window, and
// hears from it through wm::kCommand notifications (rdx::notify) to its
// parent. README.md gives the meaning of every message and code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScrollView.h"
#include "platform/Window.h"

namespace pf {
class ComboBox;
class Edit;
class Font;
}  // namespace pf

namespace rdx {

// Message numbers: wm::kUser + n.
namespace msg {
constexpr unsigned kDeleteRow = pf::wm::kUser + 1;
constexpr unsigned kSetCellState = pf::wm::kUser + 2;
constexpr unsigned kIsCellChecked = pf::wm::kUser + 3;
constexpr unsigned kGetCurrentCell = pf::wm::kUser + 5;
constexpr unsigned kGetCellText = pf::wm::kUser + 6;
constexpr unsigned kGetCellTextLength = pf::wm::kUser + 7;
constexpr unsigned kGetRowData = pf::wm::kUser + 8;
constexpr unsigned kInsertRow = pf::wm::kUser + 10;
constexpr unsigned kSetColumnCount = pf::wm::kUser + 11;
constexpr unsigned kSetColumn = pf::wm::kUser + 12;
constexpr unsigned kSetCellCheck = pf::wm::kUser + 13;
constexpr unsigned kSetCurrentCell = pf::wm::kUser + 14;
constexpr unsigned kSetCellText = pf::wm::kUser + 15;
constexpr unsigned kSetRowData = pf::wm::kUser + 16;
constexpr unsigned kDeleteAllRows = pf::wm::kUser + 17;
constexpr unsigned kSetColumnCaption = pf::wm::kUser + 18;
constexpr unsigned kGetRowCount = pf::wm::kUser + 19;
constexpr unsigned kGetColumnWidth = pf::wm::kUser + 20;
constexpr unsigned kSetColumnChoices = pf::wm::kUser + 21;
constexpr unsigned kSetCellChoice = pf::wm::kUser + 22;
constexpr unsigned kGetCellChoice = pf::wm::kUser + 23;
constexpr unsigned kFitColumnToCells = pf::wm::kUser + 24;
constexpr unsigned kSetColumnTextLimit = pf::wm::kUser + 27;
constexpr unsigned kSetCellFlag = pf::wm::kUser + 35;
constexpr unsigned kGetCellFlag = pf::wm::kUser + 36;
constexpr unsigned kGetCellWindow = pf::wm::kUser + 37;
constexpr unsigned kSetListMode = pf::wm::kUser + 39;
}  // namespace msg

// Notification codes (the high word of wm::kCommand's wParam).
namespace notify {
constexpr unsigned kCellEntered = 0x100;  // a cell became the current cell
constexpr unsigned kEditBegun = 0x101;    // the in-place editor of the current cell opened
constexpr unsigned kCellChanged = 0x200;  // the user changed the current cell's content
constexpr unsigned kRightClick = 0x201;   // right button on a cell (it is current now)
constexpr unsigned kActivated = 0x501;    // the list gained the keyboard focus
}  // namespace notify

// Cell kinds of a column and cell states.
constexpr uint8_t kKindCheck = 16;
constexpr uint8_t kKindText = 64;
constexpr unsigned kStateEditable = 1;
constexpr unsigned kStateGreyed = 8;

// "Checked" answer of msg::kIsCellChecked; anything else is unchecked.
constexpr int kChecked = 2;

// The records the messages carry by address (in-process, so the text
// addresses are plain pointers in fields of their own).
struct ColumnRecord {
    const char* caption = nullptr;
    uint8_t kind = kKindText;
    uint8_t alignment = 1;  // 1 left, 2 centre, 3 right
    uint8_t flags = 0;
    uint32_t value = 0;
    uint16_t width = 60;  // pixels
};
struct CellTextRecord {
    uint16_t column = 0;
    const char* text = nullptr;
};
struct CellTextQuery {
    uint16_t column = 0;
    uint16_t size = 0;  // room in buffer, the terminating zero included
    char* buffer = nullptr;
};

// The packed cell address of lParam: row low, column high.
constexpr pf::LParam CellAddress(unsigned column, unsigned row) {
    return static_cast<pf::LParam>((row & 0xFFFF) | ((column & 0xFFFF) << 16));
}

// Registers the window classes "rdlistbox" and "spinbox" for dialog
// templates; the program calls it once at start-up. Answers true.
bool InitializeRDX();

// Rows beyond the window scroll (the bars, the wheel, the keys moving the
// current cell); the header stays at the top.
class RdxGrid : public pf::ScrollWindow {
public:
    RdxGrid();
    ~RdxGrid() override;

    bool Create(uint32_t style, const pf::Rect& rect, pf::Window* parent, int id);

    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

    // Geometry, for drawing and for tests that click a cell: the cell's
    // place in the window now (as scrolled).
    static constexpr int kHeaderHeight = 20;
    static constexpr int kRowHeight = 18;
    // Room left of and right of a header's or a cell's text.
    static constexpr int kTextMargin = 3;
    pf::Rect CellRect(int column, int row) const;
    // The width a column is shown with: the width it was given, widened to
    // its whole caption in the list's font.
    int ColumnWidth(int column) const;
    // The font the list draws with: the one it was given (wm::kSetFont),
    // else the stock system font.
    const pf::Font* DrawingFont() const;

    // Paints the whole control into a context (the paint handler uses it).
    void Paint(pf::DC& dc);

protected:
    void OnPaint() override;
    void OnSize(unsigned type, int cx, int cy) override;
    // An open editor closes (keeping its text) before the cells move.
    bool OnScrollBy(pf::Size delta, bool doScroll = true) override;
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnLButtonDblClk(unsigned flags, pf::Point point) override;
    void OnRButtonDown(unsigned flags, pf::Point point) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
    void OnSetFocus(pf::Window* oldWindow) override;
    unsigned OnGetDlgCode() override;
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    struct Cell {
        std::string text;
        bool checked = false;
        int choice = -1;
        unsigned state = 0;
        uint16_t flag = 0;
    };
    struct Row {
        std::vector<Cell> cells;
        uint32_t data = 0;
    };
    struct Column {
        std::string caption;
        uint8_t kind = kKindText;
        uint8_t alignment = 1;
        uint8_t flags = 0;
        uint32_t value = 0;
        int width = 60;
        // The least width in the list's font: the caption's text with its
        // margins, and for a column of choices the widest choice in the
        // drop-down list that edits it.
        int leastWidth = 0;
        int limit = 0;
        std::vector<std::string> choices;
    };
    class CellEdit;

    Cell* CellAt(int column, int row);
    void MeasureLeastWidth(Column& column) const;
    bool Valid(int column, int row) const;
    bool HitCell(pf::Point point, int& column, int& row) const;
    // Moves the current cell as the user does: closes an editor first
    // (reporting a change), then reports the entered cell.
    void UserMoveTo(int column, int row);
    void Notify(unsigned code);
    bool CellEditable(int column, int row) const;
    // `openList`: a choice cell's list opens at once (a click on it).
    void BeginEdit(unsigned firstChar, bool openList = false);
    // Takes the editor's content into the cell; reports a change.
    void EndEdit(bool keep);
    void ToggleCheck();
    void SetChoiceText(int column, Cell& cell);
    void FocusBack();
    // The list's messages (WindowProc adds the scroll sizes after each).
    pf::LResult ListProc(unsigned message, pf::WParam wParam, pf::LParam lParam);
    // The scroll sizes of the rows and columns; the current cell scrolled
    // into the window.
    void UpdateScrollSizes();
    void ScrollToCurrent();

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    int m_curColumn = 0;
    int m_curRow = -1;
    pf::LResult m_listMode = 0;
    std::unique_ptr<CellEdit> m_edit;
    std::unique_ptr<pf::ComboBox> m_combo;
    // Editors that ended, possibly from inside their own handlers: deleted
    // when the next edit begins or with the grid.
    std::vector<std::unique_ptr<pf::Window>> m_retired;
    int m_editColumn = -1;
    int m_editRow = -1;
    bool m_ending = false;
    bool m_focusBack = false;
};

}  // namespace rdx
