#pragma once
// The large map of the open and selection benchmarks: N workflows on a grid
// of 128 columns (the map's coordinates are 16 bits), each linked to the
// next one and to the one seven on, with real link ends as drawn links have
// them. `SaveWorkflowMap` writes it as File Save does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "bench/BenchProgram.h"

namespace bench {

inline std::unique_ptr<WfBusProcess> BuildWorkflowMap(int count) {
    auto process = std::make_unique<WfBusProcess>(nullptr, "Bench", nullptr);
    std::vector<WfWorkflow*> workflows;
    workflows.push_back(static_cast<WfWorkflow*>(process->GetComponentAt(0)));
    workflows[0]->SetPosition(100, 100);
    while (static_cast<int>(workflows.size()) < count) {
        auto* workflow = new WfWorkflow(process.get());
        process->AddNewComponent(workflow);
        const auto n = static_cast<int>(workflows.size());
        workflow->SetPosition(static_cast<int16_t>(100 + (n % 128) * 150),
                              static_cast<int16_t>(100 + (n / 128) * 120));
        workflows.push_back(workflow);
    }
    for (int i = 0; i < 2 * count; ++i) {
        const int from = i / 2;
        const int to = (from + (i % 2 == 0 ? 1 : 7)) % count;
        auto* link = new WfLink(process.get());
        process->AddNewComponent(link);
        link->Connect(workflows[static_cast<size_t>(from)], new WfPosition(2, 1, 0),
                      workflows[static_cast<size_t>(to)], new WfPosition(0, 0, 0), -1, 1);
    }
    return process;
}

inline bool SaveWorkflowMap(const std::string& path, int count) {
    std::unique_ptr<WfBusProcess> process = BuildWorkflowMap(count);
    return SaveMap(*process, path);
}

}  // namespace bench
