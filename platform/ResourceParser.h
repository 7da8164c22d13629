#pragma once
// The resource-script parser, whose parts lie in ResourceLexer, ResourceParser,
// ResourceTables and ResourceDialogs; internal to the platform's resource reader.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Resources.h"

namespace pf {

// Names are matched in ASCII whatever the locale, so a name parsed before
// the process's locale is set is found after.
inline std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

enum class Tok { End, Number, String, Word, Punct, Directive };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // word, punctuation, directive line, or the string's bytes
    std::int64_t value = 0;
    bool isLong = false;  // a number with an L suffix
    int line = 0;
};

constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxStringBytes = 1u << 20;

// The parser of one script. On the first error it records the message and
// every further step does nothing.
class ResourceParser {
public:
    ResourceParser(ResourceSet& set, std::string_view text, std::string_view file)
        : m_set(set), m_text(text), m_file(file) {
        Advance();
    }

    bool Run(std::string* error) {
        while (Ok() && m_tok.kind != Tok::End) Statement();
        if (!Ok() && error != nullptr) *error = m_error;
        return Ok();
    }

private:
    // ------------------------------------------------------------ errors

    // ResourceLexer.cpp
    bool Ok() const { return m_error.empty(); }
    void Fail(const std::string& message, int line = 0);
    std::string Describe(const Token& t) const;
    std::string Where(int line) const { return m_file + ":" + std::to_string(line); }

    // ------------------------------------------------------------ lexing

    // ResourceLexer.cpp
    void SkipSpaceAndComments();
    void Advance();
    void ReadNumber(Token& t);
    void ReadString(Token& t);

    // ------------------------------------------------------------ helpers

    // ResourceParser.cpp
    bool IsWord(const char* w) const { return m_tok.kind == Tok::Word && m_tok.text == w; }
    bool IsPunct(char c) const {
        return m_tok.kind == Tok::Punct && m_tok.text.size() == 1 && m_tok.text[0] == c;
    }
    bool IsBegin() const { return IsWord("BEGIN") || IsPunct('{'); }
    bool IsEnd() const { return IsWord("END") || IsPunct('}'); }
    void ExpectBegin(const char* what);
    bool SkipComma();
    void ExpectComma(const char* what);
    std::string ExpectString(const char* what);
    bool Defined(const std::string& name, std::int64_t& value) const;
    std::int64_t Primary(int depth, std::int64_t* notMask);
    std::int64_t Expression(int depth = 0, std::int64_t* notMask = nullptr);
    int Int() { return static_cast<int>(Expression()); }
    std::uint32_t Style(std::uint32_t base);
    ResId Id();
    void SkipMemoryOptions();
    bool SkipInfoStatement();

    // ------------------------------------------------------------ statements

    // ResourceParser.cpp
    void Statement();
    void Directive();
    // ResourceTables.cpp
    void StringTable();
    // ResourceDialogs.cpp
    void Dialog(const ResId& id, bool extended, int line);
    void Caption(DialogControl& c);
    void Control(DialogTemplate& d, bool extended);
    // ResourceTables.cpp
    void MenuResource(const ResId& id, int line);
    std::uint32_t MenuOptions();
    void MenuItems(std::vector<MenuItem>& items, int depth);
    void Accelerators(const ResId& id, int line);
    void Data(const ResId& id, const std::string& type, int line);

    ResourceSet& m_set;
    std::string_view m_text;
    std::string m_file;
    std::size_t m_pos = 0;
    int m_line = 1;
    bool m_lineStart = true;
    bool m_lastLong = false;
    Token m_tok;
    std::string m_error;
    std::map<std::string, std::int64_t> m_defines;
};

// Adding to a set, which the statements of several files do: an id defined
// again with other content is a conflict.
inline std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

template <class T>
std::string Show(const T&) {
    return {};
}
template <>
inline std::string Show(const std::string& s) {
    return " " + Quote(s);
}

template <class Key, class T>
void ResourceSet::Add(std::map<Key, Entry<T>>& table, const Key& key, T value, std::string where,
                      const std::string& what) {
    auto it = table.find(key);
    if (it == table.end()) {
        table.emplace(key, Entry<T>{std::move(value), std::move(where)});
        return;
    }
    if (it->second.value == value) return;
    m_conflicts.push_back(what + " is defined at " + it->second.where + Show(it->second.value) +
                          " and differently at " + where + Show(value));
}

}  // namespace pf
