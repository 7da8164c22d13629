// Free text and labels: their sizes and styles, their records, and the
// spaces a label's name gets when it is read.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MODEL/WfFreeText.h"
#include "MODEL/WfLabel.h"
#include "SourceProcessDouble.h"
#include "tests/support/StoreHelpers.h"

namespace {

using Items = std::vector<std::pair<int32_t, int16_t>>;

// A label record as this system writes it, with the name and width given.
std::unique_ptr<StorageSeq> LabelRecord(const char* name, int16_t width) {
    // Owner 12 and placement 0 differ from a new label's 0 and 1, so finding them after a load
    // shows that they came from the record. The local sequence ends here; the caller gets the one
    // that ThroughBytes returns.
    WfLabel label(name, WfComponent::kGroupLabel);
    label.SetWidth(width);
    label.SetOwnerId(12);
    label.SetAutoPlaced(0);
    StorageSeq seq;
    label.Store(&seq);
    return ThroughBytes(seq);
}

TEST(WfFreeTextTest, SizesAndStylesOfNewText) {
    WfFreeText fromTool("Note", WfComponent::kFreeText);
    EXPECT_EQ(fromTool.GetType(), 3);
    // Text made with a name and a kind starts at 80 by 80, whereas the constructor without
    // arguments, used ahead of a load, gives a width of 120.
    EXPECT_EQ(fromTool.GetWidth(), 80);
    EXPECT_EQ(fromTool.GetHeight(), 80);
    EXPECT_EQ(fromTool.GetAlignment(), WfFreeText::kLeft);
    EXPECT_EQ(fromTool.GetWordWrap(), 1);
    EXPECT_EQ(fromTool.GetBorder(), 0);

    WfFreeText unloaded;
    EXPECT_EQ(unloaded.GetType(), WfComponent::kUnloaded);
    EXPECT_EQ(unloaded.GetName().Str(), "Undefined");
    EXPECT_EQ(unloaded.GetWidth(), 120);
    EXPECT_EQ(unloaded.GetHeight(), 80);

    // A label differs from free text in two defaults: it does not wrap and it is centred. The
    // constructor without arguments has to set both as well, which the empty label below checks.
    WfLabel label("Title", WfComponent::kGroupLabel);
    EXPECT_EQ(label.GetBorder(), 0);
    EXPECT_EQ(label.GetWordWrap(), 0);
    EXPECT_EQ(label.GetAlignment(), WfFreeText::kCentered);
    EXPECT_EQ(label.GetAutoPlaced(), 1);
    EXPECT_EQ(label.GetOwnerId(), 0);
    WfLabel empty;
    EXPECT_EQ(empty.GetAlignment(), WfFreeText::kCentered);
    EXPECT_EQ(empty.GetWordWrap(), 0);
}

TEST(WfFreeTextTest, RecordRoundTrip) {
    WfFreeText text("Remember the\r\ninvoice", WfComponent::kFreeText);
    // A negative width has to come back as it was stored, so the field is read as a signed value
    // and not limited to a range.
    text.SetWidth(-5);
    text.SetHeight(300);
    text.SetBorder(1);
    text.SetAlignment(WfFreeText::kRight);
    text.SetWordWrap(0);
    StorageSeq seq;
    text.Store(&seq);
    EXPECT_EQ(seq.GetId(), 1025);
    const int32_t count = seq.GetCount();
    // The five items are counted from the end, so whatever is written ahead of them does not
    // matter here. The assertion keeps the first index from going below zero.
    ASSERT_GE(count, 5);
    Items tail;
    for (int32_t i = count - 5; i < count; ++i)
        tail.emplace_back(seq.ItemAt(i)->GetTag(), seq.ItemAt(i)->GetType());
    // The comparison covers the order of the tags and the item type, not just their presence.
    EXPECT_EQ(tail, (Items{{3405, SeqItem::kShort},
                           {3410, SeqItem::kShort},
                           {3445, SeqItem::kShort},
                           {3450, SeqItem::kShort},
                           {3455, SeqItem::kShort}}));

    WfFreeText loaded;
    loaded.Load(ThroughBytes(seq).get());
    EXPECT_EQ(loaded.GetType(), 3);
    EXPECT_EQ(loaded.GetName().Str(), "Remember the\r\ninvoice");
    EXPECT_EQ(loaded.GetWidth(), -5);
    EXPECT_EQ(loaded.GetHeight(), 300);
    EXPECT_EQ(loaded.GetBorder(), 1);
    EXPECT_EQ(loaded.GetAlignment(), WfFreeText::kRight);
    EXPECT_EQ(loaded.GetWordWrap(), 0);

    // Absent tags keep what the constructor gave.
    StorageSeq bare;
    WfFreeText kept("x", WfComponent::kFreeText);
    kept.Load(&bare);
    // The 80 and the wrap flag come from the constructor with a name. Had loading reset them to
    // the other constructor's values, the width would be 120.
    EXPECT_EQ(kept.GetWidth(), 80);
    EXPECT_EQ(kept.GetWordWrap(), 1);
}

TEST(WfLabelTest, LoadingPadsTheNameAndWidensOnlyWhenItAddsASpace) {
    struct Case {
        const char* stored;
        const char* loaded;
        int16_t width;
    };
    // The width grows by 10 once, however many spaces are added: "Title" gains two and goes from
    // 100 to 110, not 120. A single space already counts as both the leading and the trailing one,
    // and an empty name gets none, so neither is widened.
    const Case cases[] = {
        {"Title", " Title ", 110},
        {" Title", " Title ", 110},
        {"Title ", " Title ", 110},
        {" Title ", " Title ", 100},
        {" ", " ", 100},
        {"", "", 100},
    };
    for (const Case& c : cases) {
        auto record = LabelRecord(c.stored, 100);
        WfLabel label;
        label.Load(record.get());
        EXPECT_EQ(label.GetName().Str(), c.loaded) << '"' << c.stored << '"';
        EXPECT_EQ(label.GetWidth(), c.width) << '"' << c.stored << '"';
        EXPECT_EQ(label.GetOwnerId(), 12);
        EXPECT_EQ(label.GetAutoPlaced(), 0);
        EXPECT_EQ(label.GetType(), WfComponent::kGroupLabel);
    }
    // An empty name still shows the kind's default name, without storing it.
    auto record = LabelRecord("", 100);
    WfLabel label;
    label.Load(record.get());
    EXPECT_STREQ(label.GetDisplayText(1), "Text");
}

TEST(WfLabelTest, SavingAndReadingAgainKeepsTheLabelsWidth) {
    auto record = LabelRecord("Origin", 60);
    WfLabel first;
    first.Load(record.get());
    // One widening: 60 + 10.
    ASSERT_EQ(first.GetWidth(), 70);
    StorageSeq seq;
    first.Store(&seq);
    EXPECT_EQ(seq.GetId(), 1030);
    WfLabel second;
    second.Load(ThroughBytes(seq).get());
    EXPECT_EQ(second.GetName().Str(), " Origin ");
    // The stored name already has both spaces, so the second load adds neither a space nor width.
    // Otherwise a label would grow by 10 with each save and load.
    EXPECT_EQ(second.GetWidth(), 70);
}

TEST(WfLabelTest, AbsentOwnerAndPlacementTags) {
    WfFreeText text("Caption", WfComponent::kComponentLabel);
    StorageSeq seq;
    text.Store(&seq);  // a free-text record: no 3550, no 3560
    WfLabel label;
    // Both values are set to the opposite of the defaults first. Unlike the sizes of free text,
    // which an absent tag leaves alone, owner and placement go back to 0 and 1.
    label.SetOwnerId(4);
    label.SetAutoPlaced(0);
    label.Load(&seq);
    EXPECT_EQ(label.GetOwnerId(), 0);
    EXPECT_EQ(label.GetAutoPlaced(), 1);
}

}  // namespace
