#pragma once
// The text object in which the system keeps every text it owns: names,
// descriptions, messages, generated code. The text is 8-bit Windows-1252
// bytes, never null (an empty string holds the empty text).
//
// The text operations are virtual, and the formatting operations append and
// assign only through them, so a derived class that overrides one sees every
// change of its text.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/VObject.h"

class VString : public VObject {
    QUARVIN_DECLARE_CLASS(VString)

public:
    VString() = default;
    // No text (null) gives the empty string.
    VString(const char* text);         // NOLINT: implicit on purpose, texts pass as strings
    VString(const std::string& text);  // NOLINT: the same for model texts
    VString(const VString& other);
    VString(VString&& other) noexcept;
    VString& operator=(const VString& other);
    VString& operator=(VString&& other) noexcept;
    VString& operator=(const char* text);
    ~VString() override;

    int32_t Free() override;
    // True when Compare answers 0: two strings with the same text are equal.
    bool IsEqual(const VObject* other) const override;
    // Byte-wise comparison of the two texts (see CompareTexts). A null other,
    // or an object that is not a string, compares as 1.
    int32_t Compare(const VObject* other) const override;

    // Text operations.
    virtual int32_t GetLength() const;
    // Appends a zero-terminated text (null appends nothing); answers the
    // number of characters appended.
    virtual int32_t Append(const char* text);
    // Appends the other string's text; answers that string's length.
    virtual int32_t Append(const VString& other);
    // Copies the text with its terminator into a buffer of bufferSize bytes,
    // cutting it at bufferSize - 1 characters so the buffer always ends in a
    // terminator. A zero size writes nothing. Answers the buffer.
    virtual char* CopyTerminated(char* buffer, size_t bufferSize) const;
    // Pointer to the zero-terminated text, writable in place, valid until the
    // next change of the string.
    virtual char* GetText();
    virtual const char* GetText() const;
    // Copies at most count characters. A shorter text has the rest of the
    // count filled with zero bytes; a text of count characters or more gets
    // no terminator (this is the form for fixed-width stored fields). The
    // buffer must hold count bytes. Answers the string's length.
    virtual int32_t CopyTo(char* buffer, int32_t count) const;
    // Replaces the text; answers the new length. No text counts as empty.
    virtual int32_t Assign(const VString& other);
    virtual int32_t Assign(const char* text);
    virtual void Clear();

    // Copy into an array whose size the compiler knows: the text with its
    // terminator, cut to fit.
    template <size_t N>
    char* CopyTo(char (&buffer)[N]) const {
        return CopyTerminated(buffer, N);
    }

    bool IsEmpty() const { return m_text.empty(); }
    const std::string& Str() const { return m_text; }

    // printf formatting into the string (replacing its text through
    // Assign(text)); answers the new length. A result of any length is kept
    // whole. When formatting fails the string keeps its previous text.
    int32_t Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    // Formats and appends through Append(text); answers the number of
    // characters appended.
    int32_t AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // As Format, then appends "\r\n"; answers the new length, line end
    // included.
    int32_t FormatLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Assigns the zero-terminated text of the program's RCDATA resource with
    // that id. A missing resource leaves the text as it is.
    void LoadRcData(uint16_t id);
    // Assigns the string-table text of the id, or the empty text when the id
    // has none; answers the new length.
    int32_t LoadString(int32_t id);

    // Copies the characters before the first stop character (or the whole
    // text) into the buffer and terminates it, cutting the copy to
    // bufferSize - 1 characters. Answers the number of characters copied
    // (0 and nothing written when bufferSize is 0).
    int32_t CopyUntil(char* buffer, size_t bufferSize, char stop) const;
    template <size_t N>
    int32_t CopyUntil(char (&buffer)[N], char stop) const {
        return CopyUntil(buffer, N, stop);
    }

    // The comparison behind Compare: texts of the Windows-1252 code page,
    // compared character by character as unsigned values, so that letters
    // with accents (0xC0 and above) sort after the ASCII letters. Case counts.
    // Null counts as the empty text. Negative, zero or positive.
    static int32_t CompareTexts(const char* a, const char* b);

    // Initial size of the formatting buffer; a result that does not fit is
    // formatted again in a buffer four times as large.
    static constexpr size_t kFormatBufferSize = 16224;

private:
    std::string m_text;
};

// The string-table text of the id, or the empty text when the id has none.
VString LoadedString(int32_t id);
