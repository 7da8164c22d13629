// Printing the form field specifications: one block of text lines per place.
#include <algorithm>
#include <cstring>
#include <memory>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/ReportPrintDialog.h"
#include "dataforms/FormsView.h"
#include "foundation/TTY.h"
#include "foundation/UndoMgr.h"
#include "foundation/VFont.h"
#include "foundation/VPort.h"
#include "foundation/VString.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

}  // namespace

// What a place's block is written with: the print's own writer or the
// report's.
class FormsLineWriter {
public:
    virtual ~FormsLineWriter() = default;
    virtual void Bold(bool bold) = 0;
    virtual void TabTo(int n) = 0;
    virtual void TabToColumn(int n) = 0;
    virtual void Write(const std::string& text) = 0;
    virtual void NewLine() = 0;
    virtual void Rule() = 0;
};

namespace {

// The text writer of one print: lines, tab stops in widths of "WW" (levels)
// and "WWWW" (columns), page breaks.
class SpecPrintWriter : public FormsLineWriter {
public:
    SpecPrintWriter(pf::DC& dc, int left, int right, int top, int bottom)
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
    ~SpecPrintWriter() override { m_dc.SelectFont(nullptr); }
    SpecPrintWriter(const SpecPrintWriter&) = delete;
    SpecPrintWriter& operator=(const SpecPrintWriter&) = delete;

    void Bold(bool bold) override { m_dc.SelectFont(bold ? m_bold.get() : m_regular.get()); }
    void TabTo(int n) override { Tab(n * m_dc.GetTextExtent("WW").cx); }
    void TabToColumn(int n) override { Tab(n * m_dc.GetTextExtent("WWWW").cx); }
    void Write(const std::string& text) override {
        if (m_y + m_lineHeight > m_bottom) NewPage();
        m_dc.TextOut(m_left + m_x, m_y, text);
        m_x += m_dc.GetTextExtent(text).cx;
    }
    void NewLine() override {
        m_y += m_lineHeight;
        m_x = 0;
        if (m_y + m_lineHeight > m_bottom) NewPage();
    }
    void Rule() override {
        if (m_y + m_lineHeight > m_bottom) NewPage();
        pf::Pen grey(pf::ps::kSolid, 1, 0x808080);
        const pf::Pen* old = m_dc.SelectPen(&grey);
        m_dc.MoveTo(m_left, m_y + m_lineHeight / 2);
        m_dc.LineTo(m_right, m_y + m_lineHeight / 2);
        m_dc.SelectPen(old);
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
    // The next multiple of the stop after the present position (a line's
    // start moves to the first stop, so levels and columns indent).
    void Tab(int stop) {
        if (stop <= 0) return;
        m_x = (m_x / stop + 1) * stop;
    }

    pf::DC& m_dc;
    int m_left, m_right, m_top, m_bottom;
    int m_y;
    int m_x = 0;
    int m_lineHeight = 0;
    std::unique_ptr<pf::Font> m_regular;
    std::unique_ptr<pf::Font> m_bold;
};

// The report's writer: bold on the port's current font.
class ReportLineWriter : public FormsLineWriter {
public:
    ReportLineWriter(TTY& writer, VPort* port) : m_writer(writer), m_port(port) {}
    void Bold(bool bold) override {
        VFont* font = m_writer.GetFont();
        if (font == nullptr) return;
        font->SetBold(bold);
        if (m_port != nullptr) m_port->SetFont(font);
    }
    void TabTo(int n) override { m_writer.TabTo(n); }
    void TabToColumn(int n) override { m_writer.TabToColumn(n); }
    void Write(const std::string& text) override { m_writer.Write(text.c_str(), false); }
    void NewLine() override { m_writer.NewLine(); }
    void Rule() override { m_writer.Rule(); }

private:
    TTY& m_writer;
    VPort* m_port;
};

}  // namespace

int32_t FormsView::PrintSpecs(const FormsPrintOptions& options) {
    if (m_process == nullptr) return -1;
    SaveNodeNames(m_currentNode);
    std::vector<FormsTreeNode*> nodes;
    if (options.allSpecifications) {
        for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
             item = GetTreeNextPreorder(m_tree, item))
            if (FormsTreeNode* node = NodeOfItem(item);
                node != nullptr && node->kind != FormsTreeNode::kRoot)
                nodes.push_back(node);
    } else if (m_currentNode != nullptr && m_currentNode->kind != FormsTreeNode::kRoot) {
        nodes.push_back(m_currentNode);
    }
    pf::PrinterSettings settings;
    settings.device = options.device;
    settings.outputFile = options.outputFile;
    settings.landscape = options.landscape;
    settings.copies = std::max(options.copies, 1);
    pf::WaitCursor wait;
    std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(settings);
    if (!dc || dc->StartDoc(std::string()) <= 0) {
        pf::MessageBox(this, "The printer \"" + settings.device + "\" refused to print.",
                       Text(7002), pf::kMbOk | pf::kMbIconExclamation);
        return -1;
    }
    if (m_undo != nullptr) m_undo->ResetFormsUndo();
    EmptyUndoCopies();
    const int dpi = std::max(dc->GetDeviceCaps(pf::caps::kLogPixelsX), 1);
    const int width = dc->GetDeviceCaps(pf::caps::kHorzRes);
    const int height = dc->GetDeviceCaps(pf::caps::kVertRes);
    const int left = options.leftMargin * dpi / 100;
    const int right = std::max(width - options.rightMargin * dpi / 100, left);
    const int top = options.topMargin * dpi / 100;
    const int bottom = std::max(height - options.bottomMargin * dpi / 100, top + 1);
    const bool levels = options.allSpecifications;
    bool stopped = false;
    auto stop = [&]() { return stopped = stopped || (options.aborted && options.aborted()); };
    // Every copy is printed here, collated or not.
    for (int copy = 0; copy < settings.copies && !stop(); ++copy) {
        if (copy > 0) dc->EndPage(), dc->StartPage();
        SpecPrintWriter writer(*dc, left, right, top, bottom);
        for (FormsTreeNode* node : nodes) {
            PrintNode(writer, *node, levels, false, stop);
            if (stopped) break;
        }
    }
    dc->EndPage();
    if (stopped)
        dc->AbortDoc();
    else
        dc->EndDoc();
    return stopped ? 0 : 1;
}

void FormsView::OnPrint() {
    SaveNodeNames(m_currentNode);
    const bool atRoot = m_currentNode == nullptr || m_currentNode->kind == FormsTreeNode::kRoot;
    pf::PrinterSettings printer;
    printer.device = m_printOptions.device;
    printer.outputFile = m_printOptions.outputFile;
    printer.landscape = m_printOptions.landscape;
    // At the root there is no current place: only all of them.
    ReportPrintDialog dialog("ZTSPRINTSPECDLG", ReportPrintDialog::kSettingsOrSpecs, atRoot ? 1 : 0,
                             printer, this);
    if (dialog.DoModal() != pf::dlgid::kOk) return;
    const pf::PrintDlgRecord& record = dialog.GetRecord();
    // The printer chosen stays for the next print; its orientation is the
    // one it came with, not forced to portrait.
    m_printOptions.device = record.printer.device;
    m_printOptions.outputFile = record.printer.outputFile;
    FormsPrintOptions options = m_printOptions;
    options.landscape = record.printer.landscape;
    options.copies = std::max(record.copies, 1);
    options.allSpecifications = dialog.allItems != 0;
    PrintSpecs(options);
}

// One place's block: its title at its level, its names, the heads and a
// line per field visible there; nothing when its table defines nothing. In
// the report the title leaves out what the report's own headings say, and
// no rule follows.
void FormsView::PrintNode(FormsLineWriter& writer, const FormsTreeNode& node, bool levels,
                          bool report, const std::function<bool()>& stop) {
    FieldAttrTable* table = NodeTable(node);
    if (table == nullptr || table->IsEmpty()) return;
    const int level = !levels ? 0 : node.kind <= FormsTreeNode::kInitial ? 0 : node.kind - 3;
    const int32_t selector = node.kind == FormsTreeNode::kInitial ? 1 : 0;
    FieldAttrTable& base = BaseTable();
    auto name = [&](bool resource) {
        int32_t inherited = 0;
        const VString* found =
            resource ? table->GetResourceName(node.workflow, selector, node.participant, node.code,
                                              node.actFlag, inherited)
                     : table->GetAppClassName(node.workflow, selector, node.participant, node.code,
                                              node.actFlag, inherited);
        std::string text = found != nullptr ? found->GetText() : "";
        if (text.empty() && node.kind != FormsTreeNode::kBase) {
            const VString* process = resource
                                         ? base.GetResourceName(nullptr, 0, 0, 0, 0, inherited)
                                         : base.GetAppClassName(nullptr, 0, 0, 0, 0, inherited);
            if (process != nullptr) text = process->GetText();
        }
        return text;
    };
    writer.TabTo(level);
    writer.Bold(true);
    writer.Write(report ? ReportTitle(node) : NodeTitle(node));
    writer.Bold(false);
    writer.NewLine();
    if (const std::string resource = name(true); !resource.empty()) {
        writer.TabTo(level);
        writer.Write(resource);
        writer.NewLine();
    }
    if (const std::string appClass = name(false); !appClass.empty()) {
        writer.Write(appClass);
        writer.NewLine();
    }
    writer.NewLine();
    writer.Bold(true);
    writer.TabToColumn(2);
    writer.Write(Text(246));
    writer.TabToColumn(9);
    writer.Write(Text(247));
    writer.Bold(false);
    writer.NewLine();
    for (int32_t i = 0; i < table->GetCount(); ++i) {
        if (stop && stop()) return;
        const BDFieldAttrib* spec = table->GetSpec(i);
        const int32_t value = FieldValueAt(*spec, node);
        if (value == 0) continue;
        writer.TabToColumn(2);
        writer.Write(FieldText(*spec));
        writer.TabToColumn(9);
        writer.Write(Text(260 + value));
        writer.NewLine();
    }
    writer.NewLine();
    if (!report) writer.Rule();
}

std::string FormsView::ReportTitle(const FormsTreeNode& node) const {
    const std::string full = NodeTitle(node);
    switch (node.kind) {
        case FormsTreeNode::kBase:
            return Text(1146);
        case FormsTreeNode::kInitial:
            return Text(1147);
        case FormsTreeNode::kWorkflow:
            return std::string();
        case FormsTreeNode::kParticipant:
        case FormsTreeNode::kMoment: {
            // What follows the workflow's name and " - ".
            std::string name;
            if (node.workflow != nullptr) {
                VString display;
                node.workflow->GetDisplayName(display, 1);
                name = display.GetText();
            }
            const std::string lead = name + " - ";
            return full.compare(0, lead.size(), lead) == 0 ? full.substr(lead.size()) : full;
        }
        default:
            return full;
    }
}

void FormsView::PrintReportSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                                   bool processSection) {
    if (m_process == nullptr) return;
    ReportLineWriter lines(writer, printer.GetPort());
    writer.Write(Text(5044).c_str(), false);
    writer.Write("", true);
    // What the tree holds now: in Defined Only only the places it shows.
    for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
         item = GetTreeNextPreorder(m_tree, item)) {
        FormsTreeNode* node = NodeOfItem(item);
        if (node == nullptr) continue;
        const bool processPlace =
            node->kind == FormsTreeNode::kBase || node->kind == FormsTreeNode::kInitial;
        const bool workflowPlace = node->kind >= FormsTreeNode::kWorkflow && workflow != nullptr &&
                                   node->workflow == workflow;
        if (processSection ? processPlace : workflowPlace)
            PrintNode(lines, *node, true, true, nullptr);
    }
}
