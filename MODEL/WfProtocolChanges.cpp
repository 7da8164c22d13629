/*
 * Carries a workflow over from one state machine to another in two phases. Computing walks the
 * links, scripts, template entries, field specifications and the participants of other workflows,
 * and records in the workflow's change list the codes that come out different under the new
 * machine. Applying goes through that list in order, renames or removes what an entry points to,
 * and replaces the machine last, because stored names are resolved through the old one until then.
 * Link entries are applied one at a time by ApplyLinkChange, which has to run before
 * ApplyProtocolChanges, as that call empties the list and switches the machine.
 */
#include "MODEL/WfProtocolChanges.h"

#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/Participant.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfTranslation.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/VOrdCollect.h"
#include "fsm/WfFSM.h"
#include "MODEL/ProcedureScan.h"
#include "MODEL/ScriptList.h"

namespace pc = protocolchange;

namespace {

VOwnedCollect<WfTranslation>& List(WfWorkflow& workflow) {
    return workflow.GetProtocolChanges();
}

WfTranslation* At(WfWorkflow& workflow, int32_t index) {
    return List(workflow).At(index);
}

void DeleteChanges(WfWorkflow& workflow) {
    List(workflow).DeleteAll();
}

// The selector does two jobs: CountProtocolChanges leaves entries with a nonzero one out of its
// tallies, and for script keys ApplyScriptKey passes it on to choose the infix of the new
// procedure name.
void AddChange(WfWorkflow& workflow, int32_t elementKind, uint8_t oldCode, int32_t qualifier,
               uint8_t newCode, int32_t conflict, VObject* element, VObject* owner,
               int32_t listSelector) {
    List(workflow).Add(new WfTranslation(&workflow, elementKind, oldCode, qualifier, newCode,
                                         conflict, element, owner, listSelector));
}

// An earlier entry of that element kind and qualifier (and element, when one
// is given) that maps some code to `newCode`.
bool EarlierMapsTo(WfWorkflow& workflow, int32_t elementKind, int32_t qualifier, uint8_t newCode,
                   const VObject* element) {
    // Callers ask only about a nonzero new code, so two entries that both lose their code do not
    // count as a clash.
    for (int32_t i = 0; i < List(workflow).GetCount(); ++i) {
        WfTranslation* t = At(workflow, i);
        if (t->GetElementKind() != elementKind || t->GetQualifier() != qualifier) continue;
        if (element != nullptr && t->GetElement() != element) continue;
        if (t->GetNewCode() == newCode) return true;
    }
    return false;
}

// The four participants' owners are the workflows; the three of each.
Participant* ParticipantOf(WfWorkflow& workflow, int32_t which) {
    switch (which) {
        case 0:
            return &workflow.GetCustomer();
        case 1:
            return &workflow.GetPerformer();
        default:
            return &workflow.GetObservers();
    }
}

// The qualifier of a field specification entry's kind, and back.
int32_t QualifierOfCellKind(int32_t kind) {
    return kind == BDFieldAttrib::kActGroupKind ? pc::kActGroup : pc::kState;
}

// Whatever is not an act group is taken as a state in both directions, so the round trip keeps
// only these two kinds apart.
int32_t CellKindOfQualifier(int32_t qualifier) {
    return qualifier == pc::kActGroup ? BDFieldAttrib::kActGroupKind : BDFieldAttrib::kStateKind;
}

// A negative scope matches any scope. Computing asks that way whether a code occurs at all, while
// applying asks for one exact scope.
bool HasCell(const BDFieldAttrib& spec, uint8_t code, int32_t kind, int32_t scope) {
    for (uint16_t cell : spec.GetEntries()) {
        if (fieldcell::Code(cell) == code && fieldcell::Kind(cell) == kind &&
            (scope < 0 || fieldcell::Scope(cell) == scope)) {
            return true;
        }
    }
    return false;
}

// The style-1 text of a code of that qualifier (0 act, 1 state) in the
// machine, or null.
const char* InternalName(FSM& machine, int32_t qualifier, uint8_t code) {
    if (qualifier == pc::kAct) return machine.GetActText(code, 1);
    if (qualifier == pc::kState) return machine.GetStateText(code, 1);
    // Act groups and schedules get no name here, so ApplyLinkChange answers 0 for a link end whose
    // qualifier is a schedule.
    return nullptr;
}

// The steps of mode-3 participants that are available on this workflow
// name its moments in its protocol's internal names, so they are read with
// this workflow's machine.
bool StepNames(WfWorkflow& workflow, Participant& participant, uint16_t& kind, uint8_t& code) {
    // The two output values mean something only when the answer is true; the early exits leave
    // them as the caller set them.
    if (participant.GetMode() != Participant::kFromSources) return false;
    if (participant.GetAvailableOn() != workflow.GetId()) return false;
    if (participant.GetAvailableStep().IsEmpty()) return false;
    // FindCode reports through this variable which kind of moment the name belongs to. A name that
    // resolves to a schedule is turned down below, since a step is handled only as an act or a
    // state.
    kind = WfAnchor::kNoKind;
    code = workflow.FindCode(kind, participant.GetAvailableStep().GetText(), 1);
    return code != 0 && (kind == WfAnchor::kActs || kind == WfAnchor::kStates);
}

std::vector<WfWorkflow*> OtherWorkflows(WfWorkflow& workflow) {
    std::vector<WfWorkflow*> others;
    WfBusProcess* process = workflow.GetOwnerProcess();
    // A workflow outside a process has no neighbours to look at, so the list stays empty and
    // nothing is computed for participants.
    if (process == nullptr) return others;
    std::unique_ptr<VOrdCollect> all = process->GetWorkflows();
    for (int32_t i = 0; i < all->GetCount(); ++i) {
        auto* other = dynamic_cast<WfWorkflow*>(all->At(i));
        if (other != nullptr && other != &workflow) others.push_back(other);
    }
    return others;
}

// ------------------------------------------------------------ computing

void ComputeLinks(WfWorkflow& workflow, FSM& oldMachine, FSM& copy) {
    WfBusProcess* process = workflow.GetOwnerProcess();
    if (process == nullptr) return;
    VOrdCollect links;
    for (int pass = 0; pass < 2; ++pass) {
        const bool origin = pass == 0;
        if (origin)
            process->GetOutgoingLinks(&workflow, links);
        else
            process->GetIncomingLinks(static_cast<const WfAnchor*>(&workflow), links);
        for (int32_t i = 0; i < links.GetCount(); ++i) {
            auto* link = static_cast<WfLink*>(links.At(i));
            const VString& text = origin ? link->GetFromEndName() : link->GetToEndName();
            uint16_t kind = WfAnchor::kNoKind;
            // The workflow still runs on its old machine here, so the stored name yields the old
            // code. An end without a name that resolves has nothing to translate.
            const uint8_t code = workflow.FindCode(kind, text.GetText(), 1);
            if (code == 0 || kind == WfAnchor::kNoKind) continue;
            const uint8_t newCode = TranslateCode(oldMachine, copy, code, kind);
            if (newCode != code) {
                AddChange(workflow, pc::kLinkEnd, code, kind, newCode, 0, link, &workflow, 0);
                // An end whose code changes gets this entry alone. Its connection point is
                // compared only when the act keeps its code.
                continue;
            }
            // Only acts are tied to a status that serves as the connection point, so a state or
            // schedule end is finished here.
            if (kind != WfAnchor::kActs) continue;
            WfPosition* position = origin ? link->GetFromPosition() : link->GetToPosition();
            if (position == nullptr) continue;
            const uint8_t moment = position->GetConnectionIndex();
            // The act is the same, but it may hang on another status in the new machine. With act
            // 5 kept, a stored index of 2 and a new status of 3, the entry runs from 2 to 3.
            // Origin and target ends use different lookups for the same act.
            const uint8_t status =
                origin ? copy.FindStatusOfAct(code) : copy.FindStatusOfActAlt(code);
            if (status != moment) {
                AddChange(workflow, origin ? pc::kOriginStatus : pc::kTargetStatus, moment,
                          WfTranslation::kStatusQualifier, status, 0, link, &workflow, 1);
            }
        }
    }
    // The entries just added keep pointers to these links, so the collection lets go of them
    // without deleting them.
    links.RemoveAll();
}

void ComputeScripts(WfWorkflow& workflow, FSM& oldMachine, FSM& copy) {
    for (int family = 0; family < 2; ++family) {
        const bool generated = family == 1;
        const int32_t count = generated ? workflow.GetSysListCount() : workflow.GetProcListCount();
        for (int32_t index = 0; index < count; ++index) {
            // The list's index doubles as the qualifier of its keys: list 0 is keyed by acts and
            // list 1 by states, which is how TranslateCode and later ApplyScriptKey read it.
            ScriptList* list = generated ? workflow.GetSysList(index) : workflow.GetProcList(index);
            if (list == nullptr) continue;
            ScriptList::Position position = list->GetStartPosition();
            // The walk only reads; keys are moved in ApplyScriptKey, so the position stays valid
            // while entries are collected.
            while (position != 0) {
                uint8_t key = 0;
                if (list->GetNextScript(position, key) == nullptr) break;
                const uint8_t newKey = TranslateCode(oldMachine, copy, key, index);
                if (newKey == key) continue;
                // If keys 4 and 7 both become 9 and no script is stored under 9, the one visited
                // first gets conflict 0 and the other gets 1, because EarlierMapsTo finds the
                // first entry. A script already under 9 would mark both.
                int32_t conflict = 0;
                // Two keys of one list meeting at one new key is a clash;
                // the same key in another list is not.
                if (newKey != 0 && (list->GetScript(newKey) != nullptr ||
                                    EarlierMapsTo(workflow, pc::kScriptKey, index, newKey, list))) {
                    conflict = 1;
                }
                AddChange(workflow, pc::kScriptKey, key, index, newKey, conflict, list, &workflow,
                          generated ? 1 : 0);
            }
        }
    }
}

void ComputeTemplate(WfWorkflow& workflow, FSM& oldMachine, FSM& copy) {
    VOrdCollect& entries = workflow.GetTemplate().GetEntries();
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        auto* entry = static_cast<TemplateObject*>(entries.At(i));
        const int32_t kind = entry->GetKind();
        const uint8_t code = entry->GetCode();
        // An entry that sits in the scope of a state already listed needs no entry of its own:
        // ApplyStateEntry removes the whole scope along with the state.
        if (FindProtocolChange(workflow, pc::kStateEntry, entry->GetScopeOwner(),
                               entry->GetScopeState()) != nullptr) {
            continue;
        }
        // Several template entries can carry the same code, yet one change per kind and code is
        // enough, as applying searches all template entries.
        if (kind == TemplateObject::kStateEntry &&
            FindProtocolChange(workflow, pc::kStateEntry, kind, code) != nullptr) {
            continue;
        }
        if (kind == TemplateObject::kActGroupEntry &&
            FindProtocolChange(workflow, pc::kActGroupEntry, kind, code) != nullptr) {
            continue;
        }
        if (kind != TemplateObject::kStateEntry && kind != TemplateObject::kActGroupEntry) continue;
        const uint8_t newCode = TranslateCode(oldMachine, copy, code, kind);
        if (newCode == code) continue;
        AddChange(workflow,
                  kind == TemplateObject::kStateEntry ? pc::kStateEntry : pc::kActGroupEntry, code,
                  kind, newCode, 0, nullptr, &workflow, 0);
    }
    // The second pass catches states that are named only as the scope of another entry. If state 3
    // has no entry of its own but an act group is bound to it, only this pass notices that 3 is
    // gone. It runs second so that states listed by the first pass are not added again.
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        auto* entry = static_cast<TemplateObject*>(entries.At(i));
        const uint8_t state = entry->GetScopeState();
        // Zero marks an entry that is not bound to a state.
        if (state == 0) continue;
        const int32_t owner = entry->GetScopeOwner();
        const uint8_t newCode = TranslateCode(oldMachine, copy, state, owner);
        if (newCode == state) continue;
        if (FindProtocolChange(workflow, pc::kStateEntry, owner, state) != nullptr) continue;
        AddChange(workflow, pc::kStateEntry, state, owner, newCode, 0, nullptr, &workflow, 0);
    }
}

void ComputeFieldSpecs(WfWorkflow& workflow, FSM& oldMachine, FSM& copy) {
    FieldAttrTable& specs = workflow.GetFieldSpecs();
    for (int32_t i = 0; i < specs.GetCount(); ++i) {
        BDFieldAttrib* spec = specs.GetSpec(i);
        if (spec == nullptr) continue;
        const std::vector<uint16_t> cells = spec->GetEntries();
        for (uint16_t cell : cells) {
            const uint8_t code = fieldcell::Code(cell);
            const int32_t qualifier = QualifierOfCellKind(fieldcell::Kind(cell));
            // One change stands for a code and kind across the whole table, because ApplyFieldSpec
            // visits every specification. Without this test the same code in ten specifications
            // would give ten entries.
            if (FindProtocolChange(workflow, pc::kFieldSpec, qualifier, code) != nullptr) continue;
            const uint8_t newCode = TranslateCode(oldMachine, copy, code, qualifier);
            if (newCode == code) continue;
            // The new code clashes when this specification already uses it for the same kind, in
            // whatever scope, or when an earlier change leads to it. For example, 4 turning into 6
            // is a conflict if a cell for 6 exists.
            int32_t conflict = 0;
            if (newCode != 0 &&
                (HasCell(*spec, newCode, fieldcell::Kind(cell), -1) ||
                 EarlierMapsTo(workflow, pc::kFieldSpec, qualifier, newCode, nullptr))) {
                conflict = 1;
            }
            AddChange(workflow, pc::kFieldSpec, code, qualifier, newCode, conflict, nullptr,
                      &workflow, 0);
        }
    }
}

void ComputeOtherWorkflows(WfWorkflow& workflow, FSM& oldMachine, FSM& copy) {
    for (WfWorkflow* other : OtherWorkflows(workflow)) {
        // The other workflow is stored as the owner of the change, while the change itself goes
        // into this workflow's list.
        for (int32_t which = 0; which < 3; ++which) {
            uint16_t kind = 0;
            uint8_t code = 0;
            if (!StepNames(workflow, *ParticipantOf(*other, which), kind, code)) continue;
            const int32_t qualifier = kind == WfAnchor::kActs ? pc::kAct : pc::kState;
            bool listed = false;
            // FindProtocolChange would not do here, as it ignores the owner: two workflows may
            // wait for the same act, and each needs its own entry. Participants of one workflow
            // that share a step share the entry.
            for (int32_t i = 0; i < List(workflow).GetCount() && !listed; ++i) {
                WfTranslation* t = At(workflow, i);
                listed = t->GetElementKind() == pc::kParticipantStep && t->GetOwner() == other &&
                         t->GetQualifier() == qualifier && t->GetOldCode() == code;
            }
            if (listed) continue;
            const uint8_t newCode = TranslateCode(oldMachine, copy, code, qualifier);
            if (newCode == code) continue;
            AddChange(workflow, pc::kParticipantStep, code, qualifier, newCode, 0, nullptr, other,
                      qualifier == pc::kAct ? 0 : 1);
        }
    }
}

// ------------------------------------------------------------ applying

bool ApplyParticipantStep(WfWorkflow& workflow, const WfTranslation& change, FSM& newMachine) {
    // The participants are not stored in the change, so they are found again by resolving their
    // step names and comparing kind and code. That works only while the workflow still has the old
    // machine.
    auto* other = dynamic_cast<WfWorkflow*>(change.GetOwner());
    if (other == nullptr) return false;
    for (int32_t which = 0; which < 3; ++which) {
        Participant& participant = *ParticipantOf(*other, which);
        uint16_t kind = 0;
        uint8_t code = 0;
        if (!StepNames(workflow, participant, kind, code)) continue;
        const int32_t qualifier = kind == WfAnchor::kActs ? pc::kAct : pc::kState;
        if (qualifier != change.GetQualifier() || code != change.GetOldCode()) continue;
        // The step keeps the stored form of a moment: its internal name.
        const char* text = change.GetHandling() == 1
                               ? InternalName(newMachine, qualifier, change.GetNewCode())
                               : nullptr;
        // The step is emptied when the handling is not 1, and also when the new machine has no
        // name for the new code.
        participant.SetAvailableStep(text != nullptr ? text : "");
    }
    return true;
}

// Every entry of the old code and kind, in every specification: a rename
// that would meet an entry of the new code for the same participant takes
// the definition away instead, as a conflict does.
void ApplyFieldSpec(WfWorkflow& workflow, const WfTranslation& change, bool& undefined) {
    const int32_t kind = CellKindOfQualifier(change.GetQualifier());
    const uint8_t oldCode = change.GetOldCode();
    const uint8_t newCode = change.GetNewCode();
    FieldAttrTable& specs = workflow.GetFieldSpecs();
    for (int32_t i = 0; i < specs.GetCount(); ++i) {
        BDFieldAttrib* spec = specs.GetSpec(i);
        if (spec == nullptr) continue;
        // The loop runs over a copy because the setters below work on the specification's own
        // entries.
        const std::vector<uint16_t> cells = spec->GetEntries();
        for (uint16_t cell : cells) {
            if (fieldcell::Code(cell) != oldCode || fieldcell::Kind(cell) != kind) continue;
            const int32_t scope = fieldcell::Scope(cell);
            // A cell with code 4, scope 1 and value 2 that moves to code 6 hands its value and its
            // defined mark to a cell for 6 in scope 1. If that cell exists already it keeps its
            // own value, and the old definition is simply dropped.
            if (change.GetHandling() == 1 && !HasCell(*spec, newCode, kind, scope)) {
                spec->SetCodeAttr(newCode, kind, scope, fieldcell::Value(cell));
                spec->SetCodeDefined(newCode, kind, scope, fieldcell::Defined(cell));
            }
            // The old cell is only marked as undefined. ApplyProtocolChanges purges such cells
            // once, after all entries have gone through, which is what the flag asks for.
            spec->SetCodeDefined(oldCode, kind, scope, 0);
            undefined = true;
        }
    }
}

// Replaces the first occurrence of `from` in the text.
void ReplaceFirst(VString& text, const std::string& from, const std::string& to) {
    // An empty search text would be found at position 0 and put the new name in front of the
    // script.
    if (from.empty()) return;
    std::string s = text.Str();
    const size_t at = s.find(from);
    if (at == std::string::npos) return;
    s.replace(at, from.size(), to);
    text.Assign(s.c_str());
}

// The name of the one procedure a script text defines; false when it
// defines none or several.
bool OneProcedureName(const VString& text, VString& name) {
    VOrdCollect found;
    FindProcedures(nullptr, text.GetText(), found);
    const bool one = found.GetCount() == 1;
    // The name is copied out first, because the next call destroys the object that holds it.
    if (one) name = static_cast<SubInfo*>(found.At(0))->name;
    found.DeleteAll();
    return one;
}

bool ApplyScriptKey(WfWorkflow& workflow, const WfTranslation& change, FSM& newMachine) {
    auto* list = dynamic_cast<ScriptList*>(change.GetElement());
    if (list == nullptr) return false;
    const uint8_t oldKey = change.GetOldCode();
    // Any handling other than 1 takes the script away, whatever new code the entry carries.
    if (change.GetHandling() != 1) {
        list->RemoveScript(oldKey);
        return true;
    }
    VString* script = list->GetScript(oldKey);
    if (script == nullptr) return true;  // nothing left to move
    // The text is copied because the list is changed below, while the pointer refers to what the
    // list holds.
    VString text(*script);
    VString subName;
    // A text with no procedure or with several has no single name to adapt, so it moves to the new
    // key unchanged.
    if (OneProcedureName(text, subName) && !subName.IsEmpty()) {
        // The new name comes from the new protocol: the old machine has no
        // text for a code of another protocol.
        VString newName;
        MakeSysProcName(workflow, change.GetListSelector(), change.GetQualifier(),
                        change.GetNewCode(), newName, &newMachine);
        // With the short name Order and a new moment text Accept, a generated script's procedure
        // Order_Sys_Agree becomes Order_Sys_Accept. The name is taken from the text itself, so one
        // that the designer chose is replaced as well.
        ReplaceFirst(text, subName.Str(), newName.Str());
    }
    // This pair relies on the two keys being different, which computing guarantees by listing only
    // keys that change. With equal keys the removal would delete the script just stored.
    list->SetScript(change.GetNewCode(), text.GetText());
    list->RemoveScript(oldKey);
    return true;
}

void RemoveTemplateEntries(WfTemplate& templ, bool (*test)(const TemplateObject&, uint8_t, int32_t),
                           uint8_t code, int32_t kind) {
    VOrdCollect& entries = templ.GetEntries();
    // Going backwards keeps the indexes still to be visited right, since a removal shifts only the
    // entries behind it.
    for (int32_t i = entries.GetCount() - 1; i >= 0; --i) {
        auto* entry = static_cast<TemplateObject*>(entries.At(i));
        if (!test(*entry, code, kind)) continue;
        // The entry leaves the collection before it is freed, so the collection never holds a
        // dangling pointer.
        entries.RemoveAt(i);
        entry->Free();
    }
}

// Template entries are removed, not renamed: neither the new code nor the handling of the change
// is looked at.
void ApplyActGroupEntry(WfWorkflow& workflow, const WfTranslation& change) {
    WfTemplate& templ = workflow.GetTemplate();
    RemoveTemplateEntries(
        templ,
        [](const TemplateObject& e, uint8_t code, int32_t kind) {
            return e.GetKind() == kind && e.GetCode() == code;
        },
        change.GetOldCode(), change.GetQualifier());
    // A state's exception mark stands for the act groups bound to it.
    VOrdCollect& entries = templ.GetEntries();
    // The marks of all states are checked again after the removal. If groups 5 and 6 were bound to
    // state 3, removing 5 leaves its mark alone, and removing 6 as well clears it.
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        auto* state = static_cast<TemplateObject*>(entries.At(i));
        if (state->GetKind() != TemplateObject::kStateEntry) continue;
        bool bound = false;
        for (int32_t j = 0; j < entries.GetCount() && !bound; ++j) {
            auto* other = static_cast<TemplateObject*>(entries.At(j));
            bound = other->GetScopeOwner() == TemplateObject::kStateScope &&
                    other->GetScopeState() == state->GetCode();
        }
        if (!bound) state->ResetValue(2, 1);
    }
}

// Entries bound to the state through their scope go together with the state's own entry, which is
// why ComputeTemplate does not list them separately.
void ApplyStateEntry(WfWorkflow& workflow, const WfTranslation& change) {
    RemoveTemplateEntries(
        workflow.GetTemplate(),
        [](const TemplateObject& e, uint8_t code, int32_t) {
            return e.GetCode() == code || e.GetScopeState() == code;
        },
        change.GetOldCode(), 0);
}

}  // namespace

// ---------------------------------------------------------------- public

uint8_t TranslateCode(FSM& oldMachine, FSM& newMachine, uint8_t code, int32_t qualifier) {
    uint8_t translated = 0;
    // A code that the new machine knows is kept without comparing what it means in the two
    // machines. Otherwise the machine converts it and the result is tested again: if 7 is unknown
    // and converts to 9, the answer is 9 when 9 is known and 0 when it is not. Zero therefore
    // tells callers that there is no counterpart.
    switch (qualifier) {
        case pc::kAct:
            if (newMachine.IsActCode(code)) return code;
            translated = newMachine.ConvertCode1(oldMachine, code);
            return newMachine.IsActCode(translated) ? translated : 0;
        case pc::kState:
            if (newMachine.TestCodeC(code)) return code;
            translated = newMachine.ConvertCode2(oldMachine, code);
            return newMachine.TestCodeC(translated) ? translated : 0;
        case pc::kSchedule:
            if (newMachine.TestCodeA(code)) return code;
            translated = newMachine.ConvertCode3(oldMachine, code);
            return newMachine.TestCodeA(translated) ? translated : 0;
        case pc::kActGroup:
            if (newMachine.TestCodeB(code)) return code;
            translated = newMachine.ConvertCode4(oldMachine, code);
            return newMachine.TestCodeB(translated) ? translated : 0;
        default:
            // An unknown qualifier gives the code back unchanged, which callers read as no change,
            // so nothing is recorded for it.
            return code;
    }
}

// Answers 1 when the comparison ran, even if it found nothing, and 0 when the machines are equal
// or the workflow has none. The five flags choose which parts are looked at.
int32_t ComputeProtocolChanges(WfWorkflow& workflow, const WfFSM& newMachine, int32_t force,
                               int32_t links, int32_t scripts, int32_t templ, int32_t fieldSpecs,
                               int32_t otherWorkflows) {
    // The list is emptied before anything else, so an answer of 0 also leaves no entries behind,
    // and the duplicate tests see only entries of this run.
    DeleteChanges(workflow);
    WfFSM* current = workflow.GetWorkflowMachine();
    // A nonzero force skips this shortcut and compares the parts even for equal machines.
    if (force == 0 && current != nullptr && current->Equals(newMachine)) return 0;
    FSM* oldMachine = workflow.GetMachine();
    if (oldMachine == nullptr) return 0;
    // The helpers take a machine that is not const, so they work on a copy and the caller's
    // machine stays untouched.
    WfFSM copy(newMachine);
    if (links != 0) ComputeLinks(workflow, *oldMachine, copy);
    if (scripts != 0) ComputeScripts(workflow, *oldMachine, copy);
    if (templ != 0) ComputeTemplate(workflow, *oldMachine, copy);
    if (fieldSpecs != 0) ComputeFieldSpecs(workflow, *oldMachine, copy);
    if (otherWorkflows != 0) ComputeOtherWorkflows(workflow, *oldMachine, copy);
    return 1;
}

// With apply at 0 the changes are merely discarded and the answer is 1. The workflow's own machine
// then stays as it is.
int32_t ApplyProtocolChanges(WfWorkflow& workflow, const WfFSM& newMachine, int32_t apply,
                             int32_t mergeOptions) {
    int32_t result = 1;
    if (apply != 0) {
        WfFSM newCopy(newMachine);
        bool undefined = false;
        // The loop stops at the first entry that fails. Entries before it stay applied and the
        // machine is not replaced, so CanApplyProtocolChanges should be asked beforehand.
        for (int32_t i = 0; i < List(workflow).GetCount() && result == 1; ++i) {
            const WfTranslation& change = *At(workflow, i);
            bool done = true;
            switch (change.GetElementKind()) {
                case pc::kParticipantStep:
                    done = ApplyParticipantStep(workflow, change, newCopy);
                    break;
                case pc::kFieldSpec:
                    ApplyFieldSpec(workflow, change, undefined);
                    break;
                case pc::kScriptKey:
                    done = ApplyScriptKey(workflow, change, newCopy);
                    break;
                case pc::kActGroupEntry:
                    ApplyActGroupEntry(workflow, change);
                    break;
                case pc::kStateEntry:
                    ApplyStateEntry(workflow, change);
                    break;
                default:  // link ends and status moments are the callers'
                    break;
            }
            if (!done) result = 0;
        }
        // The machine is replaced only after the last entry, because participant steps are matched
        // by names that the old machine has to resolve.
        if (result == 1) {
            if (undefined) workflow.GetFieldSpecs().PurgeUndefined();
            WfFSM* current = workflow.GetWorkflowMachine();
            if (current == nullptr) {
                workflow.SetMachine(new WfFSM(newMachine));
            } else if (mergeOptions != 0) {
                current->AssignOptions(newMachine);
            } else {
                // An existing machine is filled in place, so pointers to it held elsewhere stay
                // valid.
                current->CopyFrom(newMachine);
            }
        }
    }
    // This happens on failure and on discarding too, so no entry may be used after the call.
    DeleteChanges(workflow);
    // The template has a state machine of its own, which is brought in line with the workflow's on
    // every path, even when nothing was applied.
    if (WfFSM* current = workflow.GetWorkflowMachine()) {
        workflow.GetTemplate().GetStateMachine().CopyFrom(*current);
    }
    return result;
}

// The answer is the length of the whole list, while the two tallies cover only entries with
// selector 0. Five entries, two of them with selector 1 and the others with handling 1, 1 and 2,
// give 5, with 2 translated and 1 removed.
int32_t CountProtocolChanges(WfWorkflow& workflow, int32_t& translated, int32_t& removed) {
    translated = 0;
    removed = 0;
    const int32_t count = List(workflow).GetCount();
    for (int32_t i = 0; i < count; ++i) {
        WfTranslation* t = At(workflow, i);
        if (t->GetListSelector() != 0) continue;
        if (t->GetHandling() == 1) ++translated;
        if (t->GetHandling() == 2) ++removed;
    }
    return count;
}

WfTranslation* GetProtocolChange(WfWorkflow& workflow, int32_t index) {
    if (index < 0 || index >= List(workflow).GetCount()) return nullptr;
    return At(workflow, index);
}

// Gives the first match in list order. Element and owner are not compared, so for links, scripts
// and participant steps, where several entries can share these three values, it may be the entry
// of another object.
WfTranslation* FindProtocolChange(WfWorkflow& workflow, int32_t elementKind, int32_t qualifier,
                                  uint8_t oldCode) {
    for (int32_t i = 0; i < List(workflow).GetCount(); ++i) {
        WfTranslation* t = At(workflow, i);
        if (t->GetElementKind() == elementKind && t->GetQualifier() == qualifier &&
            t->GetOldCode() == oldCode) {
            return t;
        }
    }
    return nullptr;
}

bool HasOnlyTemplateChanges(WfWorkflow& workflow) {
    const int32_t count = List(workflow).GetCount();
    // Without this test an empty list would pass the loop and count as having template changes
    // only.
    if (count == 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = At(workflow, i)->GetElementKind();
        if (kind != pc::kActGroupEntry && kind != pc::kStateEntry) return false;
    }
    return true;
}

// Answers 1 only when the link was really altered. It must run while the workflow still has its
// old machine, since the end names are resolved through it.
int32_t ApplyLinkChange(WfWorkflow& workflow, const WfTranslation& change, FSM& newMachine) {
    auto* link = dynamic_cast<WfLink*>(change.GetElement());
    if (link == nullptr) return 0;
    const int32_t kind = change.GetElementKind();
    if (kind == pc::kOriginStatus || kind == pc::kTargetStatus) {
        // A connection point is moved only under handling 3, whereas a link end below needs
        // handling 1.
        if (change.GetHandling() != 3) return 0;
        WfPosition* position =
            kind == pc::kOriginStatus ? link->GetFromPosition() : link->GetToPosition();
        if (position == nullptr) return 0;
        position->SetConnectionIndex(change.GetNewCode());
        return 1;
    }
    if (kind != pc::kLinkEnd || change.GetHandling() != 1) return 0;
    const char* text = InternalName(newMachine, change.GetQualifier(), change.GetNewCode());
    if (text == nullptr) return 0;
    // Tells whether an end still names the old moment, comparing the kind too, because an act and
    // a state may have the same code number.
    auto names = [&](const VString& end) {
        uint16_t endKind = WfAnchor::kNoKind;
        const uint8_t code = workflow.FindCode(endKind, end.GetText(), 1);
        return code == change.GetOldCode() && endKind == change.GetQualifier();
    };
    // A link from the workflow to itself can have an entry for each end. If both name act 4, the
    // first call renames the origin; once that no longer resolves to 4, the second call reaches
    // the target end.
    if (link->GetFromId() == workflow.GetId() && names(link->GetFromEndName())) {
        // The link's kind follows the origin moment, which stays an act or a
        // state; the old machine, still the workflow's, cannot tell it from
        // the new text.
        const int16_t linkKind = link->GetLinkKind();
        link->SetFromEndName(text);
        link->SetLinkKind(linkKind);
        return 1;
    }
    if (link->GetToId() == workflow.GetId() && names(link->GetToEndName())) {
        link->SetToEndName(text);
        return 1;
    }
    return 0;
}

namespace {
void MomentProcName(WfAnchor& anchor, const char* infix, int32_t kind, uint8_t code, VString& out,
                    FSM* machine) {
    VString moment;
    // Without a machine the anchor supplies the moment's text from its current one. A machine is
    // passed when the code belongs to a protocol that the anchor does not have yet.
    if (machine == nullptr) {
        anchor.GetCodeShortText(kind, code, moment);
    } else {
        const char* text = nullptr;
        if (kind == WfAnchor::kActs) text = machine->GetActText(code, 2);
        if (kind == WfAnchor::kStates) text = machine->GetStateText(code, 2);
        if (kind == WfAnchor::kSchedules) text = machine->GetScheduleText(code, 2);
        moment.Assign(text);
    }
    // The parts are joined without further separators, as the infix brings its own underscores:
    // Order, _Sys_ and Accept give Order_Sys_Accept.
    out.Assign(anchor.GetShortName());
    out.Append(infix);
    out.Append(moment);
}
}  // namespace

void MakeSysProcName(WfAnchor& anchor, int32_t system, int32_t kind, uint8_t code, VString& out,
                     FSM* machine) {
    MomentProcName(anchor, system != 0 ? "_Sys_" : "_", kind, code, out, machine);
}

void MakeBSysProcName(WfAnchor& anchor, int32_t kind, uint8_t code, VString& out, FSM* machine) {
    MomentProcName(anchor, "_BSys_", kind, code, out, machine);
}

// It only reads the list, so it can be asked before anything is changed.
bool CanApplyProtocolChanges(WfWorkflow& workflow) {
    // The entries that applying can fail on are those whose owner or element
    // is not what their kind needs; ApplyProtocolChanges stops there.
    for (int32_t i = 0; i < List(workflow).GetCount(); ++i) {
        const WfTranslation& change = *At(workflow, i);
        switch (change.GetElementKind()) {
            case pc::kParticipantStep:
                if (dynamic_cast<WfWorkflow*>(change.GetOwner()) == nullptr) return false;
                break;
            case pc::kScriptKey:
                if (dynamic_cast<ScriptList*>(change.GetElement()) == nullptr) return false;
                break;
            // Field specifications and template entries have no failing path when applied, and
            // link entries are passed over there.
            default:
                break;
        }
    }
    return true;
}
