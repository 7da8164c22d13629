/*
 * Keeps script texts in an ordered map keyed by one byte and copies them to and from a storage
 * record. A walk takes its first position from GetStartPosition and hands the same variable to
 * GetNextScript until it becomes 0. A position is a plain number looked up afresh at each step, so
 * scripts may be replaced or removed during a walk. Load enters what it reads through SetScript,
 * which merges it into the texts already held.
 */
#include "MODEL/ScriptList.h"

#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"

QUARVIN_IMPLEMENT_CLASS(ScriptList, VObject)

ScriptList::ScriptList() = default;

ScriptList::~ScriptList() {
    RemoveAllScripts();
}

int32_t ScriptList::Free() {
    delete this;
    return 1;
}

VString* ScriptList::GetScript(int32_t code) const {
    auto it = m_scripts.find(Key(code));
    return it != m_scripts.end() ? it->second.get() : nullptr;
}

void ScriptList::SetScript(int32_t code, const char* text) {
    // A new code gets a null slot here, filled at once below. A present code keeps its VString
    // object, so a pointer from GetScript stays good and shows the new text.
    auto& slot = m_scripts[Key(code)];
    if (slot) {
        slot->Assign(text);
    } else {
        slot = std::make_unique<VString>(text);
    }
}

int32_t ScriptList::RemoveScript(int32_t code) {
    return m_scripts.erase(Key(code)) != 0 ? 1 : 0;
}

void ScriptList::RemoveAllScripts() {
    m_scripts.clear();
}

ScriptList::Position ScriptList::GetStartPosition() const {
    return m_scripts.empty() ? 0 : PositionOf(m_scripts.begin()->first);
}

VString* ScriptList::GetNextScript(Position& position, uint8_t& code) const {
    if (position == 0) return nullptr;
    // Codes 0 to 255 give positions 1 to 256. Without this check the cast below would wrap:
    // position 300 would look up code 43.
    if (position < 0 || position > 256) {
        // No position this list handed out: the walk ends.
        position = 0;
        return nullptr;
    }
    // The entry at the position, or the next one when that script was
    // removed since the position was handed out.
    auto it = m_scripts.lower_bound(static_cast<uint8_t>(position - 1));
    if (it == m_scripts.end()) {
        position = 0;
        return nullptr;
    }
    code = it->first;
    VString* text = it->second.get();
    // With codes 3 and 7 held, position 4 answers code 3 and becomes 8; the next call answers code
    // 7 and sets 0.
    ++it;
    position = it != m_scripts.end() ? PositionOf(it->first) : 0;
    return text;
}

void ScriptList::Store(StorageSeq* seq) const {
    if (seq == nullptr) return;
    for (const auto& [code, text] : m_scripts) {
        if (!text || text->GetLength() <= 0) continue;
        StorageSeq* nested = seq->NewSequence();
        nested->PutShort(code, kTagCode);
        nested->PutString(*text, kTagText);
        seq->PutSeq(nested, kTagScript);
    }
}

void ScriptList::Load(StorageSeq* seq) {
    if (seq == nullptr) return;
    VOrdCollect entries;
    seq->GetList(entries, kTagScript);
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        VObject* entry = entries.At(i);
        if (entry == nullptr || !entry->IsKindOf(QUARVIN_CLASS(StorageSeq))) continue;
        auto* nested = static_cast<StorageSeq*>(entry);
        int32_t code = 0;
        nested->GetShortLow(code, kTagCode);
        VString text;
        nested->GetString(text, kTagText);
        SetScript(code & 0xFF, text.GetText());
    }
}
