// Find and replace in the Scripts tab through its dialog, printing scripts
// to the PDF printer (read back with pdftotext), the report's sections, and
// a picture of the tab.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ScriptViewFixture.h"
#include "app/common/FindReplaceDlg.h"
#include "foundation/TTY.h"
#include "foundation/TextCase.h"
#include "foundation/VFont.h"
#include "foundation/VPort.h"
#include "platform/DC.h"
#include "platform/Printer.h"
#include "tests/support/PdfText.h"

using scripttest::Fixture;
using Kind = ScriptTreeItem;

namespace {

// Drives a script view's find, replace and print commands in a real window and checks what reaches
// the editor, the stored scripts, the message boxes and a PDF. The find tests open the dialog by
// command, fill its fields and click its buttons, then read the selection or the model. The print
// tests let the view write a PDF file and search the text pulled back out of it, mostly with
// blanks taken out on both sides. A test builds its own fixture, so what tests could share is the
// output files, which are deleted before printing.
std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kLayout);
}

// pdftotext reads narrow blanks as none: texts are compared without them.
std::string NoBlanks(std::string text) {
    // Just the space character goes. Line breaks stay, so a searched piece has to lie on one
    // printed line; "Dim n As Integer" is then looked for as "DimnAsInteger".
    std::erase(text, ' ');
    return text;
}

// Command first asks the view whether the command is enabled and returns 0 without running it if
// not, so a greyed Find or Replace shows up here. The dialog belongs to the view's side; callers
// just use the reference.
FindReplaceDlg& OpenDialog(Fixture& f, bool find) {
    EXPECT_EQ(f.Command(find ? ScriptView::kCmdFind : ScriptView::kCmdReplace), 1);
    FindReplaceDlg* dialog = f.view.GetFindDialog();
    EXPECT_NE(dialog, nullptr);
    return *dialog;
}

// ASSERT_NE needs a function returning void, and a failure leaves this helper alone: the calling
// test goes on.
void SetField(FindReplaceDlg& dialog, int id, const std::string& text) {
    pf::Window* field = dialog.GetDlgItem(id);
    ASSERT_NE(field, nullptr);
    pf::test::SetText(*field, text);
}

// The buttons do their work inside the click, so any answer to a message box must be queued before
// this is called.
void Press(FindReplaceDlg& dialog, int id) {
    pf::Window* button = dialog.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    pf::test::Click(*button);
}

}  // namespace

TEST(ScriptViewFind, FindOffersTheSelectionElseTheLastFindText) {
    Fixture f;
    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    // The script starts with "Sub Orders_"; offsets 4 up to but not including 10 are the
    // workflow's name.
    f.view.Editor().SetSel(4, 10);  // "Orders"
    FindReplaceDlg& dialog = OpenDialog(f, true);
    EXPECT_EQ(dialog.GetFindString(), "Orders");
    // The only match is the one selected: the search comes back to it.
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    Press(dialog, pf::dlgid::kOk);
    EXPECT_EQ(prompts.Boxes().size(), 1u);
    Press(dialog, pf::dlgid::kCancel);
    // An empty selection offers no text, so the second dialog can have "Orders" only from the
    // search before.
    f.view.Editor().SetSel(0, 0);
    FindReplaceDlg& again = OpenDialog(f, true);
    EXPECT_EQ(again.GetFindString(), "Orders");
}

TEST(ScriptViewFind, FindWrapsOnceAndThenSaysItFinished) {
    // Without the fixture's scripts the typed line is the whole text there is to search.
    Fixture f(false);
    f.Click(f.Node(Kind::kDeclarations));
    f.Type("x a x b x\r\n");
    f.view.Editor().SetSel(3, 3);  // after the first x
    EXPECT_FALSE(f.view.CanFindNext());
    // Find Next repeats an earlier search; until there is one the command is disabled and Command
    // returns 0.
    EXPECT_EQ(f.Command(ScriptView::kCmdFindNext), 0);  // nothing found yet
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    FindReplaceDlg& dialog = OpenDialog(f, true);
    SetField(dialog, findreplace::kFindWhat, "x");
    int start = -1, end = -1;
    // The x's stand at 0, 4 and 8. From the caret at 3 the search meets 4, then 8, then wraps
    // round to 0.
    const int expected[] = {4, 8, 0};
    for (int at : expected) {
        Press(dialog, pf::dlgid::kOk);
        f.view.Editor().GetSel(start, end);
        EXPECT_EQ(start, at);
        EXPECT_EQ(end, at + 1);
    }
    // Wrapping past the end is silent; a box comes only when the search is back where it began.
    EXPECT_TRUE(prompts.Boxes().empty());
    EXPECT_TRUE(f.view.CanFindNext());
    // The next match would be 4 again, past the starting point 3, so this fourth press selects
    // nothing new and reports the end.
    Press(dialog, pf::dlgid::kOk);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "Finished searching for 'x'.");
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Find");
    EXPECT_EQ(dialog.GetDlgItemText(pf::dlgid::kCancel), "Close");
}

TEST(ScriptViewFind, FindInAllScriptsMovesToTheNodeWithTheText) {
    Fixture f;
    f.Click(f.Node(Kind::kDeclarations));
    FindReplaceDlg& dialog = OpenDialog(f, true);
    pf::test::Click(*dialog.GetDlgItem(1068));  // "All Scripts"
    // Of the fixture's scripts only the act's holds this text, and the declarations shown now are
    // empty, so a match means the view changed node.
    SetField(dialog, findreplace::kFindWhat, "x = 1");
    Press(dialog, pf::dlgid::kOk);
    ScriptTreeItem* act = f.Node(Kind::kAct, f.orders, f.firstAct);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(f.view.GetCurrentNode(), act);
    int start = -1, end = -1;
    // The selected piece is compared and not its offsets, which shift with the length of the act's
    // name in the first line.
    f.view.Editor().GetSel(start, end);
    EXPECT_EQ(f.EditorText().substr(static_cast<size_t>(start), static_cast<size_t>(end - start)),
              "x = 1");
}

TEST(ScriptViewFind, ReplaceOnAWorkflowNodeAllowsOnlyTheCurrentScript) {
    Fixture f;
    f.Click(f.Node(Kind::kWorkflow, f.orders));
    FindReplaceDlg& dialog = OpenDialog(f, false);
    // A workflow node shows the scripts of its acts joined, and there the first of the three scope
    // buttons is the one left to choose.
    EXPECT_TRUE(dialog.GetDlgItem(1066)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(1067)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(1068)->IsWindowEnabled());
}

TEST(ScriptViewFind, ReplaceAllMakesOnePassAndNeverReplacesItsOwnReplacements) {
    Fixture f(false);
    f.Click(f.Node(Kind::kDeclarations));
    f.Type("a a\r\n");
    // Starting between the two a's makes the pass wrap: it changes the one at 2, giving "a xa",
    // then the one at 0. If it looked into its own output, the a inside "xa" would match again and
    // give "xxa".
    f.view.Editor().SetSel(1, 1);
    FindReplaceDlg& dialog = OpenDialog(f, false);
    SetField(dialog, findreplace::kFindWhat, "a");
    SetField(dialog, findreplace::kReplaceWith, "xa");
    Press(dialog, findreplace::kReplaceAll);
    EXPECT_EQ(f.EditorText(), "xa xa\r\n");
}

TEST(ScriptViewFind, ReplaceAllInAllScriptsWorksScriptByScript) {
    Fixture f;
    f.Click(f.Node(Kind::kDeclarations));
    f.Type("Dim x\r\n");
    // Leaving the declarations stores the typed line in the process, where the replacement is
    // checked later.
    f.Click(f.Node(Kind::kLoad));
    FindReplaceDlg& dialog = OpenDialog(f, false);
    pf::test::Click(*dialog.GetDlgItem(1068));
    SetField(dialog, findreplace::kFindWhat, "x");
    SetField(dialog, findreplace::kReplaceWith, "xx");
    Press(dialog, findreplace::kReplaceAll);
    EXPECT_EQ(std::string(f.process.GetDeclarations().GetText()), "Dim xx\r\n");
    ASSERT_NE(f.orders->GetProcScript(0, f.firstAct), nullptr);
    // The act script holds x twice, in the Dim line and in the assignment, and each is doubled
    // once.
    const std::string expected = "Sub Orders_" + f.ActName(f.firstAct, 2) +
                                 "()\r\n  Dim xx As Integer\r\n  xx = 1\r\nEnd Sub\r\n";
    EXPECT_EQ(f.orders->GetProcScript(0, f.firstAct)->GetText(), expected);
    // The procedure without the text is as it was, and stays in its slot.
    EXPECT_EQ(std::string(f.process.GetProcedures()[0].GetText()),
              "Sub Calc()\r\n  Dim n As Integer\r\nEnd Sub\r\n");
    // Back on the node the command started in.
    EXPECT_EQ(f.view.GetCurrentNode(), f.Node(Kind::kLoad));
}

TEST(ScriptViewPrint, TheSelectedActScriptPrintsUnderItsTitleAsShown) {
    Fixture f;
    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    // Typed characters go to the focused control, and the caret is then put at the end so that
    // they follow the stored text.
    pf::test::SetFocus(f.view.Editor());
    f.view.Editor().SetSel(-1, -1);
    f.view.Editor().SetSel(static_cast<int>(f.EditorText().size()),
                           static_cast<int>(f.EditorText().size()));
    pf::test::Type("' not yet stored");  // the last line has no line break
    ScriptPrintOptions options;
    options.outputFile = "script-selected.pdf";
    // A file left by an earlier run would otherwise be read as this run's output.
    std::remove(options.outputFile.c_str());
    EXPECT_TRUE(f.view.PrintScripts(options));
    const std::string text = NoBlanks(PdfText(options.outputFile));
    // The printed title takes the act's text of kind 2 in capitals, while the title above the
    // editor uses kind 3.
    const std::string title = NoBlanks("ORDERS @ " + UpperCase(f.ActName(f.firstAct, 2)));
    EXPECT_NE(text.find(title), std::string::npos) << text;
    EXPECT_NE(text.find("x=1"), std::string::npos) << text;
    EXPECT_NE(text.find("'notyetstored"), std::string::npos) << text;
    // Calc belongs to the fixture's procedure, which is not the selected script.
    EXPECT_EQ(text.find("Calc"), std::string::npos) << text;
}

TEST(ScriptViewPrint, AllScriptsPrintEverySectionInOrder) {
    Fixture f;
    ScriptPrintOptions options;
    options.outputFile = "script-all.pdf";
    options.allScripts = true;
    std::remove(options.outputFile.c_str());
    EXPECT_TRUE(f.view.PrintScripts(options));
    const std::string text = NoBlanks(PdfText(options.outputFile));
    size_t at = 0;
    for (const char* piece :
         {"DECLARATIONS", "LOAD", "UNLOAD", "CALC", "DimnAsInteger", "ORDERS", "x=1"}) {
        // Each search starts where the last piece was found, which enforces the order. If the LOAD
        // section were missing, the search would match inside UNLOAD, and UNLOAD itself would then
        // not be found from there.
        const size_t found = text.find(piece, at);
        EXPECT_NE(found, std::string::npos) << piece << "\n" << text;
        if (found != std::string::npos) at = found;
    }
}

namespace {

// The report's printer: a PDF page without header or footer.
class ReportPrinter : public PagePrinter {
public:
    // Neither the port nor the DC is owned; both must outlive the printer.
    ReportPrinter(VPort* port, pf::DC& dc) : m_port(port), m_dc(dc) {}
    VPort* GetPort() override { return m_port; }
    void GetMarginPixels(int32_t* l, int32_t* r, int32_t* t, int32_t* b) const override {
        *l = *r = *t = *b = 150;
    }
    void GetPageSizePixels(int32_t* w, int32_t* h) const override {
        *w = m_dc.GetDeviceCaps(pf::caps::kHorzRes);
        *h = m_dc.GetDeviceCaps(pf::caps::kVertRes);
    }
    // Changes the font in place, so scaling one font twice multiplies its size by nine.
    void ScaleFont(VFont* font) override { font->SetSize(font->GetSize() * 3); }
    int32_t PrintHeader(pf::DC*) override { return 0; }
    int32_t PrintFooter(pf::DC*) override { return 0; }
    void DrawPageFrame(int32_t, int32_t, int32_t) override {}
    void ComputeMarginPixels() override {}

private:
    VPort* m_port;
    pf::DC& m_dc;
};

// Prints one report to a file and returns its text. The tests pass no object with kind 0 for the
// process, and a workflow with kind 1. On failure a short text in brackets comes back, which holds
// none of the expected pieces and is shown by the failing check.
std::string Report(Fixture& f, WfComponent* object, int kind, const std::string& file) {
    pf::PrinterSettings settings;
    settings.outputFile = file;
    std::remove(file.c_str());
    std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(settings);
    if (!dc || dc->StartDoc("Report") <= 0) return "(no printer)";
    {
        // The inner block destroys writer, printer and port, in that order, before the document
        // ends, as they all work on the DC.
        VPort port(dc.get());
        if (!port.Open()) return "(no port)";
        ReportPrinter printer(&port, *dc);
        TTY writer(&printer, nullptr);
        // The two marker lines fence in what the view writes, so that a test can tell an empty
        // section from a failed print.
        writer.Write("REPORT START", true);
        f.view.WriteScriptsToReport(printer, object, writer, kind);
        writer.Write("REPORT END", true);
        writer.NewPage(true);
    }
    // The document has to be ended before the file is read back.
    dc->EndDoc();
    return PdfText(file);
}

}  // namespace

TEST(ScriptViewPrint, TheReportWritesTheProcessAndWorkflowSections) {
    Fixture f;
    f.Click(f.Node(Kind::kDeclarations));
    f.Type("Dim Shown\r\n");  // the selected node: the editor's text
    const std::string process = Report(f, nullptr, 0, "script-report-process.pdf");
    EXPECT_NE(process.find("Scripts:"), std::string::npos) << process;
    EXPECT_NE(process.find("DECLARATIONS"), std::string::npos) << process;
    EXPECT_NE(NoBlanks(process).find("DimShown"), std::string::npos) << process;
    EXPECT_NE(process.find("CALC"), std::string::npos) << process;

    const std::string workflow = Report(f, f.orders, 1, "script-report-workflow.pdf");
    EXPECT_NE(workflow.find("Scripts:"), std::string::npos) << workflow;
    EXPECT_NE(NoBlanks(workflow).find("x=1"), std::string::npos) << workflow;

    // A workflow without scripts writes nothing.
    auto* quiet = new WfWorkflow("Quiet", &f.process);
    f.process.AddNewComponent(quiet);
    const std::string none = Report(f, quiet, 1, "script-report-none.pdf");
    const size_t start = none.find("REPORT START");
    const size_t end = none.find("REPORT END");
    // Both markers must be there before the cut below, as substr throws on a start of npos.
    ASSERT_NE(start, std::string::npos) << none;
    ASSERT_NE(end, std::string::npos) << none;
    EXPECT_EQ(none.substr(start, end - start).find("Scripts:"), std::string::npos) << none;
}

TEST(ScriptViewPicture, TheTabWithAMapsScripts) {
    Fixture f;
    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    // Checks only that the picture could be saved; nothing compares its contents.
    EXPECT_TRUE(pf::test::SaveImage(f.view, "scripts-tab.png"));
}
