// The workflow record: every item in its place and a round trip of every
// field, and one small record per conversion of older files, built from the
// tags those files hold.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/LinkError.h"
#include "MODEL/RoleTable.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WfWorkflowRecord.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "fsm/WfFSM.h"
#include "tests/support/StoreHelpers.h"

namespace {

// 0x2FF is the highest version below 0x300, so kOld and k300 lie on either side of that boundary.
constexpr int16_t kOld = 0x2FF;
constexpr int16_t k300 = 0x300;
constexpr int16_t kCurrent = 0x310;

CycleTime S(uint16_t d, uint16_t h = 0, uint16_t m = 0) {
    CycleTime t;
    t.Set(d, h, m);
    t.SetSpecified(1);
    return t;
}

// A process with its role table, which all workflows made here share: a role added while one
// record is loaded is there for the next. Workflows are handed to the process and not deleted by
// the tests.
struct Map {
    WfBusProcess process;

    WfWorkflow* NewWorkflow() {
        auto* workflow = new WfWorkflow(&process);
        process.AddNewComponent(workflow);
        return workflow;
    }
    RoleTable& Roles() { return *process.GetRoleTable(); }

    // A workflow loaded from the record at that format version.
    WfWorkflow* Read(StorageSeq& record, int16_t version) {
        // The version stays in force until Read returns, and it is set before the workflow is
        // built, so construction and loading both run under it.
        LoadVersionScope guard(version);
        WfWorkflow* workflow = NewWorkflow();
        WfWorkflowRecord::Load(*workflow, &record);
        return workflow;
    }
};

std::vector<std::string> RoleNames(Participant& participant) {
    std::vector<std::string> names;
    RoleSet& roles = participant.GetAllowedRoles();
    for (int32_t i = 0; i < roles.GetCount(); ++i) names.push_back(roles.NameAt(i));
    return names;
}

// Callers add items after the sequence is attached, which works because PutSeq keeps the sequence
// itself and not a snapshot.
StorageSeq* Nested(StorageSeq& seq, int32_t tag) {
    StorageSeq* nested = seq.NewSequence();
    seq.PutSeq(nested, tag);
    return nested;
}

// Three steps: set the fields to telling values, compare the stored items with a fixed list of
// tags and types in order, then load the record and compare the getters. A new item in the record
// needs a line at the right place in that list, or the count check stops the test.
TEST(WfWorkflowRecord, ItemsInTheirOrderAndEveryFieldBack) {
    Map map;
    WfWorkflow& w = *map.NewWorkflow();
    w.SetName("Order");
    w.SetShortName("ORD");
    w.SetPrimary(1);
    w.SetProtocolType(2);
    // The numbers run with the index, 40 to 44 here and 3 to 6 for the colours, so two swapped
    // items would show.
    for (int32_t i = 0; i < 5; ++i) w.SetLabelId(i, static_cast<uint16_t>(40 + i));
    w.GetNotes().Assign("notes");
    w.GetConditions().Assign("paid in full");
    for (int32_t i = 0; i < 4; ++i) {
        w.SetPhaseColour(i, 3 + i);
        w.SetPhasePattern(i, static_cast<int16_t>(i));
    }
    w.SetIconBackground(4);
    w.SetIconColour(5);
    w.SetDisplayMode(WfWorkflow::kIcon);
    w.SetIconKind(7);
    w.GetIconFile().Assign("order.bmp");
    for (int32_t i = 1; i <= 4; ++i) w.GetText(i)->Assign(("text " + std::to_string(i)).c_str());
    w.GetSpecifiedTimes().Set(S(1), S(2), S(5), S(1));
    w.SetOptionValue(-3);
    w.SetFrame(1);
    w.GetFollowUp().LateCompletion().enabled = 1;
    w.GetFollowUp().LateCompletion().times = 9;
    w.SetDataViewFlag(0);
    ASSERT_EQ(map.Roles().AddRole("Clerk", map.Roles().NextId(), "CLK", ""), 1);
    BPRole* clerk = map.Roles().FindByName("Clerk");
    w.GetPerformer().GetAllowedRoles().AddRole(clerk);
    auto* item = new BoundData;
    item->SetName("Amount");
    item->SetType(1);
    w.GetDataTable()->Add(item);
    w.GetProcList(0)->SetScript(3, "Sub A\nEnd Sub");
    // Key 0xC1 is above 0x7F; after a trip through a signed byte it would no longer match the
    // lookup with 0xC1 below.
    w.GetProcList(2)->SetScript(0xC1, "Sub Due\nEnd Sub");
    w.GetSysList(0)->SetScript(3, "generated");
    auto* spec = new BDFieldAttrib(&w.GetFieldSpecs());
    spec->SetScope1Attr(3);
    // One cell must be defined, since specifications that define nothing are left out of the
    // record and item 4735 would be missing from the list.
    spec->SetCellDefined(1, 1);
    w.GetFieldSpecs().Add(spec);

    StorageSeq seq;
    WfWorkflowRecord::Store(w, &seq);
    EXPECT_EQ(seq.GetId(), 1005);

    // The workflow's own items follow the anchor's, in this order.
    const std::vector<std::pair<int32_t, int16_t>> own = {
        {3700, SeqItem::kShort},    {3701, SeqItem::kShort},    {3703, SeqItem::kShort},
        {6100, SeqItem::kSequence}, {4804, SeqItem::kShort},    {4805, SeqItem::kShort},
        {4806, SeqItem::kShort},    {4807, SeqItem::kShort},    {4808, SeqItem::kShort},
        {3720, SeqItem::kString},   {3725, SeqItem::kString},   {3740, SeqItem::kLong},
        {3745, SeqItem::kLong},     {3750, SeqItem::kLong},     {3755, SeqItem::kLong},
        {3760, SeqItem::kShort},    {3765, SeqItem::kShort},    {3770, SeqItem::kShort},
        {3775, SeqItem::kShort},    {3731, SeqItem::kShort},    {3732, SeqItem::kShort},
        {3730, SeqItem::kShort},    {4810, SeqItem::kShort},    {4811, SeqItem::kString},
        {4715, SeqItem::kString},   {4720, SeqItem::kSequence}, {4722, SeqItem::kSequence},
        {4700, SeqItem::kString},   {4705, SeqItem::kString},   {4710, SeqItem::kString},
        {4745, SeqItem::kShort},    {4741, SeqItem::kString},   {4742, SeqItem::kShort},
        {4725, SeqItem::kSequence}, {4740, SeqItem::kSequence}, {4729, SeqItem::kShort},
        {4730, SeqItem::kSequence}, {4800, SeqItem::kSequence}, {4801, SeqItem::kSequence},
        {4802, SeqItem::kSequence}, {4735, SeqItem::kSequence}, {4750, SeqItem::kSequence},
        {4753, SeqItem::kSequence}, {4755, SeqItem::kSequence}, {4760, SeqItem::kSequence},
        {4765, SeqItem::kSequence}, {4775, SeqItem::kSequence},
    };
    // The anchor's items come first and are skipped. If 3700 were missing, first would end at the
    // item count, and the check below would stop the test with 0 items before ItemAt goes out of
    // range.
    int32_t first = 0;
    while (first < seq.GetCount() && seq.ItemAt(first)->GetTag() != 3700) ++first;
    ASSERT_EQ(seq.GetCount() - first, static_cast<int32_t>(own.size()));
    for (size_t i = 0; i < own.size(); ++i) {
        SeqItem* stored = seq.ItemAt(first + static_cast<int32_t>(i));
        EXPECT_EQ(stored->GetTag(), own[i].first) << i;
        EXPECT_EQ(stored->GetType(), own[i].second) << own[i].first;
        if (stored->GetType() == SeqItem::kSequence) {
            EXPECT_EQ(seq.GetSeq(own[i].first)->GetId(), own[i].first);
        }
    }
    // The type is stored less one; the computed times are refreshed first.
    int16_t value = 0;
    seq.GetShort(value, 3701);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(w.GetComputedTimes().GetPhase(3)->GetDays(), 3);
    StorageSeq* items = seq.GetSeq(4730);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->GetCount(), 1);
    EXPECT_EQ(items->ItemAt(0)->GetTag(), 2035);

    auto back = ThroughBytes(seq);
    WfWorkflow& r = *map.Read(*back, kCurrent);
    EXPECT_EQ(r.GetName().Str(), "Order");
    EXPECT_EQ(r.GetShortName().Str(), "ORD");
    EXPECT_EQ(r.IsPrimary(), 1);
    EXPECT_EQ(r.GetProtocolType(), 2);
    EXPECT_EQ(r.GetProtocolByte(), 0x80);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(r.GetLabelId(i), 40 + i);
    EXPECT_EQ(r.GetNotes().Str(), "notes");
    EXPECT_EQ(r.GetConditions().Str(), "paid in full");
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.GetPhaseColour(i), 3 + i);
        EXPECT_EQ(r.GetPhasePattern(i), i);
    }
    EXPECT_EQ(r.GetIconBackground(), 4);
    EXPECT_EQ(r.GetIconColour(), 5);
    EXPECT_EQ(r.GetDisplayMode(), WfWorkflow::kIcon);
    EXPECT_EQ(r.GetIconKind(), 7);
    EXPECT_EQ(r.GetIconFile().Str(), "order.bmp");
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(r.GetText(i)->Str(), "text " + std::to_string(i));
    EXPECT_TRUE(r.GetSpecifiedTimes().GetPhase(3)->Equals(S(5)));
    EXPECT_EQ(r.GetSpecifiedTimes().GetPhase(3)->GetSpecified(), 1);
    EXPECT_EQ(r.GetComputedTimes().GetPhase(3)->GetDays(), 3);
    EXPECT_EQ(r.GetOptionValue(), -3);
    EXPECT_EQ(r.GetFrame(), 1);
    EXPECT_EQ(r.GetFollowUp().LateCompletion().enabled, 1);
    EXPECT_EQ(r.GetFollowUp().LateCompletion().times, 9);
    EXPECT_EQ(r.GetDataViewFlag(), 0);
    ASSERT_EQ(r.GetDataTable()->GetCount(), 1);
    EXPECT_EQ(r.GetDataTable()->GetAt(0)->GetName().Str(), "Amount");
    EXPECT_EQ(RoleNames(r.GetPerformer()), RoleNames(w.GetPerformer()));
    EXPECT_EQ(r.GetProcList(0)->GetScript(3)->Str(), "Sub A\nEnd Sub");
    EXPECT_EQ(r.GetProcList(2)->GetScript(0xC1)->Str(), "Sub Due\nEnd Sub");
    // The generated families are written, never read back.
    EXPECT_EQ(r.GetSysList(0)->GetCount(), 0);
    ASSERT_EQ(r.GetFieldSpecs().GetCount(), 1);
    EXPECT_EQ(r.GetFieldSpecs().GetSpec(0)->GetCell(1), spec->GetCell(1));
    EXPECT_EQ(r.GetRoleClash(), 0);

    // Field specifications that define nothing are not written.
    Map empty;
    StorageSeq none;
    WfWorkflowRecord::Store(*empty.NewWorkflow(), &none);
    EXPECT_EQ(none.FindItem(4735), nullptr);
    // 4802 stands directly before 4735 in the full order; finding it shows that the record was
    // written without the one item.
    EXPECT_NE(none.FindItem(4802), nullptr);
}

// The presence of the new participant records decides, not the version: Store has written them, so
// even at kOld the old texts beside them are passed over and no role Buyer, Seller or Auditor is
// made. Customer and observers keep the default, Anyone.
TEST(WfWorkflowRecord, NewParticipantRecordsHideTheOldTexts) {
    Map map;
    WfWorkflow& source = *map.NewWorkflow();
    StorageSeq seq;
    WfWorkflowRecord::Store(source, &seq);
    seq.PutText("Buyer", 3702);
    seq.PutText("Seller", 3705);
    StorageSeq* observers = Nested(seq, 4770);
    observers->PutText("Auditor", 2045);
    const int32_t rolesBefore = map.Roles().GetCount();

    WfWorkflow& r = *map.Read(seq, kOld);
    EXPECT_EQ(map.Roles().GetCount(), rolesBefore);
    EXPECT_EQ(RoleNames(r.GetCustomer()), std::vector<std::string>{"Anyone"});
    EXPECT_EQ(RoleNames(r.GetObservers()), std::vector<std::string>{"Anyone"});
}

// An old text is trimmed and then looked up among the role names. A match is used as it is;
// otherwise a role is added with the next id and a short name made of Role and that id. With a
// last id of 4, Sales Office would get id 5 and short name Role5.
TEST(WfWorkflowRecord, OldParticipantTextsBecomeRoles) {
    Map map;
    ASSERT_EQ(map.Roles().AddRole("Manager", map.Roles().NextId(), "MGR", ""), 1);
    const int32_t lastId = map.Roles().GetLastId();
    StorageSeq seq;
    seq.PutShort(0, 3700);
    seq.PutText("  Sales Office\t", 3702);
    seq.PutText("manager", 3705);
    StorageSeq* observers = Nested(seq, 4770);
    observers->PutText(" \t\r\n", 2045);  // blank: nothing converted
    observers->PutText("Legal", 2045);

    WfWorkflow& r = *map.Read(seq, kOld);
    BPRole* sales = map.Roles().FindByName("Sales Office");
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->GetId(), lastId + 1);
    EXPECT_EQ(sales->GetShortName(), "Role" + std::to_string(lastId + 1));
    // Four texts were stored, but the last id moved by one: manager matched an existing role, the
    // blank observer text gave nothing and Legal was not looked at.
    EXPECT_EQ(map.Roles().GetLastId(), lastId + 1);
    Participant& customer = r.GetCustomer();
    EXPECT_EQ(customer.GetMode(), 1);
    EXPECT_EQ(customer.GetInitRole(), sales);
    EXPECT_TRUE(customer.GetAllowedRoles().Contains(sales));
    // A text naming a role (case aside) maps to it; no role is added.
    EXPECT_EQ(r.GetPerformer().GetInitRole(), map.Roles().FindByName("Manager"));
    // Only the first observer text counts, and it is blank.
    EXPECT_EQ(map.Roles().FindByName("Legal"), nullptr);
    EXPECT_EQ(RoleNames(r.GetObservers()), std::vector<std::string>{"Anyone"});
    EXPECT_EQ(r.GetRoleClash(), 0);

    // "Anyone" is the built-in role, whatever its case.
    StorageSeq anyone;
    anyone.PutText("ANYONE", 3702);
    StorageSeq* two = Nested(anyone, 4770);
    two->PutText("Audit", 2045);
    two->PutText("Legal", 2045);
    // This load runs in the same map, so Sales Office from the first one is still there and Audit
    // gets lastId + 2.
    WfWorkflow& a = *map.Read(anyone, kOld);
    EXPECT_EQ(a.GetCustomer().GetInitRole(), map.Roles().FindByName("Anyone"));
    EXPECT_EQ(map.Roles().GetLastId(), lastId + 2);  // Audit only
    EXPECT_NE(map.Roles().FindByName("Audit"), nullptr);
    EXPECT_EQ(map.Roles().FindByName("Legal"), nullptr);
    EXPECT_EQ(RoleNames(a.GetObservers()), std::vector<std::string>{"Audit"});
}

// MGR is no role's name, but a new role called so would share it with Manager's short name. The
// load therefore adds nothing, leaves the customer at Anyone and reports the case through
// GetRoleClash, where a caller has to ask for it.
TEST(WfWorkflowRecord, AnOldTextNamingAShortNameIsAClash) {
    Map map;
    ASSERT_EQ(map.Roles().AddRole("Manager", map.Roles().NextId(), "MGR", ""), 1);
    const int32_t count = map.Roles().GetCount();
    StorageSeq seq;
    seq.PutText("MGR", 3702);
    WfWorkflow& r = *map.Read(seq, kOld);
    EXPECT_EQ(map.Roles().GetCount(), count);
    EXPECT_EQ(RoleNames(r.GetCustomer()), std::vector<std::string>{"Anyone"});
    EXPECT_EQ(r.GetRoleClash(), 1);
}

TEST(WfWorkflowRecord, ProtocolOptionsByFormatVersion) {
    Map map;
    WfWorkflow& source = *map.NewWorkflow();
    // -1 has every bit set, so this turns all options off; with 0x20 switched on next, exactly one
    // option is on in the stored record.
    source.GetMachine()->SetOption(-1, 0);
    source.GetMachine()->SetOption(0x20, 1);  // negotiation only
    StorageSeq seq;
    WfWorkflowRecord::Store(source, &seq);

    // Returns how many options are on and how many there are; equal numbers mean that all are on.
    // A nonzero IsOptionSet is counted as 1, so the sum stays a count whatever number it returns.
    auto optionsOn = [](WfWorkflow& w) {
        uint16_t count = 0;
        OptionList options = w.GetMachine()->GetOptions(count);
        int32_t on = 0;
        for (uint16_t i = 0; i < count; ++i) on += w.GetMachine()->IsOptionSet(options[i]) ? 1 : 0;
        return std::make_pair(on, static_cast<int32_t>(count));
    };
    auto current = optionsOn(*map.Read(seq, kCurrent));
    EXPECT_EQ(current.first, 1);
    // A file of format 0x300 held options the protocol does not mean.
    auto at300 = optionsOn(*map.Read(seq, k300));
    EXPECT_EQ(at300.first, at300.second);

    // Without 6100: every option, except for the old protocol; an absent
    // protocol byte is the old protocol below format 0x300.
    StorageSeq bare;
    bare.PutShort(0, 3700);
    WfWorkflow& old = *map.Read(bare, kOld);
    EXPECT_EQ(old.GetProtocolByte(), 0x40);
    WfWorkflow& now = *map.Read(bare, kCurrent);
    EXPECT_EQ(now.GetProtocolByte(), 0x80);
    auto all = optionsOn(now);
    EXPECT_EQ(all.first, all.second);
    // The template's own machine takes the workflow's options.
    EXPECT_EQ(now.GetTemplate().GetStateMachine().Equals(*static_cast<WfFSM*>(now.GetMachine())),
              1);
}

// The four tags are 5 apart, one per phase, with 3740 for phase 0. Old 0 maps to 9, 5 to 7 and 15
// to 3; 40 also ends at 9, so a 9 does not tell a mapped colour from the default. The same record
// read at kCurrent keeps its 5.
TEST(WfWorkflowRecord, OldColoursAreMapped) {
    Map map;
    StorageSeq seq;
    seq.PutLong(0, 3740);
    seq.PutLong(5, 3745);
    seq.PutLong(15, 3750);
    seq.PutLong(40, 3755);  // no old number: the default colour
    WfWorkflow& old = *map.Read(seq, kOld);
    EXPECT_EQ(old.GetPhaseColour(0), 9);
    EXPECT_EQ(old.GetPhaseColour(1), 7);
    EXPECT_EQ(old.GetPhaseColour(2), 3);
    EXPECT_EQ(old.GetPhaseColour(3), 9);
    WfWorkflow& now = *map.Read(seq, kCurrent);
    EXPECT_EQ(now.GetPhaseColour(1), 5);
}

TEST(WfWorkflowRecord, OldStatusFlagsBecomeAutomaticStates) {
    Map map;
    StorageSeq seq;
    seq.PutShort(1, 4785);  // the states of the second status are automatic
    seq.PutShort(0, 4790);  // 0: nothing
    // Read at the current version: the conversion depends on the items being there and not on an
    // old format version.
    WfWorkflow& r = *map.Read(seq, kCurrent);
    FSM& machine = *r.GetMachine();
    uint16_t count = 0;
    CodeList states = machine.GetStatesOfStatus(machine.GetPerformanceStatus(), count);
    ASSERT_GT(count, 0);
    for (uint16_t i = 0; i < count; ++i) {
        TemplateObject* entry =
            r.GetTemplate().FindExactEntry(0xFFFF, 0, TemplateObject::kStateEntry, states[i]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetValue(1), 1);
    }
    CodeList acceptance = machine.GetStatesOfStatus(machine.GetAcceptanceStatus(), count);
    ASSERT_GT(count, 0);
    // A flag of 0 makes no entry at all, rather than one whose value 1 is 0.
    EXPECT_EQ(r.GetTemplate().FindExactEntry(0xFFFF, 0, TemplateObject::kStateEntry, acceptance[0]),
              nullptr);
}

TEST(WfWorkflowRecord, OldScriptListsByTableIndex) {
    Map map;
    StorageSeq seq;
    // The name is quoted in the warning text checked further down.
    seq.PutText("Order", WfComponent::kTagName);
    StorageSeq* acts = Nested(seq, 4760);
    // A script's place in the sequence is its index in the protocol's list, so empty texts have to
    // be put as well to keep the later ones in place.
    acts->PutText("", 2025);                // index 0: nothing
    acts->PutText(" \t\n", 2025);           // index 1: white space only
    acts->PutText("Sub R\nEnd Sub", 2025);  // index 2
    // Indexes 3 to 21 follow, with text at 20 and 21 alone. Both lie beyond the protocol's acts,
    // which is where the 2 in the warning comes from.
    for (int32_t i = 3; i < 22; ++i) acts->PutText(i >= 20 ? "Sub X\nEnd Sub" : "", 2025);
    StorageSeq* schedules = Nested(seq, 4775);
    schedules->PutText("Sub D\nEnd Sub", 2031);

    WfWorkflow& r = *map.Read(seq, kOld);
    FSM& machine = *r.GetMachine();
    ScriptList& list = *r.GetProcList(0);
    EXPECT_EQ(list.GetCount(), 1);
    ASSERT_NE(list.GetScript(machine.GetActId(2)), nullptr);
    EXPECT_EQ(list.GetScript(machine.GetActId(2))->Str(), "Sub R\nEnd Sub");
    EXPECT_EQ(list.GetScript(0), nullptr);
    // For schedules index 0 is a real place: the first text goes to the first schedule.
    EXPECT_EQ(r.GetProcList(2)->GetScript(machine.GetScheduleId(0))->Str(), "Sub D\nEnd Sub");

    // The two entries beyond the table are dropped, with one warning.
    const VOrdCollect* errors = map.process.GetErrors();
    ASSERT_NE(errors, nullptr);
    ASSERT_EQ(errors->GetCount(), 1);
    auto* warning = static_cast<LinkError*>(errors->At(0));
    EXPECT_EQ(warning->GetSeverity(), LinkError::kWarning);
    EXPECT_EQ(warning->GetObject(), &r);
    EXPECT_EQ(warning->GetCode(), LinkError::kDroppedScriptsCode);
    EXPECT_EQ(LinkError::GetRuleText(warning->GetCode()).Str(),
              "Scripts of a map must belong to the acts and states of their workflow's protocol.");
    EXPECT_EQ(
        warning->GetText().Str(),
        "Workflow 'Order': 2 script(s) of an older file lie beyond the protocol's lists and were "
        "not loaded.");

    // The current form is a script-list record.
    Map now;
    WfWorkflow& source = *now.NewWorkflow();
    source.GetProcList(1)->SetScript(0x22, "Sub N\nEnd Sub");
    StorageSeq current;
    WfWorkflowRecord::Store(source, &current);
    EXPECT_EQ(now.Read(current, kCurrent)->GetProcList(1)->GetScript(0x22)->Str(),
              "Sub N\nEnd Sub");
}

TEST(WfWorkflowRecord, AbsentItemsTakeTheirDefaults) {
    Map map;
    WfWorkflow& fresh = *map.NewWorkflow();
    // A new workflow has this flag at 0, but loading a record without the item sets it to 1, as
    // checked below. The default for an absent item is thus the loader's own and differs from the
    // constructor's.
    EXPECT_EQ(fresh.GetDataViewFlag(), 0);
    fresh.SetDisplayMode(1);
    StorageSeq seq;
    seq.PutShort(1, 3700);
    WfWorkflow& r = *map.Read(seq, kCurrent);
    EXPECT_EQ(r.GetDataViewFlag(), 1);
    EXPECT_EQ(r.GetDisplayMode(), 0);
    EXPECT_EQ(r.IsPrimary(), 1);
    // A primary workflow without a stored size is 160 by 80.
    EXPECT_EQ(r.WfAnchor::GetWidth(), 160);
    EXPECT_EQ(r.WfAnchor::GetHeight(), 80);
    EXPECT_EQ(r.GetConditions().Str(), "Conditions of satisfaction");
    EXPECT_EQ(r.GetIconKind(), 2);
}

}  // namespace

namespace {

// What a machine answers of its protocol: its acts, each act's target and
// the acts each state allows.
std::vector<int> ProtocolAnswers(FSM& machine) {
    // Type and protocol come first, then code and target per act, then one answer per state and
    // act. With 10 acts and 8 states that makes 2 + 20 + 80 = 102 numbers, so machines with
    // different lists differ in length or content.
    std::vector<int> answers{machine.GetType(), machine.GetProtocol()};
    uint16_t count = 0;
    CodeList acts = machine.GetActs(count);
    for (uint16_t i = 0; i < count; ++i) {
        answers.push_back(acts[i]);
        answers.push_back(machine.GetTargetState(acts[i]));
    }
    uint16_t states = 0;
    CodeList stateList = machine.GetStates(states);
    for (uint16_t s = 0; s < states; ++s) {
        for (uint16_t i = 0; i < count; ++i)
            answers.push_back(machine.IsActAllowed(stateList[s], acts[i]));
    }
    return answers;
}

}  // namespace

// Workflows read from the records of many stored machines, in one map: each
// answers as a machine given the same settings by hand, and a change to one
// workflow's machine after the open, or to its template's, leaves every
// other machine of the map answering as it did.
TEST(WfWorkflowRecord, MachinesReadFromAMapAnswerAsStoredAndChangeOneAtATime) {
    // The options field is a mask for SetOption: 0 leaves every option off, -1 turns every one on.
    // Rows two and three differ in repCompOn alone, as do seven and eight.
    struct Stored {
        int32_t type;
        uint8_t protocol;
        int32_t options;
        bool repCompOn;
    };
    const Stored kStored[] = {
        {1, 0x80, 0, false},       {1, 0x80, -1, true},        {1, 0x80, -1, false},
        {2, 0x80, -1, true},       {2, 0x80, 0x20, false},     {2, 0x80, 0x800020, false},
        {1, 0x80, 0x800020, true}, {1, 0x80, 0x800020, false}, {1, 0x40, 0, false},
        {2, 0x40, -1, true},       {1, 0x80, 0x1008, false},   {2, 0x80, 0x1008, true}};
    Map map;
    std::vector<WfWorkflow*> read;
    std::vector<std::vector<int>> expected;
    for (const Stored& stored : kStored) {
        WfWorkflow& source = *map.NewWorkflow();
        FSM& machine = *source.GetMachine();
        // Type and protocol are set before the options and the group lookup, so both work on the
        // machine in its final protocol. All options are cleared first, so that none left on by a
        // default ends up in the record.
        machine.SetType(stored.type);
        machine.SetProtocol(stored.protocol);
        machine.SetOption(-1, 0);
        if (stored.options != 0) machine.SetOption(stored.options, 1);
        machine.SetActGroupEnabled(machine.FindActGroup("P_Rep_Comp", 0), stored.repCompOn);
        machine.Reset();
        StorageSeq seq;
        WfWorkflowRecord::Store(source, &seq);
        // The source stays in the map as well, so 12 rows leave 24 workflows there; the 12 loaded
        // ones are compared.
        WfWorkflow* workflow = map.Read(seq, kCurrent);
        read.push_back(workflow);

        // The expected answers come from a machine that has not been through a record, given the
        // same settings in the same order.
        WfFSM byHand(stored.type, stored.protocol);
        byHand.SetOption(-1, 0);
        if (stored.options != 0) byHand.SetOption(stored.options, 1);
        byHand.SetActGroupEnabled(byHand.FindActGroup("P_Rep_Comp", 0), stored.repCompOn);
        expected.push_back(ProtocolAnswers(byHand));
        EXPECT_EQ(ProtocolAnswers(*workflow->GetMachine()), expected.back())
            << "stored machine " << read.size();
        EXPECT_EQ(ProtocolAnswers(workflow->GetTemplate().GetStateMachine()), expected.back())
            << "template of stored machine " << read.size();
    }

    // Captures by reference, so it sees each update that the loop below makes to expected.
    auto othersAsRead = [&](size_t changed, const char* what) {
        for (size_t i = 0; i < read.size(); ++i) {
            if (i == changed) continue;
            EXPECT_EQ(ProtocolAnswers(*read[i]->GetMachine()), expected[i])
                << what << " of " << changed << ", machine " << i;
            EXPECT_EQ(ProtocolAnswers(read[i]->GetTemplate().GetStateMachine()), expected[i])
                << what << " of " << changed << ", template " << i;
        }
    };
    for (size_t i = 0; i < read.size(); ++i) {
        FSM& machine = *read[i]->GetMachine();
        // Every option on and the group switched over: a setting another
        // workflow of the map may hold.
        machine.SetOption(-1, 1);
        const uint8_t group = machine.FindActGroup("P_Rep_Comp", 0);
        machine.SetActGroupEnabled(group, machine.IsActGroupEnabled(group) ? 0 : 1);
        machine.Reset();
        othersAsRead(i, "a change");
        // The template's machine took over the workflow's settings at load but is an object of its
        // own, so it must still give the old answers.
        EXPECT_EQ(ProtocolAnswers(read[i]->GetTemplate().GetStateMachine()), expected[i])
            << "the changed machine's own template " << i;
        // Now the template's machine is made to follow the changed one, and again the other
        // workflows must not be affected. The cast requires the workflow's machine to be a WfFSM.
        read[i]->GetTemplate().GetStateMachine().CopyFrom(*static_cast<WfFSM*>(&machine));
        othersAsRead(i, "a template's copy");
        EXPECT_EQ(ProtocolAnswers(read[i]->GetTemplate().GetStateMachine()),
                  ProtocolAnswers(machine));
        // From here on the changed answers are the right ones for this workflow; with the old ones
        // kept, the next round would fail on it.
        expected[i] = ProtocolAnswers(machine);
    }
}
