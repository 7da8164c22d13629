// The protocol page's clipboard block ("ZtsSettings", from any program):
// any bytes are read as one. A block that reads gives entries and a machine
// that, written again, read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "MODEL/TemplateObject.h"
#include "fsm/WfFSM.h"
#include "protocol/SettingsClipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    settingsclip::Settings read;
    std::string problem;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int32_t answer = settingsclip::Decode(bytes, read, problem);
    if (answer != 1) {
        // Nothing is kept of a block that does not read.
        if (!read.entries.empty() || read.machine != nullptr) std::abort();
        if (answer < 0 && problem.empty()) std::abort();
        return 0;
    }
    if (read.machine == nullptr || (read.type != 1 && read.type != 2)) std::abort();
    std::vector<const TemplateObject*> entries;
    for (const auto& entry : read.entries) {
        if (entry->GetCode() == 0 || entry->GetText().GetLength() > 127) std::abort();
        entries.push_back(entry.get());
    }
    const std::string again =
        settingsclip::Encode(entries, read.type, read.protocol, *read.machine);
    settingsclip::Settings second;
    if (settingsclip::Decode(again, second, problem) != 1 ||
        second.entries.size() != read.entries.size() || second.type != read.type ||
        second.protocol != read.protocol || second.machine->Equals(*read.machine) != 1)
        std::abort();
    for (size_t i = 0; i < read.entries.size(); ++i) {
        const TemplateObject& a = *read.entries[i];
        const TemplateObject& b = *second.entries[i];
        if (a.GetCode() != b.GetCode() || a.GetKind() != b.GetKind() ||
            a.GetScopeState() != b.GetScopeState() || a.GetScopeOwner() != b.GetScopeOwner())
            std::abort();
        for (int32_t v = 0; v < 4; ++v)
            if (a.GetValue(v) != b.GetValue(v)) std::abort();
    }
    return 0;
}
