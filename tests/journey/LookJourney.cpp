// What a new user sees of a few pictures and dialogs on the real display:
// the trees' leaf picture, the text Find leaves highlighted on the Protocol
// page, and the font dialog of Default Fonts opening on the slot's font.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/Journey.h"

using journey::Image;
using journey::Session;
using journey::kProtocolTabX;
using journey::kScriptsTabX;
using journey::kTabY;

namespace {

// The first window's places (1024 x 768 at the screen's top-left corner).
constexpr int kViewMenuX = 112, kMenuY = 8;
constexpr int kDefaultFontsItemY = 119;
// The Scripts page's tree, left of its editor.
constexpr journey::Rect kScriptsTree{6, 76, 200, 120};
// The Protocol page's list: the Substitution Name cells of the first rows.
constexpr int kSubstituteX = 600, kFirstRowY = 168, kSecondRowY = 186;

bool WarningRed(int r, int g, int b) {
    return r > 160 && g < 110 && b < 110;
}
// The sheet's dark edge in the leaf picture.
bool SheetEdge(int r, int g, int b) {
    return r < 110 && g < 110 && b > 70 && b < 130 && b >= r;
}
bool HighlightBlue(int r, int g, int b) {
    return b > 100 && r < 60 && g < 60;
}
bool Light(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}
bool Dark(int r, int g, int b) {
    return r + g + b < 200;
}
// Dark and not of the highlight's blue: letters drawn dark.
bool DarkLetter(int r, int g, int b) {
    return r + g + b < 300 && b < 100;
}

}  // namespace

// The Scripts tree's leaves (Declarations, Load, Unload) show a sheet of
// paper, never the red mark of an error.
TEST(Look, TheScriptsTreesLeavesShowASheetOfPaper) {
    Session s;
    s.Click(kScriptsTabX, kTabY);
    s.Settle(700);
    const Image page = s.Screenshot("scripts-tree");
    const journey::Rect t = kScriptsTree;
    EXPECT_EQ(page.Count(t.x, t.y, t.w, t.h, WarningRed), 0)
        << "a red mark in the Scripts tree (scripts-tree.png in " << s.Dir() << ")";
    EXPECT_GT(page.Count(t.x, t.y, t.w, t.h, SheetEdge), 40)
        << "no leaf picture in the Scripts tree (scripts-tree.png in " << s.Dir() << ")";
}

// A name found by Find is its list's current cell, drawn light on the
// highlight: readable.
TEST(Look, TheTextFindFindsIsReadableInItsHighlightedCell) {
    Session s;
    s.Click(kProtocolTabX, kTabY);
    s.Settle(700);
    s.Click(kSubstituteX, kFirstRowY);
    s.Type("Prep Work");
    s.Key("Return");
    s.Settle();
    s.Click(kSubstituteX, kSecondRowY);
    s.Type("Talk");
    s.Key("Return");
    s.Settle();
    s.Click(300, kFirstRowY);
    s.Key("ctrl+f");
    ASSERT_TRUE(s.WaitForWindow("Find")) << s.Log();
    s.Settle();
    s.Type("Talk");
    s.Key("Return");
    s.Settle();
    const Image found = s.Screenshot("found-cell");
    // The found cell: its highlight, and light letters on it, no dark ones.
    const journey::Rect cell{412, kSecondRowY - 8, 80, 16};
    EXPECT_GT(found.Count(cell.x, cell.y, cell.w, cell.h, HighlightBlue), 400)
        << "the found cell is not highlighted (found-cell.png in " << s.Dir() << ")";
    EXPECT_GT(found.Count(cell.x, cell.y, cell.w, cell.h, Light), 15) << "no light letters";
    EXPECT_EQ(found.Count(cell.x, cell.y, cell.w, cell.h, DarkLetter), 0)
        << "dark letters on the highlight (found-cell.png in " << s.Dir() << ")";
}

// Default Fonts > Select... opens on the slot's font: taken with OK
// unchanged, the slot still reads as before ("Arial 10"), not as the
// toolkit's default face.
TEST(Look, SelectOpensTheFontDialogOnTheSlotsFont) {
    Session s;
    s.Click(kViewMenuX, kMenuY);
    s.Settle();
    s.Click(110, kDefaultFontsItemY);
    ASSERT_TRUE(s.WaitForWindow("Display Options")) << s.Log();
    s.Settle(600);
    const journey::Rect sheet = s.WindowRect("Display Options");
    ASSERT_GT(sheet.w, 300);
    const journey::Rect description{sheet.x + 215, sheet.y + 76, 115, 16};
    const Image before = s.Screenshot("default-fonts");
    ASSERT_GT(before.Count(description.x, description.y, description.w, description.h, Dark), 20)
        << "no font described (default-fonts.png in " << s.Dir() << ")";
    s.Click(sheet.x + 259, sheet.y + 123);  // "Select..."
    ASSERT_TRUE(s.WaitForWindow("Select Font")) << s.Log();
    s.Settle(600);
    s.Screenshot("font-dialog");
    s.Key("Return");
    ASSERT_TRUE(s.WaitWindowGone("Select Font")) << s.Log();
    s.Settle();
    const Image after = s.Screenshot("default-fonts-after");
    EXPECT_EQ(journey::Differences(before, after, description), 0)
        << "the slot's font changed by an OK on the dialog as it opened (default-fonts.png, "
           "default-fonts-after.png in "
        << s.Dir() << ")";
    s.Key("Escape");
}
