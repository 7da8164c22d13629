// Where the paths of one moment return: the states of the record as
// returns are added and records merged.

#include <gtest/gtest.h>

#include "MODEL/WfConditional.h"
#include "MODEL/WfSplitter.h"
#include "check/RetLinkStatus.h"

namespace {

struct Return {
    int32_t isState;
    uint8_t code;
};

// A record in the wanted state, built from returns.
RetLinkStatus Make(WfAnchor* owner, std::initializer_list<Return> returns) {
    RetLinkStatus status;
    status.SetOwner(owner);
    for (const Return& r : returns) status.Add(r.isState, r.code);
    return status;
}

TEST(RetLinkStatus, AddingReturns) {
    WfSplitter workflow("S");
    WfConditional conditional("C");
    RetLinkStatus same = Make(&workflow, {{1, 5}, {1, 5}});
    EXPECT_EQ(same.GetState(), RetLinkStatus::kSame);
    EXPECT_EQ(Make(&workflow, {{1, 5}, {1, 6}}).GetState(), RetLinkStatus::kDiffer);
    // The same code as an act is another return.
    EXPECT_EQ(Make(&workflow, {{1, 5}, {0, 5}}).GetState(), RetLinkStatus::kDiffer);
    EXPECT_EQ(Make(&conditional, {{1, 5}, {1, 6}}).GetState(), RetLinkStatus::kDifferConditional);
    // Once differing, further returns keep the state.
    EXPECT_EQ(Make(&workflow, {{1, 5}, {1, 6}, {1, 5}}).GetState(), RetLinkStatus::kDiffer);
    int32_t isState = -1;
    uint8_t code = 0;
    ASSERT_TRUE(same.GetEntry(1, isState, code));
    EXPECT_EQ(isState, 1);
    EXPECT_EQ(code, 5);
    EXPECT_FALSE(same.GetEntry(2, isState, code));
}

// One row per cell of the merge table: own state, other state, whether
// the owner is a conditional, whether the other is, the state after.
struct MergeCase {
    const char* name;
    int32_t own;
    int32_t other;
    bool conditionalOwner;
    bool otherConditional;
    int32_t expected;
};

// A record of the state: 0 empty, 1 one return, 2 and 3 two different
// returns under a conditional or a workflow owner, 4 a merge of 2 and 3.
RetLinkStatus InState(int32_t state, uint8_t base, WfAnchor* workflow, WfAnchor* conditional) {
    switch (state) {
        case 0:
            return Make(workflow, {});
        case 1:
            return Make(workflow, {{1, base}});
        case 2:
            return Make(conditional, {{1, base}, {1, static_cast<uint8_t>(base + 1)}});
        case 3:
            return Make(workflow, {{1, base}, {1, static_cast<uint8_t>(base + 1)}});
        default: {
            RetLinkStatus s = Make(workflow, {{1, base}, {1, static_cast<uint8_t>(base + 1)}});
            s.Merge(Make(conditional, {{1, base}, {1, static_cast<uint8_t>(base + 2)}}), false);
            return s;
        }
    }
}

class RetLinkMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(RetLinkMerge, GivesTheTableState) {
    const MergeCase& c = GetParam();
    WfSplitter workflow("S");
    WfConditional conditional("C");
    RetLinkStatus own = InState(c.own, 5, &workflow, &conditional);
    ASSERT_EQ(own.GetState(), c.own);
    own.SetOwner(c.conditionalOwner ? static_cast<WfAnchor*>(&conditional) : &workflow);
    const RetLinkStatus other = InState(c.other, 5, &workflow, &conditional);
    ASSERT_EQ(other.GetState(), c.other);
    const int32_t before = own.GetCount();
    EXPECT_EQ(own.Merge(other, c.otherConditional), c.expected);
    EXPECT_EQ(own.GetCount(), before + other.GetCount());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RetLinkMerge,
    ::testing::Values(MergeCase{"EmptyOtherChangesNothing", 3, 0, false, false, 3},
                      MergeCase{"IrreconcilableStays", 4, 1, false, false, 4},
                      MergeCase{"EmptyTakesTheOther", 0, 2, false, false, 2},
                      MergeCase{"IrreconcilableOtherWins", 1, 4, false, false, 4},
                      MergeCase{"SameFirstEntriesStaySame", 1, 1, false, false, 1},
                      MergeCase{"BothConditionalUnderConditional", 2, 2, true, false, 2},
                      MergeCase{"BothConditionalUnderWorkflow", 2, 2, false, false, 4},
                      MergeCase{"BothDifferUnderWorkflow", 3, 3, false, false, 3},
                      MergeCase{"BothDifferUnderConditional", 3, 3, true, false, 4},
                      MergeCase{"ConditionalAndDiffer", 2, 3, false, false, 4},
                      MergeCase{"DifferAndConditional", 3, 2, true, false, 4},
                      MergeCase{"SameAndConditionalUnderConditional", 1, 2, true, false, 2},
                      MergeCase{"SameAndConditionalUnderWorkflow", 2, 1, false, false, 4},
                      MergeCase{"SameAndDifferFromConditional", 1, 3, false, true, 4},
                      MergeCase{"SameAndDifferFromWorkflow", 3, 1, false, false, 3}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(RetLinkStatus, SameStatesWithDifferentFirstEntriesDiffer) {
    WfSplitter workflow("S");
    RetLinkStatus own = Make(&workflow, {{1, 5}});
    EXPECT_EQ(own.Merge(Make(&workflow, {{1, 6}}), false), RetLinkStatus::kDiffer);
}

TEST(RetLinkStatus, MergingARecordIntoItselfKeepsItsEntriesWhole) {
    WfSplitter workflow("S");
    RetLinkStatus own = Make(&workflow, {{1, 5}});
    own.Merge(own, false);
    EXPECT_EQ(own.GetCount(), 2);
    EXPECT_EQ(own.GetState(), RetLinkStatus::kSame);
}

}  // namespace
