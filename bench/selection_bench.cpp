// What a user does with a whole large map, through the program's own
// document and tabbed view: the map of N workflows (two links each, as
// open_bench saves it) is opened and painted, then
//
//   select all     Select All, the map repainted
//   drag           the selection dragged 30 pixels by the mouse
//   undo drag      Undo of that move
//   shift-click    the primary workflow (never deleted) taken out of the
//                  selection by a Shift click
//   delete         Delete of the rest, its question answered Yes
//   undo delete    Undo of the delete
//   copy           Select All and Copy (the map's own block and its picture)
//
// each followed by a repaint of what it left invalid and timed with it, and
// then by one idle pass of the main window (the menus' and tool bars'
// command states: what the program is busy with after the repaint), timed
// apart. Prints per size the times in ms, and per doubling the ratio to the
// size before (aim: at most 2.2).
//
//     selection_bench             sizes 2,000, 4,000 and 8,000
//     selection_bench N...        the sizes given
//     selection_bench --dump DIR N...
//                                 also writes what the copy of each size put
//                                 on the clipboard (DIR/copy-N.block, .wmf,
//                                 .txt), to compare the bytes of two builds
//     selection_bench --one-process N...
//                                 every size in this one process
//
// With QUARVIN_BENCH_SAVE naming a folder, the map is also written there
// after the delete and after its undo (untimed, in the first run of each
// size), as File Save writes it: two builds' results compare byte for byte.
//
// Each run of each size is measured in a process of its own, as a user meets
// a map: a program started for it, warmed up on a small map first (see
// bench::InChildProcess). In one process the maps opened and closed before
// leave the heap scattered, and a later, larger map's shapes and models are
// spread over that freed memory: the ratio of a doubling then measured the
// history of the process as much as the step (Delete of 4,000 after the
// maps of 1,000 and 2,000 took up to a fifth longer than in a fresh
// process). --one-process measures every size in the one process as before.
//
// Each size is done three times over (a fresh open each time) and the best
// time of each step is printed. From 5,462 workflows on, the labels of the
// map do not all fit its 65,535 numbers (see open_bench): the open's
// warning box is written out and answered with its default, and the shape
// count stops at 65,535, so the doubling to 8,000 is less than a doubling
// of the shapes.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "bench/BenchProgram.h"
#include "bench/MapSteps.h"
#include "bench/WorkflowMap.h"
#include "foundation/VLocation.h"
#include "foundation/VRegion.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapView.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "shapes/MapShape.h"

namespace {

using bench::Clock;
using bench::Milliseconds;

void NoteBox(const std::string& problem) {
    std::fprintf(stderr, "selection_bench: %s\n", problem.c_str());
}

const char* const kSteps[] = {"select all", "drag",        "undo drag", "shift-click",
                              "delete",     "undo delete", "copy"};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];
constexpr int kRuns = 3;
// The size of the map a process of its own warms up on.
constexpr int kWarmUp = 50;

struct Step {
    double done = 0;  // the step and its repaint
    double idle = 0;  // the idle pass after it
};

struct Run {
    Step steps[kStepCount];
    int shapes = 0;
    bool ok = true;
};

using bench::CentreOf;
using bench::DumpCopy;
using bench::MapOf;
using bench::YOf;

bool OneRun(CQuarvinApp& app, const std::string& path, pf::PromptScript& prompts, Run& run,
            const std::string& dump) {
    auto* doc = dynamic_cast<CQuarvinDoc*>(app.OpenDocumentFile(path));
    if (doc == nullptr) return false;
    MapView* map = MapOf(doc);
    WfBusProcess* process = map != nullptr ? map->GetProcess() : nullptr;
    if (process == nullptr || process->GetComponentCount() < 3) return false;
    pf::PumpEvents();
    map->Invalidate(true);
    map->UpdateWindow();
    app.OnIdle();
    run.shapes = static_cast<int>(map->GetShapes().size());
    const int32_t components = process->GetComponentCount();
    WfComponent* first = process->GetComponentAt(0);
    WfComponent* second = process->GetComponentAt(1);
    const int16_t firstY = YOf(first);

    auto timed = [&](size_t index, const std::function<void()>& action) {
        const auto t0 = Clock::now();
        action();
        pf::PumpEvents();
        map->UpdateWindow();
        const auto t1 = Clock::now();
        app.OnIdle();
        const auto t2 = Clock::now();
        run.steps[index].done = Milliseconds(t0, t1);
        run.steps[index].idle = Milliseconds(t1, t2);
    };
    auto check = [&](bool good, const char* what) {
        if (!good) {
            std::fprintf(stderr, "selection_bench: %s\n", what);
            run.ok = false;
        }
    };
    auto command = [&](int id) { map->OnCmdMsg(id, nullptr); };
    auto selected = [&] {
        std::vector<MapShape*> shapes;
        map->GetSelection(shapes);
        return shapes.size();
    };

    size_t visible = 0;
    for (MapShape* shape : map->GetShapes()) visible += shape->IsVisible() != 0 ? 1 : 0;
    timed(0, [&] { command(mapcmd::kCmdSelectAll); });
    const size_t all = selected();
    check(all == visible, "Select All left shapes out");
    const pf::Point secondAt = CentreOf(*map, second);
    const int16_t secondY = YOf(second);
    timed(1, [&] {
        pf::test::MouseDown(*map, secondAt);
        for (int dy = 5; dy <= 30; dy += 5)
            pf::test::MouseMove(*map, pf::Point{secondAt.x, secondAt.y + dy});
        pf::test::MouseUp(*map, pf::Point{secondAt.x, secondAt.y + 30});
    });
    check(YOf(second) == secondY + 30 && YOf(first) == firstY + 30,
          "the drag did not move the selection by 30");
    timed(2, [&] { command(mapcmd::kCmdUndo); });
    check(YOf(second) == secondY && YOf(first) == firstY,
          "the undo did not move the selection back");
    // The primary workflow is never deleted: it leaves the selection.
    const pf::Point firstAt = CentreOf(*map, first);
    timed(3, [&] {
        pf::test::MouseDown(*map, firstAt, false, pf::mk::kShift);
        pf::test::MouseUp(*map, firstAt, false, pf::mk::kShift);
    });
    check(selected() < all, "the Shift click kept the selection");
    prompts.Answer(pf::dlgid::kYes);
    timed(4, [&] { command(mapcmd::kCmdDelete); });
    check(process->GetComponentCount() < 10, "the delete left more than the primary workflow");
    const std::string size = std::to_string(components);
    bench::SaveForComparison("selection_bench", process, "deleted-" + size + ".ztm");
    timed(5, [&] { command(mapcmd::kCmdUndo); });
    check(process->GetComponentCount() == components, "the undo did not bring the map back");
    bench::SaveForComparison("selection_bench", process, "undone-" + size + ".ztm");
    timed(6, [&] {
        command(mapcmd::kCmdSelectAll);
        command(mapcmd::kCmdCopy);
    });
    if (!dump.empty()) DumpCopy(dump);
    prompts.ClearRecords();
    // Closed without saving: the map was changed.
    process->SetModified(0, 0);
    doc->OnCloseDocument();
    app.OnIdle();
    pf::PumpEvents();
    pf::DeleteClosedWindows();
    return true;
}

// Takes the better time of each step into the best run so far (all of the
// run's when it is the first).
void KeepBest(Run& best, const Run& run, bool first) {
    if (!run.ok) best.ok = false;
    best.shapes = run.shapes;
    for (size_t i = 0; i < kStepCount; ++i) {
        Step& b = best.steps[i];
        const Step& s = run.steps[i];
        if (first || s.done < b.done) b.done = s.done;
        if (first || s.idle < b.idle) b.idle = s.idle;
    }
}

// Starts the program, makes the map of each size in turn and measures it:
// the best run of each size, in the order given. False when a map could not
// be written or opened, or a step did not do what it should.
bool MeasureSizes(const std::vector<int>& sizes, int runs, int warmUp,
                  const std::string& dumpFolder, int argc, char** argv,
                  const std::function<void(int, const Run&)>& measured) {
    return bench::InProgram(
        "selection_bench", argc, argv, &NoteBox,
        [&](CQuarvinApp& app, pf::PromptScript& prompts, const std::string& folder) {
            const auto runOnce = [&](const std::string& path) {
                Run ignored;
                return OneRun(app, path, prompts, ignored, std::string());
            };
            const auto make = [&](const std::string& path) {
                return bench::SaveWorkflowMap(path, warmUp);
            };
            if (warmUp > 0 &&
                !bench::WarmUp("selection_bench", folder + "/warm-up.ztm", make, runOnce))
                return false;
            for (const int n : sizes) {
                const std::string path = folder + "/map" + std::to_string(n) + ".ztm";
                if (!bench::SaveWorkflowMap(path, n)) {
                    std::fprintf(stderr, "selection_bench: cannot write the map of %d\n", n);
                    return false;
                }
                Run best;
                for (int r = 0; r < runs; ++r) {
                    Run run;
                    const std::string dump = dumpFolder.empty() || r != 0
                                                 ? std::string()
                                                 : dumpFolder + "/copy-" + std::to_string(n);
                    if (!OneRun(app, path, prompts, run, dump)) {
                        std::fprintf(stderr, "selection_bench: the map of %d did not open\n", n);
                        return false;
                    }
                    KeepBest(best, run, r == 0);
                }
                measured(n, best);
                std::filesystem::remove(path);
            }
            return true;
        });
}

// Measures one run of one size in a process of its own.
bool MeasureAlone(int n, const std::string& dumpFolder, int argc, char** argv, Run& run) {
    return bench::InChildProcess<Run>(run, [&](Run& made) {
        bool got = false;
        const bool good =
            MeasureSizes({n}, 1, kWarmUp, dumpFolder, argc, argv, [&](int, const Run& r) {
                made = r;
                got = true;
            });
        return good && got;
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<int> sizes;
    std::string dumpFolder;
    bool oneProcess = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--dump" && i + 1 < argc) {
            dumpFolder = argv[++i];
            continue;
        }
        if (std::string(argv[i]) == "--one-process") {
            oneProcess = true;
            continue;
        }
        if (const int n = std::atoi(argv[i]); n > 0 && n <= 20000) sizes.push_back(n);
    }
    if (sizes.empty()) sizes = {2000, 4000, 8000};

    std::printf("%-12s", "workflows");
    for (const char* step : kSteps) std::printf(" | %-17s", step);
    std::printf("\n%-12s", "");
    for (size_t i = 0; i < kStepCount; ++i) std::printf(" | %8s %8s", "done", "idle");
    std::printf("\n");
    std::fflush(stdout);

    int status = 0;
    Run previous;
    int previousSize = 0;
    const auto print = [&](int n, const Run& best) {
        if (!best.ok) status = 1;
        std::printf("%6d (%5d)", n, best.shapes);
        for (const Step& s : best.steps) std::printf(" | %8.1f %8.1f", s.done, s.idle);
        std::printf("\n");
        if (previousSize > 0 && n == 2 * previousSize) {
            std::printf("%-12s", "  x doubling");
            for (size_t i = 0; i < kStepCount; ++i) {
                const Step& s = best.steps[i];
                const Step& p = previous.steps[i];
                std::printf(" | %8.2f %8.2f", p.done > 0 ? s.done / p.done : 0.0,
                            p.idle > 0 ? s.idle / p.idle : 0.0);
            }
            std::printf("   (aim 2.2)\n");
        }
        std::fflush(stdout);
        previous = best;
        previousSize = n;
    };
    if (oneProcess) {
        if (!MeasureSizes(sizes, kRuns, 0, dumpFolder, argc, argv, print)) status = 1;
        return status;
    }
    for (const int n : sizes) {
        Run best;
        for (int r = 0; r < kRuns; ++r) {
            Run run;
            if (!MeasureAlone(n, r == 0 ? dumpFolder : std::string(), argc, argv, run)) {
                std::fprintf(stderr, "selection_bench: the size %d was not measured\n", n);
                return 1;
            }
            KeepBest(best, run, r == 0);
        }
        print(n, best);
    }
    return status;
}
