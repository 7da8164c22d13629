#pragma once
// A list of small images of one size (16 by 16 for trees), added from
// bitmaps: a bitmap wider than one image adds one image per slice.
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Gdi.h"

namespace pf {

struct ImageListImpl;

class ImageList {
public:
    ImageList();
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // `initial` and `grow` size the storage only; false for a bad size.
    bool Create(int cx, int cy, unsigned flags = 0, int initial = 0, int grow = 0);
    // Adds the slices of the bitmap; pixels of `mask` colour become
    // transparent when a mask colour is given. Answers the first new index,
    // or -1.
    int Add(const Bitmap& bitmap, ColorRef mask);
    int Add(const Bitmap& bitmap);
    int GetImageCount() const;
    Size GetImageSize() const;
    bool Remove(int index);  // -1: all

    ImageListImpl& Impl() const { return *m_impl; }

private:
    std::unique_ptr<ImageListImpl> m_impl;
};

}  // namespace pf
