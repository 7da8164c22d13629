// Reaches up through a relative path.
#include "../app/common/Helpers.h"
