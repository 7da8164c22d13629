#pragma once
// What the benchmarks that run the program share: their clock, a map saved
// as File Save writes it, the program's settings in a folder of the
// benchmark's own, and the untimed saves that let two builds be compared.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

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
inline void SaveForComparison(const char* benchName, WfBusProcess* process,
                              const std::string& name) {
    const char* folder = std::getenv("QUARVIN_BENCH_SAVE");
    if (folder == nullptr || *folder == 0 || process == nullptr) return;
    const std::string path = std::string(folder) + "/" + name;
    if (std::filesystem::exists(path)) return;
    if (!SaveMap(*process, path))
        std::fprintf(stderr, "%s: cannot write %s\n", benchName, path.c_str());
}

}  // namespace bench
