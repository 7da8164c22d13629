#pragma once
#include "MODEL/Process.h"
