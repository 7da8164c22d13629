// How long Generate takes over the large map of the check benchmark: the
// walk (with its checks) once per run, then the generation step over the
// walk's flow records, timed apart. The map's findings are set aside before
// the step, so that it writes the code of every path the walk followed.
// Prints the component count, the size of the generated code and the
// median times.
//
//     generate_bench [runs]     (5 runs when not given)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "MODEL/ScriptList.h"
#include "bench/LargeMap.h"
#include "check/CheckRun.h"
#include "check/Generation.h"
#include "platform/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

size_t GeneratedBytes(WfBusProcess& process) {
    size_t bytes = 0;
    VOwnedCollect<WfComponent>& components = process.GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        auto* anchor = dynamic_cast<WfAnchor*>(components.At(i));
        if (anchor == nullptr) continue;
        if (auto* splitter = dynamic_cast<WfSplitter*>(anchor)) {
            bytes += splitter->GetScript().Str().size();
            continue;
        }
        for (int32_t l = 0; l < anchor->GetSysListCount() + anchor->GetBSysListCount(); ++l) {
            ScriptList* list = l < anchor->GetSysListCount()
                                   ? anchor->GetSysList(l)
                                   : anchor->GetBSysList(l - anchor->GetSysListCount());
            if (list == nullptr) continue;
            auto position = list->GetStartPosition();
            while (position) {
                uint8_t code = 0;
                if (VString* script = list->GetNextScript(position, code))
                    bytes += script->Str().size();
            }
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pf::InitApplication(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    WfWorkflow* primary = nullptr;
    std::unique_ptr<WfBusProcess> process = bench::Build(primary);
    std::vector<double> walks, generations;
    int32_t findings = 0;
    for (int r = 0; r < runs; ++r) {
        CheckRun run(*process, *primary);
        const auto start = Clock::now();
        run.Run(1, 0, nullptr);
        const auto walked = Clock::now();
        findings = process->GetErrors() != nullptr ? process->GetErrors()->GetCount() : 0;
        process->ClearErrors();
        Generation(run).Run(nullptr);
        const auto done = Clock::now();
        walks.push_back(std::chrono::duration<double, std::milli>(walked - start).count());
        generations.push_back(std::chrono::duration<double, std::milli>(done - walked).count());
    }
    std::sort(walks.begin(), walks.end());
    std::sort(generations.begin(), generations.end());
    std::printf(
        "components %d, findings %d, generated %zu bytes: check %.1f ms, generation %.1f ms "
        "(medians of %d)\n",
        process->GetComponentCount(), findings, GeneratedBytes(*process), walks[walks.size() / 2],
        generations[generations.size() / 2], runs);
    return 0;
}
