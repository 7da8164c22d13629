// The Styles page of a process component (icon, colour, background, title
// label), the Rendezvous General page, and the Select Process Component
// dialog.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ComponentPagesDoubles.h"
#include "app/common/IconListBox.h"
#include "pages/ComponentStylesPage.h"
#include "pages/RendezvousPage.h"
#include "pages/SelectComponentDlg.h"
#include "pages/WorkflowFlowPage.h"
#include "platform/ComboBox.h"
#include "platform/Dib.h"
#include "platform/FileSystem.h"
#include "platform/ListBox.h"

namespace comppagestest {
namespace {

namespace t = pf::test;

// The tests drive the page through OpenSheet: its callback acts in the open sheet and ends it with
// a button, and the component and its shape are checked once OpenSheet has returned. Values that
// exist only while the sheet is open are copied into locals.
class ComponentStylesTest : public ComponentPagesFixture {
protected:
    static IconListBox& Icons(pf::Window& page) {
        auto* list = dynamic_cast<IconListBox*>(t::FindControl(page, PCStylesPP::kIconList));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // Returned as a plain rectangle so that a value taken before the sheet can be compared with
    // one taken after it.
    pf::Rect Bounds() {
        VRectangle bounds;
        icon->GetBounds(&bounds, false);
        return bounds.GetRect();
    }
};

TEST_F(ComponentStylesTest, ChoosingABuiltInIconShowsItsNumberAndStoresIt) {
    // The number is stored and its bitmap loaded before the sheet opens, so the page starts from a
    // known icon and its first text can be checked as number 1.
    node->SetIconKind(1);
    icon->LoadIconBitmap();
    std::string shown;
    OpenSheet(2, [&](pf::PropertySheet& sheet) {  // the second page, Styles
        auto& page = PageOf<PCStylesPP>(sheet);
        EXPECT_EQ(page.GetDlgItemText(PCStylesPP::kIconName), "Internal Bitmap # 1");
        // Entries count from zero and icon numbers from one: entry 2 gives the text "Internal
        // Bitmap # 3", the stored kind 3 and the bitmap in slot 2 of the icon source.
        ASSERT_TRUE(t::ChooseEntry(Icons(page), 2));
        // Read before OK is pressed, which shows that the choice alone renews the text.
        shown = page.GetDlgItemText(PCStylesPP::kIconName);
        Shot(sheet, "component-styles.png");
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(shown, "Internal Bitmap # 3");
    EXPECT_EQ(node->GetIconKind(), 3);
    // A built-in icon goes with an empty file name; an icon from a file is the reverse, with kind
    // 0 and a name.
    EXPECT_EQ(node->GetIconFile().Str(), "");
    // The pointers are compared, so the shape must hold the very bitmap of the icon source and not
    // a copy of it.
    EXPECT_EQ(icon->GetIconBitmap(), icons.icons[2].get()) << "the shape shows the new icon";
}

TEST_F(ComponentStylesTest, ChoosingAnIconFileShowsItsNameAndStoresItWithNumberZero) {
    // The program's icon folder with one bitmap file, 50 by 30.
    char pattern[] = "/tmp/quarvin-compstyles-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array;
    // afterwards it holds the real path, which the removal at the end uses again.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The slash is added because the names below are appended to this string directly.
    const std::string dir = std::string(pattern) + "/";
    // The folder has to exist first, since an ofstream creates a file but not its directory.
    std::filesystem::create_directory(dir + "ICONS");
    {
        // The size has a purpose: the last check needs a bitmap that gives the node other bounds
        // than built-in icon 1 does.
        pf::Bitmap picture(50, 30, false);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 50; ++x) picture.SetPixel(x, y, pf::Rgb(0, 128, 0));
        // These bytes are the picture as a complete bitmap file, so they go to disk unchanged, in
        // binary mode.
        const std::vector<uint8_t> bytes = pf::BitmapToDib(picture).FileBytes();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the page lists the folder.
        std::ofstream(dir + "ICONS/LEDGER.BMP", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // This has to come before the sheet opens, because the icon list then takes in the file as
    // well as the built-in icons.
    pf::SetProgramFolder(dir);
    node->SetIconKind(1);
    icon->LoadIconBitmap();
    // Measured after icon 1 is loaded, so a difference at the end comes from the file's bitmap.
    const pf::Rect before = Bounds();
    std::string shown;
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCStylesPP>(sheet);
        IconListBox& list = Icons(page);
        ASSERT_EQ(list.GetCount(), 8) << "seven built-in icons and the file";
        // The file follows the seven built-in icons, which take entries 0 to 6, so its entry is 7.
        ASSERT_TRUE(t::ChooseEntry(list, 7));
        shown = page.GetDlgItemText(PCStylesPP::kIconName);
        sheet.PressButton(pf::psbtn::kOk);
    });
    pf::SetProgramFolder("");
    std::error_code ignored;
    // This overload reports a failure through the error code instead of throwing, so trouble in
    // the cleanup does not end the test before its checks.
    std::filesystem::remove_all(pattern, ignored);
    EXPECT_EQ(shown, "LEDGER.BMP");
    // Kind 0 says that the icon comes from a file; the file is stored by its bare name, without
    // the folder.
    EXPECT_EQ(node->GetIconKind(), 0);
    EXPECT_EQ(node->GetIconFile().Str(), "LEDGER.BMP");
    // A built-in bitmap stays with the icon source, as the first test shows by comparing pointers,
    // while one loaded from a file belongs to the shape.
    EXPECT_TRUE(icon->OwnsIconBitmap()) << "the file's bitmap is loaded";
    EXPECT_NE(Bounds(), before) << "the node takes the new icon's size";
}

TEST_F(ComponentStylesTest, AColourChangeAloneRedrawsWithoutLoadingTheIconAgain) {
    node->SetIconKind(3);
    icon->LoadIconBitmap();
    const pf::Rect before = Bounds();
    // An ASSERT inside the callback leaves the callback alone and not the test, so this start
    // value remains if the steps before OK fail.
    int askedBeforeOk = -1;
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCStylesPP>(sheet);
        // Kind 3 is entry 2, so this is a choice that changes nothing; OK has to notice that the
        // icon is the same.
        ASSERT_TRUE(t::ChooseEntry(Icons(page), 2));  // the same icon again
        auto* colours = dynamic_cast<pf::ComboBox*>(t::FindControl(page, PCStylesPP::kColour));
        ASSERT_NE(colours, nullptr);
        ASSERT_TRUE(t::ChooseEntry(*colours, 4));
        auto* patterns = dynamic_cast<pf::ComboBox*>(t::FindControl(page, PCStylesPP::kBackground));
        ASSERT_NE(patterns, nullptr);
        ASSERT_TRUE(t::ChooseEntry(*patterns, 2));
        // Emptied just before OK, so that redraws caused by opening the sheet or by the choices do
        // not count.
        view.invalidated.clear();
        // Taken at this point because loading the icon in the setup, and the page itself, may
        // already have asked for bitmaps; the comparison covers OK alone.
        askedBeforeOk = icons.asked;
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(node->GetBackColor(), 4);
    EXPECT_EQ(node->GetBackHatch(), 2);
    EXPECT_EQ(icons.asked, askedBeforeOk) << "no new icon asked for";
    // The icon is the same, so its size and with it the bounds of the node must not move.
    EXPECT_EQ(Bounds(), before);
    EXPECT_FALSE(view.invalidated.empty()) << "but redrawn";
}

TEST_F(ComponentStylesTest, ShowTitleIsAppliedOnlyWhenClicked) {
    MapIconLabel* title = icon->GetTitle();
    ASSERT_NE(title, nullptr);
    // The label has to start visible, or the check that it stays visible would prove nothing.
    ASSERT_NE(title->IsVisible(), 0);
    // Selected on purpose: the first sheet must leave the selection alone, and the second must
    // take it away with the title.
    title->SetSelected(true, false);
    // Another change on the page leaves the label alone.
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCStylesPP>(sheet);
        EXPECT_EQ(page.IsDlgButtonChecked(PCStylesPP::kShowTitle), 1);
        // The icon choice gives OK something to write while the check box is shown checked but has
        // not been clicked.
        ASSERT_TRUE(t::ChooseEntry(Icons(page), 4));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_NE(title->IsVisible(), 0);
    EXPECT_TRUE(title->IsSelected());
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        // The box starts checked, so a single click clears it, and this time the title is the one
        // change in the sheet.
        t::Click(Control(PageOf<PCStylesPP>(sheet), PCStylesPP::kShowTitle));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(title->IsVisible(), 0);
    // Hiding reaches both the label shape and its model, and the hidden label loses its selection.
    EXPECT_EQ(title->GetModel()->GetShown(), 0);
    EXPECT_FALSE(title->IsSelected());
}

TEST_F(ComponentStylesTest, CancelLeavesComponentAndShapeAsTheyWere) {
    node->SetIconKind(2);
    icon->LoadIconBitmap();
    // Kept as a pointer, so the check after Cancel also notices a reload that would give an equal
    // bitmap.
    VBitMap* bitmap = icon->GetIconBitmap();
    const pf::Rect before = Bounds();
    OpenSheet(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCStylesPP>(sheet);
        // An icon and a title change are both pending when Cancel is pressed, so neither may reach
        // the component or the shape.
        ASSERT_TRUE(t::ChooseEntry(Icons(page), 6));
        t::Click(Control(page, PCStylesPP::kShowTitle));
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_EQ(node->GetIconKind(), 2);
    EXPECT_EQ(icon->GetIconBitmap(), bitmap);
    EXPECT_EQ(Bounds(), before);
    EXPECT_NE(icon->GetTitle()->IsVisible(), 0);
    EXPECT_EQ(process.IsModified(), 0);
}

TEST_F(ComponentStylesTest, TheFlowPageIsTheThird) {
    // Pages are counted from one here and from zero in GetSheetPage: 3 opens the Flow page, which
    // the shape then remembers as 2.
    OpenSheet(3, [&](pf::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 3);
        auto& page = PageOf<ReturnLinkDlg>(sheet);
        EXPECT_EQ(page.GetTemplateId(), 322);
        Shot(sheet, "component-flow.png");
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(icon->GetSheetPage(), 2);
}

// ----------------------------------------------------------- rendezvous

class RendezvousPageTest : public ComponentPagesFixture {
protected:
    // Puts the component into the process and a shape for it into the view. The fixture owns the
    // shape; the view is only told of it, and TearDown takes it out again.
    MapRendezvous* AddRendezvous(int16_t x, int32_t mode) {
        auto* model = new WfRendezvous("Join");
        process.AddNewComponent(model);
        model->SetPosition(x, 260);
        model->SetTriggerMode(mode);
        rendezvous.push_back(std::make_unique<MapRendezvous>(&view, model));
        rendezvous.back()->SetView(&view);
        view.AddShape(rendezvous.back().get());
        // Building the component may mark the process as modified, so the flag is cleared last; a
        // later IsModified then speaks for the sheet alone.
        process.SetModified(0, 0);
        return rendezvous.back().get();
    }
    void OpenOn(MapRendezvous* shape, std::function<void(pf::PropertySheet&)> act) {
        // The hook has to be set before ShowProperties, which does not return until the callback
        // has ended the sheet. The cast to a reference throws if some other dialog comes up.
        t::OnNextModal(
            [act](pf::Dialog& dialog) { act(dynamic_cast<pf::PropertySheet&>(dialog)); });
        shape->ShowProperties(0);
        // A hook still pending would mean that no sheet was opened and the callback never ran.
        EXPECT_EQ(t::PendingModalHooks(), 0u);
    }
    void TearDown() override {
        // The shapes leave the view before they are destroyed, so the view keeps no pointer to a
        // dead shape; the base fixture is torn down last.
        for (auto& shape : rendezvous) view.RemoveMapShape(shape.get(), true);
        rendezvous.clear();
        ComponentPagesFixture::TearDown();
    }
    // Held through unique_ptr, so the pointers that AddRendezvous returned stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<MapRendezvous>> rendezvous;
};

TEST_F(RendezvousPageTest, AnyOrAllIsShownAndOkSetsItAndRedraws) {
    MapRendezvous* join = AddRendezvous(100, WfRendezvous::kTriggerAll);
    // The selection decides what the sheet covers: one rendezvous gets two pages, and two get the
    // General page alone.
    view.Select({join});
    std::string caption;
    int pages = 0;
    OpenOn(join, [&](pf::PropertySheet& sheet) {
        caption = sheet.GetWindowText();
        pages = sheet.GetPageCount();
        auto& page = PageOf<RndzvsStylesPP>(sheet);
        EXPECT_EQ(page.IsDlgButtonChecked(RndzvsStylesPP::kAll), 1);
        EXPECT_EQ(page.IsDlgButtonChecked(RndzvsStylesPP::kAny), 0);
        Shot(sheet, "rendezvous-general.png");
        t::Click(Control(page, RndzvsStylesPP::kAny));
        // The click has marked the page as changed, which is what enables Apply.
        EXPECT_TRUE(sheet.IsApplyEnabled());
        // Emptied after the click, so the redraw found below comes from OK.
        view.invalidated.clear();
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(caption, "Rendezvous Properties");
    EXPECT_EQ(pages, 2) << "one rendezvous: General and Flow";
    EXPECT_EQ(join->GetRendezvous()->GetTriggerMode(), WfRendezvous::kTriggerAny);
    EXPECT_FALSE(view.invalidated.empty());
    EXPECT_EQ(process.IsModified(), 1);
}

TEST_F(RendezvousPageTest, TwoSelectedGetOnlyTheGeneralPageAndBothTheChoice) {
    MapRendezvous* a = AddRendezvous(100, WfRendezvous::kTriggerAny);
    MapRendezvous* b = AddRendezvous(300, WfRendezvous::kTriggerAny);
    // The sheet is opened on the first shape only, yet the choice must reach the second one
    // through the selection.
    view.Select({a, b});
    int pages = 0;
    OpenOn(a, [&](pf::PropertySheet& sheet) {
        pages = sheet.GetPageCount();
        t::Click(Control(PageOf<RndzvsStylesPP>(sheet), RndzvsStylesPP::kAll));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(a->GetRendezvous()->GetTriggerMode(), WfRendezvous::kTriggerAll);
    EXPECT_EQ(b->GetRendezvous()->GetTriggerMode(), WfRendezvous::kTriggerAll);
}

TEST_F(RendezvousPageTest, TheSheetOpensOnThePageShownLast) {
    MapRendezvous* join = AddRendezvous(100, WfRendezvous::kTriggerAny);
    MapRendezvous* other = AddRendezvous(300, WfRendezvous::kTriggerAny);
    view.Select({join});
    struct Step {
        const char* name;
        int goTo;  // the page shown before closing, -1 none
        bool ok;
        int opensOn;  // the page the sheet opened on
    };
    // The order of the rows matters, as each opens on the page where the one before it closed. The
    // first opens on 0, goes to 1 and cancels; the second opens on 1, so Cancel keeps the page
    // too, goes back to 0 and ends with OK; the third opens on 0.
    const Step steps[] = {
        {"first time on General, then Flow", 1, false, 0},
        {"again on Flow, back to General", 0, true, 1},
        {"General again", -1, false, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        int opened = -1;
        OpenOn(join, [&](pf::PropertySheet& sheet) {
            opened = sheet.GetActiveIndex();
            if (step.goTo >= 0) {
                EXPECT_TRUE(sheet.SetActivePage(step.goTo));
            }
            sheet.PressButton(step.ok ? pf::psbtn::kOk : pf::psbtn::kCancel);
        });
        EXPECT_EQ(opened, step.opensOn);
    }
    // Two rendezvous have no Flow page: the sheet opens on General.
    join->SetStartPage(1);
    view.Select({join, other});
    int opened = -1;
    OpenOn(join, [&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_EQ(opened, 0);
}

TEST_F(RendezvousPageTest, CancelLeavesEveryRendezvous) {
    MapRendezvous* a = AddRendezvous(100, WfRendezvous::kTriggerAll);
    MapRendezvous* b = AddRendezvous(300, WfRendezvous::kTriggerAny);
    view.Select({a, b});
    OpenOn(a, [&](pf::PropertySheet& sheet) {
        // The two modes differ at the start, so if Cancel stored the click, the first rendezvous
        // would turn from All to Any.
        t::Click(Control(PageOf<RndzvsStylesPP>(sheet), RndzvsStylesPP::kAny));
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_EQ(a->GetRendezvous()->GetTriggerMode(), WfRendezvous::kTriggerAll);
    EXPECT_EQ(b->GetRendezvous()->GetTriggerMode(), WfRendezvous::kTriggerAny);
    EXPECT_EQ(process.IsModified(), 0);
}

// ------------------------------------------- Select Process Component

class SelectComponentTest : public ::testing::Test {
protected:
    // Number 2, for example, is named "Part2" and titled "Part2", "Tool 2" and "Tip" on three
    // lines. The list given to the dialog holds plain pointers to objects that the other vector
    // owns.
    void Make(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "Part" + std::to_string(i);
            const std::string title = name + "\nTool " + std::to_string(i) + "\nTip";
            owned.push_back(std::make_unique<MolInterface>(
                MolInterface::NewDescriptionDescriptor(name.c_str(), title.c_str(), name.c_str()),
                "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                true));
            list.push_back(owned.back().get());
        }
    }
    // Runs the dialog; `act` acts in it and ends it.
    int Run(std::function<void(SelectComponentDlg&, pf::ListBox&)> act) {
        SelectComponentDlg dialog(nullptr, list, result);
        // The constructor has already set the caller's variable to -1, so a dialog that ends
        // without a choice needs no further step to report none.
        EXPECT_EQ(result, -1);
        t::OnNextModal([act](pf::Dialog& shown) {
            auto& dlg = dynamic_cast<SelectComponentDlg&>(shown);
            auto* box = dynamic_cast<pf::ListBox*>(t::FindControl(dlg, SelectComponentDlg::kList));
            ASSERT_NE(box, nullptr);
            act(dlg, *box);
        });
        return dialog.DoModal();
    }
    std::vector<std::unique_ptr<MolInterface>> owned;
    std::vector<MolInterface*> list;
    // Starts at a value that no outcome gives, so the -1 seen after construction must have been
    // written by the dialog.
    int32_t result = 99;
};

TEST_F(SelectComponentTest, TwelveComponentsOpenWithTheEleventhSelected) {
    Make(12);
    int count = 0, selected = -2;
    std::string text;
    const int answer = Run([&](SelectComponentDlg& dialog, pf::ListBox& box) {
        count = box.GetCount();
        selected = box.GetCurSel();
        text = box.GetText(2);
        EXPECT_TRUE(pf::test::SaveImage(dialog, "select-component.png"));
        // OK without any click returns the entry selected at the start, index 10.
        dialog.OnOK();
    });
    EXPECT_EQ(answer, pf::dlgid::kOk);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(selected, 10);
    EXPECT_EQ(text, "Part2") << "the first line of the title";
    EXPECT_EQ(result, 10);
}

TEST_F(SelectComponentTest, ChoicesGiveTheirIndexAndNoChoiceGivesNone) {
    struct Case {
        const char* what;
        int count;
        int click;  // -1: none
        bool twice;
        bool cancel;
        int32_t result;
    };
    // The double click ends the dialog by itself. Five components open with nothing selected, so
    // OK gives -1, and Cancel drops the click on entry 4 and gives -1 as well.
    const Case cases[] = {
        {"third entry", 12, 2, false, false, 2},
        {"double click", 5, 3, true, false, 3},
        {"five, nothing selected", 5, -1, false, false, -1},
        {"cancel", 12, 4, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned.clear();
        list.clear();
        Make(c.count);
        int selected = -2;
        const int answer = Run([&](SelectComponentDlg& dialog, pf::ListBox& box) {
            // Read for short lists only: twelve entries open with index 10 selected, so the check
            // for no selection would not hold there.
            if (c.count <= 10) selected = box.GetCurSel();
            if (c.click >= 0) {
                if (c.twice)
                    t::DoubleClickEntry(box, c.click);
                else
                    t::ChooseEntry(box, c.click);
            }
            // A double click has already closed the dialog, so no button may be pressed after it.
            if (dialog.HasEnded()) return;
            t::Click(*t::FindControl(dialog, c.cancel ? pf::dlgid::kCancel : pf::dlgid::kOk));
        });
        EXPECT_EQ(answer, c.cancel ? pf::dlgid::kCancel : pf::dlgid::kOk);
        if (c.count <= 10) {
            EXPECT_LT(selected, 0);
        }
        EXPECT_EQ(result, c.result);
    }
}

TEST(SelectComponentTitle, OnlyTheFirstLineOfATitleIsShown) {
    struct Case {
        const char* title;
        const char* shown;
    };
    // Both kinds of line break end the first line, and breaks before any text are skipped:
    // "\r\n\nLedger\nKeeps" gives "Ledger", not an empty line.
    const Case cases[] = {
        {"Ledger", "Ledger"},
        {"Ledger\nKeeps accounts", "Ledger"},
        {"Ledger\r\nKeeps accounts", "Ledger"},
        {"\r\n\nLedger\nKeeps", "Ledger"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectComponentDlg::FirstLine(c.title), c.shown);
}

}  // namespace
}  // namespace comppagestest
