#pragma once
// One identity source of a participant in mode 3: where the person comes
// from. It names another workflow's customer, performer or observers, an
// Identity data item of a workflow or of the process, or a property of an
// embedded process component, by identifiers, and shows that reference as a
// text such as "Wf2.Performer".

#include <cstdint>

#include "foundation/WfStorableObject.h"
#include "foundation/VString.h"

class BoundData;
class BoundDataTable;
class RoleSet;
class VObject;
class WfComponent;

// What a source needs of the process it belongs to. The business process
// provides it.
class SourceProcess {
public:
    virtual ~SourceProcess() = default;
    // The process's own data items.
    virtual BoundDataTable* GetDataItems() = 0;
    // The component with the identifier, or none.
    virtual WfComponent* FindComponent(uint16_t id) = 0;
};

// What a source needs of an embedded process component it names. The
// component provides it.
class PropertyHolder {
public:
    virtual ~PropertyHolder() = default;
    // The property description at the index; none when the index is not
    // below the number of properties.
    virtual VObject* GetProperty(int32_t index) = 0;
    // The data item that the property at the index refers to, or none.
    virtual BoundData* GetPropertyRef(int32_t index) = 0;
};

class WfSource : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(WfSource)

public:
    // Kinds: where the source points.
    static constexpr int32_t kOfWorkflow = 1;
    static constexpr int32_t kOfProcess = 2;
    static constexpr int32_t kOfComponent = 3;
    // Parts: 1 to 3 the workflow's participants; 4 a data item (of a
    // workflow or of the process) or a component's property.
    static constexpr int32_t kDataItem = 4;

    // Record tags.
    static constexpr int32_t kTagText = 8001;
    static constexpr int32_t kTagPart = 8002;
    static constexpr int32_t kTagKind = 8003;
    static constexpr int32_t kTagComponent = 8004;
    static constexpr int32_t kTagItem = 8005;

    // All fields 0, no process.
    WfSource();
    // A copy of the other source with its text of style 0; an empty source
    // when none is given.
    explicit WfSource(const WfSource* other);
    WfSource(const WfSource&) = delete;
    WfSource& operator=(const WfSource&) = delete;
    ~WfSource() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // The object the source points at (a participant, a data item or a
    // component's property) and, through owner, the workflow, process or
    // component that holds it. None (owner none) without a process or when
    // the target is gone.
    VObject* Resolve(VObject*& owner) const;
    // Recomputes, keeps and answers the display text. Style 0 names the
    // owner by its short name, style 1 by its display text; other styles and
    // sources that do not resolve give "".
    const VString& GetText(int32_t style);
    // Keeps the process and answers whether the source is valid in it.
    bool BindToProcess(SourceProcess* process);
    // The roles a source stands for: a participant's allowed roles, or the
    // role set of the identity data item it names (a component's property:
    // that of the data item the property refers to). None when the source
    // does not resolve to one.
    const RoleSet* GetRoleList() const;

    uint16_t GetComponentId() const { return m_componentId; }
    void SetComponentId(uint16_t id) { m_componentId = id; }
    uint16_t GetItemId() const { return m_itemId; }
    void SetItemId(uint16_t id) { m_itemId = id; }
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetPart() const { return m_part; }
    void SetPart(int32_t part) { m_part = part; }
    const VString& GetStoredText() const { return m_text; }
    SourceProcess* GetProcess() const { return m_process; }

private:
    VString ComputeText(int32_t style) const;
    // The data item a property of a component source refers to.
    BoundData* ResolvePropertyRef() const;

    uint16_t m_componentId = 0;
    uint16_t m_itemId = 0;
    VString m_text;
    int32_t m_kind = 0;
    int32_t m_part = 0;
    SourceProcess* m_process = nullptr;  // not owned, not stored
};
