// The tool box, its buttons and the bitmap menu of their alternatives: the
// layout of the built-in tools and of the components, pressing by command,
// latched buttons, alternatives chosen from the popup row, moving the box to
// the other side, and the looks of the menu's items. Pictures of the box and
// of an open popup go to pictures/.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "MODEL/AppOptions.h"
#include "app/common/BarOptions.h"
#include "mapview/MapView.h"
#include "mapview/ToolBox.h"
#include "mapview/ToolPaletteButton.h"
#include "platform/CmdTarget.h"
#include "platform/DC.h"
#include "platform/Message.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"

namespace t = pf::test;

namespace {

// A command target that logs what it is sent.
class Recorder : public pf::CmdTarget {
public:
    bool OnCmdMsg(int id, pf::CmdUI* ui) override {
        if (ui == nullptr) commands.push_back(id);
        return true;
    }
    std::vector<int> commands;
};

bool SamePixels(const pf::Bitmap& a, const pf::Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.IsNull()) return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

pf::Rect ClientRectIn(pf::Window& box, pf::Window& child) {
    pf::Rect r = child.GetWindowRect();
    box.ScreenToClient(r);
    return r;
}

class ToolBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetAppOptions().ToolBoxPos = 0;
        frame.CreateTopLevel("Tabs", pf::Rect{100, 100, 600, 500}, pf::ws::kVisible);
        ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{56, 0, 456, 300}, pf::ws::kVisible));
    }
    void TearDown() override { GetAppOptions().ToolBoxPos = 0; }

    pf::Window frame;
    MapView view;
};

TEST_F(ToolBoxTest, TheBuiltInToolsMakeFiveRowsInABoxOf56By156) {
    ASSERT_TRUE(view.CreateToolBox(&frame, pf::Point{0, 0}));
    CToolBox& box = *view.GetToolBox();
    EXPECT_EQ(box.GetWindowRect().Width(), 56);
    EXPECT_EQ(box.GetWindowRect().Height(), 156);
    struct Row {
        int command;
        pf::Rect rect;
    };
    const Row rows[] = {
        {32800, {2, 2, 51, 26}},    {32801, {2, 27, 26, 51}},   {32802, {27, 27, 51, 51}},
        {33044, {2, 52, 26, 76}},   {33045, {27, 52, 51, 76}},  {32804, {2, 77, 26, 101}},
        {32803, {27, 77, 51, 101}}, {32807, {2, 102, 51, 126}},
    };
    ASSERT_EQ(box.GetButtons().size(), std::size(rows));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        ToolPaletteButton* b = box.FindButton(row.command);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(ClientRectIn(box, *b), row.rect);
    }
    // The first button starts pressed; the link buttons have no tips.
    EXPECT_TRUE(box.FindButton(32800)->IsPressed());
    EXPECT_EQ(box.FindButton(33044)->GetTip(), "");
    EXPECT_EQ(box.FindButton(33045)->GetTip(), "");
    // The other tools' tips come from their command strings, after the line
    // feed.
    const std::pair<int, const char*> tips[] = {{32800, "Pointer"},     {32801, "Workflow"},
                                                {32802, "Conditional"}, {32803, "Splitter"},
                                                {32804, "Rendezvous"},  {32807, "Annotated Text"}};
    for (auto [command, tip] : tips) EXPECT_EQ(box.FindButton(command)->GetTip(), tip) << command;
    std::filesystem::create_directories("pictures");
    EXPECT_TRUE(t::SaveImage(box, "pictures/tool-box.png"));
}

TEST_F(ToolBoxTest, PressingAnAlternativesCommandShowsItsFace) {
    ASSERT_TRUE(view.CreateToolBox(&frame, pf::Point{0, 0}));
    CToolBox& box = *view.GetToolBox();
    box.PressButton(32887);
    ToolPaletteButton* exception = box.FindButton(33045);
    EXPECT_TRUE(exception->IsPressed());
    EXPECT_FALSE(box.FindButton(32800)->IsPressed());
    EXPECT_EQ(exception->GetAlternative(), 1);
    EXPECT_EQ(exception->GetSentCommand(), 32887);
    EXPECT_TRUE(SamePixels(*exception->GetAlternativeFace(1), LoadBitmapResource(237)));
    // A command no button carries changes nothing.
    box.PressButton(4711);
    EXPECT_TRUE(exception->IsPressed());
}

TEST_F(ToolBoxTest, AClickOnAToolButtonMakesTheToolCurrentInTheView) {
    view.OnInitialUpdate();
    ASSERT_TRUE(view.CreateToolBox(&frame, pf::Point{0, 0}));
    CToolBox& box = *view.GetToolBox();
    t::Click(*box.FindButton(32801));
    EXPECT_EQ(view.GetToolCommand(), 32801);
    EXPECT_TRUE(box.FindButton(32801)->IsPressed());
    EXPECT_FALSE(box.FindButton(32800)->IsPressed());
    // The view choosing a tool presses its button.
    view.OnCmdMsg(MapView::kTextTool, nullptr);
    EXPECT_TRUE(box.FindButton(32807)->IsPressed());
    EXPECT_FALSE(box.FindButton(32801)->IsPressed());
}

TEST_F(ToolBoxTest, EachButtonsHelpHitTestNamesItsCommandsHelp) {
    ASSERT_TRUE(view.CreateToolBox(&frame, pf::Point{0, 0}));
    CToolBox& box = *view.GetToolBox();
    struct Case {
        int button;
        int command;  // the command the button sends now
    };
    for (const Case& c : {Case{32801, 32801}, Case{32802, 32802}, Case{33045, 33045}}) {
        SCOPED_TRACE(c.button);
        ToolPaletteButton* b = box.FindButton(c.button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->SendMessage(pf::wm::kHelpHitTest, 0, 0),
                  static_cast<pf::LResult>(0x10000 + b->GetSentCommand()));
        EXPECT_GT(b->GetSentCommand(), 0);
    }
    // An alternative chosen: the help of the command the button sends.
    box.PressButton(32887);
    EXPECT_EQ(box.FindButton(33045)->SendMessage(pf::wm::kHelpHitTest, 0, 0),
              static_cast<pf::LResult>(0x10000 + 32887));
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.CreateTopLevel("Box", pf::Rect{100, 100, 300, 300}, pf::ws::kVisible);
        ASSERT_TRUE(box.Create(&frame, nullptr, 0, 0, pf::ws::kChild | pf::ws::kVisible));
    }
    pf::Window frame;
    CToolBox box;
    Recorder recorder;
};

TEST_F(ButtonTest, ALatchedButtonSendsNothingOnASecondClick) {
    const ToolEntry table[] = {{32801, 166}, {32802, 156}, {-1}};
    ASSERT_TRUE(box.AddButtons(table));
    for (ToolPaletteButton* b : box.GetButtons()) b->SetCommand(&recorder, b->GetCommand());
    ToolPaletteButton& conditional = *box.FindButton(32802);
    t::Click(conditional);
    t::Click(conditional);
    EXPECT_EQ(recorder.commands, std::vector<int>{32802});
    EXPECT_FALSE(box.FindButton(32801)->IsPressed());
    // A button that does not latch never shows pressed and sends nothing.
    ToolPaletteButton& workflow = *box.FindButton(32801);
    workflow.SetLatching(0);
    t::Click(workflow);
    EXPECT_FALSE(workflow.IsPressed());
    EXPECT_EQ(recorder.commands.size(), 1u);
}

TEST_F(ButtonTest, AnAlternativeChosenFromThePopupSendsItsCommandAndKeepsItsFaces) {
    ASSERT_TRUE(box.AddButtons(CToolBox::kBuiltInTools));
    ToolPaletteButton& normal = *box.FindButton(33044);
    normal.SetCommand(&recorder, 33044);
    // The corner triangle opens the row; the button is not pressed by it.
    const pf::Rect client = normal.GetClientRect();
    t::ClickAt(normal, pf::Point{client.right - 2, client.bottom - 2});
    EXPECT_TRUE(recorder.commands.empty());
    pf::Window* row = normal.GetPopup().GetPopupWindow();
    ASSERT_NE(row, nullptr);
    const std::vector<pf::Rect> items = normal.GetPopup().ItemRects();
    ASSERT_EQ(items.size(), 3u);
    for (const pf::Rect& r : items) {
        EXPECT_EQ(r.Width(), 24);
        EXPECT_EQ(r.Height(), 24);
    }
    EXPECT_EQ(normal.GetPopup().GetItems()[0].flags, CBarOptions::kOwnerDraw);
    EXPECT_EQ(normal.GetPopup().GetItems()[2].flags, CBarOptions::kOwnerDraw | pf::kMenuBreak);
    std::filesystem::create_directories("pictures");
    EXPECT_TRUE(t::SaveImage(*row, "pictures/tool-popup.png"));
    t::ClickAt(*row, pf::Point{items[2].left + 5, 10});
    EXPECT_EQ(recorder.commands, std::vector<int>{32885});
    EXPECT_EQ(normal.GetPopup().GetPopupWindow(), nullptr);
    EXPECT_TRUE(normal.IsPressed());
    EXPECT_TRUE(SamePixels(*normal.GetAlternativeFace(2), LoadBitmapResource(232)));
    EXPECT_EQ(normal.GetSentCommand(), 32885);
    // Already down: a click elsewhere on it sends nothing, the face stays.
    t::ClickAt(normal, pf::Point{4, 4});
    EXPECT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(normal.GetAlternative(), 2);
    // Choosing the same again is forced: it is sent.
    normal.ChooseAlternative(3);
    EXPECT_EQ(recorder.commands, (std::vector<int>{32885, 32885}));
}

TEST_F(ButtonTest, TheTriangleOfAButtonWithoutAlternativesIsPartOfTheButton) {
    const ToolEntry table[] = {{32802, 156}, {-1}};
    ASSERT_TRUE(box.AddButtons(table));
    ToolPaletteButton& b = *box.GetButtons().front();
    b.SetPressed(0);
    b.SetCommand(&recorder, 32802);
    t::ClickAt(b, pf::Point{21, 21});
    EXPECT_EQ(recorder.commands, std::vector<int>{32802});
}

TEST_F(ButtonTest, TwelveComponentsGiveTenIconsAndOther) {
    std::vector<CToolBox::ComponentFace> components(12);
    for (size_t i = 0; i < components.size(); ++i) {
        components[i].face = pf::Bitmap(24, 24, false);
        components[i].text = "Component " + std::to_string(i);
        components[i].tip = "Tip " + std::to_string(i);
    }
    const std::vector<ToolEntry> table = CToolBox::ComponentTable(components);
    ASSERT_EQ(table.size(), 12u);  // ten, "Other..." and the end
    EXPECT_EQ(table[9].command, 40009);
    EXPECT_EQ(table[10].command, 40100);
    EXPECT_EQ(table[10].wide, 1);
    EXPECT_EQ(table[10].tip, "Other...");
    EXPECT_EQ(table[11].command, -1);
    ASSERT_TRUE(box.AddButtons(table.data()));
    EXPECT_EQ(box.GetButtons().size(), 11u);
    pf::Rect other = ClientRectIn(box, *box.FindButton(40100));
    EXPECT_EQ(other, (pf::Rect{2, 127, 51, 151}));  // the sixth row
    EXPECT_EQ(box.FindButton(40001)->GetTip(), "Tip 1");
    // Ten or fewer: no "Other...".
    components.resize(10);
    EXPECT_EQ(CToolBox::ComponentTable(components).size(), 11u);
}

TEST_F(ToolBoxTest, DroppingTheBoxNearTheRightEdgeMovesItThere) {
    ASSERT_TRUE(view.CreateToolBox(&frame, pf::Point{0, 0}));
    CToolBox& box = *view.GetToolBox();
    const pf::Rect tabs = frame.GetWindowRect();
    // A press on the background below the buttons.
    const pf::Point press{10, 140};
    t::MouseDown(box, press);
    pf::Point target{tabs.right - 20, tabs.top + 50};
    box.ScreenToClient(target);
    t::MouseMove(box, target);
    EXPECT_EQ(box.GetHighlight(), 2);
    t::MouseUp(box, target);
    EXPECT_EQ(box.GetSide(), 1);
    EXPECT_EQ(GetAppOptions().ToolBoxPos, 1);
    pf::Rect placed = box.GetWindowRect();
    frame.ScreenToClient(placed);
    EXPECT_EQ(placed.left, tabs.Width() - 59);
    pf::Rect map = view.GetWindowRect();
    frame.ScreenToClient(map);
    EXPECT_EQ(map.left, 0);
    // A drop in the middle leaves it where it is.
    t::MouseDown(box, press);
    pf::Point middle{tabs.left + tabs.Width() / 2, tabs.top + 50};
    box.ScreenToClient(middle);
    t::MouseMove(box, middle);
    t::MouseUp(box, middle);
    EXPECT_EQ(box.GetSide(), 1);
}

// ---------------------------------------------------------------- bitmap menu

class FaceSource : public BarOptionsSource {
public:
    pf::Size GetBitmapSize() const override { return {face.Width(), face.Height()}; }
    const pf::Bitmap* GetAlternativeFace(int) const override { return &face; }
    const pf::Bitmap* GetAlternativePressedFace(int) const override {
        return pressed.IsNull() ? nullptr : &pressed;
    }
    pf::Bitmap face;
    pf::Bitmap pressed;
};

TEST(BarOptions, ItemsAreTheFacesSizeAndTheSelectedLookSinksOnTheCheckerboard) {
    FaceSource source;
    source.face = pf::Bitmap(24, 24, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) source.face.SetPixel(x, y, 0xC0C0C0);
    source.face.SetPixel(10, 10, pf::Rgb(255, 0, 0));
    CBarOptions menu;
    menu.AppendItem(1, CBarOptions::kOwnerDraw, &source);
    pf::MeasureItemInfo measure;
    measure.itemId = 1;
    measure.itemData = reinterpret_cast<std::uintptr_t>(&source);
    menu.MeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, 24);
    EXPECT_EQ(measure.itemHeight, 24);

    auto draw = [&](bool selected) {
        std::unique_ptr<pf::DC> dc = pf::DC::CreateImage(30, 30, pf::Rgb(0, 0, 255));
        pf::DrawItemInfo info;
        info.itemId = 1;
        info.itemState = selected ? pf::ods::kSelected : 0;
        info.dc = dc.get();
        info.rcItem = pf::Rect{0, 0, 24, 24};
        info.itemData = reinterpret_cast<std::uintptr_t>(&source);
        menu.DrawItem(&info);
        return dc;
    };
    std::unique_ptr<pf::DC> normal = draw(false);
    EXPECT_EQ(normal->GetPixel(10, 10), pf::Rgb(255, 0, 0));
    EXPECT_EQ(normal->GetPixel(5, 5), 0xC0C0C0u);
    EXPECT_EQ(normal->GetPixel(0, 5), pf::Rgb(255, 255, 255));  // raised edge
    std::unique_ptr<pf::DC> selected = draw(true);
    EXPECT_EQ(selected->GetPixel(11, 11), pf::Rgb(255, 0, 0));  // one pixel down and right
    // The face's light grey lets the checkerboard through: white and grey.
    const pf::ColorRef a = selected->GetPixel(5, 5), b = selected->GetPixel(6, 5);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a == pf::Rgb(255, 255, 255) || b == pf::Rgb(255, 255, 255));
    // With a pressed face of its own: that face unchanged, no edges.
    source.pressed = pf::Bitmap(24, 24, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) source.pressed.SetPixel(x, y, pf::Rgb(0, 128, 0));
    std::unique_ptr<pf::DC> own = draw(true);
    EXPECT_EQ(own->GetPixel(0, 0), pf::Rgb(0, 128, 0));
    EXPECT_EQ(own->GetPixel(23, 23), pf::Rgb(0, 128, 0));
}

}  // namespace

namespace {

// A component whose bitmap is smaller than its button (the sample
// component's is 16 by 15) still gets a whole button: light grey with the
// raised edge all round and its picture in the middle, nothing unpainted.
TEST_F(ButtonTest, ASmallComponentBitmapFillsAWholeButton) {
    std::vector<CToolBox::ComponentFace> components(1);
    components[0].face = pf::Bitmap(16, 15, false);
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 16; ++x) components[0].face.SetPixel(x, y, pf::Rgb(0, 0, 128));
    const std::vector<ToolEntry> table = CToolBox::ComponentTable(components);
    ASSERT_TRUE(box.AddButtons(table.data()));
    ToolPaletteButton* button = box.FindButton(40000);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetBitmapSize().cx, 24);
    EXPECT_EQ(button->GetBitmapSize().cy, 24);
    button->SetPressed(0);  // the first button of a box starts pressed
    std::vector<pf::ColorRef> px;
    int w = 0, h = 0;
    ASSERT_TRUE(t::RenderPixels(*button, px, w, h));
    t::SaveImage(*button, "pictures/small-component-button.png");
    ASSERT_EQ(w, 24);
    ASSERT_EQ(h, 24);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y * w + x)]; };
    int unpainted = 0, picture = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The raised look's white edge is its top row and left column;
            // its last row and column are the box's own ground.
            const bool inside = x > 0 && y > 0 && x < w - 1 && y < h - 1;
            if (at(x, y) == pf::Rgb(255, 255, 255) && inside) ++unpainted;
            if (at(x, y) == pf::Rgb(0, 0, 128)) ++picture;
        }
    EXPECT_EQ(unpainted, 0) << "white inside the button beside its picture";
    EXPECT_EQ(picture, 16 * 15);
    EXPECT_EQ(at(12, 12), pf::Rgb(0, 0, 128)) << "the picture is in the middle";
    EXPECT_EQ(at(20, 20), 0xC0C0C0u) << "the button's grey round the picture";
    EXPECT_EQ(at(22, 10), 0x808080u) << "the raised edge on the right";
}

}  // namespace
