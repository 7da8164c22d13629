// The conditional: its branch order with the else branch last, the order
// read from a record, its check and its record.

#include <gtest/gtest.h>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/LinkError.h"
#include "foundation/StorageSeq.h"

namespace {

// Each test here starts with a process holding one conditional and one rendezvous that every
// branch leads to. Links from Branch name the conditional as their origin, and the tests then look
// at what GetBranches, Store, Load and Check make of them. Components are made with new and given
// to the process; a test that takes one out with RemoveComponent deletes it itself.
class ConditionalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        conditional = new WfConditional("");
        process.AddNewComponent(conditional);
        target = new WfRendezvous("Join");
        target->SetShortName("Join");
        process.AddNewComponent(target);
    }
    // The link is registered before its ends are set, and the ends are given as identifiers. The
    // else flag comes last, so a flag found cleared later was cleared at or after that call.
    WfLink* Branch(const char* condition, int32_t isElse) {
        auto* link = new WfLink();
        process.AddNewComponent(link);
        link->SetFromId(conditional->GetId());
        link->SetToId(target->GetId());
        link->SetCondition(condition);
        link->SetElse(isElse);
        return link;
    }

    WfBusProcess process;
    WfConditional* conditional = nullptr;
    WfRendezvous* target = nullptr;
};

}  // namespace

TEST_F(ConditionalFixture, NewBranchesGoBeforeTheElseBranch) {
    WfLink* first = Branch("a > 1", 0);
    WfLink* otherwise = Branch("", 1);
    // This read comes before the third link exists, so the list already holds the plain branch and
    // the else branch when the newcomer arrives.
    ASSERT_EQ(conditional->GetBranches().GetCount(), 2);
    WfLink* added = Branch("b < 2", 1);  // an else flag of its own is cleared
    VOrdCollect& branches = conditional->GetBranches();
    ASSERT_EQ(branches.GetCount(), 3);
    EXPECT_EQ(branches.At(0), first);
    EXPECT_EQ(branches.At(1), added);
    EXPECT_EQ(branches.At(2), otherwise);
    EXPECT_EQ(added->GetElse(), 0);
    EXPECT_EQ(otherwise->GetElse(), 1);

    // A link taken out leaves the order of the others as it was.
    process.RemoveComponent(added);
    // The process has to let go of the link before it is freed.
    delete added;
    ASSERT_EQ(conditional->GetBranches().GetCount(), 2);
    EXPECT_EQ(conditional->GetBranches().At(1), otherwise);
}

TEST_F(ConditionalFixture, RecordKeepsTheBranchOrder) {
    WfLink* first = Branch("a > 1", 0);
    WfLink* second = Branch("a > 2", 0);
    conditional->SetDescription("Which way");
    // The pages reorder the branches in place.
    VOrdCollect& order = conditional->GetBranches();
    // The list is a reference into the conditional, so emptying and refilling it changes what
    // Store writes. The links themselves survive RemoveAll.
    order.RemoveAll();
    order.Add(second);
    order.Add(first);
    StorageSeq seq;
    conditional->Store(&seq);
    EXPECT_EQ(seq.GetId(), 1020);

    auto* back = new WfConditional();
    back->Load(&seq);
    EXPECT_EQ(back->GetDescription().Str(), "Which way");
    EXPECT_EQ(back->GetWidth(), 30);
    // The old conditional leaves first because the one read back goes in under the same
    // identifier. The links name their origin by that identifier, so they become branches of the
    // new object.
    process.RemoveComponent(conditional);
    delete conditional;
    conditional = nullptr;
    ASSERT_EQ(process.AddComponent(back, back->GetId()), 1);
    ASSERT_EQ(back->GetBranches().GetCount(), 2);
    // The links were made in the order first, second, so this reversed order can only have come
    // from the record.
    EXPECT_EQ(back->GetBranches().At(0), second);
    EXPECT_EQ(back->GetBranches().At(1), first);
}

TEST_F(ConditionalFixture, ALoneElseBranchReadBackIsNoElseBranch) {
    WfLink* only = Branch("x", 1);
    StorageSeq seq;
    conditional->Store(&seq);
    auto* back = new WfConditional();
    back->Load(&seq);
    process.RemoveComponent(conditional);
    delete conditional;
    conditional = nullptr;
    process.AddComponent(back, back->GetId());
    // The flag and the text are examined after the branches were read. Both changes are on the
    // live link, which was not itself loaded from the record.
    ASSERT_EQ(back->GetBranches().GetCount(), 1);
    EXPECT_EQ(only->GetElse(), 0);
    EXPECT_TRUE(only->GetCondition().IsEmpty());
}

TEST_F(ConditionalFixture, CheckNamesEveryBranchWithoutACondition) {
    WfLink* missing = Branch("", 0);
    Branch("1 = 1", 0);
    Branch("", 1);  // the else branch needs none
    // Check answers 0 although it records a fatal finding, so the error list tells the outcome and
    // not the return value.
    EXPECT_EQ(conditional->Check(0, 0), 0);
    VOrdCollect* errors = process.GetErrors();
    ASSERT_NE(errors, nullptr);
    ASSERT_EQ(errors->GetCount(), 1);
    auto* error = static_cast<LinkError*>(errors->At(0));
    EXPECT_EQ(error->GetCode(), 20);
    EXPECT_EQ(error->GetObject(), missing);
    EXPECT_EQ(error->GetSeverity(), LinkError::kFatal);
    EXPECT_EQ(error->GetText().Str(), "The condition for the Link is missing.");
}

TEST_F(ConditionalFixture, WithScriptsSwitchedOffAConditionIsNotProbed) {
    Branch("undeclared = 1", 0);
    EXPECT_EQ(conditional->Check(0, 0), 0);
    // With no finding the list is null rather than empty, so a caller must test the pointer before
    // counting.
    EXPECT_EQ(process.GetErrors(), nullptr);
}
