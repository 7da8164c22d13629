// Reaches up to the model.
#pragma once
#include "MODEL/WfBusProcess.h"
