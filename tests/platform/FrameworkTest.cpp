// The document framework: command routing and update-UI, the idle pass, the
// recent files, dropped files and closing with the question to save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "TempFolder.h"
#include "platform/Application.h"
#include "platform/Cursor.h"
#include "platform/Document.h"
#include "platform/FileSystem.h"
#include "platform/MdiFrame.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/View.h"
#include "platform/WinApp.h"
#include "platform/Window_qt.h"

namespace {

// Builds a small application from test subclasses of the framework's classes and drives it with
// commands, window messages, drop events and idle passes. Each subclass answers kCmdShared and
// notes its name in g_calls when it runs the command, so a test can see how far along the route a
// command went. The Framework fixture gives each test a main frame, one document template and a
// recent file list kept in a temporary folder. Message boxes and file dialogs are answered by a
// PromptScript that must be alive when they come up. Menu states are refreshed by OnIdle, so tests
// call it before reading them.
constexpr int kCmdShared = 40001;    // answered by every object of the route
constexpr int kCmdAppOnly = 40002;   // only the application knows it
constexpr int kCmdDisabled = 40003;  // the view disables it
constexpr int kCmdUnknown = 40004;   // nobody answers

std::vector<std::string> g_calls;  // who ran a command, in order

struct RouteRecord {
    std::string who;
    bool answersShared = true;
};

class TestView : public pf::View {
public:
    // Switched off to let kCmdShared pass on to the next object of the route.
    bool answersShared = true;
    int initialUpdates = 0;
    // A non-null ui only asks for the command's state; null means run it. Returning true ends the
    // route in both cases, so a disabled command must still return true here, or a later object
    // could be asked about it.
    bool OnCmdMsg(int id, pf::CmdUI* ui) override {
        if (id == kCmdDisabled) {
            if (ui != nullptr) {
                ui->Enable(false);
            } else {
                // Leaves a trace if the command is run without heeding the disabled state; the
                // tests expect g_calls to stay empty.
                g_calls.push_back("view ran a disabled command");
            }
            return true;
        }
        if (id == kCmdShared && answersShared) {
            if (ui == nullptr) g_calls.push_back("view");
            return true;
        }
        return false;
    }
    void OnInitialUpdate() override {
        ++initialUpdates;
        View::OnInitialUpdate();
    }
};

// A document that touches no file contents: opening only checks that the path exists, and saving
// only notes the path. Tests can therefore tell where a save went without the file changing.
class TestDoc : public pf::Document {
public:
    bool answersShared = true;
    bool refuseNew = false;
    bool saveFails = false;
    std::vector<std::string> saved;
    // A refusal skips the base class, so the document is turned down before any of its own setup
    // for a new document runs.
    bool OnNewDocument() override { return !refuseNew && Document::OnNewDocument(); }
    bool OnOpenDocument(const std::string& path) override { return pf::PathExists(path); }
    bool OnSaveDocument(const std::string& path) override {
        // Noted before the failure check, so a failed save shows up in the list as well.
        saved.push_back(path);
        if (saveFails) return false;
        // Cleared only on success; after a failed save the document still counts as modified.
        SetModifiedFlag(false);
        return true;
    }
    bool OnCmdMsg(int id, pf::CmdUI* ui) override {
        if (id == kCmdShared && answersShared) {
            if (ui == nullptr) g_calls.push_back("document");
            return true;
        }
        // The base class must get the rest, since it is the one that answers Save.
        return Document::OnCmdMsg(id, ui);
    }
};

class TestChild : public pf::MdiChild {
public:
    bool answersShared = true;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override {
        if (id == kCmdShared && answersShared) {
            if (ui == nullptr) g_calls.push_back("child frame");
            return true;
        }
        // The child frame leaves other commands to the objects after it instead of asking its base
        // class.
        return false;
    }
};

class TestFrame : public pf::MdiFrame {
public:
    bool answersShared = true;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override {
        if (id == kCmdShared && answersShared) {
            if (ui == nullptr) g_calls.push_back("main frame");
            return true;
        }
        return MdiFrame::OnCmdMsg(id, ui);
    }
};

// The end of the route, and therefore without a switch: once the others decline kCmdShared, the
// application answers it. It is also the only one here that knows kCmdAppOnly.
class TestApp : public pf::WinApp {
public:
    bool OnCmdMsg(int id, pf::CmdUI* ui) override {
        if (id == kCmdShared || id == kCmdAppOnly) {
            if (ui == nullptr) g_calls.push_back("application");
            return true;
        }
        return WinApp::OnCmdMsg(id, ui);
    }
};

// One File popup with framework commands and the test's own. The Recent File item is a placeholder
// whose place the listed files take once there are some.
pf::Menu TestMenu() {
    pf::Menu menu;
    pf::MenuItem file;
    file.text = "&File";
    file.flags = pf::kMenuPopup;
    for (auto [text, id] :
         std::vector<std::pair<std::string, int>>{{"&New\tCtrl+N", pf::cmd::kFileNew},
                                                  {"&Save", pf::cmd::kFileSave},
                                                  {"Recent File", pf::cmd::kFileMruFirst},
                                                  {"E&xit", pf::cmd::kAppExit},
                                                  {"Shared", kCmdShared},
                                                  {"Disabled", kCmdDisabled},
                                                  {"Unknown", kCmdUnknown}}) {
        pf::MenuItem item;
        item.text = text;
        item.id = id;
        file.items.push_back(item);
    }
    menu.items.push_back(file);
    return menu;
}

// Member order matters: app is declared after folder and so is destroyed first, while the folder
// with its profile file is still there.
class Framework : public testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // Set before the recent file list is loaded below, so that the list is read from the
        // test's own folder and not from a profile left by something else.
        app.SetProfileName(folder.File("test.ini"));
        auto frame = std::make_unique<TestFrame>();
        ASSERT_TRUE(frame->CreateFrame(
            "Test", TestMenu(), pf::ws::kCaption | pf::ws::kSysMenu | pf::ws::kThickFrame, &app));
        // Ownership of the frame moves to the application; tests reach it through Frame() from
        // here on.
        app.SetMainWnd(std::move(frame));
        app.AddDocTemplate(std::make_unique<pf::DocTemplate>(
            0, [] { return std::make_unique<TestDoc>(); },
            [] { return std::make_unique<TestChild>(); },
            [] { return std::make_unique<TestView>(); }));
        // Four entries, stored under the keys File1 to File4, and shown in the menu shortened to
        // 30 characters.
        app.LoadRecentFileList("Recent", "File%d", 4, 30);
    }
    void TearDown() override {
        // Documents are closed first, then an idle pass lets the pending deletions happen while
        // the frame and application still exist; the global main window is cleared last so that it
        // does not point to a frame about to go.
        app.CloseAllDocuments();
        app.OnIdle();
        pf::SetMainWindow(nullptr);
    }
    TestFrame& Frame() { return *static_cast<TestFrame*>(app.GetMainWnd()); }
    TestDoc* NewDoc() {
        app.OnFileNew();
        auto docs = app.GetDocuments();
        // The newest document is the last in the list. Null comes back only when the list is
        // empty. The cast holds because the fixture's template makes TestDoc objects.
        return docs.empty() ? nullptr : static_cast<TestDoc*>(docs.back());
    }
    // Needs a document with at least one view; at() throws on an empty list.
    TestView* ViewOf(pf::Document* doc) { return static_cast<TestView*>(doc->GetViews().at(0)); }
    TestChild* ChildOf(pf::Document* doc) {
        return static_cast<TestChild*>(doc->GetViews().at(0)->GetParentFrame());
    }

    pftest::TempFolder folder;
    TestApp app;
};

TEST_F(Framework, CommandGoesToTheFirstOfViewDocumentChildFrameMainFrameApplication) {
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    TestView* view = ViewOf(doc);
    TestChild* child = ChildOf(doc);
    struct Row {
        const char* expected;
        bool view, doc, child, frame;
    };
    // Each row silences one more object from the front of the route. With the view off and the
    // rest on, for example, the document must answer.
    for (const Row& row :
         {Row{"view", true, true, true, true}, Row{"document", false, true, true, true},
          Row{"child frame", false, false, true, true},
          Row{"main frame", false, false, false, true},
          Row{"application", false, false, false, false}}) {
        view->answersShared = row.view;
        doc->answersShared = row.doc;
        child->answersShared = row.child;
        Frame().answersShared = row.frame;
        g_calls.clear();
        EXPECT_TRUE(Frame().ExecuteCommand(kCmdShared)) << row.expected;
        // Exactly one name is expected, which also proves that the route stops at the first object
        // to answer.
        EXPECT_EQ(g_calls, std::vector<std::string>{row.expected});
    }
}

TEST_F(Framework, WithoutADocumentTheFrameAndApplicationStillAnswer) {
    EXPECT_TRUE(Frame().ExecuteCommand(kCmdShared));
    EXPECT_EQ(g_calls, std::vector<std::string>{"main frame"});
    g_calls.clear();
    EXPECT_TRUE(Frame().ExecuteCommand(kCmdAppOnly));
    EXPECT_EQ(g_calls, std::vector<std::string>{"application"});
}

TEST_F(Framework, ACommandDisabledByItsHandlerOrAnsweredByNobodyIsNotRun) {
    // The document is needed for its view, which is what disables kCmdDisabled.
    ASSERT_NE(NewDoc(), nullptr);
    EXPECT_FALSE(Frame().ExecuteCommand(kCmdDisabled));
    EXPECT_FALSE(Frame().ExecuteCommand(kCmdUnknown));
    EXPECT_TRUE(g_calls.empty());
    // The same commands through the frame's command message.
    Frame().SendMessage(pf::wm::kCommand, kCmdDisabled, 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Framework, TheIdlePassUpdatesTheMenuItems) {
    // Save is the document's: disabled while none is open.
    app.OnIdle();
    // Save is answered by the document, so with none open nobody answers it and the idle pass
    // greys it, just as it does kCmdUnknown.
    EXPECT_FALSE(Frame().GetMenuItemState(pf::cmd::kFileSave).enabled);
    EXPECT_TRUE(Frame().GetMenuItemState(pf::cmd::kFileNew).enabled);
    EXPECT_FALSE(Frame().GetMenuItemState(kCmdUnknown).enabled);
    ASSERT_NE(NewDoc(), nullptr);
    app.OnIdle();
    EXPECT_TRUE(Frame().GetMenuItemState(pf::cmd::kFileSave).enabled);
    // Here an object does answer, but its handler called Enable(false), so the item is greyed for
    // a different reason than an unanswered one.
    EXPECT_FALSE(Frame().GetMenuItemState(kCmdDisabled).enabled);
}

TEST_F(Framework, NewDocumentsGetAFrameAViewAndNumberedTitles) {
    TestDoc* first = NewDoc();
    TestDoc* second = NewDoc();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTitle(), "Untitled1");
    EXPECT_EQ(second->GetTitle(), "Untitled2");
    EXPECT_EQ(ViewOf(first)->initialUpdates, 1);
    EXPECT_EQ(Frame().GetChildFrames().size(), 2u);
    // The document made last is the active one, and its child frame with it.
    EXPECT_EQ(Frame().MDIGetActive(), ChildOf(second));
    EXPECT_EQ(Frame().GetActiveDocument(), second);
    EXPECT_EQ(ChildOf(first)->GetWindowText(), "Untitled1");
}

TEST_F(Framework, ARefusedDocumentLeavesNothingBehind) {
    app.AddDocTemplate(nullptr);  // ignored
    pf::DocTemplate& t = *app.GetDocTemplates().front();
    auto refusing = std::make_unique<pf::DocTemplate>(
        0,
        [] {
            auto d = std::make_unique<TestDoc>();
            d->refuseNew = true;
            return d;
        },
        [] { return std::make_unique<TestChild>(); }, [] { return std::make_unique<TestView>(); });
    // Kept because the application takes over the template in the next step; the pointer stays
    // good as long as the application holds it.
    pf::DocTemplate* raw = refusing.get();
    app.AddDocTemplate(std::move(refusing));
    // A null path asks for a new document, which refuseNew turns down. The call further down gives
    // a path instead and fails because TestDoc does not open a file that is not there. Either way
    // no document may stay counted and no child frame may remain.
    EXPECT_EQ(raw->OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(raw->GetDocumentCount(), 0);
    EXPECT_TRUE(Frame().GetChildFrames().empty());
    const std::string missing = folder.File("missing.tst");
    EXPECT_EQ(t.OpenDocumentFile(&missing), nullptr);
    EXPECT_EQ(t.GetDocumentCount(), 0);
    EXPECT_TRUE(Frame().GetChildFrames().empty());
    app.OnIdle();  // the refused ones are deleted now
}

TEST_F(Framework, OpeningAnOpenFileActivatesItInsteadOfReadingItAgain) {
    const std::string path = folder.Write("a.tst", "x");
    pf::Document* doc = app.OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "a.tst");
    // Makes another document active, so that the last check can only pass if opening the file
    // again brought the first one back.
    NewDoc();
    EXPECT_EQ(app.OpenDocumentFile(path), doc);
    // Two documents, not three: the second request returned the one already open.
    EXPECT_EQ(app.GetDocuments().size(), 2u);
    EXPECT_EQ(Frame().GetActiveDocument(), doc);
}

TEST_F(Framework, RecentFilesKeepTheNewestFourWithoutDuplicates) {
    pf::RecentFileList& list = *app.GetRecentFileList();
    for (const char* p : {"/a/1.ztm", "/a/2.ztm", "/a/3.ztm", "/a/4.ztm", "/a/5.ztm", "/a/3.ztm"}) {
        list.Add(p);
    }
    // Adding puts a path in front. After the fifth the list is 5, 4, 3, 2, with 1 pushed out;
    // adding 3 again moves it up instead of repeating it, which gives 3, 5, 4, 2.
    EXPECT_EQ(list.Paths(),
              (std::vector<std::string>{"/a/3.ztm", "/a/5.ztm", "/a/4.ztm", "/a/2.ztm"}));
    app.WriteRecentFileList();
    EXPECT_EQ(pf::GetProfileString("Recent", "File1", "", app.GetProfileName()), "/a/3.ztm");
    EXPECT_EQ(pf::GetProfileString("Recent", "File4", "", app.GetProfileName()), "/a/2.ztm");
    // A separate list with the same section and key format must read back the same order, so the
    // result comes from the profile and not from memory.
    pf::RecentFileList again("Recent", "File%d", 4, 30);
    again.ReadList(app.GetProfileName());
    EXPECT_EQ(again.Paths(), list.Paths());
    // The File menu shows them numbered, in place of the placeholder item.
    app.OnIdle();
    EXPECT_EQ(
        Frame().GetRecentFileMenuTexts(),
        (std::vector<std::string>{"&1 /a/3.ztm", "&2 /a/5.ztm", "&3 /a/4.ztm", "&4 /a/2.ztm"}));
    // Command ids count from the first entry, so plus 4 would be a fifth item, which a list of
    // four does not have.
    EXPECT_FALSE(Frame().GetMenuItemState(pf::cmd::kFileMruFirst + 4).exists);
}

TEST_F(Framework, ARecentFileOpensFromTheMenuAndAMissingOneLeavesTheList) {
    const std::string kept = folder.Write("kept.tst", "k");
    const std::string gone = folder.File("gone.tst");
    app.GetRecentFileList()->Add(kept);
    app.GetRecentFileList()->Add(gone);  // first entry
    // The command counts as run even though the file is missing: no document opens, and the entry
    // is dropped.
    EXPECT_TRUE(Frame().ExecuteCommand(pf::cmd::kFileMruFirst));
    EXPECT_TRUE(app.GetDocuments().empty());
    EXPECT_EQ(app.GetRecentFileList()->Paths(), std::vector<std::string>{kept});
    // With the missing file gone, the kept one has moved up, so the same command id now opens it.
    EXPECT_TRUE(Frame().ExecuteCommand(pf::cmd::kFileMruFirst));
    ASSERT_EQ(app.GetDocuments().size(), 1u);
    EXPECT_EQ(app.GetDocuments()[0]->GetPathName(), kept);
    // An entry past the list's end is disabled.
    EXPECT_FALSE(Frame().ExecuteCommand(pf::cmd::kFileMruFirst + 1));
}

TEST(RecentFileNames, AreShortenedToTheDisplayLength) {
    struct Row {
        const char* path;
        const char* shown;
    };
    // The limit is 30 characters. The second path has 37: keeping its last folder gives 26, while
    // one folder more would make 31, so the cut falls there. In the third even the last folder is
    // too long and only the name stays. A file name that is itself over the limit is shown whole,
    // without its folders.
    for (const Row& row : {
             Row{"/home/u/short.ztm", "/home/u/short.ztm"},
             Row{"/home/user/maps/2026/quarter/plan.ztm", "/home/.../quarter/plan.ztm"},
             Row{"/home/user/maps/a-very-long-folder-name/plan.ztm", "/home/.../plan.ztm"},
             Row{"/x/a-file-name-longer-than-thirty-characters.ztm",
                 "a-file-name-longer-than-thirty-characters.ztm"},
         }) {
        const std::string shown = pf::AbbreviatePath(row.path, 30);
        EXPECT_EQ(shown, row.shown) << row.path;
    }
}

TEST_F(Framework, DroppedFilesOpenThroughTheApplication) {
    const std::string a = folder.Write("one.tst", "1");
    const std::string b = folder.Write("two.tst", "2");
    QWidget* widget = pf::WidgetOf(&Frame());
    ASSERT_NE(widget, nullptr);
    // Both events are sent directly and handled before sendEvent returns, so the data and events
    // may live on the stack, and the documents can be checked straight after a drop.
    auto drop = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                      QUrl::fromLocalFile(QString::fromStdString(b))});
        // As a user's drag does: it enters the frame, then drops.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    drop();  // not accepted yet
    EXPECT_TRUE(app.GetDocuments().empty());
    // From here on the frame takes files; the same drop before this call opened nothing.
    Frame().DragAcceptFiles();
    drop();
    ASSERT_EQ(app.GetDocuments().size(), 2u);
    // The files open in the order in which the drop lists them.
    EXPECT_EQ(app.GetDocuments()[0]->GetPathName(), a);
    EXPECT_EQ(app.GetDocuments()[1]->GetPathName(), b);
}

TEST_F(Framework, ClosingAModifiedDocumentAsksToSave) {
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    {
        pf::PromptScript script;
        // Answers are queued before the close message, because the question comes up while
        // SendMessage is still running.
        script.Answer(pf::IDCANCEL);
        ChildOf(doc)->SendMessage(pf::wm::kClose);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, "Save changes to Untitled1?");
        EXPECT_EQ(script.Boxes()[0].request.buttons, pf::BoxButtons::YesNoCancel);
    }
    ASSERT_EQ(app.GetDocuments().size(), 1u);  // cancelled: still open
    {
        pf::PromptScript script;
        // The cancelled close left the document modified, so the question comes again. No discards
        // the changes and lets the close go on.
        script.Answer(pf::IDNO);
        ChildOf(doc)->SendMessage(pf::wm::kClose);
    }
    EXPECT_TRUE(app.GetDocuments().empty());
    EXPECT_TRUE(Frame().GetChildFrames().empty());
    app.OnIdle();
}

TEST_F(Framework, SavingOnCloseUsesTheSaveDialogForAnUntitledDocument) {
    TestDoc* doc = NewDoc();
    doc->SetModifiedFlag();
    const std::string target = folder.File("kept.tst");
    {
        pf::PromptScript script;
        // Two answers for two steps: Yes to the question, then a file name, which is needed
        // because a new document has no path to save to.
        script.Answer(pf::IDYES).AnswerFile(target);
        Frame().SendMessage(pf::wm::kClose);
        ASSERT_EQ(script.FileDialogs().size(), 1u);
        EXPECT_EQ(script.FileDialogs()[0].request.title, "Save As");
        EXPECT_TRUE(script.FileDialogs()[0].request.save);
    }
    // Read before the next idle pass, which is when discarded documents are deleted.
    EXPECT_EQ(doc->saved, std::vector<std::string>{target});
}

// Save on a file that does not allow writing goes to Save As, and says why
// first, naming the file; a writable file is saved in its place without a
// word.
TEST_F(Framework, SaveOnAReadOnlyFileSaysWhyBeforeSaveAs) {
    // The writable case runs first. Each round uses a file of its own, so the second really opens
    // its file instead of activating the document from the first.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        const std::string path = folder.Write(readOnly ? "locked.tst" : "open.tst", "old");
        if (readOnly) ::chmod(path.c_str(), 0444);
        pf::Document* opened = app.OpenDocumentFile(path);
        ASSERT_NE(opened, nullptr);
        auto* doc = static_cast<TestDoc*>(opened);
        doc->SetModifiedFlag();
        const std::string elsewhere = folder.File("elsewhere.tst");
        {
            pf::PromptScript script;
            // The notice needs an OK and the dialog after it a path. In the writable round nothing
            // is queued, as nothing should be asked.
            if (readOnly) script.Answer(pf::IDOK).AnswerFile(elsewhere);
            // Sent straight to the document with a null ui, so the save runs without the frame's
            // route or a check of the menu state.
            doc->OnCmdMsg(pf::cmd::kFileSave, nullptr);
            if (readOnly) {
                ASSERT_EQ(script.Boxes().size(), 1u);
                EXPECT_EQ(script.Boxes()[0].request.text,
                          path +
                              " is read-only, so it cannot be saved in its place. Save it "
                              "under another name or in another folder.");
                ASSERT_EQ(script.FileDialogs().size(), 1u);
                EXPECT_EQ(script.FileDialogs()[0].request.title, "Save As");
            } else {
                EXPECT_TRUE(script.Boxes().empty());
                EXPECT_TRUE(script.FileDialogs().empty());
            }
        }
        EXPECT_EQ(doc->saved, std::vector<std::string>{readOnly ? elsewhere : path});
        // TestDoc writes nothing, so the old contents must still be there in both rounds; the
        // framework itself may not empty or replace the file around the save.
        EXPECT_EQ(pftest::TempFolder::Read(path), "old");
        ::chmod(path.c_str(), 0644);
    }
}

TEST_F(Framework, AFailedSaveAsRemovesOnlyAFileItCreated) {
    TestDoc* doc = NewDoc();
    doc->saveFails = true;
    const std::string existing = folder.Write("old.tst", "keep me");
    {
        pf::PromptScript script;
        script.AnswerFile(existing);
        // With an empty path DoSave asks for a name and gets the existing file. When the save then
        // fails, that file must keep its contents, and the document must not take over its path.
        EXPECT_FALSE(doc->DoSave({}, true));
    }
    EXPECT_EQ(pftest::TempFolder::Read(existing), "keep me");
    EXPECT_EQ(doc->GetPathName(), "");
}

TEST_F(Framework, UpdateAllViewsSkipsTheSender) {
    // A second view that notes the hints it is sent. The document's own view is a plain TestView
    // and acts as the sender.
    struct HintView : TestView {
        std::vector<pf::LParam> hints;
        void OnUpdate(pf::View*, pf::LParam hint, void*) override { hints.push_back(hint); }
    };
    TestDoc* doc = NewDoc();
    HintView extra;
    doc->AddView(&extra);
    doc->UpdateAllViews(ViewOf(doc), 16, nullptr);
    // A single entry also shows that adding the view did not send it an update of its own.
    EXPECT_EQ(extra.hints, std::vector<pf::LParam>{16});
    // The view lives on the stack, so it must be taken out before the test returns; otherwise the
    // document would still point to it when TearDown closes it.
    doc->RemoveView(&extra);
}

TEST_F(Framework, WindowCommandsNeedAChildFrame) {
    app.OnIdle();
    // Starts as a bare state for one command; UpdateCommand sends it along the route and leaves
    // the answer in it.
    pf::CmdUI none(pf::cmd::kWindowCascade);
    Frame().UpdateCommand(none);
    EXPECT_FALSE(none.IsEnabled());
    NewDoc();
    NewDoc();
    pf::CmdUI some(pf::cmd::kWindowCascade);
    Frame().UpdateCommand(some);
    EXPECT_TRUE(some.IsEnabled());
    EXPECT_TRUE(Frame().ExecuteCommand(pf::cmd::kWindowTileHorz));
    EXPECT_TRUE(Frame().ExecuteCommand(pf::cmd::kWindowCascade));
}

TEST(CommandLine, IsTheArgumentsJoinedByBlanks) {
    pf::WinApp app;
    // Writable arrays, because argv holds plain char pointers, to which string literals do not
    // convert.
    char prog[] = "quarvin", a[] = "/maps/my", b[] = "map.ztm";
    char* argv[] = {prog, a, b, nullptr};
    app.SetCommandLine(3, argv);
    // The program name is left out. A path with a blank that arrived as two arguments comes
    // together again as one.
    EXPECT_EQ(app.GetCommandLine(), "/maps/my map.ztm");
    app.SetCommandLine(1, argv);
    // With the program name alone the line is empty, so a second call replaces the earlier text
    // instead of adding to it.
    EXPECT_EQ(app.GetCommandLine(), "");
}

TEST(WaitCursors, NestAroundLongOperations) {
    EXPECT_EQ(pf::WaitCursorDepth(), 0);
    {
        pf::WaitCursor outer;
        pf::WaitCursor inner;
        // Each live object counts one level, and leaving the scope takes both off again.
        EXPECT_EQ(pf::WaitCursorDepth(), 2);
    }
    EXPECT_EQ(pf::WaitCursorDepth(), 0);
}

}  // namespace
