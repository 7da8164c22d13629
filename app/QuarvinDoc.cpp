#include "app/QuarvinDoc.h"

#include <filesystem>

#include "MODEL/DllModule.h"
#include "MODEL/WfAppModel.h"
#include "app/GroupWindow.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinView.h"
#include "foundation/KelFile.h"
#include "foundation/VReport.h"
#include "platform/Cursor.h"
#include "platform/FileSystem.h"
#include "platform/MdiFrame.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"

namespace {
constexpr int kSaveAsTitle = 61441;      // "Save As"
constexpr int kSaveCopyAsTitle = 61444;  // "Save Copy As"
constexpr int kGenerateTitle = 1216;     // "Generate Application As:"
constexpr int kObjectFilesName = 1204;   // "Object Files"
constexpr int kObjectFilesExt = 1205;    // "zto"
constexpr int kGenerateNotWritten = 30401;
constexpr int kIsFolder = 29105;        // "%1 is a folder, not a map file."
constexpr int kIsPipe = 29106;          // "... a pipe ..."
constexpr int kIsDevice = 29107;        // "... a device ..."
constexpr int kIsNoFile = 29108;        // "... not a regular file ..."
constexpr int kInUse = 29109;           // "%1 is open in another window ..."
constexpr int kChangedOnDisk = 29110;   // "%1 was changed ... Replace it?"
constexpr int kSaveOverInUse = 29111;   // "... that map is open in another window"
constexpr int kNameTooLong = 29112;     // "The name %1 is too long ... %2 bytes"
constexpr int kUnfinishedSave = 29113;  // "A save of %1 that did not finish ... %2"
constexpr int kErrorCaption = 7002;     // "Error"
constexpr int kWarningCaption = 8020;   // "Warning"

// The text of the string with "%1" and "%2" replaced.
std::string Format2(int id, const std::string& first, const std::string& second) {
    std::string text = pf::FormatString1(id, first);
    const size_t at = text.find("%2");
    if (at != std::string::npos) text.replace(at, 2, second);
    return text;
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

CQuarvinDoc::CQuarvinDoc(CQuarvinApp& app) : m_app(app), m_model(app.GetModel()) {}

CQuarvinDoc::~CQuarvinDoc() {
    if (m_process && m_model != nullptr) m_model->RemoveProcess(m_process.get());
}

void CQuarvinDoc::SetModifiedFlag(int32_t modified) {
    pf::Document::SetModifiedFlag(modified != 0);
}

bool CQuarvinDoc::TooManyMapsOpen() const {
    // The view of this very document is made but not yet counted.
    if (m_app.OpenMapViewCount() < kMaxOpenMaps) return false;
    VReport::ReportError(m_app.GetMainWnd(), kTooManyMaps);
    return true;
}

bool CQuarvinDoc::OnNewDocument() {
    if (m_model == nullptr || TooManyMapsOpen()) return false;
    m_process.reset(m_model->NewProcess(this));
    return m_process != nullptr;
}

bool CQuarvinDoc::IsReadOnly() const {
    return m_process && m_process->GetReadOnly() != 0;
}

bool CQuarvinDoc::IsMapFileKind(const std::string& path) const {
    int message = 0;
    switch (pf::KindOf(path)) {
        case pf::PathKind::Missing:
        case pf::PathKind::File:
            return true;  // a missing file is the reader's to report
        case pf::PathKind::Folder:
            message = kIsFolder;
            break;
        case pf::PathKind::Pipe:
            message = kIsPipe;
            break;
        case pf::PathKind::Device:
            message = kIsDevice;
            break;
        case pf::PathKind::Socket:
        case pf::PathKind::Other:
            message = kIsNoFile;
            break;
    }
    pf::MessageBox(m_app.GetMainWnd(), pf::FormatString1(message, path),
                   pf::LoadString(kErrorCaption), pf::kMbOk | pf::kMbIconStop);
    return false;
}

bool CQuarvinDoc::TakeLeftovers(const std::string& path) {
    const KelFile::Leftovers left = KelFile::FindLeftovers(path.c_str());
    if (left.work.empty() && left.backups.empty()) return true;
    const std::string newer = KelFile::NewerWholeWork(left, path.c_str());
    if (!newer.empty()) {
        const int answer = pf::MessageBox(
            m_app.GetMainWnd(), Format2(kUnfinishedSave, path, NameOf(newer)),
            pf::LoadString(kWarningCaption), pf::kMbYesNoCancel | pf::kMbIconExclamation);
        // Cancel: nothing is opened and nothing removed, to be asked again.
        if (answer == pf::IDCANCEL) return false;
        if (answer == pf::IDYES) {
            // The save that was cut short is finished: its work file takes
            // the map's place, with the map's permissions.
            const std::string target = pf::ResolveLinks(path);
            pf::CopyPermissions(target, newer);
            if (pf::RenameFile(newer, target)) {
                m_claim.Take(path);
                KelFile::RemoveLeftovers(left, newer);
                return true;
            }
            // Not put in place: the copy stays for the next open.
            KelFile::RemoveLeftovers(left, newer);
            return true;
        }
    }
    // What is left is older than the map or not whole: the map holds the
    // newest whole content.
    KelFile::RemoveLeftovers(left);
    return true;
}

void CQuarvinDoc::TellInUse(const std::string& path) const {
    pf::MessageBox(m_app.GetMainWnd(), pf::FormatString1(kInUse, path),
                   pf::LoadString(kWarningCaption), pf::kMbOk | pf::kMbIconExclamation);
}

bool CQuarvinDoc::OnOpenDocument(const std::string& path) {
    if (m_model == nullptr || TooManyMapsOpen()) return false;
    if (!IsMapFileKind(path)) return false;
    // The map is claimed before it is read, so that of two windows opening
    // it at once one is told. Only the window that holds the map clears up
    // after an unfinished save of it: the other's save may be under way.
    const pf::FileLock::Claim claim = m_claim.Take(path);
    if (claim == pf::FileLock::Claim::Held && !TakeLeftovers(path)) {
        m_claim.Release();
        return false;
    }
    m_process.reset(m_model->OpenProcess(this, path.c_str(), 1));
    if (!m_process) {
        m_claim.Release();
        return false;
    }
    if (claim == pf::FileLock::Claim::InUse) {
        // Read-only: a save here would replace the other window's work.
        m_process->SetReadOnly(1);
        TellInUse(path);
    }
    // The map file's read has already written the recent files with this
    // map at the top; this puts it there in the File menu too (writing the
    // same list once more, not twice).
    m_app.AddToRecentFileList(path);
    return true;
}

bool CQuarvinDoc::CommitPendingEdits(bool honourRefusal) {
    if (GetViews().empty()) return true;
    pf::View* first = nullptr;
    for (pf::View* v : GetViews()) {
        if (dynamic_cast<CQuarvinView*>(v) != nullptr) {
            first = v;
            break;
        }
    }
    void* hintObject = nullptr;
    if (honourRefusal && first != nullptr && first->GetParentFrame() != nullptr) {
        hintObject = first->GetParentFrame()->GetActiveView();
    }
    if (honourRefusal) m_saveRefused = 0;
    UpdateAllViews(first, kCommitEdits, hintObject);
    return !honourRefusal || m_saveRefused == 0;
}

bool CQuarvinDoc::ChangedSinceOpened(const std::string& path) const {
    if (path != GetPathName() || m_claim.Identity().inode == 0) return false;
    // A file gone since is not overwritten by the save: no question.
    if (!pf::IsRegularFile(path)) return false;
    return !m_claim.PathUnchanged(path);
}

void CQuarvinDoc::ClaimSaved(const std::string& path) {
    if (m_claim.Take(path) == pf::FileLock::Claim::InUse) {
        // Another window took the file between the save and the claim.
        if (m_process) m_process->SetReadOnly(1);
        TellInUse(path);
        return;
    }
    // What earlier saves cut short left beside the map is older than the
    // map now.
    if (m_claim.IsHeld()) KelFile::RemoveLeftovers(KelFile::FindLeftovers(path.c_str()));
}

bool CQuarvinDoc::OnSaveDocument(const std::string& path) {
    if (!m_process) return false;
    if (pf::NameTooLong(path)) {
        pf::MessageBox(m_app.GetMainWnd(),
                       Format2(kNameTooLong, NameOf(path), std::to_string(pf::NameLimit(path))),
                       pf::LoadString(kErrorCaption), pf::kMbOk | pf::kMbIconStop);
        return false;
    }
    // The file of a map open in another window is that window's to save.
    if (pf::FileLock::ClaimedElsewhere(path, &m_claim)) {
        pf::MessageBox(m_app.GetMainWnd(), pf::FormatString1(kSaveOverInUse, path),
                       pf::LoadString(kErrorCaption), pf::kMbOk | pf::kMbIconStop);
        return false;
    }
    if (!CommitPendingEdits(true)) return false;
    m_process->GetPath() = path.c_str();
    m_process->SetNotYetSaved(0);
    m_process->SetCurrentOperation(WfBusProcess::kOperationMapFile);
    const int32_t saved =
        m_model->GetMapFile().Save(m_model, m_app.GetMainWnd(), m_process.get(), 0);
    m_process->EndLoadSave();
    if (saved != 0) {
        WfAppModel::TellNotRecent(m_app.GetMainWnd(), m_process->GetPath().GetText());
        m_app.AddToRecentFileList(m_process->GetPath().GetText());
        m_app.WriteRecentFileList();
    }
    return saved != 0;
}

std::string CQuarvinDoc::ProposedName(const std::string& title, const std::string& extension) {
    std::string name = title.substr(0, 8);
    const size_t stop = name.find_first_of(" #%;/\\");
    if (stop != std::string::npos) name.erase(stop);
    return name + extension;
}

bool CQuarvinDoc::DoSave(const std::string& path, bool replace) {
    std::string newName = path;
    if (newName.empty()) {
        newName = GetPathName();
        if (newName.empty() && replace) {
            const std::string ext =
                GetDocTemplate() != nullptr
                    ? GetDocTemplate()->GetDocString(pf::DocTemplate::kFilterExt)
                    : std::string(".ZTM");
            newName = ProposedName(GetTitle(), ext);
            // A map never saved goes where the user keeps maps, not where
            // the program happened to start.
            if (m_process && m_model != nullptr) {
                std::string folder = m_model->GetMapFile().DefaultFolder(m_process.get());
                if (!folder.empty() && folder.back() != '/') folder += '/';
                newName = folder + newName;
            }
        }
        if (!m_app.DoPromptFileName(newName, replace ? kSaveAsTitle : kSaveCopyAsTitle, false,
                                    GetDocTemplate())) {
            return false;
        }
    }
    // The map's own file written or replaced by someone else since it was
    // opened here: Yes replaces it all the same, No saves this map under
    // another name (both versions are kept), Cancel saves nothing.
    if (ChangedSinceOpened(newName)) {
        const int answer = pf::MessageBox(
            m_app.GetMainWnd(), pf::FormatString1(kChangedOnDisk, newName),
            pf::LoadString(kWarningCaption), pf::kMbYesNoCancel | pf::kMbIconExclamation);
        if (answer == pf::IDCANCEL) return false;
        if (answer == pf::IDNO) {
            std::string other = newName;
            if (!m_app.DoPromptFileName(other, replace ? kSaveAsTitle : kSaveCopyAsTitle, false,
                                        GetDocTemplate()))
                return false;
            return DoSave(other, replace);
        }
    }
    // A failed save-as removes only a file this save created: the file the
    // user chose to overwrite, or the map itself, stays as it was.
    const bool existed = pf::PathExists(newName);
    const bool ownFile = !GetPathName().empty() && newName == GetPathName();
    pf::WaitCursor wait;
    if (!OnSaveDocument(newName)) {
        if (path.empty() && !existed && pf::PathExists(newName)) pf::DeleteFile(newName);
        // The failed save left the map's file as it was, but its backup's
        // second name, made and removed again, moved the file's change time:
        // that is no change by someone else.
        if (ownFile && m_claim.IsSameFile(newName)) m_claim.Refresh();
        return false;
    }
    // The save may have changed the name (an object-file extension).
    const std::string saved = m_process->GetPath().GetText();
    if (replace) SetPathName(saved);
    if (replace || ownFile) ClaimSaved(saved);
    return true;
}

int CQuarvinDoc::Generate() {
    if (!m_process) return 0;
    CommitPendingEdits(false);
    if (m_process->PrepareGenerate()) return 0;  // errors: the caller shows them

    // The object file goes beside the map under the map's name; a map never
    // saved proposes its process's name in the folder of the user's maps.
    std::string target;
    if (m_process->GetNotYetSaved() == 0) {
        VPathString proposed(m_process->GetPath());
        proposed.SetExtension("zto");
        target = proposed.GetText();
    } else {
        target = m_model->GetMapFile().DefaultPath(m_process.get(), "zto");
    }
    if (!m_app.PromptFileName(target, kGenerateTitle, false, {kObjectFilesName},
                              {kObjectFilesExt})) {
        return 1;
    }

    pf::WaitCursor wait;
    const VPathString remembered(m_process->GetPath());
    const int32_t wasModified = m_process->IsModified();
    m_process->GetPath() = target.c_str();
    m_process->SetNotYetSaved(0);
    m_process->SetCurrentOperation(WfBusProcess::kOperationObjectFile);
    const int32_t saved =
        m_model->GetMapFile().Save(m_model, m_app.GetMainWnd(), m_process.get(), 0);
    m_process->GetPath() = remembered;
    m_process->EndLoadSave();
    // The object file is not the map: a map with unsaved changes keeps them
    // marked.
    if (wasModified != 0 && m_process->IsModified() == 0) m_process->SetModified(1, 0);
    if (saved == 0) {
        // The generator would work on a file that is not there: stop here.
        pf::MessageBox(m_app.GetMainWnd(), pf::FormatString1(kGenerateNotWritten, target), "",
                       pf::kMbOk | pf::kMbIconExclamation);
        return 0;
    }
    if (FormsGenDll* generator = m_model->GetFormsGenerator()) {
        // The generator writes its forms beside the object file.
        generator->Generate(m_app.GetMainWnd(), m_process.get(),
                            std::filesystem::path(target).parent_path().string());
    }
    return 1;
}

bool CQuarvinDoc::CanCloseFrame(pf::MdiChild* frame) {
    for (pf::View* view : GetViews()) {
        pf::MdiChild* other = view->GetParentFrame();
        if (other != frame && dynamic_cast<GroupFrame*>(other) == nullptr) return true;
    }
    return SaveModified();
}
