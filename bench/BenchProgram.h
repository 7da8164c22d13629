#pragma once
// What the benchmarks that run the program share: their clock, a map saved
// as File Save writes it, the program's settings in a folder of the
// benchmark's own, and the untimed saves that let two builds be compared.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/WfBusProcess.h"
#include "platform/Application.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Writes the process to the path as File Save does.
inline bool SaveMap(WfBusProcess& process, const std::string& path) {
    process.GetPath().Assign(path.c_str());
    DosMapFileDI files;
    process.SetCurrentOperation(WfBusProcess::kOperationMapFile);
    const int32_t saved = files.Save(nullptr, nullptr, &process, 0);
    process.EndLoadSave();
    return saved == 1;
}

// Points the program's settings at a new folder under /tmp named after the
// benchmark, so it neither reads nor changes the user's, and starts the
// toolkit. Answers the folder, or nothing when it cannot be made.
inline std::string UseOwnSettings(const char* benchName, int argc, char** argv) {
    std::string pattern = std::string("/tmp/") + benchName + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    setenv("QUARVIN", (pattern + "/").c_str(), 1);
    pf::InitApplication(argc, argv);
    return pattern;
}

// With QUARVIN_BENCH_SAVE naming a folder, writes the map there under the
// name (untimed), once: a later run of the same size keeps the first file.
// While a run only warms the program up (WarmingUp), nothing is written.
inline bool& WarmingUp() {
    static bool warming = false;
    return warming;
}
inline void SaveForComparison(const char* benchName, WfBusProcess* process,
                              const std::string& name) {
    const char* folder = std::getenv("QUARVIN_BENCH_SAVE");
    if (folder == nullptr || *folder == 0 || process == nullptr || WarmingUp()) return;
    const std::string path = std::string(folder) + "/" + name;
    if (std::filesystem::exists(path)) return;
    if (!SaveMap(*process, path))
        std::fprintf(stderr, "%s: cannot write %s\n", benchName, path.c_str());
}

// Does the work in a child process and answers the result it made there.
// A run measured in a process of its own meets the heap as a user's program
// does when it opens the map; in one process, the maps opened and closed
// before leave the heap scattered, and a later map's shapes and models are
// spread over that freed memory, so every later step reads memory more
// slowly. The work is meant to warm the program up on a small map first:
// what the first use of each path costs once (fonts, pictures, the code's
// first pages) is no part of a step's growth. Forked before this process
// starts the toolkit, while it has one thread. False when the work failed or
// the child did not answer.
template <class Result>
bool InChildProcess(Result& result, const std::function<bool(Result&)>& work) {
    static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
    int ends[2];
    if (::pipe(ends) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (child == 0) {
        ::close(ends[0]);
        Result made = result;
        bool good = work(made);
        const auto* bytes = reinterpret_cast<const char*>(&made);
        size_t done = 0;
        while (good && done < sizeof made) {
            const ssize_t n = ::write(ends[1], bytes + done, sizeof made - done);
            if (n <= 0)
                good = false;
            else
                done += static_cast<size_t>(n);
        }
        std::fflush(nullptr);
        ::_exit(good ? 0 : 1);
    }
    ::close(ends[1]);
    auto* bytes = reinterpret_cast<char*>(&result);
    size_t done = 0;
    while (done < sizeof result) {
        const ssize_t n = ::read(ends[0], bytes + done, sizeof result - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return done == sizeof result && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
