#pragma once
// For the tests of the component and rendezvous pages: a process with the
// bridge's script engine and the program's built-in icons, a described
// component "Ledger" (short name "Ldg") with its icon shape, and a view
// whose sheets are the pages' own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../shapes/NodeDoubles.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfRendezvous.h"
#include "fsm/MolInterface.h"
#include "pages/ComponentSheet.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "script/BasicInterface.h"
#include "shapes/MapIcon.h"
#include "shapes/MapIconLabel.h"
#include "shapes/MapRendezvous.h"

namespace comppagestest {

class PagesView : public nodetest::NodeView {
public:
    PagesView() : NodeView(500, 400) {}
    ShapeSheets* GetSheets() override { return &sheets; }
    ComponentSheets sheets{nullptr};
};

class ComponentPagesFixture : public ::testing::Test {
protected:
    static constexpr const char* kSample = "' Keep the ledger\r\n.Post 10\r\n";

    void SetUp() override {
        ModelServices services;
        services.icons = &icons;
        services.scripts = &engine;
        process.SetServices(services);
        description =
            std::make_unique<MolInterface>(MolInterface::NewDescriptionDescriptor(
                                               "Ledger", "&Ledger\nLedger\nKeeps accounts", "Ldg"),
                                           "", nullptr, nullptr, kSample, "Ledger.Post amount",
                                           nullptr, nullptr, nullptr, 2, nullptr, true);
        node = new WfExtFunction(&process, description.get());
        process.AddNewComponent(node);
        node->SetPosition(150, 120);
        node->SetName("Ledger One");
        node->SetShortName("Ldg1");
        node->SetModelText("Dim n As Integer\r\nn = 1\r\n");
        icon = std::make_unique<MapIcon>(&view, node);
        icon->SetView(&view);
        view.AddShape(icon.get());
        process.SetModified(0, 0);
    }
    void TearDown() override {
        pf::test::ClearModalHooks();
        if (icon != nullptr) view.RemoveMapShape(icon.get(), true);
        icon.reset();
    }

    // Opens the icon's sheet as its properties command does and runs `act`
    // inside it; the act ends the sheet.
    void OpenSheet(int32_t page, std::function<void(pf::PropertySheet&)> act) {
        pf::test::OnNextModal(
            [act](pf::Dialog& dialog) { act(dynamic_cast<pf::PropertySheet&>(dialog)); });
        icon->ShowProperties(page);
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    }
    template <typename Page>
    static Page& PageOf(pf::PropertySheet& sheet) {
        Page* page = dynamic_cast<Page*>(sheet.GetActivePage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    static pf::Window& Control(pf::Window& page, int id) {
        pf::Window* control = pf::test::FindControl(page, id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static void Shot(pf::Window& window, const char* file) {
        EXPECT_TRUE(pf::test::SaveImage(window, file)) << file;
    }

    nodetest::ResourceIcons icons;
    BasicScriptEngine engine;
    // The description outlives the process's nodes.
    std::unique_ptr<MolInterface> description;
    WfBusProcess process;
    PagesView view;
    WfExtFunction* node = nullptr;
    std::unique_ptr<MapIcon> icon;
};

}  // namespace comppagestest
