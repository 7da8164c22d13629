// The end labels of a link: their texts by the kind of node at each end,
// the protocol labels and the template's own texts, and their places beside
// the ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "LinkDoubles.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "shapes/MapLabel.h"

using namespace linktest;

namespace {

// One name to look up and the text expected for it; an empty expected text means that the name is
// found nowhere.
struct LookupCase {
    const char* name;
    const char* expected;
};

// One machine serves all lookups. "BOTH" fixes the order of the search: it comes back with its
// act's text, so acts are tried ahead of the other kinds. A name that no kind knows, and the empty
// name, give an empty text rather than the name itself.
TEST(LookupProtocolName, TriesActsStatesStatusesRelationsAndSchedulesInOrder) {
    std::unique_ptr<NamedMachine> m(Machine());
    const LookupCase cases[] = {{"A_SEND", "Send Order"},
                                {"S_DONE", "Order Done"},
                                {"ST_PREP", "Preparation"},
                                {"R_CUST", "Customer"},
                                {"SC_DAILY", "Daily"},
                                {"BOTH", "Both as act"},
                                {"UNKNOWN", ""},
                                {"", ""}};
    for (const LookupCase& c : cases)
        EXPECT_STREQ(LookupProtocolName(m.get(), c.name, 1, 3).GetText(), c.expected) << c.name;
    // The last argument decides whether a name is translated: with 3 in the table above "A_SEND"
    // became "Send Order", with 1 here the name comes back as it was passed.
    EXPECT_STREQ(LookupProtocolName(m.get(), "A_SEND", 1, 1).GetText(), "A_SEND")
        << "the wanted kind";
    // Without a machine the result is empty even for a name that the machine above knows, so
    // callers need no check of their own before the lookup.
    EXPECT_STREQ(LookupProtocolName(nullptr, "A_SEND", 1, 3).GetText(), "");
}

// Gives each test its own map, so nodes, links and display options set by one test don't reach the
// next. The workflows it makes are 100 by 40 about the given centre: one at (150, 120) has its
// right side at x = 200, which the placing tests count on.
struct LabelMap : ::testing::Test {
    LinkMap map;
    BoxNode* Workflow(int16_t x, int16_t y) {
        auto* model = new WfWorkflow("W", &map.process);
        // The machine has to be set before a link is shaped, as the label texts are looked up
        // while the shape is made. Every workflow made here gets a machine of its own with the
        // same names.
        model->SetMachine(Machine());
        return map.Node<WfWorkflow>(x, y, 100, 40, model);
    }
    // The label's text without the space the labels put round it.
    static std::string TextOf(MapLinkLabel* label) {
        std::string text = label->GetModel()->GetName().GetText();
        // The size is tested first because front() and back() need a non-empty string. " Send
        // Order " becomes "Send Order", a text of two spaces becomes empty, and a text without a
        // space at both ends is left as it is.
        if (text.size() >= 2 && text.front() == ' ' && text.back() == ' ')
            text = text.substr(1, text.size() - 2);
        return text;
    }
};

using MapLinkLabelsTest = LabelMap;

// The two ends are labelled independently: the origin's text comes from the link's own else flag
// or condition, while the target's is looked up in the machine of the workflow it enters.
TEST_F(MapLinkLabelsTest, AConditionalsOriginShowsElseOrItsCondition) {
    BoxNode* condition = map.Node(150, 120, 40, 40);
    BoxNode* end = Workflow(450, 320);
    WfLink* elseLink = map.Model(condition, 2, end, 3, linestyle::kSquare);
    elseLink->SetElse(1);
    elseLink->SetToEndName("A_SEND");
    MapLink* a = map.Shape(elseLink);
    EXPECT_EQ(TextOf(a->GetOriginLabel()), "else");
    EXPECT_EQ(TextOf(a->GetTargetLabel()), "Send Order");

    // A second link from the same node, this time without the else flag, so its condition shows
    // word for word and isn't looked up in a machine.
    WfLink* conditional = map.Model(condition, 1, end, 0, linestyle::kSquare);
    conditional->SetCondition("Amount > 100");
    MapLink* b = map.Shape(conditional);
    EXPECT_EQ(TextOf(b->GetOriginLabel()), "Amount > 100");
}

// The end names set here are ones the machine can translate, so an empty label at the rendezvous
// or the splitter comes from the kind of node and not from a failed lookup. The workflow end of
// the first link shows that the same name does give a text there.
TEST_F(MapLinkLabelsTest, RendezvousSplittersAndConditionalTargetsShowNothing) {
    BoxNode* rendezvous = map.Node<WfRendezvous>(450, 320, 40, 40);
    BoxNode* splitter = map.Node<WfSplitter>(150, 120, 40, 40);
    BoxNode* condition = map.Node(450, 120, 40, 40);
    BoxNode* workflow = Workflow(150, 320);

    WfLink* toRendezvous = map.Model(workflow, 2, rendezvous, 3, linestyle::kSquare);
    toRendezvous->SetFromEndName("A_SEND");
    toRendezvous->SetToEndName("A_SEND");
    MapLink* a = map.Shape(toRendezvous);
    EXPECT_EQ(TextOf(a->GetOriginLabel()), "Send Order");
    EXPECT_EQ(TextOf(a->GetTargetLabel()), "");

    WfLink* fromSplitter = map.Model(splitter, 2, condition, 3, linestyle::kSquare);
    fromSplitter->SetFromEndName("A_SEND");
    MapLink* b = map.Shape(fromSplitter);
    EXPECT_EQ(TextOf(b->GetOriginLabel()), "");
    EXPECT_EQ(TextOf(b->GetTargetLabel()), "") << "a conditional target";
}

// The template's texts are reached through the protocol: "A_SEND" leads to the act group's entry 5
// and "BOTH" to the state's entry 2. The order is the reverse of the plain lookup, where "BOTH"
// gives the act's text.
TEST_F(MapLinkLabelsTest, WithOptionTwoTheTemplatesOwnTextsStandAndAStatesWins) {
    BoxNode* from = Workflow(150, 120);
    BoxNode* to = Workflow(450, 320);
    auto* workflow = static_cast<WfWorkflow*>(from->GetModel());
    workflow->GetTemplate().SetEntryText(VString("Place the order"), 5,
                                         TemplateObject::kActGroupEntry, 0);
    workflow->GetTemplate().SetEntryText(VString("Everything done"), 2, TemplateObject::kStateEntry,
                                         0);
    VString text;
    EXPECT_TRUE(MapLink::GetCustomName(workflow, "A_SEND", text));
    EXPECT_STREQ(text.GetText(), "Place the order");
    EXPECT_TRUE(MapLink::GetCustomName(workflow, "BOTH", text));
    EXPECT_STREQ(text.GetText(), "Everything done") << "the state's text wins";
    // The string still holds "Everything done" from the call before, so the empty result checks
    // that a failed search clears it and leaves no stale text with the caller.
    EXPECT_FALSE(MapLink::GetCustomName(workflow, "S_DONE", text)) << "no text for that state";
    EXPECT_STREQ(text.GetText(), "");

    WfLink* link = map.Model(from, 2, to, 3, linestyle::kSquare);
    link->SetFromEndName("A_SEND");
    link->SetToEndName("A_SEND");
    // Set before the shape is made, since making it already fills the labels. With 2 the
    // template's text is preferred and the protocol's stands in where the template has none, as at
    // the target.
    map.process.GetDisplayOptions().ShowLinkLabels = 2;
    MapLink* shape = map.Shape(link);
    EXPECT_EQ(TextOf(shape->GetOriginLabel()), "Place the order");
    EXPECT_EQ(TextOf(shape->GetTargetLabel()), "Send Order") << "the target's template has none";

    map.process.GetDisplayOptions().ShowLinkLabels = 1;
    // The option is read when a text is made, so the label needs a text update to follow the
    // change. Of the four masks (text, position, fit, invalidate) only the first is set, and only
    // for the origin.
    shape->UpdateLabels(nullptr, MapLink::kOriginLabel, 0, 0, 0);
    EXPECT_EQ(TextOf(shape->GetOriginLabel()), "Send Order");
}

TEST_F(MapLinkLabelsTest, LinksMadeTogetherShowTheTextsEachEndsMachineGives) {
    // Links made in one making pass look each end's name up once for all of
    // them; two machines may name the same act with different texts, and a
    // name one machine lacks stays without a text.
    BoxNode* first = Workflow(150, 120);
    // Built by hand instead of through Workflow(), because it needs a machine that differs: it
    // names "A_SEND" and "S_DONE" in other words and has neither "BOTH" nor "SC_DAILY".
    auto* other = new WfWorkflow("W", &map.process);
    auto* machine = new NamedMachine;
    machine->acts["A_SEND"] = {1, "Ship the goods", 5};
    machine->states["S_DONE"] = {1, "Shipped"};
    other->SetMachine(machine);
    BoxNode* second = map.Node<WfWorkflow>(450, 320, 100, 40, other);
    struct EndCase {
        bool fromFirst, toFirst;
        const char* fromName;
        const char* toName;
        const char* fromText;
        const char* toText;
    };
    // The cases mix both directions, so an answer remembered by name alone would show up as wrong.
    // In the fourth, "BOTH" is looked up at both ends of one link: the second workflow's machine
    // lacks it and gives nothing, the first gives "Both as act".
    const EndCase cases[] = {
        {true, false, "A_SEND", "A_SEND", "Send Order", "Ship the goods"},
        {false, true, "A_SEND", "A_SEND", "Ship the goods", "Send Order"},
        {true, false, "S_DONE", "S_DONE", "Order Done", "Shipped"},
        {false, true, "BOTH", "BOTH", "", "Both as act"},
        {true, false, "BOTH", "SC_DAILY", "Both as act", ""},
        {true, false, "", "UNKNOWN", "", ""},
        {false, true, "S_DONE", "A_SEND", "Shipped", "Send Order"},
    };
    std::vector<MapLink*> made;
    {
        // The pass lasts as long as this block and the shapes must be made within it. The texts
        // are checked after it has ended, so the labels may not depend on anything that the pass
        // held.
        const LabelMakingPass pass(nullptr);
        for (const EndCase& c : cases) {
            WfLink* link = map.Model(c.fromFirst ? first : second, 2, c.toFirst ? first : second, 3,
                                     linestyle::kStraight);
            link->SetFromEndName(c.fromName);
            link->SetToEndName(c.toName);
            made.push_back(map.Shape(link));
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const EndCase& c = cases[i];
        EXPECT_EQ(TextOf(made[i]->GetOriginLabel()), c.fromText) << i;
        EXPECT_EQ(TextOf(made[i]->GetTargetLabel()), c.toText) << i;
    }

    // Many names in one pass, most of them met once, between the known ones
    // coming back: those looked up long before are found again as they were.
    std::vector<std::pair<MapLink*, size_t>> many;
    {
        const LabelMakingPass pass(nullptr);
        // Every fourth link uses a known origin name, the other 90 a name met once. As 3 and 4
        // share no factor, the known ones run through the first three cases in turn: i = 0, 4, 8
        // take cases 0, 1, 2. The target names are known throughout, so they recur between the new
        // ones.
        for (size_t i = 0; i < 120; ++i) {
            const EndCase& c = cases[i % 3];
            const bool known = i % 4 == 0;
            const std::string once = "ONCE_" + std::to_string(i);
            WfLink* link = map.Model(c.fromFirst ? first : second, 2, c.toFirst ? first : second, 3,
                                     linestyle::kStraight);
            link->SetFromEndName(known ? c.fromName : once.c_str());
            link->SetToEndName(c.toName);
            many.emplace_back(map.Shape(link), i);
        }
    }
    // The index kept with each shape repeats the choice made above. For i = 4 that is case 1 with
    // its known name, "Ship the goods"; for i = 5 it is case 2 with "ONCE_5", so the origin is
    // empty while the target still reads "Send Order".
    for (const auto& [shape, i] : many) {
        const EndCase& c = cases[i % 3];
        EXPECT_EQ(TextOf(shape->GetOriginLabel()), i % 4 == 0 ? c.fromText : "") << i;
        EXPECT_EQ(TextOf(shape->GetTargetLabel()), c.toText) << i;
    }
}

// The expected centres follow from the end point. At a top or bottom side the label lies 10 plus
// half its height off the side and 10 away from the line: from (300, 180) with the line going
// right, x = 300 - 10 and y = 180 - 10 - 10. Below a workflow it lies a further 20 down.
struct PlaceCase {
    const char* name;
    bool workflowNode;
    int32_t side;      // of the node double: 0 top, 1 bottom, 2 right, 3 left
    pf::Point next;    // the control point next to the end
    pf::Point centre;  // the label's centre, for a label of 40 by 20
};

// Lets the test framework print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const PlaceCase& c) {
    return os << c.name;
}

class PlaceLabelTest : public ::testing::TestWithParam<PlaceCase> {};

// Calls PlaceLabel directly with a label of known size and a line of known direction, so that the
// expected centre is plain arithmetic and doesn't hang on the font or on how a link is routed.
TEST_P(PlaceLabelTest, BesideTheEndAwayFromTheLine) {
    const PlaceCase& c = GetParam();
    LinkMap map;
    BoxNode* node;
    if (c.workflowNode) {
        auto* model = new WfWorkflow("W", &map.process);
        node = map.Node<WfWorkflow>(300, 200, 100, 40, model);
    } else {
        node = map.Node(300, 200, 100, 40);
    }
    BoxNode* other = map.Node(600, 380, 40, 40);
    MapLink* shape = map.Shape(
        map.Model(node, static_cast<uint8_t>(c.side), other, 3, linestyle::kStraight), false);
    MapLinkLabel* label = shape->GetOriginLabel();
    // The size goes straight into the model, past the label's own fitting, so the shape has to be
    // told afterwards that its size changed.
    label->GetModel()->SetWidth(40);
    label->GetModel()->SetHeight(20);
    label->InvalidateSize();
    const pf::Point end = node->SidePoint(c.side);
    // Replaces the points the link got when it was made. The second one gives the direction in
    // which the line leaves the end, and with it the side the label must avoid.
    shape->GetCurve().SetControlPoints(ArrayOf({end, c.next, {600, 380}}));
    shape->PlaceLabel(node, label, end, linkend::kOrigin);
    VLocation at;
    label->GetModel()->GetPosition(at);
    EXPECT_EQ((pf::Point{at.GetX(), at.GetY()}), c.centre);
    VRectangle bounds;
    label->GetBounds(&bounds, false);
    // Half the label's width of 40 left of its centre: for a centre at x = 380 the left edge must
    // be 360. This checks the shape's bounds as well as the model's position.
    EXPECT_EQ(bounds.GetRect().left, c.centre.x - 20) << "the cached place follows";
}

// The node's sides: top (300, 180), bottom (300, 220), right (350, 200),
// left (250, 200).
INSTANTIATE_TEST_SUITE_P(
    MapLink, PlaceLabelTest,
    ::testing::Values(PlaceCase{"TopLineGoingRight", false, 0, {400, 180}, {290, 160}},
                      PlaceCase{"TopLineGoingLeft", false, 0, {200, 180}, {310, 160}},
                      PlaceCase{"BottomOfAPlainNode", false, 1, {400, 220}, {290, 240}},
                      PlaceCase{"BottomOfAWorkflow", true, 1, {400, 220}, {290, 260}},
                      // Right side, the line going up from there: half the width plus 10
                      // to the right, 10 below.
                      PlaceCase{"RightLineGoingUp", false, 2, {350, 100}, {380, 210}},
                      PlaceCase{"RightLineGoingDown", false, 2, {350, 300}, {380, 190}},
                      PlaceCase{"LeftLineGoingUp", false, 3, {250, 100}, {220, 210}}),
    [](const auto& info) { return std::string(info.param.name); });

// Beside its end and outside its node, also at a node that answers that no
// link may end at the point (a group; a loop's status without states): the
// side it reports is taken, the label does not sit on the node.
TEST(MapLinkPlaceLabel, TheLabelLiesOutsideItsNodesBoundsOnEverySide) {
    // Runs all eight pairs of side and answer, each on a fresh map, so no label or node is left
    // over from the pair before.
    for (bool offers : {true, false}) {
        for (int32_t side = 0; side < 4; ++side) {
            SCOPED_TRACE(std::string(offers ? "offers" : "refuses") + " side " +
                         std::to_string(side));
            LinkMap map;
            auto* model = new WfWorkflow("W", &map.process);
            BoxNode* node = map.Node<WfWorkflow>(300, 200, 100, 40, model);
            // Set before the link is shaped, so the node already gives this answer while the shape
            // is being made.
            node->offersNoEnd = !offers;
            BoxNode* other = map.Node(600, 380, 40, 40);
            MapLink* shape = map.Shape(
                map.Model(node, static_cast<uint8_t>(side), other, 3, linestyle::kStraight), false);
            MapLinkLabel* label = shape->GetOriginLabel();
            label->GetModel()->SetWidth(80);
            label->GetModel()->SetHeight(16);
            label->InvalidateSize();
            const pf::Point end = node->SidePoint(side);
            shape->GetCurve().SetControlPoints(ArrayOf({end, {600, 380}}));
            shape->PlaceLabel(node, label, end, linkend::kOrigin);
            VRectangle nodeBounds, labelBounds;
            node->GetBounds(&nodeBounds, false);
            label->GetBounds(&labelBounds, false);
            const pf::Rect n = nodeBounds.GetRect(), l = labelBounds.GetRect();
            // The comparisons are strict, so a label that merely touches the node's edge doesn't
            // count as overlapping.
            const bool overlap =
                l.left < n.right && n.left < l.right && l.top < n.bottom && n.top < l.bottom;
            EXPECT_FALSE(overlap) << "label " << l.left << "," << l.top << "-" << l.right << ","
                                  << l.bottom << " node " << n.left << "," << n.top << "-"
                                  << n.right << "," << n.bottom;
        }
    }
}

// Follows the flag that tells whether the link places a label. It is 1 after making, a label moved
// by hand stays where it was put through an update that only invalidates, and an update with the
// position mask takes it back.
TEST_F(MapLinkLabelsTest, PlacingPutsTheLabelsBackUnderTheLinksCare) {
    BoxNode* from = Workflow(150, 120);
    BoxNode* to = Workflow(450, 320);
    WfLink* link = map.Model(from, 2, to, 3, linestyle::kSquare);
    link->SetFromEndName("A_SEND");
    MapLink* shape = map.Shape(link);
    auto* model = static_cast<WfLabel*>(shape->GetOriginLabel()->GetModel());
    EXPECT_EQ(model->GetAutoPlaced(), 1);
    // Beside the right side at (200, 120), the line going on level with it.
    VLocation at;
    model->GetPosition(at);
    // The side is at x = 150 + 50 = 200, and the label's near edge stands 10 beyond it. Its width
    // depends on the text, so it is read from the model; the height doesn't matter here, as y is
    // just 10 above the end.
    EXPECT_EQ(at.GetX(), 200 + model->GetWidth() / 2 + 10);
    EXPECT_EQ(at.GetY(), 110);

    // Stands for a label the user has dragged: no longer placed by the link, and at a point that
    // the link wouldn't choose.
    model->SetAutoPlaced(0);
    model->SetPosition(20, 20);
    shape->UpdateLabels(nullptr, 0, 0, 0, MapLink::kBothLabels);
    model->GetPosition(at);
    EXPECT_EQ((pf::Point{at.GetX(), at.GetY()}), (pf::Point{20, 20})) << "invalidating only";
    EXPECT_EQ(TextOf(shape->GetOriginLabel()), "Send Order");
    // Asking for the position overrides the cleared flag, so a caller that wants to keep a label
    // placed by hand must leave this mask at 0.
    shape->UpdateLabels(nullptr, 0, MapLink::kOriginLabel, 0, 0);
    model->GetPosition(at);
    EXPECT_EQ(at.GetY(), 110);
    EXPECT_EQ(model->GetAutoPlaced(), 1) << "placed by the link again";
}

TEST_F(MapLinkLabelsTest, InvalidatingOnlyChangesNoText) {
    BoxNode* condition = map.Node(150, 120, 40, 40);
    BoxNode* end = Workflow(450, 320);
    WfLink* link = map.Model(condition, 2, end, 3, linestyle::kSquare);
    link->SetCondition("x");
    MapLink* shape = map.Shape(link);
    link->SetCondition("y");
    map.view.invalidated.clear();
    // The link's condition is already "y", but the label keeps its own copy of the text until an
    // update has the text mask set. 0xFF covers both labels' bits.
    shape->UpdateLabels(nullptr, 0, 0, 0, 0xFF);
    EXPECT_EQ(TextOf(shape->GetOriginLabel()), "x");
    shape->UpdateLabels(nullptr, 0xFF, 0, 0, 0);
    EXPECT_EQ(TextOf(shape->GetOriginLabel()), "y");
}

// What a label shows of itself: its text, its place and size, its bounds.
std::vector<int32_t> StateOf(MapLinkLabel* label) {
    WfComponent* model = label->GetModel();
    VLocation at;
    model->GetPosition(at);
    VRectangle bounds;
    label->GetBounds(&bounds, false);
    const pf::Rect r = bounds.GetRect();
    return {at.GetX(), at.GetY(), model->GetWidth(), model->GetHeight(),
            r.left,    r.top,     r.right,           r.bottom};
}

// A new link fits and places its new labels without telling the view of
// each step: they must come out as the full update places them, and a label
// that is seen must be shown to the view where it ends up.
TEST_F(MapLinkLabelsTest, NewLabelsComeOutAsTheFullUpdatePlacesThem) {
    BoxNode* from = Workflow(150, 120);
    BoxNode* to = Workflow(450, 320);
    WfLink* link = map.Model(from, 2, to, 3, linestyle::kSquare);
    link->SetFromEndName("A_SEND");
    link->SetToEndName("S_DONE");
    // Cleared after the nodes and the link's model are set up, so that what is found later was
    // reported while the shape was being made.
    map.view.invalidated.clear();
    MapLink* shape = map.Shape(link);
    MapLinkLabel* labels[2] = {shape->GetOriginLabel(), shape->GetTargetLabel()};
    EXPECT_EQ(TextOf(labels[0]), "Send Order");
    EXPECT_EQ(TextOf(labels[1]), "Order Done");
    std::vector<int32_t> made[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(labels[i]->IsVisible(), 1);
        made[i] = StateOf(labels[i]);
        const pf::Rect at{made[i][4], made[i][5], made[i][6], made[i][7]};
        // Looks for the exact final bounds among the reported rectangles. Further rectangles are
        // allowed, but reporting only an earlier place or size would fail.
        EXPECT_NE(std::find(map.view.invalidated.begin(), map.view.invalidated.end(), at),
                  map.view.invalidated.end());
    }
    // All four masks for both labels: texts, places, sizes and invalidation are done again, and
    // the result must equal what making the link gave.
    shape->UpdateLabels(nullptr, MapLink::kBothLabels, MapLink::kBothLabels, MapLink::kBothLabels,
                        MapLink::kBothLabels);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(StateOf(labels[i]), made[i]) << i;
}

// Sized without telling the view, a framed label still gets the room of
// its frame, as its fit gives it.
TEST_F(MapLinkLabelsTest, AFramedLabelSizedUnseenKeepsTheRoomOfItsFrame) {
    BoxNode* from = Workflow(150, 120);
    BoxNode* to = Workflow(450, 320);
    WfLink* link = map.Model(from, 2, to, 3, linestyle::kSquare);
    link->SetFromEndName("A_SEND");
    MapLinkLabel* label = map.Shape(link)->GetOriginLabel();
    // Taken before the border is set, as the measure that the framed width has to exceed.
    const int32_t plain = label->GetModel()->GetWidth();
    label->GetText()->SetBorder(1);
    label->FitText(MapLabel::kNoLimit, MapLabel::kNoLimit, nullptr);
    const std::vector<int32_t> fitted = StateOf(label);
    EXPECT_GT(fitted[2], plain);
    // Shrunk so that SizeToText has to work out the size anew; otherwise the size left by FitText
    // would satisfy the comparison by itself. The centre isn't touched, and the bounds must come
    // out right again too.
    label->GetModel()->SetWidth(1);
    label->GetModel()->SetHeight(1);
    label->SizeToText(MapLabel::kNoLimit, MapLabel::kNoLimit, nullptr);
    EXPECT_EQ(StateOf(label), fitted);
}

}  // namespace
