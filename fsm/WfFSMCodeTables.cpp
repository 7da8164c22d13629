// The code-table operations of WfFSM: the fixed name tables of workflow acts,
// act groups, states and schedules, the 16-bit codes under which a map stores
// acts and states, and the translation between map code, table index and the
// library's code.

#include <array>
#include <string>
#include <vector>

#include "fsm/WfFSM.h"
#include "wfpn/WfpnDefinition.h"

namespace {

// Row 0 holds the request names and row 1 the offer names. A name's position is its table index
// and must match the position of its code in kActCodes, so reordering one table without the other
// changes which act a stored map code means. Every name has to begin with the four characters
// "ACT_", because ActGroupName cuts them off by count.
const char* const kActTable[2][WfFSM::kActNames] = {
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

// The last four are not in index order.
const uint16_t kActCodes[2][WfFSM::kActNames] = {
    {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,
     1010, 1011, 1012, 1013, 1014, 1015, 1051, 1053, 1050, 1052},
    {1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209,
     1210, 1211, 1212, 1213, 1214, 1215, 1251, 1253, 1252, 1250},
};

const char* const kStateTable[2][WfFSM::kStateNames] = {
    {"ST_REQ_PREPARATION", "ST_REQ_NEGOTIATION", "ST_REQ_PERFORMANCE", "ST_REQ_ACCEPTANCE",
     "ST_REQ_CLOSED_SATISFIED", "ST_REQ_COUNTERED", "ST_REQ_CLOSED_CANCELED",
     "ST_REQ_CLOSED_DECLINED", "ST_REQ_CLOSED_REVOKED"},
    {"ST_OFF_PREPARATION", "ST_OFF_NEGOTIATION", "ST_OFF_PERFORMANCE", "ST_OFF_ACCEPTANCE",
     "ST_OFF_CLOSED_SATISFIED", "ST_OFF_COUNTERED", "ST_OFF_CLOSED_CANCELED",
     "ST_OFF_CLOSED_DECLINED", "ST_OFF_CLOSED_REVOKED"},
};

// Column i is the code of the name in column i of kStateTable: index 4 is 1104 for
// ST_REQ_CLOSED_SATISFIED and 1304 for ST_OFF_CLOSED_SATISFIED.
const uint16_t kStateCodes[2][WfFSM::kStateNames] = {
    {1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108},
    {1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308},
};

// One row serves both types, so the schedule lookups need no TypeIndex.
const char* const kScheduleTable[WfFSM::kScheduleNames] = {
    "SCHED_PERF_COMPLETION", "SCHED_PERF_REPLY", "SCHED_CUST_REPLY", "SCHED_REMINDER"};

int TypeIndex(int32_t type) {
    // Any value other than 1 picks the offer row, which keeps the result within the two rows
    // whatever type is passed.
    return type == 1 ? 0 : 1;
}

// In the int32_t kind this arrives as 65535, not -1, and so stays distinct from 0 for an act and 1
// for a state.
constexpr uint16_t kNeither = 0xFFFF;

}  // namespace

const char* WfFSM::ActName(int32_t type, uint16_t index) {
    return index < kActNames ? kActTable[TypeIndex(type)][index] : nullptr;
}

const char* WfFSM::StateName(int32_t type, uint16_t index) {
    return index < kStateNames ? kStateTable[TypeIndex(type)][index] : nullptr;
}

const char* WfFSM::ScheduleName(uint16_t index) {
    return index < kScheduleNames ? kScheduleTable[index] : nullptr;
}

uint16_t WfFSM::ActMapCode(int32_t type, uint16_t index) {
    // No table entry is 0, so 0 can stand for "no code" here.
    return index < kActNames ? kActCodes[TypeIndex(type)][index] : 0;
}

uint16_t WfFSM::StateMapCode(int32_t type, uint16_t index) {
    return index < kStateNames ? kStateCodes[TypeIndex(type)][index] : 0;
}

const char* WfFSM::ActGroupName(uint16_t index) {
    // Built on the first call and then shared by all machines. The strings live as long as the
    // program, so the c_str() pointers handed out below stay valid.
    static const auto names = [] {
        std::array<std::array<std::string, kActNames>, 2> result;
        for (int t = 0; t < 2; ++t) {
            for (uint16_t i = 0; i < kActNames; ++i) {
                // Skipping four characters turns "ACT_REQ_P_AGREE" into "ACTGRP_REQ_P_AGREE".
                result[t][i] = std::string("ACTGRP_") + (kActTable[t][i] + 4);
            }
        }
        return result;
    }();
    return index < kActNames ? names[TypeIndex(GetType())][index].c_str() : nullptr;
}

uint8_t WfFSM::GetActId(uint16_t index) {
    // Past the end ActName gives null; this check keeps that null from reaching the library's
    // lookup.
    if (index >= kActNames) return 0;
    return m_def.FindAct(ActName(GetType(), index), 1);
}

// Resolves the names of the current type one after another until one yields the given code, so the
// lowest index wins if two names share a code.
uint16_t WfFSM::GetActIndex(uint8_t act) {
    for (uint16_t i = 0; i < kActNames; ++i) {
        if (m_def.FindAct(ActName(GetType(), i), 1) == act) return i;
    }
    // Also the index of the first act; a caller that must tell the two apart has to turn the index
    // back with GetActId and compare, as GetCodeOfId does.
    return 0;
}

uint8_t WfFSM::GetActGroupId(uint16_t index) {
    if (index >= kActNames) return 0;
    return m_def.FindActGroup(ActGroupName(index), 1);
}

uint16_t WfFSM::GetActGroupIndex(uint8_t group) {
    for (uint16_t i = 0; i < kActNames; ++i) {
        if (m_def.FindActGroup(ActGroupName(i), 1) == group) return i;
    }
    return 0;
}

uint8_t WfFSM::GetStateId(uint16_t index) {
    if (index >= kStateNames) return 0;
    return m_def.FindState(StateName(GetType(), index), 1);
}

uint16_t WfFSM::GetStateIndex(uint8_t state) {
    for (uint16_t i = 0; i < kStateNames; ++i) {
        if (m_def.FindState(StateName(GetType(), i), 1) == state) return i;
    }
    return 0;
}

uint8_t WfFSM::GetScheduleId(uint16_t index) {
    if (index >= kScheduleNames) return 0;
    return m_def.FindSchedule(ScheduleName(index), 1);
}

uint16_t WfFSM::GetScheduleIndex(uint8_t schedule) {
    for (uint16_t i = 0; i < kScheduleNames; ++i) {
        if (m_def.FindSchedule(ScheduleName(i), 1) == schedule) return i;
    }
    return 0;
}

// Searches only the row of the machine's own type: in a request 1051 gives index 16 with kind 0,
// while the offer code 1203 is not found. The kind is written on every path.
uint16_t WfFSM::GetCodeIndex(uint16_t mapCode, int32_t& kind) {
    int t = TypeIndex(GetType());
    for (uint16_t i = 0; i < kActNames; ++i) {
        if (kActCodes[t][i] == mapCode) {
            kind = 0;
            return i;
        }
    }
    for (uint16_t i = 0; i < kStateNames; ++i) {
        if (kStateCodes[t][i] == mapCode) {
            kind = 1;
            return i;
        }
    }
    // The index 0 returned with this kind means nothing, so callers must look at the kind first.
    kind = kNeither;
    return 0;
}

// Goes from map code to table index to library code. In a request 1103 misses the act row, matches
// state index 3, and becomes whatever code the library gives ST_REQ_ACCEPTANCE.
uint8_t WfFSM::GetIdOfCode(uint16_t mapCode, int32_t& kind) {
    uint16_t index = GetCodeIndex(mapCode, kind);
    if (kind == 0) return GetActId(index);
    if (kind == 1) return GetStateId(index);
    return 0;
}

uint16_t WfFSM::GetCodeOfId(uint8_t code, int32_t kind) {
    // The index operations answer 0 for a code no name resolves to, which is
    // also the first table entry; a code that is not the entry's own gets no
    // map code, so that an unknown act or state never turns into the first.
    if (code == 0) return 0;
    if (kind == 0) {
        uint16_t index = GetActIndex(code);
        return GetActId(index) == code ? ActMapCode(GetType(), index) : 0;
    }
    if (kind == 1) {
        uint16_t index = GetStateIndex(code);
        return GetStateId(index) == code ? StateMapCode(GetType(), index) : 0;
    }
    // Reached for any other kind, including the kNeither that GetCodeIndex reports.
    return 0;
}

uint8_t WfFSM::GetStatusAt(int32_t index) {
    // Only the five phase positions have a status of their own; any other
    // index answers the first, the preparation status, so that a phase
    // number out of range still names a status of the machine.
    if (index < 0 || index > 4) return StatusElement(0);
    // Negative values were turned away above, so the cast cannot wrap to a huge index.
    return StatusElement(static_cast<size_t>(index));
}

uint8_t WfFSM::GetStatusIndex(uint8_t status) {
    std::vector<uint8_t> statuses = m_def.GetStatuses();
    // The limit of five matches the range GetStatusAt accepts, so an index found here can be
    // passed back to it.
    for (size_t i = 0; i < statuses.size() && i < 5; ++i) {
        if (statuses[i] == status) return static_cast<uint8_t>(i);
    }
    // Unlike the other index operations, a miss is distinguishable from position 0.
    return 0xFF;
}
