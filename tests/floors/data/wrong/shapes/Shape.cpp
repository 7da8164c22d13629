// Uses its neighbour on the same floor.
#include "script/Bridge.h"
