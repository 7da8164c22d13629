#pragma once
// Writers of the pictures a recording context saw: the Windows metafile
// (plain and placeable) and the enhanced metafile.
//
// The recorder keeps calls the Windows form has no record for (formatted
// text, rectangle fills and frames, pattern blits, regions); the writer
// turns them into the records that draw the same: text lines of their own,
// filled rectangles with a brush and an empty pen made for them. Clipping
// regions in device units and inversions are left out (a picture has no
// device and no selection marks).
//
// The enhanced form is written from the Windows records, one enhanced
// record for each, so both forms show the same picture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Metafile.h"
#include "platform/MetafilePlayer.h"

namespace pf::metawrite {

// The records of a recording context as a Windows metafile.
std::unique_ptr<WindowsMetafile> ToWindowsMetafile(const std::vector<MetaRecord>& records);

// The placeable header for the area (logical units) with its checksum.
PlaceableHeader MakePlaceableHeader(const Rect& area, uint16_t unitsPerInch);

// The pieces a long block is written in: at most 64000 bytes each, the
// last one holding the rest.
constexpr size_t kPieceBytes = 64000;
std::vector<size_t> PieceSizes(size_t total);

// Writes the bytes to a new file (replacing one that exists) in pieces;
// false when the file cannot be created or any piece is not written whole.
bool WriteFileInPieces(const std::string& path, const std::vector<uint8_t>& bytes);

// The enhanced metafile of the Windows records: header (with the
// description, two texts each ended by a zero), the records, the end
// record. The frame is the picture's area in logical units, taken as
// screen pixels at 96 per inch.
std::vector<uint8_t> EnhancedBytes(const WindowsMetafile& metafile, const Rect& frame,
                                   const std::string& application, const std::string& picture);

// Enhanced record types the writer uses (for readers and tests).
namespace emr {
constexpr uint32_t kHeader = 1;
constexpr uint32_t kEof = 14;
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
}  // namespace emr

}  // namespace pf::metawrite
