#include "platform/CursorResource.h"

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QVariant>
#include <QWidget>
#include <map>
#include <mutex>

#include "platform/Window_qt.h"

namespace pf {

struct Cursor::Picture {
    QImage image;
    Point hotSpot;
    // Made when first shown (the screen exists by then).
    mutable QCursor shown;
    mutable bool made = false;
};

namespace {

// The widget property naming the resource cursor it shows.
constexpr const char* kShownCursor = "quarvinCursor";

int Word(const std::string& bytes, size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                            (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The first picture of a cursor file: a six-byte header (0, type 2, count)
// and a 16-byte entry per picture, whose words at 4 and 6 are the hot spot.
// Qt's icon reader reads the picture itself (its colour and mask bitmaps).
std::shared_ptr<const Cursor::Picture> ReadPicture(const std::string& bytes) {
    if (bytes.size() < 6 + 16 || Word(bytes, 0) != 0 || Word(bytes, 2) != 2 || Word(bytes, 4) < 1)
        return nullptr;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()), "CUR") ||
        image.isNull())
        return nullptr;
    auto picture = std::make_shared<Cursor::Picture>();
    picture->image = image.convertToFormat(QImage::Format_ARGB32);
    const int x = Word(bytes, 10), y = Word(bytes, 12);
    picture->hotSpot = Point{x < image.width() ? x : 0, y < image.height() ? y : 0};
    return picture;
}

// The pictures read, by their files' bytes: a program loads the same few
// cursors for every page and view that shows them. Locked, because a
// cursor may be loaded and asked about on the thread that makes a map's
// shapes.
std::shared_ptr<const Cursor::Picture> KeptPicture(const std::string& bytes) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const Cursor::Picture>> read;
    std::lock_guard<std::mutex> hold(lock);
    auto at = read.find(bytes);
    if (at == read.end()) at = read.emplace(bytes, ReadPicture(bytes)).first;
    return at->second;
}

}  // namespace

Cursor::Cursor(StdCursor shape) : m_shape(shape) {}
Cursor::~Cursor() = default;

std::unique_ptr<Cursor> Cursor::Load(const ResId& id) {
    const DataResource* resource = FindImage(ImageKind::Cursor, id);
    if (resource == nullptr) return nullptr;
    auto cursor = std::make_unique<Cursor>(StdCursor::kArrow);
    cursor->m_id = id;
    cursor->m_bytes = resource->bytes;
    return cursor;
}

const Cursor::Picture* Cursor::GetPicture() const {
    if (!m_read && !m_bytes.empty()) {
        m_picture = KeptPicture(m_bytes);
        m_read = true;
    }
    return m_picture.get();
}

Size Cursor::GetPictureSize() const {
    const Picture* picture = GetPicture();
    return picture != nullptr ? Size{picture->image.width(), picture->image.height()} : Size{};
}

Point Cursor::GetHotSpot() const {
    const Picture* picture = GetPicture();
    return picture != nullptr ? picture->hotSpot : Point{};
}

void SetWindowCursor(Window& window, const Cursor& cursor) {
    QWidget* widget = WidgetOf(&window);
    if (widget == nullptr) return;
    if (!cursor.HasPicture()) {
        SetWindowCursor(window, cursor.GetShape());
        return;
    }
    // The view sets its cursor at every move of the pointer: the same one
    // again changes nothing.
    const QString key = QString::fromStdString(cursor.GetId().ToString());
    if (widget->property(kShownCursor).toString() == key && widget->testAttribute(Qt::WA_SetCursor))
        return;
    const Cursor::Picture* picture = cursor.GetPicture();
    if (!picture->made) {
        picture->shown =
            QCursor(QPixmap::fromImage(picture->image), picture->hotSpot.x, picture->hotSpot.y);
        picture->made = true;
    }
    widget->setCursor(picture->shown);
    widget->setProperty(kShownCursor, key);
}

ResId GetWindowCursorId(const Window& window) {
    QWidget* widget = WidgetOf(&window);
    if (widget == nullptr) return ResId();
    const QString key = widget->property(kShownCursor).toString();
    if (key.isEmpty()) return ResId();
    bool number = false;
    const int n = key.toInt(&number);
    return number ? ResId(n) : ResId(key.toStdString());
}

}  // namespace pf
