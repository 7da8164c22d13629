// The transition table of a workflow's consistency check, on the workflow
// protocols, against the protocols' tables in the library's README.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fsm/StateTransition.h"
#include "fsm/WfFSM.h"

namespace {

// Stands in for the workflow's tracker and template.
class FakeOwner : public TransitionOwner {
public:
    explicit FakeOwner(FSM* machine) : m_machine(machine) {}
    FSM* GetTransitionMachine() override { return m_machine; }
    bool GetStateValue(uint8_t state) override { return stateValues.count(state) > 0; }
    bool GetActValue(uint8_t group, uint8_t state) override {
        walked.insert(state);
        return actValues.count({group, state}) > 0;
    }
    void ReportTransitionError(int32_t code, const char* first, const char* second) override {
        std::string text = std::to_string(code) + ":" + (first ? first : "(null)");
        if (second) text += std::string(":") + second;
        errors.push_back(text);
    }

    std::set<uint8_t> stateValues;
    std::set<std::pair<uint8_t, uint8_t>> actValues;
    std::set<uint8_t> walked;
    std::vector<std::string> errors;

private:
    FSM* m_machine;
};

// The states that the README's transition table of a protocol lets a
// workflow reach from a state, every option on, by default labels.
std::set<std::string> ReachableInReadme(const std::string& heading, const std::string& from) {
    // The test's own folder (its data folder's parent), absolute whatever
    // path the compiler was given for this file.
    std::string here = QUARVIN_TEST_DATA;
    here = here.substr(0, here.find_last_of('/'));
    std::ifstream file(here + "/../../extlib/wfpn/README.md");
    std::multimap<std::string, std::string> edges;
    std::string line;
    bool inTable = false;
    while (std::getline(file, line)) {
        if (line.rfind("### ", 0) == 0) inTable = line == "### " + heading;
        if (!inTable || line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream in(line.substr(1));
        std::string cell;
        while (std::getline(in, cell, '|')) {
            cells.push_back(cell.substr(1, cell.size() > 2 ? cell.size() - 2 : 0));
        }
        // With every option on, rejected work goes back to negotiation only
        // with the report-completion group off; the machines here have it on.
        if (cells.size() < 4 || cells[0] == "from" ||
            cells[3].find(", sent back") != std::string::npos) {
            continue;
        }
        if (cells[2] != "(same)") edges.emplace(cells[0], cells[2]);
    }
    std::set<std::string> reached{from};
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
        std::string s = todo.back();
        todo.pop_back();
        auto [b, e] = edges.equal_range(s);
        for (auto it = b; it != e; ++it) {
            if (reached.insert(it->second).second) todo.push_back(it->second);
        }
    }
    return reached;
}

}  // namespace

TEST(StateTransition, WalksTheProtocolOfTheReadme) {
    // With an empty table and a template that sets nothing, every act counts
    // as taken: the walk reaches what the protocol's table reaches, walks on
    // from every state but the closed ones, and reports nothing, because no
    // reachable state of these protocols is blocked.
    for (uint8_t protocol : {0x80, 0x40}) {
        for (int32_t type : {1, 2}) {
            WfFSM machine(type, protocol);
            machine.SetOption(-1, 1);
            FakeOwner owner(&machine);
            StateTransition table(&owner);
            table.SetStartAct(machine.GetStartAct());
            uint16_t a = 9, b = 9;
            EXPECT_EQ(table.CheckTransitions(a, b), 0);
            EXPECT_EQ(a, 0);
            EXPECT_EQ(b, 0);
            EXPECT_TRUE(owner.errors.empty()) << owner.errors.front();
            std::string heading = std::string("Transitions: ") +
                                  (protocol == 0x80 ? "Standard " : "Classic ") +
                                  (type == 1 ? "request" : "offer");
            std::set<std::string> expected = ReachableInReadme(heading, "PREPARATION");
            std::set<std::string> walked;
            for (uint8_t s : owner.walked) walked.insert(machine.GetStateText(s, 2));
            std::set<std::string> open;
            for (const std::string& s : expected) {
                if (s.rfind("CLOSED", 0) != 0) open.insert(s);
            }
            EXPECT_EQ(walked, open) << heading;
            EXPECT_EQ(open.size(), 5u) << heading;  // the four phases and the counter
        }
    }
}

TEST(StateTransition, ReportsBlockedStates) {
    WfFSM machine(1, 0x80);
    const uint8_t neg = machine.FindState("ST_REQ_NEGOTIATION", 1);
    const uint8_t agree = machine.FindAct("ACT_REQ_P_AGREE", 1);
    const uint8_t request = machine.FindAct("ACT_REQ_C_REQUEST", 1);
    auto check = [&](FakeOwner& owner) {
        owner.errors.clear();
        StateTransition table(&owner);
        table.SetStartAct(machine.GetStartAct());
        uint16_t a = 0, b = 0;
        table.CheckTransitions(a, b);
        return owner.errors;
    };
    // The template holds the agreement back in negotiation: nothing else can
    // be taken there, and the walk ends at that state.
    FakeOwner blocked(&machine);
    blocked.actValues.insert({machine.GetGroupOfAct(agree), neg});
    EXPECT_EQ(check(blocked), std::vector<std::string>{"21:Negotiation"});
    // Offered as the automatic act, it is taken after all.
    blocked.stateValues.insert(neg);
    EXPECT_TRUE(check(blocked).empty());
    // With comments only exception acts remain ...
    machine.SetOption(0x8, 1);
    FakeOwner commented(&machine);
    commented.actValues.insert({machine.GetGroupOfAct(agree), neg});
    EXPECT_EQ(check(commented), std::vector<std::string>{"22:Negotiation"});
    // ... with negotiation a normal act, but not the automatic one.
    machine.SetOption(0x20, 1);
    FakeOwner countered(&machine);
    countered.actValues.insert({machine.GetGroupOfAct(agree), neg});
    std::vector<std::string> errors = check(countered);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "23:Agree:Negotiation");
    // A link that marks the act makes it takeable despite the template.
    FakeOwner linked(&machine);
    linked.actValues.insert({machine.GetGroupOfAct(agree), neg});
    StateTransition table(&linked);
    table.SetStartAct(machine.GetStartAct());
    table.MarkTransitions(2, 1, 1, request, agree);
    uint16_t a = 0, b = 0;
    EXPECT_EQ(table.CheckTransitions(a, b), 0);
    EXPECT_TRUE(linked.errors.empty()) << linked.errors.front();
    // Error 10: an incoming link takes the automatic act of the state it
    // enters; only mark 1 counts for it.
    FakeOwner automatic(&machine);
    automatic.stateValues.insert(neg);
    StateTransition auto10(&automatic);
    auto10.SetStartAct(machine.GetStartAct());
    auto10.MarkTransitions(2, 1, 1, request, agree);
    EXPECT_EQ(auto10.CheckTransitions(a, b), 0);
    auto10.MarkTransitions(1, 1, 1, request, agree);
    EXPECT_EQ(auto10.CheckTransitions(a, b), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(automatic.errors, std::vector<std::string>{"10:Agree"});
}

TEST(StateTransition, MarkingEntries) {
    WfFSM machine(2, 0x80);
    FakeOwner owner(&machine);
    StateTransition table(&owner);
    const uint8_t prep = machine.FindState("ST_OFF_PREPARATION", 1);
    const uint8_t countered = machine.FindState("ST_OFF_COUNTERED", 1);
    const uint8_t offer = machine.FindAct("ACT_OFF_P_OFFER", 1);
    // No act enters the countered state without options: nothing happens.
    table.MarkTransitions(1, 1, 0, countered, offer);
    EXPECT_EQ(table.GetCount(), 0);
    // Flag number 0: the first incoming act's entry only, no mark.
    table.MarkTransitions(0, 1, 0, prep, offer);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetEntry(0)->m_incomingAct, machine.FindAct("ACT_OFF_S_ACTIVATE", 1));
    EXPECT_EQ(table.GetEntry(0)->m_flags, 0);
    // Two marks on one pair share its entry; the lowest bit of "on" counts.
    uint8_t initiate = machine.GetStartAct();
    table.MarkTransitions(1, 1, 1, initiate, offer);
    table.MarkTransitions(3, 3, 1, initiate, offer);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetEntry(1)->m_flags, 0x2 | 0x8);
    table.MarkTransitions(1, 2, 1, initiate, offer);
    EXPECT_EQ(table.GetEntry(1)->m_flags, 0x8);
    uint16_t index = 9;
    EXPECT_EQ(table.FindEntry(initiate, offer, index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(table.FindEntry(offer, initiate, index), 0);
    // Mode 0 for a state several acts enter makes one entry each.
    table.MarkTransitions(4, 1, 0, prep, offer);
    EXPECT_EQ(table.GetCount(), 2);  // activation and initiation, both there
    EXPECT_EQ(table.GetEntry(0)->m_flags, 0x10);
    EXPECT_EQ(table.GetEntry(1)->m_flags, 0x8 | 0x10);
    table.MarkTransitions(1, 1, 5, prep, offer);  // no such mode
    EXPECT_EQ(table.GetCount(), 2);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
}
