#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"
#include "platform/Text.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

// --------------------------------------------------------------- comparisons

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareCp1252NoCase(a, b) == 0;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// --------------------------------------------------------------- file model

// One line of the file. The name and the value are places in the text, so a
// large file costs about its own size in memory.
struct Line {
    std::string text;  // without its line end
    enum Kind { kOther, kSection, kKey } kind = kOther;
    uint32_t nameAt = 0, nameLength = 0;    // section or key name
    uint32_t valueAt = 0, valueLength = 0;  // key value

    std::string_view Name() const { return std::string_view(text).substr(nameAt, nameLength); }
    std::string_view Value() const {
        return std::string_view(text).substr(valueAt, valueLength);
    }
};

void Classify(Line& line) {
    line.kind = Line::kOther;
    line.nameAt = line.nameLength = line.valueAt = line.valueLength = 0;
    const std::string_view t = Trim(line.text);
    if (t.empty() || t.front() == ';') return;
    const auto at = [&](std::string_view part) {
        return static_cast<uint32_t>(part.data() - line.text.data());
    };
    if (t.front() == '[') {
        std::string_view name = t.substr(1);
        // A header without its ']' still opens a section, so that its keys
        // are not taken for keys of the section before it.
        if (const auto close = name.find(']'); close != std::string_view::npos) {
            name = name.substr(0, close);
        }
        name = Trim(name);
        line.kind = Line::kSection;
        line.nameAt = at(name);
        line.nameLength = static_cast<uint32_t>(name.size());
        return;
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view key = Trim(t.substr(0, eq));
    if (key.empty()) return;
    const std::string_view value = Trim(t.substr(eq + 1));
    line.kind = Line::kKey;
    line.nameAt = at(key);
    line.nameLength = static_cast<uint32_t>(key.size());
    line.valueAt = value.empty() ? 0 : at(value);
    line.valueLength = static_cast<uint32_t>(value.size());
}

struct ProfileFile {
    std::vector<Line> lines;
    bool crlf = false;        // the file's line ends are CR LF
    bool endsInBreak = true;  // the last line had a line end
    // For a file read for lookups: the line of each key, by the folded
    // section name, a line break and the folded key name. Only the first
    // header of a section name, and the first line of a key in it, are
    // found, as the search of the lines finds them.
    std::unordered_map<std::string, uint32_t> index;
};

// The folded name the index is keyed by: names match without regard to
// letter case, as SameName compares them.
void AppendFolded(std::string& out, std::string_view name) {
    for (const char c : name) out += static_cast<char>(FoldCp1252(static_cast<unsigned char>(c)));
}

std::string IndexKey(std::string_view section, std::string_view key) {
    std::string text;
    text.reserve(section.size() + key.size() + 1);
    AppendFolded(text, section);
    text += '\n';
    AppendFolded(text, key);
    return text;
}

void BuildIndex(ProfileFile& file) {
    file.index.clear();
    std::unordered_set<std::string> sections;
    std::string current;  // the folded section name and a line break
    bool indexing = false;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const Line& line = file.lines[i];
        if (line.kind == Line::kSection) {
            current.clear();
            AppendFolded(current, line.Name());
            indexing = sections.insert(current).second;
            current += '\n';
        } else if (line.kind == Line::kKey && indexing) {
            std::string key = current;
            AppendFolded(key, line.Name());
            file.index.emplace(std::move(key), static_cast<uint32_t>(i));
        }
    }
}

// Why the file at the path cannot serve as a settings file although it is
// there: not a file, or larger than a settings file may be. Empty when it
// is missing, sound, or merely unreadable (which moving it would not mend).
std::string UnusableBecause(const std::string& native) {
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return std::string();
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "it is not a file";
    if (static_cast<std::size_t>(st.st_size) > kMaxProfileFileSize)
        return "it is larger than a settings file may be (" +
               std::to_string(kMaxProfileFileSize >> 20) + " MB)";
    return std::string();
}

// Moves what stands in a settings file's place to a free name beside it
// ("<file>.bad", "<file>.bad2", ...), never over anything. The new name,
// or empty when it could not be moved.
std::string MoveAside(const std::string& native) {
    for (int n = 1; n < 100; ++n) {
        const std::string aside = native + ".bad" + (n > 1 ? std::to_string(n) : std::string());
        if (::renameat2(AT_FDCWD, native.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST) break;
    }
    return std::string();
}

// Says once a run, for each file, that it was moved aside.
void TellMovedAside(const std::string& native, const std::string& why, const std::string& aside) {
    static std::mutex mutex;
    static std::unordered_set<std::string> told;
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (!told.insert(native).second) return;
    }
    const std::string text = "The settings file \"" + FromNativePath(native) +
                             "\" could not be used: " + why + ". It was moved to \"" +
                             FromNativePath(aside) +
                             "\", and a new settings file was started, so the settings of "
                             "this session are kept.";
    MessageBox(nullptr, text, "", kMbOk | kMbIconExclamation);
}

// Reads and splits the file. Nothing when it cannot be read or is too large;
// an empty model when it does not exist (and `missingIsEmpty`).
// `seen`, when given, receives the state of the file read.
std::optional<ProfileFile> Load(const std::string& path, bool missingIsEmpty,
                                struct stat* seen = nullptr,
                                std::optional<std::string>* bytesRead = nullptr) {
    ProfileFile file;
    const std::string native = ToNativePath(path);
    // Not blocking: a pipe in the file's place must not hold the program
    // until something writes to it (it is refused below as no file).
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT && missingIsEmpty) return file;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kMaxProfileFileSize) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > kMaxProfileFileSize) {  // grew while being read
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    if (seen != nullptr) *seen = st;
    if (bytesRead != nullptr) *bytesRead = bytes;

    std::size_t pos = 0;
    bool first = true;
    while (pos < bytes.size()) {
        const auto nl = bytes.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = bytes.substr(pos);
            file.endsInBreak = false;
            pos = bytes.size();
        } else {
            line.text = bytes.substr(pos, nl - pos);
            pos = nl + 1;
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                if (first) file.crlf = true;
            }
            first = false;
        }
        file.lines.push_back(std::move(line));
    }
    for (auto& line : file.lines) Classify(line);
    return file;
}

// Index of the first header of `section`, or -1.
long FindSection(const ProfileFile& file, std::string_view section) {
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        if (file.lines[i].kind == Line::kSection && SameName(file.lines[i].Name(), section)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// The end (exclusive) of the section whose header is at `header`.
std::size_t SectionEnd(const ProfileFile& file, std::size_t header) {
    std::size_t i = header + 1;
    while (i < file.lines.size() && file.lines[i].kind != Line::kSection) ++i;
    return i;
}

long FindKey(const ProfileFile& file, std::size_t header, std::string_view key) {
    const std::size_t end = SectionEnd(file, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (file.lines[i].kind == Line::kKey && SameName(file.lines[i].Name(), key)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// The file a write goes to: a settings file that is a link to a file
// elsewhere is written where the link points, so that the link stays a link.
// Empty when the link leads nowhere.
std::string WriteTarget(const std::string& path) {
    std::string native = ToNativePath(path);
    struct stat lst {};
    if (::lstat(native.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char* real = ::realpath(native.c_str(), nullptr);
        if (real == nullptr) return std::string();
        native = real;
        std::free(real);
    }
    return native;
}

// The bytes of the file the model stands for.
std::string Serialize(const ProfileFile& file) {
    const char* eol = file.crlf ? "\r\n" : "\n";
    std::string bytes;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        bytes += file.lines[i].text;
        if (i + 1 < file.lines.size() || file.endsInBreak) bytes += eol;
    }
    return bytes;
}

// Writes the bytes to a new file beside the target and renames it over the
// target, so a reader sees either the old or the new file.
bool Store(const std::string& native, const std::string& bytes) {
    if (bytes.size() > kMaxProfileFileSize) return false;

    const std::string temp = native + ".new" + std::to_string(::getpid());
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 07777;
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), native.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// ------------------------------------------------------ cache and lock

// The files read, parsed, with the state they had: a lookup reads a file
// again only when it changed since (every write replaces the file, so its
// identity, size or times change).
struct CachedFile {
    FileIdentity identity;
    std::shared_ptr<const ProfileFile> file;
};

std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, CachedFile>& Cache() {
    static std::map<std::string, CachedFile> cache;
    return cache;
}

std::shared_ptr<const ProfileFile> LoadCached(const std::string& path) {
    const std::string native = ToNativePath(path);
    struct stat now {};
    if (::stat(native.c_str(), &now) != 0) return nullptr;
    {
        std::lock_guard<std::mutex> guard(CacheMutex());
        const auto it = Cache().find(native);
        if (it != Cache().end() && Unchanged(it->second.identity, IdentityOf(now)))
            return it->second.file;
    }
    struct stat seen {};
    auto file = Load(path, false, &seen);
    if (!file) return nullptr;
    CachedFile entry;
    entry.identity = IdentityOf(seen);
    BuildIndex(*file);
    entry.file = std::make_shared<const ProfileFile>(std::move(*file));
    std::lock_guard<std::mutex> guard(CacheMutex());
    Cache()[native] = entry;
    return entry.file;
}

void ForgetCached(const std::string& path) {
    std::lock_guard<std::mutex> guard(CacheMutex());
    Cache().erase(ToNativePath(path));
}

// The advisory lock that every read-modify-write of one settings file holds,
// on a lock file beside it, so that two programs writing the same file at
// once both keep their keys.
class WriteLock {
public:
    explicit WriteLock(const std::string& target) {
        const std::string lockPath = target + ".lock";
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    ~WriteLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Runs one change of a settings file under its lock: the file is read fresh
// (never from the cache), changed by `change` and written back when it
// answers true. False when the file cannot be read, locked or written.
template <class Change>
bool Modify(std::string_view fileName, Change change) {
    const bool bare = fileName.find('/') == std::string_view::npos;
    if (bare && !EnsureSettingsFolder()) return false;
    const std::string path = ResolveProfilePath(fileName);
    const std::string target = WriteTarget(path);
    if (target.empty()) return false;
    WriteLock lock(target);
    if (!lock.Held()) return false;
    std::optional<std::string> before;  // none while there is no file
    auto file = Load(target, true, nullptr, &before);
    if (!file) {
        // Something that can never be read as settings stands in the file's
        // place: without this, no setting of the session would be kept, and
        // nothing would say why.
        const std::string why = UnusableBecause(target);
        if (why.empty()) return false;
        const std::string aside = MoveAside(target);
        if (aside.empty()) return false;
        ForgetCached(path);
        ForgetCached(target);
        TellMovedAside(target, why, aside);
        before.reset();
        file = Load(target, true, nullptr, &before);
        if (!file) return false;
    }
    bool write = true;
    if (!change(*file, write)) return false;
    if (!write) return true;
    const std::string bytes = Serialize(*file);
    // A change that leaves every byte as it is (a value written again, as
    // each open writes the recent files) is not written: the file already
    // holds them, and each write waits for the disk.
    if (before && *before == bytes) return true;
    const bool stored = Store(target, bytes);
    ForgetCached(path);
    ForgetCached(target);
    return stored;
}

bool HasLineBreak(std::string_view s) {
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

// ------------------------------------------------------------ system profile

bool ReadIntl(std::string_view key, std::string& value) {
    // Fixed values, not the process's locale, so that a new map gets the
    // same settings on every machine and under test.
    static const std::pair<const char*, const char*> kValues[] = {
        {"sCurrency", "$"}, {"iCurrency", "0"}, {"iCurrDigits", "2"}, {"iNegCurr", "0"},
        {"sThousand", ","}, {"sDecimal", "."},  {"iDigits", "2"},     {"iLzero", "1"},
    };
    for (const auto& [name, text] : kValues) {
        if (SameName(key, name)) {
            value = text;
            return true;
        }
    }
    return false;
}

struct SectionReader {
    std::string section;
    SystemProfileReader reader;
};

std::vector<SectionReader>& SystemReaders() {
    static auto* readers = new std::vector<SectionReader>{{"intl", &ReadIntl}};
    return *readers;
}

std::optional<std::string> ReadSystemProfile(std::string_view section, std::string_view key) {
    for (const auto& entry : SystemReaders()) {
        if (!SameName(entry.section, section)) continue;
        std::string value;
        if (entry.reader(key, value)) return std::string(Trim(value));
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> ReadValue(std::string_view section, std::string_view key,
                                     std::string_view fileName) {
    if (IsSystemProfile(fileName)) return ReadSystemProfile(section, key);
    if (fileName.empty()) return std::nullopt;
    const auto file = LoadCached(ResolveProfilePath(fileName));
    if (!file) return std::nullopt;
    const auto found = file->index.find(IndexKey(Trim(section), Trim(key)));
    if (found == file->index.end()) return std::nullopt;
    return std::string(file->lines[found->second].Value());
}

}  // namespace

std::string ResolveProfilePath(std::string_view file) {
    if (file.find('/') == std::string_view::npos) return SettingsFolder() + std::string(file);
    return std::string(file);
}

bool IsSystemProfile(std::string_view file) {
    return SameName(file, "WIN.INI");
}

void SetSystemProfileReader(std::string_view section, SystemProfileReader reader) {
    auto& readers = SystemReaders();
    for (auto it = readers.begin(); it != readers.end(); ++it) {
        if (SameName(it->section, section)) {
            readers.erase(it);
            break;
        }
    }
    if (reader != nullptr) readers.push_back({std::string(section), reader});
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::string_view file) {
    auto value = ReadValue(section, key, file);
    return value ? std::move(*value) : std::string(defaultValue);
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue,
                  std::string_view file) {
    const auto value = ReadValue(section, key, file);
    if (!value || value->empty()) return defaultValue;
    std::size_t i = 0;
    bool negative = false;
    if ((*value)[0] == '-' || (*value)[0] == '+') {
        negative = (*value)[0] == '-';
        i = 1;
    }
    long long n = 0;
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i) {
        n = n * 10 + ((*value)[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    return static_cast<int>(n);
}

namespace {

// True for a write that would not read back as written.
bool RefusedWrite(std::string_view section, std::string_view key, std::string_view value) {
    return section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
           HasLineBreak(value) || section.find(']') != std::string_view::npos ||
           key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';';
}

// Sets the key's value in the model of the file (section and key trimmed).
void PutValue(ProfileFile& model, std::string_view section, std::string_view key,
              std::string_view value) {
    ProfileFile* file = &model;
    Line line;
    long header = FindSection(*file, section);
    if (header < 0) {
        // A new section goes to the end, after a blank line when the file
        // already holds something.
        if (!file->lines.empty() && !Trim(file->lines.back().text).empty()) {
            file->lines.push_back(Line{});
        }
        Line head;
        head.text = "[" + std::string(section) + "]";
        Classify(head);
        file->lines.push_back(std::move(head));
        header = static_cast<long>(file->lines.size()) - 1;
    }
    const long found = FindKey(*file, static_cast<std::size_t>(header), key);
    if (found >= 0) {
        // The key keeps the spelling it has in the file.
        Line& old = file->lines[static_cast<std::size_t>(found)];
        old.text = std::string(old.Name()) + "=" + std::string(value);
        Classify(old);
    } else {
        // After the section's last non-blank line, so that the blank line
        // before the next section stays where it is.
        std::size_t at = static_cast<std::size_t>(header) + 1;
        const std::size_t end = SectionEnd(*file, static_cast<std::size_t>(header));
        for (std::size_t i = at; i < end; ++i) {
            if (!Trim(file->lines[i].text).empty()) at = i + 1;
        }
        line.text = std::string(key) + "=" + std::string(value);
        Classify(line);
        file->lines.insert(file->lines.begin() + static_cast<long>(at), std::move(line));
    }
    file->endsInBreak = true;
}

}  // namespace

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view fileName) {
    section = Trim(section);
    key = Trim(key);
    if (IsSystemProfile(fileName) || fileName.empty() || RefusedWrite(section, key, value)) {
        return false;
    }
    return Modify(fileName, [&](ProfileFile& model, bool&) {
        PutValue(model, section, key, value);
        return true;
    });
}

bool WriteProfileStrings(std::string_view section,
                         const std::vector<std::pair<std::string, std::string>>& values,
                         std::string_view fileName) {
    section = Trim(section);
    if (IsSystemProfile(fileName) || fileName.empty()) return false;
    bool refused = false;
    std::vector<std::pair<std::string_view, std::string_view>> kept;
    for (const auto& [key, value] : values) {
        const std::string_view k = Trim(key);
        if (RefusedWrite(section, k, value)) {
            refused = true;
        } else {
            kept.emplace_back(k, value);
        }
    }
    if (kept.empty()) return !refused;
    const bool written = Modify(fileName, [&](ProfileFile& model, bool&) {
        for (const auto& [key, value] : kept) PutValue(model, section, key, value);
        return true;
    });
    return written && !refused;
}

bool DeleteProfileKey(std::string_view section, std::string_view key, std::string_view fileName) {
    if (IsSystemProfile(fileName) || fileName.empty()) return false;
    return Modify(fileName, [&](ProfileFile& file, bool& write) {
        write = false;
        const long header = FindSection(file, Trim(section));
        if (header < 0) return true;
        const long found = FindKey(file, static_cast<std::size_t>(header), Trim(key));
        if (found < 0) return true;
        file.lines.erase(file.lines.begin() + found);
        write = true;
        return true;
    });
}

bool DeleteProfileSection(std::string_view section, std::string_view fileName) {
    if (IsSystemProfile(fileName) || fileName.empty()) return false;
    return Modify(fileName, [&](ProfileFile& file, bool& write) {
        write = false;
        const long header = FindSection(file, Trim(section));
        if (header < 0) return true;
        const std::size_t end = SectionEnd(file, static_cast<std::size_t>(header));
        file.lines.erase(file.lines.begin() + header, file.lines.begin() + static_cast<long>(end));
        write = true;
        return true;
    });
}

}  // namespace pf
