#pragma once
// A link with one more text, the name of its target. Its record is the
// link's followed by the target name; the loader reads every link record as
// a plain link.

#include <cstdint>

#include "MODEL/WfLink.h"
#include "foundation/VString.h"

class WfTargetLink : public WfLink {
    QUARVIN_DECLARE_CLASS(WfTargetLink)

public:
    static constexpr int32_t kTagTargetName = 4480;

    WfTargetLink();
    // Also adopted by the process, which gives it the next identifier.
    explicit WfTargetLink(WfBusProcess* process);
    ~WfTargetLink() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    const VString& GetTargetName() const { return m_targetName; }
    void SetTargetName(const char* name) { m_targetName.Assign(name); }

private:
    VString m_targetName;
};
