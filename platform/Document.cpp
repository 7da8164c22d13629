/*
 * Opens, saves and closes documents while keeping their views and frames in step.
 * DocTemplate::OpenDocumentFile makes a document, enters it in the template's lists, gives it a
 * frame and a view, and only then lets it load; a refusal undoes these steps. Saving runs from
 * DoFileSave through DoSave to the overridable OnSaveDocument, and the close command asks
 * SaveModified first, so a failed save or a cancelled dialog stops the close. A document taken out
 * of the open ones moves to a retired list and lives until DeleteRetired runs.
 */
#include "platform/Document.h"

#include <algorithm>

#include "platform/Cursor.h"
#include "platform/FileSystem.h"
#include "platform/MdiFrame.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/View.h"
#include "platform/WinApp.h"

namespace pf {
namespace {
constexpr int kAskToSave = 61697;     // "Save changes to %1?"
constexpr int kUntitled = 61698;      // "Untitled"
constexpr int kSaveAsTitle = 61441;   // "Save As"
constexpr int kReadOnlyFile = 61699;  // "%1 is read-only, so it cannot be saved ..."

// "/home/plan.txt" gives "plan.txt"; a path without a slash comes back whole, and one that ends in
// a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

Document::Document() = default;

Document::~Document() {
    // Views die with their frames; a view outliving its document must not
    // reach back.
    for (View* v : m_views) v->m_document = nullptr;
}

bool Document::OnNewDocument() {
    // The empty path is what makes a later DoFileSave ask for a name.
    m_pathName.clear();
    m_modified = false;
    return true;
}

bool Document::OnOpenDocument(const std::string& path) {
    (void)path;
    // The base class reads nothing and does not record the path: OpenDocumentFile calls
    // SetPathName once this has answered true.
    m_modified = false;
    return true;
}

bool Document::OnSaveDocument(const std::string& path) {
    (void)path;
    m_modified = false;
    return true;
}

bool Document::DoSave(const std::string& path, bool replace) {
    std::string newName = path;
    if (newName.empty()) {
        newName = m_pathName;
        if (newName.empty() && replace) {
            // A document that has no file yet is offered under its title: "Plan2" with the
            // extension field ".txt" gives "Plan2.txt". For a copy (replace false) of such a
            // document the dialog starts with an empty name.
            newName = m_title;
            if (m_template != nullptr) newName += m_template->GetDocString(DocTemplate::kFilterExt);
        }
        WinApp* app = GetApp();
        if (app == nullptr || !app->DoPromptFileName(newName, kSaveAsTitle, false, m_template)) {
            return false;
        }
    }
    // A failed save must not take away a file the user had: only a file this
    // save created is removed again.
    const bool existed = PathExists(newName);
    WaitCursor wait;
    if (!OnSaveDocument(newName)) {
        // Only a name that came from the dialog is cleaned up; a path handed in by the caller is
        // left as it is.
        if (path.empty() && !existed && PathExists(newName)) DeleteFile(newName);
        return false;
    }
    // This also puts the path at the application's recent files, since addToRecent defaults to
    // true; a saved copy changes neither path nor title.
    if (replace) SetPathName(newName);
    return true;
}

bool Document::DoFileSave() {
    if (m_pathName.empty()) return DoSave({}, true);
    // A file that has vanished since it was opened passes this test and is written anew at its old
    // path.
    if (PathExists(m_pathName) && !IsWritable(m_pathName)) {
        // The file cannot be replaced where it is: the user is told why
        // before the save dialog asks for another place, rather than left
        // to wonder why Save asks for a name.
        WinApp* app = GetApp();
        MessageBox(app != nullptr ? app->GetMainWnd() : nullptr,
                   FormatString1(kReadOnlyFile, m_pathName), "", kMbOk | kMbIconExclamation);
        return DoSave({}, true);
    }
    // A document opened read-only (it was said when it opened) goes to
    // another name.
    if (IsReadOnly()) return DoSave({}, true);
    return DoSave(m_pathName, true);
}

bool Document::SaveModified() {
    if (!IsModified()) return true;
    std::string name = m_pathName.empty() ? m_title : FileNameOf(m_pathName);
    if (name.empty()) name = LoadString(kUntitled);
    const int answer =
        MessageBox(GetApp() != nullptr ? GetApp()->GetMainWnd() : nullptr,
                   FormatString1(kAskToSave, name), "", kMbYesNoCancel | kMbIconExclamation);
    if (answer == IDCANCEL) return false;
    // A save dialog cancelled here comes back as false, so the caller keeps the document open.
    if (answer == IDYES) return DoFileSave();
    return true;
}

bool Document::CanCloseFrame(MdiChild* frame) {
    // Another frame of the same document keeps it open: no question yet.
    for (View* v : m_views) {
        // With frames A and B on one document, closing A finds a view in B and asks nothing;
        // closing B afterwards finds no other frame and asks.
        if (v->GetParentFrame() != frame) return true;
    }
    return SaveModified();
}

void Document::OnCloseDocument() {
    // The frames are collected before the first one is destroyed, because destroying a frame can
    // change m_views; the search enters a frame with several views once.
    std::vector<MdiChild*> frames;
    for (View* v : m_views) {
        MdiChild* f = v->GetParentFrame();
        if (f != nullptr && std::find(frames.begin(), frames.end(), f) == frames.end()) {
            frames.push_back(f);
        }
    }
    for (MdiChild* f : frames) f->DestroyFrame();
    // A document without frames still leaves the list (nothing when the
    // last frame took it already).
    if (m_template != nullptr && m_views.empty()) m_template->RemoveDocument(this);
}

void Document::SetPathName(const std::string& path, bool addToRecent) {
    m_pathName = path;
    SetTitle(FileNameOf(path));
    if (addToRecent && GetApp() != nullptr) GetApp()->AddToRecentFileList(path);
}

void Document::SetTitle(std::string_view title) {
    m_title = std::string(title);
    // A frame that holds two views of the document is told twice, which merely refreshes its title
    // again.
    for (View* v : m_views) {
        if (v->GetParentFrame() != nullptr) v->GetParentFrame()->OnUpdateFrameTitle();
    }
}

void Document::AddView(View* view) {
    // A null view or one already in the list is ignored, so the list holds no duplicates and
    // UpdateAllViews tells a view once per change.
    if (view == nullptr || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    view->m_document = this;
}

void Document::RemoveView(View* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_document = nullptr;
}

void Document::UpdateAllViews(View* sender, LParam hint, void* hintObject) {
    // A view may close itself while it is told: walk a copy.
    const std::vector<View*> views = m_views;
    for (View* v : views) {
        // The second test skips a view that an earlier OnUpdate removed: its pointer is still in
        // the copy but may no longer be valid.
        if (v != sender && std::find(m_views.begin(), m_views.end(), v) != m_views.end()) {
            v->OnUpdate(sender, hint, hintObject);
        }
    }
}

WinApp* Document::GetApp() const {
    return m_template != nullptr ? m_template->GetApp() : nullptr;
}

bool Document::OnCmdMsg(int id, CmdUI* ui) {
    // With a ui object the caller asks about the command's state: the command is claimed by the
    // true result, but nothing is carried out.
    switch (id) {
        case cmd::kFileSave:
            if (ui == nullptr) DoFileSave();
            return true;
        case cmd::kFileSaveAs:
            if (ui == nullptr) DoSave({}, true);
            return true;
        case cmd::kFileClose:
            if (ui == nullptr && SaveModified()) OnCloseDocument();
            return true;
        default:
            return false;
    }
}

// ------------------------------------------------------------ DocTemplate

DocTemplate::DocTemplate(int resourceId, DocumentMaker document, FrameMaker frame, ViewMaker view)
    : m_resourceId(resourceId),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)) {}

DocTemplate::~DocTemplate() = default;

std::string DocTemplate::GetDocString(DocStringIndex index) const {
    const std::string all = LoadString(m_resourceId);
    size_t start = 0;
    // Skips one line feed per field: in "A\nB\nC\nD" index 2 moves start from 0 to 2 to 4, and the
    // text up to the next line feed is "C". A string with too few fields ends the search with an
    // empty result.
    for (int i = 0; i < index; ++i) {
        start = all.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const size_t end = all.find('\n', start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

Document* DocTemplate::FindDocument(std::string_view path) const {
    // Untitled documents have an empty path, so an empty search must not match the first of them.
    if (path.empty()) return nullptr;
    for (Document* d : m_documentOrder) {
        if (d->GetPathName() == path) return d;
    }
    return nullptr;
}

void DocTemplate::SetDefaultTitle(Document& document) {
    std::string base = GetDocString(kFileNewName);
    if (base.empty()) base = LoadString(kUntitled);
    // The counter belongs to the template and goes up before the document has accepted, so a
    // refused new document still uses up its number.
    document.SetTitle(base + std::to_string(++m_untitledCount));
}

MdiChild* DocTemplate::CreateNewFrame(Document& document) {
    if (m_app == nullptr || m_app->GetMainWnd() == nullptr) return nullptr;
    std::unique_ptr<MdiChild> frame = m_makeFrame();
    std::unique_ptr<View> view = m_makeView();
    if (!frame || !view) return nullptr;
    MdiChild* raw = frame.get();
    // The view passes to the frame here, and the frame passes to the main window only after Create
    // succeeded; on failure the unique_ptr deletes it.
    if (!raw->Create(*m_app->GetMainWnd(), document, this, std::move(view))) return nullptr;
    m_app->GetMainWnd()->AddChild(std::move(frame));
    return raw;
}

Document* DocTemplate::OpenDocumentFile(const std::string* path, bool makeVisible) {
    std::unique_ptr<Document> owned = m_makeDocument();
    if (!owned) return nullptr;
    Document* document = owned.get();
    // Set before the frame is made, since GetApp and the save dialog reach the application through
    // the template.
    document->m_template = this;
    m_documents.push_back(std::move(owned));
    m_documentOrder.push_back(document);

    MdiChild* frame = CreateNewFrame(*document);
    if (frame == nullptr) {
        RemoveDocument(document);
        return nullptr;
    }
    bool ok;
    if (path == nullptr) {
        SetDefaultTitle(*document);
        ok = document->OnNewDocument();
    } else {
        WaitCursor wait;
        ok = document->OnOpenDocument(*path);
        if (ok) document->SetPathName(*path, false);
    }
    if (!ok) {
        // A refused document leaves nothing behind.
        frame->DestroyFrame();
        // Harmless when destroying the frame already removed the document, because RemoveDocument
        // then finds it in neither list.
        RemoveDocument(document);
        return nullptr;
    }
    // The views get their first update after the data is loaded, not when they are created.
    frame->InitialUpdateFrame(makeVisible);
    return document;
}

void DocTemplate::RemoveDocument(Document* document) {
    auto order = std::find(m_documentOrder.begin(), m_documentOrder.end(), document);
    if (order != m_documentOrder.end()) m_documentOrder.erase(order);
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() == document) {
            // Ownership moves to the retired list before the erase, which would otherwise delete
            // the document at once. The iterator is invalid after the erase, so the loop must end
            // here.
            m_retired.push_back(std::move(*it));
            m_documents.erase(it);
            break;
        }
    }
}

void DocTemplate::DeleteRetired() {
    m_retired.clear();
}

}  // namespace pf
