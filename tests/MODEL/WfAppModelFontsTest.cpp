// The six default fonts: stored records, filled from and into fonts.

#include <string>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "SettingsFixture.h"
#include "foundation/VFont.h"

namespace {

// Moves font values between VFont and the records of AppOptions through the setter and getter
// pairs of WfAppModel. The first two tests work on records in memory; the last one sends the six
// pairs through the settings file. Setters change the options object the model was given, and
// SaveFonts writes the records out for a later model to read.
class DefaultFontsTest : public SettingsFixture {};

TEST_F(DefaultFontsTest, SetCopiesTheFontAndKeepsTheCharacterSet) {
    AppOptions options;
    WfAppModel model(options);
    // A VFont is built here without a character set, so the record's own one has to outlive the
    // copy; 238 is the mark to look for afterwards.
    options.fonts[kRoleFont].charSet = 238;

    EXPECT_EQ(model.SetDefaultRoleFont(nullptr), 0);
    EXPECT_EQ(options.fonts[kRoleFont].face.Str(), "Arial");

    VFont font("Courier New", 12, true, true, false, false);
    EXPECT_EQ(model.SetDefaultRoleFont(&font), 1);
    const FontSetting& record = options.fonts[kRoleFont];
    EXPECT_EQ(record.face.Str(), "Courier New");
    EXPECT_EQ(record.size, 12);
    EXPECT_EQ(record.bold, 1);
    EXPECT_EQ(record.italic, 1);
    EXPECT_EQ(record.charSet, 238);
    // The other records are untouched.
    EXPECT_EQ(options.fonts[kCosFont].face.Str(), "Arial");
    EXPECT_EQ(options.fonts[kCosFont].size, 8);
}

TEST_F(DefaultFontsTest, GetFillsTheFontUnlessTheFaceIsEmpty) {
    AppOptions options;
    WfAppModel model(options);
    options.fonts[kLabelFont] = FontSetting("Times New Roman", 14);
    options.fonts[kLabelFont].bold = 1;

    VFont font("Arial", 10, false, false, false, false);
    EXPECT_EQ(model.GetDefaultLabelFont(nullptr), 0);
    EXPECT_EQ(model.GetDefaultLabelFont(&font), 1);
    EXPECT_EQ(std::string(font.GetFaceName()), "Times New Roman");
    EXPECT_EQ(font.GetSize(), 14);
    EXPECT_TRUE(font.IsBold());
    EXPECT_FALSE(font.IsItalic());

    // An empty face means there is no default to hand out: the answer is 0 and the caller's font
    // keeps its values, the italic flag included.
    options.fonts[kCycleFont].face.Clear();
    VFont untouched("Arial", 10, false, true, false, false);
    EXPECT_EQ(model.GetDefaultCycleFont(&untouched), 0);
    EXPECT_EQ(std::string(untouched.GetFaceName()), "Arial");
    EXPECT_TRUE(untouched.IsItalic());
}

TEST_F(DefaultFontsTest, EachPairReachesItsOwnRecordThroughTheFile) {
    using Setter = int32_t (WfAppModel::*)(const VFont*);
    using Getter = int32_t (WfAppModel::*)(VFont*) const;
    struct Pair {
        Setter set;
        Getter get;
        const char* face;
    };
    const Pair pairs[kDefaultFontCount] = {
        {&WfAppModel::SetDefaultFont, &WfAppModel::GetDefaultFont, "Face One"},
        {&WfAppModel::SetDefaultTextFont, &WfAppModel::GetDefaultTextFont, "Face Two"},
        {&WfAppModel::SetDefaultCosFont, &WfAppModel::GetDefaultCosFont, "Face Three"},
        {&WfAppModel::SetDefaultRoleFont, &WfAppModel::GetDefaultRoleFont, "Face Four"},
        {&WfAppModel::SetDefaultLabelFont, &WfAppModel::GetDefaultLabelFont, "Face Five"},
        {&WfAppModel::SetDefaultCycleFont, &WfAppModel::GetDefaultCycleFont, "Face Six"},
    };
    {
        AppOptions options;
        WfAppModel model(options);
        for (int kind = 0; kind < kDefaultFontCount; ++kind) {
            // The values differ between rows, so a pair that reached another's record would show:
            // sizes run from 6 to 11, bold marks kinds 0, 2 and 4, italic kinds 0 and 3.
            VFont font(pairs[kind].face, 6 + kind, kind % 2 == 0, kind % 3 == 0, false, false);
            ASSERT_EQ((model.*pairs[kind].set)(&font), 1);
        }
        model.SaveFonts();
    }
    // New options and a new model know nothing of the fonts set above, so what they answer came
    // from the file.
    AppOptions options;
    WfAppModel model(options);
    for (int kind = 0; kind < kDefaultFontCount; ++kind) {
        SCOPED_TRACE(kind);
        VFont font("Arial", 10, false, false, false, false);
        ASSERT_EQ((model.*pairs[kind].get)(&font), 1);
        EXPECT_EQ(std::string(font.GetFaceName()), pairs[kind].face);
        EXPECT_EQ(font.GetSize(), 6 + kind);
        EXPECT_EQ(font.IsBold(), kind % 2 == 0);
        EXPECT_EQ(font.IsItalic(), kind % 3 == 0);
    }
}

}  // namespace
