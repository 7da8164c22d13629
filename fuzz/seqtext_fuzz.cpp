// The text form of the item stream: any text, parsed as a map file in text
// form. What parses must list and parse again to the same listing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/StorageSeq.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StorageSeq seq;
    const int32_t result =
        seq.ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result <= 0) {
        if (seq.GetCount() != 0) std::abort();
        return 0;
    }
    const std::string first = seq.DumpText();
    StorageSeq again;
    if (again.ParseText(first) != 1) std::abort();
    if (again.DumpText() != first) std::abort();
    return 0;
}
