#pragma once
// Drawing objects shared by many map shapes (an icon bitmap scaled to a size,
// a pen, a brush), found by a text key and by their own address, and counted
// by use. The application makes one cache at start and owns it; the cache owns
// every object entered in it.
//
// A user releases what it held before, finds the object by its key (building
// and adding it when there is none), counts itself in with AddRef, and
// releases it when it no longer needs it; the last release deletes it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/VObject.h"

class GdiResourceCache {
public:
    GdiResourceCache();
    // Deletes every entry and its object, whatever its count.
    ~GdiResourceCache();
    GdiResourceCache(const GdiResourceCache&) = delete;
    GdiResourceCache& operator=(const GdiResourceCache&) = delete;

    // The key of a request: a number (a built-in icon) or, when it is 0, a
    // name (an icon file), with two values (width and height).
    static std::string MakeKey(int16_t number, const char* name, int16_t value1, int16_t value2);

    // The object cached under the key, or null.
    VObject* Find(int16_t number, const char* name, int16_t value1, int16_t value2) const;
    // Enters the object (count 0) under the key, replacing whatever stood
    // under that key (that one stays reachable by its address), and takes it
    // over; answers it. An object already cached is not entered again: null.
    VObject* Add(int16_t number, const char* name, int16_t value1, int16_t value2, VObject* object);
    // One user more; false when the object is not cached.
    bool AddRef(const VObject* object);
    // One user less; at 0 the object is deleted. False when not cached.
    bool Release(const VObject* object);
    // Deletes the object whatever its count; false when not cached.
    bool Remove(const VObject* object);

    // The count of a cached object, -1 for one that is not.
    int32_t GetUseCount(const VObject* object) const;
    size_t GetCount() const { return m_objects.size(); }

private:
    struct Entry {
        int32_t count = 0;
        std::string key;
        std::unique_ptr<VObject> object;
    };
    void Erase(const VObject* object);

    std::unordered_map<std::string, Entry*> m_keys;
    std::unordered_map<const VObject*, std::unique_ptr<Entry>> m_objects;
};
