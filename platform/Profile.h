#pragma once
// Settings files in the private-profile format: "[section]" lines, each
// followed by "key=value" lines. Sections and keys are found without regard
// to letter case; values are read with the blanks and tabs around them
// removed, and whole (there is no length limit). Writing keeps every other
// line of the file, in its order, and creates the file, the section or the
// key as needed. A bare file name (no '/') lies in the settings folder
// (SettingsFolder(), FileSystem.h), which writing creates when missing.
//
// The bare name "WIN.INI" is the system profile. There is no such file on
// this platform: its sections are answered by the layer ("intl" from fixed
// defaults, others from readers registered with SetSystemProfileReader), and
// it cannot be written.
//
// A file read once is kept parsed, with an index of its keys by section and
// key name (letter case folded), and read again only when it changed on
// disk: a lookup takes the same time however large the file. Every change of a file (write or delete) holds an advisory lock on a
// lock file beside it ("<file>.lock") from its read to its write, so two
// programs changing the same file at once both keep their keys.
//
// Lines that are neither a section, nor a key with "=", nor blank are kept
// but otherwise ignored, as are keys before the first section; lines
// starting with ';' are comments. A file larger than kMaxProfileFileSize is
// not read (every key answers its default) and not written.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

inline constexpr std::size_t kMaxProfileFileSize = 16u << 20;

// The value of `key` in `section` of `file`, or `defaultValue` when the file,
// the section or the key is missing.
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::string_view file);

// The value as a decimal integer (optional sign, leading digits; text that
// is no number gives 0; values beyond the 32-bit range are clamped), or
// `defaultValue` when the key is missing or its value is empty.
int GetProfileInt(std::string_view section, std::string_view key, int defaultValue,
                  std::string_view file);

// Sets `key` of `section` to `value`. False when the file cannot be written,
// or when a name or the value would not read back as written: an empty
// section or key, a line break anywhere, '=' in a key, ']' in a section, or
// a key starting with '[' or ';'. The file is replaced in one step, so a
// failed write leaves the old file as it was.
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view file);

// Sets each key of `section` to its value, in order, leaving the file as as
// many calls of WriteProfileString would, but written once (each write waits
// for the disk). A pair WriteProfileString would refuse is left out; the
// answer is then false, as it is when the file cannot be written.
bool WriteProfileStrings(std::string_view section,
                         const std::vector<std::pair<std::string, std::string>>& values,
                         std::string_view file);

// Removes one key, or a whole section with its keys. True when the file no
// longer holds it (also when it never did).
bool DeleteProfileKey(std::string_view section, std::string_view key, std::string_view file);
bool DeleteProfileSection(std::string_view section, std::string_view file);

// The path a settings-file name stands for: a bare name in the settings
// folder, anything else as given.
std::string ResolveProfilePath(std::string_view file);

// True for the system profile's name ("WIN.INI", letter case ignored).
bool IsSystemProfile(std::string_view file);

// A reader of one section of the system profile: sets `value` and answers
// true when it knows the key.
using SystemProfileReader = bool (*)(std::string_view key, std::string& value);

// Answers `section` of the system profile through `reader` (null removes
// it). "intl" is built in; a registered reader replaces it.
void SetSystemProfileReader(std::string_view section, SystemProfileReader reader);

}  // namespace pf
