#pragma once
// A fork point of the map that starts several paths. It keeps the built-in
// two-state machine of every anchor and one generated script, which it
// answers for every list and code of the first family.
//
// Record (sequence id 1040): the anchor's, then 3660 the script.

#include <cstdint>

#include "MODEL/WfAnchor.h"
#include "foundation/VString.h"

class WfSplitter : public WfAnchor {
    QUARVIN_DECLARE_CLASS(WfSplitter)

public:
    static constexpr int16_t kSeqId = 1040;
    static constexpr int32_t kTagScript = 3660;
    static constexpr int16_t kSize = 28;

    // An element about to be loaded.
    WfSplitter();
    // A new splitter of the map (no name gives the empty name).
    explicit WfSplitter(const char* name);
    ~WfSplitter() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // The one script, whatever list and code are asked.
    VString* GetSysScript(int32_t index, uint8_t code) override;
    void SetSysScript(int32_t index, uint8_t code, const char* text) override;

    const VString& GetScript() const { return m_script; }

private:
    VString m_script;
};
