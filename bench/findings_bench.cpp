// How long Check Consistency (F5, Recalculate) and the check of Generate
// take on a map with many findings: N workflows, each linked to the next
// and to the one seven on (the map of open_bench), checked through the
// program's own walk; then the duplicate removal alone on a list of 8 N
// findings, half of them repeats, as a long script's check leaves. Prints,
// for N and 2 N side by side, the best of three runs and the ratio (the
// aim: at most 2.2 per doubling).
//
//     findings_bench              sizes 4,000 and 8,000
//     findings_bench N...         the sizes given, each with its double

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "bench/BenchProgram.h"
#include "bench/WorkflowMap.h"
#include "check/ConsistencyWalk.h"
#include "platform/Application.h"

namespace {

using bench::Clock;
using bench::Milliseconds;

std::unique_ptr<WfBusProcess> Build(int count, CheckWalk& walk) {
    std::unique_ptr<WfBusProcess> process = bench::BuildWorkflowMap(count);
    ModelServices services = process->GetServices();
    services.walk = &walk;
    process->SetServices(services);
    return process;
}

struct Times {
    double check = 0;
    double generate = 0;
    double duplicates = 0;
    int findings = 0;
    int removed = 0;
};

Times Measure(int count) {
    ConsistencyWalk walk;
    std::unique_ptr<WfBusProcess> process = Build(count, walk);
    Times best;
    for (int run = 0; run < 3; ++run) {
        const auto t0 = Clock::now();
        process->CheckConsistency(0);
        const auto t1 = Clock::now();
        best.findings = process->GetErrors() != nullptr ? process->GetErrors()->GetCount() : 0;
        process->PrepareGenerate();
        const auto t2 = Clock::now();

        // A long list with repeats: every finding twice, the second time
        // far from the first.
        process->ClearErrors();
        auto* object = process->GetComponentAt(0);
        const int listed = 8 * count;
        for (int i = 0; i < listed; ++i) {
            const int k = i % (listed / 2);
            auto* error = new LinkError(5 + k % 7, object, LinkError::kWarning, k % 2);
            error->AddArgument(("name " + std::to_string(k)).c_str());
            error->AddArgument("state");
            process->AddError(error);
        }
        const auto t3 = Clock::now();
        best.removed = process->RemoveDuplicateErrors();
        const auto t4 = Clock::now();
        process->ClearErrors();
        const double check = Milliseconds(t0, t1);
        const double generate = Milliseconds(t1, t2);
        const double duplicates = Milliseconds(t3, t4);
        if (run == 0 || check < best.check) best.check = check;
        if (run == 0 || generate < best.generate) best.generate = generate;
        if (run == 0 || duplicates < best.duplicates) best.duplicates = duplicates;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pf::InitApplication(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (const int n = std::atoi(argv[i]); n > 1 && n <= 10000) sizes.push_back(n);
    if (sizes.empty()) sizes = {4000};
    for (int n : sizes) {
        const Times small = Measure(n);
        const Times large = Measure(2 * n);
        std::printf(
            "check:      %5d workflows %8.1f ms (%d findings) | %5d %8.1f ms (%d) | x%.2f\n", n,
            small.check, small.findings, 2 * n, large.check, large.findings,
            large.check / std::max(small.check, 0.001));
        std::printf("generate:   %5d workflows %8.1f ms | %5d %8.1f ms | x%.2f\n", n,
                    small.generate, 2 * n, large.generate,
                    large.generate / std::max(small.generate, 0.001));
        std::printf("duplicates: %5d findings  %8.1f ms (%d gone) | %5d %8.1f ms (%d) | x%.2f\n",
                    8 * n, small.duplicates, small.removed, 16 * n, large.duplicates, large.removed,
                    large.duplicates / std::max(small.duplicates, 0.001));
    }
    return 0;
}
