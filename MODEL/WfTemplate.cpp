/*
 * Resolves how a workflow protocol is worded and flagged. Reads go through FindEntry, which
 * searches this template's entries and, if allowed, those up the base chain, while writes go
 * through FindExactEntry and touch this template alone. Type and protocol are held both here and
 * in the state machine, so the setters and Load pass them on to it. The base template is a number
 * in the record and a pointer in memory; BindToProcess turns the first into the second. The icon
 * bitmap is a cache that GetIcon fills and that the style and icon setters and Load drop.
 */
#include "MODEL/WfTemplate.h"

#include <algorithm>
#include <vector>

#include "MODEL/OtherBmp.h"
#include "MODEL/TemplateObject.h"
#include "foundation/StorageSeq.h"
#include "foundation/VBitMap.h"

QUARVIN_IMPLEMENT_CLASS(WfTemplate, WfStorableObject)

namespace {
// Accepts null. StoreSummary calls it for a sequence it found empty and therefore did not attach
// with PutSeq.
void FreeSeq(StorageSeq* seq) {
    if (seq != nullptr) seq->Free();
}
}  // namespace

WfTemplate::WfTemplate() = default;

// Taking a number advances the process's counter, so even a template that is thrown away uses one
// up. With a null process the number stays 0. No base template is bound here.
WfTemplate::WfTemplate(TemplateProcess* process) : m_process(process) {
    if (process != nullptr) m_number = process->NextTemplateNumber();
}

// The copy answers to the same number as its source until SetNumber gives it another, and both
// point to one base template. The bitmap pointer is left out of the list because two templates
// would otherwise delete the same owned bitmap.
WfTemplate::WfTemplate(const WfTemplate& other)
    : WfStorableObject(other),
      m_process(other.m_process),
      m_baseTemplate(other.m_baseTemplate),
      m_name(other.m_name),
      m_type(other.m_type),
      m_protocol(other.m_protocol),
      m_number(other.m_number),
      m_baseNumber(other.m_baseNumber),
      m_forceStyle(other.m_forceStyle),
      m_style(other.m_style),
      m_iconIndex(other.m_iconIndex),
      m_iconFile(other.m_iconFile),
      m_fsm(other.m_fsm) {
    // Entries are cloned since each template deletes its own. Null slots are skipped, so an
    // entry's index in the copy can be lower than in the source.
    for (int32_t i = 0; i < other.m_entries.GetCount(); ++i) {
        if (auto* entry = other.m_entries.At(i)) m_entries.Add(new TemplateObject(*entry));
    }
}

WfTemplate::~WfTemplate() {
    // The bitmap is owned conditionally, so no member destructor can deal with it; the entries and
    // the machine end with their members.
    DropIcon();
}

int32_t WfTemplate::Free() {
    // Fits only a template made with new. One embedded by value, as in a workflow, must not be
    // freed this way.
    delete this;
    return 1;
}

void WfTemplate::DropIcon() {
    // A built-in icon belongs to the program, so the flag decides whether the bitmap is deleted.
    // Pointer and flag are reset together, which makes a second call harmless; the size reads 0
    // until GetIcon runs again.
    if (m_iconOwned != 0) delete m_iconBitmap;
    m_iconBitmap = nullptr;
    m_iconOwned = 0;
    m_iconWidth = 0;
    m_iconHeight = 0;
}

void WfTemplate::DeleteEntries() {
    m_entries.DeleteAll();
}

// ---------------------------------------------------------------- settings

void WfTemplate::SetType(int32_t type) {
    // Returning early keeps a base number chosen before; going on would reset it to 0 or 1
    // although the type is the same.
    if (type == m_type) return;
    m_type = type;
    m_baseNumber = type == kRequest ? 0 : 1;
    m_fsm.SetType(type);
}

void WfTemplate::SetProtocol(uint8_t protocol) {
    if (protocol == m_protocol) return;
    m_protocol = protocol;
    m_fsm.SetProtocol(protocol);
}

void WfTemplate::SetBaseTemplate(WfTemplate* base) {
    // A null base clears the pointer but keeps the last number, so a later BindToProcess looks
    // that template up again.
    m_baseTemplate = base;
    if (base != nullptr) m_baseNumber = base->m_number;
}

void WfTemplate::BindToProcess(TemplateProcess* process) {
    // Call this after the base number is known, for example after Load. The cast keeps the bit
    // pattern of a negative number: -1 is looked up as 65535. With a null process the base pointer
    // stays as it was.
    if (process != nullptr)
        m_baseTemplate = process->FindTemplate(static_cast<uint16_t>(m_baseNumber));
    m_process = process;
}

void WfTemplate::SetForceStyle(int32_t forceStyle) {
    m_forceStyle = forceStyle;
    DropIcon();
}

void WfTemplate::SetStyle(int32_t style) {
    m_style = style;
    DropIcon();
}

void WfTemplate::SetIconIndex(int16_t index) {
    m_iconIndex = index;
    DropIcon();
}

void WfTemplate::SetIconFile(const VString& file) {
    // GetIcon looks at the file only while the icon index is 0, so a caller that wants the file
    // shown must set the index to 0 as well.
    m_iconFile = file;
    DropIcon();
}

VBitMap* WfTemplate::GetIcon() {
    // Only a bitmap counts as cached: after a null result the next call tries again. Callers that
    // need the icon size must call this method first, because the size is computed here.
    if (m_iconBitmap != nullptr) return m_iconBitmap;
    if (m_iconIndex != 0) {
        m_iconBitmap = m_process != nullptr ? m_process->GetBuiltInIcon(m_iconIndex) : nullptr;
        m_iconOwned = 0;
    } else {
        VBitMap* loaded = nullptr;
        if (!m_iconFile.IsEmpty() && m_process != nullptr)
            loaded = m_process->LoadIconBitmap(m_iconFile);
        if (loaded != nullptr && loaded->HasBitmap()) {
            m_iconBitmap = loaded;
            m_iconOwned = 1;
        } else {
            // The loader can answer an object that holds no bitmap; that counts as a failure, and
            // the object is deleted because the caller owns it. Deleting null does nothing.
            delete loaded;
            // The fallback is written into the fields, so the next Store records index 1 and an
            // empty file name. It is also taken when no process is bound, so bind the template
            // before asking for an icon that comes from a file.
            m_iconIndex = 1;
            m_iconFile.Clear();
            m_iconBitmap = m_process != nullptr ? m_process->GetBuiltInIcon(1) : nullptr;
            m_iconOwned = 0;
        }
    }
    // Both start at 0, so without a bitmap the icon size becomes 10 by 10; a bitmap of 32 by 32
    // gives 42 by 42.
    int32_t width = 0, height = 0;
    if (m_iconBitmap != nullptr) m_iconBitmap->GetSize(&width, &height);
    m_iconWidth = width + 10;
    m_iconHeight = height + 10;
    return m_iconBitmap;
}

// ---------------------------------------------------------------- entries

TemplateObject* WfTemplate::FindEntry(int32_t scopeOwner, uint8_t scopeState, int32_t kind,
                                      uint8_t code, int32_t index, int32_t mode, int32_t& where) {
    where = kNotFound;
    // A base chain read from a damaged map can lead back into itself (a
    // template that names its own number as its base); the walk stops at
    // a template it has already asked.
    std::vector<const WfTemplate*> asked;
    // Once this is true each hit is reported as kFoundInBase, whether its scope was exact or
    // general.
    bool inBase = false;
    for (WfTemplate* t = this; t != nullptr; t = t->m_baseTemplate) {
        if (std::find(asked.begin(), asked.end(), t) != asked.end()) break;
        asked.push_back(t);
        // A general entry is only remembered until the whole list is read, because an exact one
        // may follow. With a general entry at index 0 and an exact one at index 3, the exact one
        // wins. The candidate is per template, so a general entry here still beats an exact one in
        // the base.
        TemplateObject* general = nullptr;
        for (int32_t i = 0; i < t->m_entries.GetCount(); ++i) {
            auto* entry = t->m_entries.At(i);
            // An entry without the asked value counts as absent. One that only renames a state
            // therefore does not hide a flag set in the base.
            if (entry == nullptr || entry->GetKind() != kind || entry->GetCode() != code ||
                entry->IsValueUnset(index))
                continue;
            // A caller that asks for the general scope with state 0 is also served here, by the
            // first match, so kFoundExact can stand for a general entry.
            if (entry->GetScopeOwner() == scopeOwner && entry->GetScopeState() == scopeState) {
                where = inBase ? kFoundInBase : kFoundExact;
                return entry;
            }
            if (entry->GetScopeOwner() == TemplateObject::kGeneralScope) general = entry;
        }
        // `where` needs no reset on the early exits: it is changed only right before an entry is
        // returned, so it still holds kNotFound.
        if (mode == 0) return nullptr;
        if (general != nullptr) {
            where = inBase ? kFoundInBase : kFoundGeneral;
            return general;
        }
        if (mode != 2) return nullptr;
        inBase = true;
    }
    where = kNotFound;
    return nullptr;
}

TemplateObject* WfTemplate::FindExactEntry(int32_t scopeOwner, uint8_t scopeState, int32_t kind,
                                           uint8_t code) const {
    // Unlike FindEntry this does not pass over entries with unset values. The setters depend on
    // that: if an entry with unset values were missed, they would add a second one for the same
    // key.
    for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
        auto* entry = m_entries.At(i);
        if (entry != nullptr && entry->GetKind() == kind && entry->GetCode() == code &&
            entry->GetScopeOwner() == scopeOwner && entry->GetScopeState() == scopeState)
            return entry;
    }
    return nullptr;
}

const VString* WfTemplate::GetEntryText(uint8_t code, int32_t kind, uint8_t scopeState,
                                        int32_t mode, int32_t& where) {
    TemplateObject* entry =
        FindEntry(OwnerOfScope(scopeState), scopeState, kind, code, 0, mode, where);
    // The text is borrowed, possibly from an entry of a base template; copy it before entries are
    // changed or removed.
    return entry != nullptr ? &entry->GetText() : nullptr;
}

void WfTemplate::SetEntryText(const VString& text, uint8_t code, int32_t kind, uint8_t scopeState) {
    int32_t owner = OwnerOfScope(scopeState);
    TemplateObject* entry = FindExactEntry(owner, scopeState, kind, code);
    if (entry == nullptr) {
        // All three values start unset, so value lookups pass over this entry and go on to the
        // general entry or the base.
        entry = new TemplateObject(VString(), owner, scopeState, code, kind, TemplateObject::kUnset,
                                   TemplateObject::kUnset, TemplateObject::kUnset);
        m_entries.Add(entry);
    }
    entry->SetText(text);
}

int32_t WfTemplate::GetEntryValue(int32_t index, uint8_t code, int32_t kind, uint8_t scopeState,
                                  int32_t mode, int32_t& where) {
    TemplateObject* entry =
        FindEntry(OwnerOfScope(scopeState), scopeState, kind, code, index, mode, where);
    // 0 can mean a stored 0 or no entry at all; `where` tells them apart.
    return entry != nullptr ? entry->GetValue(index) : 0;
}

void WfTemplate::SetEntryValue(int32_t index, int32_t value, uint8_t code, int32_t kind,
                               uint8_t scopeState) {
    // The value is written here even when a read of it was answered by the base, so it becomes an
    // override and the base stays unchanged.
    int32_t owner = OwnerOfScope(scopeState);
    TemplateObject* entry = FindExactEntry(owner, scopeState, kind, code);
    if (entry == nullptr) {
        entry = new TemplateObject(VString(), owner, scopeState, code, kind, TemplateObject::kUnset,
                                   TemplateObject::kUnset, TemplateObject::kUnset);
        m_entries.Add(entry);
    }
    entry->SetValue(index, value);
}

void WfTemplate::RemoveScopeEntries(uint8_t scopeState, int32_t scopeOwner) {
    if (scopeState == 0) {
        DeleteEntries();
        return;
    }
    // Goes from the end so that a removal cannot move an entry that is still to be visited.
    for (int32_t i = m_entries.GetCount() - 1; i >= 0; --i) {
        auto* entry = m_entries.At(i);
        if (entry != nullptr && entry->GetScopeOwner() == scopeOwner &&
            entry->GetScopeState() == scopeState) {
            // The entry leaves the collection before it is freed, so the collection does not keep
            // a pointer to a deleted object.
            m_entries.RemoveAt(i);
            entry->Free();
        }
    }
}

const VString* WfTemplate::GetStateText(uint8_t state) {
    int32_t where = 0;
    // A state's own text and flags are keyed by its code in the general scope, hence scope state
    // 0; the state-bound scopes serve the act groups.
    return GetEntryText(state, TemplateObject::kStateEntry, 0, 2, where);
}

bool WfTemplate::IsStateFlagSet(int32_t index, uint8_t state) {
    int32_t where = 0;
    // Only a stored 1 counts as set; a missing entry reads as 0 and gives false.
    return GetEntryValue(index, state, TemplateObject::kStateEntry, 0, 2, where) == 1;
}

const VString* WfTemplate::GetActGroupText(uint8_t group, uint8_t scopeState) {
    int32_t where = 0;
    return GetEntryText(group, TemplateObject::kActGroupEntry, scopeState, 2, where);
}

bool WfTemplate::IsActGroupFlagSet(int32_t index, uint8_t group, uint8_t scopeState) {
    int32_t where = 0;
    return GetEntryValue(index, group, TemplateObject::kActGroupEntry, scopeState, 2, where) == 1;
}

const VString* WfTemplate::GetActTextInState(uint8_t act, uint8_t state) {
    // This template's machine picks the group even if the text is then found in a base template.
    return GetActGroupText(m_fsm.GetGroupOfAct(act), state);
}

bool WfTemplate::IsActFlagSetInState(int32_t index, uint8_t act, uint8_t state) {
    return IsActGroupFlagSet(index, m_fsm.GetGroupOfAct(act), state);
}

// ---------------------------------------------------------------- record

void WfTemplate::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->PutString(m_name, kTagName);
    for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
        if (auto* entry = m_entries.At(i)) seq->PutObject(entry, kTagEntry);
    }
    seq->PutShort(m_type, kTagType);
    seq->PutShort(m_protocol, kTagProtocol);
    seq->PutShort(m_number, kTagNumber);
    // A bound base wins over the stored number, since its own number may have changed after it was
    // bound.
    seq->PutShort(m_baseTemplate != nullptr ? m_baseTemplate->m_number : m_baseNumber,
                  kTagBaseNumber);
    seq->PutShort(m_forceStyle, kTagForceStyle);
    seq->PutShort(m_style, kTagStyle);
    seq->PutShort(m_iconIndex, kTagIconIndex);
    seq->PutString(m_iconFile, kTagIconFile);
    seq->PutObject(&m_fsm, kTagMachine);
    StoreSummary(seq);
    // Storing thus also changes the process: the icon file is registered with it.
    if (!m_iconFile.IsEmpty() && m_process != nullptr) m_process->AddIconFile(m_iconFile);
}

void WfTemplate::StoreSummary(StorageSeq* seq) {
    // Each sequence made below is either attached with PutSeq or freed, so a new branch must do
    // one of the two as well.
    StorageSeq* summary = seq->NewSequence();
    uint16_t stateCount = 0;
    CodeList states = m_fsm.GetStates(stateCount);
    for (uint16_t s = 0; s < stateCount; ++s) {
        uint8_t state = states[s];
        StorageSeq* entry = summary->NewSequence();
        entry->PutShort(state, kTagSummaryCode);
        // Stays false while the entry holds nothing but its state code, and such an entry is
        // dropped.
        bool more = false;
        const VString* name = GetStateText(state);
        if (name != nullptr && !name->IsEmpty()) {
            entry->PutString(*name, kTagSummaryName);
            more = true;
        }
        int32_t where = 0;
        // Asks FindEntry directly because IsStateFlagSet cannot tell an explicit 0 from no
        // setting. An explicit 0 is written as 0; without an entry nothing is written.
        if (TemplateObject* automatic =
                FindEntry(TemplateObject::kGeneralScope, 0, TemplateObject::kStateEntry, state, 1,
                          2, where)) {
            entry->PutShort(automatic->GetValue(1) == 1 ? 1 : 0, kTagSummaryAutomatic);
            more = true;
        }
        uint16_t actCount = 0;
        CodeList acts = m_fsm.GetActsOfState(state, actCount);
        StorageSeq* actPart = entry->NewSequence();
        StorageSeq* disabled = actPart->NewSequence();
        for (uint16_t a = 0; a < actCount; ++a) {
            // Value 3 is the disabled mark, the same one that LoadOldNames fills from old records.
            if (IsActFlagSetInState(3, acts[a], state)) disabled->PutShort(acts[a], kTagSummaryAct);
        }
        if (disabled->GetCount() > 0)
            actPart->PutSeq(disabled, kTagSummaryDisabled);
        else
            FreeSeq(disabled);
        for (uint16_t a = 0; a < actCount; ++a) {
            // The text belongs to the act's group, so two acts of one group are written with the
            // same text.
            const VString* actName = GetActTextInState(acts[a], state);
            if (actName == nullptr || actName->IsEmpty()) continue;
            StorageSeq* named = actPart->NewSequence();
            named->PutShort(acts[a], kTagSummaryAct);
            named->PutString(*actName, kTagSummaryActText);
            actPart->PutSeq(named, kTagSummaryActName);
        }
        if (actPart->GetCount() > 0) {
            entry->PutSeq(actPart, kTagSummaryActs);
            more = true;
        } else {
            FreeSeq(actPart);
        }
        if (more)
            summary->PutSeq(entry, kTagSummaryState);
        else
            FreeSeq(entry);
    }
    if (summary->GetCount() > 0)
        seq->PutSeq(summary, kTagSummary);
    else
        FreeSeq(summary);
}

int32_t WfTemplate::Load(StorageSeq* seq) {
    if (seq == nullptr) return -1;
    // Must come before the new index and file are read, or GetIcon would go on answering the
    // former bitmap.
    DropIcon();
    // LoadVersion is shared by all sequences, so it must describe the file being read before Load
    // is called.
    const bool oldFile = StorageSeq::LoadVersion < StorageSeq::kConversionVersion;
    int16_t value = 0;
    const bool oldForm = seq->GetShort(value, kTagForceStyle) == 0;
    if (!oldForm) m_forceStyle = value;
    // A missing style resets to 0, whereas a missing icon index, number or base number leaves the
    // present value.
    m_style = seq->GetShort(value, kTagStyle) != 0 ? value : 0;
    if (seq->GetShort(value, kTagIconIndex) != 0) m_iconIndex = value;
    VString iconFile;
    if (seq->GetString(iconFile, kTagIconFile) != 0) {
        // The name is joined to the icon folder when the icon is loaded; a
        // name that would reach outside that folder is not taken.
        if (OtherBmp::IsPlainFileName(iconFile.Str()))
            m_iconFile = iconFile;
        else
            m_iconFile.Clear();
    }
    seq->GetString(m_name, kTagName);

    // Old files count the types from 0: a stored 0 becomes 1, a request, and 1 becomes 2, an
    // offer.
    if (seq->GetShort(value, kTagType) != 0) m_type = value + (oldFile ? 1 : 0);
    if (seq->GetShort(value, kTagProtocol) != 0)
        m_protocol = static_cast<uint8_t>(value & 0xFF);
    else
        m_protocol = oldFile ? kOldProtocol : kCurrentProtocol;
    // The machine gets type and protocol before its own record is read, so it agrees with the
    // template even if that record is missing.
    m_fsm.SetType(m_type);
    m_fsm.SetProtocol(m_protocol);
    if (seq->GetObject(&m_fsm, kTagMachine) == 0 && m_fsm.GetProtocol() != kOldProtocol)
        m_fsm.SetOption(-1, 1);

    // The template may already hold entries; without this the loaded ones would be added to them.
    DeleteEntries();
    if (!oldForm) {
        VOrdCollect records;
        seq->GetAll(records, kTagEntry);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            auto* record = static_cast<StorageSeq*>(records.At(i));
            if (record == nullptr) continue;
            auto* entry = new TemplateObject();
            entry->Load(record);
            m_entries.Add(entry);
        }
    } else {
        // Style 2 imposes nothing, since WfWorkflow acts on force style 1 alone.
        m_forceStyle = 2;
        LoadOldNames(seq);
    }

    if (seq->GetShort(value, kTagNumber) != 0) m_number = value;
    // Only the number is read. BindToProcess must follow to make the base pointer match it.
    if (seq->GetShort(value, kTagBaseNumber) != 0) m_baseNumber = value;
    return 1;
}

void WfTemplate::LoadOldNames(StorageSeq* seq) {
    VOrdCollect records;
    seq->GetAll(records, kTagOldName);
    // Load has already converted m_type, which matters because the machine built from it turns the
    // old indexes into codes.
    if (records.GetCount() == 0) return;
    // The old records name acts and states by their index in the protocol's
    // tables; a machine of the current protocol gives the codes.
    WfFSM machine(m_type, kCurrentProtocol);
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        auto* record = static_cast<StorageSeq*>(records.At(i));
        if (record == nullptr) continue;
        ActStateCustName old;
        old.Load(record);
        // A record that neither renames nor disables anything has no effect, so it gets no entry.
        if (old.GetText().IsEmpty() && old.GetDisabled() == 0) continue;
        auto* entry = new TemplateObject();
        if (!old.GetText().IsEmpty()) entry->SetText(old.GetText());
        auto index = static_cast<uint16_t>(old.GetIndex());
        if (old.GetKind() == TemplateObject::kStateEntry) {
            entry->SetCode(machine.GetStateId(index));
            entry->SetKind(TemplateObject::kStateEntry);
        } else {
            // Goes from index to act code to group, because entries are kept per group; two old
            // acts of one group give two entries with the same code.
            entry->SetCode(machine.GetGroupOfAct(machine.GetActId(index)));
            // A 0 is written too, so the entry answers the lookup itself instead of leaving it to
            // the base.
            entry->SetValue(3, old.GetDisabled() != 0 ? 1 : 0);
            entry->SetValue(2, 1);
            entry->SetKind(TemplateObject::kActGroupEntry);
        }
        m_entries.Add(entry);
    }
}
