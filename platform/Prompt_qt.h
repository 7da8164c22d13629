#pragma once
// How the prompt service finds the Qt widget of an owner window. The window
// layer registers its resolver once; without one (or for a null owner) the
// application's active window is the parent.
#include <QWidget>

namespace pf {

class Window;
using WindowWidgetResolver = QWidget* (*)(Window* window);
void SetWindowWidgetResolver(WindowWidgetResolver resolver);

// Converts a "name|pattern|" filter into Qt's filter strings, one per pair.
QStringList ToQtNameFilters(std::string_view filter);

}  // namespace pf
