#pragma once
// The image behind a surface, for the windows that show it.
#include <QImage>

#include "platform/Surface.h"

namespace pf {

struct SurfaceImpl {
    QImage image;  // Format_RGB32
    Surface::InvalidateCallback onInvalidate;
};

inline QImage& SurfaceImage(Surface& surface) {
    return surface.Impl().image;
}
inline const QImage& SurfaceImage(const Surface& surface) {
    return surface.Impl().image;
}

}  // namespace pf
