// Arbitrary bytes imported as a template file into a process. Whatever the
// reader makes of them (read, refused, declined), it must not crash, read
// outside the file or run without end; the templates it accepts must store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "foundation/StorageSeq.h"
#include "platform/Application.h"
#include "platform/Prompt.h"
#include "protocol/TemplateFile.h"

namespace {

// Messages (duplicate names, newer or unreadable files) find no answer and
// get the cancelling one.
void Ignore(const std::string&) {}

std::string g_path;
AppOptions* g_options = nullptr;
WfAppModel* g_model = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pf::InitApplication(*argc, *argv);
    g_path = "/tmp/templatefile_fuzz_" + std::to_string(getpid()) + ".ztt";
    g_options = new AppOptions();
    g_model = new WfAppModel(*g_options);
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
    const int16_t version = StorageSeq::LoadVersion;
    WfBusProcess process(nullptr, g_model);
    std::vector<std::unique_ptr<WfTemplate>> read;
    const int32_t answer = templatefile::Import(nullptr, g_path.c_str(), process, {}, read);
    if (answer != 1 && answer != 0 && answer != -1) std::abort();
    if (answer != 1 && !read.empty()) std::abort();
    if (StorageSeq::LoadVersion != version) std::abort();
    for (auto& pattern : read) {
        if (pattern->GetBaseTemplate() == nullptr) std::abort();
        StorageSeq record;
        pattern->Store(&record);
    }
    read.clear();
    std::remove(g_path.c_str());
    return 0;
}
