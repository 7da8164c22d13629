#include "foundation/VString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/Resources.h"

QUARVIN_IMPLEMENT_CLASS(VString, VObject)

namespace {

int32_t ClampLength(size_t n) {
    constexpr size_t kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(n > kMax ? kMax : n);
}

}  // namespace

VString::VString(const char* text) : m_text(text != nullptr ? text : "") {}

VString::VString(const std::string& text) : m_text(text.c_str()) {}

VString::VString(const VString& other) : VObject(other), m_text(other.m_text) {}

VString::VString(VString&& other) noexcept : VObject(other), m_text(std::move(other.m_text)) {
    other.m_text.clear();
}

VString& VString::operator=(const VString& other) {
    if (this != &other) Assign(other);
    return *this;
}

VString& VString::operator=(VString&& other) noexcept {
    if (this != &other) {
        m_text = std::move(other.m_text);
        other.m_text.clear();
    }
    return *this;
}

VString& VString::operator=(const char* text) {
    Assign(text);
    return *this;
}

VString::~VString() = default;

int32_t VString::Free() {
    delete this;
    return 1;
}

bool VString::IsEqual(const VObject* other) const {
    return Compare(other) == 0;
}

int32_t VString::Compare(const VObject* other) const {
    if (other == this) return 0;
    auto* text = dynamic_cast<const VString*>(other);
    if (text == nullptr) return 1;
    return CompareTexts(GetText(), text->GetText());
}

int32_t VString::CompareTexts(const char* a, const char* b) {
    // Windows-1252 has no lead bytes: every character is one byte, so a
    // character comparison is an unsigned byte comparison up to the
    // terminator.
    const auto* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return static_cast<int32_t>(*x) - static_cast<int32_t>(*y);
}

int32_t VString::GetLength() const {
    return ClampLength(m_text.size());
}

int32_t VString::Append(const char* text) {
    if (text == nullptr) return 0;
    size_t n = std::strlen(text);
    m_text.append(text, n);
    return ClampLength(n);
}

int32_t VString::Append(const VString& other) {
    // Appending a string to itself must read the text before it grows.
    if (&other == this) {
        std::string copy = m_text;
        return Append(copy.c_str());
    }
    Append(other.GetText());
    return other.GetLength();
}

char* VString::CopyTerminated(char* buffer, size_t bufferSize) const {
    if (buffer == nullptr || bufferSize == 0) return buffer;
    size_t n = std::min(m_text.size(), bufferSize - 1);
    std::memcpy(buffer, m_text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

char* VString::GetText() {
    return m_text.data();
}

const char* VString::GetText() const {
    return m_text.c_str();
}

int32_t VString::CopyTo(char* buffer, int32_t count) const {
    if (buffer != nullptr && count > 0) {
        size_t want = static_cast<size_t>(count);
        size_t n = std::min(m_text.size(), want);
        std::memcpy(buffer, m_text.data(), n);
        if (n < want) std::memset(buffer + n, 0, want - n);
    }
    return GetLength();
}

int32_t VString::Assign(const VString& other) {
    if (&other != this) m_text = other.m_text;
    return GetLength();
}

int32_t VString::Assign(const char* text) {
    // The text may point into this string's own buffer (a caller handing
    // back GetText()), so it is copied before the old text goes.
    if (text == nullptr) {
        m_text.clear();
    } else {
        std::string copy(text);
        m_text.swap(copy);
    }
    return GetLength();
}

void VString::Clear() {
    m_text.clear();
}

int32_t VString::FormatV(const char* format, va_list args) {
    if (format == nullptr) return GetLength();
    // The buffer starts at a size that holds every ordinary message and is
    // made four times as large until the result fits. The formatter reports
    // the full length of a cut result, so the loop ends; a negative answer is
    // a formatting error (not a size problem) and leaves the text as it was.
    size_t size = kFormatBufferSize;
    for (;;) {
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
        if (!buffer) return GetLength();
        va_list copy;
        va_copy(copy, args);
        int n = std::vsnprintf(buffer.get(), size, format, copy);
        va_end(copy);
        if (n < 0) return GetLength();
        if (static_cast<size_t>(n) < size) {
            Assign(buffer.get());
            return GetLength();
        }
        if (size > std::numeric_limits<size_t>::max() / 4) return GetLength();
        size *= 4;
    }
}

int32_t VString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t n = FormatV(format, args);
    va_end(args);
    return n;
}

int32_t VString::AppendFormat(const char* format, ...) {
    VString piece;
    va_list args;
    va_start(args, format);
    piece.FormatV(format, args);
    va_end(args);
    return Append(piece.GetText());
}

int32_t VString::FormatLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    Append("\r\n");
    return GetLength();
}

void VString::LoadRcData(uint16_t id) {
    std::string data;
    if (!pf::LoadRcData(pf::ResId(id), data)) return;
    // The resource holds a zero-terminated text; what follows the first
    // terminator is not part of it.
    Assign(data.c_str());
}

int32_t VString::LoadString(int32_t id) {
    return Assign(pf::LoadString(id).c_str());
}

int32_t VString::CopyUntil(char* buffer, size_t bufferSize, char stop) const {
    if (buffer == nullptr || bufferSize == 0) return 0;
    size_t end = m_text.find(stop);
    if (end == std::string::npos) end = m_text.size();
    size_t n = std::min(end, bufferSize - 1);
    std::memcpy(buffer, m_text.data(), n);
    buffer[n] = '\0';
    return ClampLength(n);
}

VString LoadedString(int32_t id) {
    VString text;
    text.LoadString(id);
    return text;
}
