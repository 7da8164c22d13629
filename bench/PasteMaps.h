// The maps paste_bench pastes into, which nested_bench opens too:
//   workflows  N workflows, each linked to the next and to the one seven on
//   groups     N groups, each of two linked workflows
//   nested     N groups, group i holding group i-1 and a workflow
// The primary workflow stands first, in no group.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "bench/BenchProgram.h"
#include "foundation/VOrdCollect.h"

namespace bench {

// Builds a map of the chosen kind and size in memory and writes it to a path. BuildPasteMap starts
// from a new process and fills it through the small helpers, and SavePasteMap saves the result.
// Each helper adds its component to the process before placing, connecting or filling it, and a
// group is made after its members.
inline WfWorkflow* AddWorkflow(WfBusProcess& process, int n) {
    auto* workflow = new WfWorkflow(&process);
    process.AddNewComponent(workflow);
    // Column and row come from n: 250 gives column 50, row 2, so (7600, 340). The narrowing to 16
    // bits holds up to n = 27,299.
    workflow->SetPosition(static_cast<int16_t>(100 + (n % 100) * 150),
                          static_cast<int16_t>(100 + (n / 100) * 120));
    return workflow;
}

inline void AddLink(WfBusProcess& process, WfWorkflow* from, WfWorkflow* to) {
    auto* link = new WfLink(&process);
    process.AddNewComponent(link);
    link->Connect(from, new WfPosition(2, 1, 0), to, new WfPosition(0, 0, 0), -1, 1);
}

inline WfGroup* AddGroup(WfBusProcess& process, const std::vector<WfComponent*>& members) {
    auto* group = new WfGroup("");
    process.AddNewComponent(group);
    VOrdCollect list;
    for (WfComponent* member : members) list.Add(member);
    group->SetMembers(list);
    return group;
}

inline std::unique_ptr<WfBusProcess> BuildPasteMap(const std::string& kind, int count) {
    auto process = std::make_unique<WfBusProcess>(nullptr, "Bench", nullptr);
    std::vector<WfWorkflow*> workflows;
    workflows.push_back(static_cast<WfWorkflow*>(process->GetComponentAt(0)));
    workflows[0]->SetPosition(100, 100);
    if (kind == "workflows") {
        while (static_cast<int>(workflows.size()) < count)
            workflows.push_back(AddWorkflow(*process, static_cast<int>(workflows.size())));
        // Each workflow gives two links, even i to the next and odd i to the seventh on, wrapping
        // at count: with 10 workflows, number 9 links to 0 and 6.
        for (int i = 0; i < 2 * count; ++i) {
            const int from = i / 2;
            const int to = (from + (i % 2 == 0 ? 1 : 7)) % count;
            AddLink(*process, workflows[static_cast<size_t>(from)],
                    workflows[static_cast<size_t>(to)]);
        }
    } else if (kind == "groups") {
        for (int g = 0; g < count; ++g) {
            WfWorkflow* a = AddWorkflow(*process, 2 * g + 1);
            WfWorkflow* b = AddWorkflow(*process, 2 * g + 2);
            AddLink(*process, a, b);
            // AddLink returns nothing, so the link is taken as the last component, which must
            // happen before AddGroup adds another.
            auto* link = process->GetComponentAt(process->GetComponentCount() - 1);
            AddGroup(*process, {a, b, link});
        }
    } else {
        // Any other kind lands here. The first group holds one workflow; each later one holds the
        // group before it, then its own workflow, so count is also the depth.
        WfGroup* inner = nullptr;
        for (int g = 0; g < count; ++g) {
            WfWorkflow* workflow = AddWorkflow(*process, g + 1);
            std::vector<WfComponent*> members{workflow};
            if (inner != nullptr) members.insert(members.begin(), inner);
            inner = AddGroup(*process, members);
        }
    }
    return process;
}

inline bool SavePasteMap(const std::string& path, const std::string& kind, int count) {
    std::unique_ptr<WfBusProcess> process = BuildPasteMap(kind, count);
    return bench::SaveMap(*process, path);
}

}  // namespace bench
