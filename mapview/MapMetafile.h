#pragma once
// The context a map is recorded into as a picture, in one of three forms:
// an enhanced metafile written to a file when the recording ends (Export Map
// with a ".emf" name), a Windows metafile in memory that is written as a
// placeable file (Export Map with any other name), or one handed to the
// clipboard as a metafile picture (Copy and Cut).
//
// Recording starts when the first port over the context opens and ends when
// the last one closes (the ports tell the context, which tells this object).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/VRegion.h"

namespace pf {
class DC;
struct Rect;
class WindowsMetafile;
class Window;
}  // namespace pf
class MapView;

class MapMetafile {
public:
    // The file form: the enhanced metafile for the file name.
    MapMetafile(MapView* view, const std::string& fileName, VRectangle* bounds, bool enhanced);
    // The memory form; with `whenAsked` the recording is kept as it is when
    // it closes, for HandToClipboard, and GetMetafile answers null.
    explicit MapMetafile(MapView* view, bool whenAsked = false);
    ~MapMetafile();
    MapMetafile(const MapMetafile&) = delete;
    MapMetafile& operator=(const MapMetafile&) = delete;

    // The recording context the ports are made over.
    pf::DC* GetDC() const { return m_dc.get(); }
    // The first call opens the recording, later ones count; answers 1.
    int32_t Begin();
    // Counts down; the last one closes the recording (and writes the
    // enhanced form's file).
    void End();
    int32_t GetOpenCount() const { return m_openCount; }
    bool IsEnhanced() const { return m_enhanced; }
    // The closed Windows metafile; null while recording or for the
    // enhanced form.
    const pf::WindowsMetafile* GetMetafile() const { return m_metafile.get(); }
    // The enhanced form: whether its file was written whole.
    bool IsFileWritten() const { return m_fileWritten; }

    // The metafile picture for the clipboard: the 16-byte picture record
    // (mapping mode 7, extents in hundredths of a millimetre: 25 per map
    // unit) followed by the metafile's bits; empty without a metafile.
    std::string MakePicture(const VRectangle& area) const;
    static std::string PictureOf(const pf::WindowsMetafile& metafile, const pf::Rect& area);
    // Puts the picture on the clipboard (emptying it first when asked);
    // 0 without a metafile or when the clipboard cannot be opened.
    int32_t CopyToClipboard(pf::Window* owner, const VRectangle& area, bool emptyFirst);
    // The memory form made with `whenAsked`: hands the closed recording to
    // the clipboard, which turns it into the same picture when a reader
    // first asks for it (a large map's copy does not wait for it); the
    // recording is the clipboard's from then on. 0 while recording or when
    // the clipboard cannot be opened.
    int32_t HandToClipboard(pf::Window* owner, const VRectangle& area, bool emptyFirst);
    // Writes the placeable file: 1 when every byte was written.
    int32_t WritePlaceable(const char* path, const VRectangle& area);
    static uint16_t HeaderChecksum(const uint16_t* words, int32_t count);

private:
    void Close();

    MapView* m_view = nullptr;
    std::unique_ptr<pf::DC> m_dc;
    int32_t m_openCount = 0;
    std::string m_fileName;
    VRectangle* m_bounds = nullptr;  // not owned
    bool m_enhanced = false;
    bool m_closed = false;
    bool m_fileWritten = false;
    bool m_whenAsked = false;
    std::unique_ptr<pf::WindowsMetafile> m_metafile;
};
