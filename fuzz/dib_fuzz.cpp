// The bitmap readers on arbitrary bytes: as a bitmap file, as one packed
// block, and split into header and rows at a point the input chooses. Whatever
// is accepted is turned into a device bitmap and written back, and must read
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Dib.h"

static void Check(const pf::Dib& dib) {
    pf::Bitmap bmp = pf::DibToBitmap(dib);
    (void)bmp.GetPixel(0, 0);
    std::vector<uint8_t> file = dib.FileBytes();
    pf::Dib again;
    if (pf::ReadBitmapFile(file.data(), file.size(), again) != pf::DibError::kNone) std::abort();
    if (again.FileBytes() != file) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::Dib dib;
    if (pf::ReadBitmapFile(data, size, dib) == pf::DibError::kNone) Check(dib);
    if (pf::ReadPackedDib(data, size, dib) == pf::DibError::kNone) Check(dib);
    if (size > 2) {
        size_t split = (static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8)) % size;
        const uint8_t* rest = data + 2;
        size_t restSize = size - 2;
        if (split > restSize) split = restSize;
        if (pf::ReadDib(rest, split, rest + split, restSize - split, dib) == pf::DibError::kNone)
            Check(dib);
    }
    return 0;
}
