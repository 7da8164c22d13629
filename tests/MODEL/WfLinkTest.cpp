// Links: their record with the bend points and the marker point, the
// conversion of older records, connecting, the ends seen through collapsed
// groups, and the link's own check.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfTargetLink.h"
#include "MODEL/WfWorkflow.h"
#include "WfWorkflowTestProcess.h"
#include "MODEL/LinkError.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VLocation.h"
#include "fsm/WfFSM.h"
#include "tests/support/StoreHelpers.h"

namespace {

using wftest::TestProcess;

// An anchor whose ends report the moments and kinds the test sets.
class StubAnchor : public WfAnchor {
public:
    StubAnchor(const char* name, int32_t type) : WfAnchor(name, type) {}
    // The position is ignored, so the answer does not depend on the side a link is attached to.
    void GetOriginMoment(VString& name, int16_t& kind, const WfPosition&) override {
        name.Assign(originName.c_str());
        kind = originKind;
    }
    void GetTargetMoment(VString& name, int16_t& kind, const WfPosition&) override {
        name.Assign(targetName.c_str());
        kind = targetKind;
    }
    // The two ends answer different names and kinds, so a test can tell from the link which end
    // was asked last.
    std::string originName = "out";
    int16_t originKind = 1;
    std::string targetName = "in";
    int16_t targetKind = 0;
};

// A group with the state the test sets.
class TestGroup : public WfAnchor, public LinkGroup {
public:
    // A group is seen in two ways: as an anchor with an identifier, a group around it and a hidden
    // depth, and as a LinkGroup that answers its state.
    TestGroup() : WfAnchor("group", kGroup) {}
    int32_t GetState() const override { return state; }
    int32_t state = 0;
};

// Turns the points into plain pairs, which can be compared as one vector. The marker is included
// when the link holds it as its first point.
std::vector<std::pair<int, int>> PointsOf(WfLink& link) {
    std::vector<std::pair<int, int>> points;
    for (int32_t i = 0; i < link.GetPoints().GetCount(); ++i) {
        const auto* point = link.GetPoints().At(i);
        points.emplace_back(point->GetX(), point->GetY());
    }
    return points;
}

// The caller owns the record. When the result is passed straight into a call, as in
// Load(Stored(link).get()), it lives until that statement ends.
std::unique_ptr<StorageSeq> Stored(WfLink& link) {
    auto seq = std::make_unique<StorageSeq>();
    link.Store(seq.get());
    return seq;
}

// Each coordinate takes 16 bits. For (5, -2) the high half is 0xFFFE and the low half 0x0005. In
// (-1, 3) the x is 0xFFFF and has to be cut to 16 bits before the halves are joined, or its sign
// bits would overwrite the 3. The last row shares its y with the marker but is an ordinary point.
TEST(WfLinkTest, PointsPackYHighAndXLow) {
    struct Case {
        int16_t x, y;
        uint32_t packed;
    } cases[] = {
        {5, -2, 0xFFFE0005u},
        {-1, 3, 0x0003FFFFu},
        {0, 0, 0u},
        {-32768, -32768, WfLink::kPointMarker},
        {32767, -32768, 0x80007FFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WfLink::PackPoint(c.x, c.y), c.packed) << c.x << "," << c.y;
        // Unpacking has to treat each half as signed again: 0xFFFE comes back as -2, not as 65534.
        const VLocation point = WfLink::UnpackPoint(c.packed);
        EXPECT_EQ(point.GetX(), c.x);
        EXPECT_EQ(point.GetY(), c.y);
    }
}

TEST(WfLinkTest, OldColourIndexesFollowTheTable) {
    const int32_t expected[16] = {9, 15, 0, 8, 8, 7, 10, 11, 12, 13, 14, 0, 0, 1, 2, 3};
    // The table cannot be reversed, since old indexes 3 and 4 both become 8, and 2, 11 and 12 all
    // become 0.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(WfLink::ConvertOldColour(i), expected[i]) << i;
    // 16 is the first index past the table and -1 lies before it; both fall back to the normal
    // colour instead of reading outside the table.
    EXPECT_EQ(WfLink::ConvertOldColour(16), WfLink::kNormalColour);
    EXPECT_EQ(WfLink::ConvertOldColour(-1), WfLink::kNormalColour);
}

TEST(WfLinkTest, NewLinkHasTheDefaults) {
    WfLink link;
    EXPECT_EQ(link.GetType(), WfComponent::kLink);
    EXPECT_STREQ(link.GetName().GetText(), "");
    EXPECT_EQ(link.GetColour(), 15);
    EXPECT_EQ(link.GetLineStyle(), 0);
    EXPECT_EQ(link.GetCurve(), 2);
    EXPECT_EQ(link.GetLinkKind(), 0);
    EXPECT_EQ(link.GetStop(), 0);
    EXPECT_EQ(link.GetStopCopy(), link.GetStop());
    // A new link has no position objects. They appear through Connect or Load, so code that reads
    // one has to allow for null.
    EXPECT_EQ(link.GetFromPosition(), nullptr);
    EXPECT_EQ(link.GetPoints().GetCount(), 0);
}

TEST(WfLinkTest, RecordRoundTripsWithTheMarkerAheadOfThePoints) {
    // The scope object sets the load version for as long as it lives. With the current version the
    // ends are taken as stored and not converted.
    LoadVersionScope version(StorageSeq::kCurrentVersion);
    WfLink link;
    link.SetFromId(3);
    link.SetToId(4);
    link.SetFromLabelId(7);
    link.SetToLabelId(8);
    link.Connect(nullptr, nullptr, nullptr, nullptr, WfLink::kOriginEnd, 1);  // refused
    link.SetFromEndName("leave");
    link.SetToEndName("enter");
    link.SetLinkKind(2);
    link.SetConditional(1);
    link.SetCondition("x > 1");
    link.SetElse(1);
    link.SetColour(12);
    link.SetLineStyle(2);
    link.SetCurve(1);
    link.SetCarriedValue(-5);
    link.SetStop(1);
    link.SetActData(1);
    link.GetExpertCompleteBy().Assign("c");
    link.GetNoviceRespondBy().Assign("nr");
    link.GetBody().Assign("b");
    link.SetExpertMode(1);
    VOrdCollect points;
    VLocation a(10, 20), b(-30, 40), c(50, -60);
    points.Add(&a);
    points.Add(&b);
    points.Add(&c);
    link.SetPoints(points);
    // Emptying the test's own collection must not empty the link's, whose three points are stored
    // next.
    points.RemoveAll();

    std::unique_ptr<StorageSeq> seq = Stored(link);
    EXPECT_EQ(seq->GetId(), WfComponent::kLinkSeqId);
    // The nested point list: the marker, then each point packed.
    StorageSeq* stored = seq->GetSeq(WfLink::kTagPoints);
    ASSERT_NE(stored, nullptr);
    // Three points and the marker. The link has no marker before it is stored, so Store adds it.
    ASSERT_EQ(stored->GetCount(), 4);
    EXPECT_EQ(static_cast<uint32_t>(stored->ItemAt(0)->GetLong()), WfLink::kPointMarker);
    // Index 0 is the marker, so index 2 is the second point, (-30, 40): 40 is 0x0028 in the high
    // half and -30 is 0xFFE2 in the low half.
    EXPECT_EQ(static_cast<uint32_t>(stored->ItemAt(2)->GetLong()), 0x0028FFE2u);
    EXPECT_EQ(stored->ItemAt(1)->GetTag(), WfLink::kTagPoint);

    WfLink loaded;
    loaded.Load(seq.get());
    // The marker stays in the list as the first point after loading. Code that walks the points of
    // a loaded link meets (-32768, -32768) ahead of the real bends.
    const std::vector<std::pair<int, int>> expected = {
        {-32768, -32768}, {10, 20}, {-30, 40}, {50, -60}};
    EXPECT_EQ(PointsOf(loaded), expected);
    EXPECT_EQ(loaded.GetFromId(), 3);
    EXPECT_EQ(loaded.GetToId(), 4);
    EXPECT_EQ(loaded.GetFromLabelId(), 7);
    EXPECT_EQ(loaded.GetToLabelId(), 8);
    EXPECT_STREQ(loaded.GetFromEndName().GetText(), "leave");
    EXPECT_STREQ(loaded.GetToEndName().GetText(), "enter");
    EXPECT_EQ(loaded.GetLinkKind(), 2);
    EXPECT_EQ(loaded.GetConditional(), 1);
    EXPECT_STREQ(loaded.GetCondition().GetText(), "x > 1");
    EXPECT_EQ(loaded.GetElse(), 1);
    EXPECT_EQ(loaded.GetColour(), 12);
    EXPECT_EQ(loaded.GetLineStyle(), 2);
    EXPECT_EQ(loaded.GetCurve(), 1);
    EXPECT_EQ(loaded.GetCarriedValue(), -5);
    EXPECT_EQ(loaded.GetStop(), 1);
    EXPECT_EQ(loaded.GetStopCopy(), 1);
    EXPECT_EQ(loaded.GetActData(), 1);
    EXPECT_STREQ(loaded.GetExpertCompleteBy().GetText(), "c");
    EXPECT_STREQ(loaded.GetNoviceRespondBy().GetText(), "nr");
    EXPECT_STREQ(loaded.GetBody().GetText(), "b");
    EXPECT_EQ(loaded.GetExpertMode(), 1);
    // No position was set on the link that was stored, yet the loaded one has both, marked 1 for
    // the origin and 0 for the target.
    ASSERT_NE(loaded.GetFromPosition(), nullptr);
    EXPECT_EQ(loaded.GetFromPosition()->GetOriginFlag(), 1);
    EXPECT_EQ(loaded.GetToPosition()->GetOriginFlag(), 0);

    // Saving what was loaded writes the marker once, so a map that is only
    // opened and saved keeps its lines.
    WfLink again;
    // This link already begins with the marker. If Store added one regardless, the list would grow
    // by a point each time a map is saved.
    again.Load(Stored(loaded).get());
    EXPECT_EQ(PointsOf(again), expected);
}

TEST(WfLinkTest, ConnectAsksTheEndsItIsGiven) {
    TestProcess process;
    WfLink link(&process);
    StubAnchor origin("a", WfComponent::kRendezvous), target("b", WfComponent::kSplitter);
    process.Adopt(&origin, 5);
    process.Adopt(&target, 6);
    link.SetToEndName("old");
    // The flag is cleared after the setup so that the 1 read below comes from Connect.
    process.needsCheck = 0;

    // The pointer is kept because the same object is passed in again by the second call.
    auto* originPosition = new WfPosition(2, 1, 0);
    ASSERT_EQ(link.Connect(&origin, originPosition, &target, new WfPosition(3, 0, 0),
                           WfLink::kOriginEnd, 0),
              1);
    EXPECT_EQ(process.needsCheck, 1);
    // Both identifiers are set although only the origin was named as the end to ask. The end
    // argument limits which anchor supplies a moment and a kind, so the target name is still "old"
    // and the kind is the origin's 1.
    EXPECT_EQ(link.GetFromId(), 5);
    EXPECT_EQ(link.GetToId(), 6);
    EXPECT_STREQ(link.GetFromEndName().GetText(), "out");
    EXPECT_STREQ(link.GetToEndName().GetText(), "old");
    EXPECT_EQ(link.GetLinkKind(), 1);

    // Both ends: the target's kind stays. The origin position given again
    // is kept, the old target position replaced.
    link.Connect(&origin, originPosition, &target, new WfPosition(1, 0, 0), 0, 1);
    // Connect has to notice that the new position is the one it already holds. Deleting the old
    // one first would leave the link with a freed object.
    EXPECT_EQ(link.GetFromPosition(), originPosition);
    EXPECT_STREQ(link.GetToEndName().GetText(), "in");
    // The origin answers 1 and the target 0. The target is applied last, so its kind is the one
    // left.
    EXPECT_EQ(link.GetLinkKind(), 0);
    EXPECT_EQ(link.GetToPosition()->GetSide(), 1);
}

TEST(WfLinkTest, EndsResolveThroughCollapsedGroups) {
    TestProcess process;
    StubAnchor inner("inner", WfComponent::kRendezvous), other("other", WfComponent::kSplitter);
    TestGroup innerGroup, outerGroup;
    process.Adopt(&inner, 1);
    process.Adopt(&other, 2);
    process.Adopt(&innerGroup, 10);
    process.Adopt(&outerGroup, 11);
    // inner lies in innerGroup, which lies in outerGroup; both collapsed.
    inner.SetGroupId(10);
    // The depths are set by hand to match two collapsed groups: 2 for the anchor, 1 for the inner
    // group and 0 for the outer one, which is therefore visible.
    inner.SetHiddenDepth(2);
    innerGroup.SetGroupId(11);
    innerGroup.SetHiddenDepth(1);
    innerGroup.state = LinkGroup::kCollapsed;
    outerGroup.state = LinkGroup::kCollapsed;

    WfLink link(&process);
    link.SetFromId(1);
    link.SetToId(2);
    // With 0 the link is answered by what can be seen: the climb passes the inner group, which is
    // hidden too, and stops at the visible outer one. With 1 the anchor itself is answered, hidden
    // or not.
    EXPECT_EQ(link.GetFromAnchor(0), &outerGroup);
    EXPECT_EQ(link.GetFromAnchor(1), &inner);
    EXPECT_EQ(link.GetToAnchor(0), &other);

    // A visible anchor whose group is shown in a window of its own is seen
    // as that group.
    StubAnchor windowed("windowed", WfComponent::kRendezvous);
    TestGroup window;
    process.Adopt(&windowed, 3);
    process.Adopt(&window, 12);
    // The hidden depth stays 0 here, so it is the state of the group and not the depth that makes
    // the link end at the group.
    windowed.SetGroupId(12);
    window.state = LinkGroup::kInOwnWindow;
    link.SetToId(3);
    EXPECT_EQ(link.GetToAnchor(0), &window);
    window.state = LinkGroup::kExpanded;
    EXPECT_EQ(link.GetToAnchor(0), &windowed);

    // Groups of a damaged map that enclose each other: the walk ends, and
    // with no visible group the anchor itself is answered.
    StubAnchor lost("lost", WfComponent::kRendezvous);
    TestGroup ringA, ringB;
    process.Adopt(&lost, 4);
    process.Adopt(&ringA, 13);
    process.Adopt(&ringB, 14);
    lost.SetGroupId(13);
    // The depth of 1 starts the climb, and both groups are hidden as well, so there is no visible
    // group to stop at.
    lost.SetHiddenDepth(1);
    ringA.SetGroupId(14);
    ringA.SetHiddenDepth(1);
    ringB.SetGroupId(13);
    ringB.SetHiddenDepth(1);
    link.SetFromId(4);
    EXPECT_EQ(link.GetFromAnchor(0), &lost);

    // No component has this identifier, so there is no anchor to fall back on and the answer is
    // null.
    link.SetFromId(99);
    EXPECT_EQ(link.GetFromAnchor(0), nullptr);
}

// An older record: no connection indexes, sides in long items, the origin's
// moment as an old code; points directly in the record.
std::unique_ptr<StorageSeq> OldRecord(uint16_t oldMomentCode) {
    auto seq = std::make_unique<StorageSeq>();
    // The identifiers 1 and 2 have to match those under which the test adopts the workflow and the
    // conditional, since conversion looks at the ends.
    seq->PutShort(1, WfLink::kTagFromId);
    seq->PutShort(2, WfLink::kTagToId);
    // The origin's side is read back as 2, the low byte; the 3 above it does not become part of
    // the side.
    seq->PutLong(0x0302, WfLink::kTagOldFromSide);
    seq->PutLong(7, WfLink::kTagOldToSide);
    seq->PutShort(oldMomentCode, WfLink::kTagOldFromMoment);
    seq->PutLong(1, WfLink::kTagColour);
    // PackPoint gives an unsigned value and PutLong takes a signed one; the cast keeps the bits.
    // No marker is written here, and none is added on loading.
    seq->PutLong(static_cast<int32_t>(WfLink::PackPoint(4, 5)), WfLink::kTagPoint);
    seq->PutLong(static_cast<int32_t>(WfLink::PackPoint(-6, 7)), WfLink::kTagPoint);
    return seq;
}

TEST(WfLinkTest, OlderRecordsConvertTheirEnds) {
    LoadVersionScope version(0x100);
    TestProcess process;
    WfWorkflow workflow(&process);
    WfAnchor conditional("cond", WfComponent::kConditional);
    // Both ends are in the process before the link is loaded, because converting the moment needs
    // the workflow's machine and converting the side needs the type of the target.
    process.Adopt(&workflow, 1);
    process.Adopt(&conditional, 2);
    FSM* machine = workflow.GetMachine();
    const uint8_t act = machine->GetStartAct();
    const uint16_t oldCode = machine->GetCodeOfId(act, 0);
    // Without a code for the start act the record would hold no moment, and the name check below
    // would prove nothing.
    ASSERT_NE(oldCode, 0);
    ASSERT_EQ(workflow.GetDisplayMode(), WfWorkflow::kIcon);

    WfLink link(&process);
    link.SetStop(1);
    link.Load(OldRecord(oldCode).get());
    EXPECT_STREQ(link.GetFromEndName().GetText(), machine->GetActText(act, 1));
    // The record stores no name for the target end. It comes from the conversion, since the target
    // is a conditional.
    EXPECT_STREQ(link.GetToEndName().GetText(), "S_IN");
    EXPECT_EQ(link.GetFromPosition()->GetSide(), 2);
    // The stored value is 7, and 7 - 5 = 2.
    EXPECT_EQ(link.GetToPosition()->GetSide(), 2);  // a conditional's old sides start at 5
    // Old records have no connection index, so it is worked out from the act that the old code
    // stands for.
    EXPECT_EQ(link.GetFromPosition()->GetConnectionIndex(), machine->FindStatusOfAct(act));
    // The record holds the old index 1, which the colour table turns into 15.
    EXPECT_EQ(link.GetColour(), 15);
    const std::vector<std::pair<int, int>> expected = {{4, 5}, {-6, 7}};
    EXPECT_EQ(PointsOf(link), expected);
    // The ends fit together, so the stop flag stays; the copy follows it.
    EXPECT_EQ(link.GetStop(), 1);
    EXPECT_EQ(link.GetStopCopy(), 1);

    // From a conditional the ends do not fit a stop: it is cleared, unless
    // the record stores one.
    WfLink fromConditional(&process);
    std::unique_ptr<StorageSeq> record = std::make_unique<StorageSeq>();
    // The same two components the other way round: the conditional is now the origin and the
    // workflow the target.
    record->PutShort(2, WfLink::kTagFromId);
    record->PutShort(1, WfLink::kTagToId);
    fromConditional.SetStop(1);
    fromConditional.Load(record.get());
    EXPECT_EQ(fromConditional.GetStop(), 0);
    record->PutShort(1, WfLink::kTagStop);
    // The record now has the stop tag and is loaded into the same link, whose flag was just
    // cleared. A stored value is taken as it is, whether or not the ends fit.
    fromConditional.Load(record.get());
    EXPECT_EQ(fromConditional.GetStop(), 1);
}

// One row of expressions and the wording expected for it. Null names mean that no finding is
// expected.
struct ActDataCase {
    const char* completeBy;
    const char* respondBy;
    const char* body;
    const char* names;
    const char* verb;
};

TEST(WfLinkTest, ActDataFindingNamesTheFailedExpressions) {
    // The text "bad" fails to compile, while "1" and "2" pass. An empty expression is not an error
    // and is left out of the names. The rows cover one, two and three failures, since these differ
    // in the comma, the "and" and the verb.
    const ActDataCase cases[] = {
        {"", "", "", nullptr, nullptr},
        {"1", "bad", "bad", "Respond By and Body expressions", "are"},
        {"bad", "bad", "bad", "Complete By, Respond By and Body expressions", "are"},
        {"bad", "bad", "", "Complete By and Respond By expressions", "are"},
        {"bad", "2", "bad", "Complete By and Body expressions", "are"},
        {"", "bad", "", "Respond By expression", "is"},
        {"", "", "bad", "Body expression", "is"},
    };
    for (const ActDataCase& c : cases) {
        TestProcess process;
        WfLink link(&process);
        link.SetActData(1);
        link.GetExpertCompleteBy().Assign(c.completeBy);
        link.GetExpertRespondBy().Assign(c.respondBy);
        link.GetBody().Assign(c.body);
        link.GetNoviceRespondBy().Assign("bad");  // novice forms are not checked
        // The second argument asks for the problem to be reported as well as answered.
        const int16_t answer = link.Check(0, 1);
        if (c.names == nullptr) {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(process.ErrorCount(), 0);
            continue;
        }
        EXPECT_EQ(answer, 1) << c.names;
        // All failed expressions of a link go into one finding, not one each. The names are its
        // first argument and the verb its second.
        ASSERT_EQ(process.ErrorCount(), 1) << c.names;
        LinkError* error = process.ErrorAt(0);
        EXPECT_EQ(error->GetCode(), 57);
        EXPECT_EQ(error->GetObject(), &link);
        EXPECT_EQ(error->GetSeverity(), LinkError::kFatal);
        EXPECT_EQ(error->GetPathFlag(), 0);
        EXPECT_EQ(process.ArgumentOf(0, 0), c.names);
        EXPECT_EQ(process.ArgumentOf(0, 1), c.verb);
    }
}

TEST(WfLinkTest, ActDataExpressionsCompileInATemporaryProcedure) {
    TestProcess process;
    WfLink link(&process);
    link.SetActData(1);
    link.GetExpertRespondBy().Assign("bad");
    // Without the report flag the problem is answered, not reported.
    EXPECT_EQ(link.Check(0, 0), 1);
    EXPECT_EQ(process.ErrorCount(), 0);
    ASSERT_EQ(process.scripts.compiled.size(), 1u);
    // The expression becomes an assignment to a member of an actdata variable inside a small
    // procedure. Complete By and Body are empty and give no procedure, so there is just this one.
    EXPECT_EQ(process.scripts.compiled[0],
              "Sub foo\r\nDim a as actdata\r\na.respondby = bad\r\nEnd Sub\r\n");
    // The act data flag off: nothing is compiled.
    link.SetActData(0);
    EXPECT_EQ(link.Check(0, 1), 0);
    // The count is still the 1 left by the first check.
    EXPECT_EQ(process.scripts.compiled.size(), 1u);
}

TEST(WfLinkTest, ConditionFindingFollowsTheReportFlag) {
    TestProcess process;
    WfLink link(&process);
    link.SetConditional(1);
    // The message is what the script check will answer. Its text and severity are passed on to the
    // finding, so 0 here is the severity expected below.
    process.scripts.conditionMessage = "Invalid Boolean Expression!\r\n";
    process.scripts.conditionSeverity = 0;
    // An empty condition is checked too, and yields what the check answers.
    EXPECT_EQ(link.Check(0, 0), 1);
    EXPECT_EQ(process.ErrorCount(), 0);
    EXPECT_EQ(link.Check(0, 1), 1);
    ASSERT_EQ(process.ErrorCount(), 1);
    EXPECT_EQ(process.ErrorAt(0)->GetCode(), 37);
    EXPECT_EQ(process.ErrorAt(0)->GetSeverity(), 0);
    EXPECT_EQ(process.ArgumentOf(0, 0), "Invalid Boolean Expression!\r\n");
    // The condition was checked once per call, so the first call did the work too and merely kept
    // the result out of the error list.
    ASSERT_EQ(process.scripts.conditions.size(), 2u);
    EXPECT_EQ(process.scripts.conditions[1], "");

    // An empty message means that the condition is valid.
    process.scripts.conditionMessage.clear();
    link.SetCondition("a = 1");
    EXPECT_EQ(link.Check(0, 1), 0);
    // The finding of the earlier check is still there; a check that passes does not remove it.
    EXPECT_EQ(process.ErrorCount(), 1);
}

// The chain runs from before (9) over the incoming link to a conditional (2), and from there over
// the second link to another conditional (5).
TEST(WfLinkTest, ObjectFileRecordNamesTheEndsOfTheGeneratedProcess) {
    TestProcess process;
    WfAnchor before("before", WfComponent::kRendezvous);
    WfAnchor conditional("cond", WfComponent::kConditional);
    WfAnchor next("next", WfComponent::kConditional);
    WfLink incoming(&process), link(&process);
    process.Adopt(&before, 9);
    process.Adopt(&conditional, 2);
    process.Adopt(&next, 5);
    process.Adopt(&incoming, 20);
    process.Adopt(&link, 21);
    incoming.SetFromId(9);
    incoming.SetToId(2);
    link.SetFromId(2);
    link.SetToId(5);

    // The two extra items are left out of an ordinary record and appear when the process has
    // operation kind 3.
    EXPECT_EQ(Stored(link)->FindItem(WfLink::kTagGenFromId), nullptr);
    process.operationKind = 3;
    std::unique_ptr<StorageSeq> seq = Stored(link);
    // Both start at -1, so a value that was not read cannot be taken for the 0 expected below.
    int16_t from = -1, to = -1;
    ASSERT_EQ(seq->GetShort(from, WfLink::kTagGenFromId), 1);
    ASSERT_EQ(seq->GetShort(to, WfLink::kTagGenToId), 1);
    // The link's own origin is the conditional. The record looks through it to the incoming link
    // and names that link's origin, 9.
    EXPECT_EQ(from, 9);
    // The target is a conditional too and is not named, so 0 is written instead of 5.
    EXPECT_EQ(to, 0);
    // A link that is not at a conditional names its own ends.
    seq = Stored(incoming);
    seq->GetShort(from, WfLink::kTagGenFromId);
    seq->GetShort(to, WfLink::kTagGenToId);
    EXPECT_EQ(from, 9);
    EXPECT_EQ(to, 0);  // its target is the conditional
}

TEST(WfLinkTest, TargetLinkKeepsItsTargetName) {
    LoadVersionScope version(StorageSeq::kCurrentVersion);
    TestProcess process;
    WfTargetLink link(&process);
    // This constructor registers the link with the process and gives it an identifier, so the test
    // does not adopt it.
    EXPECT_EQ(process.FindComponent(link.GetId()), &link);
    EXPECT_NE(link.GetId(), 0);
    link.SetTargetName("there");
    link.SetFromId(4);
    std::unique_ptr<StorageSeq> seq = Stored(link);
    // The record identifier is the same as a plain link's, so it does not tell the two kinds
    // apart.
    EXPECT_EQ(seq->GetId(), WfComponent::kLinkSeqId);
    WfTargetLink loaded;
    loaded.Load(seq.get());
    EXPECT_STREQ(loaded.GetTargetName().GetText(), "there");
    // The fields of the plain link have to come back along with the target name.
    EXPECT_EQ(loaded.GetFromId(), 4);
}

}  // namespace
