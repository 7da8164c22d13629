#pragma once
// The text that belongs to another element: a group's title (type 14), a
// process component's title (15), the two end labels of a link (9) and the
// five labels of a workflow loop (10). A label knows its owner by identifier
// and whether it still sits where the system placed it.

#include <cstdint>

#include "MODEL/WfFreeText.h"

class WfLabel : public WfFreeText {
    QUARVIN_DECLARE_CLASS(WfLabel)

public:
    static constexpr int32_t kTagOwner = 3550;
    static constexpr int32_t kTagAutoPlaced = 3560;
    // Width added to a label whose name loading pads with spaces.
    static constexpr int16_t kPaddingWidth = 10;

    // Both make a label without border and word wrap, centred, auto-placed.
    WfLabel();
    WfLabel(const char* text, int32_t type);
    ~WfLabel() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    // After the record, a non-empty name gets one space at each end that
    // lacks one, and the width grows by 10 when a space was added. An empty
    // name stays empty: the default display name is not stored data.
    int32_t Load(StorageSeq* seq) override;

    uint16_t GetOwnerId() const { return m_ownerId; }
    void SetOwnerId(uint16_t id) { m_ownerId = id; }
    int32_t GetAutoPlaced() const { return m_autoPlaced; }
    void SetAutoPlaced(int32_t autoPlaced) { m_autoPlaced = autoPlaced; }

private:
    void SetLabelDefaults();

    uint16_t m_ownerId = 0;
    int32_t m_autoPlaced = 1;
};
