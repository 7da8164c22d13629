/*
 * Implements a map anchor of fixed size whose behaviour comes from a MolInterface. The constructor
 * builds the machine and the icon from that interface, and the later queries ask it for methods,
 * events and properties, while the scripts and property values set for this node lie in its own
 * members. Store and Load carry those members under the same tags, base class part first. Without
 * an interface the list sizes are 0 and the property, method and event lookups answer null.
 */
#include "MODEL/WfMolecule.h"

#include "MODEL/WfBusProcess.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "fsm/MolFSM.h"
#include "fsm/MolInterface.h"

QUARVIN_IMPLEMENT_CLASS(WfMolecule, WfAnchor)

namespace {

// Text kinds of the machine.
constexpr int32_t kDefaultLabel = 2;
constexpr int32_t kLabel = 3;

}  // namespace

WfMolecule::WfMolecule(MolInterface* molInterface, int32_t type) : WfAnchor(nullptr, type) {
    WfAnchor::SetWidth(kSize);
    WfAnchor::SetHeight(kSize);
    if (molInterface != nullptr) {
        SetMachine(new MolFSM(molInterface));
        m_interface = molInterface;
        int32_t kind = 0;
        const VString* file = molInterface->GetIcon(kind);
        // Kinds 1 to 7 need no file, so the name is emptied even if GetIcon returned one. Any
        // other kind falls back to the file and is kept as 0: kind 3 gives 3 and an empty name,
        // kind 8 gives 0 and the file's name, or an empty one for null.
        if (kind < 1 || kind > 7) {
            m_iconFile = file != nullptr ? *file : VString();
            m_iconKind = 0;
        } else {
            m_iconFile.Assign("");
            m_iconKind = static_cast<int16_t>(kind);
        }
    }
    SetAnchorFlags(kFlags);
    m_cycleTime.Set(0, 0, 0);
    // Cleared after Set, so that the zero time counts as not given.
    m_cycleTime.SetSpecified(0);
}

WfMolecule::~WfMolecule() {
    m_methodActs.RemoveAllScripts();
    m_eventActs.RemoveAllScripts();
    m_first.RemoveAllScripts();
    m_second.RemoveAllScripts();
}

// The node deletes itself, so it must have been created with new and must not be touched after the
// call.
int32_t WfMolecule::Free() {
    delete this;
    return 1;
}

// The two ranges include every number between their ends. kTagValue is absent because those items
// lie inside the nested kTagValues sequence, not in the record itself. An item added to Store
// belongs in this list too.
bool WfMolecule::IsOwnTag(int32_t tag) {
    if ((tag >= WfComponent::kTagId && tag <= WfComponent::kTagShown) ||
        (tag >= WfComponent::kTagFontFace && tag <= WfComponent::kTagStrikeOut))
        return true;
    switch (tag) {
        case WfAnchor::kTagWidth:
        case WfAnchor::kTagHeight:
        case WfAnchor::kTagShortName:
        case WfAnchor::kTagReturnMode:
        case kTagIconKind:
        case kTagIconFile:
        case kTagValues:
        case kTagBackColor:
        case kTagBackHatch:
        case kTagInterface:
        case kTagCycleTime:
        case kTagTitleLabel:
        case kTagEventActScripts:
        case kTagSecondScripts:
        case kTagMethodActScripts:
        case kTagFirstScripts:
            return true;
        default:
            return false;
    }
}

void WfMolecule::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    WfAnchor::Store(seq);
    seq->PutShort(m_iconKind, kTagIconKind);
    seq->PutString(m_iconFile, kTagIconFile);
    if (!m_iconFile.IsEmpty() && GetProcess() != nullptr) GetProcess()->AddIconFile(m_iconFile);
    seq->PutShort(m_backColor, kTagBackColor);
    seq->PutShort(m_backHatch, kTagBackHatch);
    seq->PutShort(m_titleLabelId, kTagTitleLabel);
    // Load does not read this name back; it works with the interface the node already has.
    if (m_interface != nullptr) seq->PutString(m_interface->GetName(), kTagInterface);
    seq->PutObject(&m_methodActs, kTagMethodActScripts);
    seq->PutObject(&m_eventActs, kTagEventActScripts);
    seq->PutObject(&m_first, kTagFirstScripts);
    seq->PutObject(&m_second, kTagSecondScripts);
    if (m_values != nullptr) {
        StorageSeq* values = seq->NewSequence();
        // One value per property of the interface, as far as the list goes
        // (a node without an interface keeps every value it read).
        size_t count = m_values->size();
        // With 5 values and 3 properties, 3 are written; with 2 values and 3 properties, 2 are
        // written, without padding.
        if (m_interface != nullptr && static_cast<size_t>(m_interface->GetPropertyCount()) < count)
            count = static_cast<size_t>(m_interface->GetPropertyCount());
        for (size_t i = 0; i < count; ++i) values->PutString((*m_values)[i], kTagValue);
        seq->PutSeq(values, kTagValues);
    }
    seq->PutObject(&m_cycleTime, kTagCycleTime);
}

int32_t WfMolecule::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfAnchor::Load(seq);
    seq->GetShort(m_iconKind, kTagIconKind);
    seq->GetString(m_iconFile, kTagIconFile);
    seq->GetShort(m_backColor, kTagBackColor);
    seq->GetShort(m_backHatch, kTagBackHatch);
    int16_t title = static_cast<int16_t>(m_titleLabelId);
    // The identifier travels as a signed short and the cast restores it: 40000 is held as -25536
    // and becomes 40000 again. Without a positive answer from GetShort the old identifier stays.
    if (seq->GetShort(title, kTagTitleLabel) > 0) m_titleLabelId = static_cast<uint16_t>(title);
    seq->GetObject(&m_methodActs, kTagMethodActScripts);
    seq->GetObject(&m_eventActs, kTagEventActScripts);
    seq->GetObject(&m_first, kTagFirstScripts);
    seq->GetObject(&m_second, kTagSecondScripts);
    if (StorageSeq* values = seq->GetSeq(kTagValues)) {
        VOrdCollect items;
        values->GetAllItems(items, kTagValue);
        // An existing list keeps its size; only a new one is sized by the stored items.
        if (m_values == nullptr)
            m_values =
                std::make_unique<std::vector<VString>>(static_cast<size_t>(items.GetCount()));
        for (int32_t i = 0; i < items.GetCount(); ++i) {
            auto* item = dynamic_cast<SeqItem*>(items.At(i));
            // Skipping keeps index and property in step. With 3 slots and 5 items the last two
            // items are dropped; with 5 slots and 3 items the last two slots keep their texts.
            if (item == nullptr || static_cast<size_t>(i) >= m_values->size()) continue;
            (*m_values)[static_cast<size_t>(i)].Assign(item->GetString());
        }
        items.RemoveAll();
    }
    seq->GetObject(&m_cycleTime, kTagCycleTime);
    return 1;
}

int32_t WfMolecule::GetCodeCount(int32_t kind) {
    if (kind != 0) return 0;
    FSM* machine = GetMachine();
    if (machine == nullptr) return 0;
    uint16_t count = 0;
    CodeList acts = machine->GetActs(count);
    int32_t counted = 0;
    for (uint16_t i = 0; i < count; ++i) {
        // Only kind 0 gets this far, so this counts the acts that the machine maps to 0: with 4
        // acts of which 3 map to 0, the answer is 3.
        if (machine->MapMoment(static_cast<uint8_t>(kind), acts[i]) == kind) ++counted;
    }
    return counted;
}

// The answer is 1 even without a machine or a label; the caller can tell that case only by the
// empty text.
int32_t WfMolecule::GetCodeText(int32_t, uint8_t code, VString& text) {
    const char* label = GetMachine() != nullptr ? GetMachine()->GetActText(code, kLabel) : nullptr;
    text.Assign(label != nullptr ? label : "");
    return 1;
}

int32_t WfMolecule::GetCodeShortText(int32_t, uint8_t code, VString& text) {
    const char* label =
        GetMachine() != nullptr ? GetMachine()->GetActText(code, kDefaultLabel) : nullptr;
    text.Assign(label != nullptr ? label : "");
    return 1;
}

int32_t WfMolecule::GetSysListCount() {
    return 2;
}

int32_t WfMolecule::GetProcListCount() {
    return 2;
}

// The size is the interface's count of methods or events, not the number of scripts held, so a
// list may have fewer entries than this says.
int32_t WfMolecule::GetSysListSize(int32_t index) {
    if (m_interface == nullptr) return 0;
    if (index == 0) return m_interface->GetMethodCount();
    if (index == 1) return m_interface->GetEventCount();
    return 0;
}

int32_t WfMolecule::GetProcListSize(int32_t index) {
    return GetSysListSize(index);
}

// Index 0 goes with methods and 1 with events, as in GetSysListSize. The list is a member of the
// node, so the caller must not delete it or use it after the node is gone.
ScriptList* WfMolecule::GetSysList(int32_t index) {
    if (index == 0) return &m_methodActs;
    if (index == 1) return &m_eventActs;
    return nullptr;
}

ScriptList* WfMolecule::GetProcList(int32_t index) {
    if (index == 0) return &m_first;
    if (index == 1) return &m_second;
    return nullptr;
}

VString* WfMolecule::GetGeneralScripts() {
    return &m_extraText;
}

int32_t WfMolecule::TracksChildPaths() {
    return 1;
}

int32_t WfMolecule::StopsDependencyWalk() {
    return 1;
}

// Empties only the lists that GetSysList hands out; those of GetProcList keep their scripts.
void WfMolecule::ClearScripts() {
    m_methodActs.RemoveAllScripts();
    m_eventActs.RemoveAllScripts();
}

MolProperty* WfMolecule::GetProperty(int32_t index) const {
    return m_interface != nullptr ? m_interface->GetProperty(index) : nullptr;
}

MolMethod* WfMolecule::GetMethod(int32_t index) const {
    return m_interface != nullptr ? m_interface->GetMethod(index) : nullptr;
}

MolEvent* WfMolecule::GetEvent(int32_t index) const {
    return m_interface != nullptr ? m_interface->GetEvent(index) : nullptr;
}

// Null empties the name. The icon kind stays as it was, so a caller that changes from a numbered
// icon to a file has to see to the kind separately.
bool WfMolecule::SetIconFile(const char* file) {
    m_iconFile.Assign(file != nullptr ? file : "");
    return true;
}
