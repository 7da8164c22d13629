// Toolbars, the status bar and the toolbar layout of a main frame, headless.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/BarState.h"
#include "platform/CmdTarget.h"
#include "platform/MdiFrame.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/StatusBar.h"
#include "platform/ToolBar.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace {

// Both frame classes below answer kRan themselves, so it doesn't reach the base MdiFrame. Any
// other id, except kDisabled in BarFrame, goes on to the base.
constexpr int kRan = 40001, kDisabled = 40002;

// A null ui means the command is being run; a non-null ui only asks for its state.
class BarFrame : public pf::MdiFrame {
public:
    int ran = 0;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override {
        if (id == kRan) {
            // State queries leave the count alone, so ran tells how often the command was really
            // carried out.
            if (ui == nullptr) ++ran;
            return true;
        }
        if (id == kDisabled) {
            // A run of this command is still reported as handled, so a refused click comes from
            // the button's state and not from this return value.
            if (ui != nullptr) ui->Enable(false);
            return true;
        }
        return pf::MdiFrame::OnCmdMsg(id, ui);
    }
};

class Bars : public testing::Test {
protected:
    void SetUp() override {
        pf::Menu menu;
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a
        // created frame.
        ASSERT_TRUE(frame.CreateFrame("Bars", menu, pf::ws::kCaption, nullptr));
    }
    // Two bars from the Standard strip (17 pictures).
    std::unique_ptr<pf::ToolBar> MakeBar(int id) {
        // The checks here are EXPECT because ASSERT returns without a value and can't be used in a
        // function that returns one. A bar is handed back even when a step failed.
        auto bar = std::make_unique<pf::ToolBar>();
        EXPECT_TRUE(bar->Create(frame, id));
        // A 0 in the list is a separator and takes up an index like a button: kRan is 0, the
        // separator 1 and kDisabled 2.
        EXPECT_TRUE(bar->LoadToolBar(300, {kRan, 0, kDisabled}));
        return bar;
    }
    pftest::TempFolder folder;
    BarFrame frame;
};

TEST_F(Bars, AButtonRunsItsCommandOnlyWhileItsHandlerLeavesItEnabled) {
    auto bar = MakeBar(123);
    // Asks the frame for the state of the commands, which is where kDisabled gets turned off.
    bar->UpdateButtons();
    EXPECT_TRUE(bar->IsButtonEnabled(0));
    EXPECT_FALSE(bar->IsButtonEnabled(1));  // a separator
    EXPECT_FALSE(bar->IsButtonEnabled(2));
    EXPECT_TRUE(bar->ClickButton(0));
    EXPECT_FALSE(bar->ClickButton(2));
    // One accepted click gives 1; the state queries and the refused click on button 2 add nothing.
    EXPECT_EQ(frame.ran, 1);
    EXPECT_FALSE(bar->GetButtonImage(0).IsNull());
    EXPECT_TRUE(bar->GetButtonImage(1).IsNull());
}

// A frame whose menu and bar both show kRan, noting the update pass each
// ask came in.
class PassFrame : public pf::MdiFrame {
public:
    std::vector<uint64_t> passes;
    // Borrowed, not owned. It stays null until the bar is loaded, and the test clears it again
    // before the bar is destroyed.
    pf::ToolBar* bar = nullptr;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override {
        if (id == kRan) {
            if (ui != nullptr) passes.push_back(ui->Pass());
            return true;
        }
        return pf::MdiFrame::OnCmdMsg(id, ui);
    }
    // Reached from within UpdateMenuItems, which is how the button's ask can share the menu item's
    // pass.
    void OnUpdateBars() override {
        if (bar != nullptr) bar->UpdateButtons();
    }
};

TEST(BarPasses, TheMenuAndTheBarsOfOneUpdateAreAskedInOnePassAndEachUpdateInANewOne) {
    pftest::TempFolder folder;
    pf::Menu menu;
    pf::MenuItem popup{"&Edit", 0, false, pf::kMenuPopup, {}};
    // The child goes in before the popup is added, because push_back copies the popup as it is at
    // that moment.
    popup.items.push_back(pf::MenuItem{"&Run", kRan, false, 0, {}});
    menu.items.push_back(popup);
    PassFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Passes", menu, pf::ws::kCaption, nullptr));
    pf::ToolBar bar;
    ASSERT_TRUE(bar.Create(frame, 123));
    ASSERT_TRUE(bar.LoadToolBar(300, {kRan}));
    frame.bar = &bar;
    // Drops any asks made while creating and loading, so the sizes checked below count from here:
    // 2, 4, 5, then 6.
    frame.passes.clear();
    frame.UpdateMenuItems();
    ASSERT_EQ(frame.passes.size(), 2u);  // the menu item, then the button
    EXPECT_NE(frame.passes[0], 0u);
    EXPECT_EQ(frame.passes[1], frame.passes[0]);
    EXPECT_EQ(frame.CurrentUpdatePass(), 0u);  // none outside the update
    frame.UpdateMenuItems();
    ASSERT_EQ(frame.passes.size(), 4u);
    EXPECT_EQ(frame.passes[3], frame.passes[2]);
    EXPECT_NE(frame.passes[2], frame.passes[0]);
    // The bar alone gets a pass of its own; a command run is asked alone.
    bar.UpdateButtons();
    ASSERT_EQ(frame.passes.size(), 5u);
    EXPECT_NE(frame.passes[4], 0u);
    EXPECT_NE(frame.passes[4], frame.passes[2]);
    // Running by id first asks for the state, which adds the sixth entry. It carries pass 0, the
    // same value CurrentUpdatePass gives outside an update.
    EXPECT_TRUE(frame.ExecuteCommand(kRan));
    ASSERT_EQ(frame.passes.size(), 6u);
    EXPECT_EQ(frame.passes[5], 0u);
    // Locals die in reverse order, so the bar goes before the frame and must not stay reachable
    // from it.
    frame.bar = nullptr;
}

TEST_F(Bars, AStripWithTooFewPicturesIsRefused) {
    pf::ToolBar bar;
    ASSERT_TRUE(bar.Create(frame, 124));
    // None of the eight commands is a separator, so eight pictures would be needed.
    EXPECT_FALSE(bar.LoadToolBar(303, std::vector<int>(8, kRan)));  // 7 pictures
    EXPECT_FALSE(bar.LoadToolBar(99999, {kRan}));
}

TEST_F(Bars, TheLayoutComesBackAndAHiddenBarStaysHidden) {
    const std::string file = folder.File("bars.ini");
    {
        // These bars live only in this block. The ones made afterwards start afresh, so whatever
        // state they show must have come from the file.
        auto a = MakeBar(123);
        auto b = MakeBar(124);
        auto c = MakeBar(125);
        b->Float(pf::Point{30, 40});
        c->Dock(pf::DockSide::kLeft);
        c->Show(false);
        ASSERT_TRUE(pf::SaveBarState({a.get(), b.get(), c.get()}, "Layout", file));
    }
    // The section name is the layout name with "-Summary" added, and the count covers all three
    // saved bars.
    EXPECT_EQ(pf::GetProfileInt("Layout-Summary", "Bars", 0, file), 3);
    // Saved as 123, 124, 125 but loaded as 125, 124, 126: a bar has to be matched by its id, not
    // by its position.
    auto c = MakeBar(125);
    auto b = MakeBar(124);
    auto other = MakeBar(126);  // no section of its own: left as it is
    std::vector<bool> placed;
    // The result counts the bars placed, and the flags follow the order of the list passed in, not
    // the order saved.
    EXPECT_EQ(pf::LoadBarState({c.get(), b.get(), other.get()}, "Layout", file, &placed), 2);
    EXPECT_EQ(placed, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(b->IsFloating());
    EXPECT_EQ(b->GetFloatPoint().x, 30);
    EXPECT_EQ(b->GetFloatPoint().y, 40);
    EXPECT_FALSE(c->IsVisible());
    // The dock side is kept even though the bar was hidden when saved.
    EXPECT_EQ(c->GetDockSide(), pf::DockSide::kLeft);
    EXPECT_TRUE(other->IsVisible());
    EXPECT_FALSE(other->IsFloating());
}

TEST_F(Bars, ADamagedLayoutPlacesNothingItCannotRead) {
    const std::string file = folder.Write("bars.ini",
                                          "[Layout-Summary]\nBars=99999999\n"
                                          "[Layout-Bar0]\nBarID=123\nFloating=0\nSide=77\n");
    auto a = MakeBar(123);
    // The one section names bar 123, so it counts as placed despite the huge bar count. Side=77 is
    // not taken over: the bar is at the top, and visible.
    EXPECT_EQ(pf::LoadBarState({a.get()}, "Layout", file), 1);
    EXPECT_EQ(a->GetDockSide(), pf::DockSide::kTop);
    EXPECT_TRUE(a->IsVisible());
}

// What a user sees of a bar: its buttons and separators in order, their
// tips, and its picture.
struct BarSeen {
    std::vector<std::string> items;  // "-" for a separator
    // Stays null when the bar is not visible.
    QImage picture;
    bool visible = false;
};

// Looks beneath the platform classes at the toolkit's own widget, found by object name, such as
// "bar130" for id 130. If there is none, the result is empty and not visible.
BarSeen SeeBar(pf::MdiFrame& frame, int id) {
    BarSeen seen;
    auto* window = qobject_cast<QMainWindow*>(pf::WidgetOf(&frame));
    QToolBar* bar =
        window != nullptr ? window->findChild<QToolBar*>(QString("bar%1").arg(id)) : nullptr;
    if (bar == nullptr) return seen;
    // Lets pending show and layout events run first, so that the bar is read in its settled state.
    QApplication::processEvents();
    for (QAction* a : bar->actions())
        seen.items.push_back(a->isSeparator() ? "-" : a->toolTip().toStdString());
    // Qt reports a widget as visible only when its ancestors are too, so the frame must have been
    // shown before.
    seen.visible = bar->isVisible();
    if (seen.visible) seen.picture = bar->grab().toImage();
    return seen;
}

// A bar loaded while hidden makes its buttons when it is first shown, however
// it is shown; it must then look as a bar loaded while shown does.
TEST(BarsLoadedHidden, ABarShownLaterLooksAsOneLoadedShown) {
    const std::vector<int> commands = {kRan, 0, kDisabled, kRan, 0, kRan};
    struct Way {
        const char* name;
        std::function<void(pf::MdiFrame&, pf::ToolBar&)> show;
    };
    const std::vector<Way> ways = {
        {"Show", [](pf::MdiFrame&, pf::ToolBar& b) { b.Show(true); }},
        {"Dock left, then Show",
         [](pf::MdiFrame&, pf::ToolBar& b) {
             b.Dock(pf::DockSide::kLeft);
             b.Show(true);
         }},
        {"Float, then Show",
         [](pf::MdiFrame&, pf::ToolBar& b) {
             b.Float(pf::Point{40, 60});
             b.Show(true);
         }},
        {"shown straight through the toolkit",
         [](pf::MdiFrame& f, pf::ToolBar&) {
             // Bypasses pf::ToolBar::Show, so the buttons can't depend on that call to be made.
             pf::WidgetOf(&f)->findChild<QToolBar*>("bar130")->setVisible(true);
         }},
    };
    // A bar never shown nor hidden on purpose shows with its frame.
    {
        BarFrame frame;
        pf::Menu menu;
        ASSERT_TRUE(frame.CreateFrame("Bars", menu, pf::ws::kCaption, nullptr));
        pf::ToolBar bar;
        ASSERT_TRUE(bar.Create(frame, 130));
        ASSERT_TRUE(bar.LoadToolBar(300, commands));
        // Here the frame is shown after the bar is loaded, the reverse of the order in make below.
        frame.ShowWindow(pf::sw::kShow);
        const BarSeen seen = SeeBar(frame, 130);
        EXPECT_TRUE(seen.visible);
        EXPECT_EQ(seen.items.size(), commands.size())
            << "a bar shown with its frame has no buttons";
    }
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Both bars are hidden at some point and then shown the same way. They differ only in
        // whether the loading came before or after the hiding.
        const auto make = [&](BarFrame& frame, bool hiddenFirst) {
            pf::Menu menu;
            EXPECT_TRUE(frame.CreateFrame("Bars", menu, pf::ws::kCaption, nullptr));
            frame.ShowWindow(pf::sw::kShow);
            auto bar = std::make_unique<pf::ToolBar>();
            EXPECT_TRUE(bar->Create(frame, 130));
            if (hiddenFirst) bar->Show(false);
            EXPECT_TRUE(bar->LoadToolBar(300, commands));
            bar->UpdateButtons();
            if (!hiddenFirst) bar->Show(false);
            way.show(frame, *bar);
            return bar;
        };
        BarFrame shownFrame, hiddenFrame;
        auto shown = make(shownFrame, false);
        auto hidden = make(hiddenFrame, true);
        const BarSeen a = SeeBar(shownFrame, 130), b = SeeBar(hiddenFrame, 130);
        // Checked against the command list first, since two bars without buttons would also
        // compare equal.
        ASSERT_EQ(a.items.size(), commands.size());
        EXPECT_EQ(a.items, b.items);
        EXPECT_TRUE(a.visible);
        EXPECT_EQ(a.visible, b.visible);
        // Two null images compare equal, so the comparison below means something only if there is
        // a picture.
        EXPECT_FALSE(b.picture.isNull());
        EXPECT_TRUE(a.picture == b.picture) << "the bar shown later looks different";
        EXPECT_EQ(hidden->IsButtonEnabled(2), shown->IsButtonEnabled(2));
        EXPECT_EQ(hidden->GetButtonTip(3), shown->GetButtonTip(3));
    }
}

// The frame's first menu goes on its bar only when it is needed: it must be
// there whichever way it is first needed, and a menu put on the frame before
// then is the only one the bar shows.
TEST(FrameMenuBar, TheFirstMenuIsOnTheBarWheneverItIsFirstNeeded) {
    pf::Menu first;
    pf::MenuItem file;
    file.text = "&File";
    file.flags = pf::kMenuPopup;
    pf::MenuItem run;
    // The part after the tab is the key: it is expected to become the action's shortcut while also
    // staying in its text.
    run.text = "&Run\tCtrl+R";
    run.id = kRan;
    file.items.push_back(run);
    first.items.push_back(file);
    // A copy, so the changes below leave the first menu as it was.
    pf::Menu other = first;
    other.items[0].text = "&Other";
    other.items[0].items[0].id = kDisabled;

    // The bar's menus and their items, as "Menu>Item[key]".
    const auto bar = [](pf::MdiFrame& frame) {
        std::vector<std::string> seen;
        // Reads the toolkit's widgets only. Asking the frame for an item's state is itself one of
        // the ways of needing the menu, and would hide a step that failed to put it there.
        auto* window = qobject_cast<QMainWindow*>(pf::WidgetOf(&frame));
        for (QAction* top : window->menuBar()->actions()) {
            if (top->menu() == nullptr) continue;
            for (QAction* item : top->menu()->actions()) {
                seen.push_back(top->text().toStdString() + ">" + item->text().toStdString() + "[" +
                               item->shortcut().toString().toStdString() + "]");
            }
        }
        return seen;
    };
    const std::vector<std::string> firstSeen = {"&File>&Run\tCtrl+R[Ctrl+R]"};
    struct Case {
        const char* name;
        std::function<void(BarFrame&)> step;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"shown", [](BarFrame& f) { f.ShowWindow(pf::sw::kShow); }, firstSeen},
        {"shown maximised", [](BarFrame& f) { f.ShowWindow(pf::sw::kShowMaximized); }, firstSeen},
        {"asked for an item's state",
         [](BarFrame& f) { EXPECT_TRUE(f.GetMenuItemState(kRan).exists); }, firstSeen},
        {"given the same menu again, then shown",
         [&](BarFrame& f) {
             // The expected list has a single entry, so the same menu must not end up on the bar
             // twice.
             f.SetMenu(&first);
             f.ShowWindow(pf::sw::kShow);
         },
         firstSeen},
        {"its items updated", [](BarFrame& f) { f.UpdateMenuItems(); }, firstSeen},
        {"given another menu, then shown",
         [&](BarFrame& f) {
             // Set before anything needed the first menu, so no "&File" entry may appear.
             f.SetMenu(&other);
             f.ShowWindow(pf::sw::kShow);
         },
         {"&Other>&Run\tCtrl+R[Ctrl+R]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new frame, because a menu can be needed for the first time only once.
        BarFrame frame;
        ASSERT_TRUE(frame.CreateFrame("Menus", first, pf::ws::kCaption, nullptr));
        c.step(frame);
        EXPECT_EQ(bar(frame), c.expected);
    }
}

TEST_F(Bars, TheStatusBarKeepsItsPanesByIndicator) {
    pf::StatusBar status;
    ASSERT_TRUE(status.Create(frame, 59393));
    ASSERT_TRUE(status.SetIndicators({0, 59143}));
    EXPECT_EQ(status.GetPaneCount(), 2);
    EXPECT_EQ(status.CommandToIndex(59143), 1);
    // An id without a pane gives -1.
    EXPECT_EQ(status.CommandToIndex(1), -1);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    EXPECT_TRUE(status.SetPaneText(1, "3 days"));
    EXPECT_EQ(status.GetPaneText(1), "3 days");
    // With two panes the last index is 1, so 2 is just past the end and is refused.
    EXPECT_FALSE(status.SetPaneText(2, "x"));
}

}  // namespace
