#pragma once
// Text encodings at the edge of the program. The model keeps every text as
// bytes in the Windows-1252 code page; the screen, the clipboard and the file
// system speak Unicode (UTF-8 here). These conversions use the full 1252
// table, so the printer's quotes, dashes and the euro sign survive, and the
// five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map
// to the control characters of the same number and back, so no byte is lost.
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

// Letter case aside, for the screen's lists and the settings file: A-Z and
// the code page's accented capitals (not the multiplication sign) fold to
// their small letters, so "\xC9" matches "\xE9". The model folds the same
// way in its own helper, which platform cannot reach.
unsigned char FoldCp1252(unsigned char byte);

// Negative, 0 or positive as a sorts before, with or after b, letter case
// aside; bytes compare unsigned after folding.
int CompareCp1252NoCase(std::string_view a, std::string_view b);

}  // namespace pf
