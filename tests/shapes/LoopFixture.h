#pragma once
// A workflow of a process without a model, centred at (300, 200), 200 by
// 100 and phased, with the test's built-in icons, and its loop in a view.
#include <gtest/gtest.h>

#include <memory>

#include "LoopDoubles.h"

namespace looptest {

struct LoopFixture : ::testing::Test {
    FakeIcons icons;
    WfBusProcess process;
    LoopView view{600, 400};
    WfWorkflow* workflow = nullptr;
    std::unique_ptr<MapLoop> loop;

    void SetUp() override {
        ModelServices services;
        services.icons = &icons;
        process.SetServices(services);
        workflow = NewWorkflow("Order", 300, 200);
    }
    void TearDown() override { Drop(); }
    // The loop and its labels leave the view, as the view deletes them.
    void Drop() {
        if (loop != nullptr) view.RemoveMapShape(loop.get(), true);
        loop.reset();
        view.DropLabels();
    }
    WfWorkflow* NewWorkflow(const char* name, int16_t x, int16_t y) {
        auto* made = new WfWorkflow(name, &process);
        process.AddNewComponent(made);
        made->SetDisplayMode(WfWorkflow::kPhased);
        made->SetPosition(x, y);
        made->SetWidth(200);
        made->SetHeight(100);
        return made;
    }
    MapLoop& Make() {
        loop = std::make_unique<MapLoop>(&view, workflow);
        loop->SetView(&view);
        return *loop;
    }
    void Select(MapShape& shape) { shape.SetSelected(true, false); }
};

}  // namespace looptest
