#pragma once
// Questions to the file system and the process's surroundings: existence and
// kind of a path, deleting and renaming, the current folder, the program's
// folder, the settings folder, environment variables and the listing of one
// folder by a wildcard pattern.
//
// Paths are the model's Windows-1252 bytes, converted to the file system's
// UTF-8 form here; paths answered are converted back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// True when a file or folder of that path exists.
bool PathExists(std::string_view path);
// True when the path exists and may be written; false for a read-only file.
bool IsWritable(std::string_view path);
bool IsDirectory(std::string_view path);
bool IsRegularFile(std::string_view path);

// What a path names, its symbolic links followed: asked before a file is
// opened, so that a folder, a pipe or a device is named as what it is and
// never opened (opening a pipe waits for a writer).
enum class PathKind { Missing, File, Folder, Pipe, Device, Socket, Other };
PathKind KindOf(std::string_view path);

// The longest name (one part of a path, in the file system's bytes) the
// folder of the path takes: NAME_MAX where the file system does not say.
std::size_t NameLimit(std::string_view path);
// The length of a name or path in the file system's bytes (a character
// outside ASCII takes more than one).
std::size_t NativeLength(std::string_view name);
// True when the last part of the path is longer than its folder takes.
bool NameTooLong(std::string_view path);

// True when new files can be made in the folder (it exists, is a folder, and
// neither its permissions nor a read-only file system refuse writing).
bool IsFolderWritable(std::string_view folder);
// The file a path stands for: the end of its chain of symbolic links (also a
// link to a file not there yet), else the path itself. A save writes there,
// so a link stays a link.
std::string ResolveLinks(std::string_view path);
// True when the file, its symbolic links followed to the end, is a regular
// file lying directly in the folder (its links followed too). Code and files
// the program takes only from its own folders are checked with it before
// anything is loaded or read, so a link placed there cannot bring in a file
// from elsewhere.
bool LiesInFolder(std::string_view path, std::string_view folder);
// Gives `to` the permission bits of `from`; false when either cannot be read
// or changed.
bool CopyPermissions(std::string_view from, std::string_view to);

// Deletes a file (not a folder); true on success.
bool DeleteFile(std::string_view path);
// Gives the file a second name (a hard link), which no file may have yet;
// false where it cannot (the name is taken, the file system has no links).
bool LinkFile(std::string_view existing, std::string_view newName);
// The file's modification time in nanoseconds since 1970, -1 when it is not
// there.
std::int64_t ModifiedTime(std::string_view path);
// Renames in one step: an existing target is replaced atomically.
bool RenameFile(std::string_view from, std::string_view to);
// Forces a written file's content to the disk; false when the file cannot be
// opened or the disk refuses. A save calls it before the rename that makes the
// new file the real one, so a crash cannot leave an empty file in its place.
bool SyncFile(std::string_view path);

// The current working folder, without a trailing separator; empty when it
// cannot be read.
std::string CurrentDirectory();
bool SetCurrentDirectory(std::string_view path);

// The user's documents folder when it exists, else the home folder (no
// trailing '/'): where a file of the user's goes when nothing says where.
std::string UserFilesFolder();

// The folder of the running executable, ending in '/'.
std::string ProgramFolder();
// Makes ProgramFolder answer `folder` (a '/' is added when missing); an
// empty text returns to the executable's folder. Tests use it to run against
// a fixture folder laid out like an installed program.
void SetProgramFolder(std::string_view folder);

// The per-user settings folder, ending in '/':
// ${XDG_CONFIG_HOME:-$HOME/.config}/quarvin/. Answered whether it exists or
// not; EnsureSettingsFolder creates it (and its parents) when needed.
std::string SettingsFolder();
bool EnsureSettingsFolder();

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> GetEnvironmentVariable(std::string_view name);

// True when `name` matches a pattern of '*' (any run of characters) and '?'
// (one character), ignoring letter case: "*.WFX" matches "chem.wfx".
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The regular files of one folder whose names match the pattern, as names
// without the folder, sorted by byte value. An unreadable folder gives an
// empty list.
std::vector<std::string> FindFiles(std::string_view folder, std::string_view pattern);

}  // namespace pf
