/*
 * Wraps a grid control so that its cells, rows and columns are reached by methods instead of
 * messages. Create makes a grid the wrapper owns and Attach binds to one in a parent window; one
 * of them must succeed before the other calls have any effect. Nearly every method packs its
 * arguments into one message and passes it through Send, which answers -1 while no control is
 * bound. The methods that read values turn that failure into their own result, such as an empty
 * text or a width of 0.
 */
#include "app/common/RListBox.h"

#include <vector>

using rdx::CellAddress;
namespace msg = rdx::msg;

CRListBox::CRListBox() = default;
CRListBox::~CRListBox() = default;

bool CRListBox::Create(uint32_t style, const pf::Rect& rect, pf::Window* parent, int id) {
    auto grid = std::make_unique<rdx::RdxGrid>();
    if (!grid->Create(style, rect, parent, id)) return false;
    // The new grid is taken over only once its window exists; on failure it is destroyed here and
    // an earlier binding stays as it was.
    m_own = std::move(grid);
    m_control = m_own.get();
    return true;
}

bool CRListBox::Attach(int id, pf::Window* parent) {
    // The control found is only pointed to, not owned. When there is none the pointer becomes
    // null, which also ends an earlier binding.
    m_control = parent != nullptr ? parent->GetDlgItem(id) : nullptr;
    return m_control != nullptr;
}

pf::LResult CRListBox::Send(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    // A wrapper not bound to a control answers failure rather than crash.
    return m_control != nullptr ? m_control->SendMessage(message, wParam, lParam) : -1;
}

pf::LResult CRListBox::DeleteRow(int row) {
    return Send(msg::kDeleteRow, static_cast<pf::WParam>(row), 0);
}
pf::LResult CRListBox::SetCellState(int column, int row, unsigned state) {
    return Send(msg::kSetCellState, state, CellAddress(column, row));
}
bool CRListBox::IsCellChecked(int column, int row) {
    // Compared with the one checked value, so a failure answer of -1 reads as not checked.
    return Send(msg::kIsCellChecked, 0, CellAddress(column, row)) == rdx::kChecked;
}
void CRListBox::GetCurrentCell(int& column, int& row) {
    const auto answer = static_cast<std::uintptr_t>(Send(msg::kGetCurrentCell, 0, 0));
    // The column is in the high word and the row in the low word, both signed: 0x0002FFFF gives
    // column 2 and row -1, and a failure answer of -1 gives -1 for both.
    column = static_cast<int16_t>(pf::HiWord(answer));
    row = static_cast<int16_t>(pf::LoWord(answer));
}
pf::LResult CRListBox::GetCellText(int column, int row, char* buffer, int size) {
    rdx::CellTextQuery q;
    q.column = static_cast<uint16_t>(column);
    // The record's size field has 16 bits, so the size is clamped rather than cut: 70000 becomes
    // 65535 where a bare cast would give 4464, and a negative size becomes 0.
    q.size = static_cast<uint16_t>(size < 0 ? 0 : size > 0xFFFF ? 0xFFFF : size);
    q.buffer = buffer;
    return Send(msg::kGetCellText, static_cast<pf::WParam>(row), reinterpret_cast<pf::LParam>(&q));
}
std::string CRListBox::GetCellText(int column, int row) {
    const int length = GetCellTextLength(column, row);
    // Covers an empty cell as well as a failure, so the caller cannot tell them apart. For other
    // texts the buffer gets one character more than the length, for the terminating null.
    if (length <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    const pf::LResult n = GetCellText(column, row, buffer.data(), length + 1);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}
int CRListBox::GetCellTextLength(int column, int row) {
    return static_cast<int>(Send(msg::kGetCellTextLength, 0, CellAddress(column, row)));
}
uint32_t CRListBox::GetRowData(int row) {
    return static_cast<uint32_t>(Send(msg::kGetRowData, static_cast<pf::WParam>(row), 0));
}
pf::LResult CRListBox::InsertRow(int row) {
    return Send(msg::kInsertRow, static_cast<pf::WParam>(row), 0);
}
pf::LResult CRListBox::SetColumnCount(int count) {
    return Send(msg::kSetColumnCount, static_cast<pf::WParam>(count), 0);
}
pf::LResult CRListBox::SetColumn(int column, const char* caption, uint8_t kind, uint8_t alignment,
                                 uint8_t flags, uint16_t width, uint32_t value) {
    // The record lives on the stack, which works because SendMessage returns only after the
    // control has handled the message; it could not be posted.
    rdx::ColumnRecord rec;
    rec.caption = caption;
    rec.kind = kind;
    rec.alignment = alignment;
    rec.flags = flags;
    rec.value = value;
    rec.width = width;
    return Send(msg::kSetColumn, static_cast<pf::WParam>(column),
                reinterpret_cast<pf::LParam>(&rec));
}
pf::LResult CRListBox::SetCellCheck(int column, int row, bool check) {
    return Send(msg::kSetCellCheck, check ? 1 : 0, CellAddress(column, row));
}
pf::LResult CRListBox::SetCurrentCell(int column, int row) {
    return Send(msg::kSetCurrentCell, 0, CellAddress(column, row));
}
pf::LResult CRListBox::SetCellText(int column, int row, const char* text) {
    rdx::CellTextRecord rec;
    rec.column = static_cast<uint16_t>(column);
    rec.text = text;
    return Send(msg::kSetCellText, static_cast<pf::WParam>(row),
                reinterpret_cast<pf::LParam>(&rec));
}
pf::LResult CRListBox::SetRowData(int row, uint32_t value) {
    return Send(msg::kSetRowData, static_cast<pf::WParam>(row), static_cast<pf::LParam>(value));
}
pf::LResult CRListBox::DeleteAllRows() {
    return Send(msg::kDeleteAllRows, 0, 0);
}
pf::LResult CRListBox::SetColumnCaption(int column, const char* text) {
    return Send(msg::kSetColumnCaption, static_cast<pf::WParam>(column),
                reinterpret_cast<pf::LParam>(text));
}
uint32_t CRListBox::GetRowCount() {
    return static_cast<uint32_t>(Send(msg::kGetRowCount, 0, 0));
}
int CRListBox::GetColumnCount() {
    // The answer to the row count message carries the column count in its high word: 0x00030005
    // means 3 columns.
    return pf::HiWord(GetRowCount());
}
int CRListBox::FitColumnToCells(int column) {
    const pf::LResult width = Send(msg::kFitColumnToCells, static_cast<pf::WParam>(column), 0);
    // Failure and an empty width both come out as 0.
    return width > 0 ? static_cast<int>(width) : 0;
}
int CRListBox::GetColumnWidth(int column) {
    const pf::LResult width = Send(msg::kGetColumnWidth, static_cast<pf::WParam>(column), 0);
    return width > 0 ? static_cast<int>(width) : 0;
}
pf::LResult CRListBox::SetColumnChoices(int column, const char* text) {
    return Send(msg::kSetColumnChoices, static_cast<pf::WParam>(column),
                reinterpret_cast<pf::LParam>(text));
}
pf::LResult CRListBox::SetCellChoice(int column, int row, int index) {
    // Only the low 16 bits are sent, so an index of -1 travels as 0xFFFF.
    return Send(msg::kSetCellChoice, static_cast<pf::WParam>(index & 0xFFFF),
                CellAddress(column, row));
}
int CRListBox::GetCellChoice(int column, int row) {
    return static_cast<int>(Send(msg::kGetCellChoice, 0, CellAddress(column, row)));
}
pf::LResult CRListBox::SetColumnTextLimit(int column, uint16_t limit) {
    return Send(msg::kSetColumnTextLimit, static_cast<pf::WParam>(column), limit);
}
pf::LResult CRListBox::SetCellFlag(int column, int row, uint16_t flag) {
    return Send(msg::kSetCellFlag, flag, CellAddress(column, row));
}
int CRListBox::GetCellFlag(int column, int row) {
    return static_cast<int>(Send(msg::kGetCellFlag, 0, CellAddress(column, row)));
}
pf::Window* CRListBox::GetCellWindow(int column, int row) {
    const pf::LResult h = Send(msg::kGetCellWindow, 0, CellAddress(column, row));
    // The answer is a window pointer carried as a number, so the failure value -1 must be turned
    // into null before a caller uses it.
    return h > 0 ? reinterpret_cast<pf::Window*>(h) : nullptr;
}
pf::LResult CRListBox::SetListMode(int value) {
    return Send(msg::kSetListMode, static_cast<pf::WParam>(value), 0);
}
