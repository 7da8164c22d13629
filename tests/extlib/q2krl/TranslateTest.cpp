// The translator of older scripts: each rule of the older form, references
// to data items through the host's callbacks, and every fault.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "q2krl/Q2kInterface.h"

namespace {

// A host of two workflows, "Wf1" (named "Order") with Amount and Picture
// (an Identity), "Wf2" (named "Ship") with Weight; the process has Total.
struct Item {
    int32_t type;
};
struct Workflow {
    std::string shortName, name;
    std::map<std::string, Item> items;
};
struct Host {
    Workflow wf1{"Wf1", "Order", {{"Amount", {2}}, {"Picture", {4}}}};
    Workflow wf2{"Wf2", "Ship", {{"Weight", {2}}}};
    std::map<std::string, Item> process{{"Total", {2}}};
};

// A null workflow selects the process's own items. The answer points into a map entry of the host,
// so it stays valid as long as the host lives and the entry is not erased.
void* Find(q2krl::Q2kInterface& self, void* workflow, const char* name) {
    auto* host = static_cast<Host*>(self.process);
    auto& items = workflow != nullptr ? static_cast<Workflow*>(workflow)->items : host->process;
    auto it = items.find(name);
    return it == items.end() ? nullptr : &it->second;
}
// Types 1 to 3 pass through and others become 0. Amount (2) gives 2, while Picture (4) gives 0,
// which the translator reports as kItemOfNoKind.
int32_t Type(int32_t, void* item) {
    const int32_t type = static_cast<Item*>(item)->type;
    return type >= 1 && type <= 3 ? type : 0;
}
void* ByShort(q2krl::Q2kInterface& self, const char* name) {
    auto* host = static_cast<Host*>(self.process);
    for (Workflow* w : {&host->wf1, &host->wf2})
        if (w->shortName == name) return w;
    return nullptr;
}
void* ByName(q2krl::Q2kInterface& self, const char* name) {
    auto* host = static_cast<Host*>(self.process);
    for (Workflow* w : {&host->wf1, &host->wf2})
        if (w->name == name) return w;
    return nullptr;
}
// snprintf cuts a name that is too long and still ends it with a zero within size.
int32_t Copy(int32_t, void* object, char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s", static_cast<Workflow*>(object)->shortName.c_str());
    return 1;
}

// The interface holds pointers into the host beside it, so a copied Translator would still point
// at the host of the first. The tests build a fresh one in place for each case.
struct Translator {
    Host host;
    q2krl::Q2kInterface q;
    explicit Translator(int32_t singleText = 0) {
        q.process = &host;
        q.workflow = &host.wf1;
        q.findDataItem = Find;
        q.dataItemType = Type;
        q.findWorkflowByShortName = ByShort;
        q.findWorkflowByName = ByName;
        q.copyShortName = Copy;
        q.systemFlag = 1;
        q.singleText = singleText;
    }
};

TEST(Q2kInterface, RulesOfTheOlderForm) {
    struct Case {
        const char* name;
        const char* text;
        const char* translated;
    };
    // A reference without a dot is tried in the current workflow, Wf1, and then in the process:
    // [Amount] becomes Wf1.Amount, but [Total] stays a bare Total. Either name of a workflow ends
    // as its short name, so Ship.Weight gives Wf2.Weight. A semicolon at a line's end and empty
    // lines at the end of the text disappear, and a lone \n or \r becomes \r\n.
    const Case cases[] = {
        {"own item", "if [Amount] == 1 then", "if Wf1.Amount = 1 then"},
        {"process item", "[Total] = [Total] + 1;", "Total = Total + 1"},
        {"other workflow by short name", "x = [Wf2.Weight]", "x = Wf2.Weight"},
        {"other workflow by name", "x = [Ship.Weight]", "x = Wf2.Weight"},
        {"operators", "a != b && !c || d", "a <> b And Not c Or d"},
        {"remark", "a = 1 // the first\r\nb = 2;\r\n", "a = 1 ' the first\r\nb = 2"},
        {"line ends", "a = 1\nb = 2\rc = 3\n\n", "a = 1\r\nb = 2\r\nc = 3"},
        {"strings untouched", "s = \"[x] == !y // z\"", "s = \"[x] == !y // z\""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        Translator t;
        ASSERT_EQ(t.q.Translate(c.text), 0) << c.name;
        EXPECT_STREQ(t.q.GetText(), c.translated) << c.name;
    }
}

TEST(Q2kInterface, Faults) {
    struct Case {
        const char* name;
        const char* text;
        int32_t single;
        int32_t fault;
    };
    // The single column becomes singleText, which limits the text to one line. The last case needs
    // it set, as the same two lines are valid without it.
    const Case cases[] = {
        {"open string", "s = \"abc\r\nt = 1", 0, q2krl::Q2kInterface::kUnclosedString},
        {"open reference", "x = [Amount\r\n", 0, q2krl::Q2kInterface::kUnclosedReference},
        {"unknown item", "x = [Nothing]", 0, q2krl::Q2kInterface::kUnknownDataItem},
        {"empty reference", "x = []", 0, q2krl::Q2kInterface::kUnknownDataItem},
        {"unknown workflow", "x = [Nowhere.Weight]", 0, q2krl::Q2kInterface::kUnknownWorkflow},
        {"identity item", "x = [Picture]", 0, q2krl::Q2kInterface::kItemOfNoKind},
        {"condition of two lines", "a = 1\r\nb = 2", 1, q2krl::Q2kInterface::kMoreThanOneLine},
    };
    for (const Case& c : cases) {
        Translator t(c.single);
        EXPECT_EQ(t.q.Translate(c.text), c.fault) << c.name;
    }
    // A line end after the only line does not count as a second line, so a condition may end in
    // one.
    Translator t(1);
    EXPECT_EQ(t.q.Translate("[Amount] > 10\r\n"), 0);
    EXPECT_STREQ(t.q.GetText(), "Wf1.Amount > 10");
    // Without callbacks only a reference fails: [Amount] needs a lookup, while x = 1 translates
    // without the host.
    q2krl::Q2kInterface bare;
    EXPECT_EQ(bare.Translate("x = [Amount]"), q2krl::Q2kInterface::kNoCallbacks);
    EXPECT_EQ(bare.Translate("x = 1"), 0);
    // The interface carries its own address in self.
    EXPECT_EQ(bare.self, &bare);
}

}  // namespace
