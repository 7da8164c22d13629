// Tests the object layer through the model.
#include "MODEL/WfBusProcess.h"
#include "foundation/Bad.h"
