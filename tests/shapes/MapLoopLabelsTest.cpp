// The five labels of a workflow loop and its cycle-time texts: making and
// finding the labels, their places and fitting, the masks, showing and
// hiding, the link labels, and the texts drawn in and round the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LoopFixture.h"
#include "MODEL/WfLabel.h"

using namespace looptest;

namespace {

using MapLoopLabelsTest = LoopFixture;

// Makes a loop, changes its workflow or the models of its labels, runs one layout step, and reads
// the labels back to see what moved. LayoutLabels takes a port and four masks with one bit for
// each label; the first mask lets texts change and the second lets places change. A change in the
// workflow does not reach the labels by itself, so several tests move or rename the workflow first
// and then watch which mask lets the change through. The fixture's view outlives the fonts and
// links that tests lend to it, so the tests take them back at their end.
pf::Point CentreOf(MapShape* shape) {
    VLocation at;
    shape->GetModel()->GetPosition(at);
    return pf::Point{at.GetX(), at.GetY()};
}

// What a rectangle of that size keeps of it when set about a centre (an odd
// size loses a unit).
int32_t Centred(int32_t size) {
    // Asking VRectangle itself keeps the expected sizes in step with its rounding, instead of
    // repeating that rounding here.
    return VRectangle(1, 0, 0, size, size).GetRect().Width();
}

// Gives a label a fixed size through its model, so that the places expected afterwards do not
// depend on how wide a font draws the text.
void SizeLabel(MapLoopLabel* label, int16_t w, int16_t h) {
    label->GetModel()->SetWidth(w);
    label->GetModel()->SetHeight(h);
}

TEST_F(MapLoopLabelsTest, ANewLoopMakesItsFiveLabelComponentsOnce) {
    MapLoop& loop = Make();
    // Only label 0, the conditions, wraps its words; the other four stay on one line.
    const int32_t wraps[5] = {1, 0, 0, 0, 0};
    const int32_t alignments[5] = {WfFreeText::kLeft, WfFreeText::kCentered, WfFreeText::kRight,
                                   WfFreeText::kLeft, WfFreeText::kCentered};
    for (int32_t i = 0; i < MapLoop::kLabelCount; ++i) {
        SCOPED_TRACE(i);
        MapLoopLabel* label = loop.GetLabel(i);
        ASSERT_NE(label, nullptr);
        auto* model = dynamic_cast<WfLabel*>(label->GetModel());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetType(), WfComponent::kLoopLabel);
        EXPECT_EQ(model->GetOwnerId(), workflow->GetId());
        // The workflow keeps the id of each label's component. This link is what has to survive
        // for a later loop of the same workflow to find the labels instead of making new ones.
        EXPECT_EQ(workflow->GetLabelId(i), model->GetId());
        EXPECT_EQ(process.FindComponent(model->GetId()), model);
        EXPECT_EQ(label->GetOwner(), &loop);
        EXPECT_EQ(loop.GetLabelPosition(label), i);
        EXPECT_EQ(model->GetWordWrap(), wraps[i]);
        // The alignment of the conditions is left open here, so the first entry of the table is
        // never compared.
        if (i != MapLoop::kConditions) {
            EXPECT_EQ(model->GetAlignment(), alignments[i]);
        }
    }
    EXPECT_EQ(view.labels.size(), 5u);

    // A second loop of the same workflow (the map shown again) finds them.
    const int32_t components = process.GetComponentCount();
    // Both loops are alive at once and share the workflow and the view. The component count must
    // stand still, and the second loop must hand out the very same label objects, not equal
    // copies.
    MapLoop again(&view, workflow);
    EXPECT_EQ(process.GetComponentCount(), components);
    for (int32_t i = 0; i < MapLoop::kLabelCount; ++i)
        EXPECT_EQ(again.GetLabel(i), loop.GetLabel(i));
    std::vector<MapShape*> deferred;
    // The labels are appended in the order of their indices, conditions first and observers last.
    again.CollectDeferred(deferred);
    ASSERT_EQ(deferred.size(), 5u);
    EXPECT_EQ(deferred[0], loop.GetLabel(MapLoop::kConditions));
    EXPECT_EQ(deferred[4], loop.GetLabel(MapLoop::kObservers));
}

TEST_F(MapLoopLabelsTest, TheLabelsArePlacedRoundTheLoop) {
    MapLoop& loop = Make();
    SizeLabel(loop.GetLabel(MapLoop::kCustomer), 60, 16);
    SizeLabel(loop.GetLabel(MapLoop::kPerformer), 60, 16);
    SizeLabel(loop.GetLabel(MapLoop::kTitle), 80, 16);
    SizeLabel(loop.GetLabel(MapLoop::kObservers), 80, 20);
    // Only the mask of places is set, so the texts are not made anew and the sizes given above
    // still hold when the places are worked out.
    loop.LayoutLabels(nullptr, 0, MapLoop::kAllLabels, 0, 0);
    // The body spans 200 to 400 across and 150 to 250 down, and labels keep 5 units away from it.
    // The customer's centre is 200 - 5 - 30 = 165 and the performer's 400 + 5 + 30 = 435. The
    // title lies at 250 + 5 + 8 = 263 and ends at 271, so the observers below it come to 271 + 5 +
    // 10 = 286.
    struct Row {
        int32_t label;
        pf::Point centre;
    } rows[] = {{MapLoop::kCustomer, {165, 216}},
                {MapLoop::kPerformer, {435, 216}},
                {MapLoop::kTitle, {300, 263}},
                {MapLoop::kObservers, {300, 286}},
                {MapLoop::kConditions, {300, 200}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(CentreOf(loop.GetLabel(row.label)), row.centre);
    }
    // Iconic: the conditions stand above the icon.
    workflow->SetDisplayMode(WfWorkflow::kIcon);
    SizeLabel(loop.GetLabel(MapLoop::kConditions), 50, 20);
    // Mask 1 is the bit of the conditions alone.
    loop.LayoutLabels(nullptr, 0, 1, 0, 0);
    // From the centre at 200 go half of the 42-unit icon, the gap of 5 and half of the label's
    // height of 20, which leaves 164.
    EXPECT_EQ(CentreOf(loop.GetLabel(MapLoop::kConditions)), (pf::Point{300, 200 - 21 - 5 - 10}));
}

TEST_F(MapLoopLabelsTest, AllMasksZeroChangeAndInvalidateNothing) {
    MapLoop& loop = Make();
    // Making the loop has already told the view of rectangles; without this the check for an empty
    // list would see those.
    view.invalidated.clear();
    const pf::Point before = CentreOf(loop.GetLabel(MapLoop::kTitle));
    // The workflow moves but its labels stay behind. A layout that ignored its masks would give
    // itself away by bringing the title to the new place.
    workflow->SetPosition(100, 100);
    loop.LayoutLabels(nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(view.invalidated.empty());
    EXPECT_EQ(CentreOf(loop.GetLabel(MapLoop::kTitle)), before);
}

TEST_F(MapLoopLabelsTest, TheTextMaskAloneChangesTextsButNotPlaces) {
    MapLoop& loop = Make();
    MapLoopLabel* title = loop.GetLabel(MapLoop::kTitle);
    MapLoopLabel* customer = loop.GetLabel(MapLoop::kCustomer);
    const pf::Point place = CentreOf(title);
    const pf::Point customerPlace = CentreOf(customer);
    workflow->SetName("A much longer name of the order loop");
    workflow->SetPosition(250, 150);
    loop.LayoutLabels(nullptr, MapLoop::kAllLabels, 0, 0, 0);
    // The title's text is the workflow's name with one space added at either end.
    EXPECT_EQ(title->GetModel()->GetName().Str(), " A much longer name of the order loop ");
    // The longer text must not shift the centre, and the move to (250, 150) must not show yet
    // either.
    EXPECT_EQ(CentreOf(title), place);
    EXPECT_EQ(CentreOf(customer), customerPlace);
    loop.LayoutLabels(nullptr, 0, MapLoop::kAllLabels, 0, 0);
    // The title is centred under the loop, so its x is that of the workflow whatever width the
    // text has.
    EXPECT_EQ(CentreOf(title).x, 250);
}

TEST_F(MapLoopLabelsTest, TheConditionsAreFittedInsideAPhasedLoop) {
    MapLoop& loop = Make();
    int32_t lineHeight = 0;
    // The expected heights below are built from this line height, so it has to be above zero
    // before it is used as a divisor.
    loop.MeasureText(&view.port, "x", nullptr, nullptr, &lineHeight);
    ASSERT_GT(lineHeight, 0);
    struct Row {
        const char* what;
        const char* text;
    } rows[] = {
        {"short", "Paid"},
        {"long",
         "The goods are delivered complete, on time, and in the packing the customer "
         "asked for; the invoice names the order and its lines, and it is paid "
         "within thirty days of delivery without any reminder being needed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VRectangle r;
        ASSERT_EQ(loop.ConditionsRect(&r, nullptr, row.text), 1);
        int32_t cx = 0, cy = 0, w = 0, h = 0;
        r.GetBounds(1, &cx, &cy, &w, &h);
        EXPECT_EQ(cx, 300);
        EXPECT_EQ(cy, 200);
        EXPECT_LE(w, 126 + 1);
        EXPECT_LE(h, 63 + 1);
        if (std::string(row.what) == "long") {
            EXPECT_EQ(h, Centred(63 - 63 % lineHeight + 1));
        }
    }
    VRectangle none;
    // Without a text there is no rectangle, and the call answers 0.
    EXPECT_EQ(loop.ConditionsRect(&none, nullptr, ""), 0);

    // The label takes the rectangle's size.
    workflow->GetConditions() = VString(rows[1].text);
    // All four masks name the conditions only, so text, size and place of that one label are
    // renewed together.
    loop.LayoutLabels(nullptr, 1, 1, 1, 1);
    WfComponent* conditions = loop.GetLabel(MapLoop::kConditions)->GetModel();
    EXPECT_LE(conditions->GetWidth(), 127);
    EXPECT_EQ(conditions->GetHeight(), Centred(63 - 63 % lineHeight + 1));
}

TEST_F(MapLoopLabelsTest, AtLineHeightSixteenTheConditionsAreCutToFortyEight) {
    // A font whose lines are 16 high.
    std::unique_ptr<MapFont> font;
    // Line heights differ between machines, so sizes 8 to 14 are tried until one gives 16; if none
    // does, the test is skipped and not failed.
    for (int32_t size = 8; size <= 14 && font == nullptr; ++size) {
        auto candidate = std::make_unique<MapFont>("Arial", size);
        view.port.SetFont(candidate.get());
        int32_t h = 0;
        view.port.GetTextSize("x", nullptr, &h);
        // The port lets go of the candidate before the next round can destroy it. A font that fits
        // is moved to the outer pointer and stays the same object.
        view.port.DeselectFont();
        if (h == 16) font = std::move(candidate);
    }
    if (font == nullptr) GTEST_SKIP() << "no font here has lines 16 high";
    view.port.SetFont(font.get());
    int32_t lineHeight = 0;
    MapLoop& loop = Make();
    loop.MeasureText(&view.port, "x", nullptr, nullptr, &lineHeight);
    // The loop's own measurement has to agree with the port's, or the number expected below would
    // not apply.
    if (lineHeight != 16) {
        view.port.DeselectFont();
        GTEST_SKIP() << "no font here has lines 16 high";
    }
    VRectangle r;
    ASSERT_EQ(loop.ConditionsRect(&r, &view.port,
                                  "one two three four five six seven eight nine ten eleven twelve "
                                  "thirteen fourteen fifteen sixteen seventeen eighteen nineteen"),
              1);
    int32_t w = 0, h = 0;
    r.GetBounds(1, nullptr, nullptr, &w, &h);
    // 63 % 16 = 15, and 63 - 15 = 48 leaves room for exactly three lines.
    EXPECT_EQ(h, Centred(48 + 1));
    // The font dies with this test while the port lives on in the fixture, so it must not stay
    // selected.
    view.port.DeselectFont();
}

TEST_F(MapLoopLabelsTest, LabelsAreShownHiddenAndToggledByMask) {
    MapLoop& loop = Make();
    // The second argument is the new state: 0 hides, 1 shows and -1 turns the present state round.
    // Labels whose bit is not in the mask keep theirs.
    loop.SetLabelsShown(1 << MapLoop::kCustomer | 1 << MapLoop::kTitle, 0);
    EXPECT_EQ(loop.GetLabel(MapLoop::kCustomer)->GetModel()->GetShown(), 0);
    EXPECT_EQ(loop.GetLabel(MapLoop::kTitle)->GetModel()->GetShown(), 0);
    // Read before the toggle, so that the check below holds whichever state the observers started
    // in.
    const int16_t observers = loop.GetLabel(MapLoop::kObservers)->GetModel()->GetShown();
    loop.SetLabelsShown(1 << MapLoop::kTitle, -1);
    EXPECT_NE(loop.GetLabel(MapLoop::kTitle)->GetModel()->GetShown(), 0);
    EXPECT_EQ(loop.GetLabel(MapLoop::kObservers)->GetModel()->GetShown(), observers);
    loop.SetLabelsShown(MapLoop::kAllLabels, 1);
    for (int32_t i = 0; i < MapLoop::kLabelCount; ++i)
        EXPECT_EQ(loop.GetLabel(i)->GetModel()->GetShown(), 1);
}

TEST_F(MapLoopLabelsTest, TheLinksLabelsAreRefreshedAtTheirEndAtTheLoop) {
    MapLoop& loop = Make();
    WfLabel outModel("", WfComponent::kLoopLabel), inModel("", WfComponent::kLoopLabel);
    RecordingLink out(&view, &outModel), in(&view, &inModel);
    // The lists tell the loop which of its ends a link has here. A link in view.from is updated
    // with the value 1, a link in view.to with 2, for texts and for places alike.
    view.from = {&out};
    view.to = {&in};
    loop.UpdateLinkLabelTexts();
    ASSERT_EQ(out.updates.size(), 1u);
    EXPECT_EQ(out.updates[0].text, 1);
    ASSERT_EQ(in.updates.size(), 1u);
    EXPECT_EQ(in.updates[0].text, 2);

    // With 1 as the second argument the links are attached anew before their labels are placed:
    // true marks the link that leaves the loop, false the one that arrives.
    loop.UpdateLinkLabelPositions(&view.port, 1);
    EXPECT_EQ(out.reattached, std::vector<bool>{true});
    EXPECT_EQ(in.reattached, std::vector<bool>{false});
    EXPECT_EQ(out.reroutes, 1);
    EXPECT_EQ(out.updates.back().position, 1);
    EXPECT_EQ(in.updates.back().position, 2);
    loop.UpdateLinkLabelPositions(&view.port, 0);
    // With 0 no link is attached again, so the record keeps its single entry.
    EXPECT_EQ(out.reattached.size(), 1u);
    // Both links are locals of this test, and the view would otherwise be left with pointers to
    // them after they are gone.
    view.from.clear();
    view.to.clear();
}

TEST_F(MapLoopLabelsTest, PhaseTimesCarryTheMarkerWhenFlagged) {
    MapLoop& loop = Make();
    CycleTime time;
    time.Set(2, 3, 5);
    std::string text;
    // The marker stands in a string literal of its own because a hex escape takes in every hex
    // digit that follows; written together, the 2 of the time would become part of it.
    struct Row {
        int32_t flag;
        bool shown;
        const char* text;
    } rows[] = {{0, true, "2:3:5"},
                {1, true,
                 "\xBB"
                 "2:3:5"},
                {0x4000, false, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flag);
        // The string is used again in each round. Cleared first, it proves in the last row that a
        // time which is not shown adds no text.
        text.clear();
        EXPECT_EQ(loop.PhaseTimeText(time, row.flag, &text), row.shown);
        EXPECT_EQ(text, row.text);
    }
}

TEST_F(MapLoopLabelsTest, CycleTimesEnlargeTheBoundsOnlyWhenShown) {
    MapLoop& loop = Make();
    VRectangle outer, bounds;
    loop.GetOuterRect(&outer);
    // The bounds grow only when bit 1 of the option and the view's switch are both set. Option 2
    // with the switch on stays small, while option 3 contains the bit and grows.
    struct Row {
        uint16_t option;
        int32_t viewSwitch;
        bool larger;
    } rows[] = {{2, 0, false}, {2, 1, false}, {1, 0, false},
                {1, 1, true},  {3, 1, true},  {0, 1, false}};
    for (const Row& row : rows) {
        // Option and switch are put into one number for the trace: 31 means option 3 with the
        // switch at 1.
        SCOPED_TRACE(row.option * 10 + row.viewSwitch);
        process.GetDisplayOptions().CycleTimes = row.option;
        view.cycleSwitch = row.viewSwitch;
        loop.ComputeBounds(&bounds);
        if (row.larger)
            EXPECT_GT(bounds.GetRect().Width(), outer.GetRect().Width());
        else
            EXPECT_EQ(bounds.GetRect(), outer.GetRect());
    }
}

TEST_F(MapLoopLabelsTest, TheTotalIsGreyOnTheScreen) {
    MapLoop& loop = Make();
    process.GetDisplayOptions().CycleTimes = 2;
    VRectangle total;
    loop.TotalTimeRect(&total);
    int32_t cx = 0, cy = 0, w = 0, h = 0;
    total.GetBounds(1, &cx, &cy, &w, &h);
    EXPECT_EQ(cx, 300);
    // The total sits in the middle of the upper half of the body, halfway between 150 and 200.
    EXPECT_EQ(cy, 175);
    EXPECT_EQ(w, Centred(200 - 12 + 1));
    EXPECT_EQ(h, Centred(33 + 1));
    loop.Draw(&view.port, nullptr);
    int grey = 0;
    const pf::Rect r = total.GetRect();
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (view.Pixel(x, y) == MapColor(8)) ++grey;
    EXPECT_GT(grey, 5);
}

TEST_F(MapLoopLabelsTest, WithALabelMissingTheLayoutDoesNothing) {
    MapLoop& loop = Make();
    MapLoopLabel* title = loop.GetLabel(MapLoop::kTitle);
    const pf::Point place = CentreOf(title);
    workflow->SetPosition(100, 100);
    // A loop made without a view has no labels: its layout changes nothing.
    MapLoop unlabelled(nullptr, workflow);
    EXPECT_EQ(unlabelled.GetLabel(MapLoop::kTitle), nullptr);
    // -1 sets every bit of all four masks. The workflow has moved and is shared with the first
    // loop, so a layout that reached its labels by that way would shift the title.
    unlabelled.LayoutLabels(nullptr, -1, -1, -1, -1);
    EXPECT_EQ(CentreOf(title), place);
}

TEST_F(MapLoopLabelsTest, TextsMeasuredWithoutMetricsAreKeptWithoutDividingByZero) {
    MapLoop& loop = Make();
    // A port that cannot be opened reads no line height.
    MapPort closed(static_cast<pf::Window*>(nullptr));
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int32_t lineHeight = -1;
    loop.MeasureText(&closed, "x", nullptr, nullptr, &lineHeight);
    EXPECT_EQ(lineHeight, 0);
    VRectangle r;
    for (int32_t phase = 1; phase <= 4; ++phase)
        EXPECT_EQ(loop.PhaseTimeRect(phase, &r, &closed, "1:2:3"), 1);
    EXPECT_EQ(loop.ConditionsRect(&r, &closed, "Paid in full"), 1);
    // Cutting to whole lines takes a remainder by the line height, which is 0 here. The height
    // must then stay within the 63 units allowed and the one added.
    EXPECT_LE(r.GetRect().Height(), 64);
}

// What a label shows of itself: its text, its place and size, and its bounds.
struct LabelState {
    std::string text;
    int32_t x = 0, y = 0, w = 0, h = 0;
    pf::Rect bounds;
    // Compares every field in turn, the bounds included.
    bool operator==(const LabelState&) const = default;
};

LabelState StateOf(MapLoopLabel* label) {
    LabelState state;
    WfComponent* model = label->GetModel();
    // The text is copied into the state, so that a later layout cannot change what was recorded.
    state.text = model->GetName().GetText();
    VLocation at;
    model->GetPosition(at);
    state.x = at.GetX();
    state.y = at.GetY();
    state.w = model->GetWidth();
    state.h = model->GetHeight();
    VRectangle bounds;
    label->GetBounds(&bounds, false);
    state.bounds = bounds.GetRect();
    return state;
}

// A new loop lays its labels out in one pass without telling the view of
// each step; they must come out as the full layout places them, and every
// label that is seen must be shown to the view where it ends up.
TEST_F(MapLoopLabelsTest, NewLabelsComeOutAsTheFullLayoutPlacesThem) {
    struct Case {
        const char* name;
        int32_t mode;
        // -1 leaves the options as the process has them.
        int16_t shown;  // the display options of every label
        const char* conditions;
    } cases[] = {
        {"phased, defaults", WfWorkflow::kPhased, -1, ""},
        {"phased, all shown", WfWorkflow::kPhased, 1, "Goods delivered complete and on time"},
        {"iconic, all shown", WfWorkflow::kIcon, 1, "Paid in full, within the month agreed"},
        {"iconic, none shown", WfWorkflow::kIcon, 0, "Paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drop();
        DisplayOptions& options = process.GetDisplayOptions();
        if (c.shown >= 0) {
            options.ShowCOS = options.ShowTitle = options.ShowCustomer = options.ShowPerformer =
                options.ShowObservers = c.shown;
        }
        workflow = NewWorkflow("Take the order", 300, 200);
        workflow->SetDisplayMode(c.mode);
        workflow->GetConditions() = VString(c.conditions);
        // Cleared right before the loop is made, so that the rectangles found later come from its
        // making alone.
        view.invalidated.clear();
        MapLoop& loop = Make();
        LabelState made[MapLoop::kLabelCount];
        for (int32_t i = 0; i < MapLoop::kLabelCount; ++i) made[i] = StateOf(loop.GetLabel(i));
        // Guards the comparison below, which would also pass if both layouts left the title
        // without text.
        EXPECT_FALSE(made[MapLoop::kTitle].text.empty());
        for (int32_t i = 0; i < MapLoop::kLabelCount; ++i) {
            SCOPED_TRACE(i);
            MapLoopLabel* label = loop.GetLabel(i);
            const pf::Rect at = made[i].bounds;
            // The rectangle must match exactly: a label announced only at a place it later left
            // would not be repainted where it stands.
            const bool told = std::any_of(view.invalidated.begin(), view.invalidated.end(),
                                          [&](const pf::Rect& r) { return r == at; });
            // A hidden label may be announced or not; only those that can be seen must be.
            if (label->IsVisible() != 0) {
                EXPECT_TRUE(told);
            }
        }
        // Every mask is full, so each text, size and place is worked out again, and nothing may
        // differ from the first pass.
        loop.LayoutLabels(nullptr, MapLoop::kAllLabels, MapLoop::kAllLabels, MapLoop::kAllLabels,
                          MapLoop::kAllLabels);
        for (int32_t i = 0; i < MapLoop::kLabelCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(StateOf(loop.GetLabel(i)) == made[i]);
        }
    }
}

}  // namespace
