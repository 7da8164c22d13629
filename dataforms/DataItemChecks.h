#pragma once
// The text rules of data items, apart from the view that shows them: names,
// numeric and date values, the word "Anyone" in a role access list, and the
// forward text match of the data view's find (which the role check shares).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dataitem {

// Message ids of the checks.
constexpr int32_t kNameIllegal = 7200;
constexpr int32_t kNameTooLong = 7201;
constexpr int32_t kDateInvalid = 7202;
constexpr int32_t kNumericInvalid = 7203;
constexpr int32_t kNumericTooLong = 7204;
constexpr int32_t kNameDuplicate = 7206;
constexpr int32_t kRoleRepeated = 7208;
constexpr int32_t kNameEmpty = 7209;
constexpr int32_t kNameIsComponent = 7210;
constexpr int32_t kNameIsRole = 7211;

constexpr size_t kNameLimit = 30;
constexpr size_t kNumericLimit = 40;
constexpr size_t kDateCellLimit = 15;
constexpr size_t kTextLimit = 254;

// The default value of a date: no date at all.
inline constexpr const char* kNoDate = "00000000000000N";

// Blanks and tabs cut from both ends.
std::string Trimmed(std::string_view text);

// The rules of a name on its own: 0 when it may name a data item, else the
// message id (empty, too long, a character that is neither a letter, a
// digit nor "_", or a first character that is not a letter). Letters and
// digits are those of the run-time library's current locale.
int32_t CheckNameText(std::string_view name);

// A value of fifteen characters: fourteen digits and the letter A (a date
// and time), O (a time of any day) or N (no date: all digits zero).
bool IsValidDate(std::string_view value);

// The find's text match, forward only, from the selection given. With a
// selection that is not empty and `stepOver`, the search starts one
// character after its start, so overlapping occurrences are found. Whole
// word: the characters on both sides must not be ASCII letters, digits or
// "_". Answers true with the match in selStart, selEnd.
bool MatchText(std::string_view text, std::string_view find, bool matchCase, bool wholeWord,
               bool stepOver, int32_t& selStart, int32_t& selEnd);

// Cuts one entry out of a comma-separated list: the text [start, end) and,
// when it stood first, everything up to and including the next comma;
// otherwise everything from the comma before it. The result is trimmed.
std::string CutListEntry(std::string_view list, size_t start, size_t end);

// The position of the entry of the list that equals the name (trimmed, case
// ignored as the role table compares), as [start, end) of its untrimmed
// text; false when no entry is that name.
bool FindListEntry(std::string_view list, std::string_view name, size_t& start, size_t& end);

}  // namespace dataitem
