// Draws with Qt outside platform.
#include <QWidget>
#include "foundation/Bad.h"
