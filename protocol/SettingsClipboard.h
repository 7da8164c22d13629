#pragma once
// The protocol page's clipboard block "ZtsSettings": the settings of one
// tree node as an item stream. The root holds a nested sequence 4740 with
// one template entry record per entry (8301, the entry's own record), the
// workflow type (4905, 1 request, 2 offer), the protocol byte (4904) and
// the state machine's option pairs (6100). Any program can put such a
// block on the clipboard, so reading it is reading outside data: it is
// checked as a file is, and a damaged block reads as nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TemplateObject;
class WfFSM;

namespace settingsclip {

inline constexpr const char* kFormatName = "ZtsSettings";
constexpr int32_t kTagSettings = 4740;
constexpr int32_t kTagEntry = 8301;
constexpr int32_t kTagType = 4905;
constexpr int32_t kTagProtocol = 4904;
constexpr int32_t kTagMachine = 6100;
// A name longer than the list's cell takes is refused.
constexpr size_t kNameLimit = 127;

// What a block carries.
struct Settings {
    std::vector<std::unique_ptr<TemplateObject>> entries;
    int32_t type = 0;
    uint8_t protocol = 0;
    // Of that type and protocol, with the block's options.
    std::unique_ptr<WfFSM> machine;
};

// The block's bytes; empty when the stream could not be written.
std::string Encode(const std::vector<const TemplateObject*>& entries, int32_t type,
                   uint8_t protocol, WfFSM& machine);

// 1 read; 0 a readable block without settings (nothing to paste); -1 a
// damaged block, with the reason. Only 1 leaves anything in `settings`.
int32_t Decode(std::string_view bytes, Settings& settings, std::string& problem);

}  // namespace settingsclip
