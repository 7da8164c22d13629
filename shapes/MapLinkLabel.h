#pragma once
// The origin or target label of a link. It follows the process's link-labels
// option, is framed with the link's own pen when it has a border, and stops
// being placed by its link once the designer drags it alone.
#include "shapes/MapLabel.h"

class MapLinkLabel;
class VPen;

// What a link label asks of its link.
class LabelLink {
public:
    virtual ~LabelLink() = default;
    virtual MapShape* GetLinkShape() = 0;
    // The pen of the link's line (its style, width and colour).
    virtual const VPen* GetLinePen() = 0;
    // The node shape at the label's end of the link (the origin end for the
    // origin label), or null.
    virtual MapShape* GetNodeAtEndOf(const MapLinkLabel* label) = 0;
};

class MapLinkLabel : public MapLabel {
    QUARVIN_DECLARE_CLASS(MapLinkLabel)

public:
    MapLinkLabel();
    MapLinkLabel(ShapeView* view, WfComponent* model);

    int32_t IsVisible() override;
    int32_t DrawFrame(MapPort* port, const VRectangle& rect) override;
    int32_t BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) override;
    MapShape* GetOwner() override { return m_owner != nullptr ? m_owner->GetLinkShape() : nullptr; }
    void SetOwner(LabelLink* owner) { m_owner = owner; }
    LabelLink* GetLink() const { return m_owner; }

protected:
    // The link-labels option: it decides both whether a label that follows
    // the process is seen and what toggling it makes explicit.
    int32_t FollowedOption() override;
    // The label's fit, and the room of its border when it has one.
    void Fit(int32_t maxWidth, int32_t maxHeight, MapPort* port, bool tellView) override;

private:
    int32_t PenWidth();

    LabelLink* m_owner = nullptr;  // not owned
};
