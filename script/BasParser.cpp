/*
 * Turns BASIC text into tokens one at a time and, on top of that, reads Declare statements into
 * function descriptions. The scan position, the previous and current token and the line counters
 * are shared state that the reading methods move along together. ParseDeclares rewinds that state,
 * looks at the first token of each logical line and hands a line that opens with Declare to
 * ParseDeclare; whatever is left of the line is dropped before the next one is read. Words match
 * the keyword table without regard to ASCII case.
 */
#include "script/BasParser.h"

#include <memory>

#include "foundation/TextCase.h"
#include "fsm/FuncDesc.h"

QUARVIN_IMPLEMENT_CLASS(BasParser, VObject)

namespace {

struct Keyword {
    int32_t number;
    const char* text;
    int32_t kind;
};
// A hit puts the table's spelling in the token, so "INTEGER" and "integer" both come out as
// "Integer". The numbers must stay equal to the constants of the class, since ParseDeclare
// compares the token's number with those and not its text.
constexpr Keyword kKeywords[] = {
    {22200, "Declare", BasParser::kKeyword},  {22201, "Sub", BasParser::kKeyword},
    {22202, "Function", BasParser::kKeyword}, {22215, "End", BasParser::kKeyword},
    {22203, "BasicLib", BasParser::kKeyword}, {22204, "Lib", BasParser::kKeyword},
    {22205, "Alias", BasParser::kKeyword},    {22206, "As", BasParser::kKeyword},
    {22207, "ByVal", BasParser::kKeyword},    {22208, "Integer", BasParser::kTypeName},
    {22209, "Long", BasParser::kTypeName},    {22210, "Single", BasParser::kTypeName},
    {22211, "Double", BasParser::kTypeName},  {22212, "Currency", BasParser::kTypeName},
    {22213, "String", BasParser::kTypeName},  {22214, "Any", BasParser::kTypeName},
};

struct TypeCharacter {
    char character;
    int32_t number;
    const char* name;
};
// Each character carries the number and the name of a type word above, so "x%" and "x As Integer"
// give a parameter the same type text.
constexpr TypeCharacter kTypeCharacters[] = {
    {'%', 22208, "Integer"}, {'&', 22209, "Long"},     {'!', 22210, "Single"},
    {'#', 22211, "Double"},  {'@', 22212, "Currency"}, {'$', 22213, "String"},
};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

BasParser::BasParser(const char* text) : m_text(text != nullptr ? text : "") {}

void BasParser::Restart() {
    m_position = 0;
    m_previous = Token();
    m_current = Token();
    m_previousLineStart = 0;
    m_lineStart = 0;
    m_lineCount = 0;
}

// Apart from Restart, the line counters change only here, which keeps them in step with the
// position. For "a\r\nb", passing the line end at 1 leaves the position and the line start at 3
// and the count at 1.
bool BasParser::PassLineEnd() {
    if (m_position >= m_text.size()) return false;
    if (m_text[m_position] == '\r') {
        ++m_position;
        if (m_position < m_text.size() && m_text[m_position] == '\n') ++m_position;
    } else if (m_text[m_position] == '\n') {
        ++m_position;
    } else {
        return false;
    }
    ++m_lineCount;
    m_previousLineStart = m_lineStart;
    m_lineStart = m_position;
    return true;
}

// Loops until a token is complete: blanks, continuations and an unclosed quote only move the
// position and go round again. Once the text is used up, each further call gives kEndOfText.
int32_t BasParser::NextToken() {
    m_previous = m_current;
    m_current = Token();
    for (;;) {
        if (m_position >= m_text.size()) {
            m_current.kind = kEndOfText;
            return m_current.kind;
        }
        const char c = m_text[m_position];
        if (c == ' ' || c == '\t') {
            ++m_position;
            continue;
        }
        if (c == '\r' || c == '\n') {
            PassLineEnd();
            m_current.kind = kEndOfLine;
            return m_current.kind;
        }
        // The blank before the underscore is what marks a continuation. In "a_b" the underscore
        // belongs to the word, and in "(_" it is a token of its own.
        if (c == '_' && m_position > 0 &&
            (m_text[m_position - 1] == ' ' || m_text[m_position - 1] == '\t')) {
            // A continued line: its rest and its line end make no token.
            while (m_position < m_text.size() && m_text[m_position] != '\r' &&
                   m_text[m_position] != '\n')
                ++m_position;
            PassLineEnd();
            continue;
        }
        if (IsLetter(c)) {
            const size_t start = m_position;
            while (m_position < m_text.size() &&
                   (IsLetter(m_text[m_position]) || IsDigit(m_text[m_position]) ||
                    m_text[m_position] == '_'))
                ++m_position;
            const std::string word = m_text.substr(start, m_position - start);
            for (const Keyword& keyword : kKeywords) {
                if (EqualNoCase(word, keyword.text, CaseRule::kAscii)) {
                    m_current.kind = keyword.kind;
                    m_current.number = keyword.number;
                    m_current.text = keyword.text;
                    return m_current.kind;
                }
            }
            m_current.kind = kIdentifier;
            m_current.text = word;
            return m_current.kind;
        }
        // Digits and points are taken as they come, with no check of the form: "1.2.3" is one
        // token, while "1E5" gives the number "1" and then the identifier "E5".
        if (IsDigit(c)) {
            const size_t start = m_position;
            while (m_position < m_text.size() &&
                   (IsDigit(m_text[m_position]) || m_text[m_position] == '.'))
                ++m_position;
            m_current.kind = kNumber;
            m_current.text = m_text.substr(start, m_position - start);
            return m_current.kind;
        }
        for (const TypeCharacter& type : kTypeCharacters) {
            if (c == type.character) {
                ++m_position;
                m_current.kind = kTypeCharacter;
                m_current.number = type.number;
                m_current.text = type.name;
                return m_current.kind;
            }
        }
        if (c == '"') {
            std::string literal;
            // The literal is read with an index of its own, and m_position jumps past it only when
            // the closing quote is found, so an open literal can be given up without losing the
            // text after it. The backslash itself is dropped: the source "a\"b" gives a"b.
            size_t p = m_position + 1;
            bool closed = false;
            while (p < m_text.size() && m_text[p] != '\r' && m_text[p] != '\n') {
                if (m_text[p] == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character, unless the text ends.
                if (m_text[p] == '\\') {
                    ++p;
                    if (p >= m_text.size() || m_text[p] == '\r' || m_text[p] == '\n') break;
                }
                literal += m_text[p];
                ++p;
            }
            if (!closed) {
                // No literal: the scan goes on after the opening quote.
                ++m_position;
                continue;
            }
            m_position = p + 1;
            m_current.kind = kString;
            m_current.text = literal;
            return m_current.kind;
        }
        ++m_position;
        m_current.kind = kCharacter;
        m_current.text = std::string(1, c);
        return m_current.kind;
    }
}

// Works on the raw characters and leaves both tokens as they were, so the caller needs a NextToken
// before it looks at Current again.
void BasParser::SkipLine() {
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (c == '\r' || c == '\n') {
            PassLineEnd();
            return;
        }
        if (c == '_' && m_position > 0 &&
            (m_text[m_position - 1] == ' ' || m_text[m_position - 1] == '\t')) {
            // The logical line goes on onto the next one.
            while (m_position < m_text.size() && m_text[m_position] != '\r' &&
                   m_text[m_position] != '\n')
                ++m_position;
            PassLineEnd();
            continue;
        }
        ++m_position;
    }
}

// Expects Declare as the current token. False means that nothing was added, because no Sub or
// Function with an identifier as its name follows; past that point a description is added in any
// case, and a malformed rest only sets its error flag.
bool BasParser::ParseDeclare(VOrdCollect& descriptions) {
    NextToken();
    if (m_current.kind != kKeyword || (m_current.number != kSub && m_current.number != kFunction))
        return false;
    auto description = std::make_unique<FuncDesc>();
    description->isSub = m_current.number == kSub ? 1 : 0;
    if (NextToken() != kIdentifier) return false;
    description->name.Assign(m_current.text.c_str());
    bool error = false;
    NextToken();
    if (m_current.kind == kKeyword && m_current.number == kLib) {
        if (NextToken() == kString) {
            description->library.Assign(m_current.text.c_str());
            NextToken();
            if (m_current.kind == kKeyword && m_current.number == kAlias) {
                if (NextToken() == kString || m_current.kind == kNumber) {
                    description->alias.Assign(m_current.text.c_str());
                    NextToken();
                } else {
                    error = true;
                }
            }
        } else {
            error = true;
        }
    } else {
        error = true;
    }
    if (!error && !m_current.text.empty() && m_current.text[0] == '(') {
        NextToken();
        for (;;) {
            if (m_current.kind == kEndOfLine || m_current.kind == kEndOfText) break;
            if (!m_current.text.empty() && m_current.text[0] == ')') {
                NextToken();
                break;
            }
            if (m_current.kind == kKeyword && m_current.number == kByVal) NextToken();
            if (m_current.kind != kIdentifier) {
                error = true;
                break;
            }
            auto param = std::make_unique<ParamDesc>();
            param->name.Assign(m_current.text.c_str());
            NextToken();
            if (m_current.kind == kTypeCharacter) {
                param->type.Assign(m_current.text.c_str());
                NextToken();
            }
            if (m_current.kind == kKeyword && m_current.number == kAs) {
                if (NextToken() != kTypeName) {
                    error = true;
                    break;
                }
                param->type.Assign(m_current.text.c_str());
                NextToken();
            }
            // The type can come from a type character or from As, the latter winning when both are
            // there; a parameter with neither marks the statement as an error.
            if (param->type.IsEmpty()) {
                error = true;
                break;
            }
            description->AddParam(param.release());
            // The comma is skipped when present but not required: "a% b%" reads as two parameters,
            // just as "a%, b%" does.
            if (m_current.kind == kCharacter && m_current.text == ",") NextToken();
        }
    }
    // A Function must name its result type after the list; for a Sub nothing is expected here, and
    // what follows is left to the caller's SkipLine.
    if (!error && description->isSub == 0) {
        if (m_current.kind == kKeyword && m_current.number == kAs && NextToken() == kTypeName) {
            ParamDesc type(nullptr, m_current.text.c_str());
            description->SetReturn(type);
            NextToken();
        } else {
            error = true;
        }
    }
    description->error = error ? 1 : 0;
    descriptions.Add(description.release());
    return true;
}

int32_t BasParser::ParseDeclares(VOrdCollect& descriptions) {
    Restart();
    int32_t added = 0;
    NextToken();
    while (m_current.kind != kEndOfText) {
        if (m_current.kind == kEndOfLine) {
            NextToken();
            continue;
        }
        if (m_current.kind == kKeyword && m_current.number == kDeclare &&
            ParseDeclare(descriptions))
            ++added;
        if (m_current.kind == kEndOfText) break;
        // After kEndOfLine the position is already on the next line, so a SkipLine then would
        // swallow a whole statement.
        if (m_current.kind != kEndOfLine) SkipLine();
        NextToken();
    }
    return added;
}
