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
    EXPECT_EQ(pf::FromQString(QString::fromUtf8("\u4E2D\u00E9")), "?\xE9");
}

}  // namespace
