/*
 * Sizes and frames the label at one end of a link, taking the border's pen from the link it
 * belongs to. A fit first lets the base label measure the text and then adds room for the border,
 * and drawing puts the frame inside the rectangle it is given. The link is held as a plain pointer
 * that may be null, so each use of it has a fallback.
 */
#include "shapes/MapLinkLabel.h"

#include <algorithm>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLabel.h"
#include "foundation/VPen.h"
#include "platform/DC.h"
#include "platform/Pen.h"
#include "shapes/MapPort.h"

QUARVIN_IMPLEMENT_CLASS(MapLinkLabel, MapLabel)

MapLinkLabel::MapLinkLabel() = default;

MapLinkLabel::MapLinkLabel(ShapeView* view, WfComponent* model) : MapLabel(view, model) {}

int32_t MapLinkLabel::FollowedOption() {
    WfBusProcess* process = m_model->GetProcess();
    // Without a process the option counts as 1. The value 2 also makes MapLink::LabelText look for
    // custom names.
    return process != nullptr ? process->GetDisplayOptions().ShowLinkLabels : 1;
}

int32_t MapLinkLabel::IsVisible() {
    return IsVisibleWithOwner();
}

int32_t MapLinkLabel::PenWidth() {
    const VPen* pen = m_owner != nullptr ? m_owner->GetLinePen() : nullptr;
    return pen != nullptr ? pen->GetWidth() : 0;
}

void MapLinkLabel::Fit(int32_t maxWidth, int32_t maxHeight, MapPort* port, bool tellView) {
    MapLabel::Fit(maxWidth, maxHeight, port, tellView);
    if (GetText() == nullptr || GetText()->GetBorder() == 0) return;
    const int32_t pen = PenWidth();
    // With a base fit 60 wide, a pen of 2, a gap of 3 and a margin of 5 the label becomes 70 wide.
    // The sizes are read back from the model below, so the cached and fitted ones match its 16-bit
    // values.
    const int32_t w = m_model->GetWidth() + pen + m_borderGap + m_horizontalMargin;
    const int32_t h = m_model->GetHeight() + pen + m_borderGap + m_verticalMargin;
    m_model->SetWidth(static_cast<int16_t>(w));
    m_model->SetHeight(static_cast<int16_t>(h));
    SetCachedSize(m_model->GetWidth(), m_model->GetHeight());
    m_fittedWidth = m_model->GetWidth();
    m_fittedHeight = m_model->GetHeight();
    InvalidateSize();
}

int32_t MapLinkLabel::DrawFrame(MapPort* port, const VRectangle& rect) {
    if (IsVisible() == 0 || port == nullptr || port->GetDC() == nullptr) return 0;
    if (m_selected != 0 && IsGroupedIn(nullptr) == 0) {
        port->DrawFocusRect(rect);
        return 1;
    }
    if (GetText() == nullptr || GetText()->GetBorder() == 0) return 1;
    const VPen* linePen = m_owner != nullptr ? m_owner->GetLinePen() : nullptr;
    const int32_t width = linePen != nullptr ? linePen->GetWidth() : 0;
    const pf::Pen pen(linePen != nullptr ? linePen->GetStyle() : pf::ps::kSolid, width,
                      linePen != nullptr ? linePen->GetColor() : 0x000000);
    pf::DC* dc = port->GetDC();
    const pf::Pen* oldPen = dc->SelectPen(&pen);
    const int oldMode = dc->SetBkMode(pf::kTransparent);
    pf::Rect r = rect.GetRect();
    // Pulled in by the pen's whole width so that a thick line stays within the rectangle: a pen of
    // 3 on edges 0 and 100 draws along 3 and 97.
    r.left += width;
    r.top += width;
    r.right -= width;
    r.bottom -= width;
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top);
    dc->SetBkMode(oldMode);
    dc->SelectPen(oldPen);
    return 1;
}

int32_t MapLinkLabel::BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) {
    // Dragged alone, the label is placed by the designer from now on.
    MapShape* node = m_owner != nullptr ? m_owner->GetNodeAtEndOf(this) : nullptr;
    // A label dragged while its node is selected keeps its automatic placing.
    if (node != nullptr && !node->IsSelected() && GetLabel() != nullptr)
        GetLabel()->SetAutoPlaced(0);
    return MapLabel::BeginDrag(x, y, unused, handle);
}
