#pragma once
// A cursor object: one of the system's standard shapes or a cursor resource
// (CURSOR in a script), kept by its owner and shown on a window. A resource
// that cannot be read shows as the arrow, so a missing file never leaves a
// window without a cursor.
#include <memory>
#include <string>

#include "platform/Cursor.h"
#include "platform/Resources.h"

namespace pf {

class Cursor {
public:
    explicit Cursor(StdCursor shape) : m_shape(shape) {}
    // The cursor resource of that id; null when the scripts hold none.
    static std::unique_ptr<Cursor> Load(const ResId& id);

    StdCursor GetShape() const { return m_shape; }
    // The resource's id; empty for a standard shape.
    const ResId& GetId() const { return m_id; }
    // The resource file's bytes; empty for a standard shape.
    const std::string& GetBytes() const { return m_bytes; }

private:
    StdCursor m_shape = StdCursor::kArrow;
    ResId m_id;
    std::string m_bytes;
};

// The cursor shown over the window from now on.
void SetWindowCursor(Window& window, const Cursor& cursor);

}  // namespace pf
