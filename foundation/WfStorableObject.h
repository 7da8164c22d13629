#pragma once
// The base of every object of the process model that is written to and read
// from the item stream: the business process, every map element, roles,
// participants, cycle times and the other records. Each stored class writes
// its base class's tags first and then its own into the one sequence it is
// given, and reads them back by tag, so the order of the items inside a
// record carries no meaning.

#include <cstdint>

#include "foundation/VObject.h"

class StorageSeq;

class WfStorableObject : public VObject {
    QUARVIN_DECLARE_CLASS(WfStorableObject)

public:
    WfStorableObject() = default;
    WfStorableObject(const WfStorableObject&) = default;
    WfStorableObject& operator=(const WfStorableObject&) = default;
    ~WfStorableObject() override;

    int32_t Free() override;

    // Writes the object's record into the sequence. Nothing in the base.
    virtual void Store(StorageSeq* seq);
    // Reads the record back; a tag that is absent leaves its field as it
    // is. Nothing in the base; answers 1 unless a class says otherwise.
    virtual int32_t Load(StorageSeq* seq);
};
