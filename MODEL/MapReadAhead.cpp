#include "MODEL/MapReadAhead.h"

#include <new>
#include <system_error>
#include <utility>

#include "MODEL/WfBusProcess.h"
#include "foundation/KelFile.h"
#include "platform/FilePreload.h"
#include "platform/HeapReserve.h"

namespace {

// The reading begun at the start, until the model adopts it.
struct Begun {
    std::mutex mutex;
    std::unique_ptr<MapReadAhead> reading;
};

Begun& TheBegun() {
    static Begun begun;
    return begun;
}

}  // namespace

MapReadAhead::MapReadAhead(WfAppModel& model, const std::string& path) : MapReadAhead(path) {
    Give(model);
}

MapReadAhead::MapReadAhead(const std::string& path) : m_path(path) {
    m_read.state = DosMapFileDI::RecordRead::kLeftToOpen;
    // A large map is read on the thread that was given heap room of its own
    // for it at the start, its pages made meanwhile; a map without one, on
    // a thread made now.
    auto ended = std::make_shared<std::promise<void>>();
    // The closures share the promise, so it outlives the set_value call even if Wait returns at
    // once and this object goes.
    m_ended = ended->get_future();
    if (pf::RunInReadersRoom([this, ended] {
            Run();
            ended->set_value();
        }))
        return;
    try {
        m_thread = std::thread([this, ended] {
            Run();
            ended->set_value();
        });
    } catch (const std::system_error&) {
        // No thread: the open reads the map.
        m_ended = std::future<void>();
    }
}

MapReadAhead::~MapReadAhead() {
    Wait();
}

void MapReadAhead::Begin(const std::string& path) {
    Begun& begun = TheBegun();
    const std::lock_guard<std::mutex> lock(begun.mutex);
    if (!begun.reading && !path.empty()) begun.reading = std::make_unique<MapReadAhead>(path);
}

std::unique_ptr<MapReadAhead> MapReadAhead::Adopt(WfAppModel& model, const std::string& path) {
    std::unique_ptr<MapReadAhead> reading;
    {
        Begun& begun = TheBegun();
        const std::lock_guard<std::mutex> lock(begun.mutex);
        reading = std::move(begun.reading);
    }
    if (!reading || reading->Path() != path) return nullptr;
    reading->Give(model);
    return reading;
}

void MapReadAhead::DropBegun() {
    // Declared before the lock and so destroyed after its release: the destructor waits for the
    // reading, which must not hold up others at the slot.
    std::unique_ptr<MapReadAhead> reading;
    Begun& begun = TheBegun();
    const std::lock_guard<std::mutex> lock(begun.mutex);
    reading = std::move(begun.reading);
}

void MapReadAhead::Give(WfAppModel& model) {
    // Made outside the lock; if the matter is already decided, this process is dropped again.
    auto process = std::make_unique<WfBusProcess>(nullptr, &model);
    const std::lock_guard<std::mutex> lock(m_giving);
    if (m_decided) return;
    m_process = std::move(process);
    m_decided = true;
    m_given.notify_all();
}

void MapReadAhead::Refuse() {
    const std::lock_guard<std::mutex> lock(m_giving);
    m_decided = true;
    m_given.notify_all();
}

WfBusProcess* MapReadAhead::ProcessToLoad() {
    // Until the model gives the process (the main thread makes the model
    // once the application object is there), the reader's room is made
    // ready further.
    pf::MakeReadersPagesWhile([this] {
        const std::lock_guard<std::mutex> lock(m_giving);
        return !m_decided;
    });
    std::unique_lock<std::mutex> lock(m_giving);
    m_given.wait(lock, [this] { return m_decided; });
    return m_process.get();
}

void MapReadAhead::Wait() {
    // Without this, a reading still lacking a process would sleep in ProcessToLoad and the wait
    // below would never end. After Give it does no harm, as m_process stays.
    Refuse();
    if (m_ended.valid()) m_ended.wait();
    if (m_thread.joinable()) m_thread.join();
}

void MapReadAhead::Run() {
    // Until the file's bytes are in, the reader's room is made ready for
    // what the read allocates.
    pf::MakeReadersPagesWhile([] { return pf::PreloadUnderWay(); });
    const struct timespec start = pf::FileClockNow();
    pf::FileIdentity before;
    if (!pf::IdentityOfPath(m_path, before)) return;
    try {
        m_read = DosMapFileDI::ReadRecord([this] { return ProcessToLoad(); }, m_path.c_str(),
                                          KelFile::kRead, true);
    } catch (const std::bad_alloc&) {
        // Out of memory: the open reads the map again, and says so there.
        m_read.state = DosMapFileDI::RecordRead::kLeftToOpen;
        return;
    }
    pf::FileIdentity after;
    m_whole = pf::IdentityOfPath(m_path, after) && pf::Unchanged(before, after) &&
              pf::WrittenBefore(before, start);
    m_identity = before;
}

std::unique_ptr<WfBusProcess> MapReadAhead::Take(const char* path, DosMapFileDI::RecordRead& read) {
    Wait();
    if (path == nullptr || !m_whole || m_read.state == DosMapFileDI::RecordRead::kLeftToOpen)
        return nullptr;
    pf::FileIdentity now;
    // The file may have been replaced since the reading ended, so it is compared once more; on
    // null, read is left untouched.
    if (!pf::IdentityOfPath(path, now) || !pf::Unchanged(now, m_identity)) return nullptr;
    read = m_read;
    return std::move(m_process);
}
