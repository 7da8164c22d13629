// The rendezvous and splitter records and their script lists.

#include <gtest/gtest.h>

#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "foundation/StorageSeq.h"
#include "platform/RuntimeClass.h"

TEST(WfRendezvous, NewJoinsAllAndARecordWithoutTheModeJoinsAny) {
    WfRendezvous made("Join");
    EXPECT_EQ(made.GetTriggerMode(), WfRendezvous::kTriggerAll);
    EXPECT_EQ(made.GetType(), 11);
    EXPECT_EQ(made.GetWidth(), 28);
    EXPECT_EQ(made.GetHeight(), 28);

    StorageSeq seq;
    // The qualified call bypasses the rendezvous's own Store, so the record has no trigger mode.
    // Load must then settle on "any", although a newly made rendezvous has "all".
    made.WfAnchor::Store(&seq);  // an anchor record alone
    WfRendezvous loaded;
    loaded.Load(&seq);
    EXPECT_EQ(loaded.GetTriggerMode(), WfRendezvous::kTriggerAny);
}

TEST(WfRendezvous, RecordCarriesModeListsAndTheJoinedText) {
    WfRendezvous join("Join");
    // Differs from the mode a named rendezvous starts with, so the value read back at the end must
    // come from the record.
    join.SetTriggerMode(WfRendezvous::kTriggerAny);
    join.GetSysList(0)->SetScript(21, "Dep1");
    join.GetSysList(1)->SetScript(3, "Dep2");
    // There are two lists, 0 and 1; an index beyond them gives null.
    EXPECT_EQ(join.GetSysList(2), nullptr);
    EXPECT_EQ(join.GetSysListCount(), 2);
    EXPECT_EQ(join.GetSysListSize(0), 2);  // the two acts of the built-in machine
    StorageSeq plain;
    join.Store(&plain);
    EXPECT_EQ(plain.GetId(), 1035);
    // While both generated texts are empty their item is left out of the record, but the script
    // list is written regardless.
    EXPECT_EQ(plain.FindItem(WfRendezvous::kTagGeneratedText), nullptr);
    ASSERT_NE(plain.GetSeq(WfRendezvous::kTagFirstScripts), nullptr);

    join.GetFirstGeneratedText().Assign("Sub A\r\n");
    join.GetSecondGeneratedText().Assign("Sub B\r\n");
    StorageSeq seq;
    join.Store(&seq);
    VString joined;
    ASSERT_EQ(seq.GetString(joined, WfRendezvous::kTagGeneratedText), 1);
    // Both texts share one item, the first followed directly by the second, so the record does not
    // show where one ends.
    EXPECT_EQ(joined.Str(), "Sub A\r\nSub B\r\n");

    WfRendezvous back;
    // Set to the opposite mode first, to prove that Load overwrites it.
    back.SetTriggerMode(WfRendezvous::kTriggerAll);
    back.Load(&seq);
    EXPECT_EQ(back.GetTriggerMode(), WfRendezvous::kTriggerAny);
    EXPECT_EQ(back.GetName().Str(), "Join");
    // The lists travel for the readers of object files only.
    EXPECT_TRUE(back.GetFirstScripts().IsEmpty());
    EXPECT_EQ(back.TracksChildPaths(), 1);
    EXPECT_EQ(back.StopsDependencyWalk(), 1);
}

// List and code are ignored: a script set for list 1, code 40 is also the answer for list 0, code
// 21. Setting it for one act therefore replaces it for the others.
TEST(WfSplitter, OneScriptForEveryListAndCode) {
    WfSplitter split("Fork");
    EXPECT_EQ(split.GetType(), 12);
    EXPECT_EQ(split.GetWidth(), 28);
    split.SetSysScript(1, 40, "Sub Fork\r\nEnd Sub\r\n");
    EXPECT_EQ(split.GetSysScript(0, 21)->Str(), "Sub Fork\r\nEnd Sub\r\n");
    StorageSeq seq;
    split.Store(&seq);
    EXPECT_EQ(seq.GetId(), 1040);
    WfSplitter back;
    back.Load(&seq);
    EXPECT_EQ(back.GetScript().Str(), "Sub Fork\r\nEnd Sub\r\n");
    EXPECT_EQ(back.GetType(), 12);
}

TEST(WfNodeClasses, RendezvousSplitterAndGroupAreCreatedByClassName) {
    // Creation by name works only if each class is registered under exactly this name.
    for (const char* name : {"WfRendezvous", "WfSplitter", "WfGroup"}) {
        VObject* made = pf::CreateObject<VObject>(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->GetRuntimeClass()->ClassName(), name);
        EXPECT_TRUE(made->IsKindOf(QUARVIN_CLASS(WfAnchor)));
        // Ends the object through its own Free, not with delete.
        made->Free();
    }
}
