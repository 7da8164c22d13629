#pragma once
// Reading a tree item's text into a buffer of the caller's, as the screen's
// tree answers its "get item" request: at most size - 1 characters and a
// zero. A caller that does not know the length asks again with a larger
// buffer while the answer fills its buffer.
#include "platform/TreeView.h"

namespace pf {

namespace tvm {
constexpr unsigned kGetItemText = 0x110C;
}  // namespace tvm

struct TreeItemTextRequest {
    TreeItem item = 0;
    char* buffer = nullptr;
    int size = 0;  // room, the zero included
};

// Answers the characters copied, or -1 for an unknown item or no room.
LResult CopyTreeItemText(const std::string& text, TreeItemTextRequest& request);

}  // namespace pf
