// Properties of the protocols that the state machines, the consistency check
// and the protocol views rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "wfpn/WfpnDefinition.h"

using namespace wfpn;

namespace {

struct Setting {
    int32_t type;
    uint8_t protocol;
};
const Setting kSettings[] = {
    {kRequest, kStandard}, {kOffer, kStandard}, {kRequest, kClassic}, {kOffer, kClassic}};

std::string Name(const Setting& s) {
    return std::string(s.type == kRequest ? "request " : "offer ") +
           (s.protocol == kStandard ? "Standard" : "Classic");
}

WfpnDefinition Make(const Setting& s, uint32_t options, bool repCompOn = false) {
    WfpnDefinition def(s.type, s.protocol);
    def.SwitchOptionOn(options);
    def.SetActGroupEnabled(def.ActGroupAt(kReportCompletionGroup), repCompOn ? 1 : 0);
    def.EndOptionSwitches();
    return def;
}

std::vector<uint32_t> SampleOptions() {
    std::vector<uint32_t> sets{0, option::kAll};
    uint32_t seed = 99;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1664525u + 1013904223u;
        sets.push_back(seed & option::kAll);
    }
    for (int b = 0; b < 32; ++b) {
        if (option::kAll & (1u << b)) sets.push_back(1u << b);
    }
    return sets;
}

bool Contains(const std::vector<uint8_t>& list, uint8_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace

TEST(WfpnProtocol, FiveStatusesInPhaseOrderEachWithItsStates) {
    const char* const phases[] = {"Preparation", "Negotiation", "Performance", "Acceptance",
                                  "Closed"};
    for (const Setting& s : kSettings) {
        WfpnDefinition def = Make(s, option::kAll);
        std::vector<uint8_t> statuses = def.GetStatuses();
        ASSERT_EQ(statuses.size(), 5u) << Name(s);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_STREQ(def.GetStatusText(statuses[i], 3), phases[i]);
            EXPECT_EQ(def.FindStatus(phases[i], 3), statuses[i]);
            // Every status has states, and its principal state is one of them.
            std::vector<uint8_t> states = def.GetStatesOfStatus(statuses[i]);
            EXPECT_FALSE(states.empty()) << Name(s) << " " << phases[i];
            uint8_t principal = def.GetPrincipalState(statuses[i]);
            EXPECT_TRUE(Contains(states, principal)) << Name(s) << " " << phases[i];
            EXPECT_EQ(def.GetStatusOfState(principal), statuses[i]);
        }
        // Every state has exactly one of the five statuses.
        for (uint8_t state : def.GetStates()) {
            EXPECT_TRUE(Contains(statuses, def.GetStatusOfState(state))) << Name(s);
        }
        EXPECT_TRUE(def.IsClosedState(def.GetPrincipalState(statuses[4])));
    }
}

TEST(WfpnProtocol, EveryStateReachableFromTheStartWithEveryOption) {
    for (const Setting& s : kSettings) {
        WfpnDefinition def = Make(s, option::kAll);
        for (uint8_t state : def.GetStates()) {
            EXPECT_TRUE(def.IsStateReachable(0, state))
                << Name(s) << " " << def.GetStateText(state, 1);
        }
        // And the start act leads into the preparation.
        EXPECT_EQ(def.NextState(0, def.GetStartAct()), def.GetPrincipalState(def.GetStatuses()[0]));
    }
}

TEST(WfpnProtocol, ReachableOpenStatesAreNeverStuck) {
    // What the consistency check reports as a blocked workflow must not come
    // from the protocol itself: every open state the settings let a workflow
    // reach offers its automatic act and a normal act, every act has one
    // target, and following automatic acts from any state ends at a stable
    // state.
    for (const Setting& s : kSettings) {
        for (uint32_t options : SampleOptions()) {
            for (bool groupOn : {false, true}) {
                WfpnDefinition def = Make(s, options, groupOn);
                for (uint8_t act : def.GetActs()) {
                    uint8_t target = def.GetTargetState(act);
                    for (const Transition& t : def.GetTransitions()) {
                        if (t.act == act) {
                            EXPECT_EQ(t.to, target) << Name(s);
                        }
                    }
                }
                for (uint8_t state : def.GetStates()) {
                    if (!def.IsStateReachable(0, state) || def.IsClosedState(state)) continue;
                    uint8_t automatic = def.GetAutoAct(state);
                    EXPECT_TRUE(def.IsActAllowed(automatic, state))
                        << Name(s) << " " << def.GetStateText(state, 1) << std::hex << " "
                        << options;
                    EXPECT_FALSE(def.GetPlainActsOfState(state).empty());
                    uint8_t at = state;
                    for (int steps = 0; !def.IsStableState(at); ++steps) {
                        ASSERT_LT(steps, kStateCount) << Name(s);
                        at = def.NextState(at, def.GetAutoAct(at));
                    }
                }
            }
        }
    }
    // The Classic preparation is passed at once.
    WfpnDefinition classic(kRequest, kClassic);
    uint8_t prep = classic.StateAt(0);
    EXPECT_FALSE(classic.IsStableState(prep));
    EXPECT_EQ(classic.NextState(prep, classic.GetAutoAct(prep)), classic.StateAt(1));
    EXPECT_TRUE(WfpnDefinition(kRequest, kStandard).IsStableState(prep));
}

TEST(WfpnProtocol, OptionsSwitchedOffAndOnAgainGiveTheSameProtocol) {
    for (const Setting& s : kSettings) {
        for (uint32_t options : SampleOptions()) {
            WfpnDefinition def = Make(s, options, true);
            std::vector<Transition> before = def.GetTransitions();
            std::vector<uint32_t> bits = def.GetOptions();
            // One at a time, off and on.
            for (uint32_t bit : bits) {
                bool wasOn = def.IsOptionOn(bit);
                def.SwitchOptionOff(bit);
                def.EndOptionSwitches();
                if (wasOn) def.SwitchOptionOn(bit);
                def.EndOptionSwitches();
            }
            // The whole series: every option off, then the stored pairs back.
            std::vector<OptionPair> pairs = def.GetOptionPairs();
            WfpnDefinition again(s.type, s.protocol);
            again.ResetActGroups(1);
            again.ResetOptions(0);
            again.SwitchOptionOff(0xFFFFFFFF);
            again.SetActGroupEnabled(again.FindActGroup("P_Rep_Comp", 0), 0);
            for (const OptionPair& p : pairs) again.AddOptionPair(p.key, p.value);
            again.EndOptionPairs();
            auto same = [](const std::vector<Transition>& a, const std::vector<Transition>& b) {
                if (a.size() != b.size()) return false;
                for (size_t i = 0; i < a.size(); ++i) {
                    if (a[i].from != b[i].from || a[i].act != b[i].act || a[i].to != b[i].to) {
                        return false;
                    }
                }
                return true;
            };
            EXPECT_TRUE(same(before, def.GetTransitions())) << Name(s);
            EXPECT_TRUE(same(before, again.GetTransitions())) << Name(s);
            for (uint32_t bit : bits) EXPECT_EQ(def.IsOptionOn(bit), again.IsOptionOn(bit));
            for (uint8_t g : def.GetActGroups()) {
                EXPECT_EQ(def.IsActGroupEnabled(g), again.IsActGroupEnabled(g));
            }
        }
    }
    // A new object: no option on, every group on; only the report-completion
    // group's being on is said.
    std::vector<OptionPair> fresh = WfpnDefinition(kRequest, kStandard).GetOptionPairs();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].key, kPairGroupOn);
    EXPECT_EQ(fresh[0].value, kReportCompletionGroup);
    // Unknown keys and values are ignored.
    WfpnDefinition def(kOffer, kStandard);
    def.SwitchOptionOff(0xFFFFFFFF);
    def.AddOptionPair(1, 0x3);
    def.AddOptionPair(3, 20);
    def.AddOptionPair(9, 1);
    def.EndOptionPairs();
    EXPECT_EQ(def.GetOptionPairs().size(), 1u);
}

TEST(WfpnProtocol, RequestAndOfferMirrorEachOther) {
    // The offer is the request with the parties' parts in preparation and
    // negotiation exchanged.
    auto mirrorAct = [](int i) { return i == 18 ? 19 : i == 19 ? 18 : i; };
    auto mirrorOptions = [](uint32_t o) {
        const std::pair<uint32_t, uint32_t> swaps[] = {
            {0x200000, 0x100}, {0x2000, 0x400000}, {0x8000, 0x2000000}};
        uint32_t r = o;
        for (auto [a, b] : swaps) {
            r &= ~(a | b);
            if (o & a) r |= b;
            if (o & b) r |= a;
        }
        return r;
    };
    for (uint8_t protocol : {kStandard, kClassic}) {
        for (uint32_t options : SampleOptions()) {
            for (bool groupOn : {false, true}) {
                WfpnDefinition request = Make({kRequest, protocol}, options, groupOn);
                WfpnDefinition offer = Make({kOffer, protocol}, mirrorOptions(options), groupOn);
                using Indexes = std::tuple<int, int, int>;
                std::vector<Indexes> a, b;
                for (const Transition& t : request.GetTransitions()) {
                    a.emplace_back(request.StateIndex(t.from), mirrorAct(request.ActIndex(t.act)),
                                   request.StateIndex(t.to));
                }
                for (const Transition& t : offer.GetTransitions()) {
                    b.emplace_back(offer.StateIndex(t.from), offer.ActIndex(t.act),
                                   offer.StateIndex(t.to));
                }
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                EXPECT_EQ(a, b) << std::hex << options;
            }
        }
    }
    // The parties: exchanged for the acts of preparation, negotiation and the
    // restarts, the same for performance, acceptance, comments and the system.
    WfpnDefinition request(kRequest, kStandard), offer(kOffer, kStandard);
    for (int i = 0; i < kActCount; ++i) {
        int32_t r = request.GetActCategory(request.ActAt(i));
        int32_t o = offer.GetActCategory(offer.ActAt(mirrorAct(i)));
        bool exchanged = i == 1 || i == 2 || i == 3 || i == 4 || i == 6 || (i >= 11 && i <= 13) ||
                         i == 18 || i == 19;
        EXPECT_EQ(o, exchanged ? 3 - r : r) << request.GetActText(request.ActAt(i), 1);
    }
    EXPECT_EQ(request.GetOptions().size(), offer.GetOptions().size());
    for (uint32_t o : request.GetOptions()) {
        std::vector<uint32_t> offers = offer.GetOptions();
        EXPECT_NE(std::find(offers.begin(), offers.end(), mirrorOptions(o)), offers.end());
    }
}

TEST(WfpnProtocol, FixedNamesResolveForTheirTypeOnly) {
    const char* const acts[2][2] = {{"ACT_REQ_S_ACTIVATE", "ACT_REQ_P_REV_AND_COUNTEROFF"},
                                    {"ACT_OFF_S_ACTIVATE", "ACT_OFF_P_REVOKE_NEW_OFFER"}};
    for (int t = 0; t < 2; ++t) {
        int32_t type = t == 0 ? kRequest : kOffer;
        WfpnDefinition def(type, kStandard);  // every option off: the names still resolve
        WfpnDefinition other(t == 0 ? kOffer : kRequest, kStandard);
        for (int i = 0; i < kActCount; ++i) {
            uint8_t act = def.ActAt(i);
            const char* name = def.GetActText(act, 1);
            EXPECT_EQ(def.FindAct(name, 1), act);
            EXPECT_EQ(other.FindAct(name, 1), 0) << name;
            std::string group = std::string("ACTGRP_") + (name + 4);
            EXPECT_EQ(def.FindActGroup(group.c_str(), 1), def.ActGroupAt(i)) << group;
            EXPECT_EQ(other.FindActGroup(group.c_str(), 1), 0) << group;
            EXPECT_EQ(def.GetGroupOfAct(act), def.ActGroupAt(i));
        }
        EXPECT_EQ(def.FindAct(acts[t][0], 1), def.ActAt(0));
        EXPECT_EQ(def.FindAct(acts[t][1], 1), def.ActAt(19));
        for (int i = 0; i < kStateCount; ++i) {
            const char* name = def.GetStateText(def.StateAt(i), 1);
            EXPECT_EQ(def.FindState(name, 1), def.StateAt(i));
            EXPECT_EQ(other.FindState(name, 1), 0);
        }
        for (const char* name :
             {"SCHED_PERF_COMPLETION", "SCHED_PERF_REPLY", "SCHED_CUST_REPLY", "SCHED_REMINDER"}) {
            EXPECT_NE(def.FindSchedule(name, 1), 0) << name;
        }
        // The report-completion group, by either spelling.
        uint8_t group = def.ActGroupAt(kReportCompletionGroup);
        EXPECT_EQ(def.FindActGroup("P_Rep_Comp", 0), group);
        EXPECT_EQ(def.FindActGroup("P_REP_COMP", 2), group);
        EXPECT_EQ(def.FindActGroup("P_Rep_Comp", 3), 0);  // labels match exactly
        EXPECT_TRUE(def.IsActGroupEnabled(group));        // on in a new object
    }
    WfpnDefinition def(kRequest, kStandard);
    EXPECT_EQ(def.FindProtocol("Standard", 3), kStandard);
    EXPECT_EQ(def.FindProtocol("Classic", 0), kClassic);
    EXPECT_STREQ(def.GetProtocolText(kClassic, 3), "Classic");
    EXPECT_EQ(def.GetActText(def.ActAt(0), 4), nullptr);
    EXPECT_EQ(def.FindAct("Activate", 7), 0);
    def.SetProtocol(0x33);  // refused
    EXPECT_EQ(def.GetProtocol(), kStandard);
}

TEST(WfpnProtocol, WalkQuestions) {
    WfpnDefinition def(kRequest, kStandard);
    const uint8_t activate = def.GetSystemAct(1), initiate = def.GetStartAct();
    const uint8_t prep = def.StateAt(0), neg = def.StateAt(1), perf = def.StateAt(2);
    // After the start, activation can no longer happen; the initiation that
    // brought the workflow into preparation still counts.
    EXPECT_FALSE(def.IsActPossible(prep, activate));
    EXPECT_TRUE(def.IsActPossible(prep, initiate));
    EXPECT_TRUE(def.IsActPossible(0, activate));
    EXPECT_FALSE(def.IsStateReachable(perf, prep));
    EXPECT_TRUE(def.IsStateReachable(prep, perf));
    EXPECT_FALSE(def.IsActPossible(perf, def.FindAct("ACT_REQ_C_REQUEST", 1)));
    // A disallowed act leaves the state; a comment keeps it.
    EXPECT_EQ(def.NextState(neg, def.GetCompletionAct()), neg);
    EXPECT_EQ(def.NextState(perf, def.GetCompletionAct()), def.StateAt(3));
    def.SwitchOptionOn(option::kProgressReports);
    uint8_t comment = def.GetCommentAct(kCustomer);
    EXPECT_EQ(def.GetTargetState(comment), 0);
    EXPECT_EQ(def.NextState(perf, comment), perf);
    EXPECT_EQ(def.GetChoices(perf, kCustomer), std::vector<uint8_t>{comment});
    EXPECT_TRUE(def.GetChoices(perf, kObservers).empty());
    // Dissatisfaction goes back to negotiation only with early completion,
    // negotiation and the report-completion group off.
    uint8_t reject = def.FindAct("C_DEC_NOT_SAT", 2);
    def.SwitchOptionOn(option::kCustomerReview);
    EXPECT_EQ(def.GetTargetState(reject), perf);
    def.SwitchOptionOn(option::kPerformerEarlyCompletion | option::kNegotiation);
    EXPECT_EQ(def.GetTargetState(reject), perf);  // the group is on in a new object
    def.SetActGroupEnabled(def.FindActGroup("P_REP_COMP", 2), 0);
    EXPECT_EQ(def.GetTargetState(reject), neg);
    def.SetActGroupEnabled(def.FindActGroup("P_REP_COMP", 2), 1);
    EXPECT_EQ(def.GetTargetState(reject), perf);
    // Conversion keeps the table index, and refuses what this protocol lacks.
    WfpnDefinition offer(kOffer, kStandard);
    EXPECT_EQ(offer.ConvertAct(kRequest, kStandard, def.GetCompletionAct()),
              offer.GetCompletionAct());
    EXPECT_EQ(offer.ConvertAct(kRequest, kStandard, reject), 0);  // no review in the offer
    EXPECT_EQ(offer.ConvertState(kRequest, kClassic, neg), offer.StateAt(1));
    EXPECT_EQ(offer.ConvertState(kRequest, kClassic, 0x77), 0);
}

TEST(WfpnProtocol, EveryTextFindsItsOwnElement) {
    // Generated scripts and the protocol walker name acts by their labels,
    // links by their internal names: each text must lead back to its element
    // alone, whatever kind it is looked up with.
    for (int32_t type : {kRequest, kOffer}) {
        WfpnDefinition def(type, kStandard);
        for (int i = 0; i < kActCount; ++i) {
            for (int kind = 1; kind <= 3; ++kind) {
                const char* text = def.GetActText(def.ActAt(i), kind);
                EXPECT_EQ(def.FindAct(text, kind), def.ActAt(i)) << text;
                EXPECT_EQ(def.FindAct(text, 0), def.ActAt(i)) << text;
                text = def.GetActGroupText(def.ActGroupAt(i), kind);
                EXPECT_EQ(def.FindActGroup(text, 0), def.ActGroupAt(i)) << text;
            }
        }
        for (uint8_t s : def.GetStates()) {
            for (int kind = 1; kind <= 3; ++kind) {
                EXPECT_EQ(def.FindState(def.GetStateText(s, kind), 0), s);
            }
        }
        for (uint8_t s : def.GetStatuses())
            EXPECT_EQ(def.FindStatus(def.GetStatusText(s, 3), 0), s);
        for (uint8_t s : def.GetSchedules()) {
            EXPECT_EQ(def.FindSchedule(def.GetScheduleText(s, 3), 0), s);
        }
        for (uint32_t o : def.GetOptions()) {
            for (int kind = 1; kind <= 3; ++kind) {
                EXPECT_EQ(def.FindOption(def.GetOptionText(o, kind), 0), o);
            }
        }
    }
}

// The walk's list is what asking each state and each act into it answers,
// from the start and from every state, under many option sets.
TEST(WfpnProtocol, WalkListIsTheReachableStatesWithTheirPossibleActs) {
    for (const Setting& s : kSettings) {
        for (uint32_t options : SampleOptions()) {
            WfpnDefinition def = Make(s, options, (options & 1u) != 0);
            std::vector<uint8_t> froms{0};
            for (uint8_t state : def.GetStates()) froms.push_back(state);
            froms.push_back(255);  // not a state: nothing can be walked
            for (uint8_t from : froms) {
                std::vector<uint8_t> expected;
                std::vector<int32_t> expectedFlags;
                for (uint8_t state : def.GetStates()) {
                    if (!def.IsStateReachable(from, state)) continue;
                    expected.push_back(state);
                    expectedFlags.push_back(1);
                    for (uint8_t into : def.GetActsIntoState(state)) {
                        if (!def.IsActPossible(from, into)) continue;
                        expected.push_back(into);
                        expectedFlags.push_back(0);
                    }
                }
                std::vector<uint8_t> codes;
                std::vector<int32_t> flags{7};
                def.GetWalkList(from, codes, flags);
                ASSERT_EQ(codes, expected) << Name(s) << " options " << options << " from "
                                           << int(from);
                ASSERT_EQ(flags, expectedFlags) << Name(s) << " from " << int(from);
            }
        }
    }
}
