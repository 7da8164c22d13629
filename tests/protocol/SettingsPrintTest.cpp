// Printing the protocol settings to PDF and the report's "Templates:"
// section, read back with pdftotext.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "app/common/ReportPrintDialog.h"
#include "foundation/TTY.h"
#include "mapview/MapPrinter.h"
#include "platform/DC.h"
#include "platform/PrintDialog.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "tests/support/PdfText.h"

namespace {

constexpr int kState = TemplateObject::kStateEntry;
constexpr int kActGroup = TemplateObject::kActGroupEntry;

// The layout reading keeps the columns apart with runs of spaces, which is what the " +" in the
// patterns below matches and what makes character offsets comparable between lines.
std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kLayout);
}

// Returns the whole "Pages" line of pdfinfo with its padding, so callers compare against that
// exact spacing. The status of the pipe is that of grep: if no such line was written, the result
// is an empty string.
std::string PdfPages(const std::string& path) {
    const std::string out = path + ".info";
    const std::string command = "pdfinfo '" + path + "' | grep '^Pages' > '" + out + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

// Searches anywhere in the text, so a pattern has to bring its own line breaks when a name must
// stand alone on its line.
bool HasLine(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

class SettingsPrintTest : public ProtocolFixture {
protected:
    // Gives order one example of each thing the tables print: a substituted name, an act group
    // disabled through slot 3, and a state made Automatic through slot 1.
    void SetUp() override {
        ProtocolFixture::SetUp();
        WfTemplate& local = order->GetTemplate();
        local.SetEntryText(VString("Ask"), kRequest, kActGroup, 0);
        local.SetEntryValue(3, 1, kAgree, kActGroup, 0);
        local.SetEntryValue(1, 1, kNegotiation, kState, 0);
    }
    // The application's printer: the PDF printer, landscape as for maps.
    void Choose(const std::string& file, const char* device = nullptr) {
        path = m_dir + "/" + file;
        auto settings = std::make_unique<pf::PrinterSettings>();
        // Without a device the settings keep their default printer; a test passes a name here to
        // provoke a failure to open.
        if (device != nullptr) settings->device = device;
        settings->outputFile = path;
        // Landscape is set so that the tests can check it afterwards: the protocol is printed
        // upright, and the application's printer must come out of it unchanged.
        settings->landscape = true;
        printer.SetPrinterSettings(std::move(settings));
        // The capabilities are read after the new settings are in place, so that the page size
        // belongs to the printer and orientation just chosen.
        printer.ReadPrinterCaps(1);
    }
    MapPrinter printer;
    std::string path;
};

TEST_F(SettingsPrintTest, AWorkflowPrintsItsActGroupsAndStatesInThreeColumns) {
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    Choose("order.pdf");
    // The result is 1 when the job was printed and -1 when the printer could not be opened.
    ASSERT_EQ(view->PrintSettings(printer, SettingsPrintOptions{}), 1);
    const std::string text = PdfText(path);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(HasLine(text, "Act Name +Enabled +Substitution Name")) << text;
    EXPECT_TRUE(HasLine(text, "State Name +Automatic +Substitution Name")) << text;
    EXPECT_TRUE(HasLine(text, "\\n *Order *\\n")) << "the heading is the workflow's name";
    EXPECT_TRUE(HasLine(text, "Request +Yes +Ask")) << text;
    EXPECT_TRUE(HasLine(text, "Agree +No")) << "a disabled act group is not enabled";
    EXPECT_TRUE(HasLine(text, "Negotiation +Yes")) << "Automatic set here";
    EXPECT_TRUE(HasLine(text, "Preparation +No")) << text;
    // The columns start at the same place on every line.
    const size_t header = text.find("Act Name");
    // rfind gives the line break before the heading, and adding 1 gives the start of its line. On
    // the very first line rfind returns npos, which wraps to 0 and is again the right start.
    const size_t line = text.rfind('\n', header) + 1;
    const size_t request = text.find("Request");
    const size_t requestLine = text.rfind('\n', request) + 1;
    // Compares offsets within each line: "Enabled" in the heading line and "Yes" in the Request
    // line must begin at the same character.
    EXPECT_EQ(text.find("Enabled", header) - line, text.find("Yes", request) - requestLine);
    EXPECT_EQ(PdfPages(path), "Pages:           1");
    // The map's printer keeps its orientation.
    ASSERT_NE(printer.GetPrinterSettings(), nullptr);
    EXPECT_TRUE(printer.GetPrinterSettings()->landscape);
    // Width greater than height shows that the page measures were set back too, not just the
    // landscape flag.
    EXPECT_GT(printer.GetPageWidth(), printer.GetPageHeight());
}

TEST_F(SettingsPrintTest, AllProtocolsPrintEachWorkflowAndEveryCopy) {
    order->GetMachine()->SetOption(kCommentsOption, 1);
    // Slot 2 on the state and on the act group in its scope makes Negotiation an exception state,
    // which prints as a section of its own headed "Order @ Negotiation".
    order->GetTemplate().SetEntryValue(2, 1, kNegotiation, kState, 0);
    order->GetTemplate().SetEntryValue(2, 1, kCustomerComment, kActGroup, kNegotiation);
    order->GetTemplate().SetEntryText(VString("Remark"), kCustomerComment, kActGroup, kNegotiation);
    Open();
    Select(order, ProtocolTreeNode::kStates);
    Choose("all.pdf");
    SettingsPrintOptions options;
    // With all set, the selected States node no longer limits the output: every workflow is
    // printed in full.
    options.all = true;
    options.copies = 2;
    ASSERT_EQ(view->PrintSettings(printer, options), 1);
    const std::string text = PdfText(path);
    EXPECT_TRUE(HasLine(text, "Order @ Negotiation")) << text;
    EXPECT_TRUE(HasLine(text, "Customer Comment +Yes +Remark")) << text;
    EXPECT_TRUE(HasLine(text, "Preparation +No +Drafting")) << "Quote reads its template";
    // Order's act groups, its exception state, its states; then Quote's.
    const size_t acts = text.find("Request");
    const size_t exception = text.find("Order @ Negotiation");
    const size_t states = text.find("Preparation");
    const size_t quote = text.find("Quote");
    EXPECT_LT(acts, exception);
    EXPECT_LT(exception, states);
    EXPECT_LT(states, quote);
    const std::string pages = PdfPages(path);
    EXPECT_NE(pages, "Pages:           1") << "two copies, each a whole set";
    // The heading stands once in each copy, so a second occurrence can only come from the second
    // copy.
    EXPECT_EQ(text.find("Order @ Negotiation", exception + 1) != std::string::npos, true);
}

TEST_F(SettingsPrintTest, APrinterThatCannotBeOpenedIsAFailure) {
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    Choose("none.pdf", "No Such Printer Anywhere");
    // PrintSettings just returns the failure and shows nothing; telling the user is left to Print,
    // which is tried below. The orientation has to be restored on this path as well.
    EXPECT_EQ(view->PrintSettings(printer, SettingsPrintOptions{}), -1);
    EXPECT_TRUE(printer.GetPrinterSettings()->landscape);
    // The Print command's printout after its dialog tells the user (the
    // dialog itself offers only printers that are there).
    view->SetPrinter(&printer);
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    EXPECT_EQ(view->Print(printer), -1);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "The printer No Such Printer Anywhere could not be opened. Nothing was printed.");
}

TEST_F(SettingsPrintTest, TheReportsTemplatesSectionListsEveryTemplate) {
    // Set on the template and not on a workflow, so the exception section has to appear under the
    // template's name as "Quick Offer @ Preparation".
    quickOffer->SetEntryValue(2, 1, kOfferPreparation, kState, 0);
    Open();
    Choose("report.pdf");
    {
        // The job works on a copy, so opening the printer DC cannot alter the settings the
        // application's printer holds.
        pf::PrinterSettings job = *printer.GetPrinterSettings();
        std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(job);
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(dc->StartDoc("Report"), 0);
        // The printer is lent the DC and does not own it. It must be detached again before the end
        // of this block, where the unique_ptr destroys the DC.
        printer.AttachDC(dc.get());
        TTY writer(&printer, nullptr);
        view->WriteTemplatesToReport(printer, writer);
        // The last page has to be ended before EndDoc closes the document. The PDF is read after
        // the block, when the job is complete.
        writer.EndPage(true);
        printer.AttachDC(nullptr);
        dc->EndDoc();
    }
    const std::string text = PdfText(path);
    EXPECT_TRUE(HasLine(text, "Templates:")) << text;
    EXPECT_TRUE(HasLine(text, "\\n *Quick Offer *\\n")) << text;
    EXPECT_TRUE(HasLine(text, "Preparation +No +Drafting")) << text;
    EXPECT_TRUE(HasLine(text, "Quick Offer @ Preparation")) << text;
    // The names stand under their heading in the state table too.
    const size_t heading = text.find("Substitution Name", text.find("State Name"));
    const size_t headingLine = text.rfind('\n', heading) + 1;
    const size_t name = text.find("Drafting");
    // Both sides are offsets from the start of their own line, so equal values mean that the name
    // begins exactly under its heading.
    EXPECT_EQ(heading - headingLine, name - (text.rfind('\n', name) + 1)) << text;
    EXPECT_TRUE(HasLine(text, "\\n *Quick Request *\\n")) << text;

    // A process without templates writes nothing at all.
    WfBusProcess empty(nullptr, model.get());
    TTY writer(&printer, nullptr);
    // The free function takes the process directly, so the case without templates needs no page.
    // The writer must stay at 0, 0, which means that not even the "Templates:" heading was
    // written.
    WriteTemplatesToReport(printer, empty, writer);
    EXPECT_EQ(writer.GetY(), 0);
    EXPECT_EQ(writer.GetX(), 0);
}

TEST_F(SettingsPrintTest, TheReportsWorkflowSectionIsItsProtocolWithoutHeading) {
    Open();
    Choose("report-workflow.pdf");
    {
        pf::PrinterSettings job = *printer.GetPrinterSettings();
        std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(job);
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(dc->StartDoc("Report"), 0);
        printer.AttachDC(dc.get());
        TTY writer(&printer, nullptr);
        // The last argument carries the templates flag. With 0 the section holds the protocol of
        // the given workflow and nothing else.
        view->PrintReportSection(printer, order, writer, 0);
        // No workflow and no templates flag: nothing.
        const int32_t y = writer.GetY();
        view->PrintReportSection(printer, nullptr, writer, 0);
        // An unchanged position proves that a null workflow added no line to the report.
        EXPECT_EQ(writer.GetY(), y);
        writer.EndPage(true);
        printer.AttachDC(nullptr);
        dc->EndDoc();
    }
    const std::string text = PdfText(path);
    EXPECT_TRUE(HasLine(text, "Protocol:")) << text;
    EXPECT_TRUE(HasLine(text, "Act Name +Enabled +Substitution Name")) << text;
    EXPECT_TRUE(HasLine(text, "State Name +Automatic +Substitution Name")) << text;
    EXPECT_TRUE(HasLine(text, "Request +Yes +Ask")) << text;
    EXPECT_FALSE(HasLine(text, "\\n *Order *\\n")) << "the report's section has no heading";
}

// The Print command: the dialog "Print Protocol" over the application's
// printer, then its choices printed upright; the map keeps its orientation.
TEST_F(SettingsPrintTest, ThePrintCommandGoesThroughItsDialog) {
    Open();
    view->SetPrinter(&printer);
    struct Case {
        const char* name;
        bool root;   // the process root selected: only "All Protocols"
        int button;  // the button that ends the dialog
        bool printed;
    };
    const Case cases[] = {
        {"a workflow node, OK", false, pf::dlgid::kOk, true},
        {"a workflow node, Cancel", false, pf::dlgid::kCancel, false},
        {"the root, OK", true, pf::dlgid::kOk, true},
    };
    for (const Case& c : cases) {
        if (c.root)
            ASSERT_TRUE(pf::test::ClickItem(Tree(), GetTreeRoot(Tree())));
        else
            Select(order, ProtocolTreeNode::kStates);
        Choose(std::string("command-") + (c.root ? "root" : "node") + ".pdf");
        // The first two cases share the file name command-node.pdf. Without this the file printed
        // by OK would still be there after Cancel and look like a printout.
        std::remove(path.c_str());
        bool shown = false;
        // The hook runs inside the Print command, so capturing the case and the flag by reference
        // is sound. The flag records that the dialog came up under its own title.
        pf::test::OnNextModal([&](pf::Dialog& d) {
            shown = d.GetWindowText() == "Print Protocol";
            // At the root there is no current workflow to print, so that choice is disabled and
            // "all" is already checked. At a node it is the other way round.
            EXPECT_EQ(d.GetDlgItem(ReportPrintDialog::kCurrentItem)->IsWindowEnabled(), !c.root)
                << c.name;
            EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kAllItems), c.root ? 1 : 0) << c.name;
            if (c.root) {
                // Two copies are asked for at the root only; the page count is checked for that
                // case further down.
                pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kCopies), "2");
                EXPECT_TRUE(pf::test::SaveImage(d, "print-protocol-command.png"));
            }
            pf::test::Click(*d.GetDlgItem(c.button));
        });
        view->OnCmdMsg(SettingsView::kCmdPrint, nullptr);
        EXPECT_TRUE(shown) << c.name;
        EXPECT_EQ(std::filesystem::exists(path), c.printed) << c.name;
        EXPECT_TRUE(printer.GetPrinterSettings()->landscape) << c.name;
        if (!c.printed) continue;
        const std::string text = PdfText(path);
        EXPECT_TRUE(HasLine(text, "State Name +Automatic +Substitution Name")) << c.name << text;
        if (c.root) {
            EXPECT_TRUE(HasLine(text, "Act Name +Enabled +Substitution Name")) << text;
            EXPECT_NE(text.find("Quote"), std::string::npos) << "every workflow: " << text;
            EXPECT_NE(PdfPages(path), "Pages:           1") << "two copies";
        } else {
            // A States node prints the state table alone, so the heading of the act table must be
            // missing.
            EXPECT_FALSE(HasLine(text, "Act Name +Enabled")) << "the States node only: " << text;
        }
    }
}

}  // namespace

namespace {

// The words of a one-page PDF with their left edges, line by line, as
// pdftotext's bounding boxes give them.
struct Word {
    double x = 0, y = 0;
    std::string text;
};
// Reads the word boxes that pdftotext reports and groups them into lines. Exact positions are
// needed here because text laid out with spaces can show the order of columns but not their true
// left edges.
std::vector<std::vector<Word>> PdfLines(const std::string& pdf) {
    const std::string html = testpdf::RunTool("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    std::vector<Word> words;
    // Captures the left edge, the top edge and the text of each word. The raw string has its own
    // delimiter because the pattern contains a bracket followed by a quote.
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back(Word{std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    // Sorts from top to bottom and then from left to right. Tops within 0.5 of each other count as
    // the same line, so small differences in height do not break up a row.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return std::abs(a.y - b.y) > 0.5 ? a.y < b.y : a.x < b.x;
    });
    std::vector<std::vector<Word>> lines;
    for (const Word& w : words) {
        // A new line begins when the top differs by more than 0.5 from the first word of the
        // current one. Tops of 100.0, 100.3 and 114.0 give two lines.
        if (lines.empty() || std::abs(lines.back().front().y - w.y) > 0.5) lines.push_back({});
        lines.back().push_back(w);
    }
    return lines;
}

// The line that starts with the words of `start`.
const std::vector<Word>* LineStarting(const std::vector<std::vector<Word>>& lines,
                                      const std::string& start) {
    for (const auto& line : lines) {
        std::string joined;
        // The words are joined with single spaces, so the caller's text matches whatever the real
        // gaps are. The pointer returned refers into lines, which must outlive it; no match gives
        // null.
        for (const Word& w : line) joined += (joined.empty() ? "" : " ") + w.text;
        if (joined.rfind(start, 0) == 0) return &line;
    }
    return nullptr;
}

}  // namespace

// Long names stay in their own column: every row is one line with its
// "Yes" or "No" under the heading of its column, the headings are one line,
// and no blank line stands between the rows.
TEST_F(SettingsPrintTest, EachRowIsOneLineInItsColumnsWhateverTheNamesLength) {
    WfTemplate& local = order->GetTemplate();
    // Replaces the short name set in SetUp with one wide enough to run into a neighbouring column
    // or wrap to a second line.
    local.SetEntryText(VString("Ask for the goods with every detail the supplier wants to know"),
                       kRequest, kActGroup, 0);
    local.SetEntryText(VString("Talking the price over"), kNegotiation, kState, 0);
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    Choose("long-names.pdf");
    ASSERT_EQ(view->PrintSettings(printer, SettingsPrintOptions{}), 1);
    std::filesystem::copy_file(path, "protocol-long-names.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    const auto lines = PdfLines(path);
    const auto* acts = LineStarting(lines, "Act Name Enabled Substitution Name");
    const auto* states = LineStarting(lines, "State Name Automatic Substitution Name");
    ASSERT_NE(acts, nullptr) << PdfText(path);
    ASSERT_NE(states, nullptr) << PdfText(path);
    // Index 2 is the third word of the heading: "Act", "Name", then "Enabled" or "Automatic".
    // Index 3 is "Substitution", the left edge of the last column.
    const double enabledX = (*acts)[2].x, automaticX = (*states)[2].x;
    const double actSubstituteX = (*acts)[3].x, stateSubstituteX = (*states)[4 - 1].x;
    // Every act group and state row: its flag word stands under its
    // column's heading, its substitute under the third heading.
    int rows = 0;
    for (const auto& line : lines) {
        // Starts at 1 because the first word belongs to the name of the row. A line without "Yes"
        // or "No", such as a heading, is passed over.
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i].text != "Yes" && line[i].text != "No") continue;
            ++rows;
            // The state table is printed below the act table, so a row lower than the state
            // heading belongs to it and is measured against that table's columns.
            const bool isState = line[0].y > (*states)[0].y;
            EXPECT_NEAR(line[i].x, isState ? automaticX : enabledX, 1.0) << line[0].text;
            EXPECT_GT(line[0].x, 0);
            // The word after the flag is the first of the substitute name. Rows without one end at
            // the flag and have nothing more to check.
            if (i + 1 < line.size())
                EXPECT_NEAR(line[i + 1].x, isState ? stateSubstituteX : actSubstituteX, 1.0)
                    << line[0].text;
        }
    }
    // Guards against a loop that found no rows and so checked nothing.
    EXPECT_GE(rows, 15);
    // The long substitute is there in full.
    const std::string text = PdfText(path);
    EXPECT_TRUE(HasLine(text,
                        "Request +Yes +Ask for the goods with every detail the supplier "
                        "wants to know"))
        << text;
    // The state rows follow each other, one line apart.
    const auto* preparation = LineStarting(lines, "Preparation");
    const auto* negotiation = LineStarting(lines, "Negotiation");
    ASSERT_NE(preparation, nullptr);
    ASSERT_NE(negotiation, nullptr);
    // The distance between the first two state rows is the measure for the next two. A blank line
    // after any one of them would make the distances differ by about a whole line, far beyond the
    // 0.5 allowed.
    const double step = negotiation->front().y - preparation->front().y;
    const auto* performance = LineStarting(lines, "Performance");
    const auto* acceptance = LineStarting(lines, "Acceptance");
    ASSERT_NE(performance, nullptr);
    ASSERT_NE(acceptance, nullptr);
    EXPECT_GT(step, 0);
    EXPECT_NEAR(performance->front().y - negotiation->front().y, step, 0.5)
        << "a blank line after a state row";
    EXPECT_NEAR(acceptance->front().y - performance->front().y, step, 0.5)
        << "a blank line after a state row";
}
