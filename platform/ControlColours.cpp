/*
 * Sets a control's text colour through its widget's palette; a control without a widget is left
 * alone.
 */
#include "platform/ControlColours.h"

#include <QPalette>
#include <QWidget>

#include "platform/Gdi_qt.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace pf {

void SetControlTextColor(Window& control, ColorRef color) {
    HostBase* host = control.Host();
    if (host == nullptr || host->Widget() == nullptr) return;
    QWidget* widget = host->Widget();
    QPalette palette = widget->palette();
    const QColor c = ToQColor(color);
    // The Disabled group is left out, so a disabled control keeps its greyed text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, c);
        palette.setColor(group, QPalette::Text, c);
    }
    widget->setPalette(palette);
    widget->update();
}

}  // namespace pf
