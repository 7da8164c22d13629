#include "foundation/KelFile.h"

#include <random>
#include <string>
#include <vector>

#include "foundation/TextCase.h"
#include "platform/FileSystem.h"

QUARVIN_IMPLEMENT_CLASS(KelFile, VObject)

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view NthWord(std::string_view line, int n) {
    size_t pos = 0;
    for (int i = 0;; ++i) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos >= line.size()) return {};
        size_t end = pos;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        if (i == n) return line.substr(pos, end - pos);
        pos = end;
    }
}

bool IsSequenceWord(std::string_view word) {
    return EqualNoCase(word, "sequence", CaseRule::kAscii);
}

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomLength = 6;

// The part of the target's file name that the names of its work and backup
// files begin with: the whole name, cut at its end as far as the folder's
// limit on the length of a name needs, so that a long map name still saves.
std::string NamePrefix(const VPathString& target, const char* extension) {
    const std::string text = target.GetText();
    const size_t slash = text.find_last_of('/');
    std::string prefix = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::string tail = std::string(1 + kRandomLength + 1, 'x') + extension;
    const size_t limit = pf::NameLimit(target.GetText());
    while (!prefix.empty() && pf::NativeLength(prefix + '.' + tail) > limit) prefix.pop_back();
    return prefix;
}

// The folder the target's name lies in (also when the target is a folder).
std::string FolderOf(const VPathString& target) {
    const std::string text = target.GetText();
    const size_t slash = text.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return text.substr(0, slash);
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

// A name beside the target that is the target's with a random part and the
// extension: "plan.ztm" gives "plan.ztm.k3xq9a.wrk". Whether a file has it
// is settled by creating it exclusively.
VPathString NameBeside(const VPathString& target, const char* extension) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string name = NamePrefix(target, extension) + '.';
    for (size_t i = 0; i < kRandomLength; ++i) name += kLetters[pick(random)];
    name += '.';
    name += extension;
    return VPathString(Joined(FolderOf(target), name).c_str());
}

// True when the name is one NameBeside gives for the target.
bool IsNameBeside(const std::string& name, const std::string& prefix, const char* extension) {
    const std::string tail = std::string(".") + extension;
    if (name.size() != prefix.size() + 1 + kRandomLength + tail.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != '.') return false;
    if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
    for (size_t i = 0; i < kRandomLength; ++i) {
        const char c = name[prefix.size() + 1 + i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// How often a fresh name is drawn before the folder is taken to refuse new
// files.
constexpr int kNameTries = 64;

}  // namespace

KelFile::KelFile(const char* path, int32_t mode) : m_mode(mode), m_path(path) {}

VPathString KelFile::WriteTarget() const {
    return VPathString(pf::ResolveLinks(m_path.GetText()).c_str());
}

KelFile::~KelFile() {
    // A work file never committed is this container's own and goes with
    // it; one without a name goes by being closed.
    m_unnamedWork = false;
    Close();
    m_unnamed.reset();
    if (m_ownWork && !m_workPath.IsEmpty() && pf::IsRegularFile(m_workPath.GetText()))
        pf::DeleteFile(m_workPath.GetText());
}

int32_t KelFile::Free() {
    delete this;
    return 1;
}

int32_t KelFile::Open(int32_t force) {
    Close();
    if (m_mode == kRead) {
        m_textFlag = 0;
        m_file = std::make_unique<pf::BinaryFile>();
        if (!m_file->Open(m_path.GetText(), pf::BinaryFile::Mode::ReadExclusive)) {
            m_file.reset();
            m_error = 1;
            return 0;
        }
        if (IsBinaryFile()) return 1;
        m_file.reset();
        m_text = std::make_unique<pf::TextFile>();
        if (m_text->Open(m_path.GetText(), pf::TextFile::Mode::Read) && IsTextFile()) {
            m_textFlag = 1;
            return 1;
        }
        m_text.reset();
        if (force == 1) {
            m_file = std::make_unique<pf::BinaryFile>();
            if (m_file->Open(m_path.GetText(), pf::BinaryFile::Mode::ReadExclusive)) return 1;
            m_file.reset();
        }
        m_error = 1;
        return 0;
    }
    if (m_mode == kWrite) {
        // The work file is the save's own: a file without a name while it is
        // written (so a save cut short leaves nothing behind), else one
        // created under a name no other file has. A file the user keeps
        // beside the map is never opened, let alone emptied.
        m_workPath.Clear();
        m_ownWork = false;
        const VPathString target = WriteTarget();
        const std::string folder = FolderOf(target);
        if (m_textFlag == 0) {
            m_file = std::make_unique<pf::BinaryFile>();
            if (m_file->Open(folder, pf::BinaryFile::Mode::CreateUnnamed)) {
                m_unnamedWork = true;
                return 1;
            }
        }
        for (int i = 0; i < kNameTries; ++i) {
            const VPathString work = NameBeside(target, "wrk");
            auto file = std::make_unique<pf::BinaryFile>();
            if (!file->Open(work.GetText(), pf::BinaryFile::Mode::CreateNew)) {
                if (pf::PathExists(work.GetText())) continue;
                break;
            }
            m_workPath = work;
            m_ownWork = true;
            if (m_textFlag == 0) {
                m_file = std::move(file);
                return 1;
            }
            file->Close();
            m_text = std::make_unique<pf::TextFile>();
            if (m_text->Open(m_workPath.GetText(), pf::TextFile::Mode::ReadWrite)) return 1;
            m_text.reset();
            break;
        }
        m_file.reset();
        m_error = 1;
        return 0;
    }
    m_error = 1;
    return 0;
}

bool KelFile::IsBinaryFile() {
    if (!m_file || !m_file->Seek(0)) return false;
    uint8_t bytes[2];
    if (m_file->Read(bytes, 2) != 2) return false;
    const uint16_t word = pf::GetU16(bytes);
    m_extension = (word & SeqItem::kExtensionBit) != 0 ? 1 : 0;
    return (word & 0x7FFF) == static_cast<uint16_t>(kRootId);
}

bool KelFile::IsTextFile() {
    if (!m_text || !m_text->Rewind()) return false;
    std::string piece;
    while (m_text->ReadLine(piece, 126)) {
        bool blank = true;
        for (char c : piece) blank = blank && IsBlank(c);
        if (blank) continue;
        if (!IsSequenceWord(NthWord(piece, 0))) return false;
        int32_t id = 0;
        if (!SeqParseInteger(NthWord(piece, 1), id)) return false;
        return (id & 0x7FFF) == kRootId;
    }
    return false;
}

StorageSeq* KelFile::GetSequence() {
    m_root.reset();
    if (m_mode == kWrite) {
        if (!m_file && !m_text) return nullptr;
        m_root = std::make_unique<StorageSeq>(this);
        m_root->SetId(kRootId);
        m_root->PutText(kSignature, kSignatureTag);
        m_root->PutShort(StorageSeq::kCurrentVersion, kVersionTag);
        return m_root.get();
    }
    if (m_file) {
        m_root = std::make_unique<StorageSeq>(*m_file, 0, this);
    } else if (m_text) {
        if (!m_text->Rewind()) return nullptr;
        m_root = std::make_unique<StorageSeq>(*m_text, this);
    } else {
        return nullptr;
    }
    if (m_root->ReadResult() <= 0) {
        m_root.reset();
        return nullptr;
    }
    // Every writer stores the version; a root without one has nothing older
    // to convert, so it counts as current.
    int16_t version = StorageSeq::kCurrentVersion;
    m_root->GetShort(version, kVersionTag);
    StorageSeq::LoadVersion = version;
    return m_root.get();
}

int32_t KelFile::Write() {
    if (m_root == nullptr) return 0;
    if (m_file) return m_root->WriteTo(*m_file, 0);
    if (m_text) {
        if (!m_text->Rewind()) return -1;
        const int32_t end = m_root->Dump(*m_text, 0);
        // Buffered lines that never reach the disk are a failed write.
        if (end < 0 || !m_text->Flush()) return -1;
        return end;
    }
    return -1;
}

void KelFile::Close() {
    if (m_file) {
        // A work file without a name stays open, without a name, for Commit:
        // it is named only just before the rename that puts it in the
        // target's place, so a save cut short before then leaves nothing.
        // Its content is on the disk first.
        if (m_unnamedWork) {
            m_unnamedWork = false;
            if (m_file->Sync()) m_unnamed = std::move(m_file);
        }
        if (m_file) m_file->Close();
        m_file.reset();
    }
    if (m_text) {
        m_text->Close();
        m_text.reset();
    }
}

int32_t KelFile::Commit(int32_t ok) {
    Close();
    const VPathString targetPath = WriteTarget();
    const char* target = targetPath.GetText();
    if (ok != 1) {
        m_unnamed.reset();  // a file without a name goes when it is closed
        if (m_ownWork && !m_workPath.IsEmpty() && pf::PathExists(m_workPath.GetText()))
            pf::DeleteFile(m_workPath.GetText());
        m_ownWork = false;
        m_workPath.Clear();
        return 0;
    }
    // The work file written without a name takes one beside the target
    // now, for the rename.
    const bool namedNow = m_unnamed != nullptr;
    if (m_unnamed) {
        for (int i = 0; i < kNameTries; ++i) {
            const VPathString work = NameBeside(targetPath, "wrk");
            if (m_unnamed->LinkAs(work.GetText())) {
                m_workPath = work;
                m_ownWork = true;
                break;
            }
            if (!pf::PathExists(work.GetText())) break;
        }
    }
    // Only the work file this container made is renamed or deleted.
    if (!m_ownWork || m_workPath.IsEmpty()) return 0;
    const std::string workText = m_workPath.GetText();
    const char* work = workText.c_str();
    // A work file named for this commit goes back to having no name when
    // the commit fails (its descriptor still holds it for Commit(0)).
    auto unname = [&]() {
        if (namedNow) {
            pf::DeleteFile(work);
            m_ownWork = false;
            m_workPath.Clear();
        }
        return 0;
    };
    if (!pf::IsRegularFile(work) || (!namedNow && !pf::SyncFile(work))) return unname();
    // The new file takes the old one's permissions: a private map stays
    // private.
    if (pf::IsRegularFile(target) && !pf::CopyPermissions(target, work)) return unname();
    // The backup is a second name of the old file, made in one step (never
    // a part copy) under a name of its own just before the rename: the
    // target keeps its name and content until the work file replaces it in
    // one step, and a backup the user keeps is never touched. Where the file
    // system has no such names the rename alone still leaves the old or the
    // new file whole.
    VPathString backup;
    if (pf::IsRegularFile(target)) {
        for (int i = 0; i < kNameTries; ++i) {
            const VPathString candidate = NameBeside(targetPath, "bak");
            if (pf::LinkFile(target, candidate.GetText())) {
                backup = candidate;
                break;
            }
            if (!pf::PathExists(candidate.GetText())) break;
        }
    }
    // The target is untouched until the rename, so a backup that is not
    // needed after all goes as well.
    auto fail = [&]() {
        if (!backup.IsEmpty()) pf::DeleteFile(backup.GetText());
        return unname();
    };
    if (!pf::RenameFile(work, target)) return fail();
    m_unnamed.reset();
    m_ownWork = false;
    m_workPath.Clear();
    if (!backup.IsEmpty()) pf::DeleteFile(backup.GetText());
    return 1;
}

KelFile::Leftovers KelFile::FindLeftovers(const char* target) {
    Leftovers found;
    if (target == nullptr || *target == '\0') return found;
    const VPathString resolved(pf::ResolveLinks(target).c_str());
    const std::string folder = FolderOf(resolved);
    const std::string workPrefix = NamePrefix(resolved, "wrk");
    const std::string backupPrefix = NamePrefix(resolved, "bak");
    for (const std::string& name : pf::FindFiles(folder, "*")) {
        if (IsNameBeside(name, workPrefix, "wrk")) found.work.push_back(Joined(folder, name));
        if (IsNameBeside(name, backupPrefix, "bak")) found.backups.push_back(Joined(folder, name));
    }
    return found;
}

bool KelFile::IsWholeFile(const char* path) {
    KelFile file(path, kRead);
    if (file.Open(0) != 1) return false;
    StorageSeq* root = file.GetSequence();
    return root != nullptr && root->GetSkippedItemCount() == 0;
}

std::string KelFile::NewerWholeWork(const Leftovers& leftovers, const char* target) {
    const int64_t targetTime = pf::ModifiedTime(pf::ResolveLinks(target));
    std::string newest;
    int64_t newestTime = targetTime;
    for (const std::string& work : leftovers.work) {
        const int64_t time = pf::ModifiedTime(work);
        if (time > newestTime && IsWholeFile(work.c_str())) {
            newest = work;
            newestTime = time;
        }
    }
    return newest;
}

void KelFile::RemoveLeftovers(const Leftovers& leftovers, const std::string& keep) {
    for (const auto* list : {&leftovers.work, &leftovers.backups}) {
        for (const std::string& path : *list) {
            if (path != keep) pf::DeleteFile(path);
        }
    }
}
