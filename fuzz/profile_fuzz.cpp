// Settings-file reader and writer on arbitrary file content. The first line
// of the input names a section, a key and a value (separated by '\x01');
// the rest is the file. Besides not crashing, a write that is accepted must
// read back as written.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Profile.h"

namespace {

// The folder is made once, on the first call, and kept for the whole run, so each input reuses one
// path. mkdtemp fills in the X's in place, which is why the template is a writable array; if it
// fails, /tmp itself is used.
const std::string& Folder() {
    static const std::string folder = [] {
        char tmpl[] = "/tmp/quarvin-profile-fuzz-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

// Blanks inside the text stay: " a b\r" gives "a b". For a text of blanks alone, a runs up to b
// and the result is empty.
std::string Trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Without a newline the whole input is the file and the default names below are used.
    const std::size_t nl = input.find('\n');
    const std::string head = nl == std::string::npos ? std::string() : input.substr(0, nl);
    const std::string body = nl == std::string::npos ? input : input.substr(nl + 1);
    std::string section = "General", key = "Name", value = "value";
    // For "S\x01K\x01V", a is 1 and b is 3, so the key is the one character at 2 and the value
    // starts at 4. With a single separator the key takes the rest and the value keeps its default.
    if (const auto a = head.find('\x01'); a != std::string::npos) {
        section = head.substr(0, a);
        const auto b = head.find('\x01', a + 1);
        key = head.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        if (b != std::string::npos) value = head.substr(b + 1);
    }

    const std::string path = Folder() + "/fuzz.ini";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
    }
    (void)pf::GetProfileString(section, key, "default", path);
    (void)pf::GetProfileString("General", "Name", "", path);
    (void)pf::GetProfileInt(section, key, -1, path);
    (void)pf::GetProfileInt("Options", "Zoom", 0, path);

    if (pf::WriteProfileString(section, key, value, path)) {
        // The value is expected back without its outer blanks, hence the comparison with the
        // trimmed form.
        const std::string back = pf::GetProfileString(section, key, "\x02missing", path);
        if (back != Trimmed(value)) {
            std::fprintf(stderr, "written value does not read back\n");
            std::abort();
        }
    }
    (void)pf::DeleteProfileKey(section, key, path);
    (void)pf::DeleteProfileSection(section, path);
    ::unlink(path.c_str());
    return 0;
}
