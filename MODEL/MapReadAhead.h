#pragma once
// The map named when the program starts is read into its process on a
// thread of its own while the splash and the main window are made; the
// open then takes that process instead of reading the file again.
//
// Only the first half of the read runs there (DosMapFileDI::ReadRecord with
// `aside`): the container and the process record, into a process made
// beforehand on the program's thread, without its document. What shows a
// message, asks a question, writes the recent files, claims the file, names
// the process or checks its protocols and phases stays with the open, in
// its order. A record holding what only the program's thread reads is left
// to the open (DosMapFileDI::RecordRead::kLeftToOpen).
//
// While the reading runs the program's thread touches nothing it uses: the
// read tree and the process are its own; the model's options, templates
// and component libraries are only read, on both threads; the storage
// statics (the version read, the untaken items) and the state machines'
// name memos are used by readers only, and the program's thread reads no
// map before it takes the process.
//
// The process is taken only when the file under the path is the one read:
// the same device, inode, size and times as when the reading began, not
// written while it was read. A file replaced or written since (an
// unfinished save put in place at the open) is read again by the open.

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "MODEL/DosMapFileDI.h"
#include "platform/FileIdentity.h"

class WfAppModel;
class WfBusProcess;

class MapReadAhead {
public:
    // Makes the empty process of the model (on the calling thread, from
    // the model's options as they are now) and starts reading the map at
    // the path into it. Without a thread the open reads the map itself.
    MapReadAhead(WfAppModel& model, const std::string& path);
    // Waits for the reading; what it read goes.
    ~MapReadAhead();
    MapReadAhead(const MapReadAhead&) = delete;
    MapReadAhead& operator=(const MapReadAhead&) = delete;

    // Waits for the reading to end; what it read stays for Take.
    void Wait();
    // Waits; then the process read and what its read found, when the read
    // was done (not left to the open) from the file now under the path,
    // unchanged since. Else null: the caller reads the file itself. The
    // process has no document and the services of the model when it was
    // made.
    std::unique_ptr<WfBusProcess> Take(const char* path, DosMapFileDI::RecordRead& read);

private:
    void Run();

    std::string m_path;
    std::unique_ptr<WfBusProcess> m_process;
    std::thread m_thread;  // when the reading was not given to the reader's thread
    std::future<void> m_ended;
    // Written by the thread, read after the join.
    DosMapFileDI::RecordRead m_read;
    pf::FileIdentity m_identity;
    bool m_whole = false;  // read from one version of the file
};
