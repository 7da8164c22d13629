#pragma once
// Letter case of the model's texts, which are Windows-1252 bytes. The one
// place that folds case: every comparison "letter case aside" of names, keys
// and file names goes through here, so a name matches the same way in the
// role table, the recent-file list and the script texts.
//
// Two rules, chosen by the caller:
//   - Windows-1252 (the default): A-Z and the accented capitals of the code
//     page (À..Þ but the sign ×, and Š, Œ, Ž, Ÿ) fold to their small
//     letters, so "É" matches "é".
//   - ASCII: only A-Z fold. For words of a fixed vocabulary (keywords of the
//     script language, resource keys) that never hold accented letters.

#include <cstdint>
#include <string>
#include <string_view>

enum class CaseRule { kWindows1252, kAscii };

// The small letter of a byte (the byte itself when it has none).
char FoldCase(char c, CaseRule rule = CaseRule::kWindows1252);
// The capital letter of a byte (the byte itself when it has none).
char UpperCase(char c, CaseRule rule = CaseRule::kWindows1252);

std::string FoldCase(std::string_view text, CaseRule rule = CaseRule::kWindows1252);
std::string UpperCase(std::string_view text, CaseRule rule = CaseRule::kWindows1252);

// Negative, 0 or positive as a sorts before, with or after b, letter case
// aside; bytes compare unsigned after folding.
int32_t CompareNoCase(std::string_view a, std::string_view b,
                      CaseRule rule = CaseRule::kWindows1252);
bool EqualNoCase(std::string_view a, std::string_view b, CaseRule rule = CaseRule::kWindows1252);
bool StartsWithNoCase(std::string_view text, std::string_view prefix,
                      CaseRule rule = CaseRule::kWindows1252);
