/*
 * Feeds resource scripts to pf::ResourceSet and checks what it stores: strings, dialogs, menus,
 * accelerators, data blocks, conflicts, missing files and parse errors. Most tests parse a short
 * script written in place, with FakeFiles answering for the files it names, and then look the
 * results up by id or name. The others look at the program's own embedded scripts through
 * ProgramResources, LoadString and FindString. A lookup gives a null pointer when nothing is
 * found, so tests that follow a pointer further mostly assert it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "resources/Embedded.h"

namespace {

using pf::ResourceSet;

// Files a test script may name, in place of the embedded ones.
bool FakeFiles(std::string_view path, std::string& bytes) {
    // One path exists and every other one is reported as absent with bytes left alone, so a script
    // can reach both the found and the missing case without touching a disk.
    if (path == "images/open.bmp") {
        bytes = "BM-open";
        return true;
    }
    return false;
}

// A failed parse is reported with EXPECT and the set is still returned, because the ASSERT macros
// of GoogleTest can't be used in a function that returns a value. The caller then goes on with
// whatever was stored before the error.
ResourceSet Parse(std::string_view text, std::string_view file = "test.rc") {
    ResourceSet set(&FakeFiles);
    std::string error;
    EXPECT_TRUE(set.Parse(text, file, &error)) << error;
    return set;
}

// The check that fails the build: every embedded script parses, no id is
// defined twice with different content, and every file named is there.
TEST(Resources, EmbeddedScriptsAreSoundAndConsistent) {
    const auto problems = pf::ProgramResourceProblems();
    // Each problem becomes a failure of its own, so one run lists them all.
    for (const auto& p : problems) ADD_FAILURE() << p;
    // Without this an empty set would pass, since a set with no scripts has no problems either.
    EXPECT_GT(pf::ProgramResources().StringCount(), 0u);
}

// The program's scripts are parsed on a second thread while the
// application object starts (the test main starts it as the program does);
// what that parse holds is what a parse of the same scripts here holds.
TEST(Resources, TheScriptsParsedWhileTheApplicationStartsHoldWhatAParseHereHolds) {
    ResourceSet here;
    std::vector<std::string> errors;
    // The table has no count: it ends at an entry whose name is null, and a null table is taken as
    // empty.
    for (const res::EmbeddedFile* f = res::EmbeddedFiles(); f != nullptr && f->name != nullptr;
         ++f) {
        const std::string_view name(f->name);
        // The length is tested first because size() - 3 would wrap round for a shorter name and
        // substr would throw.
        if (name.size() < 3 || name.substr(name.size() - 3) != ".rc") continue;
        std::string error;
        if (!here.Parse(std::string_view(reinterpret_cast<const char*>(f->data), f->size), name,
                        &error))
            errors.push_back(error);
    }
    const ResourceSet& program = pf::ProgramResources();
    EXPECT_EQ(program.StringCount(), here.StringCount());
    EXPECT_EQ(program.DialogCount(), here.DialogCount());
    EXPECT_EQ(program.MenuCount(), here.MenuCount());
    EXPECT_EQ(program.DataCount(), here.DataCount());
    EXPECT_EQ(program.Conflicts(), here.Conflicts());
    EXPECT_EQ(program.MissingFiles(), here.MissingFiles());
    // Asserted, because the loop below looks up the ids of one set in the other and needs both to
    // hold the same ones.
    ASSERT_EQ(program.StringIds(), here.StringIds());
    for (int id : here.StringIds()) {
        ASSERT_NE(program.FindString(id), nullptr) << id;
        EXPECT_EQ(*program.FindString(id), *here.FindString(id)) << id;
    }
    // The lists are compared element by element, so their order counts: parse errors first, then
    // conflicts, then missing files.
    std::vector<std::string> all = errors;
    all.insert(all.end(), here.Conflicts().begin(), here.Conflicts().end());
    all.insert(all.end(), here.MissingFiles().begin(), here.MissingFiles().end());
    EXPECT_EQ(pf::ProgramResourceProblems(), all);
}

TEST(Resources, StringsOfTheObjectLayerAreFoundById) {
    EXPECT_EQ(pf::LoadString(7002), "Error");
    EXPECT_EQ(pf::LoadString(8020), "Warning");
    // A failed FindString must leave the caller's text as it was, while LoadString answers the
    // same unknown id with an empty text.
    std::string text = "kept";
    EXPECT_FALSE(pf::FindString(65535, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(pf::LoadString(65535), "");
}

// Ids may be a name, a sum, decimal or hexadecimal, and the comma after them may be left out:
// IDS_BASE + 1 is 21001. Texts that follow each other with no comma between are joined into one
// string.
TEST(Resources, StringTableTextsEscapesAndCodePage) {
    const ResourceSet set = Parse(R"rc(
// comment
#define IDS_BASE 21000   // with a comment
/* a block
   comment */
STRINGTABLE DISCARDABLE
BEGIN
    IDS_BASE        "Plain"
    IDS_BASE + 1,   "Say ""hi""\n\tand \\ go"
    21002           "Caf" "é " "€ \x80\x93\101"
    0x5300          "status\ntip"
    21003           ""
END
)rc");
    // In the text of 21002 the octal escape \101 is 65, the letter A. The expected value keeps
    // that A in a literal of its own, because C++ would read \x93A as a single hexadecimal escape.
    EXPECT_EQ(*set.FindString(21000), "Plain");
    EXPECT_EQ(*set.FindString(21001), "Say \"hi\"\n\tand \\ go");
    // UTF-8 in the script becomes Windows-1252; escapes give bytes as they are.
    EXPECT_EQ(*set.FindString(21002),
              "Caf\xE9 \x80 \x80\x93"
              "A");
    EXPECT_EQ(*set.FindString(0x5300), "status\ntip");
    // An empty text is a string that exists, which differs from an id never defined: the first is
    // found and empty, the second gives null.
    EXPECT_EQ(*set.FindString(21003), "");
    EXPECT_EQ(set.FindString(21004), nullptr);
}

// One dialog that brings together the ways a control can be written: short statements with
// built-in class and style, CONTROL with everything spelled out, captions given as text, number or
// name, and a control with no size.
TEST(Resources, DialogTemplateKeepsItsControlTable) {
    const ResourceSet set = Parse(R"rc(
#define IDC_NAME 1001
#define IDD_OPTIONS 149
IDD_OPTIONS DIALOGEX 0, 0, 235, 55, 77
STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU
CAPTION "Options"
FONT 8, "Helv", 400, 0, 1
BEGIN
    LTEXT           "&Name:", IDC_STATIC, 7, 9, 30, 8
    EDITTEXT        IDC_NAME, 40, 7, 120, 12, ES_AUTOHSCROLL | NOT WS_BORDER
    AUTOCHECKBOX    "&Keep", 1002, 40, 24, 60, 10, NOT WS_TABSTOP | WS_GROUP
    CONTROL         "", 1003, "rdlistbox", WS_TABSTOP | 0x8, 7, 40, 100, 50, WS_EX_CLIENTEDGE
    CONTROL         216, 1004, STATIC, SS_BITMAP, 170, 7, 20, 20
    DEFPUSHBUTTON   "OK", IDOK, 178, 7, 50, 14
    ICON            ARUPU, -1, 11, 17
END
)rc");
    const pf::DialogTemplate* d = set.FindDialog(149);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->extended);
    EXPECT_EQ(d->cx, 235);
    EXPECT_EQ(d->cy, 55);
    EXPECT_EQ(d->helpId, 77u);
    EXPECT_EQ(d->caption, "Options");
    EXPECT_EQ(d->fontFace, "Helv");
    EXPECT_EQ(d->fontSize, 8);
    EXPECT_EQ(d->fontWeight, 400);
    // CAPTION brings the caption bits, FONT the set-font bit.
    EXPECT_EQ(d->style, 0x80000000u | 0x80u | 0x00080000u | 0x00C00000u | 0x40u);
    ASSERT_EQ(d->controls.size(), 7u);

    // What one control must hold after parsing; the rows stand in the order of the script, which
    // the template keeps.
    struct Expected {
        int id;
        const char* kind;
        const char* className;
        const char* caption;
        std::uint32_t style;
        int x, y, cx, cy;
    };
    const std::uint32_t child = 0x50000000;  // WS_CHILD | WS_VISIBLE
    // Styles start from the defaults of the statement, then NOT takes bits away and the others are
    // added. EDITTEXT loses its border and keeps its tab stop, 0x10000, with ES_AUTOHSCROLL, 0x80,
    // on top; AUTOCHECKBOX loses the tab stop and gains WS_GROUP, 0x20000. IDC_STATIC and -1 both
    // come out as 0xFFFF, as ids are held in 16 bits. ICON gives no size here, so both its extents
    // are 0.
    const Expected expected[] = {
        {0xFFFF, "LTEXT", "Static", "&Name:", child | 0x20000, 7, 9, 30, 8},
        {1001, "EDITTEXT", "Edit", "", child | 0x10000 | 0x80, 40, 7, 120, 12},
        {1002, "AUTOCHECKBOX", "Button", "&Keep", child | 0x3 | 0x20000, 40, 24, 60, 10},
        {1003, "CONTROL", "rdlistbox", "", child | 0x10000 | 0x8, 7, 40, 100, 50},
        {1004, "CONTROL", "Static", "", child | 0xE, 170, 7, 20, 20},
        {1, "DEFPUSHBUTTON", "Button", "OK", child | 0x10000 | 0x1, 178, 7, 50, 14},
        {0xFFFF, "ICON", "Static", "", child | 0x3, 11, 17, 0, 0},
    };
    // The assertion on the control count above keeps this index within the parsed controls.
    for (std::size_t i = 0; i < 7; ++i) {
        const auto& c = d->controls[i];
        const auto& e = expected[i];
        EXPECT_EQ(c.id, e.id) << i;
        EXPECT_EQ(c.kind, e.kind) << i;
        EXPECT_EQ(c.className, e.className) << i;
        EXPECT_EQ(c.caption, e.caption) << i;
        // The style is printed in hexadecimal on failure, so its bits can be held against the
        // table.
        EXPECT_EQ(c.style, e.style) << i << " " << std::hex << c.style;
        EXPECT_EQ(c.x, e.x) << i;
        EXPECT_EQ(c.y, e.y) << i;
        EXPECT_EQ(c.cx, e.cx) << i;
        EXPECT_EQ(c.cy, e.cy) << i;
    }
    EXPECT_EQ(d->controls[3].exStyle, 0x200u);
    // A caption that is a number or a bare name goes to captionId, and the caption text stays
    // empty. The script writes ARUPU and the test asks for "arupu": names match whatever their
    // case.
    EXPECT_EQ(d->controls[4].captionId, pf::ResId(216));
    EXPECT_EQ(d->controls[6].captionId, pf::ResId("arupu"));  // a named image
}

// Menus nest to any depth the script gives, so the test walks down from the single top entry to
// the popup inside it.
TEST(Resources, MenusAndAccelerators) {
    const ResourceSet set = Parse(R"rc(
128 MENU PRELOAD DISCARDABLE
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New\tCtrl+N",                57600
        MENUITEM SEPARATOR
        POPUP "&Recent", GRAYED
        BEGIN
            MENUITEM "(none)", 57616, GRAYED
        END
        MENUITEM "E&xit",                       57665, CHECKED, HELP
    END
END

129 ACCELERATORS
BEGIN
    "z",        57643,  VIRTKEY, CONTROL, NOINVERT
    VK_F1,      57670,  VIRTKEY
    VK_F4,      33000,  VIRTKEY, SHIFT, ALT
    "^C",       57634
    "a",        1,      ASCII
END
)rc");
    const pf::Menu* m = set.FindMenu(128);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->items.size(), 1u);
    const pf::MenuItem& file = m->items[0];
    EXPECT_TRUE(file.IsPopup());
    EXPECT_EQ(file.text, "&File");
    // The separator counts as an item, so the positions below follow the script line by line.
    ASSERT_EQ(file.items.size(), 4u);
    // The tab between the text and its key hint stays in the text; it is not split off.
    EXPECT_EQ(file.items[0].text, "&New\tCtrl+N");
    EXPECT_EQ(file.items[0].id, 57600);
    EXPECT_TRUE(file.items[1].separator);
    EXPECT_TRUE(file.items[2].IsPopup());
    // A popup carries its own flag in flags beside those written in the script, so an exact
    // comparison has to include it.
    EXPECT_EQ(file.items[2].flags, pf::kMenuPopup | pf::kMenuGrayed);
    ASSERT_EQ(file.items[2].items.size(), 1u);
    EXPECT_EQ(file.items[2].items[0].flags, pf::kMenuGrayed);
    EXPECT_EQ(file.items[3].flags, pf::kMenuChecked | pf::kMenuHelp);

    const pf::AcceleratorTable* a = set.FindAccelerators(129);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->entries.size(), 5u);
    // A virtual key written as a letter is the upper-case letter's code.
    EXPECT_EQ(
        a->entries[0],
        (pf::Accelerator{'Z', 57643, pf::kAccelVirtKey | pf::kAccelControl | pf::kAccelNoInvert}));
    // VK_F1 and VK_F4 stand for the Windows key codes 0x70 and 0x73.
    EXPECT_EQ(a->entries[1], (pf::Accelerator{0x70, 57670, pf::kAccelVirtKey}));
    EXPECT_EQ(a->entries[2],
              (pf::Accelerator{0x73, 33000, pf::kAccelVirtKey | pf::kAccelShift | pf::kAccelAlt}));
    // A caret makes a control character: C is the third letter, so "^C" is stored as 3. It is a
    // character and not a virtual key, hence no flags.
    EXPECT_EQ(a->entries[3], (pf::Accelerator{3, 57634, 0}));
    // With ASCII the letter keeps its case, unlike the "z" above that VIRTKEY turned into Z.
    EXPECT_EQ(a->entries[4], (pf::Accelerator{'a', 1, 0}));
}

TEST(Resources, NamedMenusAndAcceleratorsKeepTheirNames) {
    // Two of each kind named by words: each is found by its own name (the
    // name was lost while the resource was stored, so they collided).
    const ResourceSet set = Parse(R"rc(
MAINMENU MENU BEGIN MENUITEM "&Open", 1 END
TEXTMENU MENU BEGIN MENUITEM "&Cut", 2 END
MAINKEYS ACCELERATORS BEGIN "A", 1, VIRTKEY END
TEXTKEYS ACCELERATORS BEGIN "B", 2, VIRTKEY END
)rc");
    // The commands differ between the two menus, so a lookup that returned the wrong one would
    // show.
    const struct {
        const char* name;
        int32_t command;
    } rows[] = {{"MAINMENU", 1}, {"TEXTMENU", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const pf::Menu* m = set.FindMenu(pf::ResId(row.name));
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->items.size(), 1u);
        EXPECT_EQ(m->items[0].id, row.command);
    }
    const pf::AcceleratorTable* main = set.FindAccelerators(pf::ResId("MAINKEYS"));
    const pf::AcceleratorTable* text = set.FindAccelerators(pf::ResId("TEXTKEYS"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(main->entries[0].command, 1);
    EXPECT_EQ(text->entries[0].command, 2);
}

TEST(Resources, DataBlocksAndImageFiles) {
    ResourceSet set(&FakeFiles);
    std::string error;
    ASSERT_TRUE(set.Parse(R"rc(
102 RCDATA
BEGIN
    "Global Const ZTS_ERROR = 32767\r\n", "\0"
END
103 RCDATA { 0x4241, 7L, "z" }
160 BITMAP MOVEABLE PURE "images/open.bmp"
ARUPU BITMAP "images/arup.bmp"
PHASE1 PICT "images/open.bmp"
)rc",
                          "data.rc", &error))
        << error;
    // The length is passed because the text ends in a zero byte, where a plain C string would
    // stop: 32 characters with the line end, plus that zero, make 33. The parts of a block are
    // joined with nothing added between or after them.
    EXPECT_EQ(set.FindData("RCDATA", 102)->bytes,
              std::string("Global Const ZTS_ERROR = 32767\r\n\0", 33));
    // A plain number takes two bytes, low byte first, so 0x4241 becomes 41 42, or "AB". The L
    // suffix makes four bytes of the 7, and "z" adds one: 2 + 4 + 1 = 7. The kind is found in
    // lower case too.
    EXPECT_EQ(set.FindData("rcdata", 103)->bytes, std::string("AB\x07\0\0\0z", 7));
    const pf::DataResource* bmp = set.FindData("BITMAP", 160);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->file, "images/open.bmp");
    EXPECT_EQ(bmp->bytes, "BM-open");
    // PICT is not a built-in kind, yet it is stored and loads its file in the same way.
    EXPECT_EQ(set.FindData("PICT", "phase1")->bytes, "BM-open");
    EXPECT_EQ(set.FindData("CURSOR", 160), nullptr);  // kinds keep their own ids
    // A named file that is not there is reported, with its place.
    ASSERT_EQ(set.MissingFiles().size(), 1u);
    EXPECT_NE(set.MissingFiles()[0].find("data.rc:8"), std::string::npos);
    EXPECT_NE(set.MissingFiles()[0].find("images/arup.bmp"), std::string::npos);
}

TEST(Resources, AnIdDefinedTwiceDifferentlyIsAConflict) {
    ResourceSet set(&FakeFiles);
    std::string error;
    ASSERT_TRUE(
        set.Parse("STRINGTABLE BEGIN 7002 \"Error\" 7003 \"Same\" END\n"
                  "5 MENU BEGIN MENUITEM \"A\", 1 END\n",
                  "a.rc", &error));
    ASSERT_TRUE(
        set.Parse("\n\nSTRINGTABLE BEGIN\n 7002 \"Fehler\"\n 7003 \"Same\" END\n"
                  "5 MENU BEGIN MENUITEM \"A\", 1 END\n"
                  "6 MENU BEGIN MENUITEM \"B\", 2 END\n",
                  "b.rc", &error));
    // Even a differing definition lets Parse return true; it is only recorded among the conflicts.
    ASSERT_TRUE(set.Parse("6 MENU BEGIN MENUITEM \"B\", 3 END\n", "c.rc", &error));
    ASSERT_EQ(set.Conflicts().size(), 2u);
    EXPECT_EQ(set.Conflicts()[0],
              "string 7002 is defined at a.rc:1 \"Error\" and differently at b.rc:4 \"Fehler\"");
    EXPECT_EQ(set.Conflicts()[1], "menu 6 is defined at b.rc:7 and differently at c.rc:1");
    EXPECT_EQ(*set.FindString(7002), "Error");  // the first one is kept
}

TEST(Resources, MalformedScriptsNameFileAndLine) {
    // The message is the beginning of the expected error, so a row may leave out the rest of the
    // wording.
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "bad.rc:4: STRINGTABLE not closed with END"},
        {"STRINGTABLE BEGIN\n  1 \"open\nEND", "bad.rc:2: text not closed before the end"},
        {"STRINGTABLE BEGIN\n  IDS_NONE \"x\" END", "bad.rc:2: unknown name 'IDS_NONE'"},
        {"STRINGTABLE BEGIN 70000 \"x\" END", "bad.rc:1: string id outside 0..65535"},
        {"STRINGTABLE BEGIN\n\n 1 \"\xE4\xB8\xAD\" END", "bad.rc:3: text holds a character"},
        {"STRINGTABLE BEGIN 1 \"\\q\" END", "bad.rc:1: unknown escape \\q"},
        {"#include \"x.h\"\n", "bad.rc:1: unsupported directive #include"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 5, 1, 1, 1, 1\nEND",
         "bad.rc:3: unknown control 'SLIDER' in dialog 1"},
        {"1 DIALOG 0, 0, 10\nBEGIN END", "bad.rc:2: expected ',' before height"},
        {"1 MENU\nBEGIN\n  MENUITEM \"A\" 5\nEND", "bad.rc:3: expected ',' before the command id"},
        {"1 ACCELERATORS BEGIN \"ab\", 5 END", "bad.rc:1: an accelerator text must be one"},
        {"/* open", "bad.rc:1: comment not closed"},
        {"1 BITMAP \"../../etc/passwd\"", "bad.rc:1: file name must lie inside"},
        {"1 MENUEX BEGIN END", "bad.rc:1: MENUEX resources are not supported"},
        {"1 RCDATA BEGIN 1, 2", "bad.rc:1: RCDATA 1 not closed with END"},
        {"1 ICON", "bad.rc:1: expected a file name or BEGIN for ICON 1"},
        {"@", "bad.rc:1: unexpected character '@'"},
    };
    for (const auto& c : cases) {
        // Each case gets a new set, so nothing stored by one script can affect the next.
        ResourceSet set(&FakeFiles);
        std::string error;
        EXPECT_FALSE(set.Parse(c.script, "bad.rc", &error)) << c.script;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "script: " << c.script << "\nerror: " << error;
    }
}

TEST(Resources, WhatCameBeforeAnErrorIsKept) {
    ResourceSet set(&FakeFiles);
    std::string error;
    EXPECT_FALSE(set.Parse("STRINGTABLE BEGIN 1 \"one\" END\n2 FOO BAR", "x.rc", &error));
    // The string table was complete before the second line failed, so its entry stays although
    // Parse returned false.
    EXPECT_EQ(*set.FindString(1), "one");
}

}  // namespace

// The trees show bitmap 171 for their leaves (scripts, data tables, fields):
// a sheet of paper on the white ground of the folder pictures, never a mark
// in the warning colours that would read as an error on every leaf.
TEST(Resources, TheLeafPictureIsASheetOfPaper) {
    const pf::DataResource* bmp = pf::ProgramResources().FindData("BITMAP", 171);
    ASSERT_NE(bmp, nullptr);
    const std::string& b = bmp->bytes;
    // A BMP file has 14 bytes of file header and 40 of info header before 16 rows of 16 pixels at
    // three bytes each. The size is checked before any byte is read by position.
    ASSERT_GE(b.size(), 54u + 16 * 16 * 3);
    // Reads four bytes, lowest first. Each goes through uint8_t because a plain char may be
    // signed, and a byte such as 0xFF would spread its sign over the higher bits.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    // Width, height and bits per pixel lie at 18, 22 and 28 in the headers. The pixel arithmetic
    // below holds for exactly this format.
    ASSERT_EQ(u32(18), 16u);
    ASSERT_EQ(u32(22), 16u);
    ASSERT_EQ(uint8_t(b[28]), 24);
    // The header at 10 tells where the pixels start.
    const size_t bits = u32(10);
    struct Px {
        int r, g, b;
    };
    auto at = [&](int x, int y) {  // rows are stored bottom-up
        // A row is 16 * 3 = 48 bytes, already a multiple of four, so there is no padding. The top
        // row, y = 0, lies last, 15 * 48 = 720 bytes in. Each pixel is stored blue, green, red.
        const size_t o = bits + size_t(15 - y) * 48 + size_t(x) * 3;
        return Px{uint8_t(b[o + 2]), uint8_t(b[o + 1]), uint8_t(b[o])};
    };
    // The bounds start inside out so that the first pixel that isn't white sets them all. A wholly
    // white picture leaves left at 16 and right at -1, which the assertion after the loop catches.
    int left = 16, right = -1, top = 16, bottom = -1, reddish = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Px p = at(x, y);
            if (p.r > 160 && p.g < 110 && p.b < 110) ++reddish;
            if (p.r == 255 && p.g == 255 && p.b == 255) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(reddish, 0) << "the leaf picture is drawn in a warning red";
    // Upright like a page, taller than wide, on the white ground.
    ASSERT_LT(left, right);
    // The bounds are both included, so a difference of 12 means at least 13 rows.
    EXPECT_GE(bottom - top, 12);
    EXPECT_LT(right - left, bottom - top);
    const Px ground = at(0, 0);
    // The sum reaches 765 only when all three parts are 255, so the corner must be pure white.
    EXPECT_EQ(ground.r + ground.g + ground.b, 3 * 255);
    // Dark edges down both sides; the sheet itself is light.
    auto dark = [](Px p) { return p.r + p.g + p.b < 3 * 128; };
    // Starts five rows down because the folded corner cuts into the right side near the top.
    for (int y = top + 5; y <= bottom; ++y) {
        EXPECT_TRUE(dark(at(left, y))) << "left edge, row " << y;
        EXPECT_TRUE(dark(at(right, y))) << "right edge, row " << y;
    }
    // One step in from the left and bottom edges, so this is the sheet and not its outline.
    const Px inside = at(left + 1, bottom - 1);
    EXPECT_GT(inside.r + inside.g + inside.b, 3 * 200);
    // The top right corner is folded: the top edge stops short of it.
    EXPECT_TRUE(dark(at(left, top)));
    EXPECT_FALSE(dark(at(right, top)));
}
