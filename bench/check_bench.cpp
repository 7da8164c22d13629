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

#include "bench/LargeMap.h"
#include "check/CheckRun.h"
#include "platform/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pf::InitApplication(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    WfWorkflow* primary = nullptr;
    std::unique_ptr<WfBusProcess> process = bench::Build(primary);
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
