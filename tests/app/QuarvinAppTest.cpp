// The application as it starts, opens, saves and generates maps, headless:
// the settings go to a folder of the test's own, the program folder holds a
// forms generator made for the tests, and every question is answered by the
// prompt script.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MODEL/DllModule.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/AboutDlg.h"
#include "app/ChildFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "foundation/VBitMap.h"
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"
#include "platform/View.h"

namespace {

// A walk over the map that finds nothing: the check then passes on a map
// with a name and a primary workflow.
class CleanWalk : public CheckWalk {
public:
    // The count parameter is ignored and nothing is reported, so a test that uses this walk
    // depends only on the name and primary workflow that MakeCheckable supplies.
    int32_t Walk(WfBusProcess&, WfWorkflow&, int32_t) override { return 0; }
};

// Each test gets a fresh temporary folder for its settings and maps, and at most one application,
// held in m_app. Tests call Start themselves, because some must change the environment or the
// program folder first. Members are destroyed in reverse order, so m_app goes before m_walk, which
// the app's processes may still point to.
class QuarvinAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/quarvin-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Set before any application exists, since the app's profile path is built from this
        // variable. The trailing '/' is the usual form; one test replaces it with a value that has
        // none.
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
    }
    void TearDown() override {
        // Null when the test never started an app, or has already ended and released it.
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        // The main window and the program folder are state of the whole process, so they are reset
        // here to keep one test from leaking into the next.
        pf::SetMainWindow(nullptr);
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Returns a reference into m_app, which dangles after Restart or m_app.reset(). The check
    // inside is an EXPECT because gtest's ASSERT macros only work in functions returning void. The
    // command line is set before InitInstance, which is where a map named on it gets opened.
    CQuarvinApp& Start(const std::string& commandLine = "") {
        m_app = std::make_unique<CQuarvinApp>();
        m_app->SetCommandLine(commandLine);
        EXPECT_TRUE(m_app->InitInstance());
        return *m_app;
    }
    // The app ends and a new one starts on the same settings.
    CQuarvinApp& Restart(const std::string& commandLine) {
        // ExitInstance comes first so the recent files are on disk for the next start. The reset
        // matters too: Start builds the new app before assigning it to m_app, so without it two
        // applications would exist at once.
        m_app->ExitInstance();
        m_app.reset();
        return Start(commandLine);
    }
    std::vector<CQuarvinDoc*> Docs() const {
        // A snapshot: it does not follow later opens and closes, so the tests call Docs() again
        // after each change. The static_cast relies on every document of the app being a
        // CQuarvinDoc.
        std::vector<CQuarvinDoc*> docs;
        for (pf::Document* d : m_app->GetDocuments()) docs.push_back(static_cast<CQuarvinDoc*>(d));
        return docs;
    }
    std::string File(const std::string& name) const { return m_dir + "/" + name; }
    // Saves the active map under the name (a Save As answered in the dialog).
    void SaveAs(CQuarvinDoc& doc, const std::string& path) {
        // The file answer has to be queued before DoSave, which asks for the name while it runs.
        // On success the document takes the new path, so saving one document repeatedly under
        // different names also fills the recent files.
        pf::PromptScript script;
        script.AnswerFile(path);
        EXPECT_TRUE(doc.DoSave({}, true)) << path;
    }
    // Gives the map what the check needs to pass.
    void MakeCheckable(CQuarvinDoc& doc) {
        // Both procedures are emptied so they hold nothing to check, and the real map walk is
        // replaced by m_walk. The process keeps the address of the fixture's member, so the
        // fixture must outlive it.
        WfBusProcess* process = doc.GetProcess();
        process->SetName("Orders");
        auto* primary = new WfWorkflow("Primary", process);
        primary->SetPrimary(1);
        primary->SetShortName("PWf");
        process->AddNewComponent(primary);
        // The process refers to its primary workflow by id, so the flag on the workflow and this
        // id have to name the same component.
        process->SetPrimaryWorkflowId(primary->GetId());
        process->GetLoadProcedure().Clear();
        process->GetUnloadProcedure().Clear();
        ModelServices services;
        services.walk = &m_walk;
        process->SetServices(services);
    }
    template <class T>
    T Entry(const char* name) {
        // Looks up a function exported by the test's forms generator, such as GenerateCalls.
        // Nothing checks T against the real signature, so the caller must spell it exactly. A
        // missing export shows up as a null pointer.
        FormsGenDll* generator = m_app->GetModel()->GetFormsGenerator();
        return reinterpret_cast<T>(generator->GetProcAddress(name));
    }

    std::string m_dir;
    CleanWalk m_walk;
    std::unique_ptr<CQuarvinApp> m_app;
};

TEST_F(QuarvinAppTest, StartsWithExactlyOneNewMap) {
    CQuarvinApp& app = Start();
    ASSERT_EQ(Docs().size(), 1u);
    CQuarvinDoc* doc = Docs()[0];
    EXPECT_NE(doc->GetProcess(), nullptr);
    EXPECT_EQ(doc->GetTitle(), "Qrvn1");
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(app.GetModel()->GetOpenProcessCount(), 1);
    EXPECT_EQ(app.OpenMapViewCount(), 1);
    ASSERT_NE(app.GetMainWnd(), nullptr);
    EXPECT_TRUE(app.GetMainWnd()->IsWindowVisible());
    EXPECT_EQ(app.GetMainWnd()->GetWindowText(), "Zantiro Process Quarvin - Qrvn1");
    // The map page's menu is on the frame, the splash screen is gone.
    ASSERT_NE(app.GetMainWnd()->GetMenu(), nullptr);
    // Compares the menus' contents, not their addresses.
    EXPECT_EQ(*app.GetMainWnd()->GetMenu(), *pf::FindMenu(CChildFrame::kMapMenu));
    EXPECT_TRUE(app.GetMainWnd()->GetMenuItemState(pf::cmd::kFileSave).exists);
    EXPECT_EQ(app.GetSplash(), nullptr);
    EXPECT_TRUE(app.GetMainWnd()->AcceptsDroppedFiles());
    EXPECT_EQ(app.GetProgramDirectory(), QUARVIN_TEST_PROGRAM);
    EXPECT_EQ(app.GetProfileName(), m_dir + "/ZTS.INI");
}

TEST_F(QuarvinAppTest, TheSettingsFolderGetsOneSeparatorBeforeTheFileName) {
    // SetUp has already set the variable with a '/', so this replaces it before the app reads it.
    // Both spellings must lead to the same profile path.
    setenv("QUARVIN", m_dir.c_str(), 1);  // without the trailing '/'
    EXPECT_EQ(Start().GetProfileName(), m_dir + "/ZTS.INI");
}

TEST_F(QuarvinAppTest, TheMapOnTheCommandLineOpensInsteadOfANewOne) {
    Start();
    const std::string path = File("my map.ztm");  // a blank: the whole line is the path
    SaveAs(*Docs()[0], path);
    ASSERT_TRUE(pf::PathExists(path));
    // The path is passed without quotes, although it holds a blank.
    Restart(path);
    ASSERT_EQ(Docs().size(), 1u);
    EXPECT_EQ(Docs()[0]->GetPathName(), path);
    EXPECT_EQ(Docs()[0]->GetTitle(), "my map.ztm");
    EXPECT_EQ(m_app->GetMainWnd()->GetWindowText(), "Zantiro Process Quarvin - my map.ztm");
    EXPECT_EQ(m_app->GetModel()->GetOpenProcessCount(), 1);
}

TEST_F(QuarvinAppTest, AMissingCommandLineMapLeavesTheProgramWithoutAMap) {
    pf::PromptScript script;
    // One answer for each of the two boxes counted below. They are queued before Start because the
    // messages come up inside InitInstance.
    script.Answer(pf::IDOK).Answer(pf::IDOK);  // the reader's messages
    // Start also expects InitInstance to succeed, so a map that cannot be read is not a failed
    // start: the main window stays, with no document in it.
    Start(File("gone.ztm"));
    EXPECT_TRUE(Docs().empty());
    EXPECT_EQ(m_app->OpenMapViewCount(), 0);
    EXPECT_TRUE(m_app->GetMainWnd()->IsWindow());
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_NE(script.Boxes()[0].request.text.find("gone.ztm"), std::string::npos);
}

TEST_F(QuarvinAppTest, TheOpenDialogListsItsFiltersInOrder) {
    CQuarvinApp& app = Start();
    pf::PromptScript script;
    script.CancelFile();
    EXPECT_TRUE(app.GetMainWnd()->ExecuteCommand(pf::cmd::kFileOpen));
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    const pf::FileDialogRequest& r = script.FileDialogs()[0].request;
    EXPECT_EQ(r.title, "Open");
    EXPECT_FALSE(r.save);
    // Pairs of a description and a pattern, separated by '|'. The first pair matches the default
    // extension, ztm.
    EXPECT_EQ(r.filter,
              "Process Quarvin Maps (*.ztm)|*.ztm|Pellory Maps (*.zta)|*.zta|"
              "Object Files (*.zto)|*.zto|All Files (*.*)|*.*|");
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.defaultExtension, "ztm");
    EXPECT_TRUE(r.fileMustExist);
    EXPECT_TRUE(r.hideReadOnly);
    EXPECT_EQ(Docs().size(), 1u);  // cancelled: nothing opened
}

TEST_F(QuarvinAppTest, TheTwentyFirstMapIsRefusedWithMessage304) {
    CQuarvinApp& app = Start();
    // Counts from 1 because Start has already opened one map: nineteen more make the twenty
    // asserted below.
    for (int i = 1; i < CQuarvinDoc::kMaxOpenMaps; ++i)
        app.GetMainWnd()->ExecuteCommand(pf::cmd::kFileNew);
    ASSERT_EQ(Docs().size(), 20u);
    const std::string path = File("saved.ztm");
    SaveAs(*Docs()[0], path);
    {
        pf::PromptScript script;
        script.Answer(pf::IDOK).Answer(pf::IDOK);
        app.GetMainWnd()->ExecuteCommand(pf::cmd::kFileNew);
        // Opening counts the same, even a file already read once.
        pf::Document* other = nullptr;
        app.GetDocTemplates().front()->OpenDocumentFile(&path);
        (void)other;
        // One box for the refused New and one for the refused Open.
        ASSERT_EQ(script.Boxes().size(), 2u);
        for (const auto& box : script.Boxes()) {
            EXPECT_EQ(box.request.text,
                      "Cannot open or create a new process. Too many processes already open.");
            EXPECT_EQ(box.request.caption, "Error");
        }
    }
    // Documents, the model's processes and map views are counted separately. All three must still
    // be 20, which shows that a refused map leaves nothing half-made behind.
    EXPECT_EQ(Docs().size(), 20u);
    EXPECT_EQ(app.GetModel()->GetOpenProcessCount(), 20);
    EXPECT_EQ(app.OpenMapViewCount(), 20);
    // One map closed: a new one opens again.
    Docs().back()->OnCloseDocument();
    EXPECT_EQ(app.OpenMapViewCount(), 19);
    app.GetMainWnd()->ExecuteCommand(pf::cmd::kFileNew);
    EXPECT_EQ(Docs().size(), 20u);
}

TEST_F(QuarvinAppTest, TheRecentFilesKeepTheLastFourAndAreWrittenBack) {
    CQuarvinApp& app = Start();
    // One document saved under five names. The list is newest first and holds four, so map5 is at
    // index 0, map2 at index 3, and map1 has dropped out.
    for (int i = 1; i <= 5; ++i) SaveAs(*Docs()[0], File("map" + std::to_string(i) + ".ztm"));
    const pf::RecentFileList& recent = *app.GetRecentFileList();
    ASSERT_EQ(recent.GetCount(), 4);
    EXPECT_EQ(recent[0], File("map5.ztm"));
    EXPECT_EQ(recent[3], File("map2.ztm"));
    // The File menu shows each in at most 30 characters.
    app.OnIdle();
    // The limit really applies here: "/tmp/quarvin-app-" is 17 characters, the generated part 6
    // and "/map5.ztm" 9, so a full path has 32.
    for (const std::string& text : app.GetMainWnd()->GetRecentFileMenuTexts()) {
        EXPECT_LE(text.size(), 3u + 30u) << text;
    }
    // The object is still alive after ExitInstance, so the profile name can be read until the
    // reset below. From then on app dangles, hence the new reference again.
    app.ExitInstance();
    const std::string ini = app.GetProfileName();
    EXPECT_EQ(pf::GetProfileString("Zantiro Process Quarvin", "LastFile1", "", ini),
              File("map5.ztm"));
    EXPECT_EQ(pf::GetProfileString("Zantiro Process Quarvin", "LastFile4", "", ini),
              File("map2.ztm"));
    m_app.reset();
    CQuarvinApp& again = Start();
    EXPECT_EQ(again.GetRecentFileList()->GetCount(), 4);
    EXPECT_EQ((*again.GetRecentFileList())[0], File("map5.ztm"));
}

TEST_F(QuarvinAppTest, AnOpenedMapIsAtTheTopOfTheRecentFilesInTheMenuAndOnDiskAtOnce) {
    CQuarvinApp& app = Start();
    SaveAs(*Docs()[0], File("first.ztm"));
    SaveAs(*Docs()[0], File("second.ztm"));
    // Closed so that the open below really reads the file. At this point the list is second,
    // first.
    Docs()[0]->OnCloseDocument();
    ASSERT_NE(app.OpenDocumentFile(File("first.ztm")), nullptr);
    const pf::RecentFileList& recent = *app.GetRecentFileList();
    // Opening a listed file moves it to the top instead of adding it twice, so the count stays 2.
    ASSERT_EQ(recent.GetCount(), 2);
    EXPECT_EQ(recent[0], File("first.ztm"));
    EXPECT_EQ(recent[1], File("second.ztm"));
    // Written by the open itself, not only at the exit: a program that
    // ends without its exit still leaves the list with the map on top.
    const std::string ini = app.GetProfileName();
    // LastFiles holds the number of entries; LastFile1, LastFile2 and so on hold the paths, newest
    // first.
    EXPECT_EQ(pf::GetProfileString("Zantiro Process Quarvin", "LastFiles", "", ini), "2");
    EXPECT_EQ(pf::GetProfileString("Zantiro Process Quarvin", "LastFile1", "", ini),
              File("first.ztm"));
    EXPECT_EQ(pf::GetProfileString("Zantiro Process Quarvin", "LastFile2", "", ini),
              File("second.ztm"));
}

// The map named at the start goes to the top of the recent files on disk
// after the window's first paint, once the loop runs; a program that ends
// before that writes it at its exit, and an open in between stays on top.
TEST_F(QuarvinAppTest, AMapNamedAtTheStartReachesTheRecentFilesOnDiskWhateverComesFirst) {
    enum class Then { kLoopRuns, kExit, kAnotherOpenThenLoop };
    Start();
    SaveAs(*Docs()[0], File("first.ztm"));
    SaveAs(*Docs()[0], File("second.ztm"));
    // Copied, because the lambda below uses it across several restarts of the app.
    const std::string ini = m_app->GetProfileName();
    auto recent = [&](int n) {
        return pf::GetProfileString("Zantiro Process Quarvin", "LastFile" + std::to_string(n), "",
                                    ini);
    };
    for (Then then : {Then::kLoopRuns, Then::kExit, Then::kAnotherOpenThenLoop}) {
        const int way = static_cast<int>(then);
        // "second.ztm" on top before each start.
        Restart(File("second.ztm"));
        // The list in memory now has first.ztm on top, while the file on disk may still have
        // second.ztm there. Each branch below is a different way for the disk to catch up.
        Restart(File("first.ztm"));
        ASSERT_EQ(Docs().size(), 1u) << way;
        EXPECT_EQ((*m_app->GetRecentFileList())[0], File("first.ztm")) << way;
        std::string top = File("first.ztm"), next = File("second.ztm");
        if (then == Then::kExit) {
            m_app->ExitInstance();
            m_app.reset();
        } else {
            if (then == Then::kAnotherOpenThenLoop) {
                ASSERT_NE(m_app->OpenDocumentFile(File("second.ztm")), nullptr) << way;
                // The map opened last belongs on top, so the expected order is reversed for this
                // round.
                std::swap(top, next);
            }
            // Lets the first paint and the work waiting behind it happen; no event loop runs in
            // these tests otherwise.
            pf::PumpEvents();
        }
        EXPECT_EQ(pf::GetProfileString("Zantiro Process Quarvin", "LastFiles", "", ini), "2")
            << way;
        EXPECT_EQ(recent(1), top) << way;
        EXPECT_EQ(recent(2), next) << way;
        // The exit round leaves m_app null, and the next round's Restart would dereference it.
        if (!m_app) Start();
    }
}

TEST_F(QuarvinAppTest, SaveAsProposesTheTitleCutToEightCharacters) {
    struct Row {
        const char* title;
        const char* proposed;
    };
    // The title ends at the first blank, '#', '%', ';', '/' or '\', and what is left is cut to
    // eight characters. "Order Map" gives "Order", "Quarterly" gives "Quarterl", and "123456789 #"
    // loses its tail at the blank and then the 9.
    for (const Row& row : {Row{"Qrvn1", "Qrvn1.ZTM"}, Row{"Quarterly", "Quarterl.ZTM"},
                           Row{"Order Map", "Order.ZTM"}, Row{"A#1", "A.ZTM"}, Row{"x%y", "x.ZTM"},
                           Row{"p;q", "p.ZTM"}, Row{"a/b", "a.ZTM"}, Row{"a\\b", "a.ZTM"},
                           Row{"12345678", "12345678.ZTM"}, Row{"123456789 #", "12345678.ZTM"}}) {
        EXPECT_EQ(CQuarvinDoc::ProposedName(row.title, ".ZTM"), row.proposed) << row.title;
    }
    Start();
    pf::PromptScript script;
    script.CancelFile();
    EXPECT_FALSE(Docs()[0]->DoSave({}, true));
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    // The title's name, in the folder of the user's files.
    const std::filesystem::path proposed(script.FileDialogs()[0].request.initialName);
    EXPECT_EQ(proposed.filename().string(), "Qrvn1.ZTM");
    // parent_path drops the trailing separator, so it is put back before the comparison with the
    // program folder.
    EXPECT_NE(proposed.parent_path().string() + "/", pf::ProgramFolder());
    EXPECT_EQ(script.FileDialogs()[0].request.title, "Save As");
}

TEST_F(QuarvinAppTest, AFailedSaveAsKeepsTheFileItWouldHaveReplaced) {
    Start();
    CQuarvinDoc& doc = *Docs()[0];
    const std::string existing = File("keep.ztm");
    { std::ofstream(existing) << "not a map"; }
    // A page view refuses the save: nothing is written, nothing deleted.
    struct Refusing : pf::View {
        CQuarvinDoc* doc;
        // The save sends this hint to the views so that they commit pending edits, and a view can
        // answer by refusing the save. Other hints are ignored.
        void OnUpdate(pf::View*, pf::LParam hint, void*) override {
            if (hint == CQuarvinDoc::kCommitEdits) doc->SetSaveRefused(1);
        }
    } refusing;
    // Set before AddView, so the pointer is valid whenever the document updates the view.
    refusing.doc = &doc;
    doc.AddView(&refusing);
    {
        pf::PromptScript script;
        script.AnswerFile(existing);
        EXPECT_FALSE(doc.DoSave({}, true));
    }
    // The view lives on the stack, so the document must let go of it before the test returns and
    // TearDown closes the map.
    doc.RemoveView(&refusing);
    EXPECT_TRUE(pf::PathExists(existing));
    // The failed save has not given the map the chosen name either.
    EXPECT_EQ(doc.GetPathName(), "");
}

TEST_F(QuarvinAppTest, ClosingAModifiedMapAsksToSaveIt) {
    CQuarvinApp& app = Start();
    CQuarvinDoc& doc = *Docs()[0];
    // The document reports itself modified through its process.
    doc.GetProcess()->SetModified(1, 0);
    EXPECT_TRUE(doc.IsModified());
    {
        pf::PromptScript script;
        script.Answer(pf::IDCANCEL);
        app.GetMainWnd()->SendMessage(pf::wm::kClose);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, "Save changes to Qrvn1?");
    }
    EXPECT_TRUE(app.GetMainWnd()->IsWindow());  // cancelled: still running
    ASSERT_EQ(Docs().size(), 1u);
    {
        pf::PromptScript script;
        script.Answer(pf::IDNO);
        // Only the map's own frame is closed this time, not the main window, so the program keeps
        // running with no map and falls back to the bare frame's title and menu.
        pf::Window* child = Docs()[0]->GetViews()[0]->GetParentFrame();
        child->SendMessage(pf::wm::kClose);
    }
    EXPECT_TRUE(Docs().empty());
    EXPECT_EQ(app.GetMainWnd()->GetWindowText(), "Zantiro Process Quarvin");
    EXPECT_EQ(*app.GetMainWnd()->GetMenu(), *pf::FindMenu(CQuarvinApp::kMainFrame));
    app.OnIdle();  // the closed document goes with its process
    EXPECT_EQ(app.GetModel()->GetOpenProcessCount(), 0);
}

TEST_F(QuarvinAppTest, GenerateWithAFailingSaveCallsNoGeneratorAndFails) {
    Start();
    ASSERT_NE(Entry<int (*)()>("GenerateCalls"), nullptr) << "the test's forms generator";
    CQuarvinDoc& doc = *Docs()[0];
    MakeCheckable(doc);
    pf::PromptScript script;
    // The folder does not exist, so the file cannot be written.
    script.AnswerFile(m_dir + "/no such folder/orders.zto");
    // An upper bound, since the number of messages the save shows is not fixed here. The loop at
    // the end uses up the rest.
    for (int i = 0; i < 4; ++i) script.Answer(pf::IDOK);  // whatever the save says
    EXPECT_EQ(doc.Generate(), 0);
    EXPECT_EQ(Entry<int (*)()>("GenerateCalls")(), 0);
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    EXPECT_EQ(script.FileDialogs()[0].request.title, "Generate Application As:");
    EXPECT_EQ(script.FileDialogs()[0].request.filter,
              "Object Files (*.zto)|*.zto|All Files (*.*)|*.*|");
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_NE(script.Boxes().back().request.text.find("the forms generator was not run"),
              std::string::npos);
    // The answers the save did not need are not an error of the test.
    while (script.Boxes().size() < 4) {
        // Each extra box takes one queued answer. If the save showed two boxes, this runs twice;
        // if it showed four, not at all.
        pf::MessageBox(nullptr, "spent", "", pf::kMbOk);
    }
}

TEST_F(QuarvinAppTest, GenerateWritesTheObjectFileThenCallsTheGenerator) {
    Start();
    CQuarvinDoc& doc = *Docs()[0];
    MakeCheckable(doc);
    const std::string map = File("orders.ztm");
    SaveAs(doc, map);
    const std::string target = File("orders.zto");
    {
        pf::PromptScript script;
        script.AnswerFile(target);
        EXPECT_EQ(doc.Generate(), 1);
        ASSERT_EQ(script.FileDialogs().size(), 1u);
        // The proposal is the map's own path with the extension changed.
        EXPECT_EQ(script.FileDialogs()[0].request.initialName, File("orders.zto"));
    }
    EXPECT_TRUE(pf::PathExists(target));
    EXPECT_EQ(Entry<int (*)()>("GenerateCalls")(), 1);
    // The generator is given the process's name, "Orders" from MakeCheckable, and not the file's
    // name, which is in lower case.
    EXPECT_STREQ(Entry<const char* (*)()>("GeneratedName")(), "Orders");
    EXPECT_EQ(Entry<void* (*)()>("GeneratedWindow")(), static_cast<void*>(m_app->GetMainWnd()));
    // The map keeps its own path: Save writes the map, not the object file.
    EXPECT_EQ(doc.GetProcess()->GetPath().GetText(), map);
    EXPECT_EQ(doc.GetPathName(), map);
}

TEST_F(QuarvinAppTest, GenerateWithoutAFormsGeneratorStillWritesTheObjectFile) {
    pf::SetProgramFolder(m_dir + "/");  // a program folder without FORMSGEN.DLL
    Start();
    CQuarvinDoc& doc = *Docs()[0];
    MakeCheckable(doc);
    const std::string target = File("orders.zto");
    pf::PromptScript script;
    script.AnswerFile(target);
    // A missing generator is no failure: the result is the same 1 as when the forms are generated.
    EXPECT_EQ(doc.Generate(), 1);
    EXPECT_TRUE(pf::PathExists(target));
    EXPECT_TRUE(script.Boxes().empty()) << "nothing is said about forms";
}

TEST_F(QuarvinAppTest, CancellingTheGenerateDialogWritesNothingAndIsNoFailure) {
    Start();
    CQuarvinDoc& doc = *Docs()[0];
    MakeCheckable(doc);
    pf::PromptScript script;
    script.CancelFile();
    // 1 here means only that nothing failed, so a caller cannot take it as proof that a file was
    // written. 0 is what a failed check or a failed save returns.
    EXPECT_EQ(doc.Generate(), 1);
    EXPECT_EQ(Entry<int (*)()>("GenerateCalls")(), 0);
}

TEST_F(QuarvinAppTest, FileDialogsOfAMapStartBesideItNeverInTheProgramsFolder) {
    Start();
    CQuarvinDoc& doc = *Docs()[0];
    MakeCheckable(doc);
    // Replaces the name from MakeCheckable with one that differs from the map's title, so the two
    // proposals can be told apart. Its twelve characters also show that Generate does not cut
    // names to eight as Save As does.
    doc.GetProcess()->SetName("OrderProcess");
    const std::string program = pf::ProgramFolder();
    auto folderOf = [](const std::string& path) {
        return std::filesystem::path(path).parent_path().string();
    };
    {
        // A map never saved: Generate proposes the process's name, Save As
        // the map's title, both where the user keeps files.
        pf::PromptScript script;
        // Two cancelled dialogs, used in the order of the calls: Generate first, then Save As.
        script.CancelFile().CancelFile();
        EXPECT_EQ(doc.Generate(), 1);
        EXPECT_FALSE(doc.DoSave({}, true));
        ASSERT_EQ(script.FileDialogs().size(), 2u);
        const std::string generate = script.FileDialogs()[0].request.initialName;
        EXPECT_EQ(std::filesystem::path(generate).filename().string(), "OrderProcess.zto");
        const std::string saveAs = script.FileDialogs()[1].request.initialName;
        for (const std::string& proposed : {generate, saveAs}) {
            // Needed beside the next check, because an empty folder would differ from the program
            // folder too.
            EXPECT_FALSE(folderOf(proposed).empty()) << proposed;
            EXPECT_NE(folderOf(proposed) + "/", program) << proposed;
        }
    }
    // A saved map: its own folder and name, also after the save.
    std::filesystem::create_directories(m_dir + "/maps");
    const std::string map = m_dir + "/maps/Orders.ztm";
    SaveAs(doc, map);
    pf::PromptScript script;
    script.CancelFile();
    EXPECT_EQ(doc.Generate(), 1);
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    // Once the map is saved, the proposal follows its file, not the process's name.
    EXPECT_EQ(script.FileDialogs()[0].request.initialName, m_dir + "/maps/Orders.zto");
    EXPECT_EQ(m_app->GetModel()->GetMapFile().DefaultFolder(doc.GetProcess()), m_dir + "/maps");
    EXPECT_EQ(m_app->GetModel()->GetMapFile().DefaultPath(doc.GetProcess(), "wmf"),
              m_dir + "/maps/Orders.wmf");
    EXPECT_EQ(m_app->GetModel()->GetMapFile().StartFolder(), m_dir + "/maps")
        << "the last map's folder is remembered";
}

TEST_F(QuarvinAppTest, AMapThatFailsTheCheckIsNotGenerated) {
    Start();
    pf::PromptScript script;  // no question may come
    // The map is fresh from Start, without MakeCheckable, so the check fails and Generate returns
    // before it asks for a file name.
    EXPECT_EQ(Docs()[0]->Generate(), 0);
    EXPECT_TRUE(script.FileDialogs().empty());
}

TEST_F(QuarvinAppTest, TheModelGetsTheBuiltInIconsOneToSeven) {
    CQuarvinApp& app = Start();
    WfBusProcess* process = Docs()[0]->GetProcess();
    for (int index = 1; index <= 7; ++index) {
        VBitMap* icon = process->GetIconBitmap(index, VString());
        ASSERT_NE(icon, nullptr) << index;
        // The same object, not an equal copy: the process hands out the application's own bitmaps.
        EXPECT_EQ(icon, app.GetBitmap(index)) << index;
        int32_t w = 0, h = 0;
        icon->GetSize(&w, &h);
        EXPECT_EQ(w, 32) << index;
    }
    // The numbers have a gap: 0 and 8 give null, yet 15 is a valid bitmap.
    EXPECT_EQ(app.GetBitmap(0), nullptr);
    EXPECT_EQ(app.GetBitmap(8), nullptr);
    EXPECT_NE(app.GetBitmap(15), nullptr);
}

TEST_F(QuarvinAppTest, TheGeneratorIsLoadedFromTheProgramFolderOnly) {
    // The same library in the working folder, the program folder without it.
    pf::SetProgramFolder(m_dir);
    const std::string before = pf::CurrentDirectory();
    // The working folder is one a plain library search could find the generator in, so a load that
    // succeeds here would show that the search went beyond the program folder.
    ASSERT_TRUE(pf::SetCurrentDirectory(QUARVIN_TEST_ELSEWHERE));
    {
        FormsGenDll generator;
        EXPECT_FALSE(generator.IsLoaded());
        EXPECT_EQ(generator.GetPath(), m_dir + "/FORMSGEN.DLL");
        // Without a library the call returns 0 and does not need its arguments.
        EXPECT_EQ(generator.Generate(nullptr, nullptr), 0);
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow. The checks above are EXPECTs, so this line is reached even when one of them fails.
    pf::SetCurrentDirectory(before);
    pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
    FormsGenDll generator;
    // The counterpart: with the right program folder the load works, so the failure above came
    // from the folder.
    EXPECT_TRUE(generator.IsLoaded());
}

TEST_F(QuarvinAppTest, TheMainWindowWithAMapRendersToAPicture) {
    CQuarvinApp& app = Start();
    app.GetMainWnd()->ShowWindow(pf::sw::kShowNormal);
    // A fixed size keeps the picture independent of the screen.
    app.GetMainWnd()->MoveWindow(pf::Rect{0, 0, 800, 600});
    app.OnIdle();
    pf::PumpEvents();
    const std::string png = std::string(QUARVIN_TEST_OUTPUT) + "main-window.png";
    ASSERT_TRUE(pf::test::SaveImage(*app.GetMainWnd(), png));
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

// ------------------------------------------------------------- About box

TEST(AboutBox, VersionLineHasNoTrailingBlankWithoutABuild) {
    EXPECT_EQ(CAboutDlg::VersionLine("Version 1.0", ""), "Version 1.0");
    // An empty build text and a null one are treated alike; the blank is added only together with
    // a build.
    EXPECT_EQ(CAboutDlg::VersionLine("Version 1.0", nullptr), "Version 1.0");
    EXPECT_EQ(CAboutDlg::VersionLine("Version 1.0", "Build 7"), "Version 1.0 Build 7");
}

TEST(AboutBox, AClickClosesItAndTheSplashIgnoresClicks) {
    CAboutDlg splash(true);
    ASSERT_TRUE(splash.CreateSplash());
    ASSERT_NE(splash.PictureWindow(), nullptr);
    pf::test::Click(*splash.PictureWindow());
    EXPECT_TRUE(splash.IsWindow());
    EXPECT_FALSE(splash.HasEnded());
    // Clicks do not end the splash, so it has to be destroyed by hand.
    splash.DestroyWindow();

    CAboutDlg about;
    bool sawPicture = false;
    // Registered before DoModal, which does not return until the box has ended. The handler runs
    // while the box is open and uses locals by reference, so they must live until DoModal returns.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& box = static_cast<CAboutDlg&>(d);
        sawPicture = box.PictureWindow() != nullptr;
        // Sized to the picture with the frame and caption.
        const pf::Rect client = box.GetClientRect();
        EXPECT_EQ(client.Width(), 320);
        EXPECT_EQ(client.Height(), 230);
        pf::test::SaveImage(box, std::string(QUARVIN_TEST_OUTPUT) + "about-box.png");
        // Comes last in the handler because it ends the box.
        pf::test::Click(*box.PictureWindow());
    });
    EXPECT_EQ(about.DoModal(), pf::dlgid::kOk);
    // Also proves that the handler ran; otherwise its checks could be skipped without notice.
    EXPECT_TRUE(sawPicture);
}

TEST(AboutBox, CreditsAnimateScrollAndStartAgainFromBelow) {
    CAboutDlg about;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& box = static_cast<CAboutDlg&>(d);
        pf::Window& picture = *box.PictureWindow();
        picture.UpdateWindow();
        ASSERT_GT(box.VersionLineBottom(), 0);
        // A click with Ctrl and Alt held leaves the box open; a double-click
        // without them does not enter the credits.
        pf::test::ClickAt(picture, pf::Point{5, 5}, pf::mk::kControl | pf::test::kAlt);
        EXPECT_FALSE(box.HasEnded());
        box.HandleLButtonDblClk();
        EXPECT_FALSE(box.InCredits());
        // Entered directly, so the rest of the test does not depend on the state of the modifier
        // keys.
        box.EnterCredits();
        EXPECT_TRUE(box.InCredits());
        EXPECT_EQ(box.FrameIndex(), 0);
        picture.UpdateWindow();
        const int start = box.CreditsPosition();
        // Each tick advances the animation by one frame and moves the text up by one. With thirty
        // frames, 31 ticks end on frame 31 - 30 = 1 and at position start - 31.
        for (int i = 0; i < 31; ++i) box.CreditsTick();
        EXPECT_EQ(box.FrameIndex(), 1);  // thirty frames, then the first again
        EXPECT_EQ(box.CreditsPosition(), start - 31);
        pf::test::SaveImage(box, std::string(QUARVIN_TEST_OUTPUT) + "about-credits.png");
        // Long enough for every line to pass the top: they come again from
        // below the panel.
        int restarts = 0;
        int last = box.CreditsPosition();
        // The limit of 2000 ticks keeps the test from hanging if the credits never start again.
        for (int i = 0; i < 2000 && restarts == 0; ++i) {
            box.CreditsTick();
            picture.UpdateWindow();
            // The position falls with every tick, so a rise can only be the jump back to below the
            // panel.
            if (box.CreditsPosition() > last) ++restarts;
            last = box.CreditsPosition();
        }
        EXPECT_EQ(restarts, 1);
        // With Ctrl and Alt held a key leaves the box open; without, it
        // ends the box, credits or not.
        pf::test::ClickAt(picture, pf::Point{5, 5}, pf::mk::kControl | pf::test::kAlt);
        EXPECT_FALSE(box.HasEnded());
        // The key goes to the window with the focus, so the picture must have it first.
        pf::test::SetFocus(picture);
        pf::test::PressKey('A');
        EXPECT_TRUE(box.HasEnded());
    });
    // Ending the box with a key gives the same result as a click.
    EXPECT_EQ(about.DoModal(), pf::dlgid::kOk);
}

}  // namespace
