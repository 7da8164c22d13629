// The "Business Process Roles" sheet and the "Role Properties" sheet it
// opens, driven through their controls: "Anyone" cannot be deleted, new
// roles are named "Role<n>", renames show in the list that is shown,
// deleting a role takes its form field specifications along, and the
// Definition page checks the names and puts the role back on Cancel.
#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/FieldAttrTable.h"
#include "WorkflowPagesFixture.h"
#include "pages/BPRolePages.h"
#include "pages/BusinessProcessSheets.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"

namespace pagestest {
namespace {

// Counts the notifications the roles page sends, so a test can check both that a visible change is
// reported and that an invisible one is not.
class CountingHost : public RolesPageHost {
public:
    void RoleNamesChanged() override { ++calls; }
    int calls = 0;
};

class RolePagesTest : public WorkflowPagesFixture {
protected:
    // Queues `act` before RunRolesSheet opens the sheet, because the hook runs on the next modal
    // dialog. `act` has to press a button that ends the sheet. The reference casts throw
    // std::bad_cast if another kind of dialog opens first. The closing check on pending hooks also
    // covers those that `act` queued through OnRoleSheet: it fails if a "Role Properties" sheet
    // was expected but did not open.
    void RunRoles(std::function<void(pf::PropertySheet&, BPRolesDlg&)> act) {
        pf::test::OnNextModal([act](pf::Dialog& dialog) {
            auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
            act(sheet, PageOf<BPRolesDlg>(sheet));
        });
        RunRolesSheet(nullptr, process.get(), &host);
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    }
    // The next "Role Properties" sheet runs `act`.
    static void OnRoleSheet(std::function<void(pf::PropertySheet&, BPRoleDefDlg&)> act) {
        // This just registers the hook, so call it before the click that opens the sheet, and once
        // per opening. `act` is captured by value because the hook runs after this function has
        // returned.
        pf::test::OnNextModal([act](pf::Dialog& dialog) {
            auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
            act(sheet, PageOf<BPRoleDefDlg>(sheet));
        });
    }
    // The cast result is dereferenced unchecked, so kList must be a list box on this page.
    static pf::ListBox& List(BPRolesDlg& page) {
        return *dynamic_cast<pf::ListBox*>(&Control(page, BPRolesDlg::kList));
    }
    static std::vector<std::string> Listed(BPRolesDlg& page) {
        std::vector<std::string> texts;
        pf::ListBox& list = List(page);
        for (int i = 0; i < list.GetCount(); ++i) texts.push_back(list.GetText(i));
        return texts;
    }
    // Returns an empty string when nothing is selected, which keeps GetText from being called with
    // a negative index.
    static std::string Current(BPRolesDlg& page) {
        pf::ListBox& list = List(page);
        return list.GetCurSel() >= 0 ? list.GetText(list.GetCurSel()) : "";
    }
    static bool Enabled(pf::Window& page, int id) { return Control(page, id).IsWindowEnabled(); }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves Choose alone: the
    // calling test goes on with the old selection. `text` must match what the list shows now, the
    // name or the short name.
    static void Choose(BPRolesDlg& page, const std::string& text) {
        pf::ListBox& list = List(page);
        ASSERT_TRUE(pf::test::ChooseEntry(list, list.FindStringExact(-1, text))) << text;
    }
    // Searches the table anew on each call, so after a rename or a deletion the old name gives
    // null. Tests use that both to detect a deletion and to find a role again.
    BPRole* Role(const char* name) { return process->GetRoleTable()->FindByName(name); }
    // GoogleTest builds a new fixture for each test, so the count starts at 0 there; a test that
    // opens several sheets must reset it itself.
    CountingHost host;
};

TEST_F(RolePagesTest, AnyoneCanBeModifiedButNeverDeleted) {
    process->SetRoleNamesLong(1);
    // Each flag starts as the opposite of what is expected, so the checks fail if the dialog code
    // never runs.
    bool deleteOnAnyone = true, deleteOnClerk = false, modifyOnAnyone = false;
    RunRoles([&](pf::PropertySheet& sheet, BPRolesDlg& page) {
        EXPECT_EQ(Listed(page), (std::vector<std::string>{"Anyone", "Clerk", "Manager"}));
        Shot(sheet, "bp-roles.png");
        Choose(page, "Anyone");
        deleteOnAnyone = Enabled(page, BPRolesDlg::kDelete);
        modifyOnAnyone = Enabled(page, BPRolesDlg::kModify);
        Choose(page, "Clerk");
        deleteOnClerk = Enabled(page, BPRolesDlg::kDelete);
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_FALSE(deleteOnAnyone);
    EXPECT_TRUE(modifyOnAnyone);
    EXPECT_TRUE(deleteOnClerk);
}

TEST_F(RolePagesTest, AnEmptyTableLeavesNothingToModifyOrDelete) {
    // Empties the table directly, "Anyone" included, which the page itself would refuse. Removing
    // index 0 until the count reaches 0 avoids tracking the shifting indexes.
    RoleTable* table = process->GetRoleTable();
    while (table->GetCount() > 0) table->RemoveAtAndDelete(0);
    bool modify = true, remove = true;
    RunRoles([&](pf::PropertySheet& sheet, BPRolesDlg& page) {
        modify = Enabled(page, BPRolesDlg::kModify);
        remove = Enabled(page, BPRolesDlg::kDelete);
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_FALSE(modify);
    EXPECT_FALSE(remove);
}

TEST_F(RolePagesTest, NewNamesTheRoleAfterTheNextIdAndAddsItOnlyOnOk) {
    RoleTable* table = process->GetRoleTable();
    // Read before the sheet opens, and used for both the expected name and the expected id: if it
    // is 4, the role must be called "Role4" and have id 4. This holds only if neither this call
    // nor the cancelled first attempt uses up an id.
    const int32_t next = table->NextId();
    const std::string defaultName = "Role" + std::to_string(next);
    const int32_t count = table->GetCount();
    // Clears the modified state, so that the final IsModified check can be met only by what
    // happens in the sheet.
    process->SetModified(0, 0);
    std::string offeredName, offeredShort;
    bool closeAfterCancel = true;
    RunRoles([&](pf::PropertySheet& sheet, BPRolesDlg& page) {
        OnRoleSheet([&](pf::PropertySheet& inner, BPRoleDefDlg& def) {
            offeredName = def.GetDlgItemText(BPRoleDefDlg::kName);
            offeredShort = def.GetDlgItemText(BPRoleDefDlg::kShortName);
            Press(inner, pf::psbtn::kCancel);
        });
        pf::test::Click(Control(page, BPRolesDlg::kNew));
        // Sampled between the two attempts: a cancelled New must leave the outer sheet's Cancel
        // button as it was, while the added role below turns it into Close.
        closeAfterCancel = sheet.IsCancelToClose();
        // The first hook was spent on the cancelled sheet, so the second New needs its own. Only
        // the description is typed here, which leaves the offered name and short name to be
        // accepted as they are.
        OnRoleSheet([&](pf::PropertySheet& inner, BPRoleDefDlg& def) {
            Shot(inner, "bp-role-definition.png");
            pf::test::SetText(Control(def, BPRoleDefDlg::kDescription), "Signs the orders");
            Press(inner, pf::psbtn::kOk);
        });
        pf::test::Click(Control(page, BPRolesDlg::kNew));
        EXPECT_EQ(Current(page), defaultName);
        EXPECT_TRUE(sheet.IsCancelToClose());
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(offeredName, defaultName);
    EXPECT_EQ(offeredShort, defaultName);
    EXPECT_FALSE(closeAfterCancel);
    // Must stop the test on failure: the new role is expected at the end, at index `count`, which
    // would be out of range if nothing had been added.
    ASSERT_EQ(table->GetCount(), count + 1);
    BPRole* added = table->GetAt(count);
    EXPECT_EQ(added->GetName(), defaultName);
    EXPECT_EQ(added->GetShortName(), defaultName);
    EXPECT_EQ(added->GetDescription(), "Signs the orders");
    EXPECT_EQ(added->GetId(), next);
    EXPECT_EQ(table->GetLastId(), next);
    EXPECT_EQ(process->IsModified(), 1);
}

TEST_F(RolePagesTest, ARenameShowsOnlyWhenTheShownTextChanges) {
    // One edit of the "Manager" role: `namesShown` is 1 for names and 0 for short names, `field`
    // is the control typed into, `listed` is the list afterwards and `changes` the expected number
    // of host notifications.
    struct Row {
        const char* what;
        int32_t namesShown;
        int field;
        const char* typed;
        std::vector<std::string> listed;
        int changes;
    };
    // In the first row the name changes while short names are shown, so the list stays the same
    // and the host hears nothing. In the last row "Mgr" becomes "Boss" and moves ahead of "Clk",
    // so the list must be put in order again and not just relabelled in place.
    const Row rows[] = {
        {"name, short names shown",
         0,
         BPRoleDefDlg::kName,
         "Supervisor",
         {"Anyone", "Clk", "Mgr"},
         0},
        {"name, names shown",
         1,
         BPRoleDefDlg::kName,
         "Supervisor",
         {"Anyone", "Clerk", "Supervisor"},
         1},
        {"short name, short names shown",
         0,
         BPRoleDefDlg::kShortName,
         "Boss",
         {"Anyone", "Boss", "Clk"},
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one process, so a row that typed "Supervisor" leaves the role under that
        // name. It is looked up under either name and then reset, so that each row starts from
        // "Manager" and "Mgr".
        BPRole* manager = Role("Manager");
        if (manager == nullptr) manager = Role("Supervisor");
        ASSERT_NE(manager, nullptr);
        manager->SetName("Manager");
        manager->SetShortName("Mgr");
        process->SetRoleNamesLong(r.namesShown);
        host.calls = 0;
        std::vector<std::string> listed;
        std::string selected;
        RunRoles([&](pf::PropertySheet& sheet, BPRolesDlg& page) {
            Choose(page, r.namesShown != 0 ? "Manager" : "Mgr");
            OnRoleSheet([&](pf::PropertySheet& inner, BPRoleDefDlg& def) {
                pf::test::SetText(Control(def, r.field), r.typed);
                Press(inner, pf::psbtn::kOk);
            });
            pf::test::Click(Control(page, BPRolesDlg::kModify));
            listed = Listed(page);
            selected = Current(page);
            Press(sheet, pf::psbtn::kOk);
        });
        EXPECT_EQ(listed, r.listed);
        EXPECT_EQ(host.calls, r.changes);
        // The selection must stay on the edited role even if its entry moved. It reads "Mgr" in
        // the first row, where the edit isn't visible, and the typed text in the other two.
        EXPECT_EQ(selected, r.field == BPRoleDefDlg::kName && r.namesShown == 0 ? "Mgr" : r.typed);
    }
}

TEST_F(RolePagesTest, SwitchingBetweenNamesAndShortNamesKeepsTheRoleSelected) {
    process->SetRoleNamesLong(1);
    std::string shortShown, longShown;
    RunRoles([&](pf::PropertySheet& sheet, BPRolesDlg& page) {
        Choose(page, "Manager");
        pf::test::Click(Control(page, BPRolesDlg::kShortNames));
        shortShown = Current(page);
        pf::test::Click(Control(page, BPRolesDlg::kNames));
        longShown = Current(page);
        // Goes back to short names before closing, so the remembered value 0 differs from the 1
        // set at the start and can't pass by being left untouched.
        pf::test::Click(Control(page, BPRolesDlg::kShortNames));
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(shortShown, "Mgr");
    EXPECT_EQ(longShown, "Manager");
    // The sheet closed showing short names: the process and the
    // application remember it.
    EXPECT_EQ(process->GetRoleNamesLong(), 0);
    EXPECT_EQ(options.RolesDlgNames, 0);
}

TEST_F(RolePagesTest, DeletingARoleRemovesItsFormFieldSpecifications) {
    process->SetRoleNamesLong(1);
    BPRole* clerk = Role("Clerk");
    BPRole* manager = Role("Manager");
    auto addSpec = [](FieldAttrTable& table, BPRole* role) {
        auto* spec = new BDFieldAttrib(&table);
        spec->SetRole(role);
        table.Add(spec);
    };
    // "Clerk" gets a specification in three separate tables. The one for "Manager" shares a table
    // with a "Clerk" one, to show that the deletion picks by role and does not empty the table.
    addSpec(process->GetBaseForm(), clerk);
    addSpec(process->GetInitialForm(), clerk);
    addSpec(order->GetFieldSpecs(), clerk);
    addSpec(order->GetFieldSpecs(), manager);
    process->SetModified(0, 0);
    pf::PromptScript script;
    // The answer has to be queued before the click on Delete, which raises the question while the
    // click is being handled.
    script.Answer(pf::IDYES);
    std::vector<std::string> listed;
    RunRoles([&](pf::PropertySheet& sheet, BPRolesDlg& page) {
        Choose(page, "Clerk");
        pf::test::Click(Control(page, BPRolesDlg::kDelete));
        listed = Listed(page);
        Press(sheet, pf::psbtn::kOk);
    });
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text,
              "The selected role is being used. Deleting it here will remove from every place it "
              "is being used.\nAre you sure you want to delete it?");
    // For a role in use the second button is the default, so pressing Enter by habit does not
    // delete; for an unused role the test below expects the first.
    EXPECT_EQ(script.Boxes()[0].request.defaultButton, 2);
    EXPECT_EQ(listed, (std::vector<std::string>{"Anyone", "Manager"}));
    // Looks the role up by name again; the `clerk` pointer must not be used once the role is
    // deleted.
    EXPECT_EQ(Role("Clerk"), nullptr);
    EXPECT_EQ(process->GetBaseForm().GetCount(), 0);
    EXPECT_EQ(process->GetInitialForm().GetCount(), 0);
    // Asserted first because the next line reads entry 0.
    ASSERT_EQ(order->GetFieldSpecs().GetCount(), 1);
    EXPECT_EQ(order->GetFieldSpecs().GetSpec(0)->GetRole(), manager);
    EXPECT_EQ(host.calls, 1);
    EXPECT_EQ(process->IsModified(), 1);
}

TEST_F(RolePagesTest, AnUnusedRoleIsAskedAboutWithYesFirstAndNoKeepsIt) {
    process->SetRoleNamesLong(1);
    pf::PromptScript script;
    // No specification refers to "Manager" in this test, so the shorter question is expected.
    // Answering No must leave the role in the table and the host without a call.
    script.Answer(pf::IDNO);
    RunRoles([&](pf::PropertySheet& sheet, BPRolesDlg& page) {
        Choose(page, "Manager");
        pf::test::Click(Control(page, BPRolesDlg::kDelete));
        Press(sheet, pf::psbtn::kCancel);
    });
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Delete the selected role?");
    EXPECT_EQ(script.Boxes()[0].request.defaultButton, 1);
    EXPECT_NE(Role("Manager"), nullptr);
    EXPECT_EQ(host.calls, 0);
}

// ------------------------------------------------------------ Definition

class RoleDefinitionTest : public RolePagesTest {
protected:
    // Opens the Definition page on the role by itself and runs `act`.
    bool RunDefinition(BPRole* role, std::function<void(pf::PropertySheet&, BPRoleDefDlg&)> act) {
        // The page works on `role` itself and takes the table for its name checks. It is declared
        // before the sheet that refers to it, so it is destroyed after it. The result is true only
        // when the sheet was ended with OK.
        BPRoleDefDlg page(role, process->GetRoleTable());
        pf::PropertySheet sheet(BPRolesDlg::kRoleSheetCaption, nullptr);
        sheet.AddPage(&page);
        OnRoleSheet(act);
        return sheet.DoModal() == pf::dlgid::kOk;
    }
};

TEST_F(RoleDefinitionTest, AnyoneKeepsItsNamesButItsDescriptionCanChange) {
    BPRole* anyone = Role("Anyone");
    ASSERT_NE(anyone, nullptr);
    bool name = true, shortName = true;
    EXPECT_TRUE(RunDefinition(anyone, [&](pf::PropertySheet& sheet, BPRoleDefDlg& page) {
        name = Enabled(page, BPRoleDefDlg::kName);
        shortName = Enabled(page, BPRoleDefDlg::kShortName);
        // The description takes 254 characters.
        pf::test::SetText(Control(page, BPRoleDefDlg::kDescription), std::string(260, 'e'));
        Press(sheet, pf::psbtn::kOk);
    }));
    EXPECT_FALSE(name);
    EXPECT_FALSE(shortName);
    // Of the 260 characters set, the first 254 are stored and the last six are dropped.
    EXPECT_EQ(anyone->GetDescription(), std::string(254, 'e'));
}

// One attempt to accept a pair of names. `newRole` chooses between a role that is not in the table
// and the table's own "Manager".
struct DefinitionCase {
    const char* what;
    bool newRole;
    const char* name;
    const char* shortName;
    const char* message;  // empty: accepted
};

TEST_F(RoleDefinitionTest, TheNamesAreCheckedAgainstTheProcessAndTheTable) {
    // The cases keep plain pointers into these two strings, so both must outlive the array. They
    // sit at the accepted lengths: 64 for a name, and 1 + 29 = 30 for a short name.
    const std::string name64(64, 'n');
    const std::string short30 = "S" + std::string(29, 's');
    // "CLERK" is refused although the role is "Clerk", so case is ignored, while "MANAGER" is
    // accepted for "Manager" itself, so a role is not compared with its own name. Names are also
    // checked against other components, here the workflow "Quote".
    const DefinitionCase cases[] = {
        {"new short name is a role's name", true, "Buyer", "Clerk",
         "Duplicated role name.\nPlease modify."},
        {"name of another role in other case", false, "CLERK", "Mgr",
         "Name already being used as a role name.\nPlease use a different name."},
        {"own name in other case", false, "MANAGER", "Mgr", ""},
        {"name of a workflow", false, "Quote", "Mgr",
         "Name already being used in another component.\nPlease use a different name."},
        {"short name of another role", false, "Manager", "Clk",
         "Short name already being used as a role name.\nPlease use a different name."},
        {"short name not a symbol", false, "Manager", "9Mgr",
         "Short name contains illegal characters\nor does not start with a letter.\nPlease use "
         "a different name. "},
        {"empty name", false, "", "Mgr", "Please enter a name."},
        {"64 and 30 characters", false, name64.c_str(), short30.c_str(), ""},
        {"30 characters for a new role", true, "Buyer", short30.c_str(), ""},
    };
    for (const DefinitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case leaves its name on the role: "MANAGER" after the third, the
        // 64-character name after the eighth. All three are tried, then the names are reset for
        // the next case.
        BPRole* manager = Role("Manager");
        if (manager == nullptr) manager = Role(name64.c_str());
        if (manager == nullptr) manager = Role("MANAGER");
        ASSERT_NE(manager, nullptr);
        manager->SetName("Manager");
        manager->SetShortName("Mgr");
        // The arguments are name, id, short name and description. The role is not added to the
        // table, and its id of -1 matches that.
        BPRole fresh(std::string("Role9"), -1, std::string("Role9"), std::string());
        BPRole* role = c.newRole ? &fresh : manager;
        // Created anew for each case, so the box count below covers this case alone.
        pf::PromptScript script;
        const bool refused = c.message[0] != '\0';
        if (refused) script.Answer(pf::IDOK);
        bool open = false;
        RunDefinition(role, [&](pf::PropertySheet& sheet, BPRoleDefDlg& page) {
            pf::test::SetText(Control(page, BPRoleDefDlg::kName), c.name);
            pf::test::SetText(Control(page, BPRoleDefDlg::kShortName), c.shortName);
            Press(sheet, pf::psbtn::kOk);
            // A refused OK must leave the sheet open. It is then cancelled, since otherwise
            // nothing would end the modal sheet; an accepted OK has already ended it.
            open = !sheet.HasEnded();
            if (open) Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_EQ(open, refused);
        if (refused) {
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].request.text, c.message);
            EXPECT_EQ(script.Boxes()[0].request.caption, "Error");
        } else {
            EXPECT_EQ(role->GetName(), c.name);
            EXPECT_EQ(role->GetShortName(), c.shortName);
        }
    }
}

TEST_F(RoleDefinitionTest, CancelPutsTheRoleBackWithItsId) {
    BPRole fresh(std::string("Role9"), -1, std::string("Role9"), std::string("none"));
    EXPECT_FALSE(RunDefinition(&fresh, [&](pf::PropertySheet& sheet, BPRoleDefDlg& page) {
        pf::test::SetText(Control(page, BPRoleDefDlg::kName), "Buyer");
        pf::test::SetText(Control(page, BPRoleDefDlg::kShortName), "Buy");
        // Leaving the page writes the role; Cancel must undo that too.
        sheet.SetActivePage(0);
        // Changes the id behind the page's back, so the test shows that Cancel restores the whole
        // role, id -1 included, and not just the fields that can be edited.
        fresh.SetId(42);
        Press(sheet, pf::psbtn::kCancel);
    }));
    EXPECT_EQ(fresh.GetName(), "Role9");
    EXPECT_EQ(fresh.GetShortName(), "Role9");
    EXPECT_EQ(fresh.GetDescription(), "none");
    EXPECT_EQ(fresh.GetId(), -1);
}

}  // namespace
}  // namespace pagestest
