/*
 * Copies as much of a text as the caller's buffer holds: with size 4, "Forest" becomes "For" and
 * the answer is 3.
 */
#include "platform/TreeItemText.h"

#include <algorithm>
#include <cstring>

namespace pf {

LResult CopyTreeItemText(const std::string& text, TreeItemTextRequest& request) {
    if (request.buffer == nullptr || request.size <= 0) return -1;
    const size_t n = std::min(text.size(), static_cast<size_t>(request.size - 1));
    std::memcpy(request.buffer, text.data(), n);
    request.buffer[n] = '\0';
    return static_cast<LResult>(n);
}

}  // namespace pf
