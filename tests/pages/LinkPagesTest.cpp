// The link sheet driven through its controls: the General page between two
// workflows, the origin and target pages at conditionals, rendezvous and
// splitters, and the Styles page; each page is also rendered to a PNG.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LinkPageDoubles.h"
#include "foundation/UndoOperations.h"
#include "pages/ConditionalSheet.h"
#include "pages/LinkSheet.h"
#include "pages/LnkActDataDlg.h"
#include "pages/LnkEndPages.h"
#include "pages/LnkGeneralDlg.h"
#include "pages/LnkStylesDlg.h"
#include "pages/WorkflowSheet.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "shapes/MapLinkLabel.h"

namespace {

using namespace linkpage;
using pagetest::PageMap;
using pagetest::TableMachine;

// Each test builds a link with PageMap::Link and hands Run a function that works the controls
// while the sheet is open. The model is checked after Run returns, since OK is what writes to it.
// The caption and the kind of first page stay readable then, but actData belongs to a sheet that
// lives only inside Run, so it may be used only from the function passed in.
class LinkPagesTest : public ::testing::Test {
protected:
    // The driver's record and its modal hooks are reached through free functions and not through
    // the fixture, so they are emptied here. A hook left over from one test would otherwise answer
    // the first dialog of the next.
    void TearDown() override {
        EXPECT_TRUE(pf::test::Unexpected().empty());
        pf::test::ClearUnexpected();
        pf::test::ClearModalHooks();
    }

    // Runs the link's sheet at the start page; the hook acts on it.
    int Run(MapLink* shape, const std::function<void(pf::PropertySheet&)>& act, int32_t start = 1) {
        // The sheet opens for the one selected link.
        for (MapShape* other : map.map.view.shapes) other->SetSelected(false, false);
        // Tests that call Run in a loop leave earlier links in the view, and those were selected
        // for their own sheets. The loop above clears them, or this link would not be the only one
        // selected.
        map.map.view.AddShape(shape);
        shape->SetSelected(true, false);
        LinkSheet sheet(&map.map.view, shape);
        actData = sheet.GetActDataPage();
        kind = sheet.GetFirstPageKind();
        // The hook has to be set before the sheet runs, because Run blocks until the sheet has
        // ended. The page and the kind are fetched before that as well, so the test's function can
        // already use them.
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& s = static_cast<pf::PropertySheet&>(dialog);
            caption = s.GetWindowText();
            act(s);
            // A function that presses no button would leave the modal sheet open and Run would not
            // return. Cancel is the default, so such a test changes nothing through OK.
            if (!s.HasEnded()) s.PressButton(pf::psbtn::kCancel);
        });
        return sheet.Run(nullptr, start);
    }
    // The index counts pages from 0 and has to name a page of type Page. The check is an EXPECT
    // because ASSERT can only be used in functions that return void.
    template <class Page>
    static Page& PageOf(pf::PropertySheet& sheet, int index = 0) {
        auto* page = dynamic_cast<Page*>(sheet.GetPage(index));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    static pf::Window& Control(pf::Window& page, int id) {
        pf::Window* control = pf::test::FindControl(page, id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static bool Shown(pf::Window& page, int id) { return Control(page, id).IsWindowVisible(); }
    // Starting at -1 searches from the first entry. Tests look rows up by label, so they don't
    // depend on where a mode puts an entry.
    static int IndexOf(pf::ListBox& list, const char* text) {
        return list.FindStringExact(-1, text);
    }
    static void Ok(pf::PropertySheet& sheet) { sheet.PressButton(pf::psbtn::kOk); }
    static void Save(pf::Window& window, const std::string& name) {
        EXPECT_TRUE(pf::test::SaveImage(window, name));
    }
    TableMachine& MachineOf(WfAnchor* anchor) {
        // The cast holds for anchors made by PageMap::Workflow, which gives each workflow a
        // TableMachine of its own. Other kinds of node get no machine there.
        return *static_cast<TableMachine*>(anchor->GetMachine());
    }

    // A new fixture is made for each test, so changed display modes and machine tables don't reach
    // the next one.
    PageMap map;
    LnkActDataDlg* actData = nullptr;  // the running sheet's
    LinkSheet::FirstPage kind = LinkSheet::FirstPage::kGeneral;
    std::string caption;
};

// ------------------------------------------------------------ the sheet

TEST_F(LinkPagesTest, CaptionAndFirstPageFollowTheEnds) {
    struct Case {
        const char* name;
        int fromKind, toKind;  // 0 workflow, 1 conditional, 2 rendezvous, 3 splitter
        LinkSheet::FirstPage page;
        const char* caption;
    };
    // A link between two workflows opens the General page. When one end is another kind of node,
    // the page shows the end that is left to edit: the origin for a link from a workflow into a
    // node, the target for a link out of one. With such a node at both ends, as from a splitter
    // into a rendezvous, the target page is used.
    const Case cases[] = {
        {"workflows", 0, 0, LinkSheet::FirstPage::kGeneral, "Link Properties"},
        {"into a conditional", 0, 1, LinkSheet::FirstPage::kFrom, "Origin Link Properties"},
        {"into a rendezvous", 0, 2, LinkSheet::FirstPage::kFrom, "Origin Link Properties"},
        {"out of a conditional", 1, 0, LinkSheet::FirstPage::kTo, "Target Link Properties"},
        {"out of a splitter", 3, 0, LinkSheet::FirstPage::kTo, "Target Link Properties"},
        {"splitter into rendezvous", 3, 2, LinkSheet::FirstPage::kTo, "Target Link Properties"},
    };
    auto node = [&](int k) -> WfAnchor* {
        switch (k) {
            case 1:
                return map.Node<WfConditional>(300, 300);
            case 2:
                return map.Node<WfRendezvous>(300, 300);
            case 3:
                return map.Node<WfSplitter>(300, 300);
            default:
                return map.order;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WfAnchor* from = node(c.fromKind);
        // node(0) gives Order, so the target takes Ship by itself. Without this the first case
        // would be a link from Order to Order.
        WfAnchor* to = c.toKind == 0 ? static_cast<WfAnchor*>(map.ship) : node(c.toKind);
        MapLink* shape = map.Link(from, "A_SUBMIT", to, "A_BEGIN");
        Run(shape, [](pf::PropertySheet&) {});
        EXPECT_EQ(kind, c.page);
        EXPECT_EQ(caption, c.caption);
    }
}

TEST_F(LinkPagesTest, TheShapeRemembersThePageLastShownAndCancelForgetsIt) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    // The start argument counts pages from 1, while GetActiveIndex and SetActivePage count from 0,
    // so 3 opens index 2. An argument of 0 stands for the page the shape remembers.
    Run(
        shape,
        [&](pf::PropertySheet& sheet) {
            EXPECT_EQ(sheet.GetActiveIndex(), 2) << "start page 3 is the Styles page";
            EXPECT_EQ(shape->GetStartPage(), LnkStylesDlg::kPageIndex);
            Ok(sheet);
        },
        3);
    EXPECT_EQ(shape->GetStartPage(), LnkStylesDlg::kPageIndex);
    Run(
        shape,
        [&](pf::PropertySheet& sheet) {
            EXPECT_EQ(sheet.GetActiveIndex(), 2) << "0 reopens the page last shown";
            // The shape is updated at the moment the page changes, not when the sheet closes.
            ASSERT_TRUE(sheet.SetActivePage(0));
            EXPECT_EQ(shape->GetStartPage(), 0);
        },
        0);
    EXPECT_EQ(shape->GetStartPage(), 0);
}

TEST_F(LinkPagesTest, TheApplicationsSheetsRunTheLinkSheetAtTheStartPage) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    // Run would build its own LinkSheet, so the selection is prepared by hand here and the sheet
    // is opened through WorkflowSheets, the way the application does it.
    for (MapShape* other : map.map.view.shapes) other->SetSelected(false, false);
    map.map.view.AddShape(shape);
    shape->SetSelected(true, false);
    // As the shell hands them in: the workflow's sheets before the others.
    ConditionalSheets others(nullptr);
    WorkflowSheets sheets(&others, nullptr);
    // -1 is no page index, so the check below fails if the hook was not called.
    int active = -1;
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        auto& s = static_cast<pf::PropertySheet&>(dialog);
        caption = s.GetWindowText();
        active = s.GetActiveIndex();
        s.PressButton(pf::psbtn::kCancel);
    });
    sheets.RunLinkSheet(&map.map.view, shape, 3);
    EXPECT_EQ(caption, "Link Properties");
    EXPECT_EQ(active, 2);
    // An empty count shows that the hook was used up by exactly the sheet opened here.
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
}

TEST_F(LinkPagesTest, NothingOpensWithoutTheLinkAloneSelected) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    LinkSheet sheet(&map.map.view, shape);
    // The shape is neither added to the view nor selected, so Run gives 0 and opens nothing. No
    // hook is set either: a sheet that did open would have nobody to press its buttons.
    EXPECT_EQ(sheet.Run(nullptr, 1), 0);
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
}

// ------------------------------------------------------------ General page

TEST_F(LinkPagesTest, PhasedWorkflowsListTheirEndNamesAndApplyWritesStoredNames) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    // Reset after the link is built, so that what building it did to the process does not count as
    // a change made by the sheet.
    map.map.process.SetNeedsCheck(0);
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        // The model stores the name A_SUBMIT while the list shows the label Submit, so the page
        // has to translate when it opens and again when it writes. The radio buttons are hidden
        // because PageMap makes its workflows phased, and a phased end offers just the names of
        // its status.
        EXPECT_EQ(page.GetOriginList().GetCurSel(), IndexOf(page.GetOriginList(), "Submit"));
        EXPECT_EQ(page.GetTargetList().GetCurSel(), IndexOf(page.GetTargetList(), "Begin"));
        for (int id : {kDone, kOriginOtherActs, kOriginOtherStates, kStart, kTargetOtherActs,
                       kTargetOtherStates})
            EXPECT_FALSE(Shown(page, id)) << id;
        const std::string order = map.order->GetDisplayText(1);
        EXPECT_EQ(Control(page, kOriginName).GetWindowText(), order);
        // The ampersand marks the access key and is part of the window text, so it has to appear
        // in the expected string. The title is built from the origin's display text, not from its
        // stored name.
        EXPECT_EQ(Control(page, kStop).GetWindowText(),
                  "Sto&p \"" + order + "\" Until Subprocess Is Over");
        EXPECT_FALSE(page.GetPreview()->ClipsRows());
        Save(sheet, "link-general-phased.png");
        ASSERT_TRUE(
            pf::test::ChooseEntry(page.GetOriginList(), IndexOf(page.GetOriginList(), "Finish")));
        ASSERT_TRUE(
            pf::test::ChooseEntry(page.GetTargetList(), IndexOf(page.GetTargetList(), "Submit")));
        // The choice reaches the action data page at once, before OK. 10 is the code of A_SUBMIT,
        // which Ship's machine has as well as Order's.
        EXPECT_EQ(actData->GetTargetAct(), 10);
        Ok(sheet);
    });
    EXPECT_EQ(link->GetFromEndName().Str(), "A_FINISH");
    EXPECT_EQ(link->GetToEndName().Str(), "A_SUBMIT");
    EXPECT_EQ(map.map.process.IsModified(), 1);
}

TEST_F(LinkPagesTest, OkWithoutAChangeWritesNothing) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    // Submit leads to Open, which is not a closing state, so this link may keep its stop flag. The
    // later test with Finish shows the flag being dropped.
    link->SetStop(1);
    map.map.process.SetNeedsCheck(0);
    // The condition is set without the conditional flag. Had OK written the page regardless, the
    // unchecked box would have stored an empty condition, so the text surviving shows that an
    // unchanged page is skipped.
    link->SetCondition("kept");
    Run(shape, [&](pf::PropertySheet& sheet) { Ok(sheet); });
    EXPECT_EQ(map.map.process.NeedsCheck(), 0);
    EXPECT_EQ(link->GetCondition().Str(), "kept");
    EXPECT_EQ(link->GetStop(), 1);
}

TEST_F(LinkPagesTest, IconicEndsOpenOnTheRadioOfTheirStoredEnd) {
    struct Case {
        const char* origin;
        const char* target;
        int originRadio, targetRadio;
    };
    // The radio follows from the stored name. Finish is a done act and Begin a start act, so they
    // open on the first radio of their end. Submit as an origin and Escalate as a target are
    // neither, so they open on the other acts, and the names of states open on the other states.
    const Case cases[] = {{"A_FINISH", "A_BEGIN", kDone, kStart},
                          {"A_SUBMIT", "A_ESCALATE", kOriginOtherActs, kTargetOtherActs},
                          {"S_OPEN", "S_URGENT", kOriginOtherStates, kTargetOtherStates}};
    // Display mode 1 makes the ends iconic, which brings up the radio buttons. It has to be set
    // before the sheet opens.
    map.order->SetDisplayMode(1);
    map.ship->SetDisplayMode(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        MapLink* shape = map.Link(map.order, c.origin, map.ship, c.target);
        Run(shape, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<LnkGeneralDlg>(sheet);
            EXPECT_TRUE(Shown(page, c.originRadio));
            EXPECT_EQ(page.IsDlgButtonChecked(c.originRadio), 1);
            EXPECT_EQ(page.IsDlgButtonChecked(c.targetRadio), 1);
            // The list holds labels, so the stored name is translated through the machine first:
            // A_FINISH becomes Finish and S_OPEN becomes Open.
            const std::string origin =
                LookupProtocolName(map.order->GetMachine(), c.origin, 1, 3).Str();
            EXPECT_EQ(page.GetOriginList().GetCurSel(),
                      IndexOf(page.GetOriginList(), origin.c_str()));
            // The radio buttons take room above the list, so it is lower than the preview and rows
            // scrolled out at its top have to be clipped. Phased ends, with full-height lists,
            // need no clipping.
            EXPECT_TRUE(page.GetPreview()->ClipsRows());
        });
    }
}

TEST_F(LinkPagesTest, IconicRowsStayLevelWithThePreview) {
    map.order->SetDisplayMode(1);
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        LinkActListBox& list = page.GetOriginList();
        LinkPreviewStatic* preview = page.GetPreview();
        pf::Rect item;
        // The list and the preview are separate windows with their own client origins, so both
        // tops are converted to screen coordinates before they are compared.
        ASSERT_EQ(list.GetItemRect(list.GetCurSel(), item), 0);
        pf::Point itemTop{0, item.top};
        list.ClientToScreen(itemTop);
        pf::Point previewTop{0, 0};
        preview->ClientToScreen(previewTop);
        const int32_t rowHeight = list.GetItemHeight(0);
        LinkPreviewStatic::Line line;
        ASSERT_EQ(preview->GetLine(0, &line.originRow, &line.targetRow, &line.colour,
                                   &line.arrowAtOrigin),
                  1);
        int32_t y1 = 0, y2 = 0;
        preview->LineYs(line, rowHeight, &y1, &y2);
        // LineYs gives the middle of the row, hence the half row height on the other side. Two
        // pixels are allowed for borders and rounding.
        EXPECT_NEAR(previewTop.y + y1, itemTop.y + rowHeight / 2, 2);
        Save(sheet, "link-general-iconic.png");
    });
}

TEST_F(LinkPagesTest, OtherActsToOtherStatesKeepsTheStateTheActLeadsTo) {
    map.order->SetDisplayMode(1);
    MapLink* shape = map.Link(map.order, "A_ESCALATE", map.ship, "A_BEGIN");
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        // Act 14, Escalate, leads to state 22, Urgent, so that state is selected when the list is
        // refilled. In the other direction the state's own act is used, which is 14 again.
        ASSERT_TRUE(pf::test::Click(Control(page, kOriginOtherStates)));
        LinkActListBox& list = page.GetOriginList();
        EXPECT_EQ(list.GetMode(), LinkActListBox::kOtherStates);
        EXPECT_EQ(list.GetText(list.GetCurSel()), "Urgent");
        int32_t originRow = -1;
        // Outputs that are not wanted may be null. The row starts at -1, so a line that was not
        // found would not match the selection.
        page.GetPreview()->GetLine(0, &originRow, nullptr, nullptr, nullptr);
        EXPECT_EQ(originRow, list.GetCurSel());
        // Back to the acts: the state's own act.
        ASSERT_TRUE(pf::test::Click(Control(page, kOriginOtherActs)));
        EXPECT_EQ(list.GetText(list.GetCurSel()), "Escalate");
        // Done has no act of the state: the first entry.
        ASSERT_TRUE(pf::test::Click(Control(page, kDone)));
        EXPECT_EQ(list.GetCurSel(), 0);
    });
}

TEST_F(LinkPagesTest, ApplyRecomputesTheStatusOfIconicEnds) {
    map.order->SetDisplayMode(1);
    map.ship->SetDisplayMode(1);
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_ESCALATE");
    WfLink* link = shape->GetLinkModel();
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        // Each radio refills its list, so it has to be clicked before an entry is chosen. Submit
        // opened the list on the other acts, which leave out Finish because it is a done act.
        ASSERT_TRUE(pf::test::Click(Control(page, kDone)));
        ASSERT_TRUE(
            pf::test::ChooseEntry(page.GetOriginList(), IndexOf(page.GetOriginList(), "Finish")));
        ASSERT_TRUE(pf::test::Click(Control(page, kTargetOtherStates)));
        ASSERT_TRUE(
            pf::test::ChooseEntry(page.GetTargetList(), IndexOf(page.GetTargetList(), "Open")));
        // The target was Escalate, act 14, when the sheet opened. Changing to a state has to clear
        // that act, or the action data page would go on editing an act the link no longer
        // triggers.
        EXPECT_EQ(actData->GetTargetAct(), 0) << "a state target triggers no act";
        Ok(sheet);
    });
    EXPECT_EQ(link->GetFromEndName().Str(), "A_FINISH");
    // PageMap::Link set the index to 0, so the 6 was computed on OK. It is the status of A_FINISH
    // for a link leaving at it; 7 would be the one for a link arriving.
    EXPECT_EQ(link->GetFromPosition()->GetConnectionIndex(), 6) << "status of a leaving act";
    EXPECT_EQ(link->GetToEndName().Str(), "S_OPEN");
    EXPECT_EQ(link->GetToPosition()->GetConnectionIndex(), 2) << "status of the state";
}

TEST_F(LinkPagesTest, AStoredNameMissingFromTheListSurvivesApply) {
    MapLink* shape = map.Link(map.order, "A_GONE", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        // No act has the name A_GONE, so nothing is selected. An empty selection must mean "leave
        // the stored name alone" and not "store an empty name".
        EXPECT_EQ(page.GetOriginList().GetCurSel(), pf::kLbErr);
        // The check box comes first because it enables the condition field. Editing the condition
        // also makes the page changed, so OK really writes and the old origin name is put to the
        // test.
        ASSERT_TRUE(pf::test::Click(Control(page, kConditional)));
        ASSERT_TRUE(pf::test::SetText(Control(page, kCondition), "amount > 5"));
        Ok(sheet);
    });
    EXPECT_EQ(link->GetFromEndName().Str(), "A_GONE");
    EXPECT_EQ(link->GetToEndName().Str(), "A_BEGIN");
    EXPECT_EQ(link->GetConditional(), 1);
    EXPECT_EQ(link->GetCondition().Str(), "amount > 5");
}

TEST_F(LinkPagesTest, ClearingTheConditionalCheckStoresAnEmptyCondition) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    link->SetConditional(1);
    link->SetCondition("amount > 5");
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        EXPECT_TRUE(Control(page, kCondition).IsWindowEnabled());
        ASSERT_TRUE(pf::test::Click(Control(page, kConditional)));
        EXPECT_FALSE(Control(page, kCondition).IsWindowEnabled());
        // Unchecking only disables the field and leaves its text. The condition is emptied in the
        // model on OK, so the disabled text must not be written back.
        EXPECT_EQ(Control(page, kCondition).GetWindowText(), "amount > 5");
        Ok(sheet);
    });
    EXPECT_EQ(link->GetConditional(), 0);
    EXPECT_EQ(link->GetCondition().Str(), "");
}

TEST_F(LinkPagesTest, TheStopCheckGoesWhenTheEndsCannotStop) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    link->SetStop(1);
    // Cleared after SetStop, so the 1 found at the end can only come from the OK.
    map.map.process.SetNeedsCheck(0);
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        EXPECT_TRUE(Shown(page, kStop));
        EXPECT_EQ(page.IsDlgButtonChecked(kStop), 1);
        // Finish leads to a closing state: nothing is left to wait for.
        ASSERT_TRUE(
            pf::test::ChooseEntry(page.GetOriginList(), IndexOf(page.GetOriginList(), "Finish")));
        // Act 11 leads to state 21, which is marked as closing. The box is hidden at the moment of
        // the choice, and OK then stores 0 although the box was checked when the page opened.
        EXPECT_FALSE(Shown(page, kStop));
        Ok(sheet);
    });
    EXPECT_EQ(link->GetStop(), 0);
    // The flag is kept in two places, and clearing one without the other would leave them in
    // disagreement.
    EXPECT_EQ(link->GetStopCopy(), 0);
    EXPECT_EQ(map.map.process.NeedsCheck(), 1);
}

TEST_F(LinkPagesTest, EditOpensTheExpressionEditorAndOnlyItsOkReplacesTheCondition) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    link->SetConditional(1);
    link->SetCondition("a > 1");
    struct Case {
        int button;
        const char* condition;
    };
    // Cancel has to come first. Both rounds use the same link, and the OK round stores "b <= 2",
    // so in the reverse order the editor would not start on "a > 1" in the second round.
    for (const Case& c : {Case{pf::dlgid::kCancel, "a > 1"}, Case{pf::dlgid::kOk, "b <= 2"}}) {
        Run(shape, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<LnkGeneralDlg>(sheet);
            // The click on Edit returns only after the editor has closed, so the hook that works
            // it is set beforehand. It is nested in the sheet's own hook, which is still running
            // at that time.
            pf::test::OnNextModal([&](pf::Dialog& editor) {
                pf::Window& field = Control(editor, 1186);
                EXPECT_EQ(field.GetWindowText(), "a > 1") << "the editor starts on the condition";
                pf::test::SetText(field, "b <= 2");
                pf::test::Click(Control(editor, c.button));
            });
            ASSERT_TRUE(pf::test::Click(Control(page, kEdit)));
            // The field changes as soon as the editor closes with OK. The model follows later,
            // when the sheet itself is confirmed.
            EXPECT_EQ(Control(page, kCondition).GetWindowText(), c.condition);
            Ok(sheet);
        });
        EXPECT_EQ(link->GetCondition().Str(), c.condition) << c.button;
    }
}

TEST_F(LinkPagesTest, ValidateTellsTheResult) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    shape->GetLinkModel()->SetConditional(1);
    pf::PromptScript prompts;
    // The message box is modal too, so its answer has to be scripted before the button is clicked.
    // The test ends by Cancel, since checking a condition does not depend on storing it.
    prompts.Answer(pf::IDOK);
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        ASSERT_TRUE(pf::test::SetText(Control(page, kCondition), "a > 1"));
        ASSERT_TRUE(pf::test::Click(Control(page, kValidate)));
    });
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "No errors found.");
}

TEST_F(LinkPagesTest, ValidateTellsTheEnginesVerdict) {
    struct Case {
        const char* name;
        int32_t usable;
        const char* message;
        int32_t severity;
        const char* text;
        const char* caption;
    };
    // The engine's own message appears under the caption "Syntax Error" only when the condition is
    // unusable, the severity is 1 and there is a text. With severity 2, or with an empty text, the
    // general sentence is shown under the application's caption instead.
    const Case cases[] = {
        {"usable", 1, "", 0, "No errors found.", "Zantiro Process Quarvin"},
        {"a syntax error with its text", 0, "Missing ')'", 1, "Missing ')'", "Syntax Error"},
        {"another severity", 0, "Odd", 2, "Syntax error in boolean expression.",
         "Zantiro Process Quarvin"},
        {"no text", 0, "", 1, "Syntax error in boolean expression.", "Zantiro Process Quarvin"}};
    pagetest::ConditionEngine engine;
    ModelServices services;
    services.scripts = &engine;
    // The process gets at the engine through these services. The engine is a local of this test
    // while the process belongs to the fixture, which is why the services are replaced by empty
    // ones at the end.
    map.map.process.SetServices(services);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.usable = c.usable;
        engine.message = c.message;
        engine.severity = c.severity;
        MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
        shape->GetLinkModel()->SetConditional(1);
        // Made anew for each case, so that the count of one box below holds for this case alone.
        pf::PromptScript prompts;
        prompts.Answer(pf::IDOK);
        Run(shape, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<LnkGeneralDlg>(sheet);
            ASSERT_TRUE(pf::test::SetText(Control(page, kCondition), "(a > 1"));
            ASSERT_TRUE(pf::test::Click(Control(page, kValidate)));
        });
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, c.text);
        EXPECT_EQ(prompts.Boxes()[0].request.caption, c.caption);
        // The engine is given the text in the field, although nothing has been stored in the link
        // yet. The last entry is read because the engine goes on collecting from case to case.
        EXPECT_EQ(engine.checked.back(), "(a > 1");
        EXPECT_EQ(engine.libraryFlags.back(), 1);
    }
    // The fixture's map outlives the local engine, so the process must not keep a pointer to it.
    map.map.process.SetServices(ModelServices());
}

TEST_F(LinkPagesTest, ScrollingAListMovesThePreviewLine) {
    TableMachine& machine = MachineOf(map.order);
    // With the three names already there the origin has 23 entries, more than the list can show at
    // once. They are added before the sheet opens, because the page fills its list then. Ship has
    // a machine of its own and keeps its two names.
    for (int i = 1; i <= 20; ++i) machine.outgoing[0].push_back("Step " + std::to_string(i));
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkGeneralDlg>(sheet);
        LinkActListBox& list = page.GetOriginList();
        LinkPreviewStatic* preview = page.GetPreview();
        ASSERT_TRUE(pf::test::ChooseEntry(list, 0));
        int32_t before1 = 0, before2 = 0, after1 = 0, after2 = 0;
        LinkPreviewStatic::Line line{0, 0, 0, 0};
        preview->LineYs(line, 10, &before1, &before2);
        // The scroll bar moves the list as the screen's does.
        list.SendMessage(pf::wm::kVScroll, pf::MakeWParam(pf::sb::kBottom, 0), 0);
        EXPECT_GT(list.GetTopIndex(), 0);
        EXPECT_EQ(preview->m_originTop, list.GetTopIndex());
        preview->LineYs(line, 10, &after1, &after2);
        // The lists are at full height here, so the offset is -1. For row 0 and a row height of
        // 10, a scroll by a single row already gives -1 - 10 + 5 = -6.
        EXPECT_LT(after1, 0) << "the selected row left the picture";
        Save(sheet, "link-general-scrolled.png");
        list.SendMessage(pf::wm::kVScroll, pf::MakeWParam(pf::sb::kTop, 0), 0);
        EXPECT_EQ(preview->m_originTop, 0);
    });
}

// ------------------------------------------------------------ origin page

TEST_F(LinkPagesTest, IntoAConditionalThePageHasNoConditionAndOkClearsIt) {
    auto* conditional = map.Node<WfConditional>(300, 300);
    MapLink* shape = map.Link(map.order, "A_SUBMIT", conditional, "");
    WfLink* link = shape->GetLinkModel();
    // Both the flag and the text are set so that OK has something to clear. A link into a
    // conditional carries no condition of its own; the links out of it do.
    link->SetConditional(1);
    link->SetCondition("x > 1");
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkFromDlg>(sheet);
        for (int id : {kConditional, kCondition, kEdit, kValidate})
            EXPECT_FALSE(Shown(page, id)) << id;
        EXPECT_TRUE(Shown(page, kOriginList));
        Save(sheet, "link-origin-conditional.png");
        // The names a phased end offers can include states. Open is one, so it is stored as S_OPEN
        // and not as an act.
        ASSERT_TRUE(
            pf::test::ChooseEntry(page.GetOriginList(), IndexOf(page.GetOriginList(), "Open")));
        Ok(sheet);
    });
    EXPECT_EQ(link->GetFromEndName().Str(), "S_OPEN");
    EXPECT_EQ(link->GetConditional(), 0);
    EXPECT_EQ(link->GetCondition().Str(), "");
}

TEST_F(LinkPagesTest, IntoARendezvousTheConditionWorksAsOnTheGeneralPage) {
    auto* rendezvous = map.Node<WfRendezvous>(300, 300);
    MapLink* shape = map.Link(map.order, "A_SUBMIT", rendezvous, "");
    WfLink* link = shape->GetLinkModel();
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkFromDlg>(sheet);
        EXPECT_TRUE(Shown(page, kConditional));
        // The link starts without the conditional flag, so the field is disabled until the box is
        // clicked.
        EXPECT_FALSE(Control(page, kCondition).IsWindowEnabled());
        ASSERT_TRUE(pf::test::Click(Control(page, kConditional)));
        EXPECT_TRUE(Control(page, kCondition).IsWindowEnabled());
        ASSERT_TRUE(pf::test::SetText(Control(page, kCondition), "ready"));
        Ok(sheet);
    });
    EXPECT_EQ(link->GetFromEndName().Str(), "A_SUBMIT");
    EXPECT_EQ(link->GetConditional(), 1);
    EXPECT_EQ(link->GetCondition().Str(), "ready");
}

TEST_F(LinkPagesTest, EditOnTheEndPagesOpensTheExpressionEditorOnTheCondition) {
    struct Case {
        const char* name;
        bool originPage;  // into a rendezvous, else the branch out of a conditional
        int button;
        const char* condition;
    };
    const Case cases[] = {
        {"origin, Cancel", true, pf::dlgid::kCancel, "a > 1"},
        {"origin, OK", true, pf::dlgid::kOk, "b <= 2"},
        {"target, Cancel", false, pf::dlgid::kCancel, "a > 1"},
        {"target, OK", false, pf::dlgid::kOk, "b <= 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A link into a rendezvous opens the origin page and one out of a conditional opens the
        // target page, so one flag picks the node, the direction and the field. Each case has a
        // link of its own, so the order of the cases doesn't matter here.
        WfAnchor* node = c.originPage ? static_cast<WfAnchor*>(map.Node<WfRendezvous>(300, 300))
                                      : map.Node<WfConditional>(300, 300);
        MapLink* shape = c.originPage ? map.Link(map.order, "A_SUBMIT", node, "")
                                      : map.Link(node, "", map.ship, "A_BEGIN");
        WfLink* link = shape->GetLinkModel();
        link->SetConditional(1);
        link->SetCondition("a > 1");
        // Counts the editors opened. In the Cancel cases the condition stays the same, so they
        // would pass even if the button opened nothing.
        int editors = 0;
        Run(shape, [&](pf::PropertySheet& sheet) {
            pf::Window& page = *sheet.GetPage(0);
            // The two pages use different controls for the condition, while the Edit button has
            // the same id on both.
            const int field = c.originPage ? kCondition : kBranchCondition;
            pf::test::OnNextModal([&](pf::Dialog& editor) {
                ++editors;
                pf::Window& text = Control(editor, 1186);
                EXPECT_EQ(text.GetWindowText(), "a > 1") << "the editor starts on the condition";
                pf::test::SetText(text, "b <= 2");
                pf::test::Click(Control(editor, c.button));
            });
            ASSERT_TRUE(pf::test::Click(Control(page, kEdit)));
            EXPECT_EQ(Control(page, field).GetWindowText(), c.condition);
            Ok(sheet);
        });
        EXPECT_EQ(editors, 1);
        EXPECT_EQ(link->GetCondition().Str(), c.condition);
    }
}

TEST_F(LinkPagesTest, FromANodeWithoutActsTheTriggeringListIsHidden) {
    auto* from = map.Node<WfRendezvous>(100, 300);
    auto* conditional = map.Node<WfConditional>(300, 300);
    // A rendezvous into a conditional opens the target page; a group is the
    // origin of the origin page that names no act.
    auto* group = new WfGroup();
    // WfGroup is built without a name here, so the group goes through the inner map; PageMap::Node
    // passes a name to the constructor of the node it makes.
    map.map.Node<WfGroup>(200, 400, 60, 40, group);
    MapLink* shape = map.Link(group, "", conditional, "");
    (void)from;
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkFromDlg>(sheet);
        EXPECT_FALSE(Shown(page, kListLabel));
        EXPECT_FALSE(Shown(page, kOriginList));
        EXPECT_FALSE(Shown(page, kDone));
    });
}

TEST_F(LinkPagesTest, AnIconicOriginGetsItsRadiosAndALowerList) {
    map.order->SetDisplayMode(1);
    auto* rendezvous = map.Node<WfRendezvous>(300, 300);
    MapLink* shape = map.Link(map.order, "A_FINISH", rendezvous, "");
    WfLink* link = shape->GetLinkModel();
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkFromDlg>(sheet);
        EXPECT_TRUE(Shown(page, kDone));
        EXPECT_EQ(page.IsDlgButtonChecked(kDone), 1);
        LinkActListBox& list = page.GetOriginList();
        // Finish is a done act, so the list opens in the mode of the first radio.
        EXPECT_EQ(list.GetMode(), LinkActListBox::kDoneOrStart);
        // Below the radio buttons, its bottom one line lower.
        pf::Rect radio = Control(page, kOriginOtherStates).GetWindowRect();
        // One pixel of overlap is allowed between the bottom of the lowest radio button and the
        // top of the list.
        EXPECT_GE(list.GetWindowRect().top, radio.bottom - 1);
        Save(sheet, "link-origin-iconic.png");
        ASSERT_TRUE(pf::test::Click(Control(page, kOriginOtherStates)));
        EXPECT_EQ(list.GetText(list.GetCurSel()), "Closed") << "the state Finish leads to";
        Ok(sheet);
    });
    EXPECT_EQ(link->GetFromEndName().Str(), "S_CLOSED");
    // 3 is the status of the state Closed. The act Finish would have given 6, so the index has to
    // be computed from the state now selected and not from the act the link had before.
    EXPECT_EQ(link->GetFromPosition()->GetConnectionIndex(), 3);
}

TEST_F(LinkPagesTest, APageWithoutALinkOpensEmptyAndWritesNothing) {
    // Declared before the sheet, which is given its address, so the sheet is destroyed first.
    LnkGeneralDlg page;
    pf::PropertySheet sheet("Link Properties");
    sheet.AddPage(&page);
    pf::test::OnNextModal([&](pf::Dialog&) { sheet.PressButton(pf::psbtn::kOk); });
    EXPECT_EQ(sheet.DoModal(), pf::dlgid::kOk);
    // Called directly as well, because a page that never got a link must return without touching a
    // model, whoever asks it to apply.
    page.ApplyChanges();
    EXPECT_FALSE(page.IsInitialised());
}

// ------------------------------------------------------------ target page

TEST_F(LinkPagesTest, TheElseBranchShowsNoConditionAndStaysElse) {
    auto* conditional = map.Node<WfConditional>(300, 300);
    MapLink* shape = map.Link(conditional, "", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    link->SetElse(1);
    // An else branch is taken when no other branch fits, so a text left from earlier has no
    // meaning for it. OK empties it although the user could neither see nor edit it.
    link->SetCondition("stale");
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkToDlg>(sheet);
        for (int id : {kConditionLabel, kBranchCondition, kEdit, kValidate, kConditional})
            EXPECT_FALSE(Shown(page, id)) << id;
        Ok(sheet);
    });
    EXPECT_EQ(link->GetElse(), 1);
    EXPECT_EQ(link->GetCondition().Str(), "");
    EXPECT_EQ(link->GetConditional(), 0);
}

TEST_F(LinkPagesTest, ABranchStoresItsConditionEvenUntouched) {
    auto* conditional = map.Node<WfConditional>(300, 300);
    MapLink* shape = map.Link(conditional, "", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    // The flag belongs to the check box of other links. A branch of a conditional has its
    // condition by its position and shows no box, so OK stores 0 here and keeps the text.
    link->SetConditional(1);
    link->SetCondition("amount > 5");
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkToDlg>(sheet);
        EXPECT_TRUE(Shown(page, kConditionLabel));
        EXPECT_FALSE(Shown(page, kConditional));
        EXPECT_EQ(Control(page, kBranchCondition).GetWindowText(), "amount > 5");
        EXPECT_EQ(Control(page, kTargetName).GetWindowText(), map.ship->GetDisplayText(1));
        Save(sheet, "link-target-branch.png");
        // Another page active at OK: the target page applies after the sheet.
        ASSERT_TRUE(sheet.SetActivePage(1));
        Ok(sheet);
    });
    // These values are written even though nothing was edited, unlike on the General page, where
    // an unchanged page is left alone. The flag changing from 1 to 0 is what shows the write.
    EXPECT_EQ(link->GetConditional(), 0);
    EXPECT_EQ(link->GetElse(), 0);
    EXPECT_EQ(link->GetCondition().Str(), "amount > 5");
    EXPECT_EQ(link->GetToEndName().Str(), "A_BEGIN");
}

TEST_F(LinkPagesTest, ABranchChangesItsTargetAndCondition) {
    auto* conditional = map.Node<WfConditional>(300, 300);
    MapLink* shape = map.Link(conditional, "", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkToDlg>(sheet);
        // Submit is among the names Ship offers to arriving links at status 0. Its code, 10, is
        // handed to the action data page as soon as it is chosen.
        ASSERT_TRUE(
            pf::test::ChooseEntry(page.GetTargetList(), IndexOf(page.GetTargetList(), "Submit")));
        EXPECT_EQ(actData->GetTargetAct(), 10);
        // No check box has to be clicked first: on a branch of a conditional the field is there to
        // be edited from the start.
        ASSERT_TRUE(pf::test::SetText(Control(page, kBranchCondition), "late"));
        Ok(sheet);
    });
    EXPECT_EQ(link->GetToEndName().Str(), "A_SUBMIT");
    EXPECT_EQ(link->GetCondition().Str(), "late");
}

TEST_F(LinkPagesTest, FromASplitterIntoARendezvous) {
    auto* splitter = map.Node<WfSplitter>(100, 300);
    auto* rendezvous = map.Node<WfRendezvous>(300, 300);
    MapLink* shape = map.Link(splitter, "", rendezvous, "");
    WfLink* link = shape->GetLinkModel();
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkToDlg>(sheet);
        // The node was created with the name "Node", so the page shows the kind of a rendezvous
        // and not its stored name.
        EXPECT_EQ(Control(page, kTargetName).GetWindowText(), "Rendezvous");
        EXPECT_FALSE(Shown(page, kListLabel));
        EXPECT_FALSE(Shown(page, kTargetList));
        EXPECT_FALSE(Shown(page, kConditionLabel));
        // Neither end is a conditional, so the condition is optional and the check box stands
        // where a branch would have its label. A rendezvous triggers no act, which is why the list
        // and its label are hidden.
        EXPECT_TRUE(Shown(page, kConditional));
        ASSERT_TRUE(pf::test::Click(Control(page, kConditional)));
        // The text goes into the branch field even though the link is not a branch, as the target
        // page has one field for both uses.
        ASSERT_TRUE(pf::test::SetText(Control(page, kBranchCondition), "all done"));
        Save(sheet, "link-target-rendezvous.png");
        Ok(sheet);
    });
    EXPECT_EQ(link->GetConditional(), 1);
    EXPECT_EQ(link->GetCondition().Str(), "all done");
}

TEST_F(LinkPagesTest, AnIconicTargetOpensOnStartForAStartAct) {
    auto* splitter = map.Node<WfSplitter>(100, 300);
    map.ship->SetDisplayMode(1);
    MapLink* shape = map.Link(splitter, "", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    Run(shape, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<LnkToDlg>(sheet);
        EXPECT_EQ(page.IsDlgButtonChecked(kStart), 1);
        EXPECT_EQ(page.GetTargetList().GetMode(), LinkActListBox::kDoneOrStart);
        ASSERT_TRUE(
            pf::test::ChooseEntry(page.GetTargetList(), IndexOf(page.GetTargetList(), "Restart")));
        Ok(sheet);
    });
    EXPECT_EQ(link->GetToEndName().Str(), "A_RESTART");
    // Restart, act 15, is both a done and a start act, so it is offered here as well. As a target
    // it gives 13, while a link leaving at it would give 12.
    EXPECT_EQ(link->GetToPosition()->GetConnectionIndex(), 13) << "status of an arriving act";
}

// ------------------------------------------------------------ Styles page

TEST_F(LinkPagesTest, OnlyAShapeChangeIsAnUndoStep) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    WfLink* link = shape->GetLinkModel();
    link->SetCurve(1);
    UndoMgr& undo = map.map.view.undo;
    // Starts at -1 so that the 0 expected later has to be read from the undo manager inside the
    // hook.
    int32_t recorded = -1;
    Run(
        shape,
        [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<LnkStylesDlg>(sheet, 2);
            EXPECT_EQ(page.GetLineShapePicker().GetCurSel(), 1);
            EXPECT_EQ(page.GetLineStylePicker().GetCount(), 6) << "\"None\" is not offered";
            EXPECT_EQ(page.GetColourPicker().GetCount(), 16);
            ASSERT_TRUE(pf::test::ChooseEntry(page.GetColourPicker(), "Red"));
            Save(sheet, "link-styles.png");
            Ok(sheet);
            recorded = undo.GetOperation();
        },
        3);
    // Red is stored as colour number 12. The page is applied by the sheet's OK here, and the curve
    // it was opened with stays at 1.
    EXPECT_EQ(link->GetColour(), 12);
    EXPECT_EQ(link->GetCurve(), 1);
    EXPECT_EQ(recorded, 0) << "a colour alone records no undo step";

    Run(
        shape,
        [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<LnkStylesDlg>(sheet, 2);
            ASSERT_TRUE(pf::test::ChooseEntry(page.GetLineShapePicker(), "Curve Lines"));
            ASSERT_TRUE(pf::test::ChooseEntry(page.GetLineStylePicker(), "Dotted"));
            // The page applies itself on OK, before the sheet drops the history.
            page.OnKillActive();
            // A property sheet also leaves a page before applying it, so the calls keep that
            // order. OK follows only after the operation has been read, since by then there would
            // be no history to look at.
            page.ApplyChanges();
            recorded = undo.GetOperation();
            Ok(sheet);
        },
        3);
    EXPECT_EQ(recorded, undo::kLinkStyle);
    EXPECT_EQ(link->GetCurve(), 2);
    // The chosen names are stored as numbers: "Curve Lines" as curve 2 and "Dotted" as line style
    // 2.
    EXPECT_EQ(link->GetLineStyle(), 2);
    EXPECT_FALSE(undo.HasHistory()) << "the sheet's OK drops the history";
}

TEST_F(LinkPagesTest, LabelBoxesFollowTheEndKinds) {
    struct Case {
        const char* name;
        int fromKind, toKind;  // 0 workflow, 1 conditional, 2 rendezvous, 3 splitter
        bool origin, target;
    };
    // The origin's box is offered for a workflow and for a conditional, but not for a rendezvous.
    // The target's box is offered for a workflow only. A conditional therefore has a box where a
    // link leaves it and none where a link enters it.
    const Case cases[] = {{"workflows", 0, 0, true, true},
                          {"out of a conditional", 1, 0, true, true},
                          {"out of a rendezvous", 2, 0, false, true},
                          {"into a conditional", 0, 1, true, false},
                          {"into a splitter", 0, 3, true, false}};
    auto node = [&](int k, int16_t x) -> WfAnchor* {
        switch (k) {
            case 1:
                return map.Node<WfConditional>(x, 300);
            case 2:
                return map.Node<WfRendezvous>(x, 300);
            case 3:
                return map.Node<WfSplitter>(x, 300);
            default:
                // The position picks the workflow, so the two calls below get different ones: 100
                // gives Order as the origin and 400 gives Ship as the target.
                return x < 200 ? static_cast<WfAnchor*>(map.order) : map.ship;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapLink* shape =
            map.Link(node(c.fromKind, 100), "A_SUBMIT", node(c.toKind, 400), "A_BEGIN");
        Run(
            shape,
            [&](pf::PropertySheet& sheet) {
                auto& page = PageOf<LnkStylesDlg>(sheet, 2);
                EXPECT_EQ(Shown(page, LnkStylesDlg::kOriginShown), c.origin);
                EXPECT_EQ(Shown(page, LnkStylesDlg::kTargetShown), c.target);
            },
            3);
    }
}

TEST_F(LinkPagesTest, ClearingALabelBoxHidesAndDeselectsTheLabel) {
    MapLink* shape = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN");
    MapLinkLabel* label = shape->GetOriginLabel();
    ASSERT_NE(label, nullptr);
    label->GetModel()->SetShown(1);
    // A hidden label must not stay selected, or commands on the selection would still reach a
    // shape nobody can see. Selecting it first makes the deselection testable.
    label->SetSelected(true, false);
    // Kept from before the sheet opens, so the test holds whatever the label's initial setting is.
    const int16_t targetShown = shape->GetTargetLabel()->GetModel()->GetShown();
    // A selected label is a second selected shape, so the page runs in a
    // sheet of its own here.
    LnkStylesDlg page(shape, false);
    pf::PropertySheet sheet("Link Properties");
    sheet.AddPage(&page);
    pf::test::OnNextModal([&](pf::Dialog&) {
        EXPECT_EQ(page.IsDlgButtonChecked(LnkStylesDlg::kOriginShown), 1);
        ASSERT_TRUE(pf::test::Click(Control(page, LnkStylesDlg::kOriginShown)));
        Save(sheet, "link-styles-narrow.png");
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(sheet.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(label->GetModel()->GetShown(), 0);
    EXPECT_FALSE(label->IsSelected());
    EXPECT_EQ(shape->GetTargetLabel()->GetModel()->GetShown(), targetShown)
        << "the untouched box leaves its label as it was";
    // The page records itself on the shape even when it runs outside the link sheet.
    EXPECT_EQ(shape->GetStartPage(), LnkStylesDlg::kPageIndex);
}

}  // namespace
