// The tools at the top use what they need.
#include "MODEL/Process.h"
