// The flat tables stand in for the standard unordered ones under the
// shapes, components and undo records: every lookup must answer as the
// standard table does after any mix of inserts, removals and reinserts
// (removal shifts entries back along their run, across the array's end).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/FlatHash.h"

namespace {

// The name goes into failure messages. The keys are made-up addresses that are only hashed and
// compared, never dereferenced.
struct KeyPattern {
    const char* name;
    // The i-th key of the pattern's pool.
    uintptr_t (*key)(size_t i);
    // Number of different keys. A small pool makes the same keys come and go often: 40 keys over
    // 20,000 steps get about 500 turns each.
    size_t pool;
};

// Addresses a step apart (objects of one size allocated one after the
// other), crowded onto few homes (a step of a large power of two), and
// every 16-bit identifier including 0 and 65,535.
const KeyPattern kPatterns[] = {
    {"objects 48 bytes apart", [](size_t i) { return uintptr_t(0x7f0000001000) + 48 * i; }, 3000},
    {"pages apart", [](size_t i) { return uintptr_t(0x550000000000) + (uintptr_t(1) << 20) * i; },
     3000},
    {"few keys, many turns", [](size_t i) { return uintptr_t(0x1000) + 16 * i; }, 40},
};

// Makes one random change to both tables and compares what they report. A failed ASSERT returns
// only from this function, so the caller must check HasFatalFailure after each call.
template <class Map, class Key>
void Step(std::mt19937& random, Map& flat, std::unordered_map<Key, int>& plain,
          const std::vector<Key>& pool, const std::string& where) {
    const Key key = pool[random() % pool.size()];
    const int value = static_cast<int>(random() % 1000);
    switch (random() % 5) {
        case 0:
        case 1: {
            // An existing key keeps its value, so the held value is compared with the other
            // table's and not with the new one: emplacing 9 over 5 must report false and 5.
            const auto [held, added] = flat.emplace(key, value);
            const auto [at, plainAdded] = plain.emplace(key, value);
            ASSERT_EQ(added, plainAdded) << where;
            ASSERT_EQ(*held, at->second) << where;
            break;
        }
        case 2: {
            // Values run from 0 to 999, so a -1 left after a removal shows that the removed value
            // was not handed out.
            int taken = -1;
            const size_t gone = flat.erase(key, &taken);
            const auto at = plain.find(key);
            ASSERT_EQ(gone, at != plain.end() ? 1u : 0u) << where;
            if (at != plain.end()) {
                ASSERT_EQ(taken, at->second) << where;
                plain.erase(at);
            }
            break;
        }
        case 3: {
            const bool even = random() % 2 == 0;
            // The entry goes only if its held value passes the test: with even true, a 7 stays and
            // the result is 0, as for an absent key.
            const size_t gone = flat.erase_if(key, [even](int v) { return (v % 2 == 0) == even; });
            const auto at = plain.find(key);
            const bool plainGoes = at != plain.end() && (at->second % 2 == 0) == even;
            ASSERT_EQ(gone, plainGoes ? 1u : 0u) << where;
            if (plainGoes) plain.erase(at);
            break;
        }
        default:
            // Unlike emplace, this overwrites the value of a key already present.
            flat[key] = value;
            plain[key] = value;
            break;
    }
    ASSERT_EQ(flat.size(), plain.size()) << where;
}

}  // namespace

TEST(FlatMap, AnswersAsTheStandardTableAfterMixedInsertsRemovalsAndReinserts) {
    for (const KeyPattern& pattern : kPatterns) {
        for (const unsigned seed : {1u, 2u, 3u}) {
            std::mt19937 random(seed);
            std::vector<const void*> pool;
            for (size_t i = 0; i < pattern.pool; ++i)
                pool.push_back(reinterpret_cast<const void*>(pattern.key(i)));
            FlatMap<const void*, int> flat;
            std::unordered_map<const void*, int> plain;
            // One seed starts with room for the whole pool; the others leave the table to grow
            // during the steps.
            if (seed == 2) flat.reserve(pattern.pool);
            for (int step = 0; step < 20000; ++step) {
                const std::string where = std::string(pattern.name) + ", seed " +
                                          std::to_string(seed) + ", step " + std::to_string(step);
                Step(random, flat, plain, pool, where);
                if (HasFatalFailure()) return;
                // A step checks only its own key, so an entry lost while another was removed would
                // go unseen without this sweep. It runs 21 times in 20,000 steps.
                if (step % 997 == 0) {
                    // Every key of the pool, present or not, is looked up.
                    for (const void* key : pool) {
                        const int* held = flat.find(key);
                        const auto at = plain.find(key);
                        ASSERT_EQ(held != nullptr, at != plain.end()) << where;
                        if (held != nullptr) ASSERT_EQ(*held, at->second) << where;
                    }
                }
                // The remaining steps then refill the cleared table, so leftovers of old entries
                // would show.
                if (step == 15000 && seed == 3) {
                    flat.clear();
                    plain.clear();
                }
            }
        }
    }
}

TEST(FlatMap, SixteenBitKeysAnswerAsTheStandardTable) {
    std::mt19937 random(7);
    std::vector<uint16_t> pool = {0, 1, 2, 65535, 65534, 32768};
    // Random draws may repeat a key, which only makes it come up more often, as both tables get
    // the same key.
    for (int i = 0; i < 500; ++i) pool.push_back(static_cast<uint16_t>(random()));
    FlatMap<uint16_t, int> flat;
    std::unordered_map<uint16_t, int> plain;
    for (int step = 0; step < 20000; ++step) {
        Step(random, flat, plain, pool, "step " + std::to_string(step));
        if (HasFatalFailure()) return;
    }
    for (const uint16_t key : pool) {
        const int* held = flat.find(key);
        ASSERT_EQ(held != nullptr, plain.count(key) > 0) << key;
        // Indexing the standard table would add a missing key, but the line above has established
        // that this one is present.
        if (held != nullptr) EXPECT_EQ(*held, plain[key]) << key;
    }
}

// A null pointer means "no entry", so the standard map stands for the same state by never storing
// one.
TEST(IdIndexed, AnswersAsAMapOfIdentifiersWithNoNullEntries) {
    std::mt19937 random(11);
    std::vector<int> objects(64);
    IdIndexed<int> flat;
    std::unordered_map<uint16_t, int*> plain;
    for (int step = 0; step < 20000; ++step) {
        // Identifiers 0..127 and the last ones, so the array grows to its end.
        const auto id =
            static_cast<uint16_t>(random() % 2 == 0 ? random() % 128 : 65535 - random() % 4);
        // About one pointer in eight is null. With only 64 objects, different identifiers often
        // hold the same one.
        int* object = random() % 8 == 0 ? nullptr : &objects[random() % objects.size()];
        switch (random() % 4) {
            case 0:
                // Emplacing null adds nothing and leaves an existing entry as it was, whereas
                // assigning null below removes it.
                flat.emplace(id, object);
                if (object != nullptr) plain.emplace(id, object);
                break;
            case 1:
                flat.assign(id, object);
                if (object != nullptr) {
                    plain[id] = object;
                } else {
                    plain.erase(id);
                }
                break;
            case 2: {
                const auto at = plain.find(id);
                // Removal needs the very pointer that is held. Null never matches, so asking with
                // null for an absent identifier gives 0.
                const bool goes = at != plain.end() && object != nullptr && at->second == object;
                ASSERT_EQ(flat.erase_if_is(id, object), goes ? 1u : 0u) << step;
                if (goes) plain.erase(at);
                break;
            }
            default:
                flat.erase(id);
                plain.erase(id);
                break;
        }
        ASSERT_EQ(flat.size(), plain.size()) << step;
        const auto at = plain.find(id);
        // Null is an unambiguous answer for an absent identifier because no entry holds it.
        ASSERT_EQ(flat.find(id), at != plain.end() ? at->second : nullptr) << step;
    }
    flat.clear();
    EXPECT_EQ(flat.size(), 0u);
    EXPECT_EQ(flat.find(3), nullptr);
}
