// The "ZtsSpecs" block: its layout, round trips and damaged blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "dataforms/FormsClipboard.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"

namespace {

// Checks that field specifications survive being turned into clipboard bytes and back, and that a
// damaged block is refused as a whole. Spec makes a small specification whose cells and code
// attribute can be recognised after reading. The first test opens the encoded bytes with
// StorageSeq to check the layout itself, then decodes them and compares. The second assembles
// faulty streams by hand with the same class and expects DecodeSpecs to give no specifications but
// a description of the problem.
std::unique_ptr<BDFieldAttrib> Spec(uint16_t defaultCell, uint16_t performerCell) {
    auto spec = std::make_unique<BDFieldAttrib>();
    spec->SetCell(0, defaultCell);
    spec->SetCell(2, performerCell);
    spec->SetCodeAttr(33, 1, 2, BDFieldAttrib::kMustFill);
    // The attribute and the mark that it is defined are stored separately; the round trip checks
    // the mark.
    spec->SetCodeDefined(33, 1, 2, 1);
    return spec;
}

}  // namespace

TEST(FormsClipboard, TheBlockHoldsOne1050RecordPerSpecInside8201) {
    auto a = Spec(fieldcell::Make(0, 0, 2, 0, 1), fieldcell::Make(0, 0, 1, 2, 1));
    auto b = Spec(fieldcell::Make(0, 0, 3, 0, 1), fieldcell::Make(0, 0, 0, 2, 0));
    const std::string bytes = formsclip::EncodeSpecs({a.get(), b.get()});
    ASSERT_FALSE(bytes.empty());
    StorageSeq root;
    // StorageSeq reports failure with a negative result, so 0 is a success.
    ASSERT_GE(
        root.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false), 0);
    StorageSeq* list = root.GetSeq(formsclip::kTagSpecs);
    ASSERT_NE(list, nullptr);
    VOrdCollect records;
    // The tag is written as a number here, so that a changed constant cannot alter the stored
    // format unnoticed.
    list->GetAll(records, 1050);
    EXPECT_EQ(records.GetCount(), 2);
    // The seed of the fuzz target is this block.
    std::ofstream("formsclip_seed.bin", std::ios::binary) << bytes;

    std::vector<std::unique_ptr<BDFieldAttrib>> read;
    std::string problem;
    ASSERT_TRUE(formsclip::DecodeSpecs(bytes, read, problem)) << problem;
    ASSERT_EQ(read.size(), 2u);
    for (int32_t scope = 0; scope < 4; ++scope) {
        EXPECT_EQ(read[0]->GetCell(scope), a->GetCell(scope)) << scope;
        EXPECT_EQ(read[1]->GetCell(scope), b->GetCell(scope)) << scope;
    }
    EXPECT_EQ(read[0]->GetCodeDefined(33, 1, 2), 1);
}

TEST(FormsClipboard, DamagedOrEmptyBlocks) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    StorageSeq empty;
    std::string noSpecs;
    // An empty sequence still makes a readable stream, which separates "no list inside" from "not
    // a stream".
    ASSERT_GE(empty.WriteBytes(noSpecs), 0);
    auto a = Spec(fieldcell::Make(0, 0, 2, 0, 1), 0);
    std::string cut = formsclip::EncodeSpecs({a.get()});
    cut.resize(cut.size() / 2);
    // A second record under a damaged tag, and a number under the record
    // tag: either would read one specification short.
    auto b = Spec(fieldcell::Make(0, 0, 2, 0, 1), 0);
    // Builds a list with one sound record followed by the doubtful one. With `number` set, a short
    // takes the second place under the genuine record tag and secondTag is not used.
    auto listOf = [&](int32_t secondTag, bool number) {
        StorageSeq root;
        StorageSeq* list = root.NewSequence();
        list->PutObject(a.get(), FieldAttrTable::kTagSpec);
        if (number)
            list->PutShort(1, FieldAttrTable::kTagSpec);
        else
            list->PutObject(b.get(), secondTag);
        root.PutSeq(list, formsclip::kTagSpecs);
        std::string bytes;
        EXPECT_GE(root.WriteBytes(bytes), 0);
        return bytes;
    };
    // Here the record is sound and only the tag of the list around it varies.
    auto listUnder = [&](int32_t listTag) {
        StorageSeq root;
        StorageSeq* list = root.NewSequence();
        list->PutObject(a.get(), FieldAttrTable::kTagSpec);
        root.PutSeq(list, listTag);
        std::string bytes;
        EXPECT_GE(root.WriteBytes(bytes), 0);
        return bytes;
    };
    const std::vector<Case> cases = {
        {"empty bytes", "", false},
        {"a record under a damaged tag", listOf(FieldAttrTable::kTagSpec | 0x01000000, false),
         false},
        {"a number under the record tag", listOf(0, true), false},
        {"two sound records", listOf(FieldAttrTable::kTagSpec, false), true},
        {"not a stream", std::string("\x07\x01garbage", 9), false},
        {"cut short", cut, false},
        // No block we write lacks the list: one under a damaged tag, or
        // none, would paste nothing without a word.
        {"a stream without 8201", noSpecs, false},
        {"the list under a damaged tag", listUnder(formsclip::kTagSpecs | 0x01000000), false},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<BDFieldAttrib>> read;
        std::string problem;
        EXPECT_EQ(formsclip::DecodeSpecs(c.bytes, read, problem), c.ok) << c.name;
        // A sound first record must not be handed over when the second is bad: the result is empty
        // on each failure, never a part of the block.
        EXPECT_EQ(read.empty(), !c.ok) << c.name;
        // The problem text goes with failure only, so a caller can show it without mixing it up
        // with a success.
        EXPECT_EQ(problem.empty(), c.ok) << c.name;
    }
}
