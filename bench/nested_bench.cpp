// What a user does with a map of deeply nested groups, through the
// program's own document and tabbed view. The map is paste_bench's nested
// kind: N groups, group i holding group i-1 and a workflow of its own, so
// the outermost frame holds the whole chain. The steps:
//
//   open           the open and the first paint
//   select all     Select All, the map repainted
//   drag           the selection dragged 30 pixels by the mouse (on the
//                  primary workflow, which stands outside the chain); from
//                  about 950 groups on, the outermost frame reaches past
//                  the map's last page and the drag is held at the edge
//   undo drag      Undo of that move
//   shift-click    the primary workflow (never deleted) taken out of the
//                  selection by a Shift click
//   delete         Delete of the rest (the whole chain), its question
//                  answered Yes
//   undo delete    Undo of the delete
//   copy           Select All and Copy (the map's own block and its picture)
//   check          Check Consistency: the model's check, which finds every
//                  workflow of the chain unconnected (the list of findings
//                  it would show is not opened)
//
// each followed by a repaint of what it left invalid and timed with it (the
// idle pass of the main window after it is not timed). Each size is done
// three times over (a fresh open each time); the best time of each step is
// printed for N and 2 N side by side with the ratio (aim: at most 2.2).
// Paste and its undo of this map are timed by paste_bench. Each run of each
// size is made in a process of its own (see bench::InChildProcess);
// --one-process makes them all in this one.
//
//     nested_bench                sizes 300 and 600, then 600 and 1,200
//     nested_bench N              N and 2 N
//     nested_bench --save FILE N  writes the map of N and exits
//     nested_bench --one-process N...
//                                 every run in this one process
//     nested_bench --dump DIR N...
//                  also writes, from the first run of each size, what the
//                  copy put on the clipboard (DIR/copy-N.block, .wmf, .txt),
//                  which shapes were selected after each step
//                  (DIR/selection-N.txt) and the findings of the check
//                  (DIR/findings-N.txt), to compare the bytes of two builds
//
// With QUARVIN_BENCH_SAVE naming a folder, the map is also written there
// after the drag, after its undo, after the delete and after its undo
// (untimed, in the first run of each size), as File Save writes it.
//
// Past 1,200 groups the outermost frame passes the edge a stored 16-bit
// width can hold, and each fit pushes it back: sizes stop at 1,200.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfWorkflow.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "bench/BenchProgram.h"
#include "bench/MapSteps.h"
#include "bench/PasteMaps.h"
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

constexpr int kLargest = 1200;

void NoteBox(const std::string& problem) {
    std::fprintf(stderr, "nested_bench: %s\n", problem.c_str());
}

const char* const kSteps[] = {"open",   "select all",  "drag", "undo drag", "shift-click",
                              "delete", "undo delete", "copy", "check"};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];
constexpr int kRuns = 3;
// The size of the map a process of its own warms up on.
constexpr int kWarmUp = 30;

struct Run {
    double steps[kStepCount] = {};
    int shapes = 0;
    int findings = 0;
    bool ok = true;
};

// paste_bench's nested map: group i holds group i-1 and workflow i; the
// primary workflow is in no group.
bool SaveNestedMap(const std::string& path, int count) {
    return bench::SavePasteMap(path, "nested", count);
}

using bench::CentreOf;
using bench::DumpCopy;
using bench::MapOf;
using bench::YOf;

bool OneRun(CQuarvinApp& app, const std::string& path, pf::PromptScript& prompts, Run& run,
            const std::string& dump, const std::string& size) {
    const auto t0 = Clock::now();
    auto* doc = dynamic_cast<CQuarvinDoc*>(app.OpenDocumentFile(path));
    if (doc == nullptr) return false;
    CQuarvinView* tabs = nullptr;
    MapView* map = MapOf(doc, &tabs);
    WfBusProcess* process = map != nullptr ? map->GetProcess() : nullptr;
    if (process == nullptr || process->GetComponentCount() < 3) return false;
    pf::PumpEvents();
    map->Invalidate(true);
    map->UpdateWindow();
    run.steps[0] = Milliseconds(t0, Clock::now());
    app.OnIdle();
    // The first click on a map makes the view's index of where its shapes
    // lie, which every edit after it keeps: a hit test (untimed) stands for
    // it.
    map->FindShapeAt(0, 0, hit::kBody, nullptr, false);
    run.shapes = static_cast<int>(map->GetShapes().size());
    const int32_t components = process->GetComponentCount();
    WfComponent* first = process->GetComponentAt(0);
    WfComponent* last = process->GetComponentAt(components - 2);
    const int16_t firstY = YOf(first);
    const int16_t lastY = YOf(last);

    std::FILE* flags = nullptr;
    if (!dump.empty()) flags = std::fopen((dump + "/selection-" + size + ".txt").c_str(), "w");
    auto note = [&](const char* step) {
        if (flags == nullptr) return;
        std::fprintf(flags, "%s:", step);
        for (MapShape* shape : map->GetShapes()) std::fputc(shape->IsSelected() ? '1' : '0', flags);
        std::vector<MapShape*> selection;
        map->GetSelection(selection);
        std::fprintf(flags, " (%zu selected)\n", selection.size());
    };
    auto timed = [&](size_t index, const std::function<void()>& action) {
        const auto start = Clock::now();
        action();
        pf::PumpEvents();
        map->UpdateWindow();
        run.steps[index] = Milliseconds(start, Clock::now());
        app.OnIdle();
        note(kSteps[index]);
    };
    auto check = [&](bool good, const char* what) {
        if (!good) {
            std::fprintf(stderr, "nested_bench: %s\n", what);
            run.ok = false;
        }
    };
    auto command = [&](int id) { map->OnCmdMsg(id, nullptr); };
    auto save = [&](const char* step) {
        bench::SaveForComparison("nested_bench", process, std::string(step) + "-" + size + ".ztm");
    };

    note("opened");
    timed(1, [&] { command(mapcmd::kCmdSelectAll); });
    const pf::Point firstAt = CentreOf(*map, first);
    timed(2, [&] {
        pf::test::MouseDown(*map, firstAt);
        for (int dy = 5; dy <= 30; dy += 5)
            pf::test::MouseMove(*map, pf::Point{firstAt.x, firstAt.y + dy});
        pf::test::MouseUp(*map, pf::Point{firstAt.x, firstAt.y + 30});
    });
    // From about 950 groups on the outermost frame already reaches past the
    // map's last page, and the move is held at the edge: nothing moves.
    const bool held = YOf(first) == firstY && YOf(last) == lastY;
    if (held && !dump.empty())
        std::printf("%s nested: the drag is held at the map's edge\n", size.c_str());
    check(held || (YOf(first) == firstY + 30 && YOf(last) == lastY + 30),
          "the drag did not move the selection by 30");
    save("dragged");
    timed(3, [&] { command(mapcmd::kCmdUndo); });
    check(YOf(first) == firstY && YOf(last) == lastY,
          "the undo did not leave the selection where it was");
    save("undone-drag");
    timed(4, [&] {
        pf::test::MouseDown(*map, firstAt, false, pf::mk::kShift);
        pf::test::MouseUp(*map, firstAt, false, pf::mk::kShift);
    });
    check(!map->FindShapeForObject(first, false)->IsSelected(),
          "the Shift click kept the primary workflow selected");
    prompts.Answer(pf::dlgid::kYes);
    timed(5, [&] { command(mapcmd::kCmdDelete); });
    check(process->GetComponentCount() < 10, "the delete left more than the primary workflow");
    save("deleted");
    timed(6, [&] { command(mapcmd::kCmdUndo); });
    check(process->GetComponentCount() == components, "the undo did not bring the map back");
    save("undone-delete");
    timed(7, [&] {
        command(mapcmd::kCmdSelectAll);
        command(mapcmd::kCmdCopy);
    });
    if (!dump.empty()) DumpCopy(dump + "/copy-" + size);
    timed(8, [&] { process->CheckConsistency(0); });
    const VOwnedCollect<LinkError>* errors = process->GetErrors();
    run.findings = errors != nullptr ? errors->GetCount() : 0;
    check(run.findings > 0, "the check found nothing");
    if (!dump.empty() && errors != nullptr) {
        std::ofstream out(dump + "/findings-" + size + ".txt", std::ios::binary);
        for (int32_t i = 0; i < errors->GetCount(); ++i)
            out << errors->At(i)->GetText().Str() << '\n';
    }
    if (flags != nullptr) std::fclose(flags);
    prompts.ClearRecords();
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
    best.shapes = run.shapes;
    best.findings = run.findings;
    for (size_t i = 0; i < kStepCount; ++i)
        if (first || run.steps[i] < best.steps[i]) best.steps[i] = run.steps[i];
}

bool Measure(CQuarvinApp& app, pf::PromptScript& prompts, const std::string& folder, int n,
             int runs, const std::string& dumpFolder, Run& best) {
    const std::string path = folder + "/nested" + std::to_string(n) + ".ztm";
    if (!SaveNestedMap(path, n)) {
        std::fprintf(stderr, "nested_bench: cannot write the map of %d\n", n);
        return false;
    }
    bool ok = true;
    for (int r = 0; r < runs && ok; ++r) {
        Run run;
        const std::string dump = r == 0 ? dumpFolder : std::string();
        if (!OneRun(app, path, prompts, run, dump, std::to_string(n))) {
            std::fprintf(stderr, "nested_bench: the map of %d did not open\n", n);
            return false;
        }
        ok = run.ok;
        KeepBest(best, run, r == 0);
    }
    std::filesystem::remove(path);
    return ok;
}

// Starts the program and measures each size in turn, the given number of
// runs each; the best of each size goes to measured, in the order given.
bool MeasureSizes(const std::vector<int>& sizes, int runs, int warmUp,
                  const std::string& dumpFolder, int argc, char** argv,
                  const std::function<void(size_t, const Run&)>& measured) {
    return bench::InProgram(
        "nested_bench", argc, argv, &NoteBox,
        [&](CQuarvinApp& app, pf::PromptScript& prompts, const std::string& folder) {
            const auto runOnce = [&](const std::string& path) {
                Run ignored;
                return OneRun(app, path, prompts, ignored, std::string(), "warm-up");
            };
            const auto make = [&](const std::string& path) { return SaveNestedMap(path, warmUp); };
            if (warmUp > 0 &&
                !bench::WarmUp("nested_bench", folder + "/warm-up.ztm", make, runOnce))
                return false;
            for (size_t k = 0; k < sizes.size(); ++k) {
                Run best;
                if (!Measure(app, prompts, folder, sizes[k], runs, dumpFolder, best)) return false;
                measured(k, best);
            }
            return true;
        });
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0) {
        pf::InitApplication(argc, argv);
        const int n = std::atoi(argv[3]);
        if (n < 1 || n > kLargest) {
            std::fprintf(stderr, "nested_bench: N is 1..%d\n", kLargest);
            return 2;
        }
        return SaveNestedMap(argv[2], n) ? 0 : 1;
    }
    std::vector<int> sizes;
    std::string dumpFolder;
    bool paired = true;
    bool oneProcess = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--one-process") {
            oneProcess = true;
            continue;
        }
        if (std::string(argv[i]) == "--dump" && i + 1 < argc) {
            dumpFolder = argv[++i];
            paired = false;
            continue;
        }
        if (const int n = std::atoi(argv[i]); n > 0 && n <= kLargest) sizes.push_back(n);
    }
    // Without --dump each size is measured with its double.
    if (sizes.empty()) sizes = {300, 600};
    if (paired) {
        std::vector<int> pairs;
        for (int n : sizes)
            if (2 * n <= kLargest) {
                pairs.push_back(n);
                pairs.push_back(2 * n);
            }
        sizes = pairs;
        if (argc == 1) sizes = {300, 600, 600, 1200};
    }
    int status = 0;
    Run previous;
    const auto print = [&](size_t k, const Run& best) {
        const int n = sizes[k];
        if (!best.ok) status = 1;
        if (!paired) {
            std::printf("%d nested (%d shapes, %d findings):", n, best.shapes, best.findings);
            for (size_t i = 0; i < kStepCount; ++i)
                std::printf(" %s %.1f ms%s", kSteps[i], best.steps[i],
                            i + 1 < kStepCount ? "," : "\n");
        } else if (k % 2 == 1) {
            std::printf("nested: %d and %d (%d and %d shapes, %d and %d findings)\n", sizes[k - 1],
                        n, previous.shapes, best.shapes, previous.findings, best.findings);
            for (size_t i = 0; i < kStepCount; ++i)
                std::printf("  %-12s %9.1f ms %9.1f ms   x%.2f\n", kSteps[i], previous.steps[i],
                            best.steps[i], best.steps[i] / std::max(previous.steps[i], 0.001));
        }
        std::fflush(stdout);
        previous = best;
    };
    if (oneProcess)
        return MeasureSizes(sizes, kRuns, 0, dumpFolder, argc, argv, print) ? status : 1;
    for (size_t k = 0; k < sizes.size(); ++k) {
        Run best;
        for (int r = 0; r < kRuns; ++r) {
            Run run;
            const std::string dump = r == 0 ? dumpFolder : std::string();
            const bool measured = bench::InChildProcess<Run>(run, [&](Run& made) {
                return MeasureSizes({sizes[k]}, 1, kWarmUp, dump, argc, argv,
                                    [&](size_t, const Run& one) { made = one; });
            });
            if (!measured) {
                std::fprintf(stderr, "nested_bench: the size %d was not measured\n", sizes[k]);
                return 1;
            }
            if (!run.ok) best.ok = false;
            KeepBest(best, run, r == 0);
        }
        print(k, best);
    }
    return status;
}
