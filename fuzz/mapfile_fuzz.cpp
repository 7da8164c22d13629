// Arbitrary bytes opened as a map file through the map-file reader, into a
// process as the editor makes one for a file about to be read. Whatever the
// reader makes of them (read, refused, declined), it must not crash, read
// outside the file or run without end; a map it reads must also write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"
#include "platform/Application.h"
#include "platform/Prompt.h"

namespace {

// Questions the reader asks (newer or Pellory files) find no answer and get
// the cancelling one.
void Ignore(const std::string&) {}

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pf::InitApplication(*argc, *argv);
    g_path = "/tmp/mapfile_fuzz_" + std::to_string(getpid()) + ".ztm";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return 0;
    }
    std::fclose(file);

    pf::PromptScript prompts(Ignore);
    DosMapFileDI files;
    auto* process = new WfBusProcess(nullptr, nullptr);
    const int32_t answer = files.Read(nullptr, process, g_path.c_str(), KelFile::kRead);
    if (answer != DosMapFileDI::kFailed && answer != DosMapFileDI::kRead &&
        answer != DosMapFileDI::kDeclined)
        std::abort();
    if (answer == DosMapFileDI::kRead) {
        StorageSeq record;
        process->Store(&record);
        if (record.GetId() != WfBusProcess::kRecordId) std::abort();
    }
    delete process;
    std::remove(g_path.c_str());
    return 0;
}
