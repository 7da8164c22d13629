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
    ~BusProcessObject() = default;
    WfBusProcess* Live() const { return m_life.Alive() ? m_process : nullptr; }

    WfBusProcess* m_process;  // not owned
    iface::Life m_life;
    uint32_t m_count = 0;
};

const IBusProcessTable kProcessTable = {
    BusProcessObject::QueryInterface,
    BusProcessObject::AddRef,
    BusProcessObject::Release,
    BusProcessObject::GetName,
};

// ------------------------------------------- the top-level workflows

class WorkflowEnum : public IfaceEnum {
public:
    WorkflowEnum(std::unique_ptr<VOrdCollect> workflows, iface::Life life);
    WorkflowEnum(const WorkflowEnum&) = delete;
    WorkflowEnum& operator=(const WorkflowEnum&) = delete;

    static int32_t QueryInterface(IfaceEnum* self, const IfaceIid* iid, void** out) {
        return iface::Access::QuerySelf<WorkflowEnum>(self, iid, iface::kWorkflowEnum, out)
                   ? IFACE_S_OK
                   : IFACE_E_NOINTERFACE;
    }
    static uint32_t AddRef(IfaceEnum* self) { return iface::Access::AddRef<WorkflowEnum>(self); }
    static uint32_t Release(IfaceEnum* self) {
        return iface::Access::Release<WorkflowEnum>(self);
    }
    static int32_t Next(IfaceEnum* self, uint32_t count, void** array, uint32_t* fetched);
    static int32_t Skip(IfaceEnum* self, uint32_t count);
    static int32_t Reset(IfaceEnum* self);

private:
    friend struct iface::Access;
    ~WorkflowEnum() = default;

    // The collection is the enumerator's; the workflows are the process's.
    std::unique_ptr<VOrdCollect> m_workflows;
    iface::Life m_life;
    uint32_t m_count = 0;
    uint32_t m_total = 0;
    uint32_t m_cursor = 0;
};

const IfaceEnumTable kWorkflowEnumTable = {
    WorkflowEnum::QueryInterface, WorkflowEnum::AddRef, WorkflowEnum::Release,
    WorkflowEnum::Next,           WorkflowEnum::Skip,   WorkflowEnum::Reset,
};

// ---------------------------------------------------- the open processes

class BusProcessEnum : public IfaceEnum {
public:
    explicit BusProcessEnum(WfAppModel* model);
    BusProcessEnum(const BusProcessEnum&) = delete;
    BusProcessEnum& operator=(const BusProcessEnum&) = delete;

    static int32_t QueryInterface(IfaceEnum* self, const IfaceIid* iid, void** out) {
        return iface::Access::QuerySelf<BusProcessEnum>(self, iid, iface::kProcessEnum, out)
                   ? IFACE_S_OK
                   : IFACE_E_NOINTERFACE;
    }
    static uint32_t AddRef(IfaceEnum* self) { return iface::Access::AddRef<BusProcessEnum>(self); }
    static uint32_t Release(IfaceEnum* self) {
        return iface::Access::Release<BusProcessEnum>(self);
    }
    static int32_t Next(IfaceEnum* self, uint32_t count, void** array, uint32_t* fetched);
    static int32_t Skip(IfaceEnum* self, uint32_t count);
    static int32_t Reset(IfaceEnum* self);

private:
    friend struct iface::Access;
    ~BusProcessEnum() = default;

    WfAppModel* m_model;  // not owned
    uint32_t m_count = 0;
    uint32_t m_total = 0;
    uint32_t m_cursor = 0;
};

const IfaceEnumTable kProcessEnumTable = {
    BusProcessEnum::QueryInterface, BusProcessEnum::AddRef, BusProcessEnum::Release,
    BusProcessEnum::Next,           BusProcessEnum::Skip,   BusProcessEnum::Reset,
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
    if (iface::Access::QuerySelf<BusProcessObject>(self, iid, iface::kBusProcess, out))
        return IFACE_S_OK;
    if (out == nullptr || self == nullptr) return IFACE_E_NOINTERFACE;
    const auto* object = static_cast<BusProcessObject*>(self);
    WfBusProcess* process = object->Live();
    if (process == nullptr) return IFACE_E_NOINTERFACE;
    if (iface::SameIid(iid, iface::kObjectList)) {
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
        std::unique_ptr<VOrdCollect> workflows = process->GetWorkflows();
        if (workflows == nullptr) return IFACE_E_NOINTERFACE;
        IfaceEnum* list = new (std::nothrow) WorkflowEnum(std::move(workflows), object->m_life);
        return iface::HandOut(list, out);
    }
    return IFACE_E_NOINTERFACE;
}

int32_t BusProcessObject::GetName(IBusProcess* self, char* buffer, uint32_t size) {
    WfBusProcess* process = self != nullptr ? static_cast<BusProcessObject*>(self)->Live() : nullptr;
    iface::CopyText(buffer, size, process != nullptr ? process->GetName().GetText() : "");
    return IFACE_S_OK;
}

WorkflowEnum::WorkflowEnum(std::unique_ptr<VOrdCollect> workflows, iface::Life life)
    : IfaceEnum{&kWorkflowEnumTable}, m_workflows(std::move(workflows)), m_life(std::move(life)) {
    m_total = static_cast<uint32_t>(std::max(m_workflows->GetCount(), 0));
}

int32_t WorkflowEnum::Next(IfaceEnum* self, uint32_t count, void** array, uint32_t* fetched) {
    if (self == nullptr) {
        if (fetched != nullptr) *fetched = 0;
        return IFACE_S_FALSE;
    }
    auto* object = static_cast<WorkflowEnum*>(self);
    const uint32_t end = object->m_life.Alive() ? object->m_total : 0;
    return iface::NextElements(object->m_cursor, end, count, array, fetched,
                               [object](uint32_t at) -> void* {
                                   auto* workflow = static_cast<WfWorkflow*>(
                                       object->m_workflows->At(static_cast<int32_t>(at)));
                                   WorkflowRef* ref = new (std::nothrow)
                                       WorkflowRefObject(workflow, object->m_life);
                                   return ref;
                               });
}

int32_t WorkflowEnum::Skip(IfaceEnum* self, uint32_t count) {
    if (self == nullptr) return IFACE_S_FALSE;
    auto* object = static_cast<WorkflowEnum*>(self);
    return iface::SkipElements(object->m_cursor, object->m_total, count);
}

int32_t WorkflowEnum::Reset(IfaceEnum* self) {
    if (self != nullptr) static_cast<WorkflowEnum*>(self)->m_cursor = 0;
    return IFACE_S_OK;
}

BusProcessEnum::BusProcessEnum(WfAppModel* model)
    : IfaceEnum{&kProcessEnumTable}, m_model(model) {
    if (m_model != nullptr)
        m_total = static_cast<uint32_t>(std::max(m_model->GetOpenProcessCount(), 0));
}

int32_t BusProcessEnum::Next(IfaceEnum* self, uint32_t count, void** array, uint32_t* fetched) {
    if (self == nullptr) {
        if (fetched != nullptr) *fetched = 0;
        return IFACE_S_FALSE;
    }
    auto* object = static_cast<BusProcessEnum*>(self);
    // A process closed since the total was taken shortens the list: never
    // read past its end as it is now.
    const uint32_t now =
        object->m_model != nullptr
            ? static_cast<uint32_t>(std::max(object->m_model->GetOpenProcessCount(), 0))
            : 0;
    return iface::NextElements(object->m_cursor, std::min(object->m_total, now), count, array,
                               fetched, [object](uint32_t at) -> void* {
                                   return NewBusProcessInterface(object->m_model->GetOpenProcessAt(
                                       static_cast<int32_t>(at)));
                               });
}

int32_t BusProcessEnum::Skip(IfaceEnum* self, uint32_t count) {
    if (self == nullptr) return IFACE_S_FALSE;
    auto* object = static_cast<BusProcessEnum*>(self);
    return iface::SkipElements(object->m_cursor, object->m_total, count);
}

int32_t BusProcessEnum::Reset(IfaceEnum* self) {
    if (self != nullptr) static_cast<BusProcessEnum*>(self)->m_cursor = 0;
    return IFACE_S_OK;
}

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
    if (process == nullptr) return nullptr;
    return new (std::nothrow) BusProcessObject(process);
}

IEnumBusProcess* NewBusProcessEnum(WfAppModel* model) {
    return new (std::nothrow) BusProcessEnum(model);
}

IQuarvin* NewMainInterface(WfAppModel* model) {
    return new (std::nothrow) MainObject(model);
}
