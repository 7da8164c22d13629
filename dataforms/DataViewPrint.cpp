// Printing the data tables as text in five columns, alone or as a section
// of the printed process report.
#include <algorithm>
#include <memory>
#include <vector>

#include "MODEL/BoundData.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/PrintAbortDlg.h"
#include "app/common/ReportPrintDialog.h"
#include "dataforms/DataClipboard.h"
#include "dataforms/DataView.h"
#include "foundation/TTY.h"
#include "foundation/VFont.h"
#include "foundation/VPathString.h"
#include "foundation/VPort.h"
#include "foundation/VString.h"
#include "mapview/MapPrinterPages.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/Window.h"

namespace {

constexpr const char* kDialogTemplate = "ZTSPRINTDATADLG";
constexpr int kTooNarrow = 7116;
constexpr int kWarningCaption = 7008;
constexpr int kGlobalData = 5040;
constexpr int kWorkflowData = 5045;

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

// What the rows are written on: the page's own writer, or the report's.
// Tab stops are in units of the W-width of 2.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual int Printable() const = 0;
    virtual int Width(const std::string& text) const = 0;
    int WWidth(int n) const { return Width(std::string(static_cast<size_t>(n), 'W')); }
    virtual void Bold(bool bold) = 0;
    virtual void TabTo(int stop) = 0;
    virtual void Write(const std::string& text) = 0;
    virtual void NewLine() = 0;
    virtual bool Stopped() { return false; }
};

class PageRows : public RowWriter {
public:
    explicit PageRows(PageTextWriter& writer) : m_writer(writer) {}
    int Printable() const override { return m_writer.Printable(); }
    int Width(const std::string& text) const override { return m_writer.Width(text); }
    void Bold(bool bold) override { m_writer.Bold(bold); }
    void TabTo(int stop) override { m_writer.MoveTo(stop * m_writer.WWidth(2)); }
    void Write(const std::string& text) override { m_writer.Write(text); }
    void NewLine() override { m_writer.NewLine(); }
    bool Stopped() override { return m_writer.Stopped(); }

private:
    PageTextWriter& m_writer;
};

class ReportRows : public RowWriter {
public:
    ReportRows(PagePrinter& printer, TTY& writer)
        : m_printer(printer), m_writer(writer), m_pair(Width("WW")) {}
    int Printable() const override {
        int32_t width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
        m_printer.GetPageSizePixels(&width, &height);
        m_printer.GetMarginPixels(&left, &right, &top, &bottom);
        return width - left - right;
    }
    int Width(const std::string& text) const override {
        int32_t width = 0;
        if (VPort* port = m_printer.GetPort()) port->GetTextSize(text.c_str(), &width, nullptr);
        return width;
    }
    void Bold(bool bold) override {
        VFont* font = m_writer.GetFont();
        if (font == nullptr) return;
        font->SetBold(bold);
        if (VPort* port = m_printer.GetPort()) port->SetFont(font);
        m_bold = bold;
    }
    // The columns stand where the page's own print puts them, measured in
    // the regular face (the writer measures its stops in the present one):
    // a line short of the column moves to it; one already past it goes on
    // after a blank (the writer's next stop would lie a whole column width
    // further on). A bold heading wider than its column pushes the next
    // heading on; the rows' texts follow their heading there.
    void TabTo(int stop) override {
        const bool bold = m_bold;
        if (m_writer.GetX() >= stop * m_pair) {
            m_writer.Write(" ", false);
        } else {
            if (bold) Bold(false);
            m_writer.TabTo(stop);
            if (bold) Bold(true);
        }
        const size_t column = static_cast<size_t>(stop);
        if (column >= m_headingX.size()) m_headingX.resize(column + 1, 0);
        if (bold) {
            m_headingX[column] = m_writer.GetX();
            return;
        }
        for (int guard = 0; m_writer.GetX() < m_headingX[column] && guard < 400; ++guard)
            if (m_writer.Write(" ", false) <= 0) break;
    }
    void Write(const std::string& text) override { m_writer.Write(text.c_str(), false); }
    void NewLine() override { m_writer.NewLine(); }

private:
    PagePrinter& m_printer;
    TTY& m_writer;
    int m_pair;                       // the W-width of 2 in the regular face
    std::vector<int32_t> m_headingX;  // where each column's heading began
    bool m_bold = false;
};

// Splits the text where it reaches the width; the value column breaks at
// the last blank of the head.
void SplitToWidth(const RowWriter& writer, const std::string& text, std::string& head,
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

bool PrintRow(RowWriter& writer, const PrintedRow& row) {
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
    writer.Write(
        writer.Width(row.value) > room
            ? (SplitToWidth(writer, row.value, valueHead, valueRest, true, room), valueHead)
            : row.value);
    writer.NewLine();
    // The rest of a long value goes on at the value column, line by line.
    while (!valueRest.empty() && !writer.Stopped()) {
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

// The five column headings in bold, then an empty line.
void PrintColumnHeadings(RowWriter& writer) {
    writer.Bold(true);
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
}

// The rows of a table; false when the page is too narrow for one.
bool PrintRows(RowWriter& writer, const std::vector<PrintedRow>& rows) {
    for (const PrintedRow& row : rows) {
        if (writer.Stopped()) return true;
        if (!PrintRow(writer, row)) return false;
    }
    return true;
}

}  // namespace

// A table's rows: as the list shows them (edited values not yet stored
// too) for the shown table, from the items for the others.
static std::vector<PrintedRow> RowsOf(CRListBox& list, int rowCount, BoundDataTable* items,
                                      bool fromList) {
    std::vector<PrintedRow> rows;
    if (fromList) {
        for (int row = 0; row < rowCount - 1; ++row) {
            PrintedRow printed;
            printed.name = list.GetCellText(DataView::kColName, row).substr(0, 30);
            printed.type = list.GetCellChoice(DataView::kColType, row) + 1;
            printed.indexed = list.IsCellChecked(DataView::kColIndexed, row);
            printed.multiple = list.IsCellChecked(DataView::kColMultiple, row);
            printed.value = list.GetCellText(DataView::kColValue, row);
            rows.push_back(printed);
        }
        return rows;
    }
    if (items == nullptr) return rows;
    for (BoundData* item : *items) {
        PrintedRow printed;
        printed.name = item->GetName().GetText();
        printed.type = item->GetType();
        printed.indexed = item->GetIndexed() != 0;
        printed.multiple = item->GetMultiple() != 0;
        printed.value = item->GetType() == BoundData::kIdentity
                            ? item->GetRoles().JoinNames()
                            : std::string(item->GetInitialValue().GetText());
        rows.push_back(printed);
    }
    return rows;
}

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
    // What each table prints, read before the printer is asked.
    struct Table {
        std::string title;
        std::vector<PrintedRow> rows;
    };
    std::vector<Table> tables;
    auto add = [&](DataTreeNode* node, bool fromList) {
        tables.push_back(
            {NodeCaption(node), RowsOf(m_list, RowCount(), GetNodeTable(node), fromList)});
    };
    if (options.allTables) {
        for (DataTreeNode* node : m_nodes) {
            if (node->workflow != nullptr && node->item == 0) continue;
            add(node, node == selected);
        }
    } else if (selected != nullptr) {
        add(selected, true);
    }

    pf::PrinterSettings settings;
    settings.device = options.device;
    settings.outputFile = options.outputFile;
    settings.outputAsked = options.outputAsked;
    settings.landscape = options.landscape;
    settings.copies = std::max(options.copies, 1);
    pf::WaitCursor wait;
    // A printer that refuses is reported by the job.
    PagePrintJob job(settings, std::string());
    if (!job.IsOpen()) return -1;
    job.SetMargins(options.leftMargin, options.rightMargin, options.topMargin,
                   options.bottomMargin);
    bool failed = false;
    bool stopped = false;
    // Uncollated copies are not asked of the printer: every copy is printed.
    for (int copy = 0; copy < settings.copies && !failed && !stopped; ++copy) {
        job.StartCopy(copy);
        PageTextWriter page(job, options.goOn);
        PageRows writer(page);
        for (const Table& table : tables) {
            if (table.rows.empty()) continue;
            if (page.Width(table.title) > page.Printable() || page.WWidth(42) > page.Printable()) {
                failed = true;
                break;
            }
            page.Bold(true);
            page.Write(table.title);
            page.NewLine();
            PrintColumnHeadings(writer);
            if (!PrintRows(writer, table.rows)) {
                failed = true;
                break;
            }
            if ((stopped = page.Stopped())) break;
            page.Rule();
        }
    }
    job.Finish(stopped);
    Invalidate(true);
    if (failed) {
        pf::MessageBox(this, Text(kTooNarrow), Text(kWarningCaption),
                       pf::kMbOk | pf::kMbIconExclamation);
        return 0;
    }
    return 1;
}

bool DataView::PrintSetup(MapPrinter& printer) {
    PagePrintChoice choice;
    if (!RunPagePrintDialog(printer, kDialogTemplate, ReportPrintDialog::kDataTables, 0, choice))
        return false;
    m_printOptions.device = choice.printer.device;
    m_printOptions.outputFile = choice.printer.outputFile;
    m_printOptions.outputAsked = choice.printer.outputAsked;
    m_printOptions.landscape = false;
    m_printOptions.copies = choice.copies;
    m_printOptions.allTables = choice.allItems != 0;
    return true;
}

int32_t DataView::Print(MapPrinter& printer) {
    (void)printer;
    DataPrintOptions options = m_printOptions;
    TakeProcessMargins(m_process, options.topMargin, options.leftMargin, options.bottomMargin,
                       options.rightMargin);
    // A Cancel in the progress window stops at the next line.
    options.goOn = [] { return PrintAbortProc(); };
    PrintWithProgress(m_process, options.device, options.outputFile,
                      [&] { PrintTables(options); });
    return 1;
}

void DataView::PrintReportSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                                  int32_t process) {
    if (m_process == nullptr || (process == 0 && workflow == nullptr)) return;
    DataTreeNode node(process != 0 ? nullptr : workflow, true);
    DiscardPendingUndo();
    DataTreeNode* selected = GetSelectedNode();
    const bool fromList = selected != nullptr && selected->workflow == node.workflow;
    const std::vector<PrintedRow> rows = RowsOf(m_list, RowCount(), GetNodeTable(&node), fromList);
    if (rows.empty()) return;
    ReportRows rowWriter(printer, writer);
    writer.Write(Text(node.workflow != nullptr ? kWorkflowData : kGlobalData).c_str(), true);
    PrintColumnHeadings(rowWriter);
    if (!PrintRows(rowWriter, rows))
        pf::MessageBox(this, Text(kTooNarrow), Text(kWarningCaption),
                       pf::kMbOk | pf::kMbIconExclamation);
}

void DataView::OnPrint() {
    if (m_printer != nullptr) {
        m_printer->PrintDataView(m_process, *this);
        return;
    }
    PrintTables(m_printOptions);
}
