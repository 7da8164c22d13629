// Printing the form field specifications: one block of text lines per place.
#include <algorithm>
#include <memory>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/PrintAbortDlg.h"
#include "app/common/ReportPrintDialog.h"
#include "dataforms/FormsView.h"
#include "foundation/TTY.h"
#include "foundation/UndoMgr.h"
#include "foundation/VFont.h"
#include "foundation/VPort.h"
#include "foundation/VString.h"
#include "mapview/MapPrinterPages.h"
#include "platform/Cursor.h"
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

// The print's own writer over the shared page writer. Levels indent by
// stops of the width of "WW", columns by stops of the width of "WWWW".
class SpecPrintWriter : public FormsLineWriter {
public:
    explicit SpecPrintWriter(PageTextWriter& page) : m_page(page) {}
    void Bold(bool bold) override { m_page.Bold(bold); }
    // Widths are measured in the page's own font, so the stops scale with it: level 2 lies two
    // "WW" widths in, column 2 two "WWWW" widths.
    void TabTo(int n) override { m_page.TabNext(n * m_page.Width("WW")); }
    void TabToColumn(int n) override { m_page.TabNext(n * m_page.Width("WWWW")); }
    void Write(const std::string& text) override { m_page.Write(text); }
    void NewLine() override { m_page.NewLine(); }
    void Rule() override { m_page.Rule(); }

private:
    PageTextWriter& m_page;
};

// The report's writer: bold on the port's current font.
class ReportLineWriter : public FormsLineWriter {
public:
    ReportLineWriter(TTY& writer, VPort* port) : m_writer(writer), m_port(port) {}
    void Bold(bool bold) override {
        VFont* font = m_writer.GetFont();
        // Without a current font there is nothing to make bold, and the text is written as it is.
        if (font == nullptr) return;
        font->SetBold(bold);
        // The changed font is set on the port again so that the text that follows is drawn with
        // the new weight.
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

// Prints the chosen places and returns 1 when the job ran through, 0 when it was stopped, and -1
// when there is no process or the printer did not open. The places are collected first, then each
// copy writes all their blocks through PrintNode. An empty selection, such as the root without all
// specifications, still counts as 1.
int32_t FormsView::PrintSpecs(const FormsPrintOptions& options) {
    if (m_process == nullptr) return -1;
    // Saved before anything is written, since PrintNode reads the names from the tables and not
    // from the edits.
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
    settings.outputAsked = options.outputAsked;
    settings.landscape = options.landscape;
    // A count of zero or less still prints one copy.
    settings.copies = std::max(options.copies, 1);
    pf::WaitCursor wait;
    // A printer that refuses is reported by the job.
    PagePrintJob job(settings, std::string());
    if (!job.IsOpen()) return -1;
    // The undo records are dropped only once the job is open, so a printer that refuses leaves
    // them as they were.
    if (m_undo != nullptr) m_undo->ResetFormsUndo();
    EmptyUndoCopies();
    job.SetMargins(options.leftMargin, options.rightMargin, options.topMargin,
                   options.bottomMargin);
    // Indentation by level is used only when the whole tree is printed; a single place starts at
    // the margin.
    const bool levels = options.allSpecifications;
    bool stopped = false;
    // Once true it stays true: after a stop the caller's aborted function is not asked again. An
    // options record without that function can't be stopped.
    auto stop = [&]() { return stopped = stopped || (options.aborted && options.aborted()); };
    // Every copy is printed here, collated or not.
    for (int copy = 0; copy < settings.copies && !stop(); ++copy) {
        job.StartCopy(copy);
        // Each copy gets its own page writer, so no writing position is carried over from the copy
        // before.
        PageTextWriter page(job);
        SpecPrintWriter writer(page);
        for (FormsTreeNode* node : nodes) {
            PrintNode(writer, *node, levels, false, stop);
            // Tests the flag and not stop(), because PrintNode has already asked and returns early
            // without saying why.
            if (stopped) break;
        }
    }
    job.Finish(stopped);
    return stopped ? 0 : 1;
}

// Runs the dialog and keeps the answers in m_printOptions, from which Print takes them. On Cancel
// it returns false and leaves the options untouched.
bool FormsView::PrintSetup(MapPrinter& printer) {
    SaveNodeNames(m_currentNode);
    const bool atRoot = m_currentNode == nullptr || m_currentNode->kind == FormsTreeNode::kRoot;
    PagePrintChoice choice;
    // At the root there is no current place: only all of them.
    if (!RunPagePrintDialog(printer, "ZTSPRINTSPECDLG", ReportPrintDialog::kSettingsOrSpecs,
                            atRoot ? 1 : 0, choice, this))
        return false;
    m_printOptions.device = choice.printer.device;
    m_printOptions.outputFile = choice.printer.outputFile;
    m_printOptions.outputAsked = choice.printer.outputAsked;
    m_printOptions.landscape = false;
    m_printOptions.copies = choice.copies;
    // The root forces all specifications whatever the dialog returned, as a single place could not
    // be printed from there.
    m_printOptions.allSpecifications = atRoot || choice.allItems != 0;
    return true;
}

int32_t FormsView::Print(MapPrinter& printer) {
    (void)printer;
    // Works on a copy, so the margins and the abort function set below do not stay in
    // m_printOptions.
    FormsPrintOptions options = m_printOptions;
    TakeProcessMargins(m_process, options.topMargin, options.leftMargin, options.bottomMargin,
                       options.rightMargin);
    // A Cancel in the progress window stops at the next line.
    options.aborted = [] { return !PrintAbortProc(); };
    // Stays 0 if the print function is not run, which the caller then sees as not printed.
    int32_t result = 0;
    PrintWithProgress(m_process, options.device, options.outputFile,
                      [&] { result = PrintSpecs(options); });
    // Folds PrintSpecs' three results into two: a stop (0) and a failure (-1) both come back as 0.
    return result == 1 ? 1 : 0;
}

void FormsView::OnPrint() {
    if (m_printer != nullptr) {
        // With a map printer attached the whole command is handed over; the dialog below serves
        // only a view without one.
        m_printer->PrintFormsView(m_process, *this);
        return;
    }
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
    // Orientation, copies and scope go into this copy only, so they hold for this print and are
    // not remembered.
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
    // Relies on the numeric order of the kinds: those up to kInitial sit at level 0, and a later
    // kind gets its value less 3, so a value of 5 would be level 2.
    const int level = !levels ? 0 : node.kind <= FormsTreeNode::kInitial ? 0 : node.kind - 3;
    const int32_t selector = node.kind == FormsTreeNode::kInitial ? 1 : 0;
    FieldAttrTable& base = BaseTable();
    // Looks up the resource name (true) or the application class name (false) in the place's
    // table. An empty or absent result falls back to the process's name in the base table, except
    // at the base place, where that would be the same lookup again. The inherited output is
    // required by the calls but not used.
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
    // A place without a name gets no line at all, rather than an empty one.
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
    // The heads use the same columns, 2 and 9, as the rows below; change them together or the
    // heads no longer stand over their values.
    writer.TabToColumn(2);
    writer.Write(Text(246));
    writer.TabToColumn(9);
    writer.Write(Text(247));
    writer.Bold(false);
    writer.NewLine();
    for (int32_t i = 0; i < table->GetCount(); ++i) {
        // The report passes no stop function, and calling an empty std::function would throw,
        // hence the first test. A stop leaves the block without its closing line and rule.
        if (stop && stop()) return;
        const BDFieldAttrib* spec = table->GetSpec(i);
        const int32_t value = FieldValueAt(*spec, node);
        // Zero means the field has no value to show at this place, so its row is left out.
        if (value == 0) continue;
        writer.TabToColumn(2);
        writer.Write(FieldText(*spec));
        writer.TabToColumn(9);
        // The value picks its own text: a value of 1 loads string 261, a value of 2 string 262.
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
            // The title is empty here, but PrintNode still ends its line, so a blank line stands
            // in its place.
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
            // With a workflow displayed as "Order", the title "Order - Buyer" becomes "Buyer". A
            // title that does not begin with the lead, or is shorter than it, is kept whole.
            return full.compare(0, lead.size(), lead) == 0 ? full.substr(lead.size()) : full;
        }
        default:
            return full;
    }
}

// Writes either the process's places or those of one workflow, each through PrintNode in its
// report form. In the process section the workflow argument plays no part; in a workflow section a
// null workflow matches no place, so only the heading is written.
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
