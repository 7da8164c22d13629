// Uses another library, found on the extlib include root.
#include "wfpn/Wfpn.h"
