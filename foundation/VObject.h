#pragma once
// The root of the system's own class layer. Every foundation class and most
// model classes derive from it and inherit its identity, equality,
// comparison and self-deletion operations, on which the collections rely.
//
// Each class carries a run-time class record (its name and its base's
// record), declared with QUARVIN_DECLARE_CLASS in the class and defined with
// QUARVIN_IMPLEMENT_CLASS in its .cpp file.

#include <cstdint>

#include "platform/RuntimeClass.h"

class VObject;

// Declares the class record of a class derived from VObject and the
// override that answers it.
#define QUARVIN_DECLARE_CLASS(Name)                             \
public:                                                         \
    static const ::pf::RuntimeClass& ClassRecord();             \
    const ::pf::RuntimeClass* GetRuntimeClass() const override; \
                                                                \
private:

// Defines the record of Name, whose base class is Base.
#define QUARVIN_IMPLEMENT_CLASS(Name, Base)                                  \
    const ::pf::RuntimeClass& Name::ClassRecord() {                          \
        static const ::pf::RuntimeClass record(#Name, &Base::ClassRecord()); \
        return record;                                                       \
    }                                                                        \
    const ::pf::RuntimeClass* Name::GetRuntimeClass() const {                \
        return &ClassRecord();                                               \
    }

// The record of a class, for IsKindOf.
#define QUARVIN_CLASS(Name) (&Name::ClassRecord())

class VObject {
public:
    // Arguments and results of Perform: wide enough for the 32-bit values the
    // operations take and for an object pointer.
    using Arg = std::intptr_t;
    using Operation0 = Arg (VObject::*)();
    using Operation1 = Arg (VObject::*)(Arg);
    using Operation2 = Arg (VObject::*)(Arg, Arg);
    using Operation3 = Arg (VObject::*)(Arg, Arg, Arg);

    VObject() = default;
    VObject(const VObject&) = default;
    VObject& operator=(const VObject&) = default;
    virtual ~VObject();

    static const ::pf::RuntimeClass& ClassRecord();
    virtual const ::pf::RuntimeClass* GetRuntimeClass() const;
    // The same record as GetRuntimeClass.
    virtual const ::pf::RuntimeClass* GetClass() const;

    // Deletes the object through its virtual destructor and answers 1.
    virtual int32_t Free();
    // The same for an object that may be null: no object does nothing and
    // also answers 1.
    static int32_t Free(VObject* object);
    // Identity: true only for this very object.
    virtual bool IsEqual(const VObject* other) const;
    // 0 for this very object, 1 for any other.
    virtual int32_t Compare(const VObject* other) const;

    // True when the object's class or one of its bases is that class.
    bool IsKindOf(const ::pf::RuntimeClass* record) const;
    // True when the name of the object's class, or of one of its bases,
    // matches. A name longer than three characters that ends in "Cls"
    // matches every class whose name begins with the characters before that
    // ending; any other name must be equal. Case counts.
    bool IsKindOfName(const char* name) const;

    // Assignment at the root: copies nothing and answers 1. A derived
    // class's assignment calls it before it copies its own fields.
    int32_t Assign(const VObject& other);

    // Calls a member operation of this object with zero to three arguments
    // and answers its result; a null operation answers 0. The operation must
    // belong to the object's class or one of its bases (see Operation()).
    Arg Perform(Operation0 operation);
    Arg Perform(Operation1 operation, Arg a);
    Arg Perform(Operation2 operation, Arg a, Arg b);
    Arg Perform(Operation3 operation, Arg a, Arg b, Arg c);

    // Turns a member operation of a derived class into one that Perform and
    // the collections' ForEach accept: VObject::Operation(&VPort::OnPenGone).
    template <class C>
    static Operation0 Operation(Arg (C::*op)()) {
        return static_cast<Operation0>(op);
    }
    template <class C>
    static Operation1 Operation(Arg (C::*op)(Arg)) {
        return static_cast<Operation1>(op);
    }
    template <class C>
    static Operation2 Operation(Arg (C::*op)(Arg, Arg)) {
        return static_cast<Operation2>(op);
    }
    template <class C>
    static Operation3 Operation(Arg (C::*op)(Arg, Arg, Arg)) {
        return static_cast<Operation3>(op);
    }
};
