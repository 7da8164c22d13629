// The Scripts page of a map opened from the command line: hidden behind the
// map at the open, it is filled when it is first needed. Shown by the mouse
// or the keys, it has the map's tree and text; the error list's Go To on a
// page never shown selects the erring procedure with the caret on its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Image;
using journey::Session;
using journey::kMapTabX;
using journey::kScriptsTabX;
using journey::kTabY;

namespace {

// The tree's rows (their middles) and the editor, on the Scripts page.
constexpr int kTreeLeft = 8, kTreeWidth = 195;
constexpr int kRootRowY = 86, kProceduresRowY = 122, kCalcRowY = 176;
constexpr journey::Rect kTree{6, 78, 200, 600};
constexpr journey::Rect kEditor{222, 98, 800, 300};

// A map with the process "Orders", its declarations, the procedure Calc
// (line 3 does not compile: the check lists it) and an act script of the
// primary workflow.
std::string ScriptsMap(Session& s) {
    const std::string map = s.Home() + "/scripterror.ztm";
    fs::copy_file(journey::DataDir() + "/scripterror.ztm", map,
                  fs::copy_options::overwrite_existing);
    return map;
}

bool Highlight(int r, int g, int b) {
    return r < 80 && g > 110 && g < 170 && b > 170;
}
bool Folder(int r, int g, int b) {
    return r > 230 && g > 200 && g < 240 && b < 130;
}
bool Letter(int r, int g, int b) {
    return r + g + b < 200;
}

int RowCount(const Image& shot, int rowY, bool (*pred)(int, int, int)) {
    return shot.Count(kTreeLeft, rowY - 6, kTreeWidth, 12, pred);
}

}  // namespace

TEST(ScriptsPage, ItsFirstShowByTheMouseOrTheKeysHasTheMapsTreeAndText) {
    struct Way {
        const char* name;
        void (*show)(Session& s);
    };
    const Way ways[] = {
        {"mouse", [](Session& s) { s.Click(kScriptsTabX, kTabY); }},
        {"keys",
         [](Session& s) {
             s.Key("ctrl+F6");
             s.Settle(300);
             s.Key("ctrl+F6");
         }},
    };
    Session s;
    const std::string map = ScriptsMap(s);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        s.Kill();
        s.Start({map});
        s.Settle(600);
        way.show(s);
        s.Settle(700);
        const std::string name = std::string("first-show-") + way.name;
        const Image first = s.Screenshot(name);
        // The root selected, the folders of the procedures and the workflow,
        // and the process's scripts joined in the editor.
        EXPECT_GT(RowCount(first, kRootRowY, Highlight), 300)
            << "the root is not selected (" << name << ".png in " << s.Dir() << ")";
        EXPECT_GT(RowCount(first, kProceduresRowY, Folder), 40)
            << "no Procedures folder (" << name << ".png in " << s.Dir() << ")";
        EXPECT_GT(first.Count(kEditor.x, kEditor.y, kEditor.w, kEditor.h, Letter), 400)
            << "no scripts in the editor (" << name << ".png in " << s.Dir() << ")";
        // Shown again, long filled: the same tree.
        s.Click(kMapTabX, kTabY);
        s.Settle(500);
        s.Click(kScriptsTabX, kTabY);
        s.Settle(700);
        const Image again = s.Screenshot(name + "-again");
        EXPECT_EQ(journey::Differences(first, again, kTree), 0)
            << "the tree differs when shown again (" << name << "-again.png in " << s.Dir() << ")";
    }
}

TEST(ScriptsPage, GoToFromTheErrorListSelectsTheErringLineOnAPageNeverShown) {
    Session s;
    const std::string map = ScriptsMap(s);
    s.Kill();
    s.Start({map});
    s.Settle(600);
    s.Key("F4");
    ASSERT_TRUE(s.WaitForWindow("Consistency Errors")) << s.Log();
    s.Settle(600);
    // The only error is selected; Go to Error is the default button.
    s.Key("Return");
    ASSERT_TRUE(s.WaitWindowGone("Consistency Errors"));
    s.Settle(700);
    const Image shot = s.Screenshot("go-to-error");
    EXPECT_GT(RowCount(shot, kCalcRowY, Highlight), 300)
        << "Calc is not selected (go-to-error.png in " << s.Dir() << ")";
    EXPECT_LT(RowCount(shot, kRootRowY, Highlight), 20)
        << "the root is still selected (go-to-error.png in " << s.Dir() << ")";
    // The caret stands at the start of the erring line.
    s.Key("shift+End");
    s.Key("ctrl+c");
    s.Settle(300);
    EXPECT_EQ(s.Clipboard(), "  n = = 2");
}
