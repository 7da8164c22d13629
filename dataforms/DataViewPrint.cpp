// Printing the data tables as text in five columns.
#include <algorithm>
#include <cstring>
#include <memory>

#include "MODEL/BoundData.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/DataClipboard.h"
#include "dataforms/DataView.h"
#include "foundation/VString.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// One printed row's texts.
struct PrintedRow {
    std::string name;
    int32_t type = 0;
    bool indexed = false;
    bool multiple = false;
    std::string value;
};

}  // namespace

// The text writer of one print: lines, tab stops in W-widths, page breaks.
class DataPrintWriter {
public:
    DataPrintWriter(pf::DC& dc, int left, int right, int top, int bottom)
        : m_dc(dc), m_left(left), m_right(right), m_top(top), m_bottom(bottom), m_y(top) {
        pf::LogFont record;
        record.height = -dc.GetDeviceCaps(pf::caps::kLogPixelsY) * 10 / 72;
        std::strncpy(record.faceName, "Arial", sizeof record.faceName - 1);
        m_regular = std::make_unique<pf::Font>(record);
        record.weight = 700;
        m_bold = std::make_unique<pf::Font>(record);
        m_dc.SelectFont(m_regular.get());
        m_lineHeight = m_dc.GetTextExtent("Wy").cy + 2;
    }
    ~DataPrintWriter() { m_dc.SelectFont(nullptr); }
    DataPrintWriter(const DataPrintWriter&) = delete;
    DataPrintWriter& operator=(const DataPrintWriter&) = delete;

    int Printable() const { return m_right - m_left; }
    int WWidth(int n) const {
        return m_dc.GetTextExtent(std::string(static_cast<size_t>(n), 'W')).cx;
    }
    int Width(const std::string& text) const { return m_dc.GetTextExtent(text).cx; }
    void Bold(bool bold) { m_dc.SelectFont(bold ? m_bold.get() : m_regular.get()); }
    // Tab stops are in units of the W-width of 2.
    void TabTo(int stop) { m_x = std::max(m_x, stop * WWidth(2)); }
    void Write(const std::string& text) {
        if (m_y + m_lineHeight > m_bottom) NewPage();
        m_dc.TextOut(m_left + m_x, m_y, text);
        m_x += Width(text);
    }
    void NewLine() {
        m_y += m_lineHeight;
        m_x = 0;
        if (m_y + m_lineHeight > m_bottom) NewPage();
    }
    void Rule() {
        if (m_y + m_lineHeight > m_bottom) NewPage();
        m_dc.MoveTo(m_left, m_y + m_lineHeight / 2);
        m_dc.LineTo(m_right, m_y + m_lineHeight / 2);
        NewLine();
    }
    void NewPage() {
        m_dc.EndPage();
        m_dc.StartPage();
        m_dc.SelectFont(m_regular.get());
        m_y = m_top;
        m_x = 0;
    }

private:
    pf::DC& m_dc;
    int m_left, m_right, m_top, m_bottom;
    int m_y;
    int m_x = 0;
    int m_lineHeight = 0;
    std::unique_ptr<pf::Font> m_regular;
    std::unique_ptr<pf::Font> m_bold;
};

namespace {

// Splits the text where it reaches the width; the value column breaks at
// the last blank of the head.
void SplitToWidth(const DataPrintWriter& writer, const std::string& text, std::string& head,
                  std::string& rest, bool valueColumn, int width) {
    size_t i = 1;
    head = text;
    for (; i < text.size(); ++i) {
        if (writer.Width(text.substr(0, i)) >= width) {
            head = text.substr(0, i - 1);
            break;
        }
    }
    rest = text.substr(head.size());
    if (valueColumn) {
        const size_t blank = head.rfind(' ');
        if (blank != std::string::npos && blank > 0) {
            rest = text.substr(blank);
            head = text.substr(0, blank);
        }
    }
    // A text that no character of fits still moves on.
    if (head.empty() && !rest.empty()) {
        head = rest.substr(0, 1);
        rest = rest.substr(1);
    }
}

bool PrintRow(DataPrintWriter& writer, const PrintedRow& row) {
    std::string nameHead = row.name, nameRest;
    bool nameSplit = false;
    if (writer.Width(row.name) > writer.WWidth(16)) {
        SplitToWidth(writer, row.name, nameHead, nameRest, false, writer.WWidth(16));
        nameSplit = true;
    }
    writer.Write(nameHead);
    writer.TabTo(8);
    writer.Write(dataclip::TypeName(row.type));
    if (row.indexed) {
        writer.TabTo(11);
        writer.Write("     X");
    }
    if (row.type == BoundData::kIdentity && row.multiple) {
        writer.TabTo(14);
        writer.Write("     X");
    }
    writer.TabTo(17);
    if (writer.Printable() <= writer.WWidth(34)) return false;
    const int room = writer.Printable() - writer.WWidth(34);
    std::string valueHead = row.value, valueRest;
    std::string remaining = row.value;
    writer.Write(
        writer.Width(row.value) > room
            ? (SplitToWidth(writer, row.value, valueHead, valueRest, true, room), valueHead)
            : row.value);
    writer.NewLine();
    // The rest of a long value goes on at the value column, line by line.
    while (!valueRest.empty()) {
        if (nameSplit) {
            writer.Write(nameRest);
            nameSplit = false;
        }
        writer.TabTo(17);
        std::string text = valueRest;
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        if (writer.Width(text) > room) {
            SplitToWidth(writer, text, valueHead, valueRest, true, room);
        } else {
            valueHead = text;
            valueRest.clear();
        }
        writer.Write(valueHead);
        writer.NewLine();
    }
    if (nameSplit) {
        writer.Write(nameRest);
        writer.NewLine();
    }
    return true;
}

}  // namespace

int32_t DataView::PrintTables(const std::string& outputFile, bool allTables, int copies,
                              bool landscape) {
    DataPrintOptions options;
    options.outputFile = outputFile;
    options.allTables = allTables;
    options.copies = copies;
    options.landscape = landscape;
    return PrintTables(options);
}

int32_t DataView::PrintTables(const DataPrintOptions& options) {
    if (m_process == nullptr) return -1;
    DiscardPendingUndo();
    DataTreeNode* selected = GetSelectedNode();
    // What each table prints, read before the printer is asked: the shown
    // table as the list shows it, the others from their items.
    struct Table {
        std::string title;
        std::vector<PrintedRow> rows;
    };
    std::vector<Table> tables;
    auto fromList = [&](DataTreeNode* node) {
        Table table{NodeCaption(node), {}};
        for (int row = 0; row < RowCount() - 1; ++row) {
            PrintedRow printed;
            printed.name = m_list.GetCellText(kColName, row).substr(0, 30);
            printed.type = m_list.GetCellChoice(kColType, row) + 1;
            printed.indexed = m_list.IsCellChecked(kColIndexed, row);
            printed.multiple = m_list.IsCellChecked(kColMultiple, row);
            printed.value = m_list.GetCellText(kColValue, row);
            table.rows.push_back(printed);
        }
        return table;
    };
    auto fromModel = [&](DataTreeNode* node) {
        Table table{NodeCaption(node), {}};
        if (BoundDataTable* items = GetNodeTable(node)) {
            for (BoundData* item : *items) {
                PrintedRow printed;
                printed.name = item->GetName().GetText();
                printed.type = item->GetType();
                printed.indexed = item->GetIndexed() != 0;
                printed.multiple = item->GetMultiple() != 0;
                printed.value = item->GetType() == BoundData::kIdentity
                                    ? item->GetRoles().JoinNames()
                                    : std::string(item->GetInitialValue().GetText());
                table.rows.push_back(printed);
            }
        }
        return table;
    };
    if (options.allTables) {
        for (DataTreeNode* node : m_nodes) {
            if (node->workflow != nullptr && node->item == 0) continue;
            tables.push_back(node == selected ? fromList(node) : fromModel(node));
        }
    } else if (selected != nullptr) {
        tables.push_back(fromList(selected));
    }

    pf::PrinterSettings settings;
    settings.device = options.device;
    settings.outputFile = options.outputFile;
    settings.landscape = options.landscape;
    settings.copies = std::max(options.copies, 1);
    pf::WaitCursor wait;
    std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(settings);
    if (!dc || dc->StartDoc(std::string()) <= 0) {
        Error("The printer \"" + settings.device + "\" refused to print.");
        return -1;
    }
    const int dpi = std::max(dc->GetDeviceCaps(pf::caps::kLogPixelsX), 1);
    const int width = dc->GetDeviceCaps(pf::caps::kHorzRes);
    const int height = dc->GetDeviceCaps(pf::caps::kVertRes);
    const int left = options.leftMargin * dpi / 100;
    const int right = width - options.rightMargin * dpi / 100;
    const int top = options.topMargin * dpi / 100;
    const int bottom = height - options.bottomMargin * dpi / 100;
    bool failed = false;
    // Uncollated copies are not asked of the printer: every copy is printed.
    for (int copy = 0; copy < settings.copies && !failed; ++copy) {
        if (copy > 0) {
            dc->EndPage();
            dc->StartPage();
        }
        DataPrintWriter writer(*dc, left, std::max(right, left), top, std::max(bottom, top + 1));
        for (const Table& table : tables) {
            if (table.rows.empty()) continue;
            if (writer.Width(table.title) > writer.Printable() ||
                writer.WWidth(42) > writer.Printable()) {
                failed = true;
                break;
            }
            writer.Bold(true);
            writer.Write(table.title);
            writer.NewLine();
            writer.Write(Text(7100));
            writer.TabTo(8);
            writer.Write(Text(7104));
            writer.TabTo(11);
            writer.Write(Text(7114));
            writer.TabTo(14);
            writer.Write(Text(7112));
            writer.TabTo(17);
            writer.Write(Text(7113));
            writer.NewLine();
            writer.Bold(false);
            writer.NewLine();
            bool ok = true;
            for (const PrintedRow& row : table.rows)
                if (!(ok = PrintRow(writer, row))) break;
            if (!ok) {
                failed = true;
                break;
            }
            writer.Rule();
        }
    }
    dc->EndPage();
    dc->EndDoc();
    Invalidate(true);
    if (failed) {
        pf::MessageBox(this, Text(7116), Text(7008), pf::kMbOk | pf::kMbIconExclamation);
        return 0;
    }
    return 1;
}

void DataView::OnPrint() {
    PrintTables(m_printOptions);
}
