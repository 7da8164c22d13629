#pragma once
// The scripts one model object keeps per moment: a map from a one-byte code
// (an act, state or notification code of the object's state machine, or a
// method or event code of a process component) to a script text. The list
// owns its texts and never holds a null text for a code it reports.
//
// Codes are taken as one byte: a wider value is masked to its low 8 bits
// before the lookup. Iteration runs in ascending code order, so a stored
// list and the procedures generated from it come out the same on every run.

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/VObject.h"
#include "foundation/VString.h"

class StorageSeq;

class ScriptList : public VObject {
    QUARVIN_DECLARE_CLASS(ScriptList)

public:
    // A place in the iteration: 0 before nothing (the end, or an empty list).
    using Position = int32_t;

    // Tags of the record: one nested sequence per non-empty script, holding
    // the code and the text.
    static constexpr int32_t kTagScript = 4513;
    static constexpr int32_t kTagCode = 4511;
    static constexpr int32_t kTagText = 4512;

    ScriptList();
    ScriptList(const ScriptList&) = delete;
    ScriptList& operator=(const ScriptList&) = delete;
    ~ScriptList() override;

    int32_t Free() override;

    // The text under the code, or null.
    VString* GetScript(int32_t code) const;
    // Assigns the text in place when the code is present, else enters a new
    // text under it. An empty text is kept (only storing drops it).
    void SetScript(int32_t code, const char* text);
    // 1 when the code was there and its text was deleted, else 0.
    int32_t RemoveScript(int32_t code);
    // Deletes every text and empties the list.
    void RemoveAllScripts();
    int32_t GetCount() const { return static_cast<int32_t>(m_scripts.size()); }
    bool IsEmpty() const { return m_scripts.empty(); }

    // Iteration: the position before the first entry (0 when empty); each
    // GetNextScript answers the entry at the position, writes its code and
    // moves on (to 0 after the last). A null position answers null and
    // leaves the code as it is.
    Position GetStartPosition() const;
    VString* GetNextScript(Position& position, uint8_t& code) const;

    // Every script of length above 0 as a nested sequence {code, text}.
    void Store(StorageSeq* seq) const;
    // Adds, or replaces, the scripts of the record; the list is not emptied
    // first, and a later entry of the same code replaces an earlier one.
    void Load(StorageSeq* seq);

private:
    static uint8_t Key(int32_t code) { return static_cast<uint8_t>(code & 0xFF); }
    // Positions name the code of the next entry, plus one.
    static Position PositionOf(uint8_t code) { return Position{code} + 1; }

    std::map<uint8_t, std::unique_ptr<VString>> m_scripts;
};
