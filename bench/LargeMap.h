#pragma once
// The large map of the check and generate benchmarks: 2,000 workflows in a
// tree of sub-paths, 500 splitters the leaves continue into, and 4,000 links
// in all, some of them starting workflows a second time.

#include <memory>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"

namespace bench {

inline WfLink* Link(WfBusProcess& process, WfAnchor* from, const char* fromName, WfAnchor* to,
                    const char* toName) {
    auto* link = new WfLink(&process);
    process.AddNewComponent(link);
    link->SetFromId(from->GetId());
    link->SetToId(to->GetId());
    link->SetFromEndName(fromName);
    link->SetToEndName(toName);
    return link;
}

inline std::unique_ptr<WfBusProcess> Build(WfWorkflow*& primary) {
    auto process = std::make_unique<WfBusProcess>();
    process->SetName("Large");
    std::vector<WfWorkflow*> workflows;
    for (int i = 0; i < 2000; ++i) {
        auto* workflow =
            i == 0 ? new WfWorkflow("Primary", process.get()) : new WfWorkflow(process.get());
        process->AddNewComponent(workflow);
        workflows.push_back(workflow);
    }
    primary = workflows[0];
    primary->SetPrimary(1);
    process->SetPrimaryWorkflowId(primary->GetId());
    int links = 0;
    for (int i = 1; i < 2000; ++i, ++links) {
        WfWorkflow* parent = workflows[static_cast<size_t>((i - 1) / 2)];
        Link(*process, parent, i % 2 == 1 ? "ACT_REQ_C_REQUEST" : "ACT_REQ_P_AGREE",
             workflows[static_cast<size_t>(i)], "ACT_REQ_C_INITIATE");
    }
    std::vector<WfSplitter*> splitters;
    for (int k = 0; k < 500; ++k) {
        auto* splitter = new WfSplitter("Split");
        process->AddNewComponent(splitter);
        splitters.push_back(splitter);
        Link(*process, workflows[static_cast<size_t>(1500 + k)], "ST_REQ_CLOSED_SATISFIED",
             splitter, "S_IN");
        ++links;
    }
    // The rest start workflows of other branches once more.
    for (int j = 0; links < 4000; ++j, ++links) {
        Link(*process, workflows[static_cast<size_t>(1000 + j % 1000)], "ACT_REQ_C_COUNTER",
             workflows[static_cast<size_t>(1 + (j * 7) % 1999)], "ACT_REQ_C_INITIATE");
    }
    return process;
}

}  // namespace bench
