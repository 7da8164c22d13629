/*
 * Gives every map element its common state and its record form, and supplies neutral answers for
 * element kinds to override. Store and Load work on the same set of tags, so a field added to one
 * needs its counterpart in the other. The process pointer links an element to its surroundings:
 * name changes, findings, group lookup and the working-day length go through it, and each of them
 * copes with an element that has no process. Group membership is held as an identifier, not a
 * pointer, so the group is looked up anew at each call.
 */
#include "MODEL/WfComponent.h"

#include <vector>

#include "MODEL/CycleTime.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/LinkError.h"
#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(WfComponent, WfStorableObject)

namespace {

constexpr int32_t kTextNameId = 4071;

}  // namespace

// External functions and embedded components share one string: types 6 and 8 both give 22190. A
// group, type 13, has no case and gets 4071.
int32_t WfComponent::DefaultNameId(int32_t type) {
    switch (type) {
        case kWorkflow:
            return 22185;
        case kLink:
            return 22186;
        case kConditional:
            return 22187;
        case kExtFunction:
        case kEmbedded:
            return 22190;
        case kRendezvous:
            return 22188;
        case kSplitter:
            return 22189;
        default:
            // Text, labels, groups, an element not yet loaded and any kind
            // the table does not know.
            return kTextNameId;
    }
}

WfComponent::WfComponent() : m_type(kUnloaded), m_name("Undefined") {}

WfComponent::WfComponent(const char* name, int32_t type) : m_type(type), m_name(name) {}

WfComponent::~WfComponent() = default;

// The object deletes itself, so it must have been created with new, and the caller must not touch
// it after the call.
int32_t WfComponent::Free() {
    delete this;
    return 1;
}

void WfComponent::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->PutShort(m_id, kTagId);
    seq->PutShort(m_type, kTagType);
    seq->PutString(m_name, kTagName);
    seq->PutShort(m_position.GetX(), kTagX);
    seq->PutShort(m_position.GetY(), kTagY);
    seq->PutShort(m_group, kTagGroup);
    seq->PutShort(m_hiddenDepth, kTagHiddenDepth);
    seq->PutShort(m_shown, kTagShown);
    seq->PutString(m_fontFace, kTagFontFace);
    seq->PutShort(m_fontSize, kTagFontSize);
    seq->PutShort(m_bold, kTagBold);
    seq->PutShort(m_italic, kTagItalic);
    seq->PutShort(m_underline, kTagUnderline);
    seq->PutShort(m_strikeOut, kTagStrikeOut);
}

// The new name is in place before the process is told, so a process that reads the names in
// response finds the current one.
void WfComponent::SetName(const char* name) {
    m_name.Assign(name);
    if (m_process != nullptr) m_process->NamesChanged();
}

int32_t WfComponent::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    int16_t value = 0;
    // Identifiers are unsigned but pass through a signed 16-bit variable; the cast restores those
    // above 32767, so -25536 becomes 40000 again.
    if (seq->GetShort(value, kTagId) == 1) m_id = static_cast<uint16_t>(value);
    if (seq->GetShort(value, kTagType) == 1) m_type = value;
    if (seq->GetString(m_name, kTagName) == 1 && m_process != nullptr) m_process->NamesChanged();
    // Both start from the present position, so that a coordinate missing from the record can keep
    // its value.
    int16_t x = m_position.GetX();
    int16_t y = m_position.GetY();
    seq->GetShort(x, kTagX);
    seq->GetShort(y, kTagY);
    m_position.Set(x, y);
    // Group and hidden depth default to an ungrouped, visible element.
    value = 0;
    seq->GetShort(value, kTagGroup);
    m_group = static_cast<uint16_t>(value);
    value = 0;
    seq->GetShort(value, kTagHiddenDepth);
    m_hiddenDepth = static_cast<uint16_t>(value);
    seq->GetShort(m_shown, kTagShown);
    seq->GetString(m_fontFace, kTagFontFace);
    seq->GetShort(m_fontSize, kTagFontSize);
    value = 0;
    seq->GetShort(value, kTagBold);
    // The sign survives here, unlike in the flags below: a stored -1 gives -1 for bold but 65535
    // for italic.
    m_bold = value;
    // The other flags are 16-bit values as stored.
    auto flag = [&](int32_t tag) {
        int16_t stored = 0;
        seq->GetShort(stored, tag);
        return int32_t{static_cast<uint16_t>(stored)};
    };
    m_italic = flag(kTagItalic);
    m_underline = flag(kTagUnderline);
    m_strikeOut = flag(kTagStrikeOut);
    return 1;
}

uint16_t WfComponent::SetId(uint16_t id) {
    m_id = id;
    return id;
}

bool WfComponent::IsGrouped() const {
    return m_group != 0;
}

// The pointer leads into the element's own cache, so it holds only until the next call on the same
// element. Callers that need the text longer must copy it.
const char* WfComponent::GetDisplayText(int32_t withDefault) {
    VString text;
    GetDisplayName(text, withDefault);
    m_displayText = text;
    return m_displayText.GetText();
}

// With withDefault 0 an unnamed element yields the empty name and still answers 1; 0 comes back
// only when the default text was loaded.
int32_t WfComponent::GetDisplayName(VString& out, int32_t withDefault) {
    if (!m_name.IsEmpty() || withDefault == 0) {
        out = m_name;
        return 1;
    }
    out.LoadString(DefaultNameId(m_type));
    return 0;
}

int32_t WfComponent::GetNameLength() const {
    return m_name.GetLength();
}

void WfComponent::SetPosition(int16_t x, int16_t y) {
    m_position.Set(x, y);
}

void WfComponent::GetPosition(VLocation& point) const {
    point.Set(m_position.GetX(), m_position.GetY());
}

int32_t WfComponent::GetX() const {
    return m_position.GetX();
}

int32_t WfComponent::GetY() const {
    return m_position.GetY();
}

int32_t WfComponent::CanDelete() {
    return 1;
}

int32_t WfComponent::IsException() {
    return 0;
}

int16_t WfComponent::Check(int32_t, int32_t) {
    return 0;
}

// Ownership of the record passes in both cases, so the caller must not use it afterwards.
void WfComponent::AddError(LinkError* error) {
    if (error == nullptr) return;
    if (m_process != nullptr) {
        m_process->AddError(error);
    } else {
        delete error;
    }
}

int32_t WfComponent::EmitProcedures() {
    return 1;
}

// Only stores the pointer. An override that looks things up in the process has to call this first,
// as the conditional does.
WfBusProcess* WfComponent::SetProcess(WfBusProcess* process) {
    m_process = process;
    return process;
}

void WfComponent::SetWidth(int16_t) {}

int16_t WfComponent::GetWidth() {
    return 0;
}

void WfComponent::SetHeight(int16_t) {}

int16_t WfComponent::GetHeight() {
    return 0;
}

int16_t WfComponent::GetShown() const {
    return m_shown;
}

void WfComponent::Hide() {
    m_shown = 0;
}

void WfComponent::Show() {
    m_shown = 1;
}

// Also takes -1, which returns the decision to the display option; Hide and Show can only set a
// fixed answer.
int16_t WfComponent::SetShown(int16_t shown) {
    m_shown = shown;
    return shown;
}

// Rests on the hidden depth alone. An element marked as shown is still hidden while its depth is
// above 0.
bool WfComponent::IsHidden() const {
    return m_hiddenDepth > 0;
}

int32_t WfComponent::GetFilterMark() const {
    return m_filterMark;
}

void WfComponent::SetFilterMark() {
    m_filterMark = 1;
}

void WfComponent::ClearFilterMark() {
    m_filterMark = 0;
}

void WfComponent::SetFont(const char* face, int16_t size, int32_t bold, int32_t italic,
                          int32_t underline, int32_t strikeOut) {
    m_fontFace.Assign(face);
    m_fontSize = size;
    m_bold = bold;
    m_italic = italic;
    m_underline = underline;
    m_strikeOut = strikeOut;
}

uint16_t WfComponent::GetHoursPerDay() const {
    return m_process != nullptr ? m_process->GetWorkingDayLength() : CycleTime::HoursPerDay(0);
}

WfGroup* WfComponent::GetGroup() const {
    if (!IsGrouped() || m_process == nullptr) return nullptr;
    WfComponent* group = m_process->FindComponent(m_group);
    // The identifier may belong to an element of another kind, so the class is tested before the
    // cast.
    if (group == nullptr || !group->IsKindOf(QUARVIN_CLASS(WfGroup))) return nullptr;
    return static_cast<WfGroup*>(group);
}

int32_t WfComponent::CollectEnclosingGroups(VOrdCollect* collection) const {
    // Guards against groups that contain each other. For an element in A, with A in B and B in A,
    // the walk collects A and B, meets A again and answers 2.
    std::vector<const WfGroup*> seen;
    int32_t depth = 0;
    for (WfGroup* group = GetGroup(); group != nullptr; group = group->GetGroup()) {
        for (const WfGroup* earlier : seen) {
            if (earlier == group) return depth;
        }
        seen.push_back(group);
        if (collection != nullptr) collection->Add(group);
        ++depth;
    }
    return depth;
}
