/*
 * Loads a metafile picture from a named resource and plays it into a rectangle, with the caller's
 * pen and brush put in place of the picture's own. Load keeps up to two forms: the plain metafile,
 * and an enhanced one converted from it. Draw prefers the enhanced form on ordinary contexts and
 * falls back to the plain form, which needs a placeable header, or when the context is itself a
 * metafile. Substitution works by hooks that see each record during playback, so the stored
 * picture stays unchanged and the next Draw can use other substitutes.
 */
#include "shapes/CPicture.h"

#include "platform/File.h"
#include "platform/Resources.h"

QUARVIN_IMPLEMENT_CLASS(CPicture, VObject)

CPicture::CPicture() {
    m_type.Assign("PICT");
}

// Delegates first because Load looks the resource up under m_type, which the default constructor
// fills in. The result of Load is dropped here, so HasMetafile tells whether the picture was made.
CPicture::CPicture(const char* name) : CPicture() {
    Load(name);
}

CPicture::~CPicture() {
    DeleteMetafiles();
}

// The object must come from new, and the caller must not touch it after this call.
int32_t CPicture::Free() {
    delete this;
    return 1;
}

void CPicture::DeleteMetafiles() {
    m_metafile.reset();
    m_enhanced.reset();
}

// The old picture is dropped before anything can fail, so a failed load leaves no metafile behind.
// The name is kept even when no resource has it.
int32_t CPicture::Load(const char* name) {
    DeleteMetafiles();
    m_name.Assign(name != nullptr ? name : "");
    if (name == nullptr || *name == 0) return 0;
    const pf::DataResource* res = pf::FindCustomResource(m_type.GetText(), pf::ResId(name));
    if (res == nullptr || res->bytes.empty()) return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(res->bytes.data());
    size_t size = res->bytes.size();
    const uint8_t* bits = bytes;
    size_t bitsSize = size;
    // The size test comes first, so that the four key bytes are there to be read.
    if (size >= 4 && pf::GetU32(bytes) == pf::kPlaceableKey) {
        if (size < pf::kPlaceableHeaderBytes) return 0;
        // This parse only supplies the header. The metafile that is kept is built below from the
        // bytes after the header.
        auto placeable = pf::WindowsMetafile::FromFile(bytes, size);
        if (!placeable) return 0;
        m_header = *placeable->Placeable();
        m_headerChecksum = m_header.checksum;
        m_hasHeader = 1;
        bits = bytes + pf::kPlaceableHeaderBytes;
        bitsSize = size - pf::kPlaceableHeaderBytes;
    } else {
        m_hasHeader = 0;
    }
    m_metafile = pf::WindowsMetafile::FromBits(bits, bitsSize);
    if (m_metafile) m_enhanced = pf::EnhancedMetafile::FromWindowsMetafile(*m_metafile);
    return m_metafile || m_enhanced ? 1 : 0;
}

// A pen alone is enough, but a brush counts only with both a background colour and a mode. A brush
// with a colour and kKeepMode, and no pen, thus leaves the picture played as it is.
bool CPicture::WantsSubstitution() const {
    return m_pen != nullptr ||
           (m_brushSettings.brush != nullptr && m_brushSettings.backColor != kKeepColor &&
            m_brushSettings.backMode != kKeepMode);
}

namespace {

pf::Pen PenOf(const VPen& pen) {
    return pf::Pen(pen.GetStyle(), pen.GetWidth(), pen.GetColor());
}

void ApplyBackground(pf::DC& dc, const CPicture::BrushSettings& settings) {
    if (settings.backColor != CPicture::kKeepColor) dc.SetBkColor(settings.backColor);
    if (settings.backMode != CPicture::kKeepMode) dc.SetBkMode(settings.backMode);
}

}  // namespace

int32_t CPicture::Draw(pf::DC* dc, const VRectangle& rect, pf::Window* view) {
    if (dc == nullptr) return 0;
    int level = dc->SaveDC();
    bool onMetafile = dc->IsMetafile();
    // Only PlayEnumerated fills this list, so it stays empty after a draw of the enhanced form.
    m_objectKinds.clear();
    bool substitute = WantsSubstitution();
    bool ok = false;
    if (!m_oldPlatform && m_enhanced && !onMetafile) {
        if (substitute) {
            // Creating records are replaced by ones that create the
            // substitutes in the same object slot, so the picture's own
            // selections pick them up.
            pf::MetaRecordHook hook = [this](pf::MetafilePlayer& player,
                                             const pf::MetaFileRecord& r) {
                if (r.function == pf::metarec::kCreatePenIndirect && m_pen != nullptr)
                    return player.AddPen(PenOf(*m_pen)) >= 0;
                if (r.function == pf::metarec::kCreateBrushIndirect &&
                    m_brushSettings.brush != nullptr) {
                    ApplyBackground(player.Dc(), m_brushSettings);
                    const pf::Brush* b = m_brushSettings.brush->GetPlatformBrush();
                    // A brush without a platform brush still has to fill the slot, so a hollow one
                    // is added; skipping the record would shift the slots of later objects.
                    return player.AddBrush(b ? *b : pf::Brush::Hollow()) >= 0;
                }
                return player.Play(r);
            };
            ok = pf::PlayEnhMetafile(*dc, *m_enhanced, rect.GetRect(), hook);
        } else {
            ok = pf::PlayEnhMetafile(*dc, *m_enhanced, rect.GetRect());
        }
    } else if (m_hasHeader && m_metafile && (view != nullptr || onMetafile)) {
        // A metafile needs no view: the polygons are mapped into the
        // rectangle point by point, the window's records are not played.
        if (!onMetafile) {
            // The rectangle is turned into device units while the caller's mapping still holds;
            // after SetMapMode the same numbers would mean something else. The header's bounds
            // then become the window: with bounds 1000 wide and a device width of 50, a picture x
            // 500 units from the left bound lands 25 pixels in.
            pf::Rect dev = rect.GetRect();
            dc->LPtoDP(dev);
            dc->SetMapMode(pf::mm::kAnisotropic);
            dc->SetViewportOrg(dev.left, dev.top);
            dc->SetViewportExt(dev.Width(), dev.Height());
            dc->SetWindowOrg(m_header.left, m_header.top);
            dc->SetWindowExt(m_header.right - m_header.left, m_header.bottom - m_header.top);
        }
        if (substitute || onMetafile)
            ok = PlayEnumerated(dc, rect, onMetafile);
        else
            ok = pf::PlayMetafile(*dc, *m_metafile);
    }
    // Undoes the mapping, colours and selections made during playback, whether or not it
    // succeeded.
    dc->RestoreDC(level);
    return ok ? 1 : 0;
}

bool CPicture::PlayEnumerated(pf::DC* dc, const VRectangle& rect, bool onMetafile) {
    // On a metafile the picture's window records are remembered instead of
    // played, and its polygons are mapped into the rectangle point by point.
    pf::Point origin{m_header.left, m_header.top};
    // The header's bounds serve as the window until the picture's own window records replace them.
    pf::Size extent{m_header.right - m_header.left, m_header.bottom - m_header.top};
    pf::Rect target = rect.GetRect();
    pf::MetaRecordHook hook = [&](pf::MetafilePlayer& player, const pf::MetaFileRecord& r) {
        switch (r.function) {
            case pf::metarec::kCreatePalette:
            case pf::metarec::kCreatePatternBrush:
            case pf::metarec::kDibCreatePatternBrush:
            case pf::metarec::kCreateFontIndirect:
            case pf::metarec::kCreateRegion:
                // Objects that are never substituted get an entry too, because selection finds an
                // object by its position in this list. After a palette, a pen and a brush it holds
                // 0, 1, 2, and selecting index 1 finds the pen.
                m_objectKinds.push_back(0);
                return player.Play(r);
            case pf::metarec::kCreatePenIndirect:
                m_objectKinds.push_back(1);
                return player.Play(r);
            case pf::metarec::kCreateBrushIndirect:
                m_objectKinds.push_back(2);
                return player.Play(r);
            case pf::metarec::kSelectObject: {
                size_t index = r.UWord(0);
                // An index beyond the list counts as kind 0, and its record is played unchanged.
                int32_t kind = index < m_objectKinds.size() ? m_objectKinds[index] : 0;
                if (kind == 1) {
                    if (m_pen != nullptr) {
                        pf::Pen pen = PenOf(*m_pen);
                        player.Dc().SelectPen(&pen);
                    }
                    return true;
                }
                if (kind == 2) {
                    if (m_brushSettings.brush != nullptr) {
                        if (const pf::Brush* b = m_brushSettings.brush->GetPlatformBrush())
                            player.Dc().SelectBrush(b);
                    }
                    ApplyBackground(player.Dc(), m_brushSettings);
                    return true;
                }
                return player.Play(r);
            }
            case pf::metarec::kSetWindowOrg:
                if (!onMetafile) return player.Play(r);
                // These records store y before x, hence word 1 for x and word 0 for y.
                origin = pf::Point{r.Word(1), r.Word(0)};
                return true;
            case pf::metarec::kSetWindowExt:
                if (!onMetafile) return player.Play(r);
                extent = pf::Size{r.Word(1), r.Word(0)};
                return true;
            case pf::metarec::kPolygon: {
                if (!onMetafile) return player.Play(r);
                // A zero extent would divide by zero below, so the polygon is passed over and
                // playback goes on.
                if (extent.cx == 0 || extent.cy == 0) return true;
                std::vector<pf::Point> pts;
                for (int i = 0; i < r.Word(0); ++i) {
                    // Word 0 is the point count and the x, y pairs follow. The products are formed
                    // in 64 bits so that they can't overflow before the division. With origin 0,
                    // extent 1000 and a target at left 20, width 50, x = 500 becomes 20 + 500 * 50
                    // / 1000 = 45.
                    int64_t x = r.Word(1 + 2 * static_cast<size_t>(i));
                    int64_t y = r.Word(2 + 2 * static_cast<size_t>(i));
                    pts.push_back(pf::Point{
                        static_cast<int32_t>(target.left +
                                             (x - origin.x) * target.Width() / extent.cx),
                        static_cast<int32_t>(target.top +
                                             (y - origin.y) * target.Height() / extent.cy)});
                }
                if (pts.size() >= 2) player.Dc().Polygon(pts.data(), static_cast<int>(pts.size()));
                return true;
            }
            default:
                return player.Play(r);
        }
    };
    return pf::PlayMetafile(*dc, *m_metafile, hook);
}
