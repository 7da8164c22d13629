/*
 * Makes platform fonts from logical records and shares them between font objects through one
 * counted, application-wide set. A font's setters change its record or size and call Rebuild,
 * which has the ports deselect, gives back the old entry, acquires one for the new record and has
 * the ports select again. Stock fonts bypass the set. A font holds both the counted entry and a
 * shared pointer to the platform font, so the set can be destroyed before the fonts.
 */
#include "foundation/VFont.h"

#include "foundation/TextCase.h"
#include "foundation/VPort.h"

QUARVIN_IMPLEMENT_CLASS(VFontInfo, VObject)
QUARVIN_IMPLEMENT_CLASS(VFontSet, VOrdCollect)
QUARVIN_IMPLEMENT_CLASS(VFont, VObject)

// ------------------------------------------------------------ VFontInfo

VFontInfo::VFontInfo() {
    m_record.height = 10;
    m_record.weight = 400;
    m_record.SetFace("Helv");
    m_font = std::make_shared<const pf::Font>(m_record);
}

VFontInfo::VFontInfo(const pf::LogFont& record) : m_record(record) {
    // The face may fill the whole array, so its last byte is forced to zero to end the text.
    m_record.faceName[31] = 0;
    m_font = std::make_shared<const pf::Font>(m_record);
}

int32_t VFontInfo::Free() {
    delete this;
    return 1;
}

namespace {

// Decides whether two requests can share a platform font. "ARIAL" and "Arial" match; heights of
// -13 and -16 do not.
bool SameFont(const pf::LogFont& a, const pf::LogFont& b) {
    return a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
           a.orientation == b.orientation && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut &&
           EqualNoCase(a.Face(), b.Face(), CaseRule::kAscii);
}

}  // namespace

bool VFontInfo::IsEqual(const VObject* other) const {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(VFontInfo))) return false;
    return SameFont(m_record, static_cast<const VFontInfo*>(other)->m_record);
}

// ------------------------------------------------------------ VFontSet

namespace {
VFontSet* g_fontSet = nullptr;
uint32_t g_generation = 0;
}  // namespace

VFontSet& VFontSet::Get() {
    if (g_fontSet == nullptr) {
        g_fontSet = new VFontSet();
        // The number changes on creation, not on destruction, so entries of the old set stop
        // matching as soon as a new one exists.
        ++g_generation;
    }
    return *g_fontSet;
}

VFontSet* VFontSet::Existing() {
    return g_fontSet;
}

uint32_t VFontSet::Generation() {
    return g_generation;
}

void VFontSet::Destroy() {
    VFontSet* set = g_fontSet;
    // Cleared before the delete, so that Existing answers null while the entries are being
    // destroyed.
    g_fontSet = nullptr;
    if (set == nullptr) return;
    delete set;
}

VFontSet::~VFontSet() = default;

VFontInfo* VFontSet::Acquire(const pf::LogFont& record) {
    // The record is compared as an entry made of it would be (its face cut
    // to the record's length), so a platform font is made only for a font
    // the set does not hold yet: every label of a map asks for the same few.
    pf::LogFont key = record;
    key.faceName[31] = 0;
    VFontInfo* entry = nullptr;
    for (int32_t i = 0; i < GetCount() && entry == nullptr; ++i) {
        VFontInfo* present = At(i);
        if (present != nullptr && SameFont(key, present->m_record)) entry = present;
    }
    // A new entry starts with a use count of 0 and is raised to 1 below, just as a found one is
    // raised by 1.
    if (entry == nullptr) entry = Add(new VFontInfo(record));
    ++entry->m_useCount;
    return entry;
}

void VFontSet::Release(VFontInfo* entry) {
    // An entry the set does not hold is ignored, and its count stays untouched.
    if (entry == nullptr || IndexOf(entry) < 0) return;
    if (--entry->m_useCount <= 0) {
        Remove(entry);
        delete entry;
    }
}

// ------------------------------------------------------------ VFont

VFont::VFont(int32_t stockKind) : m_stock(1), m_points(0), m_stockKind(stockKind) {
    Rebuild();
}

VFont::VFont(const char* face, int32_t points, bool bold, bool italic, bool underline,
             bool strikeOut)
    : m_points(points) {
    m_record.SetFace(face != nullptr ? face : "Arial");
    m_record.width = 0;
    m_record.escapement = 0;
    m_record.orientation = 0;
    m_record.weight = bold ? 700 : 400;
    m_record.italic = italic ? 1 : 0;
    m_record.underline = underline ? 1 : 0;
    m_record.strikeOut = strikeOut ? 1 : 0;
    m_record.charSet = 1;
    Rebuild();
}

VFont::~VFont() {
    GiveBack();
    std::unique_ptr<VOrdCollect> ports(m_ports.Take());
    for (int32_t i = 0; ports && i < ports->GetCount(); ++i)
        if (auto* port = static_cast<VPort*>(ports->At(i))) port->SetFont(nullptr);
}

int32_t VFont::Free() {
    delete this;
    return 1;
}

void VFont::Register(VPort* port, bool add) {
    m_ports.Register(port, add);
}

void VFont::GiveBack() {
    // An entry acquired in generation 1 is not released once a set of generation 2 exists; its
    // pointer is just dropped, since the entry was deleted with its set.
    if (m_entry != nullptr && VFontSet::Existing() != nullptr &&
        m_entryGeneration == VFontSet::Generation())
        VFontSet::Existing()->Release(m_entry);
    m_entry = nullptr;
    // Dropping this may destroy the platform font, when no entry or other font shares it.
    m_keep.reset();
    m_font = nullptr;
}

void VFont::Rebuild() {
    VFontSet& set = VFontSet::Get();
    // Ports must deselect before GiveBack, which may end the old platform font. The snapshot lets
    // ports register or unregister during the calls, and Contains skips those that have left.
    for (VPort* port : m_ports.Snapshot())
        if (m_deselect != nullptr && m_ports.Contains(port)) (port->*m_deselect)();
    GiveBack();
    // The stock flag is not changed by the setters: a stock font stays stock, and what they wrote
    // to the record is overwritten below.
    if (m_stock != 0) {
        m_font = pf::Font::GetStock(m_stockKind != 0 ? pf::Font::kSystemFixedFont
                                                     : pf::Font::kSystemFont);
    } else {
        // 8 points give -10, 10 give -13, 12 give -16 (96 pixels per inch).
        m_record.height = m_points > 0 ? -(m_points * 4 / 3) : m_points * 4 / 3;
        m_entry = set.Acquire(m_record);
        m_entryGeneration = VFontSet::Generation();
        // From here the platform font outlives the entry if the set is destroyed first.
        m_keep = m_entry->GetFont();
        m_font = m_keep.get();
    }
    // The record describes the font as the platform made it.
    if (m_font != nullptr) m_record = m_font->GetLogFont();
    for (VPort* port : m_ports.Snapshot())
        if (m_select != nullptr && m_ports.Contains(port)) (port->*m_select)(this);
}

void VFont::SetFace(const char* face) {
    if (face == nullptr) return;
    m_record.SetFace(face);
    // The face is read back as the record stored it. The comparison is exact, so "modern" takes
    // the last branch, which also clears a family and character set left by an earlier face.
    std::string f = m_record.Face();
    if (f == "Modern") {
        m_record.pitchAndFamily = 0x32;
        m_record.charSet = 255;
    } else if (f == "Roman") {
        m_record.pitchAndFamily = 0x12;
        m_record.charSet = 255;
    } else if (f == "Script") {
        m_record.pitchAndFamily = 0x42;
        m_record.charSet = 255;
    } else {
        m_record.pitchAndFamily = 0;
        m_record.charSet = 0;
    }
    m_record.quality = 0;
    Rebuild();
}

// The size is kept in points and Rebuild derives the height from it, so a height never has to be
// turned back into points.
void VFont::SetSize(int32_t points) {
    m_points = points;
    Rebuild();
}

void VFont::SetBold(bool bold) {
    m_record.weight = bold ? 700 : 400;
    Rebuild();
}

void VFont::SetItalic(bool italic) {
    m_record.italic = italic ? 1 : 0;
    Rebuild();
}

void VFont::SetUnderline(bool underline) {
    m_record.underline = underline ? 1 : 0;
    Rebuild();
}

void VFont::SetStrikeOut(bool strikeOut) {
    m_record.strikeOut = strikeOut ? 1 : 0;
    Rebuild();
}

// A value of 900 turns the text by 90 degrees.
void VFont::SetEscapement(int32_t tenthsOfDegree) {
    m_record.escapement = tenthsOfDegree;
    Rebuild();
}

void VFont::SetCharSet(int32_t charSet) {
    m_record.charSet = static_cast<uint8_t>(charSet);
    Rebuild();
}

// The size in points stays as it was, so a record of height -20 given to a 12-point font is built
// with -16.
void VFont::SetLogFont(const pf::LogFont& record) {
    m_record = record;
    m_record.faceName[31] = 0;
    Rebuild();
}

void VFont::FreeFontSet() {
    VFontSet::Destroy();
}
