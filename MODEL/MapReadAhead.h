#pragma once
// The map named when the program starts is read into its process on a
// thread of its own while the splash and the main window are made; the
// open then takes that process instead of reading the file again.
//
// Only the first half of the read runs there (DosMapFileDI::ReadRecord with
// `aside`): the container and the process record, into a process made on
// the program's thread without its document. The container needs no
// process: the map named at the start is read from the disk from the first
// milliseconds (Begin), while the program connects to the display and
// makes its model, and its record is loaded once the model gives the
// process (Adopt). What shows a message, asks a question, writes the
// recent files, claims the file, names the process or checks its
// protocols and phases stays with the open, in its order. A record holding
// what only the program's thread reads is left to the open
// (DosMapFileDI::RecordRead::kLeftToOpen).
//
// While the reading runs the program's thread touches nothing it uses: the
// read tree and the process are its own; the model's options, templates
// and component libraries are only read, on both threads; the storage
// statics (the version read, the untaken items) and the state machines'
// name memos are used by readers only, and the program's thread reads no
// map before it takes the process. Until the process is given, while the
// program's thread makes the application object and the model, the
// reading only parses the container into its own tree: it reads no locale
// (the application object sets the process's meanwhile), no option and no
// resource; the record is loaded after, as before, under the locale set.
//
// The process is taken only when the file under the path is the one read:
// the same device, inode, size and times as when the reading began, not
// written while it was read. A file replaced or written since (an
// unfinished save put in place at the open) is read again by the open.

#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "MODEL/DosMapFileDI.h"
#include "platform/FileIdentity.h"

class WfAppModel;
class WfBusProcess;

class MapReadAhead {
public:
    // The least size of a map named at the start that is read ahead; a
    // smaller one is read at the open, in about a millisecond.
    static constexpr int64_t kLeastSize = 1024 * 1024;

    // Makes the empty process of the model (on the calling thread, from
    // the model's options as they are now) and starts reading the map at
    // the path into it. Without a thread the open reads the map itself.
    MapReadAhead(WfAppModel& model, const std::string& path);
    // Starts reading the map at the path; its record waits for the process
    // (Give).
    explicit MapReadAhead(const std::string& path);
    // Waits for the reading; what it read goes. A reading never given its
    // process ends without loading the record.
    ~MapReadAhead();
    MapReadAhead(const MapReadAhead&) = delete;
    MapReadAhead& operator=(const MapReadAhead&) = delete;

    // Starts reading the map named at the start (before there is a model),
    // kept for the model that adopts it. Does nothing a second time.
    static void Begin(const std::string& path);
    // The reading Begin started for this path, now given the empty process
    // of the model (made on the calling thread); null when none was begun
    // for it. A reading begun for another path goes.
    static std::unique_ptr<MapReadAhead> Adopt(WfAppModel& model, const std::string& path);
    // A reading begun and not adopted goes.
    static void DropBegun();

    // Makes the empty process of the model (on the calling thread, from
    // the model's options as they are now) and gives it to the reading.
    // Once only.
    void Give(WfAppModel& model);
    // Waits for the reading to end; what it read stays for Take. A reading
    // not given its process by then ends without loading the record.
    void Wait();
    // Waits; then the process read and what its read found, when the read
    // was done (not left to the open) from the file now under the path,
    // unchanged since. Else null: the caller reads the file itself. The
    // process has no document and the services of the model when it was
    // made.
    std::unique_ptr<WfBusProcess> Take(const char* path, DosMapFileDI::RecordRead& read);

    const std::string& Path() const { return m_path; }

private:
    void Run();
    // On the reading's thread: the process given, or null once none will be.
    WfBusProcess* ProcessToLoad();
    // No process will be given.
    void Refuse();

    std::string m_path;
    // Given once, under the lock; read by the thread once given.
    std::mutex m_giving;
    std::condition_variable m_given;
    bool m_decided = false;  // given, or refused
    std::unique_ptr<WfBusProcess> m_process;
    std::thread m_thread;  // when the reading was not given to the reader's thread
    std::future<void> m_ended;
    // Written by the thread, read after the join.
    DosMapFileDI::RecordRead m_read;
    pf::FileIdentity m_identity;
    bool m_whole = false;  // read from one version of the file
};
