// Pasting components read from a clipboard block: identifiers fill the
// gaps of the process's, references follow, elements that lost an end or
// owner are dropped, and names are made unique.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BoundData.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/SpecName.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WfWorkflowRecord.h"
#include "foundation/StorageSeq.h"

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

// Copy and paste as the map view does it: the copied components' records in
// one block, read back by the process's component reader, then pasted into
// the process that holds 1 to 5 and 9.
TEST_F(PasteFixture, ABlockReadBackPastesWithEveryReferenceKept) {
    WfBusProcess source;
    auto* order = new WfWorkflow("Order", &source);
    order->SetShortName("PWf");  // taken in the target
    source.AddNewComponent(order);
    auto* branch = new WfConditional("");
    source.AddNewComponent(branch);
    auto* ship = new WfWorkflow("Ship", &source);
    ship->SetShortName("Ship");
    source.AddNewComponent(ship);
    auto connect = [&](WfAnchor* from, WfAnchor* to, int32_t isElse) {
        auto* link = new WfLink(&source);
        source.AddNewComponent(link);
        link->SetFromId(from->GetId());
        link->SetToId(to->GetId());
        link->SetElse(isElse);
        link->SetCondition(isElse ? "" : "x > 1");
        return link;
    };
    connect(order, branch, 0);
    connect(branch, ship, 0);
    connect(branch, order, 1);
    ASSERT_EQ(branch->GetBranches().GetCount(), 2);
    auto* frame = new WfGroup("Frame");
    frame->SetShortName("Frame");
    source.AddNewComponent(frame);
    VOrdCollect members;
    members.Add(order);
    members.Add(branch);
    frame->SetMembers(members);

    StorageSeq block;
    for (int32_t i = 0; i < source.GetComponentCount(); ++i) {
        WfComponent* component = source.GetComponentAt(i);
        StorageSeq* record = block.NewSequence();
        if (auto* workflow = dynamic_cast<WfWorkflow*>(component)) {
            WfWorkflowRecord::Store(*workflow, record);
        } else {
            component->Store(record);
        }
        block.PutSeq(record, record->GetId());
    }

    VOrdCollect pasted;
    process.LoadComponents(pasted, &block);
    ASSERT_EQ(pasted.GetCount(), 7);
    const int32_t result = process.PasteComponents(pasted);
    EXPECT_EQ(result, WfBusProcess::kPasteRenamed);
    EXPECT_EQ(process.GetComponentCount(), 13);

    WfWorkflow* pastedOrder = nullptr;
    WfConditional* pastedBranch = nullptr;
    WfGroup* pastedFrame = nullptr;
    for (int32_t i = 0; i < pasted.GetCount(); ++i) {
        VObject* element = pasted.At(i);
        if (auto* w = dynamic_cast<WfWorkflow*>(element);
            w != nullptr && w->GetName().Str() != "Ship")
            pastedOrder = w;
        if (auto* c = dynamic_cast<WfConditional*>(element)) pastedBranch = c;
        if (auto* g = dynamic_cast<WfGroup*>(element)) pastedFrame = g;
    }
    ASSERT_NE(pastedOrder, nullptr);
    ASSERT_NE(pastedBranch, nullptr);
    ASSERT_NE(pastedFrame, nullptr);
    EXPECT_NE(pastedOrder->GetShortName().Str(), "PWf");
    EXPECT_GE(pastedOrder->GetId(), 6);
    EXPECT_NE(pastedOrder->GetId(), 9);

    // The branches come back in their order, the else branch last, and
    // lead to the pasted workflows.
    VOrdCollect& branches = pastedBranch->GetBranches();
    ASSERT_EQ(branches.GetCount(), 2);
    auto* last = static_cast<WfLink*>(branches.At(1));
    EXPECT_EQ(last->GetElse(), 1);
    EXPECT_EQ(last->GetToId(), pastedOrder->GetId());
    EXPECT_EQ(static_cast<WfLink*>(branches.At(0))->GetFromId(), pastedBranch->GetId());

    EXPECT_TRUE(pastedFrame->ContainsId(pastedOrder->GetId(), 0));
    EXPECT_TRUE(pastedFrame->ContainsId(pastedBranch->GetId(), 0));
    EXPECT_EQ(pastedOrder->GetGroupId(), pastedFrame->GetId());
}

TEST_F(PasteFixture, APastedWorkflowsFieldSpecificationsFollowItsNewIdentifier) {
    // Identifier 3 is taken here by another workflow: had the specification
    // kept it, it would look for its data item there and be lost.
    WfWorkflow* pastedFlow = Workflow(3, "Orders", "Ord");
    auto* amount = new BoundData;
    amount->SetName("Amount");
    pastedFlow->GetDataTable()->Add(amount);
    FieldAttrTable& specs = pastedFlow->GetFieldSpecs();
    // A specification and a name as a block gives them: naming the workflow
    // by its old identifier.
    StorageSeq specRecord;
    specRecord.PutShort(3, BDFieldAttrib::kTagWorkflowId);
    specRecord.PutString(VString("Orders"), BDFieldAttrib::kTagWorkflowName);
    specRecord.PutString(VString("Ord"), BDFieldAttrib::kTagWorkflowIdent);
    specRecord.PutString(VString("Amount"), BDFieldAttrib::kTagDataItemName);
    auto* spec = new BDFieldAttrib(&specs);
    spec->Load(&specRecord);
    specs.Add(spec);
    StorageSeq nameRecord;
    nameRecord.PutShort(3, SpecName::kTagWorkflowId);
    nameRecord.PutString(VString("Orders"), SpecName::kTagWorkflowName);
    nameRecord.PutString(VString("Ord"), SpecName::kTagWorkflowIdent);
    auto* name = new SpecName();
    name->Load(&nameRecord);
    specs.GetSpareNames().Add(name);
    ASSERT_EQ(name->GetStoredWorkflowId(), 3);

    VOrdCollect pasted;
    pasted.Add(pastedFlow);
    ASSERT_EQ(process.PasteComponents(pasted) & WfBusProcess::kPasteDropped, 0);
    ASSERT_NE(pastedFlow->GetId(), 3);
    ASSERT_EQ(specs.GetCount(), 1);
    EXPECT_EQ(spec->GetWorkflow(), static_cast<FieldSpecWorkflow*>(pastedFlow));
    EXPECT_EQ(spec->GetDataItem(), amount);
    EXPECT_EQ(spec->GetStoredWorkflowId(), static_cast<int16_t>(pastedFlow->GetId()));
    ASSERT_EQ(specs.GetSpareNames().GetCount(), 1);
    EXPECT_EQ(name->GetStoredWorkflowId(), static_cast<int16_t>(pastedFlow->GetId()));
}

// A map numbers its objects in 16 bits. The renumbering holds back the
// block's own identifiers while it walks, so a block of K beside a map of
// six needs 6 + 2K of the 65535: one more element than fits is refused
// whole, before anything changes, and never wraps onto 0 or onto
// identifiers in use.
TEST(PasteIds, ABlockTheMapCannotNumberIsRefusedWholeAndNothingChanges) {
    struct Case {
        int32_t elements;
        bool fits;
    };
    for (const Case& c : {Case{32764, true}, Case{32765, false}}) {
        SCOPED_TRACE(c.elements);
        WfBusProcess process;
        for (int i = 0; i < 6; ++i) process.AddNewComponent(new WfSplitter(""));
        VOrdCollect pasted;
        for (int32_t i = 0; i < c.elements; ++i) {
            auto* text = new WfFreeText("Note", WfComponent::kFreeText);
            text->SetId(static_cast<uint16_t>(100 + i));
            pasted.Add(text);
        }
        const int32_t result = process.PasteComponents(pasted);
        if (!c.fits) {
            EXPECT_EQ(result, WfBusProcess::kPasteNoRoom);
            EXPECT_EQ(process.GetComponentCount(), 6);
            EXPECT_EQ(process.GetLastComponentId(), 6);
            ASSERT_EQ(pasted.GetCount(), c.elements);
            for (int32_t i = 0; i < c.elements; ++i) {
                auto* text = static_cast<WfFreeText*>(pasted.At(i));
                ASSERT_EQ(text->GetId(), 100 + i);
                ASSERT_EQ(text->GetProcess(), nullptr);
                text->Free();
            }
            continue;
        }
        EXPECT_EQ(result & (WfBusProcess::kPasteDropped | WfBusProcess::kPasteNoRoom), 0);
        ASSERT_EQ(process.GetComponentCount(), 6 + c.elements);
        std::vector<bool> seen(0x10000, false);
        for (int32_t i = 0; i < process.GetComponentCount(); ++i) {
            const uint16_t id = process.GetComponentAt(i)->GetId();
            ASSERT_NE(id, 0);
            ASSERT_FALSE(seen[id]) << id;
            seen[id] = true;
        }
    }
}

// A large block of groups, each of two linked workflows with a link label
// and a title, every third group holding the one before it as well, links
// from group to group and one that leads back to its own workflow; pasted
// into a process whose identifiers it shares, and pasted a second time.
// Every reference names the copy of what it named in the block: no link,
// label or member is lost or taken by another element; a group holding
// another names it by the other's new identifier, not the one of the block.
TEST_F(PasteFixture, ALargeBlockOfLinkedGroupsKeepsEveryLinkAndMember) {
    constexpr int kGroups = 300;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        VOrdCollect pasted;
        std::map<uint16_t, WfComponent*> byOldId;
        uint16_t next = 1;
        auto enter = [&](WfComponent* element) {
            element->SetId(next++);
            byOldId[element->GetId()] = element;
            pasted.Add(element);
            return element->GetId();
        };
        std::vector<WfWorkflow*> firsts;
        WfGroup* previous = nullptr;
        for (int g = 0; g < kGroups; ++g) {
            const std::string name = "W" + std::to_string(g);
            auto* a = new WfWorkflow((name + "a").c_str(), nullptr);
            a->SetShortName((name + "a").c_str());
            auto* b = new WfWorkflow((name + "b").c_str(), nullptr);
            b->SetShortName((name + "b").c_str());
            enter(a);
            enter(b);
            auto* link = new WfLink();
            enter(link);
            link->SetFromId(a->GetId());
            link->SetToId(g % 50 == 0 ? a->GetId() : b->GetId());
            auto* label = new WfLabel(" go ", WfComponent::kLinkLabel);
            enter(label);
            label->SetOwnerId(link->GetId());
            link->SetFromLabelId(label->GetId());
            auto* group = new WfGroup(("G" + std::to_string(g)).c_str());
            group->SetShortName(("G" + std::to_string(g)).c_str());
            enter(group);
            auto* title = new WfLabel(" G ", WfComponent::kGroupLabel);
            enter(title);
            title->SetOwnerId(group->GetId());
            group->SetTitleLabelId(title->GetId());
            std::vector<WfComponent*> members{a, b, link};
            if (previous != nullptr && g % 3 == 0) members.push_back(previous);
            for (WfComponent* member : members) member->SetGroupId(group->GetId());
            firsts.push_back(a);
            previous = group;
        }
        for (int g = 1; g < kGroups; ++g) {
            auto* across = new WfLink();
            enter(across);
            across->SetFromId(firsts[static_cast<size_t>(g - 1)]->GetId());
            across->SetToId(firsts[static_cast<size_t>(g)]->GetId());
        }
        // What each element named in the block, by element.
        struct Named {
            WfComponent* from = nullptr;
            WfComponent* to = nullptr;
            WfComponent* owner = nullptr;
            WfComponent* group = nullptr;
            WfComponent* fromLabel = nullptr;
            WfComponent* title = nullptr;
        };
        auto at = [&](uint16_t id) -> WfComponent* {
            const auto found = byOldId.find(id);
            return found != byOldId.end() ? found->second : nullptr;
        };
        std::map<WfComponent*, Named> named;
        for (const auto& [id, element] : byOldId) {
            Named& n = named[element];
            n.group = at(element->GetGroupId());
            if (auto* link = dynamic_cast<WfLink*>(element)) {
                n.from = at(link->GetFromId());
                n.to = at(link->GetToId());
                n.fromLabel = at(link->GetFromLabelId());
            }
            if (auto* label = dynamic_cast<WfLabel*>(element)) n.owner = at(label->GetOwnerId());
            if (auto* group = dynamic_cast<WfGroup*>(element))
                n.title = at(group->GetTitleLabelId());
        }
        const int32_t before = process.GetComponentCount();

        EXPECT_EQ(process.PasteComponents(pasted) & WfBusProcess::kPasteDropped, 0);
        ASSERT_EQ(pasted.GetCount(), static_cast<int32_t>(byOldId.size()));
        EXPECT_EQ(process.GetComponentCount(), before + pasted.GetCount());
        auto idOf = [](WfComponent* element) -> uint16_t {
            return element != nullptr ? element->GetId() : 0;
        };
        std::set<uint16_t> ids;
        for (const auto& [element, n] : named) {
            EXPECT_TRUE(ids.insert(element->GetId()).second);
            EXPECT_EQ(process.FindComponent(element->GetId()), element);
            EXPECT_EQ(element->GetGroupId(), idOf(n.group));
            if (auto* link = dynamic_cast<WfLink*>(element)) {
                EXPECT_EQ(link->GetFromId(), idOf(n.from));
                EXPECT_EQ(link->GetToId(), idOf(n.to));
                EXPECT_EQ(link->GetFromLabelId(), idOf(n.fromLabel));
            }
            if (auto* label = dynamic_cast<WfLabel*>(element)) {
                EXPECT_EQ(label->GetOwnerId(), idOf(n.owner));
            }
            if (auto* group = dynamic_cast<WfGroup*>(element)) {
                EXPECT_EQ(group->GetTitleLabelId(), idOf(n.title));
                std::vector<uint16_t> members;
                for (const auto& [other, m] : named)
                    if (m.group == element) members.push_back(other->GetId());
                std::sort(members.begin(), members.end());
                EXPECT_EQ(group->GetMemberIds(), members);
            }
        }
    }
}
