// Groups: members by identifier, collapsing and expanding one and two
// levels deep with the hidden depths and pending offsets, sizes, side
// points, the window record and the record.

#include <gtest/gtest.h>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfRendezvous.h"
#include "foundation/StorageSeq.h"
#include "foundation/VLocation.h"

namespace {

// A window record whose content the test decides and whose destruction it can observe. The counter
// lies outside the object, so it can still be read once the group has deleted the record.
class CountingWindow : public GroupWindowRecord {
public:
    explicit CountingWindow(int32_t* deleted) : m_deleted(deleted) {}
    ~CountingWindow() override { ++*m_deleted; }
    // Appends to the collection without clearing it and returns how many elements were added. The
    // answer 0 is the case of a window without shapes, in which UpdateMembers keeps the members
    // the group has.
    int32_t CollectWindowMembers(VOrdCollect& elements) override {
        for (int32_t i = 0; i < shown.GetCount(); ++i) elements.Add(shown.At(i));
        return shown.GetCount();
    }
    VOrdCollect shown;

private:
    int32_t* m_deleted;
};

// Outer group O around r1 and the inner group I; I around r2 and a link
// with one bend point.
class GroupFixture : public ::testing::Test {
protected:
    // The positions set here are the base of the sums in the move tests: r1 (10, 10), r2 (20, 30),
    // the bend (5, 6), the inner group (25, 35) and the outer group (0, 0).
    void SetUp() override {
        r1 = Add(new WfRendezvous("R1"), "R1", 10, 10);
        r2 = Add(new WfRendezvous("R2"), "R2", 20, 30);
        link = new WfLink();
        process.AddNewComponent(link);
        VOrdCollect points;
        // The bend and the collection end with this method, while Bend() reads the link's point
        // later, so the tests rely on the link holding a point of its own.
        VLocation bend(5, 6);
        points.Add(&bend);
        link->SetPoints(points);
        inner = static_cast<WfGroup*>(Add(new WfGroup("Inner"), "Inner", 25, 35));
        outer = static_cast<WfGroup*>(Add(new WfGroup("Outer"), "Outer", 0, 0));
        VOrdCollect innerMembers;
        innerMembers.Add(r2);
        innerMembers.Add(link);
        inner->SetMembers(innerMembers);
        VOrdCollect outerMembers;
        // The inner group goes in ahead of r1 although it was registered later, so the members are
        // not given in order of registration.
        outerMembers.Add(inner);
        outerMembers.Add(r1);
        outer->SetMembers(outerMembers);
    }

    // Name and position are set before the anchor joins the process or a group, so this placing is
    // not a move that members would follow. The result has the base type; the casts in SetUp hold
    // because the object passed in is a WfGroup.
    WfAnchor* Add(WfAnchor* anchor, const char* shortName, int16_t x, int16_t y) {
        anchor->SetShortName(shortName);
        anchor->SetPosition(x, y);
        process.AddNewComponent(anchor);
        return anchor;
    }
    // The arguments run from the outer members to the inner ones. A failure is reported at the
    // lines in here, so the differing element is known but not which call it came from.
    void ExpectDepths(int r1Depth, int innerDepth, int r2Depth, int linkDepth) {
        EXPECT_EQ(r1->GetHiddenDepth(), r1Depth);
        EXPECT_EQ(inner->GetHiddenDepth(), innerDepth);
        EXPECT_EQ(r2->GetHiddenDepth(), r2Depth);
        EXPECT_EQ(link->GetHiddenDepth(), linkDepth);
    }
    VLocation Bend() const { return *link->GetPoints().At(0); }

    // Counts the window records deleted. It stands before the process so that
    // it still lives when the process deletes a window record at the end.
    int32_t deleted = 0;
    WfBusProcess process;
    WfAnchor* r1 = nullptr;
    WfAnchor* r2 = nullptr;
    WfLink* link = nullptr;
    WfGroup* inner = nullptr;
    WfGroup* outer = nullptr;
};

}  // namespace

TEST_F(GroupFixture, MembersKnowTheirGroupAndIdsStaySorted) {
    EXPECT_EQ(r2->GetGroupId(), inner->GetId());
    EXPECT_EQ(inner->GetGroupId(), outer->GetId());
    // The count is asserted because the next line indexes both entries.
    ASSERT_EQ(outer->GetMemberIds().size(), 2u);
    EXPECT_LT(outer->GetMemberIds()[0], outer->GetMemberIds()[1]);
    // The second argument chooses the reach: 0 looks at direct members, 1 goes into nested groups
    // as well. r2 lies in the inner group and is found only with 1.
    EXPECT_TRUE(outer->ContainsId(r1->GetId(), 0));
    EXPECT_FALSE(outer->ContainsId(r2->GetId(), 0));
    EXPECT_TRUE(outer->ContainsId(r2->GetId(), 1));
    VOrdCollect all;
    // The four are the inner group, r1, r2 and the link. Without a collection the call merely
    // counts, here the two direct members.
    EXPECT_EQ(outer->CollectMembers(&all, 1), 4);
    EXPECT_EQ(outer->CollectMembers(nullptr, 0), 2);
    EXPECT_FALSE(outer->ContainsPrimaryWorkflow(1));
}

TEST_F(GroupFixture, NestedCollapseAndExpandTwoLevelsDeepAndBack) {
    outer->Collapse(1);
    EXPECT_EQ(outer->GetState(), LinkGroup::kCollapsed);
    EXPECT_EQ(inner->GetState(), LinkGroup::kCollapsed);
    // A group does not count towards its own depth: the inner group is hidden once, by the outer
    // one, while r2 and the link are hidden by both.
    ExpectDepths(1, 1, 2, 2);
    EXPECT_TRUE(r2->IsHidden());

    outer->Expand(1);
    EXPECT_EQ(outer->GetState(), LinkGroup::kExpanded);
    EXPECT_EQ(inner->GetState(), LinkGroup::kExpanded);
    ExpectDepths(0, 0, 0, 0);
}

TEST_F(GroupFixture, DepthCountsTheCollapsedGroupsAroundAnElement) {
    // Without the nested flag the inner group stays open: one level.
    outer->Collapse(0);
    // The inner group is still open and adds nothing, so its members are one deep like r1.
    EXPECT_EQ(inner->GetState(), LinkGroup::kExpanded);
    ExpectDepths(1, 1, 1, 1);
    outer->Expand(0);
    ExpectDepths(0, 0, 0, 0);

    // The inner group collapsed first, then the outer: two for the inner
    // members; opening only the outer leaves them one deep.
    inner->Collapse(0);
    ExpectDepths(0, 0, 1, 1);
    outer->Collapse(0);
    ExpectDepths(1, 1, 2, 2);
    outer->Expand(0);
    EXPECT_EQ(inner->GetState(), LinkGroup::kCollapsed);
    ExpectDepths(0, 0, 1, 1);
    inner->Expand(0);
    ExpectDepths(0, 0, 0, 0);

    // Collapsing twice changes nothing the second time.
    outer->Collapse(1);
    // If the second call counted again, r1 would be two deep and r2 deeper than two.
    outer->Collapse(1);
    ExpectDepths(1, 1, 2, 2);
}

TEST_F(GroupFixture, MembersFollowTheMovesOfACollapsedGroup) {
    outer->Collapse(1);
    // The group goes from (0, 0) to (10, -5) while collapsed. The members stay where they are for
    // now and the difference is kept as the pending offset.
    outer->SetPosition(10, -5);
    EXPECT_EQ(outer->GetPendingX(), 10);
    EXPECT_EQ(outer->GetPendingY(), -5);
    outer->Expand(1);
    // The offset is used up by opening, so a later opening cannot apply the same move again.
    EXPECT_EQ(outer->GetPendingX(), 0);
    EXPECT_EQ(outer->GetPendingY(), 0);
    // Each member is shifted by (10, -5): r1 from (10, 10) to (20, 5), the inner group from (25,
    // 35) to (35, 30), r2 from (20, 30) to (30, 25) and the bend from (5, 6) to (15, 1).
    EXPECT_EQ(r1->GetX(), 20);
    EXPECT_EQ(r1->GetY(), 5);
    EXPECT_EQ(inner->GetX(), 35);
    EXPECT_EQ(inner->GetY(), 30);
    EXPECT_EQ(r2->GetX(), 30);
    EXPECT_EQ(r2->GetY(), 25);
    EXPECT_EQ(Bend().GetX(), 15);
    EXPECT_EQ(Bend().GetY(), 1);
    // The inner group was collapsed too when the outer one shifted it. That shift must not count
    // as a move of its own, or r2 would get (10, -5) twice and end at x 40 instead of 30.
    EXPECT_EQ(inner->GetPendingX(), 0);

    // An expanded group moved on the map moves no member by itself: the
    // shapes move them.
    outer->SetPosition(100, 100);
    EXPECT_EQ(outer->GetPendingX(), 0);
}

TEST_F(GroupFixture, AnInnerGroupKeepsItsOwnMoveUntilItOpens) {
    inner->Collapse(0);
    // The inner group stood at (25, 35), so (3, 4) becomes its pending offset.
    inner->SetPosition(28, 39);  // moved by (3, 4) while collapsed
    outer->Collapse(0);
    outer->SetPosition(10, -5);
    outer->Expand(0);
    // The inner group and its hidden members moved with the outer group;
    // the inner group's own move is still pending.
    EXPECT_EQ(inner->GetX(), 38);
    // r2 has followed the outer move alone: 20 + 10 = 30. The 3 of the inner move is not in it
    // yet.
    EXPECT_EQ(r2->GetX(), 30);
    EXPECT_EQ(inner->GetPendingX(), 3);
    EXPECT_EQ(inner->GetPendingY(), 4);
    inner->Expand(0);
    // Opening the inner group now adds its (3, 4) to r2 at (30, 25), which gives (33, 29).
    EXPECT_EQ(r2->GetX(), 33);
    EXPECT_EQ(r2->GetY(), 29);

    // Opened together, the inner members follow both moves at once.
    inner->Collapse(0);
    // The sums are of type int and the setter takes 16 bits, hence the casts. This leaves (1, 1)
    // pending on the inner group.
    inner->SetPosition(static_cast<int16_t>(inner->GetX() + 1),
                       static_cast<int16_t>(inner->GetY() + 1));
    outer->Collapse(0);
    outer->SetPosition(static_cast<int16_t>(outer->GetX() + 2), outer->GetY());
    outer->Expand(1);
    // r2 stood at (33, 29). The inner move adds (1, 1) and the outer one (2, 0), which gives (36,
    // 30).
    EXPECT_EQ(r2->GetX(), 36);
    EXPECT_EQ(r2->GetY(), 30);
    ExpectDepths(0, 0, 0, 0);
}

TEST_F(GroupFixture, SizeIsTheIconsWhileCollapsedOrInAWindow) {
    outer->SetWidth(200);
    outer->SetHeight(100);
    outer->Collapse(0);
    // The group keeps two sizes. The 200 by 100 belongs to the open frame, and no icon size has
    // been set yet, so the collapsed width reads 0.
    EXPECT_EQ(outer->GetWidth(), 0);
    // Set while collapsed, these go to the icon size and leave the frame size alone, which is why
    // 200 and 100 come back after the group is opened.
    outer->SetWidth(32);
    outer->SetHeight(24);
    EXPECT_EQ(outer->GetWidth(), 32);
    outer->Expand(0);
    EXPECT_EQ(outer->GetWidth(), 200);
    EXPECT_EQ(outer->GetHeight(), 100);
    // The answer 1 means that the group took the record and will delete it.
    ASSERT_EQ(outer->SetGroupWindow(new CountingWindow(&deleted)), 1);
    EXPECT_EQ(outer->GetState(), LinkGroup::kInOwnWindow);
    EXPECT_EQ(outer->GetHeight(), 24);
    auto* second = new CountingWindow(&deleted);
    // A group that already has a window refuses another and answers 0. The refused record still
    // belongs to the caller, so the test deletes it and the count becomes 1.
    EXPECT_EQ(outer->SetGroupWindow(second), 0);
    delete second;
    EXPECT_EQ(deleted, 1);
    outer->Collapse(0);
    EXPECT_EQ(deleted, 2);  // the window record goes with the window
    EXPECT_EQ(outer->GetGroupWindow(), nullptr);
}

TEST_F(GroupFixture, InItsWindowTheWindowsShapesAreTheMembers) {
    auto* window = new CountingWindow(&deleted);
    window->shown.Add(r1);
    ASSERT_EQ(outer->SetGroupWindow(window), 1);
    // The outer group had the inner group and r1 as members. The window shows r1 alone, so the
    // list shrinks to that one.
    outer->UpdateMembers();
    ASSERT_EQ(outer->GetMemberIds().size(), 1u);
    EXPECT_EQ(outer->GetMemberIds()[0], r1->GetId());
    // A window without shapes leaves the members to the identifiers.
    window->shown.RemoveAll();
    // The window now reports nothing. r1 stays a member through its stored identifier, so an empty
    // window does not empty the group.
    outer->UpdateMembers();
    EXPECT_EQ(outer->GetMembers().GetCount(), 1);
}

TEST_F(GroupFixture, ReleaseMovesTheMembersIntoTheEnclosingGroup) {
    inner->ReleaseMembers();
    // The released members take the identifier of the group around the inner one instead of being
    // left without a group.
    EXPECT_EQ(r2->GetGroupId(), outer->GetId());
    EXPECT_EQ(link->GetGroupId(), outer->GetId());
    EXPECT_TRUE(inner->GetMemberIds().empty());
    outer->Collapse(0);
    outer->ReleaseMembers();  // nothing while collapsed
    // The group was collapsed, so the call changed nothing and r1 is still a member.
    EXPECT_EQ(r1->GetGroupId(), outer->GetId());
}

// The group's position is its centre, so with size 40 by 20 the edges lie at x 80 and 120 and at y
// 40 and 60. The two points sit on the edge of the given side, 3 units to either side of its
// middle: side 0 gives (97, 40) and (103, 40).
TEST(WfGroupSides, SidePointsByTheSideOfTheLinkEnd) {
    WfGroup group("G");
    group.SetPosition(100, 50);
    group.SetWidth(40);
    group.SetHeight(20);
    struct Case {
        // The direction is a code of its own and does not equal the side: sides 0, 1, 2 and 3 give
        // 0, 3, 1 and 2. The order of the two points matters too, since it runs one way round the
        // frame.
        uint8_t side;
        int16_t x1, y1, x2, y2;
        int32_t direction;
    } cases[] = {{0, 97, 40, 103, 40, 0},
                 {1, 80, 53, 80, 47, 3},
                 {2, 103, 60, 97, 60, 1},
                 {3, 120, 47, 120, 53, 2}};
    for (const Case& c : cases) {
        VLocation first;
        VLocation second;
        // Starting from -1, a direction that was not written cannot pass for one of the four
        // codes.
        int32_t direction = -1;
        ASSERT_TRUE(group.GetSidePoints(WfPosition(c.side, 0, 0), first, second, &direction));
        // The side is a uint8_t, which a stream would print as a character, hence the conversion
        // to int.
        EXPECT_EQ(first.GetX(), c.x1) << int(c.side);
        EXPECT_EQ(first.GetY(), c.y1) << int(c.side);
        EXPECT_EQ(second.GetX(), c.x2) << int(c.side);
        EXPECT_EQ(second.GetY(), c.y2) << int(c.side);
        EXPECT_EQ(direction, c.direction) << int(c.side);
    }
    VLocation untouched(1, 2);
    VLocation other(3, 4);
    // Side 4 is past the last side. The call answers false and leaves the first point as it was,
    // and no place for a direction is given.
    EXPECT_FALSE(group.GetSidePoints(WfPosition(4, 0, 0), untouched, other, nullptr));
    EXPECT_EQ(untouched.GetX(), 1);
}

TEST(WfGroupRecord, RoundTripAndIdentifiersStoredOutOfOrder) {
    WfGroup group("Frame");
    group.SetShortName("Frame");
    group.SetTitleLabelId(12);
    group.SetBorderColour(4);
    group.SetBorderStyle(1);
    group.SetIconColour(5);
    group.SetIconBackground(6);
    group.SetIconIndex(7);
    group.SetIconFile("frame.bmp");
    group.SetDescription("Around the shipping");
    // The state is set before the sizes, so 33 and 22 are the icon size. That is why the width
    // reads 33 while the loaded group is collapsed and 0 once it is open.
    group.SetState(LinkGroup::kCollapsed);
    group.SetWidth(33);
    group.SetHeight(22);
    StorageSeq seq;
    group.Store(&seq);
    EXPECT_EQ(seq.GetId(), 1045);

    WfGroup back;
    ASSERT_EQ(back.Load(&seq), 1);
    EXPECT_EQ(back.GetType(), WfComponent::kGroup);
    EXPECT_EQ(back.GetTitleLabelId(), 12);
    EXPECT_EQ(back.GetState(), LinkGroup::kCollapsed);
    EXPECT_EQ(back.GetBorderColour(), 4);
    EXPECT_EQ(back.GetBorderStyle(), 1);
    EXPECT_EQ(back.GetIconColour(), 5);
    EXPECT_EQ(back.GetIconBackground(), 6);
    EXPECT_EQ(back.GetIconIndex(), 7);
    EXPECT_EQ(back.GetIconFile().Str(), "frame.bmp");
    EXPECT_EQ(back.GetDescription().Str(), "Around the shipping");
    EXPECT_EQ(back.GetWidth(), 33);
    back.SetState(LinkGroup::kExpanded);
    EXPECT_EQ(back.GetWidth(), 0);  // the frame is the shape's to compute

    // Identifiers written in any order are found by the binary search.
    StorageSeq record;
    record.PutShort(-1, WfGroup::kTagState);
    StorageSeq* ids = record.NewSequence();
    // These are stored unsorted, while lookup needs a sorted list, so loading has to put them in
    // order: 3, 9, 17, 40. The probe for 10 falls between 9 and 17 and has to miss.
    for (int16_t id : {40, 3, 17, 9}) ids->PutShort(id, WfGroup::kTagMember);
    record.PutSeq(ids, WfGroup::kTagMembers);
    WfGroup loaded;
    loaded.Load(&record);
    EXPECT_EQ(loaded.GetState(), -1);         // sign-extended
    EXPECT_EQ(loaded.GetBorderColour(), 10);  // absent: unchanged
    // The record has no icon index, so this is the value the constructor gave.
    EXPECT_EQ(loaded.GetIconIndex(), 3);
    for (uint16_t id : {3, 9, 17, 40}) EXPECT_TRUE(loaded.ContainsId(id, 0)) << id;
    EXPECT_FALSE(loaded.ContainsId(10, 0));
}

TEST(WfGroupDamaged, GroupsThatEncloseEachOtherStillEndEveryWalk) {
    WfBusProcess process;
    auto* a = new WfGroup("A");
    a->SetShortName("A");
    auto* b = new WfGroup("B");
    b->SetShortName("B");
    process.AddNewComponent(a);
    process.AddNewComponent(b);
    VOrdCollect onlyB;
    onlyB.Add(b);
    a->SetMembers(onlyB);
    VOrdCollect onlyA;
    onlyA.Add(a);
    b->SetMembers(onlyA);

    // The walk counts b and then a itself, which is a member of b, and stops there because both
    // have been seen.
    EXPECT_EQ(a->CollectMembers(nullptr, 1), 2);
    // 99 belongs to neither group, so the search has to go right round the ring before it can
    // answer.
    EXPECT_FALSE(a->ContainsId(99, 1));
    EXPECT_FALSE(a->ContainsPrimaryWorkflow(1));
    // The nested flag makes both calls follow the ring as well, and the group still has to end up
    // open.
    a->Collapse(1);
    a->Expand(1);
    EXPECT_EQ(a->GetState(), LinkGroup::kExpanded);
}
