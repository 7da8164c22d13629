// The Cycle Times page: which groups the process's completion model and the
// template's phases offer, durations entered and refused, the explanation
// of a "Computed" box, and that only OK writes.
#include <functional>
#include <string>
#include <vector>

#include "MODEL/TemplateObject.h"
#include "WorkflowPagesFixture.h"
#include "app/common/SpinBox.h"
#include "app/common/StylePreviewButton.h"
#include "pages/WorkflowCycleTimesPage.h"
#include "platform/TestDriver.h"

namespace pagestest {
namespace {

using Group = WfCycleDlg::Group;

// Opens the workflow's sheet on the Cycle Times page, types durations or toggles the "Computed"
// boxes, and checks what the workflow holds afterwards. The acts run while the sheet is open and
// copy what they see into locals, which are checked after the sheet has ended. Stored times are
// compared as the strings built by Phase, while refused and cancelled runs compare a Snapshot
// taken before with one taken after. A second part renders single controls to pixels and judges
// their colours and frame.
class CycleTimesPageTest : public WorkflowPagesFixture {
protected:
    // A group counts as offered only if its control is both visible and enabled. A control that is
    // not found gives false instead of a failure, unlike Control().
    static bool Shown(pf::Window& page, int id) {
        pf::Window* control = pf::test::FindControl(page, id);
        return control != nullptr && control->IsWindowVisible() && control->IsWindowEnabled();
    }
    // A duration is typed only with "Computed" cleared. The box is clicked only when it is
    // checked, because a click toggles it and would otherwise turn the computing back on.
    static void Enter(WfCycleDlg& page, Group group, const char* text) {
        pf::Window& check = Control(page, WfCycleDlg::kIds[group].check);
        if (page.IsDlgButtonChecked(WfCycleDlg::kIds[group].check) != 0) pf::test::Click(check);
        ASSERT_TRUE(pf::test::SetText(Control(page, WfCycleDlg::kIds[group].duration), text));
    }
    // Every negotiation state of the request protocol marked by the
    // template as left out.
    void DropNegotiation() {
        WfFSM& machine = quickRequest->GetStateMachine();
        uint16_t count = 0;
        // The call fills count, which is the length of the returned list. The check below stops a
        // machine without such states, where the loop would mark nothing and the test would prove
        // nothing.
        CodeList states = machine.GetStatesOfStatus(machine.GetNegotiationStatus(), count);
        ASSERT_GT(count, 0);
        for (uint16_t i = 0; i < count; ++i)
            quickRequest->SetEntryValue(1, 1, states[i], TemplateObject::kStateEntry, 0);
        // The entries were marked on quickRequest; making it the base of the order's template ties
        // them to the workflow whose page is opened.
        order->GetTemplate().SetBaseTemplate(quickRequest);
    }
    // Gives one phase as "days:hours:minutes" and its origin, for example "1:2:3 set" or "0:0:0
    // computed", so that a mismatch prints all four values at once.
    static std::string Phase(WfWorkflow& w, int phase) {
        const CycleTime* t = w.GetSpecifiedTimes().GetPhase(phase);
        return std::to_string(t->GetDays()) + ":" + std::to_string(t->GetHours()) + ":" +
               std::to_string(t->GetMinutes()) + (t->GetSpecified() != 0 ? " set" : " computed");
    }
};

// One row: the process's completion model, whether negotiation is left out, and the groups and
// label the page must then show.
struct ArrangeCase {
    int32_t completionModel;
    bool dropNegotiation;
    bool completionShown, minimumShown, negotiationShown;
    const char* minimumLabel;
};

TEST_F(CycleTimesPageTest, TheCompletionModelAndTheTemplateChooseTheGroups) {
    // The order matters: DropNegotiation is not undone, so its row has to stay last. Model 1
    // offers Completion and model 0 Minimum; without negotiation, model 1 offers Minimum too,
    // under the shorter label.
    const ArrangeCase cases[] = {
        {1, false, true, false, true, "&Minimum Performance:"},
        {0, false, false, true, true, "&Minimum Performance:"},
        {1, true, false, true, false, "Perfor&mance:"},
    };
    for (const ArrangeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.completionModel) +
                     (c.dropNegotiation ? " no negotiation" : ""));
        process->SetInputCompletion(c.completionModel);
        if (c.dropNegotiation) DropNegotiation();
        bool completion = false, minimum = false, negotiation = false;
        std::string label;
        OpenSheet(2, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<WfCycleDlg>(sheet);
            completion = Shown(page, WfCycleDlg::kIds[WfCycleDlg::kCompletion].check);
            minimum = Shown(page, WfCycleDlg::kIds[WfCycleDlg::kMinimum].check);
            negotiation = Shown(page, WfCycleDlg::kIds[WfCycleDlg::kNegotiation].check);
            label = page.GetDlgItemText(WfCycleDlg::kIds[WfCycleDlg::kMinimum].label);
            if (c.dropNegotiation) Shot(sheet, "workflow-cycle-times-no-negotiation.png");
            Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_EQ(completion, c.completionShown);
        EXPECT_EQ(minimum, c.minimumShown);
        EXPECT_EQ(negotiation, c.negotiationShown);
        EXPECT_EQ(label, c.minimumLabel);
    }
}

TEST_F(CycleTimesPageTest, OkStoresTheEnteredDurationsAndTheComputedOnesCleared) {
    std::string explanation;
    bool completionHighlighted = false;
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfCycleDlg>(sheet);
        Enter(page, WfCycleDlg::kPreparation, "1 days 2 hours 3 mins");
        Enter(page, WfCycleDlg::kCompletion, "4 days 0 hours 30 mins");
        // The minimum performance control is not the one read under the
        // completion model.
        page.SetDlgItemText(WfCycleDlg::kIds[WfCycleDlg::kMinimum].duration,
                            "9 days 0 hours 0 mins");
        // Completion covers two parts of the preview, 1 and 2, and both must be lit. This is read
        // before the Acceptance box is touched.
        completionHighlighted =
            page.GetPreview()->IsHighlighted(1) && page.GetPreview()->IsHighlighted(2);
        // Two clicks bring the box back to its first state, so no duration is entered for
        // Acceptance, yet the explanation has changed to its text.
        pf::test::Click(Control(page, WfCycleDlg::kIds[WfCycleDlg::kAcceptance].check));
        pf::test::Click(Control(page, WfCycleDlg::kIds[WfCycleDlg::kAcceptance].check));
        explanation = page.GetDlgItemText(WfCycleDlg::kExplanation);
        Shot(sheet, "workflow-cycle-times.png");
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_TRUE(completionHighlighted);
    EXPECT_EQ(explanation, "Time for declaring satisfaction after the request is completed.");
    EXPECT_EQ(Phase(*order, 1), "1:2:3 set");
    // The 9 days put into the Minimum control must not turn up here or in another phase.
    // Completion goes to phase 3, so "4 days 0 hours 30 mins" reads "4:0:30 set".
    EXPECT_EQ(Phase(*order, 2), "0:0:0 computed");
    EXPECT_EQ(Phase(*order, 3), "4:0:30 set");
    EXPECT_EQ(Phase(*order, 4), "0:0:0 computed");
}

TEST_F(CycleTimesPageTest, AnUnreadableDurationKeepsThePageOpenAndWritesNothing) {
    const WorkflowSnapshot before = Snapshot();
    pf::PromptScript script;
    // Two message boxes are expected, one for the refused page switch and one for the refused OK.
    // Cancel checks nothing and adds none.
    script.Answer(pf::IDOK).Answer(pf::IDOK);
    int activeAfterSwitch = -1;
    bool stayedOpen = false;
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfCycleDlg>(sheet);
        Enter(page, WfCycleDlg::kPreparation, "soon");
        sheet.SetActivePage(2);
        // The switch to index 2 is refused, so the index stays 1, which is this page: OpenSheet
        // counts from 1, the sheet's indices from 0.
        activeAfterSwitch = sheet.GetActiveIndex();
        Press(sheet, pf::psbtn::kOk);
        // Must be asked between OK and Cancel, since Cancel ends the sheet in any case.
        stayedOpen = !sheet.HasEnded();
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(activeAfterSwitch, 1);
    EXPECT_TRUE(stayedOpen);
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Invalid cycle time value.");
    EXPECT_EQ(script.Boxes()[0].request.caption, "Error");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CycleTimesPageTest, LeavingThePageAndCancellingKeepsTheWorkflowAsItWas) {
    const WorkflowSnapshot before = Snapshot();
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfCycleDlg>(sheet);
        Enter(page, WfCycleDlg::kPreparation, "3 days 0 hours 0 mins");
        // This duration is readable, so the page lets go, unlike with "soon". The page keeps the
        // entry to itself and the workflow stays untouched.
        ASSERT_TRUE(sheet.SetActivePage(2));
        ASSERT_TRUE(sheet.SetActivePage(1));
        // Coming back shows what was entered, not the workflow's.
        EXPECT_EQ(page.GetDlgItemText(WfCycleDlg::kIds[WfCycleDlg::kPreparation].duration),
                  "3 days 0 hours 0 mins");
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace pagestest

namespace pagestest {
namespace {

// Pixels of a control as it draws itself.
struct Picture {
    // The pixels lie row by row from the top, so At(3, 2) in a picture 40 wide is px[83]. At does
    // not check its arguments; x and y must lie inside width and height.
    std::vector<pf::ColorRef> px;
    int width = 0, height = 0;
    int Count(const std::function<bool(int, int, int)>& pred) const {
        int n = 0;
        for (pf::ColorRef c : px)
            if (pred(pf::RedOf(c), pf::GreenOf(c), pf::BlueOf(c))) ++n;
        return n;
    }
    pf::ColorRef At(int x, int y) const { return px[static_cast<size_t>(y * width + x)]; }
};
Picture Render(pf::Window& w) {
    Picture p;
    EXPECT_TRUE(pf::test::RenderPixels(w, p.px, p.width, p.height));
    return p;
}

using CycleTimesLookTest = CycleTimesPageTest;

// The values the page works out stand in blue; a duration box shown by
// clearing "Computed" is framed and holds a duration to edit.
TEST_F(CycleTimesLookTest, ComputedValuesAreBlueAndADurationBoxIsFramedAndFilled) {
    int blue = 0, black = 0;
    std::string shownText;
    int framed = 0, frameWidth = 0;
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfCycleDlg>(sheet);
        pf::Window& value = Control(page, WfCycleDlg::kIds[WfCycleDlg::kPreparation].value);
        // An empty value would draw no text and leave the pixel counts without meaning.
        ASSERT_FALSE(value.GetWindowText().empty());
        const Picture v = Render(value);
        // Pure blue (0, 0, 255) counts here, a pale edge pixel such as (128, 128, 255) does not.
        // For black, (0, 0, 0) counts, while a dark blue (0, 0, 120) is kept out by the limit on
        // blue.
        blue = v.Count([](int r, int g, int b) { return b > 160 && r < 100 && g < 100; });
        black = v.Count([](int r, int g, int b) { return r + g + b < 150 && b < 100; });
        const WfCycleDlg::GroupIds ids = WfCycleDlg::kIds[WfCycleDlg::kPreparation];
        // The single click below opens the duration box only if the group starts as computed.
        ASSERT_NE(page.IsDlgButtonChecked(ids.check), 0);
        pf::test::Click(Control(page, ids.check));
        pf::Window& box = Control(page, ids.duration);
        shownText = box.GetWindowText();
        const Picture d = Render(box);
        // The frame: the box's top row is drawn darker than the ground of
        // its field, along most of its width.
        frameWidth = d.width;
        const pf::ColorRef ground = d.At(d.width / 2, d.height / 2 + 1);
        for (int x = 0; x < d.width; ++x) {
            const pf::ColorRef c = d.At(x, 0);
            // The colour sums must differ by more than 60. On a white ground of 765 a grey of 200
            // (sum 600) counts as frame, a near white of 240 (sum 720) does not.
            if (pf::RedOf(c) + pf::GreenOf(c) + pf::BlueOf(c) + 60 <
                pf::RedOf(ground) + pf::GreenOf(ground) + pf::BlueOf(ground))
                ++framed;
        }
        Shot(sheet, "workflow-cycle-times-first-box.png");
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_GT(blue, 10) << "the computed value is not drawn in blue";
    EXPECT_EQ(black, 0) << "the computed value has black text";
    // Unfilled values would add up to -3, so they cannot pass for the duration of zero that the
    // box must hold.
    int days = -1, hours = -1, mins = -1;
    EXPECT_TRUE(ParseDuration(shownText, nullptr, days, hours, mins, 8)) << "'" << shownText << "'";
    EXPECT_EQ(days + hours + mins, 0);
    EXPECT_GT(framed, frameWidth / 2) << "the duration box has no frame";
}

}  // namespace
}  // namespace pagestest
