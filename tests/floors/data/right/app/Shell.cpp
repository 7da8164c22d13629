// The shell may use every floor below it.
#include "common/Helpers.h"
#include "script/views/View.h"
#include "MODEL/Process.h"
