// Labels: their text and fitting, visibility by their owner and the
// process's options, moving with the owner, the placement flag of link
// labels, and the "Label Properties" sheet.
#include <gtest/gtest.h>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLabel.h"
#include "ShapeDoubles.h"
#include "foundation/VPen.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapIconLabel.h"
#include "shapes/MapLinkLabel.h"
#include "shapes/MapLoopLabel.h"

using namespace shapetest;

namespace {

// Stands in for the link that owns a label. Both pointers start at null; a null node means that
// the node at the label's end cannot be found. The pen is 2 wide, and the test of the bordered
// label counts on that width.
class TestLink : public LabelLink {
public:
    MapShape* GetLinkShape() override { return shape; }
    const VPen* GetLinePen() override { return &pen; }
    MapShape* GetNodeAtEndOf(const MapLinkLabel*) override { return node; }
    MapShape* shape = nullptr;
    MapShape* node = nullptr;
    VPen pen{2, pf::ps::kSolid, 0x0000FF};
};

// Stands in for the loop that owns a label. The position it reports decides which display option
// the label follows, so a test changes it to switch options without making another label.
class TestLoop : public LabelLoop {
public:
    MapAnchor* GetLoopShape() override { return loop; }
    int32_t GetLabelPosition(const MapLoopLabel*) override { return position; }
    MapAnchor* loop = nullptr;
    int32_t position = 1;
};

// The fixture gives each test one owner shape. Members go in reverse order, so the owner is
// destroyed before the process that its node was added to, and the view goes last.
struct LabelFixture : ::testing::Test {
    FakeView view;
    WfBusProcess process;
    std::unique_ptr<TestNode> owner;
    // The model of the label made last. MakeLabel overwrites it, so a test with several labels has
    // to save the pointer after each one.
    WfLabel* model = nullptr;

    void SetUp() override {
        auto* node = new WfConditional("C");
        process.AddNewComponent(node);
        node->SetPosition(100, 100);
        node->SetWidth(40);
        node->SetHeight(40);
        owner = std::make_unique<TestNode>(&view, node);
        owner->SetView(&view);
    }
    template <class Kind>
    std::unique_ptr<Kind> MakeLabel(int32_t type, const char* text = "") {
        model = new WfLabel(text, type);
        process.AddNewComponent(model);
        // The starting centre of each label; the drag tests add the pointer's way to it.
        model->SetPosition(200, 150);
        auto label = std::make_unique<Kind>(&view, model);
        label->SetView(&view);
        return label;
    }
    std::unique_ptr<MapGroupLabel> GroupLabel(const char* text = "") {
        auto label = MakeLabel<MapGroupLabel>(WfComponent::kGroupLabel, text);
        label->SetOwner(owner.get());
        return label;
    }
    // Measures with the same font the tests give their labels. The old font is selected again
    // before the local one is destroyed, since the device context would otherwise be left with a
    // font that is gone.
    int32_t TextWidth(const char* text) {
        MapFont font("Arial", 10);
        const pf::Font* old = view.dc->SelectFont(font.GetPlatformFont());
        const int32_t w = view.dc->GetTextExtent(text).cx;
        view.dc->SelectFont(old);
        return w;
    }
};

using MapLabelTest = LabelFixture;

TEST_F(MapLabelTest, SetLabelTextPadsTheTrimmedWordWithOneSpaceEachSideAndFitsIt) {
    auto label = GroupLabel();
    MapFont font("Arial", 10);
    label->SetFont(&font);
    label->SetLabelText("   Order   ", nullptr);
    EXPECT_STREQ(model->GetName().GetText(), " Order ");
    // The fitted width is that of the padded text plus a margin of 4, so the two added spaces
    // count as part of the text.
    EXPECT_EQ(model->GetWidth(), 4 + TextWidth(" Order "));
    EXPECT_EQ(label->GetFittedWidth(), model->GetWidth());
    EXPECT_EQ(label->IsVisible(), 1);
    // A text of nothing but white space is trimmed to empty and gets no padding. A label without
    // text is not visible, although its setting was not changed.
    label->SetLabelText(" \t  ", nullptr);
    EXPECT_STREQ(model->GetName().GetText(), "");
    EXPECT_EQ(label->IsVisible(), 0);
}

TEST_F(MapLabelTest, FitTextWithAWidthLimitGivesTheLimitAndTheMargin) {
    auto label = GroupLabel(" a rather long single line of label text ");
    MapFont font("Arial", 10);
    label->SetFont(&font);
    label->FitText(50, MapLabel::kNoLimit, &view.port);
    // The limit applies to the text alone, and the margin of 4 comes on top: 50 + 4 = 54.
    EXPECT_EQ(model->GetWidth(), 54);
    EXPECT_GT(model->GetHeight(), 2);
}

TEST_F(MapLabelTest, TheAlignedEdgeStaysWhenTheTextGrows) {
    struct Case {
        int32_t alignment;
        bool leftStays;
    };
    for (const Case c : {Case{WfFreeText::kLeft, true}, Case{WfFreeText::kRight, false}}) {
        SCOPED_TRACE(c.alignment);
        auto label = GroupLabel();
        // The model's position is the centre, so the label has to shift it when the width changes.
        // Growing from 20 to 60 with the left edge fixed means moving the centre 20 to the right.
        // Halving odd widths may cost a pixel, hence the tolerance of 1.
        model->SetAlignment(c.alignment);
        label->SetLabelText("ab", nullptr);
        VRectangle before;
        label->GetBounds(&before, false);
        label->SetLabelText("a much longer text", nullptr);
        VRectangle after;
        label->GetBounds(&after, false);
        // Without real growth both edges would stay and the comparison below would prove nothing.
        ASSERT_GT(after.GetRect().Width(), before.GetRect().Width());
        if (c.leftStays)
            EXPECT_NEAR(after.GetRect().left, before.GetRect().left, 1);
        else
            EXPECT_NEAR(after.GetRect().right, before.GetRect().right, 1);
    }
}

TEST_F(MapLabelTest, AnItalicLabelIsFittedWithOneExtraLetterOfRoom) {
    auto label = GroupLabel();
    MapFont italic("Arial", 10, false, true);
    label->SetFont(&italic);
    label->SetLabelText("Title", nullptr);
    const pf::Font* old = view.dc->SelectFont(italic.GetPlatformFont());
    // The padded text is " Title ", and the extra "A" after it is the room that a slanted last
    // letter needs. The margin of 4 is added as for upright text.
    const int32_t withA = view.dc->GetTextExtent(" Title A").cx;
    view.dc->SelectFont(old);
    EXPECT_EQ(model->GetWidth(), 4 + withA);
}

TEST_F(MapLabelTest, LabelsThatFollowTheProcessDisappearWithTheirOption) {
    auto group = GroupLabel(" G ");
    WfLabel* groupModel = model;
    auto icon = MakeLabel<MapIconLabel>(WfComponent::kComponentLabel, " I ");
    icon->SetOwner(owner.get());
    WfLabel* iconModel = model;
    TestLink link;
    link.shape = owner.get();
    auto linkLabel = MakeLabel<MapLinkLabel>(WfComponent::kLinkLabel, " L ");
    linkLabel->SetOwner(&link);
    WfLabel* linkModel = model;
    // Lets all three follow the process. The group and icon labels then depend on ShowTitle, the
    // link label on ShowLinkLabels, and turning off one option must not touch labels of the other.
    for (WfLabel* m : {groupModel, iconModel, linkModel}) m->SetShown(WfComponent::kShownByOption);

    DisplayOptions& options = process.GetDisplayOptions();
    options.ShowTitle = 2;
    options.ShowLinkLabels = 1;
    EXPECT_EQ(group->IsVisible(), 1);
    EXPECT_EQ(icon->IsVisible(), 1);
    EXPECT_EQ(linkLabel->IsVisible(), 1);
    options.ShowTitle = 0;
    EXPECT_EQ(group->IsVisible(), 0);
    EXPECT_EQ(icon->IsVisible(), 0);
    EXPECT_EQ(linkLabel->IsVisible(), 1);
    options.ShowLinkLabels = 0;
    EXPECT_EQ(linkLabel->IsVisible(), 0);
    // An own setting does not follow the option; a hidden owner hides them.
    groupModel->SetShown(1);
    EXPECT_EQ(group->IsVisible(), 1);
    // The label's own setting is 1 at this point, so this shows that a hidden owner wins even over
    // an explicit wish to be shown.
    owner->GetModel()->SetShown(0);
    EXPECT_EQ(group->IsVisible(), 0);
}

TEST_F(MapLabelTest, ToggleMakesTheOppositeOfTheFollowedOptionExplicit) {
    auto group = GroupLabel(" G ");
    WfLabel* groupModel = model;
    TestLink link;
    link.shape = owner.get();
    auto linkLabel = MakeLabel<MapLinkLabel>(WfComponent::kLinkLabel, " L ");
    linkLabel->SetOwner(&link);
    WfLabel* linkModel = model;
    groupModel->SetShown(WfComponent::kShownByOption);
    linkModel->SetShown(WfComponent::kShownByOption);
    process.GetDisplayOptions().ShowTitle = 0;
    process.GetDisplayOptions().ShowLinkLabels = 1;
    // The option is 0, so the label counts as hidden and toggling writes an explicit 1. From then
    // on it no longer depends on the option.
    group->ToggleShown();
    EXPECT_EQ(groupModel->GetShown(), 1);
    // A link label inverts the link-labels option, which it is shown by.
    linkLabel->SetSelected(true, false);
    linkLabel->ToggleShown();
    EXPECT_EQ(linkModel->GetShown(), 0);
    // A label that has just been hidden must not stay selected, or commands for the selection
    // would act on something the user cannot see.
    EXPECT_FALSE(linkLabel->IsSelected());
    linkLabel->ToggleShown();
    EXPECT_EQ(linkModel->GetShown(), 1);
}

TEST_F(MapLabelTest, ALoopLabelFollowsTheOptionOfItsPosition) {
    TestLoop loop;
    loop.loop = owner.get();
    auto label = MakeLabel<MapLoopLabel>(WfComponent::kLoopLabel, " Customer ");
    label->SetOwner(&loop);
    model->SetShown(WfComponent::kShownByOption);
    // Position 2 follows ShowCustomer and position 0, used further down, follows ShowCOS. The
    // option is not a plain flag: 3 shows the label as well, so what matters is that it is not 0.
    loop.position = 2;
    process.GetDisplayOptions().ShowCustomer = 0;
    EXPECT_EQ(label->IsVisible(), 0);
    process.GetDisplayOptions().ShowCustomer = 3;
    EXPECT_EQ(label->IsVisible(), 1);
    loop.position = 0;
    process.GetDisplayOptions().ShowCOS = 0;
    EXPECT_EQ(label->IsVisible(), 0);
    label->ToggleShown();
    EXPECT_EQ(model->GetShown(), 1);
}

TEST_F(MapLabelTest, AnOwnerDragMovesTheLabelByTheOwnersWayAndRecordsTheMove) {
    auto label = GroupLabel(" G ");
    view.undo.Begin(undo::kMove);
    EXPECT_EQ(label->BeginOwnerDrag(100, 100, 0), 1);
    // A second start while a drag is running is refused with 0 and leaves the first starting point
    // in force.
    EXPECT_EQ(label->BeginOwnerDrag(100, 100, 0), 0);
    label->OwnerDragTo(110, 105, &view.port, false);
    EXPECT_EQ(label->EndOwnerDrag(120, 110, &view.port), 1);
    view.undo.End(undo::kMove);
    // The way is measured from the start of the drag, 120 - 100 = 20 and 110 - 100 = 10. The step
    // in between does not add to it, so the label ends at 220 and not at 230.
    EXPECT_EQ(model->GetX(), 220);
    EXPECT_EQ(model->GetY(), 160);
    EXPECT_EQ(view.undo.GetOperation(), undo::kMove);
    EXPECT_EQ(label->EndOwnerDrag(120, 110, &view.port), 0);
    EXPECT_EQ(label->OwnerDragTo(120, 110, &view.port, false), 0);
}

TEST_F(MapLabelTest, ASelectedLabelDoesNotFollowItsOwnersDrag) {
    auto label = GroupLabel(" G ");
    label->SetSelected(true, false);
    // A selected label refuses to follow its owner. If it were dragged with the selection too,
    // following would move it twice. The later calls then return 0 and leave the position alone.
    EXPECT_EQ(label->BeginOwnerDrag(100, 100, 0), 0);
    EXPECT_EQ(label->OwnerDragTo(130, 130, &view.port, false), 0);
    EXPECT_EQ(label->EndOwnerDrag(130, 130, &view.port), 0);
    EXPECT_EQ(model->GetX(), 200);
}

TEST_F(MapLabelTest, DraggingALinkLabelWhileItsNodeIsNotSelectedClearsItsPlacementFlag) {
    TestLink link;
    link.shape = owner.get();
    auto label = MakeLabel<MapLinkLabel>(WfComponent::kLinkLabel, " L ");
    label->SetOwner(&link);
    ASSERT_EQ(model->GetAutoPlaced(), 1);
    // Its node cannot be found: the flag stays.
    label->BeginDrag(200, 150, 0, nullptr);
    // Ends where it began, so the position plays no part and only the flag is under test.
    label->EndDrag(200, 150, &view.port);
    EXPECT_EQ(model->GetAutoPlaced(), 1);
    link.node = owner.get();
    owner->SetSelected(true, false);
    label->BeginDrag(200, 150, 0, nullptr);
    EXPECT_EQ(model->GetAutoPlaced(), 1);
    owner->SetSelected(false, false);
    // The flag falls at the start of the drag, since no EndDrag follows here. While the node was
    // selected the same call left it at 1.
    label->BeginDrag(200, 150, 0, nullptr);
    EXPECT_EQ(model->GetAutoPlaced(), 0);
}

TEST_F(MapLabelTest, ABorderedLinkLabelMakesRoomForTheLinksPenAndTheGap) {
    TestLink link;
    link.shape = owner.get();
    auto label = MakeLabel<MapLinkLabel>(WfComponent::kLinkLabel);
    label->SetOwner(&link);
    label->SetLabelText("Done", nullptr);
    const int32_t plainWidth = model->GetWidth(), plainHeight = model->GetHeight();
    model->SetBorder(1);
    label->FitText(MapLabel::kNoLimit, MapLabel::kNoLimit, nullptr);
    // The border adds the pen's width of 2, a gap of 3 and a further 4 across, 9 in all. In height
    // the last part is 2, which makes 7.
    EXPECT_EQ(model->GetWidth(), plainWidth + 2 + 3 + 4);
    EXPECT_EQ(model->GetHeight(), plainHeight + 2 + 3 + 2);
}

TEST_F(MapLabelTest, TheLabelSheetWritesTheStylesBackToEverySelectedLabel) {
    auto first = GroupLabel(" One ");
    WfLabel* firstModel = model;
    auto second = GroupLabel(" Two ");
    WfLabel* secondModel = model;
    first->SetSelected(true, false);
    second->SetSelected(true, false);
    MapFont font("Arial", 12);
    view.sheets.labelConfirmed = true;
    // The styles the sheet will hand back: left alignment, border 1, shown 0 and a 12 point font,
    // each read back from both models below.
    view.sheets.labelStyles = TextStyles{true, WfFreeText::kLeft, 1, 0, true, &font};
    // Called on the first label alone; the second is changed because it is selected too.
    first->ShowProperties(1);
    EXPECT_EQ(view.sheets.labelRuns, 1);
    for (WfLabel* m : {firstModel, secondModel}) {
        EXPECT_EQ(m->GetAlignment(), WfFreeText::kLeft);
        EXPECT_EQ(m->GetBorder(), 1);
        EXPECT_EQ(m->GetShown(), 0);
        EXPECT_EQ(m->GetFontSize(), 12);
    }
    // The styles set both labels to hidden, and a hidden label leaves the selection.
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_EQ(process.IsModified(), 1);
}

TEST_F(MapLabelTest, ALabelDrawsItsTextCentredInsideItsBoundsAndNothingOnceHidden) {
    auto label = GroupLabel();
    MapFont font("Arial", 10);
    label->SetFont(&font);
    label->SetLabelText("Title", nullptr);
    const pf::Brush white(0xFFFFFF);
    // Everything that is not white afterwards counts as ink, so the ground is filled first, and
    // again before the hidden label is drawn.
    view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &white);
    label->Draw(&view.port, nullptr);
    VRectangle r;
    label->GetBounds(&r, false);
    const pf::Rect b = r.GetRect();
    int inside = 0, outside = 0, top = 0, bottom = 0;
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 400; ++x) {
            if (view.Pixel(x, y) == 0xFFFFFF) continue;
            if (!b.Contains(x, y)) {
                ++outside;
                continue;
            }
            ++inside;
            (y < (b.top + b.bottom) / 2 ? top : bottom)++;
        }
    // Asks for a fair amount of ink instead of an exact count, as the shapes of the letters depend
    // on the font at hand. Ink outside the bounds must be zero, because redrawing by bounds would
    // leave it behind.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // Vertically centred: ink on both halves.
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_EQ(label->HitPart(200, 150), hit::kBody);
    // Hiding must stop both the drawing and the hit test: the same centre point that was the body
    // a moment ago now gives none.
    model->SetShown(0);
    view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &white);
    label->Draw(&view.port, nullptr);
    EXPECT_EQ(view.Pixel(200, 150), 0xFFFFFFu);
    int ink = 0;
    for (int32_t y = b.top; y < b.bottom; ++y)
        for (int32_t x = b.left; x < b.right; ++x) ink += view.Pixel(x, y) != 0xFFFFFF;
    EXPECT_EQ(ink, 0);
    EXPECT_EQ(label->HitPart(200, 150), hit::kNone);
}

TEST_F(MapLabelTest, TheLabelMenuIsShownOnlyWhenEverySelectedShapeIsALabel) {
    auto label = GroupLabel(" G ");
    label->SetSelected(true, false);
    // The owner is a node and not a label, so with both selected no menu appears; the count of one
    // below comes from the second call alone.
    owner->SetSelected(true, false);
    label->ShowContextMenu(1, 2);
    EXPECT_TRUE(view.menus.empty());
    owner->SetSelected(false, false);
    label->ShowContextMenu(1, 2);
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0].menuId, 255);
}

}  // namespace
