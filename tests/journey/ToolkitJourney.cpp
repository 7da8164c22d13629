// What the display hands the program, as a user meets it: right-clicks in
// fields, tips over buttons and rows, F1 on a highlighted menu item, the
// keys of sheets and dialogs, and the place and input of the windows a
// dialog opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/journey/Journey.h"

using journey::Differences;
using journey::Image;
using journey::Rect;
using journey::Session;
using journey::kTabY;

namespace {

// Where the program's parts sit in its first window (1024 x 768 at the
// screen's top-left corner, the map window maximised in it).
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

// A conditional with a link down to a workflow; the link's sheet (its
// General page has the condition and its Edit button).
Rect OpenTargetLinkSheet(Session& s) {
  s.Click(kConditionalTool[0], kConditionalTool[1]);
  s.Click(500, 250);
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(500, 500);
  s.Settle();
  s.Click(kLinkTool[0], kLinkTool[1]);
  s.Move(500, 230);
  s.Move(500, 268);
  s.Settle();
  s.Drag(500, 268, 500, 482);
  s.Settle();
  s.Click(kFreeMap[0], kFreeMap[1]);
  s.Settle();
  s.DoubleClick(500, 380);
  EXPECT_TRUE(s.WaitForWindow("Target Link Properties")) << s.Log();
  s.Settle(600);
  return s.WindowRect("Target Link Properties");
}

// The expression editor of the link's condition (its Edit... button).
Rect OpenExpressionEditor(Session& s) {
  const Rect sheet = OpenTargetLinkSheet(s);
  s.Click(sheet.x + 260, sheet.y + 260);
  EXPECT_TRUE(s.WaitForWindow("Expression Editor")) << s.Log();
  s.Settle(600);
  return s.WindowRect("Expression Editor");
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The workflow's sheet (a workflow placed on the map, double-clicked).
Rect OpenWorkflowSheet(Session& s) {
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(250, 250);
  s.Settle();
  s.DoubleClick(250, 240);
  EXPECT_TRUE(s.WaitForWindow("Workflow Definition")) << s.Log();
  s.Settle(600);
  return s.WindowRect("Workflow Definition");
}

// The status bar's message pane (the bottom line of the main window).
constexpr Rect kMessagePane{2, 748, 840, 18};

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
        {"data-cancel", rightClick(journey::kDataTabX), "Up", 0x10000 + 33008},
        {"protocol-replace", rightClick(journey::kProtocolTabX), "Up", 0x10000 + 57641},
        {"fields-cancel", rightClick(journey::kFieldsTabX), "Up", 0x10000 + 32989},
    };
    Session s;
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.Click(journey::kMapTabX, kTabY);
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
// toolkit's edit menu: the Scripts page's editor, by the mouse and by
// Shift+F10 at the caret.
TEST(FieldMenus, TheScriptEditorShowsTheScriptsMenuByMouseAndKey) {
  Session s;
  s.Click(journey::kScriptsTabX, kTabY);
  s.Settle(800);
  const struct {
    const char* name;
    std::function<void()> open;
  } ways[] = {
      {"right-click", [&] { s.Click(600, 400, 3); }},
      {"shift-f10",
       [&] {
         s.Click(600, 150);
         s.Key("shift+F10");
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.open();
    s.Settle(600);
    s.Key("Up");
    s.Settle();
    s.Screenshot(std::string("editor-menu-") + way.name);
    const std::string box = HelpBoxAfterF1(s);
    EXPECT_NE(box.find("(" + Hex(0x10000 + 32994) + ")"), std::string::npos)
        << "not the Scripts menu (editor-menu-" << way.name << ".png in " << s.Dir() << "):\n"
        << box;
    s.Key("Escape");
    s.Settle();
  }
}

// The pointer resting on a button with a tip shows the tip (read from the
// window tree: the tip's window carries its text), and a tool box button
// also shows its command's prompt in the status bar, as a toolbar's do.
TEST(Tips, TheToolBoxButtonsShowTheirTipAndPrompt) {
  Session s;
  s.Move(600, 400);
  s.Settle();
  const Image ready = s.Screenshot("ready");
  s.Move(kWorkflowTool[0] - 2, kWorkflowTool[1]);
  s.Move(kWorkflowTool[0], kWorkflowTool[1]);
  EXPECT_TRUE(s.WaitForWindow("Workflow", 4000)) << "no tip over the Workflow tool";
  const Image over = s.Screenshot("over-workflow-tool");
  EXPECT_GT(Differences(ready, over, kMessagePane), 20)
      << "the status bar still says Ready (over-workflow-tool.png in " << s.Dir() << ")";
  s.Move(600, 400);
  s.Settle();
  EXPECT_TRUE(s.WaitWindowGone("Workflow", 4000)) << "the tip stays";
  EXPECT_LT(Differences(ready, s.Screenshot("away"), kMessagePane), 5)
      << "the status bar is not back to Ready";
}

// In the expression editor: the operators' tips, the field's own right-button
// menu, and the Script Assistant it opens, which takes the mouse and stands
// beside the editor, clear of its buttons.
TEST(ExpressionEditor, TipsFieldMenuAndAnAssistantThatTakesInput) {
  Session s;
  const Rect editor = OpenExpressionEditor(s);
  ASSERT_GT(editor.w, 0);
  // The "+" button, then "and": each shows its own tip.
  s.Move(editor.x + 103, editor.y + 78);
  EXPECT_TRUE(s.WaitForWindow("Add and concatenate", 4000))
      << "no tip over +; windows: " << s.WindowTitles().size();
  s.Screenshot("tip-plus");
  s.Move(editor.x + 40, editor.y + 78);
  EXPECT_TRUE(s.WaitWindowGone("Add and concatenate", 4000));

  // The field's right-button menu is the Assist menu: its last item is
  // Protocol... (33023).
  s.Click(editor.x + 180, editor.y + 36, 3);
  s.Settle(600);
  s.Key("Up");
  s.Settle();
  s.Screenshot("field-menu");
  const std::string box = HelpBoxAfterF1(s);
  EXPECT_NE(box.find("(" + Hex(0x10000 + 33023) + ")"), std::string::npos)
      << "not the Assist menu (field-menu.png in " << s.Dir() << "):\n"
      << box;
  s.Key("Escape");
  s.Settle();

  // Assist...: the Assistant opens beside the editor and its tabs answer.
  s.Click(editor.x + 319, editor.y + 114);
  ASSERT_TRUE(s.WaitForWindow("Script Assistant")) << s.Log();
  s.Settle(800);
  const Rect assistant = s.WindowRect("Script Assistant");
  const Image objects = s.Screenshot("assistant");
  EXPECT_FALSE(Overlap(assistant, editor))
      << "the Assistant covers the editor's buttons (assistant.png in " << s.Dir() << ")";
  // The pointer resting on a row of the Assistant's tree (its first
  // object) shows the row's tip: a window of its own that was not there.
  const std::vector<std::string> before = s.WindowTitles();
  s.Move(assistant.x + 62, assistant.y + 44);
  s.Move(assistant.x + 66, assistant.y + 44);
  bool tip = false;
  for (int tries = 0; tries < 20 && !tip; ++tries) {
    s.Settle(200);
    for (const std::string& t : s.WindowTitles()) {
      if (std::find(before.begin(), before.end(), t) == before.end()) tip = true;
    }
  }
  s.Screenshot("row-tip");
  EXPECT_TRUE(tip) << "no tip over the tree's first object (row-tip.png in " << s.Dir() << ")";
  s.Click(assistant.x + 95, assistant.y + 12);  // the Methods tab
  s.Settle(800);
  const Image methods = s.Screenshot("assistant-methods");
  EXPECT_GT(Differences(objects, methods, Rect{assistant.x, assistant.y, assistant.w, assistant.h}),
            200)
      << "a click on the Methods tab did nothing (assistant-methods.png in " << s.Dir() << ")";
}

// In the Conditions of Satisfaction / Notes dialog's field (which wants
// Return for its lines) Ctrl+Tab types a tab and Tab goes on to OK, where
// Return confirms the dialog.
TEST(DialogKeys, TheNotesFieldTakesCtrlKeysAndReturnConfirms) {
  Session s;
  const Rect sheet = OpenWorkflowSheet(s);
  ASSERT_GT(sheet.w, 0);
  const auto openNotes = [&] {
    s.Click(sheet.x + 290, sheet.y + 153);  // Notes...
    EXPECT_TRUE(s.WaitForWindow("Notes")) << s.Log();
    s.Settle(600);
  };
  openNotes();
  s.Type("one");
  s.Key("Return");
  s.Type("two");
  s.Key("ctrl+Tab");
  s.Type("three");
  s.Screenshot("notes-typed");
  s.Key("Tab");
  s.Key("Return");
  EXPECT_TRUE(s.WaitWindowGone("Notes", 4000)) << "Return did not confirm the dialog";
  s.Settle();
  openNotes();
  s.Key("ctrl+a");
  s.Key("ctrl+c");
  s.Settle();
  EXPECT_EQ(s.Clipboard(), "one\ntwo\tthree");
  s.Key("Escape");
  EXPECT_TRUE(s.WaitWindowGone("Notes", 4000));
}

// A description field whose Enter presses the sheet's default button (the
// process's Policy Document) still starts a new line on Ctrl+Enter.
TEST(DialogKeys, CtrlEnterStartsALineInADescriptionField) {
  Session s;
  s.Click(kFreeMap[0], kFreeMap[1], 3);
  s.Settle(600);
  s.Key("y");  // Polic&y Document...
  ASSERT_TRUE(s.WaitForWindow("Business Process Definition")) << s.Log();
  s.Settle(600);
  s.Type("first");
  s.Key("ctrl+Return");
  s.Type("second");
  s.Screenshot("description");
  s.Key("ctrl+a");
  s.Key("ctrl+c");
  s.Settle();
  EXPECT_EQ(s.Clipboard(), "first\nsecond");
  s.Key("Return");
  EXPECT_TRUE(s.WaitWindowGone("Business Process Definition", 4000)) << "Return did not press OK";
}

// The pages of a property sheet by keyboard: Ctrl+Tab and Ctrl+PgDn go on,
// Ctrl+Shift+Tab and Ctrl+PgUp back, and Tab reaches the tab strip. F1 names
// the page shown (each page has its own help).
TEST(DialogKeys, ThePagesOfASheetAreReachedByKeys) {
  Session s;
  OpenWorkflowSheet(s);
  const std::string general = HelpBoxAfterF1(s);
  ASSERT_NE(general.find("Topic:"), std::string::npos) << general;
  const auto topic = [](const std::string& box) { return box.substr(box.find("Topic:")); };
  s.Key("ctrl+Tab");
  s.Settle();
  s.Screenshot("ctrl-tab");
  const std::string second = HelpBoxAfterF1(s);
  EXPECT_NE(topic(second), topic(general)) << "Ctrl+Tab did not change the page";
  s.Key("ctrl+Next");
  s.Settle();
  const std::string third = HelpBoxAfterF1(s);
  EXPECT_NE(topic(third), topic(second)) << "Ctrl+PgDn did not change the page";
  s.Key("ctrl+Prior");
  s.Settle();
  EXPECT_EQ(topic(HelpBoxAfterF1(s)), topic(second)) << "Ctrl+PgUp did not go back";
  s.Key("ctrl+shift+Tab");
  s.Settle();
  EXPECT_EQ(topic(HelpBoxAfterF1(s)), topic(general)) << "Ctrl+Shift+Tab did not go back";
  // Tab from the last control of the page comes to the tab strip, where the
  // arrow keys change the page.
  bool onTabs = false;
  for (int i = 0; i < 30 && !onTabs; ++i) {
    s.Key("Tab");
    s.Key("Right");
    s.Settle(200);
    onTabs = topic(HelpBoxAfterF1(s)) != topic(general);
  }
  s.Screenshot("tab-strip");
  EXPECT_TRUE(onTabs) << "Tab never reached the tab strip (tab-strip.png in " << s.Dir() << ")";
}

// Ctrl+W is the map's Expand to Window: no key of the window frame closes
// the map window, and with a collapsed group selected the group opens in a
// window of its own.
TEST(MapKeys, CtrlWIsExpandToWindow) {
  Session s;
  s.Settle();
  const std::string title = s.ActiveWindowTitle();
  s.Click(kFreeMap[0], kFreeMap[1]);
  s.Key("ctrl+w");
  s.Settle(800);
  s.Screenshot("after-ctrl-w");
  EXPECT_EQ(s.ActiveWindowTitle(), title);
  const Image shot = s.Screenshot("map-still-there");
  // The tool box still stands at the map's left edge.
  EXPECT_GT(shot.Count(5, 80, 50, 120, [](int r, int g, int b) { return r + g + b < 300; }), 50)
      << "the map window closed (map-still-there.png in " << s.Dir() << ")";

  // A workflow and the primary workflow grouped, the group collapsed.
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(250, 250);
  s.Settle();
  s.Drag(180, 190, 540, 330);
  s.Settle();
  s.Key("ctrl+g");
  s.Settle();
  s.Key("shift+KP_Subtract");
  s.Settle();
  s.Screenshot("collapsed");
  s.Key("ctrl+w");
  s.Settle(800);
  s.Screenshot("expanded");
  EXPECT_NE(s.ActiveWindowTitle().find("Group #1"), std::string::npos)
      << "Ctrl+W did not open the group (expanded.png in " << s.Dir()
      << "): " << s.ActiveWindowTitle();
}

namespace {

// How far the middle of a window lies from the middle of the main window
// (1024 x 768 at the screen's top-left corner), in pixels along each axis.
int OffCentre(const Rect& r) {
  return std::max(std::abs(r.x + r.w / 2 - 512), std::abs(r.y + r.h / 2 - 384));
}

}  // namespace

// Boxes stand in the middle of the window they belong to: the Export Map
// dialog and the question at Exit, opened from the menus. While the
// question at Exit is up, the toolbars stay as they are.
TEST(Boxes, ExportStandsOverTheMainWindow) {
  Session s;
  s.Settle();
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(250, 250);
  s.Settle();
  s.Key("alt+f");
  s.Settle();
  s.Key("e");  // &Export Map...
  ASSERT_TRUE(s.WaitForWindow("Export Business Process Map")) << s.Log();
  s.Settle(600);
  const Rect exportBox = s.WindowRect("Export Business Process Map");
  s.Screenshot("export");
  EXPECT_LE(OffCentre(exportBox), 4) << exportBox.x << "," << exportBox.y << " " << exportBox.w
                                     << "x" << exportBox.h;
  s.Key("Escape");
  ASSERT_TRUE(s.WaitWindowGone("Export Business Process Map"));
  s.Settle();
}

TEST(Boxes, TheExitQuestionStandsOverTheMainWindowAndTheBarsStay) {
  Session s;
  s.Settle();
  // A workflow renamed in its sheet: the map has changes to save.
  OpenWorkflowSheet(s);
  s.Type("Order");
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Workflow Definition"));
  s.Settle();
  const Image before = s.Screenshot("before-exit");
  s.Key("alt+f");
  s.Settle();
  s.Key("x");
  s.Settle(800);
  const Image asking = s.Screenshot("exit-question");
  std::vector<std::string> titles = s.WindowTitles();
  ASSERT_GE(titles.size(), 2u) << "no question at Exit";
  // The question is the window captioned with the program's name alone.
  Rect box;
  for (const std::string& t : titles) {
    if (t == "Zantiro Process Quarvin") {
      const std::string id =
          s.X("xdotool search --onlyvisible --name '^Zantiro Process Quarvin$' | head -1");
      const std::string geometry = s.X("xdotool getwindowgeometry --shell " + id);
      const auto value = [&](const std::string& key) {
        const size_t at = geometry.find(key + "=");
        return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + key.size() + 1));
      };
      box = Rect{value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    }
  }
  ASSERT_GT(box.w, 0) << "no question at Exit (exit-question.png in " << s.Dir() << ")";
  EXPECT_LE(OffCentre(box), 4) << box.x << "," << box.y << " " << box.w << "x" << box.h;
  // The toolbars under the menu bar look as they did.
  const Rect bars{0, 22, 500, 22};
  EXPECT_LT(Differences(before, asking, bars), 50)
      << "the toolbars changed while the question is up (exit-question.png in " << s.Dir()
      << ")";
  s.Key("n");
  EXPECT_TRUE(s.WaitForExit()) << s.Log();
}

// The process component page of a component placed from the tool box (the
// Notify button below the tools): a right-click in its script field shows
// the page's Assist menu, and the Assistant it opens takes the mouse beside
// the sheet, clear of its buttons.
TEST(ComponentPage, TheScriptFieldsMenuAndAnAssistantThatTakesInput) {
  Session s;
  s.Settle();
  s.Click(18, 229);  // the first process component's button
  s.Click(600, 450);
  s.Settle();
  s.DoubleClick(600, 440);
  ASSERT_TRUE(s.WaitForWindow("Notify Properties")) << s.Log();
  s.Settle(600);
  const Rect sheet = s.WindowRect("Notify Properties");
  s.Click(sheet.x + 230, sheet.y + 175, 3);  // in the script field
  s.Settle(600);
  s.Key("Up");  // Cancel
  s.Key("Up");  // P&rotocol... (33018)
  s.Settle();
  s.Screenshot("field-menu");
  const std::string box = HelpBoxAfterF1(s);
  EXPECT_NE(box.find("(" + Hex(0x10000 + 33018) + ")"), std::string::npos)
      << "not the page's Assist menu (field-menu.png in " << s.Dir() << "):\n"
      << box;
  s.Key("Escape");
  s.Settle();

  s.Click(sheet.x + 168, sheet.y + 260);  // Assist...
  ASSERT_TRUE(s.WaitForWindow("Script Assistant")) << s.Log();
  s.Settle(800);
  const Rect assistant = s.WindowRect("Script Assistant");
  const Image objects = s.Screenshot("assistant");
  EXPECT_FALSE(Overlap(assistant, sheet))
      << "the Assistant covers the sheet (assistant.png in " << s.Dir() << ")";
  s.Click(assistant.x + 95, assistant.y + 12);  // the Methods tab
  s.Settle(800);
  const Image methods = s.Screenshot("assistant-methods");
  EXPECT_GT(Differences(objects, methods, Rect{assistant.x, assistant.y, assistant.w, assistant.h}),
            200)
      << "a click on the Methods tab did nothing (assistant-methods.png in " << s.Dir() << ")";
}
