// The link tool and the editing of a link's ends, driven through the view's
// mouse and key messages as a user does: a link drawn between two
// conditionals with one undo step, bend points added and taken away,
// Escape, the cursors over refused anchors, groups refusing links, the
// target end moved to another anchor with undo and redo, the origin end
// springing back, the condition cleared at a conditional, and the link's
// sheet and popup menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LinkToolDoubles.h"
#include "MODEL/AppOptions.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "ToolDoubles.h"
#include "ViewDoubles.h"
#include "foundation/UndoMgr.h"
#include "foundation/UndoOperations.h"
#include "foundation/VString.h"
#include "mapview/LinkTool.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapTool.h"
#include "mapview/ProcessUndo.h"
#include "platform/CmdTarget.h"
#include "platform/CursorResource.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapCurve.h"
#include "shapes/MapGroup.h"
#include "shapes/MapLink.h"
#include "shapes/NodeMenu.h"

using namespace viewtest;
using namespace tooltest;
using namespace linktooltest;
namespace t = pf::test;

namespace {

// The client area every test works in. The map is not scrolled when it opens, so a point such as
// {200, 150} is the same in the window and on the map. The scrolling test measures its distances
// past the right edge from kClientW.
constexpr int kClientW = 500, kClientH = 400;
// The side midpoints of a node, where its connection points are pressed.
enum Side { kTop, kBottom, kRight, kLeft };

// Each test adds its nodes first and then calls Open, which gives the view its parts and its
// window. After that the test sends mouse and key messages and reads the outcome from three
// places: the process for models, the view for shapes and selection, and the undo manager for the
// recorded step.
class LinkToolTest : public ::testing::Test {
protected:
    // KeepTools lives in the application's shared options, so it is put to 0 before the first
    // command: with 0 a finished link ends the link mode. The frame must exist before Open, which
    // makes the view its child, and views.view lets the undo manager reach the view.
    void SetUp() override {
        GetAppOptions().KeepTools = 0;
        frame.CreateTopLevel("Map", pf::Rect{0, 0, kClientW + 40, kClientH + 40}, pf::ws::kVisible);
        views.view = &view;
    }
    // The undo step is dropped while the process, the registry and the view it may refer to are
    // still alive. Setting KeepTools back keeps a test that turned it on from changing the next
    // one.
    void TearDown() override {
        GetAppOptions().KeepTools = 0;
        undo.Reset();
    }

    // The process takes the new node over, so no test deletes one. x and y are the node's middle,
    // not its corner: At reckons half the width and height from there.
    WfConditional* AddNode(const char* name, int16_t x, int16_t y) {
        auto* model = new WfConditional(name);
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        return model;
    }
    // An ASSERT that fails in here leaves Open alone, not the test that called it; the test is
    // marked as failed but its body runs on.
    void Open() {
        MapViewParts parts;
        parts.process = &process;
        parts.registry = &registry;
        parts.undo = &undo;
        parts.sheets = &sheets;
        parts.components = &components;
        view.SetParts(parts);
        // The window is as much larger as its scroll bars take: the map's
        // client area is kClientW by kClientH.
        const int bar = pf::GetSystemMetrics(pf::sm::kCxVScroll);
        ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, kClientW + bar, kClientH + bar},
                                pf::ws::kVisible));
        view.OnInitialUpdate();
        // Points past the right edge and the scroll distances hold only if the client area has
        // exactly this size, so a wrong allowance for the scroll bars shows here and not as an odd
        // failure later.
        ASSERT_EQ(view.GetClientRect(), (pf::Rect{0, 0, kClientW, kClientH}));
    }

    // Takes the model's position as the centre and goes half the size outwards. The division drops
    // the remainder: a width of 41 would put kRight 20 to the right of the centre. kLeft falls
    // under default, so each path returns a point.
    pf::Point At(WfComponent* model, Side side) {
        VLocation c;
        model->GetPosition(c);
        const int32_t w = model->GetWidth(), h = model->GetHeight();
        switch (side) {
            case kTop:
                return {c.GetX(), c.GetY() - h / 2};
            case kBottom:
                return {c.GetX(), c.GetY() + h / 2};
            case kRight:
                return {c.GetX() + w / 2, c.GetY()};
            default:
                return {c.GetX() - w / 2, c.GetY()};
        }
    }
    // The key state sent is 0 even when Move comes between Press and Release, so a drawing started
    // by a press follows the pointer without being told that a button is down.
    void Move(pf::Point to) { t::MouseMove(view, to, 0); }
    void Press(pf::Point at) { t::MouseDown(view, at); }
    void Release(pf::Point at) { t::MouseUp(view, at); }
    // The move comes first so that the view and its tool have seen the pointer at this place
    // before the button goes down there.
    void Click(pf::Point at) {
        Move(at);
        Press(at);
        Release(at);
    }
    void Escape() { view.SendMessage(pf::wm::kKeyDown, pf::vk::kEscape, 0); }
    // With a null second argument the view carries the command out; Checked below passes a CmdUI
    // through the same call to ask for the command's state instead.
    void Command(int id) { view.OnCmdMsg(id, nullptr); }
    // Starts from a fresh CmdUI each time, so an earlier answer can't leak in. A check value other
    // than 1 counts as not checked.
    bool Checked(int id) {
        pf::CmdUI ui(id);
        view.OnCmdMsg(id, &ui);
        return ui.GetCheck() == 1;
    }
    std::vector<MapShape*> Selection() {
        std::vector<MapShape*> shapes;
        view.GetSelection(shapes);
        return shapes;
    }
    // The links come in the order of the process's component list. DrawLink takes the last one as
    // the link just drawn, so it relies on new components being added at the end.
    std::vector<WfLink*> Links() {
        std::vector<WfLink*> links;
        for (int32_t i = 0; i < process.GetComponentCount(); ++i)
            if (auto* link = dynamic_cast<WfLink*>(process.GetComponentAt(i)))
                links.push_back(link);
        return links;
    }
    MapLink* ShapeOf(WfLink* link) {
        return dynamic_cast<MapLink*>(view.FindShapeForObject(link, false));
    }
    // Null both when no tool lies over the view and when the one there is of another kind. The
    // tool can go away when a link is finished or abandoned, so tests ask for it again and don't
    // keep it past that.
    LinkTool* Drawing() { return dynamic_cast<LinkTool*>(view.GetOverlayTool()); }
    std::string UndoText() {
        VString text;
        undo.GetUndoText(text);
        return text.Str();
    }
    // Draws a link from the right side of one node to the left of another,
    // through a point between them, with the link command given.
    WfLink* DrawLink(WfComponent* from, WfComponent* to, int command = MapView::kNormalLink) {
        // The command goes first because it puts the link tool over the view; without it a press
        // on a connection point would not start a link.
        Command(command);
        const pf::Point start = At(from, kRight), end = At(to, kLeft);
        Move(start);
        Press(start);
        // The detour keeps the pointer off the direct line: for nodes at (100, 100) and (300, 100)
        // it passes (200, 130). No button is pressed there, so it adds no bend point to the link.
        Move(pf::Point{(start.x + end.x) / 2, (start.y + end.y) / 2 + 30});
        Move(end);
        Release(end);
        std::vector<WfLink*> links = Links();
        // Null comes back only when the process holds no link at all. If nothing was drawn but an
        // older link exists, that older link is returned, so a test that draws a second one has to
        // compare the count or the pointers.
        return links.empty() ? nullptr : links.back();
    }
    // The curve counts its points from 0 and its ends are among them: point 0 is the origin's, the
    // last is the target's. This differs from Bends, which reads the model and gets the points
    // between the ends alone.
    pf::Point TargetHandle(MapLink* link) {
        VLocation p;
        link->GetCurve().GetPoint(link->GetCurve().GetPointCount() - 1, &p);
        return {p.GetX(), p.GetY()};
    }
    pf::Point OriginHandle(MapLink* link) {
        VLocation p;
        link->GetCurve().GetPoint(0, &p);
        return {p.GetX(), p.GetY()};
    }
    // The link's stored bend points.
    std::vector<std::pair<int, int>> Bends(WfLink* link) {
        std::vector<std::pair<int, int>> points;
        for (const VLocation* p : link->GetPoints()) points.emplace_back(p->GetX(), p->GetY());
        return points;
    }
    // Looks through the whole list instead of asking FindComponent, which gives one component and
    // so could not show that a second one carries the same identifier.
    int CountWithId(uint16_t id) {
        int n = 0;
        for (int32_t i = 0; i < process.GetComponentCount(); ++i)
            if (process.GetComponentAt(i)->GetId() == id) ++n;
        return n;
    }

    // The order of these members matters. The registry, processUndo and undo are built from the
    // addresses of members above them, and members are destroyed from the last to the first: the
    // view goes before the sheets, undo, registry and process it was given, and the frame goes
    // last.
    pf::Window frame;
    WfBusProcess process{nullptr, "Orders", nullptr};
    MapShapeRegistry registry{&process};
    ViewsOfDocument views;
    ProcessUndo processUndo{&process};
    UndoMgr undo{&views, &processUndo};
    LinkSheets sheets;
    Components components;
    PopupView view;
};

TEST_F(LinkToolTest, DrawingALinkGivesOneCreateStepAndSelectsOnlyTheLink) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    Open();
    // A node selected before stays selected no longer.
    Click({100, 100});
    // Makes sure a node really was selected; otherwise finding the link alone in the selection at
    // the end would prove nothing about the node.
    ASSERT_EQ(Selection().size(), 1u);
    Command(MapView::kNormalLink);
    // The button checks the line-style command of the style in use.
    EXPECT_TRUE(Checked(MapView::kNormalLinkStyles[0]));
    EXPECT_FALSE(Checked(MapView::kNormalLink));
    // The command alone brings the tool over the view. It becomes active, and has a line, from the
    // press on a connection point onwards.
    ASSERT_NE(Drawing(), nullptr);
    const pf::Point start = At(a, kRight), end = At(b, kLeft);
    Move(start);
    Press(start);
    EXPECT_TRUE(view.IsOverlayActive());
    EXPECT_TRUE(Drawing()->IsDrawingLine());
    Move({200, 150});
    Move(end);
    // Over a node that takes the end: the link cursor (a conditional has no
    // phase cursors).
    EXPECT_EQ(view.GetCurrentCursor(), view.GetToolCursor(LinkTool::kLinkCursor));
    Release(end);

    std::vector<WfLink*> links = Links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->GetFromId(), a->GetId());
    EXPECT_EQ(links[0]->GetToId(), b->GetId());
    EXPECT_EQ(undo.GetOperation(), undo::kCreate);
    EXPECT_EQ(UndoText(), "&Undo Create\tCtrl+Z");
    MapLink* shape = ShapeOf(links[0]);
    ASSERT_NE(shape, nullptr);
    // Comparing the whole list checks two things at once: the new link is selected, and the node
    // clicked at the start no longer is.
    EXPECT_EQ(Selection(), std::vector<MapShape*>{shape});
    // The link mode ends with the link: the pointer alone again.
    EXPECT_EQ(view.GetOverlayTool(), nullptr);
    EXPECT_TRUE(Checked(MapView::kPointerTool));
    std::filesystem::create_directories("pictures");
    EXPECT_TRUE(t::SaveImage(view, "pictures/link-drawn.png"));
    // The one step takes the link and its labels away.
    undo.Undo();
    EXPECT_TRUE(Links().empty());
    // The pointer serves as a key for the lookup here; the test reads nothing through it, since
    // the undo has taken the link out of the process.
    EXPECT_EQ(view.FindShapeForObject(links[0], false), nullptr);
}

TEST_F(LinkToolTest, WithALinkCommandOnTheCursorShowsWhereALinkMayStart) {
    WfConditional* a = AddNode("Check", 100, 100);
    AddNode("Ship", 300, 100);
    Open();
    const pf::Cursor* arrow = view.GetArrowCursor();
    const pf::Cursor* link = view.GetToolCursor(LinkTool::kLinkCursor);
    ASSERT_NE(link, arrow) << "the link cursor is a resource of its own";
    // Without a link command a connection point is no place of its own.
    Move(At(a, kRight));
    Move(At(a, kRight));
    EXPECT_EQ(view.GetCurrentCursor(), arrow);
    Command(MapView::kNormalLink);
    struct Step {
        const char* where;
        pf::Point at;
        const pf::Cursor* cursor;
    };
    const Step steps[] = {
        {"a connection point", At(a, kRight), link},
        {"the node's body", {100, 100}, arrow},
        {"another connection point", At(a, kTop), link},
        {"free space", {20, 350}, arrow},
    };
    for (const Step& step : steps) {
        // The view shows its cursor when the next move asks for it.
        Move(step.at);
        Move(step.at);
        EXPECT_EQ(view.GetCurrentCursor(), step.cursor) << step.where;
        // The check above reads the cursor the view has chosen, this one the cursor the window
        // really shows. The link cursor comes from a resource and has its identifier; for the
        // arrow an empty ResId is expected.
        EXPECT_EQ(pf::GetWindowCursorId(view),
                  step.cursor == link ? pf::ResId(LinkTool::kLinkCursor) : pf::ResId())
            << step.where;
    }
    // Nothing was pressed: no link, and the tool still waits.
    EXPECT_TRUE(Links().empty());
    EXPECT_FALSE(view.IsOverlayActive());
}

TEST_F(LinkToolTest, KeepToolsLeavesTheLinkModeOnForTheNextLink) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    WfConditional* c = AddNode("Bill", 300, 250);
    Open();
    // Has to be set before the link is drawn, because the release that completes the link decides
    // whether the tool stays.
    GetAppOptions().KeepTools = 1;
    ASSERT_NE(DrawLink(a, b), nullptr);
    ASSERT_NE(Drawing(), nullptr);
    EXPECT_FALSE(view.IsOverlayActive());
    EXPECT_TRUE(Checked(MapView::kNormalLinkStyles[0]));
    // The next press on a connection point draws the next link.
    const pf::Point start = At(a, kBottom), end = At(c, kLeft);
    // No command is sent before this press. That the second link appears shows that the tool left
    // over from the first one drew it.
    Move(start);
    Press(start);
    Move(end);
    Release(end);
    EXPECT_EQ(Links().size(), 2u);
}

TEST_F(LinkToolTest, ClicksAddAndTakeAwayBendPointsAndEscapeRemovesThemThenAbandons) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 400, 100);
    Open();
    Command(MapView::kNormalLinkStyles[1]);  // straight
    const pf::Point start = At(a, kRight);
    Move(start);
    Press(start);
    Release(start);  // released on its own start: the line goes on
    LinkTool* tool = Drawing();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->IsDrawingLine());
    // A line without bend points has two points: the fixed start and the end that follows the
    // pointer. The count is therefore always two more than the number of bend points here: 3 after
    // the first click and 4 after the second.
    EXPECT_EQ(tool->GetLine()->GetPointCount(), 2);
    Click({200, 200});
    EXPECT_EQ(tool->GetLine()->GetPointCount(), 3);
    Move({260, 60});
    Click({260, 60});
    EXPECT_EQ(tool->GetLine()->GetPointCount(), 4);
    // A click within the handle's square of a bend point takes it away.
    Move({300, 300});
    Click({204, 197});
    // (204, 197) lies 4 to the right of and 3 above the bend point at (200, 200), near enough to
    // hit it. The click takes that point out instead of adding one, so the count falls from 4 to 3
    // and (260, 60) remains.
    ASSERT_EQ(tool->GetLine()->GetPointCount(), 3);
    Move({320, 320});
    Click({320, 320});
    ASSERT_EQ(tool->GetLine()->GetPointCount(), 4);
    // Escape takes the last bend point, then the one before.
    Escape();
    EXPECT_EQ(tool->GetLine()->GetPointCount(), 3);
    Escape();
    EXPECT_EQ(tool->GetLine()->GetPointCount(), 2);
    EXPECT_TRUE(view.IsOverlayActive());
    // Without bend points Escape abandons the link.
    Escape();
    EXPECT_TRUE(Links().empty());
    EXPECT_EQ(view.GetOverlayTool(), nullptr);
    EXPECT_TRUE(Checked(MapView::kPointerTool));
    // An abandoned link leaves no undo step behind, not even for the bend points that were added
    // and removed on the way.
    EXPECT_EQ(undo.GetOperation(), 0);
    (void)b;
}

TEST_F(LinkToolTest, DrawingPastTheViewsEdgeScrollsByOneOrTwoArrowWidths) {
    WfConditional* a = AddNode("Check", 400, 100);
    Open();
    // The map must reach well past the client area. Otherwise the scroll position could stop at
    // the map's end before it has moved the three widths expected below.
    ASSERT_GT(view.GetTotalSize().cx, kClientW + 200);
    const int step = pf::GetSystemMetrics(pf::sm::kCxHScroll);
    ASSERT_GT(step, 0);
    Command(MapView::kNormalLink);
    Move(At(a, kRight));
    Press(At(a, kRight));
    Move({450, 100});
    // Just outside: one width; farther out than that: two.
    Move({kClientW + step / 2, 100});
    EXPECT_EQ(view.GetScrollPosition().x, step);
    Move({kClientW + step * 2, 100});
    // The two scrolls add up. With an arrow width of 17, the move to 508 scrolls by 17; the move
    // to 534 is farther out than one width and scrolls by 34 more, which makes 51, or 3 * 17.
    EXPECT_EQ(view.GetScrollPosition().x, 3 * step);
    Escape();
    EXPECT_EQ(view.GetOverlayTool(), nullptr);
}

TEST_F(LinkToolTest, TheBendPointsClickedGoIntoTheLink) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 400, 100);
    Open();
    Command(MapView::kNormalLinkStyles[1]);
    const pf::Point start = At(a, kRight), end = At(b, kLeft);
    Move(start);
    Press(start);
    Release(start);
    // The release on the start has left the line hanging on the pointer, so each of these clicks
    // in free space fixes one bend point. They must reach the link in the order clicked.
    Click({200, 200});
    Click({300, 40});
    // A click on the target's connection point ends the drawing.
    Click(end);
    std::vector<WfLink*> links = Links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->GetCurve(), linestyle::kStraight);
    const std::vector<std::pair<int, int>> expected{{200, 200}, {300, 40}};
    // The model keeps only the points between the ends. Where the line meets the two nodes is held
    // in the link's positions, so two clicks give two points although the drawn line has four.
    EXPECT_EQ(Bends(links[0]), expected);
    EXPECT_EQ(undo.GetOperation(), undo::kCreate);
}

TEST_F(LinkToolTest, SquareLinesTakeNoClickedBendPoints) {
    WfConditional* a = AddNode("Check", 100, 100);
    AddNode("Ship", 400, 100);
    Open();
    Command(MapView::kNormalLinkStyles[0]);
    const pf::Point start = At(a, kRight);
    Move(start);
    Press(start);
    Release(start);
    LinkTool* tool = Drawing();
    ASSERT_NE(tool, nullptr);
    Move({200, 200});
    // A square line's corners follow from where its end is, so the count is taken with the pointer
    // already at (200, 200). The click at the same place then leaves the route alone, and a
    // changed count could only come from an added bend point.
    const int32_t routed = tool->GetLine()->GetPointCount();
    Click({200, 200});
    EXPECT_EQ(tool->GetLine()->GetStyle(), linestyle::kSquare);
    EXPECT_EQ(tool->GetLine()->GetPointCount(), routed);
    // Escape with no bend points abandons at once.
    Escape();
    EXPECT_EQ(view.GetOverlayTool(), nullptr);
}

TEST_F(LinkToolTest, AClickBackOnTheStartAbandonsTheLinkSoNoNodeLinksToItself) {
    WfConditional* a = AddNode("Check", 100, 100);
    Open();
    Command(MapView::kNormalLink);
    const pf::Point start = At(a, kRight);
    Move(start);
    Press(start);
    Move({200, 200});
    // A release over free space neither ends nor abandons the drawing, so the line is still being
    // drawn when the pointer comes back to the node.
    Release({200, 200});
    // Released on the start's other point: refused, the drawing goes on.
    Move(At(a, kBottom));
    Release(At(a, kBottom));
    EXPECT_TRUE(view.IsOverlayActive());
    // A click there abandons it.
    Click(At(a, kBottom));
    // The release before and this click happen at the same point. The difference is the press: a
    // release alone is refused and leaves the line going on, a press on the starting node gives
    // the link up.
    EXPECT_TRUE(Links().empty());
    EXPECT_EQ(view.GetOverlayTool(), nullptr);
}

TEST_F(LinkToolTest, AGroupNeverTakesALinkAndItsMembersRefuseEachOther) {
    WfConditional* a = AddNode("Check", 80, 100);
    WfConditional* c = AddNode("Pack", 300, 100);
    WfConditional* d = AddNode("Label", 300, 250);
    Open();
    // c and d grouped.
    Click({300, 100});
    // Shift adds the second node to the selection instead of replacing the first. Both the press
    // and the release carry it, as they would with the key held down.
    t::MouseDown(view, {300, 250}, false, pf::mk::kShift);
    t::MouseUp(view, {300, 250}, false, pf::mk::kShift);
    ASSERT_EQ(Selection().size(), 2u);
    view.OnCmdMsg(mapcmd::kCmdGroup, nullptr);
    MapGroup* group = nullptr;
    for (MapShape* s : view.GetShapes())
        if (auto* g = dynamic_cast<MapGroup*>(s)) group = g;
    ASSERT_NE(group, nullptr);
    // The grouping is over; emptying the selection keeps the drawing below from starting with the
    // group selected.
    Click({20, 350});  // nothing selected

    // From a member to the other member: refused with cursor 270.
    Command(MapView::kNormalLink);
    // The members are one above the other, at heights 100 and 250, so the line goes from the
    // bottom of the upper to the top of the lower. Both points would take a link if the nodes were
    // not in one group.
    Move(At(c, kBottom));
    Press(At(c, kBottom));
    Move({330, 180});
    Move(At(d, kTop));
    EXPECT_EQ(view.GetCurrentCursor(), view.GetToolCursor(LinkTool::kRefusedCursor));
    Release(At(d, kTop));
    EXPECT_TRUE(Links().empty());
    EXPECT_TRUE(view.IsOverlayActive());
    Escape();
    ASSERT_EQ(view.GetOverlayTool(), nullptr);

    // From outside onto the group's frame: nothing; onto a member: a link.
    Command(MapView::kNormalLink);
    Move(At(a, kRight));
    Press(At(a, kRight));
    VRectangle frameRect;
    group->GetBounds(&frameRect, true);
    const pf::Rect frame = frameRect.GetRect();
    // Just inside the left edge and halfway down, which aims at the gap between the members. The
    // point should meet the group itself and not one of the nodes in it.
    const VLocation onFrame(static_cast<int16_t>(frame.left + 3),
                            static_cast<int16_t>((frame.top + frame.bottom) / 2));
    ASSERT_NE(Drawing(), nullptr);
    // The tool is asked directly first, then through the mouse. The direct question shows that the
    // group is refused by the tool's own rule and not because the mouse missed it.
    EXPECT_FALSE(Drawing()->Accepts(group, onFrame, false));
    Move({onFrame.GetX(), onFrame.GetY()});
    Release({onFrame.GetX(), onFrame.GetY()});
    EXPECT_TRUE(Links().empty());
    EXPECT_TRUE(view.IsOverlayActive());
    // The same drawing goes on after the refusal and needs no new press: moved to a member's
    // connection point, it is completed there.
    Move(At(c, kLeft));
    Release(At(c, kLeft));
    ASSERT_EQ(Links().size(), 1u);
    EXPECT_EQ(Links()[0]->GetToId(), c->GetId());
}

TEST_F(LinkToolTest, RelinkingTheTargetGivesOneRelinkStepThatUndoAndRedoSwap) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    WfConditional* c = AddNode("Bill", 300, 280);
    Open();
    WfLink* link = DrawLink(a, b);
    ASSERT_NE(link, nullptr);
    MapLink* shape = ShapeOf(link);
    ASSERT_NE(shape, nullptr);
    // Identifier and component count are taken before the relink, so that the loop below can tell
    // a link put back from one added beside the old.
    const uint16_t id = link->GetId();
    const int32_t components = process.GetComponentCount();
    // The selected link's target handle, dragged onto another node.
    const pf::Point handle = TargetHandle(shape);
    // DrawLink leaves the new link selected, so its handles can be pressed without clicking the
    // link first.
    Move(handle);
    Press(handle);
    ASSERT_NE(Drawing(), nullptr);
    EXPECT_EQ(Drawing()->GetMode(), LinkTool::kReconnecting);
    Move({320, 200});
    Move(At(c, kTop));
    Release(At(c, kTop));
    EXPECT_EQ(view.GetOverlayTool(), nullptr);
    // The model is read from the shape again and not through link, because a relink may leave the
    // shape with another model object. The shape itself stays the same throughout.
    WfLink* now = shape->GetLinkModel();
    EXPECT_EQ(now->GetFromId(), a->GetId());
    EXPECT_EQ(now->GetToId(), c->GetId());
    EXPECT_EQ(undo.GetOperation(), undo::kRelink);
    EXPECT_EQ(UndoText(), "&Undo Relink\tCtrl+Z");
    EXPECT_EQ(Selection(), std::vector<MapShape*>{shape});

    struct Step {
        const char* name;
        uint16_t target;
    };
    const Step steps[] = {{"undo", b->GetId()}, {"redo", c->GetId()}, {"undo again", b->GetId()}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The same call both undoes and redoes: undoing the relink leaves its reverse as the next
        // step. The target therefore goes from c to b, back to c, and to b again.
        undo.Undo();
        WfLink* model = shape->GetLinkModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetToId(), step.target);
        EXPECT_EQ(model->GetFromId(), a->GetId());
        // Restored under its own identifier, never beside a second one.
        EXPECT_EQ(model->GetId(), id);
        EXPECT_EQ(CountWithId(id), 1);
        EXPECT_EQ(process.FindComponent(id), model);
        EXPECT_EQ(process.GetComponentCount(), components);
        EXPECT_EQ(view.FindShapeForObject(model, false), shape);
        // The view and the registry each find shapes by model. Both must lead from the present
        // model to the one shape, or later edits would miss it.
        EXPECT_EQ(registry.Find(model), shape);
    }
}

TEST_F(LinkToolTest, TheOriginDroppedOnAnotherNodeSpringsBack) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    WfConditional* c = AddNode("Bill", 100, 280);
    Open();
    WfLink* link = DrawLink(a, b, MapView::kNormalLinkStyles[1]);
    ASSERT_NE(link, nullptr);
    MapLink* shape = ShapeOf(link);
    const pf::Point origin = OriginHandle(shape);
    const auto bends = Bends(link);
    const uint8_t side = link->GetFromPosition()->GetSide();
    Move(origin);
    Press(origin);
    EXPECT_EQ(view.GetOverlayTool(), nullptr);  // the link's own editing
    Move({110, 200});
    Move(At(c, kTop));
    Release(At(c, kTop));
    // The same model object must still be there: dropping the origin on another node is not a
    // relink, so nothing is replaced.
    EXPECT_EQ(shape->GetLinkModel(), link);
    EXPECT_EQ(link->GetFromId(), a->GetId());
    EXPECT_EQ(link->GetFromPosition()->GetSide(), side);
    EXPECT_EQ(Bends(link), bends);
    EXPECT_EQ(OriginHandle(shape).x, origin.x);
    EXPECT_EQ(OriginHandle(shape).y, origin.y);
    // Although the link ends up as it was, the drag counts as an edit of its line, and its resize
    // step takes the place of the create step from DrawLink.
    EXPECT_EQ(undo.GetOperation(), undo::kLinkResize);
}

TEST_F(LinkToolTest, DraggingABendPointRecordsAResizeThatUndoTakesBack) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    Open();
    Command(MapView::kNormalLinkStyles[1]);
    Move(At(a, kRight));
    Press(At(a, kRight));
    Release(At(a, kRight));
    Click({200, 180});
    Click(At(b, kLeft));
    ASSERT_EQ(Links().size(), 1u);
    WfLink* link = Links()[0];
    MapLink* shape = ShapeOf(link);
    ASSERT_EQ(Selection(), std::vector<MapShape*>{shape});
    Press({200, 180});
    // Two moves, so that the bend point follows the pointer through (210, 190) and isn't just put
    // down where the button is released.
    t::MouseMove(view, {210, 190});
    t::MouseMove(view, {220, 200});
    Release({220, 200});
    const std::vector<std::pair<int, int>> moved{{220, 200}};
    EXPECT_EQ(Bends(shape->GetLinkModel()), moved);
    EXPECT_EQ(undo.GetOperation(), undo::kLinkResize);
    EXPECT_EQ(UndoText(), "&Undo Resize\tCtrl+Z");
    // The ends stay where they were.
    EXPECT_EQ(link->GetFromId(), a->GetId());
    EXPECT_EQ(link->GetToId(), b->GetId());
    undo.Undo();
    const std::vector<std::pair<int, int>> before{{200, 180}};
    // Read through the shape, so the check holds whichever model object the undo leaves with it.
    EXPECT_EQ(Bends(shape->GetLinkModel()), before);
}

TEST_F(LinkToolTest, TheOriginMovesBetweenThePointsOfItsOwnNode) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    Open();
    WfLink* link = DrawLink(a, b, MapView::kNormalLinkStyles[1]);
    ASSERT_NE(link, nullptr);
    MapLink* shape = ShapeOf(link);
    const uint8_t before = link->GetFromPosition()->GetSide();
    const pf::Point origin = OriginHandle(shape);
    Move(origin);
    Press(origin);
    Move({110, 130});
    Move(At(a, kBottom));
    Release(At(a, kBottom));
    // Another connection point of the same node is accepted for the origin, and the step is a
    // relink. On another node, as in the test above, the origin goes back and the step is a
    // resize.
    EXPECT_NE(link->GetFromPosition()->GetSide(), before);
    EXPECT_EQ(undo.GetOperation(), undo::kRelink);
    undo.Undo();
    EXPECT_EQ(shape->GetLinkModel()->GetFromPosition()->GetSide(), before);
}

TEST_F(LinkToolTest, ATargetMovedToAConditionalLosesTheCondition) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    WfConditional* c = AddNode("Bill", 300, 280);
    Open();
    WfLink* link = DrawLink(a, b);
    ASSERT_NE(link, nullptr);
    MapLink* shape = ShapeOf(link);
    // The condition is written straight into the model and makes no undo step. It must be there
    // before the relink starts, so that the undo can bring it back with the old target.
    link->SetConditional(1);
    link->SetCondition("amount > 10");
    const pf::Point handle = TargetHandle(shape);
    Move(handle);
    Press(handle);
    Move(At(c, kTop));
    Release(At(c, kTop));
    WfLink* now = shape->GetLinkModel();
    EXPECT_EQ(now->GetToId(), c->GetId());
    EXPECT_EQ(now->GetConditional(), 0);
    EXPECT_STREQ(now->GetCondition().GetText(), "");
    undo.Undo();
    now = shape->GetLinkModel();
    EXPECT_EQ(now->GetToId(), b->GetId());
    EXPECT_EQ(now->GetConditional(), 1);
    EXPECT_STREQ(now->GetCondition().GetText(), "amount > 10");
}

TEST_F(LinkToolTest, ARefusedRelinkLeavesTheLinkAsItWas) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    Open();
    Command(MapView::kNormalLinkStyles[1]);
    Move(At(a, kRight));
    Press(At(a, kRight));
    Release(At(a, kRight));
    Click({200, 180});
    Click(At(b, kLeft));
    ASSERT_EQ(Links().size(), 1u);
    WfLink* link = Links()[0];
    MapLink* shape = ShapeOf(link);
    const auto bends = Bends(link);
    ASSERT_EQ(bends.size(), 1u);
    const uint8_t side = link->GetToPosition()->GetSide();
    // Drawing the link left a create step. Clearing it makes the 0 expected at the end mean that
    // the refused relink recorded nothing.
    undo.Reset();
    // Re-connecting onto the link's own origin node: refused.
    LinkTool tool(&view, LinkTool::kReconnecting);
    ASSERT_EQ(tool.StartLink(shape, VLocation(0, 0)), 1);
    // The line's end is pulled away from the target first. A refusal then has something to put
    // back, and the unchanged bend points and side are a real result.
    tool.GetLine()->MovePoint(tool.GetLine()->GetPointCount(), 150, 300);
    auto* origin = dynamic_cast<MapAnchor*>(view.FindShapeForObject(a, false));
    ASSERT_NE(origin, nullptr);
    const pf::Point onOrigin = At(a, kBottom);
    // The shape refuses with 0 when asked directly. Reconnect then meets the same refusal on its
    // full path and has to leave the model, both ends and the undo state alone.
    EXPECT_EQ(shape->ConnectEnd(linkend::kTarget, onOrigin.x, onOrigin.y, origin), 0);
    tool.Reconnect(origin,
                   VLocation(static_cast<int16_t>(onOrigin.x), static_cast<int16_t>(onOrigin.y)));
    EXPECT_EQ(shape->GetLinkModel(), link);
    EXPECT_EQ(link->GetToId(), b->GetId());
    EXPECT_EQ(link->GetToPosition()->GetSide(), side);
    EXPECT_EQ(Bends(link), bends);
    EXPECT_EQ(undo.GetOperation(), 0);
    // No mouse release ends this hand-made drawing, so the capture is let go here and can't reach
    // into the next test.
    pf::Window::ReleaseCapture();
}

TEST_F(LinkToolTest, UndoingARelinkWithoutASnapshotChangesNothing) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    Open();
    WfLink* link = DrawLink(a, b, MapView::kNormalLinkStyles[1]);
    ASSERT_NE(link, nullptr);
    MapLink* shape = ShapeOf(link);
    ASSERT_FALSE(shape->HasRelinkSnapshot());
    const auto bends = Bends(link);
    const int32_t components = process.GetComponentCount();
    // Called on the shape itself, since the undo manager holds the create step of the drawing and
    // would take the link away instead.
    shape->UndoRelink();
    EXPECT_EQ(shape->GetLinkModel(), link);
    EXPECT_EQ(link->GetFromId(), a->GetId());
    EXPECT_EQ(link->GetToId(), b->GetId());
    EXPECT_EQ(Bends(link), bends);
    EXPECT_EQ(process.GetComponentCount(), components);
}

TEST_F(LinkToolTest, ExceptionLinksTakeTheirOwnColourAndLine) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    Open();
    WfLink* link = DrawLink(a, b, MapView::kExceptionLinkStyles[2]);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetColour(), WfLink::kExceptionColour);
    EXPECT_EQ(link->GetLineStyle(), WfLink::kExceptionLineStyle);
    // The style commands stand in the order square, straight, curve: index 0 is used for square
    // links in these tests, 1 for straight ones and 2 for this curve.
    EXPECT_EQ(link->GetCurve(), linestyle::kCurve);
}

// Each kind of link keeps its own line style: a straight exception link
// leaves the normal link button drawing square links, and each button checks
// the line-style command of its kind's style.
TEST_F(LinkToolTest, EachLinkKindKeepsTheLineStyleLastChosenForIt) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    WfConditional* c = AddNode("Bill", 300, 300);
    WfConditional* d = AddNode("Pay", 100, 300);
    Open();
    WfLink* straight = DrawLink(a, b, MapView::kExceptionLinkStyles[1]);
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->GetCurve(), linestyle::kStraight);
    EXPECT_EQ(view.GetExceptionLinkStyle(), 1);
    EXPECT_EQ(view.GetNormalLinkStyle(), 0);

    // The mode ended with the first link, so the button is needed again. DrawLink sends the same
    // command once more, which keeps the mode on and doesn't switch it off.
    Command(MapView::kNormalLink);
    EXPECT_TRUE(Checked(MapView::kNormalLinkStyles[0]));
    EXPECT_FALSE(Checked(MapView::kExceptionLinkStyles[1]));
    EXPECT_FALSE(Checked(MapView::kNormalLink));
    WfLink* normal = DrawLink(d, c, MapView::kNormalLink);
    ASSERT_EQ(Links().size(), 2u);
    // DrawLink would hand back the first link if the second had failed; the count and this
    // comparison rule that out before the style is read.
    ASSERT_NE(normal, straight);
    EXPECT_EQ(normal->GetCurve(), linestyle::kSquare);
    EXPECT_EQ(normal->GetColour(), WfLink::kNormalColour);

    // The exception button takes up the straight line again.
    Command(MapView::kExceptionLink);
    EXPECT_TRUE(Checked(MapView::kExceptionLinkStyles[1]));
    EXPECT_FALSE(Checked(MapView::kExceptionLink));
    EXPECT_EQ(view.GetNewLinkStyle(), 1);
    EXPECT_TRUE(view.IsNewLinkException());
}

TEST_F(LinkToolTest, ADoubleClickOpensTheLinksSheetOnItsLastPage) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    Open();
    WfLink* link = DrawLink(a, b, MapView::kNormalLinkStyles[1]);
    ASSERT_NE(link, nullptr);
    MapLink* shape = ShapeOf(link);
    pf::Point mid{};
    // The link has no bend points, so its middle lies on the straight line between the nodes,
    // clear of both, and the double click meets the link itself.
    shape->GetMidpoint(&mid.x, &mid.y);
    t::DoubleClickAt(view, mid);
    ASSERT_EQ(sheets.runs.size(), 1u);
    EXPECT_EQ(sheets.runs[0].shape, shape);
    EXPECT_EQ(sheets.runs[0].startPage, 0);
}

TEST_F(LinkToolTest, ThePopupMenuFollowsTheSelection) {
    WfConditional* a = AddNode("Check", 100, 100);
    WfConditional* b = AddNode("Ship", 300, 100);
    WfConditional* c = AddNode("Bill", 100, 300);
    WfConditional* d = AddNode("File", 300, 300);
    Open();
    WfLink* first = DrawLink(a, b, MapView::kNormalLinkStyles[1]);
    // Drawn with the plain link button, which takes up the straight style chosen for the first
    // link, so both links have the same line style.
    WfLink* second = DrawLink(c, d);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    MapLink* one = ShapeOf(first);
    MapLink* two = ShapeOf(second);
    auto midOf = [](MapLink* link) {
        pf::Point p{};
        link->GetMidpoint(&p.x, &p.y);
        return p;
    };
    auto rightClick = [this](pf::Point at, unsigned keys) {
        t::MouseDown(view, at, true, keys);
        t::MouseUp(view, at, true, keys);
    };

    // One straight link out of a conditional into one.
    one->GetOriginLabel()->GetModel()->SetShown(1);
    // The second link was drawn last and is the one selected. A right click without Shift on the
    // first selects it alone, so the menu speaks for this link only.
    rightClick(midOf(one), 0);
    ASSERT_EQ(view.popups.size(), 1u);
    // Refers into the vector of copies, and the next popup may move its contents. The reference is
    // therefore used only up to the second right click.
    const pf::MenuItem& menu = view.popups[0];
    struct Row {
        const char* item;
        int32_t id;
        bool checked, grayed;
    };
    const Row rows[] = {{"To Straight", 32901, true, false},  {"To Square", 32900, false, false},
                        {"Origin Label", 32903, true, false}, {"Target Label", 32904, false, true},
                        {"General", 32906, false, false},     {"Styles", 32905, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(nodemenu::IsChecked(menu, row.id), row.checked);
        EXPECT_EQ(nodemenu::IsGrayed(menu, row.id), row.grayed);
    }

    // Two links whose origin labels differ: the item is grayed, and so are
    // the sheets.
    two->GetOriginLabel()->GetModel()->SetShown(0);
    // Shift keeps the first link selected and adds the second. One origin label is shown and the
    // other hidden, so the single menu item has no state that fits both.
    rightClick(midOf(two), pf::mk::kShift);
    ASSERT_EQ(Selection().size(), 2u);
    ASSERT_EQ(view.popups.size(), 2u);
    EXPECT_TRUE(nodemenu::IsGrayed(view.popups[1], 32903));
    EXPECT_TRUE(nodemenu::IsGrayed(view.popups[1], 32906));

    // A node in the selection: no menu.
    std::vector<MapShape*> changed;
    view.SetAllSelected(false);
    view.SelectShape(one, false, changed);
    view.SelectShape(view.FindShapeForObject(c, false), true, changed);
    ASSERT_EQ(Selection().size(), 2u);
    // The menu is asked for directly, since a right click could change the selection set up here.
    // The count stays at 2 because no third popup reached the view.
    one->ShowContextMenu(10, 10);
    EXPECT_EQ(view.popups.size(), 2u);
}

}  // namespace
