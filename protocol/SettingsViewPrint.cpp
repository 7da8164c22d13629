// Printing the protocol settings, and the process report's "Templates:"
// section: plain text tables through the printed-text writer, with the
// columns at the writer's tab stops 1, 6 and 8.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/TemplateObject.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/PrintAbortDlg.h"
#include "app/common/ReportPrintDialog.h"
#include "foundation/TTY.h"
#include "foundation/VFont.h"
#include "foundation/VPathString.h"
#include "foundation/VPort.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapPrinterPages.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/Window.h"
#include "protocol/SettingsView.h"

namespace {

constexpr int kState = TemplateObject::kStateEntry;
constexpr int kActGroup = TemplateObject::kActGroupEntry;
constexpr int kInherit = 2;
constexpr int kAutomatic = 1;
constexpr int kException = 2;
constexpr int kDisabled = 3;
constexpr int kDisplayForm = 3;

constexpr int kStateNameText = 196;
constexpr int kSubstitutionNameText = 197;
constexpr int kEnabledText = 198;
constexpr int kActNameText = 199;
constexpr int kAutomaticText = 268;
constexpr int kYesText = 276;
constexpr int kNoText = 277;
constexpr int kTemplatesText = 5077;
constexpr int kProtocolText = 5095;

// Tab stops of the three columns, in widths of "WWWW".
constexpr int kFirstColumn = 1;
constexpr int kSecondColumn = 6;
constexpr int kThirdColumn = 8;

std::string Text(int id) {
    return LoadedString(id).GetText();
}

const char* TextOf(const VString* text) {
    return text != nullptr ? text->GetText() : "";
}

// The tables of one template and state machine; the writer's font is
// switched to bold and back on the port it draws on.
//
// A row's cells are drawn at the column stops and measured with the text's
// own width: the writer's running position and stops go by a bound of the
// text (every character as wide as the widest), which would push a cell
// past the next stop and the rest of the row onto a line of its own. A cell
// wider than its column is wrapped inside it, so nothing ever stands where
// the next column begins; the row then takes as many lines as its longest
// cell.
class SettingsTables {
public:
    SettingsTables(TTY& writer, VPort* port, PagePrinter* printer)
        : m_writer(writer), m_port(port), m_printer(printer) {}

    void Bold(bool bold) {
        VFont* font = m_writer.GetFont();
        if (font == nullptr) return;
        font->SetBold(bold);
        if (m_port != nullptr) m_port->SetFont(font);
    }

    void Headings(int first, int second) {
        MeasureStops();
        Bold(true);
        // The second column keeps room for its bold heading (its values,
        // "Yes" and "No", are narrower) on a page that squeezes the columns.
        m_secondRoom = TextWidth(Text(second));
        Row({Text(first), Text(second), Text(kSubstitutionNameText)});
        Bold(false);
    }

    void Line(const char* name, bool yes, const char* substitute) {
        MeasureStops();
        Row({name != nullptr ? name : "", Text(yes ? kYesText : kNoText),
             substitute != nullptr ? substitute : ""});
    }

    void Heading(const std::string& heading) {
        m_writer.Write(heading.c_str(), false);
        m_writer.NewLine();
    }

    // The act groups that offer an act, each once; in the state's scope
    // only those available in the exception state.
    void ActGroups(const std::string& heading, FSM& machine, WfTemplate& pattern, uint8_t scope) {
        Heading(heading);
        Headings(kActNameText, kEnabledText);
        std::vector<uint8_t> seen;
        int32_t where = 0;
        for (uint8_t group = machine.FirstActGroup(); group != 0; group = machine.NextActGroup()) {
            if (!machine.HasSelectableAct(group) ||
                std::find(seen.begin(), seen.end(), group) != seen.end())
                continue;
            seen.push_back(group);
            if (scope != 0 &&
                pattern.GetEntryValue(kException, group, kActGroup, scope, kInherit, where) != 1)
                continue;
            const bool disabled =
                pattern.GetEntryValue(kDisabled, group, kActGroup, scope, kInherit, where) == 1;
            Line(machine.GetActGroupText(group, kDisplayForm), !disabled,
                 TextOf(pattern.GetEntryText(group, kActGroup, scope, kInherit, where)));
        }
    }

    void States(const std::string& heading, FSM& machine, WfTemplate& pattern) {
        Heading(heading);
        Headings(kStateNameText, kAutomaticText);
        uint16_t count = 0;
        CodeList states = machine.GetStates(count);
        int32_t where = 0;
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t state = states[i];
            const bool automatic =
                pattern.GetEntryValue(kAutomatic, state, kState, 0, kInherit, where) == 1;
            Line(machine.GetStateText(state, kDisplayForm), automatic,
                 TextOf(pattern.GetEntryText(state, kState, 0, kInherit, where)));
        }
    }

    std::string ExceptionHeading(const std::string& heading, FSM& machine, uint8_t state) {
        return heading + " @ " + machine.GetStateText(state, kDisplayForm);
    }

private:
    int32_t TextWidth(const std::string& text) const {
        pf::DC* dc = m_port != nullptr ? m_port->GetDC() : nullptr;
        return dc != nullptr ? dc->GetTextExtent(text).cx : 0;
    }

    // The text in lines no wider than `width`, broken after a space where
    // one is near enough, else inside a word; at least one line.
    std::vector<std::string> Fit(const std::string& text, int32_t width) const {
        std::vector<std::string> lines;
        std::string rest = text;
        while (!rest.empty() && width > 0 && TextWidth(rest) > width) {
            size_t fits = 1;
            while (fits < rest.size() && TextWidth(rest.substr(0, fits + 1)) <= width) ++fits;
            size_t cut = fits;
            const size_t space = rest.rfind(' ', fits);
            if (space != std::string::npos && space > 0 && fits < rest.size()) cut = space + 1;
            std::string line = rest.substr(0, cut);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            rest.erase(0, cut);
        }
        if (!rest.empty() || lines.empty()) lines.push_back(rest);
        return lines;
    }

    // One row: each cell at its column's stop, wrapped inside the column
    // (the last one reaches the right margin); then the next line.
    void Row(const std::array<std::string, 3>& cells) {
        int32_t left = 0, right = 0, top = 0, bottom = 0, pageWidth = 0, pageHeight = 0;
        if (m_printer != nullptr) {
            m_printer->GetMarginPixels(&left, &right, &top, &bottom);
            m_printer->GetPageSizePixels(&pageWidth, &pageHeight);
        }
        // The stops: multiples of the width of "WWWW" in the table's
        // plain font. The port's own measure of a text is a bound (every
        // character as wide as the widest) that can put the third column
        // past the right margin; a page too narrow even for the true
        // widths gets the columns in the same proportions across it.
        const int32_t printable = std::max<int32_t>(1, pageWidth - right - left);
        int32_t stops[3] = {kFirstColumn * m_stopUnit, kSecondColumn * m_stopUnit,
                            kThirdColumn * m_stopUnit};
        if (stops[2] > printable * 3 / 5)
            for (int32_t& stop : stops)
                stop = static_cast<int32_t>(int64_t{stop} * (printable * 3 / 5) / stops[2]);
        const int32_t gap = TextWidth(" ") * 2;
        if (stops[2] - gap - stops[1] < m_secondRoom)
            stops[1] =
                std::max(stops[0] + (stops[2] - stops[0]) / 2, stops[2] - gap - m_secondRoom);
        const int32_t ends[3] = {stops[1] - gap, stops[2] - gap, printable};
        const int32_t narrowest = std::max<int32_t>(1, TextWidth("WWW"));
        std::array<std::vector<std::string>, 3> lines;
        size_t height = 1;
        for (size_t i = 0; i < 3; ++i) {
            lines[i] = Fit(cells[i], std::max(narrowest, ends[i] - stops[i]));
            height = std::max(height, lines[i].size());
        }
        for (size_t l = 0; l < height; ++l) {
            // An empty write lets the writer start a new page when the line
            // does not fit on this one.
            m_writer.Write("", false);
            const int32_t y = m_writer.GetHeaderHeight() + top + m_writer.GetY();
            for (size_t i = 0; i < 3; ++i)
                if (l < lines[i].size() && !lines[i][l].empty() && m_port != nullptr)
                    m_port->DrawText(lines[i][l].c_str(), left + stops[i], y);
            m_writer.NewLine();
        }
    }

    // The width of "WWWW" in the plain font, once.
    void MeasureStops() {
        if (m_stopUnit > 0) return;
        VFont* font = m_writer.GetFont();
        const bool bold = font != nullptr && font->IsBold();
        if (bold) Bold(false);
        m_stopUnit = TextWidth("WWWW");
        if (bold) Bold(true);
    }

    TTY& m_writer;
    VPort* m_port;
    PagePrinter* m_printer;
    int32_t m_stopUnit = 0;
    int32_t m_secondRoom = 0;
};

std::string DisplayName(WfWorkflow& workflow) {
    VString name;
    workflow.GetDisplayName(name, 1);
    return name.GetText();
}

}  // namespace

void SettingsView::PrintNode(TTY& writer, const ProtocolTreeNode& node, bool noHeading) {
    WfWorkflow* workflow = node.workflow;
    FSM* machine = workflow != nullptr ? workflow->GetMachine() : nullptr;
    if (machine == nullptr || node.kind == ProtocolTreeNode::kRoot) return;
    WfTemplate& local = workflow->GetTemplate();
    SettingsTables tables(writer, m_printPort, m_printPrinter);
    tables.Bold(true);
    const std::string heading = DisplayName(*workflow);
    switch (node.kind) {
        case ProtocolTreeNode::kWorkflow: {
            const std::string shown = noHeading ? std::string() : heading;
            tables.ActGroups(shown, *machine, local, 0);
            writer.NewLine();
            writer.WriteText("", 0, 0, true, 0);
            tables.States(shown, *machine, local);
            break;
        }
        case ProtocolTreeNode::kStates:
            tables.States(heading, *machine, local);
            break;
        case ProtocolTreeNode::kActs:
            tables.ActGroups(heading, *machine, local, 0);
            break;
        case ProtocolTreeNode::kExceptionState:
            tables.ActGroups(tables.ExceptionHeading(heading, *machine, node.stateCode), *machine,
                             local, node.stateCode);
            break;
        default:
            break;
    }
}

int32_t SettingsView::PrintSettings(MapPrinter& printer, const SettingsPrintOptions& options) {
    int32_t result = -1;
    const int32_t wrapped = printer.PrintWrapped(m_process, [&]() -> int32_t {
        result = PrintOnChosenPrinter(printer, options);
        return result == 1 ? 1 : -1;
    });
    return wrapped == 1 ? result : -1;
}

int32_t SettingsView::PrintOnChosenPrinter(MapPrinter& printer,
                                           const SettingsPrintOptions& options) {
    CommitEdits(0);
    {
        const pf::PrinterSettings* chosen = printer.GetPrinterSettings();
        if (chosen == nullptr) return -1;
        // The tables print upright on a copy of the application's choice:
        // the map keeps its own orientation.
        auto upright = std::make_unique<pf::PrinterSettings>(*chosen);
        upright->landscape = false;
        upright->copies = 1;
        const pf::PrinterSettings job = *upright;
        printer.SetPrinterSettings(std::move(upright));
        printer.ReadPrinterCaps(1);
        std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(job);
        if (!dc) return -1;
        pf::WaitCursor wait;
        std::string name = "Protocol";
        if (dc->StartDoc(name.c_str()) <= 0) return -1;
        dc->SetMapMode(pf::mm::kText);
        dc->SetTextColor(pf::Rgb(0, 0, 0));
        printer.AttachDC(dc.get());
        VPort* port = printer.GetPort();
        if (port == nullptr || !port->IsOpen()) {
            dc->AbortDoc();
            return -1;
        }
        m_printPort = port;
        m_printPrinter = &printer;
        printer.ComputeMarginPixels();
        const int copies = std::max(1, options.copies);
        const bool all = options.all || m_selectedNode == nullptr ||
                         m_selectedNode->kind == ProtocolTreeNode::kRoot;
        // Every copy is a whole set, one after the other.
        for (int copy = 0; copy < copies; ++copy) {
            TTY writer(&printer, nullptr);
            if (all) {
                for (pf::TreeItem item = m_tree ? GetTreeRoot(*m_tree) : 0; item != 0;
                     item = GetTreeNextPreorder(*m_tree, item)) {
                    const ProtocolTreeNode* node = NodeOf(item);
                    if (node != nullptr && node->kind != ProtocolTreeNode::kWorkflow)
                        PrintNode(writer, *node, false);
                }
            } else {
                PrintNode(writer, *m_selectedNode, false);
            }
            writer.EndPage(copy + 1 == copies);
        }
        m_printPort = nullptr;
        m_printPrinter = nullptr;
        printer.AttachDC(nullptr);
        dc->EndDoc();
        return 1;
    }
}

int32_t SettingsView::DoPrintDialog(MapPrinter& printer) {
    const int32_t allOnly =
        m_selectedNode == nullptr || m_selectedNode->kind == ProtocolTreeNode::kRoot ? 1 : 0;
    PagePrintChoice choice;
    if (!RunPagePrintDialog(printer, "ZTSPRINTSETDLG", ReportPrintDialog::kSettingsOrSpecs, allOnly,
                            choice))
        return 0;
    m_printOptions.all = choice.allItems != 0;
    m_printOptions.copies = choice.copies;
    return 1;
}

int32_t SettingsView::Print(MapPrinter& printer) {
    // The progress window over the disabled main window while printing.
    VString document;
    if (m_process != nullptr) m_process->GetPath().GetFileName(document);
    const pf::PrinterSettings* chosen = printer.GetPrinterSettings();
    const bool hadPrinter = chosen != nullptr;
    const pf::PrinterSettings used = hadPrinter ? *chosen : pf::PrinterSettings();
    const std::string device = chosen != nullptr ? chosen->device : std::string();
    const std::string port =
        chosen != nullptr && !chosen->outputFile.empty() ? chosen->outputFile : device;
    pf::Window* main = pf::GetMainWindow();
    auto progress = std::make_unique<PrintAbortDlg>(main, document.Str(), device, port);
    if (main != nullptr) main->EnableWindow(false);
    const int32_t result = PrintOnChosenPrinter(printer, m_printOptions);
    if (main != nullptr) {
        main->EnableWindow(true);
        main->BringWindowToTop();
    }
    progress->DestroyWindow();
    progress.reset();
    if (main != nullptr) main->SetFocus();
    // Where the file went, or that nothing was printed.
    if (hadPrinter && (result == 1 || result < 0)) ReportPrintOutcome(this, used, result == 1);
    return result;
}

void SettingsView::WriteTemplatesToReport(PagePrinter& printer, TTY& writer) {
    if (m_process != nullptr) ::WriteTemplatesToReport(printer, *m_process, writer);
}

void SettingsView::PrintReportSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                                      int32_t templates) {
    if (templates != 0) {
        WriteTemplatesToReport(printer, writer);
        return;
    }
    if (workflow == nullptr) return;
    writer.WriteText(Text(kProtocolText).c_str(), 0, 0, true, 0);
    VPort* const kept = m_printPort;
    PagePrinter* const keptPrinter = m_printPrinter;
    m_printPort = printer.GetPort();
    m_printPrinter = &printer;
    ProtocolTreeNode node;
    node.kind = ProtocolTreeNode::kWorkflow;
    node.workflow = workflow;
    PrintNode(writer, node, true);
    m_printPort = kept;
    m_printPrinter = keptPrinter;
}

void WriteTemplatesToReport(PagePrinter& printer, WfBusProcess& process, TTY& writer) {
    auto& templates = process.GetTemplates();
    if (templates.GetCount() == 0) return;
    SettingsTables tables(writer, printer.GetPort(), &printer);
    writer.WriteText(Text(kTemplatesText).c_str(), 0, 0, true, 0);
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        WfTemplate* pattern = templates.At(i);
        if (pattern == nullptr) continue;
        FSM& machine = pattern->GetStateMachine();
        const std::string heading = pattern->GetName().GetText();
        tables.ActGroups(heading, machine, *pattern, 0);
        writer.NewLine();
        tables.States(heading, machine, *pattern);
        writer.NewLine();
        uint16_t count = 0;
        CodeList states = machine.GetStates(count);
        int32_t where = 0;
        for (uint16_t s = 0; s < count; ++s) {
            if (pattern->GetEntryValue(kException, states[s], kState, 0, kInherit, where) != 1)
                continue;
            tables.ActGroups(tables.ExceptionHeading(heading, machine, states[s]), machine,
                             *pattern, states[s]);
            writer.NewLine();
        }
    }
}
