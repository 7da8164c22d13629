// The "Display Options" sheet of a map: the General page with its option
// sets (Save As, Delete, OK and the settings file's keys), the Default
// Fonts page with the font dialog, the Workflow Defaults page with its
// sizes, and the two option set name dialogs. Each is driven through its
// controls; the pages are rendered to pictures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../MODEL/SettingsFixture.h"
#include "../mapview/ViewDoubles.h"
#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "app/OptionPages.h"
#include "app/OptionSetDialogs.h"
#include "app/OptionsSheet.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "mapview/ProcessUndo.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/FontDialog.h"
#include "platform/ListBox.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"

namespace {

// Opens real modal dialogs over one map view and works them from inside. A callback is left with
// the test driver before the call that opens the dialog; it runs while the dialog is up, works the
// controls, copies what it sees into the test's locals and closes the dialog. Only then do the
// checks compare those locals with the process, the shared option values and the settings file
// read back from disk. The problem list is global because the prompt script reports through a
// plain function, so tests that use it empty it first.
std::vector<std::string> g_problems;
void Collect(const std::string& message) {
    g_problems.push_back(message);
}

// Builds a complete map view without the application around it: one process, its shapes, its undo
// and a top-level frame to hold the window. The option values belong to the fixture, so a test can
// prepare them before a sheet opens and read them after it closes.
class OptionPagesTest : public SettingsFixture {
protected:
    // The order follows the dependencies: the model takes the options, the process takes the
    // model, and the registry and undo objects take the process. The view must have its parts
    // before its window is created and before the initial update runs.
    void SetUp() override {
        SettingsFixture::SetUp();
        model = std::make_unique<WfAppModel>(options);
        process = std::make_unique<WfBusProcess>(nullptr, "orders", model.get());
        registry = std::make_unique<MapShapeRegistry>(process.get());
        processUndo = std::make_unique<ProcessUndo>(process.get());
        undo = std::make_unique<UndoMgr>(&views, processUndo.get());
        views.view = &view;
        frame.CreateTopLevel("orders", pf::Rect{0, 0, 640, 520}, pf::ws::kVisible);
        MapViewParts parts;
        parts.process = process.get();
        parts.registry = registry.get();
        parts.undo = undo.get();
        parts.options = &host;
        view.SetParts(parts);
        view.Create(&frame, 1, pf::Rect{0, 0, 620, 500}, pf::ws::kVisible);
        view.OnInitialUpdate();
    }
    // Undo records and shapes are dropped first, while the process, registry and view they belong
    // to still exist. The frame window goes next, and the base fixture is torn down last, the
    // reverse of SetUp.
    void TearDown() override {
        undo->Reset();
        view.ReleaseShapes();
        frame.DestroyWindow();
        SettingsFixture::TearDown();
    }
    // Replaces the whole list of set names, keeping the given order, which is the order the option
    // list and the numbered keys are checked against. The map's own choice of set is not touched.
    void Name(std::initializer_list<const char*> names) {
        options.ClearOptionSetNames();
        for (const char* n : names) options.AddOptionSetName(n);
    }
    // The sheet on the page, driven by `act` while it runs.
    void OpenSheet(int page, const std::function<void(pf::PropertySheet&)>& act) {
        // The hook has to be registered before ShowOptionsSheet, because that call does not return
        // until the sheet is closed. `act` must therefore end by pressing a button that closes it.
        // The cast is to a reference, so a dialog of another kind throws instead of being driven
        // by mistake.
        pf::test::OnNextModal(
            [act](pf::Dialog& dialog) { act(dynamic_cast<pf::PropertySheet&>(dialog)); });
        view.ShowOptionsSheet(page);
        // No hook left over proves that the sheet really opened and `act` ran; without this, a
        // sheet that never appeared would leave the checks inside `act` silently unrun.
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    }
    // Finds only the page now showing, so `Page` must match the index given to OpenSheet: 0 is
    // General, 1 Default Fonts, 2 Workflow Defaults. EXPECT is used because ASSERT cannot stand in
    // a function that returns a value.
    template <typename Page>
    static Page& PageOf(pf::PropertySheet& sheet) {
        auto* page = dynamic_cast<Page*>(sheet.GetActivePage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Looks a control up by id and checks its class as well; the id is printed on failure, since
    // the template gives no other hint of which control was wanted.
    template <typename Control>
    static Control& Item(pf::Window& page, int id) {
        auto* control = dynamic_cast<Control*>(pf::test::FindControl(page, id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // Reads the option list as pairs of text and item data. In the expected lists 2 marks the top
    // entry, which is the map's current set, 1 marks "Current Map Default" when it stands lower
    // down, and 0 marks the other named sets.
    static std::vector<std::pair<std::string, uintptr_t>> Entries(pf::Window& page) {
        auto& list = Item<pf::ComboBox>(page, GeneralOptionsPage::kOptions);
        std::vector<std::pair<std::string, uintptr_t>> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.emplace_back(list.GetLBText(i), list.GetItemData(i));
        return out;
    }
    // Save As with the name typed into "New Option Name".
    static void SaveAs(GeneralOptionsPage& page, const std::string& typed) {
        // This hook is for the name dialog that opens on top of the sheet. The sheet's own hook is
        // already used up by then, so the next modal is the one Save As brings up. A question
        // about an existing name is answered by the test's prompt script, not here.
        pf::test::OnNextModal([typed](pf::Dialog& dialog) {
            auto& edit = Item<pf::Edit>(dialog, NewSectionDlg::kName);
            pf::test::SetText(edit, typed);
            dialog.OnOK();
        });
        pf::test::Click(Item<pf::Window>(page, GeneralOptionsPage::kSaveAs));
    }
    // Reads the file again on each call, so a result taken before a button press does not show
    // what that press wrote.
    std::map<std::string, std::string> MainKeys() {
        return ReadSettings()[WfAppModel::kMainSection];
    }

    // Members are destroyed from the bottom up, so the view goes before the frame, undo, registry
    // and process, and the options outlive everything built on them. Keep this order when adding a
    // member.
    AppOptions options;
    std::unique_ptr<WfAppModel> model;
    std::unique_ptr<WfBusProcess> process;
    std::unique_ptr<MapShapeRegistry> registry;
    viewtest::ViewsOfDocument views;
    std::unique_ptr<ProcessUndo> processUndo;
    std::unique_ptr<UndoMgr> undo;
    pf::Window frame;
    MapView view;
    OptionsSheetHost host{nullptr};
};

using Entry = std::pair<std::string, uintptr_t>;

// With "Review" current, it moves from its place among the names to the top and is not repeated
// below, so the names Print and Review give Review, Current Map Default, Print.
TEST_F(OptionPagesTest, TheOptionListStartsWithTheMapsSetAndListsEachNameOnce) {
    struct Case {
        const char* what;
        const char* current;  // the process's set name
        bool privateSet;
        std::vector<Entry> entries;
    };
    const std::vector<Case> cases = {
        {"a map on its own set",
         "",
         false,
         {{"Current Map Default", 2}, {"Print", 0}, {"Review", 0}}},
        {"a named set and a private one",
         "Review",
         true,
         {{"Review", 2}, {"Current Map Default", 1}, {"Print", 0}}},
    };
    for (const Case& c : cases) {
        Name({"Print", "Review"});
        process->GetDisplaySetName().Assign(c.current);
        // Both cases share one process, so a private set left by an earlier case has to be cleared
        // before this one decides whether to add its own.
        process->SetGeneralSettingsPresent(0);
        if (c.privateSet) process->SetGeneralSettings(GeneralSettings("Current Map Default"));
        std::vector<Entry> shown;
        // Starts at the value the test does not expect, so the check after the sheet fails if the
        // callback never reaches the button.
        bool deleteEnabled = true;
        OpenSheet(0, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<GeneralOptionsPage>(sheet);
            shown = Entries(page);
            deleteEnabled = Item<pf::Window>(page, GeneralOptionsPage::kDelete).IsWindowEnabled();
            if (c.privateSet) {
                EXPECT_TRUE(pf::test::SaveImage(sheet, "options-general.png"));
            }
            sheet.PressButton(pf::psbtn::kCancel);
        });
        EXPECT_EQ(shown, c.entries) << c.what;
        // Delete is off in both cases because the list opens on its top entry, the map's current
        // set.
        EXPECT_FALSE(deleteEnabled) << c.what;
    }
}

// Apply reorders the list while the sheet stays open: Review goes from second name to the top, and
// Print and Draft keep their order behind it. The numbered keys follow the same order but leave
// out "Current Map Default", so three names give three keys.
TEST_F(OptionPagesTest, ChoosingANamedSetAndOkMovesItToTheTopAndWritesTheKeys) {
    Name({"Print", "Review", "Draft"});
    std::vector<Entry> after;
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<GeneralOptionsPage>(sheet);
        ASSERT_TRUE(pf::test::ChooseEntry(Item<pf::ComboBox>(page, GeneralOptionsPage::kOptions),
                                          "Review"));
        EXPECT_TRUE(Item<pf::Window>(page, GeneralOptionsPage::kDelete).IsWindowEnabled());
        sheet.PressButton(pf::psbtn::kApplyNow);
        // Read between Apply and OK, since the page's controls can be used only while the sheet is
        // running.
        after = Entries(page);
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(after, (std::vector<Entry>{
                         {"Review", 2}, {"Current Map Default", 1}, {"Print", 0}, {"Draft", 0}}));
    EXPECT_EQ(process->GetDisplaySetName().Str(), "Review");
    auto keys = MainKeys();
    // The value is the chosen set's place among the numbered keys: 1 for Review, now "Option 1".
    // Choosing the map default writes 0 instead.
    EXPECT_EQ(keys["DefaultOption"], "1");
    EXPECT_EQ(keys["NumberOfOptions"], "3");
    EXPECT_EQ(keys["Option 1"], "Review");
    EXPECT_EQ(keys["Option 2"], "Print");
    EXPECT_EQ(keys["Option 3"], "Draft");
    // count is used because operator[] would add the missing key and could not tell an absent key
    // from an empty value.
    EXPECT_EQ(keys.count("Option 4"), 0u);
    EXPECT_EQ(ReadSettings()["Review"].size(), 13u) << "the chosen set has its section";
}

// The map default is stored as an empty set name, not as its display text. Choosing it also clears
// the private set given to the process above, while both named sets stay listed in their old
// order.
TEST_F(OptionPagesTest, ChoosingTheMapDefaultLeavesTheNameEmptyAndDropsThePrivateSet) {
    Name({"Review", "Print"});
    process->GetDisplaySetName().Assign("Review");
    process->SetGeneralSettings(GeneralSettings("Current Map Default"));
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<GeneralOptionsPage>(sheet);
        ASSERT_TRUE(pf::test::ChooseEntry(Item<pf::ComboBox>(page, GeneralOptionsPage::kOptions),
                                          "Current Map Default"));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_TRUE(process->GetDisplaySetName().IsEmpty());
    EXPECT_EQ(process->GetGeneralSettingsPresent(), 0);
    auto keys = MainKeys();
    EXPECT_EQ(keys["DefaultOption"], "0");
    EXPECT_EQ(keys["NumberOfOptions"], "2");
    EXPECT_EQ(keys["Option 1"], "Review");
    EXPECT_EQ(keys["Option 2"], "Print");
}

// Code 7 matches no entry of the value list, so the page shows "Long Names" and puts that entry's
// code, 2, into the edited set at once. Codes are not list positions: choosing entry 0, "Short
// Names", stores 1.
TEST_F(OptionPagesTest, ValuesAndChecksEditTheSetAndAnUnlistedCodeShowsTheFallback) {
    process->GetDisplayOptions().ShowTitle = 7;
    std::string shownValue;
    // Neither -1 nor 7 is expected here, so a 2 can only come from the page replacing the code
    // when it showed the row.
    int titleAfterShow = -1;
    bool valuesHiddenOnCheckRow = false;
    GeneralSettings edited;
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<GeneralOptionsPage>(sheet);
        OptionCheckListBox& rows = page.GetSettingsList();
        ASSERT_TRUE(pf::test::ChooseEntry(rows, 1));  // "Component Names"
        auto& values = Item<pf::ListBox>(page, GeneralOptionsPage::kValues);
        shownValue = values.GetText(values.GetCurSel());
        titleAfterShow = page.GetEditedSet().ShowTitle;
        ASSERT_TRUE(pf::test::ChooseEntry(values, 0));  // "Short Names"
        ASSERT_TRUE(pf::test::ChooseEntry(rows, 8));    // "Exception Links"
        // Row 8 is a plain on/off row, so selecting it hides the value list; row 1 needs that list
        // for its choices.
        valuesHiddenOnCheckRow = !values.IsWindowVisible();
        pf::Rect r;
        rows.GetItemRect(8, r);
        // The check is hit by position, 14 pixels in from the row's right edge and halfway down.
        // The rectangle is fetched after the row is selected, so it fits the list as it then
        // stands.
        ASSERT_TRUE(pf::test::ClickAt(rows, pf::Point{r.right - 14, (r.top + r.bottom) / 2}));
        edited = page.GetEditedSet();
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(shownValue, "Long Names");
    EXPECT_EQ(titleAfterShow, 2) << "the fallback's code";
    EXPECT_TRUE(valuesHiddenOnCheckRow);
    EXPECT_EQ(edited.ShowTitle, 1);
    EXPECT_EQ(edited.ShowExceptionLinks, 0);
    EXPECT_EQ(process->GetDisplayOptions().ShowTitle, 1);
    EXPECT_EQ(process->GetDisplayOptions().ShowExceptionLinks, 0)
        << "applied without Apply Settings To Current Components";
    // OK carries the edited set into the program's options too, not only into this map.
    EXPECT_EQ(options.ShowExceptionLinks, 0);
}

// Four saves meet four cases: a new name, the map default, the top entry and another listed name.
// Names are trimmed and matched without regard to case. Only the last two ask, so the answers No
// and Yes go to "REVIEW" and "print" in that order; a prompt added to an earlier save would shift
// them.
TEST_F(OptionPagesTest, SaveAsTrimsTheNameAsksBeforeReplacingAndDeleteSelectsTheEntryBefore) {
    Name({"Print"});
    // "Review" is the map's set without being in the list of names; it still appears as the top
    // entry.
    process->GetDisplaySetName().Assign("Review");
    g_problems.clear();
    pf::PromptScript prompts(Collect);
    prompts.Answer(pf::IDNO).Answer(pf::IDYES);
    std::vector<Entry> afterSaves, afterDelete;
    int selectedAfterDelete = -1;
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<GeneralOptionsPage>(sheet);
        SaveAs(page, "  Weekly\t");
        SaveAs(page, "current map default");
        SaveAs(page, "REVIEW");  // entry 0: asks 3522, No
        SaveAs(page, "print");   // another entry: asks 3523, Yes
        afterSaves = Entries(page);
        auto& list = Item<pf::ComboBox>(page, GeneralOptionsPage::kOptions);
        ASSERT_TRUE(pf::test::ChooseEntry(list, "Weekly"));
        // Weekly stands at index 2, so deleting it selects index 1, "print".
        pf::test::Click(Item<pf::Window>(page, GeneralOptionsPage::kDelete));
        afterDelete = Entries(page);
        selectedAfterDelete = list.GetCurSel();
        // The replaced set is already saved, so Cancel becomes Close; pressing it below ends the
        // sheet without taking the saves back.
        EXPECT_TRUE(sheet.IsCancelToClose()) << "a replaced set cannot be cancelled";
        sheet.PressButton(pf::psbtn::kCancel);
    });
    // Refusing kept the spelling "Review", while accepting replaced "Print" with "print". The set
    // saved last stands directly below the top entry, ahead of Weekly, which was saved earlier.
    EXPECT_EQ(afterSaves,
              (std::vector<Entry>{
                  {"Review", 2}, {"print", 0}, {"Weekly", 0}, {"Current Map Default", 1}}));
    EXPECT_EQ(afterDelete,
              (std::vector<Entry>{{"Review", 2}, {"print", 0}, {"Current Map Default", 1}}));
    EXPECT_EQ(selectedAfterDelete, 1);
    ASSERT_EQ(prompts.Boxes().size(), 2u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "These settings will be saved as default settings. Continue?");
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Warning");
    EXPECT_EQ(prompts.Boxes()[1].request.text, "This name already exists. Replace the settings?");
    // Saving under the map default's name went into the process without a question, and it
    // survives the Cancel that closed the sheet.
    EXPECT_EQ(process->GetGeneralSettingsPresent(), 1) << "the map's own set was saved";
    auto file = ReadSettings();
    // Delete takes the name off the list only. The untrimmed name must not have a section of its
    // own.
    EXPECT_EQ(file.count("Weekly"), 1u) << "the deleted set's section stays";
    EXPECT_EQ(file.count("  Weekly\t"), 0u);
    EXPECT_TRUE(g_problems.empty());
}

// Sizes from 80 to 800 are accepted, so 79 and 801 are the nearest values refused and 800 itself
// passes. Heights are not typed: they are half the width with the fraction dropped, so 301 gives
// 150 and 800 gives 400.
TEST_F(OptionPagesTest, WorkflowDefaultsHalveTheWidthAndRefuseSizesOutOfRange) {
    // Style 7 matches neither style button, which is why both start unchecked and OK stores 0.
    process->SetWorkflowDefaults(160, 80, 120, 60, 7);
    g_problems.clear();
    pf::PromptScript prompts(Collect);
    prompts.Answer(pf::IDOK).Answer(pf::IDOK);
    std::string height;
    bool noStyle = false;
    std::vector<int> refusedStayed;
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WorkflowDefaultsPage>(sheet);
        noStyle = page.IsDlgButtonChecked(WorkflowDefaultsPage::kIconic) == 0 &&
                  page.IsDlgButtonChecked(WorkflowDefaultsPage::kPhased) == 0;
        auto& primary = Item<pf::Edit>(page, WorkflowDefaultsPage::kPrimaryWidth);
        auto& other = Item<pf::Edit>(page, WorkflowDefaultsPage::kOtherWidth);
        for (const char* refused : {"79", "801"}) {
            pf::test::SetFocus(primary);
            pf::test::SetText(primary, refused);
            // Moving the focus away makes the field lose it with the bad value in place, and the
            // page change then tries to leave. The sheet must stay on page 2, and two tries must
            // give two messages in all, not one for each step.
            pf::test::SetFocus(other);
            sheet.SetActivePage(0);
            refusedStayed.push_back(sheet.GetActiveIndex());
        }
        pf::test::SetFocus(primary);
        pf::test::SetText(primary, "301");
        pf::test::SetFocus(other);
        pf::test::SetText(other, "800");
        // The focus leaves the second field before OK, so its width is entered the same way as the
        // first one.
        pf::test::SetFocus(primary);
        height = page.GetDlgItemText(WorkflowDefaultsPage::kPrimaryHeight);
        EXPECT_TRUE(pf::test::SaveImage(sheet, "options-workflow-defaults.png"));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_TRUE(noStyle);
    EXPECT_EQ(height, "150");
    EXPECT_EQ(refusedStayed, (std::vector<int>{2, 2}));
    ASSERT_EQ(prompts.Boxes().size(), 2u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "Please enter an integer between 80 and 800.");
    EXPECT_EQ(process->GetPWfWidth(), 301);
    EXPECT_EQ(process->GetPWfHeight(), 150);
    EXPECT_EQ(process->GetNWfWidth(), 800);
    EXPECT_EQ(process->GetNWfHeight(), 400);
    EXPECT_EQ(process->GetWfStyle(), 0) << "no style chosen stores phased";
    // The width also becomes the program's default, besides being set on this map.
    EXPECT_EQ(options.PWfWidth, 301);
    EXPECT_TRUE(g_problems.empty());
}

// The first click on Select meets a cancelled font dialog and must change nothing; the second gets
// the answer. The size is given in tenths of a point, so 105 is 10.5 points, shown and stored as
// 10; weight 700 reads as Bold and the last flag as Italic.
TEST_F(OptionPagesTest, DefaultFontsDescribeTheChoiceAndHandItToTheView) {
    pf::FontDialogScript fonts;
    fonts.Cancel().Answer("Arial", 105, 700, true);
    std::vector<std::string> types;
    std::string afterCancel, afterChoice;
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<DefaultFontsPage>(sheet);
        auto& list = Item<pf::ListBox>(page, DefaultFontsPage::kTextTypes);
        for (int i = 0; i < list.GetCount(); ++i) types.push_back(list.GetText(i));
        ASSERT_TRUE(pf::test::ChooseEntry(list, 1));  // "Component Names"
        const std::string before = page.GetDlgItemText(DefaultFontsPage::kDescription);
        pf::test::Click(Item<pf::Window>(page, DefaultFontsPage::kSelect));
        afterCancel = page.GetDlgItemText(DefaultFontsPage::kDescription);
        EXPECT_EQ(afterCancel, before);
        // Entry 1 must not count as changed after a cancel, even though the font dialog was opened
        // for it.
        EXPECT_FALSE(page.IsChanged(1));
        pf::test::Click(Item<pf::Window>(page, DefaultFontsPage::kSelect));
        afterChoice = page.GetDlgItemText(DefaultFontsPage::kDescription);
        EXPECT_TRUE(pf::test::SaveImage(sheet, "options-default-fonts.png"));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(types, (std::vector<std::string>{"Annotations", "Component Names", "Workflow Roles",
                                               "Conditions Of Satisfaction", "Link Labels",
                                               "Cycle Times"}));
    EXPECT_EQ(afterChoice, "Arial 10 Bold Italic");
    // The choice has to arrive in three places: the view's live font, the program's options and
    // the record kept in the process.
    MapFont* names = view.GetDefaultFont(ShapeView::kNamesFont);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetSize(), 10);
    EXPECT_TRUE(names->IsBold());
    EXPECT_EQ(options.fonts[kDefaultFont].size, 10);
    EXPECT_EQ(process->GetDefaultFontRecord(kDefaultFont).size, 10);
}

// OK is pressed with only the General page ever shown, so the workflow sizes and the fonts must
// stay as they were rather than be overwritten from pages that were never filled in.
TEST_F(OptionPagesTest, APageNeverShownAppliesNothingAndCancelKeepsEverything) {
    process->SetWorkflowDefaults(200, 100, 120, 60, 1);
    const std::string face = view.GetDefaultFont(ShapeView::kNamesFont)->GetFaceName();
    OpenSheet(0, [&](pf::PropertySheet& sheet) { sheet.PressButton(pf::psbtn::kOk); });
    EXPECT_EQ(process->GetPWfWidth(), 200);
    EXPECT_EQ(view.GetDefaultFont(ShapeView::kNamesFont)->GetFaceName(), face);
    // The mark is cleared here because the OK above may have set it; what remains to be tested is
    // that Cancel alone leaves it at 0.
    process->SetModified(0, 0);
    OpenSheet(1, [&](pf::PropertySheet& sheet) { sheet.PressButton(pf::psbtn::kCancel); });
    EXPECT_EQ(process->IsModified(), 0);
}

// The dialog begins at the tenth entry, index 9, so eleven names open on it with OK enabled. With
// three names there is no tenth entry: the first is selected, OK is disabled and a double-click is
// refused with a beep.
TEST_F(OptionPagesTest, SelectOptionOpensOnTheTenthEntryWhenThereIsOne) {
    struct Case {
        int names;
        int selected;
        bool ok;
    };
    for (const Case& c : {Case{11, 9, true}, Case{3, 0, false}}) {
        options.ClearOptionSetNames();
        for (int i = 0; i < c.names; ++i)
            options.AddOptionSetName(("Set " + std::to_string(i + 1)).c_str());
        int selected = -1;
        // Starts as the opposite of the expected answer, so a callback that never ran cannot pass.
        bool ok = !c.ok;
        size_t beeps = 0;
        // Made anew for each case, so the beep count starts from zero.
        pf::PromptScript prompts;
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& list = Item<pf::ListBox>(dialog, SelOptionDlg::kList);
            selected = list.GetCurSel();
            ok = dialog.GetDlgItem(pf::IDOK)->IsWindowEnabled();
            if (!c.ok) {
                pf::test::DoubleClickEntry(list, 0);
                beeps = prompts.Beeps().size();
            }
            dialog.OnCancel();
        });
        SelOptionDlg dialog(&view);
        EXPECT_EQ(dialog.DoModal(), pf::IDCANCEL);
        EXPECT_EQ(selected, c.selected) << c.names;
        EXPECT_EQ(ok, c.ok) << c.names;
        if (!c.ok) {
            EXPECT_EQ(beeps, 1u) << "double-clicking the first entry only beeps";
        }
    }
}

// The text is typed into the focused field rather than set, so the field's own limit cuts 70
// characters to 64. The name handed back after OK must have the same length.
TEST_F(OptionPagesTest, TheNameFieldTakesSixtyFourCharacters) {
    std::string typed;
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        auto& edit = Item<pf::Edit>(dialog, NewSectionDlg::kName);
        pf::test::SetFocus(edit);
        pf::test::Type(std::string(70, 'x'));
        typed = edit.GetWindowText();
        EXPECT_TRUE(pf::test::SaveImage(dialog, "options-new-name.png"));
        dialog.OnOK();
    });
    NewSectionDlg dialog(nullptr, "");
    EXPECT_EQ(dialog.DoModal(), pf::IDOK);
    EXPECT_EQ(typed.size(), 64u);
    EXPECT_EQ(dialog.GetName().size(), 64u);
}

// Checking the box is enough to enable Apply although no option was altered. After Apply there is
// nothing left to cancel, so the button turns into Close and pressing it undoes nothing.
TEST_F(OptionPagesTest, ApplyNowWithTheApplyCheckAppliesAndTurnsCancelIntoClose) {
    process->SetModified(0, 0);
    bool applyEnabled = false, closed = false;
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<GeneralOptionsPage>(sheet);
        pf::test::Click(Item<pf::Window>(page, GeneralOptionsPage::kApplyCheck));
        applyEnabled = sheet.IsApplyEnabled();
        sheet.PressButton(pf::psbtn::kApplyNow);
        closed = sheet.IsCancelToClose();
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_TRUE(applyEnabled);
    EXPECT_TRUE(closed);
    // Unchanged values still mark the map modified and write the options.
    EXPECT_EQ(process->IsModified(), 1);
    EXPECT_EQ(MainKeys()["DefaultOption"], "0");
    // The map default gets a section of its own with 13 keys, the same number as a named set,
    // although it has no numbered key in the main section.
    EXPECT_EQ(ReadSettings()["Current Map Default"].size(), 13u);
}

}  // namespace
