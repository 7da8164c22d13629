#pragma once
// The static control (labels, frames, etched lines) and what all controls
// share. Each control class wraps one kind; the dialog builder makes the
// object of the kind for every template control, so GetDlgItemAs<Edit>(id)
// finds the edit of a template. A page that wants its own behaviour for a
// template control subclasses it (Window::SubclassDlgItem).
#include <string_view>

#include "platform/Window.h"

namespace pf {

class Static : public Window {
public:
    bool Create(std::string_view text, uint32_t style, const Rect& rect, Window* parent,
                int id = dlgid::kStatic);
};

}  // namespace pf
