#pragma once
#include "foundation/VObject.h"
