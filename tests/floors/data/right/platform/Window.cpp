#include "platform/Window_qt.h"

#include <QWidget>
