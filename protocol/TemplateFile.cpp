#include "protocol/TemplateFile.h"

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "MODEL/OtherBmp.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "foundation/KelFile.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "platform/Cursor.h"
#include "platform/Prompt.h"

namespace {

constexpr int32_t kStrDuplicateName = 311;
constexpr int32_t kStrCannotOpen = 29150;
constexpr int32_t kStrNewerFile = 29151;

void Tell(pf::Window* parent, int32_t id, const char* path, unsigned icon) {
    VString text;
    text.Format(LoadedString(id).GetText(), path);
    pf::MessageBox(parent, text.Str(), "", pf::kMbOk | icon);
}


}  // namespace

namespace templatefile {

int32_t Export(pf::Window* parent, const char* path, WfBusProcess& process,
               const std::vector<WfTemplate*>& templates) {
    if (path == nullptr) return -1;
    pf::WaitCursor wait;
    KelFile container(path, KelFile::kWrite);
    container.Open(0);
    StorageSeq* root = container.GetError() == 0 ? container.GetSequence() : nullptr;
    if (root == nullptr) {
        container.Close();
        container.Commit(0);
        Tell(parent, kStrCannotOpen, path, pf::kMbIconStop);
        return -1;
    }
    auto* list = root->NewSequence();
    auto* icons = root->NewSequence();
    for (WfTemplate* pattern : templates) {
        if (pattern == nullptr) continue;
        list->PutObject(pattern, kTagTemplate);
        // An icon file travels with its template when the process holds
        // its bitmap; a built-in icon needs none.
        if (pattern->GetIconIndex() != 0 || pattern->GetIconFile().IsEmpty()) continue;
        VBitMap* bitmap = process.GetIconBitmap(0, pattern->GetIconFile());
        if (bitmap == nullptr) continue;
        OtherBmp record(&process);
        record.SetName(pattern->GetIconFile());
        icons->PutObject(&record, kTagIcon);
    }
    root->PutSeq(list, kRootTemplates);
    root->PutSeq(icons, kRootIcons);
    const int32_t written = container.Write();
    container.Close();
    if (container.Commit(written >= 0 ? 1 : 0) != 1) {
        Tell(parent, kStrCannotOpen, path, pf::kMbIconStop);
        return -1;
    }
    return 1;
}

int32_t Import(pf::Window* parent, const char* path, WfBusProcess& process,
               const std::vector<WfTemplate*>& working,
               std::vector<std::unique_ptr<WfTemplate>>& accepted) {
    if (path == nullptr) return -1;
    LoadVersionScope version;
    KelFile container(path, KelFile::kRead);
    container.Open(0);
    if (container.GetError() != 0 || (!container.IsBinaryFile() && !container.IsTextFile())) {
        container.Close();
        Tell(parent, kStrCannotOpen, path, pf::kMbIconStop);
        return -1;
    }
    std::unique_ptr<pf::WaitCursor> wait = std::make_unique<pf::WaitCursor>();
    StorageSeq* root = container.GetSequence();
    if (root == nullptr) {
        container.Close();
        wait.reset();
        Tell(parent, kStrCannotOpen, path, pf::kMbIconStop);
        return -1;
    }
    if (StorageSeq::LoadVersion > StorageSeq::kCurrentVersion || StorageSeq::LoadVersion < 0) {
        // Records of a later format may mean something else in fields this
        // editor knows: they are not guessed at.
        container.Close();
        wait.reset();
        Tell(parent, kStrNewerFile, path, pf::kMbIconExclamation);
        return 0;
    }

    // The file is read whole or not at all: a record under another tag (a
    // damaged one) or one that does not load refuses the file before any
    // template is taken.
    std::vector<std::unique_ptr<WfTemplate>> read;
    StorageSeq* list = root->GetSeq(kRootTemplates);
    StorageSeq* icons = root->GetSeq(kRootIcons);
    bool sound = (list == nullptr || list->HoldsOnlySequencesUnder(kTagTemplate)) &&
                 (icons == nullptr || icons->HoldsOnlySequencesUnder(kTagIcon));
    if (sound && list != nullptr) {
        VOrdCollect records;
        list->GetAll(records, kTagTemplate);
        for (int32_t i = 0; i < records.GetCount() && sound; ++i) {
            auto* record = dynamic_cast<StorageSeq*>(records.At(i));
            auto pattern = std::make_unique<WfTemplate>();
            sound = record != nullptr && pattern->Load(record) == 1;
            read.push_back(std::move(pattern));
        }
    }
    if (!sound) {
        container.Close();
        wait.reset();
        Tell(parent, kStrCannotOpen, path, pf::kMbIconStop);
        return -1;
    }

    // The names already taken, folded once: the process's templates, the
    // working list, and those accepted from this file as they come.
    std::unordered_set<std::string> taken;
    auto fold = [](const VString& name) { return FoldCase(name.Str()); };
    for (int32_t i = 0; i < process.GetTemplates().GetCount(); ++i)
        if (const WfTemplate* other = process.GetTemplates().At(i)) taken.insert(fold(other->GetName()));
    for (const WfTemplate* other : working)
        if (other != nullptr) taken.insert(fold(other->GetName()));

    // The numbers of the file's templates, and the templates they became
    // here, so that a template based on an earlier one of the file keeps
    // that base.
    std::map<int16_t, WfTemplate*> fromFile;
    for (std::unique_ptr<WfTemplate>& pattern : read) {
        if (!taken.insert(fold(pattern->GetName())).second) {
            wait.reset();
            pf::MessageBox(parent, LoadedString(kStrDuplicateName).Str(), "",
                           pf::kMbOk | pf::kMbIconStop);
            wait = std::make_unique<pf::WaitCursor>();
            continue;
        }
        const int16_t fileNumber = pattern->GetNumber();
        const int16_t fileBase = pattern->GetBaseNumber();
        if (pattern->GetType() != WfTemplate::kOffer) pattern->SetType(WfTemplate::kRequest);
        // A number of its own in this process; the base is a built-in
        // template or one read before it from this file (never a later
        // one, so that bases cannot run in a circle), else the built-in
        // template of its type.
        pattern->SetNumber(process.NextTemplateNumber());
        WfTemplate* base = nullptr;
        const auto earlier = fromFile.find(fileBase);
        if (fileBase >= 2 && earlier != fromFile.end() &&
            earlier->second->GetType() == pattern->GetType())
            base = earlier->second;
        else if (WfAppModel* model = process.GetAppModel())
            base = pattern->GetType() == WfTemplate::kOffer ? &model->GetOfferTemplate()
                                                            : &model->GetRequestTemplate();
        pattern->BindToProcess(&process);
        pattern->SetBaseTemplate(base);
        fromFile[fileNumber] = pattern.get();
        accepted.push_back(std::move(pattern));
    }
    if (icons != nullptr) {
        VOrdCollect records;
        icons->GetAll(records, kTagIcon);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            auto* record = dynamic_cast<StorageSeq*>(records.At(i));
            if (record == nullptr) continue;
            auto icon = std::make_unique<OtherBmp>(&process);
            if (icon->Load(record) != 1 || icon->GetName().IsEmpty() ||
                icon->GetBitmap() == nullptr)
                continue;
            process.AddStoredBitmap(icon.release());
        }
    }
    container.Close();
    return 1;
}

}  // namespace templatefile
