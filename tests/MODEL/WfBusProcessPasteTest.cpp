// Pasting components read from a clipboard block: identifiers fill the
// gaps of the process's, references follow, elements that lost an end or
// owner are dropped, and names are made unique.

#include <gtest/gtest.h>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"

namespace {

// A process holding the identifiers 1 to 5 and 9.
class PasteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto* primary = new WfWorkflow("Primary Workflow", &process);
        primary->SetShortName("PWf");
        primary->SetPrimary(1);
        process.AddNewComponent(primary);
        for (int i = 0; i < 4; ++i) process.AddNewComponent(new WfWorkflow(&process));
        auto* splitter = new WfSplitter("");
        process.AddComponent(splitter, 9);
        process.SetLastComponentId(9);
        ASSERT_EQ(process.GetComponentCount(), 6);
    }

    // Elements as a clipboard block gives them: not in any process yet.
    static WfWorkflow* Workflow(uint16_t id, const char* name, const char* shortName) {
        auto* workflow = new WfWorkflow(name, nullptr);
        workflow->SetShortName(shortName);
        workflow->SetId(id);
        return workflow;
    }
    static WfLink* Link(uint16_t id, uint16_t from, uint16_t to) {
        auto* link = new WfLink();
        link->SetId(id);
        link->SetFromId(from);
        link->SetToId(to);
        return link;
    }

    WfBusProcess process;
};

}  // namespace

TEST_F(PasteFixture, IdentifiersFillTheGapsAndADanglingLinkIsDropped) {
    WfWorkflow* a = Workflow(1, "Primary Workflow", "PWf");  // clashes: renamed
    a->SetPrimary(1);
    WfWorkflow* b = Workflow(2, "Ship", "Ship");
    auto* branch = new WfConditional("");
    branch->SetId(3);
    WfLink* dangling = Link(4, 2, 40);  // 40 was not copied
    WfLink* kept = Link(5, 3, 1);
    branch->GetPendingBranchIds() = {5, 4};
    VOrdCollect pasted;
    for (WfComponent* element : std::initializer_list<WfComponent*>{a, b, branch, dangling, kept})
        pasted.Add(element);

    const int32_t result = process.PasteComponents(pasted);
    EXPECT_EQ(result, WfBusProcess::kPasteRenamed | WfBusProcess::kPasteDropped);
    ASSERT_EQ(pasted.GetCount(), 4);
    EXPECT_EQ(pasted.IndexOf(dangling), -1);
    EXPECT_EQ(a->GetId(), 6);
    EXPECT_EQ(b->GetId(), 7);
    EXPECT_EQ(branch->GetId(), 8);
    EXPECT_EQ(kept->GetId(), 10);
    EXPECT_EQ(kept->GetFromId(), 8);
    EXPECT_EQ(kept->GetToId(), 6);
    EXPECT_EQ(process.GetLastComponentId(), 11);
    EXPECT_EQ(process.GetComponentCount(), 10);
    EXPECT_EQ(process.FindComponent(10), kept);

    EXPECT_FALSE(a->IsPrimary());
    EXPECT_EQ(a->GetName().Str(), "Workflow #5");  // 1..4 named the others
    EXPECT_EQ(b->GetName().Str(), "Ship");
    // The dropped link's branch is gone; the kept one is the only branch.
    VOrdCollect& branches = branch->GetBranches();
    ASSERT_EQ(branches.GetCount(), 1);
    EXPECT_EQ(branches.At(0), kept);
}

TEST_F(PasteFixture, LabelsAndGroupsFollowTheirOwnersAndMembers) {
    WfWorkflow* a = Workflow(1, "A", "A");
    auto* r = new WfRendezvous("R");
    r->SetShortName("R");
    r->SetId(2);
    WfLink* link = Link(3, 1, 2);
    auto* linkLabel = new WfLabel(" to R ", WfComponent::kLinkLabel);
    linkLabel->SetId(4);
    linkLabel->SetOwnerId(3);
    link->SetFromLabelId(4);
    link->SetToLabelId(30);  // no such label
    auto* group = new WfGroup("Frame");
    group->SetShortName("Frame");
    group->SetId(20);
    auto* title = new WfLabel(" Frame ", WfComponent::kGroupLabel);
    title->SetId(21);
    title->SetOwnerId(20);
    group->SetTitleLabelId(21);
    auto* orphan = new WfLabel(" lost ", WfComponent::kLoopLabel);
    orphan->SetId(22);
    orphan->SetOwnerId(50);
    for (WfComponent* member : std::initializer_list<WfComponent*>{a, r, link})
        member->SetGroupId(20);
    // The map view's window of the group is not pasted: the group comes
    // back collapsed.
    group->SetState(LinkGroup::kInOwnWindow);

    VOrdCollect pasted;
    for (WfComponent* element :
         std::initializer_list<WfComponent*>{linkLabel, title, orphan, a, r, link, group})
        pasted.Add(element);
    const int32_t result = process.PasteComponents(pasted);
    EXPECT_EQ(result & WfBusProcess::kPasteDropped, WfBusProcess::kPasteDropped);
    EXPECT_EQ(pasted.IndexOf(orphan), -1);

    EXPECT_EQ(link->GetFromId(), a->GetId());
    EXPECT_EQ(link->GetToId(), r->GetId());
    EXPECT_EQ(linkLabel->GetOwnerId(), link->GetId());
    EXPECT_EQ(link->GetFromLabelId(), linkLabel->GetId());
    EXPECT_EQ(link->GetToLabelId(), 0);
    EXPECT_EQ(title->GetOwnerId(), group->GetId());
    EXPECT_EQ(group->GetTitleLabelId(), title->GetId());
    for (WfComponent* member : std::initializer_list<WfComponent*>{a, r, link}) {
        EXPECT_EQ(member->GetGroupId(), group->GetId());
        EXPECT_TRUE(group->ContainsId(member->GetId(), 0));
        EXPECT_EQ(member->GetHiddenDepth(), 1);
    }
    EXPECT_EQ(group->GetState(), LinkGroup::kCollapsed);
    for (int32_t i = 0; i < pasted.GetCount(); ++i) {
        auto* element = static_cast<WfComponent*>(pasted.At(i));
        EXPECT_EQ(process.FindComponent(element->GetId()), element);
    }
}

TEST_F(PasteFixture, AnElementThatLeavesItsGroupOutKeepsNoGroup) {
    WfWorkflow* a = Workflow(1, "A", "A");
    a->SetGroupId(77);
    VOrdCollect pasted;
    pasted.Add(a);
    EXPECT_EQ(process.PasteComponents(pasted), 0);
    EXPECT_EQ(a->GetGroupId(), 0);
    EXPECT_EQ(a->GetId(), 6);
}
