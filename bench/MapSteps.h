// What the benches that drive the program's own document and map view ask
// of it: the map page of an open document, where a workflow stands on the
// screen, and the clipboard written out after a copy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "MODEL/WfComponent.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "bench/BenchProgram.h"
#include "foundation/VLocation.h"
#include "foundation/VRegion.h"
#include "mapview/MapView.h"
#include "platform/Clipboard.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "shapes/MapShape.h"

namespace bench {

// Starts the program with settings of the benchmark's own and hands it to the
// work, with the script that answers its boxes and the settings folder (the
// work's maps go there too); ends the program and takes the folder away
// after. False when the program did not start or the work failed.
inline bool InProgram(
    const char* benchName, int argc, char** argv, pf::PromptScript::FailureReporter noteBox,
    const std::function<bool(CQuarvinApp&, pf::PromptScript&, const std::string&)>& work) {
    const std::string folder = UseOwnSettings(benchName, argc, argv);
    if (folder.empty()) return false;
    bool good = false;
    {
        pf::PromptScript prompts(noteBox);
        CQuarvinApp app;
        app.SetCommandLine("");
        if (app.InitInstance()) {
            pf::PumpEvents();
            good = work(app, prompts, folder);
            app.ExitInstance();
        } else {
            std::fprintf(stderr, "%s: the program did not start\n", benchName);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return good;
}

// Runs every step once on a small map the make writes to the path, untimed
// and unsaved, and takes the map away after.
inline bool WarmUp(const char* benchName, const std::string& path,
                   const std::function<bool(const std::string&)>& make,
                   const std::function<bool(const std::string&)>& run) {
    WarmingUp() = true;
    const bool good = make(path) && run(path);
    WarmingUp() = false;
    std::filesystem::remove(path);
    if (!good) std::fprintf(stderr, "%s: the warm-up did not run\n", benchName);
    return good;
}

// The map page of the document's tabbed view (and that view, if asked).
inline MapView* MapOf(CQuarvinDoc* doc, CQuarvinView** tabsOut = nullptr) {
    for (pf::View* view : doc->GetViews())
        if (auto* tabs = dynamic_cast<CQuarvinView*>(view)) {
            if (tabsOut != nullptr) *tabsOut = tabs;
            return tabs->GetMapPage();
        }
    return nullptr;
}

// The centre of the workflow's body in the view's client area (the map is
// at its original size and not scrolled).
inline pf::Point CentreOf(MapView& map, WfComponent* model) {
    MapShape* shape = map.FindShapeForObject(model, false);
    if (shape == nullptr) return pf::Point{};
    VRectangle bounds;
    shape->GetBounds(&bounds, true);
    const pf::Rect r = bounds.GetRect();
    return pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline int16_t YOf(WfComponent* model) {
    VLocation at;
    model->GetPosition(at);
    return at.GetY();
}

// The clipboard's block, picture and text after the copy, each into a file.
inline void DumpCopy(const std::string& stem) {
    const std::pair<unsigned, const char*> formats[] = {{MapView::ClipboardFormat(), ".block"},
                                                        {pf::clipboard::kMetafilePicture, ".wmf"},
                                                        {pf::clipboard::kText, ".txt"}};
    for (const auto& [format, ending] : formats) {
        std::string bytes;
        if (!pf::clipboard::GetData(format, bytes)) continue;
        std::ofstream out(stem + ending, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace bench
