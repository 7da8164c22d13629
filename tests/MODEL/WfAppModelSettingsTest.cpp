// Reading and writing the application options in the settings file.

#include <cmath>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "SettingsFixture.h"

namespace {

// Checks that application options survive the trip between the settings file and memory: defaults
// when there is no file, the meaning of words and numbers, limits on odd values, and the exact
// text a save produces. Building a WfAppModel around an AppOptions loads the file into it, and the
// model keeps working on that same object, so a test writes the file first, builds the model, and
// then reads the options or changes them and saves. ExpectSameOptions compares two option objects,
// and ChangeEveryField supplies values that are easy to tell from the defaults.
const char* const kMain = "[Zantiro Process Quarvin]\n";

// Copies the strings into a vector so that order and length are compared in one EXPECT_EQ and a
// failure prints the names. The cast has no run-time check, so the list must hold nothing but
// VString objects.
std::vector<std::string> Names(const VOrdCollect& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i) {
        names.push_back(static_cast<const VString*>(list.At(i))->Str());
    }
    return names;
}

// Every field that the settings file holds, compared one by one.
void ExpectSameOptions(const AppOptions& a, const AppOptions& b) {
    EXPECT_EQ(a.WorkflowType, b.WorkflowType);
    EXPECT_EQ(a.InputCompletion, b.InputCompletion);
    EXPECT_EQ(a.UseCurrency, b.UseCurrency);
    EXPECT_EQ(a.HoursPerDay, b.HoursPerDay);
    EXPECT_EQ(a.TemplateFile.Str(), b.TemplateFile.Str());
    EXPECT_EQ(a.RolesDlgNames, b.RolesDlgNames);
    EXPECT_EQ(a.ActDataExpertMode, b.ActDataExpertMode);
    EXPECT_EQ(a.WorkflowValueDisplay, b.WorkflowValueDisplay);
    EXPECT_EQ(a.ToolbarStandard, b.ToolbarStandard);
    EXPECT_EQ(a.ToolbarProcess, b.ToolbarProcess);
    EXPECT_EQ(a.ToolbarMap, b.ToolbarMap);
    EXPECT_EQ(a.ToolbarData, b.ToolbarData);
    EXPECT_EQ(a.ToolbarScripts, b.ToolbarScripts);
    EXPECT_EQ(a.ToolbarProtocol, b.ToolbarProtocol);
    EXPECT_EQ(a.ToolbarFields, b.ToolbarFields);
    EXPECT_EQ(a.ToolBoxPos, b.ToolBoxPos);
    EXPECT_EQ(a.KeepTools, b.KeepTools);
    EXPECT_EQ(a.ShowFormLabel, b.ShowFormLabel);
    EXPECT_EQ(a.StatusBar, b.StatusBar);
    EXPECT_EQ(a.IconBarRes, b.IconBarRes);
    EXPECT_EQ(a.AppRect, b.AppRect);
    EXPECT_EQ(a.IconBarRect, b.IconBarRect);
    EXPECT_EQ(a.AppMaximized, b.AppMaximized);
    EXPECT_EQ(a.IconBarSet.Str(), b.IconBarSet.Str());
    // ShowCOS, ShowTitle, CycleTimes and the other map display values have no line of their own
    // here, so a difference in one of them can show up through this call alone.
    EXPECT_TRUE(DisplayValuesEqual(a, b));
    EXPECT_EQ(a.NumberOfOptions, b.NumberOfOptions);
    EXPECT_EQ(a.DefaultOption, b.DefaultOption);
    EXPECT_EQ(Names(a.optionSetNames), Names(b.optionSetNames));
    EXPECT_EQ(a.PWfWidth, b.PWfWidth);
    EXPECT_EQ(a.PWfHeight, b.PWfHeight);
    EXPECT_EQ(a.NWfWidth, b.NWfWidth);
    EXPECT_EQ(a.NWfHeight, b.NWfHeight);
    EXPECT_EQ(a.WfStyle, b.WfStyle);
    EXPECT_EQ(a.Border, b.Border);
    EXPECT_EQ(a.Header, b.Header);
    EXPECT_EQ(a.Footer, b.Footer);
    // Margins are compared exactly, not with a tolerance. A margin that goes through the file as
    // whole hundredths must therefore come back as the very same float, for example 29 as 0.29f.
    EXPECT_EQ(a.TopMargin, b.TopMargin);
    EXPECT_EQ(a.LeftMargin, b.LeftMargin);
    EXPECT_EQ(a.BottomMargin, b.BottomMargin);
    EXPECT_EQ(a.RightMargin, b.RightMargin);
    EXPECT_EQ(a.PrintZoom, b.PrintZoom);
    for (int kind = 0; kind < kDefaultFontCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(a.fonts[kind].face.Str(), b.fonts[kind].face.Str());
        EXPECT_EQ(a.fonts[kind].size, b.fonts[kind].size);
        EXPECT_EQ(a.fonts[kind].bold, b.fonts[kind].bold);
        EXPECT_EQ(a.fonts[kind].italic, b.fonts[kind].italic);
        EXPECT_EQ(a.fonts[kind].charSet, b.fonts[kind].charSet);
    }
}

class OptionsTest : public SettingsFixture {};

TEST_F(OptionsTest, MissingFileLeavesEveryDefault) {
    AppOptions options;
    // The constructor does the loading, so the options can be checked straight after it.
    WfAppModel model(options);
    // This object is never given to a model, so it still holds what the AppOptions constructor
    // set.
    AppOptions defaults;
    // Only the template path differs: with no key it is the program's
    // default template file.
    defaults.TemplateFile.Assign("/opt/quarvin/default.ztt");
    ExpectSameOptions(options, defaults);
    // The comparison above would still pass if a default changed, because both sides would change
    // together. These literal values pin some of the defaults down.
    EXPECT_EQ(options.WorkflowType, 1);
    EXPECT_EQ(options.AppRect, (std::array<int16_t, 4>{10, 10, 590, 433}));
    EXPECT_EQ(options.fonts[kCosFont].face.Str(), "Arial");
    EXPECT_EQ(options.fonts[kCosFont].size, 8);
    EXPECT_EQ(options.fonts[kCycleFont].size, 10);
    EXPECT_FLOAT_EQ(options.TopMargin, 0.5f);
    EXPECT_TRUE(model.MapAuthor.IsEmpty());
    EXPECT_EQ(model.GetRecentFiles().GetSize(), 0);
    // Nothing is written at start-up.
    EXPECT_FALSE(pf::PathExists(SettingsPath()));
}

// Loads a file whose values differ from the defaults in many places, such as 7 hours per day
// instead of 8 and an AppRect of 20,30,640,480 instead of 10,10,590,433, so a key that is not read
// shows up as a failure.
TEST_F(OptionsTest, FixtureWithEveryKeyLoadsFieldByField) {
    CopyFixture("full.ini");
    AppOptions o;
    WfAppModel model(o);

    EXPECT_EQ(o.WorkflowType, 2);
    EXPECT_EQ(model.MapAuthor.Str(), "Ann Example");
    EXPECT_EQ(model.MapPath.Str(), "/home/ann/Maps");
    EXPECT_EQ(o.ToolbarStandard, 0);
    EXPECT_EQ(o.ToolbarProcess, 1);
    EXPECT_EQ(o.ToolbarMap, 1);
    EXPECT_EQ(o.ToolbarData, 1);
    EXPECT_EQ(o.ToolbarScripts, 1);
    EXPECT_EQ(o.ToolbarProtocol, 1);
    EXPECT_EQ(o.ToolbarFields, 1);
    EXPECT_EQ(o.ToolBoxPos, 1);
    EXPECT_EQ(o.IconBarRect, (std::array<int16_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(o.IconBarSet.Str(), "abc");
    EXPECT_EQ(o.AppRect, (std::array<int16_t, 4>{20, 30, 640, 480}));
    EXPECT_EQ(o.AppMaximized, 0);
    EXPECT_EQ(o.InputCompletion, 0);
    EXPECT_EQ(o.UseCurrency, 0);
    EXPECT_EQ(o.IconBarRes, 2);
    EXPECT_EQ(o.StatusBar, 0);
    EXPECT_EQ(o.KeepTools, 1);

    EXPECT_EQ(o.NumberOfOptions, 2);
    // The default is a position counted from 1, so 2 stands for "Print Ready", the second name in
    // the list below.
    EXPECT_EQ(o.DefaultOption, 2);
    EXPECT_EQ(Names(o.optionSetNames), (std::vector<std::string>{"Review", "Print Ready"}));

    EXPECT_EQ(o.ShowLinkLabels, 2);
    EXPECT_EQ(o.ShowCOS, 1);
    EXPECT_EQ(o.ShowTitle, 1);
    EXPECT_EQ(o.ShowCustomer, 3);
    EXPECT_EQ(o.ShowPerformer, 2);
    EXPECT_EQ(o.ShowObservers, 1);
    EXPECT_EQ(o.ShowRoleNames, 1);
    EXPECT_EQ(o.CycleTimes, 3);
    // The value 3 comes from the main section. The same fixture has a Review section with
    // DataIndicator set to DataTable, the word that a save writes for 2, so a 2 here would point
    // to the wrong section being read.
    EXPECT_EQ(o.DataIndicator, 3);
    EXPECT_EQ(o.ShowTextObjects, 0);
    EXPECT_EQ(o.ShowNormalLinks, 0);
    EXPECT_EQ(o.ShowExceptionLinks, 0);
    EXPECT_EQ(o.PageBreaks, 0);

    EXPECT_EQ(o.PWfWidth, 200);
    EXPECT_EQ(o.PWfHeight, 90);
    EXPECT_EQ(o.NWfWidth, 110);
    EXPECT_EQ(o.NWfHeight, 55);
    EXPECT_EQ(o.WfStyle, 0);
    EXPECT_EQ(o.ShowFormLabel, 0);
    EXPECT_EQ(o.WorkflowValueDisplay, 2);

    struct Font {
        const char* face;
        uint16_t size;
        int32_t bold, italic;
        uint16_t charSet;
    };
    // Rows are matched to fonts by index, so their order must follow the font kinds. Sizes and
    // character sets differ from row to row, which exposes a mix-up between the keys of two kinds.
    // If a kind is added without a row here, the language fills the missing row with a null face
    // and zeros.
    const Font fonts[kDefaultFontCount] = {
        {"Times New Roman", 12, 1, 0, 1}, {"Courier New", 9, 0, 1, 2}, {"Arial Narrow", 7, 1, 1, 3},
        {"Verdana", 11, 0, 1, 4},         {"Tahoma", 6, 1, 0, 5},      {"Georgia", 14, 1, 1, 6}};
    for (int kind = 0; kind < kDefaultFontCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(o.fonts[kind].face.Str(), fonts[kind].face);
        EXPECT_EQ(o.fonts[kind].size, fonts[kind].size);
        EXPECT_EQ(o.fonts[kind].bold, fonts[kind].bold);
        EXPECT_EQ(o.fonts[kind].italic, fonts[kind].italic);
        EXPECT_EQ(o.fonts[kind].charSet, fonts[kind].charSet);
    }

    EXPECT_EQ(o.Border, 1);
    EXPECT_EQ(o.Header, 0);
    EXPECT_EQ(o.Footer, 0);
    // Compared with a small tolerance, unlike the exact comparison in ExpectSameOptions, since the
    // value is worked out from hundredths.
    EXPECT_FLOAT_EQ(o.TopMargin, 0.25f);
    EXPECT_FLOAT_EQ(o.LeftMargin, 0.75f);
    EXPECT_FLOAT_EQ(o.BottomMargin, 1.0f);
    EXPECT_FLOAT_EQ(o.RightMargin, 1.25f);
    EXPECT_EQ(o.PrintZoom, 80);
    EXPECT_EQ(o.HoursPerDay, 7);
    EXPECT_EQ(o.TemplateFile.Str(), "/opt/maps/company.ztt");
    EXPECT_EQ(o.RolesDlgNames, 0);
    EXPECT_EQ(o.ActDataExpertMode, 1);

    // Recent files keep their case.
    EXPECT_EQ(Names(model.GetRecentFiles()),
              (std::vector<std::string>{"/home/ann/Maps/Order.ztm", "/home/ann/Maps/Billing.ztm",
                                        "/home/ann/Maps/old/Stock.ztm"}));
}

// One key in an otherwise empty file, and the field it must give.
struct KeyCase {
    const char* line;
    // A plain function pointer is enough because the lambdas in the table capture nothing. The
    // result is widened to int32_t so that fields of different widths fit one table.
    int32_t (*field)(const AppOptions&);
    int32_t expected;
};

#define FIELD(name) [](const AppOptions& o) { return static_cast<int32_t>(o.name); }

TEST_F(OptionsTest, WordsAndNumbersReadAsTheTablesSay) {
    // A fallback belongs to the key and not to the word: "Everybody" gives 1 for ShowCustomer but
    // 0 for ShowObservers. An unknown word is also different from an empty value, which counts as
    // no key at all. When adding a key, give it a row for an unknown word as well as for the known
    // ones.
    const KeyCase cases[] = {
        // Only the workflow type ignores case; a flag needs "ON" exactly.
        {"WorkflowType=offer", FIELD(WorkflowType), 2},
        {"WorkflowType=Offer ", FIELD(WorkflowType), 2},
        {"WorkflowType=proposal", FIELD(WorkflowType), 1},
        {"ShowCOS=on", FIELD(ShowCOS), 0},
        {"ShowCOS=ON", FIELD(ShowCOS), 1},
        {"InputCompletion=true", FIELD(InputCompletion), 0},
        {"AppMaximized=ON", FIELD(AppMaximized), 0},
        // Unknown words take each key's own fallback.
        {"ShowCustomer=Everybody", FIELD(ShowCustomer), 1},
        {"ShowPerformer=both", FIELD(ShowPerformer), 1},
        {"ShowObservers=Everybody", FIELD(ShowObservers), 0},
        {"ShowTitle=Medium", FIELD(ShowTitle), 2},
        {"ShowLinkLabels=Fancy", FIELD(ShowLinkLabels), 1},
        {"ShowRoleNames=Tiny", FIELD(ShowRoleNames), 2},
        {"CycleTimes=Always", FIELD(CycleTimes), 0},
        {"DataIndicator=Everything", FIELD(DataIndicator), 0},
        {"WfStyle=Round", FIELD(WfStyle), 1},
        {"ToolBoxPos=right", FIELD(ToolBoxPos), 0},
        {"IconBarRes=SVGA", FIELD(IconBarRes), 0},
        {"IconBarRes=EGA", FIELD(IconBarRes), 1},
        {"RolesDlgNames=long", FIELD(RolesDlgNames), 0},
        {"RolesDlgNames=Long", FIELD(RolesDlgNames), 1},
        {"WorkflowValueDisplay=None", FIELD(WorkflowValueDisplay), 0},
        {"WorkflowValueDisplay=ShowCycleTime", FIELD(WorkflowValueDisplay), 1},
        {"WorkflowValueDisplay=Bars", FIELD(WorkflowValueDisplay), 1},
        // Whole numbers: the font size is cut, the workflow width is the
        // leading integer; text without digits reads as 0.
        {"FontSize=10.7", [](const AppOptions& o) { return int32_t{o.fonts[kDefaultFont].size}; },
         10},
        {"PWfWidth=10.7", FIELD(PWfWidth), 10},
        {"PWfWidth=wide", FIELD(PWfWidth), 0},
        {"PrintZoom= -25%", FIELD(PrintZoom), -25},
        {"NumberOfOptions=abc", FIELD(NumberOfOptions), 0},
        // The working day is at least one hour: durations are divided by it.
        {"HoursPerDay=0", FIELD(HoursPerDay), 1},
        {"HoursPerDay=-3", FIELD(HoursPerDay), 1},
        {"HoursPerDay=1", FIELD(HoursPerDay), 1},
        {"HoursPerDay=24", FIELD(HoursPerDay), 24},
        // A key with an empty value is missing and leaves the default.
        {"HoursPerDay=", FIELD(HoursPerDay), 8},
        {"ShowTitle=", FIELD(ShowTitle), 2},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The section header has to come first, or the key would not belong to the main section.
        WriteSettings(std::string(kMain) + c.line + "\n");
        // A new object for each case keeps a value read in one case from passing as the result of
        // the next.
        AppOptions options;
        WfAppModel model(options);
        EXPECT_EQ(c.field(options), c.expected);
    }
}

TEST_F(OptionsTest, WindowRectanglesFillFromTheirStartValues) {
    // Positions that the text does not reach keep their start values. AppRect starts as
    // 10,10,590,433, so "5,6" replaces the first two numbers and leaves 590 and 433. IconBarRect
    // starts as zeros.
    WriteSettings(std::string(kMain) + "AppRect=5,6\nIconBarRect=7\n");
    AppOptions o;
    WfAppModel model(o);
    EXPECT_EQ(o.AppRect, (std::array<int16_t, 4>{5, 6, 590, 433}));
    EXPECT_EQ(o.IconBarRect, (std::array<int16_t, 4>{7, 0, 0, 0}));

    // A position that is present but has no number becomes 0 and does not keep its start value:
    // "x" turns the second number of AppRect from 10 into 0. Numbers after the fourth are dropped,
    // and an empty first position still counts, so the 9 lands in second place.
    WriteSettings(std::string(kMain) + "AppRect=1,x,3,4,5,6\nIconBarRect=,9\n");
    AppOptions p;
    WfAppModel again(p);
    EXPECT_EQ(p.AppRect, (std::array<int16_t, 4>{1, 0, 3, 4}));
    EXPECT_EQ(p.IconBarRect, (std::array<int16_t, 4>{0, 9, 0, 0}));
}

TEST_F(OptionsTest, IconBarSetIsCutTo79Characters) {
    // At 100 characters the value is well over the limit, so the last 21 are lost without the rest
    // being rejected.
    WriteSettings(std::string(kMain) + "IconBarSet=" + std::string(100, 'x') + "\n");
    AppOptions o;
    WfAppModel model(o);
    EXPECT_EQ(o.IconBarSet.Str(), std::string(79, 'x'));
}

TEST_F(OptionsTest, MissingOptionClosesTheGapAndTheDefaultFollows) {
    struct Case {
        int defaultOption;
        int expectedDefault;
    };
    // Sets A and C remain. The default named B: it is gone, so no default.
    // The default named C: it moved up to position 2 and still names C.
    const Case cases[] = {{2, 0}, {3, 2}, {1, 1}, {0, 0}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultOption);
        WriteSettings(std::string(kMain) + "NumberOfOptions=3\nDefaultOption=" +
                      std::to_string(c.defaultOption) + "\nOption 1=A\nOption 3=C\n");
        AppOptions o;
        WfAppModel model(o);
        EXPECT_EQ(Names(o.optionSetNames), (std::vector<std::string>{"A", "C"}));
        // The count is corrected from the 3 in the file to the number of names found, so it agrees
        // with the list again.
        EXPECT_EQ(o.NumberOfOptions, 2);
        EXPECT_EQ(o.DefaultOption, c.expectedDefault);
    }
}

TEST_F(OptionsTest, OptionKeysBeyondTheCountAreNotRead) {
    // The count 1.9 is cut to 1. Rounding would make it 2 and bring in "Stale", a key that the
    // count no longer covers.
    WriteSettings(std::string(kMain) +
                  "NumberOfOptions=1.9\nDefaultOption=1\nOption 1=A\nOption 2=Stale\n");
    AppOptions o;
    WfAppModel model(o);
    EXPECT_EQ(Names(o.optionSetNames), (std::vector<std::string>{"A"}));
    EXPECT_EQ(o.NumberOfOptions, 1);
}

TEST_F(OptionsTest, MarginsAreHundredthsClampedIntoZeroToThree) {
    // Traced through: 350 is 3.5 and is lowered to 3, -20 is raised to 0, and 29 is within range
    // and becomes 0.29. "none" has no digits and reads as 0, which replaces the default of 0.5.
    WriteSettings(std::string(kMain) +
                  "TopMargin=350\nLeftMargin=-20\nBottomMargin=29\nRightMargin=none\n");
    AppOptions o;
    WfAppModel model(o);
    EXPECT_FLOAT_EQ(o.TopMargin, 3.0f);
    EXPECT_FLOAT_EQ(o.LeftMargin, 0.0f);
    EXPECT_FLOAT_EQ(o.BottomMargin, 0.29f);
    EXPECT_FLOAT_EQ(o.RightMargin, 0.0f);
}

TEST_F(OptionsTest, ClampMarginsReportsWhetherAnythingChanged) {
    // Both limits, 0 and 3, belong to the allowed range, so these four values count as unchanged
    // and the result is false.
    float top = 0.5f, left = 3.0f, bottom = 0.0f, right = 1.25f;
    EXPECT_FALSE(ClampMargins(top, left, bottom, right));
    EXPECT_FLOAT_EQ(left, 3.0f);

    // A NaN compares false with every number, so a plain test against the lower and upper limit
    // would let it through. It has to be caught separately and becomes 0.
    float nan = std::nanf("");
    float big = 3.01f, negative = -0.01f, fine = 2.0f;
    // The margins are passed by reference and corrected in place. One corrected margin is enough
    // for a result of true, while a good one such as 2.0 keeps its value.
    EXPECT_TRUE(ClampMargins(nan, big, negative, fine));
    EXPECT_EQ(nan, 0.0f);
    EXPECT_EQ(big, 3.0f);
    EXPECT_EQ(negative, 0.0f);
    EXPECT_EQ(fine, 2.0f);
}

TEST_F(OptionsTest, TemplateFileResolvesAgainstTheProgramFolder) {
    struct Case {
        const char* value;  // null: no key
        const char* expected;
    };
    // A value counts as a full path when it begins with a slash or with a drive followed by a
    // backslash, and is then kept unchanged. For the others the folder part is dropped and just
    // the file name is joined to the program folder, so "templates/company.ztt" loses "templates".
    // A leading backslash without a drive, or a drive without a backslash, does not make a full
    // path.
    const Case cases[] = {
        {nullptr, "/opt/quarvin/default.ztt"},
        {"company.ztt", "/opt/quarvin/company.ztt"},
        {"\\templates\\company.ztt", "/opt/quarvin/company.ztt"},
        {"templates/company.ztt", "/opt/quarvin/company.ztt"},
        {"C:company.ztt", "/opt/quarvin/company.ztt"},
        {"C:\\templates\\company.ztt", "C:\\templates\\company.ztt"},
        {"/srv/templates/company.ztt", "/srv/templates/company.ztt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(no key)");
        // The null test is needed because adding a null pointer to a std::string is undefined.
        // Without a key the file holds just the section header.
        WriteSettings(std::string(kMain) +
                      (c.value != nullptr ? std::string("TemplateFile=") + c.value + "\n" : ""));
        AppOptions o;
        WfAppModel model(o);
        EXPECT_EQ(o.TemplateFile.Str(), c.expected);
    }
}

// Sets every written field away from its default.
void ChangeEveryField(WfAppModel& model) {
    // Changes go through the model's own reference, so the AppOptions object that the caller
    // passed to the constructor changes too. AppRect, IconBarRect, IconBarSet, AppMaximized,
    // HoursPerDay and TemplateFile are left alone, because a save does not write them and a reload
    // into a new file could not match them.
    AppOptions& o = model.Options();
    o.WorkflowType = 2;
    o.InputCompletion = 0;
    o.UseCurrency = 0;
    o.RolesDlgNames = 0;
    o.ActDataExpertMode = 1;
    o.WorkflowValueDisplay = 2;
    o.ToolbarStandard = 0;
    o.ToolbarProcess = 1;
    o.ToolbarMap = 1;
    o.ToolbarData = 0;
    o.ToolbarScripts = 1;
    o.ToolbarProtocol = 0;
    o.ToolbarFields = 1;
    o.ToolBoxPos = 1;
    o.KeepTools = 1;
    o.ShowFormLabel = 0;
    o.StatusBar = 0;
    o.IconBarRes = 1;
    o.ShowCOS = 1;
    o.ShowTitle = 0;
    o.ShowCustomer = 2;
    o.ShowPerformer = 3;
    o.ShowObservers = 1;
    o.ShowRoleNames = 1;
    o.ShowLinkLabels = 0;
    o.ShowNormalLinks = 0;
    o.ShowExceptionLinks = 0;
    o.CycleTimes = 1;
    o.ShowTextObjects = 0;
    o.PageBreaks = 0;
    o.DataIndicator = 2;
    // NumberOfOptions is not set here, yet the tests expect 2 after this function, so the count
    // has to follow the names.
    o.ClearOptionSetNames();
    o.AddOptionSetName("Review");
    o.AddOptionSetName("Print Ready");
    o.DefaultOption = 2;
    // A negative width is neither clamped nor refused: it is written as "-5" and read back as -5.
    o.PWfWidth = -5;
    o.PWfHeight = 81;
    o.NWfWidth = 121;
    o.NWfHeight = 61;
    o.WfStyle = 0;
    o.Border = 1;
    o.Header = 0;
    o.Footer = 0;
    // The four margins cover two fractions that a float cannot hold exactly and the two ends of
    // the allowed range.
    o.TopMargin = 0.29f;
    o.LeftMargin = 1.57f;
    o.BottomMargin = 0.0f;
    o.RightMargin = 3.0f;
    o.PrintZoom = 75;
    // Assigning a FontSetting replaces the whole entry, so bold, italic and character set must be
    // set after it. Those not set here are expected as OFF and 0 in the file.
    o.fonts[kDefaultFont] = FontSetting("Times New Roman", 12);
    o.fonts[kDefaultFont].bold = 1;
    o.fonts[kRoleFont] = FontSetting("Verdana", 9);
    o.fonts[kRoleFont].italic = 1;
    o.fonts[kRoleFont].charSet = 238;
    model.MapAuthor.Assign("Ann");
    model.MapPath.Assign("/home/ann/Maps");
}

TEST_F(OptionsTest, SavingWritesTheExpectedSettings) {
    AppOptions options;
    WfAppModel model(options);
    // The changes come after the model is built, since building it loads the options.
    ChangeEveryField(model);
    model.SaveAllSettings();

    // Text, COS, Label and Cycle fonts appear with their defaults, because a save writes values
    // whether or not they were changed. A key added to one of the saves needs an entry here.
    const Section expected = {
        {"WorkflowType", "OFFER"},
        {"InputCompletion", "FALSE"},
        {"MapAuthor", "Ann"},
        {"MapPath", "/home/ann/Maps"},
        {"ToolbarStandard", "OFF"},
        {"ToolbarProcess", "ON"},
        {"ToolbarMap", "ON"},
        {"ToolbarData", "OFF"},
        {"ToolbarScripts", "ON"},
        {"ToolbarProtocol", "OFF"},
        {"ToolbarFields", "ON"},
        {"ToolBoxPos", "Right"},
        {"IconBarRes", "EGA"},
        {"StatusBar", "OFF"},
        {"KeepTools", "ON"},
        {"NumberOfOptions", "2"},
        {"DefaultOption", "2"},
        {"Option 1", "Review"},
        {"Option 2", "Print Ready"},
        {"ShowLinkLabels", "None"},
        {"ShowCOS", "ON"},
        {"ShowTitle", "None"},
        {"ShowCustomer", "Initialization"},
        {"ShowPerformer", "Both"},
        {"ShowObservers", "RoleAccess"},
        {"ShowRoleNames", "Short"},
        {"CycleTimes", "PerQuadrant"},
        {"ShowTextObjects", "OFF"},
        {"ShowNormalLinks", "OFF"},
        {"ShowExceptionLinks", "OFF"},
        {"DataIndicator", "DataTable"},
        {"PWfWidth", "-5"},
        {"PWfHeight", "81"},
        {"NWfWidth", "121"},
        {"NWfHeight", "61"},
        {"WfStyle", "Phased"},
        {"ShowFormLabel", "OFF"},
        {"WorkflowValueDisplay", "ShowValue"},
        {"PageBreaks", "OFF"},
        {"UseCurrency", "FALSE"},
        {"RolesDlgNames", "Short"},
        {"ActDataExpertMode", "ON"},
        {"FontFace", "Times New Roman"},
        {"FontSize", "12"},
        {"FontBold", "ON"},
        {"FontItalic", "OFF"},
        {"FontCharSet", "0"},
        {"TextFontFace", "Arial"},
        {"TextFontSize", "10"},
        {"TextFontBold", "OFF"},
        {"TextFontItalic", "OFF"},
        {"TextFontCharSet", "0"},
        {"COSFontFace", "Arial"},
        {"COSFontSize", "8"},
        {"COSFontBold", "OFF"},
        {"COSFontItalic", "OFF"},
        {"COSFontCharSet", "0"},
        {"RoleFontFace", "Verdana"},
        {"RoleFontSize", "9"},
        {"RoleFontBold", "OFF"},
        {"RoleFontItalic", "ON"},
        {"RoleFontCharSet", "238"},
        {"LabelFontFace", "Arial"},
        {"LabelFontSize", "8"},
        {"LabelFontBold", "OFF"},
        {"LabelFontItalic", "OFF"},
        {"LabelFontCharSet", "0"},
        {"CycleFontFace", "Arial"},
        {"CycleFontSize", "10"},
        {"CycleFontBold", "OFF"},
        {"CycleFontItalic", "OFF"},
        {"CycleFontCharSet", "0"},
        {"Border", "ON"},
        {"Header", "OFF"},
        {"Footer", "OFF"},
        // Rounded to the nearest hundredth: 0.29 in single precision is
        // just below 29 hundredths.
        {"TopMargin", "29"},
        {"LeftMargin", "157"},
        {"BottomMargin", "0"},
        {"RightMargin", "300"},
        {"PrintZoom", "75"},
    };
    auto file = ReadSettings();
    // One section is expected even though two option sets are named: saving the settings lists the
    // names but creates no section for them. The check is an ASSERT so that the lookup below does
    // not run on a file of the wrong shape.
    ASSERT_EQ(file.size(), 1u);
    ExpectSection(file["Zantiro Process Quarvin"], expected);
}

TEST_F(OptionsTest, EachSaveWritesOnlyItsOwnKeys) {
    AppOptions options;
    WfAppModel model(options);
    model.SaveGeneral();
    ExpectSection(ReadSettings()["Zantiro Process Quarvin"], (Section{{"WorkflowType", "REQUEST"},
                                                                      {"InputCompletion", "TRUE"},
                                                                      {"MapAuthor", ""},
                                                                      {"MapPath", ""}}));
    // A save merges its keys into an existing file. Without removing it, the four keys of
    // SaveGeneral would still be there and the page setup check would find them.
    std::filesystem::remove(SettingsPath());
    model.SavePageSetup();
    ExpectSection(ReadSettings()["Zantiro Process Quarvin"], (Section{{"Border", "OFF"},
                                                                      {"Header", "ON"},
                                                                      {"Footer", "ON"},
                                                                      {"TopMargin", "50"},
                                                                      {"LeftMargin", "50"},
                                                                      {"BottomMargin", "50"},
                                                                      {"RightMargin", "50"},
                                                                      {"PrintZoom", "100"}}));
}

TEST_F(OptionsTest, ValuesWithoutAWordAreWrittenAsTheirFallback) {
    AppOptions options;
    WfAppModel model(options);
    // None of these numbers has a word in the file format. The save must still write a word that
    // can be read again, so the number itself is lost: 7 is written as REQUEST and reads back as
    // 1.
    options.WorkflowType = 7;
    options.ShowRoleNames = 0;
    options.WfStyle = 5;
    options.RolesDlgNames = 3;
    // Writing and reading fall back differently for this key. An unknown number is written as
    // None, which reads as 0, while an unknown word in the file reads as 1.
    options.WorkflowValueDisplay = 9;
    options.ToolBoxPos = 4;
    options.IconBarRes = 3;
    options.ShowObservers = 8;
    model.SaveGeneral();
    // Both saves are needed: WorkflowType is written by SaveGeneral and the other fields here by
    // SaveOptions.
    model.SaveOptions();
    auto main = ReadSettings()["Zantiro Process Quarvin"];
    EXPECT_EQ(main["WorkflowType"], "REQUEST");
    EXPECT_EQ(main["ShowRoleNames"], "Long");
    EXPECT_EQ(main["WfStyle"], "Iconic");
    EXPECT_EQ(main["RolesDlgNames"], "Long");
    EXPECT_EQ(main["WorkflowValueDisplay"], "None");
    EXPECT_EQ(main["ToolBoxPos"], "Left");
    EXPECT_EQ(main["IconBarRes"], "VGA");
    EXPECT_EQ(main["ShowObservers"], "None");
}

TEST_F(OptionsTest, LoadSaveLoadGivesTheSameOptions) {
    // From the fixture, saved over itself: what was read is read again.
    CopyFixture("full.ini");
    AppOptions first;
    WfAppModel model(first);
    // Saving into the existing file matters for the comparison below. AppRect, HoursPerDay and
    // others are not written by a save, so they match because the old keys are still in the file.
    model.SaveAllSettings();
    AppOptions second;
    WfAppModel reread(second);
    ExpectSameOptions(first, second);
    // Comparing the two objects would not notice the same wrong value in both, so the value from
    // the fixture is checked directly.
    EXPECT_EQ(second.WorkflowValueDisplay, 2);
    // The recent files belong to the model and not to AppOptions, so ExpectSameOptions does not
    // cover them.
    EXPECT_EQ(Names(reread.GetRecentFiles()), Names(model.GetRecentFiles()));

    // From values set in memory into a new file, margins included.
    std::filesystem::remove(SettingsPath());
    AppOptions changed;
    WfAppModel writer(changed);
    ChangeEveryField(writer);
    writer.SaveAllSettings();
    AppOptions loaded;
    WfAppModel reader(loaded);
    // This relies on rounding when margins are written. If 0.29 were cut to 28 hundredths, it
    // would come back as 0.28 and fail the exact comparison.
    ExpectSameOptions(changed, loaded);
    // Author and path are also held by the model, so they need their own checks.
    EXPECT_EQ(reader.MapAuthor.Str(), "Ann");
    EXPECT_EQ(reader.MapPath.Str(), "/home/ann/Maps");
}

TEST_F(OptionsTest, SavingKeepsOtherSectionsAndKeys) {
    CopyFixture("full.ini");
    AppOptions options;
    WfAppModel model(options);
    // The fixture has KeepTools on, so the OFF found below must come from this save and not from
    // the old file.
    options.KeepTools = 0;
    model.SaveOptions();
    auto file = ReadSettings();
    EXPECT_EQ(file["Zantiro Process Quarvin"]["KeepTools"], "OFF");
    // Keys no save writes stay as they were.
    EXPECT_EQ(file["Zantiro Process Quarvin"]["HoursPerDay"], "7");
    // The text is the same as in the fixture, although the model has loaded the rectangle as four
    // numbers.
    EXPECT_EQ(file["Zantiro Process Quarvin"]["AppRect"], "20,30,640,480");
    // Review is also the name of an option set in this file. Saving the main options must leave
    // the values stored under that name untouched.
    EXPECT_EQ(file["Review"]["DataIndicator"], "DataTable");
}

}  // namespace
