// Map files: a map saved and opened again is the same map; the root of the
// file; object files; the questions about newer, Pellory and object files;
// failed saves; damaged and foreign files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/BoundData.h"
#include "MODEL/DosMapFileDI.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfWorkflow.h"
#include "MapFileFixture.h"
#include "foundation/KelFile.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "platform/Prompt.h"

namespace {

// Handed to each PromptScript as the place to report a problem; ADD_FAILURE marks the test failed
// but lets it run on.
void Fail(const std::string& problem) {
    ADD_FAILURE() << problem;
}

// Binary mode keeps \r\n and other bytes as they are. A file that cannot be opened gives an empty
// string rather than a failure.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A process record as text: its own items, and each component record by
// its kind and identifier (the reader orders components by kind, so their
// order is not compared).
struct RecordText {
    std::string own;
    std::map<int32_t, std::string> components;
};

// Takes the component records out of the process while reading them, so the sequence handed in is
// used up: a second call on it would find no components. What remains after the loop becomes the
// process's own text.
RecordText Split(StorageSeq& process) {
    RecordText text;
    // From the end, because removing an item moves those after it down; going upwards would skip
    // the item behind each one removed.
    for (int32_t i = process.GetCount() - 1; i >= 0; --i) {
        SeqItem* item = process.ItemAt(i);
        const int32_t tag = item->GetTag();
        // A component is a nested sequence with a tag from 1005 to 1045; the type test also makes
        // the cast below valid.
        if (item->GetType() != SeqItem::kSequence || tag < 1005 || tag > 1045) continue;
        StorageSeq* record = static_cast<LongItem*>(item)->GetSequence();
        int16_t id = 0;
        record->GetShort(id, WfComponent::kTagId);
        // The kind goes in the upper part of the key and the identifier in the lower 16 bits: tag
        // 1005 and identifier 7 give 1005 * 65536 + 7 = 65863687. The cast keeps identifiers above
        // 32767 from being negative and slipping into the range of the kind below. The text is
        // taken before the item is removed. Two records of one kind and identifier would share an
        // entry.
        text.components[tag * 65536 + static_cast<uint16_t>(id)] = record->DumpText();
        process.RemoveItemAt(i);
    }
    text.own = process.DumpText();
    return text;
}

// The tags of the root's items, and the file's first process record as
// text, read back through the container.
struct FileView {
    std::vector<int32_t> tags;
    int16_t fileKind = 0;
    RecordText process;
    int32_t dependencies = 0;
};

// Reads a file through KelFile alone, without the map reader, so the tests see what was stored
// rather than what opening made of it. A file without a process record leaves process and
// dependencies empty.
FileView View(const std::string& path) {
    FileView view;
    KelFile file(path.c_str(), KelFile::kRead);
    // EXPECT and not ASSERT, since ASSERT can stand only in a function that returns void; the null
    // test below then stops the reading.
    EXPECT_EQ(file.Open(0), 1) << path;
    StorageSeq* root = file.GetSequence();
    if (root == nullptr) return view;
    for (int32_t i = 0; i < root->GetCount(); ++i) view.tags.push_back(root->ItemAt(i)->GetTag());
    root->GetShort(view.fileKind, DosMapFileDI::kTagFileKind);
    if (StorageSeq* process = root->GetSeq(DosMapFileDI::kTagProcess)) {
        VOrdCollect entries;
        // GetAll fills entries and answers with their number. This comes before Split, which takes
        // records out of the process.
        view.dependencies = process->GetAll(entries, 8320);
        view.process = Split(*process);
    }
    return view;
}

// Lines of two dumps side by side, so a failure names the first field that
// differs.
void ExpectSameText(const std::string& expected, const std::string& actual) {
    if (expected == actual) return;
    // Walks to the first character that differs, counting the line breaks passed, so line is the
    // number of the line that holds it.
    size_t line = 1;
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
        if (expected[i] == '\n') ++line;
        ++i;
    }
    // The search for the start of the line begins one before the difference: where one text has a
    // line break at i, that break ends the line and must not be taken for its start. For "a\nbc"
    // and "a\nbd" the difference is at 3, the break at 1 and the line starts at 2.
    const size_t from = expected.rfind('\n', i == 0 ? 0 : i - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    ADD_FAILURE() << "records differ at line " << line
                  << ":\n  saved:  " << expected.substr(start, expected.find('\n', i) - start)
                  << "\n  opened: " << actual.substr(start, actual.find('\n', i) - start);
}

// Builds maps in memory and saves them by the same steps for the tests below. The path is set on
// the process itself, which is where Save takes its target from, so no dialog is needed.
class DosMapFileDITest : public MapFileFixture {
protected:
    // A new map filled with every kind of element, at the path.
    std::unique_ptr<WfBusProcess> NewMap(WfAppModel& model, const std::string& path) {
        auto process = std::make_unique<WfBusProcess>(nullptr, "Purchasing", &model);
        FillMap(*process);
        process->GetPath().Assign(path.c_str());
        return process;
    }

    // Save has no parameter for the kind of file; it is set on the process first, as a map file or
    // an object file. EndLoadSave follows whatever Save answered, so one process can be saved
    // several times. The answer is 1 for a save and 0 for one cancelled or failed.
    int32_t SaveAs(DosMapFileDI& files, WfAppModel& model, WfBusProcess& process, int32_t kind) {
        process.SetCurrentOperation(kind);
        const int32_t answer = files.Save(&model, nullptr, &process, 1);
        process.EndLoadSave();
        return answer;
    }

    // A map file whose process record carries that magic and version.
    std::string MapWithMark(uint16_t magic, uint16_t version, const char* name) {
        // Writes a process record with little more than its two marks, which is enough to reach
        // the questions asked before reading. Write, Close and Commit come in that order: the
        // checks on Write and Commit make sure that a complete file stands at the path before it
        // is opened.
        const std::string path = PathOf(name);
        KelFile file(path.c_str(), KelFile::kWrite);
        EXPECT_EQ(file.Open(0), 1);
        StorageSeq* root = file.GetSequence();
        StorageSeq* record = root->NewSequence();
        record->SetId(WfBusProcess::kRecordId);
        record->PutShort(magic, 3003);
        record->PutShort(version, 3004);
        root->PutSeq(record, DosMapFileDI::kTagProcess);
        EXPECT_GE(file.Write(), 0);
        file.Close();
        EXPECT_EQ(file.Commit(1), 1);
        return path;
    }

    AppOptions m_options;
};

TEST_F(DosMapFileDITest, SavedMapOpensAsTheSameMap) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string path = PathOf("plan.ztm");
    auto saved = NewMap(model, path);
    saved->SetModified(1, 1);
    const int32_t components = saved->GetComponentCount();

    pf::PromptScript prompts(Fail);
    ASSERT_EQ(SaveAs(files, model, *saved, WfBusProcess::kOperationMapFile), 1);
    EXPECT_EQ(saved->IsModified(), 0);
    ASSERT_GE(model.GetRecentFiles().GetCount(), 1);
    EXPECT_EQ(static_cast<VString*>(model.GetRecentFiles().At(0))->Str(), path);
    // Saving goes through a work file with the map's name and the extension .wrk; none may be left
    // after success.
    EXPECT_FALSE(std::filesystem::exists(PathOf("plan.wrk")));

    const FileView view = View(path);
    EXPECT_EQ(view.tags, (std::vector<int32_t>{32010, 32000, 32020, 1004}));
    EXPECT_EQ(view.fileKind, DosMapFileDI::kMapFileKind);
    EXPECT_EQ(view.dependencies, 0);

    WfBusProcess opened(nullptr, &model);
    ASSERT_EQ(files.Open(&model, nullptr, &opened, path.c_str(), 1), DosMapFileDI::kRead);
    EXPECT_EQ(prompts.Boxes().size(), 0u);
    EXPECT_EQ(opened.GetPath().Str(), path);
    EXPECT_EQ(opened.GetMagic(), WfBusProcess::kMagicMap);
    EXPECT_EQ(opened.GetVersion(), WfBusProcess::kEditorVersion);
    ASSERT_EQ(opened.GetComponentCount(), components);

    // Every component comes back with its kind, identifier, name and place.
    for (int32_t i = 0; i < components; ++i) {
        WfComponent* was = saved->GetComponentAt(i);
        WfComponent* found = opened.FindComponent(was->GetId());
        ASSERT_NE(found, nullptr) << was->GetName().Str();
        EXPECT_EQ(found->GetType(), was->GetType()) << was->GetName().Str();
        EXPECT_EQ(found->GetName().Str(), was->GetName().Str());
        EXPECT_EQ(found->GetX(), was->GetX()) << was->GetName().Str();
        EXPECT_EQ(found->GetY(), was->GetY()) << was->GetName().Str();
        EXPECT_EQ(found->GetGroupId(), was->GetGroupId()) << was->GetName().Str();
        EXPECT_EQ(found->GetProcess(), &opened);
    }
    // The deeper group comes before the group that encloses it.
    std::vector<uint16_t> groups;
    // Collected in the order of the saved map, so groups[0] is the deeper one and groups[1] the
    // one around it.
    for (int32_t i = 0; i < saved->GetComponentCount(); ++i) {
        if (saved->GetComponentAt(i)->GetType() == WfComponent::kGroup)
            groups.push_back(saved->GetComponentAt(i)->GetId());
    }
    ASSERT_EQ(groups.size(), 2u);
    const int32_t inner = opened.GetComponents().IndexOf(opened.FindComponent(groups[0]));
    const int32_t outer = opened.GetComponents().IndexOf(opened.FindComponent(groups[1]));
    // Without this check a group that was not found could pass: a negative index is below outer as
    // well.
    EXPECT_GE(inner, 0);
    EXPECT_LT(inner, outer);
    EXPECT_EQ(opened.GetBitmapsRead().GetCount(), 1);
    EXPECT_EQ(opened.GetCreationDate(), 1700006400);
    EXPECT_EQ(opened.GetProcedures()[1].Str(), "Sub Fourth()\r\nEnd Sub\r\n");

    // Field by field: the opened map writes the very record that was saved
    // (every stored field of the process and of everything it owns).
    StorageSeq again;
    // Stored straight into a sequence, with no second file, and split like the record from the
    // file, so both sides of the comparison come from the same code.
    opened.Store(&again);
    const RecordText reopened = Split(again);
    ExpectSameText(view.process.own, reopened.own);
    // Also catches records that share a kind and identifier, since these fall together in the map
    // and make it smaller than the component count.
    ASSERT_EQ(view.process.components.size(), static_cast<size_t>(components));
    ASSERT_EQ(reopened.components.size(), view.process.components.size());
    for (const auto& [key, text] : view.process.components) {
        SCOPED_TRACE("component record " + std::to_string(key / 65536) + " id " +
                     std::to_string(key % 65536));
        auto found = reopened.components.find(key);
        ASSERT_NE(found, reopened.components.end());
        ExpectSameText(text, found->second);
    }
}

TEST_F(DosMapFileDITest, MapInTheTextFormOpensToo) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string path = PathOf("plan.ztm");
    auto saved = NewMap(model, path);
    pf::PromptScript prompts(Fail);
    ASSERT_EQ(SaveAs(files, model, *saved, WfBusProcess::kOperationMapFile), 1);
    std::string text;
    {
        KelFile file(path.c_str(), KelFile::kRead);
        ASSERT_EQ(file.Open(0), 1);
        StorageSeq* root = file.GetSequence();
        ASSERT_NE(root, nullptr);
        text = root->DumpText();
    }
    const std::string textPath = PathOf("plan-text.ztm");
    WriteBytes(textPath, text);

    WfBusProcess opened(nullptr, &model);
    ASSERT_EQ(files.Open(&model, nullptr, &opened, textPath.c_str(), 0), DosMapFileDI::kRead);
    EXPECT_EQ(opened.GetComponentCount(), saved->GetComponentCount());
    EXPECT_EQ(opened.GetBitmapsRead().GetCount(), 1);
    StorageSeq first;
    StorageSeq again;
    // The opened map carries the path of the text file; giving it the path of the saved one takes
    // that difference out before both are stored.
    opened.GetPath().Assign(path.c_str());
    saved->Store(&first);
    opened.Store(&again);
    const RecordText a = Split(first);
    const RecordText b = Split(again);
    // EXPECT here, so that a differing count still lets the loop name the missing record. The own
    // text of the two processes is not compared in this test.
    EXPECT_EQ(a.components.size(), b.components.size());
    for (const auto& [key, record] : a.components) {
        auto found = b.components.find(key);
        ASSERT_NE(found, b.components.end());
        ExpectSameText(record, found->second);
    }
}

TEST_F(DosMapFileDITest, ObjectFileCarriesItsKindAndDependenciesAndKeepsTheMapModified) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string path = PathOf("plan.zto");
    auto process = NewMap(model, path);
    // Marked as modified before both saves: the object file leaves the flag at 1, since the map
    // itself is still unsaved, and the map file brings it to 0.
    process->SetModified(1, 1);

    // Generate asks nothing about the extension.
    pf::PromptScript prompts(Fail);
    ASSERT_EQ(SaveAs(files, model, *process, WfBusProcess::kOperationObjectFile), 1);
    EXPECT_EQ(prompts.Boxes().size(), 0u);
    EXPECT_EQ(process->IsModified(), 1);
    const FileView view = View(path);
    EXPECT_EQ(view.tags, (std::vector<int32_t>{32010, 32000, 32020, 1004}));
    EXPECT_EQ(view.fileKind, DosMapFileDI::kObjectFileKind);

    // The ordinary save of a ".zto" path asks; Yes saves as ".ztm".
    prompts.Answer(pf::IDYES);
    ASSERT_EQ(SaveAs(files, model, *process, WfBusProcess::kOperationMapFile), 1);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_NE(prompts.Boxes()[0].request.text.find("extension .ZTO"), std::string::npos);
    EXPECT_NE(prompts.Boxes()[0].request.text.find("Do you want to change the extension to .ZTM?"),
              std::string::npos);
    EXPECT_EQ(prompts.Boxes()[0].request.buttons, pf::BoxButtons::YesNo);
    EXPECT_EQ(process->GetPath().Str(), PathOf("plan.ztm"));
    EXPECT_EQ(View(PathOf("plan.ztm")).fileKind, DosMapFileDI::kMapFileKind);
    EXPECT_EQ(View(PathOf("plan.ztm")).dependencies, 0);
    EXPECT_EQ(process->IsModified(), 0);
}

TEST_F(DosMapFileDITest, NewerAndPelloryFilesAskBeforeTheyAreRead) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    // Version 0xBBB0 passes without a question and 0xBBB1, one higher, already asks. Under magic
    // 0xAA00 the question comes although version 1 is low, so the magic decides there. No gives
    // kDeclined, which callers can tell from kFailed for a file of a foreign magic.
    const struct {
        uint16_t magic;
        uint16_t version;
        const char* name;
        int answer;  // 0: no question expected
        int32_t result;
        const char* question;
    } cases[] = {
        {0xBB00, 0xBBB0, "same.ztm", 0, DosMapFileDI::kRead, nullptr},
        {0xBB00, 0xBBB1, "newer.ztm", pf::IDNO, DosMapFileDI::kDeclined, "newer version"},
        {0xBB00, 0xFFFF, "newest.ztm", pf::IDYES, DosMapFileDI::kRead, "newer version"},
        {0xAA00, 0x0001, "sibling.zta", pf::IDNO, DosMapFileDI::kDeclined, "Pellory file"},
        {0xAA00, 0x0001, "sibling2.zta", pf::IDYES, DosMapFileDI::kRead, "Pellory file"},
        // Another family is refused, not restamped as one of ours.
        {0x1234, 0xBBB0, "foreign.ztm", 0, DosMapFileDI::kFailed, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MapWithMark(c.magic, c.version, c.name);
        pf::PromptScript prompts(Fail);
        if (c.answer != 0) prompts.Answer(c.answer);
        WfBusProcess process(nullptr, &model);
        EXPECT_EQ(files.Open(&model, nullptr, &process, path.c_str(), 1), c.result);
        ASSERT_EQ(prompts.Boxes().size(), c.answer != 0 ? 1u : 0u);
        if (c.answer != 0) {
            const auto& box = prompts.Boxes()[0].request;
            EXPECT_NE(box.text.find(c.question), std::string::npos) << box.text;
            EXPECT_EQ(box.caption, "Warning");
            EXPECT_EQ(box.buttons, pf::BoxButtons::YesNo);
            EXPECT_EQ(box.icon, pf::BoxIcon::Exclamation);
            EXPECT_EQ(box.defaultButton, 1);
        }
        if (c.result == DosMapFileDI::kRead) {
            // Whatever marks the file had, a map that was read carries the magic and version of
            // this editor: the file with 0xAA00 and 1 ends up as kMagicMap and kEditorVersion.
            EXPECT_EQ(process.GetMagic(), WfBusProcess::kMagicMap);
            EXPECT_EQ(process.GetVersion(), WfBusProcess::kEditorVersion);
            EXPECT_EQ(process.GetPath().Str(), path);
        }
        // Only a file that was read stays among the recent files.
        bool recent = false;
        for (int32_t i = 0; i < model.GetRecentFiles().GetCount(); ++i)
            recent = recent || static_cast<VString*>(model.GetRecentFiles().At(i))->Str() == path;
        EXPECT_EQ(recent, c.result == DosMapFileDI::kRead);
    }
}

TEST_F(DosMapFileDITest, PelloryOverwriteAsksOnceAndNoOffersAnotherName) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string pellory = PathOf("sibling.zta");
    // Plain text in place of a map, so an unwanted write shows up in the bytes.
    WriteBytes(pellory, "old content");
    auto process = NewMap(model, pellory);
    process->SetModified(1, 1);

    {
        // Cancel writes nothing.
        pf::PromptScript prompts(Fail);
        // Cancel makes Save answer 0 and leaves file and modified flag alone, so the next block
        // can go on with the same process.
        prompts.Answer(pf::IDCANCEL);
        EXPECT_EQ(SaveAs(files, model, *process, WfBusProcess::kOperationMapFile), 0);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        const auto& box = prompts.Boxes()[0].request;
        EXPECT_EQ(box.text, "Overwrite Process Quarvin file " + pellory + " with Pellory data?");
        EXPECT_EQ(box.caption, "Save");
        EXPECT_EQ(box.buttons, pf::BoxButtons::YesNoCancel);
        EXPECT_EQ(box.icon, pf::BoxIcon::Question);
        EXPECT_EQ(box.defaultButton, 2);
        EXPECT_EQ(ReadBytes(pellory), "old content");
        EXPECT_EQ(process->IsModified(), 1);
    }
    {
        // No: the save dialog, once, and the map goes to the name chosen.
        pf::PromptScript prompts(Fail);
        const std::string other = PathOf("mine.ztm");
        // Queued in the order they are needed: No to the question, then the file name for the
        // dialog that follows.
        prompts.Answer(pf::IDNO).AnswerFile(other);
        EXPECT_EQ(SaveAs(files, model, *process, WfBusProcess::kOperationMapFile), 1);
        EXPECT_EQ(prompts.Boxes().size(), 1u);
        ASSERT_EQ(prompts.FileDialogs().size(), 1u);
        const auto& dialog = prompts.FileDialogs()[0].request;
        EXPECT_TRUE(dialog.save);
        EXPECT_EQ(dialog.initialName, pellory);
        EXPECT_EQ(dialog.filter,
                  "Process Quarvin Files (*.ZTM)|*.ztm|Pellory Files (*.ZTA)|*.zta|All (*.*)|*.*");
        EXPECT_EQ(dialog.defaultExtension, "ztm");
        EXPECT_TRUE(dialog.overwritePrompt);
        EXPECT_EQ(process->GetPath().Str(), other);
        EXPECT_EQ(ReadBytes(pellory), "old content");
        EXPECT_EQ(View(other).fileKind, DosMapFileDI::kMapFileKind);
    }
    {
        // Yes overwrites the Pellory file with this map.
        process->GetPath().Assign(pellory.c_str());
        pf::PromptScript prompts(Fail);
        prompts.Answer(pf::IDYES);
        EXPECT_EQ(SaveAs(files, model, *process, WfBusProcess::kOperationMapFile), 1);
        EXPECT_EQ(View(pellory).tags.size(), 4u);
    }
}

TEST_F(DosMapFileDITest, FailedSaveIsReportedAndLeavesTheOldFile) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string disk =
        "Error while writing file to disk. Check if disk is full or drive is not accessible.";
    const struct {
        const char* what;
        std::string path;
        std::string message;
    } cases[] = {
        // The work file cannot be made: the message names the cause.
        {"no folder", PathOf("missing/plan.ztm"),
         "The map cannot be saved: there is no folder " + PathOf("missing") + "."},
        // Written whole, but the target cannot be replaced.
        {"target is a folder", PathOf("taken.ztm"), disk},
    };
    std::filesystem::create_directory(PathOf("taken.ztm"));
    // A file inside the folder gives something to lose: the check after the loop proves that the
    // failed save did not clear the folder away.
    WriteBytes(PathOf("taken.ztm/keep"), "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto process = NewMap(model, c.path);
        process->SetModified(1, 1);
        // Set so that the failure can be shown to leave it: a map that did not reach the disk must
        // still count as modified and not yet saved, and its path must stay out of the recent
        // files.
        process->SetNotYetSaved(1);
        pf::PromptScript prompts(Fail);
        prompts.Answer(pf::IDOK);
        EXPECT_EQ(SaveAs(files, model, *process, WfBusProcess::kOperationMapFile), 0);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, c.message);
        EXPECT_EQ(prompts.Boxes()[0].request.caption, "Error");
        EXPECT_EQ(process->IsModified(), 1);
        EXPECT_EQ(process->GetNotYetSaved(), 1);
        EXPECT_EQ(model.GetRecentFiles().GetCount(), 0);
    }
    EXPECT_EQ(ReadBytes(PathOf("taken.ztm/keep")), "x");
    // The work file is taken away after a failure too, though it had been written.
    EXPECT_FALSE(std::filesystem::exists(PathOf("taken.wrk")));
}

TEST_F(DosMapFileDITest, SavingThroughALinkKeepsTheLinkAndTheFilesPermissions) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    std::filesystem::create_directory(PathOf("real"));
    const std::string real = PathOf("real/plan.ztm");
    auto first = NewMap(model, real);
    ASSERT_EQ(SaveAs(files, model, *first, WfBusProcess::kOperationMapFile), 1);
    // A mode narrower than files usually get, so that a file newly created in its place without
    // taking the mode over would be noticed.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    const std::string link = PathOf("link.ztm");
    // The target is relative and is resolved from the folder of the link, not from the current
    // directory.
    std::filesystem::create_symlink("real/plan.ztm", link);

    auto second = NewMap(model, link);
    second->SetName("Renamed through the link");
    ASSERT_EQ(SaveAs(files, model, *second, WfBusProcess::kOperationMapFile), 1);
    // Replacing the path given, instead of the file it leads to, would have turned the link into
    // an ordinary file and left the old map in real.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The file the link leads to holds the new map.
    WfBusProcess opened(nullptr, &model);
    ASSERT_EQ(files.Open(&model, nullptr, &opened, real.c_str(), 0), DosMapFileDI::kRead);
    EXPECT_EQ(opened.GetName().Str(), "Renamed through the link");
    EXPECT_FALSE(std::filesystem::exists(PathOf("link.wrk")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("real/plan.wrk")));
}

TEST_F(DosMapFileDITest, AFolderThatRefusesWritingIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
    WfAppModel model(m_options);
    DosMapFileDI files;
    std::filesystem::create_directory(PathOf("locked"));
    // 0500 leaves reading and entering the folder but takes writing away, so the folder is found
    // and yet no work file can be made in it.
    ASSERT_EQ(::chmod(PathOf("locked").c_str(), 0500), 0);
    auto process = NewMap(model, PathOf("locked/plan.ztm"));
    pf::PromptScript prompts(Fail);
    prompts.Answer(pf::IDOK);
    EXPECT_EQ(SaveAs(files, model, *process, WfBusProcess::kOperationMapFile), 0);
    ::chmod(PathOf("locked").c_str(), 0700);
    // Comes after the folder has its write permission back: a failed ASSERT leaves the test at
    // once, and a folder still locked could not be emptied by later cleaning up.
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "The map cannot be saved: the folder " + PathOf("locked") +
                  " does not allow writing.");
}

TEST_F(DosMapFileDITest, MissingDamagedAndForeignFilesOpenToNothing) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string good = PathOf("good.ztm");
    {
        auto process = NewMap(model, good);
        pf::PromptScript prompts(Fail);
        ASSERT_EQ(SaveAs(files, model, *process, WfBusProcess::kOperationMapFile), 1);
    }
    const std::string bytes = ReadBytes(good);
    // The damaged files are cut from these bytes, which must reach past the first 40 and the
    // 12-byte head for the cuts to differ.
    ASSERT_GT(bytes.size(), 100u);
    WriteBytes(PathOf("half.ztm"), bytes.substr(0, bytes.size() / 2));
    WriteBytes(PathOf("head.ztm"), bytes.substr(0, 12));
    std::string scrambled = bytes;
    // The first 40 bytes stay whole, so the file still begins like a map; from there each seventh
    // byte (40, 47, 54 and so on) is overwritten.
    for (size_t i = 40; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(0xA5);
    WriteBytes(PathOf("scrambled.ztm"), scrambled);
    WriteBytes(PathOf("notes.ztm"), "These are my notes, not a map.\r\n");
    WriteBytes(PathOf("empty.ztm"), "");
    {
        // A container without a process record.
        KelFile file(PathOf("bare.ztm").c_str(), KelFile::kWrite);
        ASSERT_EQ(file.Open(0), 1);
        // A complete container with one item, committed like a real file, so the failure comes
        // from the process record that is not there and not from damage.
        file.GetSequence()->PutShort(1, DosMapFileDI::kTagFileKind);
        ASSERT_GE(file.Write(), 0);
        file.Close();
        ASSERT_EQ(file.Commit(1), 1);
    }

    for (const char* name :
         {"half.ztm", "head.ztm", "scrambled.ztm", "notes.ztm", "empty.ztm", "bare.ztm"}) {
        SCOPED_TRACE(name);
        pf::PromptScript prompts(Fail);
        WfBusProcess process(nullptr, &model);
        EXPECT_EQ(files.Open(&model, nullptr, &process, PathOf(name).c_str(), 1),
                  DosMapFileDI::kFailed);
        // The caller says "Invalid File!"; the reader asks nothing itself.
        EXPECT_EQ(prompts.Boxes().size(), 0u);
    }

    // A missing file is named in its message and leaves the recent files.
    model.AddRecentFile(PathOf("gone.ztm").c_str());
    pf::PromptScript prompts(Fail);
    prompts.Answer(pf::IDOK);
    WfBusProcess process(nullptr, &model);
    EXPECT_EQ(files.Open(&model, nullptr, &process, PathOf("gone.ztm").c_str(), 1),
              DosMapFileDI::kFailed);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "File " + PathOf("gone.ztm") + " Not Found");
    EXPECT_EQ(prompts.Boxes()[0].request.icon, pf::BoxIcon::Information);
    for (int32_t i = 0; i < model.GetRecentFiles().GetCount(); ++i)
        EXPECT_NE(static_cast<VString*>(model.GetRecentFiles().At(i))->Str(), PathOf("gone.ztm"));
}

TEST_F(DosMapFileDITest, OpenWithoutPathAsksWithTheMapFilter) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    // The extension counts without regard to case and only after a dot: ZTA and Zto are known,
    // while a file named just zto has no extension.
    EXPECT_EQ(files.ClassifyPath(VPathString("a/B.ZTA")), DosMapFileDI::kPelloryPath);
    EXPECT_EQ(files.ClassifyPath(VPathString("b.Zto")), DosMapFileDI::kObjectPath);
    EXPECT_EQ(files.ClassifyPath(VPathString("c.ztm")), DosMapFileDI::kOtherPath);
    EXPECT_EQ(files.ClassifyPath(VPathString("zto")), DosMapFileDI::kOtherPath);

    pf::PromptScript prompts(Fail);
    // A cancelled dialog gives kFailed, the same as a file that cannot be read, and not kDeclined,
    // which stands for a No to a question.
    prompts.CancelFile();
    WfBusProcess process(nullptr, &model);
    EXPECT_EQ(files.Open(&model, nullptr, &process, nullptr, 1), DosMapFileDI::kFailed);
    ASSERT_EQ(prompts.FileDialogs().size(), 1u);
    const auto& dialog = prompts.FileDialogs()[0].request;
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.title, "File Open");
    EXPECT_EQ(dialog.filterIndex, 1);
    EXPECT_TRUE(dialog.fileMustExist);
    EXPECT_TRUE(dialog.pathMustExist);
    EXPECT_TRUE(dialog.hideReadOnly);

    // A directory becomes the last directory, where the dialogs start.
    EXPECT_EQ(files.RememberPath(m_dir.c_str()), 1);
    EXPECT_EQ(files.GetLastDirectory().Str(), m_dir);
    EXPECT_EQ(files.RememberPath(PathOf("none").c_str()), 0);
}

}  // namespace

TEST_F(DosMapFileDITest, AComponentRecordOfNoKnownTypeOpensTheMapReadOnlyWithAWarning) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string path = PathOf("flipped.ztm");
    auto map = NewMap(model, path);
    int32_t workflows = 0;
    for (int32_t i = 0; i < map->GetComponentCount(); ++i)
        if (map->GetComponentAt(i)->GetType() == WfComponent::kWorkflow) ++workflows;
    ASSERT_GE(workflows, 2);
    ASSERT_EQ(SaveAs(files, model, *map, WfBusProcess::kOperationMapFile), 1);

    // The item type of the first workflow record damaged: a nested sequence
    // (1006) under the workflow tag (1005) becomes a type this system does
    // not know, and the reader passes it over by its length.
    std::string bytes = ReadBytes(path);
    // Numbers are stored low byte first: EE 03 is 0x03EE = 1006, a two-byte type, and ED 03 00 00
    // is 1005, a four-byte tag. Single characters in braces keep the zero bytes, where a string
    // literal would end at the first one.
    const std::string header{'\xEE', '\x03', '\xED', '\x03', '\x00', '\x00'};
    const size_t at = bytes.find(header);
    ASSERT_NE(at, std::string::npos);
    // EC 07 read low byte first is 0x07EC = 2028; the tag and length after it are left alone.
    bytes[at] = '\xEC';  // type 2028, which no item has
    bytes[at + 1] = '\x07';
    WriteBytes(path, bytes);

    pf::PromptScript prompts(Fail);
    prompts.Answer(pf::IDOK);
    WfBusProcess opened(nullptr, &model);
    // Damage to one part is not a failed opening: the answer is kRead, and the loss shows in the
    // notice, the read-only state and the count below.
    ASSERT_EQ(files.Open(&model, nullptr, &opened, path.c_str(), 0), DosMapFileDI::kRead);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "This map file is damaged: 1 of its parts could not be read and are missing from "
              "the map. The map is opened read-only; save it under another name to keep what "
              "was read.");
    EXPECT_EQ(opened.GetReadOnly(), 1);
    int32_t read = 0;
    for (int32_t i = 0; i < opened.GetComponentCount(); ++i)
        if (opened.GetComponentAt(i)->GetType() == WfComponent::kWorkflow) ++read;
    EXPECT_EQ(read, workflows - 1);

    // An intact map opens without a word and writable.
    ASSERT_EQ(SaveAs(files, model, *map, WfBusProcess::kOperationMapFile), 1);
    pf::PromptScript quiet(Fail);
    WfBusProcess again(nullptr, &model);
    ASSERT_EQ(files.Open(&model, nullptr, &again, path.c_str(), 0), DosMapFileDI::kRead);
    EXPECT_EQ(quiet.Boxes().size(), 0u);
    EXPECT_EQ(again.GetReadOnly(), 0);
}

// One flipped bit in the tag of a component record (1020 becoming
// 0x010003FC) leaves a record no reader takes: the map opens read-only with
// the damage notice, never one component short without a word.
TEST_F(DosMapFileDITest, ARecordUnderADamagedTagOpensTheMapReadOnlyWithAWarning) {
    struct Case {
        int32_t tag;
        int32_t type;
    };
    // Tag and type are separate numbers: the tag marks the record in the file, the type is what
    // GetType answers in memory.
    const Case cases[] = {
        {WfComponent::kWorkflowSeqId, WfComponent::kWorkflow},
        {WfComponent::kConditionalSeqId, WfComponent::kConditional},
        {WfComponent::kLinkSeqId, WfComponent::kLink},
        {WfComponent::kGroupSeqId, WfComponent::kGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        WfAppModel model(m_options);
        DosMapFileDI files;
        const std::string path = PathOf("retagged.ztm");
        auto map = NewMap(model, path);
        int32_t stored = 0;
        for (int32_t i = 0; i < map->GetComponentCount(); ++i)
            if (map->GetComponentAt(i)->GetType() == c.type) ++stored;
        ASSERT_GE(stored, 1);
        ASSERT_EQ(SaveAs(files, model, *map, WfBusProcess::kOperationMapFile), 1);

        // The first nested sequence (1006) under the tag: its tag's third
        // byte flipped from 0 to 1.
        std::string bytes = ReadBytes(path);
        // The tag is below 65536, so its two upper bytes are zero. For 1020, 0x03FC, the six bytes
        // are EE 03 FC 03 00 00.
        const std::string header{'\xEE', '\x03', static_cast<char>(c.tag & 0xFF),
                                 static_cast<char>(c.tag >> 8), '\x00', '\x00'};
        const size_t at = bytes.find(header);
        ASSERT_NE(at, std::string::npos);
        // Offsets 0 and 1 hold the type and 2 to 5 the tag, so offset 4 is worth 65536: FC 03 01
        // 00 is 1020 + 65536 = 66556. The type stays a nested sequence, so the record can still be
        // read as an item but has a tag no reader takes.
        bytes[at + 4] = '\x01';
        WriteBytes(path, bytes);

        pf::PromptScript prompts(Fail);
        prompts.Answer(pf::IDOK);
        WfBusProcess opened(nullptr, &model);
        ASSERT_EQ(files.Open(&model, nullptr, &opened, path.c_str(), 0), DosMapFileDI::kRead);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_NE(prompts.Boxes()[0].request.text.find("This map file is damaged: 1 of its parts"),
                  std::string::npos);
        EXPECT_EQ(opened.GetReadOnly(), 1);
    }
}

// The same one level down or more: a record of a list inside a component
// or the process (a workflow's data item, a script, a participant's
// source, a role name) under a damaged tag is said, and the map opens
// read-only, never a data item short without a word.
TEST_F(DosMapFileDITest, ARecordOfAnInnerListUnderADamagedTagOpensTheMapReadOnly) {
    struct Case {
        const char* what;
        int32_t tag;
        // A role name is a plain string item and not a nested sequence, so the type belongs to the
        // search pattern here.
        int16_t type;
    };
    const Case cases[] = {
        {"a data item", BoundData::kTagItem, SeqItem::kSequence},
        {"a script", ScriptList::kTagScript, SeqItem::kSequence},
        {"a role name of a data item", BoundData::kTagRoleName, SeqItem::kString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WfAppModel model(m_options);
        DosMapFileDI files;
        const std::string path = PathOf("inner.ztm");
        auto map = NewMap(model, path);
        WfWorkflow* order = nullptr;
        // No break on a match, so order ends as the last workflow whose data table has entries.
        for (int32_t i = 0; i < map->GetComponentCount(); ++i)
            if (auto* w = dynamic_cast<WfWorkflow*>(map->GetComponentAt(i));
                w != nullptr && w->GetDataTable()->GetCount() > 0)
                order = w;
        ASSERT_NE(order, nullptr);
        for (const char* name : {"Price", "Count", "Total"}) {
            auto* item = new BoundData;
            item->SetName(name);
            order->GetDataTable()->Add(item);
        }
        ASSERT_EQ(SaveAs(files, model, *map, WfBusProcess::kOperationMapFile), 1);

        // The last item under the tag: its tag's third byte flipped.
        std::string bytes = ReadBytes(path);
        const std::string header{static_cast<char>(c.type & 0xFF), static_cast<char>(c.type >> 8),
                                 static_cast<char>(c.tag & 0xFF), static_cast<char>(c.tag >> 8),
                                 '\x00', '\x00'};
        // rfind takes the last match where the two tests above take the first. Six bytes are
        // compared, type as well as tag, so an item with the same tag and another type is passed
        // over.
        const size_t at = bytes.rfind(header);
        ASSERT_NE(at, std::string::npos);
        bytes[at + 4] = '\x01';
        WriteBytes(path, bytes);

        pf::PromptScript prompts(Fail);
        prompts.Answer(pf::IDOK);
        WfBusProcess opened(nullptr, &model);
        // The damage lies inside a component or the process, yet it reaches the map as a whole:
        // opening still gives kRead, counts one part and makes the map read-only.
        ASSERT_EQ(files.Open(&model, nullptr, &opened, path.c_str(), 0), DosMapFileDI::kRead);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_NE(prompts.Boxes()[0].request.text.find("This map file is damaged: 1 of its parts"),
                  std::string::npos);
        EXPECT_EQ(opened.GetReadOnly(), 1);
    }
}

// Maps written by this version, and the fixtures kept as fuzz seeds, hold
// no item a reader leaves: they open without a word.
TEST_F(DosMapFileDITest, IntactMapsHoldNoItemNoReaderTakes) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string saved = PathOf("intact.ztm");
    auto map = NewMap(model, saved);
    ASSERT_EQ(SaveAs(files, model, *map, WfBusProcess::kOperationMapFile), 1);
    const std::string object = PathOf("intact.zto");
    // The same map under a second path, with the extension that fits an object file, so the save
    // asks nothing.
    map->GetPath().Assign(object.c_str());
    ASSERT_EQ(SaveAs(files, model, *map, WfBusProcess::kOperationObjectFile), 1);
    const std::string seeds = std::string(QUARVIN_TEST_DATA) + "/../../../fuzz/seeds/mapfile_fuzz/";
    // Two files just written and four kept with the tests; the kept ones are found relative to the
    // data folder QUARVIN_TEST_DATA.
    for (const std::string& path :
         {saved, object, seeds + "small.ztm", seeds + "components.ztm", seeds + "full.ztm",
          std::string(QUARVIN_TEST_DATA) + "/../../mapview/data/orders-report.ztm"}) {
        SCOPED_TRACE(path);
        pf::PromptScript quiet(Fail);
        WfBusProcess opened(nullptr, &model);
        ASSERT_EQ(files.Open(&model, nullptr, &opened, path.c_str(), 0), DosMapFileDI::kRead);
        EXPECT_EQ(opened.GetUntakenItemCount(), 0u);
        EXPECT_EQ(quiet.Boxes().size(), 0u);
    }
}

// A map opened or saved under a name with a line break cannot be kept in
// the recent files (the settings file keeps one value per line): the user
// is told in one line, and the list keeps what it had.
TEST_F(DosMapFileDITest, ANameWithALineBreakIsToldToStayOutOfTheRecentFiles) {
    WfAppModel model(m_options);
    DosMapFileDI files;
    const std::string plain = PathOf("plain.ztm");
    auto first = NewMap(model, plain);
    ASSERT_EQ(SaveAs(files, model, *first, WfBusProcess::kOperationMapFile), 1);
    // One entry to start with, so the same size at the end of each round shows that the new path
    // was not added.
    ASSERT_EQ(model.GetRecentFiles().GetSize(), 1);
    const std::string notice =
        "The name of this map holds a line break, so it is not kept in the list of recent files.";
    for (const char* name : {"two\nlines.ztm", "carriage\rreturn.ztm"}) {
        SCOPED_TRACE(name);
        const std::string path = PathOf(name);
        auto map = NewMap(model, path);
        {
            pf::PromptScript prompts(Fail);
            // The notice comes with a save that worked: Save answers 1, and the box takes OK as
            // its answer. The opening below brings it again, once.
            prompts.Answer(pf::IDOK);
            ASSERT_EQ(SaveAs(files, model, *map, WfBusProcess::kOperationMapFile), 1);
            ASSERT_EQ(prompts.Boxes().size(), 1u);
            EXPECT_EQ(prompts.Boxes()[0].request.text, notice);
        }
        {
            pf::PromptScript prompts(Fail);
            prompts.Answer(pf::IDOK);
            WfBusProcess opened(nullptr, &model);
            ASSERT_EQ(files.Open(&model, nullptr, &opened, path.c_str(), 1), DosMapFileDI::kRead);
            ASSERT_EQ(prompts.Boxes().size(), 1u);
            EXPECT_EQ(prompts.Boxes()[0].request.text, notice);
        }
        EXPECT_EQ(model.GetRecentFiles().GetSize(), 1);
    }
}
