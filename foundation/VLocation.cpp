/*
 * Defines the class record that places VLocation directly below VObject.
 */
#include "foundation/VLocation.h"

QUARVIN_IMPLEMENT_CLASS(VLocation, VObject)
