// Pasting into a large map as the user meets it, through the program's own
// document and map view: the map is opened and painted, a hit test makes
// the view's index of where its shapes lie (as the user's first click
// does: every edit after it keeps the index), Select All and Copy put it on
// the clipboard, then Paste (with the repaint) and its Undo
// (with the repaint) are timed. Three maps, each at N and 2 N side by side
// with the ratio (the aim: at most 2.2 per doubling):
//   workflows  N workflows, each linked to the next and to the one seven on
//   groups     N groups, each of two linked workflows
//   nested     N groups, group i holding group i-1 and a workflow; the open
//              and a Select All are timed too
//
//     paste_bench                  workflows 1,000, groups 1,000, nested 300
//     paste_bench KIND N           one map kind at N and 2 N
//     paste_bench --save FILE KIND N   writes that map and exits
//     paste_bench --check DIR KIND N   writes into DIR, for comparing two
//                  builds: the map after the paste and after its undo
//                  (pasted.ztm, undone.ztm), the view drawn at each step
//                  (*.png) and which shapes were selected (selection.txt)
//
// With QUARVIN_BENCH_SAVE naming a folder, each map is also written there
// after its paste and after the undo (untimed), as File Save writes it: two
// builds' results compare byte for byte.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "bench/BenchProgram.h"
#include "bench/PasteMaps.h"
#include "mapview/MapView.h"
#include "platform/Application.h"
#include "platform/DC.h"
#include "platform/Prompt.h"
#include "shapes/MapShape.h"

namespace {

using bench::Clock;
using bench::Milliseconds;

void NoteBox(const std::string& problem) {
    std::fprintf(stderr, "paste_bench: %s\n", problem.c_str());
}

struct Times {
    double open = 0, select = 0, paste = 0, undo = 0;
    int shapes = 0, pasted = 0;
};

void Paint(MapView* map) {
    pf::PumpEvents();
    map->Invalidate(true);
    map->UpdateWindow();
}

// The first click on a map makes the view's index of where its shapes lie,
// which every edit after it keeps: a hit test (untimed) stands for it.
void Click(MapView* map) {
    map->FindShapeAt(0, 0, hit::kBody, nullptr, false);
}

bool Measure(CQuarvinApp& app, const std::string& path, Times& times) {
    const auto t0 = Clock::now();
    auto* doc = dynamic_cast<CQuarvinDoc*>(app.OpenDocumentFile(path));
    if (doc == nullptr) return false;
    CQuarvinView* tabs = nullptr;
    for (pf::View* view : doc->GetViews())
        if ((tabs = dynamic_cast<CQuarvinView*>(view)) != nullptr) break;
    MapView* map = tabs != nullptr ? tabs->GetMapPage() : nullptr;
    if (map == nullptr) return false;
    Paint(map);
    const auto t1 = Clock::now();
    Click(map);
    const auto t1a = Clock::now();
    map->OnSelectAll();
    const auto t2 = Clock::now();
    map->OnEditCopy();
    times.shapes = static_cast<int>(map->GetShapes().size());
    const auto t3 = Clock::now();
    map->OnEditPaste();
    Paint(map);
    const auto t4 = Clock::now();
    times.pasted = static_cast<int>(map->GetShapes().size()) - times.shapes;
    const std::string name = std::filesystem::path(path).stem().string();
    bench::SaveForComparison("paste_bench", map->GetProcess(), "pasted-" + name + ".ztm");
    const auto t4a = Clock::now();
    map->OnEditUndo();
    Paint(map);
    const auto t5 = Clock::now();
    bench::SaveForComparison("paste_bench", map->GetProcess(), "undone-" + name + ".ztm");
    times.open = Milliseconds(t0, t1);
    times.select = Milliseconds(t1a, t2);
    times.paste = Milliseconds(t3, t4);
    times.undo = Milliseconds(t4a, t5);
    const bool back = static_cast<int>(map->GetShapes().size()) == times.shapes;
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    app.OnIdle();
    pf::PumpEvents();
    pf::DeleteClosedWindows();
    if (!back) std::fprintf(stderr, "paste_bench: the undo left a different map\n");
    return back;
}

// Saves the document's map as it is now (the document keeps its own path).
bool SaveAs(CQuarvinDoc* doc, const std::string& path) {
    WfBusProcess* process = doc->GetProcess();
    VPathString kept = process->GetPath();
    process->GetPath().Assign(path.c_str());
    DosMapFileDI files;
    process->SetCurrentOperation(WfBusProcess::kOperationMapFile);
    const int32_t saved = files.Save(nullptr, nullptr, process, 0);
    process->EndLoadSave();
    process->GetPath() = kept;
    return saved == 1;
}

bool Check(CQuarvinApp& app, const std::string& map, const std::string& dir) {
    auto* doc = dynamic_cast<CQuarvinDoc*>(app.OpenDocumentFile(map));
    if (doc == nullptr) return false;
    CQuarvinView* tabs = nullptr;
    for (pf::View* view : doc->GetViews())
        if ((tabs = dynamic_cast<CQuarvinView*>(view)) != nullptr) break;
    MapView* view = tabs != nullptr ? tabs->GetMapPage() : nullptr;
    if (view == nullptr) return false;
    Paint(view);
    Click(view);
    std::FILE* flags = std::fopen((dir + "/selection.txt").c_str(), "w");
    if (flags == nullptr) return false;
    auto note = [&](const char* step) {
        std::fprintf(flags, "%s:", step);
        for (MapShape* shape : view->GetShapes())
            std::fputc(shape->IsSelected() ? '1' : '0', flags);
        std::vector<MapShape*> selection;
        view->GetSelection(selection);
        std::fprintf(flags, " (%zu selected)\n", selection.size());
        auto dc = pf::DC::CreateImage(1200, 900);
        view->DrawLevel(*dc);
        return dc->SavePng(dir + "/" + step + ".png");
    };
    bool ok = note("opened");
    view->OnSelectAll();
    ok = note("all") && ok;
    view->OnEditCopy();
    view->OnEditPaste();
    Paint(view);
    ok = note("pasted") && SaveAs(doc, dir + "/pasted.ztm") && ok;
    view->OnEditUndo();
    Paint(view);
    ok = note("undone") && SaveAs(doc, dir + "/undone.ztm") && ok;
    std::fclose(flags);
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    app.OnIdle();
    pf::PumpEvents();
    pf::DeleteClosedWindows();
    return ok;
}

void Row(const char* what, double small, double large) {
    std::printf("  %-8s %9.1f ms %9.1f ms   x%.2f\n", what, small, large,
                large / std::max(small, 0.001));
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 5 && std::strcmp(argv[1], "--save") == 0) {
        pf::InitApplication(argc, argv);
        const int count = std::atoi(argv[4]);
        const std::string kind = argv[3];
        if (count < 1 || count > 5000 ||
            (kind != "workflows" && kind != "groups" && kind != "nested")) {
            std::fprintf(stderr, "paste_bench: KIND is workflows, groups or nested; N 1..5000\n");
            return 2;
        }
        return bench::SavePasteMap(argv[2], kind, count) ? 0 : 1;
    }
    std::string checkDir;
    std::vector<std::pair<std::string, int>> runs;
    if (argc == 5 && std::strcmp(argv[1], "--check") == 0) {
        checkDir = argv[2];
        runs.emplace_back(argv[3], std::atoi(argv[4]));
    } else if (argc == 3) {
        runs.emplace_back(argv[1], std::atoi(argv[2]));
    } else {
        // Groups at 500 and 1,000: pasting a map of 2,000 groups into itself
        // would pass the identifiers a map can number.
        runs = {{"workflows", 1000}, {"groups", 500}, {"nested", 300}};
    }
    const std::string folder = bench::UseOwnSettings("paste_bench", argc, argv);
    if (folder.empty()) return 1;
    int status = 0;
    {
        pf::PromptScript prompts(&NoteBox);
        CQuarvinApp app;
        app.SetCommandLine("");
        if (!app.InitInstance()) return 1;
        pf::PumpEvents();
        Times warm;
        const std::string warmPath = folder + "/warm.ztm";
        if (!bench::SavePasteMap(warmPath, "groups", 10) || !Measure(app, warmPath, warm))
            status = 1;
        if (!checkDir.empty()) {
            const auto& [kind, n] = runs.front();
            const std::string path = folder + "/check.ztm";
            if (status != 0 || n < 1 || n > 5000 || !bench::SavePasteMap(path, kind, n) ||
                !Check(app, path, checkDir))
                status = 1;
            runs.clear();
        }
        for (const auto& [kind, n] : runs) {
            if (status != 0 || n < 1 || n > 5000 ||
                (kind != "workflows" && kind != "groups" && kind != "nested")) {
                std::fprintf(stderr,
                             "paste_bench: KIND is workflows, groups or nested; N 1..5000\n");
                status = 2;
                break;
            }
            Times t[2];
            for (int k = 0; k < 2; ++k) {
                const std::string path = folder + "/" + kind + std::to_string(k) + ".ztm";
                if (!bench::SavePasteMap(path, kind, n << k) || !Measure(app, path, t[k])) {
                    status = 1;
                    break;
                }
            }
            if (status != 0) break;
            std::printf("%s: %d and %d (%d and %d shapes pasted)\n", kind.c_str(), n, 2 * n,
                        t[0].pasted, t[1].pasted);
            Row("open", t[0].open, t[1].open);
            Row("select", t[0].select, t[1].select);
            Row("paste", t[0].paste, t[1].paste);
            Row("undo", t[0].undo, t[1].undo);
            std::fflush(stdout);
        }
        app.ExitInstance();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
