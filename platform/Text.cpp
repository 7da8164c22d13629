/*
 * Converts text between Windows-1252 bytes, UTF-8 and Qt strings, one character at a time.
 * Cp1252ToUnicode and UnicodeToCp1252 are the two table lookups the conversions rest on;
 * AppendUtf8 and DecodeUtf8 add the UTF-8 side. Paths take a further layer: FromNativePath writes
 * escapes for what the code page cannot hold, and ReadNameEscape is the one parser that
 * ToNativePath and ToQString use to undo them, so the writing and reading rules must change
 * together. The functions share no state except constant tables, and bad input gives a
 * replacement, an escape or a refusal rather than an exception.
 */
#include "platform/Text.h"

#include <QFile>
#include <array>
#include <cstdint>

#include "platform/Text_qt.h"

namespace pf {
namespace {

// Code points of 0x80..0x9F. The undefined bytes keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Picks the shortest form by range, which is the form DecodeUtf8 insists on. For 0x20AC the
// three-byte branch gives E2 82 AC. Surrogates are not checked here: the callers pass table values
// or escape values, and ReadNameEscape has already rejected surrogates.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at text[pos]; answers the code point and sets
// `length`, or answers -1 (length 1) for a malformed sequence: overlong
// forms, surrogates and values past U+10FFFF are malformed too.
long DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    length = 1;
    if (b0 < 0x80) return b0;
    // `need` counts the continuation bytes, and `min` is the smallest code point that really
    // requires that many. A continuation byte in lead position (0x80 to 0xBF) matches none of the
    // patterns and is malformed.
    std::size_t need;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    // The remaining size includes the lead byte, so it must exceed `need`: with two bytes left and
    // need = 2 the sequence is cut short. This check keeps the loop below inside the text.
    if (text.size() - pos <= need) return -1;
    for (std::size_t i = 1; i <= need; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms are caught by `min`: C0 80 decodes to 0, which is below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    // Set only on success. After a failure the caller steps a single byte and tries again there,
    // so a good character after a broken lead is not swallowed.
    length = need + 1;
    return static_cast<long>(cp);
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// Code points 0x80 to 0x9F are not passed straight through, since most of those bytes mean
// something else: U+0080 has no byte, while U+20AC is found at index 0 and gives 0x80. U+0081 is
// in the table under its own number and gives 0x81.
int UnicodeToCp1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<int>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint) return static_cast<int>(0x80 + i);
    }
    return -1;
}

unsigned char FoldCp1252(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 32);
    // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign 0xF7. The
    // range stops at 0xDE because 0xDF, the sharp s, is already a small letter.
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<unsigned char>(byte + 32);
    // S caron, OE and Z caron sit 16 below their small letters; Y diaeresis
    // folds to the last byte.
    if (byte == 0x8A || byte == 0x8C || byte == 0x8E) return static_cast<unsigned char>(byte + 16);
    if (byte == 0x9F) return 0xFF;
    return byte;
}

int CompareCp1252NoCase(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldCp1252(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldCp1252(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // The common part is equal, so the shorter text sorts first: "ab" comes before "ABC".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Name escapes are not decoded here; their bytes are converted like any others. The reserve is
// only a guess, as one byte can become up to three.
std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = 1;
        const long cp = DecodeUtf8(text, pos, length);
        const int byte = cp < 0 ? -1 : UnicodeToCp1252(static_cast<char32_t>(cp));
        // A malformed sequence yields one replacement for each byte that fails to decode: a
        // cut-off E2 82 becomes two. A well-formed character outside the code page yields just
        // one, however many bytes it had.
        out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
        pos += length;
    }
    return out;
}

bool IsCp1252Representable(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t length = 1;
        const long cp = DecodeUtf8(utf8, pos, length);
        if (cp < 0 || UnicodeToCp1252(static_cast<char32_t>(cp)) < 0) return false;
        pos += length;
    }
    return true;
}

// ------------------------------------------------------------ name escapes

namespace {

void AppendEscape(std::string& out, char32_t cp) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char digits[8];
    int n = 0;
    // Digits come out lowest first and are written back in reverse: 0x5E9 is stored as 9, E, 5.
    // The do-while gives zero one digit, and eight places hold any 32-bit value.
    do {
        digits[n++] = kHex[cp & 0xF];
        cp >>= 4;
    } while (cp != 0);
    out.push_back(kNameEscape);
    while (n > 0) out.push_back(digits[--n]);
    out.push_back(';');
}

// FromNativePath calls this only for a byte that failed to decode. Such a byte is at least 0x80,
// because smaller ones always decode, and that agrees with the first-digit test in ReadNameEscape.
void AppendByteEscape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back(kNameEscape);
    out.push_back('x');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
    out.push_back(';');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// A refused escape leaves kind None and length 0, so callers must advance one byte themselves and
// treat the lead as an ordinary character. For example, the lead followed by "2F;" is refused,
// because '/' has a byte of its own.
NameEscape ReadNameEscape(std::string_view text, std::size_t pos) {
    NameEscape e;
    if (pos >= text.size() || text[pos] != kNameEscape) return e;
    std::size_t i = pos + 1;
    // 'x' is no hexadecimal digit, so the two escape forms cannot be confused.
    if (i < text.size() && text[i] == 'x') {
        // A byte of a name that is no UTF-8: two digits exactly.
        if (text.size() - i < 4) return e;
        const int hi = HexValue(text[i + 1]);
        const int lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0 || text[i + 3] != ';') return e;
        // Only a byte that starts no UTF-8 character on its own is written
        // this way; anything else is no escape, so a name has one spelling.
        if (hi < 8) return e;
        e.kind = NameEscape::Byte;
        e.value = static_cast<char32_t>(hi * 16 + lo);
        // The lead, 'x', two digits and the semicolon.
        e.length = 5;
        return e;
    }
    char32_t cp = 0;
    std::size_t digits = 0;
    // Six digits are enough for 0x10FFFF, and the cap keeps `cp` from overflowing. A seventh digit
    // stands where the semicolon must be, so the escape is refused.
    while (i < text.size() && digits < 6) {
        const int v = HexValue(text[i]);
        if (v < 0) break;
        cp = cp * 16 + static_cast<char32_t>(v);
        ++digits;
        ++i;
    }
    if (digits == 0 || i >= text.size() || text[i] != ';') return e;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return e;
    // Only what FromNativePath escapes: so an escape never hides a folder
    // separator or a zero byte from the model's look at a path.
    if (UnicodeToCp1252(cp) >= 0 && cp != 0x81 && cp != '\n' && cp != '\r') return e;
    e.kind = NameEscape::CodePoint;
    e.value = cp;
    e.length = i + 1 - pos;
    return e;
}

// The lead followed by "5E9;" becomes the bytes D7 A9. A byte escape is appended raw, not encoded
// as UTF-8, which restores the name's original malformed byte.
std::string ToNativePath(std::string_view cp1252Path) {
    std::string out;
    out.reserve(cp1252Path.size() + cp1252Path.size() / 4);
    for (std::size_t pos = 0; pos < cp1252Path.size();) {
        const NameEscape e = ReadNameEscape(cp1252Path, pos);
        if (e.kind == NameEscape::CodePoint) {
            AppendUtf8(out, e.value);
            pos += e.length;
        } else if (e.kind == NameEscape::Byte) {
            out.push_back(static_cast<char>(e.value));
            pos += e.length;
        } else {
            AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(cp1252Path[pos])));
            ++pos;
        }
    }
    return out;
}

std::string FromNativePath(std::string_view nativePath) {
    std::string out;
    out.reserve(nativePath.size());
    for (std::size_t pos = 0; pos < nativePath.size();) {
        std::size_t length = 1;
        const long cp = DecodeUtf8(nativePath, pos, length);
        if (cp < 0) {
            AppendByteEscape(out, static_cast<unsigned char>(nativePath[pos]));
        } else {
            const auto c = static_cast<char32_t>(cp);
            // U+0081 does have a byte, so it must be tested for by hand below. Left as it is, a
            // name holding U+0081 followed by "5E9;" would read back as a different character.
            const int byte = UnicodeToCp1252(c);
            // The escape's own lead and the line breaks are escaped too, so
            // every name reads back unchanged and stays one line in a
            // settings file.
            if (byte < 0 || c == 0x81 || c == '\n' || c == '\r')
                AppendEscape(out, c);
            else
                out.push_back(static_cast<char>(byte));
        }
        pos += length;
    }
    return out;
}

// ------------------------------------------------------------- Qt strings

QString ToQString(std::string_view cp1252) {
    if (cp1252.find(kNameEscape) == std::string_view::npos) {
        // Every code point of the table lies in the basic plane: one UTF-16
        // unit a byte, written in place.
        QString out(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
        QChar* unit = out.data();
        for (char c : cp1252)
            *unit++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c))));
        return out;
    }
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    for (std::size_t pos = 0; pos < cp1252.size();) {
        const NameEscape e = ReadNameEscape(cp1252, pos);
        if (e.kind == NameEscape::CodePoint) {
            // The count of 1 is needed because the value has no terminating zero. A code point
            // above U+FFFF adds two UTF-16 units.
            out += QString::fromUcs4(&e.value, 1);
            pos += e.length;
        } else if (e.kind == NameEscape::Byte) {
            // A raw byte has no character to show, so the result is for display: the byte cannot
            // be recovered from it. ToQPath goes through the native bytes instead.
            out += QChar(QChar::ReplacementCharacter);
            pos += e.length;
        } else {
            out += QChar(
                static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(cp1252[pos]))));
            ++pos;
        }
    }
    return out;
}

// Escapes stay visible as their separate characters. The result has exactly one unit for each
// byte, so an index into one is also an index into the other.
QString ToQStringRaw(std::string_view cp1252) {
    QString out(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
    QChar* unit = out.data();
    for (char c : cp1252)
        *unit++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c))));
    return out;
}

// Characters outside the code page become escapes that ToQString decodes. Unlike FromNativePath,
// line breaks and U+0081 pass through as plain bytes.
std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // After a joined pair `i` rests on the low half, which still counts as a surrogate.
            // The `cp < 0x10000` test below is what tells a joined pair from a lone half; a lone
            // half gets '?' because ReadNameEscape would refuse its value.
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const int byte = UnicodeToCp1252(cp);
        if (byte >= 0)
            out.push_back(static_cast<char>(byte));
        else if (text[i].isSurrogate() && cp < 0x10000)
            out.push_back('?');  // half of a pair
        else
            AppendEscape(out, cp);
    }
    return out;
}

QString ToQPath(std::string_view cp1252Path) {
    const std::string native = ToNativePath(cp1252Path);
    return QFile::decodeName(QByteArray(native.data(), static_cast<qsizetype>(native.size())));
}

std::string FromQPath(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    return FromNativePath(
        std::string_view(native.constData(), static_cast<std::size_t>(native.size())));
}

QString StorableText(const QString& text, QString* refused) {
    // Composing first lets a letter and its combining mark fit one byte: 'e' with U+0301 becomes
    // U+00E9. Without this step the accent would be refused and the bare letter kept.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        char32_t cp = composed[i].unicode();
        qsizetype units = 1;
        if (composed[i].isHighSurrogate() && i + 1 < composed.size() &&
            composed[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(composed[i], composed[i + 1]);
            units = 2;
        }
        if (UnicodeToCp1252(cp) >= 0) {
            // Characters without a byte are left out of the result. Each is added to `refused`
            // once, after whatever the caller already had there; with a null `refused` they are
            // dropped silently.
            out += composed.mid(i, units);
        } else if (refused != nullptr) {
            const QString one = composed.mid(i, units);
            if (!refused->contains(one)) *refused += one;
        }
        i += units - 1;
    }
    return out;
}

// Lists the characters separated by commas, each followed by its number: U+05E9 shows the letter
// and "(U+05E9)", U+0301 only "(U+0301)". Pairs are joined first, so that the category and number
// belong to the whole character.
QString DescribeCharacters(const QString& chars) {
    QString out;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        char32_t cp = chars[i].unicode();
        qsizetype units = 1;
        if (chars[i].isHighSurrogate() && i + 1 < chars.size() && chars[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
            units = 2;
        }
        if (!out.isEmpty()) out += QStringLiteral(", ");
        // Marks, direction marks and other invisible characters are named by
        // their number only: on their own they show nothing.
        const QChar::Category cat = QChar::category(cp);
        const bool visible = cat != QChar::Mark_NonSpacing && cat != QChar::Mark_SpacingCombining &&
                             cat != QChar::Mark_Enclosing && cat != QChar::Other_Format &&
                             cat != QChar::Other_Control && cat != QChar::Separator_Space &&
                             cat != QChar::Separator_Line && cat != QChar::Separator_Paragraph;
        if (visible) out += chars.mid(i, units) + QStringLiteral(" ");
        // Short numbers are padded to four digits; longer ones such as 1F600 keep their five.
        out += QStringLiteral("(U+%1)").arg(
            QString::number(static_cast<uint>(cp), 16).toUpper().rightJustified(4, QChar('0')));
        i += units - 1;
    }
    return out;
}

}  // namespace pf
