#include "MODEL/MapReadAhead.h"

#include <new>
#include <system_error>
#include <utility>

#include "MODEL/WfBusProcess.h"
#include "foundation/KelFile.h"
#include "platform/FilePreload.h"
#include "platform/HeapReserve.h"

MapReadAhead::MapReadAhead(WfAppModel& model, const std::string& path)
    : m_path(path), m_process(std::make_unique<WfBusProcess>(nullptr, &model)) {
    m_read.state = DosMapFileDI::RecordRead::kLeftToOpen;
    // A large map is read on the thread that was given heap room of its own
    // for it at the start, its pages made meanwhile; a map without one, on
    // a thread made now.
    auto ended = std::make_shared<std::promise<void>>();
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

void MapReadAhead::Wait() {
    if (m_ended.valid()) m_ended.wait();
    if (m_thread.joinable()) m_thread.join();
}

void MapReadAhead::Run() {
    const struct timespec start = pf::FileClockNow();
    pf::FileIdentity before;
    if (!pf::IdentityOfPath(m_path, before)) return;
    try {
        m_read = DosMapFileDI::ReadRecord(m_process.get(), m_path.c_str(), KelFile::kRead, true);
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
    if (!pf::IdentityOfPath(path, now) || !pf::Unchanged(now, m_identity)) return nullptr;
    read = m_read;
    return std::move(m_process);
}
