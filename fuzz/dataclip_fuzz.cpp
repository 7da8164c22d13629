// The data view's clipboard block ("ZtsData", from any program): any bytes
// are read as one. A block that reads gives items of the four types within
// their cells' limits, and those items written again read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "MODEL/BoundData.h"
#include "dataforms/DataClipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<dataclip::ReadItem> items;
    std::string problem;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!dataclip::DecodeItems(bytes, items, problem)) {
        if (!items.empty() || problem.empty()) std::abort();
        return 0;
    }
    std::vector<const BoundData*> list;
    for (const dataclip::ReadItem& read : items) {
        const int32_t type = read.item->GetType();
        if (type < BoundData::kCharacter || type > BoundData::kIdentity) std::abort();
        if (read.item->GetName().GetLength() > 30) std::abort();
        list.push_back(read.item.get());
    }
    (void)dataclip::ItemsText(list);
    const std::string again = dataclip::EncodeItems(list);
    std::vector<dataclip::ReadItem> second;
    if (!dataclip::DecodeItems(again, second, problem) || second.size() != items.size()) std::abort();
    for (size_t i = 0; i < items.size(); ++i) {
        if (std::string_view(second[i].item->GetName().GetText()) !=
            std::string_view(items[i].item->GetName().GetText()))
            std::abort();
    }
    return 0;
}
