#pragma once
// A map from 32-bit keys to pointers. It has a fixed table of 17 buckets and
// keeps its entries in nodes taken from blocks of 10; a removed entry's node
// goes back to the free list for the next insertion. The order of a walk over
// the entries is the bucket order, and within a bucket the newest entry
// first. The map does not own the values.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/VObject.h"

class VDictionary : public VObject {
    QUARVIN_DECLARE_CLASS(VDictionary)

public:
    static constexpr uint32_t kBucketCount = 17;
    static constexpr int32_t kBlockSize = 10;

    VDictionary();
    VDictionary(const VDictionary&) = delete;
    VDictionary& operator=(const VDictionary&) = delete;
    ~VDictionary() override;

    // The bucket a key lives in: (key / 16) modulo 17.
    static uint32_t BucketOf(uint32_t key) { return (key >> 4) % kBucketCount; }

    // Stores the value under the key, replacing a value already there.
    void SetAt(uint32_t key, void* value);
    // The value, or null when the key is absent.
    void* Lookup(uint32_t key) const;
    bool Contains(uint32_t key) const;
    // Removes the entry and answers its value, or null when absent.
    void* RemoveKey(uint32_t key);
    // Removes every entry (the values are not touched) and frees the nodes.
    void RemoveAll();

    int32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // Calls visit(key, value) for every entry in walk order.
    template <class Visit>
    void ForEachEntry(Visit visit) const {
        for (uint32_t b = 0; b < kBucketCount; ++b)
            for (const Node* n = m_buckets[b]; n != nullptr; n = n->next) visit(n->key, n->value);
    }
    // The keys of one bucket, newest first.
    std::vector<uint32_t> KeysInBucket(uint32_t bucket) const;

private:
    struct Node {
        Node* next = nullptr;
        uint32_t key = 0;
        void* value = nullptr;
    };

    Node* NewNode();
    void FreeNode(Node* node);
    Node* FindNode(uint32_t key) const;

    Node* m_buckets[kBucketCount] = {};
    std::vector<std::unique_ptr<Node[]>> m_blocks;
    Node* m_freeList = nullptr;
    int32_t m_count = 0;
};
