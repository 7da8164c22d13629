#pragma once
// The file interface of the map editor: reads a map file into a business
// process and writes a process as a map file or, for Generate, as an object
// file. File kinds are told by extension: map files ".ztm", Pellory files
// ".zta" (maps of a sibling product in the same format), object files
// ".zto". The application model owns one and calls it when a document is
// opened or saved.
//
// File root, in order: the container header (32010 "ZTSKEL", 32000 the
// format version), 32020 the file kind (2 object file, 1 map file), and the
// process record under 1004. The reader takes the first 1004 record only.
//
// A save writes a work file beside the target and puts it in the target's
// place only when every byte was written; a failed save is reported, answers
// 0, keeps the process modified and leaves the old file as it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/VObject.h"
#include "foundation/VPathString.h"
#include "platform/Cursor.h"

class WfAppModel;
class WfBusProcess;
namespace pf {
class Window;
}

// The map view as the metafile export sees it: it draws the map into the
// file (the enhanced form) or writes it as a placeable Windows metafile.
// 1 when the file was written.
class MapPictureSource {
public:
    virtual ~MapPictureSource() = default;
    virtual int32_t WriteMapPicture(const char* path, bool enhanced) = 0;
};

class DosMapFileDI : public VObject {
    QUARVIN_DECLARE_CLASS(DosMapFileDI)

public:
    // Answers of Read and Open.
    static constexpr int32_t kFailed = 0;
    static constexpr int32_t kRead = 1;
    static constexpr int32_t kDeclined = 3;
    // Path classes.
    static constexpr int32_t kOtherPath = 11101;
    static constexpr int32_t kPelloryPath = 11107;
    static constexpr int32_t kObjectPath = 11108;
    // Root tags of a map file.
    static constexpr int32_t kTagFileKind = 32020;
    static constexpr int32_t kTagProcess = 1004;
    static constexpr int16_t kMapFileKind = 1;
    static constexpr int16_t kObjectFileKind = 2;

    DosMapFileDI() = default;
    ~DosMapFileDI() override;

    int32_t Free() override;

    // What the first half of a read found: the container and the process
    // record, loaded into the empty process with nothing shown, asked or
    // changed outside the process, so that it may run on another thread.
    struct RecordRead {
        static constexpr int32_t kNotRecognised = 0;  // no container of ours
        static constexpr int32_t kNoRecord = 1;       // no process record in it
        static constexpr int32_t kLoaded = 2;
        // Only on another thread: the record holds what is read only where
        // the program's windows are (outside libraries' components, stored
        // pictures, an older format, participants of the older form, each
        // of which may show a message or reach the screen); nothing was
        // loaded.
        static constexpr int32_t kLeftToOpen = 3;
        int32_t state = kNotRecognised;
        // Items of the file no reader took (damage, in a file of a version
        // that writes every item it reads).
        uint32_t skipped = 0;
    };

    // Reads the file (asked for with the open dialog when no path is given)
    // into the empty process: kRead, kFailed (after a message for a missing
    // or unreadable file; the caller says "Invalid File!" for the others)
    // or kDeclined. With updateRecent the model's recent files follow. With
    // `early`, the process was already loaded from this file by ReadRecord
    // (as the map named at the start is, see MapReadAhead): the rest of the
    // read follows as for a file read here.
    int32_t Open(WfAppModel* model, pf::Window* parent, WfBusProcess* process, const char* path,
                 int32_t updateRecent, const RecordRead* early = nullptr);
    // Reads an existing file into the empty process. A file the container
    // does not recognise, without a process record, or of an unknown family
    // answers kFailed.
    int32_t Read(pf::Window* parent, WfBusProcess* process, const char* path, int32_t mode);
    // The first half of Read. With `aside` (another thread) a record that
    // holds what only the program's thread reads is left: kLeftToOpen.
    static RecordRead ReadRecord(WfBusProcess* process, const char* path, int32_t mode, bool aside);
    // The same, with the process asked for once the container is read and
    // its record is to be loaded (the container needs no process, and may
    // be read before there is one). A process not given (null) leaves the
    // record unread: kLeftToOpen.
    static RecordRead ReadRecord(const std::function<WfBusProcess*()>& processToLoad,
                                 const char* path, int32_t mode, bool aside);
    // On the magic and version the process loaded: 1 to keep it, 0 when the
    // user declines a newer or a Pellory file, or the family is unknown.
    int32_t CheckVersion(pf::Window* parent, WfBusProcess* process);
    // Writes the process to its path (the caller has set the operation kind:
    // 2 map file, 3 Generate); 1 when the file was written and put in place,
    // else 0.
    int32_t Save(WfAppModel* model, pf::Window* parent, WfBusProcess* process,
                 int32_t updateRecent);

    // The Export Map command: asks for the file ("Export Business Process
    // Map"), chooses the enhanced form for the extension ".emf" (any case),
    // has the view write the picture and remembers the directory. 1 when
    // a file was written; 0 when the user cancelled or the write failed
    // (reported).
    int32_t ExportMetafile(pf::Window* parent, MapPictureSource* view);
    // The same, proposing the map's folder and name (DefaultPath).
    int32_t ExportMetafile(pf::Window* parent, MapPictureSource* view, const WfBusProcess* process);
    // Whether a file name asks for the enhanced form.
    static bool IsEnhancedName(const char* path);

    // kPelloryPath for extension "zta", kObjectPath for "zto" (any case),
    // else kOtherPath.
    int32_t ClassifyPath(const VPathString& path) const;
    // The platform's dialogs; the path chosen, or null when the user
    // cancels.
    std::unique_ptr<VPathString> AskOpenPath(pf::Window* parent, const char* filter,
                                             const char* title);
    std::unique_ptr<VPathString> AskSavePath(pf::Window* parent, const VPathString& path,
                                             const char* filter, const char* title,
                                             const char* defaultExtension);
    // A directory becomes the last directory, where the file dialogs start;
    // 0 for anything else.
    int32_t RememberPath(const char* text);
    // The last directory while it exists, else the working folder.
    std::string StartFolder() const;
    const VPathString& GetLastDirectory() const { return m_lastDirectory; }

    // Where a file dialog about a map starts: the map's own folder; for a
    // map never saved, the folder last remembered (of a map opened or
    // saved, or the settings' map folder), else the user's documents or
    // home folder. Never the program's folder.
    std::string DefaultFolder(const WfBusProcess* process) const;
    // The file name (no folder) proposed for a file made from the map, with
    // the extension (no dot): the map's own name; a map never saved is
    // named after its business process.
    static std::string DefaultName(const WfBusProcess* process, const char* extension);
    // The two joined.
    std::string DefaultPath(const WfBusProcess* process, const char* extension) const;

private:
    // ReadRecord, with the wait cursor shown from when the container is
    // found to be ours (on the program's thread only).
    static RecordRead ReadRecordUnder(const std::function<WfBusProcess*()>& processToLoad,
                                      const char* path, int32_t mode, bool aside,
                                      std::optional<pf::WaitCursor>* wait);
    // The second half of Read, with its questions and messages.
    int32_t FinishRead(pf::Window* parent, WfBusProcess* process, const char* path,
                       const RecordRead& read);
    // The container part of Save for the path: 1 written and in place.
    int32_t WriteFile(WfAppModel* model, pf::Window* parent, WfBusProcess* process,
                      int32_t updateRecent);

    VPathString m_lastDirectory;
};
