#include "krl/Krl.h"
