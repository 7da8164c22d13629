// The Scripts tab driven through its controls: the tree, the editor, the
// commands New, Validate, Go To Error, Delete and F1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/LinkError.h"
#include "ScriptViewFixture.h"
#include "app/common/SplitterBar.h"
#include "check/ErrorListDlg.h"
#include "platform/Dialog.h"
#include "platform/Help.h"
#include "platform/PopupMenu.h"

using scripttest::Fixture;
using Kind = ScriptTreeItem;

namespace {

// Works the script view through its tree, editor, splitter, buttons and commands, and compares
// three places: the tree's nodes, the editor's text and the scripts kept in the process and its
// workflow. Typed text stays in the editor until something stores it, such as a click on another
// node, Enter on a Sub line or a document hint; many tests click away for just that reason.
// Answers to message boxes and handlers for modal dialogs are set up before the action that raises
// them, because the dialog runs inside that action. A fixture made with false starts without
// scripts, so that a test's own text is the only one.
std::string Text(int id) {
    return LoadedString(id).GetText();
}

}  // namespace

TEST(ScriptViewTree, NewProcessShowsTheSkeletonWithTheRootSelectedAndExpanded) {
    Fixture f(false);
    EXPECT_EQ(f.TreeTexts(), (std::vector<std::string>{"Business Process", "  Declarations",
                                                       "  Procedures", "    Load", "    Unload"}));
    CTreeView& tree = f.view.Tree();
    const pf::TreeItem root = GetTreeRoot(tree);
    EXPECT_EQ(tree.GetSelectedItem(), root);
    EXPECT_EQ(f.view.GetCurrentNode(), f.Node(Kind::kProcess));
    // The root is open, Procedures is not.
    EXPECT_EQ(tree.GetNextVisibleItem(root), f.Node(Kind::kDeclarations)->item);
    // Procedures is the last node under the root, so nothing visible may follow it; were it open,
    // Load would.
    EXPECT_EQ(tree.GetNextVisibleItem(f.Node(Kind::kProcedures)->item), 0u);
    EXPECT_EQ(f.view.TitleText(), "Business Process");
    // The root shows the whole process, not one script that could be deleted.
    EXPECT_FALSE(f.view.DeleteButton().IsWindowEnabled());
}

TEST(ScriptViewTree, ScriptsOfTheMapHaveTheirNodesAndLoadWhenClicked) {
    Fixture f;
    // The act script and Calc were in the model before the view opened, so the tree has to build
    // their nodes by itself. Orders is listed here because it has a script; in the new process it
    // had no node.
    EXPECT_EQ(f.TreeTexts(),
              (std::vector<std::string>{"Business Process", "  Declarations", "  Procedures",
                                        "    Load", "    Unload", "    Calc", "  Orders",
                                        "    " + f.ActName(f.firstAct)}));
    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    EXPECT_EQ(f.EditorText(), f.ActScript());
    EXPECT_EQ(f.view.TitleText(), "Orders @ " + f.ActName(f.firstAct));
    EXPECT_TRUE(f.view.DeleteButton().IsWindowEnabled());
    EXPECT_FALSE(f.view.IsTextModified());  // loading a text is no edit
}

TEST(ScriptViewTree, EmptyingTheOnlyActScriptRemovesItsNodeAndTheWorkflowNode) {
    Fixture f;
    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    pf::test::SetFocus(f.view.Editor());
    f.view.Editor().SetSel(0, -1);
    pf::test::PressKey(pf::vk::kDelete);
    // Lets pending events run before the tree is looked at.
    pf::PumpEvents();
    // Without a key the search takes any act of the workflow, so this says that none is left.
    EXPECT_EQ(f.Node(Kind::kAct, f.orders), nullptr);
    EXPECT_EQ(f.Node(Kind::kWorkflow, f.orders), nullptr);
    // An emptied script is taken out of the workflow and not kept as an empty text.
    EXPECT_EQ(f.orders->GetProcScript(0, f.firstAct), nullptr);
    // The selection moved to a remaining node, whose text is shown.
    ScriptTreeItem* now = f.view.GetSelectedNode();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(f.view.GetCurrentNode(), now);
    // The view must not go on showing the text of the removed node.
    EXPECT_EQ(f.EditorText(), f.view.NodeText(now));
}

TEST(ScriptViewTree, StoringTwoSubsOfOneNameWarnsOfManyDefinitions) {
    Fixture f;
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    f.Click(f.Node(Kind::kLoad));
    // Put in as one paste, since typing Enter after a Sub line would store the text halfway. Twice
    // is defined two times within this one node.
    f.Type("Sub BP_Load()\r\nEnd Sub\r\nSub Twice()\r\nEnd Sub\r\nSub Twice()\r\nEnd Sub\r\n");
    // Leaving the node stores its text, and that is when the double definition is noticed.
    f.Click(f.Node(Kind::kDeclarations));
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    // Compared with the string resource itself, so a changed wording does not break the test.
    EXPECT_EQ(prompts.Boxes()[0].request.text, Text(22429));
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Script Validation");
    // The text is stored all the same.
    EXPECT_NE(std::string(f.process.GetLoadProcedure().GetText()).find("BP_Load"),
              std::string::npos);
}

TEST(ScriptViewTree, OneOccupiedConflictNamesItsSub) {
    Fixture f;
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    // The Load node also defines Calc, whose slot holds text.
    f.Click(f.Node(Kind::kLoad));
    // Calc already sits in procedure slot 0 from the fixture. With just one such conflict the
    // message can name the Sub, unlike the general one for a name defined twice in the same text.
    f.Type("Sub BP_Load()\r\nEnd Sub\r\nSub Calc()\r\nEnd Sub\r\n");
    f.Click(f.Node(Kind::kDeclarations));
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "There are more than one definition of 'Calc'. Remove the defintion you do not "
              "need.");
}

TEST(ScriptViewTree, ADeclarationsTextWithoutALineBreakGetsOne) {
    Fixture f;
    f.Click(f.Node(Kind::kDeclarations));
    // No line break at the end: the store on leaving the node adds "\r\n".
    f.Type("Dim Total As Integer");
    f.Click(f.Node(Kind::kLoad));
    EXPECT_EQ(std::string(f.process.GetDeclarations().GetText()), "Dim Total As Integer\r\n");
}

TEST(ScriptViewTree, ClickingThroughJoinedTextsChangesNoScript) {
    Fixture f;
    // Copied into strings of their own, so that later changes in the model cannot alter what is
    // compared.
    const std::string act = f.orders->GetProcScript(0, f.firstAct)->GetText();
    const std::string calc = f.process.GetProcedures()[0].GetText();
    // The first three nodes show several scripts joined in one text. Each further click leaves one
    // of them, the last click leaving the process node, so any store on leaving must give every
    // script back unchanged.
    for (int kind : {Kind::kProcedures, Kind::kWorkflow, Kind::kProcess, Kind::kDeclarations}) {
        // Only the workflow node is looked up by its owner; the others belong to the process.
        f.Click(f.Node(kind, kind == Kind::kWorkflow ? f.orders : nullptr));
    }
    EXPECT_EQ(f.orders->GetProcScript(0, f.firstAct)->GetText(), act);
    EXPECT_EQ(std::string(f.process.GetProcedures()[0].GetText()), calc);
    // Empty declarations stay empty: the line break that is added to an unfinished text is not
    // added to nothing.
    EXPECT_TRUE(f.process.GetDeclarations().IsEmpty());
}

TEST(ScriptViewEditor, KeysOfTheEditor) {
    struct Case {
        const char* name;
        unsigned key;
        std::string expected;
    };
    // Tab has to become text in place of moving the focus, and the keypad keys are sent as keys,
    // not as characters, so the view itself must turn them into + and -.
    for (const Case& c : {Case{"Tab gives four spaces", pf::vk::kTab, "ab    "},
                          Case{"keypad plus gives +", pf::vk::kAdd, "ab+"},
                          Case{"keypad minus gives -", pf::vk::kSubtract, "ab-"}}) {
        SCOPED_TRACE(c.name);
        Fixture f(false);
        f.Click(f.Node(Kind::kDeclarations));
        pf::test::SetFocus(f.view.Editor());
        pf::test::Type("ab");
        pf::test::PressKey(c.key);
        EXPECT_EQ(f.EditorText(), c.expected);
        EXPECT_TRUE(f.view.IsTextModified());
    }
}

TEST(ScriptViewEditor, EnterOnASubLineStoresTheSubAndItsNodeAppears) {
    Fixture f(false);
    // The joined Procedures node has no procedure yet, so the new Sub is the first one.
    f.Click(f.Node(Kind::kProcedures));
    pf::test::SetFocus(f.view.Editor());
    pf::test::Type("Sub Helper()");
    // Enter is enough to store the Sub; no other node is clicked before the tree is checked.
    pf::test::PressKey(pf::vk::kReturn);
    ScriptTreeItem* node = f.Node(Kind::kProcedure);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(f.view.Tree().GetItemText(node->item), "Helper");
}

TEST(ScriptViewEditor, TheSplitterStaysBetween150And350) {
    struct Case {
        int to;
        int expected;
    };
    // The two outer cases drag past the limits and must stop at them; the middle one lands where
    // it was dragged.
    for (const Case& c : {Case{60, 150}, Case{260, 260}, Case{600, 350}}) {
        SCOPED_TRACE(c.to);
        Fixture f(false);
        SplitterBar& bar = f.view.Splitter();
        pf::test::MouseDown(bar, pf::Point{2, 100});
        // Mouse points count from the bar's own left edge, which starts at 205, and the bar was
        // gripped 2 pixels in. To bring it to 260 the mouse goes to 260 - 205 + 2 = 57; for 60 the
        // result is negative, -143, left of the bar.
        pf::test::MouseMove(bar, pf::Point{c.to - 205 + 2, 100});
        pf::test::MouseUp(bar, pf::Point{c.to - 205 + 2, 100});
        pf::Rect r = bar.GetWindowRect();
        // Window rectangles are in screen coordinates; positions are compared within the view.
        f.view.ScreenToClient(r);
        EXPECT_EQ(r.left, c.expected);
        // The buttons share the tree's width in thirds.
        pf::Rect tree = f.view.Tree().GetWindowRect();
        f.view.ScreenToClient(tree);
        const int width = tree.right - tree.left;
        // The tree ends one pixel short of the bar.
        EXPECT_EQ(width, c.expected - 1);
        pf::Rect middle = f.view.ValidateButton().GetWindowRect();
        f.view.ScreenToClient(middle);
        EXPECT_EQ(middle.left, width / 3);
        // The middle button takes what the division leaves over. With the bar at 260 the tree is
        // 259 wide, the outer buttons 86 each and the middle one 87.
        EXPECT_EQ(middle.right - middle.left, width - 2 * (width / 3));
    }
}

TEST(ScriptViewCommands, NewActScriptMakesTheSkeletonWithTheCaretOnLineTwo) {
    Fixture f(false);
    // The host stands in for the sheet that asks which script to make and hands the choice below
    // to the view.
    f.host.answerNew = true;
    f.host.choice =
        NewScriptChoice{NewScriptChoice::kAct, f.orders, f.secondAct, f.ActName(f.secondAct)};
    pf::test::Click(f.view.NewButton());
    // The name in the Sub line uses the act's text of kind 2, and the line between Sub and End Sub
    // is left empty for the caret.
    const std::string expected =
        "Sub Orders_" + f.ActName(f.secondAct, 2) + "()\r\n\r\nEnd Sub\r\n";
    EXPECT_EQ(f.EditorText(), expected);
    ASSERT_NE(f.orders->GetProcScript(0, f.secondAct), nullptr);
    // The skeleton is stored at once, without the node being left first.
    EXPECT_EQ(f.orders->GetProcScript(0, f.secondAct)->GetText(), expected);
    ScriptTreeItem* workflow = f.Node(Kind::kWorkflow, f.orders);
    ASSERT_NE(workflow, nullptr);
    // The workflow's node is the root's last child, the act's under it.
    EXPECT_EQ(f.view.Tree().GetNextSiblingItem(workflow->item), 0u);
    ScriptTreeItem* act = f.Node(Kind::kAct, f.orders, f.secondAct);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(f.view.Tree().GetSelectedItem(), act->item);
    int start = -1, end = -1;
    f.view.Editor().GetSel(start, end);
    // Lines count from 0, so index 1 is the empty second line. Equal start and end mean a caret
    // and no selection.
    EXPECT_EQ(start, f.view.Editor().LineIndex(1));
    EXPECT_EQ(end, start);
    EXPECT_EQ(f.view.TitleText(), "Orders @ " + f.ActName(f.secondAct));
}

TEST(ScriptViewCommands, NewProcedureTakesTheLowestEmptySlot) {
    Fixture f(false);
    // With slot 1 taken and slot 0 free, a procedure added after the last used slot would end up
    // in slot 2 and fail the test.
    f.process.GetProcedures()[1].Assign("Sub Second()\r\nEnd Sub\r\n");
    f.host.answerNew = true;
    // A choice of this kind leads to a second question, answered by the host with the name and
    // text below.
    f.host.choice.kind = NewScriptChoice::kProcedure;
    f.host.answerProcedure = true;
    f.host.procedureName = "Added";
    f.host.procedureText = "Sub Added()\r\n\r\nEnd Sub\r\n";
    pf::test::Click(f.view.NewButton());
    EXPECT_EQ(std::string(f.process.GetProcedures()[0].GetText()), f.host.procedureText);
    // A procedure's key is its slot number.
    ScriptTreeItem* node = f.Node(Kind::kProcedure, nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(f.view.Tree().GetSelectedItem(), node->item);
    EXPECT_EQ(f.view.TitleText(), "Added");
}

TEST(ScriptViewCommands, WithAllSlotsFullANewProcedureGoesAfterThem) {
    Fixture f(false);
    // Leaves no empty slot, so the new procedure can go only to the list of extra ones.
    for (int slot = 0; slot < WfBusProcess::kProcedureSlots; ++slot)
        f.process.GetProcedures()[slot].Assign(
            ("Sub P" + std::to_string(slot) + "()\r\nEnd Sub\r\n").c_str());
    f.host.answerNew = true;
    f.host.choice.kind = NewScriptChoice::kProcedure;
    f.host.answerProcedure = true;
    f.host.procedureName = "Extra";
    f.host.procedureText = "Sub Extra()\r\nEnd Sub\r\n";
    pf::test::Click(f.view.NewButton());
    ASSERT_EQ(f.process.GetExtraProcedures().size(), 1u);
    EXPECT_EQ(std::string(f.process.GetExtraProcedures()[0].GetText()), f.host.procedureText);
    // A full slot must not be overwritten to make room.
    EXPECT_EQ(std::string(f.process.GetProcedures()[24].GetText()), "Sub P24()\r\nEnd Sub\r\n");
    // Keys run on from the slots into the extra list: the first extra procedure has the number of
    // slots as its key.
    EXPECT_NE(f.Node(Kind::kProcedure, nullptr, WfBusProcess::kProcedureSlots), nullptr);
}

TEST(ScriptViewCommands, ValidateWithoutErrorsSaysSo) {
    Fixture f;
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    pf::test::Click(f.view.ValidateButton());
    // One message box and no error list, although the process holds both a procedure and an act
    // script.
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "No Errors.");
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Script Validation");
}

TEST(ScriptViewCommands, ValidateListsTheErrorsAndGoToErrorPutsTheCaretOnItsLine) {
    Fixture f;
    f.Click(f.Node(Kind::kProcedure, nullptr, 0));
    // The third line uses a name that is declared nowhere.
    f.Type("Sub Calc()\r\n  Dim n As Integer\r\n  n = undeclared\r\nEnd Sub\r\n");
    // Stores the faulty text and moves the selection away, so that Go To Error really has to come
    // back to the procedure.
    f.Click(f.Node(Kind::kDeclarations));
    bool listed = false;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        listed = true;
        EXPECT_EQ(d.GetWindowText(), "Script Validation");
        // The cast holds because Validate with errors opens this list as the next modal dialog.
        auto& list = static_cast<ErrorListDlg&>(d);
        // The first error is already selected when the list opens, so Go To needs no click on a
        // line.
        EXPECT_EQ(list.GetCurrentIndex(), 0);
        EXPECT_NE(d.GetDlgItemText(ErrorListDlg::kDescription), "");
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo));
    });
    pf::test::Click(f.view.ValidateButton());
    EXPECT_TRUE(listed);
    ASSERT_NE(f.process.GetScriptErrors(), nullptr);
    ASSERT_GE(f.process.GetScriptErrors()->GetCount(), 1);
    const LinkError* first = f.process.GetScriptErrors()->At(0);
    // An error names its place by section, key and line: section 3 is the procedures, key 0 the
    // slot.
    EXPECT_EQ(first->GetSection(), 3);
    EXPECT_EQ(first->GetScriptKey(), 0);
    EXPECT_EQ(first->GetLine(), 3) << first->GetText().Str();
    ScriptTreeItem* node = f.Node(Kind::kProcedure, nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(f.view.Tree().GetSelectedItem(), node->item);
    int start = -1, end = -1;
    f.view.Editor().GetSel(start, end);
    EXPECT_EQ(start, f.view.Editor().LineIndex(2));
    EXPECT_EQ(end, start);
}

TEST(ScriptViewCommands, GoToErrorWithoutANodeSaysItCannotLocateIt) {
    Fixture f;
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    LinkError error(24, nullptr, LinkError::kFatal, 0);
    // The section of the procedures, of which the fixture fills only slot 0; the lookup for slot 7
    // therefore finds no node.
    error.SetSection(3);
    error.SetScriptKey(7);  // no procedure in slot 7
    f.view.GoToError(error);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "Cannot locate the error.");
}

TEST(ScriptViewCommands, DeleteRemovesTheScriptAndMarksTheProcessModified) {
    Fixture f;
    // Cleared so that the flag read after the deletion does not come from the fixture's setup.
    f.process.SetModified(0, 0);
    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    pf::test::Click(f.view.DeleteButton());
    EXPECT_EQ(f.orders->GetProcScript(0, f.firstAct), nullptr);
    EXPECT_EQ(f.Node(Kind::kAct, f.orders), nullptr);
    // With its only script gone the workflow loses its node too.
    EXPECT_EQ(f.Node(Kind::kWorkflow, f.orders), nullptr);
    EXPECT_EQ(f.process.IsModified(), 1);

    // Deleting the declarations keeps their node, with an empty text.
    f.process.SetModified(0, 0);
    f.Click(f.Node(Kind::kDeclarations));
    // Typed, stored by going to Load and shown again, so Delete meets a text that the process
    // already holds.
    f.Type("Dim a\r\n");
    f.Click(f.Node(Kind::kLoad));
    f.Click(f.Node(Kind::kDeclarations));
    pf::test::Click(f.view.DeleteButton());
    EXPECT_TRUE(f.process.GetDeclarations().IsEmpty());
    EXPECT_NE(f.Node(Kind::kDeclarations), nullptr);
    EXPECT_EQ(f.EditorText(), "");
    EXPECT_EQ(f.process.IsModified(), 1);
}

TEST(ScriptViewCommands, HelpLooksUpTheWordAtTheCaret) {
    struct Case {
        const char* name;
        int caret;
        std::string key;  // empty: the page's own topic
    };
    const std::string text = "Dim Total As Integer";
    for (const Case& c :
         {Case{"inside a word", 6, "Total"}, Case{"at the start", 0, ""},
          Case{"in the last word running to the end", 18, ""}, Case{"at the end", 20, ""}}) {
        SCOPED_TRACE(c.name);
        Fixture f(false);
        f.Click(f.Node(Kind::kDeclarations));
        // Without a line break, so that Integer runs to the very end of the text. Total covers
        // offsets 4 to 8, Integer 13 to 19, and 20 is the end.
        f.Type(text);
        f.view.Editor().SetSel(c.caret, c.caret);
        pf::HelpRecorder help;
        EXPECT_TRUE(f.view.OnCommandHelp());
        ASSERT_EQ(help.Requests().size(), 1u);
        const pf::HelpRequest& request = help.Requests()[0];
        // A word is looked up only when the caret is in one that ends before the text does. At 6
        // that is Total; at 18 the caret is inside Integer, but the page's own topic is asked for
        // instead.
        if (c.key.empty()) {
            EXPECT_EQ(request.command, pf::help::kContext);
            EXPECT_EQ(request.data, 131244u);
        } else {
            EXPECT_EQ(request.command, pf::help::kKey);
            EXPECT_EQ(request.key, c.key);
            EXPECT_EQ(request.file, "krl2.hlp");
        }
    }
}

TEST(ScriptViewCommands, HelpNamesTheHighlightedMenuItemThenTheAssistantsPageThenTheWord) {
    Fixture f(false);
    f.Click(f.Node(Kind::kDeclarations));
    f.Type("Dim Total As Integer");
    f.view.Editor().SetSel(6, 6);
    // Gives back a blank request when none was recorded, so the checks after it fail without
    // reading past an empty list.
    auto requestOf = [](const pf::HelpRecorder& help) {
        EXPECT_EQ(help.Requests().size(), 1u);
        return help.Requests().empty() ? pf::HelpRequest{} : help.Requests()[0];
    };
    {
        // F1 while Validate is highlighted in the view's right-click menu.
        pf::HelpRecorder help;
        // Arranged before the right click, as the menu runs inside the message sent below and F1
        // must come while it is open.
        pf::test::HelpOnPopupItem(ScriptView::kCmdValidate);
        // The editor hands its right-button release on to the view (given
        // here as the editor's message: the test driver's clicks do not
        // reach a multi-line field's window procedure).
        f.view.Editor().SendMessage(pf::wm::kRButtonUp, 0, pf::MakePointLParam(8, 8));
        const pf::HelpRequest request = requestOf(help);
        EXPECT_EQ(request.command, pf::help::kContext);
        EXPECT_EQ(request.data, pf::HelpContextOfCommand(ScriptView::kCmdValidate));
        // Otherwise a later F1 would still ask for Validate and never reach the word at the caret.
        EXPECT_EQ(f.view.GetHighlightedCommand(), 0) << "the menu closed";
    }
    {
        // The frame's F1 asks the view: the word at the caret.
        pf::HelpRecorder help;
        // A result other than 0 tells the frame that the view has dealt with the help request.
        EXPECT_NE(f.view.SendMessage(pf::wm::kCommandHelp, 0, 0), 0);
        const pf::HelpRequest request = requestOf(help);
        EXPECT_EQ(request.command, pf::help::kKey);
        EXPECT_EQ(request.key, "Total");
    }
    // F1 inside the Assistant the view opened: its page's topic.
    const int pages[4] = {264, 346, 265, 266};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        // Attached to the view, its editor and the process before it is opened, again in every
        // round.
        f.host.assistant.Attach(&f.view, &f.view.Editor(), &f.process);
        f.host.assistant.Open(page);
        AssistantFrame* frame = f.host.assistant.GetFrame();
        ASSERT_NE(frame, nullptr);
        // The key goes to the focused control, so F1 has to start inside the Assistant's page and
        // not in the editor.
        ASSERT_TRUE(pf::test::SetFocus(frame->Page(page)->Tree()));
        pf::HelpRecorder help;
        ASSERT_TRUE(pf::test::PressKey(pf::vk::kF1));
        const pf::HelpRequest request = requestOf(help);
        EXPECT_EQ(request.command, pf::help::kContext);
        EXPECT_EQ(request.data, pf::HelpContextOfResource(pages[page]));
    }
    // Taken down while the view, editor and process it was attached to still exist.
    f.host.assistant.Destroy();
}

TEST(ScriptViewCommands, TheDocumentsHintsStoreAndRefresh) {
    Fixture f;
    f.Click(f.Node(Kind::kDeclarations));
    // The node is not left afterwards, so the text is only in the editor until the hint comes.
    f.Type("Dim Pending\r\n");
    // Before saving: the text reaches the model.
    f.view.OnUpdate(nullptr, 16, nullptr);
    EXPECT_EQ(std::string(f.process.GetDeclarations().GetText()), "Dim Pending\r\n");
    // A script that went from the map leaves the tree with hint 2.
    f.orders->GetProcList(0)->RemoveScript(f.firstAct);
    f.view.OnUpdate(nullptr, 2, nullptr);
    EXPECT_EQ(f.Node(Kind::kWorkflow, f.orders), nullptr);
}

TEST(ScriptViewCommands, SelectObjectPreselectsTheOwnerAndSelectsItsNode) {
    Fixture f;
    f.Click(f.Node(Kind::kDeclarations));
    // No object for a process-level node: Cancel changes nothing.
    pf::test::OnNextModal([&](pf::Dialog& d) { d.EndDialog(pf::dlgid::kCancel); });
    EXPECT_EQ(f.Command(ScriptView::kCmdSelectObject), 1);
    EXPECT_EQ(f.view.GetCurrentNode(), f.Node(Kind::kDeclarations));

    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    // OK is given without touching the list, so the result shows what was preselected: the act's
    // owner, Orders. The selection thus goes up from the act to its workflow.
    pf::test::OnNextModal([&](pf::Dialog& d) { d.EndDialog(pf::dlgid::kOk); });
    EXPECT_EQ(f.Command(ScriptView::kCmdSelectObject), 1);
    EXPECT_EQ(f.view.GetCurrentNode(), f.Node(Kind::kWorkflow, f.orders));
    EXPECT_EQ(f.view.TitleText(), "Orders");
}

TEST(ScriptViewCommands, PropertiesOpenTheSheetOfTheCurrentObject) {
    Fixture f;
    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    EXPECT_EQ(f.Command(ScriptView::kCmdProperties), 1);
    f.Click(f.Node(Kind::kLoad));
    EXPECT_EQ(f.Command(ScriptView::kCmdProperties), 1);
    // An act's object is its workflow; a process-level script such as Load has none, and the host
    // is then called with null.
    EXPECT_EQ(f.host.properties, (std::vector<WfAnchor*>{f.orders, nullptr}));
}

TEST(ScriptViewEditor, TheBranchCommandsOfKeypadPlusAndMinusTypeInTheEditor) {
    Fixture f(false);
    // Outside the editor the command expands the selected branch.
    f.Click(f.Node(Kind::kProcedures));
    // The same command serves both places, and the focus decides which meaning it has.
    pf::test::SetFocus(f.view.Tree());
    const pf::TreeItem procedures = f.Node(Kind::kProcedures)->item;
    EXPECT_EQ(f.Command(ScriptView::kCmdExpandBranch), 1);
    // Load is visible right after Procedures only when the branch is open.
    EXPECT_EQ(f.view.Tree().GetNextVisibleItem(procedures), f.Node(Kind::kLoad)->item);
    // In the editor it is the character.
    f.Click(f.Node(Kind::kDeclarations));
    pf::test::SetFocus(f.view.Editor());
    EXPECT_EQ(f.Command(ScriptView::kCmdExpandBranch), 1);
    EXPECT_EQ(f.Command(ScriptView::kCmdCollapseBranch), 1);
    // Both characters go in at the caret, one after the other, and no branch is changed in their
    // place.
    EXPECT_EQ(f.EditorText(), "+-");
}

TEST(ScriptViewCommands, DeleteIsEnabledForSingleScriptsOnly) {
    Fixture f;
    struct Case {
        int kind;
        bool owned;
        int enabled;
    };
    // Off for the nodes that join several scripts, and also for Load, although that is a single
    // one; on for the declarations, a procedure and an act.
    for (const Case& c : {Case{Kind::kProcess, false, 0}, Case{Kind::kDeclarations, false, 1},
                          Case{Kind::kProcedures, false, 0}, Case{Kind::kLoad, false, 0},
                          Case{Kind::kProcedure, false, 1}, Case{Kind::kWorkflow, true, 0},
                          Case{Kind::kAct, true, 1}}) {
        SCOPED_TRACE(c.kind);
        f.Click(f.Node(c.kind, c.owned ? f.orders : nullptr));
        pf::CmdUI ui(ScriptView::kCmdDelete);
        // Passing a CmdUI only asks for the command's state; nothing is deleted, so one fixture
        // can serve all the cases.
        f.view.OnCmdMsg(ScriptView::kCmdDelete, &ui);
        EXPECT_EQ(ui.IsEnabled() ? 1 : 0, c.enabled);
        // The button has to agree with the command after each change of node.
        EXPECT_EQ(f.view.DeleteButton().IsWindowEnabled() ? 1 : 0, c.enabled);
    }
}
