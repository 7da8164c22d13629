/*
 * Turns a list of field specifications into one block of bytes and back again. Both directions
 * nest the records under the same two tags, so they have to change together. Reading checks the
 * bytes in stages, and each refusal gives a message and leaves the result list empty.
 */
#include "dataforms/FormsClipboard.h"

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"

namespace formsclip {
std::string EncodeSpecs(const std::vector<BDFieldAttrib*>& specs) {
    StorageSeq root;
    StorageSeq* nested = root.NewSequence();
    for (BDFieldAttrib* spec : specs) nested->PutObject(spec, FieldAttrTable::kTagSpec);
    root.PutSeq(nested, kTagSpecs);
    std::string bytes;
    // A failed write gives an empty string, which DecodeSpecs refuses as unreadable, so a
    // half-written block is never handed on.
    if (root.WriteBytes(bytes) < 0) bytes.clear();
    return bytes;
}

bool DecodeSpecs(std::string_view bytes, std::vector<std::unique_ptr<BDFieldAttrib>>& specs,
                 std::string& problem) {
    specs.clear();
    problem.clear();
    StorageSeq root;
    if (bytes.empty() || root.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), 0, false) < 0) {
        problem = "The clipboard's field specifications are not readable.";
        return false;
    }
    if (root.GetSkippedItemCount() != 0) {
        problem = "The clipboard's field specifications are damaged.";
        return false;
    }
    // Pasted records are of this version: no conversion of old data.
    LoadVersionScope version(StorageSeq::kCurrentVersion);
    // Has to be in place before the first record is loaded: the loop below takes any count other
    // than zero as damage, even when Load itself reports success.
    UntakenItemsScope untaken;
    // The block is the list of specifications and nothing else: a list
    // under a damaged tag would read as none and paste nothing without a
    // word.
    StorageSeq* list = root.GetSeq(kTagSpecs);
    if (list == nullptr || !root.HoldsOnlySequencesUnder(kTagSpecs) ||
        !list->HoldsOnlySequencesUnder(FieldAttrTable::kTagSpec)) {
        problem = "The clipboard's field specifications are damaged.";
        return false;
    }
    VOrdCollect records;
    list->GetAll(records, FieldAttrTable::kTagSpec);
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        auto spec = std::make_unique<BDFieldAttrib>();
        // One bad record also drops those loaded before it, so the caller gets the whole block or
        // nothing.
        if (spec->Load(static_cast<StorageSeq*>(records.At(i))) < 0 || untaken.Count() != 0) {
            specs.clear();
            problem = "The clipboard's field specifications are damaged.";
            return false;
        }
        specs.push_back(std::move(spec));
    }
    return true;
}

}  // namespace formsclip
