/*
 * Holds field specifications and node names and moves them between tables, stored records and a
 * live process. Load rebuilds them from a record; Bind then ties them to a process and drops those
 * that cannot be tied. The owner workflow has to be set before Bind, because the names are bound
 * with it. Looking up a name falls back from a node to wider ones. The loops that remove single
 * elements run from the end and take each out of its list before freeing it.
 */
#include "MODEL/FieldAttrTable.h"

#include "MODEL/SpecName.h"
#include "foundation/StorageSeq.h"
#include "foundation/VString.h"

QUARVIN_IMPLEMENT_CLASS(FieldAttrTable, VOrdCollect)

namespace {
void DeleteNames(VOrdCollect& names) {
    names.DeleteAll();
}

// Appends new SpecName objects without emptying the target, so names already there stay and each
// table can delete its own.
void CopyNames(VOrdCollect& into, const VOrdCollect& from) {
    for (int32_t i = 0; i < from.GetCount(); ++i) {
        if (auto* name = static_cast<SpecName*>(from.At(i))) into.Add(new SpecName(*name));
    }
}

void StoreNames(StorageSeq* seq, const VOrdCollect& names, int32_t listTag, int32_t itemTag) {
    StorageSeq* list = seq->NewSequence();
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        if (auto* name = static_cast<SpecName*>(names.At(i))) list->PutObject(name, itemTag);
    }
    seq->PutSeq(list, listTag);
}

void LoadNames(StorageSeq* seq, VOrdCollect& names, int32_t listTag, int32_t itemTag) {
    StorageSeq* list = seq->GetSeq(listTag);
    // A record without this list leaves the names as they are and is not treated as an error.
    if (list == nullptr) return;
    VOrdCollect records;
    list->GetList(records, itemTag);
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        auto* record = static_cast<StorageSeq*>(records.At(i));
        if (record == nullptr) continue;
        auto* name = new SpecName();
        name->Load(record);
        names.Add(name);
    }
}

void BindNames(VOrdCollect& names, FieldSpecProcess* process, FieldSpecWorkflow* own) {
    // Going down keeps the index right after a removal: with names 0, 1 and 2, removing 1 moves
    // the old 2 to place 1, which has been dealt with already. Going up would skip it.
    for (int32_t i = names.GetCount() - 1; i >= 0; --i) {
        auto* name = static_cast<SpecName*>(names.At(i));
        if (name == nullptr || name->Bind(process, own)) continue;
        names.RemoveAt(i);
        name->Free();
    }
}
}  // namespace

FieldAttrTable::FieldAttrTable() = default;

// Both tables hold the same element pointers afterwards, so only one of them may call RemoveAll;
// doing it on both would free the elements twice. The shared specifications are not given this
// table through SetTable, unlike the copies made by AppendCopies.
FieldAttrTable::FieldAttrTable(const FieldAttrTable& other)
    : VOrdCollect(other),
      m_spareNames(other.m_spareNames),
      m_resourceNames(other.m_resourceNames),
      m_appClassNames(other.m_appClassNames),
      m_ownerWorkflow(other.m_ownerWorkflow),
      m_process(other.m_process) {}

FieldAttrTable::~FieldAttrTable() = default;

void FieldAttrTable::RemoveAll() {
    DeleteAll();
    DeleteNames(m_spareNames);
    DeleteNames(m_resourceNames);
    DeleteNames(m_appClassNames);
}

void FieldAttrTable::CopyFrom(const FieldAttrTable& other) {
    AppendCopies(other);
    CopyNames(m_spareNames, other.m_spareNames);
    CopyNames(m_resourceNames, other.m_resourceNames);
    CopyNames(m_appClassNames, other.m_appClassNames);
    m_ownerWorkflow = other.m_ownerWorkflow;
}

// The other table must not be this one: the count is read again on each pass and each copy raises
// it, so the loop would not end.
void FieldAttrTable::AppendCopies(const FieldAttrTable& other) {
    for (int32_t i = 0; i < other.GetCount(); ++i) {
        if (BDFieldAttrib* spec = other.GetSpec(i)) {
            auto* copy = new BDFieldAttrib(*spec);
            copy->SetTable(this);
            Add(copy);
        }
    }
    m_process = other.m_process;
}

// The table owns the specification after either outcome, so the caller must not free it. A null
// also gives 0, so 0 alone does not prove that something was added.
int32_t FieldAttrTable::AddOrReplace(BDFieldAttrib* spec) {
    if (spec == nullptr) return 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        BDFieldAttrib* old = GetSpec(i);
        if (old == nullptr || !old->IsSameField(spec)) continue;
        // The very specification given again stays where it is.
        if (old != spec) {
            SetAt(i, spec);
            old->Free();
        }
        return 1;
    }
    Add(spec);
    return 0;
}

// All five key parts have to match for the text to be changed in place; a difference in one of
// them makes a separate name.
void FieldAttrTable::SetName(VOrdCollect& list, const VString& text, FieldSpecWorkflow* workflow,
                             int32_t selector, int32_t scope, int32_t code, int32_t kind) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        auto* name = static_cast<SpecName*>(list.At(i));
        if (name != nullptr && name->HasKey(workflow, selector, scope, code, kind)) {
            name->SetText(text);
            return;
        }
    }
    list.Add(new SpecName(text, workflow, selector, scope, code, kind));
}

const VString* FieldAttrTable::GetName(const VOrdCollect& list, FieldSpecWorkflow* workflow,
                                       int32_t selector, int32_t scope, int32_t code, int32_t kind,
                                       int32_t& inherited) {
    inherited = 0;
    const VString* scopeNode = nullptr;
    const VString* workflowNode = nullptr;
    // Only a node with a workflow and a nonzero scope has something to fall back to. For scope 2
    // and code 5 the order is the exact key, then scope 2 with code and kind 0, then scope, code
    // and kind all 0.
    const bool inherits = workflow != nullptr && scope != 0;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        auto* name = static_cast<SpecName*>(list.At(i));
        if (name == nullptr) continue;
        // An exact match wins wherever it stands in the list, so wider candidates met on the way
        // are only remembered until the scan is over.
        if (name->HasKey(workflow, selector, scope, code, kind)) return &name->GetText();
        if (!inherits) continue;
        if (code != 0 && scopeNode == nullptr && name->HasKey(workflow, selector, scope, 0, 0))
            scopeNode = &name->GetText();
        if (workflowNode == nullptr && name->HasKey(workflow, selector, 0, 0, 0))
            workflowNode = &name->GetText();
    }
    // This is set even when null is returned, so it says only that the node has no name of its
    // own. Callers have to test the pointer as well.
    inherited = 1;
    if (code != 0 && scopeNode != nullptr) return scopeNode;
    return workflowNode;
}

void FieldAttrTable::SetResourceName(const VString& text, FieldSpecWorkflow* workflow,
                                     int32_t selector, int32_t scope, int32_t code, int32_t kind) {
    SetName(m_resourceNames, text, workflow, selector, scope, code, kind);
}

void FieldAttrTable::SetAppClassName(const VString& text, FieldSpecWorkflow* workflow,
                                     int32_t selector, int32_t scope, int32_t code, int32_t kind) {
    SetName(m_appClassNames, text, workflow, selector, scope, code, kind);
}

const VString* FieldAttrTable::GetResourceName(FieldSpecWorkflow* workflow, int32_t selector,
                                               int32_t scope, int32_t code, int32_t kind,
                                               int32_t& inherited) const {
    return GetName(m_resourceNames, workflow, selector, scope, code, kind, inherited);
}

const VString* FieldAttrTable::GetAppClassName(FieldSpecWorkflow* workflow, int32_t selector,
                                               int32_t scope, int32_t code, int32_t kind,
                                               int32_t& inherited) const {
    return GetName(m_appClassNames, workflow, selector, scope, code, kind, inherited);
}

void FieldAttrTable::PurgeUndefined() {
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        BDFieldAttrib* spec = GetSpec(i);
        if (spec == nullptr || !spec->Compact()) continue;
        RemoveAt(i);
        spec->Free();
    }
}

// Compact is called on each specification before it is judged, which is why this query is not
// const. It stops at the first one with content, so later ones are not compacted by this call.
bool FieldAttrTable::IsEmpty() {
    for (int32_t i = 0; i < GetCount(); ++i) {
        BDFieldAttrib* spec = GetSpec(i);
        if (spec == nullptr) continue;
        spec->Compact();
        if (spec->HasDefinedCell() || spec->GetEntryCount() > 0) return false;
    }
    return true;
}

// Dropping is final: an element that fails to bind is freed, so a later binding to another process
// does not bring it back.
void FieldAttrTable::Bind(FieldSpecProcess* process) {
    m_process = process;
    // Without a process nothing can be found again, and nothing is lost
    // for that: the elements wait for a binding to a process.
    if (process == nullptr) return;
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        BDFieldAttrib* spec = GetSpec(i);
        if (spec == nullptr || spec->BindToProcess(process)) continue;
        RemoveAt(i);
        spec->Free();
    }
    BindNames(m_spareNames, process, m_ownerWorkflow);
    BindNames(m_resourceNames, process, m_ownerWorkflow);
    BindNames(m_appClassNames, process, m_ownerWorkflow);
}

// Specifications go straight into the given sequence, names into one nested sequence per list.
// Null elements are left out, so a reloaded table can have fewer places than the stored one.
void FieldAttrTable::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (BDFieldAttrib* spec = GetSpec(i)) seq->PutObject(spec, kTagSpec);
    }
    StoreNames(seq, m_spareNames, kTagSpareList, kTagSpareName);
    StoreNames(seq, m_resourceNames, kTagResourceList, kTagResourceName);
    StoreNames(seq, m_appClassNames, kTagAppClassList, kTagAppClassName);
}

// Appends to what the table already holds, so a reload into a used table needs RemoveAll first.
// The owner workflow and the process are not part of the record and stay as they were.
void FieldAttrTable::Load(StorageSeq* seq) {
    if (seq == nullptr) return;
    VOrdCollect records;
    seq->GetAll(records, kTagSpec);
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        auto* record = static_cast<StorageSeq*>(records.At(i));
        if (record == nullptr) continue;
        auto* spec = new BDFieldAttrib(this);
        spec->Load(record);
        Add(spec);
    }
    LoadNames(seq, m_spareNames, kTagSpareList, kTagSpareName);
    LoadNames(seq, m_resourceNames, kTagResourceList, kTagResourceName);
    LoadNames(seq, m_appClassNames, kTagAppClassList, kTagAppClassName);
}

// The test is a plain function pointer, so the lambdas passed in cannot capture; the object to
// compare with travels through arg instead.
void FieldAttrTable::RemoveSpecsWhere(bool (*test)(const BDFieldAttrib*, const void*),
                                      const void* arg) {
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        BDFieldAttrib* spec = GetSpec(i);
        if (spec == nullptr || !test(spec, arg)) continue;
        RemoveAt(i);
        spec->Free();
    }
}

void FieldAttrTable::RemoveSpecsOfDataItem(const BoundData* item) {
    // Without this check a null item would match each specification whose data item is null and
    // delete it.
    if (item == nullptr) return;
    RemoveSpecsWhere(
        [](const BDFieldAttrib* spec, const void* arg) { return spec->GetDataItem() == arg; },
        item);
}

void FieldAttrTable::RemoveRoleEntries(const BPRole* role) {
    // A null role would likewise match the specifications that have no role.
    if (role == nullptr) return;
    RemoveSpecsWhere(
        [](const BDFieldAttrib* spec, const void* arg) { return spec->GetRole() == arg; }, role);
}

bool FieldAttrTable::UsesRole(const BPRole* role) const {
    // Specifications without a role hold null here, so a null argument would otherwise count as a
    // role in use.
    if (role == nullptr) return false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        BDFieldAttrib* spec = GetSpec(i);
        if (spec != nullptr && spec->GetRole() == role) return true;
    }
    return false;
}
