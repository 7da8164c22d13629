/*
 * Hashes 32-bit keys into chains of nodes that are carved from blocks and recycled through a free
 * list. Lookups and insertions share FindNode, so a key has at most one node. Nodes never move,
 * and their memory is released only when the blocks go, in RemoveAll or with the map.
 */
#include "foundation/VDictionary.h"

QUARVIN_IMPLEMENT_CLASS(VDictionary, VObject)

VDictionary::VDictionary() = default;

VDictionary::~VDictionary() = default;

VDictionary::Node* VDictionary::NewNode() {
    if (m_freeList == nullptr) {
        auto block = std::make_unique<Node[]>(kBlockSize);
        // Linking from the last node back makes block[0] the first one handed out.
        for (int32_t i = kBlockSize - 1; i >= 0; --i) {
            block[i].next = m_freeList;
            m_freeList = &block[i];
        }
        m_blocks.push_back(std::move(block));
    }
    Node* node = m_freeList;
    m_freeList = node->next;
    node->next = nullptr;
    return node;
}

void VDictionary::FreeNode(Node* node) {
    node->key = 0;
    node->value = nullptr;
    node->next = m_freeList;
    m_freeList = node;
}

VDictionary::Node* VDictionary::FindNode(uint32_t key) const {
    for (Node* n = m_buckets[BucketOf(key)]; n != nullptr; n = n->next)
        if (n->key == key) return n;
    return nullptr;
}

void VDictionary::SetAt(uint32_t key, void* value) {
    if (Node* n = FindNode(key)) {
        n->value = value;
        return;
    }
    Node* node = NewNode();
    // Key 0x123 gives 18 modulo 17, bucket 1; the 16 keys 0x120 to 0x12F share it.
    uint32_t b = BucketOf(key);
    node->key = key;
    node->value = value;
    node->next = m_buckets[b];
    m_buckets[b] = node;
    ++m_count;
}

void* VDictionary::Lookup(uint32_t key) const {
    Node* n = FindNode(key);
    return n != nullptr ? n->value : nullptr;
}

bool VDictionary::Contains(uint32_t key) const {
    return FindNode(key) != nullptr;
}

void* VDictionary::RemoveKey(uint32_t key) {
    // The link is the pointer that leads to the current node, either the bucket head or the
    // previous node's next, so the first node needs no special case.
    Node** link = &m_buckets[BucketOf(key)];
    for (Node* n = *link; n != nullptr; link = &n->next, n = n->next) {
        if (n->key != key) continue;
        void* value = n->value;
        *link = n->next;
        FreeNode(n);
        --m_count;
        return value;
    }
    return nullptr;
}

void VDictionary::RemoveAll() {
    // Heads and free list point into the blocks, so they are all reset along with them.
    for (Node*& head : m_buckets) head = nullptr;
    m_freeList = nullptr;
    m_blocks.clear();
    m_count = 0;
}

std::vector<uint32_t> VDictionary::KeysInBucket(uint32_t bucket) const {
    std::vector<uint32_t> keys;
    if (bucket >= kBucketCount) return keys;
    for (const Node* n = m_buckets[bucket]; n != nullptr; n = n->next) keys.push_back(n->key);
    return keys;
}
