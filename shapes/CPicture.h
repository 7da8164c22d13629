#pragma once
// A picture from a resource of the custom type "PICT" (a placeable Windows
// metafile), drawn into a rectangle with the picture's own pens and brushes
// replaced by the caller's. The workflow loop draws its four phase arrows,
// "PHASE1" to "PHASE4", this way.
//
// The caller sets the substitutes (pen; brush with its background colour and
// mode) before each Draw and owns them.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/VBrush.h"
#include "foundation/VPen.h"
#include "foundation/VRegion.h"
#include "foundation/VString.h"
#include "platform/MetafilePlayer.h"

namespace pf {
class Window;
}

class CPicture : public VObject {
    QUARVIN_DECLARE_CLASS(CPicture)

public:
    // A background colour or mode of this value keeps the picture's own.
    static constexpr pf::ColorRef kKeepColor = 0xFF000000;
    static constexpr int32_t kKeepMode = -1;

    struct BrushSettings {
        VBrush* brush = nullptr;  // null keeps the picture's brushes
        pf::ColorRef backColor = kKeepColor;
        int32_t backMode = kKeepMode;
    };

    CPicture();
    explicit CPicture(const char* name);
    ~CPicture() override;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    int32_t Free() override;

    // Loads the "PICT" resource of that name: 1 when either form of the
    // picture could be made, 0 when the resource is missing, empty or not a
    // sound metafile (both forms then stay empty).
    int32_t Load(const char* name);
    // Plays the picture into the rectangle (logical units of the context);
    // 1 when it was played, 0 when not. The view is needed only for the
    // placeable path.
    int32_t Draw(pf::DC* dc, const VRectangle& rect, pf::Window* view);

    bool HasMetafile() const { return m_metafile != nullptr; }
    bool HasEnhancedMetafile() const { return m_enhanced != nullptr; }
    bool HasHeader() const { return m_hasHeader != 0; }
    const pf::PlaceableHeader& GetHeader() const { return m_header; }
    const VString& GetName() const { return m_name; }
    const VString& GetType() const { return m_type; }
    // One entry per object the last Draw saw created: 1 pen, 2 brush, 0 other.
    const std::vector<int32_t>& GetObjectKinds() const { return m_objectKinds; }

    // The substitutes, set by the caller before each Draw.
    void SetPen(VPen* pen) { m_pen = pen; }
    void SetBrushSettings(const BrushSettings& settings) { m_brushSettings = settings; }

private:
    void DeleteMetafiles();
    bool WantsSubstitution() const;
    bool PlayEnumerated(pf::DC* dc, const VRectangle& rect, bool onMetafile);

    std::vector<int32_t> m_objectKinds;
    std::unique_ptr<pf::WindowsMetafile> m_metafile;
    std::unique_ptr<pf::EnhancedMetafile> m_enhanced;
    pf::PlaceableHeader m_header;
    uint16_t m_headerChecksum = 0;
    int32_t m_hasHeader = 0;
    // The enhanced form is never used on an old platform; ours is always
    // a current one.
    int32_t m_oldPlatform = 0;
    VString m_name;
    VString m_type;
    VPen* m_pen = nullptr;
    BrushSettings m_brushSettings;
};
