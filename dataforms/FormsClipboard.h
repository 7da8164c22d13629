#pragma once
// The form field view's clipboard forms: the private block "ZtsSpecs" (the
// copied fields as an item stream: a nested sequence 8201 holding one
// sequence 1050 per field, each the specification's own record) and the
// plain text beside it (one line per field: its text, a tab, its attribute,
// CR LF). Reading a block is reading outside data: it is checked as a file
// is.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BDFieldAttrib;

namespace formsclip {

inline constexpr const char* kFormatName = "ZtsSpecs";
constexpr int32_t kTagSpecs = 8201;

// The block's bytes for the specifications in order.
std::string EncodeSpecs(const std::vector<BDFieldAttrib*>& specs);

// Reads a block. False, with the reason, for bytes that are not a stream or
// a stream with damage (items of unknown types, a record that does not
// load). A stream without the sequence 8201 reads as no specifications.
bool DecodeSpecs(std::string_view bytes, std::vector<std::unique_ptr<BDFieldAttrib>>& specs,
                 std::string& problem);

}  // namespace formsclip
