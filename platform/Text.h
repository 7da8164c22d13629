#pragma once
// Text encodings at the edge of the program. The model keeps every text as
// bytes in the Windows-1252 code page; the screen, the clipboard and the file
// system speak Unicode (UTF-8 here). These conversions use the full 1252
// table, so the printer's quotes, dashes and the euro sign survive, and the
// five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map
// to the control characters of the same number and back, so no byte is lost.
#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1252(char32_t codePoint);

// Windows-1252 bytes to UTF-8. Every byte has a code point, so this never
// loses anything.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. A code point the code page lacks, or a malformed
// UTF-8 sequence, becomes `replacement`.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');

// True when every code point of the UTF-8 text has a Windows-1252 byte and the
// text is well-formed UTF-8.
bool IsCp1252Representable(std::string_view utf8);

// Names of files the code page cannot spell. A path is kept in the model as
// Windows-1252 bytes like every text; a character of a file name the code
// page lacks (Hebrew, Greek, an emoji...), a byte of a name that is no UTF-8,
// a line break and the escape's own lead byte are written as an escape:
// 0x81 (a byte the code page leaves undefined), the code point in
// hexadecimal and ';' ("\x81" "5E9;" for U+05E9), or 0x81 'x', two digits
// and ';' for a raw byte. So every name the file system holds has one model
// spelling that leads back to it, fits on one line of a settings file, and
// the screen shows the character itself (ToQString decodes the escape).
inline constexpr char kNameEscape = '\x81';

struct NameEscape {
    enum Kind { None, CodePoint, Byte } kind = None;
    char32_t value = 0;
    std::size_t length = 0;  // bytes of the escape
};
// The escape starting at text[pos], or kind None when none starts there.
NameEscape ReadNameEscape(std::string_view text, std::size_t pos);

// Letter case aside, for the screen's lists and the settings file: A-Z and
// the code page's accented capitals (not the multiplication sign) fold to
// their small letters, so "\xC9" matches "\xE9". The model folds the same
// way in its own helper, which platform cannot reach.
unsigned char FoldCp1252(unsigned char byte);

// Negative, 0 or positive as a sorts before, with or after b, letter case
// aside; bytes compare unsigned after folding.
int CompareCp1252NoCase(std::string_view a, std::string_view b);

}  // namespace pf
