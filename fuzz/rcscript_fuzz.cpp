// Resource-script parser on arbitrary text: it must answer a result (with a
// message on failure) and never crash, read past its input or loop.
#include <string>

#include "platform/Resources.h"

namespace {
bool NoFiles(std::string_view, std::string&) {
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pf::ResourceSet set(&NoFiles);
    std::string error;
    const bool ok = set.Parse(text, "fuzz.rc", &error);
    if (!ok && error.rfind("fuzz.rc:", 0) != 0) __builtin_trap();  // every error names its place
    // A second parse of the same text meets the same definitions again: it
    // adds exactly the conflicts the text has within itself, and the same
    // result.
    const std::size_t conflicts = set.Conflicts().size();
    std::string again;
    if (set.Parse(text, "fuzz.rc", &again) != ok || again != error) __builtin_trap();
    if (set.Conflicts().size() != 2 * conflicts) __builtin_trap();
    for (int id : set.StringIds()) (void)set.FindString(id);
    return 0;
}
