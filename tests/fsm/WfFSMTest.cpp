// The workflow state machine over the process-definition library: its
// record, copies and option assignment, and its answers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "fsm/WfFSM.h"
#include "tests/support/StoreHelpers.h"

namespace {

constexpr int32_t kNegotiation = 0x20;
constexpr int32_t kReview = 0x1000;
constexpr int32_t kComments = 0x8;

std::string Bytes(StorageSeq& seq) {
    std::string bytes;
    seq.WriteBytes(bytes);
    return bytes;
}

uint8_t RepComp(WfFSM& m) {
    return m.FindActGroup("P_Rep_Comp", 0);
}

}  // namespace

TEST(WfFSM, NewMachine) {
    WfFSM m(1, 0x80);
    EXPECT_EQ(m.GetCurrentState(), 0);  // until Reset
    EXPECT_EQ(m.GetType(), 1);
    EXPECT_EQ(m.GetProtocol(), 0x80);
    EXPECT_EQ(m.GetVariant(), 1);
    EXPECT_STREQ(m.GetProtocolText(m.GetProtocol(), 3), "Standard");
    m.Reset();
    EXPECT_EQ(m.GetCurrentState(), m.FindState("ST_REQ_PREPARATION", 1));
    EXPECT_EQ(m.GetStatusCount(), 5);
    uint16_t count = 0;
    CodeList statuses = m.GetStatuses(count);
    ASSERT_EQ(count, 5);
    const uint8_t phases[5] = {m.GetPreparationStatus(), m.GetNegotiationStatus(),
                               m.GetPerformanceStatus(), m.GetAcceptanceStatus(),
                               m.GetClosedStatus()};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(statuses[i], phases[i]);
        EXPECT_EQ(m.GetStatusAt(i), phases[i]);
        EXPECT_EQ(m.GetStatusIndex(phases[i]), i);
    }
    // Positions beyond the five phases answer the first, the preparation
    // status.
    EXPECT_EQ(m.GetStatusAt(7), phases[0]);
    EXPECT_EQ(m.GetStatusAt(-1), phases[0]);
    EXPECT_EQ(m.GetStatusAt(5), phases[0]);
    EXPECT_EQ(m.GetStatusIndex(0x99), 0xFF);
    // The library refuses a protocol byte it does not have.
    m.SetProtocol(0x12);
    EXPECT_EQ(m.GetProtocol(), 0x80);
    m.SetProtocol(0x40);
    EXPECT_STREQ(m.GetProtocolText(m.GetProtocol(), 3), "Classic");
}

TEST(WfFSM, RecordRoundTrip) {
    WfFSM m(2, 0x80);
    m.SetOption(kNegotiation, 1);
    m.SetOption(kReview, 1);
    m.SetActGroupEnabled(RepComp(m), 1);
    StorageSeq seq;
    ASSERT_EQ(m.Store(&seq), &seq);

    // The record as its layout gives it: id 6100; one 6101 sequence per pair
    // with the 32-bit items 6102 and 6103. This machine's pairs: its two
    // options, then the report-completion group switched on.
    StorageSeq expected;
    const int32_t pairs[3][2] = {{1, kNegotiation}, {1, kReview}, {2, 5}};
    for (const auto& pair : pairs) {
        StorageSeq* nested = expected.NewSequence();
        nested->PutLong(pair[0], 6102);
        nested->PutLong(pair[1], 6103);
        expected.PutSeq(nested, 6101);
    }
    expected.SetId(6100);
    EXPECT_EQ(seq.GetId(), 6100);
    EXPECT_EQ(Bytes(seq), Bytes(expected));

    // Through the stored bytes and back.
    StorageSeq read;
    ASSERT_NO_FATAL_FAILURE(ThroughBytes(seq, read));
    EXPECT_EQ(read.GetId(), 6100);
    WfFSM loaded(2, 0x80);
    loaded.SetOption(kComments, 1);  // switched off by the load
    ASSERT_EQ(loaded.Load(&read), 1);
    EXPECT_EQ(loaded.Equals(m), 1);
    EXPECT_EQ(loaded.IsOptionSet(kComments), 0);
    EXPECT_EQ(loaded.IsActGroupEnabled(RepComp(loaded)), 1);
}

TEST(WfFSM, EmptyRecordAndDamagedPairs) {
    // A new machine has no option on; its one pair says that "P_Rep_Comp" is on.
    WfFSM m(1, 0x80);
    StorageSeq stored;
    m.Store(&stored);
    EXPECT_EQ(stored.GetId(), 6100);
    EXPECT_EQ(stored.GetCount(), 1);
    StorageSeq seq;
    seq.SetId(6100);

    // Loading an empty record switches every option and "P_Rep_Comp" off.
    WfFSM other(1, 0x80);
    other.SetOption(-1, 1);
    other.SetActGroupEnabled(RepComp(other), 1);
    other.Load(&seq);
    uint16_t count = 0;
    OptionList options = other.GetOptions(count);
    for (uint16_t i = 0; i < count; ++i) EXPECT_EQ(other.IsOptionSet(options[i]), 0);
    EXPECT_EQ(other.IsActGroupEnabled(RepComp(other)), 0);

    // A pair without its value, and one with an unknown key, are skipped; the
    // record's id is not checked.
    StorageSeq damaged;
    damaged.SetId(4711);
    StorageSeq* noValue = damaged.NewSequence();
    noValue->PutLong(1, 6102);
    damaged.PutSeq(noValue, 6101);
    StorageSeq* unknown = damaged.NewSequence();
    unknown->PutLong(77, 6102);
    unknown->PutLong(1, 6103);
    damaged.PutSeq(unknown, 6101);
    StorageSeq* good = damaged.NewSequence();
    good->PutLong(1, 6102);
    good->PutLong(kComments, 6103);
    damaged.PutSeq(good, 6101);
    other.Load(&damaged);
    EXPECT_EQ(other.IsOptionSet(kComments), 1);
    EXPECT_EQ(other.IsOptionSet(kNegotiation), 0);
}

TEST(WfFSM, CopiesAndOptionAssignment) {
    WfFSM source(2, 0x40);
    source.SetOption(kNegotiation, 1);
    source.SetActGroupEnabled(RepComp(source), 1);
    source.SetVariant(0);

    // The copy constructor: same type, protocol, variant and pairs.
    WfFSM copy(source);
    EXPECT_EQ(copy.Equals(source), 1);
    EXPECT_EQ(copy.GetVariant(), 0);
    EXPECT_EQ(copy.GetCurrentState(), copy.FindState("ST_OFF_PREPARATION", 1));

    // CopyFrom replaces everything, "P_Rep_Comp" as the source's pairs say.
    WfFSM target(1, 0x80);
    target.SetOption(kComments, 1);
    target.CopyFrom(source);
    EXPECT_EQ(target.Equals(source), 1);
    EXPECT_EQ(target.GetType(), 2);
    EXPECT_EQ(target.GetProtocol(), 0x40);
    EXPECT_EQ(target.GetVariant(), 0);
    EXPECT_EQ(target.IsOptionSet(kComments), 0);
    EXPECT_EQ(target.GetCurrentState(), target.FindState("ST_OFF_PREPARATION", 1));
    source.SetActGroupEnabled(RepComp(source), 0);
    target.CopyFrom(source);
    EXPECT_EQ(target.IsActGroupEnabled(RepComp(target)), 0);

    // AssignOptions adds the other's options and never switches one off;
    // "P_Rep_Comp" goes off when it is off there; the walk state follows.
    WfFSM a(1, 0x80), none(1, 0x80);
    a.SetOption(kReview, 1);
    a.SetActGroupEnabled(RepComp(a), 1);
    none.SetActGroupEnabled(RepComp(none), 0);
    none.Reset();
    a.AssignOptions(none);
    EXPECT_EQ(a.IsOptionSet(kReview), 1);
    EXPECT_EQ(a.IsActGroupEnabled(RepComp(a)), 0);
    EXPECT_EQ(a.GetCurrentState(), none.GetCurrentState());
    WfFSM b(1, 0x80);
    b.SetOption(kComments, 1);
    b.SetActGroupEnabled(RepComp(b), 1);
    a.AssignOptions(b);
    EXPECT_EQ(a.IsOptionSet(kComments), 1);
    EXPECT_EQ(a.IsOptionSet(kReview), 1);
    EXPECT_EQ(a.IsActGroupEnabled(RepComp(a)), 0);  // on there: left as it is here

    // Equals: type, protocol byte, every option, "P_Rep_Comp".
    WfFSM request(1, 0x80), offer(2, 0x80);
    EXPECT_EQ(request.Equals(offer), 0);
    WfFSM other(1, 0x80);
    EXPECT_EQ(request.Equals(other), 1);
    other.SetOption(kReview, 1);
    EXPECT_EQ(request.Differs(other), 1);
    other.SetOption(kReview, 0);
    other.SetActGroupEnabled(RepComp(other), 0);
    EXPECT_EQ(request.Equals(other), 0);
    other.SetVariant(5);  // the variant is not compared
    other.SetActGroupEnabled(RepComp(other), 1);
    EXPECT_EQ(request.Equals(other), 1);
}

TEST(WfFSM, QuestionsGoToTheLibrary) {
    WfFSM m(1, 0x80);
    m.SetOption(-1, 1);
    const uint8_t prep = m.FindState("ST_REQ_PREPARATION", 1);
    const uint8_t neg = m.FindState("ST_REQ_NEGOTIATION", 1);
    const uint8_t perf = m.FindState("ST_REQ_PERFORMANCE", 1);
    const uint8_t cancel = m.FindAct("ACT_REQ_C_CANCEL", 1);
    const uint8_t agree = m.FindAct("ACT_REQ_P_AGREE", 1);
    const uint8_t activate = m.FindAct("ACT_REQ_S_ACTIVATE", 1);
    const uint8_t initiate = m.GetStartAct();
    // The state comes first here, the act first in the library.
    EXPECT_EQ(m.IsActAllowed(neg, agree), 1);
    EXPECT_EQ(m.IsActAllowed(prep, agree), 0);
    // Statuses of acts, by their internal names ignoring case.
    EXPECT_EQ(m.FindStatusOfAct(agree), m.GetPerformanceStatus());
    EXPECT_EQ(m.FindStatusOfActAlt(cancel), m.GetClosedStatus());
    EXPECT_EQ(m.FindStatusOfActText("act_req_p_agree", 1), m.GetPerformanceStatus());
    WfFSM plain(1, 0x80);  // no options: no cancellation in the protocol
    EXPECT_EQ(plain.FindStatusOfAct(cancel), 0);
    EXPECT_EQ(plain.IsActCode(cancel), 0);
    EXPECT_NE(plain.GetActText(cancel, 3), nullptr);  // its name still resolves
    // Status moments: the act that begins the status.
    uint16_t byName = 0;
    uint8_t code = 0;
    int32_t isState = 7;
    m.GetStatusEndMoment(m.GetNegotiationStatus(), byName, code, isState);
    EXPECT_EQ(code, m.FindAct("ACT_REQ_C_REQUEST", 1));
    EXPECT_EQ(isState, 0);
    // Asked by name, the first marked member of the closed status.
    byName = 1;
    m.GetStatusStartMoment(m.GetClosedStatus(), byName, code, isState);
    EXPECT_EQ(byName, 1);
    EXPECT_EQ(isState, 0);
    EXPECT_EQ(code, m.FindAct("ACT_REQ_P_DECLINE", 1));
    // System acts: always four, all acts.
    CodeList codes;
    FlagList flags;
    uint16_t count = 0;
    m.GetSystemActs(codes, flags, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(codes[0], initiate);
    EXPECT_EQ(codes[1], activate);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(flags[i], 0);
    // Selection: not the system's acts, not the activation.
    EXPECT_EQ(m.IsActSelectable(activate), 0);
    EXPECT_EQ(m.IsActSelectable(agree), 1);
    EXPECT_EQ(m.HasSelectableAct(m.GetGroupOfAct(activate)), 0);
    EXPECT_EQ(m.HasSelectableAct(m.GetGroupOfAct(agree)), 1);
    EXPECT_EQ(m.GetActGroupCategory(m.GetGroupOfAct(agree)), 2);
    // Unknown texts are not marked in a workflow.
    EXPECT_EQ(m.IsMarkedText("no such moment", 0), 0);
    // The checks of moments after an act.
    EXPECT_EQ(m.CheckMoment(initiate, 0, activate), 2);
    EXPECT_EQ(m.CheckMoment(initiate, 0, initiate), 0);
    EXPECT_EQ(m.CheckMoment(agree, 1, prep), 1);
    EXPECT_EQ(m.CheckMoment(agree, 1, perf), 0);
    EXPECT_EQ(m.CheckMoment(agree, 0, m.FindAct("ACT_REQ_C_REQUEST", 1)), 1);
    EXPECT_EQ(m.CheckMoment(agree, 0, cancel), 0);
    EXPECT_EQ(plain.CheckMoment(agree, 0, cancel), 1);  // not in that protocol
}

TEST(WfFSM, WalkSequenceAndFire) {
    // Without options: after the start the loop runs straight to closure.
    WfFSM m(1, 0x80);
    CodeList codes;
    FlagList flags;
    uint16_t count = 0;
    m.GetWalkSequence(m.GetStartAct(), codes, flags, count);
    std::vector<std::string> seen;
    for (uint16_t i = 0; i < count; ++i) {
        seen.push_back(flags[i] ? m.GetStateText(codes[i], 2) : m.GetActText(codes[i], 2));
    }
    const std::vector<std::string> expected = {
        "PREPARATION", "C_INITIATE", "NEGOTIATION", "C_REQUEST",        "PERFORMANCE",
        "P_AGREE",     "ACCEPTANCE", "P_REP_COMP",  "CLOSED_SATISFIED", "C_DEC_SAT"};
    EXPECT_EQ(seen, expected);

    // With every option, acts reach states in several ways and are listed
    // under each; the arrays hold them all.
    m.SetOption(-1, 1);
    m.GetWalkSequence(m.GetStartAct(), codes, flags, count);
    uint16_t states = 0, acts = 0;
    for (uint16_t i = 0; i < count; ++i) (flags[i] ? states : acts)++;
    EXPECT_EQ(states, 9);
    EXPECT_GT(acts, 10);

    // Fire moves the walk; a refused act leaves it where it is.
    m.Reset();
    uint8_t neg = m.FindState("ST_REQ_NEGOTIATION", 1);
    EXPECT_EQ(m.Fire(m.FindAct("Request", 3)), neg);
    EXPECT_EQ(m.Fire(m.FindAct("Report Completion", 3)), m.FindState("ST_REQ_ACCEPTANCE", 1));
    EXPECT_EQ(m.Fire(m.FindAct("Agree", 3)), m.FindState("ST_REQ_ACCEPTANCE", 1));
    uint16_t n = 0;
    CodeList choices = m.GetCurrentChoices(1, n);  // the customer's acts
    ASSERT_GT(n, 0);
    for (uint16_t i = 0; i < n; ++i) EXPECT_EQ(m.GetActCategory(choices[i]), 1);

    // In the Classic protocol the preparation is not stable: Fire stops only
    // at the negotiation.
    WfFSM classic(2, 0x40);
    classic.Reset();
    EXPECT_EQ(classic.IsStableState(classic.GetCurrentState()), 0);
    EXPECT_EQ(classic.Fire(classic.FindAct("Agree to Offer", 3)),  // refused in preparation
              classic.FindState("ST_OFF_NEGOTIATION", 1));
    EXPECT_EQ(classic.IsStableState(classic.GetCurrentState()), 1);
}

TEST(WfFSM, EnumerationsAndOptions) {
    WfFSM m(2, 0x80);
    // Enumerations run over the protocol and stay at their end.
    std::vector<uint8_t> states;
    for (uint8_t s = m.FirstState(); s != 0; s = m.NextState()) states.push_back(s);
    EXPECT_EQ(states.size(), 9u);
    EXPECT_EQ(m.NextState(), 0);
    EXPECT_EQ(m.NextStateText(1), nullptr);
    std::vector<std::string> schedules;
    for (const char* t = m.FirstScheduleText(1); t != nullptr; t = m.NextScheduleText(1)) {
        schedules.push_back(t);
    }
    EXPECT_EQ(schedules, (std::vector<std::string>{"SCHED_PERF_COMPLETION", "SCHED_PERF_REPLY",
                                                   "SCHED_CUST_REPLY", "SCHED_REMINDER"}));
    int groups = 0;
    for (uint8_t g = m.FirstActGroup(); g != 0; g = m.NextActGroup()) ++groups;
    EXPECT_EQ(groups, 20);
    EXPECT_EQ(m.GetActGroupCount(), 20);
    // Acts of the protocol only: fewer without options than with all.
    uint16_t few = m.GetActCount();
    m.SetOption(-1, 1);
    EXPECT_GT(m.GetActCount(), few);
    uint16_t count = 0;
    OptionList options = m.GetOptions(count);
    EXPECT_EQ(count, m.GetOptionCount());
    for (uint16_t i = 0; i < count; ++i) {
        EXPECT_EQ(m.IsOptionSet(options[i]), 1);
        EXPECT_EQ(m.FindOption(m.GetOptionText(options[i], 1), 1), options[i]);
    }
    EXPECT_EQ(m.FirstOption(), options[0]);
    m.SetOption(-1, 0);
    for (uint16_t i = 0; i < count; ++i) EXPECT_EQ(m.IsOptionSet(options[i]), 0);
    EXPECT_EQ(m.GetActCount(), few);
    // Relations and protocols.
    EXPECT_EQ(m.GetRelationCount(0), 1);
    EXPECT_EQ(m.FirstRelation(0), 1);
    EXPECT_EQ(m.NextRelation(0), 0);
    EXPECT_EQ(m.GetProtocolCount(), 2);
    EXPECT_EQ(m.FindProtocol("Classic", 3), 0x40);
    // Conversion from the other type keeps the element.
    WfFSM request(1, 0x80);
    uint8_t requestPerf = request.FindState("ST_REQ_PERFORMANCE", 1);
    EXPECT_EQ(m.ConvertCode2(request, requestPerf), m.FindState("ST_OFF_PERFORMANCE", 1));
    EXPECT_EQ(m.ConvertCode1(request, request.GetStartAct()), m.GetStartAct());
}

TEST(WfFSM, NestedInItsOwnersRecord) {
    // A workflow keeps its machine as the nested sequence 6100 of its record.
    WfFSM m(1, 0x80);
    m.SetOption(kComments, 1);
    StorageSeq owner;
    ASSERT_EQ(owner.PutObject(&m, 6100), 1);
    StorageSeq* nested = owner.GetSeq(6100);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetId(), 6100);
    WfFSM loaded(1, 0x80);
    EXPECT_EQ(owner.GetObject(&loaded, 6100), 1);
    EXPECT_EQ(loaded.Equals(m), 1);
    WfFSM absent(1, 0x80);
    EXPECT_EQ(owner.GetObject(&absent, 6199), 0);
}

TEST(WfFSM, EachTypeSwitchesItsOwnReportCompletionGroup) {
    // The group has another code in each type, so a machine of one type
    // must never be handled with the other's; the types in turns, each
    // first, since the code is found once per type.
    WfFSM request(1, 0x80), offer(2, 0x80);
    ASSERT_NE(RepComp(request), 0);
    ASSERT_NE(RepComp(offer), 0);
    ASSERT_NE(RepComp(request), RepComp(offer));
    StorageSeq empty;
    empty.SetId(6100);
    for (const int32_t type : {2, 1, 1, 2}) {
        SCOPED_TRACE(type);
        // Loading a record without pairs switches the group off.
        WfFSM loaded(type, 0x80);
        loaded.SetActGroupEnabled(RepComp(loaded), 1);
        loaded.Load(&empty);
        EXPECT_EQ(loaded.IsActGroupEnabled(RepComp(loaded)), 0);
        // A copy takes the source's group, on or off, into the group of the
        // target's type, whatever the target's type was.
        for (const int32_t targetType : {1, 2}) {
            for (const int32_t on : {0, 1}) {
                WfFSM source(type, 0x80);
                source.SetActGroupEnabled(RepComp(source), on);
                WfFSM target(targetType, 0x80);
                target.SetActGroupEnabled(RepComp(target), 1 - on);
                target.CopyFrom(source);
                EXPECT_EQ(target.IsActGroupEnabled(RepComp(target)), on) << targetType << " " << on;
                EXPECT_EQ(target.Equals(source), 1) << targetType << " " << on;
                // Assigning options from a machine whose group is off
                // switches this one's off.
                WfFSM assigned(type, 0x80);
                assigned.SetActGroupEnabled(RepComp(assigned), 1);
                assigned.AssignOptions(source);
                EXPECT_EQ(assigned.IsActGroupEnabled(RepComp(assigned)), on);
            }
        }
    }
}

TEST(WfFSM, NamesFindTheirCodesInTheMachinesOwnType) {
    // Every act and state of each type found by each kind of its texts, in
    // turns between the types and between the texts (more names than are
    // kept between searches), twice: each answer names the text asked, in
    // the machine's own type, also for a machine whose type changed.
    WfFSM request(1, 0x80), offer(2, 0x80), changing(1, 0x80);
    for (int round = 0; round < 2; ++round) {
        for (const int32_t kind : {1, 2, 3}) {
            for (WfFSM* m : {&request, &offer, &changing}) {
                SCOPED_TRACE(std::to_string(round) + " " + std::to_string(kind) + " type " +
                             std::to_string(m->GetType()));
                uint16_t count = 0;
                const CodeList acts = m->GetActs(count);
                ASSERT_GT(count, 0);
                for (uint16_t i = 0; i < count; ++i) {
                    const char* text = m->GetActText(acts[i], kind);
                    if (text == nullptr) continue;
                    const uint8_t found = m->FindAct(text, kind);
                    ASSERT_NE(found, 0) << text;
                    EXPECT_STREQ(m->GetActText(found, kind), text);
                }
                const CodeList states = m->GetStates(count);
                ASSERT_GT(count, 0);
                for (uint16_t i = 0; i < count; ++i) {
                    const char* text = m->GetStateText(states[i], kind);
                    if (text == nullptr) continue;
                    const uint8_t found = m->FindState(text, kind);
                    ASSERT_NE(found, 0) << text;
                    EXPECT_STREQ(m->GetStateText(found, kind), text);
                }
            }
        }
        changing.SetType(2);
    }
    // Names compare without case where the library says so, and a name of
    // the other type, or none, finds nothing.
    EXPECT_EQ(request.FindAct("act_req_c_request", 1), request.FindAct("ACT_REQ_C_REQUEST", 1));
    EXPECT_NE(request.FindAct("act_req_c_request", 1), 0);
    EXPECT_EQ(offer.FindAct("ACT_REQ_C_REQUEST", 1), 0);
    EXPECT_EQ(request.FindState("ST_OFF_PREPARATION", 1), 0);
    EXPECT_EQ(request.FindAct(nullptr, 1), 0);
}
