// The two control wrappers of property pages, in a sheet as a user meets
// them: Enter in a description field presses the sheet's default button and
// Tab leaves it; a focus-reporting button tells its page when it gains and
// loses the focus, before any click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/DialogEdit.h"
#include "app/common/DialogHelpers.h"
#include "app/common/NotifyButton.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"

namespace {

// Opens a one-page property sheet built from the dialog script below and drives it with simulated
// typing and keys. Each test makes its own page and queues its checks with OnNextModal before
// DoModal, because DoModal returns only when the sheet has ended. The page attaches its two
// wrapper controls to items of the template and leaves the other items plain, so wrapped and plain
// controls can be compared in the same dialog. What the page recorded can still be read after the
// sheet closes.
constexpr const char* kScript = R"RC(
700 DIALOGEX 0, 0, 200, 110
STYLE WS_CHILD | WS_CAPTION
CAPTION "General"
FONT 8, "Helv"
BEGIN
    EDITTEXT        1001, 7, 7, 180, 40, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL
    EDITTEXT        1002, 7, 50, 180, 40, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL
    PUSHBUTTON      "&Customer...", 1006, 7, 92, 60, 14
    EDITTEXT        1076, 70, 92, 117, 12
END
)RC";

// Parses the script on the first call and returns the same template from then on. The set is
// static as well, because the template found in it is kept by pointer.
const pf::DialogTemplate& PageTemplate() {
    static pf::ResourceSet set;
    static const pf::DialogTemplate* t = nullptr;
    if (t == nullptr) {
        std::string error;
        EXPECT_TRUE(set.Parse(kScript, "page.rc", &error)) << error;
        t = set.FindDialog(pf::ResId(700));
    }
    return *t;
}

class DescriptionPage : public pf::PropertyPage {
public:
    DescriptionPage() : pf::PropertyPage(PageTemplate()), m_font(CreateDialogFont()) {}
    DialogEdit description;
    NotifyButton customer;
    std::vector<unsigned> buttonCodes;
    int okCalls = 0;
    bool OnInitDialog() override {
        pf::PropertyPage::OnInitDialog();
        // Subclassing needs controls that already exist, so it happens here and not in the
        // constructor. The font is set afterwards and reaches wrapped and plain controls alike.
        description.SubclassDlgItem(1001, this);
        customer.SubclassDlgItem(1006, this);
        SetDialogFont(*this, m_font.get());
        return true;
    }
    bool OnCommand(pf::WParam w, pf::LParam l) override {
        // Keeps the notification codes of the button in order of arrival; the base class still
        // sees the command.
        if (pf::LoWord(w) == 1006) buttonCodes.push_back(pf::HiWord(w));
        return pf::PropertyPage::OnCommand(w, l);
    }
    void OnOK() override { ++okCalls; }

private:
    // Owned by the page, since the controls are given only the raw pointer.
    std::unique_ptr<pf::Font> m_font;
};

TEST(DialogEdit, LeavesEnterAndTabToTheDialog) {
    DescriptionPage page;
    pf::PropertySheet sheet("Workflow Definition");
    sheet.AddPage(&page);
    pf::test::OnNextModal([&](pf::Dialog& s) {
        EXPECT_EQ(page.description.GetFont(), page.GetDlgItem(1076)->GetFont());
        // The field that keeps its keys takes a line break.
        pf::test::SetFocus(*page.GetDlgItem(1002));
        pf::test::Type("a");
        pf::test::PressKey(pf::vk::kReturn);
        // Field 1001 has the same styles as this one, so its different handling of Enter below
        // comes from DialogEdit.
        EXPECT_EQ(page.GetDlgItemText(1002), "a\r\n");
        // The dialog edit types characters but hands Tab and Enter on.
        pf::test::SetFocus(page.description);
        pf::test::Type("Notes");
        pf::test::PressKey(pf::vk::kTab);
        EXPECT_EQ(pf::test::Focus(), page.GetDlgItem(1002));
        pf::test::SetFocus(page.description);
        pf::test::PressKey(pf::vk::kReturn);
        // Enter added no line break to the text; it went to the default button, which ended the
        // sheet.
        EXPECT_EQ(page.description.GetWindowText(), "Notes");
        EXPECT_TRUE(s.HasEnded());
    });
    EXPECT_EQ(sheet.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(page.okCalls, 1);
}

TEST(NotifyButton, ReportsGainingAndLosingTheFocusBeforeAnyClick) {
    DescriptionPage page;
    pf::PropertySheet sheet("Workflow Definition");
    sheet.AddPage(&page);
    pf::test::OnNextModal([&](pf::Dialog& s) {
        pf::test::SetFocus(*page.GetDlgItem(1076));
        // Setting the focus up may already have produced codes, so the list is emptied to leave
        // just those of the two Tab presses. The button comes right before 1076 in the template,
        // so Shift+Tab reaches it and Tab leaves it again.
        page.buttonCodes.clear();
        pf::test::PressKey(pf::vk::kTab, pf::mk::kShift);
        EXPECT_EQ(pf::test::Focus(), &page.customer);
        EXPECT_EQ(page.buttonCodes, (std::vector<unsigned>{pf::bn::kSetFocus}));
        pf::test::PressKey(pf::vk::kTab);
        EXPECT_EQ(pf::test::Focus(), page.GetDlgItem(1076));
        EXPECT_EQ(page.buttonCodes, (std::vector<unsigned>{pf::bn::kSetFocus, pf::bn::kKillFocus}));
        s.EndDialog(pf::dlgid::kCancel);
    });
    sheet.DoModal();
}

}  // namespace
