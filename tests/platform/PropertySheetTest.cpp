// Property sheets as the pages meet them: only the active page is asked to
// let go, to apply and to cancel; Apply Now follows the pages' modified
// state; CancelToClose; nested sheets; wizards; a modeless sheet.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Button.h"
#include "platform/DDX.h"
#include "platform/Edit.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "platform/TabCtrl.h"
#include "platform/TestDriver.h"

namespace pf {
namespace {

// Three page templates: 601 has a number field, a check box and a button, 602 a multi-line field
// and 603 a single field. The tests use these control ids as plain numbers, and the captions
// become the tab labels.
constexpr const char* kScript = R"RC(
601 DIALOGEX 0, 0, 200, 100
STYLE WS_CHILD | WS_CAPTION
CAPTION "General"
FONT 8, "Helv"
BEGIN
    LTEXT           "&Duration:", -1, 7, 9, 50, 8
    EDITTEXT        1001, 60, 7, 40, 12
    AUTOCHECKBOX    "&Enabled", 1002, 7, 25, 80, 10
    PUSHBUTTON      "&More...", 1003, 7, 40, 50, 14
END
602 DIALOGEX 0, 0, 220, 120
STYLE WS_CHILD | WS_CAPTION
CAPTION "Details"
FONT 8, "Helv"
BEGIN
    EDITTEXT        1011, 7, 7, 200, 60, ES_MULTILINE | WS_VSCROLL
END
603 DIALOGEX 0, 0, 100, 50
STYLE WS_CHILD | WS_CAPTION
CAPTION "Notes"
FONT 8, "Helv"
BEGIN
    EDITTEXT        1021, 7, 7, 80, 12
END
)RC";

// The script is parsed on the first call and the set then lives until the program ends, so pages
// can keep referring to their template. The id must be one of the three in kScript.
const DialogTemplate& Page(int id) {
    static ResourceSet set;
    static bool parsed = false;
    if (!parsed) {
        std::string error;
        // EXPECT is used because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(set.Parse(kScript, "pages.rc", &error)) << error;
        parsed = true;
    }
    return *set.FindDialog(ResId(id));
}

// Gives the fixture's script a failing reporter of its own, so these tests do not rely on a
// default set elsewhere.
void ReportPromptProblem(const std::string& message) {
    ADD_FAILURE() << message;
}

// A page that counts the calls its sheet makes, for tests to compare afterwards. The public fields
// also steer it: they can make it refuse to be left or run code when its More button is clicked.
class TestPage : public PropertyPage {
public:
    explicit TestPage(int id) : PropertyPage(Page(id)) {}
    int inits = 0, setActive = 0, killActive = 0, ok = 0, cancel = 0;
    bool refuseKill = false;
    int duration = 30;
    std::function<void()> onMore;
    bool OnInitDialog() override {
        ++inits;
        return PropertyPage::OnInitDialog();
    }
    // All three templates share this class but only 601 has field 1001, so the other pages
    // exchange nothing.
    void DoDataExchange(DataExchange* dx) override {
        if (GetTemplateId() != 601) return;
        DDX_Text(dx, 1001, duration);
        // The range check follows the exchange of the same field, so it tests the value just read
        // and a failure belongs to 1001.
        DDV_MinMaxInt(dx, duration, 1, 999);
    }
    bool OnSetActive() override {
        ++setActive;
        return PropertyPage::OnSetActive();
    }
    bool OnKillActive() override {
        ++killActive;
        // A refusal is still counted, but the base class is not called.
        if (refuseKill) return false;
        return PropertyPage::OnKillActive();
    }
    void OnOK() override { ++ok; }
    void OnCancel() override { ++cancel; }
    bool OnCommand(WParam w, LParam l) override {
        // The low word is the control id and the high word the notification. Without an onMore
        // function the click goes on to the base class.
        if (LoWord(w) == 1003 && HiWord(w) == bn::kClicked && onMore) {
            onMore();
            return true;
        }
        // Marking the page modified is what enables Apply Now. There is no return here, so the
        // base class sees the click too.
        if (LoWord(w) == 1002 && HiWord(w) == bn::kClicked) SetModified(true);
        return PropertyPage::OnCommand(w, l);
    }
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override { test::ClearUnexpected(); }
    void TearDown() override {
        // A hook still pending means that an expected modal dialog never opened. The hooks are
        // cleared below so that none runs in the next test.
        EXPECT_EQ(test::PendingModalHooks(), 0u);
        // gtest evaluates the streamed message only on failure, so front() is not called on an
        // empty list.
        EXPECT_TRUE(test::Unexpected().empty()) << test::Unexpected().front();
        test::ClearModalHooks();
    }
    PromptScript m_prompts{&ReportPromptProblem};
    // gtest builds a new fixture for each test, so the counters start at zero. As members, the
    // pages also outlive the sheets that hold pointers to them.
    TestPage m_general{601}, m_details{602}, m_notes{603};
};

TEST_F(PropertySheetTest, OnlyTheActivePageIsAskedToLetGoAndToApply) {
    // The last argument is the starting page, counted from 0, so the sheet opens on Details.
    PropertySheet sheet("Workflow Definition", nullptr, 1);
    sheet.AddPage(&m_general);
    sheet.AddPage(&m_details);
    sheet.AddPage(&m_notes);
    // The hook must be set before DoModal, which returns only once the sheet has ended; the
    // function runs while the sheet is open.
    test::OnNextModal([&](Dialog& d) {
        auto& s = static_cast<PropertySheet&>(d);
        EXPECT_EQ(s.GetWindowText(), "Workflow Definition");
        EXPECT_EQ(s.GetActivePage(), &m_details);
        // Pages are made when first shown.
        EXPECT_FALSE(m_general.IsWindow());
        auto* tabs = s.GetDlgItemAs<TabCtrl>(kIdSheetTabs);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->GetItemText(2), "Notes");
        ASSERT_TRUE(test::ClickTab(*tabs, 0));
        EXPECT_EQ(s.GetActivePage(), &m_general);
        EXPECT_EQ(m_details.killActive, 1);
        EXPECT_EQ(m_general.inits, 1);
        EXPECT_EQ(m_general.GetDlgItemText(1001), "30");
        // A page that refuses keeps the sheet on it.
        m_general.refuseKill = true;
        // The click itself succeeds or not without being checked; what counts is that both the
        // active page and the selected tab stay at 0.
        test::ClickTab(*tabs, 1);
        EXPECT_EQ(s.GetActivePage(), &m_general);
        EXPECT_EQ(tabs->GetCurSel(), 0);
        m_general.refuseKill = false;
        test::SetText(*m_general.GetDlgItem(1001), "45");
        test::Click(*s.GetDlgItem(dlgid::kOk));
    });
    EXPECT_EQ(sheet.DoModal(), dlgid::kOk);
    EXPECT_EQ(m_general.ok, 1);
    // Details was shown but was not active when OK was pressed, so its OnOK did not run. Notes was
    // never shown and so never initialised.
    EXPECT_EQ(m_details.ok, 0);
    EXPECT_EQ(m_notes.inits, 0);
    EXPECT_EQ(m_general.duration, 45);
}

// The page keys come before the page's controls (the Details page's field
// is multi-line, which takes Ctrl+Tab elsewhere) and go round; a page that
// refuses to let go keeps the sheet on it.
TEST_F(PropertySheetTest, CtrlTabAndCtrlPageKeysChangeThePage) {
    PropertySheet sheet("Workflow Definition");
    sheet.AddPage(&m_general);
    sheet.AddPage(&m_details);
    sheet.AddPage(&m_notes);
    test::OnNextModal([&](Dialog& d) {
        auto& s = static_cast<PropertySheet&>(d);
        // Each step starts where the one before ended, so the order matters: from page 0 to 1, 2,
        // round to 0, back round to 2, then 1.
        const struct {
            unsigned key, modifiers;
            int page;
        } steps[] = {
            {vk::kTab, mk::kControl, 1},
            {vk::kTab, mk::kControl, 2},
            {vk::kNext, mk::kControl, 0},  // round to the first
            {vk::kPrior, mk::kControl, 2},
            {vk::kTab, mk::kControl | mk::kShift, 1},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.page);
            test::PressKey(step.key, step.modifiers);
            EXPECT_EQ(s.GetActiveIndex(), step.page);
            EXPECT_EQ(s.GetDlgItemAs<TabCtrl>(kIdSheetTabs)->GetCurSel(), step.page);
            EXPECT_FALSE(s.HasEnded());
        }
        // On the Details page's field Ctrl+Tab still changes the page.
        test::SetFocus(*m_details.GetDlgItem(1011));
        test::PressKey(vk::kTab, mk::kControl);
        EXPECT_EQ(s.GetActiveIndex(), 2);
        // The field stays empty, so the key changed the page without typing a tab into it.
        EXPECT_EQ(m_details.GetDlgItemText(1011), "");
        m_notes.refuseKill = true;
        // Without the refusal this key would go round from page 2 to page 0.
        test::PressKey(vk::kNext, mk::kControl);
        EXPECT_EQ(s.GetActiveIndex(), 2);
        m_notes.refuseKill = false;
        test::PressKey(vk::kEscape);
    });
    EXPECT_EQ(sheet.DoModal(), dlgid::kCancel);
}

TEST_F(PropertySheetTest, AFailingPageKeepsTheSheetOpenOnItsField) {
    PropertySheet sheet("Sheet");
    sheet.AddPage(&m_general);
    sheet.AddPage(&m_details);
    // Answers the message box that the range check will show; without it the reporter would fail
    // the test.
    m_prompts.Answer(IDOK);
    test::OnNextModal([&](Dialog& s) {
        // 0 lies below the minimum of 1 in DoDataExchange, so the sheet cannot be closed with OK.
        test::SetText(*m_general.GetDlgItem(1001), "0");
        // Enter in a page's field presses the sheet's default button.
        test::PressKey(vk::kReturn);
        EXPECT_FALSE(s.HasEnded());
        EXPECT_EQ(test::Focus(), m_general.GetDlgItem(1001));
        // Escape closes the sheet although the field still holds the bad value. The page gets
        // OnCancel once and OnOK not at all.
        test::PressKey(vk::kEscape);
    });
    EXPECT_EQ(sheet.DoModal(), dlgid::kCancel);
    EXPECT_EQ(m_general.ok, 0);
    EXPECT_EQ(m_general.cancel, 1);
    ASSERT_EQ(m_prompts.Boxes().size(), 1u);
    EXPECT_EQ(m_prompts.Boxes()[0].request.text, "Please enter an integer between 1 and 999.");
}

TEST_F(PropertySheetTest, ApplyNowFollowsModifiedAndCancelToCloseDisablesCancel) {
    PropertySheet sheet("Sheet");
    sheet.AddPage(&m_general);
    sheet.AddPage(&m_details);
    test::OnNextModal([&](Dialog& d) {
        auto& s = static_cast<PropertySheet&>(d);
        EXPECT_FALSE(s.IsApplyEnabled());
        test::Click(*m_general.GetDlgItem(1002));
        EXPECT_TRUE(s.IsApplyEnabled());
        test::Click(*s.GetDlgItem(kIdApplyNow));
        EXPECT_EQ(m_general.ok, 1);  // Apply runs the page's OK
        // Applying clears the modified state but leaves the sheet open.
        EXPECT_FALSE(s.IsApplyEnabled());
        EXPECT_FALSE(s.HasEnded());
        m_general.CancelToClose();
        EXPECT_EQ(s.GetDlgItemText(dlgid::kOk), "Close");
        EXPECT_FALSE(s.GetDlgItem(dlgid::kCancel)->IsWindowEnabled());
        // Escape acts as Cancel, so it does nothing while that button is disabled.
        test::PressKey(vk::kEscape);
        EXPECT_FALSE(s.HasEnded());
        test::Click(*s.GetDlgItem(dlgid::kOk));
    });
    EXPECT_EQ(sheet.DoModal(), dlgid::kOk);
    // OnOK ran once for Apply Now and once for the button now labelled Close, which keeps the id
    // kOk.
    EXPECT_EQ(m_general.ok, 2);
}

TEST_F(PropertySheetTest, APageOpensANestedSheetOwnedByItsSheet) {
    PropertySheet outer("Outer");
    outer.AddPage(&m_general);
    TestPage inner(603);
    int nested = 0;
    // The nested DoModal runs inside the click on the More button, so the click does not return
    // until the nested sheet has ended.
    m_general.onMore = [&]() {
        PropertySheet sheet("Participant Selection", m_general.GetSheet());
        sheet.AddPage(&inner);
        nested = sheet.DoModal();
    };
    test::OnNextModal([&](Dialog& d) {
        // This hook is set while the outer sheet is already open, so it serves the nested one.
        test::OnNextModal([&](Dialog& n) {
            EXPECT_EQ(n.GetWindowText(), "Participant Selection");
            EXPECT_EQ(test::ModalStack().size(), 2u);
            test::SetText(*inner.GetDlgItem(1021), "x");
            test::Click(*n.GetDlgItem(dlgid::kOk));
        });
        test::Click(*m_general.GetDlgItem(1003));
        // OK in the nested sheet ended that sheet alone; the outer one is still open and is then
        // cancelled by itself.
        EXPECT_FALSE(d.HasEnded());
        test::Click(*d.GetDlgItem(dlgid::kCancel));
    });
    EXPECT_EQ(outer.DoModal(), dlgid::kCancel);
    EXPECT_EQ(nested, dlgid::kOk);
    EXPECT_EQ(inner.ok, 1);
    EXPECT_EQ(m_general.ok, 0);
}

TEST_F(PropertySheetTest, WizardStepsWithNextAndEndsWithFinish) {
    PropertySheet sheet("Wizard");
    sheet.AddPage(&m_general);
    sheet.AddPage(&m_details);
    sheet.SetWizardMode();
    test::OnNextModal([&](Dialog& d) {
        auto& s = static_cast<PropertySheet&>(d);
        // In wizard mode the sheet has no tab control, so pages change through the buttons or
        // SetActivePage.
        EXPECT_EQ(s.GetDlgItem(kIdSheetTabs), nullptr);
        test::Click(*s.GetDlgItem(kIdWizardNext));
        EXPECT_EQ(s.GetActivePage(), &m_details);
        // The page chooses its buttons: asking for Finish shows it and hides Next, though both
        // controls exist.
        s.SetWizardButtons(pswizb::kBack | pswizb::kFinish);
        EXPECT_TRUE(s.GetDlgItem(kIdWizardFinish)->IsWindowVisible());
        EXPECT_FALSE(s.GetDlgItem(kIdWizardNext)->IsWindowVisible());
        test::Click(*s.GetDlgItem(kIdWizardBack));
        EXPECT_EQ(s.GetActivePage(), &m_general);
        // Moves to the last page by index, without Next, which is still hidden because the buttons
        // have not been set again.
        s.SetActivePage(1);
        test::Click(*s.GetDlgItem(kIdWizardFinish));
    });
    // Finish ends the wizard with its own id rather than kOk, so callers must compare with that.
    EXPECT_EQ(sheet.DoModal(), kIdWizardFinish);
}

TEST_F(PropertySheetTest, ModelessSheetRendersToAPicture) {
    PropertySheet sheet("Workflow Definition");
    sheet.AddPage(&m_general);
    sheet.AddPage(&m_details);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.GetDlgItem(dlgid::kOk), nullptr);  // no buttons
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_EQ(m_general.inits, 1);
    // The same page objects go into the next sheet, so this one gives up its windows first.
    sheet.DestroyWindow();

    // The modal form with its buttons, as a user sees it.
    PropertySheet modal("Workflow Definition");
    modal.AddPage(&m_general);
    modal.AddPage(&m_details);
    test::OnNextModal([&](Dialog& d) {
        EXPECT_TRUE(test::SaveImage(d, "property-sheet.png"));
        // Ends the modal loop directly, without pressing a button, once the picture is saved.
        d.EndDialog(dlgid::kCancel);
    });
    modal.DoModal();
}

}  // namespace
}  // namespace pf
