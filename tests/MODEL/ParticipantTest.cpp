// Participants: the record in each assignment mode, roles created on load,
// and what the workflow check and the data-item removal ask of them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfSource.h"
#include "SourceProcessDouble.h"
#include "tests/support/StoreHelpers.h"

namespace {

using Items = std::vector<std::pair<int32_t, int16_t>>;

// Makes a source on the heap for AddSource or a replacement list. Callers pass component 0 for a
// source of the process itself, and item 0 when the part is not a data item.
WfSource* MakeSource(int32_t kind, int32_t part, uint16_t component, uint16_t item) {
    auto* source = new WfSource();
    source->SetKind(kind);
    source->SetPart(part);
    source->SetComponentId(component);
    source->SetItemId(item);
    return source;
}

// Sets up a process with roles and data items that the sources can point to. The table starts with
// Anyone at index 0, so Sales is at index 1 with id 2, and Support at index 2 with id 3.
class ParticipantTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(process.roles.AddRole("Sales", 2, "SL", ""), 1);
        ASSERT_EQ(process.roles.AddRole("Support", 3, "SUP", ""), 1);
        orders = process.AddWorkflow("Order Handling", "Wf2", 2);
        // Item 5 belongs to the workflow, while 6 and 7 below belong to the process. A lookup
        // therefore needs the right owner as well as the right id.
        clerk = process.AddData(orders->data, "Clerk", BoundData::kIdentity, 5);
        ASSERT_EQ(clerk->GetRoles().SetFromText("Support"), 1);
        boss = process.AddData(process.data, "Boss", BoundData::kIdentity, 6);
        ASSERT_EQ(boss->GetRoles().SetFromText("Sales"), 1);
        // A numeric item is no identity, so a source that names it does not survive binding.
        process.AddData(process.data, "Budget", BoundData::kNumeric, 7);
    }

    RoleTable& Roles() { return process.roles; }

    // A participant of the process's table, loaded from the record.
    void Reload(Participant& from, Participant& into) {
        StorageSeq seq;
        from.Store(&seq);
        // The load looks role names up in the table and adds those it lacks, so the table has to
        // be bound first.
        into.BindRoleTable(&Roles());
        // The record read back from bytes is a temporary that ends with this statement, so `into`
        // cannot rely on it afterwards.
        into.Load(ThroughBytes(seq).get());
    }

    doubles::Process process;
    doubles::Workflow* orders = nullptr;
    BoundData* clerk = nullptr;
    BoundData* boss = nullptr;
};

// An empty role list is written as it is. Only the load turns it into Anyone.
TEST_F(ParticipantTest, ANewParticipantStoresModeOneAndLoadsAsAnyone) {
    Participant fresh;
    StorageSeq seq;
    fresh.Store(&seq);
    // Pairs of tag and type in stored order, so a reordered record fails as well. Empty fields are
    // written too, not left out.
    EXPECT_EQ(doubles::ItemsOf(seq), (Items{{6002, SeqItem::kSequence},
                                            {6005, SeqItem::kShort},
                                            {6009, SeqItem::kString},
                                            {6004, SeqItem::kSequence},
                                            {6006, SeqItem::kShort},
                                            {6007, SeqItem::kString},
                                            {6008, SeqItem::kString}}));
    EXPECT_EQ(seq.GetSeq(6002)->GetCount(), 0);
    EXPECT_EQ(doubles::TextsOf(seq, 6009), std::vector<std::string>{""});

    Participant loaded;
    Reload(fresh, loaded);
    EXPECT_EQ(loaded.GetAllowedRoles().JoinNames(), "Anyone");
    EXPECT_EQ(loaded.GetInitRole(), nullptr);
    EXPECT_EQ(loaded.GetMode(), Participant::kFromRole);
    // Anyone, Sales and Support: neither the fallback nor the empty initialising name has added a
    // role.
    EXPECT_EQ(Roles().GetCount(), 3);
}

TEST_F(ParticipantTest, EachModeRoundTrips) {
    // Mode 1 with its roles and initialising role.
    Participant byRole;
    byRole.BindRoleTable(&Roles());
    // Deliberately the reverse of the table's order, so the index checks below show that the
    // list's own order is kept.
    ASSERT_EQ(byRole.GetAllowedRoles().SetFromText("Support, Sales"), 1);
    byRole.SetInitRole(Roles().GetAt(2));
    Participant byRoleBack;
    Reload(byRole, byRoleBack);
    EXPECT_EQ(byRoleBack.GetMode(), Participant::kFromRole);
    ASSERT_EQ(byRoleBack.GetAllowedRoles().GetCount(), 2);
    EXPECT_EQ(byRoleBack.GetAllowedRoles().GetAt(0), Roles().GetAt(2));
    EXPECT_EQ(byRoleBack.GetAllowedRoles().GetAt(1), Roles().GetAt(1));
    EXPECT_EQ(byRoleBack.GetInitRole(), Roles().GetAt(2));

    // Mode 2: the initialising role is read in every mode.
    Participant queued;
    queued.BindRoleTable(&Roles());
    queued.SetMode(Participant::kFromQueue);
    queued.SetInitRole(Roles().GetAt(1));
    Participant queuedBack;
    Reload(queued, queuedBack);
    EXPECT_EQ(queuedBack.GetMode(), Participant::kFromQueue);
    // No allowed roles were set on `queued`, so the fallback to Anyone applies in mode 2 as well.
    EXPECT_EQ(queuedBack.GetAllowedRoles().JoinNames(), "Anyone");
    EXPECT_EQ(queuedBack.GetInitRole(), Roles().GetAt(1));

    // Mode 3 with its sources and texts.
    Participant sourced;
    sourced.BindRoleTable(&Roles());
    sourced.SetMode(Participant::kFromSources);
    sourced.SetInitRole(Roles().GetAt(2));
    // One source names a part of workflow 2, the other data item 6 of the process, so both kinds
    // of source pass through the record.
    sourced.AddSource(MakeSource(WfSource::kOfWorkflow, Participant::kPerformer, 2, 0));
    sourced.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 6));
    // This value does not fit a signed short. Read back with its sign it would be -2, and the
    // comparison below would fail.
    sourced.SetAvailableOn(0xFFFE);
    sourced.SetAvailableStep("Agreed");
    sourced.SetNotes("from the order");
    Participant sourcedBack;
    Reload(sourced, sourcedBack);
    EXPECT_EQ(sourcedBack.GetMode(), Participant::kFromSources);
    EXPECT_EQ(sourcedBack.GetInitRole(), Roles().GetAt(2));
    ASSERT_EQ(sourcedBack.GetSourceCount(), 2);
    EXPECT_EQ(sourcedBack.GetSourceAt(0)->GetKind(), WfSource::kOfWorkflow);
    EXPECT_EQ(sourcedBack.GetSourceAt(0)->GetPart(), Participant::kPerformer);
    EXPECT_EQ(sourcedBack.GetSourceAt(0)->GetComponentId(), 2);
    EXPECT_EQ(sourcedBack.GetSourceAt(1)->GetKind(), WfSource::kOfProcess);
    EXPECT_EQ(sourcedBack.GetSourceAt(1)->GetItemId(), 6);
    EXPECT_EQ(sourcedBack.GetAvailableOn(), 0xFFFE);
    EXPECT_EQ(sourcedBack.GetAvailableStep().Str(), "Agreed");
    EXPECT_EQ(sourcedBack.GetNotes().Str(), "from the order");
    // Each name loaded was already known, so three round trips leave the table as it was.
    EXPECT_EQ(Roles().GetCount(), 3);
}

TEST_F(ParticipantTest, UnknownRoleNamesBecomeRolesOnceAndWhole) {
    // 78 characters long, so a name cut to a shorter buffer on the way would show.
    std::string longName = std::string(70, 'a') + " Manager";
    StorageSeq seq;
    StorageSeq* roles = seq.NewSequence();
    roles->PutCString("Auditor", Participant::kTagRoleName);
    roles->PutCString(longName, Participant::kTagRoleName);
    roles->PutCString("", Participant::kTagRoleName);
    roles->PutCString("sl", Participant::kTagRoleName);  // a short name: matches, adds nothing
    // The role names form a sequence of their own, which is put into the record under its tag once
    // filled.
    seq.PutSeq(roles, Participant::kTagRoles);
    seq.PutShort(Participant::kFromQueue, Participant::kTagMode);
    // The spaces around the name show which of the new role's two names gets trimmed.
    seq.PutCString(" Reviewer ", Participant::kTagInitRole);
    auto bytes = ThroughBytes(seq);

    Participant loaded;
    loaded.BindRoleTable(&Roles());
    loaded.Load(bytes.get());
    // Three roles from the set-up plus "Auditor", the long name and "Reviewer". The empty name and
    // "sl" add none.
    ASSERT_EQ(Roles().GetCount(), 6);
    const BPRole* auditor = Roles().GetAt(3);
    EXPECT_EQ(auditor->GetName(), "Auditor");
    // A role made from a bare name uses it as its short name too, has no description and takes the
    // next id: the last was 3, so this one gets 4.
    EXPECT_EQ(auditor->GetShortName(), "Auditor");
    EXPECT_EQ(auditor->GetDescription(), "");
    EXPECT_EQ(auditor->GetId(), 4);
    EXPECT_EQ(Roles().GetAt(4)->GetName(), longName);
    EXPECT_EQ(Roles().GetAt(4)->GetId(), 5);
    // The initialising role's name is trimmed when it is made a role.
    EXPECT_EQ(Roles().GetAt(5)->GetName(), "Reviewer");
    // The short name keeps the text just as the record held it, spaces included.
    EXPECT_EQ(Roles().GetAt(5)->GetShortName(), " Reviewer ");
    EXPECT_EQ(Roles().GetLastId(), 6);
    // "sl" is recognised as the short name of Sales, so no role is made for it, yet Sales does not
    // join the allowed roles either.
    EXPECT_EQ(loaded.GetAllowedRoles().JoinNames(), "Auditor, " + longName);
    EXPECT_EQ(loaded.GetInitRole(), Roles().GetAt(5));
    EXPECT_EQ(loaded.GetMode(), Participant::kFromQueue);

    // Saved and read again, the same names find the same roles.
    Participant again;
    // A second pass must not make the roles again, so the count stays at 6.
    Reload(loaded, again);
    EXPECT_EQ(Roles().GetCount(), 6);
    EXPECT_EQ(again.GetAllowedRoles().JoinNames(), "Auditor, " + longName);
    EXPECT_EQ(again.GetInitRole(), Roles().GetAt(5));
}

// Binding is the point where sources are checked against the process. Mode 3 lasts only while at
// least one source is left.
TEST_F(ParticipantTest, BindingDropsSourcesThatNoLongerHoldAndFallsBack) {
    Participant sourced;
    sourced.BindRoleTable(&Roles());
    sourced.SetMode(Participant::kFromSources);
    sourced.AddSource(MakeSource(WfSource::kOfWorkflow, Participant::kCustomer, 2, 0));
    // There is no workflow 9, so this source goes. The next one goes too, because item 7 is the
    // numeric Budget.
    sourced.AddSource(MakeSource(WfSource::kOfWorkflow, Participant::kCustomer, 9, 0));
    sourced.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 7));
    sourced.BindToProcess(&process);
    ASSERT_EQ(sourced.GetSourceCount(), 1);
    EXPECT_EQ(sourced.GetSourceAt(0)->GetComponentId(), 2);
    EXPECT_EQ(sourced.GetMode(), Participant::kFromSources);

    // Its only source names item 99, which does not exist. With no source left the mode returns to
    // 1, and the empty role list becomes Anyone.
    Participant lost;
    lost.BindRoleTable(&Roles());
    lost.SetMode(Participant::kFromSources);
    lost.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 99));
    lost.BindToProcess(&process);
    EXPECT_EQ(lost.GetSourceCount(), 0);
    EXPECT_EQ(lost.GetMode(), Participant::kFromRole);
    EXPECT_EQ(lost.GetAllowedRoles().JoinNames(), "Anyone");
}

// A data item is matched by its owner and its id together, where a null workflow stands for the
// process itself.
TEST_F(ParticipantTest, DeletingTheOnlySourcesDataItemFallsBackToModeOne) {
    Participant keeps;
    keeps.BindRoleTable(&Roles());
    ASSERT_EQ(keeps.GetAllowedRoles().SetFromText("Sales"), 1);
    keeps.SetMode(Participant::kFromSources);
    keeps.AddSource(MakeSource(WfSource::kOfWorkflow, WfSource::kDataItem, 2, 5));
    EXPECT_TRUE(keeps.UsesDataItem(orders, clerk));
    EXPECT_FALSE(keeps.UsesDataItem(nullptr, clerk));
    EXPECT_FALSE(keeps.UsesDataItem(orders, boss));
    // Item 5 belongs to the workflow, so asking with the process as owner must leave the source
    // alone.
    keeps.RemoveSourcesOfDataItem(nullptr, clerk);  // not the process's item
    EXPECT_EQ(keeps.GetSourceCount(), 1);
    keeps.RemoveSourcesOfDataItem(orders, clerk);
    EXPECT_EQ(keeps.GetSourceCount(), 0);
    EXPECT_EQ(keeps.GetMode(), Participant::kFromRole);
    // The fallback changes the mode but keeps the roles already allowed. Anyone is put in only
    // when the list is empty, as for the next participant.
    EXPECT_EQ(keeps.GetAllowedRoles().JoinNames(), "Sales");

    Participant empty;
    empty.BindRoleTable(&Roles());
    empty.SetMode(Participant::kFromSources);
    empty.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 6));
    EXPECT_TRUE(empty.UsesDataItem(nullptr, boss));
    empty.RemoveSourcesOfDataItem(nullptr, boss);
    EXPECT_EQ(empty.GetMode(), Participant::kFromRole);
    EXPECT_EQ(empty.GetAllowedRoles().JoinNames(), "Anyone");
}

// Mode 2 needs nothing more, mode 1 needs at least one role, and mode 3 needs sources that all
// yield a text.
TEST_F(ParticipantTest, IncompletenessByMode) {
    Participant participant;
    participant.SetMode(Participant::kFromQueue);
    EXPECT_EQ(participant.IsIncomplete(), 0);
    participant.SetMode(Participant::kFromRole);
    EXPECT_EQ(participant.IsIncomplete(), 1);
    participant.BindRoleTable(&Roles());
    // An unbound role set takes no roles, so the table is bound before Anyone is put in.
    participant.EnsureAnyone();
    EXPECT_EQ(participant.IsIncomplete(), 0);
    participant.SetMode(Participant::kFromSources);
    EXPECT_EQ(participant.IsIncomplete(), 1);
    participant.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 6));
    participant.BindToProcess(&process);
    EXPECT_EQ(participant.IsIncomplete(), 0);
    // A source whose target disappears has no text.
    participant.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 6));
    participant.GetSourceAt(1)->BindToProcess(&process);
    // The target is taken away after binding. Binding the participant afterwards would drop the
    // dead source and hide the case. The valid first source does not make up for the second.
    participant.GetSourceAt(1)->SetItemId(42);
    EXPECT_EQ(participant.IsIncomplete(), 1);
    // A mode outside the three known ones counts as incomplete.
    participant.SetMode(7);
    EXPECT_EQ(participant.IsIncomplete(), 1);
}

TEST_F(ParticipantTest, ForeignSourceRolesAreRolesTheParticipantDoesNotAllow) {
    Participant* performer = orders->GetParticipant(Participant::kPerformer);
    // The performer of workflow 2 and Clerk both end up allowing just Support, so the first two
    // sources bring no role that the observers lack.
    ASSERT_EQ(performer->GetAllowedRoles().SetFromText("Support"), 1);

    Participant observers;
    observers.BindRoleTable(&Roles());
    ASSERT_EQ(observers.GetAllowedRoles().SetFromText("Support"), 1);
    EXPECT_FALSE(observers.HasForeignSourceRoles());  // mode 1
    observers.SetMode(Participant::kFromSources);
    observers.AddSource(MakeSource(WfSource::kOfWorkflow, Participant::kPerformer, 2, 0));
    observers.AddSource(MakeSource(WfSource::kOfWorkflow, WfSource::kDataItem, 2, 5));
    observers.BindToProcess(&process);
    ASSERT_EQ(observers.GetSourceCount(), 2);
    EXPECT_FALSE(observers.HasForeignSourceRoles());

    observers.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 6));
    // Binds the new source alone. It needs its data item before the item's roles can be compared.
    observers.GetSourceAt(2)->BindToProcess(&process);
    EXPECT_TRUE(observers.HasForeignSourceRoles());  // Boss allows Sales
    // Allowing Sales as well covers Boss, so the same three sources no longer bring a foreign
    // role.
    ASSERT_EQ(observers.GetAllowedRoles().SetFromText("Support, Sales"), 1);
    EXPECT_FALSE(observers.HasForeignSourceRoles());

    // An empty role list counts as foreign.
    performer->GetAllowedRoles().RemoveAll();
    // RemoveAll does not fall back to Anyone, so the performer's list really is empty here.
    EXPECT_TRUE(observers.HasForeignSourceRoles());
}

TEST_F(ParticipantTest, SourcesAreReplacedOnlyInModeThreeAndClearedOutsideIt) {
    Participant participant;
    participant.SetMode(Participant::kFromSources);
    participant.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 6));
    participant.AddSource(MakeSource(WfSource::kOfProcess, WfSource::kDataItem, 0, 7));
    // This object is in both the old list and the replacement, so SetSources must not destroy it
    // while dropping the old sources. The check further down expects the same pointer, moved from
    // position 1 to 0.
    WfSource* kept = participant.GetSourceAt(1);
    VOrdCollect replacement;
    replacement.Add(kept);
    replacement.Add(MakeSource(WfSource::kOfWorkflow, Participant::kCustomer, 2, 0));
    EXPECT_EQ(participant.SetSources(replacement), 1);
    ASSERT_EQ(participant.GetSourceCount(), 2);
    EXPECT_EQ(participant.GetSourceAt(0), kept);

    participant.SetAvailableOn(3);
    participant.SetNotes("n");
    participant.ClearSourceData();  // mode 3: kept
    EXPECT_EQ(participant.GetSourceCount(), 2);
    participant.SetMode(Participant::kFromQueue);
    // Outside mode 3 the replacement is refused with 0.
    EXPECT_EQ(participant.SetSources(replacement), 0);
    // In any mode but 3, clearing drops the sources and also resets the available-on place and the
    // notes.
    participant.ClearSourceData();
    EXPECT_EQ(participant.GetSourceCount(), 0);
    EXPECT_EQ(participant.GetAvailableOn(), 0);
    EXPECT_TRUE(participant.GetNotes().IsEmpty());
}

// Both the participant and its role set must know the list's table, or later role lookups would
// have nothing to search. A null list is accepted and leaves the participant unbound.
TEST_F(ParticipantTest, ConstructedFromAListTakesItsRolesAndTable) {
    RoleSet list(&Roles());
    ASSERT_EQ(list.SetFromText("Sales, Support"), 1);
    Participant participant(&list);
    EXPECT_EQ(participant.GetRoleTable(), &Roles());
    EXPECT_EQ(participant.GetAllowedRoles().GetTable(), &Roles());
    EXPECT_EQ(participant.GetAllowedRoles().JoinNames(), "Sales, Support");
    Participant none(nullptr);
    EXPECT_EQ(none.GetRoleTable(), nullptr);
}

}  // namespace
