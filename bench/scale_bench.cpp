// How building, opening and closing a map grow with its size: maps of
// 1,000, 2,000, 4,000 and 8,000 workflows, each workflow with two outgoing
// links, built through the registry, saved, opened through the map-file
// interface and destroyed again. Each time is the median of a few runs; the
// ratio to the map half the size shows whether the work grows linearly
// (2.0 per doubling).
//
//     scale_bench [runs]     (3 runs of each when not given)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "bench/BenchProgram.h"
#include "platform/Application.h"

namespace {

using bench::Clock;
using bench::Milliseconds;

// Takes its values by copy, so the sort leaves the caller's list in run order. Needs at least one
// value. With an even count it gives the upper of the two middle ones: of 1, 2, 3, 4 it returns 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Workflows on a grid, each linked to the next and to the one seven on.
std::unique_ptr<WfBusProcess> Build(int workflowCount) {
    auto process = std::make_unique<WfBusProcess>(nullptr, "Scale", nullptr);
    std::vector<WfWorkflow*> workflows;
    // A new process already holds a component at index 0, which is used as the first workflow; the
    // loop below therefore adds workflowCount - 1 more.
    workflows.push_back(static_cast<WfWorkflow*>(process->GetComponentAt(0)));
    while (static_cast<int>(workflows.size()) < workflowCount) {
        auto* workflow = new WfWorkflow(process.get());
        process->AddNewComponent(workflow);
        // Read before the push_back, so n is the new workflow's own index. Rows are 50 wide: n =
        // 53 lands in column 3 of row 1, at (550, 220). At 8,000 workflows the largest y is
        // 19,180, which still fits 16 bits.
        const auto n = static_cast<int>(workflows.size());
        workflow->SetPosition(static_cast<int16_t>(100 + (n % 50) * 150),
                              static_cast<int16_t>(100 + (n / 50) * 120));
        workflows.push_back(workflow);
    }
    for (int i = 0; i < 2 * workflowCount; ++i) {
        const int from = i / 2;
        // Even i links to the next workflow, odd i to the one seven on, and the remainder wraps
        // the end round: with 1,000 workflows, i = 1999 goes from 999 to 6.
        const int to = (from + (i % 2 == 0 ? 1 : 7)) % workflowCount;
        auto* link = new WfLink(process.get());
        process->AddNewComponent(link);
        link->SetFromId(workflows[static_cast<size_t>(from)]->GetId());
        link->SetToId(workflows[static_cast<size_t>(to)]->GetId());
        link->SetFromEndName("Request");
        link->SetToEndName("Accept");
    }
    return process;
}

// Medians in milliseconds for one size; workflows stays 0 until a size is measured, which main
// reads as "no size before".
struct Times {
    int workflows = 0;
    double build = 0;
    double open = 0;
    double close = 0;
};

Times Measure(int workflowCount, int runs) {
    // The process id keeps two benches running at once from writing the same file.
    const std::string path = "/tmp/scale_bench_" + std::to_string(getpid()) + "_" +
                             std::to_string(workflowCount) + ".ztm";
    std::vector<double> build, open, close;
    DosMapFileDI files;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        std::unique_ptr<WfBusProcess> built = Build(workflowCount);
        build.push_back(Milliseconds(start, Clock::now()));
        // Only the first run writes the file, outside the timed spans; the later runs open that
        // same file again.
        if (run == 0) {
            built->GetPath().Assign(path.c_str());
            built->SetCurrentOperation(WfBusProcess::kOperationMapFile);
            const int32_t saved = files.Save(nullptr, nullptr, built.get(), 0);
            built->EndLoadSave();
            if (saved != 1) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                std::exit(1);
            }
        }
        // Destroyed before the open is timed, so that two maps of this size are not held at once.
        built.reset();

        auto process = std::make_unique<WfBusProcess>(nullptr, nullptr);
        const auto opening = Clock::now();
        // N workflows and their 2 N links make 3 N components, so 1,000 workflows must read back
        // as 3,000. The count is checked as well as the result, so a partly read map is not timed
        // as a full one.
        if (files.Open(nullptr, nullptr, process.get(), path.c_str(), 0) != DosMapFileDI::kRead ||
            process->GetComponentCount() != 3 * workflowCount) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            std::exit(1);
        }
        const auto opened = Clock::now();
        process.reset();
        const auto closed = Clock::now();
        open.push_back(Milliseconds(opening, opened));
        close.push_back(Milliseconds(opened, closed));
    }
    std::remove(path.c_str());
    return Times{workflowCount, Median(build), Median(open), Median(close)};
}

}  // namespace

int main(int argc, char** argv) {
    // The model's windows are never shown here: no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pf::InitApplication(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, since Median needs a value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("median of %d runs, milliseconds; x: the ratio to the map half the size\n", runs);
    std::printf("%10s %10s %6s %10s %6s %10s %6s\n", "workflows", "build", "x", "open", "x",
                "close", "x");
    Times previous;
    bool linear = true;
    bool underOpen = true;
    // Each size must be twice the one before, or the 2.2 limit below no longer means "per
    // doubling".
    for (int workflows : {1000, 2000, 4000, 8000}) {
        const Times t = Measure(workflows, runs);
        // Gives 0 for the first size, which prints as 0.00 and cannot exceed the limit.
        const auto ratio = [&](double now, double before) {
            return previous.workflows > 0 && before > 0 ? now / before : 0.0;
        };
        std::printf("%10d %10.1f %6.2f %10.1f %6.2f %10.1f %6.2f\n", workflows, t.build,
                    ratio(t.build, previous.build), t.open, ratio(t.open, previous.open), t.close,
                    ratio(t.close, previous.close));
        // One miss at any size settles the verdict: 100 ms growing to 230 ms is 2.30, so "not
        // met".
        if (previous.workflows > 0 && ratio(t.open, previous.open) > 2.2) linear = false;
        if (t.build >= t.open || t.close >= t.open) underOpen = false;
        previous = t;
    }
    std::printf(
        "aims: open grows at most 2.2 times per doubling (%s); building and closing take "
        "less than opening the same map (%s)\n",
        linear ? "met" : "not met", underOpen ? "met" : "not met");
    // A missed aim is only printed; the exit status is 1 just when a map could not be written or
    // opened.
    return 0;
}
