#pragma once
// What the script engine reported while it compiled one source: one entry
// per error, warning or note, in the order reported, with the whole source
// that was compiled.

#include <cstdint>

#include "foundation/VObject.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"

class ScriptError : public VObject {
public:
    static constexpr int32_t kFatal = 30;
    static constexpr int32_t kWarning = 20;
    static constexpr int32_t kMissingProcedure = 1;

    int32_t kind = 0;   // 30 fatal, 20 warning, anything else information
    int32_t line = -1;  // 0-based in the assembled source; -1 without a line
    int32_t code = 0;   // the engine's message number, or 1 for a missing procedure
    VString text;
};

class ScriptErrors : public VOwnedCollect<ScriptError> {
    QUARVIN_DECLARE_CLASS(ScriptErrors)

public:
    ScriptErrors() = default;
    void Clear() { DeleteAll(); }
    void Add(int32_t kind, int32_t line, int32_t code, const char* text);
    // The entry at the index, or null outside 0..count-1.
    ScriptError* GetAt(int32_t index) const;

    const VString& GetSource() const { return m_source; }
    void SetSource(const VString& source) { m_source = source; }

private:
    VString m_source;
};
