/*
 * Creates a uniquely named directory under the system's temporary folder, hands out paths inside
 * it and deletes the tree in the destructor. The paths are plain strings, so they are good only
 * while the object lives.
 */
#pragma once
// A fresh folder for one test, removed with everything in it at the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace pftest {

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quarvin-pf-XXXXXX").string();
        // mkdtemp fills in the X's in the buffer itself; on failure the path stays empty, and the
        // destructor then deletes nothing.
        m_path = ::mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_path;
};

}  // namespace pftest
