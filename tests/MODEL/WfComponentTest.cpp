// The component base: default names, the record and its defaults, and the
// hand-over of error records.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/LinkError.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "tests/support/StoreHelpers.h"

namespace {

// The out string starts as "junk", so an empty result shows that GetDisplayName cleared it rather
// than left it untouched. Its return code is passed on only when the caller supplies a pointer.
std::string DisplayName(WfComponent& c, int32_t withDefault, int32_t* answer = nullptr) {
    VString out("junk");
    int32_t a = c.GetDisplayName(out, withDefault);
    if (answer) *answer = a;
    return out.Str();
}

// A return of 0 means the default name for the type was filled in; 1 means the component's own
// name was used, even if it is empty. So an unnamed type 1 gives "Link" and 0 when defaults are
// wanted, but "" and 1 when they are not.
TEST(WfComponent, DefaultDisplayNamesByKind) {
    // Unlisted codes must fall back to "Text" too, which is why 77 and -1 sit beside the regular
    // ones.
    const std::vector<std::pair<int32_t, const char*>> kinds = {
        {0, "Workflow"},
        {1, "Link"},
        {2, "Conditional Link"},
        {3, "Text"},
        {6, "Process Component"},
        {8, "Process Component"},
        {9, "Text"},
        {10, "Text"},
        {11, "Rendezvous"},
        {12, "Splitter"},
        {13, "Text"},
        {14, "Text"},
        {15, "Text"},
        {9999, "Text"},
        {4, "Text"},
        {77, "Text"},
        {-1, "Text"},
    };
    for (auto [type, name] : kinds) {
        WfComponent c("", type);
        int32_t answer = -5;
        EXPECT_EQ(DisplayName(c, 1, &answer), name) << "type " << type;
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(DisplayName(c, 0, &answer), "") << "type " << type;
        EXPECT_EQ(answer, 1);
        EXPECT_STREQ(c.GetDisplayText(1), name);
    }
    WfComponent named("Order entry", 0);
    int32_t answer = 0;
    EXPECT_EQ(DisplayName(named, 1, &answer), "Order entry");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(named.GetNameLength(), 11);

    // A null name is accepted and becomes an empty one, whereas the default constructor below sets
    // the name "Undefined" and type 9999.
    WfComponent none(nullptr, 2);
    EXPECT_TRUE(none.GetName().IsEmpty());
    WfComponent unloaded;
    EXPECT_EQ(unloaded.GetType(), 9999);
    EXPECT_EQ(unloaded.GetName().Str(), "Undefined");
    EXPECT_EQ(unloaded.GetShown(), -1);
    EXPECT_EQ(unloaded.GetId(), 0);
}

TEST(WfComponent, RecordHoldsEveryTagInOrder) {
    WfComponent c("Name", 12);
    c.SetId(0xFFFE);
    c.SetPosition(-300, 2000);
    c.SetGroupId(7);
    c.SetHiddenDepth(2);
    c.SetShown(0);
    c.SetFont("Arial", 12, 1, 0, 1, 0);
    StorageSeq seq;
    seq.SetId(1040);
    c.Store(&seq);
    EXPECT_EQ(seq.GetId(), 1040);  // the component leaves the sequence id alone
    // Each pair is a tag and its storage type. The comparison goes by index, so moving a tag in
    // Store fails here even if its value is right.
    const std::vector<std::pair<int32_t, int16_t>> expected = {
        {3200, SeqItem::kShort}, {3205, SeqItem::kShort}, {3210, SeqItem::kString},
        {3215, SeqItem::kShort}, {3216, SeqItem::kShort}, {3217, SeqItem::kShort},
        {3218, SeqItem::kShort}, {3219, SeqItem::kShort}, {3415, SeqItem::kString},
        {3420, SeqItem::kShort}, {3425, SeqItem::kShort}, {3430, SeqItem::kShort},
        {3435, SeqItem::kShort}, {3440, SeqItem::kShort},
    };
    // Must stop the test on a mismatch, because the loop runs to the sequence's count and would
    // index past the end of expected if Store wrote extra items.
    ASSERT_EQ(seq.GetCount(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < seq.GetCount(); ++i) {
        EXPECT_EQ(seq.ItemAt(i)->GetTag(), expected[i].first) << i;
        EXPECT_EQ(seq.ItemAt(i)->GetType(), expected[i].second) << i;
    }
}

TEST(WfComponent, StoreThenLoadReproducesEveryField) {
    struct Case {
        int32_t type;
        int16_t shown;
    };
    for (Case k : {Case{9999, -1}, Case{0, 1}, Case{13, 0}}) {
        // The literal is split because a hex escape takes in every hex digit after it: unsplit,
        // "\xDC" would swallow the "be" of "ber", and "\xDF" the final "e".
        WfComponent c(
            "\xDC"
            "ber Gr\xF6\xDF"
            "e",
            k.type);  // Windows-1252 bytes
        // The id and the group id are stored as shorts but must come back unsigned. With sign
        // extension, 40000 would load as -25536 and the group id 65535 as -1. The coordinates need
        // the opposite treatment, so they use both ends of the signed range.
        c.SetId(40000);
        c.SetPosition(-32768, 32767);
        c.SetGroupId(65535);
        c.SetHiddenDepth(3);
        c.SetShown(k.shown);
        c.SetFont("Times New Roman", 9, 1, 1, 0, 1);
        StorageSeq seq;
        c.Store(&seq);
        StorageSeq read;
        // Loading from a second sequence, filled by ThroughBytes, keeps the check from leaning on
        // the items Store created.
        ThroughBytes(seq, read);

        WfComponent back;
        back.Load(&read);
        EXPECT_EQ(back.GetType(), k.type);
        EXPECT_EQ(back.GetId(), 40000);
        EXPECT_EQ(back.GetName().Str(), c.GetName().Str());
        EXPECT_EQ(back.GetX(), -32768);
        EXPECT_EQ(back.GetY(), 32767);
        EXPECT_EQ(back.GetGroupId(), 65535);
        EXPECT_TRUE(back.IsGrouped());
        EXPECT_EQ(back.GetHiddenDepth(), 3);
        EXPECT_TRUE(back.IsHidden());
        EXPECT_EQ(back.GetShown(), k.shown);
        EXPECT_EQ(back.GetFontFace().Str(), "Times New Roman");
        EXPECT_EQ(back.GetFontSize(), 9);
        EXPECT_EQ(back.GetBold(), 1);
        EXPECT_EQ(back.GetItalic(), 1);
        EXPECT_EQ(back.GetUnderline(), 0);
        EXPECT_EQ(back.GetStrikeOut(), 1);
    }
}

// Load treats missing tags in two ways. Id, type, name, position, font face and font size keep
// their current values, while group, hidden depth and the font style flags fall back to 0. Every
// one of these is set to something nonzero or nonempty first, so that keeping and resetting can be
// told apart.
TEST(WfComponent, AbsentTagsGiveTheirDefaults) {
    WfComponent c("Kept", 3);
    c.SetId(5);
    c.SetPosition(10, 20);
    c.SetGroupId(9);
    c.SetHiddenDepth(4);
    c.SetFont("Face", 14, 1, 1, 1, 1);

    StorageSeq seq;
    // The value comes first and the tag second. This is the record's only item, so every field but
    // bold takes the absent-tag path.
    seq.PutShort(-1, 3425);  // bold is sign-extended
    c.Load(&seq);
    EXPECT_EQ(c.GetId(), 5);
    EXPECT_EQ(c.GetType(), 3);
    EXPECT_EQ(c.GetName().Str(), "Kept");
    EXPECT_EQ(c.GetX(), 10);
    EXPECT_EQ(c.GetY(), 20);
    EXPECT_EQ(c.GetGroupId(), 0);  // ungrouped
    EXPECT_FALSE(c.IsGrouped());
    EXPECT_EQ(c.GetHiddenDepth(), 0);  // visible
    EXPECT_FALSE(c.IsHidden());
    EXPECT_EQ(c.GetShown(), -1);  // as constructed
    EXPECT_EQ(c.GetFontFace().Str(), "Face");
    EXPECT_EQ(c.GetFontSize(), 14);
    EXPECT_EQ(c.GetBold(), -1);
    EXPECT_EQ(c.GetItalic(), 0);
    EXPECT_EQ(c.GetUnderline(), 0);
    EXPECT_EQ(c.GetStrikeOut(), 0);

    // The type code travels in 16 bits and comes back sign-extended.
    StorageSeq typed;
    // Unlike the id, a type of -2 must not turn into 65534.
    typed.PutShort(-2, 3205);
    c.Load(&typed);
    EXPECT_EQ(c.GetType(), -2);
}

TEST(WfComponent, MarksAndBaseAnswers) {
    WfComponent c("x", 1);
    c.Hide();
    EXPECT_EQ(c.GetShown(), 0);
    c.Show();
    EXPECT_EQ(c.GetShown(), 1);
    // SetShown returns the value it was given, and -1 is kept as a third state beside 0 and 1.
    EXPECT_EQ(c.SetShown(-1), -1);
    EXPECT_EQ(c.GetFilterMark(), 0);
    c.SetFilterMark();
    EXPECT_EQ(c.GetFilterMark(), 1);
    c.ClearFilterMark();
    EXPECT_EQ(c.GetFilterMark(), 0);
    c.SetWidth(50);
    EXPECT_EQ(c.GetWidth(), 0);  // a plain component has no size
    EXPECT_EQ(c.CanDelete(), 1);
    EXPECT_EQ(c.IsException(), 0);
    EXPECT_EQ(c.Check(0, 1), 0);
    EXPECT_EQ(c.EmitProcedures(), 1);
    VLocation p;
    c.SetPosition(3, -4);
    c.GetPosition(p);
    EXPECT_EQ(p.GetX(), 3);
    EXPECT_EQ(p.GetY(), -4);
}

TEST(WfComponent, ErrorsGoToTheOwningProcess) {
    // Declared before the component so that it is destroyed after it, which keeps the component's
    // process pointer valid for its whole life.
    WfBusProcess process(nullptr, nullptr);
    WfComponent c("w", 0);
    EXPECT_EQ(c.SetProcess(&process), &process);
    // The error list does not exist until the first record arrives, so callers must test for null
    // before counting.
    EXPECT_EQ(process.GetErrors(), nullptr);
    // AddError takes ownership, so the test never deletes the record; the pointer is kept only to
    // check that the same object, not a copy, reaches the process.
    auto* error = new LinkError(26, &c, 1, 0);
    c.AddError(error);
    ASSERT_NE(process.GetErrors(), nullptr);
    ASSERT_EQ(process.GetErrors()->GetCount(), 1);
    EXPECT_EQ(process.GetErrors()->At(0), error);

    // Without a process nobody could keep the record; it must not leak
    // (the sanitizer build reports a leak otherwise).
    WfComponent orphan("o", 0);
    orphan.AddError(new LinkError(26, &orphan, 1, 0));
    // Clearing returns the list to null, the same state as before the first error, rather than
    // leaving an empty list.
    process.ClearErrors();
    EXPECT_EQ(process.GetErrors(), nullptr);
}

}  // namespace
