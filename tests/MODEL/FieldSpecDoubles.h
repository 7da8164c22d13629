/*
 * Builds an in-memory process with roles, data items and workflows, and answers the two field
 * specification interfaces from it. A test fills it through the Add methods, which return the new
 * entry for further changes. The lookups then hand out pointers to the same live tables, so later
 * additions show up without another step. Entries belong to the double that holds them and are
 * valid only while it lives, except the workflows made on request, which it does not keep.
 */
#pragma once
// Stand-ins for the business process and its workflows with exactly what
// form field specifications ask of them.

#include <memory>
#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfTemplate.h"
#include "fsm/WfFSM.h"

namespace testdoubles {

// A workflow: an anchor with the workflow machine, its own data items and
// its template.
class WorkflowDouble : public WfAnchor, public FieldSpecWorkflow {
public:
    WorkflowDouble(const char* name, const char* shortName, uint16_t id, int32_t type = 1)
        : WfAnchor(name, 0) {
        SetShortName(shortName);
        SetId(id);
        // The machine and the template get the same type, so asking either one gives the same
        // answer.
        SetMachine(new WfFSM(type, 0x80));
        workflowTemplate.SetType(type);
    }
    // Frees the items that AddItem allocated; deleting one elsewhere while it is still in the
    // table would free it twice.
    ~WorkflowDouble() override { items.DeleteAll(); }

    BoundData* AddItem(const char* name, int16_t id) {
        auto* item = new BoundData();
        item->SetName(name);
        item->SetId(id);
        items.Add(item);
        return item;
    }

    WfAnchor* GetSpecAnchor() override { return this; }
    BoundDataTable* GetSpecDataItems() override { return &items; }
    WfTemplate* GetSpecTemplate() override { return &workflowTemplate; }

    BoundDataTable items;
    WfTemplate workflowTemplate;
};

class FieldSpecProcessDouble : public FieldSpecProcess {
public:
    ~FieldSpecProcessDouble() override {
        // The three tables hold raw pointers and must be emptied by hand, while the workflows go
        // with their unique_ptr.
        roles.DeleteAll();
        items.DeleteAll();
        identities.DeleteAll();
    }

    BoundData* AddItem(const char* name, int16_t id) {
        auto* item = new BoundData();
        item->SetName(name);
        item->SetId(id);
        items.Add(item);
        return item;
    }
    BPRole* AddRole(const std::string& name, int32_t id, const std::string& shortName) {
        roles.AddRole(name, id, shortName, std::string());
        // Relies on the table appending, so that the role just added stands at the last index.
        return roles.GetAt(roles.GetCount() - 1);
    }
    WorkflowDouble* AddWorkflow(const char* name, const char* shortName, uint16_t id) {
        // Each workflow has its own allocation, so a pointer returned earlier stays valid when the
        // vector grows.
        workflows.push_back(std::make_unique<WorkflowDouble>(name, shortName, id));
        return workflows.back().get();
    }

    RoleTable* GetSpecRoleTable() override { return &roles; }
    BoundDataTable* GetSpecDataItems() override { return &items; }
    BoundDataTable* GetSpecRoleIdentityItems() override { return &identities; }
    FieldSpecWorkflow* FindSpecWorkflow(uint16_t id) override {
        // With duplicate ids the workflow added first is found.
        for (auto& w : workflows)
            if (w->GetId() == id) return w.get();
        return nullptr;
    }
    int32_t GetSpecWorkflowCount() override { return static_cast<int32_t>(workflows.size()); }
    FieldSpecWorkflow* GetSpecWorkflowAt(int32_t index) override {
        return index >= 0 && index < GetSpecWorkflowCount() ? workflows[index].get() : nullptr;
    }
    FieldSpecWorkflow* NewSpecWorkflow(const VString& name) override {
        // Counts creations and is not lowered when one is deleted. The new workflow has id 0 and
        // is not entered in the list, so releasing it is up to the caller.
        ++temporaryWorkflows;
        return new WorkflowDouble(name.Str().c_str(), "", 0);
    }

    RoleTable roles;
    BoundDataTable items;
    BoundDataTable identities;
    std::vector<std::unique_ptr<WorkflowDouble>> workflows;
    int temporaryWorkflows = 0;
};

}  // namespace testdoubles
