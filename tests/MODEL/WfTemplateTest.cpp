/*
 * Checks how template entries hold their text and flags, how a template searches its own entries
 * and then its base, and how records, icons and translation entries behave. Most tests fill an
 * object with setters or put tagged items into a StorageSeq, run a lookup or a Load, and compare
 * the getters with fixed values. Bases are linked either directly with SetBaseTemplate or by
 * number through a TemplateProcessDouble; in the second way a new type shows in the base pointer
 * after the next BindToProcess.
 */
#include <gtest/gtest.h>

#include "MODEL/TemplateObject.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfTranslation.h"
#include "TemplateDoubles.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VBitMap.h"
#include "tests/support/StoreHelpers.h"

namespace {

using testdoubles::TemplateProcessDouble;

constexpr int32_t kState = TemplateObject::kStateEntry;
constexpr int32_t kGroup = TemplateObject::kActGroupEntry;

struct Codes {
    uint8_t state;       // a state of the request protocol
    uint8_t otherState;  // another one
    uint8_t act;
    uint8_t group;  // the act's group
};

// Asks a type 1 machine for the codes by index. The group is derived from the act, so a lookup by
// act can be expected to reach an entry stored for the group.
Codes RequestCodes() {
    WfFSM machine(1, 0x80);
    Codes c{};
    c.state = machine.GetStateId(1);
    c.otherState = machine.GetStateId(2);
    c.act = machine.GetActId(2);
    c.group = machine.GetGroupOfAct(c.act);
    return c;
}

TEST(TemplateObjectTest, ValuesSetResetAndUnset) {
    // The arguments are text, scope owner, scope state, code, kind and then values 1 to 3. Value 0
    // is not passed: it follows from the text and is 1 because there is one. A 2 means unset, so
    // value 1 starts out unset here.
    TemplateObject entry(VString("Name"), 1, 7, 9, kGroup, 2, 0, 1);
    EXPECT_EQ(entry.GetValue(0), 1);
    EXPECT_TRUE(entry.IsValueUnset(1));
    EXPECT_TRUE(entry.IsValueUnset(4));  // outside 0..3 counts as unset

    // The 5 is reduced to 1. With 1 as third argument the value becomes unset, 2, even though the
    // second argument is 1.
    entry.SetFlagValue(1, 5, 0);
    EXPECT_EQ(entry.GetValue(1), 1);
    entry.SetFlagValue(2, 1, 1);
    EXPECT_EQ(entry.GetValue(2), 2);
    entry.ResetValue(2, 0);  // an unset value becomes 0 ...
    EXPECT_EQ(entry.GetValue(2), 0);
    entry.ResetValue(3, 0);  // ... a set one stays
    EXPECT_EQ(entry.GetValue(3), 1);
    // Value 0 stands for the text, so unsetting it clears the text too. An empty text set
    // afterwards leaves it at 2, since an empty name counts as none.
    entry.ResetValue(0, 1);
    EXPECT_TRUE(entry.GetText().IsEmpty());
    EXPECT_EQ(entry.GetValue(0), 2);
    entry.SetText(VString(""));
    EXPECT_EQ(entry.GetValue(0), 2);
}

// Owner 0xFFFF and code 0x81 both have their top bit set; read as signed numbers of the same width
// they would come back as -1 and -127.
TEST(TemplateObjectTest, RecordRoundTripReadsUnsignedAndLowBytes) {
    TemplateObject entry(VString("Renamed"), 0xFFFF, 0, 0x81, kGroup, 1, 2, 0);
    StorageSeq seq;
    entry.Store(&seq);
    TemplateObject back;
    back.SetScope(1, 5);
    back.Load(&seq);
    EXPECT_EQ(back.GetScopeOwner(), 0xFFFF);
    EXPECT_EQ(back.GetScopeState(), 0);
    EXPECT_EQ(back.GetCode(), 0x81);
    EXPECT_EQ(back.GetText().Str(), "Renamed");
    EXPECT_EQ(back.GetValue(0), 1);
    EXPECT_EQ(back.GetValue(1), 1);
    EXPECT_EQ(back.GetValue(2), 2);
    EXPECT_EQ(back.GetValue(3), 0);

    // A code stored wider than a byte keeps its low byte.
    StorageSeq wide;
    wide.PutShort(0x1234, TemplateObject::kTagCode);
    TemplateObject low;
    low.Load(&wide);
    EXPECT_EQ(low.GetCode(), 0x34);
    EXPECT_EQ(low.GetKind(), kGroup);  // absent tags leave their fields
}

class WfTemplateLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        c = RequestCodes();
        derived.SetBaseTemplate(&base);
    }
    Codes c;
    WfTemplate base;
    WfTemplate derived;
};

// The mode says how far a search may go: 0 takes the entry bound to exactly the asked state, 1
// goes on to this template's general entry, stored for state 0, and 2 goes on to the base as well.
// The where argument reports which step gave the answer.
TEST_F(WfTemplateLookupTest, EveryModeAndWhere) {
    base.SetEntryText(VString("Base name"), c.group, kGroup, 0);
    derived.SetEntryText(VString("General name"), c.group, kGroup, 0);
    derived.SetEntryText(VString("In state"), c.group, kGroup, c.state);

    // In the last row state 0 is asked for directly, so the general entry is itself the exact
    // match and the result is kFoundExact, not kFoundGeneral.
    struct Case {
        uint8_t scopeState;
        int32_t mode;
        const char* text;  // null: none
        int32_t where;
    } cases[] = {
        {c.state, 0, "In state", WfTemplate::kFoundExact},
        {c.otherState, 0, nullptr, WfTemplate::kNotFound},
        {c.otherState, 1, "General name", WfTemplate::kFoundGeneral},
        {c.otherState, 2, "General name", WfTemplate::kFoundGeneral},
        {0, 0, "General name", WfTemplate::kFoundExact},
    };
    for (const Case& k : cases) {
        int32_t where = -1;
        const VString* text = derived.GetEntryText(c.group, kGroup, k.scopeState, k.mode, where);
        SCOPED_TRACE(testing::Message() << "state " << int(k.scopeState) << " mode " << k.mode);
        EXPECT_EQ(where, k.where);
        if (k.text == nullptr) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->Str(), k.text);
        }
    }

    // Without the general entry only mode 2 goes on to the base.
    derived.RemoveScopeEntries(0, 0xFFFF);
    derived.SetEntryText(VString("In state"), c.group, kGroup, c.state);
    int32_t where = -1;
    // In derived, otherState now has neither a bound nor a general entry, so mode 1 ends here
    // while mode 2 reaches the base's general entry.
    EXPECT_EQ(derived.GetEntryText(c.group, kGroup, c.otherState, 1, where), nullptr);
    EXPECT_EQ(where, WfTemplate::kNotFound);
    const VString* text = derived.GetEntryText(c.group, kGroup, c.otherState, 2, where);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Str(), "Base name");
    EXPECT_EQ(where, WfTemplate::kFoundInBase);
    // The state-bound name still hides everything else for its state.
    EXPECT_EQ(derived.GetActGroupText(c.group, c.state)->Str(), "In state");
}

// A lookup is decided value by value, not entry by entry: an entry that leaves the asked value
// unset does not end the search. For one and the same act group the text therefore comes from
// derived and value 3 from the base.
TEST_F(WfTemplateLookupTest, UnsetValuesPassThroughToTheBase) {
    base.SetEntryValue(1, 1, c.state, kState, 0);
    base.SetEntryValue(3, 1, c.group, kGroup, 0);
    // This template's entry has a text but leaves value 3 unset.
    derived.SetEntryText(VString("Renamed"), c.group, kGroup, 0);

    int32_t where = -1;
    EXPECT_EQ(derived.GetEntryValue(3, c.group, kGroup, 0, 2, where), 1);
    EXPECT_EQ(where, WfTemplate::kFoundInBase);
    EXPECT_TRUE(derived.IsStateFlagSet(1, c.state));
    EXPECT_TRUE(derived.IsActFlagSetInState(3, c.act, c.otherState));
    EXPECT_EQ(derived.GetActTextInState(c.act, c.otherState)->Str(), "Renamed");
    // Mode 0 stops at the unset value and returns 0. The 0 alone does not tell a missing value
    // from one set to 0; where does.
    EXPECT_EQ(derived.GetEntryValue(3, c.group, kGroup, 0, 0, where), 0);
    EXPECT_EQ(where, WfTemplate::kNotFound);

    // Setting the value here wins over the base.
    derived.SetEntryValue(3, 0, c.group, kGroup, 0);
    // A stored 0 counts as set, so it hides the base's 1.
    EXPECT_FALSE(derived.IsActGroupFlagSet(3, c.group, 0));
    EXPECT_EQ(derived.GetEntries().GetCount(), 1);  // the same exact entry
}

// The two templates now point at each other and hold no entries, so nothing stops a mode 2 search
// early. It must still return; the second part expects the same of a template that is its own
// base.
TEST_F(WfTemplateLookupTest, BaseChainLeadingBackIntoItselfEnds) {
    base.SetBaseTemplate(&derived);
    int32_t where = -1;
    EXPECT_EQ(derived.GetEntryText(c.group, kGroup, 0, 2, where), nullptr);
    EXPECT_EQ(where, WfTemplate::kNotFound);
    derived.SetBaseTemplate(&derived);
    EXPECT_EQ(derived.GetEntryValue(1, c.state, kState, 0, 2, where), 0);
}

// A template knows its base in two ways: SetType changes the base number at once (0 for type 1, 1
// for type 2), while the pointer stays as it was until BindToProcess runs again. Code that changes
// the type has to bind again before it relies on the base.
TEST(WfTemplateTest, TypeChangeRebindsTheBase) {
    WfTemplate request;
    WfTemplate offer;
    offer.SetType(2);
    offer.SetNumber(1);
    TemplateProcessDouble process;
    process.request = &request;
    process.offer = &offer;

    WfTemplate own(&process);
    EXPECT_EQ(own.GetNumber(), 3);
    EXPECT_EQ(process.counter, 3);
    own.BindToProcess(&process);
    EXPECT_EQ(own.GetBaseTemplate(), &request);

    own.SetType(2);
    EXPECT_EQ(own.GetBaseNumber(), 1);
    EXPECT_EQ(own.GetStateMachine().GetType(), 2);
    EXPECT_EQ(own.GetBaseTemplate(), &request);  // until the next binding
    own.BindToProcess(&process);
    EXPECT_EQ(own.GetBaseTemplate(), &offer);
    own.SetType(1);
    EXPECT_EQ(own.GetBaseNumber(), 0);

    // A number that names no template leaves no base.
    own.SetBaseTemplate(nullptr);
    StorageSeq seq;
    seq.PutShort(2, WfTemplate::kTagForceStyle);
    seq.PutShort(77, WfTemplate::kTagBaseNumber);
    own.Load(&seq);
    own.BindToProcess(&process);
    EXPECT_EQ(own.GetBaseTemplate(), nullptr);
}

TEST(WfTemplateTest, RecordRoundTrip) {
    Codes c = RequestCodes();
    TemplateProcessDouble process;
    WfTemplate original(&process);
    original.SetName(VString("Quick approval"));
    original.SetType(2);
    original.SetForceStyle(1);
    original.SetStyle(1);
    original.SetIconIndex(0);
    original.SetIconFile(VString("approve.bmp"));
    WfFSM offerMachine(2, 0x80);
    uint8_t offerState = offerMachine.GetStateId(1);
    original.SetEntryText(VString("Waiting"), offerState, kState, 0);
    original.SetEntryValue(1, 1, offerState, kState, 0);
    (void)c;

    StorageSeq seq;
    original.Store(&seq);
    ASSERT_EQ(process.addedIconFiles.size(), 1u);
    EXPECT_EQ(process.addedIconFiles[0], "approve.bmp");
    // The summary for object-file readers names the renamed state.
    StorageSeq* summary = seq.GetSeq(WfTemplate::kTagSummary);
    ASSERT_NE(summary, nullptr);
    EXPECT_GE(summary->GetCount(), 1);

    WfTemplate back;
    back.Load(&seq);
    EXPECT_EQ(back.GetName().Str(), "Quick approval");
    EXPECT_EQ(back.GetType(), 2);
    EXPECT_EQ(back.GetProtocol(), 0x80);
    EXPECT_EQ(back.GetNumber(), original.GetNumber());
    EXPECT_EQ(back.GetBaseNumber(), 1);
    EXPECT_EQ(back.GetForceStyle(), 1);
    EXPECT_EQ(back.GetStyle(), 1);
    EXPECT_EQ(back.GetIconIndex(), 0);
    EXPECT_EQ(back.GetIconFile().Str(), "approve.bmp");
    EXPECT_EQ(back.GetStateMachine().GetType(), 2);
    EXPECT_TRUE(back.GetStateMachine().Equals(original.GetStateMachine()));
    ASSERT_EQ(back.GetEntries().GetCount(), 1);
    EXPECT_EQ(back.GetStateText(offerState)->Str(), "Waiting");
    EXPECT_TRUE(back.IsStateFlagSet(1, offerState));

    WfTemplate copy(back);
    EXPECT_EQ(copy.GetEntries().GetCount(), 1);
    EXPECT_NE(copy.GetEntries().At(0), back.GetEntries().At(0));
    EXPECT_EQ(copy.GetStateText(offerState)->Str(), "Waiting");
}

TEST(WfTemplateTest, OldRecordIsConverted) {
    // Old records hold an index into the protocol's lists, not a code, so this machine turns the
    // same indexes into the expected codes. It is made with 0x80 although the loaded template ends
    // up with 0x40; the codes compared here agree for both.
    WfFSM machine(1, 0x80);
    StorageSeq seq;
    seq.PutString(VString("Old"), WfTemplate::kTagName);
    seq.PutShort(0, WfTemplate::kTagType);  // stored one less: a request
    // Each call adds one more record under the same tag, so the order of the calls is the order of
    // the converted entries. Kind 0 is an act, turned into its group, and kind 1 is a state.
    auto addOld = [&seq](const char* text, int16_t index, int16_t kind, int16_t disabled) {
        StorageSeq* record = seq.NewSequence();
        record->PutString(VString(text), ActStateCustName::kTagText);
        record->PutShort(index, ActStateCustName::kTagIndex);
        record->PutShort(kind, ActStateCustName::kTagKind);
        record->PutShort(disabled, ActStateCustName::kTagDisabled);
        seq.PutSeq(record, WfTemplate::kTagOldName);
    };
    addOld("Ask again", 3, 0, 1);
    addOld("", 4, 0, 0);  // neither text nor flag: skipped
    addOld("", 5, 0, 0);
    addOld("Pending", 2, 1, 0);
    addOld("", 6, 0, 1);

    WfTemplate loaded;
    {
        LoadVersionScope version(0x200);
        loaded.Load(&seq);
    }
    EXPECT_EQ(loaded.GetType(), 1);
    EXPECT_EQ(loaded.GetProtocol(), 0x40);
    EXPECT_EQ(loaded.GetStateMachine().GetProtocol(), 0x40);
    EXPECT_EQ(loaded.GetForceStyle(), 2);
    ASSERT_EQ(loaded.GetEntries().GetCount(), 3);

    auto* act = loaded.GetEntries().At(0);
    EXPECT_EQ(act->GetKind(), kGroup);
    EXPECT_EQ(act->GetCode(), machine.GetGroupOfAct(machine.GetActId(3)));
    EXPECT_EQ(act->GetScopeOwner(), 0xFFFF);
    EXPECT_EQ(act->GetText().Str(), "Ask again");
    EXPECT_EQ(act->GetValue(0), 1);
    EXPECT_EQ(act->GetValue(2), 1);
    EXPECT_EQ(act->GetValue(3), 1);

    auto* state = loaded.GetEntries().At(1);
    EXPECT_EQ(state->GetKind(), kState);
    EXPECT_EQ(state->GetCode(), machine.GetStateId(2));
    EXPECT_EQ(state->GetText().Str(), "Pending");
    // The old disabled mark was 0, yet value 3 is left unset, 2, and not 0. A mode 2 lookup can
    // thus still take it from the base.
    EXPECT_EQ(state->GetValue(3), 2);

    auto* flagOnly = loaded.GetEntries().At(2);
    EXPECT_EQ(flagOnly->GetValue(0), 2);  // no text
    EXPECT_EQ(flagOnly->GetValue(3), 1);
}

TEST(WfTemplateTest, RecordWithoutMachineSwitchesEveryOptionOn) {
    StorageSeq seq;
    seq.PutShort(1, WfTemplate::kTagForceStyle);
    seq.PutShort(1, WfTemplate::kTagType);
    WfTemplate loaded;
    loaded.Load(&seq);
    WfFSM& machine = loaded.GetStateMachine();
    uint16_t count = 0;
    OptionList options = machine.GetOptions(count);
    ASSERT_GT(count, 0);
    for (uint16_t i = 0; i < count; ++i) EXPECT_NE(machine.IsOptionSet(options[i]), 0) << i;

    // With the machine's record the stored options hold: none here.
    StorageSeq withMachine;
    withMachine.PutShort(1, WfTemplate::kTagForceStyle);
    WfTemplate fresh;
    withMachine.PutObject(&fresh.GetStateMachine(), WfTemplate::kTagMachine);
    WfTemplate again;
    again.Load(&withMachine);
    for (uint16_t i = 0; i < count; ++i)
        EXPECT_EQ(again.GetStateMachine().IsOptionSet(options[i]), 0) << i;
}

TEST(WfTemplateTest, IconFallsBackToBuiltInOne) {
    VBitMap one(20, 16, false);
    VBitMap two(30, 24, false);
    TemplateProcessDouble process;  // no icon folder, no stored copies
    process.builtIn[1] = &one;
    process.builtIn[2] = &two;

    WfTemplate plain(&process);  // icon index 2 by default
    EXPECT_EQ(plain.GetIcon(), &two);
    // The icon measures 10 more than its bitmap each way: 30 by 24 gives 40 by 34, and the 20 wide
    // bitmap further down gives 30.
    EXPECT_EQ(plain.GetIconWidth(), 40);
    EXPECT_EQ(plain.GetIconHeight(), 34);
    EXPECT_EQ(process.loads, 0);

    // Without a process there is no program to ask.
    WfTemplate alone;
    EXPECT_EQ(alone.GetIcon(), nullptr);

    WfTemplate own(&process);
    // Index 0 with a file name asks for a file of the template's own. The single load attempt
    // fails, and GetIcon then changes the template itself: index 1, no file name, and built-in
    // bitmap 1 as the icon.
    own.SetIconIndex(0);
    own.SetIconFile(VString("missing.bmp"));
    EXPECT_EQ(own.GetIcon(), &one);
    EXPECT_EQ(process.loads, 1);
    EXPECT_EQ(own.GetIconIndex(), 1);
    EXPECT_TRUE(own.GetIconFile().IsEmpty());
    EXPECT_EQ(own.GetIconWidth(), 30);
    EXPECT_EQ(own.GetIcon(), &one);  // cached
    EXPECT_EQ(process.loads, 1);
}

TEST(WfTemplateTest, IconFileThatWouldLeaveTheFolderIsNotTaken) {
    // The names cover both separators, a subfolder without dots, a drive letter without a
    // separator, and the two dots alone. Load does not fail on them; it leaves the icon file
    // empty.
    for (const char* name : {"..\\..\\secret.bmp", "../x.bmp", "sub/x.bmp", "C:x.bmp", ".."}) {
        StorageSeq seq;
        seq.PutShort(1, WfTemplate::kTagForceStyle);
        seq.PutString(VString(name), WfTemplate::kTagIconFile);
        WfTemplate loaded;
        loaded.Load(&seq);
        EXPECT_TRUE(loaded.GetIconFile().IsEmpty()) << name;
    }
    StorageSeq plain;
    plain.PutShort(1, WfTemplate::kTagForceStyle);
    plain.PutString(VString("icon 3.bmp"), WfTemplate::kTagIconFile);
    WfTemplate loaded;
    loaded.Load(&plain);
    EXPECT_EQ(loaded.GetIconFile().Str(), "icon 3.bmp");
}

// The rows give these rules: equal codes yield 0 whatever the conflict mark says; a new code of 0
// or a conflict yields 2; of the remaining changes, qualifier 0xFFFF yields 3 and qualifier 0
// yields 1. So 5 to 6 gives 1, 3 or 2 depending on the other two arguments.
TEST(WfTranslationTest, Handling) {
    struct Case {
        uint8_t oldCode, newCode;
        int32_t qualifier, conflict, handling;
    } cases[] = {
        {5, 5, 0, 0, 0},      {5, 5, 0xFFFF, 1, 0}, {5, 6, 0, 0, 1},
        {5, 6, 0xFFFF, 0, 3}, {5, 0, 0, 0, 2},      {5, 6, 0, 1, 2},
    };
    for (const Case& k : cases) {
        WfTranslation entry(nullptr, 1, k.oldCode, k.qualifier, k.newCode, k.conflict, nullptr,
                            nullptr, 0);
        EXPECT_EQ(entry.GetHandling(), k.handling)
            << int(k.oldCode) << "->" << int(k.newCode) << " q " << k.qualifier;
    }
    WfTranslation a(nullptr, 2, 4, 7, 9, 0, nullptr, nullptr, 0);
    WfTranslation b(nullptr, 2, 4, 7, 9, 0, &a, nullptr, 1);  // element and list differ
    WfTranslation c(nullptr, 3, 4, 7, 9, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(a.IsSame(&b));
    EXPECT_FALSE(a.IsSame(&c));
}

// Beside the entries, Store writes a nested digest: for a state with something to tell its code,
// name and automatic mark, and below that the acts disabled or renamed in that state. Entries are
// kept by act group, but the digest holds the code of the act itself.
TEST(WfTemplateTest, SummaryForObjectFileReaders) {
    WfTemplate t;
    WfFSM& machine = t.GetStateMachine();
    uint16_t stateCount = 0;
    CodeList states = machine.GetStates(stateCount);
    // A state with at least one act.
    uint8_t state = 0;
    uint16_t actCount = 0;
    CodeList acts;
    // The test on actCount ends the loop after the first state that has acts, so state, acts and
    // actCount all stem from the same round.
    for (uint16_t i = 0; i < stateCount && actCount == 0; ++i) {
        acts = machine.GetActsOfState(states[i], actCount);
        state = states[i];
    }
    ASSERT_GT(actCount, 0);
    uint8_t act = acts[0];
    uint8_t group = machine.GetGroupOfAct(act);
    t.SetEntryText(VString("Waiting"), state, kState, 0);
    t.SetEntryValue(1, 1, state, kState, 0);
    t.SetEntryValue(3, 1, group, kGroup, state);
    t.SetEntryText(VString("Chase"), group, kGroup, state);

    StorageSeq seq;
    t.Store(&seq);
    StorageSeq* summary = seq.GetSeq(WfTemplate::kTagSummary);
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->GetCount(), 1);  // the other states hold only their code
    StorageSeq* entry = summary->GetSeq(WfTemplate::kTagSummaryState);
    ASSERT_NE(entry, nullptr);
    int16_t value = 0;
    // The variables value and name are reused from check to check, so the returned 1 is what shows
    // that the content is not left over.
    EXPECT_EQ(entry->GetShort(value, WfTemplate::kTagSummaryCode), 1);
    EXPECT_EQ(value, state);
    VString name;
    EXPECT_EQ(entry->GetString(name, WfTemplate::kTagSummaryName), 1);
    EXPECT_EQ(name.Str(), "Waiting");
    EXPECT_EQ(entry->GetShort(value, WfTemplate::kTagSummaryAutomatic), 1);
    EXPECT_EQ(value, 1);
    StorageSeq* actPart = entry->GetSeq(WfTemplate::kTagSummaryActs);
    ASSERT_NE(actPart, nullptr);
    StorageSeq* disabled = actPart->GetSeq(WfTemplate::kTagSummaryDisabled);
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(disabled->GetShort(value, WfTemplate::kTagSummaryAct), 1);
    EXPECT_EQ(value, act);
    StorageSeq* named = actPart->GetSeq(WfTemplate::kTagSummaryActName);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetString(name, WfTemplate::kTagSummaryActText), 1);
    EXPECT_EQ(name.Str(), "Chase");

    // Loading ignores the summary.
    WfTemplate back;
    back.Load(&seq);
    // Four setter calls made two entries, because text and values for the same code, kind and
    // state share one.
    EXPECT_EQ(back.GetEntries().GetCount(), 2);

    WfTemplate plain;
    StorageSeq nothing;
    plain.Store(&nothing);
    EXPECT_EQ(nothing.GetSeq(WfTemplate::kTagSummary), nullptr);
}

}  // namespace
