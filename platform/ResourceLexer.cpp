// The resource-script lexer: comments, directives, numbers, words and texts
// with their escapes and code-page conversion; and the parser's error messages.
#include <cctype>
#include <string>

#include "platform/ResourceParser.h"
#include "platform/Text.h"

namespace pf {

// ------------------------------------------------------------ errors

void ResourceParser::Fail(const std::string& message, int line) {
    // The first error is the one kept. A line of 0 or less means the line of m_tok, which during
    // lexing is still the token before, so the lexing methods pass a line of their own.
    if (!Ok()) return;
    m_error = m_file + ":" + std::to_string(line > 0 ? line : m_tok.line) + ": " + message;
    // Emptying the token keeps the parser from matching the old one again. Advance no longer
    // replaces it after an error, so loops over tokens must also test Ok().
    m_tok = Token{};
    m_tok.line = line;
}

std::string ResourceParser::Describe(const Token& t) const {
    switch (t.kind) {
        case Tok::End:
            return "the end of the script";
        case Tok::Number:
            return "number " + std::to_string(t.value);
        case Tok::String:
            return "a text";
        case Tok::Word:
        case Tok::Punct:
            return "'" + t.text + "'";
        case Tok::Directive:
            return "a directive";
    }
    return "?";
}

// ------------------------------------------------------------ lexing

void ResourceParser::SkipSpaceAndComments() {
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c == '\n') {
            // A // comment and a directive both stop on the newline, not past it, so that it is
            // counted here; newlines inside a block comment are counted in its own loop.
            ++m_line;
            ++m_pos;
            m_lineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
            const int startLine = m_line;
            m_pos += 2;
            while (m_pos + 1 < m_text.size() &&
                   !(m_text[m_pos] == '*' && m_text[m_pos + 1] == '/')) {
                // m_lineStart stays as it was: a # behind a block comment that began after a token
                // on an earlier line does not open a directive.
                if (m_text[m_pos] == '\n') ++m_line;
                ++m_pos;
            }
            if (m_pos + 1 >= m_text.size()) {
                Fail("comment not closed", startLine);
                m_pos = m_text.size();
                return;
            }
            m_pos += 2;
        } else {
            return;
        }
    }
}

// Reads the token at the current position into m_tok.
void ResourceParser::Advance() {
    // The new token is built in t and reaches m_tok only when it is complete, so a failed read
    // leaves no half-filled token there.
    if (!Ok()) return;
    const bool wasLineStart = m_lineStart;
    SkipSpaceAndComments();
    if (!Ok()) return;
    Token t;
    t.line = m_line;
    if (m_pos >= m_text.size()) {
        // Further calls at the end of the text give an empty token again.
        m_tok = t;
        return;
    }
    const bool atLineStart = m_lineStart || wasLineStart;
    m_lineStart = false;
    const char c = m_text[m_pos];
    // Only a # that comes first on its line, blanks and comments aside, opens a directive;
    // elsewhere it ends in the unexpected character error below. Comments behind the # stay in the
    // directive's text.
    if (c == '#' && atLineStart) {
        const std::size_t end = m_text.find('\n', m_pos);
        const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
        t.kind = Tok::Directive;
        t.text = std::string(m_text.substr(m_pos + 1, stop - m_pos - 1));
        m_pos = stop;
    } else if (c == '"') {
        t.kind = Tok::String;
        ReadString(t);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
        t.kind = Tok::Number;
        ReadNumber(t);
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_')) {
            ++m_pos;
        }
        t.kind = Tok::Word;
        t.text = std::string(m_text.substr(start, m_pos - start));
        // Only an L that touches the quote is refused; with a space between them, L is an ordinary
        // word.
        if (t.text == "L" && m_pos < m_text.size() && m_text[m_pos] == '"') {
            Fail("wide texts (L\"...\") are not supported", m_line);
            return;
        }
    } else if (std::string_view(",|()+-~{}&").find(c) != std::string_view::npos) {
        // Signs are tokens of their own: -1 arrives as '-' and 1, so a number token is never
        // negative.
        t.kind = Tok::Punct;
        t.text = std::string(1, c);
        ++m_pos;
    } else {
        Fail(std::string("unexpected character '") + c + "'", m_line);
        return;
    }
    if (!Ok()) return;
    m_tok = std::move(t);
}

// Reads a hexadecimal or decimal number, keeping its low 32 bits, then its suffix. A leading 0
// does not mean octal: 010 is ten.
void ResourceParser::ReadNumber(Token& t) {
    std::int64_t v = 0;
    if (m_text[m_pos] == '0' && m_pos + 1 < m_text.size() &&
        (m_text[m_pos + 1] == 'x' || m_text[m_pos + 1] == 'X')) {
        m_pos += 2;
        bool any = false;
        while (m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            const char d = m_text[m_pos++];
            const int digit = std::isdigit(static_cast<unsigned char>(d))
                                  ? d - '0'
                                  : (std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
            v = ((v << 4) | digit) & 0xFFFFFFFFLL;
            any = true;
        }
        if (!any) {
            Fail("hexadecimal number without digits", m_line);
            return;
        }
    } else {
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            v = (v * 10 + (m_text[m_pos++] - '0'));
            // Masking at each step keeps v within 64 bits however many digits follow; 4294967296
            // comes out as 0.
            if (v > 0xFFFFFFFFLL) v &= 0xFFFFFFFFLL;
        }
    }
    while (m_pos < m_text.size() &&
           std::string_view("lLuU").find(m_text[m_pos]) != std::string_view::npos) {
        if (m_text[m_pos] == 'l' || m_text[m_pos] == 'L') t.isLong = true;
        ++m_pos;
    }
    // A letter, digit or underscore right behind the number, as in 12ab, is an error; it does not
    // start a new word.
    if (m_pos < m_text.size() &&
        (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_')) {
        Fail("malformed number", m_line);
        return;
    }
    t.value = v;
}

// A quoted text: escapes give bytes; other characters are UTF-8 and are
// converted to the code page.
void ResourceParser::ReadString(Token& t) {
    const int startLine = m_line;
    ++m_pos;  // the opening quote
    std::string out;
    std::string pending;  // UTF-8 run not yet converted
    // Converts the waiting UTF-8 run and appends it to out. Escapes give finished code-page bytes
    // that must not pass through this conversion, which is why the two are collected apart.
    auto flush = [&]() {
        if (pending.empty()) return true;
        if (!IsCp1252Representable(pending)) {
            Fail("text holds a character that Windows-1252 lacks", startLine);
            return false;
        }
        out += Utf8ToCp1252(pending);
        pending.clear();
        return true;
    };
    for (;;) {
        if (m_pos >= m_text.size()) {
            Fail("text not closed", startLine);
            return;
        }
        // Testing single bytes is enough: in UTF-8 the bytes of a longer character are all 0x80 or
        // above, so none can pass for a quote, backslash or newline.
        const char c = m_text[m_pos];
        if (c == '\n') {
            Fail("text not closed before the end of the line", startLine);
            return;
        }
        if (c == '"') {
            // Two quotes in a row stand for one: "a""b" gives a"b.
            if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                pending.push_back('"');
                m_pos += 2;
                continue;
            }
            ++m_pos;
            break;
        }
        if (c == '\\') {
            // The run before the escape goes out first; otherwise the escape's byte would land
            // ahead of it.
            if (!flush()) return;
            if (m_pos + 1 >= m_text.size()) {
                Fail("text not closed", startLine);
                return;
            }
            const char e = m_text[m_pos + 1];
            m_pos += 2;
            switch (e) {
                case 'n':
                    out.push_back('\n');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 'a':
                    out.push_back('\a');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'v':
                    out.push_back('\v');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '"':
                    out.push_back('"');
                    break;
                case '\'':
                    out.push_back('\'');
                    break;
                case '?':
                    out.push_back('?');
                    break;
                case 'x': {
                    int v = 0, n = 0;
                    // At most two digits are taken: \x414 gives the byte 0x41 and then the
                    // character 4.
                    while (n < 2 && m_pos < m_text.size() &&
                           std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
                        const char d = m_text[m_pos++];
                        v = v * 16 + (std::isdigit(static_cast<unsigned char>(d))
                                          ? d - '0'
                                          : std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
                        ++n;
                    }
                    if (n == 0) {
                        Fail("\\x without hexadecimal digits", startLine);
                        return;
                    }
                    out.push_back(static_cast<char>(v));
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        int v = e - '0', n = 1;
                        // Up to three digits count, the first included: \101 is 65. \777 is 511,
                        // of which the low byte, 255, is kept.
                        while (n < 3 && m_pos < m_text.size() && m_text[m_pos] >= '0' &&
                               m_text[m_pos] <= '7') {
                            v = v * 8 + (m_text[m_pos++] - '0');
                            ++n;
                        }
                        out.push_back(static_cast<char>(v & 0xFF));
                    } else {
                        Fail(std::string("unknown escape \\") + e, startLine);
                        return;
                    }
            }
            continue;
        }
        pending.push_back(c);
        ++m_pos;
        if (out.size() + pending.size() > kMaxStringBytes) {
            Fail("text too long", startLine);
            return;
        }
    }
    // Characters after the last escape are still waiting here, and t.text is set only once they
    // convert.
    if (!flush()) return;
    t.text = std::move(out);
}

}  // namespace pf
