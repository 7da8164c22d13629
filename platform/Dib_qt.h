#pragma once
// DIBs from Qt images, for the recording context.
#include <QImage>
#include <cstdint>
#include <vector>

namespace pf {

// The image as a packed 24-bit DIB (header followed by rows, bottom first).
std::vector<uint8_t> PackedDib24FromImage(const QImage& image);

}  // namespace pf
