#include "platform/RuntimeClass.h"

#include <map>
#include <string>

namespace pf {
namespace {

struct Creator {
    const RuntimeClass* root = nullptr;
    void* (*factory)() = nullptr;
};

// Built on first use: records are made during static initialisation of other
// files, in an order no one controls.
std::map<std::string, const RuntimeClass*, std::less<>>& Records() {
    static auto* records = new std::map<std::string, const RuntimeClass*, std::less<>>();
    return *records;
}

std::map<const RuntimeClass*, Creator>& Creators() {
    static auto* creators = new std::map<const RuntimeClass*, Creator>();
    return *creators;
}

}  // namespace

RuntimeClass::RuntimeClass(const char* name, const RuntimeClass* base)
    : m_className(name != nullptr ? name : ""), m_baseClass(base) {
    // The first record of a name stays the one found by name.
    Records().emplace(m_className, this);
}

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const {
    if (other == nullptr) return false;
    // The chain is short; the bound only guards against a record that was
    // (wrongly) made its own base somewhere up the chain.
    int depth = 0;
    for (const RuntimeClass* r = this; r != nullptr && depth < 1000; r = r->m_baseClass, ++depth) {
        if (r == other) return true;
    }
    return false;
}

bool RuntimeClass::IsCreatable() const {
    return Creators().count(this) != 0;
}

const RuntimeClass* RuntimeClass::FromName(std::string_view name) {
    auto& records = Records();
    auto it = records.find(name);
    return it == records.end() ? nullptr : it->second;
}

void* RuntimeClass::CreateRaw(const RuntimeClass* root) const {
    auto it = Creators().find(this);
    if (it == Creators().end() || it->second.root != root) return nullptr;
    return it->second.factory();
}

bool RuntimeClass::RegisterCreatable(const RuntimeClass* record, const RuntimeClass* root,
                                     void* (*factory)()) {
    if (record == nullptr || root == nullptr || factory == nullptr) return false;
    if (!record->IsDerivedFrom(root)) return false;
    Creators()[record] = Creator{root, factory};
    return true;
}

}  // namespace pf
