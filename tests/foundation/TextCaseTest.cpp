/*
 * Checks the case folding, upper-casing and case-blind comparison of single-byte text under two
 * rules, Windows-1252 and plain ASCII. Constant tables of bytes and short texts are run through
 * the functions, with the accented cases chosen so that the two rules give different answers.
 * Where a call passes no rule, the expected result is that of Windows-1252. One sweep over all 256
 * byte values holds the fold against the platform's own copy.
 */
#include "foundation/TextCase.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/VString.h"
#include "platform/Text.h"

namespace {

constexpr CaseRule kCp1252 = CaseRule::kWindows1252;
constexpr CaseRule kAscii = CaseRule::kAscii;

struct LetterPair {
    char capital;
    char small;
    const char* name;
};

// No single distance joins the pairs: A/a and É/é lie 0x20 apart, Š/š (0x8A, 0x9A) 0x10, and Ÿ/ÿ
// (0x9F, 0xFF) 0x60. A fold that only adds 0x20 would pass the first rows and fail the last ones.
const LetterPair kPairs[] = {
    {'A', 'a', "A/a"},       {'Z', 'z', "Z/z"},       {'\xC9', '\xE9', "É/é"},
    {'\xC0', '\xE0', "À/à"}, {'\xD8', '\xF8', "Ø/ø"}, {'\xDE', '\xFE', "Þ/þ"},
    {'\x8A', '\x9A', "Š/š"}, {'\x8C', '\x9C', "Œ/œ"}, {'\x8E', '\x9E', "Ž/ž"},
    {'\x9F', '\xFF', "Ÿ/ÿ"},
};

bool IsAsciiPair(const LetterPair& p) {
    // Bytes from 0x80 up are negative where char is signed and above 'Z' where it is not, so they
    // fall outside the range either way.
    return p.capital >= 'A' && p.capital <= 'Z';
}

TEST(TextCase, LetterPairsFoldUnderEachRule) {
    for (const LetterPair& p : kPairs) {
        SCOPED_TRACE(p.name);
        const std::string capital(1, p.capital), small(1, p.small);
        EXPECT_EQ(FoldCase(p.capital), p.small);
        EXPECT_EQ(FoldCase(p.small), p.small);
        EXPECT_EQ(UpperCase(p.small), p.capital);
        EXPECT_EQ(UpperCase(p.capital), p.capital);
        EXPECT_TRUE(EqualNoCase(capital, small));
        EXPECT_EQ(CompareNoCase(capital, small), 0);

        // The ASCII rule folds A-Z only and leaves the accented letters be.
        const bool ascii = IsAsciiPair(p);
        EXPECT_EQ(FoldCase(p.capital, kAscii), ascii ? p.small : p.capital);
        EXPECT_EQ(UpperCase(p.small, kAscii), ascii ? p.capital : p.small);
        EXPECT_EQ(EqualNoCase(capital, small, kAscii), ascii);
    }
}

TEST(TextCase, SignsAndLettersWithoutAPairStayUnderEitherRule) {
    // The ASCII signs are direct neighbours of the letter ranges and catch a bound that is off by
    // one. The signs × (0xD7) and ÷ (0xF7) lie 0x20 apart in the midst of the accented letters, so
    // a fold by range alone would join them.
    const struct {
        char c;
        const char* name;
    } kKept[] = {
        {'\xD7', "×"}, {'\xF7', "÷"}, {'\xDF', "ß"}, {'\xB5', "µ"}, {'@', "@"},    {'[', "["},
        {'`', "`"},    {'{', "{"},    {'5', "5"},    {'\0', "NUL"}, {'\x80', "€"},
    };
    for (const auto& k : kKept) {
        for (CaseRule rule : {kCp1252, kAscii}) {
            EXPECT_EQ(FoldCase(k.c, rule), k.c) << k.name;
            EXPECT_EQ(UpperCase(k.c, rule), k.c) << k.name;
        }
    }
    EXPECT_FALSE(EqualNoCase("\xD7", "\xF7"));
}

// Platform keeps its own copy of the fold for the screen's lists; the two
// must agree on every byte, and folding undoes upper-casing.
TEST(TextCase, EveryByteFoldsAsThePlatformDoesAndRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(static_cast<unsigned char>(FoldCase(c)),
                  pf::FoldCp1252(static_cast<unsigned char>(b)))
            << b;
        EXPECT_EQ(FoldCase(UpperCase(c)), FoldCase(c)) << b;
        // Only a byte the fold changes is a capital, and only for those must upper-casing the
        // folded byte give the original back.
        if (FoldCase(c) != c) {
            EXPECT_EQ(UpperCase(FoldCase(c)), c) << b;
        }
    }
}

TEST(TextCase, WholeTextsFoldAndUpperCaseByteByByte) {
    EXPECT_EQ(FoldCase("\xC0PQ \xC9\xD7\xDF\x9F"), "\xE0pq \xE9\xD7\xDF\xFF");
    EXPECT_EQ(UpperCase("\xE0pq \xE9\xF7\xDF\xFF"), "\xC0PQ \xC9\xF7\xDF\x9F");
    EXPECT_EQ(FoldCase("\xC0PQ", kAscii), "\xC0pq");
    EXPECT_EQ(UpperCase("\xE0pq", kAscii), "\xE0PQ");
    // The length is passed with the text, so the letter after the NUL must be folded too.
    EXPECT_EQ(FoldCase(std::string_view("A\0B", 3)), std::string("a\0b", 3));
}

TEST(TextCase, CompareOrdersFoldedBytesUnsignedThenByLength) {
    // The answers are exactly -1, 0 or 1, which lets the swapped call be checked as -want. "_"
    // (0x5F) shows the direction of the fold: it sorts before "a" (0x61) but would sort after "A"
    // (0x41).
    const struct {
        const char* a;
        const char* b;
        CaseRule rule;
        int want;
    } kCases[] = {
        {"\xC9mile", "\xE9MILE", kCp1252, 0},
        {"\xC9mile", "\xE9MILE", kAscii, -1},  // 0xC9 before 0xE9
        {"\xE9lan", "\xC9mile", kCp1252, -1},
        {"\xE9", "z", kCp1252, 1},     // an accented letter sorts after every ASCII one
        {"\x8A", "\x90", kCp1252, 1},  // Š compares as š, 0x9A
        {"\x8A", "\x90", kAscii, -1},
        {"abc", "ABCD", kCp1252, -1},
        {"B", "a", kAscii, 1},
        {"_", "a", kCp1252, -1},  // folded to small letters, not capitals
        {"", "", kCp1252, 0},
        {"", "a", kCp1252, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(CompareNoCase(c.a, c.b, c.rule), c.want);
        EXPECT_EQ(CompareNoCase(c.b, c.a, c.rule), -c.want);
        EXPECT_EQ(EqualNoCase(c.a, c.b, c.rule), c.want == 0);
    }
}

TEST(TextCase, StartsWithFoldsThePrefixOnly) {
    // A prefix longer than the text fails even if the whole text matches its beginning, as "abc"
    // does for "ABCD", and an empty prefix fits any text.
    const struct {
        const char* text;
        const char* prefix;
        bool cp1252;
        bool ascii;
    } kCases[] = {
        {"\xC9mile Zola", "\xE9MILE", true, false},
        {"\xC9mile Zola", "\xC9MILE", true, true},
        {"Sub Main", "sub", true, true},
        {"abc", "", true, true},
        {"abc", "ABCD", false, false},
        {"Ma\xDFstab", "MASS", false, false},  // ß has no capital, nor "SS"
        {"Ma\xDFstab", "MA\xDF", true, true},
        {"x\xC9", "\xE9", false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.cp1252);
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix, kAscii), c.ascii);
    }
}

TEST(TextCase, LoadedStringGivesTheTableTextOrNothing) {
    EXPECT_EQ(LoadedString(7002).Str(), "Error");
    EXPECT_EQ(LoadedString(8020).Str(), "Warning");
    // An id without an entry in the table gives an empty string, not an error.
    EXPECT_TRUE(LoadedString(65534).IsEmpty());
}

}  // namespace
