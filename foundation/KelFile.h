#pragma once
// The container through which a map file, an object file or an exported
// template file is read or written as one item-stream tree. It recognises the
// binary and the text form, builds the root with the file header, and writes
// into a work file beside the target, which Commit then puts in the target's
// place.
//
// Reading: construct (kRead), Open, GetSequence, take the objects out of the
// root, Close. Writing: construct (kWrite), Open, GetSequence, append to the
// root, Write, Close, Commit(1 when Write answered 0 or more, else 0).
//
// The target is replaced by one atomic rename of the work file, so the
// target's name always holds either the old or the new content. The work
// file is written without a name where the file system allows it and takes
// a name of its own beside the target only in Commit, just before the
// rename (a save cut short before then leaves nothing); else it is created
// under such a name. The backup is a second name of the old file, made in
// one step while the commit runs and removed after it. Names are "<target's
// file name>.<six random letters>.wrk" / ".bak" (the file name cut at its
// end where the folder's name-length limit needs), created exclusively, so
// no file the user keeps beside the map (plan.wrk, plan.bak) is ever
// overwritten or deleted. FindLeftovers finds what a save killed in its
// last moments left under those names.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StorageSeq.h"
#include "foundation/VObject.h"
#include "foundation/VPathString.h"
#include "platform/File.h"

class KelFile : public VObject {
    QUARVIN_DECLARE_CLASS(KelFile)

public:
    static constexpr int32_t kRead = 100;
    static constexpr int32_t kWrite = 200;
    // The root of every file: id 1302, then the signature and the version.
    static constexpr int16_t kRootId = 1302;
    static constexpr int32_t kSignatureTag = 32010;
    static constexpr int32_t kVersionTag = 32000;
    static constexpr const char* kSignature = "ZTSKEL";

    // Stores the target path and the mode; nothing is opened.
    KelFile(const char* path, int32_t mode);
    KelFile(const KelFile&) = delete;
    KelFile& operator=(const KelFile&) = delete;
    ~KelFile() override;

    int32_t Free() override;

    // Opens for the mode: reading recognises the binary form, then the text
    // form; with force 1 an unrecognised file is still opened as binary.
    // Writing creates the work file. Answers 1, or 0 with the error flag set.
    int32_t Open(int32_t force);
    // The first two bytes, little-endian, have 1302 in their low 15 bits
    // (bit 15 sets the extension flag).
    bool IsBinaryFile();
    // The first non-blank line is "sequence" (any case) and a number with
    // 1302 in its low 15 bits.
    bool IsTextFile();
    // A new root: for reading the whole tree read from the file (null when
    // the file is damaged), which also sets StorageSeq::LoadVersion; for
    // writing a root holding the header. Null when no file is open.
    StorageSeq* GetSequence();
    // Writes the root: the end offset or stream position, -1 on failure, 0
    // when there is no root.
    int32_t Write();
    void Close();
    // ok 1: puts the work file in the target's place; 1 on success, 0 when
    // it could not (the target then keeps its old content, the work file
    // stays for a Commit(0), without a name where it had none). ok 0: deletes the work file and
    // answers 0. Closes what is open first.
    int32_t Commit(int32_t ok);

    int32_t GetMode() const { return m_mode; }
    int32_t GetError() const { return m_error; }
    int16_t GetExtension() const { return m_extension; }
    int32_t GetTextFlag() const { return m_textFlag; }
    StorageSeq* GetRoot() const { return m_root.get(); }
    const VPathString& GetPath() const { return m_path; }
    // What a save of the target that was cut short left beside it under the
    // names this container gives (full paths): work files and backups.
    // Files of other names, the user's plan.wrk and plan.bak among them,
    // are never listed.
    struct Leftovers {
        std::vector<std::string> work;
        std::vector<std::string> backups;
    };
    static Leftovers FindLeftovers(const char* target);
    // The newest of the work files that is newer than the target and reads
    // as a whole file of this container; empty when there is none.
    static std::string NewerWholeWork(const Leftovers& leftovers, const char* target);
    // Deletes the files listed, all but `keep`.
    static void RemoveLeftovers(const Leftovers& leftovers, const std::string& keep = {});
    // True when the file opens as this container's and its tree reads whole.
    static bool IsWholeFile(const char* path);

    // The work file's name: empty while the work file has none (from Open
    // to the commit, where the file system allows) and after a commit.
    const VPathString& GetWorkPath() const { return m_workPath; }
    // The file a write replaces: the path, or where its symbolic links lead,
    // so that saving through a link keeps the link and changes the file.
    VPathString WriteTarget() const;

private:
    std::unique_ptr<pf::BinaryFile> m_file;
    int32_t m_mode;
    int32_t m_error = 0;
    std::unique_ptr<StorageSeq> m_root;
    VPathString m_path;
    std::unique_ptr<pf::TextFile> m_text;
    VPathString m_workPath;
    int16_t m_extension = 0;
    int32_t m_textFlag = 0;
    // The work file is written without a name (it gets one at Close).
    bool m_unnamedWork = false;
    // The work file without a name after Close, kept open for Commit.
    std::unique_ptr<pf::BinaryFile> m_unnamed;
    // The work path names a file this container made (and may remove).
    bool m_ownWork = false;
};
