/*
 * Passes the undo manager's requests on to the process, which does the actual work. Without a
 * process every call does nothing, and an object that is not a WfComponent is ignored. The process
 * is held by a bare pointer and not deleted here.
 */
#include "mapview/ProcessUndo.h"

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"

void ProcessUndo::TakeBackComponent(WfStorableObject* component) {
    auto* model = dynamic_cast<WfComponent*>(component);
    if (m_process != nullptr && model != nullptr) m_process->ReinsertComponent(model);
}

void ProcessUndo::TakeOutComponent(WfStorableObject* component) {
    auto* model = dynamic_cast<WfComponent*>(component);
    if (m_process != nullptr && model != nullptr) m_process->RemoveComponent(model);
}

// Counterpart of PutBackPastedAdditions: both concern a component's pasted roles, not the
// component itself.
void ProcessUndo::TakeOutPastedAdditions(WfStorableObject* component) {
    auto* model = dynamic_cast<WfComponent*>(component);
    if (m_process != nullptr && model != nullptr) m_process->TakeOutPastedRoles(model);
}

void ProcessUndo::PutBackPastedAdditions(WfStorableObject* component) {
    auto* model = dynamic_cast<WfComponent*>(component);
    if (m_process != nullptr && model != nullptr) m_process->AddPastedRoles(model);
}

void ProcessUndo::BeginRemovals() {
    if (m_process != nullptr) m_process->BeginRemovals();
}

void ProcessUndo::EndRemovals() {
    if (m_process != nullptr) m_process->EndRemovals();
}

void ProcessUndo::SetNeedsCheck(int32_t needsCheck) {
    if (m_process != nullptr) m_process->SetNeedsCheck(needsCheck);
}
