/*
 * Turns a business process into text files, reading it through reference-counted interface
 * objects. WriteForms drives the work: for each workflow of the process's enumeration it has
 * DescribeWorkflow build the whole text and FormFileName pick an unused name, then writes the
 * file. DescribeWorkflow goes down from states to their acts, and DescribeFields adds the fields
 * of either. Held gives references back on every path, and ForEach does nothing for a null list,
 * so an object that lacks an enumeration simply adds no lines.
 */
#include "extlib/formsgen/FormsGen.h"

#include <cctype>
#include <cstdio>
#include <fstream>

namespace formsgen {
namespace {

const IfaceIid kWorkflowEnum = IFACE_IID_WORKFLOW_ENUM;
const IfaceIid kCallback = IFACE_IID_CALLBACK;
const IfaceIid kStateEnum = IFACE_IID_STATE_ENUM;
const IfaceIid kCodeEnum = IFACE_IID_CODE_ENUM;
const IfaceIid kFieldEnum = IFACE_IID_FIELD_ENUM;

// Texts of the interface are read into buffers of this size.
constexpr uint32_t kRoom = 256;

// Indexed by the attribute value 0 to 3, so the order is part of the meaning.
const char* const kAttributeWords[] = {"hidden", "read only", "editable", "must fill"};

// Holds one reference of an interface object and gives it back.
template <class Face>
class Held {
public:
    Held() = default;
    explicit Held(Face* object) : m_object(object) {}
    // The source is emptied, so that the reference is released once and not by both holders.
    Held(Held&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held& operator=(Held&&) = delete;
    ~Held() {
        if (m_object != nullptr) m_object->table->Release(m_object);
    }
    Face* get() const { return m_object; }
    // For an empty holder only: the call writes over the pointer, and a reference already held
    // would be lost without release.
    void** out() { return reinterpret_cast<void**>(&m_object); }
    explicit operator bool() const { return m_object != nullptr; }

private:
    Face* m_object = nullptr;
};

template <class Face>
Held<IfaceEnum> Ask(Face* object, const IfaceIid& iid) {
    Held<IfaceEnum> list;
    if (object != nullptr && object->table->QueryInterface(object, &iid, list.out()) != IFACE_S_OK)
        return Held<IfaceEnum>();
    return list;
}

// Calls `each` with every element of the list, one at a time, releasing
// each after the call.
template <class Element, class Each>
void ForEach(IfaceEnum* list, Each each) {
    if (list == nullptr) return;
    for (;;) {
        void* element = nullptr;
        uint32_t fetched = 0;
        // The result code is not looked at; the walk ends at the first call that does not deliver
        // exactly one non-null element.
        list->table->Next(list, 1, &element, &fetched);
        if (fetched != 1 || element == nullptr) return;
        // The reference ends with this round, so `each` must copy whatever it wants to keep.
        Held<Element> held(static_cast<Element*>(element));
        each(held.get());
    }
}

// Inner quotes are doubled: a"b becomes "a""b".
std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"') out += '"';
        out += *c;
    }
    return out + "\"";
}

void DescribeFields(IfaceEnum* fields, std::string& out) {
    ForEach<IfaceFieldItem>(fields, [&out](IfaceFieldItem* item) {
        // Preset values make a getter that writes nothing yield an empty name, type 0 and
        // attribute 0.
        char name[kRoom] = "";
        int32_t type = 0;
        int16_t attribute = 0;
        item->table->GetFieldName(item, name, kRoom);
        item->table->GetType(item, &type);
        item->table->GetAttribute(item, &attribute);
        // The range test guards the array index; a value such as -1 or 7 is written as "hidden".
        const char* word = attribute >= 0 && attribute <= 3 ? kAttributeWords[attribute] : "hidden";
        out += "  field " + Quoted(name) + " type " + std::to_string(type) + " " + word + "\n";
    });
}

}  // namespace

std::string DescribeWorkflow(WorkflowRef* workflow, const std::string& processName) {
    char name[kRoom] = "";
    workflow->table->GetName(workflow, name, kRoom);
    std::string out = "form " + Quoted(name) + " of " + Quoted(processName.c_str()) + "\n";

    Held<WalkerCallback> callback;
    workflow->table->QueryInterface(workflow, &kCallback, callback.out());
    // The states are asked of the callback object, not of the workflow. With a null callback the
    // text ends after its header line.
    Held<IfaceEnum> states = Ask(callback.get(), kStateEnum);
    ForEach<IfaceStateRef>(states.get(), [&out](IfaceStateRef* state) {
        char stateName[kRoom] = "";
        char label[kRoom] = "";
        state->table->GetName(state, stateName, kRoom);
        state->table->GetLabel(state, label, kRoom);
        out += "\nmoment state " + Quoted(stateName) + "\n";
        if (label[0] != '\0') out += "  label " + Quoted(label) + "\n";
        Held<IfaceEnum> fields = Ask(state, kFieldEnum);
        DescribeFields(fields.get(), out);
        out += "end\n";

        // The acts follow the state's "end", so the blocks stand side by side rather than nested;
        // that is why an act names its source state again.
        Held<IfaceEnum> acts = Ask(state, kCodeEnum);
        ForEach<IfaceCodeRef>(acts.get(), [&out, &stateName](IfaceCodeRef* act) {
            char actName[kRoom] = "";
            char actLabel[kRoom] = "";
            char target[kRoom] = "";
            int32_t kind = 0;
            act->table->GetName(act, actName, kRoom);
            act->table->GetLabel(act, actLabel, kRoom, stateName);
            act->table->GetTargetStateName(act, target, kRoom);
            act->table->GetKind(act, &kind);
            out += "\nmoment act " + Quoted(actName) + " from " + Quoted(stateName) + " to " +
                   Quoted(target) + " kind " + std::to_string(kind) + "\n";
            if (actLabel[0] != '\0') out += "  label " + Quoted(actLabel) + "\n";
            Held<IfaceEnum> fields = Ask(act, kFieldEnum);
            DescribeFields(fields.get(), out);
            out += "end\n";
        });
    });
    return out;
}

std::string FormFileName(const std::string& workflowName, std::vector<std::string>& taken) {
    std::string base;
    for (const char c : workflowName) {
        const auto u = static_cast<unsigned char>(c);
        // The cast matters: isalnum is undefined for negative values, which a plain char may hold.
        // "A/B" becomes "A_B".
        base += std::isalnum(u) != 0 || c == ' ' || c == '-' || c == '_' ? c : '_';
    }
    // Nothing but separators is no name either.
    if (base.find_first_not_of(" _-") == std::string::npos) base = "Workflow";
    std::string name = base + ".frm";
    // With "Order.frm" and "Order (2).frm" taken, the next "Order" gets "Order (3).frm".
    for (int n = 2;; ++n) {
        bool clash = false;
        for (const std::string& other : taken) clash = clash || other == name;
        if (!clash) break;
        name = base + " (" + std::to_string(n) + ").frm";
    }
    // Recording the name is what keeps the next one unique, so one list must serve the whole run.
    taken.push_back(name);
    return name;
}

int32_t WriteForms(IBusProcess* process, const std::string& folder) {
    if (process == nullptr) return 0;
    char processName[kRoom] = "";
    process->table->GetName(process, processName, kRoom);
    Held<IfaceEnum> workflows;
    // A process without a workflow enumeration counts as having no forms: the answer is 0, not -1.
    if (process->table->QueryInterface(process, &kWorkflowEnum, workflows.out()) != IFACE_S_OK)
        return 0;
    int32_t written = 0;
    bool failed = false;
    std::vector<std::string> taken;
    ForEach<WorkflowRef>(workflows.get(), [&](WorkflowRef* workflow) {
        char name[kRoom] = "";
        workflow->table->GetName(workflow, name, kRoom);
        const std::string text = DescribeWorkflow(workflow, processName);
        std::ofstream file(folder + FormFileName(name, taken), std::ios::binary | std::ios::trunc);
        file << text;
        // Closing flushes the buffer, so the test that follows also sees errors that appear only
        // on the final write.
        file.close();
        if (file.fail()) failed = true;
        else ++written;
    });
    // A failed file does not stop the others from being written, but the answer is then -1 and
    // their count is dropped.
    return failed ? -1 : written;
}

}  // namespace formsgen
