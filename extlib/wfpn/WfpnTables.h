#pragma once
// The tables of the protocols that WfpnDefinition.cpp reads: the act and
// state indexes, the rows' types and the tables' declarations; the tables
// themselves are in WfpnTables.cpp.

#include <cstddef>
#include <cstdint>
#include <span>

#include "wfpn/WfpnDefinition.h"

namespace wfpn {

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

extern const int8_t kActCategories[2][kActCount];

// Exception acts: they leave the normal course of the loop.
extern const bool kActMarked[kActCount];

struct StateInfo {
    int8_t status;
    int8_t firstAct;
    int8_t autoAct;
    int8_t scriptActA;
    int8_t scriptActB;
    bool marked;
    bool closed;
};
extern const StateInfo kStates[kStateCount];
extern const int8_t kPrincipalStates[kStatusCount];

struct OptionInfo {
    uint32_t mask;
    const char* name;
    const char* label;
};
extern const std::span<const OptionInfo> kOptionTable;
extern const size_t kOptionCount;

struct ProtocolInfo {
    uint8_t code;
    const char* texts[3];
};
extern const std::span<const ProtocolInfo> kProtocolTable;

extern const char* const kRelationTexts[3];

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

// The request rules (in request terms), in the order the transitions are
// listed.
extern const std::span<const Rule> kRules;

// The three texts (name, short name, label) of an element, by kind 1..3.
void ActTexts(int typeIndex, int index, const char* out[3]);
void GroupTexts(int typeIndex, int index, const char* out[3]);
void StateTexts(int typeIndex, int index, const char* out[3]);
void StatusTexts(int index, const char* out[3]);
void ScheduleTexts(int index, const char* out[3]);
void OptionTexts(size_t index, const char* out[3]);

}  // namespace wfpn
