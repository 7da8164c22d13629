#include "app/QuarvinDoc.h"

#include <filesystem>

#include "MODEL/DllModule.h"
#include "MODEL/WfAppModel.h"
#include "app/GroupWindow.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinView.h"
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

bool CQuarvinDoc::OnOpenDocument(const std::string& path) {
    if (m_model == nullptr || TooManyMapsOpen()) return false;
    m_process.reset(m_model->OpenProcess(this, path.c_str(), 1));
    if (!m_process) return false;
    m_app.AddToRecentFileList(path);
    m_app.WriteRecentFileList();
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

bool CQuarvinDoc::OnSaveDocument(const std::string& path) {
    if (!m_process) return false;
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
    // A failed save-as removes only a file this save created: the file the
    // user chose to overwrite, or the map itself, stays as it was.
    const bool existed = pf::PathExists(newName);
    pf::WaitCursor wait;
    if (!OnSaveDocument(newName)) {
        if (path.empty() && !existed && pf::PathExists(newName)) pf::DeleteFile(newName);
        return false;
    }
    if (replace) {
        // The save may have changed the name (an object-file extension).
        const std::string saved = m_process->GetPath().GetText();
        SetPathName(saved);
    }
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
