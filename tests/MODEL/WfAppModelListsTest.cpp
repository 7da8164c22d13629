// Display option sets and the recently used map files.

#include <filesystem>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/GeneralSettings.h"
#include "MODEL/WfAppModel.h"
#include "SettingsFixture.h"
#include "platform/Prompt.h"

namespace {

// Covers two things the application model keeps in the settings file: named option sets, with a
// section for each, and the recent map files, held as a count with numbered keys. The tests go
// both ways, from prepared settings text into memory and from the model out to the file. A second
// AppOptions and WfAppModel plays the next program start, since it shares only the file with the
// first. Names copies the collected paths into strings so that a whole list, order included,
// compares in one step.
std::vector<std::string> Names(const VOrdCollect& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i) {
        names.push_back(static_cast<const VString*>(list.At(i))->Str());
    }
    return names;
}

class OptionSetTest : public SettingsFixture {};

TEST_F(OptionSetTest, ReadingStopsAtTheFirstMissingKey) {
    // "ShowRoleNames" is missing: the five keys before it are read, the
    // ones after it are not, although they are present.
    WriteSettings(
        "[Review]\nShowCOS=ON\nShowTitle=Short\nShowCustomer=Both\nShowPerformer=None\n"
        "ShowObservers=Initialization\nShowLinkLabels=None\nCycleTimes=Total\n");
    AppOptions options;
    WfAppModel model(options);
    GeneralSettings set("Review");
    // Set to 0 first, so the 1 read from "ON" is seen to come from the file.
    set.ShowCOS = 0;
    // 0 means that the set is not whole, yet the values read up to the gap stay in it, so a caller
    // cannot take 0 for an unchanged set.
    EXPECT_EQ(model.LoadOptionSet(set), 0);
    EXPECT_EQ(set.ShowCOS, 1);
    EXPECT_EQ(set.ShowTitle, 1);
    EXPECT_EQ(set.ShowCustomer, 3);
    EXPECT_EQ(set.ShowPerformer, 0);
    EXPECT_EQ(set.ShowObservers, 2);
    // A set that was never loaded holds the defaults, the yardstick for the keys behind the gap
    // and for a section that does not exist.
    GeneralSettings untouched;
    EXPECT_EQ(set.ShowRoleNames, untouched.ShowRoleNames);
    EXPECT_EQ(set.ShowLinkLabels, untouched.ShowLinkLabels);
    EXPECT_EQ(set.CycleTimes, untouched.CycleTimes);

    GeneralSettings missing("No Such Set");
    EXPECT_EQ(model.LoadOptionSet(missing), 0);
    EXPECT_TRUE(GeneralSettings::Equals(missing, untouched));
}

TEST_F(OptionSetTest, SavedSetReadsBackWithTheSameWords) {
    AppOptions options;
    WfAppModel model(options);
    GeneralSettings set("Print Ready");
    // The same number has another word under another key: 2 is saved as "Initialization" for
    // ShowCustomer and "Substitution" for ShowLinkLabels, 3 as "Both" for CycleTimes and
    // "FollowupsReminders" for DataIndicator.
    set.ShowCOS = 0;
    set.ShowTitle = 0;
    set.ShowCustomer = 2;
    set.ShowPerformer = 3;
    set.ShowObservers = 1;
    set.ShowRoleNames = 1;
    set.ShowLinkLabels = 2;
    set.ShowNormalLinks = 0;
    set.ShowExceptionLinks = 0;
    set.CycleTimes = 3;
    set.ShowTextObjects = 1;
    set.PageBreaks = 1;
    set.DataIndicator = 3;
    model.SaveOptionSet(set);

    // The expected section lists the thirteen keys of a set, so a key added to what is saved has
    // to be added here as well.
    ExpectSection(ReadSettings()["Print Ready"],
                  (Section{{"ShowCOS", "OFF"},
                           {"ShowTitle", "None"},
                           {"ShowCustomer", "Initialization"},
                           {"ShowPerformer", "Both"},
                           {"ShowObservers", "RoleAccess"},
                           {"ShowRoleNames", "Short"},
                           {"ShowLinkLabels", "Substitution"},
                           {"ShowNormalLinks", "OFF"},
                           {"ShowExceptionLinks", "OFF"},
                           {"CycleTimes", "Both"},
                           {"ShowTextObjects", "ON"},
                           {"PageBreaks", "ON"},
                           {"DataIndicator", "FollowupsReminders"}}));

    GeneralSettings back("Print Ready");
    EXPECT_EQ(model.LoadOptionSet(back), 1);
    EXPECT_TRUE(GeneralSettings::Equals(back, set));
    EXPECT_EQ(back.name.Str(), "Print Ready");
}

TEST_F(OptionSetTest, FixtureSetLoadsWhole) {
    CopyFixture("full.ini");
    AppOptions options;
    WfAppModel model(options);
    GeneralSettings set("Review");
    ASSERT_EQ(model.LoadOptionSet(set), 1);
    EXPECT_EQ(set.ShowCOS, 1);
    EXPECT_EQ(set.ShowTitle, 0);
    EXPECT_EQ(set.ShowCustomer, 1);
    EXPECT_EQ(set.ShowPerformer, 3);
    EXPECT_EQ(set.ShowObservers, 2);
    EXPECT_EQ(set.ShowRoleNames, 1);
    EXPECT_EQ(set.ShowLinkLabels, 0);
    EXPECT_EQ(set.ShowNormalLinks, 0);
    EXPECT_EQ(set.ShowExceptionLinks, 1);
    EXPECT_EQ(set.CycleTimes, 1);
    EXPECT_EQ(set.ShowTextObjects, 1);
    EXPECT_EQ(set.PageBreaks, 1);
    EXPECT_EQ(set.DataIndicator, 2);
}

// Equals leaves the name out and SetDefaults keeps it, but CopyFrom copies it along. The first
// argument of CopyFrom is the one written to.
TEST(GeneralSettingsTest, EqualityComparesValuesNotNames) {
    GeneralSettings a("One");
    GeneralSettings b("Two");
    EXPECT_TRUE(GeneralSettings::Equals(a, b));
    b.CycleTimes = 2;
    EXPECT_FALSE(GeneralSettings::Equals(a, b));
    GeneralSettings::SetDefaults(b);
    EXPECT_TRUE(GeneralSettings::Equals(a, b));
    EXPECT_EQ(b.name.Str(), "Two");
    GeneralSettings::CopyFrom(a, b);
    EXPECT_EQ(a.name.Str(), "Two");
}

class RecentFilesTest : public SettingsFixture {};

TEST_F(RecentFilesTest, NewPathGoesToTheFrontAndTheFifthDropsTheOldest) {
    AppOptions options;
    WfAppModel model(options);
    for (const char* path : {"/maps/A.ztm", "/maps/B.ztm", "/maps/C.ztm", "/maps/D.ztm"}) {
        model.AddRecentFile(path);
    }
    EXPECT_EQ(
        Names(model.GetRecentFiles()),
        (std::vector<std::string>{"/maps/D.ztm", "/maps/C.ztm", "/maps/B.ztm", "/maps/A.ztm"}));
    // The list holds four, so E at the front pushes out A, the path added longest ago.
    model.AddRecentFile("/maps/E.ztm");
    EXPECT_EQ(
        Names(model.GetRecentFiles()),
        (std::vector<std::string>{"/maps/E.ztm", "/maps/D.ztm", "/maps/C.ztm", "/maps/B.ztm"}));

    // The same path in other letter case replaces its entry; the path keeps
    // the case it was given.
    model.AddRecentFile("/MAPS/c.ztm");
    EXPECT_EQ(
        Names(model.GetRecentFiles()),
        (std::vector<std::string>{"/MAPS/c.ztm", "/maps/E.ztm", "/maps/D.ztm", "/maps/B.ztm"}));
    // The entry is already in front, and only its spelling changes.
    model.AddRecentFile("/maps/C.ztm");
    EXPECT_EQ(
        Names(model.GetRecentFiles()),
        (std::vector<std::string>{"/maps/C.ztm", "/maps/E.ztm", "/maps/D.ztm", "/maps/B.ztm"}));

    // Every change is saved at once.
    ExpectSection(ReadSettings()["Zantiro Process Quarvin"],
                  (Section{{"LastFiles", "4"},
                           {"LastFile1", "/maps/C.ztm"},
                           {"LastFile2", "/maps/E.ztm"},
                           {"LastFile3", "/maps/D.ztm"},
                           {"LastFile4", "/maps/B.ztm"}}));
    AppOptions other;
    WfAppModel next(other);
    EXPECT_EQ(Names(next.GetRecentFiles()), Names(model.GetRecentFiles()));
}

TEST_F(RecentFilesTest, RemoveTakesOutTheEntryIgnoringCase) {
    AppOptions options;
    WfAppModel model(options);
    model.AddRecentFile("/maps/A.ztm");
    model.AddRecentFile("/maps/B.ztm");
    model.RemoveRecentFile("/Maps/a.ZTM");
    EXPECT_EQ(Names(model.GetRecentFiles()), (std::vector<std::string>{"/maps/B.ztm"}));
    model.RemoveRecentFile("/maps/none.ztm");
    EXPECT_EQ(Names(model.GetRecentFiles()), (std::vector<std::string>{"/maps/B.ztm"}));
    // B stood in front of A and stays under LastFile1; the count drops to 1, and reading goes by
    // the count.
    auto main = ReadSettings()["Zantiro Process Quarvin"];
    EXPECT_EQ(main["LastFiles"], "1");
    EXPECT_EQ(main["LastFile1"], "/maps/B.ztm");

    AppOptions other;
    WfAppModel next(other);
    EXPECT_EQ(Names(next.GetRecentFiles()), (std::vector<std::string>{"/maps/B.ztm"}));
}

// AddRecentFile has three answers: 1 for a path stored and saved, 0 for a path refused, with list
// and file unchanged, and -1 for a path that entered the list but could not be saved.
TEST_F(RecentFilesTest, APathTheSettingsCannotHoldIsRefusedAndAFailedWriteIsAnswered) {
    AppOptions options;
    WfAppModel model(options);
    EXPECT_EQ(model.AddRecentFile("/maps/A.ztm"), 1);
    // A line break would be refused by the settings file while the count
    // still counted the path.
    EXPECT_EQ(model.AddRecentFile("/maps/two\nlines.ztm"), 0);
    // The settings file reads values without blanks at their ends: this
    // path would come back as "/maps/blank.ztm", another file.
    EXPECT_EQ(model.AddRecentFile("/maps/blank.ztm "), 0);
    EXPECT_EQ(model.AddRecentFile("/maps/tab.ztm\t"), 0);
    EXPECT_EQ(Names(model.GetRecentFiles()), (std::vector<std::string>{"/maps/A.ztm"}));
    {
        // The user is told why such a map is missing from the list.
        pf::PromptScript prompts([](const std::string& m) { ADD_FAILURE() << m; });
        // Two answers for three calls: the last path can be stored, so it must bring up no box.
        prompts.Answer(pf::IDOK).Answer(pf::IDOK);
        EXPECT_TRUE(WfAppModel::TellNotRecent(nullptr, "/maps/blank.ztm "));
        EXPECT_TRUE(WfAppModel::TellNotRecent(nullptr, "/maps/two\nlines.ztm"));
        // The literal is split because a hex escape takes in the hex digits that follow, and 5E9
        // would become part of \x81. The odd byte and the semicolon are no ground for refusal.
        EXPECT_FALSE(WfAppModel::TellNotRecent(nullptr, "/maps/plan-\x81" "5E9;.ztm"));
        ASSERT_EQ(prompts.Boxes().size(), 2u);
        EXPECT_NE(prompts.Boxes()[0].request.text.find("blank"), std::string::npos);
        EXPECT_NE(prompts.Boxes()[1].request.text.find("line break"), std::string::npos);
    }
    auto main = ReadSettings()["Zantiro Process Quarvin"];
    EXPECT_EQ(main["LastFiles"], "1");

    // A folder in the settings file's place is moved aside (and said), and
    // the list is kept in a new file.
    std::filesystem::remove(SettingsPath());
    ASSERT_TRUE(std::filesystem::create_directory(SettingsPath()));
    {
        pf::PromptScript said;
        said.Answer(pf::IDOK);
        EXPECT_EQ(model.AddRecentFile("/maps/B.ztm"), 1);
        EXPECT_EQ(said.Boxes().size(), 1u);
    }
    EXPECT_EQ(ReadSettings()["Zantiro Process Quarvin"]["LastFile1"], "/maps/B.ztm");

    // A settings file that cannot be written (a link that leads to itself):
    // the list changes in memory, and the answer says the save failed.
    std::filesystem::remove(SettingsPath());
    // Following a link to itself never reaches a file, so the open fails for any user, even one
    // whom file permissions would not stop.
    std::filesystem::create_symlink(SettingsPath(), SettingsPath());
    EXPECT_EQ(model.AddRecentFile("/maps/C.ztm"), -1);
    EXPECT_EQ(Names(model.GetRecentFiles()),
              (std::vector<std::string>{"/maps/C.ztm", "/maps/B.ztm", "/maps/A.ztm"}));
    // remove takes away the link itself without following it, so the loop does not get in its way.
    std::filesystem::remove(SettingsPath());
}

TEST_F(RecentFilesTest, LoadReadsOnlyTheCountedKeysUpToFour) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // No count: no list, whatever the entries say.
        {"LastFile1=/a.ztm\n", {}},
        {"LastFiles=2\nLastFile1=/a.ztm\nLastFile2=/b.ztm\nLastFile3=/c.ztm\n",
         {"/a.ztm", "/b.ztm"}},
        // A count above four has no keys beyond the fourth; a missing entry
        // is skipped.
        {"LastFiles=9\nLastFile1=/a.ztm\nLastFile3=/c.ztm\nLastFile4=/d.ztm\nLastFile5=/e.ztm\n",
         {"/a.ztm", "/c.ztm", "/d.ztm"}},
        {"LastFiles=-1\nLastFile1=/a.ztm\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteSettings(std::string("[Zantiro Process Quarvin]\n") + c.text);
        AppOptions options;
        WfAppModel model(options);
        EXPECT_EQ(Names(model.GetRecentFiles()), c.expected);
        // The constructor has read the list already; loading again has to replace it, not append
        // to it, and answers 1 for an empty list too.
        EXPECT_EQ(model.LoadRecentFiles(), 1);
        EXPECT_EQ(Names(model.GetRecentFiles()), c.expected);
    }
}

}  // namespace
