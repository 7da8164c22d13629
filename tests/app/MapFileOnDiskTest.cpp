// The map's file on the disk as the program meets it: a name that is no
// map file, a map open in another window, a map changed by someone else
// while it is open here, what a save cut short left beside it, and a name
// too long to save under. Every question is answered by the prompt script.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "platform/FileLock.h"
#include "platform/FilePreload.h"
#include "platform/Prompt.h"

namespace {

namespace fs = std::filesystem;

class MapFileOnDiskTest : public apptest::AppFixture {
protected:
    // The maps lie in a folder of their own, away from the settings.
    void SetUp() override {
        AppFixture::SetUp();
        fs::create_directory(m_dir + "/maps");
    }
    std::string File(const std::string& name) const { return m_dir + "/maps/" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // A map named `name` saved under the path by a run of its own.
    void SaveMap(const std::string& path, const char* name) {
        Start();
        CQuarvinDoc& doc = *FirstDoc();
        doc.GetProcess()->SetName(name);
        pf::PromptScript script;
        script.AnswerFile(path);
        ASSERT_TRUE(doc.DoSave({}, true)) << path;
        m_app->ExitInstance();
        m_app.reset();
    }
    static std::vector<std::string> Texts(const pf::PromptScript& script) {
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.request.text);
        return texts;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir + "/maps")) {
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static void SetAge(const std::string& path, int secondsAgo) {
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
};

// A folder, a pipe or a device named as the map: one message that says what
// the name is (never "Not Found", never a second box), no map, and nothing
// waits on the pipe.
TEST_F(MapFileOnDiskTest, ANameThatIsNoMapFileGetsOneMessageSayingWhatItIs) {
    const std::string folder = File("maps.ztm");
    fs::create_directory(folder);
    const std::string fifo = File("pipe.ztm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {folder, folder + " is a folder, not a map file."},
        {fifo, fifo + " is a pipe, not a map file."},
        {"/dev/null", "/dev/null is a device, not a map file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        pf::PromptScript script;
        script.Answer(pf::IDOK);
        pf::PreloadFile(c.path);  // as the program's start does
        Start(c.path);
        EXPECT_EQ(Texts(script), std::vector<std::string>{c.text});
        EXPECT_TRUE(m_app->GetDocuments().empty());
    }
}

// Started on a map another window holds, the map opens read-only with a
// word why; Save asks for another name, and the other window's file is not
// saved over. Within one program a second Open of the same name shows the
// map already open.
TEST_F(MapFileOnDiskTest, AMapOpenInAnotherWindowOpensReadOnlyAndIsNotSavedOver) {
    const std::string map = File("plan.ztm");
    SaveMap(map, "Orders");
    const std::string saved = Read(map);
    pf::FileLock other;  // the other window's claim
    ASSERT_EQ(other.Take(map), pf::FileLock::Claim::Held);
    {
        pf::PromptScript script;
        script.Answer(pf::IDOK);
        Start(map);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text,
                  map +
                      " is open in another window of this program, so it is opened read-only "
                      "here. Save it under another name to keep changes made in this window.");
    }
    CQuarvinDoc& doc = *FirstDoc();
    EXPECT_TRUE(doc.IsReadOnly());
    EXPECT_FALSE(doc.GetClaim().IsHeld());
    {
        pf::PromptScript script;
        EXPECT_EQ(m_app->OpenDocumentFile(map), &doc);
        EXPECT_TRUE(script.Boxes().empty());
    }

    doc.GetProcess()->SetModified(1, 0);
    {
        pf::PromptScript script;
        script.AnswerFile(map).Answer(pf::IDOK);
        EXPECT_FALSE(doc.DoFileSave());
        ASSERT_EQ(script.FileDialogs().size(), 1u);
        EXPECT_EQ(script.FileDialogs()[0].request.title, "Save As");
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text,
                  "The map cannot be saved as " + map +
                      ": that map is open in another window. Save it under another name.");
    }
    EXPECT_EQ(Read(map), saved);
    EXPECT_TRUE(doc.IsModified());

    // Under a name of its own the map saves, and holds that file now.
    const std::string mine = File("mine.ztm");
    {
        pf::PromptScript script;
        script.AnswerFile(mine);
        EXPECT_TRUE(doc.DoFileSave());
        EXPECT_TRUE(script.Boxes().empty());
    }
    EXPECT_FALSE(doc.IsReadOnly());
    EXPECT_TRUE(doc.GetClaim().IsHeld());
    EXPECT_TRUE(pf::FileLock::ClaimedElsewhere(mine, nullptr));
    EXPECT_EQ(Read(map), saved);
}

// The map's file written or replaced by someone else while it is open
// here: Save asks first. Yes replaces it, No saves under another name and
// keeps both, Cancel saves nothing. A file no one else touched is saved
// without a question, also the second time.
TEST_F(MapFileOnDiskTest, ASaveOverAMapChangedOnDiskAsksFirst) {
    const std::string map = File("plan.ztm");
    const std::string elsewhere = File("elsewhere.ztm");
    const struct {
        int answer;  // 0: the file is left alone, no question
        bool replaced;
    } cases[] = {{0, true}, {pf::IDYES, true}, {pf::IDNO, false}, {pf::IDCANCEL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::remove(elsewhere);
        SaveMap(map, "Orders");
        Start(map);
        CQuarvinDoc& doc = *FirstDoc();
        const std::string theirs = "someone else's version";
        if (c.answer != 0) {
            const std::string other = File("other.tmp");
            std::ofstream(other, std::ios::binary) << theirs;
            fs::rename(other, map);
        }
        doc.GetProcess()->SetName("Changed here");
        doc.GetProcess()->SetModified(1, 0);
        {
            pf::PromptScript script;
            if (c.answer != 0) script.Answer(c.answer);
            if (c.answer == pf::IDNO) script.AnswerFile(elsewhere);
            EXPECT_EQ(doc.DoFileSave(), c.answer != pf::IDCANCEL);
            if (c.answer != 0) {
                ASSERT_EQ(script.Boxes().size(), 1u);
                EXPECT_EQ(script.Boxes()[0].request.text,
                          map +
                              " was changed by another program since it was opened here.\n"
                              "Replace it with this map? (No saves this map under another "
                              "name.)");
            } else {
                EXPECT_TRUE(script.Boxes().empty());
            }
        }
        if (c.replaced) {
            EXPECT_NE(Read(map), theirs);
            EXPECT_FALSE(doc.IsModified());
            // Saved again: the file is the one saved here, no question.
            doc.GetProcess()->SetModified(1, 0);
            pf::PromptScript script;
            EXPECT_TRUE(doc.DoFileSave());
            EXPECT_TRUE(script.Boxes().empty());
        } else {
            EXPECT_EQ(Read(map), theirs);
        }
        EXPECT_EQ(fs::exists(elsewhere), c.answer == pf::IDNO);
        if (c.answer == pf::IDNO) EXPECT_EQ(doc.GetPathName(), elsewhere);
        m_app->ExitInstance();
        m_app.reset();
    }
}

// A save killed in its last moments left a newer whole work file and a
// broken backup beside the map. The next open offers the work file: Yes
// puts it in the map's place, No deletes it and opens the map as it is,
// Cancel opens nothing and keeps everything. The user's plan.wrk and
// plan.bak are never touched; what this program left is removed.
TEST_F(MapFileOnDiskTest, WhatAnUnfinishedSaveLeftIsOfferedAtTheNextOpen) {
    const std::string map = File("plan.ztm");
    const std::string work = File("plan.ztm.k3xq9a.wrk");
    const std::string backup = File("plan.ztm.0a1b2c.bak");
    const struct {
        int answer;
        const char* opened;  // the name of the map opened, null for none
    } cases[] = {{pf::IDYES, "Newer"}, {pf::IDNO, "Older"}, {pf::IDCANCEL, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        for (const std::string& name : Names()) fs::remove(File(name));
        SaveMap(map, "Older");
        SaveMap(work, "Newer");
        const std::string newer = Read(work);
        SetAge(map, 100);
        std::ofstream(backup, std::ios::binary) << newer.substr(0, newer.size() / 2);
        std::ofstream(File("plan.wrk")) << "the user's";
        std::ofstream(File("plan.bak")) << "the user's";
        const std::vector<std::string> before = Names();

        pf::PromptScript script;
        script.Answer(c.answer);
        Start(map);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text,
                  "A save of " + map +
                      " did not finish and left a newer copy of the map (plan.ztm.k3xq9a.wrk).\n"
                      "Open that copy in place of the map? (No deletes the copy and opens the "
                      "map as it is; Cancel opens nothing and keeps both.)");
        if (c.opened == nullptr) {
            EXPECT_TRUE(m_app->GetDocuments().empty());
            EXPECT_EQ(Names(), before);
        } else {
            ASSERT_EQ(m_app->GetDocuments().size(), 1u);
            EXPECT_STREQ(FirstDoc()->GetProcess()->GetName().GetText(), c.opened);
            EXPECT_EQ(Names(), (std::vector<std::string>{"plan.bak", "plan.wrk", "plan.ztm"}));
            if (c.answer == pf::IDYES) EXPECT_EQ(Read(map), newer);
            EXPECT_TRUE(FirstDoc()->GetClaim().IsHeld());
        }
        EXPECT_EQ(Read(File("plan.wrk")), "the user's");
        EXPECT_EQ(Read(File("plan.bak")), "the user's");
        m_app->ExitInstance();
        m_app.reset();
    }
}

// A work file older than the map, and a backup, are what an earlier save
// left: they go without a question, at the open as at the next save.
TEST_F(MapFileOnDiskTest, OlderLeftoversGoWithoutAQuestion) {
    const std::string map = File("plan.ztm");
    for (const bool atOpen : {true, false}) {
        SCOPED_TRACE(atOpen);
        for (const std::string& name : Names()) fs::remove(File(name));
        SaveMap(map, "Orders");
        const auto leave = [&] {
            std::ofstream(File("plan.ztm.k3xq9a.wrk")) << "old work";
            SetAge(File("plan.ztm.k3xq9a.wrk"), 100);
            std::ofstream(File("plan.ztm.0a1b2c.bak")) << "old backup";
        };
        if (atOpen) leave();
        pf::PromptScript script;
        Start(map);
        if (!atOpen) {
            leave();
            FirstDoc()->GetProcess()->SetModified(1, 0);
            EXPECT_TRUE(FirstDoc()->DoFileSave());
        }
        EXPECT_TRUE(script.Boxes().empty());
        EXPECT_EQ(Names(), std::vector<std::string>{"plan.ztm"});
        m_app->ExitInstance();
        m_app.reset();
    }
}

// A name longer than the folder takes is told as too long, not as a full
// disk; a long name within the limit saves (its work file's name is kept
// within the limit too).
TEST_F(MapFileOnDiskTest, ANameTooLongIsToldAsSuch) {
    Start();
    CQuarvinDoc& doc = *FirstDoc();
    const std::string longest = File(std::string(251, 'p') + ".ztm");
    {
        pf::PromptScript script;
        script.AnswerFile(longest);
        EXPECT_TRUE(doc.DoSave({}, true));
        EXPECT_TRUE(script.Boxes().empty());
        doc.GetProcess()->SetModified(1, 0);
        EXPECT_TRUE(doc.DoFileSave());
    }
    const std::string name = std::string(252, 'p') + ".ztm";
    pf::PromptScript script;
    script.AnswerFile(File(name)).Answer(pf::IDOK);
    EXPECT_FALSE(doc.DoSave({}, true));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text,
              "The map cannot be saved: the name " + name +
                  " is too long (this folder takes names of at most 255 bytes).");
    EXPECT_EQ(doc.GetPathName(), longest);
}

}  // namespace
