#pragma once
// Documents and their templates. A document holds the data of one open file
// and the views that show it; a document template makes the document, its
// child frame and its first view together, and keeps the open documents of
// its kind. The template's document string (seven fields separated by line
// feeds: window title, document name, new-file base name, filter name,
// extension, file type id, file type name) names what its files are.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CmdTarget.h"
#include "platform/Message.h"

namespace pf {

class DocTemplate;
class MdiChild;
class MdiFrame;
class View;
class WinApp;

class Document : public CmdTarget {
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // A new, empty document: true when it may be shown.
    virtual bool OnNewDocument();
    // Reads the file: true when it may be shown.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the file: true when it was written.
    virtual bool OnSaveDocument(const std::string& path);
    // Save (replace set: the document takes the new name) or save a copy;
    // an empty path asks for one with the save dialog.
    virtual bool DoSave(const std::string& path, bool replace = true);
    // File Save: to the document's own file, or Save As when it has none
    // or the document is read-only; a file that does not allow writing is
    // named in a message first, then Save As asks for another name or
    // folder.
    bool DoFileSave();
    // True when the document may not be saved to its own file (false here).
    virtual bool IsReadOnly() const { return false; }
    // Asks "Save changes to <title>?" when the document is modified: Yes
    // saves (false when that fails), No goes on, Cancel answers false.
    virtual bool SaveModified();
    // True when the frame may close: the document's last frame asks to save.
    virtual bool CanCloseFrame(MdiChild* frame);
    // Closes every frame of the document; the document is deleted with the
    // last one.
    virtual void OnCloseDocument();

    bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    const std::string& GetPathName() const { return m_pathName; }
    // Sets the path and the title (the file name); adds the path to the
    // application's recent files when asked.
    virtual void SetPathName(const std::string& path, bool addToRecent = true);
    const std::string& GetTitle() const { return m_title; }
    virtual void SetTitle(std::string_view title);

    // Views, in the order they were added.
    const std::vector<View*>& GetViews() const { return m_views; }
    void AddView(View* view);
    void RemoveView(View* view);
    // Tells every view but `sender` of a change (View::OnUpdate), at once.
    void UpdateAllViews(View* sender, LParam hint = 0, void* hintObject = nullptr);

    DocTemplate* GetDocTemplate() const { return m_template; }
    // The application of the document's template (null outside one).
    WinApp* GetApp() const;

    // File Save, Save As and Close.
    bool OnCmdMsg(int id, CmdUI* ui) override;

private:
    friend class DocTemplate;
    DocTemplate* m_template = nullptr;
    std::vector<View*> m_views;
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
};

class DocTemplate {
public:
    using DocumentMaker = std::function<std::unique_ptr<Document>()>;
    using FrameMaker = std::function<std::unique_ptr<MdiChild>()>;
    using ViewMaker = std::function<std::unique_ptr<View>()>;

    enum DocStringIndex {
        kWindowTitle = 0,
        kDocName,
        kFileNewName,
        kFilterName,
        kFilterExt,
        kRegFileTypeId,
        kRegFileTypeName
    };

    // resourceId: the document string, the menu and the accelerators of
    // documents of this kind.
    DocTemplate(int resourceId, DocumentMaker document, FrameMaker frame, ViewMaker view);
    ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    int GetResourceId() const { return m_resourceId; }
    // One field of the document string (empty when it has none).
    std::string GetDocString(DocStringIndex index) const;

    // Makes a document with its frame and view; a new document without a
    // path, else the file read. Null when the document refused (it and its
    // frame are gone again).
    Document* OpenDocumentFile(const std::string* path, bool makeVisible = true);

    const std::vector<Document*>& GetDocuments() const { return m_documentOrder; }
    int GetDocumentCount() const { return static_cast<int>(m_documentOrder.size()); }
    // The document of that path (exact bytes), or null.
    Document* FindDocument(std::string_view path) const;

    // Takes the document out of the open ones; it is deleted once the
    // current message is handled (its own code may still be running).
    void RemoveDocument(Document* document);
    // A frame and a view for a document already open.
    MdiChild* CreateNewFrame(Document& document);

    WinApp* GetApp() const { return m_app; }
    // Deletes the documents removed earlier.
    void DeleteRetired();

private:
    friend class WinApp;
    void SetDefaultTitle(Document& document);

    int m_resourceId;
    DocumentMaker m_makeDocument;
    FrameMaker m_makeFrame;
    ViewMaker m_makeView;
    WinApp* m_app = nullptr;
    int m_untitledCount = 0;
    std::vector<std::unique_ptr<Document>> m_documents;
    std::vector<Document*> m_documentOrder;
    std::vector<std::unique_ptr<Document>> m_retired;
};

}  // namespace pf
