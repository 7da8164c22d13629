/*
 * Gives storable objects neutral defaults: storing writes nothing, and loading reads nothing and
 * reports 1.
 */
#include "foundation/WfStorableObject.h"

QUARVIN_IMPLEMENT_CLASS(WfStorableObject, VObject)

WfStorableObject::~WfStorableObject() = default;

int32_t WfStorableObject::Free() {
    delete this;
    return 1;
}

void WfStorableObject::Store(StorageSeq*) {}

int32_t WfStorableObject::Load(StorageSeq*) {
    return 1;
}
