// The resource-script parser's helpers, expressions, ids and styles, and the
// statements at the top of a script: resources and #define.
#include "platform/ResourceParser.h"

#include <cctype>
#include <string>

namespace pf {

namespace {

// The comparison is exact, so an option counts only in upper case. A word that is not listed here
// stays in the token stream and is read as whatever the statement expects next.
bool IsMemoryOption(std::string_view w) {
    static const char* const kWords[] = {"DISCARDABLE", "MOVEABLE", "FIXED",
                                         "PURE",        "IMPURE",   "PRELOAD",
                                         "LOADONCALL",  "SHARED",   "NONSHARED"};
    for (const char* k : kWords) {
        if (w == k) return true;
    }
    return false;
}

}  // namespace

// ------------------------------------------------------------ helpers

void ResourceParser::ExpectBegin(const char* what) {
    // The opening may be BEGIN or '{'. On failure the token stays where it is, and callers test
    // Ok() before they use anything read afterwards.
    if (!IsBegin())
        return Fail(std::string("expected BEGIN of ") + what + ", found " + Describe(m_tok));
    Advance();
}

// The result tells whether a comma was there, so one method serves both optional commas, where it
// is ignored, and lists, which go on while it is true.
bool ResourceParser::SkipComma() {
    if (IsPunct(',')) {
        Advance();
        return true;
    }
    return false;
}

void ResourceParser::ExpectComma(const char* what) {
    if (!SkipComma())
        Fail(std::string("expected ',' before ") + what + ", found " + Describe(m_tok));
}

// Returns the joined text and leaves the token after it. The empty result of a failure looks like
// an empty text, so callers must ask Ok() to tell them apart.
std::string ResourceParser::ExpectString(const char* what) {
    if (m_tok.kind != Tok::String) {
        Fail(std::string("expected a text for ") + what + ", found " + Describe(m_tok));
        return {};
    }
    // The text can be moved out because Advance replaces the token straight after.
    std::string s = std::move(m_tok.text);
    Advance();
    // Adjacent texts are one text.
    while (Ok() && m_tok.kind == Tok::String) {
        s += m_tok.text;
        Advance();
    }
    return s;
}

// The script's own #define values are searched before the built-in symbols, so a script can
// redefine a built-in name. An unknown name leaves `value` as it was.
bool ResourceParser::Defined(const std::string& name, std::int64_t& value) const {
    if (auto it = m_defines.find(name); it != m_defines.end()) {
        value = it->second;
        return true;
    }
    return LookupResourceSymbol(name, value);
}

// Expressions: terms joined by | + - &, unary - ~ and NOT, parentheses.
// With `notMask`, NOT terms collect the bits to clear instead.
std::int64_t ResourceParser::Primary(int depth, std::int64_t* notMask) {
    // Each sign, NOT or parenthesis adds one level, so this bound keeps a long run of them from
    // exhausting the stack.
    if (depth > kMaxDepth) {
        Fail("expression nested too deeply");
        return 0;
    }
    if (m_tok.kind == Tok::Number) {
        const std::int64_t v = m_tok.value;
        // Remembers whether the number just read had an L suffix, which Data uses to choose the
        // width of the value it stores. Names do not change the flag.
        m_lastLong = m_tok.isLong;
        Advance();
        return v;
    }
    if (m_tok.kind == Tok::Word) {
        if (m_tok.text == "NOT") {
            Advance();
            // The operand gets no mask, so a NOT inside it is a plain inversion. Only the outer
            // NOT reports its bits to the caller.
            const std::int64_t v = Primary(depth + 1, nullptr);
            if (notMask != nullptr) {
                *notMask |= v;
                // The bits went into the mask, so the term adds nothing to the bits being set.
                return 0;
            }
            return ~v;
        }
        std::int64_t v = 0;
        if (!Defined(m_tok.text, v)) {
            Fail("unknown name '" + m_tok.text + "'");
            return 0;
        }
        Advance();
        return v;
    }
    if (IsPunct('-')) {
        Advance();
        return -Primary(depth + 1, nullptr);
    }
    if (IsPunct('~')) {
        Advance();
        return ~Primary(depth + 1, nullptr);
    }
    if (IsPunct('(')) {
        Advance();
        // The mask is handed on, so NOT terms inside parentheses are collected just like those
        // outside.
        const std::int64_t v = Expression(depth + 1, notMask);
        if (!IsPunct(')')) {
            Fail("expected ')', found " + Describe(m_tok));
            return 0;
        }
        Advance();
        return v;
    }
    Fail("expected a number, found " + Describe(m_tok));
    return 0;
}

// Operators have no precedence and apply strictly from left to right: 1 | 2 + 1 is (1 | 2) + 1 =
// 4, where C would give 3. Parentheses force another order.
std::int64_t ResourceParser::Expression(int depth, std::int64_t* notMask) {
    std::int64_t v = Primary(depth, notMask);
    while (Ok() && (IsPunct('|') || IsPunct('+') || IsPunct('-') || IsPunct('&'))) {
        const char op = m_tok.text[0];
        Advance();
        const std::int64_t r = Primary(depth, notMask);
        switch (op) {
            case '|':
                v |= r;
                break;
            case '+':
                v += r;
                break;
            case '-':
                v -= r;
                break;
            case '&':
                v &= r;
                break;
        }
        // Each step wraps to a signed 32-bit value, so 0x80000000 | 0x10000000 comes out as
        // -1879048192. A lone term never gets here and keeps its 64-bit value.
        v = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }
    return v;
}

// A style: `base` with the expression's bits set and its NOT terms cleared.
std::uint32_t ResourceParser::Style(std::uint32_t base) {
    std::int64_t clear = 0;
    const std::int64_t set = Expression(0, &clear);
    // Clearing comes last, so a NOT wins over both the base and the set bits. With base
    // 0x50000000, the text "WS_CHILD | NOT WS_VISIBLE" sets 0x40000000, clears 0x10000000 and
    // yields 0x40000000.
    return (base | static_cast<std::uint32_t>(set)) & ~static_cast<std::uint32_t>(clear);
}

// A resource id: a number, an expression, or (an undefined word) a name.
// A quoted text also names a resource.
ResId ResourceParser::Id() {
    if (m_tok.kind == Tok::Word) {
        std::int64_t v;
        // The value is dropped here, since this only decides between name and number. A defined
        // word falls through to Expression, which looks it up again and can go on with operators.
        // NOT is excluded because it starts an expression.
        if (!Defined(m_tok.text, v) && m_tok.text != "NOT") {
            // The id is built before Advance, which overwrites the token's text.
            ResId id(m_tok.text);
            Advance();
            return id;
        }
    }
    if (m_tok.kind == Tok::String) {
        ResId id(std::string_view(m_tok.text));
        Advance();
        return id;
    }
    // Expression moves past the id, perhaps to a later line, so the line is kept for the message.
    const int line = m_tok.line;
    const std::int64_t v = Expression();
    // -1 is let through because IDC_STATIC has that value.
    if (Ok() && (v < -1 || v > 0xFFFF)) Fail("id outside 0..65535", line);
    return ResId(static_cast<int>(v));
}

void ResourceParser::SkipMemoryOptions() {
    while (m_tok.kind == Tok::Word && IsMemoryOption(m_tok.text)) Advance();
}

// LANGUAGE a, b / CHARACTERISTICS n / VERSION n: accepted and ignored.
bool ResourceParser::SkipInfoStatement() {
    // The values are thrown away but still parsed as expressions, so an undefined name in them is
    // an error. Returning true lets callers loop until no such statement is left.
    if (IsWord("LANGUAGE")) {
        Advance();
        Expression();
        ExpectComma("the sub-language");
        Expression();
        return true;
    }
    if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
        Advance();
        Expression();
        return true;
    }
    return false;
}

// ------------------------------------------------------------ statements

void ResourceParser::Statement() {
    if (m_tok.kind == Tok::Directive) return Directive();
    if (SkipInfoStatement()) return;
    if (IsWord("STRINGTABLE")) return StringTable();
    // Taken before the id is read, so that messages and conflict reports point at the start of the
    // statement.
    const int line = m_tok.line;
    if (m_tok.kind != Tok::Word && m_tok.kind != Tok::Number && m_tok.kind != Tok::String &&
        !IsPunct('(')) {
        return Fail("expected a resource, found " + Describe(m_tok));
    }
    // An id may not begin with a sign at this level. A negative one comes from a defined name or
    // from parentheses.
    const ResId id = Id();
    if (!Ok()) return;
    if (m_tok.kind != Tok::Word && m_tok.kind != Tok::String) {
        return Fail("expected a resource type after id " + id.ToString() + ", found " +
                    Describe(m_tok));
    }
    // The type is matched in any case, and Data stores it in this upper-case form, which FindData
    // relies on.
    const std::string type = Upper(m_tok.text);
    Advance();
    if (type == "DIALOG" || type == "DIALOGEX") return Dialog(id, type == "DIALOGEX", line);
    if (type == "MENU") return MenuResource(id, line);
    if (type == "ACCELERATORS") return Accelerators(id, line);
    // These must be refused by name, or they would fall through to Data and be stored as custom
    // types.
    if (type == "MENUEX" || type == "VERSIONINFO" || type == "TOOLBAR" || type == "DLGINIT" ||
        type == "TEXTINCLUDE") {
        return Fail(type + " resources are not supported", line);
    }
    return Data(id, type, line);
}

void ResourceParser::Directive() {
    // A copy, because Advance replaces the token while the text is still being taken apart.
    const std::string text = m_tok.text;
    const int line = m_tok.line;
    std::size_t p = 0;
    // Each call skips blanks and takes the next name, moving the shared position `p` on. After the
    // symbol is read, `p` marks where its value begins.
    auto word = [&]() {
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
        const std::size_t s = p;
        while (p < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '_')) {
            ++p;
        }
        return text.substr(s, p - s);
    };
    const std::string name = word();
    if (name == "pragma") {
        Advance();
        return;
    }
    if (name == "undef") {
        // This removes just the script's own definition, so a built-in symbol of the same name
        // shows through again. An unknown name is no error.
        m_defines.erase(word());
        Advance();
        return;
    }
    if (name != "define") return Fail("unsupported directive #" + name, line);
    const std::string symbol = word();
    if (symbol.empty()) return Fail("#define without a name", line);
    // The value is an expression of its own, read with a nested parser.
    std::string rest = text.substr(p);
    // The value ends at a // comment, which would otherwise be parsed as part of it.
    if (const auto cut = rest.find("//"); cut != std::string::npos) rest.resize(cut);
    // The nested parser needs a set to refer to, but an expression adds nothing to it.
    ResourceSet scratch(m_set.m_lookup);
    ResourceParser sub(scratch, rest, m_file);
    sub.m_line = line;
    sub.m_defines = m_defines;
    sub.m_tok.line = line;
    sub.m_pos = 0;
    sub.m_error.clear();
    sub.Advance();
    std::int64_t value = 0;
    // A #define without a value gives the symbol 0.
    if (sub.m_tok.kind != Tok::End) value = sub.Expression();
    if (sub.Ok() && sub.m_tok.kind != Tok::End) sub.Fail("unexpected " + sub.Describe(sub.m_tok));
    // The nested message starts with its own file and line, so it is cut after the first ": "
    // before Fail reports it for this line.
    if (!sub.Ok()) return Fail(sub.m_error.substr(sub.m_error.find(": ") + 2), line);
    // The value is computed now, not substituted later. After "#define A 1" and "#define B A+1", B
    // stays 2 even if A is defined again.
    m_defines[symbol] = value;
    Advance();
}

}  // namespace pf
