/*
 * Writes function, parameter and property descriptions to a tagged StorageSeq and reads them back.
 * Store and Load of a class form a pair that must agree on tag and value type for each field. A
 * FuncDesc nests its parts: the return description is stored as an object of its own, and the
 * parameters go into an inner sequence whose entries are handed to ParamDesc::Load one by one.
 */
#include "fsm/FuncDesc.h"

#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(ParamDesc, WfStorableObject)
QUARVIN_IMPLEMENT_CLASS(FuncDesc, WfStorableObject)
QUARVIN_IMPLEMENT_CLASS(PropDesc, WfStorableObject)

namespace {
// Tags identify the fields in stored records, so changing a number here cuts Load off from records
// already written with the old one.
constexpr int32_t kTagParamName = 5481;
constexpr int32_t kTagParamType = 5482;

constexpr int32_t kTagName = 5501;
constexpr int32_t kTagReturn = 5502;
constexpr int32_t kTagIsSub = 5503;
constexpr int32_t kTagParams = 5504;
constexpr int32_t kTagParam = 5505;
constexpr int32_t kTagAlias = 5513;
constexpr int32_t kTagLibrary = 5514;
constexpr int32_t kTagError = 5515;

constexpr int32_t kTagFirstText = 5602;
constexpr int32_t kTagSecondText = 5603;
constexpr int32_t kTagFirstValue = 5604;
constexpr int32_t kTagSecondValue = 5605;
}  // namespace

// ------------------------------------------------------------- ParamDesc

ParamDesc::ParamDesc(const char* name, const char* type)
    : name(name != nullptr ? name : ""), type(type != nullptr ? type : "") {}

ParamDesc::~ParamDesc() = default;

void ParamDesc::Store(StorageSeq* seq) {
    seq->SetId(kSequenceId);
    seq->PutString(name, kTagParamName);
    seq->PutString(type, kTagParamType);
}

int32_t ParamDesc::Load(StorageSeq* seq) {
    seq->GetString(name, kTagParamName);
    seq->GetString(type, kTagParamType);
    return 1;
}

// -------------------------------------------------------------- FuncDesc

FuncDesc::~FuncDesc() = default;

// Copies the two texts into the member, so the caller keeps its own object.
void FuncDesc::SetReturn(const ParamDesc& description) {
    returnDesc.name = description.name;
    returnDesc.type = description.type;
}

// A null is dropped without taking an index, so later parameters stay contiguous.
void FuncDesc::AddParam(ParamDesc* param) {
    if (param != nullptr) params.Add(param);
}

// Indexes are zero-based; with two parameters, 0 and 1 answer an entry, while -1 and 2 answer
// null.
ParamDesc* FuncDesc::GetParam(int32_t index) const {
    if (index < 0 || index >= params.GetCount()) return nullptr;
    return params.At(index);
}

void FuncDesc::Store(StorageSeq* seq) {
    seq->SetId(kSequenceId);
    seq->PutString(name, kTagName);
    seq->PutString(alias, kTagAlias);
    seq->PutString(library, kTagLibrary);
    seq->PutShort(error, kTagError);
    seq->PutShort(isSub, kTagIsSub);
    seq->PutObject(&returnDesc, kTagReturn);
    // The list is written only when there are parameters: two give one 5504 field holding two 5505
    // entries, none gives no 5504 field at all.
    if (params.GetCount() > 0) {
        StorageSeq* list = seq->NewSequence();
        for (int32_t i = 0; i < params.GetCount(); ++i) {
            list->PutObject(GetParam(i), kTagParam);
        }
        seq->PutSeq(list, kTagParams);
    }
}

// Parameters are appended to those already held, in the order GetAll delivers them. The result is
// 1 whichever fields were found.
int32_t FuncDesc::Load(StorageSeq* seq) {
    seq->GetString(name, kTagName);
    seq->GetString(alias, kTagAlias);
    seq->GetString(library, kTagLibrary);
    seq->GetShort(error, kTagError);
    int16_t sub = 0;
    // Read through a local so that isSub becomes 0, whatever it held before, when GetShort reports
    // failure.
    isSub = seq->GetShort(sub, kTagIsSub) ? sub : 0;
    seq->GetObject(&returnDesc, kTagReturn);
    if (StorageSeq* list = seq->GetSeq(kTagParams)) {
        VOrdCollect found;
        list->GetAll(found, kTagParam);
        for (int32_t i = 0; i < found.GetCount(); ++i) {
            VObject* object = found.At(i);
            // Entries that are not sequences are skipped; the kind test is what makes the
            // static_cast below valid.
            if (object == nullptr || !object->IsKindOf(QUARVIN_CLASS(StorageSeq))) continue;
            auto* param = new ParamDesc();
            param->Load(static_cast<StorageSeq*>(object));
            params.Add(param);
        }
        found.RemoveAll();
    }
    return 1;
}

// -------------------------------------------------------------- PropDesc

PropDesc::PropDesc(const char* firstText, const char* secondText, int16_t firstValue,
                   int16_t secondValue)
    : firstText(firstText != nullptr ? firstText : ""),
      secondText(secondText != nullptr ? secondText : ""),
      firstValue(firstValue),
      secondValue(secondValue) {}

PropDesc::~PropDesc() = default;

void PropDesc::Store(StorageSeq* seq) {
    seq->SetId(kSequenceId);
    seq->PutString(firstText, kTagFirstText);
    seq->PutString(secondText, kTagSecondText);
    seq->PutShort(firstValue, kTagFirstValue);
    seq->PutShort(secondValue, kTagSecondValue);
}

// Like the other Load methods here, answers 1 without looking at the results of the reads.
int32_t PropDesc::Load(StorageSeq* seq) {
    seq->GetString(firstText, kTagFirstText);
    seq->GetString(secondText, kTagSecondText);
    seq->GetShort(firstValue, kTagFirstValue);
    seq->GetShort(secondValue, kTagSecondValue);
    return 1;
}
