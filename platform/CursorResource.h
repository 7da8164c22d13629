#pragma once
// A cursor object: one of the system's standard shapes or a cursor resource
// (CURSOR in a script, a .cur file), kept by its owner and shown on a
// window. The file's picture is read when it is first needed (shown or
// asked about), once for every cursor loaded from the same file. A
// resource whose picture cannot be read shows as the arrow, so a damaged
// file never leaves a window without a cursor.
#include <memory>
#include <string>

#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Resources.h"

namespace pf {

class Cursor {
public:
    explicit Cursor(StdCursor shape);
    ~Cursor();
    Cursor(const Cursor&) = default;
    Cursor& operator=(const Cursor&) = default;
    // The cursor resource of that id; null when the scripts hold none.
    static std::unique_ptr<Cursor> Load(const ResId& id);

    StdCursor GetShape() const { return m_shape; }
    // The resource's id; empty for a standard shape.
    const ResId& GetId() const { return m_id; }
    // The resource file's bytes; empty for a standard shape.
    const std::string& GetBytes() const { return m_bytes; }
    // Whether the file's picture was read; the size of the picture and its
    // hot spot (the point that is the pointer's position).
    bool HasPicture() const { return GetPicture() != nullptr; }
    Size GetPictureSize() const;
    Point GetHotSpot() const;

    // The screen's cursor made from the file (for the platform's own files).
    struct Picture;
    const Picture* GetPicture() const;

private:
    StdCursor m_shape = StdCursor::kArrow;
    ResId m_id;
    std::string m_bytes;
    // Read from the bytes when first needed.
    mutable std::shared_ptr<const Picture> m_picture;
    mutable bool m_read = false;
};

// The cursor shown over the window from now on.
void SetWindowCursor(Window& window, const Cursor& cursor);
// The id of the cursor resource shown over the window now (the last one
// set); an empty id while a standard shape shows.
ResId GetWindowCursorId(const Window& window);

}  // namespace pf
