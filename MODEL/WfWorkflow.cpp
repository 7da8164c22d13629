/*
 * Holds a workflow's participants, conditions, data items, field specifications, scripts and
 * protocol settings, and checks them for gaps. InitFromProcess fills a new workflow and SetProcess
 * ties one to a process; both reach the process's services through dynamic_cast, so a process
 * offers only the interfaces it implements. The protocol lives in the anchor's machine and in the
 * embedded template with its own machine, which have to be kept in step. The size shown depends on
 * the style forced by the base template first and on the display mode second. Check joins related
 * gaps into one finding and hands it to Report.
 */
#include "MODEL/WfWorkflow.h"

#include <string>

#include "MODEL/AppOptions.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfSource.h"
#include "MODEL/LinkError.h"
#include "foundation/TextCase.h"
#include "fsm/WfFSM.h"

QUARVIN_IMPLEMENT_CLASS(WfWorkflow, WfAnchor)

namespace {

// Error codes of the workflow's own check.
constexpr int32_t kNoNameError = 26;
constexpr int32_t kMissingPartsError = 19;
constexpr int32_t kForeignRolesError = 53;
constexpr int32_t kReservedNameError = 54;

// String ids of the pieces of its findings.
constexpr int32_t kNoNameTextId = 22042;
constexpr int32_t kCustomerId = 11752;
constexpr int32_t kPerformerId = 11753;
constexpr int32_t kObserversId = 11754;
constexpr int32_t kCustomerRoleId = 21411;
constexpr int32_t kPerformerRoleId = 21412;
constexpr int32_t kConditionsPartId = 21413;
constexpr int32_t kAndId = 22113;
constexpr int32_t kOfId = 22435;
constexpr int32_t kIsId = 22138;
constexpr int32_t kAreId = 22139;
constexpr int32_t kNotSpecifiedId = 22146;

// Joins up to three pieces: ", " or a joint "and" before the second (", "
// only when all three are there), a joint "and" before the third.
std::string JoinThree(bool first, bool second, bool third, int32_t firstId, int32_t secondId,
                      int32_t thirdId) {
    // For pieces A, B and C: all three give "A, B and C", the first two "A and B", the last two "B
    // and C", and C alone just "C". With no flag set the text is empty, so Check calls this only
    // when at least one is set.
    const std::string andWord = " " + LoadedString(kAndId).Str() + " ";
    std::string text;
    if (first) text += LoadedString(firstId).Str();
    if (second) {
        if (first) text += third ? ", " : andWord;
        text += LoadedString(secondId).Str();
    }
    if (third) {
        if (first || second) text += andWord;
        text += LoadedString(thirdId).Str();
    }
    return text;
}

}  // namespace

WfWorkflow::WfWorkflow(WfBusProcess* process) : WfWorkflow("", process) {}

WfWorkflow::WfWorkflow(const char* name, WfBusProcess* process) : WfAnchor(name, kWorkflow) {
    m_fieldSpecs.SetOwnerWorkflow(this);
    InitFromProcess(process);
}

WfWorkflow::~WfWorkflow() {
    // The data items belong to the workflow and are deleted with it.
    m_dataItems.DeleteAll();
    m_fieldSpecs.RemoveAll();
}

int32_t WfWorkflow::Free() {
    delete this;
    return 1;
}

void WfWorkflow::InitFromProcess(WfBusProcess* process) {
    // Either cast gives null for a null process or one without that interface. The steps below
    // then fall back to a default or are left out, so a workflow can be made without a process.
    auto* workflowProcess = dynamic_cast<WorkflowProcess*>(process);
    auto* templateProcess = dynamic_cast<TemplateProcess*>(process);

    auto* machine = new WfFSM(WfTemplate::kRequest, WfFSM::kCurrentProtocol);
    SetMachine(machine);
    m_primary = 0;
    // Must follow SetMachine, because it changes the type of the machine it gets from GetMachine
    // as well as that of the template.
    SetProtocolType(GetAppOptions().WorkflowType);

    m_displayMode = workflowProcess ? workflowProcess->GetDefaultDisplayMode() : kPhased;
    m_fieldSpecs.SetProcess(dynamic_cast<FieldSpecProcess*>(process));
    m_iconKind = kIconKind;
    m_iconFile.Clear();
    m_iconBackground = 0;
    m_iconColour = 0;
    if (workflowProcess != nullptr) {
        int16_t width = 0;
        int16_t height = 0;
        workflowProcess->GetDefaultWorkflowSize(0, width, height);
        // Calls the anchor's setter directly. The display mode may already be kIcon, and the
        // workflow's own SetWidth would then store the value as icon width.
        WfAnchor::SetWidth(width);
        WfAnchor::SetHeight(height);
    }
    for (uint16_t& id : m_labelIds) id = 0;

    RoleTable* roles = workflowProcess ? workflowProcess->GetRoleTable() : nullptr;
    if (roles != nullptr) {
        for (Participant* participant : {&m_customer, &m_performer, &m_observers}) {
            participant->BindRoleTable(roles);
        }
    }
    m_customer.GetAllowedRoles().SetFromText("");
    m_performer.GetAllowedRoles().SetFromText("");
    m_conditions.LoadString(kConditionsId);
    m_notes.Clear();
    // Comes after the allowed roles of customer and performer were cleared, so that the clearing
    // cannot undo it.
    for (Participant* participant : {&m_customer, &m_performer, &m_observers}) {
        participant->EnsureAnyone();
    }

    m_ownerProcess = process;
    for (VString& text : m_texts) text.Clear();
    m_optionValue = 0;

    if (templateProcess != nullptr) {
        // SetProtocolType has left base number 0 for a request or 1 for an offer, so this binds
        // the matching built-in template. The number drawn next means that each workflow made with
        // such a process uses up one template number.
        m_template.BindToProcess(templateProcess);
        m_template.SetNumber(templateProcess->NextTemplateNumber());
    }
    WfTemplate* current = workflowProcess ? workflowProcess->GetCurrentTemplate() : nullptr;
    if (current != nullptr) {
        // The current template replaces the built-in base just bound. Its machine is copied to the
        // anchor's machine and from there to the embedded template's, so both start out equal. Its
        // entries are not copied; lookups reach them through the base pointer.
        m_template.SetBaseTemplate(current);
        machine->CopyFrom(current->GetStateMachine());
        m_template.GetStateMachine().CopyFrom(*machine);
    }

    m_frame = 0;
    m_dataViewFlag = 0;
    SetOwnRecord(nullptr);
    SetStartTime(CycleTime());
    SetAnchorFlags(kAnchorFlags);
}

// ------------------------------------------------------------ component

int32_t WfWorkflow::GetDisplayName(VString& out, int32_t) {
    // The second argument is ignored: the anchor is asked with 0 in every case.
    WfAnchor::GetDisplayName(out, 0);
    return 1;
}

int32_t WfWorkflow::CanDelete() {
    // The primary flag alone decides; data items or scripts in the workflow do not prevent
    // deletion.
    return m_primary ? 0 : 1;
}

WfBusProcess* WfWorkflow::SetProcess(WfBusProcess* process) {
    WfAnchor::SetProcess(process);
    // A null process reaches only the anchor. Participants, field specifications and the template
    // keep the bindings they had.
    if (process == nullptr) return process;
    auto* workflowProcess = dynamic_cast<WorkflowProcess*>(process);
    // For a map older than kStyledVersion the size, display mode, phase colours and patterns are
    // overwritten with defaults, so values set in these fields earlier do not survive. The primary
    // flag selects the default size and must be right before this call.
    if (workflowProcess != nullptr && workflowProcess->GetFileFormatVersion() < kStyledVersion) {
        int16_t width = 0;
        int16_t height = 0;
        workflowProcess->GetDefaultWorkflowSize(m_primary, width, height);
        WfAnchor::SetWidth(width);
        WfAnchor::SetHeight(height);
        m_displayMode = workflowProcess->GetDefaultDisplayMode();
        for (int32_t i = 0; i < kPhaseCount; ++i) {
            m_phaseColours[i] = kPhaseColour;
            m_phasePatterns[i] = 0;
        }
    }
    auto* sourceProcess = dynamic_cast<SourceProcess*>(process);
    RoleTable* roles = workflowProcess ? workflowProcess->GetRoleTable() : nullptr;
    for (Participant* participant : {&m_customer, &m_performer, &m_observers}) {
        if (sourceProcess != nullptr) participant->BindToProcess(sourceProcess);
        if (roles != nullptr) participant->BindRoleTable(roles);
    }
    if (auto* specProcess = dynamic_cast<FieldSpecProcess*>(process))
        m_fieldSpecs.Bind(specProcess);
    if (auto* templateProcess = dynamic_cast<TemplateProcess*>(process)) {
        // Looks the base template up again by its number, which is what gives a loaded template
        // its base pointer.
        m_template.BindToProcess(templateProcess);
    }
    return process;
}

void WfWorkflow::SetWidth(int16_t width) {
    // Two sizes are kept side by side: in icon mode only the icon size changes, and the anchor's
    // size is still there when the mode changes back. The unsigned field is cast back in GetWidth,
    // so a negative value comes out as it went in.
    if (m_displayMode == kIcon) {
        m_iconWidth = static_cast<uint16_t>(width);
    } else {
        WfAnchor::SetWidth(width);
    }
}

void WfWorkflow::SetHeight(int16_t height) {
    if (m_displayMode == kIcon) {
        m_iconHeight = static_cast<uint16_t>(height);
    } else {
        WfAnchor::SetHeight(height);
    }
}

int16_t WfWorkflow::GetWidth() {
    // The base template is asked before the workflow's own mode, so under a forced style the width
    // stored by SetWidth may not be the one answered here.
    WfTemplate* base = m_template.GetBaseTemplate();
    // Force style 1 imposes the template's style; 0 and 2 (not set) do not.
    if (base != nullptr && base->GetForceStyle() == 1) {
        if (base->GetStyle() != kIcon) return WfAnchor::GetWidth();
        // Called for its side effect: it computes the icon width read next, which is 0 until then
        // and again after an icon setter has run.
        base->GetIcon();
        return static_cast<int16_t>(base->GetIconWidth());
    }
    return m_displayMode == kIcon ? static_cast<int16_t>(m_iconWidth) : WfAnchor::GetWidth();
}

int16_t WfWorkflow::GetHeight() {
    // Follows the same order of choice as GetWidth. A change to one must be made in the other, or
    // a workflow would take its width from one style and its height from another.
    WfTemplate* base = m_template.GetBaseTemplate();
    // Force style 1 imposes the template's style; 0 and 2 (not set) do not.
    if (base != nullptr && base->GetForceStyle() == 1) {
        if (base->GetStyle() != kIcon) return WfAnchor::GetHeight();
        base->GetIcon();
        return static_cast<int16_t>(base->GetIconHeight());
    }
    return m_displayMode == kIcon ? static_cast<int16_t>(m_iconHeight) : WfAnchor::GetHeight();
}

// ------------------------------------------------------------ anchor

int32_t WfWorkflow::PassesFirstFilter() {
    return m_dataItems.GetCount() == 0 ? 1 : 0;
}

int32_t WfWorkflow::PassesSecondFilter() {
    // The answer is inverted: a single enabled deadline, response or reminder is enough to make it
    // 0.
    const bool any =
        m_followUp.LateCompletion().enabled != 0 || m_followUp.LateResponse().enabled != 0 ||
        m_followUp.CustomerResponse().enabled != 0 || m_followUp.GetReminderEnabled() != 0;
    return any ? 0 : 1;
}

int32_t WfWorkflow::PrepareWorkingMachine() {
    WfFSM* machine = GetWorkflowMachine();
    // With no machine, or one that is not a WfFSM, the anchor does the work.
    if (machine == nullptr) return WfAnchor::PrepareWorkingMachine();
    // The option is set on a copy, so the workflow's own protocol settings stay as they are.
    auto* copy = new WfFSM(*machine);
    copy->SetOption(-1, 1);
    SetWorkingMachine(copy);
    return 1;
}

void WfWorkflow::GetOriginMoment(VString& name, int16_t& kind, const WfPosition& position) {
    FSM* machine = GetMachine();
    // Only a primary workflow shown as an icon has a fixed origin: the first state of the
    // performance status, wherever the position lies. In other cases, or when that status has no
    // state, the anchor decides by position.
    if (m_primary && m_displayMode == kIcon && machine != nullptr) {
        uint16_t count = 0;
        CodeList states = machine->GetStatesOfStatus(machine->GetPerformanceStatus(), count);
        if (states != nullptr && count > 0) {
            name.Assign(machine->GetStateText(states[0], 1));
            kind = kMomentState;
            return;
        }
    }
    WfAnchor::GetOriginMoment(name, kind, position);
}

void WfWorkflow::GetTargetMoment(VString& name, int16_t& kind, const WfPosition& position) {
    FSM* machine = GetMachine();
    if (m_primary && m_displayMode == kIcon && machine != nullptr) {
        // Act code 0 means that the machine names no start act; the anchor then decides by
        // position, as it does for a workflow that is not primary or not an icon.
        if (const uint8_t act = machine->GetStartAct()) {
            name.Assign(machine->GetActText(act, 1));
            kind = kMomentAct;
            return;
        }
    }
    WfAnchor::GetTargetMoment(name, kind, position);
}

int32_t WfWorkflow::NoForcedParentScript(uint8_t) {
    return 1;
}

int32_t WfWorkflow::GetSysListCount() {
    return 2;
}

int32_t WfWorkflow::GetBSysListCount() {
    return 1;
}

int32_t WfWorkflow::GetProcListCount() {
    return 3;
}

int32_t WfWorkflow::GetSysListSize(int32_t index) {
    // GetCodeCount is not told the kind of list, so lists of the three kinds with the same index
    // have the same size.
    return GetCodeCount(index);
}

int32_t WfWorkflow::GetBSysListSize(int32_t index) {
    return GetCodeCount(index);
}

int32_t WfWorkflow::GetProcListSize(int32_t index) {
    return GetCodeCount(index);
}

ScriptList* WfWorkflow::GetSysList(int32_t index) {
    // One array serves all three kinds: slots 0 and 2 are the Sys lists, slot 1 the BSys list and
    // slots 3 to 5 the Proc lists, so Proc index 2 is slot 5. The counts 2, 1 and 3 answered above
    // must match these ranges. Another index gives null.
    if (index == 0) return &m_scripts[0];
    if (index == 1) return &m_scripts[2];
    return nullptr;
}

ScriptList* WfWorkflow::GetBSysList(int32_t index) {
    return index == 0 ? &m_scripts[1] : nullptr;
}

ScriptList* WfWorkflow::GetProcList(int32_t index) {
    return index >= 0 && index <= 2 ? &m_scripts[3 + index] : nullptr;
}

VString* WfWorkflow::GetGeneralScripts() {
    return &m_scriptText;
}

int32_t WfWorkflow::TracksChildPaths() {
    return 1;
}

int32_t WfWorkflow::StopsDependencyWalk() {
    return 1;
}

// ------------------------------------------------------------ participants

Participant* WfWorkflow::GetParticipant(int32_t part) {
    switch (part) {
        case Participant::kCustomer:
            // The pointers lead to members of the workflow, so a caller must neither delete them
            // nor keep them longer than the workflow.
            return &m_customer;
        case Participant::kPerformer:
            return &m_performer;
        case Participant::kObservers:
            return &m_observers;
        default:
            return nullptr;
    }
}

VString WfWorkflow::ParticipantText(Participant& participant, int32_t detail, int32_t shortForm) {
    const RoleSet& roles = participant.GetAllowedRoles();
    const std::string names = shortForm == 1 ? roles.JoinShortNames() : roles.JoinNames();
    const int32_t mode = participant.GetMode();
    // Detail 2 asks for where the participant comes from, 3 for the role names followed by it;
    // other values give the names alone. With the name R and sources X and Y, detail 3 gives "R (=
    // X + Y )" and detail 2 "(= X + Y )".
    if (detail != 2 && detail != 3) return VString(names);
    if (mode == Participant::kFromQueue) {
        // For detail 3 the loaded text follows the names directly, with no blank added here.
        return VString((detail == 3 ? names : std::string()) + LoadedString(kQueuedId).Str());
    }
    // A participant with neither a queue nor sources has no origin to show, so even detail 2 gives
    // the role names.
    if (mode != Participant::kFromSources) return VString(names);
    // The sources show the short names of what they point at with the short
    // role names, and display names with the full ones.
    std::string sources;
    bool first = true;
    for (int32_t i = 0; i < participant.GetSourceCount(); ++i) {
        WfSource* source = participant.GetSourceAt(i);
        // Null sources are passed over before the separator is added, so they leave no stray plus
        // sign.
        if (source == nullptr) continue;
        if (!first) sources += " + ";
        first = false;
        sources += source->GetText(shortForm == 1 ? 0 : 1).Str();
    }
    const std::string list = "(= " + sources + " )";
    return VString(detail == 3 ? names + " " + list : list);
}

VString WfWorkflow::GetCustomerText(int32_t detail, int32_t shortForm) {
    return ParticipantText(m_customer, detail, shortForm);
}

VString WfWorkflow::GetPerformerText(int32_t detail, int32_t shortForm) {
    return ParticipantText(m_performer, detail, shortForm);
}

VString WfWorkflow::GetObserversText(int32_t detail, int32_t shortForm) {
    return ParticipantText(m_observers, detail, shortForm);
}

// ------------------------------------------------------------ field specifications

void WfWorkflow::SetFieldSpecs(const FieldAttrTable& table) {
    // Without this test a table assigned to itself would be emptied before it is copied.
    if (&table == &m_fieldSpecs) return;
    m_fieldSpecs.RemoveAll();
    m_fieldSpecs.CopyFrom(table);
    // Set again after the copy, so the table points to this workflow whatever the copy brought
    // along.
    m_fieldSpecs.SetOwnerWorkflow(this);
}

bool WfWorkflow::HasDataItem(const BoundData* holder) const {
    // Compares names, so another object with the same name counts as present.
    return holder != nullptr && m_dataItems.FindByName(holder->GetName().GetText()) != nullptr;
}

bool WfWorkflow::HasFieldSpecFor(const BoundData* item) const {
    if (item == nullptr) return false;
    for (int32_t i = 0; i < m_fieldSpecs.GetCount(); ++i) {
        const BDFieldAttrib* spec = m_fieldSpecs.GetSpec(i);
        // Compares ids, not addresses: a specification that refers to another object with the same
        // id counts too.
        if (spec != nullptr && spec->GetDataItem() != nullptr &&
            spec->GetDataItem()->GetId() == item->GetId()) {
            return true;
        }
    }
    return false;
}

bool WfWorkflow::FieldSpecsUseDataItem(const BoundData* item) const {
    if (item == nullptr) return false;
    for (int32_t i = 0; i < m_fieldSpecs.GetCount(); ++i) {
        const BDFieldAttrib* spec = m_fieldSpecs.GetSpec(i);
        // Stricter than HasFieldSpecFor: it must be this very object. That answers whether a
        // specification here would keep a pointer to the item if it were deleted.
        if (spec != nullptr && spec->GetDataItem() == item) return true;
    }
    return false;
}

void WfWorkflow::RemoveFieldSpecsOfDataItem(const BoundData* item) {
    if (item != nullptr) m_fieldSpecs.RemoveSpecsOfDataItem(item);
}

bool WfWorkflow::HasFieldSpecForInFlow(const BoundData* item) {
    // The workflow's own specifications are tried first, which needs no process; only the search
    // among the neighbours does.
    if (HasFieldSpecFor(item)) return true;
    auto* process = dynamic_cast<WorkflowProcess*>(GetProcess());
    if (process == nullptr) return false;
    VOrdCollect workflows;
    process->GetAdjacentWorkflows(this, workflows);
    bool found = false;
    for (int32_t i = 0; i < workflows.GetCount() && !found; ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(workflows.At(i));
        found = workflow != nullptr && workflow->HasFieldSpecFor(item);
    }
    // The list merely borrows the workflows, so it is emptied without deleting them.
    workflows.RemoveAll();
    return found;
}

void WfWorkflow::RemoveFieldSpecsOfDataItemInFlow(const BoundData* item) {
    auto* process = dynamic_cast<WorkflowProcess*>(GetProcess());
    // Works only on the workflows the process lists. Without a process nothing is removed, not
    // even from this workflow.
    if (process == nullptr) return;
    VOrdCollect workflows;
    process->GetAdjacentWorkflows(this, workflows);
    for (int32_t i = 0; i < workflows.GetCount(); ++i) {
        if (auto* workflow = dynamic_cast<WfWorkflow*>(workflows.At(i))) {
            workflow->RemoveFieldSpecsOfDataItem(item);
        }
    }
    workflows.RemoveAll();
}

// ------------------------------------------------------------ protocol

WfFSM* WfWorkflow::GetWorkflowMachine() const {
    // Null both when there is no machine and when it is of another class, so callers must test the
    // result.
    return dynamic_cast<WfFSM*>(GetMachine());
}

void WfWorkflow::SetProtocolType(int32_t type) {
    // The template passes the type on to its own machine, and the next line tells the anchor's
    // machine. The template does nothing when its type is already equal, but the anchor's machine
    // is told even then.
    m_template.SetType(type);
    if (FSM* machine = GetMachine()) machine->SetType(type);
}

int32_t WfWorkflow::GetProtocolType() const {
    FSM* machine = GetMachine();
    // Whatever is not a request counts as an offer, and so does a workflow without a machine.
    return machine != nullptr && machine->GetType() == WfTemplate::kRequest ? WfTemplate::kRequest
                                                                            : WfTemplate::kOffer;
}

void WfWorkflow::SetProtocolByte(uint8_t value) {
    // Unlike SetProtocolType this reaches the anchor's machine alone and leaves the template's
    // protocol as it is.
    if (FSM* machine = GetMachine()) machine->SetProtocol(value);
}

uint8_t WfWorkflow::GetProtocolByte() const {
    FSM* machine = GetMachine();
    // 0 stands for no machine; it differs from both protocol values the template defines, 0x80 and
    // 0x40.
    return machine != nullptr ? machine->GetProtocol() : 0;
}

// ------------------------------------------------------------ fields

uint16_t WfWorkflow::GetLabelId(int32_t index) const {
    // This and the phase getters below answer 0 for an index out of range, and their setters
    // ignore it, so a wrong index looks like a stored 0.
    return index >= 0 && index < kLabelCount ? m_labelIds[index] : 0;
}

void WfWorkflow::SetLabelId(int32_t index, uint16_t id) {
    if (index >= 0 && index < kLabelCount) m_labelIds[index] = id;
}

int32_t WfWorkflow::GetPhaseColour(int32_t phase) const {
    return phase >= 0 && phase < kPhaseCount ? m_phaseColours[phase] : 0;
}

void WfWorkflow::SetPhaseColour(int32_t phase, int32_t colour) {
    if (phase >= 0 && phase < kPhaseCount) m_phaseColours[phase] = colour;
}

int16_t WfWorkflow::GetPhasePattern(int32_t phase) const {
    return phase >= 0 && phase < kPhaseCount ? m_phasePatterns[phase] : 0;
}

void WfWorkflow::SetPhasePattern(int32_t phase, int16_t pattern) {
    if (phase >= 0 && phase < kPhaseCount) m_phasePatterns[phase] = pattern;
}

VString* WfWorkflow::GetText(int32_t number) {
    // The texts are numbered from 1: number 1 is m_texts[0] and number 4 is m_texts[3], while 0
    // and 5 give null.
    return number >= 1 && number <= 4 ? &m_texts[number - 1] : nullptr;
}

CycleTime* WfWorkflow::GetPhaseDuration(int32_t index) {
    // Counts from 0, unlike GetText, so the last valid index is 7.
    return index >= 0 && index < 8 ? &m_phaseDurations[index] : nullptr;
}

// ------------------------------------------------------------ check

void WfWorkflow::Report(int32_t code, int32_t severity, const char* text, int32_t generating) {
    // With generating 0 no error object is made, so Check can be run for its answer alone.
    if (!generating) return;
    auto* error = new LinkError(code, this, severity, 0);
    error->AddArgument(text);
    AddError(error);
}

int16_t WfWorkflow::Check(int32_t, int32_t generating) {
    // The tests do not stop at the first finding, so one run reports all of them.
    int16_t result = 0;
    if (IsNameBlank()) {
        Report(kNoNameError, LinkError::kFatal, LoadedString(kNoNameTextId).Str().c_str(),
               generating);
        result = 1;
    }

    const bool customerForeign = m_customer.HasForeignSourceRoles();
    const bool performerForeign = m_performer.HasForeignSourceRoles();
    const bool observersForeign = m_observers.HasForeignSourceRoles();
    if (customerForeign || performerForeign || observersForeign) {
        std::string text = JoinThree(customerForeign, performerForeign, observersForeign,
                                     kCustomerId, kPerformerId, kObserversId);
        text += " " + LoadedString(kOfId).Str() + " " + GetDisplayText(1);
        Report(kForeignRolesError, LinkError::kWarning, text.c_str(), generating);
        result = 1;
    }

    // The observers are not asked: a workflow without them is complete. The conditions take the
    // third place in the joined text.
    const bool customerMissing = m_customer.IsIncomplete() != 0;
    const bool performerMissing = m_performer.IsIncomplete() != 0;
    const bool conditionsMissing = m_conditions.IsEmpty();
    if (customerMissing || performerMissing || conditionsMissing) {
        // The count only chooses the verb: one missing part takes kIsId, two or three take kAreId.
        const int32_t count =
            (customerMissing ? 1 : 0) + (performerMissing ? 1 : 0) + (conditionsMissing ? 1 : 0);
        std::string text = JoinThree(customerMissing, performerMissing, conditionsMissing,
                                     kCustomerRoleId, kPerformerRoleId, kConditionsPartId);
        text += " " + LoadedString(count == 1 ? kIsId : kAreId).Str() + " " +
                LoadedString(kNotSpecifiedId).Str();
        // The pieces can also stand inside a sentence, so the first letter is raised here. At
        // least one part is missing at this point, so the text has a first character.
        text[0] = UpperCase(text[0]);
        // Missing conditions alone are a warning. As all missing parts share one finding, a
        // missing customer or performer makes the whole finding fatal.
        const int32_t severity =
            customerMissing || performerMissing ? LinkError::kFatal : LinkError::kWarning;
        Report(kMissingPartsError, severity, text.c_str(), generating);
        result = 1;
    }

    auto* process = dynamic_cast<WorkflowProcess*>(GetProcess());
    ScriptChecks* names = process != nullptr ? process->GetScriptInterface() : nullptr;
    // Data names can be checked only through the process's script interface; without it this test
    // is left out.
    if (names != nullptr) {
        for (int32_t i = 0; i < m_dataItems.GetCount(); ++i) {
            auto* item = static_cast<BoundData*>(m_dataItems.At(i));
            // The answer 0 means that the name can be used; other answers lead to a finding for
            // that item, so several items give several findings.
            if (item == nullptr || names->CheckDataName(item->GetName().GetText(), 0) == 0) {
                continue;
            }
            const std::string text =
                item->GetName().Str() + " " + LoadedString(kOfId).Str() + " " + GetDisplayText(1);
            Report(kReservedNameError, LinkError::kFatal, text.c_str(), generating);
        }
    }
    return result;
}
