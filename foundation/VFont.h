#pragma once
// The system's font: a size in points and the 60-byte logical font record
// beside the platform font, and the ports it is current in (as for pens).
// Platform fonts are shared through the one application-wide font set: fonts
// with equal records (character set, precisions, quality and pitch aside,
// and the face compared without regard to case) share the platform font that
// was made first, counted by use.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VPen.h"
#include "platform/Font.h"

class VFontInfo : public VObject {
    QUARVIN_DECLARE_CLASS(VFontInfo)

public:
    // Height 10, weight 400, no flags, face "Helv".
    VFontInfo();
    explicit VFontInfo(const pf::LogFont& record);

    int32_t Free() override;
    bool IsEqual(const VObject* other) const override;

    const pf::LogFont& GetRecord() const { return m_record; }
    const std::shared_ptr<const pf::Font>& GetFont() const { return m_font; }
    int32_t GetUseCount() const { return m_useCount; }

private:
    friend class VFontSet;
    pf::LogFont m_record;
    std::shared_ptr<const pf::Font> m_font;
    int32_t m_useCount = 0;
};

class VFontSet : public VOwnedCollect<VFontInfo> {
    QUARVIN_DECLARE_CLASS(VFontSet)

public:
    // The application's set; created on first use.
    static VFontSet& Get();
    static VFontSet* Existing();
    // Deletes every entry and the set.
    static void Destroy();
    // Each new set gets another number, so an entry of a set that was
    // destroyed is never given back to a later one.
    static uint32_t Generation();

    // The entry for the record (an equal one, or a new one appended), its use
    // count raised by one.
    VFontInfo* Acquire(const pf::LogFont& record);
    // Lowers the use count; at 0 the entry is removed and deleted.
    void Release(VFontInfo* entry);

    ~VFontSet() override;
};

class VFont : public VObject {
    QUARVIN_DECLARE_CLASS(VFont)

public:
    using SelectOp = bool (VPort::*)(VFont*);

    // The system font (kind 0) or the fixed-pitch system font (any other).
    explicit VFont(int32_t stockKind = 0);
    // No face means "Arial". Built at once.
    VFont(const char* face, int32_t points, bool bold = false, bool italic = false,
          bool underline = false, bool strikeOut = false);
    ~VFont() override;
    VFont(const VFont&) = delete;
    VFont& operator=(const VFont&) = delete;

    int32_t Free() override;

    // Each setter rebuilds the font.
    void SetFace(const char* face);
    void SetSize(int32_t points);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetUnderline(bool underline);
    void SetStrikeOut(bool strikeOut);
    void SetEscapement(int32_t tenthsOfDegree);
    void SetCharSet(int32_t charSet);
    // The whole record; its height is replaced by the one the size gives.
    void SetLogFont(const pf::LogFont& record);

    int32_t GetSize() const { return m_points; }
    int32_t GetHeight() const { return m_record.height < 0 ? -m_record.height : m_record.height; }
    int32_t GetWidth() const { return m_record.width; }
    int32_t GetEscapement() const { return m_record.escapement; }
    bool IsBold() const { return m_record.weight > 400; }
    bool IsItalic() const { return m_record.italic != 0; }
    bool IsUnderline() const { return m_record.underline != 0; }
    bool IsStrikeOut() const { return m_record.strikeOut != 0; }
    std::string GetFaceName() const { return m_record.Face(); }
    const pf::LogFont& GetLogFont() const { return m_record; }
    // The platform font's identity, or 0 when there is none.
    uintptr_t GetHandle() const { return reinterpret_cast<uintptr_t>(m_font); }
    const pf::Font* GetPlatformFont() const { return m_font; }
    bool IsStock() const { return m_stock != 0; }

    void Register(VPort* port, bool add);
    bool IsRegistered(const VPort* port) const { return m_ports.Contains(port); }
    void SetPortOperations(VPen::DeselectOp deselect, SelectOp select) {
        m_deselect = deselect;
        m_select = select;
    }

    // Deletes the font set; the application calls it when it ends. Fonts
    // that outlive it keep their platform fonts.
    static void FreeFontSet();

private:
    void Rebuild();
    void GiveBack();

    int32_t m_stock = 0;
    int32_t m_points = 0;
    int32_t m_stockKind = 0;
    VPortList m_ports;
    pf::LogFont m_record;
    const pf::Font* m_font = nullptr;
    VPen::DeselectOp m_deselect = nullptr;
    SelectOp m_select = nullptr;
    VFontInfo* m_entry = nullptr;
    uint32_t m_entryGeneration = 0;
    // Keeps the platform font alive while this font uses it.
    std::shared_ptr<const pf::Font> m_keep;
};
