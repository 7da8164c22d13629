#pragma once
// Files on disk: a binary file with explicit positions and transfers that
// report how many bytes really moved, little-endian helpers for stored
// fields, and a buffered text stream read in line pieces.
//
// Paths are the model's Windows-1252 bytes; they are converted to the file
// system's UTF-8 form here.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pf {

// ---------------------------------------------------------------- binary file

class BinaryFile {
public:
    enum class Mode {
        // An existing file, for reading, with no other opener allowed while
        // it is open (the file is locked exclusively).
        ReadExclusive,
        // An existing file, for reading, shared with other readers.
        ReadShared,
        // Created, or emptied when it exists, for writing; locked exclusively.
        WriteReplace,
        // Created for writing under a name no file has yet (fails when one
        // has it); locked exclusively.
        CreateNew,
        // A file without a name in the folder given as the path, for writing
        // and reading; it disappears when closed unless LinkAs gives it one.
        // Fails where the file system cannot make such files.
        CreateUnnamed,
    };

    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens the file; false when it cannot be opened in that mode (missing,
    // no permission, or locked by another opener). A file already open is
    // closed first.
    bool Open(std::string_view path, Mode mode);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The system's descriptor of the open file (-1 when none), for the
    // platform's own files.
    int Descriptor() const { return m_fd; }
    // Gives the open file (of CreateUnnamed, or any) the name, which no file
    // may have yet; false when one has it or the name cannot be made.
    bool LinkAs(std::string_view path);
    // Forces what was written to the disk.
    bool Sync();

    // Transfers up to `count` bytes at the current position and answers the
    // number moved; fewer than asked means end of file or a failure.
    std::size_t Read(void* buffer, std::size_t count);
    std::size_t Write(const void* buffer, std::size_t count);

    // Absolute positioning; false when the position is negative or the file
    // is not open. Seeking past the end is allowed (a write there fills the
    // gap with zeros).
    bool Seek(std::int64_t position);
    // The current position, or -1 when the file is not open.
    std::int64_t Tell() const;
    // The file's size in bytes, or -1 when it is not open.
    std::int64_t Size() const;

private:
    int m_fd = -1;
};

// ---------------------------------------------------------------- page block

// Room for a large block of data filled once (a file's bytes read whole):
// from a size of kPagedFrom on it is taken from the system in whole pages,
// asked to be backed by huge pages, so that its first touch costs one fault
// per 2 MiB instead of one per 4 KiB, and it goes back to the system when
// freed. Its pages are made when it is made, by the program's own writes,
// so that the read that fills it makes none (see File.cpp). A smaller one, and every one under the
// address sanitizer (so that a read past it is caught), is a heap block.
// The bytes are not set. Out of memory throws std::bad_alloc, as new does.
class PageBlock {
public:
    static constexpr std::size_t kPagedFrom = std::size_t{1} << 20;

    PageBlock() = default;
    explicit PageBlock(std::size_t size);
    PageBlock(PageBlock&& other) noexcept;
    PageBlock& operator=(PageBlock&& other) noexcept;
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;
    ~PageBlock();

    std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    // True when the block is system pages rather than a heap block.
    bool IsPaged() const { return m_mapped != 0; }

private:
    void Release() noexcept;
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0;  // bytes mapped, 0 for a heap block
};

// ------------------------------------------------- little-endian field access
// Reads and writes of stored fields at a byte pointer. The caller checks that
// the bytes lie inside its buffer.

inline std::uint16_t GetU16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
inline std::int16_t GetI16(const void* p) {
    return static_cast<std::int16_t>(GetU16(p));
}
inline std::uint32_t GetU32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
inline std::int32_t GetI32(const void* p) {
    return static_cast<std::int32_t>(GetU32(p));
}
inline std::uint64_t GetU64(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint64_t>(GetU32(b)) |
           (static_cast<std::uint64_t>(GetU32(b + 4)) << 32);
}
float GetF32(const void* p);
double GetF64(const void* p);

inline void PutU16(void* p, std::uint16_t v) {
    auto* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutI16(void* p, std::int16_t v) {
    PutU16(p, static_cast<std::uint16_t>(v));
}
inline void PutU32(void* p, std::uint32_t v) {
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void PutI32(void* p, std::int32_t v) {
    PutU32(p, static_cast<std::uint32_t>(v));
}
inline void PutU64(void* p, std::uint64_t v) {
    auto* b = static_cast<unsigned char*>(p);
    PutU32(b, static_cast<std::uint32_t>(v));
    PutU32(b + 4, static_cast<std::uint32_t>(v >> 32));
}
void PutF32(void* p, float v);
void PutF64(void* p, double v);

// ---------------------------------------------------------------- text stream

// A buffered text stream. Lines end in LF; on reading, a CR just before an LF
// is dropped, so files written with CR LF line ends read the same. Writing
// writes the bytes as given.
class TextFile {
public:
    enum class Mode {
        Read,       // an existing file, for reading
        ReadWrite,  // created or emptied, for writing and reading back
        Write,      // created or emptied, for writing
    };

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool Open(std::string_view path, Mode mode);
    // Closes the stream; false when buffered output could not be written.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Reads the next piece of a line: the characters up to and including the
    // line feed, but at most `maxChars` of them (a longer line arrives in
    // pieces). False at end of file with nothing read, or when `maxChars` is
    // 0 or the stream is not open.
    bool ReadLine(std::string& out, std::size_t maxChars);

    // Writes the bytes; false when not all of them were accepted.
    bool Write(std::string_view text);
    // printf-style output; false when the output failed.
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Flush();

    // The byte position, or -1.
    std::int64_t Tell() const;
    bool Seek(std::int64_t position);
    bool Rewind() { return Seek(0); }
    bool AtEnd() const;

private:
    std::FILE* m_file = nullptr;
};

}  // namespace pf
