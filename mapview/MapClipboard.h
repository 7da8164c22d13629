#pragma once
// The map clipboard's block ("KelFileMemoryBlock"): one root sequence (id
// 0) holding one nested record per copied model object, under the object's
// record id, and the source map's input-completion setting under 3155.
//
// A block is read with the checks of a map file: one that does not read
// whole, holds items the reader skipped or items under tags no reader takes
// (a record whose tag was damaged), or has another root is refused with a
// message and gives no objects.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VOrdCollect;
class WfBusProcess;
class WfComponent;

namespace mapclip {

constexpr const char* kFormatName = "KelFileMemoryBlock";
constexpr int32_t kTagInputCompletion = 3155;

// The block of the objects in their stored form; empty when it could not
// be made.
std::string EncodeObjects(const std::vector<WfComponent*>& objects, int32_t inputCompletion);

// Reads the block's objects into the collection (which then owns them, as
// a paste's collection does) for the process. False for a damaged block,
// with the problem (nothing in the collection). The input completion is
// set only when the block has one.
bool DecodeObjects(std::string_view bytes, WfBusProcess& process, VOrdCollect& objects,
                   int16_t* inputCompletion, bool* hasInputCompletion, std::string& problem);

}  // namespace mapclip
