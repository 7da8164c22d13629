// Uses platform from inside.
#include "platform/Window_qt.h"
