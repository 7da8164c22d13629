// The copy rule the participant pages use in both directions: roles, mode
// and default role always; sources, available-on place and notes only in
// mode 3, as independent copies.

#include <gtest/gtest.h>

#include <string>

#include "MODEL/BPRole.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfSource.h"
#include "SourceProcessDouble.h"

namespace {

// Holds one participant with every kind of data filled in, so a test only has to change the mode
// to see what a copy takes along.
class ParticipantCopyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(process.roles.AddRole("Sales", 2, "SL", ""), 1);
        ASSERT_EQ(process.roles.AddRole("Support", 3, "SUP", ""), 1);
        orders = process.AddWorkflow("Order Handling", "Wf2", 2);
        // Role names are looked up in the bound table. Without this step the next line would
        // answer 0.
        source.BindRoleTable(&process.roles);
        ASSERT_EQ(source.GetAllowedRoles().SetFromText("Sales, Support"), 1);
        source.SetInitRole(process.roles.FindByName("Support"));
        auto* from = new WfSource();
        from->SetKind(WfSource::kOfWorkflow);
        from->SetPart(Participant::kCustomer);
        // Matches the id under which the workflow was added above.
        from->SetComponentId(2);
        source.AddSource(from);
        source.SetAvailableOn(2);
        source.SetAvailableStep("Accepted");
        source.SetNotes("From the order");
    }

    // Declared before `source` and so destroyed after it, which keeps the bound role table alive
    // for as long as the participant needs it.
    doubles::Process process;
    doubles::Workflow* orders = nullptr;
    Participant source;
};

TEST_F(ParticipantCopyTest, TheModeDecidesWhatIsCopied) {
    struct Row {
        const char* what;
        int32_t mode;
        bool defaultRole;
        bool sourceData;
    };
    // The default role arrives only in mode 1. In the other two modes the copy ends with none,
    // although both participants held one before.
    const Row rows[] = {
        {"from a role", Participant::kFromRole, true, false},
        {"from the queue", Participant::kFromQueue, false, false},
        {"from other sources", Participant::kFromSources, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        source.SetMode(r.mode);
        Participant copy;  // unbound: takes the source's table
        // These values differ from the source's, so the checks can tell an overwritten field from
        // an untouched one. "Kept" survives modes 1 and 2, while the Sales role is replaced or
        // cleared.
        copy.SetAvailableStep("Kept");
        copy.SetInitRole(process.roles.FindByName("Sales"));
        copy.CopyFrom(source);
        EXPECT_EQ(copy.GetAllowedRoles().GetTable(), &process.roles);
        EXPECT_EQ(copy.GetAllowedRoles().JoinNames(), "Sales, Support");
        EXPECT_EQ(copy.GetMode(), r.mode);
        EXPECT_EQ(copy.GetInitRole(),
                  r.defaultRole ? process.roles.FindByName("Support") : nullptr);
        EXPECT_EQ(copy.GetRoleTable(), source.GetRoleTable());
        if (r.sourceData) {
            ASSERT_EQ(copy.GetSourceCount(), 1);
            // Another object with the same content: the source entry was duplicated, not shared.
            EXPECT_NE(copy.GetSourceAt(0), source.GetSourceAt(0));
            EXPECT_EQ(copy.GetSourceAt(0)->GetPart(), Participant::kCustomer);
            EXPECT_EQ(copy.GetAvailableOn(), 2);
            EXPECT_EQ(copy.GetAvailableStep().Str(), std::string("Accepted"));
            EXPECT_EQ(copy.GetNotes().Str(), std::string("From the order"));
        } else {
            EXPECT_EQ(copy.GetSourceCount(), 0);
            EXPECT_EQ(copy.GetAvailableStep().Str(), std::string("Kept"));
        }
    }
}

// The copy back must replace and not merge: the target holds one source and the edited copy two,
// so merging would leave three.
TEST_F(ParticipantCopyTest, CopyingBackReplacesRolesAndSourcesOfTheTarget) {
    source.SetMode(Participant::kFromSources);
    Participant copy;
    copy.CopyFrom(source);
    ASSERT_EQ(copy.GetAllowedRoles().SetFromText("Sales"), 1);
    auto* other = new WfSource();
    other->SetKind(WfSource::kOfWorkflow);
    other->SetPart(Participant::kPerformer);
    other->SetComponentId(2);
    copy.AddSource(other);
    copy.SetNotes("Changed");
    source.CopyFrom(copy);
    EXPECT_EQ(source.GetAllowedRoles().JoinNames(), "Sales");
    ASSERT_EQ(source.GetSourceCount(), 2);
    EXPECT_EQ(source.GetSourceAt(1)->GetPart(), Participant::kPerformer);
    EXPECT_EQ(source.GetNotes().Str(), std::string("Changed"));
    // The copy is used no more: what the source holds is its own.
    copy.SetMode(Participant::kFromRole);
    // Clearing does nothing in mode 3, which is why the mode is changed first. The original's two
    // sources must survive it.
    copy.ClearSourceData();
    EXPECT_EQ(source.GetSourceCount(), 2);
}

}  // namespace
