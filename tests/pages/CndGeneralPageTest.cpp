// The conditional's General page in its sheet, driven through its controls:
// the branch list with the else branch last, moves that rewrite the if and
// else-if keywords, To Else and back, conditions read back from the entries,
// the link sheets of a branch and of the origin opened from the page, and
// what OK writes into the model; the page is rendered to PNGs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActDataDoubles.h"
#include "MODEL/WfConditional.h"
#include "extlib/rdx/RdxGrid.h"
#include "pages/CndGeneralDlg.h"
#include "pages/ConditionalSheet.h"
#include "pages/LinkPage.h"
#include "pages/LnkActDataDlg.h"
#include "pages/LnkEndPages.h"
#include "pages/LnkStylesDlg.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "shapes/MapLinkLabel.h"

namespace {

using pagetest::PageMap;
using C = CndGeneralDlg;

// Builds a conditional with its links on a small map, runs its sheet through a modal hook, and
// compares what the page shows with what the model holds afterwards. Conditional has to be called
// before Run, which opens the sheet for the conditional it stored. Branches are recorded in the
// order they were made, so page order and model order are both told as indices into that record.
// Sheets and editors opened from the page need a hook of their own, queued before the click that
// opens them. Until OK, moves and else changes live in the page alone, whereas the link sheets
// write to the model at once.
class CndGeneralPageTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each test.
    static void SetUpTestSuite() { rdx::InitializeRDX(); }
    void TearDown() override {
        // Drops the services a test handed in. The validation test passes a pointer to an engine
        // local to its body, which no longer exists at this point while the map still does.
        map.map.process.SetServices(ModelServices());
        // Dialogs that no hook or script expected are collected by the driver and fail the test
        // here. That list and the pending hooks are shared by all tests, so both are emptied to
        // keep one failure out of the next test.
        EXPECT_TRUE(pf::test::Unexpected().empty());
        pf::test::ClearUnexpected();
        pf::test::ClearModalHooks();
    }

    // A conditional fed from Order's Submit, with a branch per condition
    // (to Ship's Begin, Order's Submit, then rendezvous nodes); the last is
    // the else branch when asked.
    WfConditional* Conditional(const std::vector<std::string>& conditions, bool lastElse,
                               bool withOrigin = true) {
        conditional = map.Node<WfConditional>(300, 260);
        // The origin link is added first, so with an origin the shape of branch i is shapes[i +
        // 1].
        if (withOrigin) Add(map.Link(map.order, "A_SUBMIT", conditional, ""));
        for (size_t i = 0; i < conditions.size(); ++i) {
            // The first two branches go to fixed acts; later ones get a rendezvous each, spaced by
            // index. The third branch has index 2 and its node lies at x = 100 + 60 * 2 = 220.
            MapLink* shape = i == 0 ? map.Link(conditional, "", map.ship, "A_BEGIN")
                             : i == 1
                                 ? map.Link(conditional, "", map.order, "A_SUBMIT")
                                 : map.Link(conditional, "",
                                            map.Node<WfRendezvous>(100 + 60 * int16_t(i), 380), "");
            Add(shape);
            // The condition is stored for every branch, the later else branch included, so that
            // tests can see it return when that branch stops being the else.
            shape->GetLinkModel()->SetCondition(conditions[i].c_str());
            branches.push_back(shape->GetLinkModel());
        }
        // Sets the mark only; the condition text stays in the link beside it.
        if (lastElse && !branches.empty()) branches.back()->SetElse(1);
        return conditional;
    }
    // Puts the shape into the view and records it, so that tests can reach its labels later.
    void Add(MapLink* shape) {
        map.map.view.AddShape(shape);
        shapes.push_back(shape);
    }
    // Runs the conditional's sheet; the hook acts on the General page.
    bool Run(const std::function<void(pf::PropertySheet&, C&)>& act,
             pf::PropertyPage* extra = nullptr, int32_t start = 0) {
        ConditionalSheet sheet(&map.map.view, conditional);
        // The additional page comes after the General page, which stays at index 0. The caller
        // keeps the page object alive during the run.
        if (extra != nullptr) sheet.AddPage(extra);
        // Capturing by reference works because the sheet runs and ends before this function
        // returns.
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& s = static_cast<pf::PropertySheet&>(dialog);
            caption = s.GetWindowText();
            auto* page = dynamic_cast<C*>(s.GetPage(0));
            ASSERT_NE(page, nullptr);
            act(s, *page);
            // Ends the sheet when the test's function did not. A failed ASSERT only leaves that
            // function, so this line also keeps the modal run from hanging then.
            if (!s.HasEnded()) s.PressButton(pf::psbtn::kCancel);
        });
        return sheet.Run(nullptr, start);
    }
    // Reports the id when the page has no such control, so that a failure names the one that was
    // looked up.
    static pf::Window& Control(pf::Window& page, int id) {
        pf::Window* control = pf::test::FindControl(page, id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static bool Enabled(pf::Window& page, int id) { return Control(page, id).IsWindowEnabled(); }
    static bool Shown(pf::Window& page, int id) { return Control(page, id).IsWindowVisible(); }
    // The condition lines of the entries, without their newlines.
    static std::vector<std::string> Lines(C& page) {
        std::vector<std::string> lines;
        for (int i = 0; i < page.GetBranchList().GetCount(); ++i) {
            const std::string entry = page.GetBranchList().GetText(i);
            // Cuts at the last newline: "if (a > 1)" followed by a newline and the act line
            // becomes "if (a > 1)". An entry without a newline is kept whole.
            lines.push_back(entry.substr(0, entry.rfind('\n')));
        }
        return lines;
    }
    // Turns links into the indices under which they were made; a conditional whose second branch
    // now comes first gives 1, 0, 2. A link that was not recorded is left out, so the shorter
    // result fails the comparison.
    std::vector<int> OrderOf(const std::vector<WfLink*>& order) const {
        std::vector<int> indices;
        for (WfLink* link : order)
            for (size_t i = 0; i < branches.size(); ++i)
                if (branches[i] == link) indices.push_back(static_cast<int>(i));
        return indices;
    }
    // Reads the order from the conditional itself. It differs from the page's order after a move
    // until OK is pressed.
    std::vector<int> ModelOrder() const {
        std::vector<WfLink*> order;
        VOrdCollect& list = conditional->GetBranches();
        for (int i = 0; i < list.GetCount(); ++i) order.push_back(static_cast<WfLink*>(list.At(i)));
        return OrderOf(order);
    }
    // Builds the second line of an entry as the page writes it, from the short name of the anchor
    // and the label of the act.
    std::string ActLine(WfAnchor* anchor, const char* label) const {
        return "         " + std::string(anchor->GetShortName().Str()) + ".Act \"" + label + "\"";
    }

    PageMap map;
    WfConditional* conditional = nullptr;
    // Stays in the order of creation even when the model is reordered. Conditional appends to it,
    // so tests that loop over cases clear it first.
    std::vector<WfLink*> branches;
    // Holds the origin link's shape, if there is one, followed by those of the branches.
    std::vector<MapLink*> shapes;
    // Filled by Run while the sheet is open, so that it can be checked after the sheet is gone.
    std::string caption;
};

// Covers the state on opening, then selects the else branch to see the buttons follow the
// selection.
TEST_F(CndGeneralPageTest, OpensWithTheOriginAndTheBranchesElseLast) {
    // The third text is stored in the else branch but must not show: its entry reads "else" and
    // its condition is reported as empty.
    Conditional({"a > 1", "b < 2", "ignored"}, true);
    Run([&](pf::PropertySheet& sheet, C& page) {
        CndBranchListBox& list = page.GetBranchList();
        ASSERT_EQ(list.GetCount(), 3);
        EXPECT_EQ(list.GetText(0), "if (a > 1)\n" + ActLine(map.ship, "Begin"));
        EXPECT_EQ(list.GetText(1), "else if (b < 2)\n" + ActLine(map.order, "Submit"));
        EXPECT_EQ(list.GetText(2), "else\n         Rendezvous");
        EXPECT_EQ(list.GetCurSel(), 0);
        EXPECT_TRUE(page.IsElsePresent());
        EXPECT_EQ(Control(page, C::kToElse).GetWindowText(), "To Else If");
        // While there is an else branch, the button offers to turn it back and works only when
        // that branch is selected. The first branch is selected here, so it is off.
        EXPECT_FALSE(Enabled(page, C::kToElse));
        EXPECT_FALSE(Enabled(page, C::kMoveUp));
        EXPECT_TRUE(Enabled(page, C::kMoveDown));
        EXPECT_EQ(Control(page, C::kOriginComponent).GetWindowText(), map.order->GetDisplayText(1));
        EXPECT_EQ(Control(page, C::kOriginAct).GetWindowText(), "Submit");
        EXPECT_FALSE(Shown(page, C::kMessage));
        EXPECT_EQ(page.GetConditions(), (std::vector<std::string>{"a > 1", "b < 2", ""}));
        // Selecting the last entry reverses the buttons: up becomes possible, down does not, and
        // the else conversion is enabled.
        ASSERT_TRUE(pf::test::ChooseEntry(list, 2));
        EXPECT_TRUE(Enabled(page, C::kToElse));
        EXPECT_FALSE(Enabled(page, C::kValidate)) << "the else branch has no condition";
        EXPECT_TRUE(Enabled(page, C::kMoveUp));
        EXPECT_FALSE(Enabled(page, C::kMoveDown));
        EXPECT_TRUE(pf::test::SaveImage(sheet, "conditional-general.png"));
    });
    EXPECT_EQ(caption, "Conditional Link Definition");
}

// A keyword belongs to the position and not to the branch: whatever stands first reads "if". An
// else branch that leaves the last position becomes an ordinary one with its stored condition, and
// the branch that takes its place does not become the else.
TEST_F(CndGeneralPageTest, MovesRewriteTheKeywords) {
    struct Case {
        const char* name;
        std::vector<std::string> conditions;
        bool lastElse;
        int selected;
        bool up;
        std::vector<std::string> lines;
        // Indices of the branches by new position, so order[0] is the branch that ended up first.
        std::vector<int> order;
        bool elseAfter;
    };
    const std::vector<std::string> three = {"c0", "c1", "c2"};
    // In "else up" the branches c0, c1 and the else with stored c2 become c0, c2, c1. All three
    // then have conditions and no else is left. Moving c1 down past the else gives the same
    // result.
    const Case cases[] = {
        {"second up",
         three,
         false,
         1,
         true,
         {"if (c1)", "else if (c0)", "else if (c2)"},
         {1, 0, 2},
         false},
        {"third up",
         three,
         false,
         2,
         true,
         {"if (c0)", "else if (c2)", "else if (c1)"},
         {0, 2, 1},
         false},
        {"first down",
         three,
         false,
         0,
         false,
         {"if (c1)", "else if (c0)", "else if (c2)"},
         {1, 0, 2},
         false},
        {"second down",
         three,
         false,
         1,
         false,
         {"if (c0)", "else if (c2)", "else if (c1)"},
         {0, 2, 1},
         false},
        {"else up",
         three,
         true,
         2,
         true,
         {"if (c0)", "else if (c2)", "else if (c1)"},
         {0, 2, 1},
         false},
        {"else up to the top",
         {"c0", "c1"},
         true,
         1,
         true,
         {"if (c1)", "else if (c0)"},
         {1, 0},
         false},
        {"first down over the else",
         {"c0", "c1"},
         true,
         0,
         false,
         {"if (c1)", "else if (c0)"},
         {1, 0},
         false},
        {"second down over the else",
         three,
         true,
         1,
         false,
         {"if (c0)", "else if (c2)", "else if (c1)"},
         {0, 2, 1},
         false},
        {"first up stays",
         three,
         true,
         0,
         true,
         {"if (c0)", "else if (c1)", "else"},
         {0, 1, 2},
         true},
        {"last down stays",
         three,
         true,
         2,
         false,
         {"if (c0)", "else if (c1)", "else"},
         {0, 1, 2},
         true},
        {"second up, else stays",
         three,
         true,
         1,
         true,
         {"if (c1)", "else if (c0)", "else"},
         {1, 0, 2},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the new branches would be appended to those of the previous case and the
        // indices would point at the old links.
        branches.clear();
        Conditional(c.conditions, c.lastElse);
        // Before the move the order is 0, 1, 2 or 0, 1; a case expecting just that is one where
        // the click must do nothing.
        const bool moves = c.order != OrderOf(branches);
        Run([&](pf::PropertySheet& sheet, C& page) {
            ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), c.selected));
            // The result of the click is not checked, because at the top or the bottom the button
            // is disabled and the click has no effect.
            pf::test::Click(Control(page, c.up ? C::kMoveUp : C::kMoveDown));
            EXPECT_EQ(Lines(page), c.lines);
            EXPECT_EQ(OrderOf(page.GetPageOrder()), c.order);
            EXPECT_EQ(page.IsElsePresent(), c.elseAfter);
            if (moves) {
                // The selection follows the moved entry. In "third up" it goes from 2 to 1, and
                // the entry at 1 must carry the link of branch 2, so the link has to move together
                // with the text.
                const int now = c.selected + (c.up ? -1 : 1);
                EXPECT_EQ(page.GetBranchList().GetCurSel(), now);
                EXPECT_EQ(page.GetBranchList().GetItemData(now),
                          reinterpret_cast<std::uintptr_t>(branches[c.order[now]]));
            }
            sheet.PressButton(pf::psbtn::kOk);
        });
        EXPECT_EQ(ModelOrder(), c.order);
        // What OK wrote: the conditions by the new order, the else mark on
        // the last only while the else stayed there (its condition emptied).
        for (size_t i = 0; i < c.order.size(); ++i) {
            WfLink* link = branches[c.order[i]];
            // Only the last position can be the else, and only if the case says that it survived
            // the move.
            const bool isElse = c.elseAfter && i + 1 == c.order.size();
            EXPECT_EQ(link->GetElse(), isElse ? 1 : 0) << i;
            // Nothing moved: nothing changed, nothing is written.
            const std::string stored = isElse && moves ? "" : c.conditions[c.order[i]];
            EXPECT_EQ(link->GetCondition().Str(), stored) << i;
        }
    }
}

// Turns the last branch into the else, back, and into the else again, each time checking the
// entry, the condition and the button's caption together.
TEST_F(CndGeneralPageTest, ToElseTwiceRestoresTheStoredCondition) {
    Conditional({"c0", "c1", "late > 2"}, false);
    Run([&](pf::PropertySheet& sheet, C& page) {
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 2));
        EXPECT_EQ(Control(page, C::kToElse).GetWindowText(), "To Else");
        ASSERT_TRUE(pf::test::Click(Control(page, C::kToElse)));
        EXPECT_EQ(Lines(page).back(), "else");
        EXPECT_EQ(page.GetConditions().back(), "");
        EXPECT_EQ(Control(page, C::kToElse).GetWindowText(), "To Else If");
        EXPECT_FALSE(Enabled(page, C::kValidate));
        EXPECT_EQ(page.GetBranchList().GetCurSel(), 2);
        ASSERT_TRUE(pf::test::Click(Control(page, C::kToElse)));
        // The text returns although the entry no longer held it after the first click.
        EXPECT_EQ(Lines(page).back(), "else if (late > 2)");
        EXPECT_EQ(page.GetConditions().back(), "late > 2");
        EXPECT_EQ(Control(page, C::kToElse).GetWindowText(), "To Else");
        // The third click leaves the branch as the else, so OK has a change to write.
        ASSERT_TRUE(pf::test::Click(Control(page, C::kToElse)));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(branches[2]->GetElse(), 1);
    EXPECT_EQ(branches[2]->GetCondition().Str(), "");
    EXPECT_EQ(branches[1]->GetElse(), 0);
    // The label at the conditional's end tells it.
    MapLinkLabel* label = shapes[3]->GetOriginLabel();
    ASSERT_NE(label, nullptr);
    // The label text has a blank on either side, for the keyword as for a condition.
    EXPECT_EQ(std::string(label->GetModel()->GetName().Str()), " else ");
    EXPECT_EQ(std::string(shapes[2]->GetOriginLabel()->GetModel()->GetName().Str()), " c1 ");
}

// A condition is stored inside its entry's text, between the keyword and the closing parenthesis.
// Reading it back must remove just that outer pair.
TEST_F(CndGeneralPageTest, ConditionsAreReadBackFromTheEntries) {
    struct Case {
        const char* name;
        std::string condition;
        std::string line;
    };
    // The first case has parentheses at both of its ends, so removing one pair too many would
    // damage it. The percent signs have to pass through unchanged, as they would not if the text
    // were used as a format.
    const Case cases[] = {
        {"parentheses inside", "(a > 1) And (b < 2)", "else if ((a > 1) And (b < 2))"},
        {"empty", "", "else if ()"},
        {"call", "Len(x) > 0", "else if (Len(x) > 0)"},
        {"percent", "a Mod 100 = 5 %s", "else if (a Mod 100 = 5 %s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        branches.clear();
        // The tested condition stands in the middle, where it carries the longer "else if" keyword
        // and can still move down.
        Conditional({"first", c.condition, "last"}, false);
        Run([&](pf::PropertySheet& sheet, C& page) {
            EXPECT_EQ(Lines(page)[1], c.line);
            EXPECT_EQ(page.ConditionOf(1), c.condition);
            // A move reads the conditions back from the moved entries.
            ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 1));
            // After the move the condition is found at index 2, while branches[1] still names the
            // same link for the check after OK.
            ASSERT_TRUE(pf::test::Click(Control(page, C::kMoveDown)));
            EXPECT_EQ(page.GetConditions()[2], c.condition);
            sheet.PressButton(pf::psbtn::kOk);
        });
        EXPECT_EQ(branches[1]->GetCondition().Str(), c.condition);
    }
}

// Edits one condition through the separate editor. The result appears in the list at once but
// reaches the link only when the conditional's sheet is confirmed.
TEST_F(CndGeneralPageTest, ExpressionEditsTheSelectedBranchsCondition) {
    Conditional({"c0", "c1", "late > 2"}, false);
    Run([&](pf::PropertySheet& sheet, C& page) {
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 1));
        // Cancel leaves the branch as it was; OK replaces its condition.
        for (int button : {pf::dlgid::kCancel, pf::dlgid::kOk}) {
            pf::test::OnNextModal([&](pf::Dialog& editor) {
                pf::Window& field = Control(editor, 1186);
                EXPECT_EQ(field.GetWindowText(), "c1");
                pf::test::SetText(field, "amount >= 10");
                pf::test::Click(Control(editor, button));
            });
            // The click returns only after the editor has closed, so its hook must already be
            // queued.
            ASSERT_TRUE(pf::test::Click(Control(page, C::kExpression)));
        }
        EXPECT_EQ(Lines(page)[1], "else if (amount >= 10)");
        EXPECT_EQ(page.GetConditions()[1], "amount >= 10");
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(branches[1]->GetCondition().Str(), "amount >= 10");
}

// Changes made in a branch's link sheet go straight to the model and stay there although the
// conditional's own sheet ends with Cancel.
TEST_F(CndGeneralPageTest, EditTargetChangesTheBranchAtOnceAndClosesTheSheet) {
    Conditional({"c0", "c1", "c2"}, true);
    Run([&](pf::PropertySheet& sheet, C& page) {
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 0));
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& inner = static_cast<pf::PropertySheet&>(dialog);
            EXPECT_EQ(inner.GetWindowText(), "Target Link Properties");
            auto* to = dynamic_cast<LnkToDlg*>(inner.GetPage(0));
            ASSERT_NE(to, nullptr);
            EXPECT_NE(dynamic_cast<LnkActDataDlg*>(inner.GetPage(1)), nullptr);
            EXPECT_NE(dynamic_cast<LnkStylesDlg*>(inner.GetPage(2)), nullptr);
            EXPECT_EQ(Control(*to, linkpage::kBranchCondition).GetWindowText(), "c0");
            ASSERT_TRUE(pf::test::SetText(Control(*to, linkpage::kBranchCondition), "z = 3"));
            LinkActListBox& list = to->GetTargetList();
            // The target act changes from Begin to Submit on the same component, so the second
            // line of the entry has to change along with its condition.
            ASSERT_TRUE(pf::test::ChooseEntry(list, list.FindStringExact(-1, "Submit")));
            // The narrow act data page of the branch's sheet.
            ASSERT_TRUE(inner.SetActivePage(1));
            EXPECT_TRUE(pf::test::SaveImage(inner, "link-actdata-narrow.png"));
            inner.PressButton(pf::psbtn::kOk);
        });
        ASSERT_TRUE(pf::test::Click(Control(page, C::kEditTarget)));
        EXPECT_EQ(page.GetBranchList().GetText(0), "if (z = 3)\n" + ActLine(map.ship, "Submit"));
        EXPECT_EQ(page.GetConditions()[0], "z = 3");
        EXPECT_EQ(page.GetBranchList().GetCurSel(), 0);
        // Cancel can no longer take back what the link sheet wrote, so the button now offers only
        // to close.
        EXPECT_TRUE(sheet.IsCancelToClose());
        // Then the last entry, the else branch: its sheet is told so.
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 2));
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& inner = static_cast<pf::PropertySheet&>(dialog);
            auto* to = dynamic_cast<LnkToDlg*>(inner.GetPage(0));
            ASSERT_NE(to, nullptr);
            inner.PressButton(pf::psbtn::kCancel);
        });
        ASSERT_TRUE(pf::test::Click(Control(page, C::kEditTarget)));
        EXPECT_EQ(Lines(page)[2], "else") << "a cancelled link sheet leaves the entry";
    });
    // The conditional's sheet was not confirmed; the link sheet's changes
    // stay.
    EXPECT_EQ(branches[0]->GetCondition().Str(), "z = 3");
    // The model stores the name of the act, here A_SUBMIT, where the page shows its label.
    EXPECT_EQ(branches[0]->GetToEndName().Str(), "A_SUBMIT");
    EXPECT_EQ(branches[2]->GetElse(), 1);
}

// Starts from branches 0, 1 and 2 with 2 as the else and ends with 0, 2, 1 and 1 as the else. The
// mark on branch 2 must be gone as soon as branch 1 receives one.
TEST_F(CndGeneralPageTest, AnElseGivenThroughEditTargetIsTheOnlyOne) {
    Conditional({"c0", "c1", "c2"}, true);
    Run([&](pf::PropertySheet& sheet, C& page) {
        // The stored else branch moves up; the branch now last becomes the
        // else branch, and its link sheet writes the mark.
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 2));
        ASSERT_TRUE(pf::test::Click(Control(page, C::kMoveUp)));
        // The selection went up with the moved entry, so the last one has to be selected again. It
        // is branch 1 now.
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 2));
        ASSERT_TRUE(pf::test::Click(Control(page, C::kToElse)));
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& inner = static_cast<pf::PropertySheet&>(dialog);
            auto* to = dynamic_cast<LnkToDlg*>(inner.GetPage(0));
            ASSERT_NE(to, nullptr);
            EXPECT_FALSE(Control(*to, linkpage::kBranchCondition).IsWindowVisible())
                << "the else branch has no condition";
            inner.PressButton(pf::psbtn::kOk);
        });
        ASSERT_TRUE(pf::test::Click(Control(page, C::kEditTarget)));
        EXPECT_EQ(Lines(page), (std::vector<std::string>{"if (c0)", "else if (c2)", "else"}));
        // Written at once: one else mark in the model.
        EXPECT_EQ(branches[1]->GetElse(), 1);
        EXPECT_EQ(branches[2]->GetElse(), 0);
        // At this moment the former else link has no condition in the model, while the page
        // already lists it as "else if (c2)". The OK that follows writes c2 into it.
        EXPECT_EQ(branches[2]->GetCondition().Str(), "");
        sheet.PressButton(pf::psbtn::kOk);
    });
    // The new order reaches the model only with OK, unlike the else mark above.
    EXPECT_EQ(ModelOrder(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(branches[2]->GetCondition().Str(), "c2") << "OK writes the page's conditions";
    EXPECT_EQ(branches[2]->GetElse(), 0);
    EXPECT_EQ(branches[1]->GetElse(), 1);
}

// The origin link can be edited from here as well. Its sheet writes at once, and the page then
// shows the new act.
TEST_F(CndGeneralPageTest, EditOriginOpensTheOriginSheet) {
    Conditional({"c0", "c1"}, false);
    Run([&](pf::PropertySheet& sheet, C& page) {
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& inner = static_cast<pf::PropertySheet&>(dialog);
            EXPECT_EQ(inner.GetWindowText(), "Origin Link Properties");
            auto* from = dynamic_cast<LnkFromDlg*>(inner.GetPage(0));
            ASSERT_NE(from, nullptr);
            LinkActListBox& list = from->GetOriginList();
            const int finish = list.FindStringExact(-1, "Finish");
            // A label that is not in the list gives a negative index, which must not be used as a
            // choice.
            ASSERT_GE(finish, 0);
            ASSERT_TRUE(pf::test::ChooseEntry(list, finish));
            inner.PressButton(pf::psbtn::kOk);
        });
        ASSERT_TRUE(pf::test::Click(Control(page, C::kEditOrigin)));
        EXPECT_EQ(Control(page, C::kOriginAct).GetWindowText(), "Finish");
        EXPECT_TRUE(sheet.IsCancelToClose());
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(conditional->GetIncomingLink()->GetFromEndName().Str(), "A_FINISH");
}

// Pressing OK on another page must still write the changes made on the General page.
TEST_F(CndGeneralPageTest, TheOpenerAppliesThePageNotActiveAtOk) {
    Conditional({"c0", "c1"}, false);
    // A local object that outlives the run; its content does not matter, it only gives the sheet a
    // second page.
    LnkStylesDlg other(shapes.front(), false);  // any second page
    EXPECT_TRUE(Run(
        [&](pf::PropertySheet& sheet, C& page) {
            ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 1));
            ASSERT_TRUE(pf::test::Click(Control(page, C::kToElse)));
            // Index 1 is the added page, so the General page is inactive when OK is pressed.
            ASSERT_TRUE(sheet.SetActivePage(1));
            sheet.PressButton(pf::psbtn::kOk);
        },
        &other));
    EXPECT_EQ(branches[1]->GetElse(), 1);
    EXPECT_EQ(branches[1]->GetCondition().Str(), "");
}

// The hook presses no button, so Run cancels the sheet and returns false.
TEST_F(CndGeneralPageTest, CancelWritesNothing) {
    Conditional({"c0", "c1"}, false);
    EXPECT_FALSE(Run([&](pf::PropertySheet&, C& page) {
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 1));
        ASSERT_TRUE(pf::test::Click(Control(page, C::kMoveUp)));
    }));
    // The move was visible on the page only; the conditional still has its branches in the order
    // of creation.
    EXPECT_EQ(ModelOrder(), (std::vector<int>{0, 1}));
}

// With neither an origin nor a branch the page shows texts in their place and turns its controls
// off. The sheet can still be confirmed.
TEST_F(CndGeneralPageTest, WithoutOriginAndBranchesEverythingIsOff) {
    Conditional({}, false, false);
    EXPECT_TRUE(Run([&](pf::PropertySheet& sheet, C& page) {
        EXPECT_TRUE(Shown(page, C::kMessage));
        EXPECT_EQ(Control(page, C::kMessage).GetWindowText(), "No Origin Links Assigned");
        EXPECT_FALSE(Shown(page, C::kOriginComponentLabel));
        EXPECT_FALSE(Shown(page, C::kOriginActLabel));
        EXPECT_FALSE(Enabled(page, C::kEditOrigin));
        // The single entry is a message and not a branch. It is not selected, which leaves the
        // buttons with nothing to act on.
        ASSERT_EQ(page.GetBranchList().GetCount(), 1);
        EXPECT_EQ(page.GetBranchList().GetText(0), "No Target Links Assigned\n");
        EXPECT_EQ(page.GetBranchList().GetCurSel(), -1);
        // The list itself is disabled too, so the message cannot be picked.
        for (int id : {C::kBranches, C::kEditTarget, C::kExpression, C::kValidate, C::kToElse,
                       C::kMoveUp, C::kMoveDown})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_EQ(Control(page, C::kToElse).GetWindowText(), "To Else");
        EXPECT_TRUE(pf::test::SaveImage(sheet, "conditional-general-empty.png"));
        sheet.PressButton(pf::psbtn::kOk);
    }));
    // OK must not turn the message entry into a branch.
    EXPECT_EQ(conditional->GetBranches().GetCount(), 0);
}

// Checks two conditions within one run of the sheet, the first rejected by the engine and the
// second accepted.
TEST_F(CndGeneralPageTest, ValidateChecksTheSelectedCondition) {
    pagetest::ConditionEngine engine;
    // Makes the engine reject what it is given; the message below is the text the page should
    // show.
    engine.usable = 0;
    engine.message = "Unknown name x";
    engine.severity = 1;
    ModelServices services;
    services.scripts = &engine;
    // Handed to the process before the sheet opens, so that the page finds the engine when
    // Validate is clicked.
    map.map.process.SetServices(services);
    Conditional({"(a > 1) And (b < 2)", "x"}, false);
    pf::PromptScript prompts;
    // Each check ends in a message box, a successful one too, so two answers are needed.
    prompts.Answer(pf::IDOK).Answer(pf::IDOK);
    Run([&](pf::PropertySheet&, C& page) {
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 1));
        ASSERT_TRUE(pf::test::Click(Control(page, C::kValidate)));
        // Changed while the sheet is open, so the next click gets the other outcome.
        engine.usable = 1;
        ASSERT_TRUE(pf::test::ChooseEntry(page.GetBranchList(), 0));
        ASSERT_TRUE(pf::test::Click(Control(page, C::kValidate)));
        EXPECT_FALSE(page.IsDirty()) << "a check changes nothing";
    });
    // The engine receives the bare condition without keyword or outer parentheses, in the order of
    // the clicks.
    EXPECT_EQ(engine.checked, (std::vector<std::string>{"x", "(a > 1) And (b < 2)"}));
    ASSERT_EQ(prompts.Boxes().size(), 2u);
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Syntax Error");
    EXPECT_EQ(prompts.Boxes()[0].request.text, "Unknown name x");
    EXPECT_EQ(prompts.Boxes()[1].request.text, "No errors found.");
}

// Goes through the object that opens sheets for the shapes instead of the test's own Run, so the
// hook is written out here.
TEST_F(CndGeneralPageTest, TheConditionalShapeAsksTheSheetsForIt) {
    Conditional({"c0", "c1"}, false);
    // Built without a provider for the other sheets; the conditional's own sheet works all the
    // same.
    ConditionalSheets sheets(nullptr);
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        auto& s = static_cast<pf::PropertySheet&>(dialog);
        auto* page = dynamic_cast<C*>(s.GetPage(0));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(pf::test::ChooseEntry(page->GetBranchList(), 0));
        ASSERT_TRUE(pf::test::Click(Control(*page, C::kMoveDown)));
        s.PressButton(pf::psbtn::kOk);
    });
    EXPECT_TRUE(sheets.RunConditionalSheet(&map.map.view, conditional, 0));
    // The first branch was moved down and confirmed, so the model now lists the second one first.
    EXPECT_EQ(ModelOrder(), (std::vector<int>{1, 0}));
    TextSheetAnswer answer;
    // Starts as true so that the refusal is visible: a call that left the answer untouched would
    // fail the check.
    answer.confirmed = true;
    sheets.RunTextSheet(&map.map.view, nullptr, nullptr, 0, answer);
    EXPECT_FALSE(answer.confirmed) << "no other sheets were handed in";
}

}  // namespace
