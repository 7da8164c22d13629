#include "wfpn/WfpnDefinition.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace wfpn {
namespace {

// ---------------------------------------------------------------- the tables
//
// The protocols are written once, in the terms of the request type: who
// initiates is the customer, who responds the performer. The offer type is
// the same protocol with the two parties' parts in preparation and
// negotiation exchanged: its rules are the request rules with the acts of the
// two restarts exchanged (ActMirror) and the options that name one party's
// part in negotiation exchanged with the other party's (OptionMirror).

// State table indexes.
enum : int8_t {
    kPrep = 0,
    kNeg = 1,
    kPerf = 2,
    kAcc = 3,
    kClosedSat = 4,
    kCountered = 5,
    kClosedCanceled = 6,
    kClosedDeclined = 7,
    kClosedRevoked = 8,
    kStart = -1,  // before the workflow exists
    kStay = -2,   // the state does not change
    kNone = -1,
};

// Act table indexes.
enum : int8_t {
    kActivate = 0,
    kInitiate = 1,
    kPropose = 2,  // request / offer
    kAgree = 3,
    kCounterOffer = 4,  // the responder's counter-proposal
    kReportCompletion = 5,
    kDecline = 6,
    kDeclareSatisfaction = 7,
    kCancel = 8,
    kRevoke = 9,
    kDeclareDissatisfaction = 10,
    kAgreeToCounter = 11,
    kCounter = 12,  // the initiator's answer to a counter-proposal
    kDeclineCounter = 13,
    kCustomerComment = 14,
    kPerformerComment = 15,
    kReactivate = 16,
    kReinitiate = 17,
    kActCustomerRestart = 18,
    kActPerformerRestart = 19,
};

const char* const kActNames[2][kActCount] = {
    {"ACT_REQ_S_ACTIVATE",
     "ACT_REQ_C_INITIATE",
     "ACT_REQ_C_REQUEST",
     "ACT_REQ_P_AGREE",
     "ACT_REQ_P_COUNTEROFF",
     "ACT_REQ_P_REP_COMP",
     "ACT_REQ_P_DECLINE",
     "ACT_REQ_C_DEC_SAT",
     "ACT_REQ_C_CANCEL",
     "ACT_REQ_P_REVOKE",
     "ACT_REQ_C_DEC_NOT_SAT",
     "ACT_REQ_C_AGR_TO_COUNTEROFF",
     "ACT_REQ_C_COUNTER",
     "ACT_REQ_C_DECLINE_COUNTEROFF",
     "ACT_REQ_C_COMMENT",
     "ACT_REQ_P_COMMENT",
     "ACT_REQ_S_REACTIVATE",
     "ACT_REQ_S_REINITIATE",
     "ACT_REQ_C_CANCEL_NEW_REQUEST",
     "ACT_REQ_P_REV_AND_COUNTEROFF"},
    {"ACT_OFF_S_ACTIVATE",
     "ACT_OFF_P_INITIATE",
     "ACT_OFF_P_OFFER",
     "ACT_OFF_C_AGREE_TO_OFFER",
     "ACT_OFF_C_COUNTER",
     "ACT_OFF_P_REP_COMP",
     "ACT_OFF_C_DECLINE_OFFER",
     "ACT_OFF_C_DEC_SAT",
     "ACT_OFF_C_CANCEL",
     "ACT_OFF_P_REVOKE",
     "ACT_OFF_C_DEC_NOT_SAT",
     "ACT_OFF_P_AGREE_TO_COUNTER",
     "ACT_OFF_P_COUNTEROFF",
     "ACT_OFF_P_DECLINE_COUNTER",
     "ACT_OFF_C_COMMENT",
     "ACT_OFF_P_COMMENT",
     "ACT_OFF_S_REACTIVATE",
     "ACT_OFF_S_REINITIATE",
     "ACT_OFF_C_CANCEL_AND_COUNTER",
     "ACT_OFF_P_REVOKE_NEW_OFFER"},
};
// "ACT_REQ_" and "ACT_OFF_" are both this long; the rest is the default label.
constexpr size_t kActPrefix = 8;

const char* const kActLabels[2][kActCount] = {
    {"Activate",
     "Initiate",
     "Request",
     "Agree",
     "Counteroffer",
     "Report Completion",
     "Decline",
     "Declare Satisfaction",
     "Cancel",
     "Revoke",
     "Declare Dissatisfaction",
     "Agree to Counteroffer",
     "Counter",
     "Decline Counteroffer",
     "Customer Comment",
     "Performer Comment",
     "Reactivate",
     "Reinitiate",
     "Cancel and Request Again",
     "Revoke and Counteroffer"},
    {"Activate",
     "Initiate",
     "Offer",
     "Agree to Offer",
     "Counter",
     "Report Completion",
     "Decline Offer",
     "Declare Satisfaction",
     "Cancel",
     "Revoke",
     "Declare Dissatisfaction",
     "Agree to Counter",
     "Counteroffer",
     "Decline Counter",
     "Customer Comment",
     "Performer Comment",
     "Reactivate",
     "Reinitiate",
     "Cancel and Counter",
     "Revoke and Offer Again"},
};

constexpr int8_t C = kCustomer, P = kPerformer, S = kSystem;
const int8_t kActCategories[2][kActCount] = {
    {S, C, C, P, P, P, P, C, C, P, C, C, C, C, C, P, S, S, C, P},
    {S, P, P, C, C, P, C, C, C, P, C, P, P, P, C, P, S, S, C, P},
};

// Exception acts: they leave the normal course of the loop.
constexpr bool kActMarked[kActCount] = {false, false, false, false, false, false, true,
                                        false, true,  true,  true,  false, false, true,
                                        true,  true,  true,  true,  true,  true};

const char* const kStateNames[2][kStateCount] = {
    {"ST_REQ_PREPARATION", "ST_REQ_NEGOTIATION", "ST_REQ_PERFORMANCE", "ST_REQ_ACCEPTANCE",
     "ST_REQ_CLOSED_SATISFIED", "ST_REQ_COUNTERED", "ST_REQ_CLOSED_CANCELED",
     "ST_REQ_CLOSED_DECLINED", "ST_REQ_CLOSED_REVOKED"},
    {"ST_OFF_PREPARATION", "ST_OFF_NEGOTIATION", "ST_OFF_PERFORMANCE", "ST_OFF_ACCEPTANCE",
     "ST_OFF_CLOSED_SATISFIED", "ST_OFF_COUNTERED", "ST_OFF_CLOSED_CANCELED",
     "ST_OFF_CLOSED_DECLINED", "ST_OFF_CLOSED_REVOKED"},
};
constexpr size_t kStatePrefix = 7;  // "ST_REQ_", "ST_OFF_"
const char* const kStateLabels[kStateCount] = {
    "Preparation", "Negotiation",     "Performance",     "Acceptance",    "Closed Satisfied",
    "Countered",   "Closed Canceled", "Closed Declined", "Closed Revoked"};

struct StateInfo {
    int8_t status;
    int8_t firstAct;
    int8_t autoAct;
    int8_t scriptActA;
    int8_t scriptActB;
    bool marked;
    bool closed;
};
const StateInfo kStates[kStateCount] = {
    {0, kInitiate, kPropose, kInitiate, kActivate, false, false},
    {1, kPropose, kAgree, kPropose, kNone, false, false},
    {2, kAgree, kReportCompletion, kAgree, kNone, false, false},
    {3, kReportCompletion, kDeclareSatisfaction, kNone, kNone, false, false},
    {4, kDeclareSatisfaction, kNone, kNone, kNone, false, true},
    {1, kCounterOffer, kAgreeToCounter, kNone, kNone, false, false},
    {4, kCancel, kNone, kNone, kNone, true, true},
    {4, kDecline, kNone, kNone, kNone, true, true},
    {4, kRevoke, kNone, kNone, kNone, true, true},
};
const int8_t kPrincipalStates[kStatusCount] = {kPrep, kNeg, kPerf, kAcc, kClosedSat};

const char* const kStatusNames[kStatusCount] = {"STATUS_PREPARATION", "STATUS_NEGOTIATION",
                                                "STATUS_PERFORMANCE", "STATUS_ACCEPTANCE",
                                                "STATUS_CLOSED"};
constexpr size_t kStatusPrefix = 7;  // "STATUS_"
const char* const kStatusLabels[kStatusCount] = {"Preparation", "Negotiation", "Performance",
                                                 "Acceptance", "Closed"};

const char* const kScheduleNames[kScheduleCount] = {"SCHED_PERF_COMPLETION", "SCHED_PERF_REPLY",
                                                    "SCHED_CUST_REPLY", "SCHED_REMINDER"};
constexpr size_t kSchedulePrefix = 6;  // "SCHED_"
const char* const kScheduleLabels[kScheduleCount] = {"Completion Due", "Performer Reply Due",
                                                     "Customer Reply Due", "Reminder"};

struct OptionInfo {
    uint32_t mask;
    const char* name;
    const char* label;
};
constexpr size_t kOptionPrefix = 4;  // "OPT_"
const OptionInfo kOptionTable[] = {
    {option::kProgressReports, "OPT_PROGRESS_REPORTS", "Progress reports during performance"},
    {option::kComments, "OPT_COMMENTS", "Comments"},
    {option::kCustomerCancelAnytime, "OPT_C_CANCEL_ANYTIME", "Customer may cancel at any time"},
    {option::kNegotiation, "OPT_NEGOTIATION", "Negotiation until consensus"},
    {option::kCustomerDeclinesOffer, "OPT_C_DECLINE", "Customer may decline the offer"},
    {option::kCustomerCancelInNegotiation, "OPT_C_CANCEL_IN_NEGOTIATION",
     "Customer may cancel during negotiation"},
    {option::kCustomerCancelInPerformance, "OPT_C_CANCEL_IN_PERFORMANCE",
     "Customer may cancel during performance"},
    {option::kCustomerEarlySatisfaction, "OPT_C_EARLY_SATISFACTION",
     "Customer may declare satisfaction early"},
    {option::kCustomerReview, "OPT_C_REVIEW", "Customer reviews the work"},
    {option::kCustomerChangesConditions, "OPT_C_CHANGE_CONDITIONS",
     "Customer may change the conditions during performance"},
    {option::kCustomerRestart, "OPT_C_RESTART", "Customer may restart the work"},
    {option::kCustomerAcknowledges, "OPT_C_ACKNOWLEDGE",
     "Customer acknowledges a decline or a revocation"},
    {option::kCustomerReconsideration, "OPT_C_RECONSIDER", "Customer may ask for reconsideration"},
    {option::kPerformerRevokes, "OPT_P_REVOKE", "Performer may revoke"},
    {option::kPerformerDeclines, "OPT_P_DECLINE", "Performer may decline the request"},
    {option::kPerformerChangesConditions, "OPT_P_CHANGE_CONDITIONS",
     "Performer may change the conditions during performance"},
    {option::kPerformerEarlyCompletion, "OPT_P_EARLY_COMPLETION",
     "Performer may report completion before agreement"},
    {option::kPerformerRestart, "OPT_P_RESTART", "Performer may restart the work"},
    {option::kPerformerAcknowledgesCancel, "OPT_P_ACKNOWLEDGE_CANCEL",
     "Performer acknowledges a cancellation"},
    {option::kPerformerAcknowledgesSatisfaction, "OPT_P_ACKNOWLEDGE_SATISFACTION",
     "Performer acknowledges an early satisfaction"},
    {option::kPerformerReconsideration, "OPT_P_RECONSIDER",
     "Performer may ask for reconsideration"},
};
constexpr size_t kOptionCount = sizeof(kOptionTable) / sizeof(kOptionTable[0]);

struct ProtocolInfo {
    uint8_t code;
    const char* texts[3];
};
const ProtocolInfo kProtocolTable[] = {
    {kStandard, {"PROTOCOL_STANDARD", "STANDARD", "Standard"}},
    {kClassic, {"PROTOCOL_CLASSIC", "CLASSIC", "Classic"}},
};

const char* const kRelationTexts[3] = {"WORKFLOW", "WORKFLOW", "Workflow"};

// The conditions of a rule beyond its options.
enum Special : uint8_t {
    kPlain = 0,
    // A rejection sends the work back to performance ...
    kRedo = 1,
    // ... or, when completion may be reported before agreement, negotiation
    // is on and the report-completion group is switched off, back to
    // negotiation.
    kRenegotiate = 2,
};

// Which protocols a rule belongs to.
enum : uint8_t { kStd = 1, kCls = 2, kBoth = 3 };

struct Rule {
    int8_t from;     // state index, or kStart
    int8_t act;      // act index
    int8_t to;       // state index, or kStay
    uint32_t anyOf;  // the rule holds when one of these options is on (0: always)
    uint8_t special;
    uint8_t protocols;
};

using namespace option;

// The request rules, in the order the transitions are listed.
const Rule kRules[] = {
    // Starting the workflow.
    {kStart, kActivate, kPrep, 0, kPlain, kBoth},
    {kStart, kInitiate, kPrep, 0, kPlain, kBoth},
    {kStart, kPropose, kNeg, 0, kPlain, kBoth},
    {kStart, kAgree, kPerf, 0, kPlain, kBoth},
    // Preparation.
    {kPrep, kPropose, kNeg, 0, kPlain, kBoth},
    {kPrep, kCancel, kClosedCanceled, kCustomerCancelAnytime, kPlain, kBoth},
    // Negotiation: the request waits for the performer's answer.
    {kNeg, kAgree, kPerf, 0, kPlain, kBoth},
    {kNeg, kCounterOffer, kCountered, kNegotiation, kPlain, kBoth},
    {kNeg, kDecline, kClosedDeclined, kPerformerDeclines, kPlain, kBoth},
    {kNeg, kReportCompletion, kAcc, kPerformerEarlyCompletion, kPlain, kBoth},
    {kNeg, kDeclareSatisfaction, kClosedSat, kCustomerEarlySatisfaction, kPlain, kBoth},
    {kNeg, kCancel, kClosedCanceled, kCustomerCancelAnytime | kCustomerCancelInNegotiation, kPlain,
     kBoth},
    {kNeg, kCustomerComment, kStay, kComments, kPlain, kBoth},
    {kNeg, kPerformerComment, kStay, kComments, kPlain, kBoth},
    {kNeg, kActCustomerRestart, kNeg, kCustomerRestart, kPlain, kBoth},
    // Countered: the counteroffer waits for the customer's answer.
    {kCountered, kAgreeToCounter, kPerf, 0, kPlain, kBoth},
    {kCountered, kCounter, kNeg, kNegotiation, kPlain, kBoth},
    {kCountered, kDeclineCounter, kClosedDeclined, 0, kPlain, kBoth},
    {kCountered, kReportCompletion, kAcc, kPerformerEarlyCompletion, kPlain, kBoth},
    {kCountered, kDeclareSatisfaction, kClosedSat, kCustomerEarlySatisfaction, kPlain, kBoth},
    {kCountered, kCancel, kClosedCanceled, kCustomerCancelAnytime | kCustomerCancelInNegotiation,
     kPlain, kBoth},
    {kCountered, kCustomerComment, kStay, kComments, kPlain, kBoth},
    {kCountered, kPerformerComment, kStay, kComments, kPlain, kBoth},
    {kCountered, kActCustomerRestart, kNeg, kCustomerRestart, kPlain, kBoth},
    // Performance.
    {kPerf, kReportCompletion, kAcc, 0, kPlain, kBoth},
    {kPerf, kCounter, kNeg, kCustomerChangesConditions, kPlain, kBoth},
    {kPerf, kCounterOffer, kCountered, kPerformerChangesConditions, kPlain, kBoth},
    {kPerf, kDeclareSatisfaction, kClosedSat, kCustomerEarlySatisfaction, kPlain, kBoth},
    {kPerf, kCancel, kClosedCanceled, kCustomerCancelAnytime | kCustomerCancelInPerformance, kPlain,
     kBoth},
    {kPerf, kRevoke, kClosedRevoked, kPerformerRevokes, kPlain, kBoth},
    {kPerf, kCustomerComment, kStay, kProgressReports, kPlain, kBoth},
    {kPerf, kPerformerComment, kStay, kProgressReports, kPlain, kBoth},
    {kPerf, kActCustomerRestart, kNeg, kCustomerRestart, kPlain, kBoth},
    {kPerf, kActPerformerRestart, kCountered, kPerformerRestart, kPlain, kBoth},
    // Acceptance.
    {kAcc, kDeclareSatisfaction, kClosedSat, 0, kPlain, kBoth},
    {kAcc, kDeclareDissatisfaction, kPerf, kCustomerReview, kRedo, kBoth},
    {kAcc, kDeclareDissatisfaction, kNeg, kCustomerReview, kRenegotiate, kBoth},
    {kAcc, kCancel, kClosedCanceled, kCustomerCancelAnytime, kPlain, kBoth},
    {kAcc, kCustomerComment, kStay, kComments, kPlain, kBoth},
    {kAcc, kPerformerComment, kStay, kComments, kPlain, kBoth},
    {kAcc, kActCustomerRestart, kNeg, kCustomerRestart, kPlain, kBoth},
    {kAcc, kActPerformerRestart, kCountered, kPerformerRestart, kPlain, kBoth},
    // Closed: reconsideration and acknowledgement.
    {kClosedDeclined, kReactivate, kNeg, kCustomerReconsideration, kPlain, kStd},
    {kClosedRevoked, kReactivate, kNeg, kCustomerReconsideration, kPlain, kStd},
    {kClosedCanceled, kReactivate, kNeg, kPerformerReconsideration, kPlain, kStd},
    {kClosedDeclined, kCustomerComment, kStay, kCustomerAcknowledges, kPlain, kBoth},
    {kClosedRevoked, kCustomerComment, kStay, kCustomerAcknowledges, kPlain, kBoth},
    {kClosedCanceled, kPerformerComment, kStay, kPerformerAcknowledgesCancel, kPlain, kBoth},
    {kClosedSat, kPerformerComment, kStay, kPerformerAcknowledgesSatisfaction, kPlain, kBoth},
    // The Classic protocol reopens and restarts through the system.
    {kClosedDeclined, kReactivate, kNeg, 0, kPlain, kCls},
    {kClosedRevoked, kReactivate, kNeg, 0, kPlain, kCls},
    {kClosedCanceled, kReactivate, kNeg, 0, kPlain, kCls},
    {kNeg, kReinitiate, kPrep, 0, kPlain, kCls},
    {kCountered, kReinitiate, kPrep, 0, kPlain, kCls},
    {kPerf, kReinitiate, kPrep, 0, kPlain, kCls},
    {kAcc, kReinitiate, kPrep, 0, kPlain, kCls},
};

// The Classic protocol does not depend on the options: it always has these
// (in request terms).
constexpr uint32_t kClassicOptions = kProgressReports | kComments | kCustomerCancelAnytime |
                                     kNegotiation | kCustomerReview | kPerformerRevokes |
                                     kPerformerDeclines;

// The offer's act for a request act index, and the offer's options for
// request options.
int ActMirror(int act) {
    if (act == kActCustomerRestart) return kActPerformerRestart;
    if (act == kActPerformerRestart) return kActCustomerRestart;
    return act;
}
uint32_t OptionMirror(uint32_t mask) {
    static const std::pair<uint32_t, uint32_t> kSwaps[] = {
        {kPerformerDeclines, kCustomerDeclinesOffer},
        {kCustomerChangesConditions, kPerformerChangesConditions},
        {kCustomerRestart, kPerformerRestart},
    };
    uint32_t result = mask;
    for (const auto& [a, b] : kSwaps) {
        result &= ~(a | b);
        if (mask & a) result |= b;
        if (mask & b) result |= a;
    }
    return result;
}

// Codes.
constexpr uint8_t kActBase[2] = {0x01, 0x41};
constexpr uint8_t kStateBase[2] = {0x21, 0x61};
constexpr uint8_t kGroupBase[2] = {0x81, 0xA1};
constexpr uint8_t kStatusBase = 0xF1;
constexpr uint8_t kScheduleBase = 0xC1;
constexpr uint8_t kRelation = 1;

int TypeIndex(int32_t type) {
    return type == kRequest ? 0 : 1;
}

int IndexIn(uint8_t code, uint8_t base, int count) {
    if (code < base || code >= base + count) return -1;
    return code - base;
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (Upper(*a) != Upper(*b)) return false;
    }
    return *a == *b;
}

// Whether an element's texts of kind 1..3 match the text under kind.
bool Matches(const char* const texts[3], const char* text, int kind) {
    if (text == nullptr || kind < 0 || kind > 3) return false;
    if ((kind == 0 || kind == 1) && texts[0] && SameIgnoringCase(texts[0], text)) return true;
    if ((kind == 0 || kind == 2) && texts[1] && SameIgnoringCase(texts[1], text)) return true;
    if ((kind == 0 || kind == 3) && texts[2] && std::strcmp(texts[2], text) == 0) return true;
    return false;
}

const char* TextOfKind(const char* const texts[3], int kind) {
    if (kind < 1 || kind > 3) return nullptr;
    return texts[kind - 1];
}

// The act-group names: "ACT_" of the act's name becomes "ACTGRP_".
const std::string& GroupName(int typeIndex, int index) {
    static const auto names = [] {
        std::array<std::array<std::string, kActCount>, 2> result;
        for (int t = 0; t < 2; ++t) {
            for (int i = 0; i < kActCount; ++i) {
                result[t][i] = std::string("ACTGRP_") + (kActNames[t][i] + 4);
            }
        }
        return result;
    }();
    return names[typeIndex][index];
}

void ActTexts(int typeIndex, int index, const char* out[3]) {
    out[0] = kActNames[typeIndex][index];
    out[1] = kActNames[typeIndex][index] + kActPrefix;
    out[2] = kActLabels[typeIndex][index];
}
void GroupTexts(int typeIndex, int index, const char* out[3]) {
    out[0] = GroupName(typeIndex, index).c_str();
    out[1] = kActNames[typeIndex][index] + kActPrefix;
    out[2] = kActLabels[typeIndex][index];
}
void StateTexts(int typeIndex, int index, const char* out[3]) {
    out[0] = kStateNames[typeIndex][index];
    out[1] = kStateNames[typeIndex][index] + kStatePrefix;
    out[2] = kStateLabels[index];
}
void StatusTexts(int index, const char* out[3]) {
    out[0] = kStatusNames[index];
    out[1] = kStatusNames[index] + kStatusPrefix;
    out[2] = kStatusLabels[index];
}
void ScheduleTexts(int index, const char* out[3]) {
    out[0] = kScheduleNames[index];
    out[1] = kScheduleNames[index] + kSchedulePrefix;
    out[2] = kScheduleLabels[index];
}
void OptionTexts(size_t index, const char* out[3]) {
    out[0] = kOptionTable[index].name;
    out[1] = kOptionTable[index].name + kOptionPrefix;
    out[2] = kOptionTable[index].label;
}

bool Contains(const std::vector<uint8_t>& list, uint8_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// The option that is inert for a type: the other type's way of declining.
uint32_t OtherTypesOption(bool offer) {
    return offer ? kPerformerDeclines : kCustomerDeclinesOffer;
}

constexpr uint32_t kAllGroups = (1u << kActCount) - 1;

}  // namespace

// ---------------------------------------------------------------- set-up

WfpnDefinition::WfpnDefinition(int32_t type, uint8_t protocol, int32_t /*revision*/)
    : m_type(type == kRequest ? kRequest : kOffer),
      m_protocol(protocol == kClassic ? kClassic : kStandard) {
    ResetActGroups(1);
    ResetOptions(0);
}

void WfpnDefinition::ResetActGroups(int32_t on) {
    m_groupsOn = on ? kAllGroups : 0;
    MarkChanged();
}

void WfpnDefinition::ResetOptions(int32_t on) {
    m_options = on ? option::kAll : 0;
    MarkChanged();
}

void WfpnDefinition::SetType(int32_t type) {
    m_type = type == kRequest ? kRequest : kOffer;
    MarkChanged();
}

void WfpnDefinition::SetProtocol(uint8_t protocol) {
    if (protocol != kStandard && protocol != kClassic) return;
    m_protocol = protocol;
    MarkChanged();
}

// ---------------------------------------------------------------- option pairs

std::vector<OptionPair> WfpnDefinition::GetOptionPairs() const {
    std::vector<OptionPair> pairs;
    for (const OptionInfo& info : kOptionTable) {
        if (m_options & info.mask) pairs.push_back({kPairOption, static_cast<int32_t>(info.mask)});
    }
    for (int i = 0; i < kActCount; ++i) {
        bool on = (m_groupsOn >> i) & 1u;
        if (!on) pairs.push_back({kPairGroupOff, i});
        // A series of pair changes begins by switching this group off, so its
        // being on must be said.
        if (on && i == kReportCompletionGroup) pairs.push_back({kPairGroupOn, i});
    }
    return pairs;
}

void WfpnDefinition::AddOptionPair(int32_t key, int32_t value) {
    switch (key) {
        case kPairOption:
            for (const OptionInfo& info : kOptionTable) {
                if (static_cast<uint32_t>(value) == info.mask) m_options |= info.mask;
            }
            break;
        case kPairGroupOn:
            if (value >= 0 && value < kActCount) m_groupsOn |= 1u << value;
            break;
        case kPairGroupOff:
            if (value >= 0 && value < kActCount) m_groupsOn &= ~(1u << value);
            break;
        default:
            break;
    }
    MarkChanged();
}

void WfpnDefinition::EndOptionPairs() {
    Rebuild();
}

// ---------------------------------------------------------------- options

const char* WfpnDefinition::GetOptionText(uint32_t opt, int kind) const {
    for (size_t i = 0; i < kOptionCount; ++i) {
        if (kOptionTable[i].mask != opt || opt == OtherTypesOption(IsOffer())) continue;
        const char* texts[3];
        OptionTexts(i, texts);
        return TextOfKind(texts, kind);
    }
    return nullptr;
}

uint32_t WfpnDefinition::FindOption(const char* text, int kind) const {
    for (size_t i = 0; i < kOptionCount; ++i) {
        if (kOptionTable[i].mask == OtherTypesOption(IsOffer())) continue;
        const char* texts[3];
        OptionTexts(i, texts);
        if (Matches(texts, text, kind)) return kOptionTable[i].mask;
    }
    return 0;
}

std::vector<uint32_t> WfpnDefinition::GetOptions() const {
    std::vector<uint32_t> result;
    for (const OptionInfo& info : kOptionTable) {
        if (info.mask != OtherTypesOption(IsOffer())) result.push_back(info.mask);
    }
    return result;
}

void WfpnDefinition::SwitchOptionOn(uint32_t opt) {
    m_options |= opt & option::kAll;
    MarkChanged();
}

void WfpnDefinition::SwitchOptionOff(uint32_t opt) {
    m_options &= ~(opt & option::kAll);
    MarkChanged();
}

bool WfpnDefinition::IsOptionOn(uint32_t opt) const {
    return opt != 0 && (opt & option::kAll) == opt && (m_options & opt) == opt;
}

void WfpnDefinition::EndOptionSwitches() {
    Rebuild();
}

// ---------------------------------------------------------------- protocols

const char* WfpnDefinition::GetProtocolText(uint8_t protocol, int kind) const {
    for (const ProtocolInfo& info : kProtocolTable) {
        if (info.code == protocol) return TextOfKind(info.texts, kind);
    }
    return nullptr;
}

uint8_t WfpnDefinition::FindProtocol(const char* text, int kind) const {
    for (const ProtocolInfo& info : kProtocolTable) {
        if (Matches(info.texts, text, kind)) return info.code;
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetProtocols() const {
    return {kStandard, kClassic};
}

// ---------------------------------------------------------------- codes

uint8_t WfpnDefinition::ActCode(int32_t type, int index) {
    if (index < 0 || index >= kActCount) return 0;
    return static_cast<uint8_t>(kActBase[TypeIndex(type)] + index);
}
uint8_t WfpnDefinition::StateCode(int32_t type, int index) {
    if (index < 0 || index >= kStateCount) return 0;
    return static_cast<uint8_t>(kStateBase[TypeIndex(type)] + index);
}
uint8_t WfpnDefinition::ActGroupCode(int32_t type, int index) {
    if (index < 0 || index >= kActCount) return 0;
    return static_cast<uint8_t>(kGroupBase[TypeIndex(type)] + index);
}

int WfpnDefinition::ActIndex(uint8_t act) const {
    return IndexIn(act, kActBase[TypeIndex(m_type)], kActCount);
}
int WfpnDefinition::StateIndex(uint8_t state) const {
    return IndexIn(state, kStateBase[TypeIndex(m_type)], kStateCount);
}
int WfpnDefinition::ActGroupIndex(uint8_t group) const {
    return IndexIn(group, kGroupBase[TypeIndex(m_type)], kActCount);
}
uint8_t WfpnDefinition::ActAt(int index) const {
    return ActCode(m_type, index);
}
uint8_t WfpnDefinition::StateAt(int index) const {
    return StateCode(m_type, index);
}
uint8_t WfpnDefinition::ActGroupAt(int index) const {
    return ActGroupCode(m_type, index);
}
uint8_t WfpnDefinition::StatusAt(int index) const {
    return index >= 0 && index < kStatusCount ? static_cast<uint8_t>(kStatusBase + index) : 0;
}
uint8_t WfpnDefinition::ScheduleAt(int index) const {
    return index >= 0 && index < kScheduleCount ? static_cast<uint8_t>(kScheduleBase + index) : 0;
}

// ---------------------------------------------------------------- transitions

uint32_t WfpnDefinition::EffectiveOptions() const {
    if (m_protocol == kClassic) return IsOffer() ? OptionMirror(kClassicOptions) : kClassicOptions;
    return m_options;
}

void WfpnDefinition::Rebuild() const {
    m_transitions.clear();
    const bool offer = IsOffer();
    const uint32_t options = EffectiveOptions();
    const uint8_t protocolBit = m_protocol == kClassic ? kCls : kStd;
    const bool groupOn = (m_groupsOn >> kReportCompletionGroup) & 1u;
    const bool renegotiate = (options & option::kPerformerEarlyCompletion) &&
                             (options & option::kNegotiation) && !groupOn;
    for (const Rule& rule : kRules) {
        if (!(rule.protocols & protocolBit)) continue;
        uint32_t anyOf = offer ? OptionMirror(rule.anyOf) : rule.anyOf;
        if (anyOf != 0 && (options & anyOf) == 0) continue;
        if (rule.special == kRedo && renegotiate) continue;
        if (rule.special == kRenegotiate && !renegotiate) continue;
        Transition t;
        t.from = rule.from == kStart ? 0 : StateAt(rule.from);
        t.act = ActAt(offer ? ActMirror(rule.act) : rule.act);
        t.to = rule.to == kStay ? 0 : StateAt(rule.to);
        m_transitions.push_back(t);
    }
    m_dirty = false;
}

const std::vector<Transition>& WfpnDefinition::GetTransitions() const {
    if (m_dirty) Rebuild();
    return m_transitions;
}

// ---------------------------------------------------------------- acts

const char* WfpnDefinition::GetActText(uint8_t act, int kind) const {
    int i = ActIndex(act);
    if (i < 0) return nullptr;
    const char* texts[3];
    ActTexts(TypeIndex(m_type), i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindAct(const char* text, int kind) const {
    for (int i = 0; i < kActCount; ++i) {
        const char* texts[3];
        ActTexts(TypeIndex(m_type), i, texts);
        if (Matches(texts, text, kind)) return ActAt(i);
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetActs() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kActCount; ++i) {
        if (IsAct(ActAt(i))) result.push_back(ActAt(i));
    }
    return result;
}

uint8_t WfpnDefinition::GetTargetState(uint8_t act) const {
    for (const Transition& t : GetTransitions()) {
        if (t.act == act) return t.to;
    }
    return 0;
}

int32_t WfpnDefinition::GetActCategory(uint8_t act) const {
    int i = ActIndex(act);
    return i < 0 ? 0 : kActCategories[TypeIndex(m_type)][i];
}

uint8_t WfpnDefinition::GetGroupOfAct(uint8_t act) const {
    int i = ActIndex(act);
    return i < 0 ? 0 : ActGroupAt(i);
}

bool WfpnDefinition::IsAct(uint8_t code) const {
    if (code == 0) return false;
    for (const Transition& t : GetTransitions()) {
        if (t.act == code) return true;
    }
    return false;
}

bool WfpnDefinition::IsActAllowed(uint8_t act, uint8_t state) const {
    if (act == 0) return false;
    for (const Transition& t : GetTransitions()) {
        if (t.act == act && t.from == state) return true;
    }
    return false;
}

bool WfpnDefinition::IsActMarked(uint8_t act) const {
    int i = ActIndex(act);
    if (i < 0) return false;
    // The restarts are indexed the other way round in the offer tables, but
    // both are exception acts, so the mark needs no mirroring.
    return kActMarked[i];
}

bool WfpnDefinition::IsActEntering(uint8_t act) const {
    if (!IsAct(act)) return false;
    for (int s : kPrincipalStates) {
        if (GetFirstAct(StateAt(s)) == act) return true;
    }
    return false;
}

bool WfpnDefinition::IsActStarting(uint8_t act) const {
    return GetActCategory(act) != kSystem && IsActAllowed(act, 0);
}

bool WfpnDefinition::IsActReceiving(uint8_t act) const {
    int32_t category = GetActCategory(act);
    return (category == kCustomer || category == kPerformer) && IsAct(act);
}

bool WfpnDefinition::IsActLinkable(uint8_t act) const {
    return IsAct(act);
}

std::vector<uint8_t> WfpnDefinition::GetMarkedActs() const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActs()) {
        if (IsActMarked(act)) result.push_back(act);
    }
    return result;
}

uint8_t WfpnDefinition::GetStartAct() const {
    return ActAt(kInitiate);
}
uint8_t WfpnDefinition::GetCompletionAct() const {
    return ActAt(kReportCompletion);
}
uint8_t WfpnDefinition::GetSystemAct(int32_t n) const {
    switch (n) {
        case 1:
            return ActAt(kActivate);
        case 2:
            return ActAt(kReactivate);
        case 3:
            return ActAt(kReinitiate);
        default:
            return 0;
    }
}
uint8_t WfpnDefinition::GetSatisfactionAct() const {
    return ActAt(kDeclareSatisfaction);
}
uint8_t WfpnDefinition::GetCancelAct() const {
    return ActAt(kCancel);
}
uint8_t WfpnDefinition::GetRevokeAct() const {
    return ActAt(kRevoke);
}
uint8_t WfpnDefinition::GetCommentAct(int32_t category) const {
    if (category == kCustomer) return ActAt(kCustomerComment);
    if (category == kPerformer) return ActAt(kPerformerComment);
    return 0;
}

namespace {
uint8_t StateAct(const WfpnDefinition& def, uint8_t state, int8_t StateInfo::*field) {
    int i = def.StateIndex(state);
    if (i < 0) return 0;
    int8_t act = kStates[i].*field;
    if (act == kNone) return 0;
    return def.ActAt(def.GetType() == kRequest ? act : ActMirror(act));
}
}  // namespace

uint8_t WfpnDefinition::GetScriptActA(uint8_t state) const {
    return StateAct(*this, state, &StateInfo::scriptActA);
}
uint8_t WfpnDefinition::GetScriptActB(uint8_t state) const {
    return StateAct(*this, state, &StateInfo::scriptActB);
}
uint8_t WfpnDefinition::GetFirstAct(uint8_t state) const {
    return StateAct(*this, state, &StateInfo::firstAct);
}
uint8_t WfpnDefinition::GetAutoAct(uint8_t state) const {
    return StateAct(*this, state, &StateInfo::autoAct);
}
uint8_t WfpnDefinition::GetStateAttribute(uint8_t state) const {
    return GetAutoAct(state);
}

// ---------------------------------------------------------------- states

const char* WfpnDefinition::GetStateText(uint8_t state, int kind) const {
    int i = StateIndex(state);
    if (i < 0) return nullptr;
    const char* texts[3];
    StateTexts(TypeIndex(m_type), i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindState(const char* text, int kind) const {
    for (int i = 0; i < kStateCount; ++i) {
        const char* texts[3];
        StateTexts(TypeIndex(m_type), i, texts);
        if (Matches(texts, text, kind)) return StateAt(i);
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetStates() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kStateCount; ++i) result.push_back(StateAt(i));
    return result;
}

uint8_t WfpnDefinition::GetPrincipalState(uint8_t status) const {
    int i = IndexIn(status, kStatusBase, kStatusCount);
    return i < 0 ? 0 : StateAt(kPrincipalStates[i]);
}

bool WfpnDefinition::IsStableState(uint8_t state) const {
    // In the Classic protocol the workflow does not wait in preparation: its
    // request follows at once.
    return !(m_protocol == kClassic && StateIndex(state) == kPrep);
}

bool WfpnDefinition::IsState(uint8_t code) const {
    return StateIndex(code) >= 0;
}

bool WfpnDefinition::IsClosedState(uint8_t state) const {
    int i = StateIndex(state);
    return i >= 0 && kStates[i].closed;
}

bool WfpnDefinition::IsFinalState(uint8_t state) const {
    return IsClosedState(state);
}

bool WfpnDefinition::IsStateMarked(uint8_t state) const {
    int i = StateIndex(state);
    return i >= 0 && kStates[i].marked;
}

bool WfpnDefinition::IsSchedule(uint8_t code) const {
    return IndexIn(code, kScheduleBase, kScheduleCount) >= 0;
}

// ---------------------------------------------------------------- statuses

const char* WfpnDefinition::GetStatusText(uint8_t status, int kind) const {
    int i = IndexIn(status, kStatusBase, kStatusCount);
    if (i < 0) return nullptr;
    const char* texts[3];
    StatusTexts(i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindStatus(const char* text, int kind) const {
    for (int i = 0; i < kStatusCount; ++i) {
        const char* texts[3];
        StatusTexts(i, texts);
        if (Matches(texts, text, kind)) return StatusAt(i);
    }
    return 0;
}

uint8_t WfpnDefinition::GetStatusOfState(uint8_t state) const {
    int i = StateIndex(state);
    return i < 0 ? 0 : StatusAt(kStates[i].status);
}

std::vector<uint8_t> WfpnDefinition::GetStatuses() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kStatusCount; ++i) result.push_back(StatusAt(i));
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetStatesOfStatus(uint8_t status) const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kStateCount; ++i) {
        if (StatusAt(kStates[i].status) == status) result.push_back(StateAt(i));
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetActsOfStatus(uint8_t status) const {
    // An act stands at the status it leads into; an act that keeps the state
    // stands at every status in whose states it can be taken.
    std::vector<uint8_t> result;
    if (IndexIn(status, kStatusBase, kStatusCount) < 0) return result;
    for (uint8_t act : GetActs()) {
        bool member = false;
        for (const Transition& t : GetTransitions()) {
            if (t.act != act) continue;
            uint8_t where = t.to != 0 ? t.to : t.from;
            if (GetStatusOfState(where) == status) member = true;
        }
        if (member) result.push_back(act);
    }
    return result;
}

uint8_t WfpnDefinition::GetStatusMoment(uint8_t status, int32_t /*end*/) const {
    // Both ends of a link at a status point default to the act that begins
    // the status.
    return GetFirstAct(GetPrincipalState(status));
}

uint8_t WfpnDefinition::GetStatusState(uint8_t status, int32_t /*end*/) const {
    return GetPrincipalState(status);
}

// ---------------------------------------------------------------- lists

std::vector<uint8_t> WfpnDefinition::GetStatesOfAct(uint8_t act) const {
    std::vector<uint8_t> result;
    for (const Transition& t : GetTransitions()) {
        if (t.act == act && t.from != 0 && !Contains(result, t.from)) result.push_back(t.from);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetStatesOfActGroup(uint8_t group) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfGroup(group)) {
        for (uint8_t s : GetStatesOfAct(act)) {
            if (!Contains(result, s)) result.push_back(s);
        }
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetActsOfState(uint8_t state) const {
    std::vector<uint8_t> result;
    if (state == 0) return result;
    for (uint8_t act : GetActs()) {
        if (IsActAllowed(act, state)) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetActsIntoState(uint8_t state) const {
    std::vector<uint8_t> result;
    if (state == 0) return result;
    for (uint8_t act : GetActs()) {
        if (GetTargetState(act) == state) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetPlainActsOfState(uint8_t state) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfState(state)) {
        if (!IsActMarked(act)) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetMarkedActsOfState(uint8_t state) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfState(state)) {
        if (IsActMarked(act)) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetActsOfGroup(uint8_t group) const {
    int i = ActGroupIndex(group);
    if (i < 0 || !IsAct(ActAt(i))) return {};
    return {ActAt(i)};
}

std::vector<uint8_t> WfpnDefinition::GetActsOfKind(int32_t kind) const {
    if (kind != 1) return {};
    return GetActs();
}

std::vector<uint8_t> WfpnDefinition::GetActGroupsOfState(uint8_t state) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfState(state)) result.push_back(GetGroupOfAct(act));
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetRelatedStates(int32_t kind) const {
    if (kind != 1) return {};
    return GetStates();
}

// ---------------------------------------------------------------- act groups

const char* WfpnDefinition::GetActGroupText(uint8_t group, int kind) const {
    int i = ActGroupIndex(group);
    if (i < 0) return nullptr;
    const char* texts[3];
    GroupTexts(TypeIndex(m_type), i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindActGroup(const char* text, int kind) const {
    for (int i = 0; i < kActCount; ++i) {
        const char* texts[3];
        GroupTexts(TypeIndex(m_type), i, texts);
        if (Matches(texts, text, kind)) return ActGroupAt(i);
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetActGroups() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kActCount; ++i) result.push_back(ActGroupAt(i));
    return result;
}

bool WfpnDefinition::IsActGroup(uint8_t code) const {
    return ActGroupIndex(code) >= 0;
}

void WfpnDefinition::SetActGroupEnabled(uint8_t group, int32_t on) {
    int i = ActGroupIndex(group);
    if (i < 0) return;
    if (on) {
        m_groupsOn |= 1u << i;
    } else {
        m_groupsOn &= ~(1u << i);
    }
    MarkChanged();
}

bool WfpnDefinition::IsActGroupEnabled(uint8_t group) const {
    int i = ActGroupIndex(group);
    return i >= 0 && ((m_groupsOn >> i) & 1u);
}

// ---------------------------------------------------------------- relations

const char* WfpnDefinition::GetRelationText(uint8_t code, int kind) const {
    return code == kRelation ? TextOfKind(kRelationTexts, kind) : nullptr;
}

uint8_t WfpnDefinition::FindRelation(const char* text, int kind) const {
    return Matches(kRelationTexts, text, kind) ? kRelation : 0;
}

std::vector<uint8_t> WfpnDefinition::GetRelations(int32_t key) const {
    if (key != 0) return {};
    return {kRelation};
}

// ---------------------------------------------------------------- schedules

const char* WfpnDefinition::GetScheduleText(uint8_t schedule, int kind) const {
    int i = IndexIn(schedule, kScheduleBase, kScheduleCount);
    if (i < 0) return nullptr;
    const char* texts[3];
    ScheduleTexts(i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindSchedule(const char* text, int kind) const {
    for (int i = 0; i < kScheduleCount; ++i) {
        const char* texts[3];
        ScheduleTexts(i, texts);
        if (Matches(texts, text, kind)) return ScheduleAt(i);
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetSchedules() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kScheduleCount; ++i) result.push_back(ScheduleAt(i));
    return result;
}

// ---------------------------------------------------------------- the walk

uint8_t WfpnDefinition::NextState(uint8_t state, uint8_t act) const {
    for (const Transition& t : GetTransitions()) {
        if (t.act == act && t.from == state) return t.to != 0 ? t.to : state;
    }
    return state;
}

std::vector<uint8_t> WfpnDefinition::GetChoices(uint8_t state, int32_t category) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfState(state)) {
        if (GetActCategory(act) == category) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::Reach(uint8_t from) const {
    // Breadth first over the transitions; the start (0) reaches itself only
    // when the walk begins there.
    std::vector<uint8_t> reached{from};
    for (size_t next = 0; next < reached.size(); ++next) {
        for (const Transition& t : GetTransitions()) {
            if (t.from == reached[next] && t.to != 0 && !Contains(reached, t.to)) {
                reached.push_back(t.to);
            }
        }
    }
    return reached;
}

bool WfpnDefinition::IsStateReachable(uint8_t from, uint8_t state) const {
    if (state == 0 || !IsState(state)) return false;
    if (from != 0 && !IsState(from)) return false;
    return Contains(Reach(from), state);
}

bool WfpnDefinition::IsActPossible(uint8_t from, uint8_t act) const {
    if (!IsAct(act) || (from != 0 && !IsState(from))) return false;
    std::vector<uint8_t> reached = Reach(from);
    for (const Transition& t : GetTransitions()) {
        if (t.act == act && Contains(reached, t.from)) return true;
    }
    // The act that brought the workflow into the state happened with it; the
    // system's activation happens only to a workflow that does not exist yet.
    return from != 0 && GetTargetState(act) == from && GetActCategory(act) != kSystem;
}

// ---------------------------------------------------------------- conversion

uint8_t WfpnDefinition::ConvertAct(int32_t type, uint8_t /*protocol*/, uint8_t act) const {
    int i = IndexIn(act, kActBase[TypeIndex(type)], kActCount);
    if (i < 0) return 0;
    return IsAct(ActAt(i)) ? ActAt(i) : 0;
}

uint8_t WfpnDefinition::ConvertState(int32_t type, uint8_t /*protocol*/, uint8_t state) const {
    int i = IndexIn(state, kStateBase[TypeIndex(type)], kStateCount);
    return i < 0 ? 0 : StateAt(i);
}

uint8_t WfpnDefinition::ConvertSchedule(int32_t /*type*/, uint8_t /*protocol*/,
                                        uint8_t schedule) const {
    return IsSchedule(schedule) ? schedule : 0;
}

uint8_t WfpnDefinition::ConvertActGroup(int32_t type, uint8_t /*protocol*/, uint8_t group) const {
    int i = IndexIn(group, kGroupBase[TypeIndex(type)], kActCount);
    return i < 0 ? 0 : ActGroupAt(i);
}

}  // namespace wfpn
