// Renders of every node kind of this folder, plain and selected, written as
// PNG files into pictures/ of the test's build folder for a person to look
// at: the conditional, the rendezvous (with a return mark), the splitter, and
// component icons with built-in icons, a coloured and a hatched background,
// the fallback icon and a library's node.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "NodeDoubles.h"
#include "shapes/MapDiamond.h"
#include "shapes/MapIcon.h"
#include "shapes/MapIconLabel.h"
#include "shapes/MapSplitter.h"

using namespace nodetest;

namespace {

// Lays out one process on a 480 by 220 view, the picture nodes in a row at y 50 and the component
// icons in a row at y 150, and draws the lot twice on the same surface, unselected and then
// selected. Each pass is saved as its own PNG. Pixels inside each frame are counted as well, so a
// shape that draws next to nothing fails without anyone opening the pictures.
TEST(NodeRender, EveryNodeKindPlainAndSelected) {
    std::filesystem::create_directories("pictures");
    ResourceIcons icons;
    WfBusProcess process;
    ModelServices services;
    services.icons = &icons;
    process.SetServices(services);
    NodeView view(480, 220);
    const pf::Brush white(0xFFFFFF);

    std::vector<std::unique_ptr<MapShape>> shapes;
    // Puts the model into the process before its shape is built, then hands the same pointer back
    // so the call can sit inside the shape's constructor. The position is the centre of the node,
    // as the pixel count below relies on.
    auto place = [&](WfComponent* model, int16_t x, int16_t y) {
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        return model;
    };
    shapes.push_back(std::make_unique<MapDiamond>(&view, place(new WfConditional("C"), 40, 50)));
    auto* rendezvous = place(new WfRendezvous("R"), 110, 50);
    dynamic_cast<WfAnchor*>(rendezvous)->SetReturnMode(1);
    shapes.push_back(std::make_unique<MapRendezvous>(&view, rendezvous));
    shapes.push_back(
        std::make_unique<MapRendezvous>(&view, place(new WfRendezvous("R2"), 180, 50)));
    shapes.push_back(std::make_unique<MapSplitter>(&view, place(new WfSplitter("S"), 250, 50)));

    struct IconRow {
        int16_t kind;
        int16_t colour;
        int16_t hatch;
        const char* name;
    };
    const IconRow rows[] = {
        {3, 0, 0, "Ledger"}, {6, 4, 0, "Chart"}, {4, 2, 3, "Printer"}, {0, 0, 0, "No file"}};
    int16_t x = 50;
    for (const IconRow& row : rows) {
        auto* node = new WfExtFunction(&process, nullptr);
        place(node, x, 150);
        node->SetName(row.name);
        node->SetIconKind(row.kind);
        node->SetBackColor(row.colour);
        node->SetBackHatch(row.hatch);
        shapes.push_back(std::make_unique<MapIcon>(&view, node));
        // The icons stand 90 apart at x 50, 140, 230 and 320, which leaves 410 for the library's
        // node after the loop. The sum is an int, hence the cast.
        x = static_cast<int16_t>(x + 90);
    }
    auto* embedded = new WfEmbedded(&process, nullptr);
    place(embedded, x, 150);
    embedded->SetName("Library");
    shapes.push_back(std::make_unique<MapIcon>(&view, embedded));
    for (auto& shape : shapes) shape->SetView(&view);

    for (int selected = 0; selected < 2; ++selected) {
        // Wiping to white removes the first pass, so the count after the second pass can't be met
        // by pixels left from the first.
        view.dc->FillRect(pf::Rect{0, 0, 480, 220}, &white);
        for (auto& shape : shapes) {
            shape->SetSelected(selected != 0, false);
            shape->Draw(&view.port, nullptr);
            std::vector<MapShape*> labels;
            // Labels are handed over here rather than drawn by the shape itself, so each must be
            // drawn explicitly to appear in the picture.
            shape->CollectDeferred(labels);
            for (MapShape* label : labels) label->Draw(&view.port, nullptr);
        }
        const std::string file =
            std::string("pictures/nodes-") + (selected ? "selected" : "plain") + ".png";
        EXPECT_TRUE(view.dc->SavePng(file)) << file;
        // Each shape drew its picture in its frame.
        for (auto& shape : shapes) {
            // The scan stays two pixels inside the frame. A 28 by 28 node at (40, 50) is scanned
            // over x 28 to 51 and y 38 to 61, which is 576 pixels, and more than 28 * 28 / 4 = 196
            // of them must differ from white.
            VLocation at;
            shape->GetModel()->GetPosition(at);
            const int32_t w = shape->GetModel()->GetWidth(), h = shape->GetModel()->GetHeight();
            int drawn = 0;
            for (int32_t y = at.GetY() - h / 2 + 2; y < at.GetY() + h / 2 - 2; ++y)
                for (int32_t x = at.GetX() - w / 2 + 2; x < at.GetX() + w / 2 - 2; ++x)
                    if (view.Pixel(x, y) != 0xFFFFFFu) ++drawn;
            EXPECT_GT(drawn, w * h / 4) << shape->GetRuntimeClass()->ClassName();
        }
    }
    shapes.clear();
}

}  // namespace
