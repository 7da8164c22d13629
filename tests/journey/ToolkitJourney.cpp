// What the display hands the program, as a user meets it: right-clicks in
// fields, tips over buttons and rows, F1 on a highlighted menu item, the
// keys of sheets and dialogs, and the place and input of the windows a
// dialog opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/journey/Journey.h"

using journey::Session;

namespace {

// Where the program's parts sit in its first window (1024 x 768 at the
// screen's top-left corner, the map window maximised in it).
constexpr int kTabY = 61;
constexpr int kMapTab = 50, kDataTab = 150, kScriptsTab = 250, kProtocolTab = 351, kFieldsTab = 450;
constexpr int kWorkflowTool[] = {20, 115};
constexpr int kConditionalTool[] = {45, 115};
constexpr int kLinkTool[] = {20, 140};
constexpr int kFreeMap[] = {900, 600};

// The help topic a help box names ("0x1E100" of "context 123136 (0x1E100)").
std::string Hex(unsigned context) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", context);
    return text;
}

// F1 where the keys are now: the help box that comes (no help viewer is
// installed, so the box names the topic that was asked for); its text, and
// the box closed again. "" when no box came.
std::string HelpBoxAfterF1(Session& s) {
    const size_t before = s.WindowTitles().size();
    s.Key("F1");
    s.Settle(600);
    if (s.WindowTitles().size() <= before) return {};
    const std::string text = s.MessageText();
    s.Key("Return");
    s.Settle();
    return text;
}

// A workflow and a conditional on the map, linked.
void PlaceLinkedNodes(Session& s) {
    s.Click(kWorkflowTool[0], kWorkflowTool[1]);
    s.Click(250, 250);
    s.Click(kConditionalTool[0], kConditionalTool[1]);
    s.Click(700, 250);
    s.Settle();
    s.Click(kLinkTool[0], kLinkTool[1]);
    s.Drag(271, 250, 680, 250);
    s.Settle();
    s.Click(kFreeMap[0], kFreeMap[1]);
    s.Settle();
}

struct MenuCase {
    const char* name;
    std::function<void(Session&)> open;  // opens the menu
    const char* keys;                    // then highlight the item (Up: the last)
    unsigned context;                    // 0x10000 + the item's command
};

}  // namespace

// F1 on a highlighted item of any menu, the bar's and every right-button
// menu, asks for the help of the item's command: the help box names
// 0x10000 + the command, not the page's topic.
TEST(MenuHelp, F1OnAHighlightedItemNamesItsCommandsHelp) {
    const auto rightClick = [](int tab) {
        return [tab](Session& s) {
            s.Click(tab, kTabY);
            s.Settle(600);
            s.Click(600, 400, 3);
            s.Settle(600);
        };
    };
    const MenuCase cases[] = {
        {"file-new",
         [](Session& s) {
             s.Click(35, 8);
             s.Settle();
         },
         "Down", 0x10000 + 57600},
        {"tools-pointer",
         [](Session& s) {
             s.Click(196, 8);
             s.Settle();
         },
         "Down", 0x10000 + 32800},
        {"map-cancel",
         [](Session& s) {
             s.Click(kFreeMap[0], kFreeMap[1], 3);
             s.Settle(600);
         },
         "Up", 0x10000 + 32873},
        {"data-cancel", rightClick(kDataTab), "Up", 0x10000 + 33008},
        {"protocol-replace", rightClick(kProtocolTab), "Up", 0x10000 + 57641},
        {"fields-cancel", rightClick(kFieldsTab), "Up", 0x10000 + 32989},
    };
    Session s;
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.Click(kMapTab, kTabY);
        s.Settle();
        c.open(s);
        s.Key(c.keys);
        s.Settle();
        s.Screenshot(std::string(c.name) + "-menu");
        const std::string box = HelpBoxAfterF1(s);
        EXPECT_NE(box.find("(" + Hex(c.context) + ")"), std::string::npos)
            << "the help box names another topic (" << c.name << "-menu.png in " << s.Dir()
            << "):\n"
            << box;
        // Whatever happened, no menu stays open for the next case.
        s.Key("Escape");
        s.Settle();
    }
}

// A right-click in a field with a menu of its own shows that menu, not the
// toolkit's edit menu: the Scripts page's editor.
TEST(FieldMenus, ARightClickInTheScriptEditorShowsTheScriptsMenu) {
    Session s;
    s.Click(kScriptsTab, kTabY);
    s.Settle(800);
    s.Click(600, 400, 3);
    s.Settle(600);
    s.Key("Up");
    s.Settle();
    s.Screenshot("editor-menu");
    const std::string box = HelpBoxAfterF1(s);
    EXPECT_NE(box.find("(" + Hex(0x10000 + 32994) + ")"), std::string::npos)
        << "not the Scripts menu (editor-menu.png in " << s.Dir() << "):\n"
        << box;
}
