#include "MODEL/Process.h"

#include <vector>

#include "Local.h"
#include "fsm/FSM.h"
// A comment that names an include is not one:
// #include "app/Shell.h"
