#pragma once
// The tokenizer of the dialect and the case-insensitive name table it fills.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "krl/KrlInternal.h"

namespace krl {

// Names folded to lower case (ASCII letters only; the dialect's names are
// ASCII), each stored once. Ids 0 .. kWordCount-1 are the words of Word.
class NameTable {
public:
    NameTable();
    // The id of a name; the text must outlive the table.
    uint32_t Intern(const char* text, uint32_t length);
    uint32_t Intern(std::string_view s) {
        return Intern(s.data(), static_cast<uint32_t>(s.size()));
    }
    std::string_view Text(uint32_t id) const {
        return std::string_view(m_entries[id].text, m_entries[id].length);
    }
    uint32_t Size() const { return static_cast<uint32_t>(m_entries.size()); }

private:
    struct Entry {
        const char* text;
        uint32_t length;
        uint32_t hash;
    };
    void Grow();
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_slots;  // id + 1, 0 for a free slot
};

enum TokenKind : uint8_t { tEnd, tEol, tName, tNumber, tString, tOp };

enum Op : uint16_t {
    opNone,
    opLParen,
    opRParen,
    opComma,
    opDot,
    opColon,
    opSemicolon,
    opEq,
    opNe,
    opLt,
    opGt,
    opLe,
    opGe,
    opPlus,
    opMinus,
    opStar,
    opSlash,
    opBackslash,
    opCaret,
    opAmp,
    opHash,
    opBang,
};

struct Token {
    uint8_t kind = tEnd;
    // Names: the type character written after the name, or 0. Numbers: 'i'
    // Integer, 'l' Long, 's' Single, 'd' Double, 'c' Currency.
    char typeChar = 0;
    uint16_t op = opNone;
    uint32_t name = 0;  // name id of a tName
    uint32_t line = 1;  // 1-based
    uint32_t pos = 0;   // byte offset; for a string, of its first character
    uint32_t len = 0;   // for a string, the characters between the quotes
};

struct LexResult {
    std::vector<Token> tokens;         // ends with one tEnd token
    std::vector<uint32_t> lineStarts;  // offset of each line, index = line - 1
};

// Splits a text into tokens, reporting bad characters and open strings.
void Lex(std::string_view text, NameTable& names, LexResult& out, std::vector<Message>& messages);

}  // namespace krl
