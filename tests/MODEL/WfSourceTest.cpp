// Identity sources: what they resolve to, the texts they show, their
// validation against a process and their record.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MODEL/Participant.h"
#include "MODEL/WfSource.h"
#include "SourceProcessDouble.h"
#include "tests/support/StoreHelpers.h"

namespace {

using Items = std::vector<std::pair<int32_t, int16_t>>;

// Sets up a process double with two workflows (ids 2 and 3), an embedded process (id 4) and data
// items in the process and in one workflow. Identity items stand beside character and numeric
// ones, so validation has something to reject.
class WfSourceTest : public testing::Test {
protected:
    void SetUp() override {
        orders = process.AddWorkflow("Order Handling", "Wf2", 2);
        unnamed = process.AddWorkflow("", "Wf3", 3);
        clerk = process.AddData(orders->data, "Clerk", BoundData::kIdentity, 5);
        note = process.AddData(orders->data, "Note", BoundData::kCharacter, 6);
        boss = process.AddData(process.data, "Boss", BoundData::kIdentity, 8);
        budget = process.AddData(process.data, "Budget", BoundData::kNumeric, 9);
        billing = new doubles::Embedded("Billing", "PC4", 4);
        billing->properties.Add(new VString("Payer"));
        billing->properties.Add(new VString("Amount"));
        // The references run parallel to the properties: Payer at index 0 refers to Boss, and
        // Amount at index 1 refers to nothing.
        billing->refs = {boss, nullptr};
        process.components.Add(billing);
    }

    std::unique_ptr<WfSource> Source(int32_t kind, int32_t part, uint16_t component,
                                     uint16_t item) {
        auto source = std::make_unique<WfSource>();
        source->SetKind(kind);
        source->SetPart(part);
        source->SetComponentId(component);
        source->SetItemId(item);
        // Binding comes last because it checks the ids set above. Its result is ignored on
        // purpose, as several cases need a source that is bound but invalid.
        source->BindToProcess(&process);
        return source;
    }

    doubles::Process process;
    doubles::Workflow* orders = nullptr;
    doubles::Workflow* unnamed = nullptr;
    doubles::Embedded* billing = nullptr;
    BoundData* clerk = nullptr;
    BoundData* note = nullptr;
    BoundData* boss = nullptr;
    BoundData* budget = nullptr;
};

TEST_F(WfSourceTest, TextsByKindPartAndStyle) {
    struct Case {
        int32_t kind;
        int32_t part;
        uint16_t component;
        uint16_t item;
        const char* style0;
        const char* style1;
    };
    // Kind 1 looks in a workflow, 2 in the process itself and 3 in an embedded process. Style 0
    // starts with the component's short name and style 1 with its full name. For kind 3 the item
    // is a property index, not a data id: index 0 leads through Payer to Boss, hence
    // "Billing.Boss".
    const Case cases[] = {
        {1, 1, 2, 0, "Wf2.Customer", "Order Handling.Customer"},
        {1, 2, 2, 0, "Wf2.Performer", "Order Handling.Performer"},
        {1, 3, 2, 0, "Wf2.Observers", "Order Handling.Observers"},
        {1, 4, 2, 5, "Wf2.Clerk", "Order Handling.Clerk"},
        // A workflow without a name shows its kind's default name.
        {1, 2, 3, 0, "Wf3.Performer", "Workflow.Performer"},
        {2, 4, 0, 8, "Boss", "Boss"},
        {3, 4, 4, 0, "PC4.Boss", "Billing.Boss"},
        // Targets that are not there, or not of the right kind.
        {1, 4, 2, 77, "", ""},
        {1, 2, 4, 0, "", ""},
        {1, 2, 99, 0, "", ""},
        {2, 4, 0, 77, "", ""},
        {3, 4, 2, 0, "", ""},
        {3, 4, 4, 1, "", ""},  // the property refers to no data item
        {3, 4, 4, 2, "", ""},  // no such property
        {4, 4, 2, 0, "", ""},
        {1, 5, 2, 5, "", ""},
    };
    for (const Case& c : cases) {
        auto source = Source(c.kind, c.part, c.component, c.item);
        EXPECT_EQ(source->GetText(0).Str(), c.style0) << c.kind << '/' << c.part << '/' << c.item;
        EXPECT_EQ(source->GetText(1).Str(), c.style1) << c.kind << '/' << c.part << '/' << c.item;
        // Styles other than 0 and 1 are tried with 2, which gives an empty text even where the
        // target exists.
        EXPECT_EQ(source->GetText(2).Str(), "");
    }
    WfSource unbound;
    unbound.SetKind(WfSource::kOfProcess);
    unbound.SetPart(WfSource::kDataItem);
    unbound.SetItemId(8);
    EXPECT_EQ(unbound.GetText(0).Str(), "");
}

TEST_F(WfSourceTest, ResolveAnswersTheTargetAndItsOwner) {
    VObject* owner = nullptr;
    EXPECT_EQ(Source(1, 3, 2, 0)->Resolve(owner), orders->GetParticipant(3));
    EXPECT_EQ(owner, orders);
    EXPECT_EQ(Source(1, 4, 2, 5)->Resolve(owner), clerk);
    EXPECT_EQ(owner, orders);
    EXPECT_EQ(Source(2, 4, 0, 8)->Resolve(owner), boss);
    EXPECT_EQ(owner, static_cast<VObject*>(&process));
    // The property itself is the target, so index 1 resolves even though it refers to no data item
    // and its text is empty.
    EXPECT_EQ(Source(3, 4, 4, 1)->Resolve(owner), billing->properties.At(1));
    EXPECT_EQ(owner, billing);
    EXPECT_EQ(Source(2, 4, 0, 77)->Resolve(owner), nullptr);
    // The previous call left billing in owner, so null here shows that a failed lookup clears it.
    EXPECT_EQ(owner, nullptr);
    WfSource unbound;
    EXPECT_EQ(unbound.Resolve(owner), nullptr);
}

TEST_F(WfSourceTest, BindingValidatesWorkflowsAndIdentityItems) {
    struct Case {
        int32_t kind;
        int32_t part;
        uint16_t component;
        uint16_t item;
        bool valid;
    };
    // Only workflow and process sources are checked. An embedded source with item 9 passes
    // although there is no such property, and so does the unknown kind 5. Data items must exist
    // and be identities, which rules out Note and Budget.
    const Case cases[] = {
        {1, 1, 2, 0, true},   {1, 4, 2, 5, true},  {1, 4, 2, 6, false},  // Note is Character
        {1, 4, 2, 77, false}, {1, 1, 4, 0, false}, {1, 1, 99, 0, false},
        {2, 4, 0, 8, true},   {2, 4, 0, 9, false},  // Budget is Numeric
        {2, 4, 0, 77, false}, {3, 4, 4, 9, true},  {5, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        WfSource source;
        source.SetKind(c.kind);
        source.SetPart(c.part);
        source.SetComponentId(c.component);
        source.SetItemId(c.item);
        EXPECT_EQ(source.BindToProcess(&process), c.valid)
            << c.kind << '/' << c.part << '/' << c.component << '/' << c.item;
        // The process is kept even when validation fails, so the result has to be looked at; a set
        // process does not mean a valid source. Binding to null detaches and counts as valid.
        EXPECT_EQ(source.GetProcess(), &process);
        EXPECT_TRUE(source.BindToProcess(nullptr));
    }
}

TEST_F(WfSourceTest, RecordRoundTripAndCopy) {
    // The largest 16-bit id checks that the short item in the record comes back unsigned, as
    // 0xFFFF and not as -1.
    auto source = Source(1, 2, 2, 0xFFFF);
    // Called for its side effect: it leaves the style 1 text in the source, which Store then
    // writes.
    source->GetText(1);
    StorageSeq seq;
    source->Store(&seq);
    EXPECT_EQ(doubles::ItemsOf(seq), (Items{{8001, SeqItem::kString},
                                            {8002, SeqItem::kShort},
                                            {8003, SeqItem::kShort},
                                            {8004, SeqItem::kShort},
                                            {8005, SeqItem::kShort}}));
    WfSource loaded;
    loaded.SetKind(0x10000);  // the high bits stay: the record fills the low 16
    loaded.Load(ThroughBytes(seq).get());
    EXPECT_EQ(loaded.GetStoredText().Str(), "Order Handling.Performer");
    EXPECT_EQ(loaded.GetPart(), 2);
    // The record supplies 1 for the low half and the preset 0x10000 stays, giving 0x10001.
    EXPECT_EQ(loaded.GetKind(), 0x10001);
    EXPECT_EQ(loaded.GetComponentId(), 2);
    EXPECT_EQ(loaded.GetItemId(), 0xFFFF);
    // The process is not part of the record, so a loaded source has to be bound before it can
    // resolve anything.
    EXPECT_EQ(loaded.GetProcess(), nullptr);

    WfSource copy(source.get());
    // The source held the style 1 text, but the copy holds the style 0 text. Unlike a loaded
    // source, it also keeps the process.
    EXPECT_EQ(copy.GetStoredText().Str(), "Wf2.Performer");
    EXPECT_EQ(copy.GetProcess(), &process);
    EXPECT_EQ(copy.GetItemId(), 0xFFFF);
    // Copying from null is allowed and gives an empty source.
    WfSource none(nullptr);
    EXPECT_EQ(none.GetKind(), 0);
    EXPECT_TRUE(none.GetStoredText().IsEmpty());
}

}  // namespace
