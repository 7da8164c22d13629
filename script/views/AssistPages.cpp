// The four pages of the Script Assistant: what each lists and inserts.
#include <cstdio>
#include <string>

#include "MODEL/BoundData.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfWorkflow.h"
#include "fsm/MolInterface.h"
#include "fsm/WfFSM.h"
#include "foundation/VString.h"
#include "script/ScriptTypes.h"
#include "script/views/Assistant.h"

namespace {

// String id of the heading that stands first on the Methods and Properties pages. The scripttypes
// namespace has an enumerator of the same name with another value, so keep the unqualified name
// for the string id.
constexpr int kBusinessProcess = 133;
// String ids of the protocol page's headings. OnInitDialog uses the request, offer and
// notification ids once each; BuildBranch uses the other three for both machines.
constexpr int kRequest = 5068, kOffer = 5069, kActs = 1300, kOtherActs = 327, kStates = 1301,
              kNotifications = 1302;
// The protocol machines' types and the current protocol.
constexpr int32_t kRequestType = 1, kOfferType = 2;
// Text forms of the machines: the script name and the label users see.
constexpr int32_t kScriptForm = 2, kLabelForm = 3;

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// The machines hand out plain C strings. Turning null into an empty string lets the loops over
// their texts stop on either one, and lets InsertText test for a missing name with empty().
std::string Str(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// A dynamic_cast of null gives null, so an empty component slot is rejected here and the callers
// need no null test of their own.
bool IsListedObject(WfComponent* component) {
    return dynamic_cast<WfWorkflow*>(component) != nullptr ||
           dynamic_cast<WfMolecule*>(component) != nullptr;
}

// Gives an empty string for null or for a component that is not a WfAnchor, so InsertText may pass
// on the result of ComponentOf unchecked.
std::string ShortName(WfComponent* component) {
    auto* anchor = dynamic_cast<WfAnchor*>(component);
    return anchor != nullptr ? anchor->GetShortName().GetText() : std::string();
}

// "<prefix>Name As Double" by the data type; other types add nothing.
std::string Declaration(const std::string& prefix, const std::string& name, int32_t type) {
    // With the prefix "Order.", the name "Total" and type 2 the result is "Order.Total As Double";
    // with "Global " and type 1 it is "Global Total As String". A type outside 1 to 4 drops the
    // name as well and gives back the bare prefix.
    switch (type) {
        case 1:
            return prefix + name + " As String";
        case 2:
        case 3:
            return prefix + name + " As Double";
        case 4:
            return prefix + name + " As Identity";
        default:
            return prefix;
    }
}

}  // namespace

// ---------------------------------------------------------------- Objects

AssistWfs::AssistWfs() : AssistPage(kTemplateId, false, true) {}

// Lists the workflows and molecules of the process as flat root items without headings. Each
// item's data is a borrowed component pointer, so the list must be rebuilt before it is used again
// once a component has gone.
void AssistWfs::RefreshTree() {
    // A refresh may be asked for before the page's dialog and tree exist; there is nothing to fill
    // then.
    if (!Tree().IsWindow()) return;
    Tree().DeleteAllItems();
    if (m_process != nullptr) {
        for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
            WfComponent* component = m_process->GetComponentAt(i);
            if (!IsListedObject(component)) continue;
            AddItem(pf::kTviRoot, ShortName(component), false,
                    reinterpret_cast<std::intptr_t>(component));
        }
    }
    // Also needed when there is no process: it clears the choice, turns the buttons off and lays
    // the tip bands for the list as it now stands.
    Finish();
}

// Turns an item back into the component that RefreshTree stored with it. No item and the heading
// mark both give null, so the mark is not taken for a pointer.
WfComponent* AssistWfs::ComponentOf(pf::TreeItem item) const {
    if (item == 0) return nullptr;
    const std::intptr_t value = const_cast<AssistWfs*>(this)->Tree().GetItemData(item);
    return value == kHeading ? nullptr : reinterpret_cast<WfComponent*>(value);
}

// The shared Insert, drag and tip code of AssistPage asks this before it uses an item, so an item
// without a component gives neither text nor tip.
bool AssistWfs::IsInsertable(pf::TreeItem item) const {
    return ComponentOf(item) != nullptr;
}

std::string AssistWfs::InsertText(pf::TreeItem item) {
    return ShortName(ComponentOf(item));
}

// The tip shows the component's display name, while InsertText puts its short name into the
// script; the two may differ.
std::string AssistWfs::TipText(pf::TreeItem item) {
    WfComponent* component = ComponentOf(item);
    if (component == nullptr) return {};
    VString name;
    component->GetDisplayName(name, 1);
    return name.GetText();
}

// ---------------------------------------------------------------- Methods

AssistMethods::AssistMethods() : AssistPage(kTemplateId, true, true) {}

// The cast is sound because IsInsertable has already turned away no item, headings and zero data;
// what is left on this page are the Record pointers stored by the add lambda in RefreshTree.
AssistMethods::Record* AssistMethods::RecordOf(pf::TreeItem item) const {
    if (!IsInsertable(item)) return nullptr;
    return reinterpret_cast<Record*>(const_cast<AssistMethods*>(this)->Tree().GetItemData(item));
}

void AssistMethods::RefreshTree() {
    if (!Tree().IsWindow()) return;
    // The items go before the records, so no item is left in the tree with a pointer to a deleted
    // record.
    Tree().DeleteAllItems();
    m_records.DeleteAll();
    // Makes one record and one item that points to it. The record goes into m_records, which keeps
    // it until the next refresh or OnDestroy; the tree holds only the raw pointer.
    auto add = [this](pf::TreeItem parent, WfAnchor* owner, const std::string& name,
                      std::string display, std::string insert) {
        auto* record = new Record;
        record->owner = owner;
        record->display = std::move(display);
        record->insert = std::move(insert);
        m_records.Add(record);
        AddItem(parent, name, false, reinterpret_cast<std::intptr_t>(record));
    };
    auto addEntries = [&](pf::TreeItem parent, WfAnchor* owner,
                          const std::vector<scripttypes::MemberEntry>& entries) {
        for (const auto& entry : entries) {
            const std::string name = Text(entry.nameId);
            // An entry whose string id has no text would show as a blank row, so it is left out.
            if (name.empty()) continue;
            add(parent, owner, name, entry.display, entry.insert);
        }
    };
    const pf::TreeItem process = AddItem(pf::kTviRoot, Text(kBusinessProcess), true, kHeading);
    Tree().EnsureVisible(process);
    // The global methods are listed even without a process. They have no owner, and their text to
    // insert comes ready made in the entry.
    addEntries(process, nullptr, scripttypes::ListProcessMethods());
    if (m_process != nullptr) {
        for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
            WfComponent* component = m_process->GetComponentAt(i);
            if (!IsListedObject(component)) continue;
            const std::string shortName = ShortName(component);
            const pf::TreeItem heading = AddItem(pf::kTviRoot, shortName, true, kHeading);
            // A molecule lists the methods of its own interface first and then the fixed ones of a
            // component. Without an interface the fixed ones still appear.
            if (auto* molecule = dynamic_cast<WfMolecule*>(component)) {
                if (MolInterface* face = molecule->GetInterface()) {
                    for (int32_t m = 0; m < face->GetMethodCount(); ++m) {
                        MolMethod* method = face->GetMethod(m);
                        if (method == nullptr) continue;
                        const std::string name = method->GetName().GetText();
                        // For a component "Order" with a method "Send" the row reads "Send", the
                        // tip "Sub Order.Send" and the inserted text "Order.Send".
                        add(heading, molecule, name, "Sub " + shortName + "." + name,
                            shortName + "." + name);
                    }
                }
                addEntries(heading, molecule, scripttypes::ListComponentMethods(shortName.c_str()));
            } else {
                // IsListedObject lets through workflows and molecules, so whatever reaches this
                // branch is a workflow.
                addEntries(heading, dynamic_cast<WfAnchor*>(component),
                           scripttypes::ListWorkflowMethods(shortName.c_str()));
            }
        }
    }
    Finish();
}

// The text was built together with the row, so nothing is looked up in the process here.
// AssistPage::Insert adds the blanks around it.
std::string AssistMethods::InsertText(pf::TreeItem item) {
    const Record* record = RecordOf(item);
    return record != nullptr ? record->insert : std::string();
}

std::string AssistMethods::TipText(pf::TreeItem item) {
    const Record* record = RecordOf(item);
    return record != nullptr ? record->display : std::string();
}

// The base class goes first because it destroys the tooltip, whose texts are read from these
// records.
void AssistMethods::OnDestroy() {
    AssistPage::OnDestroy();
    m_records.DeleteAll();
}

// ---------------------------------------------------------------- Properties

AssistData::AssistData() : AssistPage(kTemplateId, true, true) {}

// Same rule as on the Methods page: the test comes before the cast, so heading data is not read as
// a Record.
AssistData::Record* AssistData::RecordOf(pf::TreeItem item) const {
    if (!IsInsertable(item)) return nullptr;
    return reinterpret_cast<Record*>(const_cast<AssistData*>(this)->Tree().GetItemData(item));
}

// Fills the page from three sources: data items, interface properties and the fixed members of
// scripttypes. A record carries a data item, a property or a ready display text, and TipText tells
// the cases apart by which of them is set.
void AssistData::RefreshTree() {
    if (!Tree().IsWindow()) return;
    Tree().DeleteAllItems();
    m_records.DeleteAll();
    // An empty display means that TipText has still to make the declaration. Data and property are
    // borrowed pointers, so they must live until the next refresh.
    auto add = [this](pf::TreeItem parent, const std::string& name, WfAnchor* owner,
                      BoundData* data, MolProperty* property, std::string display) {
        auto* record = new Record;
        record->owner = owner;
        record->data = data;
        record->property = property;
        record->display = std::move(display);
        m_records.Add(record);
        AddItem(parent, name, false, reinterpret_cast<std::intptr_t>(record));
    };
    auto addEntries = [&](pf::TreeItem parent, WfAnchor* owner,
                          const std::vector<scripttypes::MemberEntry>& entries) {
        for (const auto& entry : entries) {
            const std::string name = Text(entry.nameId);
            if (name.empty()) continue;
            add(parent, name, owner, nullptr, nullptr, entry.display);
        }
    };
    // The table may be missing and may hold null entries; both are passed over. Used for the
    // process with no owner and for each workflow with itself as owner.
    auto addData = [&](pf::TreeItem parent, WfAnchor* owner, BoundDataTable* table) {
        if (table == nullptr) return;
        for (BoundData* data : *table)
            if (data != nullptr) add(parent, data->GetName().GetText(), owner, data, nullptr, {});
    };
    const pf::TreeItem process = AddItem(pf::kTviRoot, Text(kBusinessProcess), true, kHeading);
    Tree().EnsureVisible(process);
    // The process's own data items stand above its fixed properties under the same heading.
    // Without a process the fixed properties are still listed.
    if (m_process != nullptr) addData(process, nullptr, m_process->GetDataItems());
    addEntries(process, nullptr, scripttypes::ListProcessProperties());
    if (m_process != nullptr) {
        for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
            WfComponent* component = m_process->GetComponentAt(i);
            if (!IsListedObject(component)) continue;
            const std::string shortName = ShortName(component);
            const pf::TreeItem heading = AddItem(pf::kTviRoot, shortName, true, kHeading);
            // Molecules take their properties from the interface, workflows from their table of
            // data items; the fixed members follow in both cases.
            if (auto* molecule = dynamic_cast<WfMolecule*>(component)) {
                if (MolInterface* face = molecule->GetInterface()) {
                    for (int32_t p = 0; p < face->GetPropertyCount(); ++p)
                        if (MolProperty* property = face->GetProperty(p))
                            add(heading, property->GetName().GetText(), molecule, nullptr,
                                property, {});
                }
                addEntries(heading, molecule,
                           scripttypes::ListComponentProperties(shortName.c_str()));
            } else if (auto* workflow = dynamic_cast<WfWorkflow*>(component)) {
                addData(heading, workflow, workflow->GetSpecDataItems());
                addEntries(heading, workflow,
                           scripttypes::ListWorkflowProperties(shortName.c_str()));
            }
        }
    }
    Finish();
}

std::string AssistData::InsertText(pf::TreeItem item) {
    const Record* record = RecordOf(item);
    if (record == nullptr) return {};
    // The name is read from the row itself, so the row's text must stay the exact script name. A
    // row "Total" owned by "Order" gives "Order.Total"; without an owner it gives "Total".
    const std::string text = Tree().GetItemText(item);
    if (record->owner == nullptr) return text;
    return std::string(record->owner->GetShortName().GetText()) + "." + text;
}

std::string AssistData::TipText(pf::TreeItem item) {
    Record* record = RecordOf(item);
    if (record == nullptr) return {};
    // Fixed members arrive with their display text filled in and skip this step.
    if (record->display.empty()) {
        // Made on first demand and kept with the item.
        const std::string prefix = record->owner != nullptr
                                       ? std::string(record->owner->GetShortName().GetText()) + "."
                                       : std::string("Global ");
        // Both sources go through Declaration with the same prefix. For an item without an owner
        // the tip begins with "Global ", a word that InsertText does not put into the script.
        if (record->data != nullptr)
            record->display =
                Declaration(prefix, record->data->GetName().GetText(), record->data->GetType());
        else if (record->property != nullptr)
            record->display = Declaration(prefix, record->property->GetName().GetText(),
                                          record->property->GetType());
    }
    return record->display;
}

// As on the Methods page, the tooltip is gone before the records it reads are deleted.
void AssistData::OnDestroy() {
    AssistPage::OnDestroy();
    m_records.DeleteAll();
}

// ---------------------------------------------------------------- Protocol

AssistActs::AssistActs()
    : AssistPage(kTemplateId, false, false),
      m_request(std::make_unique<WfFSM>(kRequestType, WfFSM::kCurrentProtocol)),
      m_offer(std::make_unique<WfFSM>(kOfferType, WfFSM::kCurrentProtocol)) {
    // Every protocol option on.
    for (WfFSM* machine : {m_request.get(), m_offer.get()}) {
        // GetOptions sets count to the number of options, and the loop relies on it. This runs
        // before OnInitDialog lists anything, so both machines are already set up when their texts
        // are read.
        uint16_t count = 0;
        const auto options = machine->GetOptions(count);
        for (uint16_t i = 0; i < count; ++i) machine->SetOption(options[i], 1);
    }
}

AssistActs::~AssistActs() = default;

// The kind and code in the record tell InsertText what to look up; the item's own text is not
// needed again.
AssistActs::Record* AssistActs::RecordOf(pf::TreeItem item) const {
    if (!IsInsertable(item)) return nullptr;
    return reinterpret_cast<Record*>(const_cast<AssistActs*>(this)->Tree().GetItemData(item));
}

// This page's list comes from the two machines and not from the process, so it is built once with
// the dialog. The base class runs first because it attaches the tree that the items go into.
bool AssistActs::OnInitDialog() {
    AssistPage::OnInitDialog();
    Tree().DeleteAllItems();
    m_records.DeleteAll();
    const pf::TreeItem request = AddItem(pf::kTviRoot, Text(kRequest), true, kHeading);
    BuildBranch(request, *m_request, true);
    const pf::TreeItem offer = AddItem(pf::kTviRoot, Text(kOffer), true, kHeading);
    BuildBranch(offer, *m_offer, false);
    const pf::TreeItem notifications = AddItem(pf::kTviRoot, Text(kNotifications), true, kHeading);
    // The notifications stand under a heading of their own and are taken from the request machine
    // alone.
    for (std::string text = Str(m_request->FirstScheduleText(kLabelForm)); !text.empty();
         text = Str(m_request->NextScheduleText(kLabelForm))) {
        auto* record = new Record;
        record->kind = kNotification;
        record->code = m_request->FindSchedule(text.c_str(), kLabelForm);
        // InsertText picks the machine by this flag, and the code was found in the request
        // machine.
        record->request = true;
        m_records.Add(record);
        AddItem(notifications, text, false, reinterpret_cast<std::intptr_t>(record));
    }
    return true;
}

// Adds three headings below the root, for act groups, other acts and states, and fills each by
// walking the machine's labels. The request flag goes into every record so that its code is later
// looked up in the same machine.
void AssistActs::BuildBranch(pf::TreeItem root, WfFSM& machine, bool request) {
    auto add = [&](pf::TreeItem parent, const std::string& text, int kind, uint8_t code) {
        auto* record = new Record;
        record->kind = kind;
        record->code = code;
        record->request = request;
        m_records.Add(record);
        AddItem(parent, text, false, reinterpret_cast<std::intptr_t>(record));
    };
    const pf::TreeItem acts = AddItem(root, Text(kActs), true, kHeading);
    // The walk ends at the first empty or null text. Each label is turned back into its code, and
    // the record keeps the code because the script needs another text form of the same entry.
    for (std::string text = Str(machine.FirstActGroupText(kLabelForm)); !text.empty();
         text = Str(machine.NextActGroupText(kLabelForm)))
        add(acts, text, kActGroup, machine.FindActGroup(text.c_str(), kLabelForm));
    const pf::TreeItem others = AddItem(root, Text(kOtherActs), true, kHeading);
    for (std::string text = Str(machine.FirstActText(kLabelForm)); !text.empty();
         text = Str(machine.NextActText(kLabelForm))) {
        // An act that is also an act group's label stands under Acts only.
        if (machine.FindActGroup(text.c_str(), kLabelForm) != 0) continue;
        add(others, text, kAct, machine.FindAct(text.c_str(), kLabelForm));
    }
    const pf::TreeItem states = AddItem(root, Text(kStates), true, kHeading);
    for (std::string text = Str(machine.FirstStateText(kLabelForm)); !text.empty();
         text = Str(machine.NextStateText(kLabelForm)))
        add(states, text, kState, machine.FindState(text.c_str(), kLabelForm));
}

std::string AssistActs::InsertText(pf::TreeItem item) {
    const Record* record = RecordOf(item);
    if (record == nullptr) return {};
    // Codes belong to the machine they came from, so the record's flag must choose it before any
    // lookup.
    WfFSM& machine = record->request ? *m_request : *m_offer;
    std::string name;
    // The row shows the label form and the script gets the script form; the code joins the two.
    // Kind decides which of the machine's tables the code is looked up in.
    switch (record->kind) {
        case kAct:
            name = Str(machine.GetActText(record->code, kScriptForm));
            break;
        case kState:
            name = Str(machine.GetStateText(record->code, kScriptForm));
            break;
        case kNotification:
            name = Str(machine.GetScheduleText(record->code, kScriptForm));
            break;
        case kActGroup:
            name = Str(machine.GetActGroupText(record->code, kScriptForm));
            break;
        default:
            break;
    }
    // Scripts name protocol moments in double quotes.
    return name.empty() ? std::string() : "\"" + name + "\"";
}

// The machines stay until the page object goes; only the records belong to the window's life.
void AssistActs::OnDestroy() {
    AssistPage::OnDestroy();
    m_records.DeleteAll();
}
