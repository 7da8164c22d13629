// The walker's dialog driven as a user does, over interface objects of the
// test's own: a small protocol of three states ("Open", "Working",
// "Closed") and the acts between them.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "extlib/walker/WalkerAbi.h"
#include "extlib/walker/WalkerDialog.h"
#include "platform/Button.h"
#include "platform/ListBox.h"
#include "platform/TestDriver.h"

namespace {

// Identifiers are equal when all their bytes are, and a null one matches nothing.
bool Same(const IfaceIid* a, const IfaceIid& b) {
    return a != nullptr && std::memcmp(a, &b, sizeof b) == 0;
}

// Only the low 16 bits of size count: 65536 gives a room of 0 and leaves the buffer untouched.
// Otherwise the text is cut to room - 1 characters and always ends with a zero.
void Copy(char* buffer, uint32_t size, const std::string& text) {
    const uint16_t room = static_cast<uint16_t>(size);
    if (buffer == nullptr || room == 0) return;
    std::strncpy(buffer, text.c_str(), room - 1u);
    buffer[room - 1u] = '\0';
}

// The protocol: state -> (act label -> next state).
const std::map<std::string, std::map<std::string, std::string>> kProtocol = {
    {"Open", {{"Start", "Working"}, {"Cancel", "Closed"}}},
    {"Working", {{"Finish", "Closed"}}},
    {"Closed", {}},
};

// Lives on the heap and is deleted by the Release in its table when count falls to 0.
struct Act : IfaceCodeRef {
    std::string label;
    uint32_t count = 0;
};

// A list of the labels as they were when it was asked for. A later change of the walk's state does
// not alter it, so the dialog has to ask for a new one after each act.
struct Acts : IfaceEnum {
    std::vector<std::string> labels;
    size_t cursor = 0;
    uint32_t count = 0;
};

// Belongs to the fixture, not to its references: count starts at 0 and Release only lowers it. A
// count back at 0 after the dialog therefore proves that each AddRef had its Release.
struct Walk : WalkerCallback {
    std::string state = "Open";
    uint32_t count = 0;
    std::vector<std::string> taken;  // every label TakeAct was given
    int resets = 0;
};

struct Workflow : WorkflowRef {
    std::string name;
    uint32_t count = 0;
};

// Shared by the tables of acts, act lists and workflows. It refuses whatever interface is asked
// for and clears the out pointer, so the caller never keeps a stale one.
int32_t NoQuery(void*, const IfaceIid*, void** out) {
    *out = nullptr;
    return IFACE_E_NOINTERFACE;
}

// The entries are filled in by position, so their order must follow the fields of the table type.
const IfaceCodeRefTable kActTable = {
    reinterpret_cast<int32_t (*)(IfaceCodeRef*, const IfaceIid*, void**)>(NoQuery),
    [](IfaceCodeRef* self) { return ++static_cast<Act*>(self)->count; },
    [](IfaceCodeRef* self) {
        auto* act = static_cast<Act*>(self);
        // The new count is kept in a local because act may be gone by the time it is returned.
        const uint32_t left = --act->count;
        if (left == 0) delete act;
        return left;
    },
    [](IfaceCodeRef* self, char* buffer, uint32_t size) {
        Copy(buffer, size, static_cast<Act*>(self)->label);
        return 0;
    },
    [](IfaceCodeRef*, char* buffer, uint32_t size, const char*) {
        Copy(buffer, size, "");
        return 0;
    },
    [](IfaceCodeRef*, int32_t* kind) {
        *kind = 1;
        return 0;
    },
    [](IfaceCodeRef*, const char*) { return 0; },
    [](IfaceCodeRef*, char* buffer, uint32_t size) {
        Copy(buffer, size, "");
        return 0;
    },
};

const IfaceEnumTable kActsTable = {
    reinterpret_cast<int32_t (*)(IfaceEnum*, const IfaceIid*, void**)>(NoQuery),
    [](IfaceEnum* self) { return ++static_cast<Acts*>(self)->count; },
    [](IfaceEnum* self) {
        auto* acts = static_cast<Acts*>(self);
        const uint32_t left = --acts->count;
        if (left == 0) delete acts;
        return left;
    },
    [](IfaceEnum* self, uint32_t count, void** array, uint32_t* fetched) {
        auto* acts = static_cast<Acts*>(self);
        uint32_t delivered = 0;
        // Delivers at most count acts and moves the cursor past them. Asked for 5 with 2 left, it
        // stores 2, sets fetched to 2 and answers 1; a full delivery answers 0.
        while (delivered < count && acts->cursor < acts->labels.size()) {
            auto* act = new Act;
            act->table = &kActTable;
            act->label = acts->labels[acts->cursor++];
            // The one reference belongs to the caller, whose Release deletes the act.
            act->count = 1;
            // The cast to the interface type comes before the conversion to void*, so the caller,
            // who reads the slot as an IfaceCodeRef, gets the address of that base.
            array[delivered++] = static_cast<IfaceCodeRef*>(act);
        }
        if (fetched != nullptr) *fetched = delivered;
        return delivered == count ? 0 : 1;
    },
    [](IfaceEnum*, uint32_t) { return 0; },
    [](IfaceEnum* self) {
        static_cast<Acts*>(self)->cursor = 0;
        return 0;
    },
};

const WalkerCallbackTable kWalkTable = {
    [](WalkerCallback* self, const IfaceIid* iid, void** out) -> int32_t {
        *out = nullptr;
        // The walk hands out its acts through this one identifier; others are refused with the out
        // pointer already cleared.
        const IfaceIid acts = IFACE_IID_CODE_ENUM;
        if (!Same(iid, acts)) return IFACE_E_NOINTERFACE;
        auto* list = new Acts;
        list->table = &kActsTable;
        // The map keeps its labels sorted, so "Open" lists Cancel before Start. at() would throw
        // for an unknown state, but the states come from kProtocol itself.
        for (const auto& [label, next] : kProtocol.at(static_cast<Walk*>(self)->state))
            list->labels.push_back(label);
        // Starts at 1 for the caller, who has to release the list.
        list->count = 1;
        *out = static_cast<IfaceEnum*>(list);
        return 0;
    },
    [](WalkerCallback* self) { return ++static_cast<Walk*>(self)->count; },
    [](WalkerCallback* self) { return --static_cast<Walk*>(self)->count; },
    [](WalkerCallback* self) {
        auto* walk = static_cast<Walk*>(self);
        walk->state = "Open";
        ++walk->resets;
        return 0;
    },
    [](WalkerCallback* self, WalkerTextSource* source) {
        auto* walk = static_cast<Walk*>(self);
        char buffer[256];
        // The filler makes a text without its closing zero show up as trailing x characters in the
        // recorded label.
        std::memset(buffer, 'x', sizeof buffer);
        // The source is told of 255 bytes, and the last of the 256 is set to zero afterwards, so
        // reading the buffer as a string stops inside it whatever the source wrote.
        source->table->GetText(source, buffer, 255);
        buffer[255] = '\0';
        walk->taken.emplace_back(buffer);
        const auto& acts = kProtocol.at(walk->state);
        // A label that the current state does not offer is still recorded in taken but leaves the
        // state as it is.
        auto next = acts.find(buffer);
        if (next != acts.end()) walk->state = next->second;
        return 0;
    },
    [](WalkerCallback* self, char* buffer, uint32_t size) {
        Copy(buffer, size, static_cast<Walk*>(self)->state);
        return 0;
    },
};

// The workflow is a member of the fixture, so its Release counts down without deleting.
const WorkflowRefTable kWorkflowTable = {
    reinterpret_cast<int32_t (*)(WorkflowRef*, const IfaceIid*, void**)>(NoQuery),
    [](WorkflowRef* self) { return ++static_cast<Workflow*>(self)->count; },
    [](WorkflowRef* self) { return --static_cast<Workflow*>(self)->count; },
    [](WorkflowRef* self, char* buffer, uint32_t size) {
        Copy(buffer, size, static_cast<Workflow*>(self)->name);
        return 0;
    },
};

struct WalkerDialogTest : ::testing::Test {
    WalkerDialogTest() {
        walk.table = &kWalkTable;
        workflow.table = &kWorkflowTable;
        workflow.name = "Order Approval";
    }
    // A hook left over when RunWalk shows no dialog must not fire in the next test.
    ~WalkerDialogTest() override { pf::test::ClearModalHooks(); }

    Walk walk;
    Workflow workflow;
};

pf::ListBox& Acts(pf::Dialog& dialog) {
    auto* list = dynamic_cast<pf::ListBox*>(pf::test::FindControl(dialog, walker::kActList));
    EXPECT_NE(list, nullptr);
    return *list;
}

// The marker tells a missing control from one with an empty text.
std::string Shown(pf::Dialog& dialog, int id) {
    pf::Window* control = pf::test::FindControl(dialog, id);
    return control != nullptr ? control->GetWindowText() : "<missing>";
}

TEST_F(WalkerDialogTest, ShowsStateAndActsTakesAnActAndResets) {
    std::vector<std::string> statesSeen;
    std::vector<std::vector<std::string>> actsSeen;
    // The hook runs while RunWalk is showing the dialog. A failed ASSERT leaves only the hook, so
    // the results are collected outside it and compared after RunWalk returns.
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        EXPECT_EQ(Shown(dialog, walker::kWorkflowText), "Order Approval");
        statesSeen.push_back(Shown(dialog, walker::kStateText));
        pf::ListBox& acts = Acts(dialog);
        ASSERT_EQ(acts.GetCount(), 2);
        // "Start" is chosen and taken with the Take Act button.
        const int start = acts.FindString(-1, "Start");
        ASSERT_GE(start, 0);
        // The entry is looked up by its text because Start is not the first in the list.
        ASSERT_TRUE(pf::test::ChooseEntry(acts, start));
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(dialog, walker::kTakeAct)));
        statesSeen.push_back(Shown(dialog, walker::kStateText));
        std::vector<std::string> now;
        for (int i = 0; i < acts.GetCount(); ++i) now.push_back(acts.GetText(i));
        actsSeen.push_back(now);
        pf::test::SaveImage(dialog, "walker_dialog.png");
        // A double click takes the act too.
        ASSERT_TRUE(pf::test::DoubleClickEntry(acts, 0));
        statesSeen.push_back(Shown(dialog, walker::kStateText));
        EXPECT_EQ(acts.GetCount(), 0);
        EXPECT_FALSE(pf::test::FindControl(dialog, walker::kTakeAct)->IsWindowEnabled());
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(dialog, walker::kResetWalk)));
        statesSeen.push_back(Shown(dialog, walker::kStateText));
        EXPECT_EQ(acts.GetCount(), 2);
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(dialog, pf::dlgid::kOk)));
    });
    EXPECT_EQ(walker::RunWalk(nullptr, &workflow, &walk), pf::dlgid::kOk);
    // Start leads from Open to Working, Finish to Closed, and the reset back to Open. The reset
    // goes through its own call and so adds nothing to taken.
    EXPECT_EQ(statesSeen, (std::vector<std::string>{"Open", "Working", "Closed", "Open"}));
    ASSERT_EQ(actsSeen.size(), 1u);
    EXPECT_EQ(actsSeen[0], std::vector<std::string>{"Finish"});
    EXPECT_EQ(walk.taken, (std::vector<std::string>{"Start", "Finish"}));
    EXPECT_EQ(walk.resets, 1);
    // The dialog gave back every reference it took.
    EXPECT_EQ(walk.count, 0u);
    EXPECT_EQ(workflow.count, 0u);
    EXPECT_TRUE(pf::test::Unexpected().empty());
}

TEST_F(WalkerDialogTest, WithoutWorkflowTheNameStaysEmpty) {
    // The starting value differs from both an empty text and "<missing>", so the last check also
    // fails if the hook never ran.
    std::string name = "<not shown>";
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        name = Shown(dialog, walker::kWorkflowText);
        pf::test::Click(*pf::test::FindControl(dialog, pf::dlgid::kOk));
    });
    EXPECT_EQ(walker::RunWalk(nullptr, nullptr, &walk), pf::dlgid::kOk);
    EXPECT_EQ(name, "");
}

// A missing workflow only leaves the name empty, but without a callback there is no walk: RunWalk
// answers 0 instead of kOk. No hook is set here, since no dialog is expected.
TEST_F(WalkerDialogTest, WithoutCallbackNothingIsShown) {
    EXPECT_EQ(walker::RunWalk(nullptr, &workflow, nullptr), 0);
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_TRUE(pf::test::Unexpected().empty());
}

}  // namespace
