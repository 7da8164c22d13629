#pragma once
// The application object of a document program: starts it (InitInstance),
// runs the message loop with its idle pass (the update-UI handlers of the
// menu items), ends it (ExitInstance). It keeps the document templates, the
// main frame, the settings file the framework's own settings go to, the
// recent-file list and the command line.
//
// The program makes one such object; everything of the framework that needs
// it (documents, frames) reaches it through the template or frame it belongs
// to, never through a global.
#include <memory>
#include <string>
#include <vector>

#include "platform/CmdTarget.h"
#include "platform/Document.h"
#include "platform/MdiFrame.h"
#include "platform/RecentFileList.h"

namespace pf {

class WinApp : public CmdTarget {
public:
    WinApp();
    ~WinApp() override;
    WinApp(const WinApp&) = delete;
    WinApp& operator=(const WinApp&) = delete;

    // The start: true when the program may run.
    virtual bool InitInstance();
    // The end: the exit code.
    virtual int ExitInstance();
    // InitInstance, the message loop, ExitInstance; answers the exit code.
    // A failed start runs ExitInstance and answers its code.
    int Run();
    // Ends the message loop.
    void Quit();

    // The command line: the program's arguments after its name, joined by
    // one blank (a path with blanks arrives whole, as the user typed it).
    void SetCommandLine(int argc, char** argv);
    // The command line the arguments make: joined by single blanks, in the
    // model's spelling of names (Windows-1252 with name escapes, Text.h),
    // so a map named in any characters opens.
    static std::string CommandLineOf(int argc, char** argv);
    void SetCommandLine(std::string text) { m_commandLine = std::move(text); }
    const std::string& GetCommandLine() const { return m_commandLine; }

    void AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    const std::vector<std::unique_ptr<DocTemplate>>& GetDocTemplates() const { return m_templates; }
    // Every open document of every template.
    std::vector<Document*> GetDocuments() const;
    // Opens the file through the first template (activates it when it is
    // open already); null when it was not opened.
    virtual Document* OpenDocumentFile(const std::string& path);
    // File New: a new document of the first template.
    virtual void OnFileNew();
    // File Open with the framework's file dialog.
    virtual void OnFileOpen();
    // The framework's own open or save dialog, filtered by the template's
    // document string; true on OK with the path chosen.
    virtual bool DoPromptFileName(std::string& path, int titleId, bool open,
                                  DocTemplate* docTemplate);

    void SetMainWnd(std::unique_ptr<MdiFrame> frame);
    MdiFrame* GetMainWnd() const { return m_mainFrame.get(); }

    // The settings file of the framework's own settings (recent files).
    void SetProfileName(std::string path) { m_profileName = std::move(path); }
    const std::string& GetProfileName() const { return m_profileName; }

    // Makes the recent-file list and reads it from the settings file.
    void LoadRecentFileList(std::string section, std::string entryFormat, int size,
                            int displayLength);
    RecentFileList* GetRecentFileList() const { return m_recent.get(); }
    virtual void AddToRecentFileList(const std::string& path);
    // A recent file that could not be opened leaves the list.
    virtual void RemoveFromRecentFileList(int index);
    virtual void WriteRecentFileList();

    // Asks every modified document to save; false when the user cancelled.
    bool SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments();

    // The idle pass: runs the update handlers of the menu items and lets go
    // of closed frames and documents. The message loop runs it whenever it
    // has nothing else to do.
    virtual void OnIdle();
    // The program became the active one (true) or another program did
    // (false); Run connects it to the system's notice.
    virtual void OnActivateApp(bool active) { (void)active; }

    // New, Open, the recent files, Exit.
    bool OnCmdMsg(int id, CmdUI* ui) override;

private:
    std::string m_commandLine;
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    std::unique_ptr<MdiFrame> m_mainFrame;
    std::string m_profileName;
    std::unique_ptr<RecentFileList> m_recent;
    bool m_inIdle = false;
    void* m_idleConnection = nullptr;
    void* m_activeConnection = nullptr;
};

}  // namespace pf
