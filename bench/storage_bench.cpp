// The item stream with 1,000,000 mixed items (1,000 nested sequences of
// 1,000 items each): written and read through a file and through a memory
// block, reported as items per second, and each read compared with a plain
// read of the same bytes (the file read whole into a buffer, the block
// copied out). The ratios are printed after the table, with the memory a
// tree read from the file takes for each byte of its stored form. Aims:
// each read at most 5 times the plain read, the memory at most 2 bytes for
// each stored byte.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/StorageSeq.h"
#include "foundation/VContainer.h"
#include "platform/File.h"
#include "platform/Memory.h"

namespace {

constexpr int kSequences = 1000;
constexpr int kItemsEach = 1000;
// The cast comes before the multiplication, so the product is computed in 64 bits. The 1,000
// nested sequences themselves are not counted in it.
constexpr int64_t kItems = int64_t{kSequences} * kItemsEach;

// The kind of item follows i % 8, so the kinds are interleaved rather than stored in runs. With
// 1,000 items per sequence each case is taken 125 times, and since both case 0 and the default put
// a long, a sequence holds 250 of those.
std::unique_ptr<StorageSeq> BuildTree() {
    auto root = std::make_unique<StorageSeq>();
    root->SetId(1302);
    VContainer bytes(0, 1);
    // Fills twelve one-byte elements with 0, 19, 38 and so on. The last is 11 * 19 = 209, which
    // still fits in a uint8_t.
    for (int i = 0; i < 12; ++i) {
        uint8_t b = static_cast<uint8_t>(i * 19);
        bytes.Set(i, &b);
    }
    for (int s = 0; s < kSequences; ++s) {
        StorageSeq* seq = root->NewSequence();
        for (int i = 0; i < kItemsEach; ++i) {
            switch (i % 8) {
                case 0:
                    seq->PutLong(s * kItemsEach + i, 3001);
                    break;
                case 1:
                    seq->PutShort(i, 3002);
                    break;
                case 2:
                    seq->PutText("Workflow step name", 3003);
                    break;
                case 3:
                    seq->PutDouble(i * 0.25, 3004);
                    break;
                case 4:
                    seq->PutChar('Y', 3005);
                    break;
                case 5:
                    seq->PutFloat(static_cast<float>(i), 3006);
                    break;
                case 6:
                    seq->PutBinary(bytes, 3007);
                    break;
                default:
                    seq->PutLong(-i, 3008);
                    break;
            }
        }
        root->PutSeq(seq, 1005);
    }
    return root;
}

// Built on the first call and kept until the process ends. The write benchmarks and the writers of
// the test file and block share this one tree, so a benchmark that changed it would alter what the
// later ones measure.
StorageSeq& Tree() {
    static std::unique_ptr<StorageSeq> tree = BuildTree();
    return *tree;
}

// The process id in the name keeps two runs at the same time from overwriting each other's file.
// The path is worked out once, so the writers, the readers and the removal in main name the same
// file.
const std::string& FilePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("quarvin_storage_bench_" + std::to_string(::getpid()) + ".ztm"))
            .string();
    return path;
}

// Ends the program on failure, because the reads that follow would have nothing to measure. The
// file object goes out of scope on return, before a caller opens the same path for reading.
void WriteTreeFile() {
    pf::BinaryFile file;
    if (!file.Open(FilePath(), pf::BinaryFile::Mode::WriteReplace) || Tree().WriteTo(file, 0) < 0) {
        std::fprintf(stderr, "cannot write %s\n", FilePath().c_str());
        std::exit(1);
    }
}

// The block is made once and shared by both block readers. Callers must not free it: the static
// handle would then be handed out dead to the next benchmark.
pf::MemHandle TreeBlock() {
    static pf::MemHandle block = Tree().ToGlobal();
    return block;
}

// The library multiplies this value by the iterations and divides by the measured time: 10
// iterations in 0.5 s give 20,000,000 items/s. The plain reads use the same item count, so that
// the rates can be compared directly.
void SetItemRate(benchmark::State& state) {
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(kItems),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// Opening the file is inside the timed loop, so the cost of replacing the old file counts as part
// of the write.
void BM_WriteFile(benchmark::State& state) {
    StorageSeq& tree = Tree();
    for (auto _ : state) {
        pf::BinaryFile file;
        file.Open(FilePath(), pf::BinaryFile::Mode::WriteReplace);
        benchmark::DoNotOptimize(tree.WriteTo(file, 0));
    }
    SetItemRate(state);
}

void BM_ReadFile(benchmark::State& state) {
    WriteTreeFile();
    for (auto _ : state) {
        pf::BinaryFile file;
        file.Open(FilePath(), pf::BinaryFile::Mode::ReadShared);
        // The constructor does the reading. The tree is held by a raw pointer so that its delete
        // can stand between PauseTiming and ResumeTiming; a smart pointer would free it at the end
        // of the scope, with the clock running.
        auto* seq = new StorageSeq(file, 0, nullptr);
        if (seq->ReadResult() != 1) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(seq->GetCount());
        // Taking the tree down again is not part of reading it.
        state.PauseTiming();
        delete seq;
        state.ResumeTiming();
    }
    SetItemRate(state);
}

void BM_PlainReadFile(benchmark::State& state) {
    WriteTreeFile();
    for (auto _ : state) {
        pf::BinaryFile file;
        file.Open(FilePath(), pf::BinaryFile::Mode::ReadShared);
        // The buffer is allocated anew in each iteration, as a tree would be. Plain new char[]
        // leaves it uninitialised; make_unique would zero it first and make the plain read look
        // slower.
        std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(file.Size())]);
        benchmark::DoNotOptimize(file.Read(bytes.get(), static_cast<size_t>(file.Size())));
    }
    SetItemRate(state);
}

// Makes a block of its own each time instead of using TreeBlock, which converts the tree just
// once. Freeing it within the loop keeps memory from growing with the number of iterations.
void BM_WriteBlock(benchmark::State& state) {
    StorageSeq& tree = Tree();
    for (auto _ : state) {
        pf::MemHandle block = tree.ToGlobal();
        benchmark::DoNotOptimize(block);
        pf::MemFree(block);
    }
    SetItemRate(state);
}

void BM_ReadBlock(benchmark::State& state) {
    pf::MemHandle block = TreeBlock();
    for (auto _ : state) {
        auto* seq = new StorageSeq(block, nullptr);
        if (seq->ReadResult() != 1) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(seq->GetCount());
        state.PauseTiming();
        delete seq;
        state.ResumeTiming();
    }
    SetItemRate(state);
}

void BM_PlainReadBlock(benchmark::State& state) {
    pf::MemHandle block = TreeBlock();
    for (auto _ : state) {
        const size_t size = pf::MemSize(block);
        std::unique_ptr<char[]> bytes(new char[size]);
        // The pointer from MemLock is used only up to the MemUnlock below, so the copy has to be
        // finished by then.
        std::memcpy(bytes.get(), pf::MemLock(block), size);
        pf::MemUnlock(block);
        benchmark::DoNotOptimize(bytes.get());
        // Makes the compiler assume the copied bytes are looked at. Without it the memcpy into a
        // buffer that is freed at once could be dropped, and the loop would time nothing.
        benchmark::ClobberMemory();
    }
    SetItemRate(state);
}

// The function names are also the keys main passes to PrintRatio, so a renamed benchmark has to be
// renamed there too. Both sides of a ratio need the same time unit, because the stored times are
// expressed in it.
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadBlock)->Unit(benchmark::kMillisecond);

// Remembers the time of each run, to print the read/plain-read ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // A single run stores its time until a median for the same function has arrived; after that
    // only medians may replace it. Without repetitions the time of the last single run stays.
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
        // The base class prints the table, so leaving out this call would silence the normal
        // output.
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints nothing if either benchmark did not run, for example because of --benchmark_filter,
    // or if the plain time would make the division meaningless. Times of 12 ms and 3 ms print as
    // 4.0.
    void PrintRatio(const char* what, const char* read, const char* plain) const {
        auto r = m_times.find(read);
        auto p = m_times.find(plain);
        if (r == m_times.end() || p == m_times.end() || p->second <= 0) return;
        std::printf("%s: reading takes %.1f times a plain read of the same bytes\n", what,
                    r->second / p->second);
    }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Builds the tree before the benchmarks start, so its construction never falls into a measured
    // run.
    Tree();
    std::string bytes;
    std::printf("%lld items, %d bytes in the stored form\n", static_cast<long long>(kItems),
                Tree().WriteBytes(bytes));
    // The memory a read tree holds: what the allocator has handed out with
    // the tree alive, less what it had before.
    WriteTreeFile();
    {
        // On glibc, large allocations are mapped on their own and appear in hblkhd, not in
        // uordblks. Both are needed to see a big tree in full.
        const auto inUse = [] {
            const struct mallinfo2 info = mallinfo2();
            return static_cast<double>(info.uordblks + info.hblkhd);
        };
        // Taken after the source tree, the byte string and the test file have been made, so what
        // they hold cancels out in the difference.
        const double before = inUse();
        pf::BinaryFile file;
        file.Open(FilePath(), pf::BinaryFile::Mode::ReadShared);
        const double stored = static_cast<double>(file.Size());
        auto seq = std::make_unique<StorageSeq>(file, 0, nullptr);
        const double after = inUse();
        // If memory grows by 15,000,000 bytes for 10,000,000 stored ones, this prints 1.50 per
        // stored byte and 15.0 per item. The tree is released at the end of this block, before the
        // benchmarks run.
        std::printf("memory of a read tree: %.2f bytes per stored byte (%.1f per item)\n",
                    (after - before) / stored, (after - before) / static_cast<double>(kItems));
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("file", "BM_ReadFile", "BM_PlainReadFile");
    reporter.PrintRatio("memory block", "BM_ReadBlock", "BM_PlainReadBlock");
    std::remove(FilePath().c_str());
    benchmark::Shutdown();
    return 0;
}
