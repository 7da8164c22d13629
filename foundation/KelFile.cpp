#include "foundation/KelFile.h"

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

// Copies a file whole; false when any part of it could not be copied (the
// copy is then removed).
bool CopyWholeFile(const char* from, const char* to) {
    pf::BinaryFile in;
    if (!in.Open(from, pf::BinaryFile::Mode::ReadShared)) return false;
    pf::BinaryFile out;
    if (!out.Open(to, pf::BinaryFile::Mode::WriteReplace)) return false;
    std::vector<char> buffer(size_t{1} << 16);
    bool ok = true;
    for (;;) {
        const size_t n = in.Read(buffer.data(), buffer.size());
        if (n == 0) break;
        if (out.Write(buffer.data(), n) != n) {
            ok = false;
            break;
        }
    }
    ok = ok && out.Size() == in.Size();
    out.Close();
    if (!ok) pf::DeleteFile(to);
    return ok;
}

}  // namespace

KelFile::KelFile(const char* path, int32_t mode) : m_mode(mode), m_path(path) {}

VPathString KelFile::WriteTarget() const {
    return VPathString(pf::ResolveLinks(m_path.GetText()).c_str());
}

KelFile::~KelFile() {
    Close();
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
        m_workPath = WriteTarget();
        m_workPath.SetExtension("wrk");
        if (m_textFlag != 0) {
            m_text = std::make_unique<pf::TextFile>();
            if (m_text->Open(m_workPath.GetText(), pf::TextFile::Mode::ReadWrite)) return 1;
            m_text.reset();
        } else {
            m_file = std::make_unique<pf::BinaryFile>();
            if (m_file->Open(m_workPath.GetText(), pf::BinaryFile::Mode::WriteReplace)) return 1;
            m_file.reset();
        }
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
        m_file->Close();
        m_file.reset();
    }
    if (m_text) {
        m_text->Close();
        m_text.reset();
    }
}

int32_t KelFile::Commit(int32_t ok) {
    const VPathString targetPath = WriteTarget();
    if (m_workPath.IsEmpty()) {
        m_workPath = targetPath;
        m_workPath.SetExtension("wrk");
    }
    const char* work = m_workPath.GetText();
    const char* target = targetPath.GetText();
    if (ok != 1) {
        if (pf::PathExists(work)) pf::DeleteFile(work);
        return 0;
    }
    VPathString backup(targetPath);
    backup.SetExtension("bak");
    // A stale backup from an earlier save goes first; when it cannot, this
    // commit makes none.
    bool canBackUp = true;
    if (pf::PathExists(backup.GetText())) canBackUp = pf::DeleteFile(backup.GetText());
    // The backup is a copy: the target keeps its name and content until the
    // work file replaces it in one step.
    bool backedUp = false;
    if (canBackUp && pf::IsRegularFile(target)) {
        backedUp = CopyWholeFile(target, backup.GetText());
    }
    if (!pf::IsRegularFile(work) || !pf::SyncFile(work)) return 0;
    // The new file takes the old one's permissions: a private map stays
    // private.
    if (pf::IsRegularFile(target) && !pf::CopyPermissions(target, work)) return 0;
    if (!pf::RenameFile(work, target)) return 0;
    if (backedUp) pf::DeleteFile(backup.GetText());
    return 1;
}
