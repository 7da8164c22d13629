#include "app/common/GdiResourceCache.h"

#include "foundation/VString.h"

GdiResourceCache::GdiResourceCache() = default;

GdiResourceCache::~GdiResourceCache() = default;

std::string GdiResourceCache::MakeKey(int16_t number, const char* name, int16_t value1,
                                      int16_t value2) {
    // The parts are kept apart and the two kinds of key marked, so that no
    // two requests share a key: run together, icon 1 at 23 by 4 and icon 12
    // at 3 by 4 would both read "1234" and be handed each other's bitmap.
    VString key;
    if (number != 0)
        key.Format("i:%d|%d|%d", number, value1, value2);
    else
        key.Format("n:%s|%d|%d", name != nullptr ? name : "", value1, value2);
    return key.GetText();
}

VObject* GdiResourceCache::Find(int16_t number, const char* name, int16_t value1,
                                int16_t value2) const {
    auto it = m_keys.find(MakeKey(number, name, value1, value2));
    return it == m_keys.end() ? nullptr : it->second->object.get();
}

VObject* GdiResourceCache::Add(int16_t number, const char* name, int16_t value1, int16_t value2,
                               VObject* object) {
    if (object == nullptr || m_objects.count(object) != 0) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->key = MakeKey(number, name, value1, value2);
    entry->object.reset(object);
    m_keys[entry->key] = entry.get();
    m_objects[object] = std::move(entry);
    return object;
}

bool GdiResourceCache::AddRef(const VObject* object) {
    auto it = m_objects.find(object);
    if (it == m_objects.end()) return false;
    ++it->second->count;
    return true;
}

bool GdiResourceCache::Release(const VObject* object) {
    auto it = m_objects.find(object);
    if (it == m_objects.end()) return false;
    if (--it->second->count <= 0) Erase(object);
    return true;
}

bool GdiResourceCache::Remove(const VObject* object) {
    if (m_objects.count(object) == 0) return false;
    Erase(object);
    return true;
}

int32_t GdiResourceCache::GetUseCount(const VObject* object) const {
    auto it = m_objects.find(object);
    return it == m_objects.end() ? -1 : it->second->count;
}

void GdiResourceCache::Erase(const VObject* object) {
    auto it = m_objects.find(object);
    if (it == m_objects.end()) return;
    // A key that a later object took over stays with that object.
    auto key = m_keys.find(it->second->key);
    if (key != m_keys.end() && key->second == it->second.get()) m_keys.erase(key);
    m_objects.erase(it);
}
