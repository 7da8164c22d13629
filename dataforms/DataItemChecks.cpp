/*
 * Checks and cuts the text of data items: names, fifteen-character dates, text matches and
 * comma-separated lists. The functions keep no state and work on the text given; results come back
 * as values or through reference arguments, which stay unchanged when nothing is found. Trimmed is
 * the shared base of the list functions, and FindListEntry yields the offsets that CutListEntry
 * takes.
 */
#include "dataforms/DataItemChecks.h"

#include <cctype>
#include <cstring>

#include "foundation/TextCase.h"

namespace dataitem {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsWordChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int TwoDigits(std::string_view text, size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Reads hour, minute and second from positions 8 to 13. The caller must have checked the length
// and the digits first, as IsValidDate does.
bool ValidTime(std::string_view value) {
    return TwoDigits(value, 8) <= 23 && TwoDigits(value, 10) <= 59 && TwoDigits(value, 12) <= 59;
}

}  // namespace

std::string Trimmed(std::string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

int32_t CheckNameText(std::string_view name) {
    if (name.empty()) return kNameEmpty;
    if (name.size() > kNameLimit) return kNameTooLong;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return kNameIllegal;
    for (size_t i = 1; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '_') return kNameIllegal;
    }
    return 0;
}

bool IsValidDate(std::string_view value) {
    if (value.size() != 15) return false;
    for (size_t i = 0; i < 14; ++i)
        if (value[i] < '0' || value[i] > '9') return false;
    switch (value[14]) {
        case 'N':
            return value.substr(0, 14) == "00000000000000";
        case 'O':
            return ValidTime(value);
        case 'A': {
            const int year = TwoDigits(value, 0) * 100 + TwoDigits(value, 2);
            const int month = TwoDigits(value, 4);
            const int day = TwoDigits(value, 6);
            if (year < 1922 || year > 2058 || month < 1 || month > 12 || day < 1 || day > 31)
                return false;
            if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return false;
            // Dividing by 4 is enough for leap years here: between 1922 and 2058 the one century
            // year is 2000, which is a leap year.
            if (month == 2 && (day > 29 || (day == 29 && year % 4 != 0))) return false;
            return ValidTime(value);
        }
        default:
            return false;
    }
}

bool MatchText(std::string_view text, std::string_view find, bool matchCase, bool wholeWord,
               bool stepOver, int32_t& selStart, int32_t& selEnd) {
    if (find.empty() || selStart < 0) return false;
    // With "aaa", the find text "aa" and the selection 0 to 2, stepping over starts at 1 and finds
    // 1 to 3. Without it the same match at 0 would be found again.
    size_t pos = static_cast<size_t>(selStart);
    // Texts are single-byte here: the step is one character.
    if (selStart != selEnd && stepOver) ++pos;
    if (pos + find.size() > text.size()) return false;
    for (size_t at = pos; at + find.size() <= text.size(); ++at) {
        const std::string_view slice = text.substr(at, find.size());
        const bool equal = matchCase ? slice == find : EqualNoCase(slice, find);
        if (!equal) continue;
        if (wholeWord) {
            const size_t end = at + find.size();
            if (end < text.size() && IsWordChar(static_cast<unsigned char>(text[end]))) continue;
            if (at > 0 && IsWordChar(static_cast<unsigned char>(text[at - 1]))) continue;
        }
        selStart = static_cast<int32_t>(at);
        selEnd = static_cast<int32_t>(at + find.size());
        return true;
    }
    return false;
}

std::string CutListEntry(std::string_view list, size_t start, size_t end) {
    std::string before(list.substr(0, start));
    std::string after(list.substr(end));
    // In "Ann, Bob, Cid", cutting 0 to 3 leaves nothing before it, so the text after the next
    // comma remains: "Bob, Cid". Cutting 4 to 8 drops the comma before it instead and gives "Ann,
    // Cid".
    if (Trimmed(before).empty()) {
        const size_t comma = after.find(',');
        after = comma == std::string::npos ? std::string() : after.substr(comma + 1);
        return Trimmed(after);
    }
    const size_t comma = before.rfind(',');
    before = comma == std::string::npos ? std::string() : before.substr(0, comma);
    return Trimmed(before + after);
}

bool FindListEntry(std::string_view list, std::string_view name, size_t& start, size_t& end) {
    const std::string wanted = Trimmed(name);
    size_t from = 0;
    // The "<=" gives an empty list, or the text after a trailing comma, its turn as one empty
    // entry. The last step sets from to size + 1, which ends the loop.
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string_view::npos) comma = list.size();
        if (EqualNoCase(Trimmed(list.substr(from, comma - from)), wanted)) {
            start = from;
            end = comma;
            return true;
        }
        from = comma + 1;
    }
    return false;
}

}  // namespace dataitem
