#pragma once
// What the map's undo asks of the document's process: components taken out
// and put back as they are, and the note that a new check is due.
#include "foundation/UndoMgr.h"

class WfBusProcess;

class ProcessUndo : public UndoProcess {
public:
    explicit ProcessUndo(WfBusProcess* process) : m_process(process) {}
    void TakeBackComponent(WfStorableObject* component) override;
    void TakeOutComponent(WfStorableObject* component) override;
    void SetNeedsCheck(int32_t needsCheck) override;
    void TakeOutPastedAdditions(WfStorableObject* component) override;
    void PutBackPastedAdditions(WfStorableObject* component) override;
    void BeginRemovals() override;
    void EndRemovals() override;

private:
    WfBusProcess* m_process;
};
