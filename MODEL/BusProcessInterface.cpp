/*
 * Gives outside callers counted interface objects over the program, its open processes and their
 * workflows. A caller starts at the program object, asks it for the process enumerator, gets a
 * process object from each element, and asks that one for its data items, roles or workflows.
 * Calls arrive through tables of static functions that take the object as their first argument.
 * The objects hold plain pointers into the model, so those over a process check a life token
 * before they follow them.
 */
#include "MODEL/BusProcessInterface.h"

#include <algorithm>
#include <memory>
#include <new>

#include "MODEL/ObjectListEnum.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WorkflowRefObject.h"

namespace {

// ------------------------------------------------------------ one process

class BusProcessObject : public IBusProcess {
public:
    explicit BusProcessObject(WfBusProcess* process);
    BusProcessObject(const BusProcessObject&) = delete;
    BusProcessObject& operator=(const BusProcessObject&) = delete;

    // Static because the function table holds plain function pointers; self stands in for the
    // hidden object argument.
    static int32_t QueryInterface(IBusProcess* self, const IfaceIid* iid, void** out);
    static uint32_t AddRef(IBusProcess* self) {
        return iface::Access::AddRef<BusProcessObject>(self);
    }
    static uint32_t Release(IBusProcess* self) {
        return iface::Access::Release<BusProcessObject>(self);
    }
    static int32_t GetName(IBusProcess* self, char* buffer, uint32_t size);

private:
    friend struct iface::Access;
    // Private, so that an object cannot be put on the stack or deleted directly and its life ends
    // through the reference count.
    ~BusProcessObject() = default;
    // The one way the methods reach the process: null once it is gone, even though m_process still
    // holds the old address.
    WfBusProcess* Live() const { return m_life.Alive() ? m_process : nullptr; }

    WfBusProcess* m_process;  // not owned
    iface::Life m_life;
    uint32_t m_count = 0;
};

// One constant table serves all process objects. The entries are matched by position, so their
// order must follow the members of IBusProcessTable.
const IBusProcessTable kProcessTable = {
    BusProcessObject::QueryInterface,
    BusProcessObject::AddRef,
    BusProcessObject::Release,
    BusProcessObject::GetName,
};

// ------------------------------------------- the top-level workflows

class WorkflowEnum : public iface::Enumerator<WorkflowEnum> {
public:
    WorkflowEnum(std::unique_ptr<VOrdCollect> workflows, iface::Life life);

private:
    friend struct iface::Access;
    friend class iface::Enumerator<WorkflowEnum>;
    ~WorkflowEnum() = default;
    const IfaceIid& OwnId() const { return iface::kWorkflowEnum; }
    // The workflow pointers go stale with their process. An end of 0 keeps Make from being reached
    // after that.
    uint32_t End() const { return m_life.Alive() ? GetTotal() : 0; }
    void* Make(uint32_t index) const {
        auto* workflow = static_cast<WfWorkflow*>(m_workflows->At(static_cast<int32_t>(index)));
        // Converted to the interface type before it becomes a void pointer, because the receiver
        // reads the address as a WorkflowRef.
        WorkflowRef* ref = new (std::nothrow) WorkflowRefObject(workflow, m_life);
        return ref;
    }

    // The collection is the enumerator's; the workflows are the process's.
    std::unique_ptr<VOrdCollect> m_workflows;
    iface::Life m_life;
};

// ---------------------------------------------------- the open processes

class BusProcessEnum : public iface::Enumerator<BusProcessEnum> {
public:
    explicit BusProcessEnum(WfAppModel* model);

private:
    friend struct iface::Access;
    friend class iface::Enumerator<BusProcessEnum>;
    ~BusProcessEnum() = default;
    const IfaceIid& OwnId() const { return iface::kProcessEnum; }
    // A process closed since the total was taken shortens the list: never
    // read past its end as it is now.
    uint32_t End() const {
        const int32_t now = m_model != nullptr ? m_model->GetOpenProcessCount() : 0;
        // The smaller of the two counts. With a total of 3, closing one process gives 2, while
        // opening two more leaves 3. The clamp keeps a negative count from turning into a huge
        // unsigned one.
        return std::min(GetTotal(), static_cast<uint32_t>(std::max(now, 0)));
    }
    void* Make(uint32_t index) const {
        // Needs no null check on the model: End answers 0 without one. The index counts in the
        // list of open processes as it is at this moment.
        return NewBusProcessInterface(m_model->GetOpenProcessAt(static_cast<int32_t>(index)));
    }

    WfAppModel* m_model;  // not owned
};

// ------------------------------------------------------------ the program

class MainObject : public IQuarvin {
public:
    explicit MainObject(WfAppModel* model);
    MainObject(const MainObject&) = delete;
    MainObject& operator=(const MainObject&) = delete;

    static int32_t QueryInterface(IQuarvin* self, const IfaceIid* iid, void** out);
    static uint32_t AddRef(IQuarvin* self) { return iface::Access::AddRef<MainObject>(self); }
    static uint32_t Release(IQuarvin* self) { return iface::Access::Release<MainObject>(self); }
    // Holds a place in the table; it ignores its arguments and reports success.
    static int32_t Reserved(IQuarvin*, int32_t, int32_t, int32_t, int32_t) { return IFACE_S_OK; }

private:
    friend struct iface::Access;
    ~MainObject() = default;

    WfAppModel* m_model;  // not owned
    uint32_t m_count = 0;
};

const IQuarvinTable kMainTable = {
    MainObject::QueryInterface,
    MainObject::AddRef,
    MainObject::Release,
    MainObject::Reserved,
};

// ---------------------------------------------------------------- bodies

BusProcessObject::BusProcessObject(WfBusProcess* process)
    : IBusProcess{&kProcessTable}, m_process(process), m_life(process->GetLifeToken()) {}

int32_t BusProcessObject::QueryInterface(IBusProcess* self, const IfaceIid* iid, void** out) {
    // An object can be asked for itself even after its process has closed; the lists below need a
    // living process.
    if (iface::Access::QuerySelf<BusProcessObject>(self, iid, iface::kBusProcess, out))
        return IFACE_S_OK;
    if (out == nullptr || self == nullptr) return IFACE_E_NOINTERFACE;
    const auto* object = static_cast<BusProcessObject*>(self);
    WfBusProcess* process = object->Live();
    if (process == nullptr) return IFACE_E_NOINTERFACE;
    if (iface::SameIid(iid, iface::kObjectList)) {
        // The enumerator serves both kinds of list. Here it gets the data items and no role table,
        // below the reverse, and it shares the life token so that it notices the process closing.
        IfaceEnum* list =
            new (std::nothrow) ObjectListEnum(process->GetDataItems(), nullptr, object->m_life);
        return iface::HandOut(list, out);
    }
    if (iface::SameIid(iid, iface::kRoleList)) {
        IfaceEnum* list =
            new (std::nothrow) ObjectListEnum(nullptr, process->GetRoleTable(), object->m_life);
        return iface::HandOut(list, out);
    }
    if (iface::SameIid(iid, iface::kWorkflowEnum)) {
        // The collection is made for this call and handed on to the enumerator, which then walks
        // that fixed set of workflows.
        std::unique_ptr<VOrdCollect> workflows = process->GetWorkflows();
        if (workflows == nullptr) return IFACE_E_NOINTERFACE;
        IfaceEnum* list = new (std::nothrow) WorkflowEnum(std::move(workflows), object->m_life);
        return iface::HandOut(list, out);
    }
    return IFACE_E_NOINTERFACE;
}

int32_t BusProcessObject::GetName(IBusProcess* self, char* buffer, uint32_t size) {
    // A null object or a closed process gives an empty text, and the call still reports success.
    WfBusProcess* process = self != nullptr ? static_cast<BusProcessObject*>(self)->Live() : nullptr;
    iface::CopyText(buffer, size, process != nullptr ? process->GetName().GetText() : "");
    return IFACE_S_OK;
}

// The total is read from the parameter before the collection is moved into the member, because the
// base class is initialised first.
WorkflowEnum::WorkflowEnum(std::unique_ptr<VOrdCollect> workflows, iface::Life life)
    : Enumerator(static_cast<uint32_t>(std::max(workflows->GetCount(), 0))),
      m_workflows(std::move(workflows)),
      m_life(std::move(life)) {}

BusProcessEnum::BusProcessEnum(WfAppModel* model)
    : Enumerator(model != nullptr ? static_cast<uint32_t>(std::max(model->GetOpenProcessCount(), 0))
                                  : 0),
      m_model(model) {}

MainObject::MainObject(WfAppModel* model) : IQuarvin{&kMainTable}, m_model(model) {}

int32_t MainObject::QueryInterface(IQuarvin* self, const IfaceIid* iid, void** out) {
    if (iface::Access::QuerySelf<MainObject>(self, iid, iface::kMain, out)) return IFACE_S_OK;
    if (out == nullptr || self == nullptr) return IFACE_E_NOINTERFACE;
    if (iface::SameIid(iid, iface::kProcessEnum))
        return iface::HandOut(NewBusProcessEnum(static_cast<MainObject*>(self)->m_model), out);
    return IFACE_E_NOINTERFACE;
}

}  // namespace

IBusProcess* NewBusProcessInterface(WfBusProcess* process) {
    // Must be tested before construction, because the constructor asks the process for its life
    // token.
    if (process == nullptr) return nullptr;
    return new (std::nothrow) BusProcessObject(process);
}

IEnumBusProcess* NewBusProcessEnum(WfAppModel* model) {
    return new (std::nothrow) BusProcessEnum(model);
}

IQuarvin* NewMainInterface(WfAppModel* model) {
    return new (std::nothrow) MainObject(model);
}
