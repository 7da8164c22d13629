#include "MODEL/BusProcessInterface.h"

#include <cstring>
#include <new>

#include "MODEL/WfBusProcess.h"

bool operator==(const InterfaceId& a, const InterfaceId& b) {
    return std::memcmp(&a, &b, sizeof(InterfaceId)) == 0;
}

namespace {

class BusProcessObject final : public IBusProcess {
public:
    explicit BusProcessObject(WfBusProcess* process) : m_process(process) {}

    int32_t QueryInterface(const InterfaceId* id, void** out) override {
        if (out == nullptr) return kENoInterface;
        *out = nullptr;
        if (id == nullptr) return kENoInterface;
        if (*id == iid::kBusProcess || *id == iid::kUnknown) {
            *out = static_cast<IBusProcess*>(this);
            AddRef();
            return kSOk;
        }
        // The enumerators of the process's data items, roles and workflows
        // are not handed out by this object.
        return kENoInterface;
    }
    uint32_t AddRef() override { return ++m_references; }
    uint32_t Release() override {
        if (m_references == 0) return 0;
        if (--m_references == 0) {
            delete this;
            return 0;
        }
        return m_references;
    }
    int32_t GetName(char* buffer, int32_t size) override {
        if (buffer == nullptr || size <= 0) return kSFalse;
        const std::string& name = m_process->GetName().Str();
        const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, name.data(), n);
        buffer[n] = '\0';
        return kSOk;
    }

private:
    ~BusProcessObject() = default;
    WfBusProcess* m_process;
    uint32_t m_references = 0;
};

}  // namespace

IBusProcess* NewBusProcessInterface(WfBusProcess* process) {
    if (process == nullptr) return nullptr;
    return new (std::nothrow) BusProcessObject(process);
}
