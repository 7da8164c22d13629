#pragma once
// How deep groups lie inside each other, for ordering them when they are
// read or pasted (outer groups before the groups inside them). Each group's
// depth is found once and kept, so N groups nested N deep take time in
// proportion to N, not N squared times the depth.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace groupdepth {

// The depth of each group: the number of groups around it, following
// `outer` (the group a group lies in, or null). A chain that comes back to
// a group met before (a damaged map) ends there: each of a ring of L groups
// is L - 1 deep, and a group leading into the ring one more than the group
// it lies in.
template <class Group, class Outer>
std::unordered_map<const Group*, int32_t> Depths(const std::vector<Group*>& groups, Outer outer) {
    // A depth, or for a group on the walk under way -2 - its place on the
    // walk (every group of a walk has its depth when the walk ends).
    std::unordered_map<const Group*, int32_t> depth;
    std::vector<const Group*> path;
    for (const Group* start : groups) {
        if (start == nullptr || depth.count(start) != 0) continue;
        path.clear();
        const Group* at = start;
        int32_t base = -1;  // the depth of what the path ends on, once known
        size_t ringFrom = 0;
        bool ring = false;
        for (;;) {
            depth[at] = -2 - static_cast<int32_t>(path.size());
            path.push_back(at);
            const Group* next = outer(at);
            if (next == nullptr) {
                base = 0;  // the last of the path lies in no group
                break;
            }
            const auto met = depth.find(next);
            if (met == depth.end()) {
                at = next;
                continue;
            }
            if (met->second >= 0) {
                base = met->second + 1;
            } else {
                ring = true;
                ringFrom = static_cast<size_t>(-2 - met->second);
            }
            break;
        }
        // Each group of the path lies in the next, so it is one deeper.
        size_t last = path.size() - 1;
        if (ring) {
            const auto length = static_cast<int32_t>(path.size() - ringFrom);
            for (size_t i = ringFrom; i < path.size(); ++i) depth[path[i]] = length - 1;
            if (ringFrom == 0) continue;
            last = ringFrom - 1;
            base = length;
        }
        depth[path[last]] = base;
        for (size_t i = last; i > 0; --i) depth[path[i - 1]] = depth[path[i]] + 1;
    }
    return depth;
}

}  // namespace groupdepth
