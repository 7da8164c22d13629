// The Styles page: the iconic and phased groups, the icon list's name, a
// template that forces its style, the labels shown, the loop picture, and
// that only OK writes.
#include <string>

#include "WorkflowPagesFixture.h"
#include "app/common/StylePreviewButton.h"
#include "pages/WorkflowStylesPage.h"
#include "platform/ComboBox.h"
#include "platform/ListBox.h"

namespace pagestest {
namespace {

// Every test opens the property sheet, works the styles page through its controls and closes the
// sheet with OK or Cancel, then compares the workflow or the values noted while the sheet was
// open.
class StylesPageTest : public WorkflowPagesFixture {
protected:
    // A control that cannot be found counts as not visible, so a false result covers both a hidden
    // control and an absent one.
    static bool Visible(pf::Window& page, int id) {
        pf::Window* control = pf::test::FindControl(page, id);
        return control != nullptr && control->IsWindowVisible();
    }
};

TEST_F(StylesPageTest, IconicAndPhasedShowTheirOwnGroups) {
    // Each flag starts at the opposite of the value expected below. An ASSERT inside the lambda
    // returns only from the lambda, so if it stops early, the flags it did not reach still fail
    // the checks after the sheet has closed.
    bool phasedLists = false, iconicLists = true, fontEnabled = false;
    bool phasedAfter = true, iconicAfter = false, fontAfter = true;
    bool listsBack = false;
    OpenSheet(4, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfStylesDlg>(sheet);
        phasedLists =
            Visible(page, WfStylesDlg::kPatternLists[0]) && Visible(page, WfStylesDlg::kPreview);
        iconicLists = Visible(page, WfStylesDlg::kIconList);
        fontEnabled = Control(page, WfStylesDlg::kCycleFont).IsWindowEnabled();
        // Index 2 names the same phase in the list, in the preview and, after OK, in the workflow.
        // Choosing "Red" must reach the preview at once as colour 12, before anything is written.
        auto& colour = dynamic_cast<pf::ComboBox&>(Control(page, WfStylesDlg::kColourLists[2]));
        ASSERT_TRUE(pf::test::ChooseEntry(colour, "Red"));
        EXPECT_EQ(page.GetPreview()->GetColour(2), 12);
        EXPECT_TRUE(page.GetPreview()->IsHighlighted(2));
        Shot(sheet, "workflow-styles-phased.png");
        pf::test::Click(Control(page, WfStylesDlg::kIconic));
        phasedAfter = Visible(page, WfStylesDlg::kPatternLists[0]);
        iconicAfter =
            Visible(page, WfStylesDlg::kIconList) && Visible(page, WfStylesDlg::kBackground);
        fontAfter = Control(page, WfStylesDlg::kCycleFont).IsWindowEnabled();
        auto& icons = dynamic_cast<pf::ListBox&>(Control(page, WfStylesDlg::kIconList));
        // Entries count from 0 but the names and the stored icon kind count from 1: entry 2 reads
        // "Internal Bitmap # 3" and OK stores kind 3.
        ASSERT_TRUE(pf::test::ChooseEntry(icons, 2));
        EXPECT_EQ(page.GetDlgItemText(WfStylesDlg::kIconName), "Internal Bitmap # 3");
        Shot(sheet, "workflow-styles-iconic.png");
        // Going back to phased shows that the switch works in both directions. The last list,
        // index 3, is read here, where the earlier checks read the first.
        pf::test::Click(Control(page, WfStylesDlg::kPhased));
        listsBack = Visible(page, WfStylesDlg::kPatternLists[3]);
        // The page must be on iconic again before OK, because the display mode expected afterwards
        // is kIcon. The phase colour chosen earlier is still expected to be written, although its
        // group is hidden by then.
        pf::test::Click(Control(page, WfStylesDlg::kIconic));
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_TRUE(phasedLists);
    EXPECT_FALSE(iconicLists);
    EXPECT_TRUE(fontEnabled);
    EXPECT_FALSE(phasedAfter);
    EXPECT_TRUE(iconicAfter);
    EXPECT_FALSE(fontAfter);
    EXPECT_TRUE(listsBack);
    EXPECT_EQ(order->GetDisplayMode(), WfWorkflow::kIcon);
    EXPECT_EQ(order->GetIconKind(), 3);
    EXPECT_EQ(order->GetIconFile().Str(), "");
    EXPECT_EQ(order->GetPhaseColour(2), 12);
    // The cycle font button is only checked for being enabled and is not clicked, so no font
    // limits are recorded.
    EXPECT_EQ(services_.fontLimits.size(), 0u);
}

TEST_F(StylesPageTest, ATemplateThatForcesItsStyleTakesTheChoiceAway) {
    // Both styles are forced in turn, since the choice has to disappear whichever one the template
    // imposes.
    for (int32_t style : {0, 1}) {
        SCOPED_TRACE(style);
        quickRequest->SetForceStyle(1);
        quickRequest->SetStyle(style);
        order->GetTemplate().SetBaseTemplate(quickRequest);
        bool radios = true, styleLabel = true, iconList = true, iconLabel = false;
        OpenSheet(4, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<WfStylesDlg>(sheet);
            EXPECT_TRUE(page.IsStyleForced());
            // Joined with "or", so a single radio button left showing is enough to fail the test.
            radios = Visible(page, WfStylesDlg::kIconic) || Visible(page, WfStylesDlg::kPhased);
            styleLabel = Visible(page, WfStylesDlg::kStyleLabel);
            iconList = Visible(page, WfStylesDlg::kIconList);
            // The click goes to a radio button that is expected to be hidden. The icon label read
            // after it must still follow the template: hidden for style 0, shown for style 1.
            pf::test::Click(Control(page, WfStylesDlg::kIconic));
            iconLabel = Visible(page, WfStylesDlg::kIconLabel);
            if (style == 0) Shot(sheet, "workflow-styles-forced.png");
            Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_FALSE(radios);
        EXPECT_FALSE(styleLabel);
        EXPECT_FALSE(iconList);
        EXPECT_EQ(iconLabel, style == 1);
    }
    // A force value of 0 forces nothing.
    quickRequest->SetForceStyle(0);
    // The template keeps style 1 from the last pass of the loop and is still the base of the
    // order, so only the force value differs from the case before. The flag starts false, so the
    // radio button has to be seen to pass.
    bool radios = false;
    OpenSheet(4, [&](pf::PropertySheet& sheet) {
        radios = Visible(PageOf<WfStylesDlg>(sheet), WfStylesDlg::kIconic);
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_TRUE(radios);
}

TEST_F(StylesPageTest, ClearingTitleHidesTheTitleLabelAfterOk) {
    // The title label is dereferenced on the next line, so the test has to stop here if the loop
    // has none.
    ASSERT_NE(loop->GetLabel(MapLoop::kTitle), nullptr);
    // Shown is set explicitly so that the check box starts ticked and the click below clears it,
    // whatever the loop began with.
    loop->GetLabel(MapLoop::kTitle)->GetModel()->SetShown(1);
    OpenSheet(4, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfStylesDlg>(sheet);
        EXPECT_EQ(page.IsDlgButtonChecked(WfStylesDlg::kLabelChecks[MapLoop::kTitle]), 1);
        // A check box takes the click on its box or its text, as a user
        // clicks it; the middle of a wide box with a short text is neither.
        pf::Window& title = Control(page, WfStylesDlg::kLabelChecks[MapLoop::kTitle]);
        ASSERT_TRUE(pf::test::ClickAt(title, pf::Point{8, title.GetClientRect().bottom / 2}));
        EXPECT_EQ(page.IsDlgButtonChecked(WfStylesDlg::kLabelChecks[MapLoop::kTitle]), 0);
        Press(sheet, pf::psbtn::kOk);
    });
    // The model's flag and the label's own visibility are read separately, because OK has to
    // update the label on the map as well as the stored setting.
    EXPECT_EQ(loop->GetLabel(MapLoop::kTitle)->GetModel()->GetShown(), 0);
    EXPECT_EQ(loop->GetLabel(MapLoop::kTitle)->IsVisible(), 0);
}

TEST_F(StylesPageTest, CancelLeavesTheWorkflowAsItWasTheIconIncluded) {
    // Taken before the sheet opens, so that the page's opening is covered by the comparison along
    // with the choices made on it.
    const WorkflowSnapshot before = Snapshot();
    OpenSheet(4, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfStylesDlg>(sheet);
        pf::test::Click(Control(page, WfStylesDlg::kIconic));
        auto& icons = dynamic_cast<pf::ListBox&>(Control(page, WfStylesDlg::kIconList));
        // The icon and the background pattern are both changed after switching to iconic, so there
        // are pending choices for Cancel to drop.
        ASSERT_TRUE(pf::test::ChooseEntry(icons, 5));
        auto& pattern = dynamic_cast<pf::ComboBox&>(Control(page, WfStylesDlg::kBackground));
        ASSERT_TRUE(pf::test::ChooseEntry(pattern, "Cross Hatch"));
        pf::test::Click(Control(page, WfStylesDlg::kLabelChecks[MapLoop::kCustomer]));
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace pagestest
