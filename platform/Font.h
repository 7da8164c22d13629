#pragma once
// Fonts made from the 60-byte logical font record. The faces the program's
// files and dialogs name are drawn with the Liberation faces, so text measures
// the same on every machine: "Arial", "Helv", "MS Sans Serif", "Modern" (and
// any face we do not know) with Liberation Sans; "Times New Roman" and
// "Roman" with Liberation Serif; "Courier New" and "Fixedsys" with
// Liberation Mono.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// The logical font record, 60 bytes in this order, as it is stored.
struct LogFont {
    int32_t height = 0;  // < 0: character height; > 0: cell height; logical units
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {};

    // The face as a text (never more than 31 characters).
    std::string Face() const;
    // Copies at most 31 characters of the face and terminates it.
    void SetFace(const std::string& face);
    // The record's 60 bytes, little-endian, and back; false for a short block.
    void ToBytes(uint8_t out[60]) const;
    bool FromBytes(const uint8_t* bytes, size_t size);
};
static_assert(sizeof(LogFont) == 60);

struct FontImpl;

class Font {
public:
    enum Stock { kSystemFont, kSystemFixedFont };

    explicit Font(const LogFont& record);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The record as this font was made: the face name kept, at most 31
    // characters, a weight of 0 answered as 400.
    LogFont GetLogFont() const;
    // The face that draws the font ("Liberation Sans", ...).
    std::string DrawingFace() const;
    const std::shared_ptr<const FontImpl>& Impl() const { return m_impl; }

    static const Font* GetStock(Stock which);
    // As for pens: a destroyed font is never read.
    static bool IsLive(const Font* font);
    // The drawing face for a requested face name (case does not matter).
    static std::string MapFace(const std::string& face);

private:
    std::shared_ptr<const FontImpl> m_impl;
};

}  // namespace pf
