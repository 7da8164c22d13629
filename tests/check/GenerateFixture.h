#pragma once
// Generation over a walk map: the run in generating mode, and the generated
// text of the map gathered as one source, component by component in the
// process's order (each anchor's lists in their own order).

#include <string>

#include "MODEL/ScriptList.h"
#include "MODEL/WfMolecule.h"
#include "check/CheckRun.h"
#include "check/Generation.h"
#include "tests/check/WalkFixture.h"

// Every generated script of the anchor, list by list.
inline std::string GeneratedText(WfAnchor* anchor) {
    std::string text;
    if (auto* splitter = dynamic_cast<WfSplitter*>(anchor)) return splitter->GetScript().Str();
    if (auto* rendezvous = dynamic_cast<WfRendezvous*>(anchor)) {
        text += rendezvous->GetFirstGeneratedText().Str();
        text += rendezvous->GetSecondGeneratedText().Str();
    }
    auto add = [&text](ScriptList* list) {
        if (list == nullptr) return;
        auto position = list->GetStartPosition();
        while (position) {
            uint8_t code = 0;
            VString* script = list->GetNextScript(position, code);
            if (script != nullptr) text += script->Str();
        }
    };
    for (int32_t i = 0; i < anchor->GetSysListCount(); ++i) add(anchor->GetSysList(i));
    for (int32_t i = 0; i < anchor->GetBSysListCount(); ++i) add(anchor->GetBSysList(i));
    return text;
}

inline std::string GeneratedSource(WfBusProcess& process) {
    std::string text;
    VOwnedCollect<WfComponent>& components = process.GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i)
        if (auto* anchor = dynamic_cast<WfAnchor*>(components.At(i))) text += GeneratedText(anchor);
    return text;
}

// The script of one moment of a system list, or "".
inline std::string SysScript(WfAnchor* anchor, int32_t list, const char* moment) {
    FSM* machine = anchor->GetMachine();
    const uint8_t code = list == 0 ? machine->FindAct(moment, 1) : machine->FindState(moment, 1);
    VString* script = anchor->GetSysScript(list, code);
    return script != nullptr ? script->Str() : std::string();
}

inline int32_t Generate(WalkMap&, CheckRun& run) {
    return run.Run(1, 1, nullptr);
}

#include "MODEL/ModelServices.h"
#include "script/BasicInterface.h"

// The map of every node kind: the primary workflow starts a splitter whose
// two paths (two workflows) meet at a rendezvous that waits for both; the
// rendezvous goes on to a conditional, whose branches return to the
// primary workflow or start a last workflow. A child workflow of its own
// comes back to the primary workflow by a link into an act. Built into any
// process with its primary workflow (the program's document holds one).
struct EveryKind {
    WfWorkflow* primary = nullptr;
    WfWorkflow* child = nullptr;
    WfWorkflow* left = nullptr;
    WfWorkflow* right = nullptr;
    WfWorkflow* last = nullptr;
    WfSplitter* splitter = nullptr;
    WfRendezvous* rendezvous = nullptr;
    WfConditional* conditional = nullptr;

    void Build(WfBusProcess& process, WfWorkflow* primaryWorkflow) {
        primary = primaryWorkflow;
        primary->SetShortName("Wf1");
        auto workflow = [&process](const char* name, const char* shortName) {
            auto* w = new WfWorkflow(name, &process);
            w->SetShortName(shortName);
            process.AddNewComponent(w);
            return w;
        };
        auto node = [&process](auto* n, const char* name, const char* shortName) {
            n->SetName(name);
            process.AddNewComponent(n);
            n->SetShortName(shortName);
            return n;
        };
        auto link = [&process](WfAnchor* from, const char* fromMoment, WfAnchor* to,
                               const char* toMoment) {
            auto* l = new WfLink(&process);
            process.AddNewComponent(l);
            l->SetFromId(from->GetId());
            l->SetToId(to->GetId());
            l->SetFromEndName(fromMoment);
            l->SetToEndName(toMoment);
            return l;
        };
        child = workflow("Child", "Wf2");
        left = workflow("Left", "Wf3");
        right = workflow("Right", "Wf4");
        last = workflow("Last", "Wf5");
        splitter = node(new WfSplitter("Split"), "Split", "Split1");
        rendezvous = node(new WfRendezvous("Meet"), "Meet", "Rende1");
        rendezvous->SetTriggerMode(WfRendezvous::kTriggerAll);
        conditional = node(new WfConditional("Choice"), "Choice", "Cond1");
        link(primary, kRequest, child, kInitiate);
        link(child, kSatisfied, primary, "ACT_REQ_P_REP_COMP");
        link(primary, kAgree, splitter, kIn);
        link(splitter, kOut, left, kInitiate);
        link(splitter, kOut, right, kInitiate);
        link(left, kSatisfied, rendezvous, kIn);
        link(right, kSatisfied, rendezvous, kIn);
        link(rendezvous, kOut, conditional, kIn);
        WfLink* first = link(conditional, kOut, last, kInitiate);
        first->SetCondition("Wf1.Waiting = 0");
        WfLink* other = link(conditional, kOut, primary, "ACT_REQ_C_DEC_SAT");
        other->SetElse(1);
    }
};

struct FullMap : WalkMap, EveryKind {
    using EveryKind::primary;
    FullMap() { Build(process, WalkMap::primary); }
};

// Compiles the generated source with the library in the engine; answers
// the fatal messages, one a line.
inline std::string CompileGenerated(WfBusProcess& process, const std::string& source) {
    BasicScriptEngine engine;
    ModelServices services;
    services.scripts = &engine;
    process.SetServices(services);
    // The library's context declares the rendezvous' and splitters'
    // procedures itself (section 4).
    BasicInterface context(process.GetScriptHost(), 1, nullptr, nullptr, 1);
    const std::string& text = source;
    context.CompileText(text.c_str());
    VOrdCollect errors;
    context.CollectErrors(&errors, nullptr, nullptr, 0);
    std::string fatal;
    for (int32_t i = 0; i < errors.GetCount(); ++i) {
        auto* error = static_cast<LinkError*>(errors.At(i));
        fatal += error->GetText().Str() + "\n";
    }
    errors.DeleteAll();
    process.SetServices(ModelServices());
    return fatal;
}
