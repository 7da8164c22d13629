// How long the consistency walk takes over a large map: 2,000 workflows in
// a tree of sub-paths, 500 splitters the leaves continue into, and 4,000
// links in all, some of them starting workflows a second time. Prints the
// component count and the median time of the walk (the run of the check
// without the model's own checks before and after it).
//
//     check_bench [runs]     (5 runs when not given)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "check/CheckRun.h"
#include "platform/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

WfLink* Link(WfBusProcess& process, WfAnchor* from, const char* fromName, WfAnchor* to,
             const char* toName) {
    auto* link = new WfLink(&process);
    process.AddNewComponent(link);
    link->SetFromId(from->GetId());
    link->SetToId(to->GetId());
    link->SetFromEndName(fromName);
    link->SetToEndName(toName);
    return link;
}

std::unique_ptr<WfBusProcess> Build(WfWorkflow*& primary) {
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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pf::InitApplication(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    WfWorkflow* primary = nullptr;
    std::unique_ptr<WfBusProcess> process = Build(primary);
    std::vector<double> times, names;
    int32_t errors = 0;
    for (int r = 0; r < runs; ++r) {
        const auto before = Clock::now();
        process->CheckAllNameClashes();
        names.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        CheckRun run(*process, *primary);
        const auto start = Clock::now();
        run.Run(1, 0, nullptr);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        errors = process->GetErrors() != nullptr ? process->GetErrors()->GetCount() : 0;
    }
    std::sort(times.begin(), times.end());
    std::sort(names.begin(), names.end());
    // The run checks the names of the map's components first (the model's
    // check, timed apart here); the rest is the walk.
    const double total = times[times.size() / 2];
    const double nameCheck = names[names.size() / 2];
    std::printf(
        "components %d, findings %d: run %.1f ms, of it the name check %.1f ms, the walk "
        "%.1f ms (medians of %d)\n",
        process->GetComponentCount(), errors, total, nameCheck, total - nameCheck, runs);
    return 0;
}
