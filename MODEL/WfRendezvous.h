#pragma once
// A join point of the map: its outgoing link fires when any, or all, of its
// incoming links are active. It keeps the built-in two-state machine of
// every anchor, and two script lists that the generation of the map's
// procedures fills with its dependency procedures.
//
// Record (sequence id 1035): the anchor's, then 3650 the trigger mode, 3651
// and 3652 the two script lists, and 3653 the two generated texts joined
// (only when one of them is not empty). Loading reads the trigger mode
// alone: the lists and the joined text are there for the readers of
// generated object files.

#include <cstdint>

#include "MODEL/WfAnchor.h"
#include "foundation/VString.h"
#include "MODEL/ScriptList.h"

class WfRendezvous : public WfAnchor {
    QUARVIN_DECLARE_CLASS(WfRendezvous)

public:
    static constexpr int16_t kSeqId = 1035;
    static constexpr int32_t kTagTriggerMode = 3650;
    static constexpr int32_t kTagFirstScripts = 3651;
    static constexpr int32_t kTagSecondScripts = 3652;
    static constexpr int32_t kTagGeneratedText = 3653;
    static constexpr int16_t kSize = 28;
    // Trigger modes: fire when any incoming link is active, or when all are.
    static constexpr int32_t kTriggerAny = 0;
    static constexpr int32_t kTriggerAll = 1;

    // An element about to be loaded.
    WfRendezvous();
    // A new rendezvous of the map (no name gives the empty name).
    explicit WfRendezvous(const char* name);
    ~WfRendezvous() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // Two lists of the first family, one per kind of code (acts, states).
    int32_t GetSysListCount() override;
    int32_t GetSysListSize(int32_t index) override;
    ScriptList* GetSysList(int32_t index) override;
    int32_t TracksChildPaths() override;
    int32_t StopsDependencyWalk() override;

    int32_t GetTriggerMode() const { return m_triggerMode; }
    void SetTriggerMode(int32_t mode) { m_triggerMode = mode; }
    ScriptList& GetFirstScripts() { return m_firstScripts; }
    ScriptList& GetSecondScripts() { return m_secondScripts; }
    VString& GetFirstGeneratedText() { return m_firstText; }
    VString& GetSecondGeneratedText() { return m_secondText; }

private:
    int32_t m_triggerMode = kTriggerAll;
    ScriptList m_firstScripts;
    ScriptList m_secondScripts;
    VString m_firstText;
    VString m_secondText;
};
