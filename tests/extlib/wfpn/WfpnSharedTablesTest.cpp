// Definitions of the same settings share one set of transition tables. A
// definition must still answer exactly as one that was alone in the program:
// whatever settings other definitions (or its copies) took before or after,
// and however many different settings were made in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "wfpn/WfpnDefinition.h"

using namespace wfpn;

namespace {

struct Settings {
    int32_t type;
    uint8_t protocol;
    uint32_t options;
    bool repCompOn;
};

std::string Name(const Settings& s) {
    return std::string(s.type == kRequest ? "request " : "offer ") +
           (s.protocol == kStandard ? "Standard" : "Classic") + " options " +
           std::to_string(s.options) + (s.repCompOn ? " P_Rep_Comp on" : " P_Rep_Comp off");
}

// Every setting the tables depend on, with option sets on both sides of the
// renegotiation (early completion with negotiation) and far more settings
// than the library keeps at hand.
std::vector<Settings> AllSettings() {
    std::vector<uint32_t> optionSets{0,
                                     option::kAll,
                                     option::kNegotiation,
                                     option::kPerformerEarlyCompletion,
                                     option::kNegotiation | option::kPerformerEarlyCompletion,
                                     option::kPerformerDeclines,
                                     option::kCustomerDeclinesOffer,
                                     option::kCustomerRestart | option::kPerformerRestart};
    uint32_t seed = 7;
    for (int i = 0; i < 10; ++i) {
        seed = seed * 1664525u + 1013904223u;
        optionSets.push_back(seed & option::kAll);
    }
    std::vector<Settings> all;
    for (int32_t type : {kRequest, kOffer})
        for (uint8_t protocol : {kStandard, kClassic})
            for (uint32_t options : optionSets)
                for (bool on : {false, true}) all.push_back({type, protocol, options, on});
    return all;
}

void Apply(WfpnDefinition& def, const Settings& s) {
    def.SetType(s.type);
    def.SetProtocol(s.protocol);
    def.SwitchOptionOff(0xFFFFFFFF);
    def.SwitchOptionOn(s.options);
    def.SetActGroupEnabled(def.ActGroupAt(kReportCompletionGroup), s.repCompOn ? 1 : 0);
    def.EndOptionSwitches();
}

// Everything the tables answer: the transitions in order, then of every
// code whether it is an act of the protocol and its target.
std::vector<int> Answers(const WfpnDefinition& def) {
    std::vector<int> answers;
    for (const Transition& t : def.GetTransitions()) {
        answers.push_back(t.from);
        answers.push_back(t.act);
        answers.push_back(t.to);
    }
    answers.push_back(-1);
    for (int code = 0; code < 256; ++code) {
        answers.push_back(def.IsAct(static_cast<uint8_t>(code)) ? 1 : 0);
        answers.push_back(def.GetTargetState(static_cast<uint8_t>(code)));
    }
    return answers;
}

// What a definition of the settings answers when it is the only definition
// its thread ever made, so that it can share with nothing.
std::vector<int> AnswersAlone(const Settings& s) {
    std::vector<int> answers;
    std::thread alone([&] {
        WfpnDefinition def(s.type, s.protocol);
        Apply(def, s);
        answers = Answers(def);
    });
    alone.join();
    return answers;
}

}  // namespace

TEST(WfpnSharedTables, EverySettingAnswersAsADefinitionAloneWhateverOthersTookBeforeOrAfter) {
    const std::vector<Settings> all = AllSettings();
    std::vector<std::vector<int>> expected;
    for (const Settings& s : all) expected.push_back(AnswersAlone(s));

    // One definition walks through every setting; a copy is kept at each.
    WfpnDefinition walker(kRequest, kStandard);
    std::vector<WfpnDefinition> copies;
    for (size_t i = 0; i < all.size(); ++i) {
        Apply(walker, all[i]);
        EXPECT_EQ(Answers(walker), expected[i]) << Name(all[i]);
        copies.push_back(walker);
    }
    // The walker moved on through every other setting after each copy.
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(Answers(copies[i]), expected[i]) << "copy of " << Name(all[i]);

    // The other way round, each setting now made long after the first time;
    // and a copy changed to the next setting leaves the one it came from.
    for (size_t i = all.size(); i-- > 0;) {
        WfpnDefinition fresh(all[i].type, all[i].protocol);
        Apply(fresh, all[i]);
        EXPECT_EQ(Answers(fresh), expected[i]) << "again " << Name(all[i]);
        WfpnDefinition changed = fresh;
        const size_t next = (i + 1) % all.size();
        Apply(changed, all[next]);
        EXPECT_EQ(Answers(changed), expected[next]) << "changed to " << Name(all[next]);
        EXPECT_EQ(Answers(fresh), expected[i]) << "after its copy changed " << Name(all[i]);
    }
}

// The pairs taken at once are the pairs taken one by one: over definitions
// of any options and act-group switches, into definitions of any other, and
// into the definition itself.
TEST(WfpnOptionPairs, TakenAtOnceLeaveWhatTakingThemOneByOneLeaves) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    auto random = [&](int32_t type, uint8_t protocol) {
        WfpnDefinition def(type, protocol);
        def.SwitchOptionOff(0xFFFFFFFF);
        def.SwitchOptionOn(next() & option::kAll);
        const uint32_t groups = next();
        for (int i = 0; i < 32; ++i) {
            if (def.ActGroupAt(i) == 0) break;
            def.SetActGroupEnabled(def.ActGroupAt(i), (groups >> i) & 1u);
        }
        def.EndOptionSwitches();
        return def;
    };
    auto state = [](const WfpnDefinition& def) {
        std::vector<int> s;
        for (const OptionPair& pair : def.GetOptionPairs()) {
            s.push_back(pair.key);
            s.push_back(pair.value);
        }
        std::vector<int> answers = Answers(def);
        s.insert(s.end(), answers.begin(), answers.end());
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        const int32_t type = round % 2 == 0 ? kRequest : kOffer;
        const uint8_t protocol = round % 4 < 2 ? kStandard : kClassic;
        const WfpnDefinition source = random(round % 3 == 0 ? kOffer : kRequest, kStandard);
        WfpnDefinition oneByOne = random(type, protocol);
        WfpnDefinition atOnce = oneByOne;
        oneByOne.SwitchOptionOff(0xFFFFFFFF);
        atOnce.SwitchOptionOff(0xFFFFFFFF);
        for (const OptionPair& pair : source.GetOptionPairs())
            oneByOne.AddOptionPair(pair.key, pair.value);
        oneByOne.EndOptionPairs();
        atOnce.AddOptionPairsOf(source);
        atOnce.EndOptionPairs();
        EXPECT_EQ(state(atOnce), state(oneByOne)) << "round " << round;

        WfpnDefinition self = random(type, protocol);
        WfpnDefinition selfOneByOne = self;
        for (const OptionPair& pair : selfOneByOne.GetOptionPairs())
            selfOneByOne.AddOptionPair(pair.key, pair.value);
        self.AddOptionPairsOf(self);
        EXPECT_EQ(state(self), state(selfOneByOne)) << "itself, round " << round;
    }
}
