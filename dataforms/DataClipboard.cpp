/*
 * Turns data items into clipboard content and back. EncodeItems puts each item's own record under
 * one list sequence, and ItemsText writes the same items as lines of text. DecodeItems reverses
 * the first form and gives up the whole block at the first thing that does not fit, so a caller
 * gets the full list or an empty one with a reason. Role names come back as plain strings beside
 * each item.
 */
#include "dataforms/DataClipboard.h"

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "dataforms/DataItemChecks.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VString.h"

namespace dataclip {
std::string TypeName(int32_t type) {
    switch (type) {
        case BoundData::kCharacter:
            return LoadedString(7107).GetText();
        case BoundData::kNumeric:
            return LoadedString(7108).GetText();
        case BoundData::kDate:
            return LoadedString(7109).GetText();
        case BoundData::kIdentity:
            return LoadedString(8401).GetText();
        default:
            return std::string();
    }
}

std::string EncodeItems(const std::vector<const BoundData*>& items) {
    StorageSeq root;
    StorageSeq* nested = root.NewSequence();
    for (const BoundData* item : items) {
        // The item stores itself; Store is not const only by its signature.
        nested->PutObject(const_cast<BoundData*>(item), BoundData::kTagItem);
    }
    root.PutSeq(nested, kTagItems);
    std::string bytes;
    // A failed write gives empty bytes, which DecodeItems refuses as not readable.
    if (root.WriteBytes(bytes) < 0) bytes.clear();
    return bytes;
}

std::string ItemsText(const std::vector<const BoundData*>& items) {
    std::string text;
    for (const BoundData* item : items) {
        text += item->GetName().GetText();
        text += '\t';
        text += TypeName(item->GetType());
        text += '\t';
        text += item->GetIndexed() ? "YES" : "NO";
        text += '\t';
        text += item->GetMultiple() ? "YES" : "NO";
        text += '\t';
        // An identity's value column shows its role names, since the data view keeps the initial
        // value of an identity empty.
        text += item->GetType() == BoundData::kIdentity
                    ? item->GetRoles().JoinNames()
                    : std::string(item->GetInitialValue().GetText());
        text += "\r\n";
    }
    return text;
}

bool DecodeItems(std::string_view bytes, std::vector<ReadItem>& items, std::string& problem) {
    items.clear();
    problem.clear();
    StorageSeq root;
    if (bytes.empty() || root.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), 0, false) < 0) {
        problem = "The clipboard's data items are not readable.";
        return false;
    }
    if (root.GetSkippedItemCount() != 0) {
        problem = "The clipboard's data items are damaged.";
        return false;
    }
    // Both scope objects have to live until the loop below ends: the items are loaded there, and
    // the untaken count is read there after each load.
    LoadVersionScope version(StorageSeq::kCurrentVersion);
    UntakenItemsScope untaken;
    // The block is the list of items and nothing else: a list under a
    // damaged tag would read as no items and paste nothing without a word.
    StorageSeq* list = root.GetSeq(kTagItems);
    if (list == nullptr || !root.HoldsOnlySequencesUnder(kTagItems) ||
        !list->HoldsOnlySequencesUnder(BoundData::kTagItem)) {
        problem = "The clipboard's data items are damaged.";
        return false;
    }
    VOrdCollect records;
    list->GetAll(records, BoundData::kTagItem);
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        auto* record = static_cast<StorageSeq*>(records.At(i));
        ReadItem read;
        read.item = std::make_unique<BoundData>();
        read.item->Load(record);
        const BoundData& item = *read.item;
        const int32_t type = item.GetType();
        // The limit follows the type: a numeric value of 40 characters passes and one of 41 is
        // refused. A type outside the four gets the text limit here and is refused by the range
        // test below.
        const size_t valueLimit = type == BoundData::kNumeric ? dataitem::kNumericLimit
                                  : type == BoundData::kDate  ? dataitem::kDateCellLimit
                                                              : dataitem::kTextLimit;
        if (type < BoundData::kCharacter || type > BoundData::kIdentity ||
            item.GetName().GetLength() > static_cast<int32_t>(dataitem::kNameLimit) ||
            item.GetInitialValue().GetLength() > static_cast<int32_t>(valueLimit)) {
            items.clear();
            problem = "The clipboard's data items are damaged.";
            return false;
        }
        // The count is read after each load, so the first record that leaves something untaken
        // ends the reading. Items already read are dropped too, so that half a block is not
        // pasted.
        if (untaken.Count() != 0) {
            items.clear();
            problem = "The clipboard's data items are damaged.";
            return false;
        }
        read.roleNames = item.GetStoredRoleNames();
        read.hasInitRole = item.HasStoredRoleName();
        read.initRoleName = item.GetStoredRoleName();
        items.push_back(std::move(read));
    }
    return true;
}

}  // namespace dataclip
