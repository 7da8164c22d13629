#include "MODEL/Process.h"
#include "fsm/FSM.h"
#include "tests/support/Helper.h"
#include "ProcessDouble.h"
