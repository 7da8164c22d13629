#pragma once
// The images of an image list, for the platform's own files.
#include <QImage>
#include <vector>

#include "platform/ImageList.h"

namespace pf {

struct ImageListImpl {
    int cx = 0;
    int cy = 0;
    std::vector<QImage> images;  // ARGB32, transparent where the mask colour was
};

}  // namespace pf
