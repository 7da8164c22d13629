// Opening a large map as the user meets it: a map of N workflows with two
// links each (real link ends, as drawn links have them) is saved, then
// opened through the program's own document and tabbed view (all five
// pages made, the first update sent), and the map page is painted once.
// Prints, per size, the time from the open to the first paint, the ratio to
// the size before (the aims: at most 2.2 per doubling, 8,000 workflows
// under 500 ms), and the time the close takes (aim: under the open).
//
//     open_bench                  sizes 1,000 .. 16,000
//     open_bench N...             the sizes given
//     open_bench --save FILE N    writes the map of N workflows and exits
//     open_bench --resave IN OUT  opens IN as the timed opens do (shapes and
//                                 labels made, the map painted), saves it
//                                 as OUT and exits: what an open stores, to
//                                 compare byte for byte across changes (the
//                                 heap's room reserved for IN as the
//                                 program's start reserves it)
//
// A map numbers its objects in 16 bits (65,535): a workflow with its two
// links is three objects and makes nine labels when first shown, so from
// 5,462 workflows on the labels do not all fit; the open then leaves the
// rest out and says so (the box is written out, see NoteBox), and the
// shape count printed stops at 65,535.
//
// Each size is opened three times and the best open and the best close
// are printed, so that a busy machine's noise does not pass for the
// program's growth.
//
// One small map is opened and closed before the timed ones, so that what
// the first open of a process does once (fonts, pictures, the page
// templates) is not counted against the smallest size.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "bench/BenchProgram.h"
#include "bench/WorkflowMap.h"
#include "mapview/MapView.h"
#include "platform/Application.h"
#include "platform/HeapReserve.h"
#include "platform/Prompt.h"

namespace {

using bench::Clock;
using bench::Milliseconds;

// A message box of an open (a map too large to number all its labels) is
// written out and answered with its default, not waited for.
void NoteBox(const std::string& problem) {
    std::fprintf(stderr, "open_bench: %s\n", problem.c_str());
}

bool Save(const std::string& path, int count) {
    return bench::SaveWorkflowMap(path, count);
}

constexpr int kRuns = 3;  // opens of each size; the best is printed

struct Times {
    double open = 0;
    double close = 0;
    int shapes = 0;
};

// Opens the file as File Open does, paints the map page, and closes the
// document again as its frame's Close does.
bool OpenAndClose(CQuarvinApp& app, const std::string& path, Times& times) {
    const auto t0 = Clock::now();
    auto* doc = dynamic_cast<CQuarvinDoc*>(app.OpenDocumentFile(path));
    if (doc == nullptr) return false;
    CQuarvinView* tabs = nullptr;
    for (pf::View* view : doc->GetViews())
        if ((tabs = dynamic_cast<CQuarvinView*>(view)) != nullptr) break;
    MapView* map = tabs != nullptr ? tabs->GetMapPage() : nullptr;
    if (map == nullptr) return false;
    // The events the open left (the frame shown, the pages placed), then
    // the map page's paint.
    pf::PumpEvents();
    map->Invalidate(true);
    map->UpdateWindow();
    const auto t1 = Clock::now();
    times.shapes = static_cast<int>(map->GetShapes().size());
    doc->OnCloseDocument();
    app.OnIdle();
    pf::PumpEvents();
    pf::DeleteClosedWindows();
    const auto t2 = Clock::now();
    times.open = Milliseconds(t0, t1);
    times.close = Milliseconds(t1, t2);
    return true;
}

// Opens the map as OpenAndClose does, then saves it where asked and closes.
bool Resave(CQuarvinApp& app, const std::string& from, const std::string& to) {
    auto* doc = dynamic_cast<CQuarvinDoc*>(app.OpenDocumentFile(from));
    if (doc == nullptr) return false;
    pf::PumpEvents();
    for (pf::View* view : doc->GetViews())
        if (auto* tabs = dynamic_cast<CQuarvinView*>(view))
            if (MapView* map = tabs->GetMapPage()) {
                map->Invalidate(true);
                map->UpdateWindow();
            }
    const bool saved = doc->OnSaveDocument(to);
    doc->OnCloseDocument();
    app.OnIdle();
    pf::PumpEvents();
    pf::DeleteClosedWindows();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0) {
        pf::InitApplication(argc, argv);
        const int count = std::atoi(argv[3]);
        if (count < 1 || count > 20000) {
            std::fprintf(stderr, "open_bench: the number of workflows is 1..20000\n");
            return 2;
        }
        if (!Save(argv[2], count)) {
            std::fprintf(stderr, "open_bench: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    std::vector<int> sizes;
    std::string resaveFrom, resaveTo;
    if (argc == 4 && std::strcmp(argv[1], "--resave") == 0) {
        resaveFrom = argv[2];
        resaveTo = argv[3];
        // As the program's start does for the map it is given, so that what
        // is stored is compared with the heap laid out as there.
        pf::ReserveHeapFor(resaveFrom);
    }
    for (int i = 1; resaveFrom.empty() && i < argc; ++i)
        if (const int n = std::atoi(argv[i]); n > 0 && n <= 20000) sizes.push_back(n);
    if (sizes.empty() && resaveFrom.empty()) sizes = {1000, 2000, 4000, 8000, 16000};

    // Settings of its own, so the bench neither reads nor changes the user's.
    const std::string folder = bench::UseOwnSettings("open_bench", argc, argv);
    if (folder.empty()) return 1;

    int status = 0;
    {
        pf::PromptScript prompts(&NoteBox);
        CQuarvinApp app;
        app.SetCommandLine("");
        if (!app.InitInstance()) {
            std::fprintf(stderr, "open_bench: the program did not start\n");
            return 1;
        }
        pf::PumpEvents();
        if (!resaveFrom.empty()) {
            status = Resave(app, resaveFrom, resaveTo) ? 0 : 1;
            if (status != 0)
                std::fprintf(stderr, "open_bench: cannot resave %s\n", resaveFrom.c_str());
            sizes.clear();
        }
        const std::string warm = folder + "/warm.ztm";
        Times times;
        if (!sizes.empty() && (!Save(warm, 100) || !OpenAndClose(app, warm, times))) {
            std::fprintf(stderr, "open_bench: the first map did not open\n");
            status = 1;
        }
        double previous = 0;
        int previousSize = 0;
        for (size_t i = 0; status == 0 && i < sizes.size(); ++i) {
            const int n = sizes[i];
            const std::string path = folder + "/map" + std::to_string(n) + ".ztm";
            // The best of a few opens: what the machine's other work adds to
            // one of them is not the program's.
            Times best;
            bool opened = Save(path, n);
            for (int run = 0; opened && run < kRuns; ++run) {
                opened = OpenAndClose(app, path, times);
                if (run == 0 || times.open < best.open) best.open = times.open;
                if (run == 0 || times.close < best.close) best.close = times.close;
                best.shapes = times.shapes;
            }
            if (!opened) {
                std::fprintf(stderr, "open_bench: the map of %d workflows did not open\n", n);
                status = 1;
                break;
            }
            times = best;
            std::printf("%6d workflows, %6d links (%d shapes): open to first paint: %.1f ms", n,
                        2 * n, times.shapes, times.open);
            if (previous > 0 && n == 2 * previousSize)
                std::printf(", %.2fx the size before (aim 2.2)", times.open / previous);
            std::printf("; close: %.1f ms\n", times.close);
            std::fflush(stdout);
            previous = times.open;
            previousSize = n;
            std::filesystem::remove(path);
        }
        app.ExitInstance();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
