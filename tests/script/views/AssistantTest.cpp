// The Script Assistant, the expression editor and the New Script and New
// Procedure pages, driven through their controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/BoundData.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfWorkflow.h"
#include "extlib/molecules/MoleculeAbi.h"
#include "extlib/rdx/RdxGrid.h"
#include "fsm/FuncDesc.h"
#include "fsm/MolInterface.h"
#include "fsm/WfFSM.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/Application.h"
#include "platform/Help.h"
#include "platform/Message.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/ToolTip.h"
#include "script/BasicInterface.h"
#include "script/views/Assistant.h"
#include "script/views/ExprEditorDlg.h"
#include "script/views/NewScriptPages.h"

namespace {

// These tables back the descriptor built in SetUp, which stores their addresses and, separately, a
// count of 2 for each. A row added here does not show until that count is raised too. The order
// matters as well: the Properties test expects Rate before Count under Comp1.
const MoleculePropertyEntry kProperties[] = {{"Rate", 2, 0, nullptr}, {"Count", 1, 0, nullptr}};
const MoleculeMethodEntry kMethods[] = {{"Start", 1, 0, nullptr}, {"Stop", 2, 0, nullptr}};

// A process with two workflows Wf1 and Wf2 and a component Comp1, in that
// order; a data item Amount (numeric) of the process and Owner (identity) of
// Wf1; an edit field in a window of its own for the Assistant to write into.
struct AssistFixture : ::testing::Test {
    BasicScriptEngine engine;
    // Declared before face and process on purpose of destruction order: members go in reverse, so
    // process goes first, then face, then this descriptor and last the engine. Each object that
    // was handed a pointer is thus gone before the one it points to.
    MoleculeDescriptor descriptor{};
    std::unique_ptr<MolInterface> face;
    WfBusProcess process;
    // Plain pointers for the tests to reach the components by. They are handed to process with
    // AddNewComponent, and the fixture itself does not delete them.
    WfWorkflow* wf1 = nullptr;
    WfWorkflow* wf2 = nullptr;
    WfExtFunction* comp1 = nullptr;
    pf::Window frame;
    pf::Edit edit;
    AssistantOpener opener;

    void SetUp() override {
        // The parameter list's control, as the program registers it at start.
        rdx::InitializeRDX();
        // The services go in before the first component is added, so the script engine is already
        // there when workflows and Comp1 are created against the process.
        ModelServices services;
        services.scripts = &engine;
        process.SetServices(services);
        descriptor.name = "Ledger";
        descriptor.shortName = "Ldg";
        descriptor.title = "&Ledger\nKeeps accounts\nLedger";
        descriptor.text = "Ledger";
        descriptor.propertyCount = 2;
        descriptor.properties = kProperties;
        descriptor.methodCount = 2;
        descriptor.methods = kMethods;
        // The descriptor is filled in completely before its address is passed here, so the
        // interface finds finished names, counts and tables whenever it reads them. Comp1 below is
        // in turn built on this object, which fixes the order of these steps.
        face = std::make_unique<MolInterface>(&descriptor, "/nowhere/LEDGER.WFX", nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                              nullptr);
        // The order of these additions is the order the Objects tree must show: Wf1, Wf2, Comp1.
        // The Properties test also relies on Comp1 being the last heading.
        wf1 = AddWorkflow("Wf1");
        wf2 = AddWorkflow("Wf2");
        comp1 = new WfExtFunction(&process, face.get());
        process.AddNewComponent(comp1);
        comp1->SetShortName("Comp1");
        // The type numbers decide the declarations the tests look for: 2 gives "Global Amount As
        // Double" and 4 gives "Wf1.Owner As Identity". Changing one here changes the expected tip
        // there.
        process.GetDataItems()->Add(Item("Amount", 2));
        wf1->GetDataTable()->Add(Item("Owner", 4));
        frame.CreateTopLevel("Editor", pf::Rect{0, 0, 400, 200}, pf::ws::kVisible);
        edit.Create(pf::ws::kChild | pf::ws::kVisible | pf::ws::kBorder | pf::es::kAutoHScroll,
                    pf::Rect{10, 10, 390, 34}, &frame, 100);
        // Attached last, since the opener is given the window, the field and the process and they
        // have to be set up by then.
        opener.Attach(&frame, &edit, &process);
    }
    // SetUp in reverse: the opener is destroyed while the field and window it was attached to
    // still exist, then the child field, then its parent window.
    void TearDown() override {
        opener.Destroy();
        edit.DestroyWindow();
        frame.DestroyWindow();
    }
    // The name is set twice, as the constructor's argument and as the short name. The lists show
    // the short name, as the renaming test proves by changing that one alone.
    WfWorkflow* AddWorkflow(const char* name) {
        auto* workflow = new WfWorkflow(name, &process);
        workflow->SetShortName(name);
        process.AddNewComponent(workflow);
        return workflow;
    }
    // Returns a bare new object; each caller passes it straight to a data table with Add.
    static BoundData* Item(const char* name, int32_t type) {
        auto* item = new BoundData;
        item->SetName(name);
        item->SetType(type);
        return item;
    }
    // A negative page stands for no particular page and activates page 0. The reference returned
    // belongs to the frame the opener holds at that moment; a later page command may put another
    // frame in its place, so fetch the page again after one instead of keeping this reference.
    AssistPage& Open(int page) {
        opener.Open(page);
        AssistantFrame* f = opener.GetFrame();
        EXPECT_NE(f, nullptr);
        f->SetActivePage(page < 0 ? 0 : page);
        return *f->Page(f->GetActiveIndex());
    }
    // The texts of a tree in preorder, children indented.
    static std::vector<std::string> Texts(CTreeView& tree) {
        std::vector<std::string> texts;
        for (pf::TreeItem item = GetTreeRoot(tree); item != 0;
             item = GetTreeNextPreorder(tree, item)) {
            // The depth is the number of parents above the item, and each adds two blanks. Amount
            // under Business Process has one parent and becomes "  Amount", while a root keeps its
            // bare text. The tests compare these blanks too, so they check nesting and order at
            // once.
            int depth = 0;
            for (pf::TreeItem up = tree.GetParentItem(item); up != 0; up = tree.GetParentItem(up))
                ++depth;
            texts.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') +
                            tree.GetItemText(item));
        }
        return texts;
    }
    // The walk begins at the first child of under, or at the root without one, and the first equal
    // text wins. That start matters for repeated texts: "Acts" stands below both Request and
    // Offer, and a search from the root would stop at Request's. The answer is 0 when nothing
    // matches or under has no children, and Select reports that as a failure.
    static pf::TreeItem Find(CTreeView& tree, const std::string& text, pf::TreeItem under = 0) {
        for (pf::TreeItem item = under != 0 ? tree.GetChildItem(under) : GetTreeRoot(tree);
             item != 0; item = GetTreeNextPreorder(tree, item))
            if (tree.GetItemText(item) == text) return item;
        return 0;
    }
    // The item is scrolled into view first, because the click is made on its row. ASSERT needs a
    // void function and leaves only this helper, so after a failure here the calling test still
    // runs on.
    void Select(AssistPage& page, pf::TreeItem item) {
        ASSERT_NE(item, 0u);
        page.Tree().EnsureVisible(item);
        pf::test::ClickItem(page.Tree(), item);
    }
    // Clicks the real control instead of calling a handler, so focus changes caused by the button
    // are part of what is tested. An id that is missing or is not a button gives a null cast and
    // fails here.
    void Press(AssistPage& page, int id) {
        auto* button = dynamic_cast<pf::Button*>(page.GetDlgItem(id));
        ASSERT_NE(button, nullptr);
        pf::test::Click(*button);
    }
    // The edit holding a text with a part of it selected.
    void EditHolds(const std::string& text, int start, int end) {
        edit.SetWindowText(text);
        edit.SetSel(start, end);
    }
    // The tip of the row an item shows on.
    std::string TipOf(AssistPage& page, pf::TreeItem item) {
        // The rectangle is only meaningful once the row is in view, hence this call first. The
        // point asked for lies two pixels inside the left edge at half height: a row from 16 to 32
        // is probed at y = 24.
        page.Tree().EnsureVisible(item);
        pf::Rect r;
        page.Tree().GetItemRect(item, r, true);
        return page.TipTextAt(pf::Point{r.left + 2, (r.top + r.bottom) / 2});
    }
    static bool Enabled(AssistPage& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
};

TEST_F(AssistFixture, ObjectsListsWorkflowsAndComponentsInOrderAndInsertsTheShortName) {
    AssistPage& page = Open(AssistantFrame::kObjects);
    EXPECT_EQ(Texts(page.Tree()), (std::vector<std::string>{"Wf1", "Wf2", "Comp1"}));
    EXPECT_FALSE(Enabled(page, AssistPage::kInsertButton)) << "nothing selected yet";
    // Selects the "X", which is characters 5 to 6. The insertion comes with a blank on both sides
    // and replaces the selection, so "Call " plus " Wf1 " gives the two blanks in the expected
    // "Call  Wf1 ".
    EditHolds("Call X", 5, 6);
    Select(page, Find(page.Tree(), "Wf1"));
    EXPECT_TRUE(Enabled(page, AssistPage::kInsertButton));
    Press(page, AssistPage::kInsertButton);
    EXPECT_EQ(edit.GetWindowText(), "Call  Wf1 ");
    EXPECT_EQ(pf::test::Focus(), &edit) << "the button moves the focus to the field";
    EXPECT_EQ(TipOf(page, Find(page.Tree(), "Wf2")), "Wf2");
}

TEST_F(AssistFixture, ObjectsInsertWithNothingSelectedBeepsAndAltIInserts) {
    AssistPage& page = Open(AssistantFrame::kObjects);
    EditHolds("", 0, 0);
    pf::PromptScript script;
    pf::test::SetFocus(page.Tree());
    pf::test::PressKey('I', pf::test::kAlt);
    EXPECT_EQ(edit.GetWindowText(), "");
    Select(page, Find(page.Tree(), "Comp1"));
    pf::test::PressKey('I', pf::test::kAlt);
    EXPECT_EQ(edit.GetWindowText(), " Comp1 ");
}

TEST_F(AssistFixture, ShowingAgainListsARenamedWorkflow) {
    AssistPage& page = Open(AssistantFrame::kObjects);
    // The window is hidden, not destroyed, so kAssist below shows the same frame and page stays a
    // valid reference. The tree must have been filled anew on showing, since the short name
    // changed in between.
    opener.GetFrame()->Hide();
    wf2->SetShortName("Orders");
    opener.Open(AssistantOpener::kAssist);
    EXPECT_EQ(Texts(page.Tree()), (std::vector<std::string>{"Wf1", "Orders", "Comp1"}));
}

TEST_F(AssistFixture, PropertiesListDataItemsThenEngineMembersWithTheirDeclarations) {
    AssistPage& page = Open(AssistantFrame::kProperties);
    const std::vector<std::string> texts = Texts(page.Tree());
    ASSERT_GE(texts.size(), 22u);
    // The indexes count headings as well as members: 0 is the heading, 1 the data item, then
    // nineteen properties from 2 to 2 + 19 - 1 = 20, and 21 is the next heading. One more global
    // property or data item shifts all the later numbers.
    EXPECT_EQ(texts[0], "Business Process");
    EXPECT_EQ(texts[1], "  Amount");
    EXPECT_EQ(texts[2], "  Archive");
    EXPECT_EQ(texts[20], "  Project") << "nineteen global properties from Archive to Project";
    EXPECT_EQ(texts[21], "Wf1");
    EXPECT_EQ(texts[22], "  Owner");
    EXPECT_EQ(texts[23], "  AcceptanceTime");
    // Comp1 is the last heading, so everything from it to the end of the list is its own. Should
    // the heading be missing, the range is empty and the comparison below fails.
    const std::vector<std::string> comp(std::find(texts.begin(), texts.end(), "Comp1"),
                                        texts.end());
    EXPECT_EQ(comp, (std::vector<std::string>{"Comp1", "  Rate", "  Count"}));

    CTreeView& tree = page.Tree();
    const pf::TreeItem process = Find(tree, "Business Process");
    const pf::TreeItem wf1Heading = Find(tree, "Wf1");
    tree.Expand(process, pf::tve::kExpand);
    tree.Expand(wf1Heading, pf::tve::kExpand);
    struct Case {
        pf::TreeItem under;
        const char* item;
        const char* tip;
        const char* inserted;
    };
    // Members of the process are inserted bare and their tip says Global, while those of a
    // workflow carry its short name in both the tip and the inserted text. Each group has one data
    // item and one engine property, as both must follow the same rule.
    const Case cases[] = {
        {process, "Amount", "Global Amount As Double", " Amount "},
        {process, "Archive", "Global Archive As Integer", " Archive "},
        {wf1Heading, "Owner", "Wf1.Owner As Identity", " Wf1.Owner "},
        {wf1Heading, "Body", "Wf1.Body As String", " Wf1.Body "},
    };
    for (const Case& c : cases) {
        const pf::TreeItem item = Find(tree, c.item, c.under);
        ASSERT_NE(item, 0u) << c.item;
        EXPECT_EQ(TipOf(page, item), c.tip) << c.item;
        // Emptied in each round, so that the field afterwards holds this insertion alone and not
        // what earlier rounds left.
        EditHolds("", 0, 0);
        Select(page, item);
        Press(page, AssistPage::kInsertButton);
        EXPECT_EQ(edit.GetWindowText(), c.inserted) << c.item;
    }
    // Rate of the component is qualified by its short name.
    const pf::TreeItem compHeading = Find(tree, "Comp1");
    tree.Expand(compHeading, pf::tve::kExpand);
    EditHolds("", 0, 0);
    Select(page, Find(tree, "Rate", compHeading));
    Press(page, AssistPage::kInsertButton);
    EXPECT_EQ(edit.GetWindowText(), " Comp1.Rate ");
    // A heading inserts nothing and disables both buttons.
    Select(page, process);
    EXPECT_FALSE(Enabled(page, AssistPage::kInsertButton));
    EXPECT_FALSE(Enabled(page, AssistPage::kUsageButton));
}

TEST_F(AssistFixture, MethodsShowDeclarationsAndInsertCalls) {
    AssistPage& page = Open(AssistantFrame::kMethods);
    CTreeView& tree = page.Tree();
    const pf::TreeItem process = Find(tree, "Business Process");
    const pf::TreeItem wf1Heading = Find(tree, "Wf1");
    const pf::TreeItem compHeading = Find(tree, "Comp1");
    for (pf::TreeItem h : {process, wf1Heading, compHeading}) tree.Expand(h, pf::tve::kExpand);
    struct Case {
        pf::TreeItem under;
        const char* item;
        const char* tip;
        const char* inserted;
    };
    // What is inserted depends on the kind of method: a function gets " ()" after its name, a sub
    // does not. IsWaiting shows that the two outputs are independent, as its tip is empty and it
    // is still inserted as a call.
    const Case cases[] = {
        {process, "IsActive", "Function IsActive(WfToBeChecked As Workflow) As Integer",
         " IsActive () "},
        {wf1Heading, "Act", "Sub Wf1.Act ActName As String [, ActDetails As ActData]", " Wf1.Act "},
        {wf1Heading, "IsInState", "Function Wf1.IsInState(State As String) As Integer",
         " Wf1.IsInState () "},
        {wf1Heading, "IsWaiting", "", " Wf1.IsWaiting () "},
        {compHeading, "Start", "Sub Comp1.Start", " Comp1.Start "},
    };
    for (const Case& c : cases) {
        const pf::TreeItem item = Find(tree, c.item, c.under);
        ASSERT_NE(item, 0u) << c.item;
        EXPECT_EQ(TipOf(page, item), c.tip) << c.item;
        EditHolds("", 0, 0);
        Select(page, item);
        pf::test::SetFocus(tree);
        // The point is computed by a lambda called on the spot, after Select has brought the row
        // into view. Taken earlier, the rectangle could belong to another scroll position and the
        // double click would hit a different row.
        pf::test::DoubleClickAt(tree, [&] {
            pf::Rect r;
            tree.GetItemRect(item, r, true);
            return pf::Point{r.left + 2, (r.top + r.bottom) / 2};
        }());
        EXPECT_EQ(edit.GetWindowText(), c.inserted) << c.item;
        EXPECT_NE(pf::test::Focus(), &edit) << "a double click leaves the focus in the tree";
    }
    // Usage opens the language help on the method's name (Alt+U).
    pf::HelpRecorder help;
    // The recorder is created just before this, so the single request counted below can only come
    // from the Alt+U press. Echo is looked up below the process heading because it is a global
    // method.
    Select(page, Find(tree, "Echo", process));
    pf::test::SetFocus(tree);
    pf::test::PressKey('U', pf::test::kAlt);
    ASSERT_EQ(help.Requests().size(), 1u);
    EXPECT_EQ(help.Requests()[0].command, pf::help::kKey);
    EXPECT_EQ(help.Requests()[0].key, "Echo");
}

TEST_F(AssistFixture, ProtocolListsBothProtocolsAndInsertsScriptNamesInQuotes) {
    AssistPage& page = Open(AssistantFrame::kProtocol);
    CTreeView& tree = page.Tree();
    std::vector<std::string> roots;
    // Walks the top level only, by siblings, so the children of a root do not get into the list.
    for (pf::TreeItem r = tree.GetRootItem(); r != 0; r = tree.GetNextSiblingItem(r))
        roots.push_back(tree.GetItemText(r));
    EXPECT_EQ(roots, (std::vector<std::string>{"Request", "Offer", "Notifications"}));
    for (const char* root : {"Request", "Offer"}) {
        std::vector<std::string> heads;
        for (pf::TreeItem h = tree.GetChildItem(Find(tree, root)); h != 0;
             h = tree.GetNextSiblingItem(h))
            heads.push_back(tree.GetItemText(h));
        EXPECT_EQ(heads, (std::vector<std::string>{"Acts", "Other Acts", "States"})) << root;
    }
    // Each side's machine names its own act groups.
    WfFSM request(1, WfFSM::kCurrentProtocol);
    WfFSM offer(2, WfFSM::kCurrentProtocol);
    for (WfFSM* m : {&request, &offer}) {
        uint16_t n = 0;
        const auto options = m->GetOptions(n);
        for (uint16_t i = 0; i < n; ++i) m->SetOption(options[i], 1);
    }
    // Text form 3 is the label shown in the tree, form 2 the name used in scripts. The loop below
    // finds the item by the label, maps the label to a group number with FindActGroup and expects
    // that group's form 2 in quotes, so an insertion of the visible label would be noticed
    // wherever the two differ.
    const std::string label = request.FirstActGroupText(3);
    ASSERT_FALSE(label.empty());
    struct Case {
        const char* root;
        WfFSM* machine;
    };
    for (const Case& c : {Case{"Request", &request}, Case{"Offer", &offer}}) {
        const pf::TreeItem acts = Find(tree, "Acts", Find(tree, c.root));
        tree.Expand(Find(tree, c.root), pf::tve::kExpand);
        tree.Expand(acts, pf::tve::kExpand);
        const pf::TreeItem item = Find(tree, label, acts);
        if (item == 0) continue;  // the offer side may not know the label
        EditHolds("", 0, 0);
        Select(page, item);
        Press(page, AssistPage::kInsertButton);
        const uint8_t group = c.machine->FindActGroup(label.c_str(), 3);
        EXPECT_EQ(edit.GetWindowText(),
                  std::string(" \"") + c.machine->GetActGroupText(group, 2) + "\" ")
            << c.root;
    }
    // No act that is also a group's label stands under Other Acts.
    const pf::TreeItem others = Find(tree, "Other Acts", Find(tree, "Request"));
    // FindActGroup answers 0 for a text that is no group's label, which is what each entry here
    // has to give; otherwise the same label would be offered in two places.
    for (pf::TreeItem i = tree.GetChildItem(others); i != 0; i = tree.GetNextSiblingItem(i))
        EXPECT_EQ(request.FindActGroup(tree.GetItemText(i).c_str(), 3), 0)
            << tree.GetItemText(i);
    Select(page, others);
    EXPECT_FALSE(Enabled(page, AssistPage::kInsertButton));
}

TEST_F(AssistFixture, AssistShowsTheSameWindowAgainAndAPageCommandReplacesIt) {
    opener.Open(AssistantOpener::kAssist);
    AssistantFrame* first = opener.GetFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPageIndex(), AssistantFrame::kObjects);
    EXPECT_TRUE(opener.IsVisible());
    EXPECT_EQ(first->GetWindowText(), "Script Assistant");
    // Closing must keep the object alive: the same pointer is compared again right after, and its
    // position is read while it is hidden to check that showing it does not move it.
    first->SendMessage(pf::wm::kClose);
    EXPECT_FALSE(opener.IsVisible()) << "the close box hides the window";
    ASSERT_EQ(opener.GetFrame(), first);
    const pf::Rect place = first->GetWindowRect();
    opener.Open(AssistantOpener::kAssist);
    EXPECT_EQ(opener.GetFrame(), first);
    EXPECT_TRUE(opener.IsVisible());
    EXPECT_EQ(first->GetWindowRect().left, place.left);
    opener.Open(AssistantFrame::kMethods);
    ASSERT_NE(opener.GetFrame(), nullptr);
    EXPECT_EQ(opener.GetFrame()->GetPageIndex(), AssistantFrame::kMethods);
    EXPECT_EQ(opener.GetFrame()->GetActiveIndex(), AssistantFrame::kMethods);
}

TEST_F(AssistFixture, DroppingAnObjectOnTheFieldInsertsAtTheNearestCharacter) {
    AssistPage& page = Open(AssistantFrame::kObjects);
    // The caret is left at 0 while the drop is aimed at character 2. An insertion at the caret
    // would give " Wf2 IfThen", so the expected "If Wf2 Then" proves that the drop position was
    // used.
    EditHolds("IfThen", 0, 0);
    const pf::TreeItem item = Find(page.Tree(), "Wf2");
    Select(page, item);
    pf::Rect r;
    page.Tree().GetItemRect(item, r, true);
    const pf::Point start{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    pf::test::MouseDown(page.Tree(), start);
    // The button is pressed in the middle of the row and then moved 20 across and 6 down, far
    // enough for the tree to take it as a drag and not as a click.
    pf::test::MouseMove(page.Tree(), pf::Point{start.x + 20, start.y + 6});
    ASSERT_TRUE(page.IsDragging());
    // Released over the field between "If" and "Then".
    const int at = [&] {
        for (int x = 0; x < 300; ++x)
            if (edit.CharFromPos(pf::Point{x, 12}) == 2) return x;
        return -1;
    }();
    ASSERT_GE(at, 0);
    pf::test::MouseUp(edit, pf::Point{at, 12});
    EXPECT_FALSE(page.IsDragging());
    EXPECT_EQ(edit.GetWindowText(), "If Wf2 Then");
    // Released over the tree: the drag ends and nothing is inserted.
    ASSERT_TRUE(pf::test::DragItem(page.Tree(), item));
    pf::test::MouseUp(page, pf::Point{20, 20});
    EXPECT_FALSE(page.IsDragging());
    EXPECT_EQ(edit.GetWindowText(), "If Wf2 Then");
}

TEST_F(AssistFixture, TheFieldsOwnerGoingTakesTheAssistantWithIt) {
    // A field in a window of its own, with an opener that goes with it.
    auto other = std::make_unique<pf::Window>();
    other->CreateTopLevel("Other", pf::Rect{0, 0, 300, 100}, pf::ws::kVisible);
    auto field = std::make_unique<pf::Edit>();
    field->Create(pf::ws::kChild | pf::ws::kVisible, pf::Rect{5, 5, 290, 29}, other.get(), 1);
    auto own = std::make_unique<AssistantOpener>();
    own->Attach(other.get(), field.get(), &process);
    own->Open(AssistantFrame::kProperties);
    ASSERT_TRUE(own->IsVisible());
    // The opener goes first, while the field and the window it was attached to still exist. After
    // it the child field is destroyed, then its parent, and each window is destroyed before its
    // object is freed.
    own.reset();
    field->DestroyWindow();
    field.reset();
    other->DestroyWindow();
    other.reset();
    // Lets events still queued for the closed windows be delivered now, after their objects are
    // gone. Nothing else is compared: the test passes if this point is reached without a crash.
    pf::PumpEvents();
    SUCCEED();
}

TEST_F(AssistFixture, PagesRenderToPictures) {
    for (int page = 0; page < 4; ++page) {
        AssistPage& p = Open(page);
        pf::TreeItem first = p.Tree().GetRootItem();
        // Opens the first heading and selects its first child, so the picture shows a selection.
        // The Objects page has no children below its roots and is therefore saved without one.
        if (first != 0) {
            p.Tree().Expand(first, pf::tve::kExpand);
            if (pf::TreeItem child = p.Tree().GetChildItem(first))
                Select(p, child);
        }
        // Indexed by the page number, so the order has to follow the numbers of the pages: objects
        // 0, methods 1, properties 2, protocol 3.
        const std::string names[] = {"objects", "methods", "properties", "protocol"};
        EXPECT_TRUE(pf::test::SaveImage(*opener.GetFrame(), std::string(QUARVIN_TEST_OUTPUT) +
                                                                "assistant_" + names[page] +
                                                                ".png"));
    }
}

// ---------------------------------------------------------------- the expression editor

struct ExprFixture : AssistFixture {
    // Runs the editor with a hook acting inside it; answers the result.
    int Run(const std::string& start, const std::function<void(ExprEditorDlg&)>& act,
            std::string& result) {
        ExprEditorDlg dialog(start, nullptr, &process);
        // The hook has to be registered before DoModal, which does not return until the dialog has
        // ended. For that reason act must finish by pressing OK or Cancel. The cast holds because
        // the dialog opened next is the one created above.
        pf::test::OnNextModal([&](pf::Dialog& d) { act(static_cast<ExprEditorDlg&>(d)); });
        const int answer = dialog.DoModal();
        // Read whatever the answer was, so a test can also check what the dialog reports after
        // Cancel.
        result = dialog.GetExpression();
        return answer;
    }
    static void Click(ExprEditorDlg& d, int id) {
        auto* button = dynamic_cast<pf::Button*>(d.GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        pf::test::Click(*button);
    }
};

TEST_F(ExprFixture, OperatorsReplaceTheSelectionAndLogicalWordsAreLowerCase) {
    std::string result;
    const int answer = Run("Price X 1000", [](ExprEditorDlg& d) {
        // Characters 6 to 7 are the "X" in "Price X 1000". The operator replaces just that and
        // adds no blanks, as those around it are already in the text.
        d.Field().SetSel(6, 7);
        Click(d, 1189);  // "<="
        EXPECT_EQ(d.Field().GetWindowText(), "Price <= 1000");
        // "Price <= 1000" has 13 characters, so this puts the caret at the end with nothing
        // selected. The next two buttons append there, again without blanks, which is why the
        // final text reads "1000and(".
        d.Field().SetSel(13, 13);
        Click(d, 1194);  // "and"
        EXPECT_EQ(pf::test::Focus(), &d.Field()) << "the focus goes back to the field";
        Click(d, 1198);
        EXPECT_EQ(d.GetToolTips()->TextAt(d.GetDlgItem(1196), pf::Point{2, 2}),
                  "Logical Not. eg. Not Wf1.IsActive");
        Click(d, pf::dlgid::kOk);
    }, result);
    EXPECT_EQ(answer, pf::dlgid::kOk);
    EXPECT_EQ(result, "Price <= 1000and(");
}

TEST_F(ExprFixture, ClearThenOkGivesAnEmptyExpressionAndCancelKeepsNothing) {
    std::string result;
    EXPECT_EQ(Run("a = 1", [](ExprEditorDlg& d) {
                  Click(d, ExprEditorDlg::kClearButton);
                  Click(d, pf::dlgid::kOk);
              }, result),
              pf::dlgid::kOk);
    EXPECT_EQ(result, "");
    // The field is changed before Cancel so that the two possible results differ: "b = 2" would
    // mean the field was read, "a = 1" is the text the dialog started with.
    EXPECT_NE(Run("a = 1", [](ExprEditorDlg& d) {
                  pf::test::SetText(d.Field(), "b = 2");
                  Click(d, pf::dlgid::kCancel);
              }, result),
              pf::dlgid::kOk);
    EXPECT_EQ(result, "a = 1") << "Cancel reads nothing back";
}

TEST_F(ExprFixture, AssistMenuIsGrayedWhileTheAssistantShowsAndPageCommandsReplaceIt) {
    std::string result;
    Run("", [&](ExprEditorDlg& d) {
        Click(d, ExprEditorDlg::kAssistButton);
        ASSERT_TRUE(d.Assistant().IsVisible());
        // The dialog has an opener of its own, separate from the fixture's, attached to its own
        // field. The page must be taken from this frame, or the insertion would go to the
        // fixture's edit.
        AssistantFrame* first = d.Assistant().GetFrame();
        EXPECT_EQ(first->GetPageIndex(), AssistantFrame::kObjects);
        // Insert writes into the dialog's field.
        AssistPage& objects = *first->Page(AssistantFrame::kObjects);
        Select(objects, Find(objects.Tree(), "Wf1"));
        Press(objects, AssistPage::kInsertButton);
        EXPECT_EQ(d.Field().GetWindowText(), " Wf1 ");
        // The record of shown menus is cleared once here and not again, so the first right click
        // is entry 0 and the second entry 1. The answer 0 closes the first menu without choosing a
        // command.
        pf::test::ClearPopups();
        pf::test::AnswerPopup(0);
        pf::test::ClickAt(d.Field(), pf::Point{4, 4}, 0, true);
        ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
        for (const pf::MenuItem& item : pf::test::ShownPopups()[0].items)
            EXPECT_NE(item.flags & pf::kMenuGrayed, 0u) << item.text;
        first->Hide();
        // The answer is set up before the click, since the menu opens and is answered during it.
        // Hiding the Assistant above is what makes the commands available again; choosing Methods
        // then opens a frame on that page.
        pf::test::AnswerPopup(ExprEditorDlg::kCmdMethods);
        pf::test::ClickAt(d.Field(), pf::Point{4, 4}, 0, true);
        ASSERT_EQ(pf::test::ShownPopups().size(), 2u);
        for (const pf::MenuItem& item : pf::test::ShownPopups()[1].items)
            EXPECT_EQ(item.flags & pf::kMenuGrayed, 0u) << item.text;
        AssistantFrame* second = d.Assistant().GetFrame();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetPageIndex(), AssistantFrame::kMethods);
        second->Hide();
        Click(d, ExprEditorDlg::kAssistButton);
        EXPECT_EQ(d.Assistant().GetFrame(), second) << "Assist shows the same window again";
        EXPECT_TRUE(d.Assistant().IsVisible());
        EXPECT_EQ(d.HelpContext(), pf::HelpContextOfResource(278));
        EXPECT_TRUE(pf::test::SaveImage(d, std::string(QUARVIN_TEST_OUTPUT) + "expression_editor.png"));
        Click(d, pf::dlgid::kOk);
    }, result);
    EXPECT_EQ(result, " Wf1 ");
}

TEST_F(ExprFixture, F1AnswersWithTheHighlightedMenuCommandElseTheDialogsTopic) {
    std::string result;
    Run("a = 1", [&](ExprEditorDlg& d) {
        struct Step {
            const char* name;
            int highlighted;  // 0: no menu, F1 in the field
            uint32_t context;
        };
        // The first step is repeated after the menu step to show that the highlighted command does
        // not stick: once the menu is closed, F1 in the field must give the dialog's topic again.
        const Step steps[] = {
            {"the dialog's topic", 0, pf::HelpContextOfResource(278)},
            {"Methods... highlighted", ExprEditorDlg::kCmdMethods,
             pf::HelpContextOfCommand(ExprEditorDlg::kCmdMethods)},
            {"the menu closed again", 0, pf::HelpContextOfResource(278)},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            // A new recorder for each step, so exactly one request is expected each time, however
            // many steps came before.
            pf::HelpRecorder help;
            if (step.highlighted != 0) {
                // F1 while the item is highlighted in the right-click menu.
                pf::test::HelpOnPopupItem(step.highlighted);
                pf::test::ClickAt(d.Field(), pf::Point{4, 4}, 0, true);
            } else {
                ASSERT_TRUE(pf::test::SetFocus(d.Field()));
                ASSERT_TRUE(pf::test::PressKey(pf::vk::kF1));
            }
            ASSERT_EQ(help.Requests().size(), 1u);
            EXPECT_EQ(help.Requests()[0].command, pf::help::kContext);
            EXPECT_EQ(help.Requests()[0].data, step.context);
            EXPECT_FALSE(d.HasEnded()) << "F1 leaves the dialog open";
        }
        Click(d, pf::dlgid::kOk);
    }, result);
    EXPECT_EQ(result, "a = 1");
}

// ---------------------------------------------------------------- New Script and New Procedure

struct NewFixture : AssistFixture {
    NewProcedurePage* page = nullptr;
    rdx::RdxGrid* Grid(pf::Dialog& sheet) {
        return dynamic_cast<rdx::RdxGrid*>(pf::test::FindControl(sheet, NewProcedurePage::kParameters));
    }
    // Column 1 holds a parameter's name and column 2 its type, with one parameter per row counted
    // from 0. With a null text the cell is only clicked, which ends an edit still open elsewhere;
    // call it that way after the last entry and before OK.
    void Cell(pf::Dialog& sheet, int column, int row, const char* text) {
        rdx::RdxGrid* grid = Grid(sheet);
        ASSERT_NE(grid, nullptr);
        const pf::Rect r = grid->CellRect(column, row);
        pf::test::ClickAt(*grid, pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        // Enter would press the sheet's OK: the edit ends when another cell
        // is clicked.
        if (text == nullptr) return;
        // A double click opens the cell's editor (a typed letter could be a
        // mnemonic of the page), which then takes the text.
        pf::test::DoubleClickAt(*grid, pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        // The cell's editor is found by its having the focus after the double click. It exists
        // only while the cell is being edited, so there is no fixed id to look for.
        pf::Window* editor = pf::test::Focus();
        ASSERT_NE(editor, nullptr);
        pf::test::SetText(*editor, text);
    }
    void Name(pf::Dialog& sheet, const char* name) {
        pf::test::SetText(*pf::test::FindControl(sheet, NewProcedurePage::kName), name);
    }
    // Without this click the page builds a function, as the test of the function forms shows by
    // leaving it out.
    void Subroutine(pf::Dialog& sheet) {
        pf::test::Click(*pf::test::FindControl(sheet, NewProcedurePage::kSubroutine));
    }
};

TEST_F(NewFixture, NewProcedureBuildsTheSkeletonAndRecordsTheDescription) {
    std::string name, text;
    pf::test::OnNextModal([&](pf::Dialog& sheet) {
        Name(sheet, "Calc");
        Subroutine(sheet);
        Cell(sheet, 1, 0, "a");
        Cell(sheet, 2, 0, "Integer");
        Cell(sheet, 1, 1, "b");
        Cell(sheet, 2, 1, "String");
        // Leaves the last cell, so that "String" is taken over into the grid before OK reads it.
        Cell(sheet, 0, 0, nullptr);
        EXPECT_TRUE(pf::test::SaveImage(sheet, std::string(QUARVIN_TEST_OUTPUT) + "new_procedure.png"));
        static_cast<pf::PropertySheet&>(sheet).PressButton(pf::psbtn::kOk);
    });
    ASSERT_TRUE(RunNewProcedureSheet(&frame, process, name, text));
    EXPECT_EQ(name, "Calc");
    EXPECT_EQ(text, "Sub Calc(a As Integer, b As String)\r\n\r\nEnd Sub\r\n");
    // Besides returning the text, the sheet records the procedure with the process. Parameters are
    // counted from 0 there, so GetParam(1) below is b with its type String.
    ASSERT_EQ(process.GetFunctionDescriptions().GetCount(), 1);
    FuncDesc* d = process.GetFunctionDescriptions()[0];
    EXPECT_EQ(std::string(d->name.GetText()), "Calc");
    EXPECT_EQ(d->isSub, 1);
    ASSERT_EQ(d->GetParamCount(), 2);
    EXPECT_EQ(std::string(d->GetParam(1)->type.GetText()), "String");
}

TEST_F(NewFixture, NewProcedureFunctionForms) {
    struct Case {
        const char* name;
        const char* returnType;
        const char* text;
    };
    // The return type alone decides the clause: "Double" gives " As Double" after the parentheses,
    // and an empty field leaves the clause out entirely. Both texts have an empty line for the
    // body and end lines with CR LF.
    const Case cases[] = {
        {"Total", "Double", "Function Total() As Double\r\n\r\nEnd Function\r\n"},
        {"Total2", "", "Function Total2()\r\n\r\nEnd Function\r\n"},
    };
    for (const Case& c : cases) {
        std::string name, text;
        pf::test::OnNextModal([&](pf::Dialog& sheet) {
            Name(sheet, c.name);
            pf::test::SetText(*pf::test::FindControl(sheet, NewProcedurePage::kReturnType),
                              c.returnType);
            static_cast<pf::PropertySheet&>(sheet).PressButton(pf::psbtn::kOk);
        });
        ASSERT_TRUE(RunNewProcedureSheet(&frame, process, name, text)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST_F(NewFixture, NewProcedureRefusals) {
    // Puts two names in use in two different places: Calc among the ordinary procedures and
    // BP_Load as the load procedure. BP_Unload is not set up here and must be refused all the
    // same.
    process.GetProcedures()[0].Assign("Sub Calc()\r\nEnd Sub\r\n");
    process.SetLoadProcedure("Sub BP_Load()\r\n  x = 1\r\nEnd Sub\r\n");
    struct Case {
        const char* name;
        bool typeWithoutName;
        const char* message;
    };
    const Case cases[] = {
        {"Init", true, "Missing Parameter Name!"},
        {"Calc", false, "Duplicate Procedure Name!"},
        {"BP_Load", false, "Duplicate Procedure Name!"},
        {"BP_Unload", false, "Duplicate Procedure Name!"},
    };
    for (const Case& c : cases) {
        pf::PromptScript script;
        // The answer to the message box is given in advance, because the box appears inside the
        // press of OK and would otherwise wait for a user.
        script.Answer(pf::IDOK);
        std::string name, text;
        pf::test::OnNextModal([&](pf::Dialog& sheet) {
            Name(sheet, c.name);
            Subroutine(sheet);
            if (c.typeWithoutName) {
                Cell(sheet, 2, 0, "Integer");
                // Ends the edit of the type cell, so that at OK the grid really holds a type in a
                // row without a name.
                Cell(sheet, 0, 0, nullptr);
            }
            auto& s = static_cast<pf::PropertySheet&>(sheet);
            s.PressButton(pf::psbtn::kOk);
            // A refusal must leave the sheet open for correction. Cancel then closes it, which
            // lets the modal call return false; the description count checked afterwards shows
            // that nothing was recorded on the way.
            EXPECT_TRUE(s.IsWindowVisible()) << c.name << ": the page stays open";
            s.PressButton(pf::psbtn::kCancel);
        });
        EXPECT_FALSE(RunNewProcedureSheet(&frame, process, name, text)) << c.name;
        ASSERT_EQ(script.Boxes().size(), 1u) << c.name;
        EXPECT_EQ(script.Boxes()[0].request.text, c.message) << c.name;
        EXPECT_EQ(process.GetFunctionDescriptions().GetCount(), 0) << c.name;
    }
    EXPECT_EQ(process.GetLoadProcedure().GetText(), std::string("Sub BP_Load()\r\n  x = 1\r\nEnd Sub\r\n"));
}

TEST_F(NewFixture, NewScriptOffersOnlyFreeMomentsSorted) {
    FSM* machine = wf1->GetMachine();
    const uint8_t act = machine->FirstAct();
    // Gives the first act a script, which takes it out of the choice. Its name is fetched in text
    // form 3, the same form the list is compared in, so a miss in the search below means the act
    // is absent and not merely spelled otherwise.
    wf1->SetProcScript(0, act, "Sub Wf1_X()\r\nEnd Sub\r\n");
    const std::string taken = machine->GetActText(act, 3);
    NewScriptChoice choice;
    pf::test::OnNextModal([&](pf::Dialog& sheet) {
        auto* objects = dynamic_cast<pf::ComboBox*>(pf::test::FindControl(sheet, NewScriptPage::kObjects));
        auto* moments = dynamic_cast<pf::ComboBox*>(pf::test::FindControl(sheet, NewScriptPage::kMoments));
        ASSERT_NE(objects, nullptr);
        ASSERT_NE(moments, nullptr);
        EXPECT_EQ(objects->GetLBText(0), "Wf1");
        std::vector<std::string> offered;
        for (int i = 0; i < moments->GetCount(); ++i) offered.push_back(moments->GetLBText(i));
        // The entries are read in the order the box shows them, and std::string compares character
        // codes, so capital letters are expected before small ones.
        EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
        EXPECT_EQ(std::find(offered.begin(), offered.end(), taken), offered.end())
            << "an act with a script is not offered";
        // Exactly one act was given a script, so all the others must be offered: with 10 acts the
        // list has 9 entries. This catches a list that drops free acts, which the search for the
        // taken one would not.
        EXPECT_EQ(offered.size() + 1, machine->GetActCount());
        ASSERT_TRUE(pf::test::ChooseEntry(*moments, 1));
        EXPECT_EQ(pf::test::FindControl(sheet, NewScriptPage::kMomentLabel)->GetWindowText(), "&Act:");
        static_cast<pf::PropertySheet&>(sheet).PressButton(pf::psbtn::kOk);
    });
    ASSERT_TRUE(RunNewScriptSheet(&frame, process, choice));
    EXPECT_EQ(choice.kind, NewScriptChoice::kAct);
    EXPECT_EQ(choice.object, wf1);
    // Ties the returned code and name together: the code, turned back into text by the workflow's
    // own machine, must give the name that was chosen.
    EXPECT_EQ(choice.momentName, machine->GetActText(choice.code, 3));
}

TEST_F(NewFixture, NewScriptChoosingProcedure) {
    NewScriptChoice choice;
    pf::test::OnNextModal([&](pf::Dialog& sheet) {
        // Choosing a procedure makes the object irrelevant, so its box has to be disabled, and OK
        // is accepted without any object or moment being picked.
        pf::test::Click(*pf::test::FindControl(sheet, NewScriptPage::kProcedure));
        EXPECT_FALSE(pf::test::FindControl(sheet, NewScriptPage::kObjects)->IsWindowEnabled());
        static_cast<pf::PropertySheet&>(sheet).PressButton(pf::psbtn::kOk);
    });
    ASSERT_TRUE(RunNewScriptSheet(&frame, process, choice));
    EXPECT_EQ(choice.kind, NewScriptChoice::kProcedure);
}

}  // namespace
