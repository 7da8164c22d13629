// The text form of the item stream: an indented listing of the tree that a
// person can read and edit, and its reader.
//
// Line ends are CR LF, as map files in text form have always been written;
// the reader takes CR LF and LF alike. The writer keeps every value exact:
// reals in the shortest form that reads back to the same value, texts with
// leading blanks or several lines in the block form (with a note on the
// closing line when the layout added the final line break), binary items as
// hexadecimal bytes that the reader takes back. Lines are read whole.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "platform/File.h"

namespace {

// Output with '\n' turned into CR LF.
std::string WithLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class FileTextSink : public SeqTextSink {
public:
    explicit FileTextSink(pf::TextFile& file) : m_file(file) {}
    bool Write(std::string_view text) override { return m_file.Write(WithLineEnds(text)); }
    int64_t Tell() override { return m_file.Tell(); }

private:
    pf::TextFile& m_file;
};

class StringTextSink : public SeqTextSink {
public:
    explicit StringTextSink(std::string& out) : m_out(out) {}
    bool Write(std::string_view text) override {
        m_out += WithLineEnds(text);
        return true;
    }
    int64_t Tell() override { return static_cast<int64_t>(m_out.size()); }

private:
    std::string& m_out;
};

// Lines with their '\n' (the last one may lack it); a CR just before the LF
// is dropped.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual bool Next(std::string& line) = 0;
};

class FileLines : public LineSource {
public:
    explicit FileLines(pf::TextFile& file) : m_file(file) {}
    bool Next(std::string& line) override {
        return m_file.ReadLine(line, std::numeric_limits<size_t>::max());
    }

private:
    pf::TextFile& m_file;
};

class StringLines : public LineSource {
public:
    explicit StringLines(std::string_view text) : m_text(text) {}
    bool Next(std::string& line) override {
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        end = end == std::string_view::npos ? m_text.size() : end + 1;
        line.assign(m_text.substr(m_pos, end - m_pos));
        m_pos = end;
        if (line.size() >= 2 && line.back() == '\n' && line[line.size() - 2] == '\r') {
            line.erase(line.size() - 2, 1);
        }
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), IsBlank);
}

// The n-th word of a line, words split at blanks and line ends.
std::string_view Word(std::string_view line, int n) {
    size_t pos = 0;
    for (int i = 0;; ++i) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos >= line.size()) return {};
        size_t end = pos;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        if (i == n) return line.substr(pos, end - pos);
        pos = end;
    }
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

}  // namespace

// An integer as the "%i" conversion reads it: leading blanks, a sign, then
// hexadecimal after "0x", octal after a leading 0, else decimal. The value is
// taken modulo 2^32, as a 32-bit variable receives it. False (value 0) when
// no digit is there.
bool SeqParseInteger(std::string_view text, int32_t& value) {
    value = 0;
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos + 1 < text.size() && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X') && pos + 2 < text.size() &&
        DigitValue(text[pos + 2]) < 16) {
        base = 16;
        pos += 2;
    } else if (pos < text.size() && text[pos] == '0') {
        base = 8;
    }
    uint64_t magnitude = 0;
    bool any = false;
    constexpr uint64_t kCap = uint64_t{1} << 63;
    while (pos < text.size() && DigitValue(text[pos]) < base) {
        magnitude = std::min<uint64_t>(
            magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(text[pos])),
            kCap);
        any = true;
        ++pos;
    }
    if (!any) return false;
    const uint64_t bits = negative ? (~magnitude + 1) : magnitude;
    value = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return true;
}

namespace {

template <class Real>
Real ParseReal(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == '+') ++pos;
    Real value = 0;
    std::from_chars(text.data() + pos, text.data() + text.size(), value);
    return value;
}

}  // namespace

// Reads the text form line by line into a sequence tree.
class SeqTextParser {
public:
    SeqTextParser(LineSource& lines, KelFile* context) : m_lines(lines), m_context(context) {}

    int32_t ParseRoot(StorageSeq& seq) {
        std::string line;
        if (!NextNonBlank(line)) return 0;
        int32_t id = 0;
        if (EqualNoCase(Word(line, 0), "Sequence", CaseRule::kAscii))
            SeqParseInteger(Word(line, 1), id);
        seq.m_id = static_cast<int16_t>(id);
        return Body(seq, 0);
    }

private:
    bool NextNonBlank(std::string& line) {
        while (m_lines.Next(line)) {
            if (!IsBlankLine(line)) return true;
        }
        return false;
    }

    // The items of one sequence, up to its closing "End Sequence" line. 1, or
    // -1 for a damaged text: a line of no item, a text that ends before the
    // sequence is closed, or nesting too deep. A text cut short or with a
    // stray line would otherwise open as a map with part of its components,
    // and the next save would make the loss permanent.
    int32_t Body(StorageSeq& seq, int32_t depth) {
        std::string line;
        while (NextNonBlank(line)) {
            while (!line.empty() && line.back() == '\n') line.pop_back();
            std::string_view rest(line);
            size_t pos = 0;
            while (pos < rest.size() && IsBlank(rest[pos])) ++pos;
            size_t wordEnd = pos;
            while (wordEnd < rest.size() && !IsBlank(rest[wordEnd])) ++wordEnd;
            const std::string_view type = rest.substr(pos, wordEnd - pos);
            pos = wordEnd;
            while (pos < rest.size() && IsBlank(rest[pos])) ++pos;
            int32_t tag = 0;
            SeqParseInteger(rest.substr(pos), tag);
            // The tag's characters: a sign, hexadecimal digits and x.
            if (pos < rest.size() && (rest[pos] == '-' || rest[pos] == '+')) ++pos;
            while (pos < rest.size() &&
                   (DigitValue(rest[pos]) < 16 || rest[pos] == 'x' || rest[pos] == 'X')) {
                ++pos;
            }
            bool sawEquals = false;
            while (pos < rest.size() && (IsBlank(rest[pos]) || rest[pos] == '=')) {
                sawEquals = sawEquals || rest[pos] == '=';
                ++pos;
            }
            const std::string_view value = rest.substr(pos);
            KelFile* context = seq.m_context;

            if (EqualNoCase(type, "Char", CaseRule::kAscii)) {
                char c = 0;
                int32_t number = 0;
                if (!value.empty() && value[0] != '\'' && SeqParseInteger(value, number)) {
                    c = static_cast<char>(number);
                } else if (value.size() >= 2) {
                    c = value[1];
                }
                seq.Append(new CharItem(SeqItem::kChar, tag, c, context));
            } else if (EqualNoCase(type, "Long", CaseRule::kAscii)) {
                int32_t number = 0;
                SeqParseInteger(value, number);
                seq.Append(new LongItem(SeqItem::kLong, tag, number, context));
            } else if (EqualNoCase(type, "Short", CaseRule::kAscii)) {
                int32_t number = 0;
                SeqParseInteger(value, number);
                seq.Append(new IntItem(SeqItem::kShort, tag,
                                       static_cast<int16_t>(static_cast<uint16_t>(number)),
                                       context));
            } else if (EqualNoCase(type, "Float", CaseRule::kAscii)) {
                seq.Append(new FloatItem(SeqItem::kFloat, tag, ParseReal<float>(value), context));
            } else if (EqualNoCase(type, "Double", CaseRule::kAscii)) {
                seq.Append(
                    new DoubleItem(SeqItem::kDouble, tag, ParseReal<double>(value), context));
            } else if (EqualNoCase(type, "String", CaseRule::kAscii)) {
                if (value.empty() && !sawEquals) {
                    std::string text;
                    if (ReadStringBlock(text)) {
                        seq.Append(
                            new StrItem(SeqItem::kString, tag, std::string_view(text), context));
                    }
                } else {
                    seq.Append(new StrItem(SeqItem::kString, tag, value, context));
                }
            } else if (EqualNoCase(type, "Binary", CaseRule::kAscii)) {
                std::string bytes = ReadBinaryBlock();
                seq.Append(new BinItem(SeqItem::kBinary, tag,
                                       reinterpret_cast<const uint8_t*>(bytes.data()),
                                       static_cast<uint32_t>(bytes.size()), context));
            } else if (EqualNoCase(type, "Sequence", CaseRule::kAscii)) {
                if (depth + 1 > StorageSeq::kMaxNesting) return -1;
                auto* nested = new StorageSeq(context);
                int32_t id = 0;
                SeqParseInteger(Word(rest, 1), id);
                nested->m_id = static_cast<int16_t>(id);
                auto* item = new LongItem(SeqItem::kSequence, tag, 0, context);
                item->SetObject(nested);
                seq.Append(item);
                if (Body(*nested, depth + 1) < 0) return -1;
            } else if (EqualNoCase(type, "End", CaseRule::kAscii) &&
                       EqualNoCase(Word(rest, 1), "Sequence", CaseRule::kAscii)) {
                return 1;
            } else {
                return -1;
            }
        }
        return -1;
    }

    // The lines of a String block up to its closing line. False when the
    // block has no line before it (no item is made then).
    bool ReadStringBlock(std::string& text) {
        std::string line;
        bool any = false;
        while (m_lines.Next(line)) {
            if (StartsWithNoCase(Word(line, 0), "End", CaseRule::kAscii) &&
                StartsWithNoCase(Word(line, 1), "String", CaseRule::kAscii)) {
                if (EqualNoCase(Word(line, 2), "NoFinalLineBreak", CaseRule::kAscii) &&
                    !text.empty() && text.back() == '\n') {
                    text.pop_back();
                }
                return any;
            }
            text += line;
            any = true;
        }
        return any;
    }

    // The bytes of a Binary block: two hexadecimal digits each, separated by
    // blanks; anything else on its lines is passed over.
    std::string ReadBinaryBlock() {
        std::string bytes;
        std::string line;
        while (m_lines.Next(line)) {
            if (StartsWithNoCase(Word(line, 0), "End", CaseRule::kAscii) &&
                StartsWithNoCase(Word(line, 1), "Binary", CaseRule::kAscii))
                break;
            // One pass over the line's tokens.
            std::string_view rest(line);
            size_t pos = 0;
            while (pos < rest.size()) {
                while (pos < rest.size() && IsBlank(rest[pos])) ++pos;
                size_t end = pos;
                while (end < rest.size() && !IsBlank(rest[end])) ++end;
                const std::string_view token = rest.substr(pos, end - pos);
                pos = end;
                if (token.empty() || token.size() > 2) continue;
                int value = 0;
                bool hex = true;
                for (char c : token) {
                    const int d = DigitValue(c);
                    if (d >= 16) hex = false;
                    value = value * 16 + d;
                }
                if (hex) bytes += static_cast<char>(value);
            }
        }
        return bytes;
    }

    LineSource& m_lines;
    KelFile* m_context;
};

int32_t StorageSeq::Dump(SeqTextSink& sink, int32_t depth) {
    Undraft();
    const std::string indent(depth > 0 ? static_cast<size_t>(depth) * 4 : 0, ' ');
    if (!sink.Write(indent + "Sequence " + std::to_string(m_id) + "\n")) return -1;
    // Any line that cannot be written fails the whole listing: a text form
    // with lines missing must not pass for a good one.
    bool ok = true;
    const int32_t count = GetCount();
    const bool kept = m_kept.image != nullptr;
    for (int32_t i = 0; i < count && ok; ++i) {
        const SeqItem* item = kept ? nullptr : At(i);
        const int16_t type = kept ? KeptItem(i).type : item->GetType();
        if (type == SeqItem::kSequence) {
            StorageSeq* nested =
                kept ? KeptNested(i) : static_cast<const LongItem*>(item)->GetSequence();
            if (nested != nullptr) {
                ok = nested->Dump(sink, depth + 1) >= 0;
            } else {
                StorageSeq empty;
                empty.SetId(static_cast<int16_t>(TagAt(i)));
                ok = empty.Dump(sink, depth + 1) >= 0;
            }
        } else if (kept) {
            ok = DumpStored(sink, i, depth + 1) >= 0;
        } else {
            ok = item->Dump(sink, depth + 1) >= 0;
        }
    }
    if (!ok || !sink.Write(indent + "End Sequence\n")) return -1;
    const int64_t pos = sink.Tell();
    if (pos < 0) return -1;
    return pos > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(pos);
}

int32_t StorageSeq::Dump(pf::TextFile& stream, int32_t depth) {
    FileTextSink sink(stream);
    return Dump(sink, depth);
}

std::string StorageSeq::DumpText() {
    std::string out;
    StringTextSink sink(out);
    Dump(sink, 0);
    return out;
}

int32_t StorageSeq::ParseText(pf::TextFile& stream) {
    DestroyItems();
    FileLines lines(stream);
    SeqTextParser parser(lines, m_context);
    const int32_t result = parser.ParseRoot(*this);
    if (result < 0) DestroyItems();
    return result;
}

int32_t StorageSeq::ParseText(std::string_view text) {
    DestroyItems();
    StringLines lines(text);
    SeqTextParser parser(lines, m_context);
    const int32_t result = parser.ParseRoot(*this);
    if (result < 0) DestroyItems();
    return result;
}
