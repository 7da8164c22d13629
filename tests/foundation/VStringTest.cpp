#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/VString.h"

namespace {

TEST(VString, EqualityAndOrderFollowTheText) {
    VString a("abc"), b("abc"), c("abd"), upper("ABC");
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_EQ(a.Compare(&b), 0);
    EXPECT_LT(a.Compare(&c), 0);
    EXPECT_GT(c.Compare(&a), 0);
    EXPECT_FALSE(upper.IsEqual(&a));
    // Bytes compare unsigned: an accented letter (0xE9) sorts after 'z'.
    VString accented("\xE9t\xE9"), z("z");
    EXPECT_GT(accented.Compare(&z), 0);
    EXPECT_LT(VString("ab").Compare(&a), 0);  // a prefix comes first
    // A plain object is never equal to a string.
    VObject plain;
    EXPECT_FALSE(a.IsEqual(&plain));
    EXPECT_FALSE(a.IsEqual(nullptr));
    // No text is the empty text, never null.
    VString none(static_cast<const char*>(nullptr));
    EXPECT_STREQ(none.GetText(), "");
    EXPECT_EQ(none.GetLength(), 0);
}

TEST(VString, TextOperationsAnswerTheirCounts) {
    VString s;
    EXPECT_EQ(s.Append("ab"), 2);
    EXPECT_EQ(s.Append(nullptr), 0);
    VString tail("cde");
    EXPECT_EQ(s.Append(tail), 3);
    EXPECT_EQ(s.Append(s), 5);  // appending itself reads before growing
    EXPECT_EQ(s.Str(), "abcdeabcde");
    EXPECT_EQ(s.Assign("xyz"), 3);
    EXPECT_EQ(s.Assign(s.GetText() + 1), 2);  // a text inside its own buffer
    EXPECT_EQ(s.Str(), "yz");
    EXPECT_EQ(s.Assign(static_cast<const char*>(nullptr)), 0);
    s.Assign("keep");
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(VString, CopiesStayInsideTheirBuffers) {
    VString s("hello");
    // Fixed-width form: zero fill when shorter, no terminator when it fills.
    char field[8];
    std::memset(field, 'X', sizeof field);
    EXPECT_EQ(s.CopyTo(field, 7), 5);
    EXPECT_EQ(std::string(field, 8), std::string("hello\0\0X", 8));
    std::memset(field, 'X', sizeof field);
    EXPECT_EQ(s.CopyTo(field, 3), 5);
    EXPECT_EQ(std::string(field, 4), "helX");

    // The array form knows its size and always terminates.
    char small[4];
    EXPECT_STREQ(s.CopyTo(small), "hel");
    char big[16];
    EXPECT_STREQ(s.CopyTo(big), "hello");
    EXPECT_EQ(s.CopyTerminated(small, 0), small);

    VString line("key=value");
    char key[16];
    EXPECT_EQ(line.CopyUntil(key, '='), 3);
    EXPECT_STREQ(key, "key");
    EXPECT_EQ(line.CopyUntil(key, ';'), 9);  // no stop: the whole text
    EXPECT_STREQ(key, "key=value");
    char tiny[3];
    EXPECT_EQ(line.CopyUntil(tiny, '='), 2);
    EXPECT_STREQ(tiny, "ke");
}

TEST(VString, FormattingKeepsLongResultsWhole) {
    VString s("old");
    // Results at the first buffer's edge and several times past it.
    for (size_t n : {VString::kFormatBufferSize - 2, VString::kFormatBufferSize - 1,
                     VString::kFormatBufferSize, 5 * VString::kFormatBufferSize,
                     20 * VString::kFormatBufferSize}) {
        std::string body(n, 'q');
        body[n / 2] = 'M';
        EXPECT_EQ(s.Format("<%s>", body.c_str()), static_cast<int32_t>(n + 2)) << n;
        EXPECT_EQ(s.Str(), "<" + body + ">") << n;
    }
    EXPECT_EQ(s.Format("%d-%s-%.2f", 7, "x", 1.5), 8);
    EXPECT_EQ(s.Str(), "7-x-1.50");

    VString x("x");
    EXPECT_EQ(x.AppendFormat("%d", 42), 2);
    EXPECT_EQ(x.Str(), "x42");
    std::string big(40000, 'b');
    EXPECT_EQ(x.AppendFormat("%s", big.c_str()), 40000);
    EXPECT_EQ(x.GetLength(), 40003);

    VString line;
    EXPECT_EQ(line.FormatLine("n=%d", 5), 5);
    EXPECT_EQ(line.Str(), "n=5\r\n");
}

// A derived string that sees every change made through the text operations,
// as the formatting operations must use them.
class VCountingString : public VString {
public:
    int32_t Assign(const char* text) override {
        ++m_assigns;
        return VString::Assign(text);
    }
    using VString::Assign;
    int32_t Append(const char* text) override {
        ++m_appends;
        return VString::Append(text);
    }
    using VString::Append;
    int m_assigns = 0;
    int m_appends = 0;
};

TEST(VString, FormattingGoesThroughTheVirtualTextOperations) {
    VCountingString s;
    s.Format("%d", 1);
    EXPECT_EQ(s.m_assigns, 1);
    s.AppendFormat("%d", 2);
    EXPECT_EQ(s.m_appends, 1);
    s.FormatLine("%d", 3);
    EXPECT_EQ(s.m_assigns, 2);
    EXPECT_EQ(s.m_appends, 2);
    EXPECT_EQ(s.Str(), "3\r\n");
}

TEST(VString, ResourcesReplaceTheTextOnlyWhenFound) {
    VString s("kept");
    s.LoadRcData(65535);  // no such resource
    EXPECT_EQ(s.Str(), "kept");
    EXPECT_EQ(s.LoadString(7002), 5);
    EXPECT_EQ(s.Str(), "Error");
    EXPECT_EQ(s.LoadString(65534), 0);  // no text: the empty text
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
