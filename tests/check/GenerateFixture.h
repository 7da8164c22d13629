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

inline int32_t Generate(WalkMap& map, CheckRun& run) {
    return run.Run(1, 1, nullptr);
}

#include "MODEL/ModelServices.h"
#include "script/BasicInterface.h"

// The map of every node kind: the primary workflow starts a splitter whose
// two paths (two workflows) meet at a rendezvous that waits for both; the
// rendezvous goes on to a conditional, whose branches return to the
// primary workflow or start a last workflow. A child workflow of its own
// comes back to the primary workflow by a link into an act.
struct FullMap : WalkMap {
    WfWorkflow* child = nullptr;
    WfWorkflow* left = nullptr;
    WfWorkflow* right = nullptr;
    WfWorkflow* last = nullptr;
    WfSplitter* splitter = nullptr;
    WfRendezvous* rendezvous = nullptr;
    WfConditional* conditional = nullptr;

    FullMap() {
        primary->SetShortName("Wf1");
        child = Workflow("Child", "Wf2");
        left = Workflow("Left", "Wf3");
        right = Workflow("Right", "Wf4");
        last = Workflow("Last", "Wf5");
        splitter = Add(new WfSplitter("Split"), "Split");
        splitter->SetShortName("Split1");
        rendezvous = Add(new WfRendezvous("Meet"), "Meet");
        rendezvous->SetShortName("Rende1");
        rendezvous->SetTriggerMode(WfRendezvous::kTriggerAll);
        conditional = Add(new WfConditional("Choice"), "Choice");
        conditional->SetShortName("Cond1");
        Link(primary, kRequest, child, kInitiate);
        Link(child, kSatisfied, primary, "ACT_REQ_P_REP_COMP");
        Link(primary, kAgree, splitter, kIn);
        Link(splitter, kOut, left, kInitiate);
        Link(splitter, kOut, right, kInitiate);
        Link(left, kSatisfied, rendezvous, kIn);
        Link(right, kSatisfied, rendezvous, kIn);
        Link(rendezvous, kOut, conditional, kIn);
        WfLink* first = Link(conditional, kOut, last, kInitiate);
        first->SetCondition("Wf1.ParentPath = 1");
        WfLink* other = Link(conditional, kOut, primary, "ACT_REQ_C_DEC_SAT");
        other->SetElse(1);
    }
};

// Compiles the generated source with the library in the engine; answers
// the fatal messages, one a line.
inline std::string CompileGenerated(WfBusProcess& process, const std::string& source) {
    BasicScriptEngine engine;
    ModelServices services;
    services.scripts = &engine;
    process.SetServices(services);
    BasicInterface context(process.GetScriptHost(), 1, nullptr, nullptr, 1);
    VString declarations;
    GenDeclarations(process, declarations);
    const std::string text = declarations.Str() + source;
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
