// The component interface built from hand-made descriptors: members and
// their clamped types, bitmaps, script texts, the fallbacks of absent
// callbacks, and the records of interfaces, members and descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/StorageSeq.h"
#include "fsm/FuncDesc.h"
#include "fsm/MolFSM.h"
#include "fsm/MolInterface.h"
#include "platform/Dib.h"
#include "platform/Prompt.h"
#include "tests/support/StoreHelpers.h"

namespace {

// A 2 x 1 picture of 24 bits.
struct TinyDib {
    // A 40-byte header plus one row of pixels: 2 pixels of 3 bytes make 6, padded to a multiple of
    // 4, so 8. It must come before bitmap, whose initializer takes its size and address.
    uint8_t bytes[40 + 8] = {};
    MolBitmap bitmap{sizeof bytes, bytes};
    TinyDib() {
        // Header size, width, height, planes and bits per pixel, in that order. Writing just the
        // low byte of each little-endian field is enough because the array starts zeroed.
        bytes[0] = 40;
        bytes[4] = 2;
        bytes[8] = 1;
        bytes[12] = 1;
        bytes[14] = 24;
    }
};

// The callbacks are plain functions without a context argument, so what they record and what they
// should answer has to sit in globals. SetUp resets these before each test.
int g_getBitmapsCalls = 0;
int g_freeBitmapsCalls = 0;
MolBitmap* g_freedFirst = nullptr;
MolBitmap* g_freedSecond = nullptr;
TinyDib g_first;
int g_bitmapAnswer = 1;
bool g_firstOnly = false;

// Fills the handles even when the answer is 0, so that case shows that the return value, not the
// pointers, decides whether bitmaps are taken.
int32_t GetBitmaps(MolBitmap** first, MolBitmap** second) {
    ++g_getBitmapsCalls;
    *first = &g_first.bitmap;
    *second = g_firstOnly ? nullptr : &g_first.bitmap;
    return g_bitmapAnswer;
}
int32_t FreeBitmaps(MolBitmap* first, MolBitmap* second) {
    ++g_freeBitmapsCalls;
    g_freedFirst = first;
    g_freedSecond = second;
    return 0;
}
// The null second text checks that an absent text becomes an empty string.
int32_t ScriptTexts(const char** a, const char** b, const char** c, const char** d) {
    *a = "one";
    *b = nullptr;
    *c = "three";
    *d = "four";
    return 0;
}
int32_t Init(MolInst*) {
    return 0;
}
// Echoes its argument, so that a caller can see from the result that the value was passed through.
int32_t Edit(MolInst*, MolWindow, int32_t argument) {
    return argument;
}

// The second entry has a type out of range and the third a null name; they should be read as type
// 0 and an empty name, without the entry being dropped.
const MoleculeParamEntry kParams[] = {{"a", 1, 0}, {"b", 9, 0}, {nullptr, 5, 0}};
// Methods of types 1, 1, 2, 3, 7 and events of types 1, 2.
const MoleculeMethodEntry kMethods[] = {{"Start", 1, 0x10003, kParams},
                                        {"Restart", 1, 0, nullptr},
                                        {"Cancel", 2, 0, nullptr},
                                        {"Ping", 3, 0, nullptr},
                                        {"Odd", 7, 0, nullptr}};
// Moved gives a count of 1 over the three-entry table, so only the first parameter belongs to it.
const MoleculeMethodEntry kEvents[] = {{"Done", 1, 0, nullptr}, {"Moved", 2, 1, kParams}};
const MoleculePropertyEntry kProperties[] = {{"Amount", 3, 1, "how much"}, {"Who", 1, 0, nullptr}};

// The descriptor starts zeroed, so FreeBitmaps and GetScriptTexts stay null until a test sets
// them. The tables it points to are static and outlive each descriptor returned here.
MoleculeDescriptor MakeDescriptor() {
    MoleculeDescriptor d{};
    d.name = "Order";
    d.shortName = "Ord";
    d.tag = 42;
    d.title = "&Order\nPlaces an order\nOrder";
    d.text = "Edit\tCheck";
    d.majorVersion = 2;
    d.minorVersion = 5;
    d.propertyCount = 2;
    d.methodCount = 5;
    d.eventCount = 2;
    d.properties = kProperties;
    d.methods = kMethods;
    d.events = kEvents;
    d.GetBitmaps = GetBitmaps;
    d.InitInstance = Init;
    d.EditInstance = Edit;
    return d;
}

class MolInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_getBitmapsCalls = g_freeBitmapsCalls = 0;
        g_freedFirst = g_freedSecond = nullptr;
        g_bitmapAnswer = 1;
        g_firstOnly = false;
    }
    // Held by the fixture so that a test can change callbacks before calling Build. It outlives
    // the interfaces that the test body owns, which are destroyed when the body ends.
    MoleculeDescriptor m_descriptor = MakeDescriptor();
    // The caller owns the result; the tests put it straight into a unique_ptr. A non-null first is
    // passed as the ready-made bitmap.
    MolInterface* Build(const pf::Bitmap* first = nullptr) {
        return new MolInterface(&m_descriptor, "/opt/q/WFX/ORDER.WFX", nullptr, nullptr, nullptr,
                                nullptr, nullptr, first, nullptr, 0, nullptr);
    }
};

}  // namespace

TEST_F(MolInterfaceTest, MembersComeFromTheDescriptorWithTypesClamped) {
    // A library interface keeps its descriptor; this one is the test's, so
    // it is handed over with a library-less interface only for reading.
    m_descriptor.FreeBitmaps = nullptr;
    std::unique_ptr<MolInterface> mi(Build());
    EXPECT_EQ(mi->GetName().Str(), "Order");
    EXPECT_EQ(mi->GetShortName().Str(), "Ord");
    EXPECT_EQ(mi->GetTagValue(), 42);
    EXPECT_EQ(mi->GetMajorVersion(), 2);
    EXPECT_EQ(mi->GetMinorVersion(), 5);
    ASSERT_EQ(mi->GetPropertyCount(), 2);
    ASSERT_EQ(mi->GetMethodCount(), 5);
    ASSERT_EQ(mi->GetEventCount(), 2);
    // An index equal to the count, or a negative one, gives null instead of an entry.
    EXPECT_EQ(mi->GetEvent(2), nullptr);
    EXPECT_EQ(mi->GetMethod(-1), nullptr);
    EXPECT_EQ(mi->GetProperty(2), nullptr);

    EXPECT_EQ(mi->GetProperty(0)->GetType(), 3);
    EXPECT_EQ(mi->GetProperty(0)->GetAccess(), 1);
    EXPECT_EQ(mi->GetProperty(0)->GetText().Str(), "how much");
    EXPECT_EQ(mi->GetProperty(1)->GetText().Str(), "");

    MolMethod* start = mi->GetMethod(0);
    // Only the low 16 bits of the parameter count are used.
    ASSERT_EQ(start->GetParamCount(), 3);
    EXPECT_EQ(start->GetParam(1)->GetType(), 0);  // 9 is out of range
    EXPECT_EQ(start->GetParam(2)->GetName().Str(), "");
    EXPECT_EQ(start->GetParam(2)->GetType(), 5);
    EXPECT_EQ(start->GetParam(3), nullptr);
    EXPECT_EQ(mi->GetMethod(4)->GetType(), 0);  // 7
    // A type out of range becomes 0, not the nearest valid value: 6 gives 0, while 5 is accepted.
    mi->GetMethod(4)->SetType(6);
    EXPECT_EQ(mi->GetMethod(4)->GetType(), 0);
    mi->GetMethod(4)->SetType(5);
    EXPECT_EQ(mi->GetMethod(4)->GetType(), 5);

    // The machine's acts: 40, 41, 60, 80 for the methods, 100, 120 for the
    // events; the type-7 method has none.
    MolFSM* fsm = mi->GetFSM();
    ASSERT_NE(fsm, nullptr);
    // Four of the five methods and both events have a template, so 4 + 2 = 6 acts.
    EXPECT_EQ(fsm->GetActCount(), 6);
    EXPECT_EQ(fsm->FindAct("Restart", 3), 41);
    EXPECT_EQ(fsm->FindAct("Moved", 1), 120);
    EXPECT_EQ(fsm->FindAct("Odd", 1), 0);

    char buffer[4];
    // The size includes the terminator: "Order" is 5 + 1 = 6. CopyName cuts the text to fit and
    // counts the terminator too, so a buffer of 4 holds "Ord" and the answer is 4. With a size of
    // 0 nothing is copied.
    EXPECT_EQ(mi->GetNameSize(), 6);
    EXPECT_EQ(mi->CopyName(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Ord");
    EXPECT_EQ(mi->CopyName(buffer, 0), 0);
}

TEST_F(MolInterfaceTest, BitmapsAndScriptTexts) {
    // Both callbacks must be in place before Build, because the bitmaps and texts are fetched
    // while the interface is constructed.
    m_descriptor.FreeBitmaps = FreeBitmaps;
    m_descriptor.GetScriptTexts = ScriptTexts;
    {
        std::unique_ptr<MolInterface> mi(Build());
        EXPECT_EQ(g_getBitmapsCalls, 1);
        EXPECT_EQ(mi->GetBitmap().picture.Width(), 2);
        EXPECT_FALSE(mi->GetSecondBitmap().IsEmpty());
        EXPECT_EQ(mi->GetScriptText1().Str(), "one");
        EXPECT_EQ(mi->GetScriptText2().Str(), "");
        EXPECT_EQ(mi->GetScriptText3().Str(), "three");
        EXPECT_EQ(mi->GetScriptText4().Str(), "four");
    }
    // The library gets its handles back when the interface goes.
    EXPECT_EQ(g_freeBitmapsCalls, 1);
    EXPECT_EQ(g_freedFirst, &g_first.bitmap);
    // GetBitmaps gave the same handle twice, and both come back in a single call, even though they
    // are equal.
    EXPECT_EQ(g_freedSecond, &g_first.bitmap);

    // A bitmap given wins; the library is not asked.
    pf::Bitmap given(3, 3, false);
    {
        std::unique_ptr<MolInterface> mi(Build(&given));
        // Still 1 from the first interface, so this construction made no call of its own.
        EXPECT_EQ(g_getBitmapsCalls, 1);
        EXPECT_EQ(mi->GetBitmap().picture.Width(), 3);
        EXPECT_TRUE(mi->GetSecondBitmap().IsEmpty());
    }
    // The library's handles only go back: none were taken.
    EXPECT_EQ(g_freedFirst, nullptr);
    // Both globals held the handle from the first interface, so finding null shows that
    // FreeBitmaps was called again, this time with nothing to return.
    EXPECT_EQ(g_freedSecond, nullptr);

    // An answer of 0 gives no bitmaps; only a first handle gives one.
    g_bitmapAnswer = 0;
    // This interface and the next live until the end of the test, so their release is not part of
    // the checks.
    std::unique_ptr<MolInterface> none(Build());
    EXPECT_TRUE(none->GetBitmap().IsEmpty());
    EXPECT_TRUE(none->GetSecondBitmap().IsEmpty());
    g_bitmapAnswer = 1;
    // GetBitmaps now answers 1 with a null second handle, which must leave the second bitmap empty
    // without affecting the first.
    g_firstOnly = true;
    std::unique_ptr<MolInterface> first(Build());
    EXPECT_FALSE(first->GetBitmap().IsEmpty());
    EXPECT_TRUE(first->GetSecondBitmap().IsEmpty());
}

TEST_F(MolInterfaceTest, AbsentCallbacksFallBack) {
    std::unique_ptr<MolInterface> empty(new MolInterface());
    MolInst record{};
    MolBitmap marker{};
    // A marker distinct from the default picture, so that the check below proves the call replaced
    // the pointer. It is put back before CallInstanceAdded for the same reason.
    record.bitmap = &marker;
    EXPECT_EQ(empty->CallInitInstance(&record), 0);
    // The program's own picture, readable like any bitmap handed across.
    ASSERT_NE(MolInterface::DefaultInstanceBitmap(), nullptr);
    EXPECT_EQ(record.bitmap, MolInterface::DefaultInstanceBitmap());
    pf::Dib dib;
    // Reading the picture through its own size and pointer checks that the record is a complete
    // packed bitmap, not merely a non-null pointer.
    EXPECT_EQ(pf::ReadPackedDib(record.bitmap->dib, record.bitmap->size, dib), pf::DibError::kNone);
    EXPECT_EQ(dib.Width(), 32);
    record.bitmap = &marker;
    EXPECT_EQ(empty->CallInstanceAdded(&record), 0);
    EXPECT_EQ(record.bitmap, MolInterface::DefaultInstanceBitmap());
    EXPECT_EQ(empty->CallExitInstance(&record), 0);
    MolBlock* data = nullptr;
    MolBlock* extra = nullptr;
    // Without callbacks, saving and loading report failure, whereas the init, added and exit calls
    // above report 0.
    EXPECT_EQ(empty->CallSaveInstance(&record, 2, &data, &extra), MOL_RESULT_FAILED);
    EXPECT_EQ(empty->CallLoadInstance(&record, 2, nullptr), MOL_RESULT_FAILED);
    // Has to exist before the edit call, since it records the beep that the call makes. The
    // fallback gives one information beep and returns 1.
    pf::PromptScript script;
    EXPECT_EQ(empty->CallEditInstance(&record, nullptr, 0), 1);
    ASSERT_EQ(script.Beeps().size(), 1u);
    EXPECT_EQ(script.Beeps()[0], pf::kMbIconInformation);

    // A present callback gets exactly the arguments.
    std::unique_ptr<MolInterface> mi(Build());
    EXPECT_EQ(mi->CallEditInstance(&record, nullptr, 7), 7);
}

TEST_F(MolInterfaceTest, InterfaceRecordRoundTrip) {
    // Each text argument has a different value, so that two fields swapped in storing or loading
    // would show. The final 9 and "ICON.BMP" are the icon, which the record does not carry.
    std::unique_ptr<MolInterface> mi(new MolInterface(&m_descriptor, "/opt/q/WFX/ORDER.WIX",
                                                      nullptr, nullptr, "sample", "syntax", "model",
                                                      nullptr, nullptr, 9, "ICON.BMP"));
    StorageSeq seq;
    mi->Store(&seq);
    EXPECT_EQ(seq.GetId(), MolInterface::kSequenceId);
    // Through the stored bytes, as a map file carries it.
    StorageSeq read;
    // A fatal assertion inside a helper returns from the helper only; this wrapper ends the test
    // as well, so that Load never runs on a half-filled sequence.
    ASSERT_NO_FATAL_FAILURE(ThroughBytes(seq, read));

    MolInterface loaded;
    loaded.Load(&read);
    EXPECT_EQ(loaded.GetName().Str(), "Order");
    EXPECT_EQ(loaded.GetTitle().Str(), mi->GetTitle().Str());
    EXPECT_EQ(loaded.GetPath().Str(), "/opt/q/WFX/ORDER.WIX");
    EXPECT_EQ(loaded.GetShortName().Str(), "Ord");
    EXPECT_EQ(loaded.GetSample().Str(), "sample");
    EXPECT_EQ(loaded.GetSyntax().Str(), "syntax");
    EXPECT_EQ(loaded.GetModel().Str(), "model");
    EXPECT_EQ(loaded.GetMajorVersion(), 2);
    EXPECT_EQ(loaded.GetMinorVersion(), 5);
    // Not part of the record.
    EXPECT_EQ(loaded.GetText().Str(), "");
    int32_t kind = -1;
    // kind starts at -1 so that the 0 checked next must have been written by GetIcon.
    EXPECT_EQ(loaded.GetIcon(kind)->Str(), "");
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(loaded.GetBitmap().IsEmpty());
    EXPECT_EQ(loaded.GetDescriptor(), nullptr);

    ASSERT_EQ(loaded.GetPropertyCount(), 2);
    EXPECT_EQ(loaded.GetProperty(0)->GetName().Str(), "Amount");
    EXPECT_EQ(loaded.GetProperty(0)->GetText().Str(), "how much");
    EXPECT_EQ(loaded.GetProperty(0)->GetType(), 3);
    EXPECT_EQ(loaded.GetProperty(0)->GetAccess(), 1);
    ASSERT_EQ(loaded.GetMethodCount(), 5);
    ASSERT_EQ(loaded.GetEventCount(), 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(loaded.GetMethod(i)->GetName().Str(), mi->GetMethod(i)->GetName().Str());
        EXPECT_EQ(loaded.GetMethod(i)->GetType(), mi->GetMethod(i)->GetType());
        // Loaded members must belong to the new interface, not to the one they were stored from.
        EXPECT_EQ(loaded.GetMethod(i)->GetOwner(), &loaded);
    }
    ASSERT_EQ(loaded.GetMethod(0)->GetParamCount(), 3);
    EXPECT_EQ(loaded.GetMethod(0)->GetParam(2)->GetType(), 5);
    EXPECT_EQ(loaded.GetMethod(0)->GetParam(0)->GetName().Str(), "");  // names are not stored
    // The count comes from the stored records: Moved had one parameter, although the table behind
    // it has three entries.
    EXPECT_EQ(loaded.GetEvent(1)->GetParamCount(), 1);

    // The act codes stored with the members come from the interface's own
    // machine; an interface read back has none of its own.
    StorageSeq* methods = seq.GetSeq(5023);
    ASSERT_NE(methods, nullptr);
    VOrdCollect records;
    // Repeated records share one key, so GetAll gathers them in order; index 1 is the second
    // method, Restart, with act 41.
    methods->GetAll(records, 5008);
    ASSERT_EQ(records.GetCount(), 5);
    int16_t act = -1;
    static_cast<StorageSeq*>(records.At(1))->GetShort(act, 5083);
    EXPECT_EQ(act, 41);
    // Empties the collection so that it can be filled again from the second sequence.
    records.RemoveAll();
    EXPECT_EQ(loaded.GetFSM()->GetActCount(), 0);
    StorageSeq again;
    // Storing an interface that was read back writes the members again, but with act code 0, since
    // its machine has no acts to look up. The codes in the first record are therefore not carried
    // on to the second.
    loaded.Store(&again);
    again.GetSeq(5023)->GetAll(records, 5008);
    static_cast<StorageSeq*>(records.At(1))->GetShort(act, 5083);
    EXPECT_EQ(act, 0);
    records.RemoveAll();
}

TEST(FuncDescTest, RecordsRoundTrip) {
    // A sub without parameters or a return type: its record has no parameter list, and reading it
    // back must give a count of 0.
    FuncDesc sub;
    sub.name = "Notify";
    sub.library = "mail";
    sub.isSub = 1;
    StorageSeq subSeq;
    sub.Store(&subSeq);
    EXPECT_EQ(subSeq.GetId(), 5500);
    EXPECT_EQ(subSeq.GetSeq(5504), nullptr);  // no parameters, no list
    FuncDesc subBack;
    subBack.Load(&subSeq);
    EXPECT_EQ(subBack.isSub, 1);
    EXPECT_EQ(subBack.GetParamCount(), 0);
    EXPECT_EQ(subBack.library.Str(), "mail");

    FuncDesc function;
    function.name = "Total";
    function.alias = "total_v2";
    function.error = 1;
    function.AddParam(new ParamDesc("a", "Integer"));
    function.AddParam(new ParamDesc("b", "String"));
    // The return value is described by a parameter with an empty name. It is stored as a record of
    // its own under 5502, with the type inside it under 5482.
    ParamDesc returned("", "Long");
    function.SetReturn(returned);
    StorageSeq seq;
    function.Store(&seq);
    StorageSeq* ret = seq.GetSeq(5502);
    ASSERT_NE(ret, nullptr);
    VString type;
    ret->GetString(type, 5482);
    EXPECT_EQ(type.Str(), "Long");

    FuncDesc back;
    back.isSub = 1;  // an absent 5503 would make it 0; here it is present
    back.Load(&seq);
    EXPECT_EQ(back.isSub, 0);
    EXPECT_EQ(back.alias.Str(), "total_v2");
    EXPECT_EQ(back.error, 1);
    EXPECT_EQ(back.returnDesc.type.Str(), "Long");
    EXPECT_EQ(back.returnDesc.name.Str(), "");
    ASSERT_EQ(back.GetParamCount(), 2);
    EXPECT_EQ(back.GetParam(1)->name.Str(), "b");
    EXPECT_EQ(back.GetParam(1)->type.Str(), "String");

    StorageSeq empty;
    FuncDesc noSub;
    // Preset to 1 to show that loading an empty record overwrites the field with 0 instead of
    // leaving the old value.
    noSub.isSub = 1;
    noSub.Load(&empty);
    EXPECT_EQ(noSub.isSub, 0);

    // The negative value checks that the sign survives storing.
    PropDesc prop("first", "second", 7, -2);
    StorageSeq propSeq;
    prop.Store(&propSeq);
    EXPECT_EQ(propSeq.GetId(), 5601);
    PropDesc propBack;
    propBack.Load(&propSeq);
    EXPECT_EQ(propBack.firstText.Str(), "first");
    EXPECT_EQ(propBack.secondText.Str(), "second");
    EXPECT_EQ(propBack.firstValue, 7);
    EXPECT_EQ(propBack.secondValue, -2);
}

TEST(MolInterfaceRecordTest, DamagedRecordsLoadWhatIsThere) {
    // Plain values where lists and records belong are passed over.
    StorageSeq seq;
    seq.PutShort(3, 5022);  // no list
    // The list mixes a plain number and a real record under the same key 5008. Only the record may
    // become a method, so the count below is 1, not 2.
    StorageSeq* methods = seq.NewSequence();
    methods->PutShort(1, 5008);  // no record
    StorageSeq* method = methods->NewSequence();
    method->PutText("Go", 5014);
    // A text where the parameter list belongs; the method must still load, with no parameters.
    method->PutText("not a list", 5025);
    // 99 is out of range for a type and is read as 0, just as when a descriptor supplies such a
    // value.
    method->PutShort(99, 5013);
    methods->PutSeq(method, 5008);
    seq.PutSeq(methods, 5023);
    seq.PutText("text where a number belongs", 5001);

    MolInterface loaded;
    // The load still answers 1: entries of the wrong kind are skipped one by one and do not make
    // the whole record fail, so the method "Go" comes through.
    EXPECT_EQ(loaded.Load(&seq), 1);
    EXPECT_EQ(loaded.GetPropertyCount(), 0);
    ASSERT_EQ(loaded.GetMethodCount(), 1);
    EXPECT_EQ(loaded.GetMethod(0)->GetName().Str(), "Go");
    EXPECT_EQ(loaded.GetMethod(0)->GetType(), 0);
    EXPECT_EQ(loaded.GetMethod(0)->GetParamCount(), 0);
}
