// The application model's scan of the component folder, for real: the
// sample library and description file of the program folder, and a test
// program folder of small libraries that are wrong in one way each.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "foundation/StorageSeq.h"
#include "fsm/MolInterface.h"
#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/Prompt.h"

namespace {

// A private settings folder, and the program folder under test.
class ScanFixture : public ::testing::Test {
protected:
    void UseProgramFolder(const char* folder) {
        char pattern[] = "/tmp/quarvin-molecules-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_settings = pattern;
        setenv("QUARVIN", (m_settings + "/").c_str(), 1);
        pf::SetProgramFolder(folder);
    }
    void TearDown() override {
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        std::error_code ignored;
        if (!m_settings.empty()) std::filesystem::remove_all(m_settings, ignored);
    }
    static std::vector<std::string> Names(const WfAppModel& model) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < model.GetMoleculeCount(); ++i) {
            names.push_back(model.GetMoleculeAt(i)->GetName().Str());
        }
        return names;
    }

    AppOptions m_options;
    std::string m_settings;
};

// ------------------------------------------------ the program's host side
// A process with two roles and four counters, as the host callbacks of an
// instance record reach it.
struct FakeProcess {
    struct Role {
        const char* name;
        const char* shortName;
        const char* description;
    };
    std::vector<Role> roles = {{"Clerk", "Clerk", "Takes orders"},
                               {"Head of sales", "Head", "Approves orders"}};
    size_t cursor = 0;
    uint16_t counters[4] = {0, 0, 0, 0};
    int nameChecks = 0;
};
FakeProcess* g_process = nullptr;

void CopyRole(const FakeProcess::Role& role, MolRoleRecord* out) {
    std::snprintf(out->name, sizeof out->name, "%s", role.name);
    std::snprintf(out->shortName, sizeof out->shortName, "%s", role.shortName);
    std::snprintf(out->description, sizeof out->description, "%s", role.description);
}
uint32_t CheckNames(MolInst* record) {
    ++g_process->nameChecks;
    return record->name[0] == '\0' ? MOL_NAME_EMPTY : 0;
}
uint32_t FirstRole(MolInst*, MolRoleRecord* role) {
    if (role == nullptr || g_process->roles.empty()) return MOL_ROLE_END;
    CopyRole(g_process->roles[0], role);
    g_process->cursor = 1;
    return 0;
}
uint32_t NextRole(MolInst*, MolRoleRecord* role) {
    if (role == nullptr || g_process->cursor >= g_process->roles.size()) return MOL_ROLE_END;
    CopyRole(g_process->roles[g_process->cursor++], role);
    return 0;
}
uint32_t CheckRole(MolInst*, MolRoleRecord* role) {
    for (const auto& r : g_process->roles) {
        if (std::strcmp(r.name, role->name) == 0) return 0;
    }
    return MOL_ROLE_NO_NAME;
}
uint32_t NextNumber(MolInst*, int32_t kind) {
    if (kind < 0 || kind > 3) return 0;
    return ++g_process->counters[kind];
}

MolInst NewRecord() {
    MolInst record{};
    std::strcpy(record.name, "Approval1");
    std::strcpy(record.shortName, "Approval1");
    record.CheckInstanceNames = CheckNames;
    record.FirstRole = FirstRole;
    record.NextRole = NextRole;
    record.CheckRole = CheckRole;
    record.NextNumber = NextNumber;
    return record;
}

void ReleaseBlock(MolBlock*& block) {
    if (block != nullptr && block->release != nullptr) block->release(block);
    block = nullptr;
}

}  // namespace

TEST_F(ScanFixture, SampleComponentsAreFoundLoadedAndDescribed) {
    UseProgramFolder(MOLECULE_SAMPLE_PROGRAM);
    const std::string wfx = std::string(MOLECULE_SAMPLE_PROGRAM) + "WFX/";
    // Our own hold on the sample library, to read its call counts after the
    // model has let go of it.
    pf::LibraryHandle watch = pf::LoadLibraryFile(wfx + "APPROVAL.WFX");
    ASSERT_NE(watch, nullptr) << pf::LastLibraryError();
    auto calls = pf::FindLibraryEntry<int32_t (*)(const char*)>(watch, "MolSampleCallCount");
    ASSERT_NE(calls, nullptr);
    const int32_t freedBefore = calls("ZtFreeMolecule");
    const int32_t bitmapsFreedBefore = calls("FreeBitmaps");

    {
        WfAppModel model(m_options);
        // Description files come before libraries.
        ASSERT_EQ(Names(model), (std::vector<std::string>{"Notify", "Approval"}));

        MolInterface* notify = model.GetMoleculeAt(0);
        EXPECT_EQ(notify->GetPath().Str(), wfx + "NOTIFY.WIX");
        EXPECT_EQ(notify->GetTitle().Str(), "&Notify\nSends a notice to a role\nNotify");
        EXPECT_EQ(notify->GetShortName().Str(), "Notify");
        EXPECT_EQ(notify->GetTagValue(), 1);
        EXPECT_EQ(notify->GetBitmap().picture.Width(), 16);
        EXPECT_EQ(notify->GetBitmap().picture.Height(), 15);
        EXPECT_TRUE(notify->GetSecondBitmap().IsEmpty());
        EXPECT_EQ(notify->GetLibrary(), nullptr);
        // Its own map picture, not a built-in icon: the built-in icon 3 is
        // what a collapsed group shows.
        int32_t kind = -1;
        const VString* mapIcon = notify->GetIcon(kind);
        EXPECT_EQ(kind, 0);
        ASSERT_NE(mapIcon, nullptr);
        EXPECT_EQ(mapIcon->Str(), "NOTIFYMAP.BMP");
        EXPECT_TRUE(
            std::filesystem::exists(std::string(MOLECULE_SAMPLE_PROGRAM) + "ICONS/NOTIFYMAP.BMP"));
        // "@file": the text file without its leading empty lines, joined by
        // CR LF, with no line break at the end.
        EXPECT_EQ(notify->GetSample().Str(),
                  "' The statements stand in a With block on the component.\r\n.Init\r\n"
                  "If .rc <> 0 Then\r\n    Echo \"The notice could not be sent\"\r\nEnd If");
        EXPECT_EQ(notify->GetSyntax().Str(),
                  ".Init sends the notice\r\n.rc answers 0 when the notice was sent");
        EXPECT_EQ(notify->GetModel().Str(), ".Init");
        ASSERT_EQ(notify->GetMethodCount(), 1);
        EXPECT_EQ(notify->GetMethod(0)->GetName().Str(), "Init");
        EXPECT_EQ(notify->GetMethod(0)->GetType(), 1);
        ASSERT_EQ(notify->GetEventCount(), 1);
        EXPECT_EQ(notify->GetEvent(0)->GetName().Str(), "Done");
        ASSERT_EQ(notify->GetPropertyCount(), 1);
        EXPECT_EQ(notify->GetProperty(0)->GetName().Str(), "rc");
        EXPECT_EQ(notify->GetProperty(0)->GetType(), 2);
        EXPECT_EQ(notify->GetProperty(0)->GetAccess(), 2);

        MolInterface* approval = model.FindMoleculeByName("Approval");
        ASSERT_EQ(approval, model.GetMoleculeAt(1));
        EXPECT_EQ(model.FindMolecule(approval), approval);
        EXPECT_EQ(model.FindMoleculeByName("approval"), nullptr);  // case counts
        EXPECT_EQ(model.GetMoleculeAt(2), nullptr);
        EXPECT_NE(approval->GetLibrary(), nullptr);
        EXPECT_EQ(approval->GetPath().Str(), wfx + "APPROVAL.WFX");
        EXPECT_EQ(approval->GetTagValue(), 7);
        EXPECT_EQ(approval->GetMajorVersion(), 1);
        EXPECT_EQ(approval->GetMinorVersion(), 2);
        EXPECT_EQ(approval->GetText().Str(), "&Edit approval...\tChoose &approver...");
        ASSERT_EQ(approval->GetMethodCount(), 3);
        ASSERT_EQ(approval->GetMethod(0)->GetParamCount(), 2);
        EXPECT_EQ(approval->GetMethod(0)->GetParam(0)->GetName().Str(), "Document");
        EXPECT_EQ(approval->GetMethod(0)->GetParam(0)->GetType(), 4);
        ASSERT_EQ(approval->GetEventCount(), 2);
        EXPECT_EQ(approval->GetPropertyCount(), 2);
        EXPECT_EQ(approval->GetProperty(1)->GetAccess(), 1);
        // Both palette bitmaps come from the library.
        EXPECT_EQ(approval->GetBitmap().picture.Width(), 8);
        EXPECT_FALSE(approval->GetSecondBitmap().IsEmpty());
        EXPECT_EQ(approval->GetScriptText1().Str(), "Dim ApprovalCount As Integer");
        EXPECT_EQ(approval->GetScriptText3().Str(), "");
        EXPECT_EQ(approval->GetScriptText4().Str(), "' Approval component 1.2");

        // The life of one instance, through the host callbacks.
        FakeProcess process;
        g_process = &process;
        MolInst record = NewRecord();
        EXPECT_EQ(approval->CallInitInstance(&record), 0);
        EXPECT_NE(record.bitmap, nullptr);
        EXPECT_EQ(record.days, 2);
        EXPECT_EQ(record.backColor, 1);  // drawn from counter 0
        EXPECT_EQ(process.counters[0], 1);

        EXPECT_EQ(approval->CallInstanceAdded(&record), 0);
        EXPECT_EQ(process.nameChecks, 1);
        EXPECT_STREQ(record.name, "Approval1");

        EXPECT_EQ(approval->CallEditInstance(&record, nullptr, 2), 0);
        EXPECT_STREQ(record.name, "Head of sales");  // the last role that checks out
        EXPECT_EQ(record.returnMode, 2);
        process.roles.clear();
        EXPECT_EQ(approval->CallEditInstance(&record, nullptr, 1), 1);  // no role: no change

        MolBlock* data = nullptr;
        MolBlock* extra = nullptr;
        ASSERT_EQ(approval->CallSaveInstance(&record, 2, &data, &extra), 0);
        ASSERT_NE(data, nullptr);
        ASSERT_NE(extra, nullptr);
        // The blocks are item streams in their memory form.
        StorageSeq saved;
        ASSERT_GE(saved.ReadBytes(data->bytes, data->size, 0, false), 0);
        EXPECT_EQ(saved.GetId(), 5065);
        int16_t value = 0;
        ASSERT_EQ(saved.GetShort(value, 5901), 1);
        EXPECT_EQ(value, 2);
        ASSERT_EQ(saved.GetShort(value, 5902), 1);
        EXPECT_EQ(value, 2);
        StorageSeq kept;
        ASSERT_GE(kept.ReadBytes(extra->bytes, extra->size, 0, false), 0);
        EXPECT_EQ(kept.GetId(), 5903);

        // Loading hands the library the node's whole record.
        std::string bytes;
        ASSERT_GT(saved.WriteBytes(bytes), 0);
        MolBlock block{bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), nullptr,
                       nullptr};
        EXPECT_EQ(approval->CallLoadInstance(&record, 2, &block), 0);
        EXPECT_EQ(record.backHatch, 2);  // the items the library counted
        ReleaseBlock(data);
        ReleaseBlock(extra);
        EXPECT_EQ(approval->CallExitInstance(&record), 0);
        g_process = nullptr;

        for (const char* name : {"GetBitmaps", "GetScriptTexts", "InitInstance", "ExitInstance",
                                 "InstanceAdded", "EditInstance", "SaveInstance", "LoadInstance"}) {
            EXPECT_GE(calls(name), 1) << name;
        }
    }
    // The model gave the bitmaps and the descriptor back before it unloaded.
    EXPECT_EQ(calls("FreeBitmaps"), bitmapsFreedBefore + 1);
    EXPECT_EQ(calls("ZtFreeMolecule"), freedBefore + 1);
    pf::FreeLibraryFile(watch);
}

TEST_F(ScanFixture, BadLibrariesAndDescriptionsAreRefused) {
    UseProgramFolder(MOLECULE_TEST_PROGRAM);
    pf::PromptScript script;
    // Three description files whose bitmap is missing, outside the folder
    // or not there at all; each is skipped with the message.
    script.Answer(pf::IDOK).Answer(pf::IDOK).Answer(pf::IDOK);
    WfAppModel model(m_options);
    ASSERT_EQ(script.Boxes().size(), 3u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Bitmap  could not be opened");
    EXPECT_EQ(script.Boxes()[1].request.text, "Bitmap ..\\..\\NOTIFY.BMP could not be opened");
    EXPECT_EQ(script.Boxes()[2].request.text, "Bitmap NOTHERE.BMP could not be opened");
    EXPECT_EQ(script.Boxes()[2].request.buttons, pf::BoxButtons::Ok);

    // Of the libraries only the two sound ones remain, after the two
    // usable descriptions: a missing entry, a null descriptor, each
    // required field missing, a count with a null array and a property
    // type out of range are each refused.
    EXPECT_EQ(Names(model),
              (std::vector<std::string>{"No Name!", "Minimal", "FirstOnly", "Minimal"}));

    // Defaults of a description with few keys; "@name" of a missing file
    // and "@" of a path leaving the folder give empty texts.
    MolInterface* defaults = model.GetMoleculeAt(0);
    EXPECT_EQ(defaults->GetTitle().Str(), "No title!\n\n");
    EXPECT_EQ(defaults->GetShortName().Str(), "NoName");
    EXPECT_EQ(defaults->GetMajorVersion(), 1);
    EXPECT_EQ(defaults->GetMinorVersion(), 0);
    int32_t kind = 0;
    EXPECT_EQ(defaults->GetIcon(kind)->Str(), "");
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(defaults->GetSample().Str(), "");
    EXPECT_EQ(defaults->GetSyntax().Str(), "first\r\nsecond");
    EXPECT_EQ(defaults->GetModel().Str(), "");

    MolInterface* described = model.GetMoleculeAt(1);
    EXPECT_EQ(described->GetShortName().Str(), "ABCDEFGHIJKLMNO");  // 15 characters
    EXPECT_EQ(described->GetMajorVersion(), 3);
    EXPECT_EQ(described->GetIcon(kind)->Str(), "MAP.BMP");
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(described->GetSample().Str(), "first line\r\nsecond line\r\n");
    // Two components of one name: the look-up finds the first.
    EXPECT_EQ(model.FindMoleculeByName("Minimal"), described);

    // A library with no properties and no property array is accepted; its
    // GetBitmaps answered 0, so it has no bitmaps. One that gives only a
    // first handle has only a first bitmap.
    MolInterface* minimal = model.GetMoleculeAt(3);
    EXPECT_NE(minimal->GetLibrary(), nullptr);
    EXPECT_EQ(minimal->GetPropertyCount(), 0);
    EXPECT_TRUE(minimal->GetBitmap().IsEmpty());
    EXPECT_TRUE(minimal->GetSecondBitmap().IsEmpty());
    MolInterface* firstOnly = model.GetMoleculeAt(2);
    EXPECT_FALSE(firstOnly->GetBitmap().IsEmpty());
    EXPECT_TRUE(firstOnly->GetSecondBitmap().IsEmpty());
    // Without the optional callbacks the fallbacks answer.
    MolBlock* data = nullptr;
    MolBlock* extra = nullptr;
    MolInst record{};
    EXPECT_EQ(minimal->CallSaveInstance(&record, 2, &data, &extra), MOL_RESULT_FAILED);

    // Code is loaded only from the component folder.
    EXPECT_EQ(model.LoadMoleculeLibrary(MOLECULE_TEST_PROGRAM "OUTSIDE.WFX"), nullptr);
    EXPECT_EQ(model.LoadMoleculeLibrary(MOLECULE_TEST_PROGRAM "WFX/../OUTSIDE.WFX"), nullptr);
    std::unique_ptr<MolInterface> again(
        model.LoadMoleculeLibrary(MOLECULE_TEST_PROGRAM "WFX/MINIMAL.WFX"));
    EXPECT_NE(again, nullptr);

    // Script extension files: each made a module, in the order found; the
    // library loads and stays loaded with the model, the file that is no
    // library keeps its place, not loaded, and nothing was said.
    EXPECT_EQ(model.GetScriptExtensions(), (std::vector<std::string>{"ADDON.BX", "TOOLS.BX"}));
    const auto& modules = model.GetScriptExtensionModules();
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0]->GetPath(), MOLECULE_TEST_PROGRAM "ADDON.BX");
    EXPECT_TRUE(modules[0]->IsLoaded());
    EXPECT_FALSE(modules[1]->IsLoaded());
    EXPECT_EQ(script.Boxes().size(), 3u) << "only the three bitmap messages";
    // Loaded into the program: the system finds it without loading it.
    void* held = dlopen(MOLECULE_TEST_PROGRAM "ADDON.BX", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(held, nullptr);
    if (held != nullptr) dlclose(held);
}

TEST_F(ScanFixture, ScriptExtensionLibrariesGoWithTheModel) {
    UseProgramFolder(MOLECULE_TEST_PROGRAM);
    pf::PromptScript script;
    script.Answer(pf::IDOK).Answer(pf::IDOK).Answer(pf::IDOK);
    const char* path = MOLECULE_TEST_PROGRAM "ADDON.BX";
    ASSERT_EQ(dlopen(path, RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded before the model";
    {
        WfAppModel model(m_options);
        void* held = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(held, nullptr);
        if (held != nullptr) dlclose(held);
    }
    EXPECT_EQ(dlopen(path, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded after the model";
}

TEST(TextFileTest, LinesLineBreaksAndMissingFiles) {
    VString text = "left\\nright\\\\n\\";
    WfAppModel::ExpandLineBreaks(text);
    EXPECT_EQ(text.Str(), "left\r\nright\\\r\n\\");

    EXPECT_FALSE(WfAppModel::ReadTextFile("/nonexistent/quarvin/x.txt", text));
    EXPECT_EQ(text.Str(), "");
    // A line longer than a piece arrives in pieces, joined like lines.
    char path[] = "/tmp/quarvin-text-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string line(600, 'x');
    std::string content = "\r\n" + line + "\nend\r\n";
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    ASSERT_TRUE(WfAppModel::ReadTextFile(path, text));
    EXPECT_EQ(text.Str(), std::string(511, 'x') + "\r\n" + std::string(89, 'x') + "\r\nend");
    unlink(path);

    EXPECT_TRUE(WfAppModel::LoadBitmapFile("/nonexistent/quarvin/x.bmp").IsNull());
}

// Each wrong library loads as a shared object and (but one) has the entry;
// it is its descriptor that the model refuses.
TEST_F(ScanFixture, EachWrongDescriptorIsTheReasonOfItsRefusal) {
    UseProgramFolder(MOLECULE_TEST_PROGRAM);
    pf::PromptScript script;
    script.Answer(pf::IDOK).Answer(pf::IDOK).Answer(pf::IDOK);
    WfAppModel model(m_options);
    const std::string wfx = std::string(MOLECULE_TEST_PROGRAM) + "WFX/";
    for (const char* kind :
         {"NO_INIT", "NULL_DESCRIPTOR", "NO_NAME", "NO_TITLE", "NO_TEXT", "NO_METHODS", "NO_EVENTS",
          "NO_GETBITMAPS", "NO_INITINSTANCE", "NO_EDITINSTANCE", "NULL_PROPERTIES", "NULL_PARAMS",
          "PROPERTY_TYPE"}) {
        SCOPED_TRACE(kind);
        const std::string path = wfx + kind + ".WFX";
        pf::LibraryHandle library = pf::LoadLibraryFile(path);
        ASSERT_NE(library, nullptr) << pf::LastLibraryError();
        auto init = pf::FindLibraryEntry<ZtInitMoleculeFn>(library, "ZtInitMolecule");
        EXPECT_EQ(init != nullptr, std::strcmp(kind, "NO_INIT") != 0);
        if (init != nullptr && std::strcmp(kind, "NULL_DESCRIPTOR") != 0) {
            EXPECT_NE(init(), nullptr);
        }
        EXPECT_EQ(model.LoadMoleculeLibrary(path.c_str()), nullptr);
        pf::FreeLibraryFile(library);
    }
}

TEST_F(ScanFixture, LinksInTheComponentFolderToFilesElsewhereAreNotFollowed) {
    namespace fs = std::filesystem;
    const std::string sample = std::string(MOLECULE_SAMPLE_PROGRAM) + "WFX/";
    char pattern[] = "/tmp/quarvin-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string program = std::string(pattern) + "/";
    const std::string wfx = program + "WFX/";
    fs::create_directory(wfx);
    // A real copy of the library, which is loaded, and a link to it, which
    // is not; a description whose bitmap and sample text are links.
    fs::copy_file(sample + "APPROVAL.WFX", wfx + "COPY.WFX");
    fs::create_symlink(sample + "APPROVAL.WFX", wfx + "LINKED.WFX");
    fs::copy_file(sample + "NOTIFY.WIX", wfx + "NOTIFY.WIX");
    fs::copy_file(sample + "NOTIFY.BMP", wfx + "NOTIFY.BMP");
    fs::create_symlink(sample + "NOTIFY.TXT", wfx + "NOTIFY.TXT");
    fs::create_symlink(sample + "NOTIFY.WIX", wfx + "OTHER.WIX");

    UseProgramFolder(program.c_str());
    {
        WfAppModel model(m_options);
        // The linked description is not read, the linked library not loaded,
        // the linked sample text not read.
        EXPECT_EQ(Names(model), (std::vector<std::string>{"Notify", "Approval"}));
        ASSERT_EQ(model.GetMoleculeCount(), 2);
        EXPECT_EQ(model.GetMoleculeAt(0)->GetSample().Str(), "");
        EXPECT_FALSE(model.GetMoleculeAt(0)->GetBitmap().IsEmpty());
        EXPECT_EQ(model.GetMoleculeAt(1)->GetPath().Str(), wfx + "COPY.WFX");
        EXPECT_EQ(model.LoadMoleculeLibrary((wfx + "LINKED.WFX").c_str()), nullptr);
        EXPECT_NE(model.LoadMoleculeLibrary((wfx + "COPY.WFX").c_str()), nullptr);
    }
    // A bitmap that is a link is a bitmap that cannot be opened: the
    // description is refused with its message.
    fs::remove(wfx + "NOTIFY.BMP");
    fs::create_symlink(sample + "NOTIFY.BMP", wfx + "NOTIFY.BMP");
    {
        pf::PromptScript prompts;
        prompts.Answer(pf::IDOK);
        WfAppModel model(m_options);
        EXPECT_EQ(Names(model), (std::vector<std::string>{"Approval"}));
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, "Bitmap NOTIFY.BMP could not be opened");
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}
