/*
 * Turns what ports draw over one recording context into a picture. Hooks on the context count the
 * ports that open and close, and the last close ends the recording: the enhanced form then writes
 * its file, the plain form keeps a Windows metafile, and the when-asked form leaves the records in
 * the context. The clipboard and placeable-file calls work on that result, so they must come after
 * the ports have closed.
 */
#include "mapview/MapMetafile.h"

#include <memory>

#include "mapview/MapView.h"
#include "platform/Clipboard.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/Gdi.h"
#include "platform/MetafilePlayer.h"
#include "platform/MetafileWriter.h"

namespace {

pf::Rect AreaOf(const VRectangle& area) {
    return area.GetRect();
}

}  // namespace

MapMetafile::MapMetafile(MapView* view, const std::string& fileName, VRectangle* bounds,
                         bool enhanced)
    : m_view(view),
      m_dc(pf::DC::CreateMetafile()),
      m_fileName(fileName),
      m_bounds(bounds),
      m_enhanced(enhanced) {
    m_dc->SetUseHooks([this] { Begin(); }, [this] { End(); });
}

MapMetafile::MapMetafile(MapView* view, bool whenAsked)
    : m_view(view), m_dc(pf::DC::CreateMetafile()), m_whenAsked(whenAsked) {
    m_dc->SetUseHooks([this] { Begin(); }, [this] { End(); });
}

MapMetafile::~MapMetafile() {
    // The hooks hold this object's address, so they go before its members do. The context is
    // already gone when HandToClipboard has given it away.
    if (m_dc) m_dc->SetUseHooks(nullptr, nullptr);
}

int32_t MapMetafile::Begin() {
    ++m_openCount;
    return 1;
}

void MapMetafile::End() {
    if (m_openCount <= 0) return;
    if (--m_openCount == 0) Close();
}

void MapMetafile::Close() {
    // A recording ends once: ports opened over the context later are still counted, but make no
    // second metafile or file.
    if (m_closed) return;
    m_closed = true;
    if (!m_enhanced && m_whenAsked) return;
    std::unique_ptr<pf::WindowsMetafile> metafile =
        pf::metawrite::ToWindowsMetafile(m_dc->Records());
    if (!m_enhanced) {
        m_metafile = std::move(metafile);
        return;
    }
    if (m_fileName.empty() || !metafile) return;
    // The bounds are read here and not in the constructor, so the caller's rectangle must live
    // until the last port closes and may be filled until then.
    const pf::Rect frame = m_bounds != nullptr ? AreaOf(*m_bounds) : pf::Rect{};
    const std::vector<uint8_t> bytes =
        pf::metawrite::EnhancedBytes(*metafile, frame, "Quarvin", "Metafile");
    m_fileWritten = pf::metawrite::WriteFileInPieces(m_fileName, bytes);
}

std::string MapMetafile::MakePicture(const VRectangle& area) const {
    if (!m_metafile) return {};
    return PictureOf(*m_metafile, AreaOf(area));
}

std::string MapMetafile::PictureOf(const pf::WindowsMetafile& metafile, const pf::Rect& r) {
    std::string bytes(pf::clipboard::kPictureRecordBytes, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    pf::PutU32(p, 7);  // isotropic
    // An area 200 by 100 map units gives extents of 5000 and 2500.
    pf::PutU32(p + 4, static_cast<uint32_t>((r.right - r.left) * 25));
    pf::PutU32(p + 8, static_cast<uint32_t>((r.bottom - r.top) * 25));
    const std::vector<uint8_t> bits = metafile.Bits();
    bytes.append(reinterpret_cast<const char*>(bits.data()), bits.size());
    return bytes;
}

int32_t MapMetafile::CopyToClipboard(pf::Window* owner, const VRectangle& area, bool emptyFirst) {
    if (!m_metafile) return 0;
    if (!pf::clipboard::Open(owner)) return 0;
    std::string picture = MakePicture(area);
    if (!picture.empty()) {
        if (emptyFirst) pf::clipboard::Empty();
        pf::clipboard::GiveData(pf::clipboard::kMetafilePicture, std::move(picture));
    }
    pf::clipboard::Close();
    return 1;
}

int32_t MapMetafile::HandToClipboard(pf::Window* owner, const VRectangle& area, bool emptyFirst) {
    if (!m_whenAsked || m_enhanced) return CopyToClipboard(owner, area, emptyFirst);
    // The clipboard is opened last, so a refusal for the other reasons leaves nothing to close. A
    // second call finds the context gone and answers 0.
    if (!m_closed || !m_dc || !pf::clipboard::Open(owner)) return 0;
    // The recording holds values only (no pens or fonts of the map's), so
    // it makes the picture of what was copied whenever it is asked.
    m_dc->SetUseHooks(nullptr, nullptr);
    std::shared_ptr<const pf::DC> recording(std::move(m_dc));
    const pf::Rect r = AreaOf(area);
    if (emptyFirst) pf::clipboard::Empty();
    // The closure holds the recording and a copy of the rectangle but not this object, which may
    // be destroyed before a reader asks.
    pf::clipboard::SetPictureWhenAsked([recording, r] {
        return PictureOf(*pf::metawrite::ToWindowsMetafile(recording->Records()), r);
    });
    pf::clipboard::Close();
    return 1;
}

uint16_t MapMetafile::HeaderChecksum(const uint16_t* words, int32_t count) {
    uint16_t sum = 0;
    // The words are combined by exclusive or: 0x1234 and 0x00FF give 0x12CB, and a count of 0
    // gives 0.
    for (int32_t i = 0; i < count; ++i) sum ^= words[i];
    return sum;
}

int32_t MapMetafile::WritePlaceable(const char* path, const VRectangle& area) {
    if (!m_metafile || path == nullptr) return 0;
    const int dpi = m_dc->GetDeviceCaps(pf::caps::kLogPixelsY);
    const pf::PlaceableHeader header =
        pf::metawrite::MakePlaceableHeader(AreaOf(area), static_cast<uint16_t>(dpi > 0 ? dpi : 96));
    std::vector<uint8_t> bytes = header.ToBytes();
    const std::vector<uint8_t> bits = m_metafile->Bits();
    bytes.insert(bytes.end(), bits.begin(), bits.end());
    return pf::metawrite::WriteFileInPieces(path, bytes) ? 1 : 0;
}
