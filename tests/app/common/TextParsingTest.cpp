// The lenient numeric field parsers: blanks around a number are fine,
// anything else is refused through the answer.
#include <gtest/gtest.h>

#include "app/common/TextParsing.h"

namespace {

// Runs the integer parser, the real-number parser and the blank trimmer over small tables of
// texts, where the two parsers report refusal in different ways.
TEST(ParseIntField, FollowsItsTable) {
    struct Case {
        const char* text;
        int expected;
    };
    // Refusal is -1, which no accepted text can give because signs are refused. Blank text counts
    // as 0, and 2147483648 is refused instead of wrapping.
    const Case cases[] = {
        {" 42 ", 42},
        {"42", 42},
        {"4 2", -1},
        {"-5", -1},
        {"", 0},
        {"   ", 0},
        {"12a", -1},
        {"\t7", -1},
        {"3.5", -1},
        {"+1", -1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", -1},
        {"99999999999999999999", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIntField(c.text), c.expected) << '"' << c.text << '"';
    // Null is refused, unlike an empty text, which gives 0.
    EXPECT_EQ(ParseIntField(static_cast<const char*>(nullptr)), -1);
}

TEST(ParseRealField, AnswersZeroOrThePositionOfTheFirstStrayCharacter) {
    struct Case {
        const char* text;
        int expected;
        double value;
    };
    // Positions count from 1, so the x in "3.5x" is at 4. An overflow such as "1e999" answers 1.
    const Case cases[] = {
        {"3.5", 0, 3.5}, {"3.5  ", 0, 3.5}, {"3.5\t", 0, 3.5},    {"3.5x", 4, 0},    {"abc", 1, 0},
        {"", 0, 0},      {"  ", 0, 0},      {" -2e3 ", 0, -2000}, {"+.25", 0, 0.25}, {"1 2", 3, 0},
        {"  x", 3, 0},   {"1e999", 1, 0},   {"nan", 1, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that a refusal also writes 0.
        double value = -1;
        EXPECT_EQ(ParseRealField(c.text, value), c.expected) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(TrimBlanks, RemovesOuterBlanksOnly) {
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("\ta "), "\ta");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks(""), "");
}

}  // namespace
