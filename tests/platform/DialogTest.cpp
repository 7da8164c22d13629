// A dialog from a resource script, driven as a user drives it: every control
// kind reports its notifications to the dialog in the screen's order, the
// dialog manager's keys work, and the data exchange keeps the dialog open on
// a failing field with the focus there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/DC.h"
#include "platform/DDX.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/FileSystem.h"
#include "platform/Help.h"
#include "platform/ImageList.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/Progress.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/TabCtrl.h"
#include "platform/TestDriver.h"
#include "platform/TreeView.h"
#include "platform/UpDown.h"

namespace pf {
namespace {

// Radios 1012, 1010, 1011 in that creation order; 1013 starts a new group.
constexpr const char* kScript = R"RC(
#define IDC_NAME 1001
300 DIALOGEX 0, 0, 300, 210
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Every Control"
FONT 8, "Helv"
BEGIN
    LTEXT           "&Name:", -1, 7, 9, 40, 8
    EDITTEXT        IDC_NAME, 50, 7, 100, 12, ES_AUTOHSCROLL
    LTEXT           "&Count:", -1, 7, 25, 40, 8
    EDITTEXT        1002, 50, 23, 40, 12
    CONTROL         "", 1003, "msctls_updown32", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 90, 23, 10, 12
    EDITTEXT        1004, 7, 40, 143, 30, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL
    AUTOCHECKBOX    "&Visible", 1005, 7, 75, 60, 10
    CONTROL         "&Mixed", 1006, "Button", BS_AUTO3STATE | WS_TABSTOP, 70, 75, 60, 10
    GROUPBOX        "Kind", -1, 7, 88, 143, 26
    CONTROL         "&Request", 1012, "Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 99, 40, 10
    CONTROL         "O&ffer", 1010, "Button", BS_AUTORADIOBUTTON, 55, 99, 40, 10
    CONTROL         "&Both", 1011, "Button", BS_AUTORADIOBUTTON, 100, 99, 40, 10
    PUSHBUTTON      "&Details...", 1013, 7, 118, 50, 14, BS_NOTIFY | WS_GROUP
    CONTROL         "", 1014, "Button", BS_OWNERDRAW | WS_TABSTOP, 60, 118, 30, 14
    LISTBOX         1015, 160, 7, 60, 50, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    LISTBOX         1016, 225, 7, 68, 50, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_TABSTOP
    LISTBOX         1017, 160, 60, 133, 30, LBS_MULTICOLUMN | LBS_NOTIFY | WS_HSCROLL | WS_TABSTOP
    COMBOBOX        1018, 160, 95, 60, 60, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP
    COMBOBOX        1019, 225, 95, 68, 60, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP
    CONTROL         "", 1020, "SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP, 160, 112, 133, 50
    CONTROL         "", 1021, "SysTabControl32", WS_TABSTOP, 7, 137, 143, 14
    CONTROL         "", 1022, "msctls_progress32", WS_BORDER, 7, 156, 143, 8
    CONTROL         "", 1023, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 168, 170, 36
    DEFPUSHBUTTON   "OK", IDOK, 186, 189, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 243, 189, 50, 14
END
)RC";

// Parses the script once and keeps the result in a function static, so the returned reference
// stays valid for the rest of the run. EveryControlDialog's constructor and the modeless test rely
// on that.
const DialogTemplate& TestTemplate() {
    static ResourceSet set;
    static bool parsed = false;
    if (!parsed) {
        std::string error;
        EXPECT_TRUE(set.Parse(kScript, "test.rc", &error)) << error;
        parsed = true;
    }
    const DialogTemplate* t = set.FindDialog(ResId(300));
    EXPECT_NE(t, nullptr);
    return *t;
}

// The fixture's PromptScript gets this as its callback; it turns a complaint from the script into
// a non-fatal failure of the running test, so the test goes on to its end.
void ReportPromptProblem(const std::string& message) {
    ADD_FAILURE() << message;
}

// One notification reduced to sender and code. Command and notify messages share this form, so
// their relative order can be read from a single list.
struct Note {
    int id;
    int code;
    bool operator==(const Note&) const = default;
};

// The dialog used by most tests. OnInitDialog fills the controls, DoDataExchange carries the
// public fields in and out, and OnCommand and OnNotify log what the controls report. A test sets
// the fields before DoModal, acts from a hook while the dialog is open, and reads the fields again
// afterwards.
class EveryControlDialog : public Dialog {
public:
    EveryControlDialog() : Dialog(TestTemplate()) {}

    // In order of arrival. A test clears it just before an action, so that what it then finds
    // belongs to that action.
    std::vector<Note> notes;
    // One "id:item" entry per owner-draw request, such as "1016:1" for the second entry of list
    // 1016. Repaints add duplicates, so tests look for an entry and don't count them.
    std::vector<std::string> drawn;
    std::string name = "Alpha";
    // Below the minimum of 10 in DoDataExchange, so a test that means OK to succeed must first set
    // the member or the field to something in range. Loading it is accepted: field 1002 simply
    // shows "5".
    int count = 5;
    int visible = 1;
    int mixed = 2;
    // Zero-based place in the radio group by creation order, not by id: 0 is 1012, 1 is 1010 and 2
    // is 1011.
    int kind = 1;
    // Only a prefix: loading it selects "Beta". After a successful OK the member holds the full
    // text of the selected entry.
    std::string listText = "Be";
    std::string comboText = "Medium";
    // Counts attempts: OnOK adds one before the exchange runs, so a rejected OK counts as well.
    int okCalls = 0;
    // A member and not a local of OnInitDialog, because the tree is handed its address and goes on
    // using it after that function returns.
    ImageList images;
    // Handles for the tests to click, drag and delete; they are zero until OnInitDialog has
    // inserted the items.
    TreeItem treeRoot = 0;
    TreeItem treeChild = 0;

    // True if the pair was logged at least once since the last clear, wherever it stands in the
    // list.
    bool Has(int id, int code) const {
        for (const Note& n : notes)
            if (n.id == id && n.code == code) return true;
        return false;
    }
    // Position of the first match, or -1 if there is none. Comparing two positions shows which
    // notification came first.
    int IndexOf(int id, int code) const {
        for (size_t i = 0; i < notes.size(); ++i)
            if (notes[i].id == id && notes[i].code == code) return static_cast<int>(i);
        return -1;
    }

    // The lists must be filled before the base call at the end, because that call loads the fields
    // and can only select entries that already exist.
    bool OnInitDialog() override {
        auto* list = GetDlgItemAs<ListBox>(1015);
        // LBS_SORT reorders these without regard to case, giving alpha 0, Beta 1, Delta 2, Gamma
        // 3. The indices used in the tests are these, not the order of insertion.
        for (const char* s : {"Gamma", "alpha", "Beta", "Delta"}) list->AddString(s);
        // This list has no sort style, so Red stays 0 and Green 1; the drawing test looks for
        // entry 1.
        auto* owner = GetDlgItemAs<ListBox>(1016);
        owner->AddString("Red");
        owner->AddString("Green");
        auto* columns = GetDlgItemAs<ListBox>(1017);
        columns->SetColumnWidth(40);
        for (int i = 0; i < 9; ++i) columns->AddString("Item " + std::to_string(i));
        // Sorted as well: Large 0, Medium 1, Small 2.
        auto* combo = GetDlgItemAs<ComboBox>(1018);
        for (const char* s : {"Small", "Large", "Medium"}) combo->AddString(s);
        auto* ownerCombo = GetDlgItemAs<ComboBox>(1019);
        ownerCombo->AddString("Solid");
        ownerCombo->AddString("Dotted");
        // DoDataExchange does not cover this combo box, so its selection is made here. With it the
        // closed box has an entry to draw, logged as "1019:0".
        ownerCombo->SetCurSel(0);
        auto* tree = GetDlgItemAs<TreeView>(1020);
        images.Create(16, 16);
        // A strip of two 16-pixel images side by side: columns 0 to 15 are red and become image 0,
        // columns 16 to 31 are blue and become image 1.
        Bitmap strip(32, 16, false);
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 16; ++y)
                strip.SetPixel(x, y, x < 16 ? Rgb(255, 0, 0) : Rgb(0, 0, 255));
        images.Add(strip);
        tree->SetImageList(&images);
        // A root with two children, three items in all; the deletion test counts one notification
        // for each of them.
        treeRoot = tree->InsertItem("Process", 0, 1);
        treeChild = tree->InsertItem("Workflow", 0, 1, treeRoot);
        tree->InsertItem("Link", 0, 1, treeRoot);
        // Opens the root so that its children are on show for the tests that click them.
        tree->Expand(treeRoot, tve::kExpand);
        auto* tabs = GetDlgItemAs<TabCtrl>(1021);
        tabs->InsertItem(0, "&General");
        tabs->InsertItem(1, "Details");
        auto* updown = GetDlgItemAs<UpDown>(1003);
        // The same limits as the range check on field 1002, so the arrows cannot step to a number
        // that OK would reject.
        updown->SetRange(10, 400);
        auto* progress = GetDlgItemAs<ProgressCtrl>(1022);
        progress->SetPos(40);
        auto* rows = GetDlgItemAs<ListCtrl>(1023);
        rows->InsertColumn(0, "Name", lvcfmt::kLeft, 90);
        rows->InsertColumn(1, "Cost", lvcfmt::kRight, 60);
        const char* names[] = {"Order", "Ship", "Bill"};
        for (int i = 0; i < 3; ++i) {
            rows->InsertItem(i, names[i]);
            // Costs are 20, 40 and 60, so row 1 shows "40" in column 1.
            rows->SetItemText(i, 1, std::to_string(20 * (i + 1)));
        }
        notes.clear();
        Dialog::OnInitDialog();
        notes.clear();  // loading the fields is not the user's doing
        return true;
    }
    // Runs in both directions: loading on opening, reading back on OK. A check is given the value
    // but no control id, so it has to follow the transfer of its own field directly; a failure
    // then puts the focus on that field. The first failure ends the pass, so later members keep
    // their old values.
    void DoDataExchange(DataExchange* dx) override {
        DDX_Text(dx, 1001, name);
        DDV_MaxChars(dx, name, 8);
        DDX_Text(dx, 1002, count);
        DDV_MinMaxInt(dx, count, 10, 400);
        DDX_Check(dx, 1005, visible);
        DDX_Check(dx, 1006, mixed);
        // Names the first button of the group, the one with WS_GROUP. The group runs in creation
        // order up to 1013, which starts the next one.
        DDX_Radio(dx, 1012, kind);
        DDX_LBString(dx, 1015, listText);
        DDX_CBString(dx, 1018, comboText);
    }
    // Counts before calling the base, which does the exchange and closes the dialog only if that
    // succeeds.
    void OnOK() override {
        ++okCalls;
        Dialog::OnOK();
    }
    // The low word of w is the control's id, the high word its notification code. The note is
    // taken before the base call, so the click that closes the dialog is logged too.
    bool OnCommand(WParam w, LParam l) override {
        notes.push_back({LoWord(w), HiWord(w)});
        return Dialog::OnCommand(w, l);
    }
    // Logs the notification and handles it here without calling the base. The zero result matters:
    // for a tab about to change or an arrow about to step, a nonzero one would forbid the change.
    bool OnNotify(WParam w, LParam l, LResult* result) override {
        auto* h = reinterpret_cast<NotifyHeader*>(l);
        notes.push_back({static_cast<int>(h->idFrom), h->code});
        if (h->code == udn::kDeltaPos) {
            // The handler decides the step: ten at a time.
            reinterpret_cast<NotifyUpDown*>(l)->iDelta *= 10;
        }
        *result = 0;
        return true;
    }
    // Fills the item with dark blue when selected and yellow otherwise. A button has no entries,
    // so its item number is 0 and it is logged as "1014:0".
    void OnDrawItem(int id, DrawItemInfo* info) override {
        drawn.push_back(std::to_string(id) + ":" + std::to_string(info->itemId));
        const Brush brush(info->itemState & ods::kSelected ? Rgb(0, 0, 128) : Rgb(255, 255, 0));
        info->dc->FillRect(info->rcItem, &brush);
    }
    // The same height for every control that asks, whatever its id; the button test reads the 18
    // back from list 1016.
    void OnMeasureItem(int, MeasureItemInfo* info) override { info->itemHeight = 18; }
};

// Gives each test clean driver state and checks at the end that every queued hook was used and no
// dialog opened without one.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { test::ClearUnexpected(); }
    void TearDown() override {
        EXPECT_EQ(test::PendingModalHooks(), 0u);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(test::Unexpected().empty()) << test::Unexpected().front();
        // Comes after the count has been checked, so that a leftover hook is reported here but
        // cannot run in the next test's dialog.
        test::ClearModalHooks();
    }
    // Set up for the length of the test: it answers message boxes from a queue and keeps them for
    // inspection.
    PromptScript m_prompts{&ReportPromptProblem};
};

TEST_F(DialogTest, TemplateBuildsEveryControlInDialogUnitsOfItsFont) {
    EveryControlDialog dlg;
    // The hook has to be queued before DoModal, which runs it while the dialog is open. It must
    // bring the dialog to an end itself; the tests do so with EndDialog, a key or a click.
    test::OnNextModal([](Dialog& d) {
        // "Helv" 8 is drawn with Liberation Sans: units from its metrics.
        const DialogBaseUnits u = DialogBaseUnitsOf("Helv", 8);
        EXPECT_EQ(d.BaseUnitX(), u.x);
        EXPECT_EQ(d.BaseUnitY(), u.y);
        // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of
        // the base height. With base units of 6 by 13, for example, 300 by 210 units give 450 by
        // 341 pixels.
        EXPECT_EQ(d.GetClientRect().Width(), MulDiv(300, u.x, 4));
        EXPECT_EQ(d.GetClientRect().Height(), MulDiv(210, u.y, 8));
        Window* edit = d.GetDlgItem(1001);
        ASSERT_NE(edit, nullptr);
        EXPECT_NE(dynamic_cast<Edit*>(edit), nullptr);
        Rect r = edit->GetWindowRect();
        // GetWindowRect gives screen coordinates, while the script's positions are relative to the
        // dialog's client area.
        d.ScreenToClient(r);
        EXPECT_EQ(r.left, MulDiv(50, u.x, 4));
        EXPECT_EQ(r.top, MulDiv(7, u.y, 8));
        for (int id : {1005, 1006, 1010, 1013, 1014, dlgid::kOk})
            EXPECT_NE(d.GetDlgItemAs<Button>(id), nullptr) << id;
        EXPECT_NE(d.GetDlgItemAs<ListBox>(1015), nullptr);
        EXPECT_NE(d.GetDlgItemAs<ComboBox>(1018), nullptr);
        EXPECT_NE(d.GetDlgItemAs<TreeView>(1020), nullptr);
        EXPECT_NE(d.GetDlgItemAs<TabCtrl>(1021), nullptr);
        EXPECT_NE(d.GetDlgItemAs<UpDown>(1003), nullptr);
        EXPECT_NE(d.GetDlgItemAs<ProgressCtrl>(1022), nullptr);
        // The data were loaded; the first tab stop has the focus.
        EXPECT_EQ(d.GetDlgItemText(1001), "Alpha");
        EXPECT_EQ(d.IsDlgButtonChecked(1010), 1);  // index 1 in creation order
        EXPECT_EQ(d.IsDlgButtonChecked(1006), 2);
        // The name field is the first control with a tab stop; the label before it cannot take the
        // focus.
        EXPECT_EQ(test::Focus(), d.GetDlgItem(1001));
        d.EndDialog(dlgid::kCancel);
    });
    EXPECT_EQ(dlg.DoModal(), dlgid::kCancel);
    // The window is destroyed by the time DoModal returns, but the object lives on, which is why
    // tests can still read its fields.
    EXPECT_FALSE(dlg.IsWindow());
}

TEST_F(DialogTest, EditReportsUpdateBeforeChangeAndItsFocus) {
    EveryControlDialog dlg;
    test::OnNextModal([](Dialog& base) {
        // Holds because the hook runs for the next modal dialog, and that is the dlg declared
        // above.
        auto& d = static_cast<EveryControlDialog&>(base);
        d.notes.clear();
        ASSERT_TRUE(test::SetText(*d.GetDlgItem(1001), "Bo"));
        EXPECT_EQ(d.GetDlgItemText(1001), "Bo");
        const int update = d.IndexOf(1001, en::kUpdate);
        const int change = d.IndexOf(1001, en::kChange);
        // A missing update would give -1 and pass the comparison below, so its presence is
        // established first.
        ASSERT_GE(update, 0);
        EXPECT_LT(update, change);
        EXPECT_TRUE(static_cast<Edit*>(d.GetDlgItem(1001))->GetModify());
        // Moving on by Tab: kill focus here, set focus on the count field,
        // whose text is selected for overtyping.
        d.notes.clear();
        ASSERT_TRUE(test::PressKey(vk::kTab));
        EXPECT_EQ(test::Focus(), d.GetDlgItem(1002));
        EXPECT_TRUE(d.Has(1001, en::kKillFocus));
        EXPECT_TRUE(d.Has(1002, en::kSetFocus));
        int s = 0, e = 0;
        // The count field shows "5", so a full selection runs from 0 to 1.
        static_cast<Edit*>(d.GetDlgItem(1002))->GetSel(s, e);
        EXPECT_EQ(s, 0);
        EXPECT_EQ(e, 1);
        // The limit stops typing; a multi-line field counts "\r\n" as two.
        auto* multi = static_cast<Edit*>(d.GetDlgItem(1004));
        multi->SetLimitText(5);
        test::SetFocus(*multi);
        // Against the limit of 5: "ab" makes 2, the line break 4 and "c" 5, so "def" is dropped.
        // The second line therefore starts at index 4.
        test::Type("ab\ncdef");
        EXPECT_EQ(multi->GetWindowText(), "ab\r\nc");
        EXPECT_EQ(multi->GetLineCount(), 2);
        EXPECT_EQ(multi->LineIndex(1), 4);
        d.EndDialog(dlgid::kCancel);
    });
    dlg.DoModal();
}

TEST_F(DialogTest, ButtonsFollowTheirKindsRules) {
    EveryControlDialog dlg;
    test::OnNextModal([](Dialog& base) {
        auto& d = static_cast<EveryControlDialog&>(base);
        auto* check = d.GetDlgItemAs<Button>(1005);
        auto* mixed = d.GetDlgItemAs<Button>(1006);
        d.notes.clear();
        // The box was loaded checked, so the first click clears it.
        test::Click(*check);
        EXPECT_EQ(check->GetCheck(), 0);
        EXPECT_TRUE(d.Has(1005, bn::kClicked));
        // Three states: indeterminate, unchecked, checked, indeterminate.
        const int expected[] = {0, 1, 2};
        for (int want : expected) {
            test::Click(*mixed);
            EXPECT_EQ(mixed->GetCheck(), want);
        }
        // Switching the box to two states at run time.
        mixed->SetButtonStyle(bs::kAutoCheckBox);
        // Starting from 0, two clicks give 1 and then 0 with two states; with three states they
        // would end at 2.
        mixed->SetCheck(0);
        test::Click(*mixed);
        test::Click(*mixed);
        EXPECT_EQ(mixed->GetCheck(), 0);
        // A click anywhere in the box's rectangle counts, past its text too.
        const Rect box = mixed->GetClientRect();
        test::ClickAt(*mixed, {box.right - 2, box.bottom / 2});
        EXPECT_EQ(mixed->GetCheck(), 1);
        test::ClickAt(*mixed, {box.right - 2, box.bottom / 2});
        EXPECT_EQ(mixed->GetCheck(), 0);
        // An automatic radio button clears the others of its group only.
        test::Click(*d.GetDlgItem(1012));
        // Loading had checked 1010, so this click also shows the earlier choice being cleared.
        EXPECT_EQ(d.IsDlgButtonChecked(1012), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(1010), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(1011), 0);
        // Arrows move within the group in creation order and check.
        test::SetFocus(*d.GetDlgItem(1012));
        test::PressKey(vk::kDown);
        EXPECT_EQ(test::Focus(), d.GetDlgItem(1010));
        EXPECT_EQ(d.IsDlgButtonChecked(1010), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(1012), 0);
        // A notifying button reports its focus; the owner-drawn one was
        // drawn by the dialog.
        d.notes.clear();
        test::SetFocus(*d.GetDlgItem(1013));
        // Moving the focus on is what makes 1013 report losing it. It reports both events because
        // of its BS_NOTIFY style.
        test::SetFocus(*d.GetDlgItem(1014));
        EXPECT_TRUE(d.Has(1013, bn::kSetFocus));
        EXPECT_TRUE(d.Has(1013, bn::kKillFocus));
        EXPECT_FALSE(d.Has(1005, bn::kSetFocus));
        // Rendering the dialog makes the owner-drawn controls call OnDrawItem, which fills the
        // list searched below; the picture itself is not examined.
        test::SaveImage(d, ::testing::TempDir() + "/ignored.png");
        // The owner-drawn button, list and combo box were drawn by the
        // dialog, at the height it measured.
        for (const char* item : {"1014:0", "1016:1", "1019:0"})
            EXPECT_NE(std::find(d.drawn.begin(), d.drawn.end(), item), d.drawn.end()) << item;
        EXPECT_EQ(d.GetDlgItemAs<ListBox>(1016)->GetItemHeight(0), 18);
        d.EndDialog(dlgid::kCancel);
    });
    dlg.DoModal();
}

TEST_F(DialogTest, ListsComboTreeTabsAndArrowsNotifyOnlyForTheUser) {
    EveryControlDialog dlg;
    test::OnNextModal([](Dialog& base) {
        auto& d = static_cast<EveryControlDialog&>(base);
        auto* list = d.GetDlgItemAs<ListBox>(1015);
        // Sorted without regard to case.
        EXPECT_EQ(list->GetText(0), "alpha");
        EXPECT_EQ(list->GetText(3), "Gamma");
        EXPECT_EQ(list->FindStringExact(-1, "BETA"), 1);
        list->SetItemData(2, 77);
        d.notes.clear();
        // A selection made by the program is silent; the choice made through the driver below has
        // to notify.
        list->SetCurSel(3);
        EXPECT_FALSE(d.Has(1015, lbn::kSelChange));
        ASSERT_TRUE(test::ChooseEntry(*list, 2));
        EXPECT_EQ(list->GetCurSel(), 2);
        // The number was attached to entry 2 before the selection moved, and must still belong to
        // that entry.
        EXPECT_EQ(list->GetItemData(2), 77u);
        EXPECT_TRUE(d.Has(1015, lbn::kSelChange));
        EXPECT_TRUE(d.Has(1015, lbn::kSetFocus));
        test::DoubleClickEntry(*list, 1);
        EXPECT_TRUE(d.Has(1015, lbn::kDblClk));
        // Accented letters fold too: "élan" sorts before "Émile" (after
        // "Gamma"), and either is found in the other case.
        EXPECT_EQ(list->AddString("\xC9mile"), 4);
        EXPECT_EQ(list->AddString("\xE9lan"), 4);
        EXPECT_EQ(list->FindStringExact(-1, "\xE9MILE"), 5);
        EXPECT_EQ(list->FindString(-1, "\xC9L"), 4);

        auto* combo = d.GetDlgItemAs<ComboBox>(1018);
        EXPECT_EQ(combo->GetLBText(0), "Large");
        d.notes.clear();
        combo->SetCurSel(0);
        EXPECT_FALSE(d.Has(1018, cbn::kSelChange));
        ASSERT_TRUE(test::ChooseEntry(*combo, "Small"));
        EXPECT_EQ(combo->GetCurSel(), 2);
        EXPECT_TRUE(d.Has(1018, cbn::kSelChange));
        EXPECT_TRUE(d.Has(1018, cbn::kSetFocus));
        // The accented capital sorts after the plain letters and not beside A, which would have
        // put it at 0.
        EXPECT_EQ(combo->AddString("\xC0 part"), 3);  // "À part" sorts after "Small"
        EXPECT_EQ(combo->FindStringExact(-1, "\xE0 PART"), 3);

        auto* tree = d.GetDlgItemAs<TreeView>(1020);
        d.notes.clear();
        ASSERT_TRUE(test::ClickItem(*tree, d.treeChild));
        EXPECT_EQ(tree->GetSelectedItem(), d.treeChild);
        EXPECT_TRUE(d.Has(1020, tvn::kSelChanged));
        EXPECT_TRUE(d.Has(1020, nm::kSetFocus));
        // The last two arguments choose the right button and a double click. Each gesture has its
        // own code, so the notes need no clearing in between.
        test::ClickItem(*tree, d.treeChild, false, true);
        EXPECT_TRUE(d.Has(1020, nm::kDblClk));
        test::ClickItem(*tree, d.treeChild, true);
        EXPECT_TRUE(d.Has(1020, nm::kRClick));
        test::DragItem(*tree, d.treeRoot);
        EXPECT_TRUE(d.Has(1020, tvn::kBeginDrag));
        d.notes.clear();
        EXPECT_TRUE(tree->DeleteItem(d.treeRoot));
        int deleted = 0;
        for (const Note& n : d.notes) deleted += n.code == tvn::kDeleteItem ? 1 : 0;
        // Deleting the root takes its two children along, and each of the three items is reported.
        EXPECT_EQ(deleted, 3);
        EXPECT_EQ(tree->GetCount(), 0);

        auto* tabs = d.GetDlgItemAs<TabCtrl>(1021);
        d.notes.clear();
        ASSERT_TRUE(test::ClickTab(*tabs, 1));
        EXPECT_EQ(tabs->GetCurSel(), 1);
        EXPECT_LT(d.IndexOf(1021, tcn::kSelChanging), d.IndexOf(1021, tcn::kSelChange));

        auto* rows = d.GetDlgItemAs<ListCtrl>(1023);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->GetItemCount(), 3);
        EXPECT_EQ(rows->GetItemText(1, 1), "40");
        d.notes.clear();
        ASSERT_TRUE(test::ClickRow(*rows, 1));
        EXPECT_EQ(rows->GetItemState(1, lvis::kSelected), lvis::kSelected);
        // Starting from -1 includes row 0 in the search.
        EXPECT_EQ(rows->GetNextItem(-1, lvni::kSelected), 1);
        EXPECT_TRUE(d.Has(1023, lvn::kItemChanged));
        EXPECT_TRUE(d.Has(1023, nm::kClick));
        test::ClickRow(*rows, 2, true);
        EXPECT_TRUE(d.Has(1023, nm::kRClick));
        d.notes.clear();
        // Row -1 stands for all rows; the state 0 under the selected mask clears just that bit.
        // Unlike the list and combo boxes, this control also notifies for changes made in code.
        rows->SetItemState(-1, 0, lvis::kSelected);  // the program's change is reported too
        EXPECT_TRUE(d.Has(1023, lvn::kItemChanged));
        EXPECT_EQ(rows->GetSelectedCount(), 0);

        auto* updown = d.GetDlgItemAs<UpDown>(1003);
        // The loaded count of 5 lies outside the arrows' range, so a known start is set. One click
        // then gives 20 + 10 = 30, and UDS_SETBUDDYINT writes it into field 1002, the control
        // created just before the arrows.
        updown->SetPos(20);
        d.notes.clear();
        test::ClickArrow(*updown, 1);
        EXPECT_TRUE(d.Has(1003, udn::kDeltaPos));
        EXPECT_EQ(updown->GetPos(), 30);
        EXPECT_EQ(d.GetDlgItemText(1002), "30");
        d.EndDialog(dlgid::kCancel);
    });
    dlg.DoModal();
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    {
        EveryControlDialog dlg;
        // In range, so the exchange passes and OK can close the dialog.
        dlg.count = 20;
        test::OnNextModal([](Dialog& d) {
            test::SetFocus(*d.GetDlgItem(1001));
            test::PressKey(vk::kReturn);
        });
        EXPECT_EQ(dlg.DoModal(), dlgid::kOk);
        EXPECT_EQ(dlg.okCalls, 1);
    }
    {
        EveryControlDialog dlg;
        test::OnNextModal([](Dialog& d) {
            // Enter in a field that keeps it types a line break instead.
            test::SetFocus(*d.GetDlgItem(1004));
            test::PressKey(vk::kReturn);
            EXPECT_FALSE(d.HasEnded());
            EXPECT_EQ(d.GetDlgItemText(1004), "\r\n");
            // Cancel does no exchange, so the out-of-range count of 5 raises no message here.
            test::PressKey(vk::kEscape);
        });
        EXPECT_EQ(dlg.DoModal(), dlgid::kCancel);
        EXPECT_EQ(dlg.okCalls, 0);
    }
    {
        EveryControlDialog dlg;
        test::OnNextModal([](Dialog& d) {
            // Alt+letter of a label reaches the control after it; a check
            // box's letter clicks it.
            test::PressKey('C', test::kAlt);
            EXPECT_EQ(test::Focus(), d.GetDlgItem(1002));
            test::PressKey('V', test::kAlt);
            // The box was loaded checked; the single click from its letter clears it.
            EXPECT_EQ(d.IsDlgButtonChecked(1005), 0);
            // Any number given to EndDialog comes back from DoModal; 7 differs from both OK and
            // Cancel.
            d.EndDialog(7);
        });
        EXPECT_EQ(dlg.DoModal(), 7);
    }
}

// A multi-line field wants every key but Tab and Escape (and Return, where
// it does not keep it): Tab goes on, Ctrl+Tab types a tab, Ctrl+Enter a line
// break, Escape cancels.
TEST_F(DialogTest, AMultiLineFieldLeavesTabAndEscapeToTheDialog) {
    EveryControlDialog dlg;
    test::OnNextModal([](Dialog& d) {
        Window* field = d.GetDlgItem(1004);
        test::SetFocus(*field);
        test::Type("a");
        test::PressKey(vk::kTab, mk::kControl);
        test::PressKey(vk::kReturn, mk::kControl);
        test::Type("b");
        // The tab and the line break, which counts as two characters, went into the text, and
        // neither key moved the focus.
        EXPECT_EQ(d.GetDlgItemText(1004), "a\t\r\nb");
        EXPECT_EQ(test::Focus(), field);
        test::PressKey(vk::kTab);
        EXPECT_EQ(test::Focus(), d.GetDlgItem(1005));
        EXPECT_EQ(d.GetDlgItemText(1004), "a\t\r\nb");
        // What the field answers the dialog manager, key by key.
        const struct {
            unsigned key;
            bool wanted;
        } keys[] = {{'A', true}, {vk::kDown, true}, {vk::kTab, false},
                    {vk::kEscape, false}, {vk::kReturn, true}};  // it keeps Return
        for (const auto& k : keys) {
            SCOPED_TRACE(k.key);
            // Sends the query the dialog manager itself uses, with the key in the first parameter,
            // so one field can answer differently for each key.
            const auto code = static_cast<unsigned>(field->SendMessage(wm::kGetDlgCode, k.key, 0));
            EXPECT_EQ((code & dlgc::kWantAllKeys) != 0, k.wanted);
        }
        test::SetFocus(*field);
        test::PressKey(vk::kEscape);
    });
    EXPECT_EQ(dlg.DoModal(), dlgid::kCancel);
}

// Each case puts one bad value in one field, presses OK, and checks the message, its owner, and
// where focus and selection end up.
TEST_F(DialogTest, FailedExchangeKeepsTheDialogOpenWithTheFocusOnTheField) {
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {1002, "12a", "Please enter an integer."},
        {1002, "5", "Please enter an integer between 10 and 400."},
        {1001, "Overlong name", "Please enter no more than 8 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EveryControlDialog dlg;
        // A valid count leaves the case's own text as the only thing that can fail.
        dlg.count = 20;
        // The answer must be queued before OK is pressed, since the message box opens during that
        // click.
        m_prompts.Answer(IDOK);
        // Capturing by reference is sound because the hook runs inside the DoModal call below,
        // while c is still in scope.
        test::OnNextModal([&](Dialog& d) {
            test::SetText(*d.GetDlgItem(c.field), c.text);
            // The field stops typing at its limit; the program may set more.
            if (c.field == 1001) d.SetDlgItemText(c.field, c.text);
            test::Click(*d.GetDlgItem(dlgid::kOk));
            EXPECT_FALSE(d.HasEnded());
            EXPECT_EQ(test::Focus(), d.GetDlgItem(c.field));
            int s = -1, e = -1;
            static_cast<Edit*>(d.GetDlgItem(c.field))->GetSel(s, e);
            EXPECT_EQ(s, 0);
            // All of the text is selected so that typing replaces it; for "12a" the selection is 0
            // to 3.
            EXPECT_EQ(e, static_cast<int>(std::string(c.text).size()));
            // The failed OK left the dialog open, so the hook has to close it or DoModal would not
            // return.
            d.EndDialog(dlgid::kCancel);
        });
        EXPECT_EQ(dlg.DoModal(), dlgid::kCancel);
        ASSERT_FALSE(m_prompts.Boxes().empty());
        // The fixture's script collects boxes over all the cases, so the last one belongs to this
        // case.
        const auto& box = m_prompts.Boxes().back();
        EXPECT_EQ(box.request.text, c.message);
        EXPECT_EQ(box.request.icon, BoxIcon::Exclamation);
        EXPECT_EQ(box.request.owner, &dlg);
    }
}

TEST_F(DialogTest, ExchangeReadsEveryKindBack) {
    EveryControlDialog dlg;
    test::OnNextModal([](Dialog& d) {
        auto& e = static_cast<EveryControlDialog&>(d);
        EXPECT_EQ(e.GetDlgItemAs<ListBox>(1015)->GetCurSel(), 1);  // "Beta" by prefix
        EXPECT_EQ(e.GetDlgItemAs<ComboBox>(1018)->GetCurSel(), 1);
        test::SetText(*d.GetDlgItem(1001), "Omega");
        // Spaces around the number are accepted: the text reads back as 42.
        test::SetText(*d.GetDlgItem(1002), " 42 ");
        test::Click(*d.GetDlgItem(1011));
        test::Click(*d.GetDlgItem(1006));  // indeterminate -> unchecked
        // Entry 3 of the sorted list is "Gamma".
        test::ChooseEntry(*e.GetDlgItemAs<ListBox>(1015), 3);
        test::ChooseEntry(*e.GetDlgItemAs<ComboBox>(1018), "Large");
        test::Click(*d.GetDlgItem(dlgid::kOk));
    });
    // Stops here on failure, because the members hold the new values only after a successful
    // exchange.
    ASSERT_EQ(dlg.DoModal(), dlgid::kOk);
    EXPECT_EQ(dlg.name, "Omega");
    EXPECT_EQ(dlg.count, 42);
    EXPECT_EQ(dlg.kind, 2);
    EXPECT_EQ(dlg.mixed, 0);
    EXPECT_EQ(dlg.listText, "Gamma");
    EXPECT_EQ(dlg.comboText, "Large");
}

// With no hook queued there is no one to close the dialog, so DoModal returns -1 at once and
// records the caption instead of waiting.
TEST_F(DialogTest, ModalWithoutHookEndsAndIsRecorded) {
    EveryControlDialog dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
    ASSERT_EQ(test::Unexpected().size(), 1u);
    EXPECT_NE(test::Unexpected()[0].find("Every Control"), std::string::npos);
    // The record was provoked on purpose; left in place it would fail TearDown.
    test::ClearUnexpected();
    // No template has this id, so the dialog cannot be created. That also returns -1, but adds no
    // record, or TearDown would fail.
    Dialog missing(99999);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, ModelessDialogIsFoundByIdAndRendered) {
    EveryControlDialog dlg;
    // A modeless dialog needs no hook: the call returns with the window open, and the test drives
    // it directly.
    ASSERT_TRUE(dlg.CreateIndirect(TestTemplate()));
    dlg.ShowWindow(sw::kShow);
    EXPECT_EQ(FindTopLevelWindow(300), &dlg);
    const std::string path = std::string("every-control-dialog.png");
    EXPECT_TRUE(test::SaveImage(dlg, path));
    // Its own Cancel button ends it while the button is still reporting
    // the click.
    ASSERT_TRUE(test::Click(*dlg.GetDlgItem(dlgid::kCancel)));
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_EQ(dlg.GetDlgItem(1001), nullptr);
    EXPECT_EQ(FindTopLevelWindow(300), nullptr);
    // Handles whatever the closing left in the queue while the dialog object still exists.
    PumpEvents();
}

// A dialog that answers its help request, or leaves it.
class HelpDialog : public EveryControlDialog {
public:
    // Returning true ends the matter with this dialog's own request; returning false leaves the
    // framework to ask for the topic derived from the template's id.
    bool OnCommandHelp() override {
        ++asked;
        if (!answers) return false;
        HelpRequest request;
        request.command = help::kContext;
        // Gives 70247, a number the test can tell from the template's own topic.
        request.data = 0x10000 + 4711;
        WinHelp(request);
        return true;
    }
    bool answers = true;
    int asked = 0;
};

TEST_F(DialogTest, F1AsksTheDialogsHelpFromAnyControlElseItsTemplatesTopic) {
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers);
        HelpDialog dlg;
        dlg.answers = answers;
        // Must exist before the dialog opens, since it collects the help requests made while it is
        // alive. A new one in each round keeps the count at two.
        HelpRecorder help;
        test::OnNextModal([](Dialog& d) {
            // A multi-line field keeps its keys; F1 is still the dialog's.
            for (int id : {1001, 1004}) {
                test::SetFocus(*d.GetDlgItem(id));
                test::PressKey(vk::kF1);
            }
            EXPECT_FALSE(d.HasEnded());
            d.EndDialog(dlgid::kCancel);
        });
        dlg.DoModal();
        // The dialog is asked once for each of the two fields, even when it declines to answer.
        EXPECT_EQ(dlg.asked, 2);
        ASSERT_EQ(help.Requests().size(), 2u);
        for (const HelpRequest& r : help.Requests()) {
            EXPECT_EQ(r.command, help::kContext);
            EXPECT_EQ(r.data,
                      answers ? 0x10000u + 4711 : HelpContextOfResource(dlg.GetTemplateId()));
        }
    }
}

TEST(HelpService, WithoutAViewerTheMessageNamesTheFileAndTheTopic) {
    struct Case {
        const char* name;
        HelpRequest request;
        std::string file, topic;
    };
    HelpRequest context;
    context.command = help::kContext;
    // In decimal 131072 + 266 = 131338; the message shows both forms.
    context.data = 0x2010A;
    HelpRequest key;
    key.file = "/opt/q/krl2.hlp";
    key.command = help::kKey;
    key.key = "Dim";
    HelpRequest contents;
    // This request and the context one name no file, so the message is expected to give the
    // program's own help file.
    contents.command = help::kIndex;
    const Case cases[] = {
        {"a context of the program's file", context, ProgramFolder() + "quarvin.hlp",
         "context 131338 (0x2010A)"},
        {"a keyword", key, "/opt/q/krl2.hlp", "keyword \"Dim\""},
        {"the contents", contents, ProgramFolder() + "quarvin.hlp", "Contents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case, so exactly one box is expected every time.
        PromptScript prompts;
        prompts.Answer(IDOK);
        // False tells the caller that no help was shown, although the user has already seen the
        // message.
        EXPECT_FALSE(WinHelp(c.request));
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text,
                  "No help viewer is installed for this program.\n\nHelp file: " + c.file +
                      "\nTopic: " + c.topic);
    }
}

}  // namespace
}  // namespace pf
