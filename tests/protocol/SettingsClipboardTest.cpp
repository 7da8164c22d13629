// The "ZtsSettings" block: what the page writes reads back whole, and a
// block from elsewhere is read with the checks of a file, so that a damaged
// one gives nothing at all.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/TemplateObject.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "fsm/WfFSM.h"
#include "protocol/SettingsClipboard.h"

namespace {

using Tweak = std::function<void(StorageSeq& settings, StorageSeq& entry)>;

// Takes the item of the tag out of the sequence.
void Drop(StorageSeq& seq, int32_t tag) {
    while (SeqItem* item = seq.FindItem(tag)) seq.RemoveItem(item);
}
// The old item is dropped first, so the sequence ends up with a single item under the tag and a
// reader cannot find the earlier value.
void SetShort(StorageSeq& seq, int32_t tag, int32_t value) {
    Drop(seq, tag);
    seq.PutShort(value, tag);
}

// A block of one entry (Negotiation's act group Agree, scoped to state 34,
// named "Consent", disabled) from an offer machine, changed by the tweak.
std::string Block(const Tweak& tweak = {}) {
    StorageSeq root;
    // Filled and tweaked while still apart from the root; it is put under its tag only when
    // complete.
    StorageSeq* settings = root.NewSequence();
    TemplateObject entry(VString("Consent"), TemplateObject::kStateScope, 34, 132,
                         TemplateObject::kActGroupEntry, 2, 1, 1);
    settings->PutObject(&entry, settingsclip::kTagEntry);
    settings->PutShort(2, settingsclip::kTagType);
    settings->PutShort(0x80, settingsclip::kTagProtocol);
    WfFSM machine(2, 0x80);
    settings->PutObject(&machine, settingsclip::kTagMachine);
    // Runs before the bytes are written, so the stream itself stays well formed and just the
    // content is wrong. The second argument is the entry's own sequence, for changes inside the
    // entry.
    if (tweak) tweak(*settings, *settings->GetSeq(settingsclip::kTagEntry));
    root.PutSeq(settings, settingsclip::kTagSettings);
    std::string bytes;
    // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
    EXPECT_GT(root.WriteBytes(bytes), 0);
    return bytes;
}

TEST(SettingsClipboard, WhatIsWrittenReadsBackWhole) {
    // The last three arguments are values 1 to 3, so this entry has 1, 2 and 2. Together the two
    // entries cover both kinds and both scopes.
    TemplateObject state(VString("Talks"), TemplateObject::kGeneralScope, 0, 34,
                         TemplateObject::kStateEntry, 1, 2, 2);
    TemplateObject group(VString(""), TemplateObject::kStateScope, 34, 132,
                         TemplateObject::kActGroupEntry, 2, 1, 0);
    WfFSM machine(1, 0x80);
    const std::string bytes = settingsclip::Encode({&state, &group}, 1, 0x80, machine);
    settingsclip::Settings read;
    std::string problem;
    ASSERT_EQ(settingsclip::Decode(bytes, read, problem), 1) << problem;
    EXPECT_EQ(read.type, 1);
    EXPECT_EQ(read.protocol, 0x80);
    ASSERT_NE(read.machine, nullptr);
    // Compares the machine as a whole, so a part lost on the way fails without a check of its own.
    EXPECT_EQ(read.machine->Equals(machine), 1);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_STREQ(read.entries[0]->GetText().GetText(), "Talks");
    EXPECT_EQ(read.entries[0]->GetKind(), TemplateObject::kStateEntry);
    EXPECT_EQ(read.entries[0]->GetValue(1), 1);
    EXPECT_EQ(read.entries[1]->GetScopeOwner(), TemplateObject::kStateScope);
    EXPECT_EQ(read.entries[1]->GetScopeState(), 34);
    EXPECT_EQ(read.entries[1]->GetCode(), 132);
    EXPECT_EQ(read.entries[1]->GetValue(2), 1);
    // A stored 0 must come back as 0 and not as 2, the value that stands for "not set" in the name
    // check below.
    EXPECT_EQ(read.entries[1]->GetValue(3), 0);
    EXPECT_EQ(read.entries[1]->GetValue(0), 2) << "an empty name is not set";
}

TEST(SettingsClipboard, ABlockWithoutSettingsHasNothingToPaste) {
    StorageSeq root;
    // A sound stream with an item that is not a settings block. Decode tells three results apart:
    // 1 for settings read, 0 for none there, -1 for a damaged block, and only the last comes with
    // a problem text.
    root.PutShort(7, 4741);
    std::string bytes;
    ASSERT_GT(root.WriteBytes(bytes), 0);
    settingsclip::Settings read;
    std::string problem;
    EXPECT_EQ(settingsclip::Decode(bytes, read, problem), 0);
    EXPECT_TRUE(problem.empty());
    EXPECT_TRUE(read.entries.empty());
}

TEST(SettingsClipboard, ADamagedBlockReadsAsNothing) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string sound = Block();
    // Most rows spoil one thing in an otherwise sound block. The numbers beyond a byte are chosen
    // so that cutting them down would hide the damage: 0x134 would become 0x34, a code that is not
    // 0, and 300 would become 44.
    const Case cases[] = {
        {"no bytes", std::string()},
        {"not a stream", "ZtsSettings but not a stream of items"},
        {"cut short", sound.substr(0, sound.size() / 2)},
        {"type 3", Block([](StorageSeq& s, StorageSeq&) { SetShort(s, 4905, 3); })},
        {"no type", Block([](StorageSeq& s, StorageSeq&) { Drop(s, 4905); })},
        {"protocol as text", Block([](StorageSeq& s, StorageSeq&) {
             // The text says 128, which is 0x80, the right protocol; only the kind of item is
             // wrong, and that must be enough to refuse it.
             Drop(s, 4904);
             s.PutText("128", 4904);
         })},
        {"protocol beyond a byte",
         Block([](StorageSeq& s, StorageSeq&) { SetShort(s, 4904, 300); })},
        {"no state machine", Block([](StorageSeq& s, StorageSeq&) { Drop(s, 6100); })},
        {"state machine as a number", Block([](StorageSeq& s, StorageSeq&) {
             Drop(s, 6100);
             s.PutLong(1, 6100);
         })},
        {"an entry that is no record",
         Block([](StorageSeq& s, StorageSeq&) { s.PutShort(1, 8301); })},
        {"an entry under a damaged tag", Block([](StorageSeq& s, StorageSeq&) {
             // A complete entry whose only fault is a high bit in its tag. It must spoil the block
             // and not be passed over as an unknown item.
             TemplateObject other(VString("Refusal"), TemplateObject::kStateScope, 34, 133,
                                  TemplateObject::kActGroupEntry, 2, 1, 1);
             s.PutObject(&other, settingsclip::kTagEntry | 0x01000000);
         })},
        {"a number under another tag", Block([](StorageSeq& s, StorageSeq&) { s.PutShort(1, 4906); })},
        {"entry kind 2", Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8306, 2); })},
        {"entry code 0", Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8305, 0); })},
        {"entry code beyond a byte",
         Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8305, 0x134); })},
        {"entry without its code", Block([](StorageSeq&, StorageSeq& e) { Drop(e, 8305); })},
        {"state scope without a state",
         Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8312, 0); })},
        {"scope kind 7", Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8311, 7); })},
        {"general scope naming a state",
         Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8311, 0xFFFF); })},
        {"value 1 of 5", Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8307, 5); })},
        {"value 3 of 0xFFFF", Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8314, 0xFFFF); })},
        {"text state 0", Block([](StorageSeq&, StorageSeq& e) { SetShort(e, 8310, 0); })},
        {"name as a number", Block([](StorageSeq&, StorageSeq& e) {
             Drop(e, 8302);
             e.PutLong(5, 8302);
         })},
        {"name longer than a cell", Block([](StorageSeq&, StorageSeq& e) {
             // The short name has to go first, otherwise it would still be there to be found in
             // place of the long one.
             Drop(e, 8302);
             e.PutCString(std::string(200, 'n'), 8302);
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each row, so the empty results below cannot come from, or be hidden by, an
        // earlier row.
        settingsclip::Settings read;
        std::string problem;
        EXPECT_EQ(settingsclip::Decode(c.bytes, read, problem), -1);
        EXPECT_FALSE(problem.empty());
        // Nothing half read may be handed out: even when the damage comes after a good entry, both
        // entries and machine stay empty.
        EXPECT_TRUE(read.entries.empty());
        EXPECT_EQ(read.machine, nullptr);
    }
    // Shows that the refusals above come from the tweaks and not from the way Block builds its
    // bytes.
    settingsclip::Settings read;
    std::string problem;
    EXPECT_EQ(settingsclip::Decode(sound, read, problem), 1) << "the sound block reads";
}

}  // namespace
