/*
 * Changes letter case one byte at a time with range tests and fixed offsets, consulting no locale.
 * The string conversions apply this to a copy, while the comparisons fold both sides as they go
 * and build no folded strings. Equality and prefix tests end in the same ordering loop, so they
 * agree with it.
 */
#include "foundation/TextCase.h"

namespace {

unsigned char Fold(unsigned char c, CaseRule rule) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (rule == CaseRule::kAscii) return c;
    // À..Þ less the multiplication sign; Š Œ Ž sit 16 below š œ ž; Ÿ folds
    // to ÿ.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}

unsigned char Upper(unsigned char c, CaseRule rule) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (rule == CaseRule::kAscii) return c;
    // ß and ÿ's neighbours: ß has no capital in the code page, ÷ is a sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
    // Handled apart because subtracting 32 would give 0xDF, which is ß.
    if (c == 0xFF) return 0x9F;
    return c;
}

}  // namespace

char FoldCase(char c, CaseRule rule) {
    // Plain char may be signed: É (0xC9) would then be negative and miss every range test.
    return static_cast<char>(Fold(static_cast<unsigned char>(c), rule));
}

char UpperCase(char c, CaseRule rule) {
    return static_cast<char>(Upper(static_cast<unsigned char>(c), rule));
}

std::string FoldCase(std::string_view text, CaseRule rule) {
    std::string out(text);
    for (char& c : out) c = FoldCase(c, rule);
    return out;
}

std::string UpperCase(std::string_view text, CaseRule rule) {
    std::string out(text);
    for (char& c : out) c = UpperCase(c, rule);
    return out;
}

int32_t CompareNoCase(std::string_view a, std::string_view b, CaseRule rule) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(static_cast<unsigned char>(a[i]), rule);
        const unsigned char y = Fold(static_cast<unsigned char>(b[i]), rule);
        // Folding goes to small letters, so '_' (0x5F) sorts before 'A', compared as 0x61.
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // One text begins the other, so the shorter sorts first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(std::string_view a, std::string_view b, CaseRule rule) {
    return a.size() == b.size() && CompareNoCase(a, b, rule) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix, CaseRule rule) {
    // An empty prefix matches every text, including an empty one.
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix, rule);
}
