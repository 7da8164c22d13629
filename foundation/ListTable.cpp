/*
 * Keeps entries that tie a borrowed item to an owned attached object. Build and AddValue append
 * entries, SetObject, ClearObject and Locate change the attached side, and the two Collect methods
 * hand out raw pointers to what the table still owns. Those pointers go stale once the entry or
 * its object is deleted.
 */
#include "foundation/ListTable.h"

QUARVIN_IMPLEMENT_CLASS(TableElement, VObject)
QUARVIN_IMPLEMENT_CLASS(ListTable, VOrdCollect)
QUARVIN_IMPLEMENT_CLASS(ListElement, VObject)

TableElement::~TableElement() = default;

void TableElement::SetObject(VObject* object) {
    // Resetting to the pointer already held would delete the object and leave m_object dangling.
    if (object == m_object.get()) return;
    m_object.reset(object);
}

TableElement* ListTable::EntryAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return At(index);
}

TableElement* ListTable::AddValue(VObject* value) {
    auto* entry = new TableElement();
    entry->SetObject(value);
    Add(entry);
    return entry;
}

void ListTable::Build(VOrdCollect collection) {
    for (int32_t i = 0; i < collection.GetCount(); ++i) {
        auto* entry = new TableElement();
        entry->SetItem(collection.At(i));
        // This is the position in the collection, not in the table: with 3 entries already
        // present, the first new one sits at 3 but gets index 0.
        entry->SetIndex(static_cast<int16_t>(i));
        Add(entry);
    }
}

VObject* ListTable::SetObject(int32_t index, VObject* object) {
    TableElement* entry = EntryAt(index);
    if (entry == nullptr) return nullptr;
    entry->SetObject(object);
    return object;
}

int32_t ListTable::ClearObject(int32_t index) {
    TableElement* entry = EntryAt(index);
    if (entry == nullptr || entry->GetObject() == nullptr) return 1;
    entry->SetObject(nullptr);
    return 0;
}

bool ListTable::CollectComplete(VOrdCollect& out) {
    for (int32_t i = 0; i < GetCount(); ++i) {
        TableElement* entry = EntryAt(i);
        if (entry == nullptr || entry->GetItem() == nullptr || entry->GetObject() == nullptr)
            continue;
        entry->SetIndex(static_cast<int16_t>(i));
        out.Add(entry);
    }
    // Elements that out held before the call count too.
    return !out.IsEmpty();
}

bool ListTable::CollectObjects(VOrdCollect& out) const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        TableElement* entry = EntryAt(i);
        if (entry != nullptr && entry->GetObject() != nullptr) out.Add(entry->GetObject());
    }
    return !out.IsEmpty();
}

int32_t ListTable::Locate(const VObject* object, int16_t& index) {
    if (object == nullptr) return 1;
    for (int32_t i = 0; i < GetCount(); ++i) {
        TableElement* entry = EntryAt(i);
        if (entry == nullptr) continue;
        if (entry->GetObject() == object) {
            // This deletes the very object the caller passed in, so its pointer must not be used
            // after an answer of 0.
            entry->SetObject(nullptr);
            index = static_cast<int16_t>(i);
            return 0;
        }
        // An item match ends the walk, so a later entry that has the object attached keeps it.
        if (entry->GetItem() == object) {
            index = static_cast<int16_t>(i);
            return 1;
        }
    }
    return 1;
}

ListElement::~ListElement() = default;
