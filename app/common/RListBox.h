#pragma once
// The wrapper through which views and pages talk to a multi-column list
// ("rdlistbox", extlib/rdx): each operation is one message to the control.
// The wrapper is bound to a control a dialog template made (Attach) or makes
// one (Create); it keeps no data of its own besides the control it speaks
// to. Notifications come to the parent as wm::kCommand with the codes of
// rdx::notify; the parent then reads the current cell.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "extlib/rdx/RdxGrid.h"
#include "platform/Window.h"

class CRListBox {
public:
    CRListBox();
    ~CRListBox();
    CRListBox(const CRListBox&) = delete;
    CRListBox& operator=(const CRListBox&) = delete;

    // Makes a control of its own (destroyed with the wrapper).
    bool Create(uint32_t style, const pf::Rect& rect, pf::Window* parent, int id);
    // Speaks to control `id` of `parent`; false when there is none.
    bool Attach(int id, pf::Window* parent);
    pf::Window* GetWindow() const { return m_control; }

    pf::LResult DeleteRow(int row);
    pf::LResult SetCellState(int column, int row, unsigned state);
    bool IsCellChecked(int column, int row);
    void GetCurrentCell(int& column, int& row);
    pf::LResult GetCellText(int column, int row, char* buffer, int size);
    // The whole text of a cell (length first, then the text).
    std::string GetCellText(int column, int row);
    int GetCellTextLength(int column, int row);
    uint32_t GetRowData(int row);
    pf::LResult InsertRow(int row);
    pf::LResult SetColumnCount(int count);
    pf::LResult SetColumn(int column, const char* caption, uint8_t kind, uint8_t alignment,
                          uint8_t flags, uint16_t width, uint32_t value);
    pf::LResult SetCellCheck(int column, int row, bool check);
    pf::LResult SetCurrentCell(int column, int row);
    pf::LResult SetCellText(int column, int row, const char* text);
    pf::LResult SetRowData(int row, uint32_t value);
    pf::LResult DeleteAllRows();
    pf::LResult SetColumnCaption(int column, const char* text);
    // The whole answer: rows in the low word, columns in the high word.
    uint32_t GetRowCount();
    int GetColumnCount();
    // The width the column is shown with (its caption may widen it).
    int GetColumnWidth(int column);
    // Widens the column to its widest cell text; answers the width shown.
    int FitColumnToCells(int column);
    // Entries separated by line feeds.
    pf::LResult SetColumnChoices(int column, const char* text);
    pf::LResult SetCellChoice(int column, int row, int index);
    int GetCellChoice(int column, int row);
    pf::LResult SetColumnTextLimit(int column, uint16_t limit);
    pf::LResult SetCellFlag(int column, int row, uint16_t flag);
    int GetCellFlag(int column, int row);
    // The cell's in-place editor while it is open, else null.
    pf::Window* GetCellWindow(int column, int row);
    pf::LResult SetListMode(int value);

private:
    pf::LResult Send(unsigned message, pf::WParam wParam, pf::LParam lParam);

    std::unique_ptr<rdx::RdxGrid> m_own;
    pf::Window* m_control = nullptr;
};
