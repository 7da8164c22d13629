// The participant pages driven through their controls: granting and
// revoking roles around "Anyone", New... naming, the default role of a data
// item, the sources tree of the Initialization Options sheet with its
// warnings and questions, and the Notes page's act and state names.
#include <string>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/WfSource.h"
#include "WorkflowPagesFixture.h"
#include "fsm/FSM.h"
#include "pages/BPRolePages.h"
#include "pages/ParticipantPages.h"
#include "platform/ComboBox.h"
#include "platform/ListBox.h"
#include "platform/TreeView.h"

namespace pagestest {
namespace {

using Sheet = pf::PropertySheet;

// Shared helpers for driving modal sheets. A test queues a callback first and then opens the
// sheet. The callback works the controls and records what it sees in locals of the test, which are
// compared after the sheet has closed. Those locals are captured by reference, which works because
// RunSelection does not return before the callback has run.
class ParticipantPagesTest : public WorkflowPagesFixture {
protected:
    // Runs the Participant Selection sheet on the target; `act` ends it.
    bool RunSelection(IdentityTarget& target, std::function<void(Sheet&, ParticipantSelDlg&)> act) {
        // The hook has to be queued before the sheet is opened, since the call that opens it does
        // not come back until the sheet is closed. An `act` that presses neither OK nor Cancel
        // would leave the sheet open.
        pf::test::OnNextModal([act](pf::Dialog& dialog) {
            auto& sheet = dynamic_cast<Sheet&>(dialog);
            act(sheet, PageOf<ParticipantSelDlg>(sheet));
        });
        const bool ok = RunParticipantSelectionSheet(nullptr, process.get(), target);
        // A hook still pending here means that an expected sheet did not open. It would otherwise
        // be run by the next modal dialog, which may belong to another step.
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
        return ok;
    }
    // The target keeps a plain pointer to the participant, so the participant must outlive the
    // sheet. A nonzero `multiple` marks a slot that may take several sources, as the observers do.
    // The source text is fixed to "Order", so this helper suits slots of that workflow.
    IdentityTarget ParticipantTarget(Participant& p, const char* title, int32_t multiple = 0) {
        IdentityTarget t;
        t.kind = IdentityTarget::kParticipant;
        t.object = &p;
        t.multiple = multiple;
        t.sourceText = "Order";
        t.fieldText = title;
        return t;
    }
    // The next Initialization Options sheet runs `act`.
    static void OnOptionsSheet(std::function<void(Sheet&)> act) {
        // Call this before the click on Options, and for a sheet that comes back, before the press
        // that brings it back. The callback is copied into the hook, so a temporary lambda may be
        // passed.
        pf::test::OnNextModal([act](pf::Dialog& dialog) { act(dynamic_cast<Sheet&>(dialog)); });
    }
    // Returns the entries in list order, so comparisons also check the order. A control that is
    // not a list box gives an empty vector and no failure of its own.
    static std::vector<std::string> Entries(pf::Window& page, int id) {
        auto* list = dynamic_cast<pf::ListBox*>(&Control(page, id));
        std::vector<std::string> out;
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
            out.push_back(list->GetText(i));
        return out;
    }
    static std::string ComboShown(pf::Window& page) {
        auto* combo = dynamic_cast<pf::ComboBox*>(&Control(page, ParticipantSelDlg::kDefaultRole));
        const int i = combo->GetCurSel();
        return i >= 0 ? combo->GetLBText(i) : std::string("<none>");
    }
    static bool Enabled(pf::Window& page, int id) { return Control(page, id).IsWindowEnabled(); }
    // The entry must match as a whole. A failed ASSERT leaves just this helper and not the calling
    // callback, so the caller carries on to the button that ends its sheet.
    static void Choose(pf::Window& page, int id, const std::string& text) {
        auto* list = dynamic_cast<pf::ListBox*>(&Control(page, id));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(pf::test::ChooseEntry(*list, list->FindStringExact(-1, text))) << text;
    }
    // The tree as indented lines ("Sources", " Workflows", "  Order", ...).
    static std::vector<std::string> TreeLines(pf::Window& page) {
        // The reference cast throws if the control is not a tree, where Entries would quietly
        // return nothing.
        auto& tree = dynamic_cast<pf::TreeView&>(Control(page, ParticipantOptDlg::kTree));
        std::vector<std::string> lines;
        // A std::function is used so that the lambda can call itself through the captured
        // reference. The walk is depth first: an item is written before its children, and its
        // children before its next sibling.
        std::function<void(pf::TreeItem, int)> walk = [&](pf::TreeItem item, int depth) {
            for (; item != 0; item = tree.GetNextSiblingItem(item)) {
                // One space per level: "Sources" has depth 0 and gets none, "Workflows" has depth
                // 1 and gets one, and "Order" has depth 2 and gets two. The expected trees in the
                // tests are written in this form.
                lines.push_back(std::string(static_cast<size_t>(depth), ' ') +
                                tree.GetItemText(item));
                walk(tree.GetChildItem(item), depth + 1);
            }
        };
        walk(tree.GetRootItem(), 0);
        return lines;
    }
    // Selects the leaf under the workflow (or "Identity Data") and adds it.
    static void AddLeaf(pf::Window& page, const std::string& group, const std::string& leaf) {
        // The group is needed because leaf names repeat: both Order and Quote have a "Performer".
        auto& tree = dynamic_cast<pf::TreeView&>(Control(page, ParticipantOptDlg::kTree));
        pf::TreeItem found = 0;
        std::function<void(pf::TreeItem, bool)> walk = [&](pf::TreeItem item, bool inGroup) {
            // The test on `found` ends the loops at every level once a leaf has matched, so the
            // first match in tree order wins.
            for (; item != 0 && found == 0; item = tree.GetNextSiblingItem(item)) {
                const std::string text = tree.GetItemText(item);
                if (inGroup && text == leaf) found = item;
                // The flag is worked out anew for each level and not passed down, so it holds just
                // for direct children of the group. For "Quote" and "Customer", the item "Quote"
                // sets it to true for its children, while the "Customer" below "Order" is visited
                // with false.
                walk(tree.GetChildItem(item), text == group);
            }
        };
        walk(tree.GetRootItem(), false);
        // Stops before the click when the tree does not offer the leaf, and names the missing
        // path, such as "Quote.Customer".
        ASSERT_NE(found, 0u) << group << "." << leaf;
        // Add works on the selected item, so the leaf is clicked first.
        ASSERT_TRUE(pf::test::ClickItem(tree, found));
        ASSERT_TRUE(pf::test::Click(Control(page, ParticipantOptDlg::kAdd)));
    }
    BPRole* Role(const char* name) { return process->GetRoleTable()->FindByName(name); }
    // Builds an identity item in the given table, which may belong to the process or to a
    // workflow. In both cases its role list is attached to the role table of the process, so that
    // a caller can add roles to the returned item straight away.
    BoundData* AddItem(BoundDataTable& table, const char* name, int16_t id, int32_t multiple = 0) {
        auto* item = new BoundData();
        item->SetName(name);
        item->SetType(BoundData::kIdentity);
        item->SetId(id);
        item->SetMultiple(multiple);
        item->GetRoles().Attach(process->GetRoleTable());
        table.Add(item);
        return item;
    }
};

// The Allowed list goes from Anyone to Manager, back to Anyone and then to Clerk. Anyone is a
// filler here: it gives way to the first real role and returns when the last one is revoked, so
// the list does not end up empty.
TEST_F(ParticipantPagesTest, GrantingReplacesAnyoneAndRevokingAllBringsItBack) {
    Participant& customer = order->GetCustomer();
    customer.EnsureAnyone();
    IdentityTarget target = ParticipantTarget(customer, "Customer");
    std::vector<std::string> start, granted, revoked;
    std::string comboStart, comboGranted, comboRevoked;
    // These start with the opposite of the expected values. If the callback did not run, the
    // EXPECT_FALSE checks below would fail instead of passing by chance.
    bool revokeStart = true, allowedStart = true, comboEnabledStart = true;
    EXPECT_TRUE(RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        start = Entries(page, ParticipantSelDlg::kAllowed);
        comboStart = ComboShown(page);
        revokeStart = Enabled(page, ParticipantSelDlg::kRevoke);
        allowedStart = Enabled(page, ParticipantSelDlg::kAllowed);
        comboEnabledStart = Enabled(page, ParticipantSelDlg::kDefaultRole);
        EXPECT_EQ(Entries(page, ParticipantSelDlg::kRoles),
                  (std::vector<std::string>{"Clerk", "Manager"}));
        Choose(page, ParticipantSelDlg::kRoles, "Manager");
        pf::test::Click(Control(page, ParticipantSelDlg::kGrant));
        granted = Entries(page, ParticipantSelDlg::kAllowed);
        comboGranted = ComboShown(page);
        Shot(sheet, "participant-selection.png");
        // Revoke works on the selection in the Allowed list, while Grant works on the selection in
        // the Roles list, so each click needs its own choice first.
        Choose(page, ParticipantSelDlg::kAllowed, "Manager");
        pf::test::Click(Control(page, ParticipantSelDlg::kRevoke));
        revoked = Entries(page, ParticipantSelDlg::kAllowed);
        comboRevoked = ComboShown(page);
        // A real role is granted once more so that OK has something to write which differs from
        // the starting state.
        Choose(page, ParticipantSelDlg::kRoles, "Clerk");
        pf::test::Click(Control(page, ParticipantSelDlg::kGrant));
        Press(sheet, pf::psbtn::kOk);
    }));
    EXPECT_EQ(start, (std::vector<std::string>{"Anyone"}));
    EXPECT_EQ(comboStart, "(None)");
    EXPECT_FALSE(revokeStart);
    EXPECT_FALSE(allowedStart);
    EXPECT_FALSE(comboEnabledStart);
    EXPECT_EQ(granted, (std::vector<std::string>{"Manager"}));
    EXPECT_EQ(comboGranted, "Manager");
    EXPECT_EQ(revoked, (std::vector<std::string>{"Anyone"}));
    EXPECT_EQ(comboRevoked, "(None)");
    EXPECT_EQ(customer.GetAllowedRoles().JoinNames(), "Clerk");
    // The test does not touch the default role combo box. Clerk becomes the default because it is
    // the first role granted while no default was set.
    EXPECT_EQ(customer.GetInitRole(), Role("Clerk"));
}

TEST_F(ParticipantPagesTest, DoubleClicksGrantAndRevokeAndAGrantedRoleIsOnlySelected) {
    Participant& customer = order->GetCustomer();
    customer.GetAllowedRoles().SetFromText("Manager");
    // Manager is both allowed and the default role, so that revoking it later also takes away the
    // default.
    customer.SetInitRole(Role("Manager"));
    IdentityTarget target = ParticipantTarget(customer, "Customer");
    std::vector<std::string> afterGrant, afterAgain, afterRevoke;
    std::string shownAfterRevoke;
    RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        auto& roles = dynamic_cast<pf::ListBox&>(Control(page, ParticipantSelDlg::kRoles));
        auto& allowed = dynamic_cast<pf::ListBox&>(Control(page, ParticipantSelDlg::kAllowed));
        pf::test::DoubleClickEntry(roles, roles.FindStringExact(-1, "Clerk"));
        afterGrant = Entries(page, ParticipantSelDlg::kAllowed);
        // Manager is already allowed. Granting it again must not add a second entry. It selects
        // the existing one in the Allowed list instead.
        Choose(page, ParticipantSelDlg::kRoles, "Manager");
        pf::test::Click(Control(page, ParticipantSelDlg::kGrant));
        afterAgain = Entries(page, ParticipantSelDlg::kAllowed);
        // A value above zero means selected. Zero and a negative result both fail this check.
        EXPECT_GT(allowed.GetSel(allowed.FindStringExact(-1, "Manager")), 0);
        // The default role "Manager" goes: the first remaining role is chosen.
        pf::test::DoubleClickEntry(allowed, allowed.FindStringExact(-1, "Manager"));
        afterRevoke = Entries(page, ParticipantSelDlg::kAllowed);
        shownAfterRevoke = ComboShown(page);
        // The recorded lists are all this test needs, so the sheet is cancelled and the
        // participant is not compared afterwards.
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(afterGrant, (std::vector<std::string>{"Manager", "Clerk"}));
    EXPECT_EQ(afterAgain, afterGrant);
    EXPECT_EQ(afterRevoke, (std::vector<std::string>{"Clerk"}));
    EXPECT_EQ(shownAfterRevoke, "Clerk");
}

// A point of `to` in the client coordinates of `from`.
pf::Point Into(pf::Window& from, pf::Window& to) {
    // The offset of 20 across and 6 down lands inside the target window near its top left corner,
    // where a list or a closed combo box can take the drop.
    pf::Point at{20, 6};
    to.ClientToScreen(at);
    // Screen coordinates are the common ground between the two windows. If `to` starts at screen
    // point (300, 100) and `from` at (100, 100), then (20, 6) becomes (320, 106) on the screen and
    // (220, 6) in `from`.
    from.ScreenToClient(at);
    return at;
}

// Drags one entry by the mouse. The press, the move and the release all go to the list in which
// the drag starts, even though the end point lies over another window. That is why the end point
// is converted to the coordinates of this list.
void DragEntry(pf::ListBox& list, const std::string& text, pf::Window& onto) {
    pf::Rect r;
    // Fills the rectangle as well as checking it, so it must come before the start point is worked
    // out. An entry that is not in the list ends the drag here, before a mouse button is pressed.
    ASSERT_NE(list.GetItemRect(list.FindStringExact(-1, text), r), pf::kLbErr) << text;
    // Aims at the middle of the row, away from its neighbours: a row from 16 to 32 is pressed at
    // 24.
    const pf::Point start{r.left + 5, (r.top + r.bottom) / 2};
    const pf::Point at = Into(list, onto);
    pf::test::MouseDown(list, start);
    pf::test::MouseMove(list, at);
    pf::test::MouseUp(list, at);
}

TEST_F(ParticipantPagesTest, DraggingGrantsAndADropOnTheDefaultListChoosesTheRole) {
    Participant& customer = order->GetCustomer();
    // Manager is allowed but no default role is set, so the Clerk checked at the end comes from
    // what is done in the sheet.
    customer.GetAllowedRoles().SetFromText("Manager");
    IdentityTarget target = ParticipantTarget(customer, "Customer");
    std::vector<std::string> afterDrag;
    std::string chosen;
    RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        auto& roles = dynamic_cast<pf::ListBox&>(Control(page, ParticipantSelDlg::kRoles));
        auto& allowed = dynamic_cast<pf::ListBox&>(Control(page, ParticipantSelDlg::kAllowed));
        DragEntry(roles, "Clerk", allowed);
        afterDrag = Entries(page, ParticipantSelDlg::kAllowed);
        // The second drag starts in the Allowed list, because Clerk has been granted by the first
        // one. Dropped on the combo box, it picks the default role.
        DragEntry(allowed, "Clerk", Control(page, ParticipantSelDlg::kDefaultRole));
        chosen = ComboShown(page);
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(afterDrag, (std::vector<std::string>{"Manager", "Clerk"}));
    EXPECT_EQ(chosen, "Clerk");
    EXPECT_EQ(customer.GetInitRole(), Role("Clerk"));
}

// Two changes are pending when Cancel is pressed, a granted role and a new mode. Neither may reach
// the participant, and the sheet has to report false.
TEST_F(ParticipantPagesTest, CancelLeavesTheParticipantAsItWas) {
    Participant& performer = order->GetPerformer();
    performer.GetAllowedRoles().SetFromText("Manager");
    IdentityTarget target = ParticipantTarget(performer, "Performer");
    EXPECT_FALSE(RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        Choose(page, ParticipantSelDlg::kRoles, "Clerk");
        pf::test::Click(Control(page, ParticipantSelDlg::kGrant));
        pf::test::Click(Control(page, ParticipantSelDlg::kFromQueue));
        Press(sheet, pf::psbtn::kCancel);
    }));
    EXPECT_EQ(performer.GetAllowedRoles().JoinNames(), "Manager");
    // The mode is not set in this test, so the check relies on the performer starting out as
    // kFromRole.
    EXPECT_EQ(performer.GetMode(), Participant::kFromRole);
}

// A default role belongs to the role mode. Switching to the queue greys out the combo box but
// leaves its text in place, so Manager is still shown. The role is dropped from the participant
// when OK is pressed.
TEST_F(ParticipantPagesTest, OtherModesKeepNoDefaultRoleAfterOk) {
    Participant& performer = order->GetPerformer();
    performer.GetAllowedRoles().SetFromText("Manager");
    performer.SetInitRole(Role("Manager"));
    IdentityTarget target = ParticipantTarget(performer, "Performer");
    std::string shownInQueue;
    bool comboInQueue = true;
    EXPECT_TRUE(RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        pf::test::Click(Control(page, ParticipantSelDlg::kFromQueue));
        shownInQueue = ComboShown(page);
        comboInQueue = Enabled(page, ParticipantSelDlg::kDefaultRole);
        Press(sheet, pf::psbtn::kOk);
    }));
    EXPECT_EQ(shownInQueue, "Manager");
    EXPECT_FALSE(comboInQueue);
    EXPECT_EQ(performer.GetMode(), Participant::kFromQueue);
    EXPECT_EQ(performer.GetInitRole(), nullptr);
}

TEST_F(ParticipantPagesTest, NewProposesTheNextRoleNumberAndCancelKeepsTheTable) {
    RoleTable* table = process->GetRoleTable();
    // Worked out before the sheet opens, because adding a role moves the next number on. With a
    // next number of 3, both rounds must offer "Role3": the cancelled first round uses nothing up.
    const std::string proposed = "Role" + std::to_string(table->NextId());
    const int32_t count = table->GetCount();
    Participant& customer = order->GetCustomer();
    customer.EnsureAnyone();
    IdentityTarget target = ParticipantTarget(customer, "Customer");
    std::vector<std::string> offered;
    std::vector<std::string> listed;
    RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        for (int round = 0; round < 2; ++round) {
            // This hook is queued while the outer sheet is open, just before the click on New that
            // opens the inner one. The first round cancels the inner sheet and the second confirms
            // it.
            pf::test::OnNextModal([&, round](pf::Dialog& dialog) {
                auto& inner = dynamic_cast<Sheet&>(dialog);
                auto& def = PageOf<BPRoleDefDlg>(inner);
                offered.push_back(def.GetDlgItemText(BPRoleDefDlg::kName));
                Press(inner, round == 0 ? pf::psbtn::kCancel : pf::psbtn::kOk);
            });
            pf::test::Click(Control(page, ParticipantSelDlg::kNew));
        }
        listed = Entries(page, ParticipantSelDlg::kRoles);
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(offered, (std::vector<std::string>{proposed, proposed}));
    // One role more and not two, since the cancelled round must leave the table alone.
    EXPECT_EQ(table->GetCount(), count + 1);
    EXPECT_EQ(listed, (std::vector<std::string>{"Clerk", "Manager", proposed}));
    // A new role is not granted.
    EXPECT_EQ(customer.GetAllowedRoles().JoinNames(), "Anyone");
}

TEST_F(ParticipantPagesTest, ADataItemsDefaultRoleIsFoundByItsWholeName) {
    RoleTable* table = process->GetRoleTable();
    // The name begins with the whole of "Clerk", which makes it a trap for a search by prefix.
    table->AddRole(std::string("Clerk Senior"), table->NextId(), std::string("ClkS"),
                   std::string());
    BoundData* item = AddItem(*process->GetDataItems(), "Approver", 1);
    // The longer name goes in first. A lookup that accepts a matching beginning would stop at
    // "Clerk Senior" when it looks for "Clerk".
    item->GetRoles().AddRole(Role("Clerk Senior"));
    item->GetRoles().AddRole(Role("Clerk"));
    item->SetInitRole(Role("Clerk"));
    IdentityTarget target;
    target.kind = IdentityTarget::kDataItem;
    target.object = item;
    target.fieldText = "Approver";
    std::string shown, title;
    // A data item has no modes to choose from, so the mode buttons and Options must be hidden.
    // Both flags start as true so that a callback which did not run would be noticed.
    bool radioShown = true, optionsShown = true;
    RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        shown = ComboShown(page);
        title = page.GetDlgItemText(ParticipantSelDlg::kTitle1) + " " +
                page.GetDlgItemText(ParticipantSelDlg::kText1);
        radioShown = Control(page, ParticipantSelDlg::kFromRole).IsWindowVisible();
        optionsShown = Control(page, ParticipantSelDlg::kOptions).IsWindowVisible();
        Shot(sheet, "participant-selection-item.png");
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(shown, "Clerk");
    EXPECT_EQ(title, "Identity: Approver");
    EXPECT_FALSE(radioShown);
    EXPECT_FALSE(optionsShown);
    // OK without a change must write back the same role. A wrong match on opening would be stored
    // here.
    EXPECT_EQ(item->GetInitRole(), Role("Clerk"));
}

TEST_F(ParticipantPagesTest, TheSourcesTreeOffersTheOtherSlotsAndIdentityItems) {
    AddItem(order->GetDataTable() != nullptr ? *order->GetDataTable() : *process->GetDataItems(),
            "Signer", 5);
    // Team holds several identities, so it is offered to the observers but not to the customer,
    // whose slot takes one. Signer is single and appears for both.
    AddItem(*order->GetDataTable(), "Team", 6, 1);
    struct Row {
        const char* what;
        const char* title;
        int32_t multiple;
        bool processItems;
        std::vector<std::string> tree;
    };
    // The slot being edited is left out of its own workflow: the first tree lacks Customer under
    // Order, the second lacks Observers there. The Observers of Quote are offered just to the
    // multiple slot. "Identity Data" appears once the process has an identity item of its own.
    const std::vector<Row> rows = {
        {"the customer, no process items",
         "Customer",
         0,
         false,
         {"Sources", " Workflows", "  Order", "   Performer", "   Signer", "  Quote", "   Customer",
          "   Performer"}},
        {"the observers, with process items",
         "Observers",
         1,
         true,
         {"Sources", " Workflows", "  Order", "   Customer", "   Performer", "   Signer", "   Team",
          "  Quote", "   Customer", "   Performer", "   Observers", " Identity Data",
          "  Approver"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The item stays in the process for the rows that follow, so the row without process items
        // has to come first.
        if (r.processItems) AddItem(*process->GetDataItems(), "Approver", 1);
        Participant& slot = r.multiple != 0 ? order->GetObservers() : order->GetCustomer();
        slot.EnsureAnyone();
        IdentityTarget target = ParticipantTarget(slot, r.title, r.multiple);
        std::vector<std::string> tree;
        bool optionsBefore = true, optionsAfter = false;
        RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
            optionsBefore = Enabled(page, ParticipantSelDlg::kOptions);
            // Options is disabled until the mode is switched to other participants, so this click
            // has to come before the one on Options.
            pf::test::Click(Control(page, ParticipantSelDlg::kFromOthers));
            optionsAfter = Enabled(page, ParticipantSelDlg::kOptions);
            OnOptionsSheet([&](Sheet& options) {
                tree = TreeLines(*options.GetActivePage());
                if (r.processItems) Shot(options, "initialization-options.png");
                Press(options, pf::psbtn::kCancel);
            });
            pf::test::Click(Control(page, ParticipantSelDlg::kOptions));
            // Cancelled so that the slot does not carry a changed mode or sources out of its row.
            Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_FALSE(optionsBefore);
        EXPECT_TRUE(optionsAfter);
        EXPECT_EQ(tree, r.tree);
    }
}

TEST_F(ParticipantPagesTest, AddingAroundAnyoneWarnsAndKeepsOneSourceForASingleSlot) {
    quote->GetCustomer().GetAllowedRoles().SetFromText("Manager");
    // Quote now has one slot with a real role and one with Anyone, so the order in which they are
    // added decides which warning appears. The combined list comes out as Manager either way.
    quote->GetPerformer().EnsureAnyone();
    struct Row {
        const char* what;
        const char* first;
        const char* second;
        const char* warning;
        std::vector<std::string> combined;
    };
    const Row rows[] = {
        {"real roles after Anyone",
         "Performer",
         "Customer",
         "Replacing the Anyone role with the roles comming from the source.",
         {"Manager"}},
        {"Anyone after real roles",
         "Customer",
         "Performer",
         "Skipping the Anyone role in this source because\nthere are other selected roles.",
         {"Manager"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Participant& observers = order->GetObservers();
        observers.EnsureAnyone();
        IdentityTarget target = ParticipantTarget(observers, "Observers", 1);
        std::vector<std::string> combined;
        pf::PromptScript prompts;
        // The script is made anew for each row, so the boxes counted below belong to this row. One
        // answer is enough, because the first source goes in without a warning and just the second
        // one clashes.
        prompts.Answer(pf::IDOK);
        RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
            pf::test::Click(Control(page, ParticipantSelDlg::kFromOthers));
            OnOptionsSheet([&](Sheet& options) {
                pf::PropertyPage& opt = *options.GetActivePage();
                AddLeaf(opt, "Quote", r.first);
                AddLeaf(opt, "Quote", r.second);
                combined = Entries(opt, ParticipantOptDlg::kCombined);
                // Neither sheet is confirmed, so the observers start the next row without sources.
                Press(options, pf::psbtn::kCancel);
            });
            pf::test::Click(Control(page, ParticipantSelDlg::kOptions));
            Press(sheet, pf::psbtn::kCancel);
        });
        // Checked with ASSERT because the next lines read the first box.
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, r.warning);
        EXPECT_EQ(prompts.Boxes()[0].request.caption, "Warning");
        EXPECT_EQ(combined, r.combined);
    }
    // The customer's slot takes one source only.
    Participant& customer = order->GetCustomer();
    customer.EnsureAnyone();
    IdentityTarget target = ParticipantTarget(customer, "Customer");
    bool addAfterOne = true;
    RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        pf::test::Click(Control(page, ParticipantSelDlg::kFromOthers));
        OnOptionsSheet([&](Sheet& options) {
            pf::PropertyPage& opt = *options.GetActivePage();
            AddLeaf(opt, "Quote", "Customer");
            auto& tree = dynamic_cast<pf::TreeView&>(Control(opt, ParticipantOptDlg::kTree));
            pf::TreeItem quoteNode = 0;
            // Goes from the root "Sources" to its first child "Workflows", and then along the
            // workflows below it.
            for (pf::TreeItem i = tree.GetChildItem(tree.GetChildItem(tree.GetRootItem())); i != 0;
                 i = tree.GetNextSiblingItem(i))
                if (tree.GetItemText(i) == "Quote") quoteNode = i;
            // A leaf is selected again so that a disabled Add cannot be put down to an empty
            // selection.
            pf::test::ClickItem(tree, tree.GetChildItem(quoteNode));
            addAfterOne = Enabled(opt, ParticipantOptDlg::kAdd);
            Press(options, pf::psbtn::kCancel);
        });
        pf::test::Click(Control(page, ParticipantSelDlg::kOptions));
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_FALSE(addAfterOne);
}

TEST_F(ParticipantPagesTest, ConfirmingAsksWhetherToMergeTheCombinedRoles) {
    quote->GetCustomer().GetAllowedRoles().SetFromText("Manager");
    quote->GetPerformer().EnsureAnyone();
    struct Row {
        const char* what;
        const char* own;     // the observers' roles before
        const char* source;  // the Quote slot chosen
        const char* question;
        int answer;
        const char* roles;  // the observers' roles after OK
    };
    // The question depends on where Anyone stands: in the observers' own list, in the roles from
    // the sources, or in neither. Quote's Customer brings Manager and its Performer brings Anyone.
    // In the last two rows, Clerk meets Manager: yes gives "Clerk, Manager" and no leaves "Clerk".
    const Row rows[] = {
        {"Anyone in the list, yes", "", "Customer",
         "The role Anyone in the Role List overrides all other roles.\nDo you want to replace it "
         "with the roles coming from the sources?",
         pf::IDYES, "Manager"},
        {"Anyone in the list, no", "", "Customer",
         "The role Anyone in the Role List overrides all other roles.\nDo you want to replace it "
         "with the roles coming from the sources?",
         pf::IDNO, "Anyone"},
        {"Anyone from the sources, yes", "Clerk", "Performer",
         "The role Anyone overrides all other roles.\nDo you want to keep it as the only role?",
         pf::IDYES, "Anyone"},
        {"other roles, yes", "Clerk", "Customer",
         "The combined role list from the selected sources does not match with the current Role "
         "List.\nDo you want to merge the two lists?",
         pf::IDYES, "Clerk, Manager"},
        {"other roles, no", "Clerk", "Customer",
         "The combined role list from the selected sources does not match with the current Role "
         "List.\nDo you want to merge the two lists?",
         pf::IDNO, "Clerk"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Participant& observers = order->GetObservers();
        // The row before ended with OK and left its mode and source behind. Without this reset the
        // source count checked below would grow from row to row.
        observers.SetMode(Participant::kFromRole);
        observers.ClearSourceData();
        // An empty text leaves no roles, and EnsureAnyone then fills in Anyone. With "Clerk" the
        // list is not empty and stays as it is.
        observers.GetAllowedRoles().SetFromText(r.own);
        observers.EnsureAnyone();
        IdentityTarget target = ParticipantTarget(observers, "Observers", 1);
        pf::PromptScript prompts;
        prompts.Answer(r.answer);
        RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
            pf::test::Click(Control(page, ParticipantSelDlg::kFromOthers));
            OnOptionsSheet([&](Sheet& options) {
                AddLeaf(*options.GetActivePage(), "Quote", r.source);
                // Pressing OK here raises the question, so the answer has to be scripted before
                // the sheets are opened.
                Press(options, pf::psbtn::kOk);
            });
            pf::test::Click(Control(page, ParticipantSelDlg::kOptions));
            Press(sheet, pf::psbtn::kOk);
        });
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, r.question);
        EXPECT_EQ(observers.GetAllowedRoles().JoinNames(), r.roles);
        // The answer decides about the role list alone. The mode and the chosen source are kept
        // after a no as well as after a yes.
        EXPECT_EQ(observers.GetMode(), Participant::kFromSources);
        ASSERT_EQ(observers.GetSourceCount(), 1);
        EXPECT_EQ(observers.GetSourceAt(0)->GetText(0).Str(), std::string("Quote1.") + r.source);
    }
}

// A cancelled question brings the sheet back with what was chosen, and a
// source the tree does not offer stays with the participant.
TEST_F(ParticipantPagesTest, CancellingAQuestionKeepsTheSheetAndTheSources) {
    quote->GetCustomer().GetAllowedRoles().SetFromText("Manager");
    Participant& observers = order->GetObservers();
    observers.GetAllowedRoles().SetFromText("Clerk");
    observers.SetMode(Participant::kFromSources);
    // A source that points at the observers of Order, which is the very slot being edited. The
    // tree leaves that slot out, so this source can be listed as selected but could not be added
    // again from the tree.
    auto* own = new WfSource();
    own->SetKind(WfSource::kOfWorkflow);
    own->SetPart(Participant::kObservers);
    own->SetComponentId(order->GetId());
    own->BindToProcess(process.get());
    observers.AddSource(own);
    IdentityTarget target = ParticipantTarget(observers, "Observers", 1);
    pf::PromptScript prompts;
    // The answers are used in order: Cancel for the first question, which brings the sheet back,
    // and Yes for the second, which lets it close.
    prompts.Answer(pf::IDCANCEL).Answer(pf::IDYES);
    std::vector<std::string> firstShown, againShown;
    int shows = 0;
    RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
        // No click on the mode button is needed first, since the participant already takes its
        // roles from sources and Options is enabled.
        OnOptionsSheet([&](Sheet& options) {
            ++shows;
            firstShown = Entries(*options.GetActivePage(), ParticipantOptDlg::kSelected);
            AddLeaf(*options.GetActivePage(), "Quote", "Customer");
            // Queued from inside the first sheet and before its OK, because the returning sheet is
            // a new modal dialog and needs a hook of its own.
            OnOptionsSheet([&](Sheet& again) {
                ++shows;
                againShown = Entries(*again.GetActivePage(), ParticipantOptDlg::kSelected);
                Press(again, pf::psbtn::kOk);
            });
            Press(options, pf::psbtn::kOk);
        });
        pf::test::Click(Control(page, ParticipantSelDlg::kOptions));
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(firstShown, (std::vector<std::string>{"Order1.Observers"}));
    // The source added before the cancelled question is still there, behind the one that was
    // stored.
    EXPECT_EQ(againShown, (std::vector<std::string>{"Order1.Observers", "Quote1.Customer"}));
    ASSERT_EQ(prompts.Boxes().size(), 2u);
    ASSERT_EQ(observers.GetSourceCount(), 2);
    EXPECT_EQ(observers.GetSourceAt(0)->GetText(0).Str(), std::string("Order1.Observers"));
    EXPECT_EQ(observers.GetSourceAt(1)->GetText(0).Str(), std::string("Quote1.Customer"));
    EXPECT_EQ(observers.GetAllowedRoles().JoinNames(), "Clerk, Manager");
}

// Adds what the Notes tests need: observers that already use sources, and one act and one state
// taken from the machine of Quote. Expected names are asked from that machine and not written out,
// so the tests do not depend on its wording.
class NotesPageTest : public ParticipantPagesTest {
protected:
    // Opens the Notes page on the observers (mode 3) and runs `act` on it.
    void RunNotes(std::function<void(Sheet&, SrcSpecNotesDlg&)> act) {
        Participant& observers = order->GetObservers();
        IdentityTarget target = ParticipantTarget(observers, "Observers", 1);
        RunSelection(target, [&](Sheet& sheet, ParticipantSelDlg& page) {
            OnOptionsSheet([&](Sheet& options) {
                // Page 1 is the Notes page. It is brought to the front before `act` looks for its
                // controls.
                options.SetActivePage(1);
                act(options, PageOf<SrcSpecNotesDlg>(options));
            });
            pf::test::Click(Control(page, ParticipantSelDlg::kOptions));
            // The outer sheet is confirmed in any case. Whether the notes are kept therefore
            // depends on the button that `act` presses in the inner sheet.
            Press(sheet, pf::psbtn::kOk);
        });
    }
    void SetUp() override {
        // Must run first, because order and quote are used right after it.
        ParticipantPagesTest::SetUp();
        Participant& observers = order->GetObservers();
        observers.EnsureAnyone();
        observers.SetMode(Participant::kFromSources);
        machine = quote->GetMachine();
        ASSERT_NE(machine, nullptr);
        uint16_t count = 0;
        auto acts = machine->GetActs(count);
        // Takes the first act that can be selected. Zero means that none has been found yet, and
        // the ASSERT at the end stops the test if it stays that way.
        for (uint16_t i = 0; i < count; ++i)
            if (machine->IsActSelectable(acts[i]) && firstAct == 0) firstAct = acts[i];
        // The same counter is filled again, now with the number of states. It must be above zero
        // before the last state is read: with 4 states, that is index 3.
        auto states = machine->GetStates(count);
        ASSERT_GT(count, 0);
        aState = states[count - 1];
        ASSERT_NE(firstAct, 0);
    }
    // Acts and states have separate codes, so the flag says which of the two the number belongs
    // to. The form picks the name as stored or as shown.
    std::string Text(uint8_t code, bool act, int32_t form) {
        return act ? machine->GetActText(code, form) : machine->GetStateText(code, form);
    }
    FSM* machine = nullptr;
    uint8_t firstAct = 0;
    uint8_t aState = 0;
};

// The participant keeps the stored form of a name, while the list shows another form. The page has
// to translate one into the other to find the entry, and this is tried for an act and for a state.
TEST_F(NotesPageTest, TheStoredMomentOpensByItsShownName) {
    struct Row {
        const char* what;
        bool act;
    };
    for (const Row& r : {Row{"an act", true}, Row{"a state", false}}) {
        SCOPED_TRACE(r.what);
        const uint8_t code = r.act ? firstAct : aState;
        Participant& observers = order->GetObservers();
        observers.SetAvailableOn(quote->GetId());
        observers.SetAvailableStep(Text(code, r.act, SrcSpecNotesDlg::kStoredForm).c_str());
        std::string object, moment;
        RunNotes([&](Sheet& options, SrcSpecNotesDlg& page) {
            auto* objects = dynamic_cast<pf::ListBox*>(&Control(page, SrcSpecNotesDlg::kObjects));
            auto* moments = dynamic_cast<pf::ListBox*>(&Control(page, SrcSpecNotesDlg::kMoments));
            object = objects->GetText(objects->GetCurSel());
            moment = moments->GetText(moments->GetCurSel());
            // Opening the page changes nothing yet.
            EXPECT_FALSE(options.IsApplyEnabled());
            if (r.act) Shot(options, "initialization-notes.png");
            Press(options, pf::psbtn::kCancel);
        });
        EXPECT_EQ(object, "Quote");
        EXPECT_EQ(moment, Text(code, r.act, SrcSpecNotesDlg::kShownForm));
    }
}

TEST_F(NotesPageTest, ChoosingAMomentStoresItsStoredName) {
    Participant& observers = order->GetObservers();
    const std::string shown = Text(aState, false, SrcSpecNotesDlg::kShownForm);
    RunNotes([&](Sheet& options, SrcSpecNotesDlg& page) {
        // The object is chosen before the moment, because the list of moments belongs to the
        // chosen object.
        Choose(page, SrcSpecNotesDlg::kObjects, "Quote");
        Choose(page, SrcSpecNotesDlg::kMoments, shown);
        Press(options, pf::psbtn::kOk);
    });
    // The entry was picked by its shown name, yet the participant must hold the stored one, which
    // is the form the page looks for when it is opened again.
    EXPECT_EQ(observers.GetAvailableOn(), quote->GetId());
    EXPECT_EQ(observers.GetAvailableStep().Str(),
              Text(aState, false, SrcSpecNotesDlg::kStoredForm));
}

TEST_F(NotesPageTest, SwitchingTheObjectAndBackRestoresItsMoment) {
    const std::string shown = Text(aState, false, SrcSpecNotesDlg::kShownForm);
    std::string back;
    RunNotes([&](Sheet& options, SrcSpecNotesDlg& page) {
        Choose(page, SrcSpecNotesDlg::kObjects, "Quote");
        Choose(page, SrcSpecNotesDlg::kMoments, shown);
        // Going to Order replaces the list of moments. Coming back to Quote must select the
        // earlier choice again, so the page has to remember it while it is open.
        Choose(page, SrcSpecNotesDlg::kObjects, "Order");
        Choose(page, SrcSpecNotesDlg::kObjects, "Quote");
        auto* moments = dynamic_cast<pf::ListBox*>(&Control(page, SrcSpecNotesDlg::kMoments));
        back = moments->GetText(moments->GetCurSel());
        Press(options, pf::psbtn::kCancel);
    });
    EXPECT_EQ(back, shown);
}

// Editing only the note leaves a place the lists cannot show as it was.
TEST_F(NotesPageTest, EditingOnlyTheNotesKeepsTheObjectAndMoment) {
    struct Row {
        const char* what;
        uint16_t object;
        const char* moment;
    };
    // Both places are beyond what the lists can select: the first names an object that is not
    // there, the second an existing object with an unknown moment. Writing the empty selection
    // back on OK would wipe them.
    const Row rows[] = {
        {"a deleted object", 999, "Gone"},
        {"a moment the machine no longer knows", 0, "NoSuchMoment"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Participant& observers = order->GetObservers();
        // Zero in a row stands for the real id of Quote, which is not known when the table is
        // written.
        const uint16_t object = r.object != 0 ? r.object : quote->GetId();
        observers.SetAvailableOn(object);
        observers.SetAvailableStep(r.moment);
        RunNotes([&](Sheet& options, SrcSpecNotesDlg& page) {
            // Only the note is touched, so OK may write the note and nothing else.
            pf::test::SetText(Control(page, SrcSpecNotesDlg::kNotes), "Ask the team lead");
            Press(options, pf::psbtn::kOk);
        });
        EXPECT_EQ(observers.GetAvailableOn(), object);
        EXPECT_EQ(observers.GetAvailableStep().Str(), std::string(r.moment));
        EXPECT_EQ(observers.GetNotes().Str(), std::string("Ask the team lead"));
    }
}

}  // namespace
}  // namespace pagestest
