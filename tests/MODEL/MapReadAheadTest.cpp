// The map named at the start, read into its process on another thread
// before the open: the open that takes it must end exactly as an open that
// reads the file itself (the same process, the same messages in the same
// order and none before the open, the same read-only and modified flags,
// the same recent files), and a file changed after the reading is read
// again.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/MapReadAhead.h"
#include "MapFileFixture.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"
#include "platform/Prompt.h"

namespace {

void Fail(const std::string& problem) {
    ADD_FAILURE() << problem;
}

// The opens compared are given more answers than they have questions.
void FailButSpareAnswers(const std::string& problem) {
    if (problem.find("left unused") == std::string::npos) ADD_FAILURE() << problem;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Rewrites the file's bytes in place: the same inode and size.
void OverwriteInPlace(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

// The file times are kept with a clock of a few milliseconds a tick: a map
// written in the tick its reading starts is not taken (it may be written
// while read), so the maps of these tests are older than that.
void LetTheClockTick() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

class Document : public ProcessDocument {
public:
    void SetModifiedFlag(int32_t modified) override { flag = modified; }
    int32_t flag = -1;
};

// Everything an open leaves that the user or a later save sees.
struct Outcome {
    bool opened = false;
    std::vector<std::string> boxes;  // caption, then text
    size_t boxesBeforeOpen = 0;
    int32_t readOnly = -1;
    int32_t modified = -1;
    int32_t documentFlag = -1;
    std::string record;  // the process as a save writes it
    std::vector<std::string> recent;
};

// An open that took the map read ahead ends as the open that read it: no
// box before the open, and the same boxes, flags, record and recent files.
void ExpectSameOpen(const Outcome& ahead, const Outcome& read) {
    EXPECT_EQ(ahead.boxesBeforeOpen, 0u);
    EXPECT_EQ(ahead.opened, read.opened);
    EXPECT_EQ(ahead.boxes, read.boxes);
    EXPECT_EQ(ahead.readOnly, read.readOnly);
    EXPECT_EQ(ahead.modified, read.modified);
    EXPECT_EQ(ahead.documentFlag, read.documentFlag);
    EXPECT_EQ(ahead.record, read.record);
    EXPECT_EQ(ahead.recent, read.recent);
}

class MapReadAheadTest : public MapFileFixture {
protected:
    // The map of every kind of element, without the icon that would store
    // a picture in it.
    std::string SaveMap(WfAppModel& model, const char* name, bool withPicture,
                        const char* mapName = "Purchasing") {
        const std::string path = PathOf(name);
        auto process = std::make_unique<WfBusProcess>(nullptr, mapName, &model);
        FillMap(*process);
        process->SetName(mapName);
        if (!withPicture) {
            for (int32_t i = 0; i < process->GetComponentCount(); ++i)
                if (auto* workflow = dynamic_cast<WfWorkflow*>(process->GetComponentAt(i)))
                    workflow->GetIconFile().Clear();
        }
        process->GetPath().Assign(path.c_str());
        process->SetCurrentOperation(WfBusProcess::kOperationMapFile);
        EXPECT_EQ(model.GetMapFile().Save(&model, nullptr, process.get(), 0), 1);
        process->EndLoadSave();
        return path;
    }

    // A map file of the root items and the process record the callback
    // writes, at that format version.
    template <class Fill>
    std::string WriteRaw(const char* name, int16_t version, Fill fill) {
        const std::string path = PathOf(name);
        KelFile file(path.c_str(), KelFile::kWrite);
        EXPECT_EQ(file.Open(0), 1);
        StorageSeq* root = file.GetSequence();
        root->RemoveItem(root->FindItem(KelFile::kVersionTag));
        root->PutShort(version, KelFile::kVersionTag);
        root->PutShort(DosMapFileDI::kMapFileKind, DosMapFileDI::kTagFileKind);
        StorageSeq* record = root->NewSequence();
        record->SetId(WfBusProcess::kRecordId);
        fill(*record);
        root->PutSeq(record, DosMapFileDI::kTagProcess);
        EXPECT_GE(file.Write(), 0);
        file.Close();
        EXPECT_EQ(file.Commit(1), 1);
        return path;
    }

    // Opens the map through the model, read ahead first or not, answering
    // every question with `answer`.
    Outcome Open(WfAppModel& model, const std::string& path, bool ahead, int answer) {
        Outcome out;
        pf::PromptScript prompts(FailButSpareAnswers);
        for (int i = 0; i < 8; ++i) prompts.Answer(answer);
        // The open of a file that fails takes it out of the recent files.
        model.AddRecentFile(path.c_str());
        if (ahead) {
            model.ReadMapAhead(path);
            model.WaitForMapReadAhead();
            out.boxesBeforeOpen = prompts.Boxes().size();
        }
        Document document;
        std::unique_ptr<WfBusProcess> process(model.OpenProcess(&document, path.c_str(), 1));
        for (const auto& box : prompts.Boxes()) {
            out.boxes.push_back(box.request.caption);
            out.boxes.push_back(box.request.text);
        }
        for (int32_t i = 0; i < model.GetRecentFiles().GetCount(); ++i)
            out.recent.push_back(static_cast<VString*>(model.GetRecentFiles().At(i))->Str());
        out.opened = process != nullptr;
        if (process) {
            out.readOnly = process->GetReadOnly();
            out.modified = process->IsModified();
            out.documentFlag = document.flag;
            StorageSeq record;
            process->SetCurrentOperation(WfBusProcess::kOperationMapFile);
            process->Store(&record);
            process->EndLoadSave();
            out.record = record.DumpText();
            EXPECT_EQ(process->GetDocument(), &document);
            model.RemoveProcess(process.get());
        }
        return out;
    }

    // Whether a reading ahead of the file gives its process to the open.
    static bool Taken(WfAppModel& model, const std::string& path) {
        MapReadAhead ahead(model, path);
        DosMapFileDI::RecordRead read;
        return ahead.Take(path.c_str(), read) != nullptr;
    }

    AppOptions m_options;
};

TEST_F(MapReadAheadTest, AnOpenThatTakesTheMapReadAheadEndsAsAnOpenThatReadsIt) {
    WfAppModel model(m_options);
    const std::string plain = SaveMap(model, "plain.ztm", false);
    const std::string pictured = SaveMap(model, "pictured.ztm", true);
    // A damaged component record: the map opens read-only with a warning.
    const std::string damaged = PathOf("damaged.ztm");
    {
        std::string bytes = ReadBytes(plain);
        const std::string header{'\xEE', '\x03', '\xED', '\x03', '\x00', '\x00'};
        const size_t at = bytes.find(header);
        ASSERT_NE(at, std::string::npos);
        bytes[at] = '\xEC';
        bytes[at + 1] = '\x07';
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    const auto mark = [](uint16_t magic, uint16_t version) {
        return [=](StorageSeq& record) {
            record.PutShort(static_cast<int16_t>(magic), 3003);
            record.PutShort(static_cast<int16_t>(version), 3004);
        };
    };
    const std::string newer =
        WriteRaw("newer.ztm", StorageSeq::kCurrentVersion,
                 mark(WfBusProcess::kMagicMap, WfBusProcess::kEditorVersion + 1));
    const std::string sibling =
        WriteRaw("sibling.zta", StorageSeq::kCurrentVersion, mark(WfBusProcess::kMagicPellory, 1));
    const std::string foreign =
        WriteRaw("foreign.ztm", StorageSeq::kCurrentVersion, mark(0x1234, 1));
    // A workflow whose customer is stored in the older form, which the read
    // converts into a role of the map, telling of a role that does not fit.
    const auto oldParticipants = [&](StorageSeq& record) {
        mark(WfBusProcess::kMagicMap, WfBusProcess::kEditorVersion)(record);
        StorageSeq* workflow = record.NewSequence();
        workflow->PutShort(7, WfComponent::kTagId);
        workflow->PutString(std::string("Nobody;Somebody"), 3702);
        record.PutSeq(workflow, WfComponent::kWorkflowSeqId);
    };
    const std::string clash = WriteRaw("clash.ztm", StorageSeq::kCurrentVersion, oldParticipants);
    const std::string older = WriteRaw("older.ztm", StorageSeq::kConversionVersion - 1,
                                       mark(WfBusProcess::kMagicMap, WfBusProcess::kEditorVersion));
    const std::string junk = PathOf("junk.ztm");
    std::ofstream(junk, std::ios::binary) << "this is not a map file";
    LetTheClockTick();

    const struct {
        std::string path;
        int answer;
        bool taken;  // the open takes what was read ahead
    } cases[] = {
        {plain, pf::IDOK, true},
        {damaged, pf::IDOK, true},
        {newer, pf::IDYES, true},
        {newer, pf::IDNO, true},
        {sibling, pf::IDYES, true},
        {foreign, pf::IDOK, true},
        {junk, pf::IDOK, true},
        // Read where the windows are: a stored picture is made for the
        // screen, the older forms may have to be told about.
        {pictured, pf::IDOK, false},
        {clash, pf::IDOK, false},
        {older, pf::IDOK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " answered " + std::to_string(c.answer));
        EXPECT_EQ(Taken(model, c.path), c.taken);
        const Outcome read = Open(model, c.path, false, c.answer);
        const Outcome ahead = Open(model, c.path, true, c.answer);
        ExpectSameOpen(ahead, read);
    }
    // The cases show what they are meant to.
    EXPECT_FALSE(Open(model, junk, true, pf::IDOK).opened);
    EXPECT_EQ(Open(model, damaged, true, pf::IDOK).readOnly, 1);
    EXPECT_NE(Open(model, plain, true, pf::IDOK).record.find("Purchasing"), std::string::npos);
}

TEST_F(MapReadAheadTest, AMapChangedOrGoneAfterItWasReadAheadIsReadAgainByTheOpen) {
    WfAppModel model(m_options);
    const std::string other = SaveMap(model, "other.ztm", false, "Replacement");
    struct Case {
        const char* name;
        void (*change)(const std::string& path, const std::string& other);
        const char* mapName;  // null: the open fails
    };
    const Case cases[] = {
        // The same inode and size, one letter of the map's name changed.
        {"in place",
         [](const std::string& path, const std::string&) {
             std::string bytes = ReadBytes(path);
             const size_t at = bytes.find("Purchasing");
             ASSERT_NE(at, std::string::npos);
             bytes[at] = 'Q';
             OverwriteInPlace(path, bytes);
         },
         "Qurchasing"},
        // Another file put in its place, as a save finished at the open.
        {"replaced",
         [](const std::string& path, const std::string& other) {
             std::filesystem::copy_file(other, path + ".new");
             std::filesystem::rename(path + ".new", path);
         },
         "Replacement"},
        {"removed", [](const std::string& path, const std::string&) { std::remove(path.c_str()); },
         nullptr},
        {"unchanged", [](const std::string&, const std::string&) {}, "Purchasing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SaveMap(model, "map.ztm", false);
        LetTheClockTick();
        model.ReadMapAhead(path);
        model.WaitForMapReadAhead();
        c.change(path, other);
        pf::PromptScript prompts(Fail);
        if (c.mapName == nullptr)
            for (int i = 0; i < 2; ++i) prompts.Answer(pf::IDOK);
        Document document;
        std::unique_ptr<WfBusProcess> process(model.OpenProcess(&document, path.c_str(), 1));
        if (c.mapName == nullptr) {
            EXPECT_EQ(process, nullptr);
            ASSERT_EQ(prompts.Boxes().size(), 2u);
            EXPECT_EQ(prompts.Boxes()[0].request.text, "File " + path + " Not Found");
            continue;
        }
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->GetName().Str(), c.mapName);
        EXPECT_TRUE(prompts.Boxes().empty());
        model.RemoveProcess(process.get());
    }
}

// The map named at the start is read from the disk before the model is
// made; the model then gives it the empty process made from the options of
// the settings file it read. An open that takes that reading must end as
// one that reads the file itself under the same settings.
TEST_F(MapReadAheadTest, AMapReadBeforeTheModelIsMadeEndsAsAnOpenThatReadsIt) {
    std::string plain, pictured, newer, foreign, older;
    {
        WfAppModel model(m_options);
        plain = SaveMap(model, "plain.ztm", false);
        pictured = SaveMap(model, "pictured.ztm", true);
    }
    const auto mark = [](uint16_t magic, uint16_t version) {
        return [=](StorageSeq& record) {
            record.PutShort(static_cast<int16_t>(magic), 3003);
            record.PutShort(static_cast<int16_t>(version), 3004);
        };
    };
    newer = WriteRaw("newer.ztm", StorageSeq::kCurrentVersion,
                     mark(WfBusProcess::kMagicMap, WfBusProcess::kEditorVersion + 1));
    foreign = WriteRaw("foreign.ztm", StorageSeq::kCurrentVersion, mark(0x1234, 1));
    older = WriteRaw("older.ztm", StorageSeq::kConversionVersion - 1,
                     mark(WfBusProcess::kMagicMap, WfBusProcess::kEditorVersion));
    const std::string junk = PathOf("junk.ztm");
    std::ofstream(junk, std::ios::binary) << "this is not a map file";
    LetTheClockTick();

    // Options that the empty process takes, and that a map of few records
    // keeps: a model that gave a process made before it read them would
    // store other values.
    const std::string settings =
        "[Zantiro Process Quarvin]\nHoursPerDay=5\nPWfWidth=140\nNWfHeight=77\n"
        "InputCompletion=TRUE\nUseCurrency=TRUE\nPrintZoom=61\n";
    const std::string without = [&] {
        WriteSettings("");
        WfAppModel model(m_options);
        return Open(model, newer, false, pf::IDYES).record;
    }();

    const struct {
        std::string path;
        int answer;
        bool taken;
    } cases[] = {
        {plain, pf::IDOK, true},   {newer, pf::IDYES, true}, {newer, pf::IDNO, true},
        {foreign, pf::IDOK, true}, {junk, pf::IDOK, true},   {pictured, pf::IDOK, false},
        {older, pf::IDOK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " answered " + std::to_string(c.answer));
        WriteSettings(settings);
        AppOptions plainOptions;
        const Outcome read = [&] {
            WfAppModel model(plainOptions);
            return Open(model, c.path, false, c.answer);
        }();
        {
            MapReadAhead::Begin(c.path);
            AppOptions options;
            WfAppModel model(options);
            std::unique_ptr<MapReadAhead> reading = MapReadAhead::Adopt(model, c.path);
            ASSERT_NE(reading, nullptr);
            DosMapFileDI::RecordRead found;
            EXPECT_EQ(reading->Take(c.path.c_str(), found) != nullptr, c.taken);
        }
        MapReadAhead::Begin(c.path);
        AppOptions options;
        WfAppModel model(options);
        const Outcome begun = Open(model, c.path, true, c.answer);
        ExpectSameOpen(begun, read);
        // Nothing begun is left for a later model.
        EXPECT_EQ(MapReadAhead::Adopt(model, c.path), nullptr);
    }
    // The settings do reach the empty process.
    WriteSettings(settings);
    MapReadAhead::Begin(newer);
    WfAppModel model(m_options);
    EXPECT_NE(Open(model, newer, true, pf::IDYES).record, without);
}

// A reading begun at the start is adopted only by the open of its own
// path; one not adopted ends without its process, and never holds the
// program at its end.
TEST_F(MapReadAheadTest, AMapReadBeforeTheModelIsTakenOnlyForItsOwnPath) {
    std::string path, other;
    {
        WfAppModel model(m_options);
        path = SaveMap(model, "map.ztm", false);
        other = SaveMap(model, "other.ztm", false, "Other");
    }
    LetTheClockTick();
    {
        MapReadAhead::Begin(path);
        MapReadAhead::Begin(other);  // one at a time: the first stays
        WfAppModel model(m_options);
        EXPECT_EQ(MapReadAhead::Adopt(model, other), nullptr);
        // Asked for another path, the begun reading went.
        EXPECT_EQ(MapReadAhead::Adopt(model, path), nullptr);
    }
    {
        // The model's reading ahead of another path reads that one.
        MapReadAhead::Begin(path);
        WfAppModel model(m_options);
        model.ReadMapAhead(other);
        Document document;
        std::unique_ptr<WfBusProcess> process(model.OpenProcess(&document, other.c_str(), 0));
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->GetName().Str(), "Other");
        model.RemoveProcess(process.get());
        EXPECT_EQ(MapReadAhead::Adopt(model, path), nullptr);
    }
    // Begun and dropped, or never given its process: each ends.
    MapReadAhead::Begin(path);
    MapReadAhead::DropBegun();
    {
        MapReadAhead reading(path);
        DosMapFileDI::RecordRead found;
        EXPECT_EQ(reading.Take(path.c_str(), found), nullptr);
    }
    MapReadAhead::Begin(path);
    WfAppModel model(m_options);
    model.DropMapReadAhead();
    EXPECT_EQ(MapReadAhead::Adopt(model, path), nullptr);
}

TEST_F(MapReadAheadTest, AReadingNotTakenIsOverBeforeTheModelGoes) {
    const std::string path = [&] {
        WfAppModel model(m_options);
        return SaveMap(model, "map.ztm", false);
    }();
    // Dropped or left while it may still run: the reading still has the
    // model's options, templates and libraries to itself until it ends.
    for (const bool drop : {true, false}) {
        WfAppModel model(m_options);
        model.ReadMapAhead(path);
        if (drop) model.DropMapReadAhead();
    }
    // A second reading ahead replaces the first.
    WfAppModel model(m_options);
    model.ReadMapAhead(path);
    model.ReadMapAhead(path);
    Document document;
    std::unique_ptr<WfBusProcess> process(model.OpenProcess(&document, path.c_str(), 0));
    ASSERT_NE(process, nullptr);
    model.RemoveProcess(process.get());
}

// A library that another thread loads meanwhile (the window's plugins, the
// printing system's) holds the program's loader for as long as it takes:
// the map's reading never waits for it.
TEST_F(MapReadAheadTest, AReadingAheadDoesNotWaitForALibraryLoadedMeanwhile) {
    WfAppModel model(m_options);
    const std::string path = SaveMap(model, "map.ztm", false);
    LetTheClockTick();
    int begun[2];
    int go[2];
    ASSERT_EQ(::pipe(begun), 0);
    ASSERT_EQ(::pipe(go), 0);
    ::setenv("QUARVIN_TEST_LOAD_BEGUN_FD", std::to_string(begun[1]).c_str(), 1);
    ::setenv("QUARVIN_TEST_LOAD_GO_FD", std::to_string(go[0]).c_str(), 1);
    // The library's constructor tells of the load with a 1; a load that
    // fails, with a 0.
    std::thread loading([&] {
        if (void* library = ::dlopen(SLOW_LIBRARY, RTLD_NOW)) {
            ::dlclose(library);
        } else {
            const char failed = 0;
            EXPECT_EQ(::write(begun[1], &failed, 1), 1);
        }
    });
    char byte = 0;
    if (::read(begun[0], &byte, 1) != 1 || byte != 1) {
        loading.join();
        FAIL() << "the library did not load: " << SLOW_LIBRARY;
    }
    // The load is let end once the reading is over, or after a while in any
    // case (a reading that waits for it is then seen to have waited).
    std::mutex mutex;
    std::condition_variable over;
    bool read = false;
    std::atomic<bool> letGo{false};
    std::thread ending([&] {
        std::unique_lock<std::mutex> lock(mutex);
        over.wait_for(lock, std::chrono::seconds(20), [&] { return read; });
        letGo = true;
        EXPECT_EQ(::write(go[1], &byte, 1), 1);
    });
    model.ReadMapAhead(path);
    model.WaitForMapReadAhead();
    const bool waited = letGo;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        read = true;
    }
    over.notify_all();
    ending.join();
    loading.join();
    for (const int fd : {begun[0], begun[1], go[0], go[1]}) ::close(fd);
    EXPECT_FALSE(waited) << "the reading waited for the library's load";
    Document document;
    std::unique_ptr<WfBusProcess> process(model.OpenProcess(&document, path.c_str(), 0));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->GetName().Str(), "Purchasing");
    model.RemoveProcess(process.get());
}

}  // namespace
