/*
 * Answers a workflow's or link's questions from public members, so a test changes a member and the
 * next call returns the new value. Adopt gives a component its identifier and its process, after
 * which lookups and link searches can find it. Script questions go to one TestScripts object,
 * which records the texts it is asked to compile or check. Findings are read back through
 * ErrorCount, ErrorAt and ArgumentOf. The destructor clears the roles and data items but leaves
 * adopted components alone.
 */
#pragma once
// A business process for the workflow and link tests: it answers what
// workflows and links ask of their process from lists the test fills, and
// keeps the errors they report in the process's own errors list. The
// components stay the test's.

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfSource.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/LinkError.h"
#include "foundation/VOrdCollect.h"

namespace wftest {

// An interface the process takes on here unless the real process already
// provides it.
template <class Interface, bool Has = std::is_base_of_v<Interface, WfBusProcess>>
struct Maybe : Interface {};
// Chosen when the real process already derives from the interface. It is empty, because inheriting
// the same interface a second time would make conversions to it ambiguous.
template <class Interface>
struct Maybe<Interface, true> {};

// The script engine's answers: compiles fail for texts holding "bad",
// conditions fail with the configured message, reserved data names are the
// listed ones.
class TestScripts : public ScriptChecks {
public:
    // A result of 1 means failure: "a bad line" gives 1 and "x = 1" gives 0. The text is recorded
    // in both cases and must not be null.
    int32_t CompileText(const char* text) override {
        compiled.emplace_back(text);
        return std::strstr(text, "bad") != nullptr ? 1 : 0;
    }
    // Here 1 means the condition passed, the reverse of CompileText. On a pass the message is
    // emptied and the caller's severity is left as it was. Both are filled only when a message is
    // configured.
    int32_t CheckCondition(const char* condition, VString& message, int32_t& severity,
                           int32_t) override {
        conditions.emplace_back(condition);
        message.Assign(conditionMessage.c_str());
        if (conditionMessage.empty()) return 1;
        severity = conditionSeverity;
        return 0;
    }
    // A result of 1 means the name is reserved. The comparison is exact, so with "Dim" listed,
    // "dim" is still allowed.
    int32_t CheckDataName(const char* name, int32_t) override {
        for (const std::string& word : reserved) {
            if (word == name) return 1;
        }
        return 0;
    }

    std::vector<std::string> compiled;
    std::vector<std::string> conditions;
    std::string conditionMessage;
    int32_t conditionSeverity = 1;
    std::vector<std::string> reserved;
};

class TestProcess : public WfBusProcess,
                    public Maybe<LinkProcess>,
                    public Maybe<WorkflowProcess>,
                    public Maybe<TemplateProcess>,
                    public Maybe<SourceProcess> {
public:
    TestProcess() {
        // This role must exist before any workflow is built on the process, since the tests expect
        // new participants to allow it.
        roles.AddRole("Anyone", 1, "Anyone", "");
        currentTemplate.SetNumber(0);
    }
    ~TestProcess() override {
        // The role objects are deleted one by one and the table is emptied afterwards, so it holds
        // no pointers to freed roles when it is destroyed itself.
        for (int32_t i = 0; i < roles.GetCount(); ++i) delete roles.GetAt(i);
        roles.RemoveAll();
        dataItems.DeleteAll();
    }

    // Registers a component (not owned) under its identifier.
    template <class Component>
    Component* Adopt(Component* component, uint16_t id) {
        // The process is handed over last. By then the component has its identifier and is in the
        // list, so it can already be found if it calls back.
        component->SetId(id);
        components.push_back(component);
        component->SetProcess(this);
        return component;
    }

    // LinkProcess
    WfComponent* FindComponent(uint16_t id) override {
        // The first match wins, so two components must not share an identifier. An unknown
        // identifier gives null.
        for (WfComponent* component : components) {
            if (component->GetId() == id) return component;
        }
        return nullptr;
    }
    void SetNeedsCheck(int32_t flag) override { needsCheck = flag; }
    int32_t AddNewComponent(WfComponent* component) override {
        // The identifier follows from the count: after two components the next gets 3. This stays
        // unique as long as tests number theirs from 1 without gaps.
        Adopt(component, static_cast<uint16_t>(components.size() + 1));
        return 1;
    }
    int32_t GetOperationKind() override { return operationKind; }
    bool GetIncomingLinks(WfAnchor* anchor, VOrdCollect& links) override {
        // The list is cleared first, so the result covers this anchor alone. A null anchor leaves
        // it empty and gives false.
        links.RemoveAll();
        for (WfComponent* component : components) {
            auto* link = dynamic_cast<WfLink*>(component);
            if (link != nullptr && anchor != nullptr && link->GetToId() == anchor->GetId()) {
                links.Add(link);
            }
        }
        return links.GetCount() > 0;
    }
    ScriptChecks* GetCheckInterface() override { return &scripts; }

    // WorkflowProcess
    int32_t GetDefaultDisplayMode() override { return displayMode; }
    void GetDefaultWorkflowSize(int32_t primary, int16_t& width, int16_t& height) override {
        width = primary ? 160 : 120;
        height = primary ? 80 : 60;
    }
    int32_t GetFileFormatVersion() override { return formatVersion; }
    RoleTable* GetRoleTable() override { return &roles; }
    WfTemplate* GetCurrentTemplate() override { return &currentTemplate; }
    bool GetAdjacentWorkflows(WfAnchor*, VOrdCollect& workflows) override {
        // The anchor is ignored and the workflows are appended to what the list already holds.
        for (WfWorkflow* workflow : adjacent) workflows.Add(workflow);
        return workflows.GetCount() > 0;
    }
    ScriptChecks* GetScriptInterface() override { return &scripts; }

    // TemplateProcess
    int16_t NextTemplateNumber() override { return ++templateCounter; }
    WfTemplate* FindTemplate(uint16_t number) override {
        // Only number 0 is known, the one the constructor gives the current template.
        return number == 0 ? &currentTemplate : nullptr;
    }
    VBitMap* LoadIconBitmap(const VString&) override { return nullptr; }
    void AddIconFile(const VString&) override {}
    VBitMap* GetBuiltInIcon(int32_t) override { return nullptr; }

    // SourceProcess
    BoundDataTable* GetDataItems() override { return &dataItems; }

    // The errors handed in, with the argument texts of each.
    int32_t ErrorCount() const { return GetErrors() ? GetErrors()->GetCount() : 0; }
    LinkError* ErrorAt(int32_t index) const {
        return GetErrors() ? GetErrors()->At(index) : nullptr;
    }
    std::string ArgumentOf(int32_t index, int32_t argument) const {
        LinkError* error = ErrorAt(index);
        const VString* text = error ? error->GetArgument(argument) : nullptr;
        // A missing error or argument becomes a visible text, so a comparison fails readably
        // instead of following a null pointer.
        return text ? text->Str() : std::string("<none>");
    }

    std::vector<WfComponent*> components;
    std::vector<WfWorkflow*> adjacent;
    RoleTable roles;
    BoundDataTable dataItems;
    WfTemplate currentTemplate;
    TestScripts scripts;
    int32_t needsCheck = 0;
    int32_t operationKind = 0;
    int32_t displayMode = 1;
    // Well above 258, so adopted workflows keep their own style unless a test lowers it.
    int32_t formatVersion = 784;
    int16_t templateCounter = 2;
};

}  // namespace wftest
