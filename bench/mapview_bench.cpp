// The map view on a large map: 2,000 workflows, 4,000 links and 500
// annotated texts, shown in a map view of 1280 by 1024 pixels. Measures one
// full redraw of the view's surface, one hit test and one zoom step (each
// the median of a few runs), and names the shape kinds it drew: components
// of a kind whose shape the program does not make yet get none.
//
//     mapview_bench [runs]     (9 runs of each when not given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "bench/BenchProgram.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "platform/Application.h"
#include "platform/DC.h"
#include "platform/Window.h"
#include "shapes/MapShape.h"

namespace {

using bench::Clock;
using bench::Milliseconds;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::unique_ptr<WfBusProcess> Build() {
    auto process = std::make_unique<WfBusProcess>(nullptr, "Bench", nullptr);
    std::vector<WfWorkflow*> workflows;
    workflows.push_back(static_cast<WfWorkflow*>(process->GetComponentAt(0)));
    while (workflows.size() < 2000) {
        auto* workflow = new WfWorkflow(process.get());
        process->AddNewComponent(workflow);
        const auto n = static_cast<int>(workflows.size());
        workflow->SetPosition(static_cast<int16_t>(100 + (n % 50) * 150),
                              static_cast<int16_t>(100 + (n / 50) * 120));
        workflows.push_back(workflow);
    }
    for (int i = 0; i < 4000; ++i) {
        const int from = i / 2;
        const int to = (from + (i % 2 == 0 ? 1 : 7)) % 2000;
        auto* link = new WfLink(process.get());
        process->AddNewComponent(link);
        // Real ends, so the links and their labels lie along the map as
        // drawn links do.
        link->Connect(workflows[static_cast<size_t>(from)], new WfPosition(2, 1, 0),
                      workflows[static_cast<size_t>(to)], new WfPosition(0, 0, 0), -1, 1);
    }
    for (int i = 0; i < 500; ++i) {
        auto* text = new WfFreeText("A note on the orders", WfComponent::kFreeText);
        process->AddNewComponent(text);
        text->SetPosition(static_cast<int16_t>(175 + (i % 50) * 150),
                          static_cast<int16_t>(160 + (i / 50) * 480));
        text->SetWidth(120);
        text->SetHeight(40);
    }
    return process;
}

const char* KindName(int32_t type) {
    switch (type) {
        case WfComponent::kWorkflow:
            return "workflow";
        case WfComponent::kLink:
            return "link";
        case WfComponent::kFreeText:
            return "annotated text";
        default:
            return "other";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    pf::InitApplication(argc, argv);
    std::unique_ptr<WfBusProcess> process = Build();
    pf::Window frame;
    frame.CreateTopLevel("Bench", pf::Rect{0, 0, 1300, 1050}, 0);
    MapShapeRegistry registry(process.get());
    UndoMgr undo(nullptr, nullptr);
    MapView view;
    MapViewParts parts;
    parts.process = process.get();
    parts.registry = &registry;
    parts.undo = &undo;
    view.SetParts(parts);
    view.Create(&frame, 1, pf::Rect{0, 0, 1280, 1024}, 0);
    view.OnInitialUpdate();

    std::map<std::string, int> components, drawn;
    for (int32_t i = 0; i < process->GetComponentCount(); ++i)
        ++components[KindName(process->GetComponentAt(i)->GetType())];
    for (MapShape* shape : view.GetShapes()) ++drawn[KindName(shape->GetModel()->GetType())];

    auto dc = pf::DC::CreateImage(1280, 1024);
    std::vector<double> redraw, hit, zoom;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        view.DrawLevel(*dc);
        const auto t1 = Clock::now();
        // A point on no shape walks every shape of the level.
        volatile MapShape* found = view.FindShapeAt(16000, 16000, hit::kBody, nullptr, false);
        (void)found;
        const auto t2 = Clock::now();
        if (r % 2 == 0)
            view.OnZoomIn();
        else
            view.OnZoomOut();
        const auto t3 = Clock::now();
        redraw.push_back(Milliseconds(t0, t1));
        hit.push_back(Milliseconds(t1, t2));
        zoom.push_back(Milliseconds(t2, t3));
    }
    std::printf("components:");
    for (const auto& [kind, n] : components) std::printf(" %s %d", kind.c_str(), n);
    std::printf("\nshapes drawn (%zu):", view.GetShapes().size());
    for (const auto& [kind, n] : drawn) std::printf(" %s %d", kind.c_str(), n);
    std::printf("\nfull redraw %.3f ms (aim 16), hit test %.4f ms (aim 0.1), zoom step %.3f ms\n",
                Median(redraw), Median(hit), Median(zoom));
    view.ReleaseShapes();
    return 0;
}
