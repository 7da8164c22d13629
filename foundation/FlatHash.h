#pragma once
// Tables keyed by a pointer or a small integer, kept in one flat array
// (open addressing, linear probing, removal by shifting the run back): a
// lookup reads one place of the array instead of a bucket and then a node
// elsewhere in memory, and an entry costs no allocation of its own. A map
// of tens of thousands of shapes is far larger than the processor's cache,
// and each removal or insert of a shape goes through several such tables.
//
// The entries cannot be walked: their order is the hash's, and nothing that
// is stored, drawn or reported may depend on it.
//
// find answers a pointer to the value (null when the key is absent); any
// insert or erase may move the values, so it is not kept across one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

template <class Key, class Value>
class FlatMap {
    static_assert(std::is_pointer_v<Key> ||
                      (std::is_integral_v<Key> && sizeof(Key) < sizeof(uintptr_t)),
                  "keys are pointers or integers narrower than a pointer");

public:
    FlatMap() = default;
    FlatMap(const FlatMap&) = default;
    FlatMap& operator=(const FlatMap&) = default;
    FlatMap(FlatMap&& other) noexcept { *this = std::move(other); }
    FlatMap& operator=(FlatMap&& other) noexcept {
        if (this == &other) return *this;
        m_slots = std::move(other.m_slots);
        m_size = other.m_size;
        m_shift = other.m_shift;
        other.m_slots.clear();
        other.m_size = 0;
        other.m_shift = 64;
        return *this;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t count(Key key) const { return find(key) != nullptr ? 1 : 0; }

    Value* find(Key key) {
        if (m_size == 0) return nullptr;
        const uintptr_t code = Code(key);
        for (size_t at = Home(code);; at = Next(at)) {
            Slot& slot = m_slots[at];
            if (slot.key == code) return &slot.value;
            if (slot.key == kEmpty) return nullptr;
        }
    }
    const Value* find(Key key) const { return const_cast<FlatMap*>(this)->find(key); }
    // Starts reading the place where the key would be found, for a find,
    // insert or erase soon after: a table larger than the cache costs a
    // wait for memory at each, and waits started together overlap. Changes
    // nothing.
    void prefetch(Key key) const {
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(Code(key))]);
    }

    // Enters the key with the value unless it is there; the value held, and
    // whether it was entered.
    std::pair<Value*, bool> emplace(Key key, Value value = Value()) {
        if ((m_size + 1) * 4 > m_slots.size() * 3) Grow(m_size + 1);
        const uintptr_t code = Code(key);
        for (size_t at = Home(code);; at = Next(at)) {
            Slot& slot = m_slots[at];
            if (slot.key == code) return {&slot.value, false};
            if (slot.key == kEmpty) {
                slot.key = code;
                slot.value = std::move(value);
                ++m_size;
                return {&slot.value, true};
            }
        }
    }
    Value& operator[](Key key) { return *emplace(key).first; }

    // Takes the key out; how many went (0 or 1). With taken, the value it
    // held is moved there.
    size_t erase(Key key, Value* taken = nullptr) {
        const size_t at = Place(key);
        if (at == kNowhere) return 0;
        if (taken != nullptr) *taken = std::move(m_slots[at].value);
        EraseAt(at);
        return 1;
    }
    // Takes the key out only when its value passes the test: one search
    // where a find and an erase would make two.
    template <class Test>
    size_t erase_if(Key key, Test test) {
        const size_t at = Place(key);
        if (at == kNowhere || !test(m_slots[at].value)) return 0;
        EraseAt(at);
        return 1;
    }

    // Room for that many keys without growing.
    void reserve(size_t keys) {
        if (keys * 4 > m_slots.size() * 3) Grow(keys);
    }
    // Empties the table, keeping its room.
    void clear() {
        if (m_size == 0) return;
        for (Slot& slot : m_slots) slot = Slot();
        m_size = 0;
    }

private:
    static constexpr uintptr_t kEmpty = ~uintptr_t(0);  // neither a pointer nor a narrow integer
    struct Slot {
        uintptr_t key = kEmpty;
        // A set's empty value takes no room: its slots are a key each.
        [[no_unique_address]] Value value = Value();
    };

    static uintptr_t Code(Key key) {
        if constexpr (std::is_pointer_v<Key>) {
            return reinterpret_cast<uintptr_t>(key);
        } else {
            return static_cast<uintptr_t>(static_cast<std::make_unsigned_t<Key>>(key));
        }
    }
    size_t Mask() const { return m_slots.size() - 1; }
    // The high bits of a multiplicative hash: pointers differ in their low
    // bits by steps of their alignment, identifiers by one.
    size_t Home(uintptr_t code) const {
        return static_cast<size_t>((static_cast<uint64_t>(code) * 0x9E3779B97F4A7C15ull) >>
                                   m_shift);
    }
    size_t Next(size_t at) const { return (at + 1) & Mask(); }

    static constexpr size_t kNowhere = ~size_t(0);
    size_t Place(Key key) const {
        if (m_size == 0) return kNowhere;
        const uintptr_t code = Code(key);
        for (size_t at = Home(code);; at = Next(at)) {
            if (m_slots[at].key == code) return at;
            if (m_slots[at].key == kEmpty) return kNowhere;
        }
    }
    void EraseAt(size_t at) {
        // Each later entry of the run that may stand in the freed place
        // (its home is not between the place and it) moves back into it.
        size_t hole = at;
        for (size_t next = Next(hole); m_slots[next].key != kEmpty; next = Next(next)) {
            const size_t home = Home(m_slots[next].key);
            if (((next - home) & Mask()) < ((next - hole) & Mask())) continue;
            m_slots[hole] = std::move(m_slots[next]);
            hole = next;
        }
        m_slots[hole].key = kEmpty;
        m_slots[hole].value = Value();
        --m_size;
    }

    void Grow(size_t keys) {
        size_t room = 16;
        unsigned bits = 4;
        while (keys * 4 > room * 3) {
            room *= 2;
            ++bits;
        }
        if (room <= m_slots.size()) return;
        std::vector<Slot> old = std::move(m_slots);
        m_slots.clear();
        m_slots.resize(room);
        m_shift = 64 - bits;
        for (Slot& slot : old) {
            if (slot.key == kEmpty) continue;
            size_t at = Home(slot.key);
            while (m_slots[at].key != kEmpty) at = Next(at);
            m_slots[at] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;  // a power of two long, or empty
    size_t m_size = 0;
    unsigned m_shift = 64;
};

// The same for a set of keys.
template <class Key>
class FlatSet {
public:
    size_t size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }
    size_t count(Key key) const { return m_map.count(key); }
    void prefetch(Key key) const { m_map.prefetch(key); }
    // Whether the key was entered (false: it was there).
    bool insert(Key key) { return m_map.emplace(key).second; }
    size_t erase(Key key) { return m_map.erase(key); }
    void reserve(size_t keys) { m_map.reserve(keys); }
    void clear() { m_map.clear(); }

private:
    struct None {};
    FlatMap<Key, None> m_map;
};

// Pointers filed under a 16-bit identifier: the identifier is the place in
// the array, so a lookup is one read and needs no hash. A null pointer is
// never filed (it stands for a free identifier).
template <class T>
class IdIndexed {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The array grows to the highest identifier filed; nothing to make room for.
    void reserve(size_t) {}
    T* find(uint16_t id) const { return id < m_at.size() ? m_at[id] : nullptr; }
    void prefetch(uint16_t id) const {
        if (id < m_at.size()) __builtin_prefetch(&m_at[id]);
    }
    // Files the pointer unless one is filed under the identifier; the one
    // filed, and whether it was this one.
    std::pair<T*, bool> emplace(uint16_t id, T* value) {
        if (value == nullptr) return {find(id), false};
        T*& at = Room(id);
        if (at != nullptr) return {at, false};
        at = value;
        ++m_size;
        return {at, true};
    }
    // Files the pointer in place of any other.
    void assign(uint16_t id, T* value) {
        if (value == nullptr) {
            erase(id);
            return;
        }
        T*& at = Room(id);
        if (at == nullptr) ++m_size;
        at = value;
    }
    size_t erase(uint16_t id) {
        if (id >= m_at.size() || m_at[id] == nullptr) return 0;
        m_at[id] = nullptr;
        --m_size;
        return 1;
    }
    // Takes the identifier out only when this pointer is filed under it.
    size_t erase_if_is(uint16_t id, const T* value) {
        return value != nullptr && find(id) == value ? erase(id) : 0;
    }
    void clear() {
        if (m_size == 0) return;
        std::fill(m_at.begin(), m_at.end(), nullptr);
        m_size = 0;
    }

private:
    T*& Room(uint16_t id) {
        if (id >= m_at.size()) {
            size_t room = m_at.empty() ? 64 : m_at.size();
            while (room <= id) room *= 2;
            m_at.resize(std::min<size_t>(room, size_t(1) << 16), nullptr);
        }
        return m_at[id];
    }

    std::vector<T*> m_at;
    size_t m_size = 0;
};
