// The shared name checks and the role-list exchange, alone and inside a
// dialog as a user meets them: the message of every code, the focus back on
// the field, the dialog left open.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "app/common/DialogHelpers.h"
#include "platform/DDX.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"

namespace {

// Name checking is tested at two levels: the Check functions are called directly with tables of
// inputs and expected codes, while the DDV and DDX routines run inside a real modal dialog.
// NameDialog leaves its exchange to a lambda from the test, TypeAndOk plays the user from a modal
// hook, and a PromptScript answers the message boxes and keeps them for inspection. The script
// turns its own complaints into test failures through this function. In-memory fakes of the
// process, role table and role set hold the names being looked up. Answers and hooks must be in
// place before the dialog runs, since DoModal returns only when it has ended.
void ReportPromptProblem(const std::string& message) {
    ADD_FAILURE() << message;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for a negative char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    // A non-blank character is known to exist here, so the second search cannot fail. For "
    // Auditor " the first is at 2 and the last at 8, giving a length of 7.
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A process with two components, two roles and a data item.
class TestProcess : public NameCheckProcess {
public:
    // The numbers themselves are never read. Their addresses identify the named objects, and the
    // tests pass one as the skip argument so that an object may keep its own name.
    int anchorA = 0, anchorB = 0, role = 0, data = 0;
    std::vector<Named> Anchors() const override {
        return {{&anchorA, "Order Entry", "OrderEntry"}, {&anchorB, "Shipping", "Ship"}};
    }
    std::vector<Named> Roles() const override {
        return {{nullptr, "Anyone", ""}, {&role, "Manager", "Mgr"}};
    }
    std::vector<Named> DataItems() const override { return {{&data, "Amount", ""}}; }
    // A result of 2 is what the tests expect to surface as the reserved-word outcome; 0 lets the
    // name through.
    int CheckVariableName(const std::string& name) override { return name == "Archive" ? 2 : 0; }
    int CheckProcedureName(const std::string& name) override { return name == "Main" ? 2 : 0; }
};

// A role table and set that behave as the process's do: names found by
// short name, then name, ignoring case; a role named twice is a repeat.
struct TestRole {
    std::string name, shortName;
    int id;
};
class TestRoleTable : public RoleNameTable {
public:
    // The ids leave a gap so that an id cannot be mistaken for a position: the next id is 6, while
    // the next role lands at index 3.
    std::vector<TestRole> roles{{"Anyone", "", 1}, {"Manager", "Mgr", 2}, {"Clerk", "", 5}};
    int lastId = 5;
    // Two full passes let a short name anywhere in the table win over a full name that stands
    // earlier. Blank text gives -1, so Add does not treat an empty short name as a duplicate.
    int FindIndex(const std::string& text) const {
        const std::string t = Trimmed(text);
        if (t.empty()) return -1;
        for (size_t i = 0; i < roles.size(); ++i)
            if (!roles[i].shortName.empty() && SameNoCase(roles[i].shortName, t))
                return static_cast<int>(i);
        for (size_t i = 0; i < roles.size(); ++i)
            if (SameNoCase(roles[i].name, t)) return static_cast<int>(i);
        return -1;
    }
    // Success returns 1 with the table indexes closed by a -1 entry. Failure returns 0, and error
    // tells the two causes apart: it holds the unknown piece, or is empty when a role was
    // repeated. After a failure indices may hold the roles read so far, without the closing -1.
    int ParseRoleList(const std::string& text, std::vector<int>& indices,
                      std::string& error) override {
        indices.clear();
        std::vector<bool> seen(roles.size(), false);
        size_t start = 0;
        // The last piece has no comma after it, so the text's end serves as one and start then
        // moves past the size, which ends the loop. "Clerk,, mgr" has 11 characters and start runs
        // 0, 6, 7, 12; the empty piece at 6 is skipped.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            const std::string piece = Trimmed(text.substr(start, comma - start));
            start = comma + 1;
            if (piece.empty()) continue;
            const int i = FindIndex(piece);
            if (i < 0) {
                error = piece;
                return 0;
            }
            if (seen[static_cast<size_t>(i)]) {
                error.clear();
                return 0;
            }
            seen[static_cast<size_t>(i)] = true;
            indices.push_back(i);
        }
        indices.push_back(-1);
        error.clear();
        return 1;
    }
    int LastId() const override { return lastId; }
    int Add(const std::string& name, int id, const std::string& shortName,
            const std::string&) override {
        // Either name is refused if it matches an existing role's name or short name, so a new
        // short name can also clash with an old full name.
        if (FindIndex(name) >= 0 || FindIndex(shortName) >= 0) return 0;
        roles.push_back({name, shortName, id});
        lastId = id;
        return 1;
    }
};
class TestRoleSet : public RoleNameSet {
public:
    explicit TestRoleSet(TestRoleTable& t) : table(t) {}
    // Held by reference, so the table must outlive the set. The entries in held are positions in
    // its roles vector, which stay valid because roles are only appended.
    TestRoleTable& table;
    std::vector<int> held;  // table indexes
    RoleNameTable* Table() override { return &table; }
    void EmptyList() override { held.clear(); }
    int AddRole(int index) override {
        for (int h : held)
            if (h == index) return 0;
        held.push_back(index);
        return 1;
    }
    // The answer is a position within held, not a table index, and is the kind of index RemoveAt
    // takes. Only full names are compared here; short names are resolved by the table.
    int FindIndex(const std::string& text) const override {
        for (size_t i = 0; i < held.size(); ++i)
            if (SameNoCase(table.roles[static_cast<size_t>(held[i])].name, Trimmed(text)))
                return static_cast<int>(i);
        return -1;
    }
    int RemoveAt(int index) override {
        // There is no range check, so the index must be a current position in held.
        held.erase(held.begin() + index);
        return 1;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (int h : held) out.push_back(table.roles[static_cast<size_t>(h)].name);
        return out;
    }
};

TEST(CheckShortName, GivesEveryCodeOfItsTable) {
    TestProcess process;
    struct Case {
        const char* text;
        const void* skip;
        int expected;
    };
    // The long entry has 18 characters against the limit of 16. "2nd" fails on its leading digit
    // and "Check-in" on its hyphen, and "OrderEntry" passes only because its own object is
    // skipped.
    const Case cases[] = {
        {"  Approve_2  ", nullptr, kNameValid},
        {"", nullptr, kNameEmpty},
        {" \t ", nullptr, kNameEmpty},
        {"A23456789012345678", nullptr, kNameTooLong},
        {"2nd", nullptr, kNameIllegal},
        {"Check-in", nullptr, kNameIllegal},
        {"orderentry", nullptr, kNameUsedByComponent},
        {"OrderEntry", &process.anchorA, kNameValid},  // the object's own name
        {"MGR", nullptr, kNameUsedByRole},
        {"amount", nullptr, kNameUsedByData},
        {"Archive", nullptr, kNameReserved},
    };
    for (const Case& c : cases) {
        // The check trims its argument in place, so each case works on a fresh copy; the call
        // after the loop verifies that trimming.
        std::string text = c.text;
        EXPECT_EQ(CheckShortName(text, &process, c.skip, 16), c.expected) << c.text;
    }
    std::string text = "  Approve_2  ";
    CheckShortName(text, &process, nullptr, 16);
    EXPECT_EQ(text, "Approve_2");
    // Without a process there are no names to clash with, so a short name that TestProcess would
    // refuse is valid.
    std::string clash = "Mgr";
    EXPECT_EQ(CheckShortName(clash, nullptr, nullptr, 16), kNameValid);
}

TEST(CheckComponentName, GivesEveryCodeOfItsTable) {
    TestProcess process;
    struct Case {
        const char* text;
        const void* skip;
        int expected;
    };
    // Component names are looser than short names: spaces, hyphens and a leading digit pass, but a
    // comma does not. The limit here is 20.
    const Case cases[] = {
        {" Order Review ", nullptr, kNameValid},
        {"", nullptr, kNameEmpty},
        {"A name that is longer than twenty", nullptr, kNameTooLong},
        {"Orders, Returns", nullptr, kNameIllegal},
        {"SHIPPING", nullptr, kNameUsedByComponent},
        {"Shipping", &process.anchorB, kNameValid},
        {"manager", nullptr, kNameUsedByRole},
        {"Amount", nullptr, kNameValid},  // data names do not count here
        {"2 Steps - first", nullptr, kNameValid},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CheckComponentName(text, &process, c.skip, 20), c.expected) << c.text;
    }
}

// A dialog with one edit whose exchange the test supplies.
constexpr const char* kScript = R"RC(
500 DIALOGEX 0, 0, 160, 60
STYLE WS_POPUP | WS_CAPTION
CAPTION "Names"
FONT 8, "Helv"
BEGIN
    EDITTEXT 1001, 7, 7, 140, 12
    LISTBOX  1002, 7, 22, 60, 30, LBS_NOTIFY
    DEFPUSHBUTTON "OK", IDOK, 100, 40, 50, 14
END
)RC";

// The script is parsed on first use and the result kept in statics, because every NameDialog is
// built from the returned reference.
const pf::DialogTemplate& Template() {
    static pf::ResourceSet set;
    static const pf::DialogTemplate* t = nullptr;
    if (t == nullptr) {
        std::string error;
        EXPECT_TRUE(set.Parse(kScript, "names.rc", &error)) << error;
        t = set.FindDialog(pf::ResId(500));
    }
    return *t;
}

class NameDialog : public pf::Dialog {
public:
    explicit NameDialog(std::function<void(pf::DataExchange*, std::string&)> exchange)
        : pf::Dialog(Template()), m_exchange(std::move(exchange)) {}
    std::string text;
    void DoDataExchange(pf::DataExchange* dx) override {
        // The text must be transferred first: when saving, the supplied exchange then validates
        // what was just typed and can trim the member in place.
        pf::DDX_Text(dx, 1001, text);
        m_exchange(dx, text);
    }

private:
    std::function<void(pf::DataExchange*, std::string&)> m_exchange;
};

// Types `typed` and presses OK; answers whether the dialog closed, and the
// text and focus seen when it stayed open.
struct Outcome {
    bool closed = false;
    bool focusOnField = false;
};
// The hook is registered before DoModal, which blocks until the dialog ends. State is read right
// after the Return key, while a refused dialog is still open. The hook then cancels such a dialog
// itself, or DoModal would not return.
Outcome TypeAndOk(NameDialog& dlg, const std::string& typed) {
    Outcome out;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pf::test::SetText(*d.GetDlgItem(1001), typed);
        pf::test::PressKey(pf::vk::kReturn);
        out.closed = d.HasEnded();
        out.focusOnField = pf::test::Focus() == d.GetDlgItem(1001);
        if (!d.HasEnded()) d.EndDialog(pf::dlgid::kCancel);
    });
    dlg.DoModal();
    return out;
}

TEST(DDV_ShortName, ShowsTheMessageOfEachCodeAndKeepsTheFieldFocused) {
    TestProcess process;
    struct Case {
        const char* typed;
        std::string message;
    };
    // The overlong entry has 17 characters, one more than the 16 allowed, so it tests the edge of
    // the limit.
    const Case cases[] = {
        {"", "Please enter a short name."},
        {"Abcdefghijklmnopq", "Please enter no more than 16 characters."},
        {"OrderEntry",
         "Short name already being used in another component.\nPlease use a different name."},
        {"mgr", "Short name already being used as a role name.\nPlease use a different name."},
        {"Amount", "Short name already being used as a data name.\nPlease use a different name."},
        {"Archive", "The name 'Archive' is a reserved word in Zantiro Basic."},
        {"9Lives",
         "Short name contains illegal characters\nor does not start with a letter.\nPlease use a "
         "different name. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pf::PromptScript prompts(&ReportPromptProblem);
        // One answer is queued per case, matching the single box that a refused name must raise.
        prompts.Answer(pf::IDOK);
        NameDialog dlg([&](pf::DataExchange* dx, std::string& t) {
            DDV_ShortName(dx, t, &process, nullptr, 1001, 16);
        });
        const Outcome out = TypeAndOk(dlg, c.typed);
        EXPECT_FALSE(out.closed);
        EXPECT_TRUE(out.focusOnField);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, c.message);
        EXPECT_EQ(prompts.Boxes()[0].request.caption, "Error");
        EXPECT_EQ(prompts.Boxes()[0].request.icon, pf::BoxIcon::Exclamation);
        EXPECT_EQ(prompts.Boxes()[0].request.owner, &dlg);
    }
    // No answer is queued this time, since an acceptable name must raise no box. The trimmed
    // "Review" reaches the member because the exchange works on it by reference.
    pf::PromptScript quiet(&ReportPromptProblem);
    NameDialog dlg([&](pf::DataExchange* dx, std::string& t) {
        DDV_ShortName(dx, t, &process, nullptr, 1001, 16);
    });
    EXPECT_TRUE(TypeAndOk(dlg, "  Review  ").closed);
    EXPECT_EQ(dlg.text, "Review");
}

TEST(DDV_ComponentName, ShowsTheMessageOfEachCode) {
    TestProcess process;
    struct Case {
        const char* typed;
        std::string message;
    };
    // Two blanks count as an empty name after trimming. The limit is 10 here, so the message shows
    // that the number comes from the argument.
    const Case cases[] = {
        {"  ", "Please enter a name."},
        {"An overlong component name", "Please enter no more than 10 characters."},
        {"shipping", "Name already being used in another component.\nPlease use a different name."},
        {"Manager", "Name already being used as a role name.\nPlease use a different name."},
        {"A,B", "Name contains illegal characters.\nPlease use a different name. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pf::PromptScript prompts(&ReportPromptProblem);
        prompts.Answer(pf::IDOK);
        NameDialog dlg([&](pf::DataExchange* dx, std::string& t) {
            DDV_ComponentName(dx, t, &process, nullptr, 1001, 10);
        });
        const Outcome out = TypeAndOk(dlg, c.typed);
        EXPECT_FALSE(out.closed);
        EXPECT_TRUE(out.focusOnField);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, c.message);
    }
}

TEST(DDV_ProcedureName, RefusesBadEmptyAndReservedNames) {
    TestProcess process;
    struct Case {
        const char* typed;
        std::string message;
    };
    // This check takes neither a skip object nor a length limit, so the cases cover only form,
    // emptiness and the reserved name that TestProcess reports.
    const Case cases[] = {
        {"1st", "Short Name contains illegal characters\n or does not begin with a letter!"},
        {"", "Missing Procedure Name!"},
        {"Main", "'Main' is a reserved word in Zantiro Basic."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pf::PromptScript prompts(&ReportPromptProblem);
        prompts.Answer(pf::IDOK);
        NameDialog dlg([&](pf::DataExchange* dx, std::string& t) {
            DDV_ProcedureName(dx, t, &process, 1001);
        });
        EXPECT_FALSE(TypeAndOk(dlg, c.typed).closed);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, c.message);
    }
}

class RoleNamesTest : public ::testing::Test {
protected:
    TestRoleTable table;
    // Declared after table, which it refers to, so it is built later and destroyed earlier.
    TestRoleSet set{table};
    pf::PromptScript prompts{&ReportPromptProblem};
    // Runs the exchange (saving) on a dialog; answers whether it succeeded.
    bool Exchange(const std::string& text) {
        bool ok = false;
        // The role text goes straight to DDX_RoleNames, bypassing the edit's contents; the dialog
        // only provides a live exchange.
        NameDialog dlg([&](pf::DataExchange* dx, std::string&) { DDX_RoleNames(dx, text, set); });
        pf::test::OnNextModal([&](pf::Dialog& d) {
            // UpdateData is called directly because its result is the answer wanted. The dialog is
            // then cancelled whether or not the exchange succeeded.
            ok = d.UpdateData(true);
            d.EndDialog(pf::dlgid::kCancel);
        });
        dlg.DoModal();
        return ok;
    }
};

TEST_F(RoleNamesTest, AnyoneGivesWayToOtherRoles) {
    // The set starts with Clerk, so the first result also shows that an exchange replaces the old
    // roles instead of adding to them.
    set.held = {2};
    ASSERT_TRUE(Exchange("Anyone, Manager"));
    EXPECT_EQ(set.Names(), (std::vector<std::string>{"Manager"}));
    ASSERT_TRUE(Exchange("anyone"));
    EXPECT_EQ(set.Names(), (std::vector<std::string>{"Anyone"}));
    // Roles keep the order in which they were typed, and the short name "mgr" is stored as the
    // role Manager.
    ASSERT_TRUE(Exchange("Clerk,, mgr"));
    EXPECT_EQ(set.Names(), (std::vector<std::string>{"Clerk", "Manager"}));
    EXPECT_TRUE(prompts.Boxes().empty());
}

TEST_F(RoleNamesTest, RefusesARoleNamedTwice) {
    set.held = {1};
    prompts.Answer(pf::IDOK);
    // The two spellings match by name and by short name but both resolve to index 1, which makes
    // them a repeat.
    EXPECT_FALSE(Exchange("Manager, MGR"));
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "Duplicate roles not allowed");
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Error");
    EXPECT_EQ(set.held, (std::vector<int>{1}));  // nothing written
}

TEST_F(RoleNamesTest, OffersToAddAnUnknownRoleAndAddsItOnYes) {
    prompts.Answer(pf::IDYES);
    // After Yes the role gets the id after the last one, 5 + 1 = 6, and a short name built from
    // it, "Role6". The set then holds table indexes 1 and 3.
    ASSERT_TRUE(Exchange("Manager,  Auditor "));
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    const auto& box = prompts.Boxes()[0].request;
    EXPECT_EQ(box.text,
              "Auditor is not a valid Role.  Would you like to add it to the list of valid Roles?");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, pf::BoxIcon::Question);
    EXPECT_EQ(box.buttons, pf::BoxButtons::YesNo);
    ASSERT_EQ(table.roles.size(), 4u);
    EXPECT_EQ(table.roles[3].name, "Auditor");
    EXPECT_EQ(table.roles[3].id, 6);
    EXPECT_EQ(table.roles[3].shortName, "Role6");
    EXPECT_EQ(set.Names(), (std::vector<std::string>{"Manager", "Auditor"}));
}

TEST_F(RoleNamesTest, NoLeavesTheTableAndTheSetAlone) {
    set.held = {2};
    prompts.Answer(pf::IDNO);
    // Declining the offer fails the whole exchange, so Clerk is still held afterwards.
    EXPECT_FALSE(Exchange("Auditor"));
    EXPECT_EQ(table.roles.size(), 3u);
    EXPECT_EQ(set.held, (std::vector<int>{2}));
}

TEST_F(RoleNamesTest, ARoleTheTableRefusesEndsTheQuestions) {
    // "Role6" is taken, so the new role cannot be added; the exchange fails
    // after one question instead of asking forever.
    table.roles.push_back({"Sixth", "Role6", 4});
    prompts.Answer(pf::IDYES);
    EXPECT_FALSE(Exchange("Auditor"));
    EXPECT_EQ(prompts.Boxes().size(), 1u);
}

}  // namespace
