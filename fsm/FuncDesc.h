#pragma once
// Small stored descriptions of callable things and their data:
// - ParamDesc: one parameter (or the return value) of a procedure, its name
//   and its type as written in BASIC ("Integer", "String").
// - FuncDesc: one procedure scripts can call: an external procedure of a
//   "Declare" statement (name, "Lib", "Alias", parameters, return type) or
//   one the designer creates in the script view.
// - PropDesc: two texts and two 16-bit values that an embedded component
//   keeps and stores for its library, unchanged.

#include <cstdint>

#include "foundation/WfStorableObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"

class StorageSeq;

class ParamDesc : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(ParamDesc)

public:
    static constexpr int16_t kSequenceId = 5480;

    ParamDesc() = default;
    ParamDesc(const char* name, const char* type);
    ~ParamDesc() override;

    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    VString name;  // empty for a return value
    VString type;
};

class FuncDesc : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(FuncDesc)

public:
    static constexpr int16_t kSequenceId = 5500;

    FuncDesc() = default;
    ~FuncDesc() override;
    FuncDesc(const FuncDesc&) = delete;
    FuncDesc& operator=(const FuncDesc&) = delete;

    // Copies name and type of the description; the argument stays the
    // caller's.
    void SetReturn(const ParamDesc& description);
    // Takes the parameter description over, at the end of the list.
    void AddParam(ParamDesc* param);
    int32_t GetParamCount() const { return params.GetCount(); }
    // Null outside 0..count-1.
    ParamDesc* GetParam(int32_t index) const;

    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    VString name;
    VString alias;         // the text after "Alias"
    VString library;       // the text after "Lib"
    int32_t isSub = 0;     // 1 for a Sub, 0 for a Function
    VOwnedCollect<ParamDesc> params;  // in declaration order
    ParamDesc returnDesc;  // type only
    int16_t error = 0;     // non-zero: the declaration could not be read completely
};

class PropDesc : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(PropDesc)

public:
    static constexpr int16_t kSequenceId = 5601;

    PropDesc() = default;
    PropDesc(const char* firstText, const char* secondText, int16_t firstValue,
             int16_t secondValue);
    ~PropDesc() override;

    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    VString firstText;
    VString secondText;
    int16_t firstValue = 0;
    int16_t secondValue = 0;
};
