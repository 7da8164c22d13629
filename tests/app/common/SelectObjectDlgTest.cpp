// The Select Object dialogs as the views open them: their texts, sorted
// order, the OK button following the selection, double click and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/SelectObjectDlg.h"
#include "platform/ListBox.h"
#include "platform/TestDriver.h"

namespace {

// Opens the selection dialogs on small hand-made lists, works them through their list box and
// buttons, and compares the pointer they hand back. The objects are plain local integers, since
// nothing but their addresses matters. Each test queues its steps with OnNextModal before calling
// DoModal, which returns once those steps have closed the dialog. Texts reads the entries in the
// order shown and returns an empty vector if the list is not found, so a comparison fails instead
// of a null pointer being used.
std::vector<std::string> Texts(pf::Dialog& d) {
    std::vector<std::string> out;
    auto* list = d.GetDlgItemAs<pf::ListBox>(SelectObjectDlg::kList);
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) out.push_back(list->GetText(i));
    return out;
}

TEST(SelectShapeText, NamesTheOutermostGroupOfAHiddenShape) {
    struct Case {
        SelectableShape shape;
        const char* text;
    };
    // The last number decides the star: with 1 the group's name stands alone, with 2 " *" follows
    // it. In the third row the flag before the group is false, which leaves just the shape's own
    // text.
    const Case cases[] = {
        {{nullptr, true, "Review", true, "Front Office", 2}, "Review (Front Office *)"},
        {{nullptr, true, "Review", true, "Intake", 1}, "Review (Intake)"},
        {{nullptr, true, "Review", false, "", 0}, "Review"},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectShapeText(c.shape), c.text);
}

TEST(MapSelectObjectDlg, ListsLoopsIconsAndGroupsSortedAndHandsBackTheShape) {
    int review = 0, intake = 0, office = 0, link = 0, archive = 0;
    // Five shapes go in and four are listed: link has false in its second field and is left out.
    // They are not in alphabetical order, so the list has to sort them.
    std::vector<SelectableShape> shapes = {
        {&review, true, "Review", true, "Front Office", 2},
        {&link, false, "a link", false, "", 0},
        {&intake, true, "Intake", true, "Front Office", 1},
        {&office, true, "Front Office", false, "", 0},
        {&archive, true, "Archive", false, "", 0},
    };
    MapSelectObjectDlg dlg(nullptr, shapes);
    EXPECT_EQ(dlg.GetResult(), nullptr);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(Texts(d),
                  (std::vector<std::string>{"Archive", "Front Office", "Intake (Front Office)",
                                            "Review (Front Office *)"}));
        auto* list = d.GetDlgItemAs<pf::ListBox>(SelectObjectDlg::kList);
        // The first entry is selected on opening, so OK is available at once, unlike in a script
        // dialog without a current object.
        EXPECT_EQ(list->GetCurSel(), 0);
        EXPECT_TRUE(d.GetDlgItem(pf::dlgid::kOk)->IsWindowEnabled());
        // Entry 3 of the sorted list is the first shape passed in, so the result must come from
        // the entry itself and not from its position. The double click selects and confirms in one
        // step.
        pf::test::DoubleClickEntry(*list, 3);
    });
    EXPECT_EQ(dlg.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(dlg.GetResult(), &review);
    // Cancel: still nothing chosen.
    MapSelectObjectDlg again(nullptr, shapes);
    pf::test::OnNextModal(
        [](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel)); });
    EXPECT_EQ(again.DoModal(), pf::dlgid::kCancel);
    EXPECT_EQ(again.GetResult(), nullptr);
}

TEST(SelectObjectDlg, WithoutCurrentObjectNothingIsSelectedAndOkWaits) {
    int a = 0, b = 0, c = 0;
    const std::vector<SelectableObject> objects = {
        {"Zeta", &a, 1}, {"alpha", &b, 1}, {"Mid", &c, 1}};
    ScriptSelectObjectDlg dlg(nullptr, objects, nullptr);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        // The order ignores case; comparing plain character codes would put "alpha" last.
        EXPECT_EQ(Texts(d), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
        auto* list = d.GetDlgItemAs<pf::ListBox>(SelectObjectDlg::kList);
        EXPECT_EQ(list->GetCurSel(), pf::kLbErr);
        pf::Window* ok = d.GetDlgItem(pf::dlgid::kOk);
        EXPECT_FALSE(ok->IsWindowEnabled());
        // Entry 1 is "Mid", the third object passed in.
        pf::test::ChooseEntry(*list, 1);
        EXPECT_TRUE(ok->IsWindowEnabled());
        pf::test::Click(*ok);
    });
    EXPECT_EQ(dlg.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(dlg.GetResult(), &c);
}

TEST(SelectObjectDlg, CurrentObjectIsSelectedAndCancelKeepsIt) {
    int a = 0, b = 0, c = 0;
    const std::vector<SelectableObject> objects = {
        {"Zeta", &a, 1}, {"alpha", &b, 1}, {"Mid", &c, 1}};
    SettingsSelectObjectDlg dlg(nullptr, objects, &a);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto* list = d.GetDlgItemAs<pf::ListBox>(SelectObjectDlg::kList);
        EXPECT_EQ(list->GetCurSel(), 2) << "Zeta, sorted last";
        EXPECT_TRUE(d.GetDlgItem(pf::dlgid::kOk)->IsWindowEnabled());
        // Moves the selection to "alpha" first, so Cancel has a change to discard; the result must
        // still be the object the dialog started with.
        pf::test::ChooseEntry(*list, 0);
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel));
    });
    EXPECT_EQ(dlg.DoModal(), pf::dlgid::kCancel);
    EXPECT_EQ(dlg.GetResult(), &a);
}

TEST(DataSelectObjectDlg, ListsOnlyEntriesOfKindOne) {
    int a = 0, b = 0, c = 0;
    // The third field is the kind. "Amount" has kind 3 and is also the current object, so it is
    // filtered out and nothing can be selected at the start.
    const std::vector<SelectableObject> entries = {
        {"Order", &a, 1}, {"Amount", &b, 3}, {"Invoice", &c, 1}};
    DataSelectObjectDlg dlg(nullptr, entries, &b);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(Texts(d), (std::vector<std::string>{"Invoice", "Order"}));
        auto* list = d.GetDlgItemAs<pf::ListBox>(SelectObjectDlg::kList);
        EXPECT_EQ(list->GetCurSel(), pf::kLbErr) << "the current entry is not listed";
        EXPECT_FALSE(d.GetDlgItem(pf::dlgid::kOk)->IsWindowEnabled());
        // OK is still disabled here, but the double click first selects "Invoice" and then
        // confirms it.
        pf::test::DoubleClickEntry(*list, 0);
    });
    EXPECT_EQ(dlg.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(dlg.GetResult(), &c);
}

}  // namespace
