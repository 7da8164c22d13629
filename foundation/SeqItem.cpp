/*
 * Implements the leaf values of the item stream: each item carries a type, a tag and a payload
 * length, and goes to memory, to a binary file or to a text sink. The base class handles the
 * common header and its bounds checks, while the derived classes supply the payload through
 * EncodePayload and DecodePayload and the text form through Dump. The typed getters and setters
 * convert between number kinds by keeping low bits instead of clamping. For binary output m_length
 * must agree with the value held, which is why decoding sets it again. Small items take their
 * storage from per-size free lists instead of the heap where possible.
 */
#include "foundation/SeqItem.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/StorageSeq.h"
#include "platform/File.h"
#include "platform/ThreadOwned.h"

QUARVIN_IMPLEMENT_CLASS(SeqItem, VObject)
QUARVIN_IMPLEMENT_CLASS(CharItem, SeqItem)
QUARVIN_IMPLEMENT_CLASS(IntItem, SeqItem)
QUARVIN_IMPLEMENT_CLASS(LongItem, SeqItem)
QUARVIN_IMPLEMENT_CLASS(FloatItem, SeqItem)
QUARVIN_IMPLEMENT_CLASS(DoubleItem, SeqItem)
QUARVIN_IMPLEMENT_CLASS(StrItem, SeqItem)
QUARVIN_IMPLEMENT_CLASS(BinItem, SeqItem)

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in a nested #if because a compiler without __has_feature could not parse
// the call in the same condition. GCC announces the sanitizer through __SANITIZE_ADDRESS__
// instead.
#define QUARVIN_SEQITEM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUARVIN_SEQITEM_ASAN)
// Under the address sanitizer every item is an allocation of its own, so
// that a use after its free is caught.
constexpr bool kKeepRoom = false;
#else
constexpr bool kKeepRoom = true;
#endif

// Set when the thread's rooms are gone (at its end): what is freed after
// that, by the destructors that run last, goes straight back.
thread_local bool t_roomsGone = false;

// Freed items' room by size (in steps of kStep bytes up to kLargest), as
// singly linked lists through the room itself. At most kMostKept rooms of a
// size are kept: freeing a large read tree gives the rest back.
class ItemRooms {
public:
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kLargest = 128;
    static constexpr std::size_t kSizes = kLargest / kStep;
    static constexpr uint32_t kMostKept = 4096;

    // Raises the flag before emptying the lists, so that an item freed later on this thread goes
    // to the heap and not into lists that no longer exist.
    ~ItemRooms() {
        t_roomsGone = true;
        for (Room*& head : m_heads)
            while (head != nullptr) {
                // The link lies inside the room, so it must be read before the room is released.
                Room* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
    // Sizes 1 to 16 give 0, 17 to 32 give 1, and 113 to 128 give 7, the last list. A size of 0
    // would wrap around, so operator new and operator delete keep it away from here.
    static std::size_t SizeClass(std::size_t size) { return (size - 1) / kStep; }
    void* Take(std::size_t size) {
        const std::size_t k = SizeClass(size);
        if (Room* room = m_heads[k]) {
            m_heads[k] = room->next;
            --m_counts[k];
            return room;
        }
        // Allocates the full size of the class and not the size asked for: 40 bytes fall in class
        // 2 and get 48. Any later item of 33 to 48 bytes can then reuse the room.
        return ::operator new((k + 1) * kStep);
    }
    // The size must fall in the same class as the one given to Take, or a later Take could hand
    // out a room too small for its item.
    void Give(void* item, std::size_t size) {
        const std::size_t k = SizeClass(size);
        if (m_counts[k] >= kMostKept) {
            ::operator delete(item);
            return;
        }
        // The freed storage itself holds the link, so a kept room costs no further memory. The
        // smallest room, 16 bytes, has space for the pointer.
        auto* room = static_cast<Room*>(item);
        room->next = m_heads[k];
        m_heads[k] = room;
        ++m_counts[k];
    }

private:
    struct Room {
        Room* next;
    };
    Room* m_heads[kSizes] = {};
    uint32_t m_counts[kSizes] = {};
};

ItemRooms& Rooms() {
    return pf::ThreadOwned<ItemRooms>::Get();
}

// Going through the unsigned type drops the high bits: 300 becomes 44, and 200 becomes -56.
int8_t Low8(int32_t v) {
    return static_cast<int8_t>(static_cast<uint8_t>(v));
}
int16_t Low16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}
int32_t Low32(uint32_t v) {
    return static_cast<int32_t>(v);
}

std::string Indent(int32_t depth) {
    // A depth of zero or less gives no indent, and each level adds four spaces.
    return std::string(depth > 0 ? static_cast<size_t>(depth) * 4 : 0, ' ');
}

// "<indent><Type> <tag>", the start of every item line.
std::string LineStart(int32_t depth, int16_t type, int32_t tag) {
    std::string line = Indent(depth);
    line += SeqItem::TypeName(type);
    line += ' ';
    line += std::to_string(tag);
    return line;
}

int32_t Position(SeqTextSink& sink) {
    // -1 is the failure answer of the Dump methods, so a position beyond 32 bits is held at the
    // largest int32_t. Plain narrowing could turn it negative and make a good write look failed.
    int64_t pos = sink.Tell();
    if (pos < 0) return -1;
    return pos > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(pos);
}

int32_t WriteLine(SeqTextSink& sink, const std::string& text) {
    return sink.Write(text) ? Position(sink) : -1;
}

// Shortest text that reads back to the same value.
template <class Real>
std::string RealText(Real value) {
    char buffer[64];
    // to_chars does not depend on the locale and writes no terminating zero, hence the string is
    // built from the end pointer. Keeping the float type matters: 0.1f gives "0.1", while the same
    // value widened to double would give "0.10000000149011612".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Reads exactly count bytes from the file; false on a short read.
bool ReadExact(pf::BinaryFile& file, void* out, size_t count) {
    // A count of zero succeeds without touching the file, so the data pointer of an empty vector,
    // which may be null, is never handed on.
    return count == 0 || file.Read(out, count) == count;
}

}  // namespace

// The size is that of the class actually created, so items of different classes can share a list
// when their sizes fall in the same step.
void* SeqItem::operator new(std::size_t size) {
    // t_roomsGone must be tested before Rooms() is called, since the lists may already be
    // destroyed at the thread's end.
    if (!kKeepRoom || size == 0 || size > ItemRooms::kLargest || t_roomsGone)
        return ::operator new(size);
    return Rooms().Take(size);
}

// Must keep the same size conditions as operator new. Only t_roomsGone may change between the two
// calls, and that does no harm: rooms come from ::operator new as well, so either way of freeing
// fits either way of allocating.
void SeqItem::operator delete(void* item, std::size_t size) {
    if (item == nullptr) return;
    if (!kKeepRoom || size == 0 || size > ItemRooms::kLargest || t_roomsGone) {
        ::operator delete(item);
        return;
    }
    Rooms().Give(item, size);
}

// The low 32 bits of a real truncated toward zero: the integer's value
// modulo 2^32, so that narrowing keeps the low bits whatever the magnitude.
// A value that is not a number, or infinite, has no integer and gives 0.
uint32_t SeqLowBits(double value) {
    if (!std::isfinite(value)) return 0;
    double whole = std::trunc(value);
    // For 4294967301.7 the whole part is 4294967301 and the remainder 5. For -1.5 it is -1, which
    // ends as 0xFFFFFFFF.
    double low = std::fmod(whole, 4294967296.0);  // exact, within (-2^32, 2^32)
    // The step through int64_t is needed because converting a negative double straight to an
    // unsigned type is undefined.
    return static_cast<uint32_t>(static_cast<int64_t>(low));
}

// ------------------------------------------------------------------ SeqItem

const char* SeqItem::TypeName(int32_t type) {
    // These names start the item lines of the text form, so changing one changes the format. Any
    // type not listed answers null.
    switch (type) {
        case kChar:
            return "Char";
        case kShort:
            return "Short";
        case kLong:
            return "Long";
        case kFloat:
            return "Float";
        case kDouble:
            return "Double";
        case kString:
            return "String";
        case kBinary:
            return "Binary";
        default:
            return nullptr;
    }
}

SeqItem::SeqItem(int16_t type, int32_t tag, uint32_t length, KelFile* context)
    : m_type(type), m_tag(tag), m_length(length), m_context(context) {}

SeqItem::~SeqItem() = default;

// The base accessors are neutral defaults: a getter answers zero or null and a setter does
// nothing. Asking an item for a kind it does not override is therefore harmless, but it also goes
// unreported.
char SeqItem::GetChar() const {
    return 0;
}
void SeqItem::SetChar(char) {}
int16_t SeqItem::GetShort() const {
    return 0;
}
void SeqItem::SetShort(int16_t) {}
int32_t SeqItem::GetLong() const {
    return 0;
}
void SeqItem::SetLong(int32_t) {}
float SeqItem::GetFloat() const {
    return 0.0f;
}
void SeqItem::SetFloat(float) {}
double SeqItem::GetDouble() const {
    return 0.0;
}
void SeqItem::SetDouble(double) {}
const char* SeqItem::GetString() const {
    return nullptr;
}
void SeqItem::SetString(const char*) {}

uint32_t SeqItem::StoredSize() const {
    return kHeaderSize + m_length;
}

// An item without a payload of its own needs neither method. WriteMem calls EncodePayload only for
// a length above zero, while reading calls DecodePayload even for an empty payload.
void SeqItem::EncodePayload(uint8_t*) const {}
void SeqItem::DecodePayload(const uint8_t*, uint32_t) {}

// Writes the whole item or nothing: the room is checked before the first byte, and on -1 the
// cursor stays where it was.
int32_t SeqItem::WriteMem(SeqWriteCursor& cursor) const {
    const size_t need = ItemSize();
    // The position is compared with the size first, because the unsigned subtraction after it
    // would wrap for a position past the end.
    if (cursor.data == nullptr || cursor.pos > cursor.size || cursor.size - cursor.pos < need) {
        return -1;
    }
    uint8_t* out = cursor.data + cursor.pos;
    // Layout: type at offset 0 (2 bytes), tag at 2 (4 bytes), length at 6 (4 bytes), then the
    // payload.
    pf::PutI16(out, m_type);
    pf::PutI32(out + 2, m_tag);
    pf::PutU32(out + 6, m_length);
    if (m_length > 0) EncodePayload(out + kHeaderSize);
    cursor.pos += need;
    return 1;
}

// Builds the item through WriteMem, so the file and the memory form cannot drift apart. A failed
// write can leave part of the item in the file.
int32_t SeqItem::WriteFile(pf::BinaryFile& file) const {
    std::vector<uint8_t> bytes(ItemSize());
    SeqWriteCursor cursor{bytes.data(), bytes.size(), 0};
    if (WriteMem(cursor) < 0) return -1;
    // The header's three fields first, each checked, then the payload.
    if (file.Write(bytes.data(), 2) != 2) return -1;
    if (file.Write(bytes.data() + 2, 4) != 4) return -1;
    if (file.Write(bytes.data() + 6, 4) != 4) return -1;
    if (m_length > 0 && file.Write(bytes.data() + kHeaderSize, m_length) != m_length) return -1;
    return 1;
}

// On success the cursor stands at the first payload byte and the whole payload is known to lie
// inside the data. On failure neither the cursor nor the three results are changed, because they
// are set only at the end.
bool SeqItem::ReadHeader(SeqReadCursor& cursor, int16_t& type, int32_t& tag, uint32_t& length) {
    size_t pos = cursor.pos;
    // Captures pos by reference, so each call checks from the place reached so far. Testing pos
    // against the size first keeps the subtraction from wrapping.
    const auto have = [&](size_t n) { return pos <= cursor.size && cursor.size - pos >= n; };
    if (cursor.data == nullptr || !have(6)) return false;
    uint16_t word = pf::GetU16(cursor.data + pos);
    int32_t t = pf::GetI32(cursor.data + pos + 2);
    pos += 6;
    // Without cursor.extension the bit is left in the type and no extension bytes are expected.
    if (cursor.extension && (word & kExtensionBit) != 0) {
        // Extension bytes between the tag and the length: a count, then that
        // many bytes that carry nothing the system reads.
        word &= static_cast<uint16_t>(~kExtensionBit);
        if (!have(1)) return false;
        // With a count of 3 in an item starting at 0, the count lies at 6, the ignored bytes at 7
        // to 9, the length at 10 to 13 and the payload at 14.
        size_t skip = cursor.data[pos];
        pos += 1;
        if (!have(skip)) return false;
        pos += skip;
    }
    if (!have(4)) return false;
    uint32_t len = pf::GetU32(cursor.data + pos);
    pos += 4;
    if (!have(len)) return false;
    type = static_cast<int16_t>(word);
    tag = t;
    length = len;
    cursor.pos = pos;
    return true;
}

// Works on a copy of the cursor, so a header that does not read leaves the caller's cursor and
// this item's tag and length as they were. The stored type is read but not taken over.
int32_t SeqItem::ReadMem(SeqReadCursor& cursor) {
    SeqReadCursor probe = cursor;
    int16_t type = 0;
    int32_t tag = 0;
    uint32_t length = 0;
    if (!ReadHeader(probe, type, tag, length)) return -1;
    m_tag = tag;
    m_length = length;
    DecodePayload(probe.data + probe.pos, length);
    // Steps by the length found in the data and not by m_length, which DecodePayload may just have
    // changed. A 2-byte item stored with 6 payload bytes must still be passed over by 6, or the
    // next item would be read from the wrong place.
    probe.pos += length;
    cursor.pos = probe.pos;
    return 1;
}

// Unlike ReadMem, which asks the cursor, this treats the extension bit as meaningful in every
// file. A failure leaves the item unchanged, but the file stays at the place the reading had
// reached.
int32_t SeqItem::ReadFile(pf::BinaryFile& file) {
    // The header's pieces are read one by one (the extension bytes decide
    // where the length lies); the payload only when the file holds it, so a
    // damaged length never sizes a buffer beyond the file.
    uint8_t head[6];
    if (!ReadExact(file, head, sizeof head)) return -1;
    uint16_t word = pf::GetU16(head);
    if ((word & kExtensionBit) != 0) {
        uint8_t skip = 0;
        if (!ReadExact(file, &skip, 1)) return -1;
        std::vector<uint8_t> ignored(skip);
        if (!ReadExact(file, ignored.data(), skip)) return -1;
    }
    uint8_t lengthBytes[4];
    if (!ReadExact(file, lengthBytes, sizeof lengthBytes)) return -1;
    uint32_t length = pf::GetU32(lengthBytes);
    const int64_t position = file.Tell();
    const int64_t size = file.Size();
    // The sign and order tests come first, so that the cast to unsigned works on a difference that
    // is not negative.
    if (position < 0 || size < position || static_cast<uint64_t>(size - position) < length) {
        return -1;
    }
    std::vector<uint8_t> payload(length);
    if (!ReadExact(file, payload.data(), length)) return -1;
    m_tag = pf::GetI32(head + 2);
    m_length = length;
    DecodePayload(payload.data(), length);
    return 1;
}

// The base writes no text and only reports the current position, which counts as success for the
// caller.
int32_t SeqItem::Dump(SeqTextSink& sink, int32_t) const {
    return Position(sink);
}

// Fixed-width payloads: at most the width is read; missing bytes are zero.
namespace {
// A 1-byte payload 05 read into two bytes gives 05 00. Bytes beyond N are ignored here, and the
// readers still step over them by the stored length.
template <size_t N>
void TakeFixed(uint8_t (&out)[N], const uint8_t* data, uint32_t length) {
    std::memset(out, 0, N);
    std::memcpy(out, data, length < N ? length : N);
}
}  // namespace

// ----------------------------------------------------------------- CharItem

CharItem::CharItem() : SeqItem(kChar, 0, 1, nullptr) {}
// The cast to int8_t makes the held number the same whether plain char is signed or not: the byte
// 0xC8 is held as -56.
CharItem::CharItem(int16_t type, int32_t tag, char value, KelFile* context)
    : SeqItem(type, tag, 1, context), m_value(static_cast<int8_t>(value)) {}
// The reading constructors of the items delegate to the default constructor first, so that type
// and length are set when the read fails. Reading happens in the derived body because only there
// does the virtual DecodePayload reach the derived version.
CharItem::CharItem(pf::BinaryFile& file, KelFile* context) : CharItem() {
    m_context = context;
    ReadFile(file);
}
CharItem::CharItem(SeqReadCursor& cursor, KelFile* context) : CharItem() {
    m_context = context;
    ReadMem(cursor);
}

char CharItem::GetChar() const {
    return static_cast<char>(m_value);
}
void CharItem::SetChar(char value) {
    m_value = static_cast<int8_t>(value);
}
int16_t CharItem::GetShort() const {
    return m_value;
}
// Keeps the low byte and does not clamp: 300 is stored as 44.
void CharItem::SetShort(int16_t value) {
    m_value = Low8(value);
}
int32_t CharItem::GetLong() const {
    return m_value;
}
void CharItem::SetLong(int32_t value) {
    m_value = Low8(value);
}
float CharItem::GetFloat() const {
    return m_value;
}
// Goes through SeqLowBits because converting an out-of-range real directly to an integer is
// undefined. 300.9 becomes 300 and then 44, and a NaN becomes 0.
void CharItem::SetFloat(float value) {
    m_value = Low8(Low32(SeqLowBits(value)));
}
double CharItem::GetDouble() const {
    return m_value;
}
void CharItem::SetDouble(double value) {
    m_value = Low8(Low32(SeqLowBits(value)));
}

void CharItem::EncodePayload(uint8_t* out) const {
    out[0] = static_cast<uint8_t>(m_value);
}
void CharItem::DecodePayload(const uint8_t* data, uint32_t length) {
    uint8_t bytes[1];
    TakeFixed(bytes, data, length);
    m_value = static_cast<int8_t>(bytes[0]);
    // ReadMem and ReadFile have just set m_length to the stored length, which may differ from the
    // width. It is put back because writing uses it as the count of payload bytes.
    m_length = 1;
}

int32_t CharItem::Dump(SeqTextSink& sink, int32_t depth) const {
    std::string line = LineStart(depth, m_type, m_tag);
    const char c = static_cast<char>(m_value);
    if (c == '\0' || c == '\n' || c == '\r') {
        // A character that cannot stand inside a line is written as its
        // number; the reader takes a value without the opening quote so.
        line += " = " + std::to_string(m_value) + "\n";
    } else {
        // The character stands unescaped between the quotes, so an apostrophe comes out as three
        // in a row.
        line += " = '";
        line += c;
        line += "'\n";
    }
    return WriteLine(sink, line);
}

// ------------------------------------------------------------------ IntItem

IntItem::IntItem() : SeqItem(kShort, 0, 2, nullptr) {}
IntItem::IntItem(int16_t type, int32_t tag, int16_t value, KelFile* context)
    : SeqItem(type, tag, 2, context), m_value(value) {}
IntItem::IntItem(pf::BinaryFile& file, KelFile* context) : IntItem() {
    m_context = context;
    ReadFile(file);
}
IntItem::IntItem(SeqReadCursor& cursor, KelFile* context) : IntItem() {
    m_context = context;
    ReadMem(cursor);
}

char IntItem::GetChar() const {
    return static_cast<char>(Low8(m_value));
}
void IntItem::SetChar(char value) {
    m_value = static_cast<int8_t>(value);
}
int16_t IntItem::GetShort() const {
    return m_value;
}
void IntItem::SetShort(int16_t value) {
    m_value = value;
}
int32_t IntItem::GetLong() const {
    return m_value;
}
// Keeps the low 16 bits: 70000 is stored as 4464.
void IntItem::SetLong(int32_t value) {
    m_value = Low16(value);
}
float IntItem::GetFloat() const {
    return m_value;
}
void IntItem::SetFloat(float value) {
    m_value = Low16(Low32(SeqLowBits(value)));
}
double IntItem::GetDouble() const {
    return m_value;
}
void IntItem::SetDouble(double value) {
    m_value = Low16(Low32(SeqLowBits(value)));
}

void IntItem::EncodePayload(uint8_t* out) const {
    pf::PutI16(out, m_value);
}
void IntItem::DecodePayload(const uint8_t* data, uint32_t length) {
    uint8_t bytes[2];
    TakeFixed(bytes, data, length);
    m_value = pf::GetI16(bytes);
    m_length = 2;
}

int32_t IntItem::Dump(SeqTextSink& sink, int32_t depth) const {
    return WriteLine(sink,
                     LineStart(depth, m_type, m_tag) + " = " + std::to_string(m_value) + "\n");
}

// ----------------------------------------------------------------- LongItem

LongItem::LongItem() : SeqItem(kLong, 0, 4, nullptr) {}
LongItem::LongItem(int16_t type, int32_t tag, int32_t value, KelFile* context)
    : SeqItem(type, tag, 4, context), m_value(value) {}
LongItem::LongItem(pf::BinaryFile& file, KelFile* context) : LongItem() {
    m_context = context;
    // The stored type decides between a plain value and a nested offset.
    const int64_t start = file.Tell();
    // ReadFile does not report the type it finds, so the type word is looked at beforehand. The
    // seek back is needed because ReadFile reads the item again from its first byte. If the look
    // fails, the type stays kLong.
    uint8_t word[2];
    if (ReadExact(file, word, 2) && file.Seek(start)) {
        uint16_t type = pf::GetU16(word) & static_cast<uint16_t>(~kExtensionBit);
        if (type == static_cast<uint16_t>(kSequence)) m_type = kSequence;
    }
    ReadFile(file);
}
LongItem::LongItem(SeqReadCursor& cursor, KelFile* context) : LongItem() {
    m_context = context;
    ReadMem(cursor);
}

// Sets the type before the common read, since that read discards the type word. Any type other
// than kSequence is taken as kLong.
int32_t LongItem::ReadMem(SeqReadCursor& cursor) {
    if (cursor.data != nullptr && cursor.Remaining() >= 2) {
        uint16_t type = pf::GetU16(cursor.data + cursor.pos);
        // The bit is masked under the same condition as in ReadHeader, so both see the same type.
        if (cursor.extension) type &= static_cast<uint16_t>(~kExtensionBit);
        m_type = type == static_cast<uint16_t>(kSequence) ? kSequence : kLong;
    }
    return SeqItem::ReadMem(cursor);
}

// The cast relies on m_object being a StorageSeq whenever the type is kSequence, so whoever sets
// the object must keep that true. A plain value answers null.
StorageSeq* LongItem::GetSequence() const {
    return m_type == kSequence ? static_cast<StorageSeq*>(m_object) : nullptr;
}

char LongItem::GetChar() const {
    return static_cast<char>(Low8(m_value));
}
void LongItem::SetChar(char value) {
    m_value = static_cast<int8_t>(value);
}
int16_t LongItem::GetShort() const {
    return Low16(m_value);
}
void LongItem::SetShort(int16_t value) {
    m_value = value;
}
int32_t LongItem::GetLong() const {
    return m_value;
}
void LongItem::SetLong(int32_t value) {
    m_value = value;
}
// A float holds 24 significant bits, so large values are rounded: 16777217 comes back as 16777216.
float LongItem::GetFloat() const {
    return static_cast<float>(m_value);
}
void LongItem::SetFloat(float value) {
    m_value = Low32(SeqLowBits(value));
}
double LongItem::GetDouble() const {
    return m_value;
}
void LongItem::SetDouble(double value) {
    m_value = Low32(SeqLowBits(value));
}

void LongItem::EncodePayload(uint8_t* out) const {
    pf::PutI32(out, m_value);
}
void LongItem::DecodePayload(const uint8_t* data, uint32_t length) {
    uint8_t bytes[4];
    TakeFixed(bytes, data, length);
    m_value = pf::GetI32(bytes);
    m_length = 4;
}

int32_t LongItem::Dump(SeqTextSink& sink, int32_t depth) const {
    // For a nested sequence the value is an offset, not a number to show, and TypeName has no name
    // to start a line with. Nothing is written and the current position is answered.
    if (m_type == kSequence) return Position(sink);
    return WriteLine(sink,
                     LineStart(depth, m_type, m_tag) + " = " + std::to_string(m_value) + "\n");
}

// ---------------------------------------------------------------- FloatItem

FloatItem::FloatItem() : SeqItem(kFloat, 0, 4, nullptr) {}
FloatItem::FloatItem(int16_t type, int32_t tag, float value, KelFile* context)
    : SeqItem(type, tag, 4, context), m_value(value) {}
FloatItem::FloatItem(pf::BinaryFile& file, KelFile* context) : FloatItem() {
    m_context = context;
    ReadFile(file);
}
FloatItem::FloatItem(SeqReadCursor& cursor, KelFile* context) : FloatItem() {
    m_context = context;
    ReadMem(cursor);
}

char FloatItem::GetChar() const {
    return static_cast<char>(Low8(Low32(SeqLowBits(m_value))));
}
void FloatItem::SetChar(char value) {
    m_value = static_cast<int8_t>(value);
}
int16_t FloatItem::GetShort() const {
    return Low16(Low32(SeqLowBits(m_value)));
}
void FloatItem::SetShort(int16_t value) {
    m_value = value;
}
// Values outside the range wrap instead of clamping: 3000000000.0 gives -1294967296.
int32_t FloatItem::GetLong() const {
    return Low32(SeqLowBits(m_value));
}
void FloatItem::SetLong(int32_t value) {
    m_value = static_cast<float>(value);
}
float FloatItem::GetFloat() const {
    return m_value;
}
void FloatItem::SetFloat(float value) {
    m_value = value;
}
double FloatItem::GetDouble() const {
    return m_value;
}
// Rounds to the nearest float, so a double such as 0.1 does not come back exactly.
void FloatItem::SetDouble(double value) {
    m_value = static_cast<float>(value);
}

void FloatItem::EncodePayload(uint8_t* out) const {
    pf::PutF32(out, m_value);
}
void FloatItem::DecodePayload(const uint8_t* data, uint32_t length) {
    uint8_t bytes[4];
    TakeFixed(bytes, data, length);
    m_value = pf::GetF32(bytes);
    m_length = 4;
}

int32_t FloatItem::Dump(SeqTextSink& sink, int32_t depth) const {
    return WriteLine(sink, LineStart(depth, m_type, m_tag) + " = " + RealText(m_value) + "\n");
}

// --------------------------------------------------------------- DoubleItem

DoubleItem::DoubleItem() : SeqItem(kDouble, 0, 8, nullptr) {}
DoubleItem::DoubleItem(int16_t type, int32_t tag, double value, KelFile* context)
    : SeqItem(type, tag, 8, context), m_value(value) {}
DoubleItem::DoubleItem(pf::BinaryFile& file, KelFile* context) : DoubleItem() {
    m_context = context;
    ReadFile(file);
}
DoubleItem::DoubleItem(SeqReadCursor& cursor, KelFile* context) : DoubleItem() {
    m_context = context;
    ReadMem(cursor);
}

char DoubleItem::GetChar() const {
    return static_cast<char>(Low8(Low32(SeqLowBits(m_value))));
}
void DoubleItem::SetChar(char value) {
    m_value = static_cast<int8_t>(value);
}
int16_t DoubleItem::GetShort() const {
    return Low16(Low32(SeqLowBits(m_value)));
}
void DoubleItem::SetShort(int16_t value) {
    m_value = value;
}
int32_t DoubleItem::GetLong() const {
    return Low32(SeqLowBits(m_value));
}
void DoubleItem::SetLong(int32_t value) {
    m_value = value;
}
float DoubleItem::GetFloat() const {
    return static_cast<float>(m_value);
}
// Widening is exact, but it shows in the text form: 0.1f is dumped as 0.10000000149011612.
void DoubleItem::SetFloat(float value) {
    m_value = value;
}
double DoubleItem::GetDouble() const {
    return m_value;
}
void DoubleItem::SetDouble(double value) {
    m_value = value;
}

void DoubleItem::EncodePayload(uint8_t* out) const {
    pf::PutF64(out, m_value);
}
void DoubleItem::DecodePayload(const uint8_t* data, uint32_t length) {
    uint8_t bytes[8];
    TakeFixed(bytes, data, length);
    m_value = pf::GetF64(bytes);
    m_length = 8;
}

int32_t DoubleItem::Dump(SeqTextSink& sink, int32_t depth) const {
    return WriteLine(sink, LineStart(depth, m_type, m_tag) + " = " + RealText(m_value) + "\n");
}

// ------------------------------------------------------------------ StrItem

namespace {
// Leaving space for the header in the limit keeps the header size plus the length within 32 bits,
// so the sum in StoredSize cannot wrap.
uint32_t TextLength(size_t n) {
    // Longer texts cannot be stored: the length field has 32 bits.
    if (n > std::numeric_limits<uint32_t>::max() - SeqItem::kHeaderSize) throw std::bad_alloc();
    return static_cast<uint32_t>(n);
}
// Cuts at the first zero character: the five characters "ab\0cd" give "ab".
std::string_view UpToZero(std::string_view text) {
    size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}
}  // namespace

StrItem::StrItem() : SeqItem(kString, 0, 0, nullptr) {}
StrItem::StrItem(int16_t type, int32_t tag, const char* text, KelFile* context)
    : SeqItem(type, tag, 0, context), m_text(text) {
    // The length is taken from the text as m_text holds it and counts no terminating zero.
    m_length = TextLength(m_text.Str().size());
}
StrItem::StrItem(int16_t type, int32_t tag, std::string_view text, KelFile* context)
    : SeqItem(type, tag, 0, context) {
    SetString(text);
}
StrItem::StrItem(pf::BinaryFile& file, KelFile* context) : StrItem() {
    m_context = context;
    ReadFile(file);
}
StrItem::StrItem(SeqReadCursor& cursor, KelFile* context) : StrItem() {
    m_context = context;
    ReadMem(cursor);
}
StrItem::~StrItem() = default;

const char* StrItem::GetString() const {
    return m_text.GetText();
}

void StrItem::SetString(const char* text) {
    m_text.Assign(text);
    m_length = TextLength(m_text.Str().size());
}

void StrItem::SetString(std::string_view text) {
    // The cut comes before the length is taken, so that m_length matches what a zero-terminated
    // assignment keeps. Otherwise EncodePayload would copy past the end of the text.
    text = UpToZero(text);
    // A string_view need not end in a zero, so a temporary string supplies one for Assign.
    m_text.Assign(std::string(text).c_str());
    m_length = TextLength(text.size());
}

void StrItem::EncodePayload(uint8_t* out) const {
    // Relies on m_length being the size of m_text, so any new way to change the text must set
    // both.
    std::memcpy(out, m_text.Str().data(), m_length);
}

// A stored payload of "ab" followed by two zeros becomes "ab" with m_length 2, so writing the item
// again gives a shorter payload than was read.
void StrItem::DecodePayload(const uint8_t* data, uint32_t length) {
    SetString(std::string_view(reinterpret_cast<const char*>(data), length));
}

int32_t StrItem::Dump(SeqTextSink& sink, int32_t depth) const {
    const std::string& text = m_text.Str();
    std::string line = LineStart(depth, m_type, m_tag);
    const bool multiLine = text.find('\n') != std::string::npos;
    const char first = text.empty() ? 'x' : text[0];
    // A text starting with one of these could not be told apart from the layout around the equals
    // sign, so it takes the block form even when it has one line.
    const bool edgeBlank = first == ' ' || first == '\t' || first == '\v' || first == '\f' ||
                           first == '\r' || first == '=';
    if (!multiLine && !edgeBlank) {
        line += " = ";
        line += text;
        line += '\n';
        return WriteLine(sink, line);
    }
    // The block form: the text as it is, on the lines after the item's line.
    // A text without a final line break gets one for the layout, and the
    // closing line says so, so that the reader takes it away again.
    line += '\n';
    line += text;
    // The text " a" is written as its own line and closed with "End String NoFinalLineBreak",
    // while "a\nb\n" already ends its last line and is closed with "End String".
    const bool addedBreak = text.empty() || text.back() != '\n';
    if (addedBreak) line += '\n';
    line += Indent(depth);
    line += addedBreak ? "End String NoFinalLineBreak\n" : "End String\n";
    return WriteLine(sink, line);
}

// ------------------------------------------------------------------ BinItem

BinItem::BinItem() : SeqItem(kBinary, 0, 0, nullptr) {}
BinItem::BinItem(int16_t type, int32_t tag, const VContainer& block, KelFile* context)
    : SeqItem(type, tag, 0, context) {
    // DecodePayload serves as the copying step here too: it sizes the block, copies the bytes and
    // sets m_length, which the base was given as 0.
    const size_t bytes = block.GetByteSize();
    DecodePayload(block.GetData(), TextLength(bytes));
}
BinItem::BinItem(int16_t type, int32_t tag, const uint8_t* bytes, uint32_t count, KelFile* context)
    : SeqItem(type, tag, 0, context) {
    // A null pointer makes an empty item whatever the count says, so the copy never reads from
    // null.
    DecodePayload(bytes, bytes != nullptr ? count : 0);
}
BinItem::BinItem(pf::BinaryFile& file, KelFile* context) : BinItem() {
    m_context = context;
    ReadFile(file);
}
BinItem::BinItem(SeqReadCursor& cursor, KelFile* context) : BinItem() {
    m_context = context;
    ReadMem(cursor);
}
BinItem::~BinItem() = default;

// Hands out the raw bytes of the block. No terminating zero is added and zeros may occur inside,
// so the length must come from the item and not from a string function.
const char* BinItem::GetString() const {
    return reinterpret_cast<const char*>(m_block.GetData());
}

void BinItem::EncodePayload(uint8_t* out) const {
    if (m_length > 0) std::memcpy(out, m_block.GetData(), m_length);
}

void BinItem::DecodePayload(const uint8_t* data, uint32_t length) {
    // The block counts its bytes in an int32_t, so a length above 2147483647 is refused before the
    // cast could make it negative.
    if (length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
    m_block.SetCount(static_cast<int32_t>(length));
    if (length > 0) std::memcpy(m_block.GetData(), data, length);
    m_length = length;
}

// Writes two hex digits and a space per byte, 16 bytes to a line, without indenting these lines.
// The bytes 1f 00 come out as "1f 00 ". No count is written, so the closing line alone marks the
// end of the data.
int32_t BinItem::Dump(SeqTextSink& sink, int32_t depth) const {
    static const char kHex[] = "0123456789abcdef";
    std::string text = LineStart(depth, m_type, m_tag);
    text += '\n';
    const uint8_t* bytes = m_block.GetData();
    for (uint32_t i = 0; i < m_length; ++i) {
        // The break goes before bytes 16, 32 and so on, so a block of exactly 16 bytes gets no
        // empty line after it.
        if (i > 0 && i % 16 == 0) text += '\n';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
        text += ' ';
    }
    // An empty block skips this break, and its closing line follows the item's line directly.
    if (m_length > 0) text += '\n';
    text += Indent(depth);
    text += "End Binary\n";
    return WriteLine(sink, text);
}
