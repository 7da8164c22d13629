// The workflow record (sequence id 1005): every item in writing order, the
// defaults of absent items, and the conversions of files older than format
// 0x300 (participants as texts, old colour numbers, status flags, scripts as
// lists of texts).

#include "MODEL/WfWorkflowRecord.h"

#include <cctype>
#include <string>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/CostNEffort.h"
#include "MODEL/RoleTable.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/LinkError.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"

namespace {

// Tags of the record, after the anchor's.
constexpr int32_t kItemPrimary = 3700;
// The stored type is one less than the machine's own; Store subtracts the one and Load adds it
// back.
constexpr int32_t kItemType = 3701;
// Read by Load only: the customer as a plain text, used when the record has no participant object
// under 4800. The performer's old tag below works the same way against 4801.
constexpr int32_t kItemOldCustomer = 3702;
constexpr int32_t kItemProtocol = 3703;
constexpr int32_t kItemOldPerformer = 3705;
constexpr int32_t kItemNotes = 3720;
constexpr int32_t kItemConditions = 3725;
constexpr int32_t kItemDisplayMode = 3730;
constexpr int32_t kItemIconBackground = 3731;
constexpr int32_t kItemIconColour = 3732;
constexpr int32_t kItemColours[4] = {3740, 3745, 3750, 3755};
constexpr int32_t kItemPatterns[4] = {3760, 3765, 3770, 3775};
// Index 0 belongs to the workflow's text 1, index 1 to text 2 and so on, so the tags do not rise
// with the text number. Store and Load both use this array, which keeps the pairing the same in
// each direction.
constexpr int32_t kItemTexts[4] = {4715, 4700, 4705, 4710};
constexpr int32_t kItemSpecified = 4720;
constexpr int32_t kItemComputed = 4722;
constexpr int32_t kItemFollowUps = 4725;
constexpr int32_t kItemDataViewFlag = 4729;
constexpr int32_t kItemDataItems = 4730;
// The tag of each single data item inside the nested sequence stored under kItemDataItems.
constexpr int32_t kItemDataItem = 2035;
constexpr int32_t kItemFieldSpecs = 4735;
constexpr int32_t kItemTemplate = 4740;
constexpr int32_t kItemShortName = 4741;
constexpr int32_t kItemFrame = 4742;
constexpr int32_t kItemOptionValue = 4745;
constexpr int32_t kItemSysActs = 4750;
constexpr int32_t kItemBSysActs = 4753;
constexpr int32_t kItemSysStates = 4755;
constexpr int32_t kItemProcLists[3] = {4760, 4765, 4775};
// The tags of single texts inside the three procedure lists, in the same order as kItemProcLists.
// Finding one of them is how Load recognises the old form of a list.
constexpr int32_t kItemOldProcItems[3] = {2025, 2030, 2031};
constexpr int32_t kItemOldObservers = 4770;
constexpr int32_t kItemOldObserver = 2045;
// Never written by Store. The order is negotiation, performance, acceptance, and Load picks the
// machine's status by the same index.
constexpr int32_t kItemOldStatusFlags[3] = {4780, 4785, 4790};
constexpr int32_t kItemParticipants[3] = {4800, 4801, 4802};
constexpr int32_t kItemFirstLabel = 4804;
constexpr int32_t kItemIconKind = 4810;
constexpr int32_t kItemIconFile = 4811;

constexpr int16_t kPrimaryWidth = 160;
constexpr int16_t kPrimaryHeight = 80;
// The value of a state's "Automatic" flag in the template.
constexpr int32_t kAutomaticValue = 1;
// The warning of an old script that has no place in the protocol.
constexpr int32_t kDroppedScriptId = 7290;
constexpr int32_t kDroppedScriptCode = LinkError::kDroppedScriptsCode;

// Colours of files older than format 0x300, by their old number.
constexpr int32_t kOldColours[16] = {9, 15, 0, 8, 8, 7, 10, 11, 12, 13, 14, 0, 0, 1, 2, 3};
// Given to a quadrant whose old colour number lies outside the table, which is also what old
// number 0 maps to.
constexpr int32_t kDefaultColour = 9;

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Nothing but blanks, tabs and line ends.
bool IsWhiteText(const std::string& text) {
    // An empty text counts as white too, since the loop then finds nothing against it.
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

// Any white space only (the scripts of old lists).
bool HasVisibleCharacter(const std::string& text) {
    for (char c : text) {
        // The cast matters: isspace is undefined for negative values, which a plain char above
        // 0x7F can have.
        if (!std::isspace(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

// Cuts blanks and tabs at both ends but leaves line ends in place. A text of blanks only gives an
// empty one, because the first loop runs up to the end.
std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlankOrTab(text[begin])) ++begin;
    while (end > begin && IsBlankOrTab(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Old number 5 becomes 7 and old number 3 becomes 8, while 16 or -1 becomes 9.
int32_t OldColour(int32_t colour) {
    // The table covers the sixteen old numbers only; any other number is no
    // colour of the palette, so the quadrant takes the default colour.
    if (colour < 0 || colour > 15) return kDefaultColour;
    return kOldColours[colour];
}

// A participant stored as a plain text: the role of that name, made when
// the table lacks it. False when a clash kept the role out of the table.
bool ConvertParticipant(RoleTable& table, Participant& participant, const std::string& stored) {
    // The text is taken whole: cutting it would invent a role under a name
    // the file never held.
    const std::string name = Trimmed(stored);
    // No name is no clash: the participant is left as it was, and Load's EnsureAnyone then sees to
    // it.
    if (name.empty()) return true;
    // The id is taken before the role is added, but the table's last id moves on only once Add has
    // succeeded. A refused role therefore uses up no number.
    const int32_t next = table.NextId();
    auto* role = new BPRole(name, -1, name, std::string());
    // The name for anyone is never added as a new role, and the test short-circuits, so Add is not
    // even tried for it. In that case, as after a refused Add, the role is still owned here and is
    // deleted below.
    if (!EqualNoCase(name, rolenames::AnyoneName()) && table.Add(role) == 1) {
        VString shortName;
        shortName.Format("Role%ld", static_cast<long>(next));
        role->SetShortName(shortName.Str());
        role->SetId(next);
        table.SetLastId(next);
    } else {
        delete role;
    }
    // The lookup runs whether or not a role was added, so a name the table already had resolves to
    // the existing role. Null means the name could be neither added nor found, which Load records
    // as a role clash.
    BPRole* found = table.FindByName(name.c_str());
    if (found == nullptr) return false;
    participant.GetAllowedRoles().AddRole(found);
    participant.SetMode(1);
    participant.SetInitRole(found);
    return true;
}

void StoreScripts(StorageSeq* seq, ScriptList* list, int32_t tag) {
    // A missing list writes no item at all.
    if (list == nullptr) return;
    seq->PutObject(list, tag);
}

}  // namespace

// Writes the items in the fixed order of the record. Apart from writing, it changes two things:
// the workflow's computed times are brought up to date, and the process learns of the icon file.
void WfWorkflowRecord::Store(WfWorkflow& w, StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->SetId(WfComponent::kWorkflowSeqId);
    w.WfAnchor::Store(seq);

    FSM* machine = w.GetMachine();
    seq->PutShort(w.IsPrimary(), kItemPrimary);
    // A machine of type 1 is stored as 0. Without a machine 0 is stored as well, and the protocol
    // item takes the current protocol.
    seq->PutShort(machine != nullptr ? machine->GetType() - 1 : 0, kItemType);
    seq->PutShort(machine != nullptr ? machine->GetProtocol() : WfFSM::kCurrentProtocol,
                  kItemProtocol);
    // The options sequence is written even without a machine, and is then empty.
    StorageSeq* options = seq->NewSequence();
    if (machine != nullptr) machine->Store(options);
    seq->PutSeq(options, WfFSM::kRecordTag);

    for (int32_t i = 0; i < WfWorkflow::kLabelCount; ++i)
        seq->PutShort(w.GetLabelId(i), kItemFirstLabel + i);
    seq->PutString(w.GetNotes(), kItemNotes);
    seq->PutString(w.GetConditions(), kItemConditions);
    for (int32_t i = 0; i < 4; ++i) seq->PutLong(w.GetPhaseColour(i), kItemColours[i]);
    for (int32_t i = 0; i < 4; ++i) seq->PutShort(w.GetPhasePattern(i), kItemPatterns[i]);
    seq->PutShort(w.GetIconBackground(), kItemIconBackground);
    seq->PutShort(w.GetIconColour(), kItemIconColour);
    seq->PutShort(w.GetDisplayMode(), kItemDisplayMode);
    seq->PutShort(w.GetIconKind(), kItemIconKind);
    seq->PutString(w.GetIconFile(), kItemIconFile);
    // Needs both a file name and a process; a workflow outside a process still stores the name but
    // registers nothing.
    if (!w.GetIconFile().IsEmpty() && w.GetProcess() != nullptr) {
        w.GetProcess()->AddIconFile(w.GetIconFile());
    }

    // Text 1 stands apart, ahead of the times; the loop after them writes texts 2 to 4 with the
    // remaining tags.
    seq->PutString(*w.GetText(1), kItemTexts[0]);
    seq->PutObject(&w.GetSpecifiedTimes(), kItemSpecified);
    // The times are computed and set on the workflow first, and only then written, so the record
    // does not carry stale ones. The flags are an output the call requires; nothing here uses
    // them.
    CycleTime phases[4];
    int32_t flags[4];
    WfWorkflowCycleTimes::ComputePhaseTimes(w, phases, flags);
    w.GetComputedTimes().Set(phases[0], phases[1], phases[2], phases[3]);
    seq->PutObject(&w.GetComputedTimes(), kItemComputed);
    for (int32_t i = 1; i < 4; ++i) seq->PutString(*w.GetText(i + 1), kItemTexts[i]);
    seq->PutShort(w.GetOptionValue(), kItemOptionValue);
    seq->PutString(w.GetShortName(), kItemShortName);
    seq->PutShort(w.GetFrame(), kItemFrame);
    seq->PutObject(&w.GetFollowUp(), kItemFollowUps);
    seq->PutObject(&w.GetTemplate(), kItemTemplate);
    seq->PutShort(w.GetDataViewFlag(), kItemDataViewFlag);

    StorageSeq* items = seq->NewSequence();
    for (int32_t i = 0; i < w.GetDataTable()->GetCount(); ++i) {
        // Empty places of the table are passed over, so the stored items close up.
        if (BoundData* item = w.GetDataTable()->GetAt(i)) items->PutObject(item, kItemDataItem);
    }
    seq->PutSeq(items, kItemDataItems);

    seq->PutObject(&w.GetCustomer(), kItemParticipants[0]);
    seq->PutObject(&w.GetPerformer(), kItemParticipants[1]);
    seq->PutObject(&w.GetObservers(), kItemParticipants[2]);
    // Left out when empty; Load then leaves the specs as they are, having set only their owner.
    if (!w.GetFieldSpecs().IsEmpty()) seq->PutObject(&w.GetFieldSpecs(), kItemFieldSpecs);

    StoreScripts(seq, w.GetSysList(0), kItemSysActs);
    StoreScripts(seq, w.GetBSysList(0), kItemBSysActs);
    StoreScripts(seq, w.GetSysList(1), kItemSysStates);
    for (int32_t i = 0; i < 3; ++i) StoreScripts(seq, w.GetProcList(i), kItemProcLists[i]);
}

// Reads the record into the workflow. The order counts: the machine gets its type, protocol and
// options before the template copies it, and the copy comes before the old status flags and
// scripts, which ask the machine for its codes. Participants come before the data items, since
// converting them can add roles that the items are then bound to.
int32_t WfWorkflowRecord::Load(WfWorkflow& w, StorageSeq* seq) {
    // Without a sequence the workflow stays untouched, and the answer is still 1.
    if (seq == nullptr) return 1;
    const int16_t version = StorageSeq::LoadVersion;
    const bool old = version < StorageSeq::kConversionVersion;
    // Handed to each nested load that reads times: the specified times, the computed times and the
    // follow-ups.
    const uint16_t hoursPerDay = w.GetHoursPerDay();

    w.SetRoleClash(0);
    int16_t value = 0;
    // An answer of 1 means the item was read. The check guards `value`, which many reads below
    // share: without it, an absent item could take over what an earlier read left there.
    w.SetPrimary(seq->GetShort(value, kItemPrimary) == 1 ? value : 0);
    if (w.IsPrimary() != 0) {
        // The primary loop's own size, unless the anchor's record says
        // otherwise.
        w.WfAnchor::SetWidth(kPrimaryWidth);
        w.WfAnchor::SetHeight(kPrimaryHeight);
    }
    w.WfAnchor::Load(seq);

    int16_t type = 0;
    seq->GetShort(type, kItemType);
    // A record without a protocol item is taken by its age: the old protocol below format 0x300,
    // the current one from there on.
    int16_t protocol = old ? WfFSM::kOldProtocol : WfFSM::kCurrentProtocol;
    seq->GetShort(protocol, kItemProtocol);
    // Only the low byte counts as the protocol: a stored 0x0102 would give 0x02.
    const auto protocolByte = static_cast<uint8_t>(protocol & 0xFF);
    FSM* machine = w.GetMachine();
    if (machine != nullptr) {
        machine->SetType(type + 1);
        machine->SetProtocol(protocolByte);
        // Three outcomes: options stored by a file up to and including 0x300 under the current
        // protocol are replaced by the full set, other stored options are loaded, and without
        // stored options every protocol but the old one gets the full set. Unlike `old`, the
        // version test here includes format 0x300 itself.
        if (StorageSeq* options = seq->GetSeq(WfFSM::kRecordTag)) {
            // Files of format 0x300 and before stored options the current
            // protocol does not mean: such a workflow gets all of them.
            if (version <= StorageSeq::kConversionVersion &&
                protocolByte == WfFSM::kCurrentProtocol) {
                machine->SetOption(-1, 1);
            } else {
                machine->Load(options);
            }
        } else if (protocolByte != WfFSM::kOldProtocol) {
            machine->SetOption(-1, 1);
        }
    }

    // The customer's table serves for all three participants and for the data items. If it is
    // null, old texts are not converted and the items' roles are not bound, but loading goes on.
    RoleTable* table = w.GetCustomer().GetRoleTable();
    Participant* participants[3] = {&w.GetCustomer(), &w.GetPerformer(), &w.GetObservers()};
    const int32_t oldTags[2] = {kItemOldCustomer, kItemOldPerformer};
    // Covers the customer and the performer only. The observers follow separately, because their
    // old form is a list of texts and not a single one.
    for (int32_t i = 0; i < 2; ++i) {
        // A participant object in the record wins; an old text is looked at only when there is
        // none.
        if (seq->GetObject(participants[i], kItemParticipants[i]) == 1) continue;
        std::string text;
        // A clash does not stop the load. It sets the workflow's flag, which was cleared at the
        // start, and the participant goes on to EnsureAnyone like one without a text.
        if (seq->GetCString(text, oldTags[i]) == 1 && table != nullptr &&
            !ConvertParticipant(*table, *participants[i], text)) {
            w.SetRoleClash(1);
        }
        participants[i]->EnsureAnyone();
    }
    // The old list is tried only when the new object is absent. With neither in the record the
    // observers stay as they are, without the EnsureAnyone that the other two get.
    if (seq->GetObject(&w.GetObservers(), kItemParticipants[2]) == 0) {
        if (StorageSeq* observers = seq->GetSeq(kItemOldObservers)) {
            w.GetObservers().GetAllowedRoles().SetFromText("");
            VOrdCollect texts;
            observers->GetAllItems(texts, kItemOldObserver);
            // Only the first observer text was ever used.
            for (int32_t i = 0; i < texts.GetCount(); ++i) {
                auto* item = static_cast<SeqItem*>(texts.At(i));
                // Items that are no text are skipped and do not use up the one text that counts.
                if (item == nullptr || item->GetType() != SeqItem::kString) continue;
                const char* stored = item->GetString();
                const std::string text = stored != nullptr ? stored : "";
                if (!IsWhiteText(text) && table != nullptr &&
                    !ConvertParticipant(*table, w.GetObservers(), text)) {
                    w.SetRoleClash(1);
                }
                // Reached for the first text even if it was white or clashed, so a later text
                // never takes its place.
                break;
            }
            w.GetObservers().EnsureAnyone();
        }
    }

    for (int32_t i = 0; i < WfWorkflow::kLabelCount; ++i) {
        // An absent label keeps the id the workflow already has. The colours, patterns and icon
        // colours below follow the same rule, whereas the display mode, option value and frame
        // fall back to 0.
        if (seq->GetShort(value, kItemFirstLabel + i) == 1) {
            w.SetLabelId(i, static_cast<uint16_t>(value));
        }
    }
    seq->GetString(w.GetNotes(), kItemNotes);
    seq->GetString(w.GetConditions(), kItemConditions);
    for (int32_t i = 0; i < 4; ++i) {
        int32_t colour = 0;
        if (seq->GetLong(colour, kItemColours[i]) == 1) {
            // Only files below 0x300 hold old numbers; mapping a newer colour would change it.
            w.SetPhaseColour(i, old ? OldColour(colour) : colour);
        }
    }
    for (int32_t i = 0; i < 4; ++i) {
        if (seq->GetShort(value, kItemPatterns[i]) == 1) w.SetPhasePattern(i, value);
    }
    if (seq->GetShort(value, kItemIconBackground) == 1) w.SetIconBackground(value);
    if (seq->GetShort(value, kItemIconColour) == 1) w.SetIconColour(value);
    w.SetDisplayMode(seq->GetShort(value, kItemDisplayMode) == 1 ? value : 0);
    // Starts from the present kind, which is written back only if the item was read.
    int32_t iconKind = w.GetIconKind();
    if (seq->GetShortLow(iconKind, kItemIconKind) == 1) w.SetIconKind(iconKind);
    seq->GetString(w.GetIconFile(), kItemIconFile);
    seq->GetString(*w.GetText(1), kItemTexts[0]);
    if (StorageSeq* nested = seq->GetSeq(kItemSpecified)) {
        w.GetSpecifiedTimes().Load(nested, hoursPerDay);
    }
    if (StorageSeq* nested = seq->GetSeq(kItemComputed)) {
        w.GetComputedTimes().Load(nested, hoursPerDay);
    }
    for (int32_t i = 1; i < 4; ++i) seq->GetString(*w.GetText(i + 1), kItemTexts[i]);
    w.SetOptionValue(seq->GetShort(value, kItemOptionValue) == 1 ? value : 0);
    // Read into a local first, so that the short name is set through its setter and only when the
    // record has one.
    VString shortName;
    if (seq->GetString(shortName, kItemShortName) == 1) w.SetShortName(shortName.GetText());
    w.SetFrame(seq->GetShort(value, kItemFrame) == 1 ? value : 0);
    if (StorageSeq* nested = seq->GetSeq(kItemFollowUps)) w.GetFollowUp().Load(nested, hoursPerDay);
    WfTemplate& pattern = w.GetTemplate();
    seq->GetObject(&pattern, kItemTemplate);

    // The template's state machine takes over the workflow's, so this must follow the loading of
    // type, protocol and options above. The cast gives null for a missing machine, and then
    // nothing is copied.
    if (auto* own = dynamic_cast<WfFSM*>(machine)) pattern.GetStateMachine().CopyFrom(*own);

    // Turns each old status flag that is set into an "Automatic" value on every state of that
    // status. If the acceptance flag is set and the machine answers two states, for example, both
    // get the value. Without a machine the loop does not run.
    for (int32_t i = 0; i < 3 && machine != nullptr; ++i) {
        if (seq->GetShort(value, kItemOldStatusFlags[i]) != 1 || value == 0) continue;
        const uint8_t status = i == 0   ? machine->GetNegotiationStatus()
                               : i == 1 ? machine->GetPerformanceStatus()
                                        : machine->GetAcceptanceStatus();
        uint16_t count = 0;
        CodeList states = machine->GetStatesOfStatus(status, count);
        for (uint16_t s = 0; s < count; ++s) {
            TemplateObject* entry = nullptr;
            VOrdCollect& entries = pattern.GetEntries();
            // Stops at the first state entry with this code. Kind and code must both match, since
            // a code alone does not say that the entry is a state's.
            for (int32_t e = 0; e < entries.GetCount() && entry == nullptr; ++e) {
                auto* candidate = static_cast<TemplateObject*>(entries.At(e));
                if (candidate != nullptr && candidate->GetKind() == TemplateObject::kStateEntry &&
                    candidate->GetCode() == states[s]) {
                    entry = candidate;
                }
            }
            // An entry the template already has is changed in place; otherwise SetEntryValue is
            // given the code and kind as well.
            if (entry != nullptr) {
                entry->SetValue(kAutomaticValue, 1);
            } else {
                pattern.SetEntryValue(kAutomaticValue, 1, states[s], TemplateObject::kStateEntry,
                                      0);
            }
        }
    }

    // The one flag here whose default is 1 and not 0.
    w.SetDataViewFlag(seq->GetShort(value, kItemDataViewFlag) == 1 ? value : 1);

    if (StorageSeq* items = seq->GetSeq(kItemDataItems)) {
        VOrdCollect records;
        items->GetList(records, kItemDataItem);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            auto* record = static_cast<StorageSeq*>(records.At(i));
            auto* item = new BoundData;
            item->Load(record);
            // Roles are bound before the item joins the workflow's table, against a role table
            // that already holds the converted participants.
            if (table != nullptr) item->BindRoles(table, true);
            w.GetDataTable()->Add(item);
        }
    }

    // The owner is set in any case, also when no specs are stored, and before the specs are
    // loaded.
    w.GetFieldSpecs().SetOwnerWorkflow(&w);
    if (StorageSeq* specs = seq->GetSeq(kItemFieldSpecs)) w.GetFieldSpecs().Load(specs);

    // The first two families are written for the generated procedures only
    // and are never read back: every generation refills them.
    for (int32_t kind = 0; kind < 3; ++kind) {
        StorageSeq* nested = seq->GetSeq(kItemProcLists[kind]);
        ScriptList* list = w.GetProcList(kind);
        // A list the record does not hold, or the workflow does not have, is passed over and stays
        // as it is.
        if (nested == nullptr || list == nullptr) continue;
        // The content decides the form, not the file's version: without a single old item the list
        // loads itself from the keyed form.
        if (nested->FindItem(kItemOldProcItems[kind]) == nullptr) {
            list->Load(nested);
            continue;
        }
        // Older files kept one text per entry of the protocol's table, in
        // table order.
        VOrdCollect texts;
        nested->GetAllItems(texts, kItemOldProcItems[kind]);
        int32_t dropped = 0;
        // The position in the list is the table index, so blank texts are skipped but still
        // counted. Of the texts "", "a" and " ", only "a" is kept, under the code of index 1.
        for (int32_t i = 0; i < texts.GetCount(); ++i) {
            auto* item = static_cast<SeqItem*>(texts.At(i));
            const bool isText = item != nullptr && item->GetType() == SeqItem::kString;
            const char* stored = isText ? item->GetString() : nullptr;
            const std::string text = stored != nullptr ? stored : "";
            if (!HasVisibleCharacter(text)) continue;
            // Held at 0xFFFF because the cast alone would wrap: text 70000 would come back as
            // index 4464 and take the code of another entry.
            const auto index = static_cast<uint16_t>(i > 0xFFFF ? 0xFFFF : i);
            // Without a machine the code is 0 for every text, so all visible ones count as
            // dropped.
            const uint8_t code = machine == nullptr ? 0
                                 : kind == 0        ? machine->GetActId(index)
                                 : kind == 1        ? machine->GetStateId(index)
                                                    : machine->GetScheduleId(index);
            // An entry beyond the table has no code: under code 0 it would
            // overwrite the entry before it, so it is dropped instead.
            if (code == 0) {
                ++dropped;
                continue;
            }
            list->SetScript(code, text.c_str());
        }
        // One warning for each list that lost texts, carrying their number, and none for a
        // workflow without a process. Blank texts beyond the table are not counted, as they were
        // skipped before the code was asked for.
        if (dropped > 0 && w.GetProcess() != nullptr) {
            VString format;
            format.LoadString(kDroppedScriptId);
            VString message;
            // The format comes from the string resource, which must take a text and then an int,
            // in this order.
            message.Format(format.GetText(), w.GetDisplayText(0), static_cast<int>(dropped));
            auto* warning = new LinkError(kDroppedScriptCode, &w, LinkError::kWarning, 0);
            warning->AddArgument(message.GetText());
            w.AddError(warning);
        }
    }
    return 1;
}
