#include <gtest/gtest.h>

#include "platform/Text.h"
#include "platform/Text_qt.h"

namespace {

TEST(Text, EveryCp1252ByteSurvivesUtf8AndQString) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(pf::Utf8ToCp1252(pf::Cp1252ToUtf8(all)), all);
    EXPECT_EQ(pf::FromQString(pf::ToQString(all)), all);
    EXPECT_TRUE(pf::IsCp1252Representable(pf::Cp1252ToUtf8(all)));
}

TEST(Text, HighRangeUsesTheCodePageNotLatin1) {
    struct Case {
        unsigned char byte;
        char32_t cp;
    };
    const Case cases[] = {
        {0x80, 0x20AC},
        {0x82, 0x201A},
        {0x85, 0x2026},
        {0x8A, 0x0160},
        {0x93, 0x201C},
        {0x96, 0x2013},
        {0x99, 0x2122},
        {0x9F, 0x0178},
        {0xA0, 0x00A0},
        {0xE9, 0x00E9},
        // The undefined bytes keep their number, so they come back unchanged.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::Cp1252ToUnicode(c.byte), c.cp) << int(c.byte);
        EXPECT_EQ(pf::UnicodeToCp1252(c.cp), c.byte) << int(c.byte);
    }
    EXPECT_EQ(pf::Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(pf::ToQString("\x93x\x94"), QString::fromUtf8("\u201Cx\u201D"));
    // Latin-1's C1 controls other than the five undefined bytes have no byte.
    EXPECT_EQ(pf::UnicodeToCp1252(0x0080), -1);
    EXPECT_EQ(pf::UnicodeToCp1252(0x009F), -1);
}

TEST(Text, UnrepresentableAndMalformedUtf8BecomeTheReplacement) {
    EXPECT_EQ(pf::Utf8ToCp1252("a\xE4\xB8\xAD"
                               "b"),
              "a?b");                                         // U+4E2D
    EXPECT_EQ(pf::Utf8ToCp1252("\xF0\x9F\x98\x80"), "?");     // outside the basic plane
    EXPECT_EQ(pf::Utf8ToCp1252("x\xC3"), "x?");               // cut short
    EXPECT_EQ(pf::Utf8ToCp1252("\xC0\xAF"), "??");            // overlong '/'
    EXPECT_EQ(pf::Utf8ToCp1252("\xED\xA0\x80", '#'), "###");  // a surrogate
    EXPECT_FALSE(pf::IsCp1252Representable("\xE4\xB8\xAD"));
    EXPECT_FALSE(pf::IsCp1252Representable("\xC3"));
    // From the screen's own texts (a title, a tab) a character the code page
    // lacks comes back as its name escape, so the text reads back as it was
    // set.
    EXPECT_EQ(pf::FromQString(QString::fromUtf8("\u4E2D\u00E9")),
              "\x81"
              "4E2D;\xE9");
    EXPECT_EQ(pf::ToQString("\x81"
                            "4E2D;\xE9"),
              QString::fromUtf8("\u4E2D\u00E9"));
}

// The fold must agree with Unicode's small letters for every byte whose
// small letter the code page holds.
TEST(Text, FoldGivesTheUnicodeSmallLetterOfEveryByte) {
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = pf::Cp1252ToUnicode(static_cast<unsigned char>(b));
        const int small = pf::UnicodeToCp1252(QChar(static_cast<char16_t>(cp)).toLower().unicode());
        const int want = small >= 0 ? small : b;
        EXPECT_EQ(pf::FoldCp1252(static_cast<unsigned char>(b)), want) << b;
    }
}

TEST(Text, CompareNoCaseFoldsAccentsAndOrdersBytesUnsigned) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    };
    const Case cases[] = {
        {"\xC9mile", "\xE9MILE", 0},                  // É / é
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", 0},  // Š Œ Ž Ÿ / š œ ž ÿ
        {"\xE9lan", "\xC9mile", -1},
        {"\xC9", "z", 1},      // an accented letter sorts after the ASCII ones
        {"\xD7", "\xF7", -1},  // × and ÷ are signs, not a pair
        {"Ab", "aBc", -1},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::CompareCp1252NoCase(c.a, c.b), c.want) << c.a << " / " << c.b;
        EXPECT_EQ(pf::CompareCp1252NoCase(c.b, c.a), -c.want) << c.b << " / " << c.a;
    }
}

}  // namespace
