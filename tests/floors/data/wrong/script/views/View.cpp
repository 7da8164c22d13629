// Uses the pages above it.
#include "pages/Page.h"
