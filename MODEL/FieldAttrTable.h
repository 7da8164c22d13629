#pragma once
// A table of form field specifications: the process's "Base" and "Initial"
// tables, or a workflow's. Besides the specifications (in table order, the
// collection itself) it keeps the names of the forms-view nodes: the
// "Resource" names, the "Application Class" names and a spare list with the
// same keys that the system stores and copies but never fills.
//
// The table owns its specifications and names: RemoveAll deletes them; the
// destructor releases only the lists, so owners call RemoveAll first.
//
// Record: each specification as a 1050 sequence, then 8102 {8101 ...} the
// spare names, 8112 {8111 ...} the resource names and 8114 {8113 ...} the
// application class names (always written).

#include <cstdint>

#include "MODEL/BDFieldAttrib.h"
#include "foundation/VOrdCollect.h"

class BoundData;
class BPRole;
class SpecName;
class StorageSeq;
class VString;

class FieldAttrTable : public VOrdCollect {
    QUARVIN_DECLARE_CLASS(FieldAttrTable)

public:
    static constexpr int32_t kTagSpec = 1050;
    static constexpr int32_t kTagSpareList = 8102;
    static constexpr int32_t kTagSpareName = 8101;
    static constexpr int32_t kTagResourceList = 8112;
    static constexpr int32_t kTagResourceName = 8111;
    static constexpr int32_t kTagAppClassList = 8114;
    static constexpr int32_t kTagAppClassName = 8113;
    // Selectors of the process's two nodes.
    static constexpr int32_t kBaseSelector = 0;
    static constexpr int32_t kInitialSelector = 1;

    FieldAttrTable();
    // The four lists share the other's elements; owner workflow and process
    // copied.
    FieldAttrTable(const FieldAttrTable& other);
    FieldAttrTable& operator=(const FieldAttrTable&) = delete;
    ~FieldAttrTable() override;

    // Deletes every element of the four lists.
    void RemoveAll();
    // Appends copies of every specification (their table is this one) and
    // of every name; takes over owner workflow and process.
    void CopyFrom(const FieldAttrTable& other);
    // Appends copies of the specifications only; takes over the process.
    void AppendCopies(const FieldAttrTable& other);
    // A specification of the same field is replaced in its place (and
    // deleted): 1. Otherwise the new one is appended: 0.
    int32_t AddOrReplace(BDFieldAttrib* spec);

    void SetResourceName(const VString& text, FieldSpecWorkflow* workflow, int32_t selector,
                         int32_t scope, int32_t code, int32_t kind);
    void SetAppClassName(const VString& text, FieldSpecWorkflow* workflow, int32_t selector,
                         int32_t scope, int32_t code, int32_t kind);
    // The name of the node; a node without one of its own takes the name of
    // its participant node (act-group and state nodes), else of its
    // workflow node, with inherited 1. Null when none.
    const VString* GetResourceName(FieldSpecWorkflow* workflow, int32_t selector, int32_t scope,
                                   int32_t code, int32_t kind, int32_t& inherited) const;
    const VString* GetAppClassName(FieldSpecWorkflow* workflow, int32_t selector, int32_t scope,
                                   int32_t code, int32_t kind, int32_t& inherited) const;

    // Removes and deletes, from the last to the first, every specification
    // that defines nothing.
    void PurgeUndefined();
    // True when no specification defines a cell or keeps an entry once
    // compacted. The names do not count.
    bool IsEmpty();
    // Sets the process and binds every specification and name; an element
    // whose field or workflow is gone is removed and deleted. Without a
    // process only the process is set.
    void Bind(FieldSpecProcess* process);
    void Store(StorageSeq* seq);
    void Load(StorageSeq* seq);
    void RemoveSpecsOfDataItem(const BoundData* item);
    void RemoveRoleEntries(const BPRole* role);
    bool UsesRole(const BPRole* role) const;

    BDFieldAttrib* GetSpec(int32_t index) const { return static_cast<BDFieldAttrib*>(At(index)); }
    VOrdCollect& GetSpareNames() { return m_spareNames; }
    VOrdCollect& GetResourceNames() { return m_resourceNames; }
    VOrdCollect& GetAppClassNames() { return m_appClassNames; }
    FieldSpecWorkflow* GetOwnerWorkflow() const { return m_ownerWorkflow; }
    void SetOwnerWorkflow(FieldSpecWorkflow* workflow) { m_ownerWorkflow = workflow; }
    FieldSpecProcess* GetProcess() const { return m_process; }
    void SetProcess(FieldSpecProcess* process) { m_process = process; }

private:
    static void SetName(VOrdCollect& list, const VString& text, FieldSpecWorkflow* workflow,
                        int32_t selector, int32_t scope, int32_t code, int32_t kind);
    static const VString* GetName(const VOrdCollect& list, FieldSpecWorkflow* workflow,
                                  int32_t selector, int32_t scope, int32_t code, int32_t kind,
                                  int32_t& inherited);
    void RemoveSpecsWhere(bool (*test)(const BDFieldAttrib*, const void*), const void* arg);

    VOrdCollect m_spareNames;                      // owned SpecNames
    VOrdCollect m_resourceNames;                   // owned SpecNames
    VOrdCollect m_appClassNames;                   // owned SpecNames
    FieldSpecWorkflow* m_ownerWorkflow = nullptr;  // not owned
    FieldSpecProcess* m_process = nullptr;         // not owned
};
