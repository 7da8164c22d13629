// A generated map of 2,000 workflows and 4,000 links, saved as a map file
// and opened again through the map-file interface; the open is compared
// with reading the same file's item stream alone (the container's tree,
// with no process made of it). The open takes the tree down again inside
// it, so the stream's figure is its read and its teardown, each timed
// apart. The ratio is printed after the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"
#include "platform/Application.h"

namespace {

constexpr int kWorkflows = 2000;
constexpr int kLinks = 4000;

const std::string& FilePath() {
    static const std::string path = "/tmp/mapfile_bench_" + std::to_string(getpid()) + ".ztm";
    return path;
}

// Workflows on a grid, each linked to the next and to the one seven on.
std::unique_ptr<WfBusProcess> Generate() {
    auto process = std::make_unique<WfBusProcess>(nullptr, "Bench", nullptr);
    std::vector<WfWorkflow*> workflows;
    auto* primary = static_cast<WfWorkflow*>(process->GetComponentAt(0));
    workflows.push_back(primary);
    while (static_cast<int>(workflows.size()) < kWorkflows) {
        auto* workflow = new WfWorkflow(process.get());
        process->AddNewComponent(workflow);
        const auto n = static_cast<int16_t>(workflows.size());
        workflow->SetPosition(static_cast<int16_t>(100 + (n % 50) * 150),
                              static_cast<int16_t>(100 + (n / 50) * 120));
        workflow->GetNotes().Assign("notes of a generated workflow");
        workflows.push_back(workflow);
    }
    for (int i = 0; i < kLinks; ++i) {
        const int from = i / 2;
        const int to = (from + (i % 2 == 0 ? 1 : 7)) % kWorkflows;
        auto* link = new WfLink(process.get());
        process->AddNewComponent(link);
        link->SetFromId(workflows[static_cast<size_t>(from)]->GetId());
        link->SetToId(workflows[static_cast<size_t>(to)]->GetId());
        link->SetFromEndName("Request");
        link->SetToEndName("Accept");
    }
    process->GetPath().Assign(FilePath().c_str());
    return process;
}

WfBusProcess& Map() {
    static std::unique_ptr<WfBusProcess> map = Generate();
    return *map;
}

void BM_Save(benchmark::State& state) {
    DosMapFileDI files;
    for (auto _ : state) {
        Map().SetCurrentOperation(WfBusProcess::kOperationMapFile);
        if (files.Save(nullptr, nullptr, &Map(), 0) != 1) state.SkipWithError("save failed");
        Map().EndLoadSave();
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_OpenTimed(benchmark::State& state) {
    DosMapFileDI files;
    for (auto _ : state) {
        auto process = std::make_unique<WfBusProcess>(nullptr, nullptr);
        if (files.Open(nullptr, nullptr, process.get(), FilePath().c_str(), 0) !=
            DosMapFileDI::kRead)
            state.SkipWithError("open failed");
        state.PauseTiming();
        if (process->GetComponentCount() != kWorkflows + kLinks)
            state.SkipWithError("map incomplete");
        process.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTimed)->Name("BM_Open")->Unit(benchmark::kMillisecond);

void BM_ReadStream(benchmark::State& state) {
    for (auto _ : state) {
        auto file = std::make_unique<KelFile>(FilePath().c_str(), KelFile::kRead);
        if (file->Open(0) != 1 || file->GetSequence() == nullptr)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(file->GetRoot());
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadStream)->Unit(benchmark::kMillisecond);

void BM_TearDownStream(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<KelFile>(FilePath().c_str(), KelFile::kRead);
        if (file->Open(0) != 1 || file->GetSequence() == nullptr)
            state.SkipWithError("read failed");
        state.ResumeTiming();
        file.reset();
    }
}
BENCHMARK(BM_TearDownStream)->Unit(benchmark::kMillisecond);

// Remembers the time of each run, to print the open/stream-read ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median of the repetitions counts.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration &&
                m_medians.count(run.run_name.function_name) == 0)
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
                m_medians.insert(run.run_name.function_name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio() const {
        auto open = m_times.find("BM_Open");
        auto stream = m_times.find("BM_ReadStream");
        auto teardown = m_times.find("BM_TearDownStream");
        auto save = m_times.find("BM_Save");
        if (open == m_times.end() || stream == m_times.end() || teardown == m_times.end() ||
            stream->second + teardown->second <= 0)
            return;
        if (save != m_times.end()) std::printf("save: %.1f ms\n", save->second);
        const double whole = stream->second + teardown->second;
        std::printf("open: %.1f ms, the item stream alone: %.1f ms (read %.1f, teardown %.1f)\n",
                    open->second, whole, stream->second, teardown->second);
        std::printf("opening takes %.2f times reading the item stream alone (aim: 2)\n",
                    open->second / whole);
    }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
    // The model's windows are never shown here: no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pf::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("%d workflows, %d links\n", kWorkflows, kLinks);
    // The file the open and the stream read take, whatever is run.
    DosMapFileDI files;
    Map().SetCurrentOperation(WfBusProcess::kOperationMapFile);
    const int32_t saved = files.Save(nullptr, nullptr, &Map(), 0);
    Map().EndLoadSave();
    if (saved != 1) {
        std::fprintf(stderr, "cannot write %s\n", FilePath().c_str());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    std::remove(FilePath().c_str());
    benchmark::Shutdown();
    return 0;
}
