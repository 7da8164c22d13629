// The reserved words of the dialect.
#include <algorithm>

#include "krl/KrlInternal.h"

namespace krl {

namespace {

// The reserved words must come first and in ascending byte order, in lower case: ReservedWords
// takes them from the front and IsReservedWord searches them by halving.
const std::string_view kWordTexts[] = {
#define X(w) #w,
    KRL_RESERVED_WORDS
#undef X
    "rem",
    "true",
    "false",
};
// Ties the table to kWordCount, the bound WordText checks before it indexes.
static_assert(sizeof kWordTexts / sizeof kWordTexts[0] == kWordCount);
static_assert(kReservedWordCount == 208);

}  // namespace

std::string_view WordText(uint32_t n) {
    return n < kWordCount ? kWordTexts[n] : "";
}

const std::vector<std::string_view>& ReservedWords() {
    static const std::vector<std::string_view> words(kWordTexts, kWordTexts + kReservedWordCount);
    return words;
}

bool IsReservedWord(std::string_view name) {
    // The length limit also keeps the copy within lower; a 17-character name answers false without
    // a search.
    if (name.empty() || name.size() > 16) return false;
    char lower[16];
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    std::string_view key(lower, name.size());
    const auto& words = ReservedWords();
    return std::binary_search(words.begin(), words.end(), key);
}

}  // namespace krl
