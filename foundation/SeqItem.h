#pragma once
// The typed items of the item stream: the leaves of every StorageSeq tree.
// Each item has a 16-bit type code, a 32-bit tag (the record's field number)
// and a payload; its stored form is a 10-byte little-endian header {type,
// tag, length} followed by the payload, the same on file and in memory
// blocks.
//
// A nested sequence is a LongItem of type 1006. In memory it points at the
// sequence through its own pointer field; only the 4-byte offset of the
// nested sequence goes to a file or a block, so the 32-bit value never holds
// a pointer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/VContainer.h"
#include "foundation/VObject.h"
#include "foundation/VString.h"

class KelFile;
class StorageSeq;
namespace pf {
class BinaryFile;
}

// Reading cursor over stored bytes (a file's image or a memory block). Every
// read is bounded by `size`. `extension` allows bit 15 of the type and id
// words (extension bytes), which only the file form knows.
struct SeqReadCursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    bool extension = false;

    size_t Remaining() const { return pos <= size ? size - pos : 0; }
};

// Writing cursor into a buffer of `size` bytes. A write that does not fit
// fails; the sequence writers make room before they copy.
struct SeqWriteCursor {
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// How every item narrows a real to an integer: the low 32 bits of the value
// truncated toward zero (the integer modulo 2^32); 0 for a value that is not
// a number, or infinite.
uint32_t SeqLowBits(double value);

// Where the text form goes: a file stream or a text in memory. Line breaks
// are given as '\n'; the sink stores them as CR LF, the line ends that map
// files in text form have always had.
class SeqTextSink {
public:
    virtual ~SeqTextSink() = default;
    // False when not every byte could be written.
    virtual bool Write(std::string_view text) = 0;
    // The position after the last byte written, or -1.
    virtual int64_t Tell() = 0;
};

class SeqItem : public VObject {
    QUARVIN_DECLARE_CLASS(SeqItem)

public:
    // Type codes.
    static constexpr int16_t kChar = 1000;
    static constexpr int16_t kShort = 1001;
    static constexpr int16_t kLong = 1002;
    static constexpr int16_t kFloat = 1003;
    static constexpr int16_t kDouble = 1004;
    static constexpr int16_t kString = 1005;
    static constexpr int16_t kSequence = 1006;
    static constexpr int16_t kBinary = 1007;
    // Bit 15 of a stored type or id word: extension bytes follow.
    static constexpr uint16_t kExtensionBit = 0x8000;
    static constexpr uint32_t kHeaderSize = 10;

    static bool IsKnownType(int32_t type) { return type >= kChar && type <= kBinary; }
    // The word of the type in the text form ("Char", "Short", ...), or null
    // for the nested sequence and unknown types.
    static const char* TypeName(int32_t type);

    SeqItem(int16_t type, int32_t tag, uint32_t length, KelFile* context);
    ~SeqItem() override;

    // Items are made and freed by the million (a copy of a large map builds
    // each record's items, writes them and frees them): the room of a freed
    // item is kept, per thread and per size, for the next one made.
    static void* operator new(std::size_t size);
    static void operator delete(void* item, std::size_t size);

    int16_t GetType() const { return m_type; }
    int32_t GetTag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }
    uint32_t GetLength() const { return m_length; }
    KelFile* GetContext() const { return m_context; }
    void SetContext(KelFile* context) { m_context = context; }

    // Value access with conversion.
    virtual char GetChar() const;
    virtual void SetChar(char value);
    virtual int16_t GetShort() const;
    virtual void SetShort(int16_t value);
    virtual int32_t GetLong() const;
    virtual void SetLong(int32_t value);
    virtual float GetFloat() const;
    virtual void SetFloat(float value);
    virtual double GetDouble() const;
    virtual void SetDouble(double value);
    // The text of a string item or the bytes of a binary item (GetLength of
    // them); null for every other item.
    virtual const char* GetString() const;
    // Replaces the text of a string item; other items ignore it.
    virtual void SetString(const char* text);

    // 10 + length: the size of the stored form.
    virtual uint32_t StoredSize() const;
    uint32_t ItemSize() const { return kHeaderSize + m_length; }

    // Copies header and payload to the cursor and advances it; 1, or -1 when
    // they do not fit.
    virtual int32_t WriteMem(SeqWriteCursor& cursor) const;
    // Writes the item's line or lines at an indentation depth; the position
    // after them, or -1 when a line could not be written. The nested
    // sequence item writes nothing: its sequence dumps itself.
    virtual int32_t Dump(SeqTextSink& sink, int32_t depth) const;
    // Header and payload to an open file at its current position; 1, or -1
    // on a short write.
    virtual int32_t WriteFile(pf::BinaryFile& file) const;
    // Header and payload from the cursor, advancing it; 1, or -1 when the
    // bytes are not there (the cursor is then left where it was).
    virtual int32_t ReadMem(SeqReadCursor& cursor);
    // Header and payload from an open file at its current position (bit 15
    // of the type announces extension bytes, which are skipped); 1, or -1 on
    // a short read or a length beyond the end of the file.
    virtual int32_t ReadFile(pf::BinaryFile& file);

    // Reads a header at the cursor without taking a payload: the type (bit
    // 15 cleared when the cursor allows extensions), tag and length, the
    // cursor left on the payload. False, cursor unchanged, when the header
    // is not there whole or the length runs past the end.
    static bool ReadHeader(SeqReadCursor& cursor, int16_t& type, int32_t& tag, uint32_t& length);

protected:
    // The payload's bytes: m_length of them.
    virtual void EncodePayload(uint8_t* out) const;
    // Takes a stored payload of any length. A fixed-width item reads at most
    // its width (missing bytes count as zero) and keeps its own length.
    virtual void DecodePayload(const uint8_t* data, uint32_t length);

    int16_t m_type;
    int32_t m_tag;
    uint32_t m_length;
    KelFile* m_context;  // not owned
};

class CharItem : public SeqItem {
    QUARVIN_DECLARE_CLASS(CharItem)

public:
    CharItem();
    CharItem(int16_t type, int32_t tag, char value, KelFile* context);
    CharItem(pf::BinaryFile& file, KelFile* context);
    CharItem(SeqReadCursor& cursor, KelFile* context);

    char GetChar() const override;
    void SetChar(char value) override;
    int16_t GetShort() const override;
    void SetShort(int16_t value) override;
    int32_t GetLong() const override;
    void SetLong(int32_t value) override;
    float GetFloat() const override;
    void SetFloat(float value) override;
    double GetDouble() const override;
    void SetDouble(double value) override;
    int32_t Dump(SeqTextSink& sink, int32_t depth) const override;

protected:
    void EncodePayload(uint8_t* out) const override;
    void DecodePayload(const uint8_t* data, uint32_t length) override;

private:
    int8_t m_value = 0;
};

class IntItem : public SeqItem {
    QUARVIN_DECLARE_CLASS(IntItem)

public:
    IntItem();
    IntItem(int16_t type, int32_t tag, int16_t value, KelFile* context);
    IntItem(pf::BinaryFile& file, KelFile* context);
    IntItem(SeqReadCursor& cursor, KelFile* context);

    char GetChar() const override;
    void SetChar(char value) override;
    int16_t GetShort() const override;
    void SetShort(int16_t value) override;
    int32_t GetLong() const override;
    void SetLong(int32_t value) override;
    float GetFloat() const override;
    void SetFloat(float value) override;
    double GetDouble() const override;
    void SetDouble(double value) override;
    int32_t Dump(SeqTextSink& sink, int32_t depth) const override;

protected:
    void EncodePayload(uint8_t* out) const override;
    void DecodePayload(const uint8_t* data, uint32_t length) override;

private:
    int16_t m_value = 0;
};

// A 32-bit value (type 1002), or a nested sequence (type 1006). Besides the
// 32-bit value it has a pointer field: for type 1006 the nested sequence
// (owned by the sequence that holds the item), for type 1002 an optional
// reference to an object that lives elsewhere (undo snapshots keep shapes
// that way; such items are never written).
class LongItem : public SeqItem {
    QUARVIN_DECLARE_CLASS(LongItem)

public:
    LongItem();
    LongItem(int16_t type, int32_t tag, int32_t value, KelFile* context);
    LongItem(pf::BinaryFile& file, KelFile* context);
    LongItem(SeqReadCursor& cursor, KelFile* context);

    char GetChar() const override;
    void SetChar(char value) override;
    int16_t GetShort() const override;
    void SetShort(int16_t value) override;
    int32_t GetLong() const override;
    void SetLong(int32_t value) override;
    float GetFloat() const override;
    void SetFloat(float value) override;
    double GetDouble() const override;
    void SetDouble(double value) override;
    int32_t Dump(SeqTextSink& sink, int32_t depth) const override;
    int32_t ReadMem(SeqReadCursor& cursor) override;

    // The pointer field.
    VObject* GetObject() const { return m_object; }
    void SetObject(VObject* object) { m_object = object; }
    // The nested sequence of a 1006 item, else null.
    StorageSeq* GetSequence() const;

protected:
    void EncodePayload(uint8_t* out) const override;
    void DecodePayload(const uint8_t* data, uint32_t length) override;

private:
    int32_t m_value = 0;
    VObject* m_object = nullptr;
};

class FloatItem : public SeqItem {
    QUARVIN_DECLARE_CLASS(FloatItem)

public:
    FloatItem();
    FloatItem(int16_t type, int32_t tag, float value, KelFile* context);
    FloatItem(pf::BinaryFile& file, KelFile* context);
    FloatItem(SeqReadCursor& cursor, KelFile* context);

    char GetChar() const override;
    void SetChar(char value) override;
    int16_t GetShort() const override;
    void SetShort(int16_t value) override;
    int32_t GetLong() const override;
    void SetLong(int32_t value) override;
    float GetFloat() const override;
    void SetFloat(float value) override;
    double GetDouble() const override;
    void SetDouble(double value) override;
    int32_t Dump(SeqTextSink& sink, int32_t depth) const override;

protected:
    void EncodePayload(uint8_t* out) const override;
    void DecodePayload(const uint8_t* data, uint32_t length) override;

private:
    float m_value = 0.0f;
};

class DoubleItem : public SeqItem {
    QUARVIN_DECLARE_CLASS(DoubleItem)

public:
    DoubleItem();
    DoubleItem(int16_t type, int32_t tag, double value, KelFile* context);
    DoubleItem(pf::BinaryFile& file, KelFile* context);
    DoubleItem(SeqReadCursor& cursor, KelFile* context);

    char GetChar() const override;
    void SetChar(char value) override;
    int16_t GetShort() const override;
    void SetShort(int16_t value) override;
    int32_t GetLong() const override;
    void SetLong(int32_t value) override;
    float GetFloat() const override;
    void SetFloat(float value) override;
    double GetDouble() const override;
    void SetDouble(double value) override;
    int32_t Dump(SeqTextSink& sink, int32_t depth) const override;

protected:
    void EncodePayload(uint8_t* out) const override;
    void DecodePayload(const uint8_t* data, uint32_t length) override;

private:
    double m_value = 0.0;
};

// A text. The stored characters carry no terminator; a text read back ends
// at its first zero byte, as every text of the system does.
class StrItem : public SeqItem {
    QUARVIN_DECLARE_CLASS(StrItem)

public:
    StrItem();
    StrItem(int16_t type, int32_t tag, const char* text, KelFile* context);
    StrItem(int16_t type, int32_t tag, std::string_view text, KelFile* context);
    StrItem(pf::BinaryFile& file, KelFile* context);
    StrItem(SeqReadCursor& cursor, KelFile* context);
    ~StrItem() override;

    const char* GetString() const override;
    void SetString(const char* text) override;
    void SetString(std::string_view text);
    const VString& GetText() const { return m_text; }
    int32_t Dump(SeqTextSink& sink, int32_t depth) const override;

protected:
    void EncodePayload(uint8_t* out) const override;
    void DecodePayload(const uint8_t* data, uint32_t length) override;

private:
    VString m_text;
};

// A block of bytes, held in a container of 1-byte elements.
class BinItem : public SeqItem {
    QUARVIN_DECLARE_CLASS(BinItem)

public:
    BinItem();
    // Copies the bytes of the container (its element count times its element
    // size).
    BinItem(int16_t type, int32_t tag, const VContainer& block, KelFile* context);
    BinItem(int16_t type, int32_t tag, const uint8_t* bytes, uint32_t count, KelFile* context);
    BinItem(pf::BinaryFile& file, KelFile* context);
    BinItem(SeqReadCursor& cursor, KelFile* context);
    ~BinItem() override;

    const char* GetString() const override;
    const VContainer& GetBlock() const { return m_block; }
    int32_t Dump(SeqTextSink& sink, int32_t depth) const override;

protected:
    void EncodePayload(uint8_t* out) const override;
    void DecodePayload(const uint8_t* data, uint32_t length) override;

private:
    VContainer m_block{0, 1};
};
