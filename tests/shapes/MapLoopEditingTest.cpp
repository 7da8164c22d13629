// Editing a workflow loop: moving, resizing by a corner with its clamps and
// undo, switching the form, the "Workflow Definition" sheet, a change of
// protocol and the Workflow context menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "LoopFixture.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfTranslation.h"
#include "platform/Prompt.h"

using namespace looptest;

namespace {

using MapLoopEditingTest = LoopFixture;

// A corner of the loop's bounds, 3 inside its handle.
pf::Point Corner(MapLoop& loop, bool right, bool bottom) {
    // The corner is read from the loop's current bounds, so a point taken before a resize, a
    // change of form or a move is stale afterwards. The 3 units inward put the press on the handle
    // rather than on the very edge of the bounds.
    VRectangle r;
    loop.GetBounds(&r, false);
    const pf::Rect b = r.GetRect();
    return pf::Point{right ? b.right - 3 : b.left + 3, bottom ? b.bottom - 3 : b.top + 3};
}

// Reads the position held by the shape's model, not its drawn bounds. For a loop or a label this
// position is the centre, which lets the tests compare offsets between the two.
pf::Point CentreOf(MapShape* shape) {
    VLocation at;
    shape->GetModel()->GetPosition(at);
    return pf::Point{at.GetX(), at.GetY()};
}

// Runs one complete gesture with a single intermediate step. Where `from` lies, together with the
// selection, decides whether the loop resizes or moves, so a test selects first. The null argument
// means the caller does not want the handle number.
void Drag(MapLoop& loop, MapPort* port, pf::Point from, pf::Point to) {
    loop.BeginDrag(from.x, from.y, 0, nullptr);
    loop.DragTo(to.x, to.y, port, false);
    loop.EndDrag(to.x, to.y, port);
}

// The loop grows around a fixed centre, so moving a corner 10 outward adds 10 on both sides: 200 +
// 2 * 10 = 220. The height follows as half of that, 110. The vertical move of 3 asks for less (100
// + 6 high, so 212 wide) and loses to the horizontal one.
TEST_F(MapLoopEditingTest, ResizingByTheBottomRightHandleKeepsHalfTheWidthAsHeight) {
    MapLoop& loop = Make();
    Select(loop);
    const pf::Point at = Corner(loop, true, true);
    int32_t handle = 0;
    loop.BeginDrag(at.x, at.y, 0, &handle);
    // A press on the bottom right corner of the only selected loop reports handle 1. The tests
    // below expect 0 when the same press starts a move.
    EXPECT_EQ(handle, 1);
    loop.DragTo(at.x + 10, at.y + 3, &view.port, false);
    loop.EndDrag(at.x + 10, at.y + 3, &view.port);
    EXPECT_EQ(workflow->GetWidth(), 220);
    EXPECT_EQ(workflow->GetHeight(), 110);
    // The whole gesture leaves one undo record, however many drag steps it had.
    EXPECT_EQ(view.undo.GetRecordedShapes().size(), 1u);
    // The centre stays.
    VLocation centre;
    workflow->GetPosition(centre);
    EXPECT_EQ(centre.GetX(), 300);
    EXPECT_EQ(centre.GetY(), 200);
}

// UndoResize exchanges the current size with the remembered one instead of consuming it, so a
// second call acts as a redo: 220 to 200, then back to 220, with the height following each time.
TEST_F(MapLoopEditingTest, UndoResizeTwiceReturnsToTheResizedWidth) {
    MapLoop& loop = Make();
    Select(loop);
    const pf::Point at = Corner(loop, true, true);
    Drag(loop, &view.port, at, {at.x + 10, at.y + 3});
    ASSERT_EQ(workflow->GetWidth(), 220);
    loop.UndoResize();
    EXPECT_EQ(workflow->GetWidth(), 200);
    EXPECT_EQ(workflow->GetHeight(), 100);
    loop.UndoResize();
    EXPECT_EQ(workflow->GetWidth(), 220);
    EXPECT_EQ(workflow->GetHeight(), 110);
}

// Here the drag does run its DragTo step, but over a distance of zero. The undo record must
// therefore depend on the width having changed, not on a drag having taken place.
TEST_F(MapLoopEditingTest, AResizeThatKeepsTheWidthRecordsNoUndo) {
    MapLoop& loop = Make();
    Select(loop);
    const pf::Point at = Corner(loop, true, true);
    Drag(loop, &view.port, at, {at.x, at.y});
    EXPECT_EQ(workflow->GetWidth(), 200);
    EXPECT_TRUE(view.undo.GetRecordedShapes().empty());
    // A press and release without movement changes nothing either.
    loop.BeginDrag(at.x, at.y, 0, nullptr);
    loop.EndDrag(at.x, at.y, &view.port);
    EXPECT_TRUE(view.undo.GetRecordedShapes().empty());
}

TEST_F(MapLoopEditingTest, TheWidthIsClampedAndKeptInsideTheMap) {
    // Each axis asks for a width, and the larger one wins before the limits of 80 and 800 apply.
    // Moving by (-70, -40) asks for 200 - 140 = 60 and for 2 * (100 - 80) = 40, so 60 is raised to
    // 80. Down by 5 asks for a height of 110, hence 220. Inward by 30 on x alone asks for 140, but
    // the unmoved y axis still asks for 200, so nothing shrinks.
    struct Row {
        const char* what;
        int16_t x;  // the loop's centre x (y 1000)
        bool right, bottom;
        // Offset from the pressed corner in map units. Its sign is absolute, so a negative x
        // widens the loop at a left corner and narrows it at a right one.
        pf::Point by;
        // Expected width after the drag. The expected height is derived from it as half.
        int32_t width;
    } rows[] = {
        {"much smaller", 1000, true, true, {-70, -40}, 80},
        {"much larger", 1000, true, true, {900, 0}, 800},
        {"by the top left", 1000, false, false, {-20, 0}, 240},
        {"down by the bottom left", 1000, false, true, {0, 5}, 220},
        {"inward on one axis only", 1000, true, true, {-30, 0}, 200},
        // Bounds 6 from the map's left edge: 12 wider at most.
        {"beyond the left edge of the map", 110, false, true, {-200, 0}, 212},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Size and position go back to the start before the shape is made, because the previous
        // row left its own result in the same workflow.
        workflow->SetWidth(200);
        workflow->SetHeight(100);
        workflow->SetPosition(row.x, 1000);
        MapLoop& shape = Make();
        Select(shape);
        const pf::Point from = Corner(shape, row.right, row.bottom);
        Drag(shape, &view.port, from, {from.x + row.by.x, from.y + row.by.y});
        EXPECT_EQ(workflow->GetWidth(), row.width);
        // The ratio has to hold for clamped widths too: 80 gives 40, 800 gives 400, and the map
        // edge's 212 gives 106.
        EXPECT_EQ(workflow->GetHeight(), row.width / 2);
        Drop();
    }
}

// Resizing needs exactly one selected shape and a loop that is not an icon. The two halves of the
// test break one condition each.
TEST_F(MapLoopEditingTest, TwoSelectedShapesOrAnIconicLoopMoveInsteadOfResizing) {
    WfWorkflow* second = NewWorkflow("Second", 100, 100);
    MapLoop& loop = Make();
    MapLoop other(&view, second);
    other.SetView(&view);
    Select(loop);
    Select(other);
    const pf::Point at = Corner(loop, true, true);
    // Starts at -1 so that the expected 0 proves BeginDrag wrote the value.
    int32_t handle = -1;
    loop.BeginDrag(at.x, at.y, 0, &handle);
    EXPECT_EQ(handle, 0);
    loop.DragTo(at.x + 10, at.y + 3, &view.port, false);
    loop.EndDrag(at.x + 10, at.y + 3, &view.port);
    EXPECT_EQ(workflow->GetWidth(), 200);
    VLocation centre;
    workflow->GetPosition(centre);
    // With no handle taken, the same gesture shifts the centre by the full drag distance: 300 + 10
    // and 200 + 3.
    EXPECT_EQ(centre.GetX(), 310);
    EXPECT_EQ(centre.GetY(), 203);
    // The labels went along.
    VLocation title;
    loop.GetLabel(MapLoop::kTitle)->GetModel()->GetPosition(title);
    EXPECT_EQ(title.GetX(), 310);
    // Leaves the first loop as the only selected shape, so that the refusal below comes from its
    // iconic form and not from the count.
    other.SetSelected(false, false);

    workflow->SetDisplayMode(WfWorkflow::kIcon);
    // The mode was set on the workflow directly, bypassing the loop's own SetDisplayMode. The
    // shape has to drop its old size before Corner reads its bounds.
    loop.InvalidateSize();
    const pf::Point icon = Corner(loop, true, true);
    loop.BeginDrag(icon.x, icon.y, 0, &handle);
    EXPECT_EQ(handle, 0);
    loop.EndDrag(icon.x, icon.y, &view.port);
    // `other` is a local object, so it must leave the view before it goes out of scope, as the
    // view outlives this test body.
    view.RemoveMapShape(&other, true);
}

// Both changes of form reroute the link, which makes two reroutes, but only the change to the
// phased form reattaches it. The width follows the form as well: 42 as an icon, 200 when phased.
TEST_F(MapLoopEditingTest, SwitchingTheFormReattachesLinksOnlyWhenPhased) {
    MapLoop& loop = Make();
    WfLabel model("", WfComponent::kLoopLabel);
    RecordingLink out(&view, &model);
    // The view finds the links leaving the loop through this list. It holds a pointer to a local
    // object, hence the clear() at the end of the test.
    view.from = {&out};
    loop.SetDisplayMode(WfWorkflow::kIcon);
    EXPECT_EQ(workflow->GetDisplayMode(), WfWorkflow::kIcon);
    EXPECT_TRUE(out.reattached.empty());
    EXPECT_EQ(out.reroutes, 1);
    EXPECT_EQ(workflow->GetWidth(), 42);
    loop.SetDisplayMode(WfWorkflow::kPhased);
    EXPECT_EQ(out.reattached, std::vector<bool>{true});
    EXPECT_EQ(workflow->GetWidth(), 200);
    // The same mode again does nothing.
    loop.SetDisplayMode(WfWorkflow::kPhased);
    // Still 2: repeating the current mode returns before any link is touched.
    EXPECT_EQ(out.reroutes, 2);
    view.from.clear();
}

// What the loop draws beside itself (the cycle-time texts, part of its
// bounds, and its labels) stays on the map: a loop at the left edge that
// becomes phased, with its times shown, moves right until all of it begins
// at 2, its labels with it. One well inside the map stays where it is.
TEST_F(MapLoopEditingTest, APhasedLoopAtTheLeftEdgeKeepsItsTimesAndLabelsOnTheMap) {
    // Both settings are needed for the cycle times to be shown: the display option of the process
    // and the switch of the view.
    process.GetDisplayOptions().CycleTimes = 3;
    view.cycleSwitch = 1;
    struct Case {
        int16_t x;
        bool moves;
    };
    // With a phased width of 200, x 60 would put the loop's body at -40, off the map. At 110 the
    // body begins at 10, so only the times and labels beside it can force the move. At 400 there
    // is room for everything.
    for (const Case& c : {Case{60, true}, Case{110, true}, Case{400, false}}) {
        SCOPED_TRACE(c.x);
        Drop();
        workflow->SetDisplayMode(WfWorkflow::kIcon);
        workflow->SetPosition(c.x, 200);
        MapLoop& loop = Make();
        // Gives the labels their places in the iconic form first, so that the title's offset from
        // the loop has a meaningful value to compare with later.
        loop.LayoutLabels(nullptr, MapLoop::kAllLabels, MapLoop::kAllLabels, MapLoop::kAllLabels,
                          MapLoop::kAllLabels);
        const pf::Point titleBefore = CentreOf(loop.GetLabel(MapLoop::kTitle));
        VLocation before;
        workflow->GetPosition(before);
        loop.SetDisplayMode(WfWorkflow::kPhased);
        VRectangle bounds;
        loop.GetBounds(&bounds, true);
        int32_t left = bounds.GetRect().left;
        // Finds the leftmost edge of all that is drawn, starting from the loop's bounds with its
        // times. Absent and hidden labels are passed over, as they take no room on the map.
        for (int32_t i = 0; i < 5; ++i) {
            MapLoopLabel* label = loop.GetLabel(i);
            if (label == nullptr || label->IsVisible() == 0) continue;
            VRectangle b;
            label->GetBounds(&b, false);
            left = std::min(left, b.GetRect().left);
        }
        EXPECT_GE(bounds.GetRect().left, 0) << "the times begin inside the map";
        VLocation after;
        workflow->GetPosition(after);
        if (c.moves) {
            // Exactly 2, not merely inside: the loop moves by just as much as is needed.
            EXPECT_EQ(left, 2);
            EXPECT_GT(after.GetX(), before.GetX());
            // The title keeps its place under the loop.
            const pf::Point title = CentreOf(loop.GetLabel(MapLoop::kTitle));
            // Compares offsets rather than positions, because loop and title must have moved by
            // the same distance.
            EXPECT_EQ(title.x - after.GetX(), titleBefore.x - before.GetX());
        } else {
            EXPECT_EQ(after.GetX(), before.GetX());
            EXPECT_GT(left, 2);
        }
        // The correction is horizontal only, whether or not the loop moved.
        EXPECT_EQ(after.GetY(), before.GetY());
    }
}

TEST_F(MapLoopEditingTest, ThePrimaryWorkflowsSheetHasNoFlowPage) {
    MapLoop& loop = Make();
    loop.ShowProperties(0);
    EXPECT_TRUE(view.loopSheets.lastWithFlow);
    workflow->SetPrimary(1);
    loop.ShowProperties(3);
    EXPECT_FALSE(view.loopSheets.lastWithFlow);
    // Page 3 was asked for, but without the flow page the sheet opens at 2.
    EXPECT_EQ(view.loopSheets.lastStartPage, 2);
    // Cancelled: the next sheet opens on the first page.
    EXPECT_EQ(loop.GetStartPage(), 0);
    EXPECT_EQ(view.loopSheets.script.applied, 0);
}

TEST_F(MapLoopEditingTest, ConfirmingTheSheetAppliesThePagesAndRefreshesChangedLabels) {
    MapLoop& loop = Make();
    FakeWorkflowSheet::Script& script = view.loopSheets.script;
    script.confirm = true;
    script.workflow = workflow;
    script.newName = "Delivery";
    // The script brings no protocol machine, so confirming changes properties only. That is why
    // the list of hints below holds the properties hint and nothing else.
    script.machine = nullptr;
    loop.ShowProperties(2);
    EXPECT_EQ(script.applied, 1);
    EXPECT_EQ(loop.GetStartPage(), 1);
    // The title label shows the name with a blank on either side, so it is not equal to the
    // workflow's plain name.
    EXPECT_EQ(loop.GetLabel(MapLoop::kTitle)->GetModel()->GetName().Str(), " Delivery ");
    EXPECT_EQ(view.hints, std::vector<int32_t>{MapLoop::kHintProperties});
    EXPECT_NE(process.IsModified(), 0);
}

// A process with a link leaving the workflow at an act of its request
// protocol and one entering it at another.
struct ProtocolFixture : LoopFixture {
    WfWorkflow* other = nullptr;
    WfLink* out = nullptr;
    WfLink* in = nullptr;
    std::unique_ptr<RecordingLink> outShape, inShape;

    void SetUp() override {
        LoopFixture::SetUp();
        workflow->SetProtocolType(1);
        // Index -1 addresses the options as a whole. They are on here, while the deletion test
        // below passes 0 to turn them off in the offer machine.
        workflow->GetWorkflowMachine()->SetOption(-1, 1);
        other = NewWorkflow("Other", 100, 100);
        other->SetProtocolType(1);
        other->GetWorkflowMachine()->SetOption(-1, 1);
        out = AddLink(workflow, "ACT_REQ_P_AGREE", other, "ACT_REQ_C_INITIATE");
        in = AddLink(other, "ACT_REQ_P_AGREE", workflow, "ACT_REQ_C_REQUEST");
        Make();
        outShape = std::make_unique<RecordingLink>(&view, out);
        outShape->SetView(&view);
        inShape = std::make_unique<RecordingLink>(&view, in);
        inShape->SetView(&view);
    }
    void TearDown() override {
        // The link shapes were built on the fixture's view, so they go before the base class takes
        // its own objects down.
        outShape.reset();
        inShape.reset();
        LoopFixture::TearDown();
    }
    WfLink* AddLink(WfWorkflow* from, const char* fromName, WfWorkflow* to, const char* toName) {
        auto* link = new WfLink(&process);
        process.AddNewComponent(link);
        link->Connect(from, new WfPosition(0, 1, 0), to, new WfPosition(0, 0, 0), 0, 1);
        link->SetFromEndName(fromName);
        link->SetToEndName(toName);
        return link;
    }
    // Starts from a copy of the workflow's machine, so the options carry over and only the type
    // differs. Being returned by value, it can be altered by a test without touching the workflow.
    WfFSM OfferMachine() {
        WfFSM machine(*workflow->GetWorkflowMachine());
        machine.SetType(2);
        return machine;
    }
};

TEST_F(ProtocolFixture, ACancelledProtocolChangeLeavesTheMapAsItWas) {
    WfFSM offer = OfferMachine();
    view.loopSheets.changesConfirmed = false;
    pf::PromptScript prompts;  // no message box may be shown
    EXPECT_EQ(loop->ApplyProtocolChange(2, offer.GetProtocol(), &offer), 0);
    EXPECT_EQ(view.loopSheets.changeDialogs, 1);
    EXPECT_EQ(view.loopSheets.lastType, 2);
    EXPECT_EQ(out->GetFromEndName().Str(), "ACT_REQ_P_AGREE");
    EXPECT_EQ(in->GetToEndName().Str(), "ACT_REQ_C_REQUEST");
    EXPECT_EQ(workflow->GetMachine()->GetType(), 1);
    // Cancelling also empties the computed change list, so no entries remain on the workflow for a
    // later change to pick up.
    EXPECT_EQ(workflow->GetProtocolChanges().GetCount(), 0);
    EXPECT_TRUE(outShape->updates.empty());
}

TEST_F(ProtocolFixture, AConfirmedChangeRenamesEachLinkAtItsEndAtTheLoop) {
    WfFSM offer = OfferMachine();
    view.loopSheets.changesConfirmed = true;
    pf::PromptScript prompts;
    EXPECT_EQ(loop->ApplyProtocolChange(2, offer.GetProtocol(), &offer), 1);
    EXPECT_EQ(workflow->GetMachine()->GetType(), 2);
    // The expected names come from the offer machine itself, so the test checks the translation
    // without fixing the wording of the acts.
    const std::string agree = offer.GetActText(0x44, 1);
    const std::string request = offer.GetActText(0x43, 1);
    EXPECT_EQ(out->GetFromEndName().Str(), agree);
    EXPECT_EQ(out->GetToEndName().Str(), "ACT_REQ_C_INITIATE");
    // The link entering the loop keeps the name of where it starts.
    EXPECT_EQ(in->GetFromEndName().Str(), "ACT_REQ_P_AGREE");
    EXPECT_EQ(in->GetToEndName().Str(), request);
    ASSERT_FALSE(outShape->updates.empty());
    // The update tells which end's text changed: 1 for the start of the link, as `out` leaves the
    // loop, and 2 for the end, as `in` enters it.
    EXPECT_EQ(outShape->updates[0].text, 1);
    ASSERT_FALSE(inShape->updates.empty());
    EXPECT_EQ(inShape->updates[0].text, 2);
    EXPECT_EQ(view.hints.back(), MapLoop::kHintProtocol);
}

// Real changes are told to the views by every caller here, and an empty list by the templates
// alone. The undo history is lost only when there are changes and the caller is not the settings.
TEST_F(ProtocolFixture, EachCallerTellsTheViewsAndKeepsTheUndoHistoryItsOwnWay) {
    using Caller = MapLoop::ChangeCaller;
    struct Case {
        const char* name;
        Caller caller;
        bool changes;    // the linked loop goes to an offer protocol; else an unlinked loop
        bool toldViews;  // hint 6
        bool historyKept;
    };
    const Case cases[] = {
        {"sheet, changes", Caller::kSheet, true, true, false},
        {"templates, changes", Caller::kTemplates, true, true, false},
        {"settings, changes", Caller::kSettings, true, true, true},
        {"sheet, empty list", Caller::kSheet, false, false, true},
        {"templates, empty list", Caller::kTemplates, false, true, true},
        {"settings, empty list", Caller::kSettings, false, false, true},
    };
    // A loop without links: switching its report-completion group leaves a
    // change list without entries.
    WfWorkflow* lone = NewWorkflow("Lone", 500, 320);
    lone->SetProtocolType(1);
    auto loneLoop = std::make_unique<MapLoop>(&view, lone);
    loneLoop->SetView(&view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left the workflow with an offer protocol and renamed links,
        // so type and names are restored before the next change is computed.
        workflow->SetProtocolType(1);
        out->SetFromEndName("ACT_REQ_P_AGREE");
        in->SetToEndName("ACT_REQ_C_REQUEST");
        view.hints.clear();
        view.undo.DiscardHistory();
        // Opens a history for the call to keep or discard. Without it, the check of HasHistory at
        // the end could not tell the two apart.
        view.undo.BeginSettingsUndo(5667);
        ASSERT_TRUE(view.undo.HasHistory());
        view.loopSheets.changesConfirmed = true;
        WfWorkflow* target = c.changes ? workflow : lone;
        MapLoop* shape = c.changes ? loop.get() : loneLoop.get();
        WfFSM machine = c.changes ? OfferMachine() : WfFSM(*lone->GetWorkflowMachine());
        if (!c.changes) {
            const uint8_t group = machine.FindActGroup(WfFSM::kReportCompletionGroup, 0);
            // Flips the group from whatever state the lone loop has now. The earlier cases already
            // changed that machine, so a fixed value could ask for no difference at all.
            machine.SetActGroupEnabled(group, machine.IsActGroupEnabled(group) != 0 ? 0 : 1);
            int32_t translated = 0, removed = 0;
            // Confirms the premise of these cases: the computation succeeds with 1, yet the list
            // counts 0 entries. This is different from a failed computation, which the damaged-map
            // test covers.
            ASSERT_EQ(ComputeProtocolChanges(*lone, machine, 0, 1, 1, 1, 1, 1), 1);
            ASSERT_EQ(CountProtocolChanges(*lone, translated, removed), 0);
            ApplyProtocolChanges(*lone, machine, 0, 0);
        }
        pf::PromptScript prompts;
        EXPECT_EQ(shape->ApplyProtocolChange(machine.GetType(), machine.GetProtocol(), &machine, 0,
                                             c.caller),
                  1);
        // Whatever the caller and even with an empty list, the workflow must end up with the
        // machine it was given.
        EXPECT_EQ(target->GetWorkflowMachine()->Equals(machine), 1);
        const bool told = std::find(view.hints.begin(), view.hints.end(), MapLoop::kHintProtocol) !=
                          view.hints.end();
        EXPECT_EQ(told, c.toldViews);
        EXPECT_EQ(view.undo.HasHistory(), c.historyKept);
    }
    view.RemoveMapShape(loneLoop.get(), true);
}

// Success is returned without a dialog when type and protocol are unchanged, so a result of 1 does
// not imply that the user was asked.
TEST_F(ProtocolFixture, ASameProtocolAsksNothingAndTakesTheMachine) {
    WfFSM same(*workflow->GetWorkflowMachine());
    pf::PromptScript prompts;
    EXPECT_EQ(loop->ApplyProtocolChange(1, same.GetProtocol(), &same), 1);
    EXPECT_EQ(view.loopSheets.changeDialogs, 0);
    EXPECT_EQ(out->GetFromEndName().Str(), "ACT_REQ_P_AGREE");
}

TEST_F(ProtocolFixture, AChangeListThatCannotBeComputedIsToldAndChangesNothing) {
    // A workflow without a machine of its own (a damaged map) has nothing
    // to compute its changes against.
    workflow->SetMachine(nullptr);
    // Built directly, because OfferMachine() copies the workflow's machine, which is null here.
    WfFSM offer(2, WfFSM::kCurrentProtocol);
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    EXPECT_EQ(loop->ApplyProtocolChange(2, offer.GetProtocol(), &offer), 0);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_NE(prompts.Boxes()[0].request.text.find("translating the protocol"), std::string::npos);
    EXPECT_EQ(workflow->GetMachine(), nullptr);
    EXPECT_EQ(out->GetFromEndName().Str(), "ACT_REQ_P_AGREE");
    // The failure is reported before the change dialog would open, so the user sees one message
    // box and no list to confirm.
    EXPECT_EQ(view.loopSheets.changeDialogs, 0);
}

TEST_F(ProtocolFixture, ALinkAtAnActTheNewProtocolLacksIsDeletedWhenShownInNoView) {
    // An offer protocol with its options off lacks some acts.
    WfFSM offer = OfferMachine();
    offer.SetOption(-1, 0);
    FSM* machine = workflow->GetMachine();
    uint16_t count = 0;
    CodeList acts = machine->GetActs(count);
    std::string lost;
    for (uint16_t i = 0; i < count && lost.empty(); ++i) {
        // A translation of 0 means that the offer protocol has no counterpart for the act. The
        // text is tested as well, since a link can only be attached by name and a std::string must
        // not be assigned from null.
        if (TranslateCode(*machine, offer, acts[i], protocolchange::kAct) == 0 &&
            machine->GetActText(acts[i], 1) != nullptr)
            lost = machine->GetActText(acts[i], 1);
    }
    if (lost.empty()) GTEST_SKIP() << "every request act has an offer act";
    WfLink* doomed = AddLink(workflow, lost.c_str(), other, "ACT_REQ_C_INITIATE");
    // Taken now because the change deletes the link. Afterwards the process is searched by this
    // number.
    const uint16_t doomedId = doomed->GetId();
    // Its shape is in no view: the loop removes it itself.
    auto* doomedShape = new RecordingLink(nullptr, doomed);
    // Entered in the registry by hand, since the shape was built with a null view. The test does
    // not delete it either, as the loop disposes of it.
    view.registry.shapes.push_back(doomedShape);
    view.loopSheets.changesConfirmed = true;
    pf::PromptScript prompts;
    EXPECT_EQ(loop->ApplyProtocolChange(2, offer.GetProtocol(), &offer), 1);
    // The dialog was told that links would be removed, so the deletion happens with the user's
    // confirmation.
    EXPECT_GT(view.loopSheets.lastRemoved, 0);
    EXPECT_EQ(process.FindComponent(doomedId), nullptr);
    EXPECT_EQ(view.registry.Find(doomed), nullptr);
}

TEST_F(MapLoopEditingTest, TheContextMenuNeedsLoopsOnlyAndOneForTheProperties) {
    MapLoop& loop = Make();
    Select(loop);
    loop.ShowContextMenu(10, 20);
    ASSERT_EQ(view.menus.size(), 1u);
    // Refers to an element of view.menus, so it is used only until the next ShowContextMenu adds
    // another. The later checks index the container afresh.
    const ShapeMenu& menu = view.menus[0];
    EXPECT_EQ(menu.menuId, 253);
    auto item = [&](const ShapeMenu& m, int32_t command) {
        for (const ShapeMenu::Item& i : m.items)
            if (i.command == command) return i;
        // A command that is not in the menu yields a default item rather than a failure at this
        // point.
        return ShapeMenu::Item{};
    };
    EXPECT_TRUE(item(menu, 32889).enabled);
    EXPECT_TRUE(item(menu, 32999).enabled);
    EXPECT_TRUE(item(menu, 32999).checked);  // return mode 0
    EXPECT_TRUE(item(menu, 32826).enabled);  // phased: the cycle-time font

    // With the loop's own title label selected as well: the label does not
    // count against the menu, but two shapes gray the property items.
    loop.GetLabel(MapLoop::kTitle)->SetSelected(true, false);
    loop.ShowContextMenu(10, 20);
    ASSERT_EQ(view.menus.size(), 2u);
    EXPECT_FALSE(item(view.menus[1], 32889).enabled);
    // Deselected again so that the conditional is the only thing that can suppress the next menu.
    loop.GetLabel(MapLoop::kTitle)->SetSelected(false, false);

    // A loop and a conditional: no menu.
    auto* conditional = new WfConditional("C");
    process.AddNewComponent(conditional);
    conditional->SetPosition(50, 50);
    conditional->SetWidth(20);
    conditional->SetHeight(20);
    shapetest::TestNode node(&view, conditional);
    node.SetView(&view);
    Select(node);
    loop.ShowContextMenu(10, 20);
    // The count stays at 2: a foreign shape in the selection suppresses the menu entirely instead
    // of graying its items.
    EXPECT_EQ(view.menus.size(), 2u);
    view.RemoveMapShape(&node, true);
}

}  // namespace
