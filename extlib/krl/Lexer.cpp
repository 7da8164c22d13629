// The tokenizer: one pass over the text, no allocation per token beyond the
// token array itself; names are interned by a case-insensitive hash.
#include "krl/Lexer.h"

namespace krl {

namespace {

// Works on unsigned bytes and ignores the locale: 'A' (65) becomes 'a' (97), while bytes above 127
// pass through unchanged.
inline unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}
inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Tells what may continue a name. Lex starts a name only on a letter, so a digit or underscore
// cannot begin one.
inline bool IsNameChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
inline bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A 32-bit FNV-1a hash over folded bytes, so Dim and DIM hash alike. It must fold exactly as
// EqualFolded does, or two spellings of one name would land in different slots and get two ids.
inline uint32_t HashFolded(const char* s, uint32_t n) {
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < n; ++i) {
        h ^= Fold(static_cast<unsigned char>(s[i]));
        h *= 16777619u;
    }
    return h;
}

// Reads n bytes from both texts, so the caller has to compare the lengths first, as Intern does.
inline bool EqualFolded(const char* a, const char* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// The words go in before any name from a text, which is what makes the id of a word equal to its
// Word value and lets Lex compare an id directly with kw_rem or kw_then.
NameTable::NameTable() {
    // The slot count must be a power of two, because size - 1 serves as the bit mask for the hash.
    // Grow keeps this by doubling.
    m_slots.assign(1024, 0);
    m_entries.reserve(512);
    for (uint32_t w = 0; w < kWordCount; ++w) Intern(WordText(w));
}

// Rebuilds the slots from the stored hashes without reading any text. The entries are already
// distinct, so the search needs only a free slot, and ids stay as they were because m_entries is
// not touched.
void NameTable::Grow() {
    std::vector<uint32_t> slots(m_slots.size() * 2, 0);
    size_t mask = slots.size() - 1;
    for (uint32_t id = 0; id < m_entries.size(); ++id) {
        size_t s = m_entries[id].hash & mask;
        while (slots[s] != 0) s = (s + 1) & mask;
        slots[s] = id + 1;
    }
    m_slots.swap(slots);
}

// Looks for the name by linear probing and adds it at the free slot where the search ends. The
// first spelling is the one kept: after Total, interning TOTAL returns the same id and Text still
// gives Total. Only the pointer is stored, not a copy of the characters.
uint32_t NameTable::Intern(const char* text, uint32_t length) {
    uint32_t h = HashFolded(text, length);
    size_t mask = m_slots.size() - 1;
    size_t s = h & mask;
    // Ends because at least half of the slots are kept free, so a probe comes to a 0.
    while (m_slots[s] != 0) {
        const Entry& e = m_entries[m_slots[s] - 1];
        // Hash and length are cheap to compare and rule out nearly all mismatches before the texts
        // are read.
        if (e.hash == h && e.length == length && EqualFolded(e.text, text, length))
            return m_slots[s] - 1;
        s = (s + 1) & mask;
    }
    uint32_t id = static_cast<uint32_t>(m_entries.size());
    m_entries.push_back({text, length, h});
    m_slots[s] = id + 1;
    // With 1024 slots, the 512th entry still fits and the 513th doubles the table to 2048. Growing
    // comes after the slot is written, so the new entry is carried over too.
    if (m_entries.size() * 2 > m_slots.size()) Grow();
    return id;
}

// Each turn of the main loop handles one blank, comment, line end or token and moves i forward, so
// bad input is reported and passed over without stopping. The order of the tests matters: &H and
// &O numbers have to be tried before & as an operator. The result in out is started afresh, while
// messages is only appended to.
void Lex(std::string_view text, NameTable& names, LexResult& out, std::vector<Message>& messages) {
    const char* s = text.data();
    const size_t n = text.size();
    std::vector<Token>& toks = out.tokens;
    toks.clear();
    // Only a guess at the token count to save reallocations; a denser text still works.
    toks.reserve(n / 4 + 16);
    out.lineStarts.clear();
    out.lineStarts.push_back(0);
    uint32_t line = 1;
    // True where a statement may begin: at a line start, after a colon, and after Then or Else. It
    // decides solely whether rem opens a comment.
    bool statementStart = true;
    size_t i = 0;

    // The column is measured from the newest line start, so at must lie on the current line:
    // offset 12 on a line starting at 10 gives column 3.
    auto error = [&](int16_t code, size_t at, const char* msg) {
        uint32_t col = static_cast<uint32_t>(at - out.lineStarts.back()) + 1;
        messages.push_back(
            {kKindFatal, code, static_cast<int32_t>(line), static_cast<int32_t>(col), msg});
    };
    auto skipToLineEnd = [&]() {
        while (i < n && s[i] != '\r' && s[i] != '\n') ++i;
    };
    // CR LF counts as one line end, as does a lone CR or LF. At the end of the text nothing
    // changes, so line and lineStarts keep growing together.
    auto passLineEnd = [&]() {
        if (i < n && s[i] == '\r') {
            ++i;
            if (i < n && s[i] == '\n') ++i;
        } else if (i < n && s[i] == '\n') {
            ++i;
        } else {
            return;
        }
        ++line;
        out.lineStarts.push_back(static_cast<uint32_t>(i));
    };
    // The returned reference points into toks and is valid only until the next push.
    auto push = [&](uint8_t kind, size_t pos, size_t len) -> Token& {
        toks.emplace_back();
        Token& t = toks.back();
        t.kind = kind;
        t.line = line;
        t.pos = static_cast<uint32_t>(pos);
        t.len = static_cast<uint32_t>(len);
        return t;
    };
    // Separates a member dot from a decimal point: .5 after an operator is a number, but in x.5
    // the dot becomes opDot and 5 a number of its own.
    auto lastEndsValue = [&]() {
        if (toks.empty()) return false;
        const Token& t = toks.back();
        return t.kind == tName || t.kind == tNumber || t.kind == tString ||
               (t.kind == tOp && t.op == opRParen);
    };

    while (i < n) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0') {
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // Pushed before the line end is passed, so the token carries the number of the line it
            // closes.
            push(tEol, i, 0);
            passLineEnd();
            statementStart = true;
            continue;
        }
        // An underscore continues the line only after a space or tab; within a name it has already
        // been consumed. No tEol is pushed and statementStart is left alone, so the parser sees
        // one unbroken line.
        if (c == '_' && i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\t')) {
            // A continuation: the rest of the line and its end are passed over.
            skipToLineEnd();
            passLineEnd();
            continue;
        }
        // Stops in front of the line end, so the tEol still comes out.
        if (c == '\'') {
            skipToLineEnd();
            continue;
        }
        if (IsLetter(c)) {
            size_t start = i;
            while (i < n && IsNameChar(s[i])) ++i;
            uint32_t id = names.Intern(s + start, static_cast<uint32_t>(i - start));
            // The whole name is compared, so remark stays an ordinary name, and so does rem in the
            // middle of a statement.
            if (id == kw_rem && statementStart) {
                skipToLineEnd();
                continue;
            }
            Token& t = push(tName, start, i - start);
            t.name = id;
            if (i < n) {
                char d = s[i];
                // Decides whether & or ! belongs to the name. In a&b and a&"x" it is left to
                // become an operator, while in a& followed by a blank it is the type character.
                bool nextIsName = i + 1 < n && (IsNameChar(s[i + 1]) || s[i + 1] == '"');
                if (d == '%' || d == '@' || d == '$' || d == '#' ||
                    ((d == '&' || d == '!') && !nextIsName)) {
                    t.typeChar = d;
                    ++i;
                }
            }
            // A statement may follow Then and Else on the same line.
            statementStart = id == kw_then || id == kw_else;
            continue;
        }
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(s[i + 1]) && !lastEndsValue())) {
            size_t start = i;
            bool real = false;
            while (i < n && IsDigit(s[i])) ++i;
            if (i < n && s[i] == '.') {
                real = true;
                ++i;
                while (i < n && IsDigit(s[i])) ++i;
            }
            // The exponent counts only if a digit follows, so i moves on only then: 1e+5 is one
            // number, but 1e gives the number 1 and the name e.
            if (i + 1 < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && IsDigit(s[j])) {
                    real = true;
                    i = j;
                    while (i < n && IsDigit(s[i])) ++i;
                }
            }
            char type = 'd';
            if (!real) {
                // The value decides between Integer, Long and Double.
                size_t digits = i - start;
                uint64_t v = 0;
                // More than ten digits are not added up at all, which keeps v well inside 64 bits.
                bool big = digits > 10;
                for (size_t k = start; k < i && !big; ++k) v = v * 10 + (s[k] - '0');
                // 32767 is an Integer, 32768 a Long, and 2147483648 a Double.
                type = big || v > 2147483647u ? 'd' : (v > 32767 ? 'l' : 'i');
            }
            Token& t = push(tNumber, start, i - start);
            if (i < n) {
                // A written suffix overrides the type worked out above, so 5& is a Long. Unlike
                // after a name, & and ! are taken here whatever follows them.
                char d = s[i];
                bool suffix = true;
                switch (d) {
                    case '%':
                        type = 'i';
                        break;
                    case '&':
                        type = 'l';
                        break;
                    case '!':
                        type = 's';
                        break;
                    case '#':
                        type = 'd';
                        break;
                    case '@':
                        type = 'c';
                        break;
                    default:
                        suffix = false;
                }
                if (suffix) ++i;
            }
            t.typeChar = type;
            // Measured again because the suffix may have added a character since the push.
            t.len = static_cast<uint32_t>(i - start);
            statementStart = false;
            continue;
        }
        // Needs a hex digit after the h; otherwise the & falls through to the operators.
        if (c == '&' && i + 2 < n && (s[i + 1] == 'h' || s[i + 1] == 'H') && IsHex(s[i + 2])) {
            size_t start = i;
            i += 2;
            while (i < n && IsHex(s[i])) ++i;
            size_t digits = i - start - 2;
            Token& t = push(tNumber, start, i - start);
            // The digit count decides, not the value: &HFFFF is an Integer, &H10000 and also
            // &H00001 are Long, unless a suffix below says otherwise.
            t.typeChar = digits <= 4 ? 'i' : 'l';
            if (digits > 8) error(kCodeSyntax, start, "Number too large");
            if (i < n && (s[i] == '&' || s[i] == '%')) t.typeChar = s[i++] == '&' ? 'l' : 'i';
            t.len = static_cast<uint32_t>(i - start);
            statementStart = false;
            continue;
        }
        if (c == '&' && i + 2 < n && (s[i + 1] == 'o' || s[i + 1] == 'O') && s[i + 2] >= '0' &&
            s[i + 2] <= '7') {
            size_t start = i;
            i += 2;
            while (i < n && s[i] >= '0' && s[i] <= '7') ++i;
            size_t digits = i - start - 2;
            Token& t = push(tNumber, start, i - start);
            // Five octal digits reach at most 77777, which is 32767 and fits an Integer.
            t.typeChar = digits <= 5 ? 'i' : 'l';
            if (digits > 11) error(kCodeSyntax, start, "Number too large");
            t.len = static_cast<uint32_t>(i - start);
            statementStart = false;
            continue;
        }
        if (c == '"') {
            size_t open = i;
            ++i;
            size_t start = i;
            bool closed = false;
            while (i < n && s[i] != '\r' && s[i] != '\n') {
                if (s[i] == '"') {
                    // A doubled quote does not end the string and stays doubled in the token:
                    // "a""b" gives a length of 4, so whoever reads the value has to reduce each
                    // pair to one.
                    if (i + 1 < n && s[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++i;
            }
            Token& t = push(tString, start, i - start);
            (void)t;
            if (closed) {
                ++i;
            } else {
                // The token has been pushed all the same, and i rests on the line end, so line
                // counting and the next statement are unaffected.
                error(kCodeUnterminatedString, open, "Unterminated string");
            }
            statementStart = false;
            continue;
        }
        uint16_t op = opNone;
        size_t len = 1;
        // A zero stands in at the end of the text, so the two-character tests below do not read
        // past it.
        char d = i + 1 < n ? s[i + 1] : '\0';
        switch (c) {
            case '(':
                op = opLParen;
                break;
            case ')':
                op = opRParen;
                break;
            case ',':
                op = opComma;
                break;
            case '.':
                op = opDot;
                break;
            case ':':
                op = opColon;
                break;
            case ';':
                op = opSemicolon;
                break;
            case '=':
                op = opEq;
                break;
            case '<':
                if (d == '>')
                    op = opNe, len = 2;
                else if (d == '=')
                    op = opLe, len = 2;
                else
                    op = opLt;
                break;
            case '>':
                if (d == '=')
                    op = opGe, len = 2;
                else
                    op = opGt;
                break;
            case '+':
                op = opPlus;
                break;
            case '-':
                op = opMinus;
                break;
            case '*':
                op = opStar;
                break;
            case '/':
                op = opSlash;
                break;
            case '\\':
                op = opBackslash;
                break;
            case '^':
                op = opCaret;
                break;
            case '&':
                op = opAmp;
                break;
            case '#':
                op = opHash;
                break;
            case '!':
                op = opBang;
                break;
            default:
                break;
        }
        if (op == opNone) {
            // No token is made and one byte is skipped, so a character of several bytes outside a
            // string or comment gives a message for each byte.
            error(kCodeInvalidCharacter, i, "Invalid character");
            ++i;
            continue;
        }
        Token& t = push(tOp, i, len);
        t.op = op;
        i += len;
        // Only a colon lets the next word start a statement, as in a = 1: rem note.
        statementStart = op == opColon;
    }
    // Follows directly on the last token when the text has no final line end, so a statement may
    // be closed by tEnd instead of tEol.
    Token& end = push(tEnd, n, 0);
    (void)end;
}

}  // namespace krl
