/*
 * Gives the class layer its default behaviour: identity as equality, self-deletion and calls
 * through member pointers. Type questions start at the virtual GetRuntimeClass, so code written
 * here sees the record of the object's actual class; IsKindOfName then walks from it to the base
 * records until a name matches.
 */
#include "foundation/VObject.h"

#include <cstring>
#include <string_view>

const ::pf::RuntimeClass& VObject::ClassRecord() {
    // Built on the first call, so a derived record, which asks for its base's record while being
    // built, finds it ready whatever the start-up order. The null base ends the chain.
    static const ::pf::RuntimeClass record("VObject", nullptr);
    return record;
}

const ::pf::RuntimeClass* VObject::GetRuntimeClass() const {
    return &ClassRecord();
}

VObject::~VObject() = default;

const ::pf::RuntimeClass* VObject::GetClass() const {
    return GetRuntimeClass();
}

int32_t VObject::Free() {
    delete this;
    return 1;
}

int32_t VObject::Free(VObject* object) {
    if (object != nullptr) object->Free();
    return 1;
}

bool VObject::IsEqual(const VObject* other) const {
    return other == this;
}

int32_t VObject::Compare(const VObject* other) const {
    return other == this ? 0 : 1;
}

bool VObject::IsKindOf(const ::pf::RuntimeClass* record) const {
    return GetRuntimeClass()->IsDerivedFrom(record);
}

bool VObject::IsKindOfName(const char* name) const {
    if (name == nullptr) return false;
    std::string_view want(name);
    constexpr std::string_view kSuffix = "Cls";
    bool prefix =
        want.size() > kSuffix.size() && want.substr(want.size() - kSuffix.size()) == kSuffix;
    // "VOrdCls" becomes "VOrd", which matches "VOrdCollect"; plain "Cls" is not shortened and must
    // equal a whole class name.
    if (prefix) want.remove_suffix(kSuffix.size());
    // The chain is a handful of records; the bound only guards against a
    // record wrongly made its own base.
    int depth = 0;
    for (const ::pf::RuntimeClass* r = GetRuntimeClass(); r != nullptr && depth < 1000;
         r = r->BaseClass(), ++depth) {
        std::string_view cls(r->ClassName());
        if (prefix ? cls.substr(0, want.size()) == want : cls == want) return true;
    }
    return false;
}

int32_t VObject::Assign(const VObject& /*other*/) {
    return 1;
}

VObject::Arg VObject::Perform(Operation0 operation) {
    return operation != nullptr ? (this->*operation)() : 0;
}

VObject::Arg VObject::Perform(Operation1 operation, Arg a) {
    return operation != nullptr ? (this->*operation)(a) : 0;
}

VObject::Arg VObject::Perform(Operation2 operation, Arg a, Arg b) {
    return operation != nullptr ? (this->*operation)(a, b) : 0;
}

VObject::Arg VObject::Perform(Operation3 operation, Arg a, Arg b, Arg c) {
    return operation != nullptr ? (this->*operation)(a, b, c) : 0;
}
