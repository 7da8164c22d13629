// The map's 16-bit act and state codes, the fixed name tables and the
// library's codes, translated by a workflow's state machine.

#include <gtest/gtest.h>

#include "fsm/WfFSM.h"

TEST(WfFSMCodeTables, TranslateBothWaysForBothTypes) {
    for (int32_t type : {1, 2}) {
        WfFSM m(type, 0x80);  // every option off: the tables do not depend on them
        const uint16_t actBase = type == 1 ? 1000 : 1200, stateBase = type == 1 ? 1100 : 1300;
        for (uint16_t i = 0; i < 20; ++i) {
            uint8_t act = m.GetActId(i);
            ASSERT_NE(act, 0) << type << " act " << i;
            EXPECT_STREQ(m.GetActText(act, 1), WfFSM::ActName(type, i));
            EXPECT_EQ(m.GetActIndex(act), i);
            uint16_t code = WfFSM::ActMapCode(type, i);
            int32_t kind = -1;
            EXPECT_EQ(m.GetCodeIndex(code, kind), i);
            EXPECT_EQ(kind, 0);
            EXPECT_EQ(m.GetIdOfCode(code, kind), act);
            EXPECT_EQ(m.GetCodeOfId(act, 0), code);
            uint8_t group = m.GetActGroupId(i);
            ASSERT_NE(group, 0);
            EXPECT_EQ(m.GetActGroupIndex(group), i);
            EXPECT_EQ(m.GetGroupOfAct(act), group);
            if (i < 16) {
                EXPECT_EQ(code, actBase + i);
            }
        }
        for (uint16_t i = 0; i < 9; ++i) {
            uint8_t state = m.GetStateId(i);
            ASSERT_NE(state, 0);
            EXPECT_EQ(m.GetStateIndex(state), i);
            int32_t kind = -1;
            EXPECT_EQ(m.GetCodeIndex(stateBase + i, kind), i);
            EXPECT_EQ(kind, 1);
            EXPECT_EQ(m.GetIdOfCode(stateBase + i, kind), state);
            EXPECT_EQ(m.GetCodeOfId(state, 1), stateBase + i);
        }
        for (uint16_t i = 0; i < 4; ++i) {
            uint8_t schedule = m.GetScheduleId(i);
            ASSERT_NE(schedule, 0);
            EXPECT_EQ(m.GetScheduleIndex(schedule), i);
        }
        // Beyond the tables.
        EXPECT_EQ(m.GetActId(20), 0);
        EXPECT_EQ(m.GetActGroupId(20), 0);
        EXPECT_EQ(m.GetStateId(9), 0);
        EXPECT_EQ(m.GetScheduleId(4), 0);
    }
}

TEST(WfFSMCodeTables, EdgesAndCodesOfTheOtherType) {
    WfFSM request(1, 0x80), offer(2, 0x80);
    int32_t kind = -1;
    // The last four act codes are out of index order.
    EXPECT_EQ(request.GetCodeIndex(1051, kind), 16);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(request.GetCodeIndex(1050, kind), 18);
    EXPECT_EQ(offer.GetCodeIndex(1250, kind), 19);
    EXPECT_EQ(request.GetCodeIndex(1108, kind), 8);
    EXPECT_EQ(kind, 1);
    // A code of the other type is neither act nor state here.
    EXPECT_EQ(request.GetCodeIndex(1200, kind), 0);
    EXPECT_EQ(kind, 0xFFFF);
    EXPECT_EQ(request.GetIdOfCode(1300, kind), 0);
    EXPECT_EQ(kind, 0xFFFF);
    EXPECT_EQ(offer.GetCodeIndex(1053, kind), 0);
    EXPECT_EQ(kind, 0xFFFF);
    // A library code of the other type, or of no name at all, has no map code
    // (rather than turning into the first entry of the table).
    EXPECT_EQ(request.GetCodeOfId(offer.GetActId(3), 0), 0);
    EXPECT_EQ(request.GetCodeOfId(offer.GetStateId(2), 1), 0);
    EXPECT_EQ(request.GetCodeOfId(0xEE, 0), 0);
    EXPECT_EQ(request.GetCodeOfId(request.GetActId(0), 0), 1000);  // the first entry itself
    EXPECT_EQ(request.GetCodeOfId(request.GetActId(3), 2), 0);     // neither act nor state
    EXPECT_EQ(request.GetActIndex(offer.GetActId(5)), 0);
    // After a change of type the tables follow the type.
    request.SetType(2);
    EXPECT_EQ(request.GetCodeIndex(1200, kind), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(request.GetActId(7), offer.GetActId(7));
}
