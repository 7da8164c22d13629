/*
 * Turns a component's model text into a With block and puts that block to use. GetCallText
 * assembles it from the short name, the model text and a trigger line for the act GetTriggerAct
 * finds, and ClearScripts makes it the script of the states' starting acts. Check compiles the
 * same model text in a frame from the string table and rewords the engine's messages so that they
 * point into the user's text. Store writes the text and one data item per interface property, and
 * Load takes back the text and the item identifiers, so both must agree on tags and item order.
 */
#include "MODEL/WfExtFunction.h"

#include <memory>

#include "MODEL/BoundData.h"
#include "MODEL/LinkError.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"
#include "fsm/MolInterface.h"

QUARVIN_IMPLEMENT_CLASS(WfExtFunction, WfMolecule)
// Creatable from the name of its class record.
PF_REGISTER_CREATABLE(WfExtFunction, VObject)

namespace {

constexpr int32_t kStrTrigger = 23030;
constexpr int32_t kStrCheckText = 22430;
constexpr int32_t kStrCheckSection = 22431;
constexpr int32_t kStrDateDefault = 7207;
constexpr int32_t kStrAnyone = 11200;
// This number and the next choose which text of an act GetActText returns; unlike their neighbours
// they are not string-table numbers.
constexpr int32_t kLabel = 3;
constexpr int32_t kInternalName = 2;
constexpr int32_t kStrOnLine = 22356;  // "On Line %d, "
constexpr int32_t kStrFatal = 22372;
constexpr int32_t kStrWarning = 22373;
constexpr int32_t kStrInformation = 22374;

}  // namespace

WfExtFunction::WfExtFunction() : WfMolecule(nullptr, kExtFunction) {}

// The base constructor takes no process, so it is set here. Without an interface the model text
// stays empty, which Check reports as kErrorNoScript.
WfExtFunction::WfExtFunction(WfBusProcess* process, MolInterface* molInterface)
    : WfMolecule(molInterface, kExtFunction) {
    SetProcess(process);
    if (molInterface != nullptr) m_modelText = molInterface->GetModel();
}

WfExtFunction::~WfExtFunction() = default;

// Deletes the object itself, so it must have been made with new, and no pointer to it may be used
// after the call.
int32_t WfExtFunction::Free() {
    delete this;
    return 1;
}

uint8_t WfExtFunction::GetTriggerAct() {
    FSM* machine = GetMachine();
    if (machine == nullptr) return 0;
    // The component's own acts never carry the final-state mark, so the act
    // that completes it is the one whose transition reaches a final state.
    uint16_t count = 0;
    CodeList acts = machine->GetActs(count);
    // When several acts qualify, the first in the machine's order wins, here and in the second
    // search.
    for (uint16_t i = 0; i < count; ++i) {
        if (machine->ActLeadsToFinal(acts[i]) == 1) return acts[i];
    }
    // Reached only when no act reports 1 above. With act 1 leading to state 2 and act 3 leading to
    // state 4, the final one, the result is 3. A target of 0 counts as no target.
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t target = machine->GetTargetState(acts[i]);
        if (target != 0 && machine->IsFinalState(target) != 0) return acts[i];
    }
    return 0;
}

void WfExtFunction::GetCallText(VString& text) {
    const uint8_t act = GetTriggerAct();
    VString line;
    const char* label =
        act != 0 && GetMachine() != nullptr ? GetMachine()->GetActText(act, kLabel) : nullptr;
    // Without such an act the block has no trigger line: an empty label
    // would only make a line the script engine refuses.
    if (label != nullptr && *label != '\0')
        line.Format(".%s \"%s\"", LoadedString(kStrTrigger).GetText(), label);
    // An empty trigger line still leaves a blank line before End With, so the block has the same
    // layout with or without a trigger.
    text.Format("With %s\r\n%s\r\n%s\r\nEnd With\r\n", GetShortName().GetText(),
                m_modelText.GetText(), line.GetText());
}

VString WfExtFunction::GetProcedureName() {
    // Generation puts the block into the script of the act the component's
    // start state runs, named as a component's generated procedures are.
    std::string name = GetShortName().Str() + "_Sys_";
    FSM* machine = GetMachine();
    if (machine != nullptr) {
        uint16_t count = 0;
        CodeList states = machine->GetStates(count);
        for (uint16_t i = 0; i < count; ++i) {
            // The first state with a nonzero first script act decides the name. The search ends
            // there even if that act has no internal name, and the name then stops after "_Sys_".
            if (const uint8_t act = machine->GetStateScriptActA(states[i])) {
                if (const char* text = machine->GetActText(act, kInternalName)) name += text;
                break;
            }
        }
    }
    return VString(name.c_str());
}

// The base class empties the scripts first; done later, it would wipe out the block set here.
// Without a machine the scripts simply stay empty.
void WfExtFunction::ClearScripts() {
    WfMolecule::ClearScripts();
    VString block;
    GetCallText(block);
    FSM* machine = GetMachine();
    if (machine == nullptr) return;
    uint16_t count = 0;
    CodeList states = machine->GetStates(count);
    for (uint16_t i = 0; i < count; ++i) {
        // A state can name two script acts, and both get the same block. An act number of 0 means
        // there is none.
        if (const uint8_t a = machine->GetStateScriptActA(states[i]))
            GetMethodActScripts().SetScript(a, block.GetText());
        if (const uint8_t b = machine->GetStateScriptActB(states[i]))
            GetMethodActScripts().SetScript(b, block.GetText());
    }
}

int16_t WfExtFunction::Check(int32_t, int32_t) {
    WfBusProcess* process = GetProcess();
    // Tested before the process and the engine because this error needs neither. Without a process
    // or an engine the text is left uncompiled and the answer is 0.
    if (m_modelText.IsEmpty()) {
        auto* error = new LinkError(kErrorNoScript, this, 1, 0);
        error->AddArgument(GetName().GetText());
        AddError(error);
        return 1;
    }
    if (process == nullptr) return 0;
    ScriptContext* engine = process->GetCheckEngine();
    if (engine == nullptr) return 0;
    VString text;
    text.Format(LoadedString(kStrCheckText).GetText(), GetShortName().GetText(),
                m_modelText.GetText());
    engine->CompileText(text.GetText());
    VOrdCollect errors;
    // The engine's own texts: the message is worded here, with the line in
    // the user's script and the procedure generation puts the block into.
    const int32_t fatal = engine->CollectErrors(&errors, nullptr, nullptr, 1);
    const VString section = LoadedString(kStrCheckSection);
    const VString procedure = GetProcedureName();
    for (int32_t i = 0; i < errors.GetCount(); ++i) {
        auto* error = dynamic_cast<LinkError*>(errors.At(i));
        if (error == nullptr) continue;
        // Messages about other sections of the compiled text are dropped, since they do not
        // concern the user's script.
        if (!EqualNoCase(error->GetScriptName().GetText(), section.GetText())) {
            delete error;
            continue;
        }
        // The block starts two lines into the compiled text.
        const int32_t line = error->GetLine() > 2 ? error->GetLine() - 2 : 0;
        // The text comes from the old error, so that error is deleted only after the argument has
        // been formatted.
        const VString* engineText = error->GetArgument(0);
        auto* named =
            new LinkError(error->GetCode(), this, error->GetSeverity(), error->GetPathFlag());
        named->SetLine(line);
        named->SetScriptName(procedure.GetText());
        const int32_t label = error->GetSeverity() == LinkError::kFatal     ? kStrFatal
                              : error->GetSeverity() == LinkError::kWarning ? kStrWarning
                                                                            : kStrInformation;
        VString onLine;
        onLine.Format(LoadedString(kStrOnLine).GetText(), line);
        VString argument;
        argument.Format("%s %s %s:%s", LoadedString(label).GetText(), onLine.GetText(),
                        procedure.GetText(), engineText != nullptr ? engineText->GetText() : "");
        named->AddArgument(argument.GetText());
        delete error;
        process->AddError(named);
    }
    // The LinkErrors were deleted in the loop, so the list holds dead pointers until it is emptied
    // here.
    errors.RemoveAll();
    // The result follows the value CollectErrors returned, not the number of messages handed to
    // the process.
    return fatal > 0 ? 1 : 0;
}

void WfExtFunction::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    WfMolecule::Store(seq);
    seq->SetId(kSeqId);
    seq->PutString(m_modelText, kTagModelText);
    StorageSeq* items = seq->NewSequence();
    MolInterface* molInterface = GetInterface();
    WfBusProcess* process = GetProcess();
    // Without an interface no items are written, but the empty sequence still goes into the
    // record.
    const int32_t count = molInterface != nullptr ? molInterface->GetPropertyCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        MolProperty* property = molInterface->GetProperty(i);
        if (property == nullptr) continue;
        BoundData item;
        item.SetName(property->GetName().GetText());
        switch (property->GetType()) {
            case 2:
                item.SetType(2);
                item.SetInitialValue("0");
                break;
            case 3:
                item.SetType(3);
                item.SetInitialValue(LoadedString(kStrDateDefault).GetText());
                break;
            case 4:
                item.SetType(4);
                item.SetInitialValue(LoadedString(kStrAnyone).GetText());
                break;
            // Types other than 2, 3 and 4 are stored as type 1 with an empty initial value.
            default:
                item.SetType(1);
                item.SetInitialValue("");
                break;
        }
        // An item keeps the identifier it was first given, so saving again
        // does not draw new ones from the process's counter.
        const size_t slot = static_cast<size_t>(i);
        // An identifier of 0 means none was given yet. With the process's counter at 41, the first
        // store of two properties gives them 42 and 43, and the next store reuses both. Without a
        // process the slot stays 0, so a later store with one can still fill it.
        if (slot >= m_itemIds.size() || m_itemIds[slot] == 0) {
            int16_t id = 0;
            if (process != nullptr) {
                process->SetLastDataItemId(static_cast<uint16_t>(process->GetLastDataItemId() + 1));
                id = static_cast<int16_t>(process->GetLastDataItemId());
            }
            if (slot >= m_itemIds.size()) m_itemIds.resize(slot + 1, 0);
            m_itemIds[slot] = id;
        }
        item.SetId(m_itemIds[slot]);
        items->PutObject(&item, kTagDataItem);
    }
    seq->PutSeq(items, kTagDataItems);
}

int32_t WfExtFunction::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfMolecule::Load(seq);
    seq->GetString(m_modelText, kTagModelText);
    // The data items themselves are the process's business; only the
    // identifiers they were given are taken back.
    m_itemIds.clear();
    if (StorageSeq* items = seq->GetSeq(kTagDataItems)) {
        VOrdCollect records;
        items->GetList(records, kTagDataItem);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            auto* record = dynamic_cast<StorageSeq*>(records.At(i));
            if (record == nullptr) continue;
            BoundData item;
            item.Load(record);
            // Identifiers are matched to properties by position alone: the first record read fills
            // slot 0, which Store uses for property 0.
            m_itemIds.push_back(item.GetId());
        }
        records.RemoveAll();
    }
    return 1;
}
