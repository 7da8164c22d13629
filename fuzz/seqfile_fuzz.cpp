// The binary file form of the item stream: any bytes, read as a map file's
// image (extension bytes allowed). A tree that reads must write back and
// read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/StorageSeq.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StorageSeq seq;
    if (seq.ReadBytes(data, size, 0, true) < 0) {
        if (seq.GetCount() != 0) std::abort();
        return 0;
    }
    std::string first;
    if (seq.WriteBytes(first) < 0) std::abort();
    StorageSeq again;
    if (again.ReadBytes(reinterpret_cast<const uint8_t*>(first.data()), first.size(), 0, true) <
        0) {
        std::abort();
    }
    std::string second;
    again.WriteBytes(second);
    if (first != second) std::abort();
    return 0;
}
