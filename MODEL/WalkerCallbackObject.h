#pragma once
// The callback through which the walker library moves the walk of one
// protocol (`WalkerCallback` of extlib/walker/WalkerAbi.h): reset it, take
// an act by its label, read the label of the current state. It also hands
// out the workflow's interface object and enumerators of the acts open now
// and of the states. Reference-counted like every interface object (0 at
// construction, deleted by the last Release); it points to the anchor, the
// state machine and the template without owning them.

#include <cstdint>

#include "MODEL/InterfaceText.h"

class FSM;
class WfAnchor;
class WfTemplate;

class WalkerCallbackObject : public WalkerCallback {
public:
    // The room TakeAct gives the library for an act label, terminator
    // included.
    static constexpr uint32_t kLabelRoom = 256;

    WalkerCallbackObject(WfAnchor* anchor, FSM* machine, WfTemplate* pattern,
                         iface::Life life = {});
    WalkerCallbackObject(const WalkerCallbackObject&) = delete;
    WalkerCallbackObject& operator=(const WalkerCallbackObject&) = delete;

    WfAnchor* GetAnchor() const { return m_anchor; }
    FSM* GetMachine() const { return m_machine; }
    WfTemplate* GetTemplate() const { return m_template; }
    uint32_t GetCount() const { return m_count; }

    // The table's operations.
    static int32_t QueryInterface(WalkerCallback* self, const IfaceIid* iid, void** out);
    static uint32_t AddRef(WalkerCallback* self);
    static uint32_t Release(WalkerCallback* self);
    static int32_t ResetWalk(WalkerCallback* self);
    static int32_t TakeAct(WalkerCallback* self, WalkerTextSource* source);
    static int32_t GetCurrentStateLabel(WalkerCallback* self, char* buffer, uint32_t size);

private:
    friend struct iface::Access;
    ~WalkerCallbackObject() = default;
    // The state machine while the process is open, else null.
    FSM* LiveMachine() const { return m_life.Alive() ? m_machine : nullptr; }

    WfAnchor* m_anchor;      // not owned
    FSM* m_machine;          // not owned
    WfTemplate* m_template;  // not owned
    iface::Life m_life;
    uint32_t m_count = 0;
};
