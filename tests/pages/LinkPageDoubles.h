#pragma once
// What the link page tests stand on: a machine of tables (acts and states
// with their stored names, labels and flags, the statuses' acts and states,
// the end names of each status), and a map of two workflows "Order" and
// "Ship" (each with such a machine) and the other kinds of node, joined by
// link models with their shapes in a view.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/ModelServices.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "fsm/FSM.h"
#include "tests/shapes/LinkDoubles.h"

namespace pagetest {

class TableMachine : public FSM {
public:
    struct Act {
        std::string name, label;
        bool linkable = true, done = false, start = false, marked = false;
        uint8_t target = 0;     // the state it leads to
        uint8_t status = 0;     // the status of a link leaving at it
        uint8_t statusAlt = 0;  // the status of a link arriving at it
    };
    struct State {
        std::string name, label;
        bool marked = false, closing = false;
        uint8_t act = 0;  // the act that goes with it
        uint8_t status = 0;
    };
    std::map<uint8_t, Act> acts;
    std::map<uint8_t, State> states;
    std::vector<uint8_t> statusActs, statusStates;
    std::map<uint8_t, std::vector<std::string>> outgoing, incoming;  // labels by status

    template <class Table>
    static uint8_t Find(const Table& table, const char* text, int32_t kind) {
        if (text == nullptr) return 0;
        for (const auto& [code, e] : table)
            if ((kind == 1 ? e.name : e.label) == text) return code;
        return 0;
    }
    template <class Table>
    static const char* Text(const Table& table, uint8_t code, int32_t kind) {
        auto it = table.find(code);
        if (it == table.end()) return nullptr;
        return kind == 1 ? it->second.name.c_str() : it->second.label.c_str();
    }
    template <class Table>
    static CodeList Codes(const Table& table, uint16_t& count) {
        std::vector<uint8_t> codes;
        for (const auto& [code, e] : table) codes.push_back(code);
        return MakeCodeList(codes, count);
    }
    static TextList Names(std::map<uint8_t, std::vector<std::string>>& table, uint8_t status) {
        const std::vector<std::string>& names = table[status];
        TextList list(new const char*[names.size() + 1]);
        for (size_t i = 0; i < names.size(); ++i) list[i] = names[i].c_str();
        list[names.size()] = nullptr;
        return list;
    }

    uint8_t FindAct(const char* text, int32_t kind) override { return Find(acts, text, kind); }
    const char* GetActText(uint8_t code, int32_t kind) override { return Text(acts, code, kind); }
    uint8_t FindState(const char* text, int32_t kind) override { return Find(states, text, kind); }
    const char* GetStateText(uint8_t code, int32_t kind) override {
        return Text(states, code, kind);
    }
    CodeList GetActs(uint16_t& count) override { return Codes(acts, count); }
    CodeList GetStates(uint16_t& count) override { return Codes(states, count); }
    CodeList GetAutoActs(uint16_t& count) override { return MakeCodeList(statusActs, count); }
    CodeList GetPrincipalStates(uint16_t& count) override {
        return MakeCodeList(statusStates, count);
    }
    TextList GetStatusMemberTexts(uint8_t status, int32_t) override {
        return Names(outgoing, status);
    }
    TextList GetStatusMemberTextsAlt(uint8_t status, int32_t) override {
        return Names(incoming, status);
    }
    int32_t IsActFlagE2(uint8_t act) override { return acts.count(act) && acts[act].linkable; }
    int32_t ActLeadsToFinal(uint8_t act) override { return acts.count(act) && acts[act].done; }
    int32_t IsActFlagC(uint8_t act) override { return acts.count(act) && acts[act].start; }
    int32_t IsStateFlagE(uint8_t state) override {
        return states.count(state) && states[state].closing;
    }
    int32_t IsMarkedText(const char* text, int32_t kind) override {
        if (uint8_t act = FindAct(text, kind)) return acts[act].marked;
        if (uint8_t state = FindState(text, kind)) return states[state].marked;
        return 0;
    }
    uint8_t GetTargetState(uint8_t act) override { return acts.count(act) ? acts[act].target : 0; }
    uint8_t GetStateFirstAct(uint8_t state) override {
        return states.count(state) ? states[state].act : 0;
    }
    uint8_t FindStatusOfAct(uint8_t act) override { return acts.count(act) ? acts[act].status : 0; }
    uint8_t FindStatusOfActAlt(uint8_t act) override {
        return acts.count(act) ? acts[act].statusAlt : 0;
    }
    uint8_t GetStatusOfState(uint8_t state) override {
        return states.count(state) ? states[state].status : 0;
    }
    uint8_t FirstStatus() override { return 1; }
};

// A script engine whose conditions are judged as the test says, counting
// the contexts made for the checks and the library flag each asked for.
class ConditionEngine : public ScriptEngine {
public:
    int32_t usable = 1;
    std::string message;
    int32_t severity = 0;
    std::vector<int32_t> libraryFlags;
    std::vector<std::string> checked;

    class Context : public ScriptContext {
    public:
        explicit Context(ConditionEngine& engine) : m_engine(engine) {}
        int32_t CompileText(const char*) override { return 0; }
        int32_t CheckCondition(const char* condition, VString& message, int32_t& severity,
                               int32_t) override {
            m_engine.checked.emplace_back(condition);
            message = m_engine.message.c_str();
            severity = m_engine.severity;
            return m_engine.usable;
        }
        int32_t CheckDataName(const char*, int32_t) override { return 0; }
        int32_t CollectErrors(VOrdCollect*, int32_t*, int32_t*, int32_t) override { return 0; }

    private:
        ConditionEngine& m_engine;
    };
    std::unique_ptr<ScriptContext> MakeContext(BasicProcess*, int32_t libraryFlag, const char*,
                                               int32_t) override {
        libraryFlags.push_back(libraryFlag);
        return std::make_unique<Context>(*this);
    }
};

// The machine of both workflows of the tests.
inline TableMachine* OrderMachine() {
    auto* m = new TableMachine;
    m->acts[10] = {"A_SUBMIT", "Submit", true, false, false, false, 20, 4, 5};
    m->acts[11] = {"A_FINISH", "Finish", true, true, false, false, 21, 6, 7};
    m->acts[12] = {"A_BEGIN", "Begin", true, false, true, false, 20, 8, 9};
    m->acts[13] = {"A_INTERNAL", "Internal", false, false, false, false, 0, 0, 0};
    m->acts[14] = {"A_ESCALATE", "Escalate", true, false, false, true, 22, 10, 11};
    m->acts[15] = {"A_RESTART", "Restart", true, true, true, false, 20, 12, 13};
    m->states[20] = {"S_OPEN", "Open", false, false, 10, 2};
    m->states[21] = {"S_CLOSED", "Closed", false, true, 11, 3};
    m->states[22] = {"S_URGENT", "Urgent", true, false, 14, 14};
    m->statusActs = {14, 10, 14};
    m->statusStates = {22};
    m->outgoing[0] = {"Submit", "Finish", "Open"};
    m->incoming[0] = {"Begin", "Submit"};
    return m;
}

// Nodes of every kind, placed on a grid, and links between them with their
// shapes; the links' labels go with the map.
struct PageMap {
    linktest::LinkMap map;
    WfWorkflow* order = nullptr;
    WfWorkflow* ship = nullptr;

    PageMap() {
        order = Workflow("Order", 120, 100);
        ship = Workflow("Ship", 480, 100);
    }
    WfWorkflow* Workflow(const char* name, int16_t x, int16_t y) {
        auto* workflow = new WfWorkflow(name, &map.process);
        map.Node<WfWorkflow>(x, y, 160, 80, workflow);
        workflow->SetMachine(OrderMachine());
        workflow->SetDisplayMode(WfWorkflow::kPhased);
        return workflow;
    }
    template <class Kind>
    Kind* Node(int16_t x, int16_t y) {
        auto* node = new Kind("Node");
        map.Node<Kind>(x, y, 60, 40, node);
        return node;
    }
    linktest::BoxNode* ShapeOf(WfComponent* model) {
        for (auto& node : map.nodes)
            if (node->GetModel() == model) return node.get();
        return nullptr;
    }
    // A link between the two nodes with its stored end names and its shape.
    MapLink* Link(WfAnchor* from, const char* fromName, WfAnchor* to, const char* toName) {
        WfLink* link = map.Model(ShapeOf(from), 2, ShapeOf(to), 3, 1);
        link->SetFromEndName(fromName);
        link->SetToEndName(toName);
        link->GetFromPosition()->SetConnectionIndex(0);
        link->GetToPosition()->SetConnectionIndex(0);
        return map.Shape(link);
    }
};

}  // namespace pagetest
