// Uses the shell above it.
#include "app/Shell.h"
