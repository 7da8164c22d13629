// Printing the data tables to PDF, the view as a picture, and find and
// replace through the find dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DataViewFixture.h"
#include "app/common/FindReplaceDlg.h"
#include "platform/Button.h"
#include "platform/Prompt.h"
#include "tests/support/PdfText.h"

using datatest::Fixture;

namespace {

// Written into the working folder: the build folder under ctest.
std::string Pdf(const std::string& name) {
    return name;
}

std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kLayout);
}

// Reads the label and then the number from the "Pages:" line. If grep finds no such line, its exit
// status makes the result -1.
int PdfPages(const std::string& path) {
    const std::string command = "pdfinfo '" + path + "' | grep Pages: > '" + path + ".info'";
    if (std::system(command.c_str()) != 0) return -1;
    std::ifstream in(path + ".info");
    std::string label;
    int pages = -1;
    in >> label >> pages;
    return pages;
}

// The first page is wider than high.
bool IsLandscape(const std::string& path) {
    // Same reading as for the page count, on a line such as "Page size: 842 x 595 pts". A PDF that
    // cannot be read counts as not landscape.
    const std::string command = "pdfinfo '" + path + "' | grep 'Page size:' > '" + path + ".size'";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(path + ".size");
    std::string page, size;
    double width = 0, height = 0;
    std::string x;
    in >> page >> size >> width >> x >> height;
    return width > height;
}

TEST(DataPrint, TheShownTablePrintsAsTheListShowsItAndALongNameWraps) {
    Fixture f;
    // The item goes straight into the model, behind the view's back. Selecting Orders and then the
    // process again makes the list load it.
    BoundData* who = datatest::AddItem(f.process.GetDataItems(), f.process,
                                       "WWWWWWWWWWWWWWWWWWWWTail", BoundData::kIdentity, "");
    who->SetMultiple(1);
    who->SetIndexed(1);
    f.SelectNode(f.orders);
    f.SelectNode(nullptr);
    // Edited in the list, not yet stored: the print shows the list.
    f.view.List().SetCellText(DataView::kColValue, 0, "Edited Value");
    const std::string path = Pdf("data_table.pdf");
    std::remove(path.c_str());
    // After the path come all tables, the number of copies and landscape; the result 1 means
    // printed.
    ASSERT_EQ(f.view.PrintTables(path, false, 1, false), 1);
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Business Process"), std::string::npos) << text;
    EXPECT_NE(text.find("Initial Value / Role Access"), std::string::npos) << text;
    EXPECT_NE(text.find("Edited Value"), std::string::npos) << text;
    EXPECT_NE(text.find("Numeric"), std::string::npos) << text;
    // The identity item has no initial value; its value column shows the role that AddItem gave
    // it.
    EXPECT_NE(text.find("Anyone"), std::string::npos) << text;
    // Wider than 16 W: the rest goes on the next line, at the line start.
    EXPECT_EQ(text.find("WWWWWWWWWWWWWWWWWWWWTail"), std::string::npos)
        << "the long name is wrapped:\n"
        << text;
    // Looks for a line that starts with a W and ends in "Tail", the second part of the broken
    // name. The length test comes before substr, since size() - 4 would wrap on a shorter line and
    // substr would throw.
    bool restAtLineStart = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("W", 0) == 0 && line.size() >= 4 && line.substr(line.size() - 4) == "Tail")
            restAtLineStart = true;
    EXPECT_TRUE(restAtLineStart) << text;
}

TEST(DataPrint, AllTablesCopiesAndAPageTooNarrow) {
    Fixture f;
    f.SelectNode(nullptr);
    const std::string path = Pdf("data_all.pdf");
    std::remove(path.c_str());
    ASSERT_EQ(f.view.PrintTables(path, true, 2, true), 1);
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("OrderNo"), std::string::npos) << text;
    EXPECT_NE(text.find("Orders"), std::string::npos) << text;
    // Both tables fit on one page, so two copies give two pages.
    EXPECT_EQ(PdfPages(path), 2) << "two copies";
    EXPECT_TRUE(IsLandscape(path)) << "the orientation handed in is kept";

    DataPrintOptions narrow;
    narrow.outputFile = Pdf("data_narrow.pdf");
    // The two side margins together leave less width than the columns need.
    narrow.leftMargin = 300;
    narrow.rightMargin = 300;
    // The warning is a message box; the script answers it and keeps its text for the checks below.
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    // The result 0 stands for a print given up after the warning, as against 1 for a printed one
    // and -1 for a printer that could not be used.
    EXPECT_EQ(f.view.PrintTables(narrow), 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Current page is too narrow for all data columns.");
    EXPECT_EQ(script.Boxes()[0].request.caption, "Warning");
}

TEST(DataPrint, ARefusedPrinterIsReported) {
    Fixture f;
    f.SelectNode(nullptr);
    DataPrintOptions options;
    // No output file is set here, so the print has to go to the named device, which does not
    // exist.
    options.device = "No Such Printer";
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    EXPECT_EQ(f.view.PrintTables(options), -1);
    EXPECT_EQ(script.Boxes().size(), 1u);
}

TEST(DataView, RendersToAPicture) {
    Fixture f;
    f.view.OnViewAll();
    f.SelectNode(nullptr);
    f.ChooseType(1, 3);
    pf::test::PressKey(pf::vk::kEscape);
    const std::string path = Pdf("data_view.png");
    // The test asks only that the picture can be saved; it compares it with nothing.
    ASSERT_TRUE(pf::test::SaveImage(f.frame, path));
}

// ---------------------------------------------------------------- find

struct FindFixture : Fixture {
    // Opens the dialog for find alone or for find and replace. It stays open beside the view,
    // which keeps the pointer, so tests press its buttons one after the other and destroy its
    // window at the end.
    FindReplaceDlg& Open(bool findOnly) {
        view.OnFind(findOnly);
        EXPECT_NE(view.GetFindDialog(), nullptr);
        return *view.GetFindDialog();
    }
    void Set(FindReplaceDlg& dialog, int id, const std::string& text) {
        auto* edit = pf::test::FindControl(dialog, id);
        // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(text);
    }
    void Press(FindReplaceDlg& dialog, int id) {
        auto* button = dynamic_cast<pf::Button*>(pf::test::FindControl(dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->Click();
    }
    // The current cell as column and row, in that order; -1 stands where the list reports none.
    std::pair<int, int> Current() {
        int column = -1, row = -1;
        view.List().GetCurrentCell(column, row);
        return {column, row};
    }
};

TEST(DataFind, ReplaceFindsFirstThenReplacesAndTheNextSearchStartsAfter) {
    FindFixture f;
    f.SelectNode(nullptr);
    FindReplaceDlg& dialog = f.Open(false);
    f.Set(dialog, findreplace::kFindWhat, "Cust");
    f.Set(dialog, findreplace::kReplaceWith, "Client");
    // Nothing is found yet, so this press only moves to the first match, "Customer" in column 0 of
    // row 0.
    f.Press(dialog, findreplace::kReplace);
    EXPECT_EQ(f.Current(), std::make_pair(0, 0));
    EXPECT_EQ(f.Cell(DataView::kColName, 0), "Customer") << "the first Replace only finds";
    // Now the match is current: "Cust" becomes "Client", which leaves "Clientomer", and the search
    // moves on along the same row to the value in column 4.
    f.Press(dialog, findreplace::kReplace);
    EXPECT_EQ(f.Cell(DataView::kColName, 0), "Clientomer");
    EXPECT_EQ(f.Current(), std::make_pair(4, 0)) << "on to 'Cust A'";
    f.view.GetFindDialog()->DestroyWindow();
}

TEST(DataFind, ReplaceAllReplacesEveryOccurrenceOnceAndEndsWithOneMessage) {
    FindFixture f;
    f.SelectNode(nullptr);
    f.view.List().SetCellText(DataView::kColValue, 1, "aa");
    FindReplaceDlg& dialog = f.Open(false);
    f.Set(dialog, findreplace::kFindWhat, "a");
    // The replacement contains the text searched for, so the search has to go on behind the
    // inserted text; starting again inside it would never end.
    f.Set(dialog, findreplace::kReplaceWith, "aa");
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    f.Press(dialog, findreplace::kReplaceAll);
    // "Customer" has none; "Cust A" one; "Amount" one; "aa" two.
    EXPECT_EQ(f.Cell(DataView::kColValue, 0), "Cust aa");
    EXPECT_EQ(f.Cell(DataView::kColName, 1), "aamount");
    EXPECT_EQ(f.Cell(DataView::kColValue, 1), "aaaa");
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Finished searching for 'a'.");
    EXPECT_EQ(script.Boxes()[0].request.caption, "Replace");
    // The table has two items in rows 0 and 1, so row 2 is the blank one for a new item.
    EXPECT_EQ(f.Current(), std::make_pair(0, 2)) << "the blank row";
    f.view.GetFindDialog()->DestroyWindow();
}

TEST(DataFind, AllTablesFindsIdentitiesByTheirRoleNamesInOtherTables) {
    FindFixture f;
    // The new identity has the Anyone role but no text of its own that matches; it becomes row 1
    // of the Orders table, below OrderNo.
    datatest::AddItem(f.orders->GetDataTable(), f.process, "Approver", BoundData::kIdentity, "");
    f.SelectNode(nullptr);
    FindReplaceDlg& dialog = f.Open(true);
    auto* all = dynamic_cast<pf::Button*>(pf::test::FindControl(dialog, 1070));
    ASSERT_NE(all, nullptr);
    all->Click();
    f.Set(dialog, findreplace::kFindWhat, "Anyone");
    f.Press(dialog, pf::dlgid::kOk);
    // No item of the process's table shows "Anyone", so the search goes on into Orders and moves
    // the tree selection along with it.
    EXPECT_EQ(f.view.GetSelectedNode(), f.view.FindNode(f.orders));
    EXPECT_EQ(f.Current(), std::make_pair(4, 1));
    f.view.GetFindDialog()->DestroyWindow();
}

}  // namespace

namespace {

TEST(DataFind, TwoMatchesInOneCellAreFoundOneAfterTheOther) {
    FindFixture f;
    f.SelectNode(nullptr);
    // "ab" stands at 0 to 2 and again at 3 to 5 in "abcab".
    f.view.List().SetCellText(DataView::kColValue, 1, "abcab");
    FindReplaceDlg& dialog = f.Open(true);
    f.Set(dialog, findreplace::kFindWhat, "ab");
    auto* matchCase =
        dynamic_cast<pf::Button*>(pf::test::FindControl(dialog, findreplace::kMatchCase));
    ASSERT_NE(matchCase, nullptr);
    matchCase->Click();
    f.Press(dialog, pf::dlgid::kOk);
    EXPECT_EQ(f.Current(), std::make_pair(4, 1));
    auto* editor = dynamic_cast<pf::Edit*>(f.view.List().GetCellWindow(4, 1));
    int start = -1, end = -1;
    if (editor != nullptr) editor->GetSel(start, end);
    f.Press(dialog, pf::dlgid::kOk);
    EXPECT_EQ(f.Current(), std::make_pair(4, 1)) << "the second 'ab' of the same cell";
    editor = dynamic_cast<pf::Edit*>(f.view.List().GetCellWindow(4, 1));
    if (editor != nullptr) {
        editor->GetSel(start, end);
        // The cell is the same for both matches, so it is the editor's selection that tells them
        // apart: the second one runs from 3 up to, but not including, 5.
        EXPECT_EQ(start, 3);
        EXPECT_EQ(end, 5);
    }
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    f.Press(dialog, pf::dlgid::kOk);  // back to the first, the search is finished
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Finished searching for 'ab'.");
    f.view.GetFindDialog()->DestroyWindow();
}

}  // namespace

namespace {

TEST(DataFind, ReplacedRoleNamesOfAnIdentityTakeEffect) {
    FindFixture f;
    RoleTable* roles = f.process.GetRoleTable();
    roles->AddRole("Clerk", roles->NextId(), "Clk", "");
    roles->AddRole("Manager", roles->NextId(), "Mgr", "");
    BoundData* who =
        datatest::AddItem(f.process.GetDataItems(), f.process, "Who", BoundData::kIdentity, "");
    // AddItem has given the identity the Anyone role; without removing it the cell would not show
    // Clerk alone.
    who->GetRoles().RemoveAll();
    who->GetRoles().AddRole(roles->FindByName("Clerk"));
    // Going to Orders and back reloads the list, which puts "Who" into row 2 with its new role.
    f.SelectNode(f.orders);
    f.SelectNode(nullptr);
    FindReplaceDlg& dialog = f.Open(false);
    f.Set(dialog, findreplace::kFindWhat, "Clerk");
    f.Set(dialog, findreplace::kReplaceWith, "Manager");
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    f.Press(dialog, findreplace::kReplaceAll);
    EXPECT_EQ(f.Cell(DataView::kColValue, 2), "Manager");
    f.view.GetFindDialog()->DestroyWindow();
    // Hiding the page makes the view store its edits. The role must be changed in the item as well
    // as in the cell, or storing would bring Clerk back.
    f.view.OnUpdate(nullptr, DataView::kHintPageHidden, nullptr);
    EXPECT_EQ(who->GetRoles().JoinNames(), "Manager") << "the old role does not come back";
}

TEST(DataItemIds, ABlankRowNeverTakesAnIdAnItemHolds) {
    Fixture f;
    // The largest value of the 16-bit counter: adding one wraps it to 0 and then runs into numbers
    // already given out.
    f.process.SetLastDataItemId(0xFFFF);
    // Ids 1 and 2 are held by the items made with the fixture.
    f.SelectNode(f.orders);
    // The last row is the blank one, which already has an item with an id before anything is
    // typed.
    const int16_t id = f.view.RowItem(f.view.RowCount() - 1)->GetId();
    EXPECT_NE(id, 0);
    // Both tables are searched, because the ids come from one counter of the process.
    for (BoundData* item : *f.process.GetDataItems()) EXPECT_NE(item->GetId(), id);
    for (BoundData* item : *f.orders->GetDataTable()) EXPECT_NE(item->GetId(), id);
}

}  // namespace
