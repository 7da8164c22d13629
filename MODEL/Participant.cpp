/*
 * Keeps the roles, assignment mode and identity sources of one workflow participant, and saves and
 * restores them. Roles are written by name and looked up again in the bound role table on loading.
 * Missing names are added at once, or, when the table defers additions, remembered until
 * AddPastedRoles makes them; TakeOutPastedRoles reverses that. Changes that can leave the allowed
 * roles empty or mode 3 without sources mostly end in EnsureAnyone or FallBackToRoles. The sources
 * are owned here, while the roles and the table are not.
 */
#include "MODEL/Participant.h"

#include <string>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfSource.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(Participant, WfStorableObject)

Participant::Participant() = default;

Participant::Participant(const RoleSet* roles) {
    if (roles == nullptr) return;
    if (roles->GetTable() != nullptr) m_allowedRoles.Attach(roles->GetTable());
    m_allowedRoles.AddAll(*roles);
    m_roleTable = roles->GetTable();
}

Participant::~Participant() = default;

int32_t Participant::Free() {
    delete this;
    return 1;
}

WfSource* Participant::GetSourceAt(int32_t index) const {
    if (index < 0 || index >= m_sources.GetCount()) return nullptr;
    return m_sources.At(index);
}

void Participant::AddSource(WfSource* source) {
    if (source != nullptr) m_sources.Add(source);
}

// RemoveAt only unlinks the element, so it is deleted here. The index must be valid; callers that
// delete while looping run from the end.
void Participant::DeleteSourceAt(int32_t index) {
    delete m_sources.RemoveAt(index);
}

void Participant::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    StorageSeq* roles = seq->NewSequence();
    for (int32_t i = 0; i < m_allowedRoles.GetCount(); ++i)
        roles->PutCString(m_allowedRoles.NameAt(i), kTagRoleName);
    seq->PutSeq(roles, kTagRoles);
    seq->PutShort(m_mode, kTagMode);
    // Without an initial role an empty name is written, which Load passes over.
    seq->PutCString(m_initRole ? m_initRole->GetName() : std::string(), kTagInitRole);
    StorageSeq* sources = seq->NewSequence();
    for (int32_t i = 0; i < m_sources.GetCount(); ++i)
        sources->PutObject(GetSourceAt(i), kTagSource);
    seq->PutSeq(sources, kTagSources);
    seq->PutShort(m_availableOn, kTagAvailableOn);
    seq->PutString(m_availableStep, kTagAvailableStep);
    seq->PutString(m_notes, kTagNotes);
}

int32_t Participant::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    m_allowedRoles.RemoveAll();
    // Without a bound table no role name can be resolved, so the allowed roles stay empty and the
    // initial role is not read.
    RoleTable* table = m_roleTable;
    // Reading a paste's block leaves the target's table as it is: names it
    // lacks wait for the paste.
    const bool defer = table != nullptr && table->DefersAdditions();
    m_pastedNames.clear();
    m_pastedInit.clear();
    m_pastedPending = false;
    m_madeByPaste.clear();
    if (StorageSeq* roles = seq->GetSeq(kTagRoles); roles != nullptr && table != nullptr) {
        std::vector<std::string> names;
        roles->GetAllTexts(names, kTagRoleName);
        for (const std::string& name : names) {
            // Names are taken whole, however long: a shortened name would make
            // a new role on every load. An empty entry names no role.
            if (name.empty()) continue;
            int32_t index = -1;
            if (defer) {
                // Every name is kept here, also those the table already has, because
                // AddPastedRoles rebuilds the full list from them. For a record with A, B, C and a
                // table lacking B, the set holds A and C for now and A, B, C after the paste.
                m_pastedNames.push_back(name);
                if (!table->FindIndex(name, index)) {
                    m_pastedPending = true;
                    continue;
                }
            } else if (!table->FindIndex(name, index)) {
                table->AddRole(name, table->NextId(), name, std::string());
            }
            if (BPRole* role = table->FindByNameExact(name)) m_allowedRoles.VOrdCollect::Add(role);
        }
    }
    EnsureAnyone();
    // Mode 1 is set before the read, as the value for a record that carries no mode.
    m_mode = kFromRole;
    seq->GetShortLow(m_mode, kTagMode);
    std::string initName;
    if (seq->GetCString(initName, kTagInitRole) && !initName.empty() && table != nullptr) {
        int32_t index = -1;
        if (defer) {
            // The name is kept even when the table has it, so that AddPastedRoles can set the
            // initial role again after an undo has cleared it.
            m_pastedInit = initName;
            if (!table->FindIndex(initName.c_str(), index)) m_pastedPending = true;
        } else if (!table->FindIndex(initName.c_str(), index)) {
            table->AddRole(initName.c_str(), table->NextId(), initName.c_str(), "");
        }
        m_initRole = table->FindByName(initName.c_str());
    }
    if (StorageSeq* sources = seq->GetSeq(kTagSources)) {
        VOrdCollect records;
        sources->GetList(records, kTagSource);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            // Only nested sequences are records; an item of another type
            // under the tag is passed over.
            VObject* element = records.At(i);
            if (element == nullptr || !element->IsKindOf(QUARVIN_CLASS(StorageSeq))) continue;
            auto* record = static_cast<StorageSeq*>(element);
            auto* source = new WfSource();
            source->Load(record);
            m_sources.Add(source);
        }
    }
    int16_t availableOn = 0;
    // The record holds a signed short, but the id is unsigned: 40000 comes back as -25536, and the
    // cast restores 40000.
    if (seq->GetShort(availableOn, kTagAvailableOn))
        m_availableOn = static_cast<uint16_t>(availableOn);
    seq->GetString(m_availableStep, kTagAvailableStep);
    seq->GetString(m_notes, kTagNotes);
    return 1;
}

// Runs only while names are pending. It first makes the missing roles, then rebuilds the allowed
// list and the initial role from the remembered names, since both lookups need the roles to exist.
int32_t Participant::AddPastedRoles() {
    RoleTable* table = m_roleTable;
    if (!m_pastedPending || table == nullptr) return 0;
    int32_t made = 0;
    auto make = [&](const std::string& name) {
        int32_t index = -1;
        // A name repeated in the list, or used again as the initial role, is found in the table
        // the second time, so it is made and counted once.
        if (name.empty() || table->FindIndex(name, index)) return;
        // Only roles this participant really added are noted. A role that was there before, or
        // that another participant's paste made, is thus not removed by this one's undo.
        if (table->AddRole(name, table->NextId(), name, std::string()) == 1) {
            m_madeByPaste.push_back(name);
            ++made;
        }
    };
    for (const std::string& name : m_pastedNames) make(name);
    make(m_pastedInit);
    // The record's whole list, in its order.
    m_allowedRoles.RemoveAll();
    for (const std::string& name : m_pastedNames)
        if (BPRole* role = table->FindByNameExact(name)) m_allowedRoles.VOrdCollect::Add(role);
    EnsureAnyone();
    if (!m_pastedInit.empty()) m_initRole = table->FindByName(m_pastedInit.c_str());
    // A second call does nothing until TakeOutPastedRoles sets the flag again.
    m_pastedPending = false;
    return made;
}

void Participant::TakeOutPastedRoles() {
    RoleTable* table = m_roleTable;
    // If the paste made no role here, the undo changes nothing and leaves the pending flag as it
    // is.
    if (table == nullptr || m_madeByPaste.empty()) return;
    // Removing a role clears every reference to it, this participant's too;
    // the record's names stay, for a redo to make them again.
    for (const std::string& name : m_madeByPaste) table->RemoveRoleByName(name);
    // The list is emptied because a redo fills it again, and the pending flag is raised because
    // AddPastedRoles returns at once without it.
    m_madeByPaste.clear();
    m_pastedPending = true;
    EnsureAnyone();
}

void Participant::BindRoleTable(RoleTable* table) {
    m_roleTable = table;
    m_allowedRoles.Attach(table);
}

// Needs a bound table to look the role up in; without one an empty set stays empty.
void Participant::EnsureAnyone() {
    if (m_allowedRoles.GetCount() != 0 || m_roleTable == nullptr) return;
    m_allowedRoles.AddRole(m_roleTable->FindByNameExact(rolenames::AnyoneName()));
}

void Participant::FallBackToRoles() {
    m_mode = kFromRole;
    EnsureAnyone();
}

void Participant::BindToProcess(SourceProcess* process) {
    if (m_mode != kFromSources) return;
    // Runs from the end because a deletion shifts the later elements down: removing index 1 of 3
    // moves the last one to index 1, where an upward loop would skip it.
    for (int32_t i = m_sources.GetCount() - 1; i >= 0; --i) {
        WfSource* source = GetSourceAt(i);
        if (source == nullptr || !source->BindToProcess(process)) DeleteSourceAt(i);
    }
    if (m_sources.GetCount() == 0) FallBackToRoles();
}

int16_t Participant::IsIncomplete() {
    switch (m_mode) {
        case kFromRole:
            return m_allowedRoles.GetCount() == 0 ? 1 : 0;
        case kFromQueue:
            return 0;
        case kFromSources:
            if (m_sources.GetCount() == 0) return 1;
            for (int32_t i = 0; i < m_sources.GetCount(); ++i) {
                WfSource* source = GetSourceAt(i);
                if (source == nullptr || source->GetText(0).IsEmpty()) return 1;
            }
            return 0;
        default:
            return 1;
    }
}

// With A and B allowed, a source list of A passes, while A and C makes the answer true.
bool Participant::HasForeignSourceRoles() const {
    if (m_mode != kFromSources) return false;
    for (int32_t i = m_sources.GetCount() - 1; i >= 0; --i) {
        const WfSource* source = GetSourceAt(i);
        const RoleSet* roles = source ? source->GetRoleList() : nullptr;
        if (roles == nullptr) continue;
        // An empty list is not a subset, so it counts as foreign too.
        if (!roles->IsSubsetOf(m_allowedRoles)) return true;
    }
    return false;
}

bool Participant::UsesDataItem(const WfComponent* workflow, const BoundData* item) const {
    if (m_mode != kFromSources || item == nullptr) return false;
    // The id is narrowed to 16 bits before it is compared with the id the source holds.
    const uint16_t itemId = static_cast<uint16_t>(item->GetId());
    for (int32_t i = 0; i < m_sources.GetCount(); ++i) {
        const WfSource* source = GetSourceAt(i);
        if (source == nullptr || source->GetPart() != WfSource::kDataItem ||
            source->GetItemId() != itemId)
            continue;
        // The item id alone does not decide. Item 3 of workflow 7 matches only a source with that
        // component id, and item 3 of the process only a source of the process kind.
        if (workflow != nullptr) {
            if (source->GetKind() == WfSource::kOfWorkflow &&
                source->GetComponentId() == workflow->GetId())
                return true;
        } else if (source->GetKind() == WfSource::kOfProcess) {
            return true;
        }
    }
    return false;
}

void Participant::RemoveSourcesOfDataItem(const WfComponent* workflow, const BoundData* item) {
    if (m_mode != kFromSources || item == nullptr) return;
    const uint16_t itemId = static_cast<uint16_t>(item->GetId());
    for (int32_t i = m_sources.GetCount() - 1; i >= 0; --i) {
        const WfSource* source = GetSourceAt(i);
        if (source == nullptr || source->GetPart() != WfSource::kDataItem ||
            source->GetItemId() != itemId)
            continue;
        // The same test as in UsesDataItem; the two must change together, or a source reported as
        // using the item would survive its removal.
        bool matches = workflow != nullptr ? source->GetKind() == WfSource::kOfWorkflow &&
                                                 source->GetComponentId() == workflow->GetId()
                                           : source->GetKind() == WfSource::kOfProcess;
        if (matches) DeleteSourceAt(i);
    }
    // This also applies when mode 3 had no sources to begin with, so the mode can change without a
    // deletion.
    if (m_sources.GetCount() == 0) FallBackToRoles();
}

// Ownership passes to this participant, so the caller's list must not delete the elements
// afterwards and should hold each source once.
int32_t Participant::SetSources(const VOrdCollect& sources) {
    if (m_mode != kFromSources) return 0;
    // Given its own list, the function would empty it below and then have nothing to copy back.
    if (&sources == &m_sources) return 1;
    for (int32_t i = 0; i < m_sources.GetCount(); ++i) {
        VObject* old = m_sources.At(i);
        // Sources found in both lists survive. With A and B held and B and C given, A is deleted,
        // B is kept and C is added.
        if (old != nullptr && sources.IndexOf(old) < 0) delete old;
    }
    // Only unlinks the elements. DeleteAll here would destroy the sources that the new list still
    // names.
    m_sources.RemoveAll();
    for (int32_t i = 0; i < sources.GetCount(); ++i)
        if (VObject* source = sources.At(i)) m_sources.Add(static_cast<WfSource*>(source));
    return 1;
}

void Participant::ClearSourceData() {
    if (m_mode == kFromSources) return;
    m_sources.DeleteAll();
    m_availableOn = 0;
    m_availableStep.Clear();
    m_notes.Clear();
}

// The old roles are cleared before the set can be bound to the source's table. A set that already
// has a table keeps it, although m_roleTable is taken from the source in any case.
void Participant::CopyFrom(const Participant& source) {
    if (&source == this) return;
    m_allowedRoles.RemoveAll();
    if (m_allowedRoles.GetTable() == nullptr && source.m_allowedRoles.GetTable() != nullptr)
        m_allowedRoles.Attach(source.m_allowedRoles.GetTable());
    m_allowedRoles.AddAll(source.m_allowedRoles);
    m_mode = source.m_mode;
    m_initRole = m_mode == kFromRole ? source.m_initRole : nullptr;
    if (m_mode == kFromSources) {
        m_sources.DeleteAll();
        // Each source is duplicated because both participants delete their own.
        for (int32_t i = 0; i < source.m_sources.GetCount(); ++i)
            m_sources.Add(new WfSource(source.GetSourceAt(i)));
        m_availableOn = source.m_availableOn;
        m_availableStep = source.m_availableStep;
        m_notes = source.m_notes;
    }
    m_roleTable = source.m_roleTable;
}
