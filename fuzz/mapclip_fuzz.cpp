// The map clipboard's block ("KelFileMemoryBlock", from any program): any
// bytes are read as one into a process, as Paste reads them. A block that
// reads gives objects the process takes over (renumbered, strays dropped);
// one that does not read gives none and a problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "MODEL/WfBusProcess.h"
#include "foundation/VOrdCollect.h"
#include "mapview/MapClipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WfBusProcess process(nullptr, "Orders", nullptr);
    const int32_t before = process.GetComponentCount();
    VOrdCollect objects;
    std::string problem;
    int16_t completion = 0;
    bool hasCompletion = false;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!mapclip::DecodeObjects(bytes, process, objects, &completion, &hasCompletion, problem)) {
        if (!objects.IsEmpty() || problem.empty() || process.GetComponentCount() != before)
            std::abort();
        return 0;
    }
    // The process owns what it takes; what it drops it deletes.
    process.PasteComponents(objects);
    if (process.GetComponentCount() != before + objects.GetCount()) std::abort();
    return 0;
}
