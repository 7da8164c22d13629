// The pointer tool and the placing tools driven through the view's mouse
// and key messages as a user does: selecting with Shift, dragging with its
// undo and the modified flag, clicks that record nothing, drags held at the
// map's edges, resizing by a corner, the rubber band, right clicks, and
// nodes placed by the tool commands with Keep Tools, their undo and the
// text sheet's cancel; a map drawn by hand. Pictures of a drag and of a
// rubber band in progress go to pictures/ of the test's build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "ToolDoubles.h"
#include "ViewDoubles.h"
#include "foundation/StorageSeq.h"
#include "foundation/UndoOperations.h"
#include "foundation/VTimer.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapTool.h"
#include "mapview/PlacingTools.h"
#include "mapview/ProcessUndo.h"
#include "mapview/ToolBox.h"
#include "platform/CmdTarget.h"
#include "platform/CursorResource.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapIcon.h"
#include "shapes/MapLoop.h"
#include "shapes/MapShape.h"
#include "tests/support/StoreHelpers.h"

using namespace viewtest;
using namespace tooltest;
namespace t = pf::test;

namespace {

// Width and height of the map's client area in these tests. The literal points are chosen to suit
// it: the band to {370, 270} ends inside it, while the scrolling test goes past its right edge by
// adding to kClientW. A change here means going through the points again.
constexpr int kClientW = 400, kClientH = 300;

// The process takes the new model over, and tests keep the returned pointer to look up its shape
// or position. Call it before Open(), so that the view finds the model when it builds its shapes.
// The 80 by 40 size matters: the resize test compares against the 80.
WfFreeText* AddText(WfBusProcess& process, const char* text, int16_t x, int16_t y) {
    auto* model = new WfFreeText(text, WfComponent::kFreeText);
    process.AddNewComponent(model);
    model->SetPosition(x, y);
    model->SetWidth(80);
    model->SetHeight(40);
    return model;
}

// Reads the shape's present rectangle, so take it again after each change. The resize test uses
// the result directly as mouse points, which fits as long as the view is not scrolled.
pf::Rect Bounds(MapShape* shape) {
    VRectangle r;
    shape->GetBounds(&r, true);
    return r.GetRect();
}

// Asks the model and not its shape, so a test sees the position that the process holds and would
// store.
VLocation At(WfComponent* model) {
    VLocation at;
    model->GetPosition(at);
    return at;
}

// The map menu's "&Tools" popup, as text per item ("-" a separator).
std::vector<std::string> ToolsItems(const pf::Menu& menu) {
    // Items keep the order of the menu, a command giving for example "32800 &Pointer". The popup
    // is taken by position, so "&Tools" must be the first item.
    std::vector<std::string> texts;
    // at(0) throws on a menu without items, which fails the test instead of reading past the end.
    for (const pf::MenuItem& item : menu.items.at(0).items)
        texts.push_back(item.separator ? "-" : std::to_string(item.id) + " " + item.text);
    return texts;
}

// A test first adds its models, components or menu, then calls Open(), which builds the view on
// them; SetUp leaves the view uncreated for that reason. From then on the helpers send the view
// mouse messages and commands, and the tests read the outcome from the process, the undo manager,
// the selection and the recording doubles.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options belong to the whole application, so a Keep Tools left on by one test would
        // reach the next. It is cleared before and after each test.
        GetAppOptions().KeepTools = 0;
        frame.CreateTopLevel("Map", pf::Rect{0, 0, kClientW + 40, kClientH + 40}, pf::ws::kVisible);
        // The undo manager was given the address of views when the fixture was built; this puts
        // the test's view into it before anything is undone.
        views.view = &view;
        // Tests compare the component count with exact numbers, so the process must start empty.
        // Index 0 is taken each time because the rest move up, and a component is removed before
        // it is deleted so that the process never holds a dead pointer.
        while (process.GetComponentCount() > 0) {
            WfComponent* first = process.GetComponentAt(0);
            process.RemoveComponent(first);
            delete first;
        }
    }
    void TearDown() override {
        GetAppOptions().KeepTools = 0;
        // The recorded operations go while the process, registry and view they were made on still
        // exist; the members are destroyed after TearDown.
        undo.Reset();
    }

    // The ASSERTs in here return from Open() alone, not from the test that called it: after a
    // failure the test runs on with a view that is not ready, so the first failure reported is the
    // one to read.
    void Open() {
        MapViewParts parts;
        parts.process = &process;
        parts.registry = &registry;
        parts.undo = &undo;
        parts.sheets = &sheets;
        parts.components = &components;
        parts.pageHost = &pageHost;
        // The view gets pointers to the fixture's members, not copies, so a test can still change
        // the sheets' answers or read the counters after Open(). They are set before Create and
        // the initial update, which is when the view first needs them.
        view.SetParts(parts);
        // The window is as much larger as its scroll bars take: the map's
        // client area is kClientW by kClientH.
        const int bar = pf::GetSystemMetrics(pf::sm::kCxVScroll);
        ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, kClientW + bar, kClientH + bar},
                                pf::ws::kVisible));
        view.OnInitialUpdate();
        // Confirms the sum above: a window of 400 plus one bar, less that bar, leaves 400. If it
        // failed, every point near an edge would mean something else.
        ASSERT_EQ(view.GetClientRect(), (pf::Rect{0, 0, kClientW, kClientH}));
    }

    // Sends no move between press and release. The third argument picks the button, false for the
    // left one; keys carries modifiers such as Shift.
    void Click(pf::Point at, unsigned keys = 0) {
        t::MouseDown(view, at, false, keys);
        t::MouseUp(view, at, false, keys);
    }
    // Moves in two steps, by way of the midpoint: from {100, 100} to {150, 130} the first move
    // goes to {125, 115}. The moves must carry the left button's flag, since that is how a move
    // message says that the button is held.
    void Drag(pf::Point from, pf::Point to, unsigned keys = 0) {
        t::MouseDown(view, from, false, keys);
        t::MouseMove(view, pf::Point{(from.x + to.x) / 2, (from.y + to.y) / 2},
                     pf::mk::kLButton | keys);
        t::MouseMove(view, to, pf::mk::kLButton | keys);
        t::MouseUp(view, to, false, keys);
    }
    // A null second argument runs the command; Checked() passes a CmdUI through the same call to
    // ask for the command's state instead.
    void Command(int id) { view.OnCmdMsg(id, nullptr); }
    bool Checked(int id) {
        pf::CmdUI ui(id);
        view.OnCmdMsg(id, &ui);
        return ui.GetCheck() == 1;
    }
    // Comparing the result with a vector of one shape checks both the count and which shape it is.
    // With several selected the tests compare the size alone and so do not depend on the order.
    std::vector<MapShape*> Selection() {
        std::vector<MapShape*> shapes;
        view.GetSelection(shapes);
        return shapes;
    }
    // Gives null when the model has no shape in the view, so it is of use only after Open().
    MapShape* ShapeOf(WfComponent* model) { return view.FindShapeForObject(model, false); }

    // Members are built from the top down: the registry and the undo objects take addresses of
    // members above them. The view comes last and is therefore destroyed first, before the
    // process, registry and undo manager it points to. Keep that order when adding members.
    pf::Window frame;
    CountingPageHost pageHost;
    WfBusProcess process{nullptr, "Orders", nullptr};
    MapShapeRegistry registry{&process};
    ViewsOfDocument views;
    ProcessUndo processUndo{&process};
    UndoMgr undo{&views, &processUndo};
    AnsweringSheets sheets;
    Components components;  // outlives the nodes made of them
    MenuView view;
};

// The selection goes from {a} to {a, b}, then {b} as Shift takes the selected a out, then {a} as
// the plain click replaces b.
TEST_F(ToolTest, ShiftAddsAndTakesAwayAndAPlainClickSelectsOneAlone) {
    WfFreeText* a = AddText(process, "Orders", 100, 100);
    WfFreeText* b = AddText(process, "Stock", 300, 100);
    Open();
    Click({100, 100});
    EXPECT_EQ(Selection(), std::vector<MapShape*>{ShapeOf(a)});
    Click({300, 100}, pf::mk::kShift);
    EXPECT_EQ(Selection().size(), 2u);
    Click({100, 100}, pf::mk::kShift);
    EXPECT_EQ(Selection(), std::vector<MapShape*>{ShapeOf(b)});
    Click({100, 100});
    EXPECT_EQ(Selection(), std::vector<MapShape*>{ShapeOf(a)});
    EXPECT_EQ(view.GetLastPressedShape(), ShapeOf(a));
    // Shift on empty map still clears the selection.
    Click({200, 250}, pf::mk::kShift);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(view.GetLastPressedShape(), nullptr);
}

TEST_F(ToolTest, ADragRecordsOneMoveAndMarksTheMapModified) {
    WfFreeText* a = AddText(process, "Orders", 100, 100);
    WfFreeText* b = AddText(process, "Stock", 300, 100);
    Open();
    // b is selected first and a added with Shift, so the drag starts on a shape that is already
    // selected and takes the whole selection along.
    Click({300, 100});
    Click({100, 100}, pf::mk::kShift);
    // Neither adding the texts nor selecting them may set the flag; otherwise the 1 expected below
    // would prove nothing about the drag.
    ASSERT_EQ(process.IsModified(), 0);
    // The offset is 50 across and 30 down: a goes from 100 to 150 and b from 300 to 350.
    Drag({100, 100}, {150, 130});
    EXPECT_EQ(At(a).GetX(), 150);
    EXPECT_EQ(At(a).GetY(), 130);
    EXPECT_EQ(At(b).GetX(), 350);  // the whole selection moves
    EXPECT_EQ(undo.GetOperation(), undo::kMove);
    EXPECT_EQ(process.IsModified(), 1);
    EXPECT_FALSE(view.GetCurrentTool()->IsDragging());
    // A single Undo() must bring both shapes back, which shows that the drag was recorded as one
    // operation and not one per shape.
    undo.Undo();
    EXPECT_EQ(At(a).GetX(), 100);
    EXPECT_EQ(At(b).GetX(), 300);
}

TEST_F(ToolTest, HoldingThePointerPastTheRightEdgeScrollsByOneOrTwoArrowWidths) {
    AddText(process, "Orders", 300, 100);
    Open();
    // The map must be well wider than the window, or the scrolling would stop at its end before
    // reaching three steps.
    ASSERT_GT(view.GetTotalSize().cx, kClientW + 200);
    const int step = pf::GetSystemMetrics(pf::sm::kCxHScroll);
    ASSERT_GT(step, 0);
    t::MouseDown(view, pf::Point{300, 100});
    // This move stays inside the client area, so the drag is under way before the pointer leaves
    // it.
    t::MouseMove(view, pf::Point{350, 100});
    // Just outside: one width; farther out than that: two.
    t::MouseMove(view, pf::Point{kClientW + step / 2, 100});
    EXPECT_EQ(view.GetScrollPosition().x, step);
    t::MouseMove(view, pf::Point{kClientW + step * 2, 100});
    // The steps add up. With a step of 16, x = 408 is 8 outside and scrolls by 16; x = 432 is 32
    // outside, more than one step, and adds 32, which makes 48.
    EXPECT_EQ(view.GetScrollPosition().x, 3 * step);
    // While the pointer stays out, the tool's own one-shot timer replays
    // the move; the release stops it, so a late tick reaches no tool.
    MapTool* tool = view.GetCurrentTool();
    // A reference into the tool, good only as long as the tool exists. The timer's id is copied
    // before the release so that the late tick can still be sent afterwards.
    const VTimer& timer = tool->GetScrollTimer();
    ASSERT_TRUE(timer.IsRunning());
    const uint32_t id = timer.GetTimerId();
    t::MouseUp(view, pf::Point{kClientW + step * 2, 100});
    EXPECT_EQ(undo.GetOperation(), undo::kMove);
    // The release may make another tool current, so the timer is read only if the tool that holds
    // it is still the view's.
    if (view.GetCurrentTool() == tool) EXPECT_FALSE(timer.IsRunning());
    VTimer::Dispatch(id);
    EXPECT_EQ(view.GetScrollPosition().x, 3 * step);
}

TEST_F(ToolTest, APressAndReleaseWithoutAMoveRecordsNothing) {
    AddText(process, "Orders", 100, 100);
    Open();
    Click({100, 100});
    // 0 stands for no recorded operation; the other tests use it the same way.
    EXPECT_EQ(undo.GetOperation(), 0);
    EXPECT_EQ(process.IsModified(), 0);
}

TEST_F(ToolTest, ADragIsHeldAtTheMapsEdges) {
    WfFreeText* a = AddText(process, "Orders", 100, 100);
    Open();
    const pf::Rect before = Bounds(ShapeOf(a));
    // A shape already at 0 would pass the test below without being held back at all.
    ASSERT_GT(before.left, 0);
    // Far past the left and top edges: the shape stops at 0.
    Drag({100, 100}, {100 - before.left - 30, 100 - before.top - 30});
    // The drag asks for 30 beyond each edge: with a left side at 60 the pointer goes from 100 to
    // 10, which would put the side at -30, and it must end at 0 instead. The shortened move still
    // counts as a move to undo.
    const pf::Rect after = Bounds(ShapeOf(a));
    EXPECT_EQ(after.left, 0);
    EXPECT_EQ(after.top, 0);
    EXPECT_EQ(undo.GetOperation(), undo::kMove);
}

TEST_F(ToolTest, DraggingACornerHandleResizesWithoutAMoveToUndo) {
    WfFreeText* a = AddText(process, "Orders", 100, 100);
    Open();
    Click({100, 100});  // selected: its handles show
    const pf::Rect before = Bounds(ShapeOf(a));
    // Two units inside the corner, so the press lands on the handle and not on the empty map next
    // to it.
    const pf::Point corner{before.right - 2, before.bottom - 2};
    t::MouseDown(view, corner);
    t::MouseMove(view, pf::Point{corner.x + 10, corner.y + 10});
    t::MouseMove(view, pf::Point{corner.x + 30, corner.y + 20});
    // Asked before the release, because resizing is a state of the tool while the button is down.
    EXPECT_TRUE(view.GetCurrentTool()->IsResizing());
    t::MouseUp(view, pf::Point{corner.x + 30, corner.y + 20});
    // Says only that no move was recorded and leaves open which operation a resize records, if
    // any. The width is likewise compared with the 80 from AddText and not with an exact result.
    EXPECT_NE(undo.GetOperation(), undo::kMove);
    EXPECT_GT(a->GetWidth(), 80);
}

TEST_F(ToolTest, TheRubberBandSelectsWhatItEncloses) {
    WfFreeText* a = AddText(process, "Orders", 100, 100);
    AddText(process, "Stock", 300, 100);
    Open();
    // Starts on empty map, since a press on a shape would drag it. The band from {20, 40} to {200,
    // 200} surrounds the text at 100 but stays well short of the one at 300.
    t::MouseDown(view, pf::Point{20, 40});
    t::MouseMove(view, pf::Point{100, 120});
    t::MouseMove(view, pf::Point{200, 200});
    EXPECT_TRUE(view.GetCurrentTool()->IsRubberBand());
    // Does nothing if the folder is already there, so the tests that save pictures can run in any
    // order.
    std::filesystem::create_directories("pictures");
    EXPECT_TRUE(t::SaveImage(view, "pictures/tool-rubber-band.png"));
    t::MouseUp(view, pf::Point{200, 200});
    EXPECT_EQ(Selection(), std::vector<MapShape*>{ShapeOf(a)});
    EXPECT_EQ(undo.GetOperation(), 0);
}

TEST_F(ToolTest, APictureOfADragInProgress) {
    AddText(process, "Orders", 100, 100);
    AddText(process, "Stock", 300, 100);
    Open();
    t::MouseDown(view, pf::Point{100, 100});
    t::MouseMove(view, pf::Point{130, 140});
    t::MouseMove(view, pf::Point{160, 180});
    std::filesystem::create_directories("pictures");
    // Saved with the button still down, so the picture shows the drag itself. The test checks that
    // the picture could be written, not what is in it.
    EXPECT_TRUE(t::SaveImage(view, "pictures/tool-drag.png"));
    t::MouseUp(view, pf::Point{160, 180});
}

TEST_F(ToolTest, AShortRightClickOpensTheShapesMenuAndALongRightDragMovesIt) {
    WfFreeText* a = AddText(process, "Orders", 100, 100);
    Open();
    t::MouseDown(view, pf::Point{100, 100}, true);
    t::MouseUp(view, pf::Point{105, 104}, true);
    // The release is 5 and 4 units from the press with no move message between, and still counts
    // as a click.
    EXPECT_EQ(view.menus, std::vector<int32_t>{121});
    EXPECT_EQ(view.GetLastRightPressedShape(), ShapeOf(a));
    EXPECT_EQ(Selection(), std::vector<MapShape*>{ShapeOf(a)});

    t::MouseDown(view, pf::Point{100, 100}, true);
    t::MouseMove(view, pf::Point{120, 120}, pf::mk::kRButton);
    t::MouseMove(view, pf::Point{140, 130}, pf::mk::kRButton);
    t::MouseUp(view, pf::Point{140, 130}, true);
    // Still the one menu from the first click: a right button drag ends as a move and opens none.
    EXPECT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(At(a).GetX(), 140);
    EXPECT_EQ(undo.GetOperation(), undo::kMove);
}

TEST_F(ToolTest, APopupsPropertiesOpenTheRightClickedShapeOfSeveralSelected) {
    auto place = [this](const char* name, int16_t x, int16_t y) {
        auto* model = new WfConditional(name);
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        return model;
    };
    WfConditional* a = place("A", 100, 100);
    WfConditional* b = place("B", 250, 100);
    place("C", 100, 220);
    Open();
    // All three by rubber band: no shape was pressed with the left button.
    Drag({20, 20}, {370, 270});
    ASSERT_EQ(Selection().size(), 3u);
    // With no left-pressed shape to fall back on, the sheet opened below can only have found b
    // through the right click.
    ASSERT_EQ(view.GetLastPressedShape(), nullptr);
    t::MouseDown(view, pf::Point{250, 100}, true);
    t::MouseUp(view, pf::Point{250, 100}, true);
    EXPECT_EQ(view.GetLastRightPressedShape(), ShapeOf(b));
    EXPECT_EQ(Selection().size(), 3u) << "the right click kept the selection";
    // What a popup's property command runs.
    EXPECT_TRUE(view.ShowSelectionProperties(1, true));
    // The sheets double records the model it was asked to show and answers false, as on Cancel,
    // yet the view still reports the command as handled.
    EXPECT_EQ(sheets.conditionals, std::vector<WfConditional*>{b});
    // A shape pressed with the left button before does not take its place.
    Click({100, 100});
    Click({250, 100}, pf::mk::kShift);
    ASSERT_EQ(view.GetLastPressedShape(), ShapeOf(b));
    t::MouseDown(view, pf::Point{100, 100}, true);
    t::MouseUp(view, pf::Point{100, 100}, true);
    ASSERT_EQ(Selection().size(), 2u);
    EXPECT_TRUE(view.ShowSelectionProperties(1, true));
    // The last left press was on b and the last right press on a. If the left one won, the list
    // would read {b, b}.
    EXPECT_EQ(sheets.conditionals, (std::vector<WfConditional*>{b, a}));
}

TEST_F(ToolTest, DeleteKeyDeletesTheSelectionWithItsUndo) {
    WfFreeText* a = AddText(process, "Orders", 100, 100);
    Open();
    Click({100, 100});
    {
        // Stands in for the user at the message box. The answer has to be queued before the key is
        // sent, because the box is asked for while the key message is handled.
        pf::PromptScript script;
        script.Answer(pf::IDYES);  // "Delete the selected annotated text?"
        view.SendMessage(pf::wm::kKeyDown, pf::vk::kDelete, 0);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, "Delete the selected annotated text?");
    }
    EXPECT_TRUE(view.GetShapes().empty());
    EXPECT_EQ(view.GetLastPressedShape(), nullptr);  // never left pointing at it
    EXPECT_EQ(undo.GetOperation(), undo::kDelete);
    undo.Undo();
    // The shape is looked up by the pointer from before the deletion, so the undo must bring back
    // the same model and not a copy of it.
    EXPECT_EQ(view.FindShapeForObject(a, false) != nullptr, true);
}

// ---------------------------------------------------------------- placing

TEST_F(ToolTest, ALoopPlacedAtTheCornerMovesInsideToTwoTwo) {
    Open();
    Command(MapView::kWorkflowTool);
    EXPECT_TRUE(Checked(MapView::kWorkflowTool));
    EXPECT_FALSE(Checked(MapView::kPointerTool));
    EXPECT_EQ(view.GetCurrentCursor(), view.GetToolCursor(140));
    Click({1, 1});
    ASSERT_EQ(process.GetComponentCount() > 0, true);
    MapShape* loop = view.GetLastPressedShape();
    ASSERT_NE(loop, nullptr);
    const pf::Rect bounds = Bounds(loop);
    EXPECT_EQ(bounds.top, 2);
    // Its title, wider than the icon, is kept on the map too: what the loop
    // draws begins at 2, the loop no further right than that needs.
    auto* shape = dynamic_cast<MapLoop*>(loop);
    ASSERT_NE(shape, nullptr);
    // Starts with the loop's own left side and takes in each visible label; label slots may be
    // null. If a label reaches 10 further left than the icon, the label ends at 2 and the icon at
    // 12.
    int32_t left = bounds.left;
    for (int32_t i = 0; i < 5; ++i) {
        MapShape* label = shape->GetLabel(i);
        if (label != nullptr && label->IsVisible() != 0) left = std::min(left, Bounds(label).left);
    }
    EXPECT_EQ(left, 2);
    EXPECT_GE(bounds.left, 2);
    // One undo step, and back to the pointer.
    EXPECT_EQ(undo.GetOperation(), undo::kCreate);
    EXPECT_TRUE(Checked(MapView::kPointerTool));
}

TEST_F(ToolTest, OneUndoRemovesAPlacedNodeWithItsLabels) {
    Open();
    Command(MapView::kWorkflowTool);
    // Dragged straight after placing: no move of its own to undo.
    Drag({200, 150}, {240, 170});
    // Counted before the undo, to show that there were labels to remove along with the loop.
    const int32_t shapes = registry.GetCount();
    EXPECT_GT(shapes, 1);  // the loop and its labels
    EXPECT_EQ(undo.GetOperation(), undo::kCreate);
    undo.Undo();
    EXPECT_EQ(process.GetComponentCount(), 0);
    EXPECT_TRUE(view.GetShapes().empty());
}

// Every identifier handed out: the new loop is refused and the user told,
// rather than a loop drawn that the map does not keep.
TEST_F(ToolTest, APlacedLoopWithNoIdentifierLeftIsRefusedWithAMessage) {
    Open();
    // 0xFFFF is 65,535, the highest 16-bit number and the one the message names. It is set after
    // Open(), so only the placing runs out of identifiers.
    process.SetLastComponentId(0xFFFF);
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    Command(MapView::kWorkflowTool);
    Click({200, 150});
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].request.text.find("65,535"), std::string::npos);
    EXPECT_EQ(process.GetComponentCount(), 0);
    EXPECT_TRUE(view.GetShapes().empty());
    EXPECT_EQ(registry.GetCount(), 0);
    // The refusal must leave no trace: no component, shape, registry entry or undo step.
    EXPECT_EQ(undo.GetOperation(), 0);
}

TEST_F(ToolTest, APlacingToolOnAShapeSelectsItAndCreatesNothing) {
    WfFreeText* a = AddText(process, "Orders", 100, 100);
    Open();
    Command(MapView::kConditionalTool);
    Click({100, 100});
    // The one component is the text that was there before.
    EXPECT_EQ(process.GetComponentCount(), 1);
    EXPECT_EQ(Selection(), std::vector<MapShape*>{ShapeOf(a)});
    EXPECT_EQ(undo.GetOperation(), 0);
}

TEST_F(ToolTest, KeepToolsLeavesThePlacingToolCurrent) {
    Open();
    Command(MapView::kRendezvousTool);
    Click({100, 100});
    EXPECT_TRUE(Checked(MapView::kPointerTool));
    Command(MapView::kKeepTools);
    EXPECT_TRUE(Checked(MapView::kKeepTools));
    Command(MapView::kRendezvousTool);
    Click({200, 100});
    Click({300, 100});
    EXPECT_TRUE(Checked(MapView::kRendezvousTool));
    // One node from before Keep Tools was switched on and two placed with a single tool command
    // after it.
    EXPECT_EQ(process.GetComponentCount(), 3);
}

TEST_F(ToolTest, AComponentToolPlacesTheComponentOfItsIndex) {
    components.Add("Ledger", "&Ledger\nLedger\nKeeps accounts");
    components.Add("Mailer", "&Mailer\nMailer\nSends mail");
    Open();
    // Only listed components have their commands.
    EXPECT_FALSE(view.OnCmdMsg(MapView::kFirstComponentTool + 2, nullptr));
    // The command's offset is the index in the component list, so 1 means Mailer.
    Command(MapView::kFirstComponentTool + 1);
    EXPECT_TRUE(Checked(MapView::kFirstComponentTool + 1));
    EXPECT_EQ(view.GetCurrentCursor(), view.GetToolCursor(213));
    Click({200, 150});
    // The cast gives null if the placed shape is not an icon, which the ASSERT then reports.
    auto* icon = dynamic_cast<MapIcon*>(view.GetLastPressedShape());
    ASSERT_NE(icon, nullptr);
    // Made from a description, not a library: an external-function node.
    EXPECT_EQ(icon->GetModel()->GetType(), WfComponent::kExtFunction);
    EXPECT_EQ(icon->GetIconNumber(), 0);
    EXPECT_EQ(undo.GetOperation(), undo::kCreate);
    undo.Undo();
    EXPECT_TRUE(view.GetShapes().empty());
}

TEST_F(ToolTest, TheToolBoxGetsAButtonPerComponent) {
    components.Add("Ledger", "&Ledger\nLedger\nKeeps accounts");
    // The parts of this title end in \r\n, those of the other in \n. Both forms must be split
    // without leaving a \r in the tip.
    components.Add("Mailer", "&Mailer\r\nMailer\r\nSends mail");
    Open();
    ASSERT_TRUE(view.CreateToolBox(&frame, pf::Point{0, 0}));
    CToolBox& box = *view.GetToolBox();
    // One for each of the two components and eight that do not depend on them.
    ASSERT_EQ(box.GetButtons().size(), 10u);
    EXPECT_EQ(box.FindButton(40001)->GetTip(), "Sends mail");
    EXPECT_EQ(box.FindButton(40100), nullptr);
    t::Click(*box.FindButton(40001));
    EXPECT_TRUE(Checked(40001));
}

// A map menu whose "&Tools" popup holds the pointer, a separator and Keep
// Tools.
pf::Menu ToolsMenu() {
    // Built anew for each use because the view adds its commands to the menu it is given.
    pf::Menu menu;
    menu.id = pf::ResId(185);
    pf::MenuItem tools;
    tools.text = "&Tools";
    tools.flags = pf::kMenuPopup;
    pf::MenuItem pointer;
    pointer.id = MapView::kPointerTool;
    pointer.text = "&Pointer";
    pf::MenuItem separator;
    separator.separator = true;
    pf::MenuItem keep;
    keep.id = MapView::kKeepTools;
    keep.text = "&Keep Tools";
    tools.items = {pointer, separator, keep};
    menu.items = {tools};
    return menu;
}

TEST_F(ToolTest, TheToolsMenuGetsACommandPerComponentBeforeKeepTools) {
    struct Case {
        int components;
        std::vector<std::string> expected;  // after the pointer and its separator
    };
    // Commands stop at ten components, 40000 to 40009; with twelve, the other two are reached
    // through "Other...". The extra separator appears only when there are components to set apart
    // from Keep Tools.
    const Case cases[] = {
        {0, {"32819 &Keep Tools"}},
        {2, {"40000 &Comp0", "40001 &Comp1", "-", "32819 &Keep Tools"}},
        {12,
         {"40000 &Comp0", "40001 &Comp1", "40002 &Comp2", "40003 &Comp3", "40004 &Comp4",
          "40005 &Comp5", "40006 &Comp6", "40007 &Comp7", "40008 &Comp8", "40009 &Comp9",
          "40100 Other...", "-", "32819 &Keep Tools"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        Components listed;
        for (int i = 0; i < c.components; ++i) {
            const std::string name = "Comp" + std::to_string(i);
            listed.Add(name.c_str(), ("&" + name + "\nText\nTip").c_str());
        }
        pf::Menu menu = ToolsMenu();
        listed.menu = &menu;
        std::vector<std::string> expected = {"32800 &Pointer", "-"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        // A second view of the application finds them there.
        for (int view = 0; view < 2; ++view) {
            // The second pass gives a new view the menu that the first has already filled, and
            // expects the same items: commands must not be added twice. Inside this loop view is
            // the counter and hides the fixture's view.
            MapView map;
            MapViewParts parts;
            parts.components = &listed;
            map.SetParts(parts);
            ASSERT_TRUE(map.Create(&frame, 2 + view, pf::Rect{0, 0, 100, 100}, 0));
            ASSERT_TRUE(map.CreateToolBox(&frame, pf::Point{0, 0}));
            EXPECT_EQ(ToolsItems(menu), expected) << view;
        }
    }
}

TEST_F(ToolTest, AComponentsMenuCommandPlacesItAsItsButtonDoes) {
    components.Add("Ledger", "&Ledger\nLedger\nKeeps accounts");
    components.Add("Mailer", "&Mailer\r\nMailer\r\nSends mail");
    pf::Menu menu = ToolsMenu();
    components.menu = &menu;
    Open();
    ASSERT_TRUE(view.CreateToolBox(&frame, pf::Point{0, 0}));
    // The menu is local to this test and is gone before the fixture's view is, so it is taken back
    // once the tool box has filled it.
    components.menu = nullptr;
    // Index 3 follows from the order: pointer, separator, Ledger, Mailer. The command below takes
    // its identifier from the same item.
    ASSERT_EQ(ToolsItems(menu).at(3), "40001 &Mailer");
    Command(menu.items[0].items[3].id);
    EXPECT_TRUE(Checked(40001));
    EXPECT_TRUE(view.GetToolBox()->FindButton(40001)->IsPressed());
    Click({200, 150});
    auto* icon = dynamic_cast<MapIcon*>(view.GetLastPressedShape());
    ASSERT_NE(icon, nullptr);
    // Finding the name at position 0 means that it begins with "Mailer"; anything the map adds
    // after it is allowed.
    EXPECT_EQ(icon->GetModel()->GetName().Str().rfind("Mailer", 0), 0u);
}

TEST_F(ToolTest, KeepToolsIsSavedWithTheOptions) {
    Open();
    Command(MapView::kKeepTools);
    EXPECT_EQ(GetAppOptions().KeepTools, 1);
    EXPECT_EQ(components.saves, 1);
}

TEST_F(ToolTest, ASplitterOneUnitFromTheLeftEdgeIsMovedToTwo) {
    Open();
    Command(MapView::kSplitterTool);
    Click({1, 150});
    MapShape* splitter = view.GetLastPressedShape();
    ASSERT_NE(splitter, nullptr);
    // Clicked halfway down, so the left edge alone is in play.
    EXPECT_EQ(Bounds(splitter).left, 2);
}

TEST_F(ToolTest, ACancelledTextSheetTakesTheNewTextAwayWithoutAnUndo) {
    Open();
    // Set before the click, because the sheet runs as part of placing the text.
    sheets.confirm = false;
    Command(MapView::kTextTool);
    Click({150, 150});
    EXPECT_EQ(sheets.textSheets, 1);
    EXPECT_EQ(process.GetComponentCount(), 0);
    EXPECT_TRUE(view.GetShapes().empty());
    EXPECT_EQ(undo.GetOperation(), 0);
    EXPECT_TRUE(Checked(MapView::kPointerTool));
}

TEST_F(ToolTest, ADoubleClickOrEnterWithNothingSelectedOpensTheMapsDefinition) {
    AddText(process, "Orders", 100, 100);
    AddText(process, "Stock", 300, 100);
    Open();
    // The second press of a double click, as the view gets it.
    const auto doubleClick = [this](pf::Point at) {
        Click(at);
        view.SendMessage(pf::wm::kLButtonDblClk, pf::mk::kLButton,
                         static_cast<pf::LParam>((at.y << 16) | at.x));
        t::MouseUp(view, at);
    };
    const auto enter = [this] { view.SendMessage(pf::wm::kKeyDown, pf::vk::kReturn, 0); };
    // A double click on a shape opens its sheet, on empty map the map's.
    doubleClick({100, 100});
    EXPECT_EQ(sheets.textSheets, 1);
    EXPECT_EQ(pageHost.shown, 0);
    doubleClick({200, 250});
    EXPECT_EQ(pageHost.shown, 1);
    EXPECT_EQ(sheets.textSheets, 1);
    // Enter: the one selected shape's sheet, the map's with nothing
    // selected, nothing with two.
    Click({300, 100});
    ASSERT_EQ(Selection().size(), 1u);
    enter();
    EXPECT_EQ(sheets.textSheets, 2);
    Click({200, 250});
    ASSERT_TRUE(Selection().empty());
    enter();
    EXPECT_EQ(pageHost.shown, 2);
    Click({100, 100});
    Click({300, 100}, pf::mk::kShift);
    ASSERT_EQ(Selection().size(), 2u);
    enter();
    // Both counters are unchanged from before: with two shapes selected, Enter opens neither kind
    // of sheet.
    EXPECT_EQ(pageHost.shown, 2);
    EXPECT_EQ(sheets.textSheets, 2);
}

TEST_F(ToolTest, TextsHiddenGiveABeepAndNoText) {
    Open();
    // This option belongs to the test's own process, so unlike Keep Tools it needs no reset.
    process.GetDisplayOptions().ShowTextObjects = 0;
    // No answers are queued, as no box is expected; the script is here to collect the beeps.
    pf::PromptScript script;
    Command(MapView::kTextTool);
    Click({150, 150});
    EXPECT_EQ(process.GetComponentCount(), 0);
    EXPECT_EQ(script.Beeps(), std::vector<unsigned>{pf::kMbIconExclamation});
}

// A map drawn by hand: two loops, a conditional and a text, one loop moved
// and the move undone.
TEST_F(ToolTest, AMapDrawnByHand) {
    Open();
    sheets.text = "Check the order";
    // Keep Tools is off, so each node needs its own tool command.
    Command(MapView::kWorkflowTool);
    Click({100, 100});
    Command(MapView::kWorkflowTool);
    Click({300, 100});
    Command(MapView::kConditionalTool);
    Click({200, 220});
    Command(MapView::kTextTool);
    Click({330, 250});
    EXPECT_EQ(sheets.textSheets, 1);
    std::vector<int32_t> kinds;
    std::vector<std::pair<int, int>> places;
    WfComponent* firstLoop = nullptr;
    for (int32_t i = 0; i < process.GetComponentCount(); ++i) {
        WfComponent* c = process.GetComponentAt(i);
        // Keeps the kinds placed by hand and passes over anything else in the process. The lists
        // follow the component order, which the test expects to be the order of placing.
        if (c->GetType() == WfComponent::kWorkflow || c->GetType() == WfComponent::kConditional ||
            c->GetType() == WfComponent::kFreeText) {
            if (firstLoop == nullptr) firstLoop = c;
            kinds.push_back(c->GetType());
            places.emplace_back(At(c).GetX(), At(c).GetY());
        }
    }
    const std::vector<int32_t> expectedKinds{WfComponent::kWorkflow, WfComponent::kWorkflow,
                                             WfComponent::kConditional, WfComponent::kFreeText};
    EXPECT_EQ(kinds, expectedKinds);
    EXPECT_EQ(places[0], std::make_pair(100, 100));
    EXPECT_EQ(places[2], std::make_pair(200, 220));
    // Move the first loop, then undo the move.
    Drag({100, 100}, {140, 120});
    EXPECT_EQ(undo.GetOperation(), undo::kMove);
    EXPECT_EQ(At(firstLoop).GetX(), 140);
    undo.Undo();
    ASSERT_NE(firstLoop, nullptr);
    EXPECT_EQ(At(firstLoop).GetX(), 100);
    EXPECT_EQ(At(firstLoop).GetY(), 100);
    // The map as saved and read back holds what was drawn, where it was put.
    StorageSeq record;
    process.Store(&record);
    WfBusProcess saved(nullptr, nullptr);
    {
        LoadVersionScope version;
        // The record read back is a temporary that lives until the end of this statement, long
        // enough for Load but not beyond it.
        saved.Load(ThroughBytes(record).get());
    }
    struct Drawn {
        int32_t kind;
        int x, y;
        std::string name;
        // Compares all four fields, which lets whole vectors be compared in one EXPECT_EQ.
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn;
    for (int32_t i = 0; i < saved.GetComponentCount(); ++i) {
        WfComponent* c = saved.GetComponentAt(i);
        if (c->GetType() != WfComponent::kWorkflow && c->GetType() != WfComponent::kConditional &&
            c->GetType() != WfComponent::kFreeText)
            continue;
        // The name is kept for texts alone, whose wording came from the sheet; for loops and
        // conditionals it is left empty so that their names do not matter here.
        drawn.push_back(Drawn{c->GetType(), At(c).GetX(), At(c).GetY(),
                              c->GetType() == WfComponent::kFreeText ? c->GetName().Str() : ""});
    }
    const std::vector<Drawn> expected{{WfComponent::kWorkflow, 100, 100, ""},
                                      {WfComponent::kWorkflow, 300, 100, ""},
                                      {WfComponent::kConditional, 200, 220, ""},
                                      {WfComponent::kFreeText, 330, 250, "Check the order"}};
    // The first loop is expected at 100, 100 and not at 140, 120, so the undone move must not show
    // up in the stored map either.
    EXPECT_EQ(drawn, expected);
    std::filesystem::create_directories("pictures");
    EXPECT_TRUE(t::SaveImage(view, "pictures/tool-hand-drawn.png"));
}

TEST(ToolCursor, TheToolsCursorsComeFromTheirResources) {
    for (int id : {139, 140, 141, 213, 270, 144, 145, 146, 147, 148}) {
        SCOPED_TRACE(id);
        std::unique_ptr<pf::Cursor> cursor = pf::Cursor::Load(id);
        ASSERT_NE(cursor, nullptr);
        EXPECT_FALSE(cursor->GetBytes().empty());
    }
    // An identifier without a resource gives null and not an empty cursor, so the checks above can
    // tell a missing one.
    EXPECT_EQ(pf::Cursor::Load(4242), nullptr);
}

}  // namespace
