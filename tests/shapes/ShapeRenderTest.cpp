// Renders of the annotated text and the labels, selected and not, written
// as PNG files into pictures/ of the test's build folder for a person to
// look at; each render is also checked for drawing only inside its shape.
#include <gtest/gtest.h>

#include <filesystem>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfLabel.h"
#include "ShapeDoubles.h"
#include "foundation/VPen.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapLinkLabel.h"

using namespace shapetest;

namespace {

// Gives a link label the two things this test needs from its link: a shape and a pen. No label has
// a node at its end.
class PenLink : public LabelLink {
public:
    MapShape* GetLinkShape() override { return shape; }
    const VPen* GetLinePen() override { return &pen; }
    MapShape* GetNodeAtEndOf(const MapLinkLabel*) override { return nullptr; }
    MapShape* shape = nullptr;
    VPen pen{1, pf::ps::kSolid, 0x7F0000};
};

// Counts the pixels outside r that are not white. The loops cover a fixed 400 by 300 area, so the
// view has to be created with that size.
int NonWhiteOutside(FakeView& view, const pf::Rect& r) {
    int n = 0;
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 400; ++x)
            if (!r.Contains(x, y) && view.Pixel(x, y) != 0xFFFFFF) ++n;
    return n;
}

TEST(ShapeRender, TextsAndLabelsSelectedAndNot) {
    // The path is relative to the working directory; a folder left from an earlier run is no
    // error.
    std::filesystem::create_directories("pictures");
    FakeView view(400, 300);
    WfBusProcess process;
    // The labels below are given the address of this font, so it is declared before them and is
    // destroyed after them.
    MapFont font("Arial", 10);
    const pf::Brush white(0xFFFFFF);

    auto* node = new WfConditional("C");
    process.AddNewComponent(node);
    node->SetPosition(60, 60);
    node->SetWidth(30);
    node->SetHeight(30);
    // Serves only as owner of the group label and as shape of the link; it is not in the list that
    // is drawn, so any pixel of its own would count as stray.
    TestNode owner(&view, node);
    owner.SetView(&view);

    auto* text = new WfFreeText("Orders are checked by the clerk before they go to the store.",
                                WfComponent::kFreeText);
    process.AddNewComponent(text);
    text->SetPosition(110, 80);
    text->SetWidth(160);
    text->SetHeight(80);
    text->SetBorder(1);
    MapFreeText textShape(&view, text);
    textShape.SetView(&view);

    // A text with neither words nor border, to cover what an empty shape draws in both passes.
    auto* empty = new WfFreeText("", WfComponent::kFreeText);
    process.AddNewComponent(empty);
    empty->SetPosition(300, 80);
    empty->SetWidth(120);
    empty->SetHeight(60);
    MapFreeText emptyShape(&view, empty);
    emptyShape.SetView(&view);

    auto* title = new WfLabel("", WfComponent::kGroupLabel);
    process.AddNewComponent(title);
    title->SetPosition(110, 200);
    MapGroupLabel titleShape(&view, title);
    titleShape.SetOwner(&owner);
    titleShape.SetView(&view);
    titleShape.SetFont(&font);
    titleShape.SetLabelText("Purchasing", nullptr);

    PenLink link;
    link.shape = &owner;
    auto* end = new WfLabel("", WfComponent::kLinkLabel);
    process.AddNewComponent(end);
    end->SetPosition(300, 200);
    // The border is needed for the colour check at the end, which reads a pixel of the frame.
    end->SetBorder(1);
    MapLinkLabel endShape(&view, end);
    endShape.SetOwner(&link);
    endShape.SetView(&view);
    endShape.SetFont(&font);
    endShape.SetLabelText("Request", nullptr);

    MapShape* shapes[] = {&textShape, &emptyShape, &titleShape, &endShape};
    for (int selected = 0; selected < 2; ++selected) {
        // Each pass starts on white, so pixels of the plain pass cannot be counted in the selected
        // one.
        view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &white);
        for (MapShape* s : shapes) {
            s->SetSelected(selected != 0, false);
            s->Draw(&view.port, nullptr);
        }
        const std::string file =
            std::string("pictures/texts-") + (selected ? "selected" : "plain") + ".png";
        EXPECT_TRUE(view.dc->SavePng(file)) << file;
        // Everything drawn lies inside one of the shapes.
        int stray = 0;
        for (int32_t y = 0; y < 300; ++y)
            for (int32_t x = 0; x < 400; ++x) {
                // White means untouched here, so white drawn outside the shapes would go
                // unnoticed.
                if (view.Pixel(x, y) == 0xFFFFFF) continue;
                bool inside = false;
                for (MapShape* s : shapes) {
                    VRectangle r;
                    // Bounds are fetched after drawing and in the current selection state, so they
                    // are the ones that belong to this pass.
                    s->GetBounds(&r, false);
                    // A pixel passes if any of the four shapes holds it; one shape drawing into
                    // another's bounds is not caught here.
                    inside = inside || r.GetRect().Contains(x, y);
                }
                stray += inside ? 0 : 1;
            }
        EXPECT_EQ(stray, 0);
    }
    // The bordered link label is framed in its link's colour.
    view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &white);
    // The loop ended with the shapes selected, and the frame is to be read without selection
    // marks.
    endShape.SetSelected(false, false);
    endShape.Draw(&view.port, nullptr);
    VRectangle r;
    endShape.GetBounds(&r, false);
    const pf::Rect b = r.GetRect();
    // Takes the middle of the top edge, one pixel down: bounds from 260 to 340 with top 190 would
    // give the pixel at 300, 191.
    EXPECT_EQ(view.Pixel((b.left + b.right) / 2, b.top + 1), 0x7F0000u);
    // With only this label drawn, the check is stricter than in the loop, as no other shape's
    // bounds can excuse a stray pixel.
    EXPECT_EQ(NonWhiteOutside(view, b), 0);
    for (MapShape* s : shapes) s->SetSelected(false, false);
}

}  // namespace
