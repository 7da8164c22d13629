/*
 * Cuts bitmaps into images of one fixed size and keeps them as ARGB32 in the order they were
 * added, so an index is a position in the vector. Create has to set the size first, because Add
 * answers -1 while the width is zero.
 */
#include "platform/ImageList.h"

#include "platform/Gdi_qt.h"
#include "platform/ImageList_qt.h"

namespace pf {

ImageList::ImageList() : m_impl(std::make_unique<ImageListImpl>()) {}
ImageList::~ImageList() = default;

bool ImageList::Create(int cx, int cy, unsigned, int, int) {
    if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256) return false;
    m_impl->cx = cx;
    m_impl->cy = cy;
    // A second Create drops the images held so far; a refused size leaves them as they were.
    m_impl->images.clear();
    return true;
}

namespace {
int AddSlices(ImageListImpl& list, const Bitmap& bitmap, const ColorRef* mask) {
    if (list.cx <= 0 || bitmap.IsNull()) return -1;
    const QImage& src = bitmap.Impl()->image;
    const int first = static_cast<int>(list.images.size());
    // Columns that fill no whole image are dropped: a width of 50 with cx 16 gives 3 slices and
    // leaves 2 columns. A bitmap narrower than one image still gives one slice.
    const int slices = std::max(1, src.width() / list.cx);
    for (int i = 0; i < slices; ++i) {
        QImage slice =
            src.copy(i * list.cx, 0, list.cx, list.cy).convertToFormat(QImage::Format_ARGB32);
        if (mask != nullptr) {
            // Alpha is masked off on both sides, so only the colour decides a match.
            const QRgb m = ToQRgb(*mask) & 0x00FFFFFF;
            for (int y = 0; y < slice.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(slice.scanLine(y));
                for (int x = 0; x < slice.width(); ++x)
                    if ((line[x] & 0x00FFFFFF) == m) line[x] = 0;
            }
        }
        list.images.push_back(slice);
    }
    return first;
}
}  // namespace

int ImageList::Add(const Bitmap& bitmap, ColorRef mask) {
    return AddSlices(*m_impl, bitmap, &mask);
}
int ImageList::Add(const Bitmap& bitmap) {
    return AddSlices(*m_impl, bitmap, nullptr);
}
int ImageList::GetImageCount() const {
    return static_cast<int>(m_impl->images.size());
}
Size ImageList::GetImageSize() const {
    return Size{m_impl->cx, m_impl->cy};
}

bool ImageList::Remove(int index) {
    if (index == -1) {
        m_impl->images.clear();
        return true;
    }
    if (index < 0 || index >= GetImageCount()) return false;
    // Later images move down by one, so indexes kept above this one must be lowered.
    m_impl->images.erase(m_impl->images.begin() + index);
    return true;
}

}  // namespace pf
