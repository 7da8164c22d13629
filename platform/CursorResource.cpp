#include "platform/CursorResource.h"

#include <QByteArray>
#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include "platform/Window_qt.h"

namespace pf {

std::unique_ptr<Cursor> Cursor::Load(const ResId& id) {
    const DataResource* resource = FindImage(ImageKind::Cursor, id);
    if (resource == nullptr) return nullptr;
    auto cursor = std::make_unique<Cursor>(StdCursor::kArrow);
    cursor->m_id = id;
    cursor->m_bytes = resource->bytes;
    return cursor;
}

void SetWindowCursor(Window& window, const Cursor& cursor) {
    QWidget* widget = WidgetOf(&window);
    if (widget == nullptr) return;
    const std::string& bytes = cursor.GetBytes();
    QPixmap picture;
    if (!bytes.empty() && picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                               static_cast<uint>(bytes.size()), "CUR")) {
        // The hot spot of the first image: bytes 10..13 of the file (the
        // directory entry's two 16-bit words, little-endian).
        int hotX = -1, hotY = -1;
        if (bytes.size() >= 14) {
            auto word = [&](size_t at) {
                return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                        (static_cast<unsigned char>(bytes[at + 1]) << 8));
            };
            hotX = word(10);
            hotY = word(12);
        }
        widget->setCursor(QCursor(picture, hotX, hotY));
        return;
    }
    SetWindowCursor(window, cursor.GetShape());
}

}  // namespace pf
