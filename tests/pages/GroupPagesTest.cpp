// The group's sheet driven through its pages as the group shape opens it:
// General with its name checks and the title renewed, the Styles page over
// one or two groups with mixed values shown as no selection, the grey
// state and icon 3, OK writing only values that are not mixed, a bitmap
// file stored as number 0 with its name, the same font chosen again
// writing nothing; both pages are rendered to PNGs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MODEL/WfGroup.h"
#include "TextPagesDoubles.h"
#include "app/common/IconListBox.h"
#include "pages/GroupPages.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Dib.h"
#include "platform/FileSystem.h"
#include "platform/ListBox.h"
#include "platform/Prompt.h"

namespace textpagestest {
namespace {

namespace t = pf::test;
using S = GroupStylesPP;

// A test makes groups with Group, selects those the sheet should cover, and acts in the sheet
// through Open. It then checks the models, which OK should have changed only where the rules of
// the pages allow it.
class GroupPagesTest : public ::testing::Test {
protected:
    // The process gets its icon source here, before a test creates a group that may need an icon.
    GroupPagesTest() {
        ModelServices services;
        services.icons = &icons;
        process.SetServices(services);
    }
    void TearDown() override {
        EXPECT_TRUE(t::Unexpected().empty());
        t::ClearUnexpected();
        t::ClearModalHooks();
    }
    MapGroup* Group(const char* name, const char* shortName, int16_t x, int16_t y) {
        auto* model = new WfGroup(name);
        process.AddNewComponent(model);
        model->SetName(name);
        model->SetShortName(shortName);
        model->SetPosition(x, y);
        // The font cases rely on this exact font: choosing Arial 10 again has to count as no
        // change.
        model->SetFont("Arial", 10, 0, 0, 0, 0);
        MapGroup* group = view.Make<MapGroup>(model);
        group->SetView(&view);
        return group;
    }
    // Page numbers count from one here: 1 is General and 2 is Styles. SetActivePage and
    // GetSheetPage count from zero, so Styles is 1 there.
    void Open(MapGroup* group, int32_t page, std::function<void(pf::PropertySheet&)> act) {
        OnSheet(std::move(act));
        group->ShowProperties(page);
        EXPECT_EQ(t::PendingModalHooks(), 0u);
    }
    static pf::ComboBox& Combo(pf::Window& page, int id) {
        auto* combo = dynamic_cast<pf::ComboBox*>(t::FindControl(page, id));
        EXPECT_NE(combo, nullptr) << id;
        return *combo;
    }
    static IconListBox& Icons(pf::Window& page) {
        auto* list = dynamic_cast<IconListBox*>(t::FindControl(page, S::kIconList));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // Returns the check state and not a bool, because the box has a third, grey state when the
    // groups differ.
    static int TitleState(pf::Window& page) {
        return dynamic_cast<pf::Button&>(Control(page, S::kShowTitle)).GetCheck();
    }
    // Two groups side by side, both selected: the sheet has Styles alone.
    std::pair<MapGroup*, MapGroup*> TwoGroups() {
        MapGroup* a = Group("Purchasing", "Pur", 100, 100);
        MapGroup* b = Group("Shipping", "Shp", 300, 100);
        // Selecting both is what makes a sheet opened on one of them cover the other too.
        a->SetSelected(true, false);
        b->SetSelected(true, false);
        return {a, b};
    }

    // The order of these members matters: the process holds a pointer to the icons and the view
    // one to the process, and members are destroyed in reverse, so neither outlives what it points
    // to.
    grouptest::Icons icons;
    WfBusProcess process;
    GroupSheetView view{&process};
};

// ------------------------------------------------------------ General

TEST_F(GroupPagesTest, TheGeneralPageWritesTheNamesAndRenewsTheTitle) {
    MapGroup* group = Group("Purchasing", "Pur", 150, 120);
    group->SetSelected(true, false);
    process.GetDisplayOptions().ShowTitle = 2;  // the long name
    Open(group, 1, [&](pf::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetWindowText(), "Group Properties");
        EXPECT_EQ(sheet.GetPageCount(), 2);
        auto& page = PageOf<GroupGeneralPP>(sheet);
        // The sheet opens with the focus in the description and not in one of the name fields.
        EXPECT_EQ(t::Focus(), &Control(page, GroupGeneralPP::kDescription));
        ASSERT_TRUE(t::SetText(Control(page, GroupGeneralPP::kName), "Buying"));
        ASSERT_TRUE(t::SetText(Control(page, GroupGeneralPP::kDescription), "Orders goods"));
        Shot(sheet, "group-general.png");
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(group->GetGroup()->GetName().Str(), "Buying");
    EXPECT_EQ(group->GetGroup()->GetShortName().Str(), "Pur");
    EXPECT_EQ(group->GetGroup()->GetDescription().Str(), "Orders goods");
    // The label takes the long name because of the display option set above, with a blank on each
    // side.
    EXPECT_EQ(group->GetLabel()->GetModel()->GetName().Str(), " Buying ");
}

TEST_F(GroupPagesTest, AShortNameInUseIsRefusedAndKeepsTheSheetOpen) {
    MapGroup* group = Group("Purchasing", "Pur", 150, 120);
    // Holds the short name that the test tries to reuse. It is not selected, so the sheet still
    // covers one group and keeps its General page.
    Group("Shipping", "Shp", 350, 120);
    group->SetSelected(true, false);
    pf::PromptScript prompts;
    // The answer has to be ready before OK is pressed, since the refusal opens a message box in
    // the middle of that call.
    prompts.Answer(pf::dlgid::kOk);
    bool stayed = false;
    Open(group, 1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<GroupGeneralPP>(sheet);
        ASSERT_TRUE(t::SetText(Control(page, GroupGeneralPP::kShortName), "Shp"));
        sheet.PressButton(pf::psbtn::kOk);
        // Read between the two presses of OK: the refused name must leave the sheet open, and the
        // second press then closes it.
        stayed = !sheet.HasEnded();
        ASSERT_TRUE(t::SetText(Control(page, GroupGeneralPP::kShortName), "Buy"));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_TRUE(stayed);
    // One box in all: "Shp" is refused, and "Buy" passes without a question.
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "Short name already being used in another component.\nPlease use a different name.");
    EXPECT_EQ(group->GetGroup()->GetShortName().Str(), "Buy");
}

TEST_F(GroupPagesTest, ADescriptionEditedOnGeneralIsWrittenFromTheStylesPage) {
    MapGroup* group = Group("Purchasing", "Pur", 150, 120);
    group->SetSelected(true, false);
    Open(group, 1, [&](pf::PropertySheet& sheet) {
        ASSERT_TRUE(t::SetText(Control(*sheet.GetActivePage(), GroupGeneralPP::kDescription),
                               "Orders goods"));
        // General is no longer the active page when OK is pressed, so its edit has to be written
        // all the same.
        ASSERT_TRUE(sheet.SetActivePage(1));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(group->GetGroup()->GetDescription().Str(), "Orders goods");
    EXPECT_EQ(group->GetSheetPage(), 1) << "reopens on the page active at OK";
}

TEST_F(GroupPagesTest, OkWithoutEditsWritesNothing) {
    MapGroup* group = Group("Purchasing", "Pur", 150, 120);
    group->SetSelected(true, false);
    WfGroup* model = group->GetGroup();
    Open(group, 1, [&](pf::PropertySheet& sheet) {
        // Behind the pages: an untouched page must not put its copies back.
        model->SetDescription("Elsewhere");
        // Changed after the sheet was opened, with a value for each page, so a stale copy written
        // by either of them would show.
        model->SetBorderColour(7);
        ASSERT_TRUE(sheet.SetActivePage(1));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(model->GetDescription().Str(), "Elsewhere");
    EXPECT_EQ(model->GetBorderColour(), 7);
}

TEST_F(GroupPagesTest, TwoGroupsApartGetOnlyTheStylesPage) {
    auto [a, b] = TwoGroups();
    Open(a, 1, [&](pf::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 1);
        // Page 1 was asked for, but with two groups the General page is absent and Styles takes
        // its place as the first.
        EXPECT_NE(dynamic_cast<S*>(sheet.GetActivePage()), nullptr);
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(a->GetGroup()->GetName().Str(), "Purchasing");
}

// ------------------------------------------------------------ Styles

TEST_F(GroupPagesTest, MixedBackgroundColoursShowNoneAndOnlyTheBorderIsWritten) {
    auto [a, b] = TwoGroups();
    // Only the background colours differ; the background style and border style agree, so one
    // sheet shows a mixed value beside common ones.
    a->GetGroup()->SetIconColour(3);
    b->GetGroup()->SetIconColour(5);
    a->GetGroup()->SetIconBackground(2);
    b->GetGroup()->SetIconBackground(2);
    a->GetGroup()->SetBorderStyle(1);
    b->GetGroup()->SetBorderStyle(1);
    // Each variable starts at a value other than the one expected, so a control that was never
    // read fails its check.
    int colourShown = 0, styleShown = -1, borderShown = -1;
    Open(a, 1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<S>(sheet);
        colourShown = Combo(page, S::kBackgroundColour).GetCurSel();
        styleShown = Combo(page, S::kBackgroundStyle).GetCurSel();
        borderShown = Combo(page, S::kBorderStyle).GetCurSel();
        // The border style is the only edit. The colour, shown as -1 for no selection, must not be
        // written, so the groups keep 3 and 5.
        ASSERT_TRUE(t::ChooseEntry(Combo(page, S::kBorderStyle), 3));
        Shot(sheet, "group-styles-mixed.png");
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(colourShown, -1);
    EXPECT_EQ(styleShown, 2);
    EXPECT_EQ(borderShown, 1);
    EXPECT_EQ(a->GetGroup()->GetIconColour(), 3);
    EXPECT_EQ(b->GetGroup()->GetIconColour(), 5);
    EXPECT_EQ(a->GetGroup()->GetBorderStyle(), 3);
    EXPECT_EQ(b->GetGroup()->GetBorderStyle(), 3);
    EXPECT_EQ(process.IsModified(), 1);
}

TEST_F(GroupPagesTest, TitlesThatDifferShowGreyAndStayAsTheyWereWhileGrey) {
    auto [a, b] = TwoGroups();
    // One title shown and one hidden is the mixed case that makes the box grey.
    a->GetLabel()->GetModel()->SetShown(1);
    b->GetLabel()->GetModel()->SetShown(0);
    int state = -1;
    unsigned style = 0;
    Open(a, 1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<S>(sheet);
        state = TitleState(page);
        // The low four bits of a button's style hold its type; the mask drops the other style
        // flags. Groups that differ need a three-state box, as a plain one cannot show grey.
        style = dynamic_cast<pf::Button&>(Control(page, S::kShowTitle)).GetButtonStyle() & 0xF;
        // This edit makes OK write the page, so the titles stay as they were because the box is
        // grey and not because nothing was written.
        ASSERT_TRUE(t::ChooseEntry(Combo(page, S::kBorderColour), 4));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(state, pf::bst::kIndeterminate);
    EXPECT_EQ(style, pf::bs::kAuto3State);
    EXPECT_EQ(a->GetLabel()->GetModel()->GetShown(), 1);
    EXPECT_EQ(b->GetLabel()->GetModel()->GetShown(), 0);
    // The new colour does reach the second group, which proves that the write covered both.
    EXPECT_EQ(b->GetGroup()->GetBorderColour(), 4);
}

TEST_F(GroupPagesTest, ClearingShowTitleHidesTheTitleAndDeselectsIt) {
    MapGroup* group = Group("Purchasing", "Pur", 150, 120);
    group->SetSelected(true, false);
    group->GetLabel()->GetModel()->SetShown(1);
    unsigned style = 0;
    Open(group, 2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<S>(sheet);
        style = dynamic_cast<pf::Button&>(Control(page, S::kShowTitle)).GetButtonStyle() & 0xF;
        // The title is shown, so the box starts checked and one click clears it.
        ASSERT_TRUE(t::Click(Control(page, S::kShowTitle)));
        sheet.PressButton(pf::psbtn::kOk);
    });
    // A single group cannot differ from itself, so the box has just two states.
    EXPECT_EQ(style, pf::bs::kAutoCheckBox);
    EXPECT_EQ(group->GetLabel()->GetModel()->GetShown(), 0);
    EXPECT_FALSE(group->GetLabel()->IsSelected());
}

TEST_F(GroupPagesTest, DifferentIconsShowIconThreeWhichAnyChangeGivesToEveryGroup) {
    auto [a, b] = TwoGroups();
    // Neither group uses icon 3, so a 3 found afterwards can only have come from the page.
    a->GetGroup()->SetIconIndex(1);
    b->GetGroup()->SetIconIndex(5);
    std::string name;
    int entry = -1;
    Open(a, 1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<S>(sheet);
        name = page.GetDlgItemText(S::kIconName);
        entry = Icons(page).GetCurSel();
        // Just the colour is chosen. Unlike the colour or the title, the icon has no mixed state:
        // the page shows number 3, which is entry 2, and OK writes it to both groups with the
        // colour.
        ASSERT_TRUE(t::ChooseEntry(Combo(page, S::kBackgroundColour), 6));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(name, "Internal Bitmap # 3");
    EXPECT_EQ(entry, 2);
    EXPECT_EQ(a->GetGroup()->GetIconIndex(), 3);
    EXPECT_EQ(b->GetGroup()->GetIconIndex(), 3);
    EXPECT_EQ(a->GetGroup()->GetIconColour(), 6);
    EXPECT_EQ(b->GetGroup()->GetIconColour(), 6);
}

TEST_F(GroupPagesTest, ABitmapFileIsStoredAsNumberZeroWithItsName) {
    // The array is writable because mkdtemp puts the final name into it; the removal below needs
    // that name.
    char pattern[] = "/tmp/quarvin-groupstyles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    std::filesystem::create_directory(dir + "ICONS");
    {
        // The size must lead to another collapsed width than the icon the group starts with, as
        // the last check depends on it.
        pf::Bitmap picture(40, 24, false);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) picture.SetPixel(x, y, pf::Rgb(0, 0, 160));
        const std::vector<uint8_t> bytes = pf::BitmapToDib(picture).FileBytes();
        // The temporary stream closes at the end of the statement, so the file is whole when the
        // list is filled.
        std::ofstream(dir + "ICONS/DEPOT.BMP", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    pf::SetProgramFolder(dir);
    MapGroup* group = Group("Purchasing", "Pur", 150, 120);
    group->SetSelected(true, false);
    // The group is collapsed before it is measured, because the check at the end is about the
    // bitmap of the collapsed shape.
    group->Collapse(0);
    const int32_t widthBefore = group->GetCollapsedWidth();
    std::string shown;
    Open(group, 2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<S>(sheet);
        IconListBox& list = Icons(page);
        ASSERT_EQ(list.GetCount(), 8) << "seven built-in icons and the file";
        // Entries 0 to 6 are the built-in icons, so the file is entry 7.
        ASSERT_TRUE(t::ChooseEntry(list, 7));
        shown = page.GetDlgItemText(S::kIconName);
        Shot(sheet, "group-styles-file.png");
        sheet.PressButton(pf::psbtn::kOk);
    });
    pf::SetProgramFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    EXPECT_EQ(shown, "DEPOT.BMP");
    // Number 0 marks an icon that comes from a file, and the name beside it says which one.
    EXPECT_EQ(group->GetGroup()->GetIconIndex(), 0);
    EXPECT_EQ(group->GetGroup()->GetIconFile().Str(), "DEPOT.BMP");
    EXPECT_NE(group->GetCollapsedWidth(), widthBefore) << "the collapsed bitmap was loaded again";
}

struct FontCase {
    const char* name;
    bool choose;       // the dialog answers OK
    const char* face;  // with this face
    int32_t size;
    bool bold;
    // Whether the title is expected to take the chosen font.
    bool written;
};

// Uses WithParamInterface because GroupPagesTest already derives from Test; TestWithParam would
// bring in a second Test base.
class TitleFont : public GroupPagesTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(TitleFont, OnlyADifferentFontReachesTheTitle) {
    MapGroup* group = Group("Purchasing", "Pur", 150, 120);
    group->SetSelected(true, false);
    // These fields are the answer that the view gives in place of a font dialog: whether a font
    // was chosen, and which.
    view.fonts.choose = GetParam().choose;
    view.fonts.face = GetParam().face;
    view.fonts.size = GetParam().size;
    view.fonts.bold = GetParam().bold;
    // The title's own font differs from the group's: a write shows.
    MapFont own("Times New Roman", 20);
    group->GetLabel()->SetFont(&own);
    bool modified = false;
    Open(group, 2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<S>(sheet);
        ASSERT_TRUE(t::Click(Control(page, S::kFont)));
        // The page counts as changed after any use of the font button, even a cancelled one;
        // whether the font is written is settled only at OK.
        modified = page.IsModified();
        sheet.PressButton(pf::psbtn::kOk);
    });
    // One click has to ask for a font exactly once, in the cancelled case too.
    EXPECT_EQ(view.fonts.asked, 1);
    EXPECT_TRUE(modified);
    const MapFont* title = group->GetLabel()->GetFont();
    // Arial 10 equals the group's own font, so choosing it leaves the title at Times New Roman 20,
    // while Courier New 14 differs and replaces it. A cancelled choice leaves the title alone too.
    if (GetParam().written) {
        EXPECT_EQ(title->GetFaceName(), GetParam().face);
        EXPECT_EQ(title->GetSize(), GetParam().size);
    } else {
        EXPECT_EQ(title->GetFaceName(), "Times New Roman");
        EXPECT_EQ(title->GetSize(), 20);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleFont,
    ::testing::Values(FontCase{"AnotherFontIsWritten", true, "Courier New", 14, true, true},
                      FontCase{"TheSameFontAgainWritesNothing", true, "Arial", 10, false, false},
                      FontCase{"ACancelledChoiceWritesNothing", false, "Arial", 10, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace textpagestest
