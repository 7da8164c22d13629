// Every change made on the map reaches the document's modified flag, the one
// Close, Ctrl+W and Exit ask "Save changes?" from: a node placed by each of
// the placing tools, a link drawn, a text placed, and the undo and redo of
// such a step after a save. A text whose sheet is cancelled leaves the map
// as unchanged as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "ToolDoubles.h"
#include "ViewDoubles.h"
#include "foundation/UndoMgr.h"
#include "foundation/UndoOperations.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/ProcessUndo.h"
#include "platform/Message.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"

using namespace viewtest;
using namespace tooltest;
namespace t = pf::test;

namespace {

constexpr int kClientW = 500, kClientH = 400;

// The document's side of the flag: what Close would ask from.
class FlagDocument : public ProcessDocument {
public:
    void SetModifiedFlag(int32_t modified) override { flag = modified; }
    int32_t flag = 0;
};

class MapChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetAppOptions().KeepTools = 0;
        frame.CreateTopLevel("Map", pf::Rect{0, 0, kClientW + 40, kClientH + 40}, pf::ws::kVisible);
        views.view = &view;
        components.Add("Ledger", "&Ledger\nLedger\nKeeps accounts");
        // Two conditionals to draw links between; nothing else.
        while (process.GetComponentCount() > 0) {
            WfComponent* first = process.GetComponentAt(0);
            process.RemoveComponent(first);
            delete first;
        }
        from = AddNode("Check", 100, 100);
        to = AddNode("Ship", 300, 100);
    }
    void TearDown() override {
        GetAppOptions().KeepTools = 0;
        undo.Reset();
    }

    WfConditional* AddNode(const char* name, int16_t x, int16_t y) {
        auto* model = new WfConditional(name);
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        return model;
    }
    // Opening the view marks the map unchanged, as opening a map does.
    void Open() {
        MapViewParts parts;
        parts.process = &process;
        parts.registry = &registry;
        parts.undo = &undo;
        parts.sheets = &sheets;
        parts.components = &components;
        view.SetParts(parts);
        const int bar = pf::GetSystemMetrics(pf::sm::kCxVScroll);
        ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, kClientW + bar, kClientH + bar},
                                pf::ws::kVisible));
        view.OnInitialUpdate();
    }
    void Click(pf::Point at) {
        t::MouseMove(view, at, 0);
        t::MouseDown(view, at);
        t::MouseUp(view, at);
    }
    void Command(int id) { view.OnCmdMsg(id, nullptr); }
    // As a save leaves it: the process and the document unchanged.
    void Saved() {
        process.SetModified(0, 0);
        ASSERT_EQ(document.flag, 0);
    }
    void DrawLink() {
        Command(MapView::kNormalLink);
        const pf::Point start{100 + from->GetWidth() / 2, 100};
        const pf::Point end{300 - to->GetWidth() / 2, 100};
        t::MouseMove(view, start, 0);
        t::MouseDown(view, start);
        t::MouseMove(view, pf::Point{200, 130}, pf::mk::kLButton);
        t::MouseMove(view, end, pf::mk::kLButton);
        t::MouseUp(view, end);
    }
    int Count(int32_t type) {
        int n = 0;
        for (int32_t i = 0; i < process.GetComponentCount(); ++i)
            if (process.GetComponentAt(i)->GetType() == type) ++n;
        return n;
    }

    pf::Window frame;
    FlagDocument document;
    WfBusProcess process{&document, "Orders", nullptr};
    MapShapeRegistry registry{&process};
    ViewsOfDocument views;
    ProcessUndo processUndo{&process};
    UndoMgr undo{&views, &processUndo};
    AnsweringSheets sheets;
    Components components;
    MenuView view;
    WfConditional* from = nullptr;
    WfConditional* to = nullptr;
};

struct Placing {
    const char* what;
    int command;  // the tool's command; 0 draws a link
    int32_t type;
};

const Placing kPlacings[] = {
    {"a workflow", MapView::kWorkflowTool, WfComponent::kWorkflow},
    {"a conditional", MapView::kConditionalTool, WfComponent::kConditional},
    {"a splitter", MapView::kSplitterTool, WfComponent::kSplitter},
    {"a rendezvous", MapView::kRendezvousTool, WfComponent::kRendezvous},
    {"a component", MapView::kFirstComponentTool, WfComponent::kExtFunction},
    {"a text", MapView::kTextTool, WfComponent::kFreeText},
    {"a link", 0, WfComponent::kLink},
};

// A new node or link marks the document changed, and so do the undo and the
// redo of its creation after a save: the map then differs from its file.
TEST_F(MapChangesTest, EveryToolsNewObjectAndItsUndoAndRedoMarkTheDocumentChanged) {
    sheets.text = "Ask the customer";
    Open();
    for (const Placing& placing : kPlacings) {
        SCOPED_TRACE(placing.what);
        Saved();
        const int before = Count(placing.type);
        if (placing.command == 0) {
            DrawLink();
        } else {
            Command(placing.command);
            Click({200, 300});
        }
        ASSERT_EQ(Count(placing.type), before + 1);
        EXPECT_EQ(process.IsModified(), 1);
        EXPECT_EQ(document.flag, 1) << "Close would throw the new object away";
        ASSERT_EQ(undo.GetOperation(), undo::kCreate);

        Saved();
        Command(mapcmd::kCmdUndo);
        EXPECT_EQ(Count(placing.type), before);
        EXPECT_EQ(document.flag, 1) << "the undone object is still in the saved file";
        Saved();
        Command(mapcmd::kCmdUndo);  // redo
        EXPECT_EQ(Count(placing.type), before + 1);
        EXPECT_EQ(document.flag, 1) << "the redone object is not in the saved file";
        // The next case places where this one did.
        Command(mapcmd::kCmdUndo);
    }
}

// A move undone after a save puts the map back to what the file does not
// hold either.
TEST_F(MapChangesTest, AMoveUndoneAfterASaveMarksTheDocumentChanged) {
    Open();
    Click({100, 100});
    t::MouseDown(view, {100, 100});
    t::MouseMove(view, {130, 160}, pf::mk::kLButton);
    t::MouseMove(view, {160, 220}, pf::mk::kLButton);
    t::MouseUp(view, {160, 220});
    ASSERT_EQ(undo.GetOperation(), undo::kMove);
    EXPECT_EQ(document.flag, 1);
    Saved();
    Command(mapcmd::kCmdUndo);
    VLocation at;
    from->GetPosition(at);
    EXPECT_EQ(at.GetX(), 100);
    EXPECT_EQ(document.flag, 1);
}

// Cancelling the new text's sheet takes the text away: an unchanged map stays
// unchanged (no question on Close), a changed one stays changed.
TEST_F(MapChangesTest, ACancelledTextLeavesTheFlagAsItWas) {
    Open();
    sheets.confirm = false;
    for (const int32_t before : {0, 1}) {
        SCOPED_TRACE(before);
        process.SetModified(before, 0);
        Command(MapView::kTextTool);
        Click({200, 300});
        EXPECT_EQ(sheets.textSheets, before + 1);
        EXPECT_EQ(Count(WfComponent::kFreeText), 0);
        EXPECT_EQ(process.IsModified(), before);
        EXPECT_EQ(document.flag, before);
    }
}

}  // namespace
