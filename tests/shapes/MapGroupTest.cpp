// The group shape: its box and frame, the hit band, the side ties, the
// title, the shared icon, grouping and ungrouping with their undo,
// collapsing and expanding, keeping the frame on the map, and the group's
// own window.
#include <gtest/gtest.h>

#include <filesystem>

#include "GroupDoubles.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfPosition.h"
#include "foundation/UndoOperations.h"
#include "shapes/MapGroupLabel.h"

using namespace grouptest;

namespace {

// Members are built in this order and destroyed in reverse. The view takes the addresses of the
// process, the shell and the cache, so it stands last: it is built after them and goes before
// them. The icons stand before the process for the same reason. The destructor's loop ends because
// closing a window takes it out of the shell's list.
struct GroupFixture : ::testing::Test {
    Icons icons;
    WfBusProcess process;
    GdiResourceCache cache;
    Shell shell;
    GroupView view{&process, &shell, &cache};

    GroupFixture() {
        // The groups are given no icon source of their own. It reaches them through the process,
        // so it has to be set here, before a test makes its first group.
        ModelServices services;
        services.icons = &icons;
        process.SetServices(services);
    }
    // Windows still open close as the shell closes them, detaching their
    // groups.
    ~GroupFixture() override {
        while (!shell.windows.empty()) shell.CloseGroupWindow(shell.windows.front().get());
    }

    // The position is the node's centre, not its corner: a node at (100, 100) of the default size
    // covers x 85..115 and y 90..110. The frame numbers in the tests follow from this. The shape
    // is made last, when its model already has its place and size.
    DrawnNode* Node(int16_t x, int16_t y, int16_t w = 30, int16_t h = 20) {
        auto* model = new WfConditional("C");
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        model->SetWidth(w);
        model->SetHeight(h);
        return view.Make<DrawnNode>(model);
    }
    GroupLink* Link(MapShape* from, MapShape* to) {
        auto* model = new WfLink(&process);
        process.AddNewComponent(model);
        // A link names its ends by model id, not by shape, so both shapes have to exist before the
        // link is made.
        model->SetFromId(from->GetModel()->GetId());
        model->SetToId(to->GetModel()->GetId());
        return view.Make<GroupLink>(model);
    }
    // The "Group" command on these shapes.
    MapGroup* Group(const std::vector<MapShape*>& selection, const char* name = "Purchasing") {
        auto* model = new WfGroup(name);
        process.AddNewComponent(model);
        model->SetName(name);
        // This constructor takes the selection in as members and leaves a kGroup step with the
        // undo manager. Make<MapGroup>(model) is the other way in, for a model that stands for a
        // group already. Whatever the title depends on must be set on the model before this line,
        // since the title is made along with the group.
        auto* group = new MapGroup(&view, model, selection);
        view.AddShape(group);
        return group;
    }
    // A group of no members at the point.
    MapGroup* EmptyGroup(int16_t x, int16_t y) {
        auto* model = new WfGroup("Empty");
        process.AddNewComponent(model);
        // Neither state nor size is set. The tests rely on such a group being an open frame of 50
        // by 50 round this point.
        model->SetPosition(x, y);
        return view.Make<MapGroup>(model);
    }
    // Sizes are worked out when they are asked for: after InvalidateSize the model's width and
    // height are read only once the bounds have been fetched. That is why some tests call this and
    // drop the result.
    static pf::Rect Bounds(MapShape* shape) {
        VRectangle r;
        shape->GetBounds(&r, false);
        return r.GetRect();
    }
    // Returns a copy of the model's centre, so a position kept from here still holds the old place
    // after the shape has moved.
    static VLocation At(MapShape* shape) {
        VLocation at;
        shape->GetModel()->GetPosition(at);
        return at;
    }
};

using MapGroupTest = GroupFixture;

// ------------------------------------------------------------- sizes

TEST_F(MapGroupTest, EmptyCollapsedGroupIsTheIconBoxAndExpandedGrowsByFour) {
    MapGroup* group = EmptyGroup(100, 100);
    EXPECT_EQ(group->GetCollapsedWidth(), 42);
    EXPECT_EQ(group->GetCollapsedHeight(), 42);

    // The state is set on the model directly, without Collapse, so nothing else tells the shape
    // that its size has changed. InvalidateSize has to follow by hand, here and again for the
    // expanded state below.
    group->GetGroup()->SetState(WfGroup::kCollapsed);
    group->InvalidateSize();
    pf::Rect b = Bounds(group);
    // The bounds reach 5 beyond the box on each side: 42 + 2 * 5 = 52. The model keeps the box
    // itself, 42.
    EXPECT_EQ(b.Width(), 52);
    EXPECT_EQ(b.Height(), 52);
    EXPECT_EQ(group->GetModel()->GetWidth(), 42);

    group->GetGroup()->SetState(WfGroup::kExpanded);
    group->InvalidateSize();
    b = Bounds(group);
    // The frame is the collapsed box grown by 4 on every side, the bounds 5
    // more.
    EXPECT_EQ(group->GetModel()->GetWidth(), 50);
    // The frame is 42 + 2 * 4 = 50 and its bounds 50 + 2 * 5 = 60, so they run from 70 to 130 and
    // the group grows round its centre, which stays at 100.
    EXPECT_EQ(group->GetModel()->GetHeight(), 50);
    EXPECT_EQ(b.Width(), 60);
    EXPECT_EQ((b.left + b.right) / 2, 100);
}

TEST_F(MapGroupTest, FrameFitsItsMembersAndTheTitleSitsBelow) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 160);
    MapGroup* group = Group({a, b});
    // Members span x 85..215, y 90..170: frame grown by 4, bounds by 5 more.
    const pf::Rect r = Bounds(group);
    EXPECT_EQ(r.left, 85 - 9);
    EXPECT_EQ(r.top, 90 - 9);
    EXPECT_EQ(r.right, 215 + 9);
    EXPECT_EQ(r.bottom, 170 + 9);
    // A group's position is the centre of its members' extent: (85 + 215) / 2 = 150 and (90 + 170)
    // / 2 = 130.
    EXPECT_EQ(At(group).GetX(), 150);
    EXPECT_EQ(At(group).GetY(), 130);
    ASSERT_NE(group->GetLabel(), nullptr);
    // The title's text is the group's name with a space on either side; a comparison with the bare
    // name would fail.
    EXPECT_EQ(group->GetLabel()->GetModel()->GetName().Str(), " Purchasing ");
    const int32_t labelHeight = group->GetLabel()->GetModel()->GetHeight();
    // The frame is 80 + 2 * 4 = 88 high, so its bottom edge lies at 130 + 44 = 174. The title's
    // top is 3 below that, at 177, and half its own height further down is its centre. The height
    // is read from the label because it depends on the text.
    EXPECT_EQ(At(group->GetLabel()).GetY(), 130 + 88 / 2 + labelHeight / 2 + 3);
    EXPECT_EQ(group->GetGroup()->GetTitleLabelId(), group->GetLabel()->GetModel()->GetId());
}

// --------------------------------------------------------- hit testing

struct BandCase {
    // Becomes the ending of the test's name, so it has to be unique in its suite and hold no
    // spaces or punctuation. The same goes for the other case tables.
    const char* name;
    int32_t dx;  // from the frame's left edge, inwards positive
    // What HitTest returns, 1 or 0. HitPart is expected to agree with it, giving kBody for 1 and
    // kNone for 0.
    int32_t hit;
};

class HitBand : public GroupFixture, public ::testing::WithParamInterface<BandCase> {};

TEST_P(HitBand, OnlyTheBandRoundAnOpenFrameHits) {
    MapGroup* group = EmptyGroup(200, 150);  // frame 50 by 50: left edge 175
    // The bounds are asked for so that the frame has its size before the hit tests; the rectangle
    // itself is not needed.
    Bounds(group);
    // With the left edge at 175 the band takes in x 170 to 180, both included: 169 and 181 miss.
    // The centre at 200 misses too, so a press inside an open frame can reach the members.
    EXPECT_EQ(group->HitTest(175 + GetParam().dx, 150, hit::kBody), GetParam().hit);
    EXPECT_EQ(group->HitPart(175 + GetParam().dx, 150),
              GetParam().hit != 0 ? hit::kBody : hit::kNone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitBand,
    ::testing::Values(BandCase{"FiveOutsideHits", -5, 1}, BandCase{"SixOutsideMisses", -6, 0},
                      BandCase{"OnTheFrameHits", 0, 1}, BandCase{"FiveInsideHits", 5, 1},
                      BandCase{"SixInsideMisses", 6, 0}, BandCase{"CentreMisses", 25, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapGroupTest, CollapsedBoxHitsAllOver) {
    MapGroup* group = EmptyGroup(200, 150);
    group->Collapse(0);
    EXPECT_EQ(group->HitTest(200, 150, hit::kBody), 1);
    // The box is 42 wide round 200 and half open, 179 up to but not including 221. So the left
    // edge hits and the same distance to the right misses. Unlike the open frame, its middle hits.
    EXPECT_EQ(group->HitTest(200 - 21, 150, hit::kBody), 1);
    EXPECT_EQ(group->HitTest(200 + 21, 150, hit::kBody), 0);
}

// ---------------------------------------------------- connection points

struct SideCase {
    // Index and direction number the sides in different orders. As the cases have it, top is index
    // 0 and direction 0, left is 1 and 3, bottom is 2 and 1, right is 3 and 2. One can't be used
    // for the other.
    const char* name;
    int32_t x, y;
    int32_t index, direction;
};

class NearestSide : public GroupFixture, public ::testing::WithParamInterface<SideCase> {};

TEST_P(NearestSide, TiesGoLeftBeforeTopAndBottomWins) {
    // A frame of 50 by 50 round (200, 150): midpoints left (175,150), top
    // (200,125), right (225,150), bottom (200,175).
    MapGroup* group = EmptyGroup(200, 150);
    Bounds(group);
    // The starting values are ones that no case expects, so an output left unwritten fails the
    // test instead of passing by chance. The two points start equal for the same reason: their
    // distance would be 0, not 6.
    uint8_t code = 9, index = 9;
    int32_t direction = -1;
    pf::Point first{}, second{};
    EXPECT_EQ(group->FindConnectionPoint(GetParam().x, GetParam().y, true, &first, &second, &code,
                                         &index, &direction),
              0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(index, GetParam().index);
    EXPECT_EQ(direction, GetParam().direction);
    // The side points are 6 apart along that side.
    EXPECT_EQ(std::abs(first.x - second.x) + std::abs(first.y - second.y), 6);
    // A group hands out no link end object of its own, even at a point where a connection point is
    // found.
    EXPECT_EQ(group->MakeLinkEnd(GetParam().x, GetParam().y, true), nullptr);
}

// The two ties are corners of the frame. (175, 175) is 25 from the left midpoint (175, 150) and 25
// from the bottom one (200, 175). (175, 125) is 25 from the left midpoint and 25 from the top one
// (200, 125). Changing the order or the comparison in which the sides are tried would change these
// results and so reroute links.
INSTANTIATE_TEST_SUITE_P(Cases, NearestSide,
                         ::testing::Values(SideCase{"Left", 170, 150, 1, 3},
                                           SideCase{"Top", 200, 120, 0, 0},
                                           SideCase{"Right", 230, 150, 3, 2},
                                           SideCase{"Bottom", 200, 180, 2, 1},
                                           // Equally far from left and bottom: the bottom.
                                           SideCase{"LeftBottomTieIsBottom", 175, 175, 2, 1},
                                           // Equally far from left and top: the left stays.
                                           SideCase{"LeftTopTieIsLeft", 175, 125, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- title

TEST_F(MapGroupTest, TitleFollowsTheComponentNamesOption) {
    // The option is set before the group is made. The label is there even so, only not visible, so
    // code that reaches for the title need not expect null in this case.
    process.GetDisplayOptions().ShowTitle = 0;
    MapGroup* hidden = Group({Node(100, 100)}, "Hidden");
    EXPECT_EQ(hidden->GetLabel()->IsVisible(), 0);
    EXPECT_FALSE(hidden->GetLabel()->IsSelected());

    process.GetDisplayOptions().ShowTitle = 1;
    // Built by hand instead of through Group, because the short name has to be on the model before
    // the shape makes its title. With both names set, the title shows the short one.
    auto* model = new WfGroup("Long name");
    process.AddNewComponent(model);
    model->SetName("Long name");
    model->SetShortName("LN");
    auto* group = new MapGroup(&view, model, std::vector<MapShape*>{Node(300, 100)});
    view.AddShape(group);
    EXPECT_EQ(group->GetLabel()->GetModel()->GetName().Str(), " LN ");
    EXPECT_EQ(group->GetLabel()->IsVisible(), 1);
}

TEST_F(MapGroupTest, AGroupReadFromAMapTakesItsExistingTitle) {
    MapGroup* made = Group({Node(100, 100)});
    const uint16_t titleId = made->GetGroup()->GetTitleLabelId();
    // The count is taken before the second shape is made, to show that no further label component
    // is added. The second shape finds the title through the label id kept in the group's model.
    const size_t before = process.GetComponents().GetCount();
    auto* again = view.Make<MapGroup>(made->GetModel());
    EXPECT_EQ(again->GetLabel(), made->GetLabel());
    EXPECT_EQ(made->GetGroup()->GetTitleLabelId(), titleId);
    EXPECT_EQ(static_cast<size_t>(process.GetComponents().GetCount()), before);
    // Two shapes now share one model and one label, which has to be undone by hand. The second
    // shape leaves the view first, then the label is given back to the first shape, and only then
    // is the second one deleted, so that the label holds no pointer to a freed owner.
    view.RemoveMapShape(again, true);
    made->GetLabel()->SetOwner(made);
    delete again;
}

// --------------------------------------------------------------- icons

TEST_F(MapGroupTest, AMissingIconFileDrawsTheDefaultAndKeepsTheSettings) {
    auto* model = new WfGroup("G");
    process.AddNewComponent(model);
    model->SetIconIndex(0);
    model->SetIconFile("missing.bmp");
    auto* group = view.Make<MapGroup>(model);
    // The default is icon 3, and icon n is bitmaps[n - 1], so it is found at 2. The model keeps
    // index 0 and the file name: were the default written back, the map would lose its setting
    // merely because the file could not be read here.
    EXPECT_EQ(group->GetIconBitmap(), icons.bitmaps[2].get());
    EXPECT_EQ(model->GetIconIndex(), 0);
    EXPECT_EQ(model->GetIconFile().Str(), "missing.bmp");
    EXPECT_EQ(group->GetCollapsedWidth(), 42);
}

TEST_F(MapGroupTest, GroupsOfOneIconShareOneComposedBitmap) {
    MapGroup* a = EmptyGroup(100, 100);
    MapGroup* b = EmptyGroup(200, 100);
    a->Collapse(0);
    b->Collapse(0);
    // The bitmap is composed and put in the cache by drawing; the second group then finds the
    // first one's entry and adds a use to it.
    a->Draw(&view.port, nullptr);
    b->Draw(&view.port, nullptr);
    ASSERT_EQ(cache.GetCount(), 1u);
    // The key holds the icon's number and file name, here icon 3 and no file. Looking the entry up
    // does not count as a use: the two uses below are those of the two groups.
    VObject* shared = cache.Find(3, "", 0, 0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(cache.GetUseCount(shared), 2);
    // Dropping the size also gives back the group's use of the bitmap. The entry has to stay for
    // the other group, which draws from it next.
    a->InvalidateSize();
    EXPECT_EQ(cache.GetUseCount(shared), 1);
    // The box: black outline, the raised edge, the icon 2 inside.
    b->Draw(&view.port, nullptr);
    EXPECT_EQ(view.Pixel(200 - 21, 100), 0x000000u);
    EXPECT_EQ(view.Pixel(200 - 20, 100), 0xFFFFFFu);
    // The box covers x 179 to 220. The outline is at 179, the light edge at 180, and the shaded
    // edge at 219, just inside the outline on the right.
    EXPECT_EQ(view.Pixel(200 + 19, 100), 0x7F7F7Fu);
}

// ---------------------------------------------------- grouping members

TEST_F(MapGroupTest, ALinkBetweenMembersJoinsAndALinkOutsideDoesNot) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    DrawnNode* outside = Node(350, 250);
    GroupLink* inner = Link(a, b);
    GroupLink* leaving = Link(b, outside);
    MapGroup* group = Group({a, b, inner});
    // The second argument of ContainsId is the depth: 0 asks about direct members, 1 looks into
    // nested groups as well.
    EXPECT_TRUE(group->GetGroup()->ContainsId(inner->GetModel()->GetId(), 0));
    EXPECT_FALSE(group->GetGroup()->ContainsId(leaving->GetModel()->GetId(), 0));
    EXPECT_EQ(inner->GetModel()->GetGroupId(), group->GetModel()->GetId());
    EXPECT_EQ(leaving->GetModel()->GetGroupId(), 0);

    // Collapsed, the leaving link is routed to the frame again; the inner
    // one goes out of the view with the members.
    group->Collapse(0);
    // The link's origin, b, is what went into the group, so the label at the origin end is placed
    // again. The inner link has nothing left to be routed to.
    EXPECT_EQ(leaving->reroutes, 1);
    EXPECT_EQ(leaving->originLabels, 1);
    EXPECT_EQ(inner->reroutes, 0);
    EXPECT_EQ(inner->GetView(), nullptr);
    EXPECT_EQ(a->GetView(), nullptr);
}

TEST_F(MapGroupTest, GroupingAGroupNestsItAndItsLinks) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    MapGroup* inner = Group({a}, "Inner");
    GroupLink* link = Link(a, b);
    MapGroup* outer = Group({inner, b, link}, "Outer");
    EXPECT_EQ(inner->GetModel()->GetGroupId(), outer->GetModel()->GetId());
    // The inner group's title comes along as a member.
    EXPECT_EQ(inner->GetLabel()->GetModel()->GetGroupId(), outer->GetModel()->GetId());
    EXPECT_TRUE(outer->GetGroup()->ContainsId(link->GetModel()->GetId(), 0));
    EXPECT_TRUE(outer->GetGroup()->ContainsId(a->GetModel()->GetId(), 1));
    EXPECT_EQ(a->GetModel()->GetGroupId(), inner->GetModel()->GetId());
}

// ------------------------------------------------- collapse and expand

TEST_F(MapGroupTest, CollapseThenExpandRestoresEveryPosition) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(180, 140);
    DrawnNode* c = Node(260, 120);
    MapGroup* inner = Group({b, c}, "Inner");
    MapGroup* outer = Group({a, inner});
    // Both frames are measured afresh before the bounds are kept, as is done again after
    // expanding, so that the two rectangles come about in the same way.
    outer->InvalidateSize();
    const pf::Rect before = Bounds(outer);
    std::vector<std::pair<int, int>> at;
    // The casts are needed because a loop over a braced list takes one element type. The positions
    // are kept in the order of this list, and the loop after expanding has to go through the
    // shapes in the same order.
    for (MapShape* s : {static_cast<MapShape*>(a), static_cast<MapShape*>(b),
                        static_cast<MapShape*>(c), static_cast<MapShape*>(inner)})
        at.emplace_back(At(s).GetX(), At(s).GetY());

    outer->Collapse(0);
    EXPECT_EQ(outer->GetGroup()->GetState(), WfGroup::kCollapsed);
    EXPECT_TRUE(a->GetModel()->IsHidden());
    // c sits two levels down, in the inner group, so this shows that hiding goes through nested
    // groups, and the checks after Expand that showing does too.
    EXPECT_TRUE(c->GetModel()->IsHidden());
    EXPECT_EQ(Bounds(outer).Width(), 52);
    outer->Expand(0);
    EXPECT_EQ(outer->GetGroup()->GetState(), WfGroup::kExpanded);
    EXPECT_FALSE(c->GetModel()->IsHidden());
    EXPECT_EQ(c->GetView(), &view);
    int i = 0;
    for (MapShape* s : {static_cast<MapShape*>(a), static_cast<MapShape*>(b),
                        static_cast<MapShape*>(c), static_cast<MapShape*>(inner)}) {
        EXPECT_EQ(At(s).GetX(), at[i].first) << i;
        EXPECT_EQ(At(s).GetY(), at[i].second) << i;
        ++i;
    }
    outer->InvalidateSize();
    const pf::Rect after = Bounds(outer);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(MapGroupTest, AMovedIconMovesItsMembersOnTheNextExpand) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(180, 140);
    MapGroup* group = Group({a, b});
    group->Collapse(0);
    const VLocation start = At(group);
    group->BeginDrag(start.GetX(), start.GetY(), 0, nullptr);
    // The drag takes the pointer's place on the map, not a distance. The distance is worked out
    // from the point given to BeginDrag: here 30 across and 7 down.
    group->DragTo(start.GetX() + 30, start.GetY() + 7, &view.port, false);
    group->EndDrag(start.GetX() + 30, start.GetY() + 7, &view.port);
    EXPECT_EQ(At(a).GetX(), 100);  // not yet
    // While the group is collapsed the move is kept as a pending offset. Expanding adds it to each
    // member: a goes from (100, 100) to (130, 107), b from (180, 140) to (210, 147).
    group->Expand(0);
    EXPECT_EQ(At(a).GetX(), 130);
    EXPECT_EQ(At(a).GetY(), 107);
    EXPECT_EQ(At(b).GetX(), 210);
    EXPECT_EQ(At(b).GetY(), 147);
}

TEST_F(MapGroupTest, DraggingAnOpenFrameLeavesTheMembersAndTheFrameFitsThemAgain) {
    DrawnNode* a = Node(100, 100);
    MapGroup* group = Group({a});
    const pf::Rect before = Bounds(group);
    const VLocation start = At(group);
    const VLocation title = At(group->GetLabel());
    group->BeginDrag(start.GetX(), start.GetY(), 0, nullptr);
    group->DragTo(start.GetX() + 40, start.GetY() + 10, &view.port, false);
    EXPECT_TRUE(group->IsDragging());
    group->EndDrag(start.GetX() + 40, start.GetY() + 10, &view.port);
    EXPECT_FALSE(group->IsDragging());
    // An open frame is drawn from its members, so moving it alone lasts only until it is measured
    // again. The bounds asked for next come from the member, which stayed at 100.
    EXPECT_EQ(At(a).GetX(), 100);
    const pf::Rect after = Bounds(group);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    // The title went along with the drag and is back below the frame.
    EXPECT_EQ(At(group->GetLabel()).GetX(), title.GetX());
}

TEST_F(MapGroupTest, APressWithoutMovementChangesNothing) {
    MapGroup* group = Group({Node(100, 100)});
    group->Collapse(0);
    const VLocation start = At(group);
    group->BeginDrag(start.GetX(), start.GetY(), 0, nullptr);
    // No DragTo comes between, as with a plain click. The end of the drag still has to clear the
    // label's dragging flag, and no offset may stay pending, or the next expand would shift the
    // members.
    group->EndDrag(start.GetX(), start.GetY(), &view.port);
    EXPECT_EQ(At(group).GetX(), start.GetX());
    EXPECT_EQ(group->GetGroup()->GetPendingX(), 0);
    EXPECT_FALSE(group->GetLabel()->IsOwnerDragging());
}

TEST_F(MapGroupTest, CollapsingAndExpandingLeaveModifiedFlagAndUndoAlone) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* outside = Node(300, 200);
    // The group will hold a alone, so both links cross its frame, one with its origin inside and
    // one with its target inside.
    GroupLink* leaving = Link(a, outside);
    GroupLink* entering = Link(outside, a);
    MapGroup* group = Group({a});
    // The designer's last edit: a move.
    view.GetUndoMgr()->Begin(undo::kMove);
    // Grouping itself left a step with the undo manager. Recording a move over it gives the test
    // an operation to recognise: had collapsing or expanding recorded anything, kMove would no
    // longer be the current one.
    view.GetUndoMgr()->Record(undo::kMove, outside);
    view.GetUndoMgr()->End(undo::kMove);
    process.SetModified(0, 0);

    group->Collapse(0);
    group->Expand(0);
    EXPECT_EQ(process.IsModified(), 0);
    EXPECT_EQ(view.GetUndoMgr()->GetOperation(), undo::kMove);
    // Once for collapsing and once for expanding. For each link the label is placed again at the
    // end that lies in the group, so the entering link's origin label is left alone.
    EXPECT_EQ(leaving->reroutes, 2);
    EXPECT_EQ(entering->reroutes, 2);
    EXPECT_EQ(entering->targetLabels, 2);
    EXPECT_EQ(entering->originLabels, 0);
}

struct KeepCase {
    const char* name;
    int16_t memberX;  // member 30 wide: its left is memberX - 15
    int32_t left;     // the group's bounds' left after expanding
};

class KeepInMap : public GroupFixture, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepInMap, AFramePastTheLeftEdgeIsPushedToTwo) {
    DrawnNode* a = Node(GetParam().memberX, 100);
    MapGroup* group = Group({a});
    group->Collapse(0);
    group->Expand(0);
    // A member at 20 has its left at 5 and would put the bounds at 5 - 9 = -4; they are moved by 6
    // to 2, and the member to 26. The frame is pushed only when its left is below 0, so 0 and 1
    // stay although they are less than 2.
    EXPECT_EQ(Bounds(group).left, GetParam().left);
    // The member moved with the frame.
    EXPECT_EQ(Bounds(group).left + 9 + 15, At(a).GetX());
}

// A group made of members at the map's edge is on the map at once: its
// dotted frame is not cut by the edge.
TEST_P(KeepInMap, AFrameMadePastTheLeftEdgeIsPushedToTwo) {
    DrawnNode* a = Node(GetParam().memberX, 100);
    MapGroup* group = Group({a});
    EXPECT_EQ(Bounds(group).left, GetParam().left);
    EXPECT_EQ(Bounds(group).left + 9 + 15, At(a).GetX());
}

// Bounds reach 9 beyond the member: the member's left at 9 puts them at 0.
INSTANTIATE_TEST_SUITE_P(Cases, KeepInMap,
                         ::testing::Values(KeepCase{"LeftOfTheMapIsPushedToTwo", 20, 2},
                                           KeepCase{"MinusOneIsPushedToTwo", 23, 2},
                                           KeepCase{"AtZeroStays", 24, 0},
                                           KeepCase{"AtOneStays", 25, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapGroupTest, AFramePastTheRightEdgeIsPulledBack) {
    // The member's right is 305 and the bounds would end at 305 + 9 = 314. They are moved back by
    // 16 to 298, leaving the same 2 at this edge as at the left one.
    view.mapWidth = 300;
    DrawnNode* a = Node(290, 100);
    MapGroup* group = Group({a});
    group->Collapse(0);
    group->Expand(0);
    EXPECT_EQ(Bounds(group).right, 298);
}

TEST_F(MapGroupTest, AMovedMemberRefitsTheEnclosingFrames) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    MapGroup* inner = Group({a}, "Inner");
    MapGroup* outer = Group({inner, b}, "Outer");
    // Both frames are measured before the member moves, so that the move meets sizes already
    // worked out and has to make them give way.
    Bounds(outer);
    // The member moves past the map's left edge: both frames follow, and
    // the outermost is pushed back in with everything inside it.
    a->GetModel()->SetPosition(-40, 100);
    a->InvalidateSize();
    VRectangle r;
    // The rectangle is not looked at. The moved member is measured here, before either frame is
    // asked for.
    a->GetBounds(&r, true);
    EXPECT_EQ(Bounds(outer).left, 2);
    EXPECT_EQ(Bounds(inner).left, 2 + 9);
    EXPECT_EQ(At(a).GetX(), 2 + 9 + 9 + 15);
    // The member's left goes to -55, the inner bounds to -64 and the outer ones to -73. Pushing
    // the outer to 2 moves everything by 75: a from -40 to 35, and b, which nobody touched, from
    // 200 to 275.
    EXPECT_EQ(At(b).GetX(), 200 + (2 + 9 + 9 + 15) - -40);
}

TEST_F(MapGroupTest, AnIconOnAMetafileIsComposedForTheDrawingAlone) {
    MapGroup* group = EmptyGroup(100, 100);
    group->Collapse(0);
    // Declared before the port, which holds a bare pointer to it, so that it is destroyed after
    // the port.
    std::unique_ptr<pf::DC> metafile = pf::DC::CreateMetafile();
    MapPort port(metafile.get());
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(port.IsMetafile());
    EXPECT_EQ(group->Draw(&port, nullptr), 1);
    port.Close();
    // The same drawing on the view's port would leave one entry in the cache. For a metafile the
    // bitmap is not kept there, so later screen drawing can't pick it up.
    EXPECT_EQ(cache.GetCount(), 0u);
}

// ----------------------------------------------------------- selection

TEST_F(MapGroupTest, SelectingAMemberSelectsTheOutermostGroupAndItsMembers) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    MapGroup* inner = Group({a}, "Inner");
    MapGroup* outer = Group({inner, b}, "Outer");
    // The second argument passes the selection on to the enclosing groups. It climbs to the
    // outermost one, which then selects everything below it, so b is selected although it is only
    // a neighbour of the inner group.
    a->SetSelected(true, true);
    EXPECT_TRUE(outer->IsSelected());
    EXPECT_TRUE(inner->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_TRUE(a->IsSelected());
    outer->Collapse(0);
    // Not passing it on upwards still lets it go down: the members lose their mark even while they
    // are out of the view.
    outer->SetSelected(false, false);
    EXPECT_FALSE(outer->IsSelected());
    EXPECT_FALSE(a->IsSelected());
}

TEST_F(MapGroupTest, SelectingTheTitleSelectsTheOutermostGroup) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    MapGroup* inner = Group({a}, "Inner");
    MapGroup* outer = Group({inner, b}, "Outer");
    ASSERT_NE(inner->GetLabel(), nullptr);
    // As a click selects: the title passes it on, and is not selected alone.
    inner->GetLabel()->SetSelected(true, true);
    EXPECT_TRUE(outer->IsSelected());
    EXPECT_TRUE(inner->IsSelected());
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    outer->GetLabel()->SetSelected(false, true);
    EXPECT_FALSE(outer->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    outer->GetLabel()->SetSelected(true, true);
    EXPECT_TRUE(outer->IsSelected());
    EXPECT_FALSE(outer->GetLabel()->IsSelected()) << "the group's mark shows, not the title's";
    outer->SetSelected(false, false);
    // Without passing it on (select all, the label's own commands), the
    // title alone.
    outer->GetLabel()->SetSelected(true, false);
    EXPECT_TRUE(outer->GetLabel()->IsSelected());
    EXPECT_FALSE(outer->IsSelected());
}

// ------------------------------------------------------ ungroup and undo

TEST_F(MapGroupTest, UngroupingANestedGroupRaisesItsMembersAndUndoPutsItBack) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    MapGroup* inner = Group({a}, "Inner");
    MapGroup* outer = Group({inner, b}, "Outer");
    // Model and id are kept now, because the group is about to leave the process and can't be
    // looked up there afterwards.
    WfComponent* innerModel = inner->GetModel();
    const uint16_t innerId = innerModel->GetId();

    inner->Ungroup();
    // The members go to the group round the dissolved one, not out of all groups.
    EXPECT_EQ(a->GetModel()->GetGroupId(), outer->GetModel()->GetId());
    EXPECT_TRUE(outer->GetGroup()->ContainsId(a->GetModel()->GetId(), 0));
    EXPECT_FALSE(outer->GetGroup()->ContainsId(innerId, 0));
    EXPECT_EQ(process.FindComponent(innerId), nullptr);
    EXPECT_EQ(view.GetRegistry()->FindById(innerId), nullptr);
    EXPECT_EQ(view.GetUndoMgr()->GetOperation(), undo::kUngroup);

    view.GetUndoMgr()->Undo();
    // The same model and shape come back, not copies, so pointers to them hold good across undo
    // and redo.
    EXPECT_EQ(process.FindComponent(innerId), innerModel);
    EXPECT_EQ(view.GetRegistry()->FindById(innerId), inner);
    EXPECT_EQ(a->GetModel()->GetGroupId(), innerId);
    EXPECT_TRUE(outer->GetGroup()->ContainsId(innerId, 0));
    EXPECT_FALSE(outer->GetGroup()->ContainsId(a->GetModel()->GetId(), 0));

    // Redone: ungrouped again.
    view.GetUndoMgr()->Undo();
    EXPECT_EQ(process.FindComponent(innerId), nullptr);
    EXPECT_EQ(a->GetModel()->GetGroupId(), outer->GetModel()->GetId());
    EXPECT_TRUE(outer->GetGroup()->ContainsId(a->GetModel()->GetId(), 0));
}

TEST_F(MapGroupTest, UngroupOfACollapsedGroupIsRefused) {
    // Only an expanded group can be ungrouped. The call gives no error; the group simply stays
    // registered and collapsed.
    MapGroup* group = Group({Node(100, 100)});
    group->Collapse(0);
    group->Ungroup();
    EXPECT_EQ(view.GetRegistry()->Find(group->GetModel()), group);
    EXPECT_EQ(group->GetGroup()->GetState(), WfGroup::kCollapsed);
}

TEST_F(MapGroupTest, UndoingAGroupTakesItOutAndRedoPutsItBack) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    MapGroup* group = Group({a, b});
    WfComponent* model = group->GetModel();
    WfComponent* title = group->GetLabel()->GetModel();
    EXPECT_EQ(view.GetUndoMgr()->GetOperation(), undo::kGroup);

    view.GetUndoMgr()->Undo();
    // Group id 0 means that the component is in no group.
    EXPECT_EQ(a->GetModel()->GetGroupId(), 0);
    EXPECT_EQ(process.FindComponent(model->GetId()), nullptr);
    // The title is a component of its own and has to go with the group. Both models are still
    // asked for their ids here: undo takes them out of the process but does not free them.
    EXPECT_EQ(process.FindComponent(title->GetId()), nullptr);
    EXPECT_EQ(view.GetRegistry()->Find(model), nullptr);

    view.GetUndoMgr()->Undo();
    EXPECT_EQ(process.FindComponent(model->GetId()), model);
    EXPECT_EQ(view.GetRegistry()->Find(model), group);
    EXPECT_EQ(a->GetModel()->GetGroupId(), model->GetId());
    EXPECT_EQ(b->GetModel()->GetGroupId(), model->GetId());
}

TEST_F(MapGroupTest, DeletingTheMembersLeavesTheLinksToTheirAnchors) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    GroupLink* link = Link(a, b);
    const uint16_t ids[2] = {a->GetModel()->GetId(), b->GetModel()->GetId()};
    MapGroup* group = Group({a, b, link});
    group->DeleteMembers();
    // Only the two nodes are handed to the view for deletion, in member order. The link is a
    // member as well but is not handed over, since it goes with the nodes it joins.
    ASSERT_EQ(view.deleted.size(), 2u);
    EXPECT_EQ(view.deleted[0], ids[0]);
    EXPECT_EQ(view.deleted[1], ids[1]);
}

// ------------------------------------------------------- the own window

TEST_F(MapGroupTest, TheOwnWindowPlacesTheMembersAtFiftyAndClosingRecentresThem) {
    DrawnNode* a = Node(200, 200);
    DrawnNode* b = Node(300, 260);
    MapGroup* group = Group({a, b});
    // The group must be an icon first; an open frame is given no window.
    group->Collapse(0);
    group->ExpandToWindow();
    ASSERT_EQ(shell.windows.size(), 1u);
    GroupView* window = shell.windows.front().get();
    EXPECT_EQ(group->GetGroup()->GetState(), WfGroup::kInOwnWindow);
    EXPECT_EQ(group->GetWindowView(), window);
    EXPECT_EQ(a->GetView(), window);
    EXPECT_EQ(group->GetView(), &view);
    // The members' extent begins at (50, 50).
    EXPECT_EQ(Bounds(a).left, 50);
    EXPECT_EQ(Bounds(a).top, 50);
    // The extent starts at (185, 190), so the members move by -135 and -140. That takes b from x
    // 300 to 165, and the distance of 100 between a and b is kept.
    EXPECT_EQ(At(b).GetX(), 50 + 15 + 100);

    // A second request brings the window to the front.
    group->ExpandToWindow();
    EXPECT_EQ(shell.opened, 1);
    ASSERT_EQ(shell.activated.size(), 1u);
    EXPECT_EQ(shell.activated.front(), window);

    // Closing: the members come back centred on the icon, collapsed.
    shell.CloseGroupWindow(window);
    EXPECT_EQ(group->GetGroup()->GetState(), WfGroup::kCollapsed);
    EXPECT_EQ(group->GetWindowView(), nullptr);
    EXPECT_EQ(a->GetView(), nullptr);
    group->Expand(0);
    const VLocation centre = At(group);
    // The extent starts inside out, with the minimum above and the maximum below every position,
    // so that the first shape sets both corners.
    pf::Point min{32767, 32767}, max{-32768, -32768};
    MapShape::ExtendExtent(VRectangle(Bounds(a)), &min, &max);
    MapShape::ExtendExtent(VRectangle(Bounds(b)), &min, &max);
    EXPECT_EQ((min.x + max.x) / 2, centre.GetX());
    EXPECT_EQ((min.y + max.y) / 2, centre.GetY());
}

TEST_F(MapGroupTest, WhatIsMadeInTheWindowJoinsTheGroup) {
    DrawnNode* a = Node(200, 200);
    MapGroup* group = Group({a});
    group->Collapse(0);
    group->ExpandToWindow();
    GroupView* window = shell.windows.front().get();
    auto* model = new WfConditional("New");
    process.AddNewComponent(model);
    model->SetPosition(120, 60);
    model->SetWidth(30);
    model->SetHeight(20);
    // Made through the window's view, not the main one: that is what puts the new component in the
    // group. Its group id is set at once, while the window is still open.
    DrawnNode* made = window->Make<DrawnNode>(model);
    EXPECT_EQ(model->GetGroupId(), group->GetModel()->GetId());
    shell.CloseGroupWindow(window);
    EXPECT_TRUE(group->GetGroup()->ContainsId(model->GetId(), 0));
    EXPECT_EQ(made->GetView(), nullptr);
    EXPECT_TRUE(model->IsHidden());
}

TEST_F(MapGroupTest, ANestedGroupInItsOwnWindowClosesBeforeTheOuterCollapses) {
    DrawnNode* a = Node(100, 100);
    DrawnNode* b = Node(200, 100);
    MapGroup* inner = Group({a}, "Inner");
    MapGroup* outer = Group({inner, b}, "Outer");
    inner->Collapse(0);
    inner->ExpandToWindow();
    ASSERT_EQ(shell.windows.size(), 1u);
    // The inner window has to close first: it shows members of a group that is itself going out of
    // sight. The inner group is back to collapsed before it is hidden, so it isn't left with a
    // state that names a closed window.
    outer->Collapse(0);
    EXPECT_EQ(shell.windows.size(), 0u);
    EXPECT_EQ(shell.closed, 1);
    EXPECT_EQ(inner->GetGroup()->GetState(), WfGroup::kCollapsed);
    EXPECT_EQ(outer->GetGroup()->GetState(), WfGroup::kCollapsed);
    EXPECT_EQ(inner->GetView(), nullptr);
    EXPECT_EQ(a->GetView(), nullptr);
    // Both open again where they were: the inner one stays an icon.
    outer->Expand(0);
    EXPECT_EQ(inner->GetView(), &view);
    EXPECT_EQ(a->GetView(), nullptr);
    EXPECT_TRUE(a->GetModel()->IsHidden());
}

TEST_F(MapGroupTest, ARefusedWindowLeavesTheGroupAnIcon) {
    DrawnNode* a = Node(100, 100);
    MapGroup* group = Group({a});
    group->Collapse(0);
    shell.refuse = true;
    group->ExpandToWindow();
    EXPECT_EQ(group->GetGroup()->GetState(), WfGroup::kCollapsed);
    // A refusal must leave no trace in the group: no window pointer and no changed state. The
    // second request below would otherwise take the window for open and try to bring it forward.
    EXPECT_EQ(group->GetGroup()->GetGroupWindow(), nullptr);
    EXPECT_TRUE(a->GetModel()->IsHidden());
    shell.refuse = false;
    group->ExpandToWindow();
    EXPECT_EQ(shell.windows.size(), 1u);
}

TEST_F(MapGroupTest, AnOpenFrameOpensNoWindow) {
    MapGroup* group = Group({Node(100, 100)});
    group->ExpandToWindow();
    EXPECT_EQ(shell.opened, 0);
}

// -------------------------------------------------------- sheet and menu

TEST_F(MapGroupTest, TheMenuOffersWhatTheSelectionAgreesOn) {
    MapGroup* open = Group({Node(100, 100)}, "Open");
    MapGroup* shut = Group({Node(250, 100)}, "Shut");
    shut->Collapse(0);
    struct Row {
        const char* name;
        // The menu is judged by the whole selection, while asked is the group that was clicked. In
        // the last row the clicked group could be expanded by itself, but the open one could not,
        // so nothing is offered.
        std::vector<MapGroup*> selected;
        MapGroup* asked;
        bool expand, collapse, window;
    } rows[] = {
        {"OneOpen", {open}, open, false, true, false},
        {"OneCollapsed", {shut}, shut, true, false, true},
        {"MixedAgreesOnNothing", {open, shut}, shut, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open->SetSelected(false, false);
        shut->SetSelected(false, false);
        for (MapGroup* g : row.selected) g->SetSelected(true, false);
        // The view gathers the menus it is asked to show. Emptying the list makes the one checked
        // below this row's own.
        view.menus.clear();
        row.asked->ShowContextMenu(10, 20);
        ASSERT_EQ(view.menus.size(), 1u);
        const ShapeMenu& menu = view.menus.front();
        EXPECT_EQ(menu.menuId, 123);
        EXPECT_EQ(menu.canExpand, row.expand);
        EXPECT_EQ(menu.canCollapse, row.collapse);
        EXPECT_EQ(menu.canExpandToWindow, row.window);
        EXPECT_EQ(menu.titleState, 1);
    }
}

TEST_F(MapGroupTest, TheSheetShowsGeneralOnlyForOneGroupAndItsMembers) {
    DrawnNode* a = Node(100, 100);
    MapGroup* one = Group({a}, "One");
    MapGroup* two = Group({Node(300, 100)}, "Two");
    view.groupSheets.confirm = true;
    view.groupSheets.newIcon = 5;
    process.SetModified(0, 0);

    one->SetSelected(true, false);
    one->ShowProperties(2);
    EXPECT_TRUE(view.groupSheets.lastGeneral);
    EXPECT_EQ(view.groupSheets.lastStart, 1);
    ASSERT_EQ(view.groupSheets.lastStyled.size(), 1u);
    EXPECT_EQ(view.groupSheets.lastStyled.front(), one);
    EXPECT_EQ(one->GetIconBitmap(), icons.bitmaps[4].get());
    EXPECT_EQ(process.IsModified(), 1);
    // Making the groups left an undo step, so an empty history shows that confirming the sheet
    // drops it.
    EXPECT_FALSE(view.GetUndoMgr()->HasHistory());

    // With two groups both are listed for styling, but a general page would have to show one name
    // and one icon, so it is left out.
    two->SetSelected(true, false);
    one->ShowProperties(0);
    EXPECT_FALSE(view.groupSheets.lastGeneral);
    EXPECT_EQ(view.groupSheets.lastStart, 0);
    EXPECT_EQ(view.groupSheets.lastStyled.size(), 2u);

    // An object of no group in the selection: no group sheet at all.
    DrawnNode* loose = Node(350, 250);
    loose->SetSelected(true, false);
    // The sheet has run before in this test, so the count is compared with its value here instead
    // of with 0.
    const int runs = view.groupSheets.groupRuns;
    one->ShowProperties(0);
    EXPECT_EQ(view.groupSheets.groupRuns, runs);
}

// --------------------------------------------------------------- renders

TEST_F(MapGroupTest, RendersOfExpandedCollapsedAndNestedGroups) {
    std::filesystem::create_directories("pictures");
    const pf::Brush white(0xFFFFFF);
    DrawnNode* a = Node(80, 80);
    DrawnNode* b = Node(160, 120);
    DrawnNode* c = Node(280, 90);
    DrawnNode* d = Node(300, 160);
    MapGroup* inner = Group({c, d}, "Inner");
    MapGroup* outer = Group({a, b, inner}, "Orders");
    auto render = [&](const char* name) {
        // All pictures are painted on one surface. Without the white fill the members drawn
        // expanded would still show in the collapsed picture, and the last check of this test
        // would fail.
        view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &white);
        std::vector<MapShape*> shapes;
        // Only shapes that are in the view now are returned, so the members of a collapsed group
        // are left out without further checks.
        view.GetShapes(shapes);
        for (MapShape* s : shapes) s->Draw(&view.port, nullptr);
        const std::string file = std::string("pictures/group-") + name + ".png";
        EXPECT_TRUE(view.dc->SavePng(file)) << file;
    };
    render("expanded");
    // The outer frame is dotted dark green on its left edge.
    const pf::Rect frame = Bounds(outer);
    int green = 0;
    for (int32_t y = frame.top; y < frame.bottom; ++y)
        if (view.Pixel(frame.left + 5, y) == 0x007F00) ++green;
    // The bounds lie 5 outside the frame, so left + 5 is the frame's own line. It is dotted, so
    // the green pixels are counted instead of asking for one at a set place.
    EXPECT_GT(green, 10);
    inner->Collapse(0);
    render("nested");
    EXPECT_EQ(view.Pixel(At(inner).GetX() - 21, At(inner).GetY()), 0x000000u);
    outer->Collapse(0);
    render("collapsed");
    EXPECT_EQ(view.Pixel(80, 80), 0xFFFFFFu);  // the member is gone
}

}  // namespace
