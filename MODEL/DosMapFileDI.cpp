#include "MODEL/DosMapFileDI.h"

#include <memory>
#include <optional>
#include <string>

#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfExtFunction.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VReport.h"
#include "foundation/VString.h"
#include "foundation/VYesNo.h"
#include "platform/Cursor.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"

QUARVIN_IMPLEMENT_CLASS(DosMapFileDI, VObject)

namespace {

constexpr int32_t kStrMapFilter = 1039;
constexpr int32_t kStrOpenTitle = 7030;
constexpr int32_t kStrSaveTitle = 7031;
constexpr int32_t kStrNotFound = 4007;
constexpr int32_t kStrUnreadable = 4008;
constexpr int32_t kStrNewerVersion = 8025;
constexpr int32_t kStrPelloryFile = 8023;
constexpr int32_t kStrWarning = 8020;
constexpr int32_t kStrOverwritePellory = 2062;
constexpr int32_t kStrObjectExtension = 328;
constexpr int32_t kStrObjectExtensionEnd = 329;
constexpr int32_t kStrMapExtension = 1033;
constexpr int32_t kStrPelloryExtension = 1034;
constexpr int32_t kStrObjectExtensionName = 1205;
constexpr int32_t kStrWriteError = 22131;
constexpr int32_t kStrFolderNotWritable = 29101;
constexpr int32_t kStrNoFolder = 29102;
constexpr int32_t kStrDamagedMap = 29103;
constexpr int32_t kStrErrorCaption = 7002;

// Answers of VYesNo.
constexpr int32_t kYes = 1;
constexpr int32_t kNo = 2;

bool IsReadable(const char* path) {
    pf::BinaryFile file;
    if (!file.Open(path, pf::BinaryFile::Mode::ReadShared)) return false;
    file.Close();
    return true;
}

// The message of a save that failed: a missing folder or one that does not
// allow writing is named as the cause; anything else is the disk or the
// drive.
void ReportWriteFailure(pf::Window* parent, const KelFile& container) {
    VString folder;
    container.WriteTarget().GetDirectory(folder);
    if (folder.IsEmpty()) folder = ".";
    int32_t cause = 0;
    if (!pf::IsDirectory(folder.GetText()))
        cause = kStrNoFolder;
    else if (!pf::IsFolderWritable(folder.GetText()))
        cause = kStrFolderNotWritable;
    if (cause == 0) {
        VReport::ReportError(parent, kStrWriteError);
        return;
    }
    VString text;
    text.Format(LoadedString(cause).GetText(), folder.GetText());
    VReport::ReportTextWithCaption(LoadedString(kStrErrorCaption).GetText(), parent,
                                   text.GetText());
}

// Puts the map's path at the top of the recent files. The settings file
// keeps one value per line, so a path with a line break cannot be kept
// there: the user is told, instead of the map quietly missing from the list.
void AddRecent(WfAppModel* model, pf::Window* parent, const char* path) {
    if (!WfAppModel::TellNotRecent(parent, path)) model->AddRecentFile(path);
}

// Whether the process record holds what is read only on the program's own
// thread: components of outside libraries (their code runs as they load),
// stored pictures (made for the screen's depth), and workflows with
// participants of the older form (a role that does not fit is told in a
// message). Only the tags are looked at: nothing of the read tree is made
// and no cursor moves.
bool NeedsProgramThread(StorageSeq* record) {
    constexpr int32_t kStoredPictures = 5705;
    constexpr int32_t kOldParticipants[] = {3702, 3705, 4770};
    int16_t type = 0;
    int32_t tag = 0;
    for (int32_t i = 0; record->GetTypeAndTag(i, type, tag); ++i) {
        if (tag == WfEmbedded::kSeqId || tag == WfExtFunction::kSeqId) return true;
    }
    // Every map holds the list of its pictures, most of them empty.
    VOrdCollect pictures;
    record->GetAll(pictures, kStoredPictures);
    for (int32_t p = 0; p < pictures.GetCount(); ++p) {
        auto* list = dynamic_cast<StorageSeq*>(pictures.At(p));
        if (list != nullptr && list->GetCount() > 0) return true;
    }
    VOrdCollect workflows;
    record->GetAll(workflows, WfComponent::kWorkflowSeqId);
    for (int32_t w = 0; w < workflows.GetCount(); ++w) {
        auto* workflow = dynamic_cast<StorageSeq*>(workflows.At(w));
        if (workflow == nullptr) continue;
        for (int32_t i = 0; workflow->GetTypeAndTag(i, type, tag); ++i) {
            for (int32_t old : kOldParticipants)
                if (tag == old) return true;
        }
    }
    return false;
}

}  // namespace

DosMapFileDI::RecordRead DosMapFileDI::ReadRecordUnder(
    const std::function<WfBusProcess*()>& processToLoad, const char* path, int32_t mode, bool aside,
    std::optional<pf::WaitCursor>* wait) {
    RecordRead read;
    if (path == nullptr) return read;
    KelFile container(path, mode);
    container.Open(0);
    if (container.GetError() != 0 || (!container.IsBinaryFile() && !container.IsTextFile())) {
        container.Close();
        return read;
    }
    if (wait != nullptr) wait->emplace();
    read.state = RecordRead::kNoRecord;
    StorageSeq* root = container.GetSequence();
    VOrdCollect records;
    if (root != nullptr) root->GetAll(records, kTagProcess);
    if (records.GetCount() > 0) {
        auto* record = dynamic_cast<StorageSeq*>(records.At(0));
        if (aside && (StorageSeq::LoadVersion < StorageSeq::kConversionVersion ||
                      (record != nullptr && NeedsProgramThread(record)))) {
            read.state = RecordRead::kLeftToOpen;
        } else if (WfBusProcess* process = processToLoad(); process == nullptr) {
            read.state = RecordRead::kLeftToOpen;
        } else {
            process->SetCurrentOperation(WfBusProcess::kOperationMapFile);
            UntakenItemsScope untaken;
            process->Load(record);
            process->EndLoadSave();
            read.state = RecordRead::kLoaded;
            read.skipped = root->GetSkippedItemCount() + untaken.Count();
        }
    }
    container.Close();
    return read;
}

DosMapFileDI::~DosMapFileDI() = default;

int32_t DosMapFileDI::Free() {
    delete this;
    return 1;
}

// ------------------------------------------------------------------- open

int32_t DosMapFileDI::Open(WfAppModel* model, pf::Window* parent, WfBusProcess* process,
                           const char* path, int32_t updateRecent, const RecordRead* early) {
    if (process == nullptr) return kFailed;
    std::unique_ptr<VPathString> asked;
    if (path == nullptr) {
        const VString filter = LoadedString(kStrMapFilter);
        const VString title = LoadedString(kStrOpenTitle);
        asked = AskOpenPath(parent, filter.GetText(), title.GetText());
        if (asked == nullptr) return kFailed;
        path = asked->GetText();
    }
    const VPathString file(path);
    const bool update = updateRecent != 0 && model != nullptr;
    if (!file.Exists() || !file.IsFile()) {
        if (update) model->RemoveRecentFile(path);
        VString message;
        message.Format(LoadedString(kStrNotFound).GetText(), path);
        pf::MessageBox(parent, message.Str(), "", pf::kMbOk | pf::kMbIconInformation);
        return kFailed;
    }
    if (!IsReadable(path)) {
        if (update) model->RemoveRecentFile(path);
        VString message;
        message.Format(LoadedString(kStrUnreadable).GetText(), path);
        pf::MessageBox(parent, message.Str(), "", pf::kMbOk | pf::kMbIconInformation);
        return kFailed;
    }
    int32_t answer = kFailed;
    if (early != nullptr) {
        std::optional<pf::WaitCursor> wait;
        if (early->state != RecordRead::kNotRecognised) wait.emplace();
        answer = FinishRead(parent, process, path, *early);
    } else {
        answer = Read(parent, process, path, KelFile::kRead);
    }
    if (update) {
        if (answer == kRead) AddRecent(model, parent, path);
        if (answer == kFailed) model->RemoveRecentFile(path);
    }
    return answer;
}

int32_t DosMapFileDI::Read(pf::Window* parent, WfBusProcess* process, const char* path,
                           int32_t mode) {
    if (process == nullptr || path == nullptr) return kFailed;
    // A container of ours is read under the wait cursor, and its
    // questions and messages are asked under it too.
    std::optional<pf::WaitCursor> wait;
    const RecordRead read =
        ReadRecordUnder([process] { return process; }, path, mode, false, &wait);
    return FinishRead(parent, process, path, read);
}

DosMapFileDI::RecordRead DosMapFileDI::ReadRecord(WfBusProcess* process, const char* path,
                                                  int32_t mode, bool aside) {
    if (process == nullptr) return RecordRead();
    return ReadRecordUnder([process] { return process; }, path, mode, aside, nullptr);
}

DosMapFileDI::RecordRead DosMapFileDI::ReadRecord(
    const std::function<WfBusProcess*()>& processToLoad, const char* path, int32_t mode,
    bool aside) {
    return ReadRecordUnder(processToLoad, path, mode, aside, nullptr);
}

int32_t DosMapFileDI::FinishRead(pf::Window* parent, WfBusProcess* process, const char* path,
                                 const RecordRead& read) {
    if (read.state != RecordRead::kLoaded) return kFailed;
    const uint16_t magic = process->GetMagic();
    if (magic != WfBusProcess::kMagicMap && magic != WfBusProcess::kMagicPellory) {
        // A file of another family is not taken for a map: restamping it on
        // the next save would pass it off as one of ours.
        return kFailed;
    }
    if (CheckVersion(parent, process) == 0) return kDeclined;
    const uint16_t fileVersion = process->GetVersion();
    process->GetPath().Assign(path);
    process->SetMagic(WfBusProcess::kMagicMap);
    process->SetVersion(WfBusProcess::kEditorVersion);
    if (!VPathString(path).CheckAccess(2)) process->SetReadOnly(1);
    // A file of this version holds only items this version writes: any it
    // could not read, and any of the process record under a tag no reader
    // takes (a record whose tag was damaged), at the top or in a list
    // further down, is damage. The map opens read-only, so the user decides
    // before a save makes the loss permanent.
    const uint32_t skipped = read.skipped + process->GetUntakenItemCount();
    if (skipped > 0 && fileVersion <= WfBusProcess::kEditorVersion) {
        process->SetReadOnly(1);
        VString text;
        text.Format(LoadedString(kStrDamagedMap).GetText(), static_cast<int>(skipped));
        VReport::ReportTextWithCaption(LoadedString(kStrWarning).GetText(), parent, text.GetText());
    }
    return kRead;
}

int32_t DosMapFileDI::CheckVersion(pf::Window* parent, WfBusProcess* process) {
    if (process == nullptr) return 0;
    const uint16_t magic = process->GetMagic();
    const VString caption = LoadedString(kStrWarning);
    if (magic == WfBusProcess::kMagicMap) {
        if (process->GetVersion() <= WfBusProcess::kEditorVersion) return 1;
        const VString question = LoadedString(kStrNewerVersion);
        return VYesNo::AskWarning(false, kYes, caption.GetText(), parent, "%s",
                                  question.GetText()) == kYes
                   ? 1
                   : 0;
    }
    if (magic == WfBusProcess::kMagicPellory) {
        const VString question = LoadedString(kStrPelloryFile);
        return VYesNo::AskWarning(false, kYes, caption.GetText(), parent, "%s",
                                  question.GetText()) == kYes
                   ? 1
                   : 0;
    }
    // Any other family is refused.
    return 0;
}

// ------------------------------------------------------------------- save

int32_t DosMapFileDI::Save(WfAppModel* model, pf::Window* parent, WfBusProcess* process,
                           int32_t updateRecent) {
    if (process == nullptr) return 0;
    VPathString& path = process->GetPath();
    const VPathString oldPath(path);
    const bool generating = process->GetCurrentOperation() == WfBusProcess::kOperationObjectFile;
    int32_t pathClass = ClassifyPath(path);
    bool askedSaveAs = false;
    if (pathClass == kPelloryPath) {
        const VString caption = LoadedString(kStrSaveTitle);
        const int32_t answer =
            VYesNo::AskQuestion(true, kNo, caption.GetText(), parent,
                                LoadedString(kStrOverwritePellory).GetText(), path.GetText());
        if (answer == 0) return 0;
        if (answer != kYes) {
            // No: the map goes to another file of the user's choice, and the
            // question is not asked again for it.
            const VString filter = LoadedString(kStrMapFilter);
            const VString extension = LoadedString(kStrMapExtension);
            std::unique_ptr<VPathString> chosen =
                AskSavePath(parent, path, filter.GetText(), caption.GetText(), extension.GetText());
            if (chosen == nullptr) return 0;
            path.Assign(chosen->GetText());
            askedSaveAs = true;
            pathClass = ClassifyPath(path);
        }
    }
    if (pathClass == kObjectPath && !generating) {
        VString question = LoadedString(kStrObjectExtension);
        question.Append(LoadedString(kStrObjectExtensionEnd));
        if (VYesNo::AskQuestion(false, kYes, nullptr, parent, "%s", question.GetText()) == kYes) {
            path.SetExtension(LoadedString(kStrMapExtension).GetText());
        }
    }
    const int32_t written = WriteFile(model, parent, process, updateRecent);
    if (written != 1 && askedSaveAs) path.Assign(oldPath.GetText());
    return written;
}

int32_t DosMapFileDI::WriteFile(WfAppModel* model, pf::Window* parent, WfBusProcess* process,
                                int32_t updateRecent) {
    const VPathString path(process->GetPath());
    const bool update = updateRecent != 0 && model != nullptr;
    const bool generating = process->GetCurrentOperation() == WfBusProcess::kOperationObjectFile;
    auto* container = new KelFile(path.GetText(), KelFile::kWrite);
    container->Open(0);
    if (container->GetError() != 0) {
        ReportWriteFailure(parent, *container);
        if (update) model->RemoveRecentFile(path.GetText());
        delete container;
        return 0;
    }
    bool ok = false;
    {
        pf::WaitCursor wait;
        StorageSeq* root = container->GetSequence();
        if (root != nullptr) {
            process->SetMagic(WfBusProcess::kMagicMap);
            process->SetVersion(WfBusProcess::kEditorVersion);
            root->PutShort(generating ? kObjectFileKind : kMapFileKind, kTagFileKind);
            const int32_t saveKind =
                generating ? WfBusProcess::kOperationObjectFile : WfBusProcess::kOperationMapFile;
            for (int32_t i = 0; i < process->GetComponentCount(); ++i) {
                if (auto* node = dynamic_cast<WfEmbedded*>(process->GetComponentAt(i)))
                    node->SetSaveKind(saveKind);
            }
            root->PutObjectOne(process);
            // The second blocks of the component libraries follow the
            // process, each a sequence of its own; the root takes them over,
            // so they go with it once written.
            for (int32_t i = 0; i < process->GetComponentCount(); ++i) {
                auto* node = dynamic_cast<WfEmbedded*>(process->GetComponentAt(i));
                if (node == nullptr || node->GetExtraSequence() == nullptr) continue;
                StorageSeq* extra = node->TakeExtraSequence().release();
                extra->SetContext(container);
                root->PutSeq(extra, kTagProcess);
            }
            ok = container->Write() >= 0;
        }
        container->Close();
        // The old file is replaced only by a work file written whole; a
        // replacement that fails is a failed save as well.
        ok = ok && container->Commit(1) == 1;
        if (!ok) container->Commit(0);
    }
    if (ok) {
        if (update) AddRecent(model, parent, path.GetText());
        process->SetNotYetSaved(0);
        process->SetReadOnly(0);
        if (!generating) process->SetModified(0, 0);
        // The next file dialog starts beside the map just saved (the
        // program's own folder is no place for the user's files).
        VString folder;
        if (process->GetCurrentOperation() != WfBusProcess::kOperationObjectFile &&
            path.GetDirectory(folder))
            RememberPath(folder.GetText());
    } else {
        if (update) model->RemoveRecentFile(path.GetText());
        ReportWriteFailure(parent, *container);
    }
    delete container;
    return ok ? 1 : 0;
}

// ------------------------------------------------------------- paths

int32_t DosMapFileDI::ClassifyPath(const VPathString& path) const {
    VString extension;
    if (!path.GetExtension(extension)) return kOtherPath;
    if (EqualNoCase(extension.Str(), LoadedString(kStrPelloryExtension).Str())) return kPelloryPath;
    if (EqualNoCase(extension.Str(), LoadedString(kStrObjectExtensionName).Str()))
        return kObjectPath;
    return kOtherPath;
}

std::unique_ptr<VPathString> DosMapFileDI::AskOpenPath(pf::Window* parent, const char* filter,
                                                       const char* title) {
    pf::FileDialogRequest request;
    request.owner = parent;
    request.save = false;
    request.title = title != nullptr ? title : "";
    request.filter = filter != nullptr ? filter : "";
    request.filterIndex = 1;
    request.initialFolder = StartFolder();
    request.fileMustExist = true;
    request.pathMustExist = true;
    request.hideReadOnly = true;
    const pf::FileDialogResult result = pf::ShowFileDialog(request);
    if (!result.ok || result.path.empty()) return nullptr;
    return std::make_unique<VPathString>(result.path);
}

std::unique_ptr<VPathString> DosMapFileDI::AskSavePath(pf::Window* parent, const VPathString& path,
                                                       const char* filter, const char* title,
                                                       const char* defaultExtension) {
    pf::FileDialogRequest request;
    request.owner = parent;
    request.save = true;
    request.title = title != nullptr ? title : "";
    request.filter = filter != nullptr ? filter : "";
    request.filterIndex = 1;
    request.defaultExtension = defaultExtension != nullptr ? defaultExtension : "";
    request.initialFolder = StartFolder();
    request.initialName = path.Str();
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    const pf::FileDialogResult result = pf::ShowFileDialog(request);
    if (!result.ok || result.path.empty()) return nullptr;
    return std::make_unique<VPathString>(result.path);
}

std::string DosMapFileDI::StartFolder() const {
    if (!m_lastDirectory.IsEmpty() && pf::IsDirectory(m_lastDirectory.Str()))
        return m_lastDirectory.Str();
    return pf::CurrentDirectory();
}

std::string DosMapFileDI::DefaultFolder(const WfBusProcess* process) const {
    if (process != nullptr && process->GetNotYetSaved() == 0) {
        VString folder;
        if (const_cast<WfBusProcess*>(process)->GetPath().GetDirectory(folder) &&
            !folder.IsEmpty() && pf::IsDirectory(folder.Str()))
            return folder.Str();
    }
    if (!m_lastDirectory.IsEmpty() && pf::IsDirectory(m_lastDirectory.Str()))
        return m_lastDirectory.Str();
    return pf::UserFilesFolder();
}

std::string DosMapFileDI::DefaultName(const WfBusProcess* process, const char* extension) {
    std::string name;
    if (process != nullptr) {
        auto* editable = const_cast<WfBusProcess*>(process);
        VString base;
        if (process->GetNotYetSaved() == 0 && editable->GetPath().GetBaseName(base)) {
            name = base.Str();
        } else {
            // A name fit for a file: the characters no file name may hold
            // become '_'.
            for (char c : process->GetName().Str())
                name += (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                         c == '<' || c == '>' || c == '|')
                            ? '_'
                            : c;
            while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
            if (name.empty() && editable->GetPath().GetBaseName(base)) name = base.Str();
        }
    }
    if (name.empty()) name = "Process";
    if (extension != nullptr && *extension != '\0') name = name + "." + extension;
    return name;
}

std::string DosMapFileDI::DefaultPath(const WfBusProcess* process, const char* extension) const {
    std::string folder = DefaultFolder(process);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + DefaultName(process, extension);
}

int32_t DosMapFileDI::RememberPath(const char* text) {
    if (text == nullptr) return 0;
    const VPathString path(text);
    if (path.IsEmpty() || !path.IsDirectory()) return 0;
    // The dialogs start there; the program's working folder stays what it
    // was (a relative path the user gave keeps its meaning).
    m_lastDirectory = path;
    return 1;
}
