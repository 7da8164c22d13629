/*
 * Calls the branding functions and checks the texts they return: present, not empty, the same on a
 * second call and free of carriage returns. Title and version must also hold no line feed, and the
 * credits must have an indented line under an unindented first one.
 */
#include <gtest/gtest.h>

#include <string>

#include "q2kinfo/Q2kInfo.h"

namespace {

TEST(BrandingTexts, AreThereAndStable) {
    struct Row {
        const char* name;
        const char* (*call)();
    };
    for (const Row& row :
         {Row{"title", GetKRLTitle}, Row{"version", GetKRLVersion}, Row{"credits", GetKRLCredits},
          Row{"trademarks", GetKRLTrademarks}, Row{"notices", GetKRLNotices}}) {
        const char* text = row.call();
        ASSERT_NE(text, nullptr) << row.name;
        EXPECT_NE(std::string(text), "") << row.name;
        // Both sides are plain char pointers, so this compares addresses, not characters.
        EXPECT_EQ(text, row.call()) << row.name;  // the same text each time
        EXPECT_EQ(std::string(text).find('\r'), std::string::npos) << row.name;
    }
    EXPECT_NE(GetKRLBuild(), nullptr);
    // Title and version are single lines: the About box draws them on one.
    EXPECT_EQ(std::string(GetKRLTitle()).find('\n'), std::string::npos);
    EXPECT_EQ(std::string(GetKRLVersion()).find('\n'), std::string::npos);
}

TEST(BrandingTexts, CreditsStartWithAHeadingAndHoldNames) {
    const std::string credits = GetKRLCredits();
    ASSERT_FALSE(credits.empty());
    EXPECT_NE(credits[0], ' ');
    EXPECT_NE(credits.find("\n "), std::string::npos);
}

}  // namespace
