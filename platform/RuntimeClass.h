#pragma once
// Run-time class records: each class that takes part carries one record with
// its name and its base class's record, so that code can ask an object for
// its class, test it against a class (IsDerivedFrom along the base chain) and
// create an object from the name of its class.
//
// A record is made once per class, typically as a function-local static in
// the class's own ClassRecord() (so records of different files never depend
// on their order of construction). A class that can be created by name is
// registered with PF_REGISTER_CREATABLE in its .cpp file:
//
//     PF_REGISTER_CREATABLE(WfWorkflow, VObject)
//
// where the second name is the root class through which created objects are
// handed out (the class whose pointer CreateObject<Root> answers). Both
// classes provide `static const pf::RuntimeClass& ClassRecord()`.
#include <string_view>

namespace pf {

class RuntimeClass {
public:
    // `name` must outlive the record (a string literal); `base` is null for a
    // root class.
    RuntimeClass(const char* name, const RuntimeClass* base);
    RuntimeClass(const RuntimeClass&) = delete;
    RuntimeClass& operator=(const RuntimeClass&) = delete;

    const char* ClassName() const { return m_className; }
    const RuntimeClass* BaseClass() const { return m_baseClass; }

    // True when this record is `other` or one of its bases is.
    bool IsDerivedFrom(const RuntimeClass* other) const;

    // True when objects of this class can be created by name.
    bool IsCreatable() const;

    // The record of the class of that name (exact, case counts), or null.
    // Every record made so far is known; a class registered with
    // PF_REGISTER_CREATABLE is known from the start of the program.
    static const RuntimeClass* FromName(std::string_view name);

    // Creation, through the registration's factory; the answer is the new
    // object as a pointer to its root class, or null when the class is not
    // creatable. Use CreateObject<Root> below, which checks the root.
    void* CreateRaw(const RuntimeClass* root) const;

    // Called by PF_REGISTER_CREATABLE.
    static bool RegisterCreatable(const RuntimeClass* record, const RuntimeClass* root,
                                  void* (*factory)());

private:
    const char* m_className;
    const RuntimeClass* m_baseClass;
};

// A new object of the class named `name`, as a pointer to `Root`; null when
// no class of that name is registered as creatable through `Root`.
template <class Root>
Root* CreateObject(std::string_view name) {
    const RuntimeClass* record = RuntimeClass::FromName(name);
    if (record == nullptr) return nullptr;
    return static_cast<Root*>(record->CreateRaw(&Root::ClassRecord()));
}

}  // namespace pf

// The record of a class whose base already has a virtual
// `const pf::RuntimeClass* GetRuntimeClass() const`: put
// PF_DECLARE_CLASS_RECORD(Name) in the class and
// PF_IMPLEMENT_CLASS_RECORD(Name, Base) in its .cpp file. (A root class
// declares the virtual itself and implements it with
// PF_IMPLEMENT_ROOT_CLASS_RECORD(Name).)
#define PF_DECLARE_CLASS_RECORD(Name)                           \
public:                                                         \
    static const ::pf::RuntimeClass& ClassRecord();             \
    const ::pf::RuntimeClass* GetRuntimeClass() const override; \
                                                                \
private:

#define PF_IMPLEMENT_CLASS_RECORD(Name, Base)                                \
    const ::pf::RuntimeClass& Name::ClassRecord() {                          \
        static const ::pf::RuntimeClass record(#Name, &Base::ClassRecord()); \
        return record;                                                       \
    }                                                                        \
    const ::pf::RuntimeClass* Name::GetRuntimeClass() const {                \
        return &ClassRecord();                                               \
    }

#define PF_IMPLEMENT_ROOT_CLASS_RECORD(Name)                    \
    const ::pf::RuntimeClass& Name::ClassRecord() {             \
        static const ::pf::RuntimeClass record(#Name, nullptr); \
        return record;                                          \
    }                                                           \
    const ::pf::RuntimeClass* Name::GetRuntimeClass() const {   \
        return &ClassRecord();                                  \
    }

#define PF_CONCAT_INNER(a, b) a##b
#define PF_CONCAT(a, b) PF_CONCAT_INNER(a, b)

// Registers Name (default-constructible) for creation by class name, handed
// out as Root*. Put it at namespace scope in the .cpp of Name.
#define PF_REGISTER_CREATABLE(Name, Root)                                                   \
    namespace {                                                                             \
    const bool PF_CONCAT(kPfRegistered_, __LINE__) = ::pf::RuntimeClass::RegisterCreatable( \
        &Name::ClassRecord(), &Root::ClassRecord(),                                         \
        []() -> void* { return static_cast<Root*>(new Name()); });                          \
    }
