// The tables of the protocols: the acts', states', statuses', schedules' and
// options' texts, the states' attributes and the transition rules, with the
// helpers that give an element's texts.

#include "wfpn/WfpnTables.h"

#include <array>
#include <iterator>
#include <string>

namespace wfpn {

// ---------------------------------------------------------------- the tables
//
// The protocols are written once, in the terms of the request type: who
// initiates is the customer, who responds the performer. The offer type is
// the same protocol with the two parties' parts in preparation and
// negotiation exchanged: its rules are the request rules with the acts of the
// two restarts exchanged (ActMirror) and the options that name one party's
// part in negotiation exchanged with the other party's (OptionMirror).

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

// Rows are request (0) then offer (1), and columns follow the act indexes of WfpnTables.h, as in
// kActNames, kActCategories and kActMarked. ActTexts pairs a name with a label by position alone,
// so an act added or moved in one table must be added or moved in the others and in the enum. The
// wording depends on who makes the proposal: index 4, the responder's counter-proposal, reads
// "Counteroffer" for a request but "Counter" for an offer.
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

// Shorthand for the table below, so that a type's acts fit on one line and the two rows can be
// compared column by column.
constexpr int8_t C = kCustomer, P = kPerformer, S = kSystem;
// The party that performs each act. The columns that differ between the rows are the acts of the
// initiator and the responder in preparation and negotiation (1 to 4, 6 and 11 to 13): kAgree is P
// in a request and C in an offer. Reporting completion, declaring satisfaction, cancelling and the
// comments keep their party. So do the two restarts, which is why the rules for an offer have to
// exchange acts 18 and 19 instead of relying on this table.
const int8_t kActCategories[2][kActCount] = {
    {S, C, C, P, P, P, P, C, C, P, C, C, C, C, C, P, S, S, C, P},
    {S, P, P, C, C, P, C, C, C, P, C, P, P, P, C, P, S, S, C, P},
};

// Exception acts: they leave the normal course of the loop.
constexpr bool kActMarked[kActCount] = {false, false, false, false, false, false, true,
                                        false, true,  true,  true,  false, false, true,
                                        true,  true,  true,  true,  true,  true};

// The column order is that of the state indexes, not of progress: kCountered (5) stands after
// kClosedSat (4) although it belongs to negotiation. Comparing two indexes therefore does not tell
// which state comes later.
const char* const kStateNames[2][kStateCount] = {
    {"ST_REQ_PREPARATION", "ST_REQ_NEGOTIATION", "ST_REQ_PERFORMANCE", "ST_REQ_ACCEPTANCE",
     "ST_REQ_CLOSED_SATISFIED", "ST_REQ_COUNTERED", "ST_REQ_CLOSED_CANCELED",
     "ST_REQ_CLOSED_DECLINED", "ST_REQ_CLOSED_REVOKED"},
    {"ST_OFF_PREPARATION", "ST_OFF_NEGOTIATION", "ST_OFF_PERFORMANCE", "ST_OFF_ACCEPTANCE",
     "ST_OFF_CLOSED_SATISFIED", "ST_OFF_COUNTERED", "ST_OFF_CLOSED_CANCELED",
     "ST_OFF_CLOSED_DECLINED", "ST_OFF_CLOSED_REVOKED"},
};
constexpr size_t kStatePrefix = 7;  // "ST_REQ_", "ST_OFF_"
// One row serves both types, because the states read the same in a request and an offer; only the
// names carry the type.
const char* const kStateLabels[kStateCount] = {
    "Preparation", "Negotiation",     "Performance",     "Acceptance",    "Closed Satisfied",
    "Countered",   "Closed Canceled", "Closed Declined", "Closed Revoked"};

// In field order: status is a place in kStatusNames, so kCountered shares status 1 with kNeg, and
// the four closed states share 4. firstAct is an act that leads into the state by kRuleRows, and
// autoAct one that leads on from it: kPerf is entered by kAgree and left by kReportCompletion for
// kAcc. For kPrep the two script acts are those that reach it from kStart. An absent act is kNone
// (-1), since 0 is kActivate. The last two flags are marked, set for the closed states other than
// satisfied, and closed, set for all four.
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
// The state that stands for each status, chosen so that its own status in kStates leads back to
// the same number. The way from a state to its status and back may end elsewhere: kCountered has
// status 1, which gives kNeg, and kClosedRevoked has status 4, which gives kClosedSat.
const int8_t kPrincipalStates[kStatusCount] = {kPrep, kNeg, kPerf, kAcc, kClosedSat};

// Statuses are coarser than states, five against nine, and their names carry no request or offer
// part, so there is no type index here.
const char* const kStatusNames[kStatusCount] = {"STATUS_PREPARATION", "STATUS_NEGOTIATION",
                                                "STATUS_PERFORMANCE", "STATUS_ACCEPTANCE",
                                                "STATUS_CLOSED"};
// Equal to kStatePrefix only by the length of the words; each constant follows its own table's
// prefix.
constexpr size_t kStatusPrefix = 7;  // "STATUS_"
const char* const kStatusLabels[kStatusCount] = {"Preparation", "Negotiation", "Performance",
                                                 "Acceptance", "Closed"};

// Names and labels of schedules are matched by position, so both lists must keep the same order.
const char* const kScheduleNames[kScheduleCount] = {"SCHED_PERF_COMPLETION", "SCHED_PERF_REPLY",
                                                    "SCHED_CUST_REPLY", "SCHED_REMINDER"};
constexpr size_t kSchedulePrefix = 6;  // "SCHED_"
// These are worded separately and cannot be derived from the names: "SCHED_PERF_COMPLETION" goes
// with "Completion Due".
const char* const kScheduleLabels[kScheduleCount] = {"Completion Due", "Performer Reply Due",
                                                     "Customer Reply Due", "Reminder"};

constexpr size_t kOptionPrefix = 4;  // "OPT_"
// Each row carries its own mask, so a row's position says nothing about the option's bits. Rules
// refer to options by mask, joined with |, while OptionTexts takes the position; inserting a row
// shifts the position of those after it but leaves the rules untouched.
const OptionInfo kOptionRows[] = {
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
// The array itself is local to this file, being const at namespace scope; other files reach it
// through this span, which takes its length from the array.
const std::span<const OptionInfo> kOptionTable = kOptionRows;
// Computed from the rows, so a new option needs no second number changed.
const size_t kOptionCount = std::size(kOptionRows);

// The texts stand in the order the text helpers below use: name, short name, label. The code is
// kStandard or kClassic, whereas the protocols field of a rule holds the bits kStd and kCls; the
// two are separate sets of constants.
const ProtocolInfo kProtocolRows[] = {
    {kStandard, {"PROTOCOL_STANDARD", "STANDARD", "Standard"}},
    {kClassic, {"PROTOCOL_CLASSIC", "CLASSIC", "Classic"}},
};
const std::span<const ProtocolInfo> kProtocolTable = kProtocolRows;

// Name and short name are the same text here, so there is no prefix to skip.
const char* const kRelationTexts[3] = {"WORKFLOW", "WORKFLOW", "Workflow"};

using namespace option;

// The request rules, in the order the transitions are listed.
const Rule kRuleRows[] = {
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
// A state and an act do not identify a rule by themselves. From kAcc, kDeclareDissatisfaction
// leads to kPerf under kRedo and to kNeg under kRenegotiate, and kReactivate from a closed state
// has one row for kStd, which needs a reconsideration option, and one for kCls, which needs none.
// A reader has to test special, protocols and anyOf as well. Where anyOf joins two options, either
// is enough: cancelling in kNeg needs the right to cancel at any time or the one for negotiation.
const std::span<const Rule> kRules = kRuleRows;

namespace {

// The act-group names: "ACT_" of the act's name becomes "ACTGRP_".
const std::string& GroupName(int typeIndex, int index) {
    // Built once, on the first call, and not changed afterwards. Unlike the short names, which are
    // tails of existing literals, these texts exist nowhere else and need storage that outlives
    // the call, because GroupTexts hands out pointers into them.
    static const auto names = [] {
        std::array<std::array<std::string, kActCount>, 2> result;
        for (int t = 0; t < 2; ++t) {
            for (int i = 0; i < kActCount; ++i) {
                // The 4 skips only "ACT_" and keeps the type part, so the groups of the two types
                // stay distinct: "ACT_REQ_P_AGREE" gives "ACTGRP_REQ_P_AGREE".
                result[t][i] = std::string("ACTGRP_") + (kActNames[t][i] + 4);
            }
        }
        return result;
    }();
    return names[typeIndex][index];
}

}  // namespace

// Fills out with pointers to static text, which the caller neither frees nor changes. Neither
// index is checked: typeIndex must be 0 or 1 and index a real act, not kNone. For (1, 3) the
// result is "ACT_OFF_C_AGREE_TO_OFFER", "C_AGREE_TO_OFFER" and "Agree to Offer".
void ActTexts(int typeIndex, int index, const char* out[3]) {
    out[0] = kActNames[typeIndex][index];
    // Points into the same literal, past its first eight characters, so nothing is copied and the
    // end of the string is shared.
    out[1] = kActNames[typeIndex][index] + kActPrefix;
    out[2] = kActLabels[typeIndex][index];
}
// A group is named after its act and differs from it in the full name alone; short name and label
// are the act's.
void GroupTexts(int typeIndex, int index, const char* out[3]) {
    out[0] = GroupName(typeIndex, index).c_str();
    // Taken from the act's name, because kActPrefix does not fit the group's: "ACTGRP_REQ_" is 11
    // characters long, not 8.
    out[1] = kActNames[typeIndex][index] + kActPrefix;
    out[2] = kActLabels[typeIndex][index];
}
// Takes an index into the state table. The kStart and kStay found in rules are negative markers,
// not states, and must be resolved before the call. For (1, 5) the texts are "ST_OFF_COUNTERED",
// "COUNTERED" and "Countered".
void StateTexts(int typeIndex, int index, const char* out[3]) {
    out[0] = kStateNames[typeIndex][index];
    out[1] = kStateNames[typeIndex][index] + kStatePrefix;
    out[2] = kStateLabels[index];
}
// Expects a status number, not a state index. For kCountered (5) that is the status field of its
// kStates row, 1, which gives "STATUS_NEGOTIATION", "NEGOTIATION" and "Negotiation"; 5 itself
// would lie past the end of these tables.
void StatusTexts(int index, const char* out[3]) {
    out[0] = kStatusNames[index];
    out[1] = kStatusNames[index] + kStatusPrefix;
    out[2] = kStatusLabels[index];
}
// Index 0 gives "SCHED_PERF_COMPLETION", "PERF_COMPLETION" and "Completion Due".
void ScheduleTexts(int index, const char* out[3]) {
    out[0] = kScheduleNames[index];
    out[1] = kScheduleNames[index] + kSchedulePrefix;
    out[2] = kScheduleLabels[index];
}
// The index is a row of kOptionTable, from 0 to kOptionCount - 1, and not an option's mask. Index
// 0 gives "OPT_PROGRESS_REPORTS", "PROGRESS_REPORTS" and "Progress reports during performance".
void OptionTexts(size_t index, const char* out[3]) {
    out[0] = kOptionTable[index].name;
    // Relies on each name in kOptionRows starting with "OPT_"; a new row without it would lose the
    // first four letters of its short name.
    out[1] = kOptionTable[index].name + kOptionPrefix;
    out[2] = kOptionTable[index].label;
}

}  // namespace wfpn
