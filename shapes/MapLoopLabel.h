#pragma once
// One of the five labels round a workflow loop: conditions, name, customer,
// performer and observers. Each follows the process's option for its
// position; the conditions label is laid out by the loop itself.
#include "shapes/MapLabel.h"

class MapAnchor;
class MapLoopLabel;

// What a loop label asks of its loop.
class LabelLoop {
public:
    virtual ~LabelLoop() = default;
    virtual MapAnchor* GetLoopShape() = 0;
    // 0 conditions, 1 name, 2 customer, 3 performer, 4 observers; -1 when
    // the label is not one of the loop's.
    virtual int32_t GetLabelPosition(const MapLoopLabel* label) = 0;
};

class MapLoopLabel : public MapLabel {
    QUARVIN_DECLARE_CLASS(MapLoopLabel)

public:
    MapLoopLabel();
    MapLoopLabel(ShapeView* view, WfComponent* model);

    int32_t IsVisible() override;
    void FitText(int32_t maxWidth, int32_t maxHeight, MapPort* port) override;
    MapShape* GetOwner() override;
    void SetOwner(LabelLoop* owner) { m_owner = owner; }

protected:
    int32_t FollowedOption() override;

private:
    LabelLoop* m_owner = nullptr;  // not owned
};
