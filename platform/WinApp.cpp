/*
 * Runs the program from start to exit: Run calls InitInstance, hooks idle work and activation
 * changes to Qt signals, and enters the event loop if there is a main window. The application owns
 * the main frame and the document templates, and reaches the documents through the templates.
 * Commands arrive in OnCmdMsg, which carries them out or answers for their state; opening a file
 * leads to OpenDocumentFile, which looks among the open documents before it reads.
 */
#include "platform/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include "platform/Application.h"
#include "platform/Cursor.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/Text_qt.h"
#include "platform/View.h"

namespace pf {
namespace {
constexpr int kOpenTitle = 61440;     // "Open"
constexpr int kAllFilesName = 61442;  // "All Files (*.*)"
}  // namespace

WinApp::WinApp() = default;

WinApp::~WinApp() {
    // The connected lambdas capture this, so both connections are cut before anything is torn
    // down. The handles are kept untyped and must be cast back to their real type to be deleted.
    if (m_idleConnection != nullptr) {
        QObject::disconnect(*static_cast<QMetaObject::Connection*>(m_idleConnection));
        delete static_cast<QMetaObject::Connection*>(m_idleConnection);
    }
    if (m_activeConnection != nullptr) {
        QObject::disconnect(*static_cast<QMetaObject::Connection*>(m_activeConnection));
        delete static_cast<QMetaObject::Connection*>(m_activeConnection);
    }
    // Frames (and the views in them) go before the documents they show.
    m_mainFrame.reset();
    m_templates.clear();
}

bool WinApp::InitInstance() {
    return true;
}
int WinApp::ExitInstance() {
    return 0;
}

int WinApp::Run() {
    // A false answer skips the event loop, but ExitInstance still runs and gives the exit code.
    if (!InitInstance()) {
        // Nothing the start began on the side outlives the program's code.
        FinishStartWork();
        return ExitInstance();
    }
    if (m_idleConnection == nullptr) {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
            // The idle pass runs whenever the loop is about to wait.
            m_idleConnection = new QMetaObject::Connection(
                QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this] { OnIdle(); }));
        }
    }
    // Activation changes are signalled by QGuiApplication, so a plain QCoreApplication goes
    // without them.
    if (m_activeConnection == nullptr && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_activeConnection = new QMetaObject::Connection(QObject::connect(
            qGuiApp, &QGuiApplication::applicationStateChanged,
            [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); }));
    }
    if (m_mainFrame != nullptr && m_mainFrame->IsWindow()) RunEventLoop();
    FinishStartWork();
    return ExitInstance();
}

void WinApp::Quit() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::quit();
}

void WinApp::SetCommandLine(int argc, char** argv) {
    m_commandLine = CommandLineOf(argc, argv);
}

std::string WinApp::CommandLineOf(int argc, char** argv) {
    std::string line;
    // The program name in argv[0] is left out: app, /p and a.txt give "/p a.txt".
    for (int i = 1; i < argc && argv != nullptr; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    // The arguments are the file system's bytes; the model spells names in
    // its code page, with escapes for what the code page lacks.
    return FromNativePath(line);
}

void WinApp::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
    if (!docTemplate) return;
    docTemplate->m_app = this;
    // The first template added is the default for new files, for opening and for the dialog
    // filter.
    m_templates.push_back(std::move(docTemplate));
}

std::vector<Document*> WinApp::GetDocuments() const {
    std::vector<Document*> all;
    for (auto& t : m_templates) {
        for (Document* d : t->GetDocuments()) all.push_back(d);
    }
    return all;
}

Document* WinApp::OpenDocumentFile(const std::string& path) {
    if (m_templates.empty() || path.empty()) return nullptr;
    for (auto& t : m_templates) {
        if (Document* open = t->FindDocument(path)) {
            // An open file is shown, not read a second time.
            for (View* v : open->GetViews()) {
                if (v->GetParentFrame() != nullptr) {
                    v->GetParentFrame()->MDIActivate();
                    break;
                }
            }
            return open;
        }
    }
    // Reached only when no template has the file open; the path's extension plays no part in the
    // choice.
    return m_templates.front()->OpenDocumentFile(&path);
}

void WinApp::OnFileNew() {
    if (m_templates.empty()) return;
    m_templates.front()->OpenDocumentFile(nullptr);
}

void WinApp::OnFileOpen() {
    std::string path;
    if (!DoPromptFileName(path, kOpenTitle, true, nullptr)) return;
    OpenDocumentFile(path);
}

bool WinApp::DoPromptFileName(std::string& path, int titleId, bool open, DocTemplate* docTemplate) {
    FileDialogRequest request;
    request.owner = m_mainFrame.get();
    request.save = !open;
    request.title = LoadString(titleId);
    // The path is both the suggested name and the result; a dialog that does not end in ok leaves
    // it unchanged.
    request.initialName = path;
    request.hideReadOnly = true;
    request.fileMustExist = open;
    request.pathMustExist = true;
    request.overwritePrompt = !open;
    DocTemplate* t = docTemplate;
    if (t == nullptr && !m_templates.empty()) t = m_templates.front().get();
    if (t != nullptr) {
        const std::string name = t->GetDocString(DocTemplate::kFilterName);
        std::string ext = t->GetDocString(DocTemplate::kFilterExt);
        if (!name.empty() && !ext.empty()) {
            // The pattern supplies its own dot, so a leading one is removed: "Text" with ".txt"
            // gives "Text|*.txt|", and the all-files entry follows.
            if (ext[0] == '.') ext.erase(0, 1);
            request.filter += name + "|*." + ext + "|";
            request.defaultExtension = ext;
        }
    }
    request.filter += LoadString(kAllFilesName) + "|*.*|";
    const FileDialogResult result = ShowFileDialog(request);
    if (!result.ok) return false;
    path = result.path;
    return true;
}

void WinApp::SetMainWnd(std::unique_ptr<MdiFrame> frame) {
    m_mainFrame = std::move(frame);
    SetMainWindow(m_mainFrame.get());
}

void WinApp::LoadRecentFileList(std::string section, std::string entryFormat, int size,
                                int displayLength) {
    m_recent = std::make_unique<RecentFileList>(std::move(section), std::move(entryFormat), size,
                                                displayLength);
    // The profile name must be set before this call, or the stored list is not read.
    if (!m_profileName.empty()) m_recent->ReadList(m_profileName);
}

void WinApp::AddToRecentFileList(const std::string& path) {
    if (m_recent) m_recent->Add(path);
}

void WinApp::RemoveFromRecentFileList(int index) {
    if (m_recent) m_recent->Remove(index);
}

void WinApp::WriteRecentFileList() {
    if (m_recent && !m_profileName.empty()) m_recent->WriteList(m_profileName);
}

bool WinApp::SaveAllModified() {
    for (Document* d : GetDocuments()) {
        // The first refusal ends the pass, and later documents are not asked.
        if (!d->SaveModified()) return false;
    }
    return true;
}

void WinApp::CloseAllDocuments() {
    // GetDocuments answers a fresh vector, so the loop does not walk the templates' own lists
    // while documents close.
    for (Document* d : GetDocuments()) d->OnCloseDocument();
}

void WinApp::OnIdle() {
    // If the work below runs an event loop of its own, that loop signals again before it waits;
    // the flag turns such a nested pass away.
    if (m_inIdle) return;
    m_inIdle = true;
    if (m_mainFrame != nullptr && m_mainFrame->IsWindow()) {
        m_mainFrame->UpdateMenuItems();
    }
    if (m_mainFrame != nullptr) m_mainFrame->DeleteRetired();
    for (auto& t : m_templates) t->DeleteRetired();
    m_inIdle = false;
}

// A null ui means carry the command out; otherwise the caller is asking about its state. The
// answer tells whether the command was taken here.
bool WinApp::OnCmdMsg(int id, CmdUI* ui) {
    if (id == cmd::kFileNew) {
        if (ui == nullptr) {
            WaitCursor wait;
            OnFileNew();
        }
        return true;
    }
    if (id == cmd::kFileOpen) {
        if (ui == nullptr) OnFileOpen();
        return true;
    }
    if (id >= cmd::kFileMruFirst && id <= cmd::kFileMruLast) {
        const int index = id - cmd::kFileMruFirst;
        // With two files listed, the third entry has index 2 and is disabled; carrying it out
        // answers false.
        if (!m_recent || index >= m_recent->GetCount()) {
            if (ui != nullptr) ui->Enable(false);
            return ui != nullptr;
        }
        if (ui == nullptr) {
            const std::string path = (*m_recent)[index];
            // A file that is gone leaves the list.
            if (OpenDocumentFile(path) == nullptr) RemoveFromRecentFileList(index);
        }
        return true;
    }
    if (id == cmd::kAppExit) {
        // Exit asks the main frame to close instead of quitting outright, so the frame's close
        // handling runs.
        if (ui == nullptr && m_mainFrame != nullptr) m_mainFrame->SendMessage(wm::kClose);
        return true;
    }
    return false;
}

}  // namespace pf
