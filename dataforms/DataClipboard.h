#pragma once
// The data view's clipboard forms: the private block "ZtsData" (the items
// as an item stream: a nested sequence 4730 holding one sequence 2035 per
// item, each the item's own record) and the plain text beside it (one line
// per item: name, type, Indexed, Multiple, value, tab-separated, CR LF).
// Reading a block is reading outside data: it is checked as a file is.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BoundData;
class RoleTable;
class WfBusProcess;

namespace dataclip {

inline constexpr const char* kFormatName = "ZtsData";
constexpr int32_t kTagItems = 4730;

// The block's bytes (the memory form of the stream) for the items in order.
std::string EncodeItems(const std::vector<const BoundData*>& items);
// The text form, with its CR LF after every line (also the last).
std::string ItemsText(const std::vector<const BoundData*>& items);
// "Character", "Numeric", "Date", "Identity"; "" for a type outside them.
std::string TypeName(int32_t type);

// One item read from a block, with the role names it carried (its role set
// stays unbound until it is pasted).
struct ReadItem {
    std::unique_ptr<BoundData> item;
    std::vector<std::string> roleNames;
    bool hasInitRole = false;
    std::string initRoleName;
};

// Reads a block. False, with the reason, for bytes that are not a stream,
// a stream with damage (items of unknown types), or an item whose type is
// not one of the four or whose name or value is longer than its cell.
// A stream without items, or without the sequence 4730, reads as no items.
bool DecodeItems(std::string_view bytes, std::vector<ReadItem>& items, std::string& problem);

}  // namespace dataclip
