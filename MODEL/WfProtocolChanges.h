#pragma once
// The list of protocol changes of a workflow whose state machine is to be
// replaced. The codes the map holds for the workflow (the moments at the
// ends of its links, the keys of its scripts, its template's entries, its
// form field specifications, the available-on steps of other workflows'
// participants) may change or disappear with the new protocol. The workflow
// first computes the list against the new machine, the callers show it and
// let the designer confirm, then the list is applied and the workflow
// adopts the new machine. The list is the workflow's (GetProtocolChanges),
// of WfTranslation entries.
//
// Entries (WfTranslation fields as used here):
//   element kind 0 an available-on step of another workflow's participant
//                (owner: that workflow; list selector 0 act, 1 state),
//                1 a link end (element: the link), 2 a field specification
//                entry, 3 a script key (element: the script list; list
//                selector 1 generated list, 0 the designer's list),
//                4 an act-group entry of the template, 5 a state entry of
//                the template or the state an entry is bound to,
//                7 / 8 the status moment at a link's origin / target
//                (qualifier 0xFFFF, list selector 1);
//   qualifier    0 act, 1 state, 2 or 3 schedule, 4 act group.
// An entry is made only when the code changes.

#include <cstdint>

#include "foundation/VString.h"

class FSM;
class WfAnchor;
class WfFSM;
class WfTranslation;
class WfWorkflow;

// Element kinds of the entries.
namespace protocolchange {
constexpr int32_t kParticipantStep = 0;
constexpr int32_t kLinkEnd = 1;
constexpr int32_t kFieldSpec = 2;
constexpr int32_t kScriptKey = 3;
constexpr int32_t kActGroupEntry = 4;
constexpr int32_t kStateEntry = 5;
constexpr int32_t kOriginStatus = 7;
constexpr int32_t kTargetStatus = 8;
// Qualifiers.
constexpr int32_t kAct = 0;
constexpr int32_t kState = 1;
constexpr int32_t kSchedule = 3;
constexpr int32_t kActGroup = 4;
}  // namespace protocolchange

// The code in the new machine's protocol of a code of the old one: kept when
// the new protocol has it, else converted from the old protocol, 0 when the
// new protocol has neither. Qualifiers other than 0, 1, 3 and 4 keep the
// code as it is.
uint8_t TranslateCode(FSM& oldMachine, FSM& newMachine, uint8_t code, int32_t qualifier);

// Empties the list and fills it with the changes the new machine brings to
// the parts asked for (each flag non-zero). Without force, a machine of the
// same protocol as the workflow's brings none: 0 with the list empty. Else 1.
int32_t ComputeProtocolChanges(WfWorkflow& workflow, const WfFSM& newMachine, int32_t force,
                               int32_t links, int32_t scripts, int32_t templ, int32_t fieldSpecs,
                               int32_t otherWorkflows);

// With apply, carries out the entries in list order (stopping at the first
// that cannot be carried out) and then adopts the new machine: merging its
// options into the workflow's with mergeOptions, else copying it. Link
// entries are the callers' (ApplyLinkChange). In every case the list is
// emptied and the template's machine becomes a copy of the workflow's.
// A moved script that defines exactly one procedure has that procedure
// renamed for its new moment (the procedure scan of the model finds it); any
// other script moves with its text unchanged. 1, or 0 when an entry could not
// be carried out (nothing after it was, and the machine stays).
int32_t ApplyProtocolChanges(WfWorkflow& workflow, const WfFSM& newMachine, int32_t apply,
                             int32_t mergeOptions);

// The number of entries; of the entries with list selector 0 (neither
// generated scripts nor status moments), how many translate (handling 1)
// and how many remove (handling 2).
int32_t CountProtocolChanges(WfWorkflow& workflow, int32_t& translated, int32_t& removed);
// The entry at the index; null outside the list.
WfTranslation* GetProtocolChange(WfWorkflow& workflow, int32_t index);
// The first entry with those three values, or null.
WfTranslation* FindProtocolChange(WfWorkflow& workflow, int32_t elementKind, int32_t qualifier,
                                  uint8_t oldCode);
// True when the list is not empty and every entry is a template entry
// (element kind 4 or 5).
bool HasOnlyTemplateChanges(WfWorkflow& workflow);

// ---- for callers that must apply the list whole or not at all
// True when ApplyProtocolChanges can carry out every entry of the list.
bool CanApplyProtocolChanges(WfWorkflow& workflow);

// The model's half of what the callers do with a link entry before the list
// is applied, while the workflow still has its old machine: a link end that
// translates (kind 1, handling 1) takes the new machine's internal name of
// the new code, at the end that names the old code at this workflow (the
// origin first); a status moment (kind 7 or 8, handling 3) becomes the
// connection index of that end. 1 when the link changed; 0 for any other
// entry (removing a link is the callers' alone).
int32_t ApplyLinkChange(WfWorkflow& workflow, const WfTranslation& change, FSM& newMachine);

// The names of an anchor's moment procedures: its short name, "_Sys_"
// (system non-zero) or "_", then the default label (style 2) of the code of
// that kind (0 act, 1 state, 2 schedule) in the anchor's machine, or in the
// given machine. MakeBSysProcName puts "_BSys_" in the middle.
void MakeSysProcName(WfAnchor& anchor, int32_t system, int32_t kind, uint8_t code, VString& out,
                     FSM* machine = nullptr);
void MakeBSysProcName(WfAnchor& anchor, int32_t kind, uint8_t code, VString& out,
                      FSM* machine = nullptr);
