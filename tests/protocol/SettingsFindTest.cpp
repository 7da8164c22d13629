// Find and replace on the protocol page through the find dialog's
// controls: the scopes, the rule for inherited names, and Replace All that
// makes one pass.
#include <algorithm>
#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "app/common/FindReplaceDlg.h"
#include "platform/DC.h"
#include "platform/Prompt.h"

namespace {

constexpr int kState = TemplateObject::kStateEntry;
constexpr int kFindNextButton = 1;
constexpr int kCurrentProtocol = 1066;
constexpr int kCurrentWorkflow = 1067;
constexpr int kAllProtocols = 1068;

// Record is a plain function with no state of its own, so the problems a PromptScript reports go
// to this global list. SetUp empties it so that one test's problems do not reach the next.
std::vector<std::string> g_problems;
void Record(const std::string& problem) {
    g_problems.push_back(problem);
}

class SettingsFindTest : public ProtocolFixture {
protected:
    void SetUp() override {
        ProtocolFixture::SetUp();
        g_problems.clear();
    }
    // The dialog is modeless: the command returns while it is still open, and the view hands it
    // out for the test to work on. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    FindReplaceDlg& OpenDialog(bool findOnly) {
        view->OnCmdMsg(findOnly ? SettingsView::kCmdFind : SettingsView::kCmdReplace, nullptr);
        FindReplaceDlg* dialog = view->GetFindDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    void Press(FindReplaceDlg& dialog, int id) {
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(dialog, id)));
    }
    void Fill(FindReplaceDlg& dialog, int id, std::string_view text) {
        ASSERT_TRUE(pf::test::SetText(*pf::test::FindControl(dialog, id), text));
    }
    int CurrentRow() {
        int column = -1, row = -1;
        view->GetList().GetCurrentCell(column, row);
        return row;
    }
    // Reads the workflow's own name only; a name inherited from a template gives an empty string.
    // The inherited names test depends on this to tell "Drafting" seen in the list from a name
    // stored locally.
    std::string Local(WfWorkflow* workflow, uint8_t state) {
        const TemplateObject* entry =
            workflow->GetTemplate().FindExactEntry(0xFFFF, 0, kState, state);
        return entry != nullptr && entry->GetValue(0) == 1 ? entry->GetText().GetText() : "";
    }
    // Turns a row into the state code kept in the low byte of its data, so the tests do not depend
    // on the order of the rows.
    uint8_t StateAt(int row) { return view->GetList().GetRowData(row) & 0xFF; }
};

TEST_F(SettingsFindTest, TheCurrentProtocolWrapsRoundWithoutAMessage) {
    order->GetTemplate().SetEntryText(VString("Approve draft"), kNegotiation, kState, 0);
    order->GetTemplate().SetEntryText(VString("Approve final"), kClosedSatisfied, kState, 0);
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    pf::PromptScript prompts(Record);
    FindReplaceDlg& dialog = OpenDialog(true);
    // Typed in lower case while the names begin with a capital: without Match Case the search
    // ignores case.
    Fill(dialog, findreplace::kFindWhat, "approve");
    std::vector<uint8_t> found;
    for (int i = 0; i < 3; ++i) {
        Press(dialog, kFindNextButton);
        found.push_back(StateAt(CurrentRow()));
    }
    // Two names match and Find Next is pressed three times, so the third press has to come round
    // to the first match, and it does so without a message.
    EXPECT_EQ(found, (std::vector<uint8_t>{kNegotiation, kClosedSatisfied, kNegotiation}));
    EXPECT_TRUE(prompts.Boxes().empty());
    EXPECT_TRUE(view->IsFindNextEnabled());
    // Find Next goes on after the dialog is closed.
    view->OnCmdMsg(SettingsView::kCmdFindNext, nullptr);
    // The search goes on from where the dialog left it: the last match was Negotiation, so the
    // next is the closed state.
    EXPECT_EQ(StateAt(CurrentRow()), kClosedSatisfied);
}

TEST_F(SettingsFindTest, AllProtocolsGoesToTheWorkflowNodeNeverToStatesOrActs) {
    quote->GetTemplate().SetEntryText(VString("Zeta"), kOfferPreparation, kState, 0);
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    pf::PromptScript prompts(Record);
    FindReplaceDlg& dialog = OpenDialog(true);
    Fill(dialog, findreplace::kFindWhat, "Zeta");
    // Order's own workflow holds no such name.
    Press(dialog, kCurrentWorkflow);
    // The "Finished searching" box is modal and is answered inside the next Press, so its answer
    // must be scripted beforehand.
    prompts.Answer(pf::IDOK);
    Press(dialog, kFindNextButton);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "Finished searching for 'Zeta'.");
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Find");
    EXPECT_EQ(view->GetSelectedNode()->workflow, order);

    Press(dialog, kAllProtocols);
    Press(dialog, kFindNextButton);
    ASSERT_NE(view->GetSelectedNode(), nullptr);
    EXPECT_EQ(view->GetSelectedNode()->workflow, quote);
    // The same state name can also be reached under quote's States node. The search has to settle
    // on the workflow node, which already shows acts and states, or it would stop at one name
    // twice.
    EXPECT_EQ(view->GetSelectedNode()->kind, ProtocolTreeNode::kWorkflow);
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, CurrentRow()), "Zeta");
    // The next step comes round to the same name, not to "States".
    Press(dialog, kFindNextButton);
    EXPECT_EQ(view->GetSelectedNode()->kind, ProtocolTreeNode::kWorkflow);
    // Still the one box from the narrower search: coming round to the same match in this scope
    // shows no message.
    EXPECT_EQ(prompts.Boxes().size(), 1u);
}

TEST_F(SettingsFindTest, AnInheritedNameIsReplacedOnlyWithIncludeInherited) {
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    pf::PromptScript prompts(Record);
    {
        // Find sees "Drafting", which Quote takes from its template.
        FindReplaceDlg& find = OpenDialog(true);
        Fill(find, findreplace::kFindWhat, "Drafting");
        Press(find, kAllProtocols);
        Press(find, kFindNextButton);
        EXPECT_EQ(view->GetSelectedNode()->workflow, quote);
    }
    // The find above moved the selection to quote, so it is set back to make the replace search
    // from order again.
    Select(order, ProtocolTreeNode::kWorkflow);
    FindReplaceDlg& replace = OpenDialog(false);
    Fill(replace, findreplace::kFindWhat, "Drafting");
    Fill(replace, findreplace::kReplaceWith, "Writing");
    Press(replace, kAllProtocols);
    prompts.Answer(pf::IDOK);
    Press(replace, findreplace::kReplace);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Replace");
    // Find could reach the inherited name, but Replace without the option treats it as no match:
    // it ends with the message box and writes nothing to quote.
    EXPECT_EQ(Local(quote, kOfferPreparation), "");

    Press(replace, findreplace::kIncludeInherited);
    Press(replace, findreplace::kReplace);
    EXPECT_EQ(view->GetSelectedNode()->workflow, quote);
    // Commits the text still held in the list's edit, so that Local reads the replaced name from
    // the template. The inherited "Drafting" has then become quote's own "Writing".
    view->OnUpdate(nullptr, SettingsView::kHintCommit, nullptr);
    EXPECT_EQ(Local(quote, kOfferPreparation), "Writing");
}

TEST_F(SettingsFindTest, ReplaceAllMakesOnePassEvenWhenTheReplacementHoldsTheText) {
    order->GetTemplate().SetEntryText(VString("a"), kPreparation, kState, 0);
    order->GetTemplate().SetEntryText(VString("aa"), kNegotiation, kState, 0);
    order->GetTemplate().SetEntryText(VString("Case"), kAcceptance, kState, 0);
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    pf::PromptScript prompts(Record);
    FindReplaceDlg& replace = OpenDialog(false);
    Fill(replace, findreplace::kFindWhat, "a");
    Fill(replace, findreplace::kReplaceWith, "ba");
    Press(replace, findreplace::kMatchCase);
    // Each original "a" is replaced once: "a" gives "ba", "aa" gives "baba" and "Case" gives
    // "Cbase". Searching the inserted text again would turn "ba" into "bba" and go on without end.
    Press(replace, findreplace::kReplaceAll);
    view->OnUpdate(nullptr, SettingsView::kHintCommit, nullptr);
    EXPECT_EQ(Local(order, kPreparation), "ba");
    EXPECT_EQ(Local(order, kNegotiation), "baba");
    EXPECT_EQ(Local(order, kAcceptance), "Cbase");
    EXPECT_TRUE(prompts.Boxes().empty()) << "Replace All ends without a message";

    // A replacement equal to the find text does nothing, not even a search.
    const int row = CurrentRow();
    Fill(replace, findreplace::kFindWhat, "ba");
    Fill(replace, findreplace::kReplaceWith, "ba");
    // All three names now contain "ba", so a real search would have a match to go to. The
    // unchanged row shows that the press was ignored.
    Press(replace, findreplace::kReplace);
    EXPECT_EQ(CurrentRow(), row);
    EXPECT_TRUE(prompts.Boxes().empty());
}

TEST_F(SettingsFindTest, ReplaceAtStatesOffersTheShownProtocolOnly) {
    Open();
    Select(order, ProtocolTreeNode::kStates);
    FindReplaceDlg& replace = OpenDialog(false);
    // At the States node only part of one workflow is shown, so the two wider scopes are disabled
    // for Replace and the current protocol is the one left.
    EXPECT_FALSE(pf::test::FindControl(replace, kCurrentWorkflow)->IsWindowEnabled());
    EXPECT_FALSE(pf::test::FindControl(replace, kAllProtocols)->IsWindowEnabled());
    EXPECT_TRUE(pf::test::FindControl(replace, kCurrentProtocol)->IsWindowEnabled());
}

}  // namespace

// The scope buttons show their whole captions: each caption, measured in
// the dialog's font, fits its button beside the round mark, and no button
// reaches under the push buttons on the right.
TEST_F(SettingsFindTest, TheScopeCaptionsFitTheirButtons) {
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    // Both forms of the dialog are measured, because they are laid out for different sets of
    // controls.
    for (bool findOnly : {true, false}) {
        SCOPED_TRACE(findOnly ? "Find" : "Replace");
        FindReplaceDlg& dialog = OpenDialog(findOnly);
        pf::Window* next = pf::test::FindControl(dialog, kFindNextButton);
        ASSERT_NE(next, nullptr);
        for (int id : {kCurrentProtocol, kCurrentWorkflow, kAllProtocols}) {
            pf::Window* button = pf::test::FindControl(dialog, id);
            ASSERT_NE(button, nullptr);
            std::string caption = button->GetWindowText();
            // The ampersand marks the mnemonic and is not drawn as a character, so counting it
            // would make the caption look wider than it is.
            caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
            auto dc = button->GetDC();
            ASSERT_NE(dc, nullptr);
            // The extent depends on the font selected in the DC, so the button's own font has to
            // go in before measuring.
            dc->SelectFont(button->GetFont());
            const int text = dc->GetTextExtent(caption).cx;
            const pf::Rect r = button->GetWindowRect();
            constexpr int kMarkRoom = 20;  // the round mark and the gap after it
            EXPECT_LE(text + kMarkRoom, r.Width()) << caption;
            EXPECT_LE(r.right, next->GetWindowRect().left) << caption;
        }
    }
}
