#pragma once
// Stand-ins for the process, a workflow and an embedded process component,
// as the role table, the participants and their sources see them; and the
// trip of a record through the binary form of the item stream (from
// tests/support).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfSource.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "tests/support/StoreHelpers.h"

namespace doubles {

// (tag, item type) of every item of the sequence, in order.
inline std::vector<std::pair<int32_t, int16_t>> ItemsOf(StorageSeq& seq) {
    std::vector<std::pair<int32_t, int16_t>> items;
    for (int32_t i = 0; i < seq.GetCount(); ++i) {
        SeqItem* item = seq.ItemAt(i);
        items.emplace_back(item->GetTag(), item->GetType());
    }
    return items;
}

// The texts of the string items with the tag, in order.
inline std::vector<std::string> TextsOf(StorageSeq& seq, int32_t tag) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < seq.GetCount(); ++i) {
        SeqItem* item = seq.ItemAt(i);
        if (item->GetTag() == tag && item->GetString()) texts.emplace_back(item->GetString());
    }
    return texts;
}

// A workflow: an anchor of type 0 with three participants and a data table.
class Workflow : public WfAnchor, public ParticipantHolder {
public:
    Workflow(const char* name, const char* shortName, uint16_t id, RoleTable* table)
        : WfAnchor(name, WfComponent::kWorkflow) {
        SetId(id);
        SetShortName(shortName);
        for (Participant& participant : participants) {
            participant.BindRoleTable(table);
            participant.EnsureAnyone();
        }
    }
    ~Workflow() override { data.DeleteAll(); }

    Participant* GetParticipant(int32_t part) override {
        return part >= 1 && part <= 3 ? &participants[part - 1] : nullptr;
    }
    BoundDataTable* GetDataTable() override { return &data; }

    Participant participants[3];
    BoundDataTable data;
};

// An embedded process component whose properties may refer to data items.
class Embedded : public WfAnchor, public PropertyHolder {
public:
    Embedded(const char* name, const char* shortName, uint16_t id)
        : WfAnchor(name, WfComponent::kEmbedded) {
        SetId(id);
        SetShortName(shortName);
    }
    ~Embedded() override { properties.DeleteAll(); }

    VObject* GetProperty(int32_t index) override {
        return index >= 0 && index < properties.GetCount() ? properties.At(index) : nullptr;
    }
    BoundData* GetPropertyRef(int32_t index) override {
        return index >= 0 && index < static_cast<int32_t>(refs.size()) ? refs[index] : nullptr;
    }

    VOrdCollect properties;        // owned stand-ins for the property descriptions
    std::vector<BoundData*> refs;  // not owned
};

// The process: a role table, components and data items.
class Process : public WfStorableObject, public RoleTableOwner, public SourceProcess {
public:
    Process() { roles.SetOwner(this); }
    ~Process() override {
        components.DeleteAll();
        data.DeleteAll();
        roles.DeleteAll();
    }

    int32_t IsRoleUsedInForms(const BPRole* role) override { return role == formRole ? 1 : 0; }
    int32_t GetComponentCount() override { return components.GetCount(); }
    WfComponent* GetComponentAt(int32_t index) override {
        return static_cast<WfComponent*>(components.At(index));
    }
    BoundDataTable* GetDataItems() override { return &data; }
    WfComponent* FindComponent(uint16_t id) override {
        for (int32_t i = 0; i < components.GetCount(); ++i) {
            auto* component = static_cast<WfComponent*>(components.At(i));
            if (component->GetId() == id) return component;
        }
        return nullptr;
    }

    Workflow* AddWorkflow(const char* name, const char* shortName, uint16_t id) {
        auto* workflow = new Workflow(name, shortName, id, &roles);
        components.Add(workflow);
        return workflow;
    }
    BoundData* AddData(BoundDataTable& table, const char* name, int32_t type, int16_t id) {
        auto* item = new BoundData();
        item->SetName(name);
        item->SetType(type);
        item->SetId(id);
        item->GetRoles().Attach(&roles);
        table.Add(item);
        return item;
    }

    // Declared first: the components and data items unregister their role
    // sets from it when they go.
    RoleTable roles;
    VOrdCollect components;  // owned WfComponent
    BoundDataTable data;     // owned
    const BPRole* formRole = nullptr;
};

}  // namespace doubles
