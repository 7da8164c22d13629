// The pixels of a context written as a picture file, so tests and users can
// look at what was drawn.
#include <QImage>

#include "platform/DC.h"
#include "platform/DC_qt.h"
#include "platform/Text_qt.h"

namespace pf {

bool DC::SavePng(const std::string& path) const {
    const QImage* image = m_impl->Image();
    if (image == nullptr || image->isNull()) return false;
    return image->save(QString::fromStdString(ToNativePath(path)), "PNG");
}

}  // namespace pf
