// What the designer does to a workflow loop: moving it with its labels,
// resizing it by a corner, undoing a resize or a font change, switching its
// form, its property sheet, a change of its protocol and its context menu.
#include <algorithm>
#include <memory>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfTranslation.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Prompt.h"
#include "shapes/MapLoop.h"
#include "shapes/MapPort.h"

namespace {

// Command numbers of the popup menu that ShowContextMenu fills. The three return commands are
// indexed by the workflow's return mode 0..2, and the label commands by LabelIndex, so the order
// of both arrays must follow those values.
constexpr int32_t kCut = 57635, kDelete = 32810;
constexpr int32_t kPropertyCommands[4] = {32889, 32890, 32891, 32893};
constexpr int32_t kReturnCommands[3] = {32999, 33000, 33001};
constexpr int32_t kLabelCommands[MapLoop::kLabelCount] = {32937, 32923, 32924, 32925, 32926};
constexpr int32_t kCycleFontCommand = 32826;

// The outline is drawn in XOR, so a second call with unchanged geometry takes it off again. The
// drag methods rely on this: they call it once before the workflow's position or size changes and
// once after. Without a port there is nothing to draw on.
void Outline(MapLoop* loop, MapPort* port) {
    if (port == nullptr) return;
    loop->XorTracking(port);
}

}  // namespace

// ---------------------------------------------------------------- drag

int32_t MapLoop::BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) {
    // Decides between a move and a resize for the whole drag: m_resizing, set here, steers DragTo
    // and EndDrag. *handle tells the caller the same, 1 for a corner and 0 for a move.
    MapShape::BeginDrag(x, y, unused, handle);
    m_resizing = 0;
    if (handle != nullptr) *handle = 0;
    // Only a phased loop dragged alone is resized by its corners.
    if (m_view != nullptr && m_view->CountSelection(2) == 1 &&
        m_workflow->GetDisplayMode() == WfWorkflow::kPhased) {
        // The handles are squares of 7 lying inside the corners of the bounds: with a right edge
        // at 300 the right-hand ones span 293 to 300. The signs point outwards from the centre, so
        // that dragging a corner away from the loop counts as growth at each of the four.
        const pf::Rect b = m_startBounds.GetRect();
        m_startWidth = m_workflow->GetWidth();
        m_startHeight = m_workflow->GetHeight();
        // No width that ComputeResizeWidth allows is below 80, so 0 can't equal one and the first
        // step isn't taken for a repeat of the last.
        m_lastWidth = 0;
        const int32_t k = kHandleSize;
        const struct {
            pf::Point at;
            int32_t h, v;
        } corners[4] = {{{b.left, b.top}, -1, -1},
                        {{b.left, b.bottom - k}, -1, +1},
                        {{b.right - k, b.top}, +1, -1},
                        {{b.right - k, b.bottom - k}, +1, +1}};
        for (const auto& corner : corners) {
            if (!pf::Rect{corner.at.x, corner.at.y, corner.at.x + k, corner.at.y + k}.Contains(x,
                                                                                               y))
                continue;
            m_horizontalSign = corner.h;
            m_verticalSign = corner.v;
            m_resizing = 1;
            if (handle != nullptr) *handle = 1;
            break;
        }
    }
    MapPort* port = GetMapPort();
    for (MapLoopLabel* label : m_labels) {
        if (label == nullptr) continue;
        // Labels don't follow a resize: they are erased here and placed afresh in EndDrag. In a
        // move each one starts a drag of its own beside the loop.
        if (m_resizing != 0)
            label->Erase(port);
        else
            label->BeginOwnerDrag(x, y, 0);
    }
    return 1;
}

// One step of a drag. The old outline has to go before the model moves, because the loop takes its
// geometry from the workflow and could not find the old place afterwards.
int32_t MapLoop::DragTo(int32_t x, int32_t y, MapPort* port, bool keepOutline) {
    if (m_resizing != 0) return ResizeTo(x, y, port);
    // A fresh drag has no outline on the port yet, so the first step must not XOR one off: that
    // would draw it instead.
    if (m_dragFresh != 0) {
        m_dragFresh = 0;
        m_dragging = 1;
        for (MapLoopLabel* label : m_labels)
            if (label != nullptr && label->IsOwnerDragging()) label->Erase(port);
    } else {
        Outline(this, port);
    }
    for (MapLoopLabel* label : m_labels)
        if (label != nullptr) label->OwnerDragTo(x, y, port, keepOutline);
    // The place is reckoned from the start of the drag and not from the last step, so steps can't
    // add up an error. Pressed at 210 with the loop at 200, a pointer at 250 puts it at 240.
    MoveModelTo(m_startPosition.GetX() + (x - m_pressPoint.GetX()),
                m_startPosition.GetY() + (y - m_pressPoint.GetY()));
    if (!keepOutline) Outline(this, port);
    // Puts the port back to plain drawing, so that whatever is drawn next is not XORed.
    if (port != nullptr) port->SetDrawMode(pf::rop2::kCopyPen);
    return 1;
}

// Turns the pointer's way since the press into a new width, cut down until the loop fits the map.
// Answers 0, leaving *out untouched, when the width is negative, can't be made to fit, or equals
// the last one shown.
int32_t MapLoop::ComputeResizeWidth(int32_t dx, int32_t dy, int32_t* out) {
    const int32_t w0 = m_startWidth;
    // The loop grows on both sides of its centre, so a horizontal step counts twice; the height is
    // half the width, so a vertical one counts four times. The larger wins: from 200, 10 outwards
    // and 3 down give max(220, 212) = 220.
    int32_t w = std::max(dx * m_horizontalSign * 2 + w0, dy * m_verticalSign * 4 + w0);
    // A corner pulled so far across that the width turns negative is refused, while 0 to 79 is
    // raised to the minimum of 80.
    if (w < 0) return 0;
    w = std::clamp(w, kMinimumWidth, kMaximumWidth);
    VRectangle extent;
    if (m_view != nullptr) m_view->GetMapExtent(&extent);
    const pf::Rect e = extent.GetRect();
    VRectangle bounds;
    GetBounds(&bounds, true);
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    bounds.GetBounds(1, &bx, &by, &bw, &bh);
    const int32_t c = m_workflow->GetWidth();
    // What the bounds hold beyond the body, per side. This margin is taken as constant while the
    // width changes: bounds of 220 by 130 round a body of 200 by 100 give 10 and 15.
    const int32_t mx = (bw - c) / 2, my = (bh - c / 2) / 2;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // The edges the bounds would have at width w about the same centre: half of w to each side, a
    // quarter of w up and down.
    auto edges = [&] {
        left = bx - w / 2 - mx;
        top = by - w / 4 - my;
        right = bx + w / 2 + mx;
        bottom = by + w / 4 + my;
    };
    edges();
    // Narrows by the given amount and reckons all four edges anew, so that each later test sees
    // the width already reduced. False means that the minimum width would be passed.
    const auto reduce = [&](int32_t by_) {
        w -= by_;
        if (w < kMinimumWidth) return false;
        edges();
        return true;
    };
    // The factors undo the halves and quarters in the edges. With w 300 and the top 6 above the
    // map, 24 is taken off: w becomes 276, a quarter of it 69 instead of 75, and the top lies
    // exactly on the edge.
    if (left < e.left && !reduce(2 * (e.left - left))) return 0;
    if (top < e.top && !reduce(4 * (e.top - top))) return 0;
    if (right > e.right && !reduce(2 * (right - e.right))) return 0;
    if (bottom > e.bottom && !reduce(4 * (bottom - e.bottom))) return 0;
    // A repeated width is refused so that ResizeTo leaves the outline standing instead of erasing
    // and redrawing it.
    if (w == m_lastWidth) return 0;
    *out = w;
    return 1;
}

// One step of a resize. A refused width still draws the outline on the first step, since later
// steps and EndDrag expect one to take off; after that, a refusal changes nothing.
int32_t MapLoop::ResizeTo(int32_t x, int32_t y, MapPort* port) {
    int32_t w = 0;
    if (ComputeResizeWidth(x - m_pressPoint.GetX(), y - m_pressPoint.GetY(), &w) != 0) {
        if (m_dragFresh != 0)
            m_dragFresh = 0;
        else
            Outline(this, port);
        // The height is kept at half the width, which ComputeResizeWidth and UndoResize also count
        // on. The width is at most 800, so the narrowing casts lose nothing.
        m_workflow->SetWidth(static_cast<int16_t>(w));
        InvalidateSize();
        m_workflow->SetHeight(static_cast<int16_t>(w / 2));
        InvalidateSize();
        m_lastWidth = w;
    } else if (m_dragFresh != 0) {
        m_dragFresh = 0;
    } else {
        return 1;
    }
    Outline(this, port);
    if (port != nullptr) port->SetDrawMode(pf::rop2::kCopyPen);
    return 1;
}

// Finishes both kinds of drag. A press released without a single DragTo step leaves m_dragFresh
// set; then nothing is moved, recorded or repainted, and only the labels' own drags are ended.
int32_t MapLoop::EndDrag(int32_t x, int32_t y, MapPort* port) {
    m_dragging = 0;
    const bool changed = m_dragFresh == 0;
    if (changed) {
        Outline(this, port);
        if (m_resizing != 0) {
            // All labels are placed round the new size, but only the conditions label is fitted
            // anew. No text is fetched again.
            LayoutLabels(port, 0, kAllLabels, 1 << kConditions, kAllLabels);
            // Only a real change of width is recorded. The undo step finds the old width in
            // m_startWidth, which BeginDrag stored.
            if (m_workflow->GetWidth() != m_startWidth && m_view != nullptr &&
                m_view->GetUndoMgr() != nullptr)
                m_view->GetUndoMgr()->Record(kUndoResize, this);
            InvalidateSize();
        } else {
            MoveModelTo(m_startPosition.GetX() + (x - m_pressPoint.GetX()),
                        m_startPosition.GetY() + (y - m_pressPoint.GetY()));
        }
        if (port != nullptr) port->SetDrawMode(pf::rop2::kCopyPen);
        // Both areas need repainting: the one the loop left, from the start of the drag, and the
        // one it now covers.
        InvalidateRect(m_startBounds, false, true);
        Invalidate(false, true);
    }
    // The counterpart of BeginOwnerDrag, which the labels received only when the drag was a move.
    if (m_resizing == 0)
        for (MapLoopLabel* label : m_labels)
            if (label != nullptr) label->EndOwnerDrag(x, y, port);
    if (changed) LayoutLabels(port, 0, 0, 0, kAllLabels);
    m_resizing = 0;
    // A move is kept inside by its bounds; the labels may still hang out.
    if (changed) KeepInMap(port);
    return 1;
}

// ---------------------------------------------------------------- undo

void MapLoop::UndoResize() {
    if (m_workflow == nullptr) return;
    const int32_t now = m_workflow->GetWidth();
    VRectangle before, after;
    GetBounds(&before, true);
    m_workflow->SetWidth(static_cast<int16_t>(m_startWidth));
    InvalidateSize();
    m_workflow->SetHeight(static_cast<int16_t>(m_startWidth / 2));
    InvalidateSize();
    GetBounds(&after, true);
    if (m_view != nullptr) {
        m_view->InvalidateArea(before, false, true);
        m_view->InvalidateArea(after, false, true);
    }
    LayoutLabels(nullptr, 0, kAllLabels, 0, kAllLabels);
    // A second call redoes the resize.
    m_startWidth = now;
}

// The bounds hold the cycle-time texts and so depend on the font. The area is therefore
// invalidated once as it was and once more after the font and the size have changed.
void MapLoop::UndoFontChange() {
    Invalidate(false, true);
    MapShape::UndoFontChange();
    InvalidateSize();
    Invalidate(false, true);
}

// -------------------------------------------------------- display mode

void MapLoop::SetDisplayMode(int32_t mode) {
    if (m_workflow == nullptr || mode == m_workflow->GetDisplayMode()) return;
    Invalidate(false, true);
    m_workflow->SetDisplayMode(mode);
    InvalidateSize();
    Invalidate(false, true);
    MapPort* port = GetMapPort();
    // The port is closed at the end only if it was opened here; one that the caller already had
    // open stays open.
    const bool opened = port != nullptr && !port->IsOpen() && port->Open();
    LayoutLabels(port, 0, kAllLabels, 0, kAllLabels);
    // Only a phased loop has a point per status to re-attach the links to.
    UpdateLinkLabelPositions(port, mode == WfWorkflow::kPhased ? 1 : 0);
    // The phased form is larger and carries the cycle-time texts.
    KeepInMap(port);
    if (opened) port->Close();
}

// ------------------------------------------------------ kept in the map

bool MapLoop::KeepInMap(MapPort* port) {
    // A call that comes while another is still moving the loop answers false at once, so the move
    // can't start itself again.
    if (m_workflow == nullptr || m_view == nullptr || m_keepingInMap || IsGroupedIn(m_view) != 0)
        return false;
    VRectangle bounds;
    GetBounds(&bounds, false);
    pf::Rect all = bounds.GetRect();
    // Widens the loop's bounds by each shown label. Empty rectangles are passed over, since their
    // corner would stretch the area towards a place where nothing is drawn.
    for (MapLoopLabel* label : m_labels) {
        if (label == nullptr || label->IsVisible() == 0) continue;
        VRectangle b;
        label->GetBounds(&b, false);
        const pf::Rect r = b.GetRect();
        if (r.right <= r.left || r.bottom <= r.top) continue;
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    VRectangle extent;
    m_view->GetMapExtent(&extent);
    int32_t mapWidth = 0, mapHeight = 0;
    extent.GetBounds(2, nullptr, nullptr, &mapWidth, &mapHeight);
    // The left and top edges first: what lies beyond them cannot be shown
    // at all, while a map is scrolled to its right and bottom.
    int32_t dx = 0, dy = 0;
    // A left edge at -8 gives dx 10 and ends at 2. In a map 1000 wide, an area from 700 to 1030
    // moves by -32 and ends at 998. If that would push the left edge below 0, as with an area from
    // 20 to 1030, the loop stays where it is.
    if (all.left < 0)
        dx = 2 - all.left;
    else if (mapWidth > 0 && mapWidth < all.right && all.left - (all.right - mapWidth + 2) >= 0)
        dx = -(all.right - mapWidth + 2);
    if (all.top < 0)
        dy = 2 - all.top;
    else if (mapHeight > 0 && mapHeight < all.bottom && all.top - (all.bottom - mapHeight + 2) >= 0)
        dy = -(all.bottom - mapHeight + 2);
    if (dx == 0 && dy == 0) return false;
    m_keepingInMap = true;
    if (port == nullptr) port = GetMapPort();
    const bool opened = port != nullptr && !port->IsOpen() && port->Open();
    // The old area is invalidated while its coordinates still hold; the shifted one follows after
    // the move.
    m_view->InvalidateArea(VRectangle(0, all.left, all.top, all.right, all.bottom), false, true);
    VLocation at;
    m_workflow->GetPosition(at);
    MoveModelTo(at.GetX() + dx, at.GetY() + dy);
    InvalidateSize();
    // Each label has a position in its own model, which MoveModelTo is not relied on to shift.
    // Hidden labels move too, so that they stand right when shown later. The shape's cached
    // position must be kept equal to the model's.
    for (MapLoopLabel* label : m_labels) {
        if (label == nullptr || label->GetModel() == nullptr) continue;
        WfComponent* model = label->GetModel();
        const int32_t x = model->GetX() + dx, y = model->GetY() + dy;
        model->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
        label->SetCachedPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    UpdateLinkLabelPositions(port, 0);
    m_view->InvalidateArea(
        VRectangle(0, all.left + dx, all.top + dy, all.right + dx, all.bottom + dy), false, true);
    if (opened) port->Close();
    m_keepingInMap = false;
    return true;
}

// ------------------------------------------------------- property sheet

void MapLoop::ShowProperties(int32_t page) {
    if (m_workflow == nullptr || m_view == nullptr || m_view->GetSheets() == nullptr) return;
    if (page != 0) m_startPage = page - 1;
    std::unique_ptr<WorkflowSheet> sheet = m_view->GetSheets()->MakeWorkflowSheet(
        m_view, m_workflow, this, m_startPage, m_workflow->IsPrimary() == 0);
    if (sheet == nullptr) return;
    VRectangle before;
    GetBounds(&before, true);
    // A cancelled sheet changes nothing and forgets the remembered page.
    if (!sheet->Run()) {
        m_startPage = 0;
        return;
    }
    const int32_t type = sheet->GetProtocolType();
    const uint8_t protocol = sheet->GetProtocol();
    WfFSM* machine = sheet->GetStateMachine();
    // The sheet's type and protocol go into the machine first, so that the comparison with the
    // workflow's machine covers them. The answer of ApplyProtocolChange isn't used: the sheet's
    // other changes are applied even if the user declines the translation.
    if (machine != nullptr) {
        machine->SetType(type);
        machine->SetProtocol(protocol);
        WfFSM* current = m_workflow->GetWorkflowMachine();
        if (current == nullptr || current->Differs(*machine) != 0)
            ApplyProtocolChange(type, protocol, machine);
    }
    sheet->ApplyChanges();
    InvalidateSize();
    VRectangle after;
    GetBounds(&after, true);
    InvalidateRect(before, false, true);
    InvalidateRect(after, false, true);

    // The label texts are kept before they are fetched anew, so that only labels whose text really
    // differs are fitted and repainted. A changed title and performer, for example, give the mask
    // 2 + 8 = 10.
    std::string texts[kLabelCount];
    for (int32_t i = 0; i < kLabelCount; ++i)
        if (m_labels[i] != nullptr) texts[i] = m_labels[i]->GetModel()->GetName().Str();
    LayoutLabels(nullptr, kAllLabels, 0, 0, 0);
    int32_t changed = 0;
    for (int32_t i = 0; i < kLabelCount; ++i)
        if (m_labels[i] != nullptr && m_labels[i]->GetModel()->GetName().Str() != texts[i])
            changed |= 1 << i;
    LayoutLabels(nullptr, 0, 0, changed, changed);
    KeepInMap(nullptr);

    m_view->UpdateAllViews(kHintProperties);
    if (m_workflow->GetProcess() != nullptr) m_workflow->GetProcess()->SetModified(1, 0);
    // After the sheet is accepted, steps recorded earlier can no longer be undone.
    if (m_view->GetUndoMgr() != nullptr) m_view->GetUndoMgr()->DiscardHistory();
}

// ------------------------------------------------------ protocol change

namespace {

// A link's change kept until the workflow's own changes are known to go
// through, so that the links are never changed for a protocol change that
// is not made.
struct LinkChange {
    int32_t kind = 0;
    int32_t qualifier = 0;
    uint8_t oldCode = 0;
    uint8_t newCode = 0;
    int32_t handling = 0;
    WfLink* link = nullptr;
};

}  // namespace

int32_t MapLoop::ApplyProtocolChange(int32_t type, uint8_t protocol, WfFSM* machine) {
    return ApplyProtocolChange(type, protocol, machine, 0, ChangeCaller::kSheet);
}

// Answers 1 when the machine was applied, 0 when the user declined or it failed. The change list
// is computed on the workflow, counted, confirmed and checked before anything is altered; then the
// workflow changes, and its links last. The third argument of ApplyProtocolChanges is 1 to carry
// the change out and 0 on the paths that give it up.
int32_t MapLoop::ApplyProtocolChange(int32_t type, uint8_t protocol, WfFSM* machine,
                                     int32_t templateEdit, ChangeCaller caller) {
    if (m_workflow == nullptr || machine == nullptr) return 0;
    machine->SetType(type);
    machine->SetProtocol(protocol);
    WfBusProcess* process = m_workflow->GetProcess();
    // Held by pointer so that it can be dropped before a message or dialog appears and made again
    // for the work after it.
    auto wait = std::make_unique<pf::WaitCursor>();
    const auto tellFailure = [&] {
        wait.reset();
        pf::MessageBox(nullptr, LoadedString(kTranslateError).Str(), "",
                       pf::kMbOk | pf::kMbIconStop);
    };

    WfFSM* current = m_workflow->GetWorkflowMachine();
    const bool sameProtocol = current != nullptr &&
                              current->GetProtocol() == machine->GetProtocol() &&
                              current->GetType() == machine->GetType();
    // Without a usable change list, a machine of the same protocol and type can still be applied.
    // For a different one, or a workflow that has no machine yet, this is a failure.
    if (ComputeProtocolChanges(*m_workflow, *machine, 0, 1, 1, 1, 1, 1) != 1) {
        if (sameProtocol) {
            // Nothing to translate: the machine's other settings are taken.
            ApplyProtocolChanges(*m_workflow, *machine, 1, templateEdit);
            return 1;
        }
        ApplyProtocolChanges(*m_workflow, *machine, 0, 0);
        tellFailure();
        return 0;
    }
    int32_t translated = 0, removed = 0;
    if (CountProtocolChanges(*m_workflow, translated, removed) == 0) {
        ApplyProtocolChanges(*m_workflow, *machine, 1, templateEdit);
        if (caller == ChangeCaller::kTemplates && m_view != nullptr)
            m_view->UpdateAllViews(kHintProtocol);
        return 1;
    }
    // If only template changes are at stake, a yes/no question is enough; otherwise the dialog
    // shows the counts. A missing dialog provider counts as a refusal. When both counts are 0
    // nothing is asked.
    if (translated + removed > 0) {
        if (HasOnlyTemplateChanges(*m_workflow)) {
            wait.reset();
            if (pf::MessageBox(nullptr, LoadedString(kAskLoseNames).Str(), "", pf::kMbYesNo) !=
                pf::IDYES) {
                ApplyProtocolChanges(*m_workflow, *machine, 0, 0);
                return 0;
            }
        } else {
            wait.reset();
            ShapeSheets* sheets = m_view != nullptr ? m_view->GetSheets() : nullptr;
            if (sheets == nullptr ||
                !sheets->RunProtocolChanges(m_view, this, type, protocol, translated, removed)) {
                ApplyProtocolChanges(*m_workflow, *machine, 0, 0);
                return 0;
            }
        }
        wait = std::make_unique<pf::WaitCursor>();
    }

    // The links' part of the list, kept before the workflow's own part is
    // carried out (which empties the list).
    std::vector<LinkChange> linkChanges;
    // The list is read by index until it answers null. Only entries about a link's end or status
    // are copied, by value, because the entries themselves will be gone.
    for (int32_t i = 0;; ++i) {
        WfTranslation* change = GetProtocolChange(*m_workflow, i);
        if (change == nullptr) break;
        const int32_t kind = change->GetElementKind();
        if (kind != protocolchange::kLinkEnd && kind != protocolchange::kOriginStatus &&
            kind != protocolchange::kTargetStatus)
            continue;
        auto* link = dynamic_cast<WfLink*>(change->GetElement());
        if (link == nullptr) continue;
        linkChanges.push_back(LinkChange{kind, change->GetQualifier(), change->GetOldCode(),
                                         change->GetNewCode(), change->GetHandling(), link});
    }
    // All or nothing: the list is checked as a whole before anything is
    // changed, so that a map is never left half translated.
    if (!CanApplyProtocolChanges(*m_workflow)) {
        ApplyProtocolChanges(*m_workflow, *machine, 0, 0);
        if (m_view != nullptr) m_view->UpdateAllViews(kHintProtocol);
        tellFailure();
        return 0;
    }
    // The old names are read before the workflow takes the new machine.
    struct EndName {
        bool origin;
    };
    std::vector<EndName> ends;
    for (const LinkChange& change : linkChanges) {
        // A link that starts and ends at this workflow matches both ids, so the ids can't tell
        // which end is meant. There the code of its starting name decides: if it equals the old
        // code, the change concerns the start, else the target.
        bool origin = change.link->GetFromId() == m_workflow->GetId();
        if (origin && change.link->GetToId() == m_workflow->GetId()) {
            uint16_t kind = 0;
            origin = m_workflow->FindCode(kind, change.link->GetFromEndName().GetText(), 1) ==
                     change.oldCode;
        }
        ends.push_back(EndName{origin});
    }
    if (ApplyProtocolChanges(*m_workflow, *machine, 1, templateEdit) != 1) {
        if (m_view != nullptr) m_view->UpdateAllViews(kHintProtocol);
        tellFailure();
        return 0;
    }

    bool endsMoved = false;
    // ends runs parallel to linkChanges, so both must be read with the same index. Handling 1
    // renames the link's end, handling 2 deletes the link, and the two status kinds attach it to
    // another connection point.
    for (size_t i = 0; i < linkChanges.size(); ++i) {
        const LinkChange& change = linkChanges[i];
        WfLink* link = change.link;
        // A link without a shape still has its model changed; only the update of its labels on the
        // map is left out.
        MapShape* shape = m_registry != nullptr ? m_registry->Find(link) : nullptr;
        auto* attached = dynamic_cast<AttachedLink*>(shape);
        if (change.kind == protocolchange::kLinkEnd && change.handling == 1) {
            // The renamed end is the one at this workflow: a link that
            // enters the loop keeps the name of where it starts.
            const char* text = change.qualifier == protocolchange::kState
                                   ? machine->GetStateText(change.newCode, 1)
                                   : machine->GetActText(change.newCode, 1);
            const bool origin = ends[i].origin;
            if (origin)
                link->SetFromEndName(text != nullptr ? text : "");
            else
                link->SetToEndName(text != nullptr ? text : "");
            if (attached != nullptr) attached->UpdateLabels(nullptr, origin ? 1 : 2, 0, 0, -1);
        } else if (change.kind == protocolchange::kLinkEnd && change.handling == 2) {
            // A link shown in a view is deleted through that view, and the undo history is dropped
            // at once, for every caller. If the view declines, the code below removes the link by
            // hand.
            if (shape != nullptr && shape->GetView() != nullptr && m_view != nullptr &&
                m_view->GetUndoMgr() != nullptr) {
                UndoMgr* undo = m_view->GetUndoMgr();
                undo->Begin(kUndoDelete);
                const int32_t deleted = shape->GetView()->DeleteShape(shape, false);
                undo->End(kUndoDelete);
                undo->DiscardHistory();
                if (deleted != 0) continue;
            }
            // Not shown in a view: the link and its labels go at once.
            WfComponent* labels[2] = {link->GetOriginLabel(), link->GetTargetLabel()};
            // The labels go before their link, since they are reached through it. Each shape
            // leaves its view and the registry before it is deleted, so neither keeps a pointer to
            // it. A shape found here implies that m_registry is not null.
            for (WfComponent* label : labels) {
                if (label == nullptr) continue;
                MapShape* labelShape = m_registry != nullptr ? m_registry->Find(label) : nullptr;
                if (labelShape != nullptr) {
                    if (labelShape->GetView() != nullptr)
                        labelShape->GetView()->RemoveMapShape(labelShape, false);
                    m_registry->Remove(labelShape);
                    delete labelShape;
                }
                // The model is freed only once the process has let go of it; otherwise it is left
                // alone.
                if (process != nullptr && process->RemoveComponent(label) != 0) label->Free();
            }
            if (shape != nullptr) {
                if (shape->GetView() != nullptr) shape->GetView()->RemoveMapShape(shape, false);
                m_registry->Remove(shape);
                delete shape;
            }
            if (process != nullptr && process->RemoveComponent(link) != 0) link->Free();
        } else if (change.kind == protocolchange::kOriginStatus) {
            if (link->GetFromPosition() != nullptr)
                link->GetFromPosition()->SetConnectionIndex(change.newCode);
            endsMoved = true;
        } else if (change.kind == protocolchange::kTargetStatus) {
            if (link->GetToPosition() != nullptr)
                link->GetToPosition()->SetConnectionIndex(change.newCode);
            endsMoved = true;
        }
    }
    // The links are routed anew once, after all indices are set, and only in the phased form,
    // which has a point for each status.
    if (endsMoved && m_workflow->GetDisplayMode() == WfWorkflow::kPhased) {
        MapPort* port = GetMapPort();
        const bool opened = port != nullptr && !port->IsOpen() && port->Open();
        UpdateLinkLabelPositions(port, 1);
        if (opened) port->Close();
    }
    if (m_view != nullptr) {
        m_view->UpdateAllViews(kHintProtocol);
        if (caller != ChangeCaller::kSettings && m_view->GetUndoMgr() != nullptr)
            m_view->GetUndoMgr()->DiscardHistory();
        // The registry's map view is preferred to the loop's own view, which serves only when
        // there is no registry. UpdateWindow paints at once instead of waiting for the next paint
        // message.
        ShapeView* mapView = m_registry != nullptr ? m_registry->GetMapView() : m_view;
        if (mapView != nullptr) {
            Invalidate(false, true);
            mapView->UpdateWindow();
        }
    }
    return 1;
}

// --------------------------------------------------------- context menu

void MapLoop::ShowContextMenu(int32_t x, int32_t y) {
    if (m_view == nullptr || m_workflow == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    bool agree[kLabelCount] = {true, true, true, true, true};
    MapLoop* previous = nullptr;
    for (MapShape* shape : selection) {
        if (dynamic_cast<MapLoopLabel*>(shape) != nullptr &&
            static_cast<MapLoopLabel*>(shape)->GetOwner() != nullptr &&
            dynamic_cast<MapLoop*>(static_cast<MapLoopLabel*>(shape)->GetOwner()) != nullptr)
            continue;
        auto* loop = dynamic_cast<MapLoop*>(shape);
        if (loop == nullptr) return;
        // Comparing each loop with the one before it is enough: if all neighbours agree on whether
        // a label is shown, all loops do. A label missing from either loop counts as disagreement
        // and disables its item.
        if (previous != nullptr) {
            for (int32_t i = 0; i < kLabelCount; ++i) {
                MapLoopLabel* a = previous->GetLabel(i);
                MapLoopLabel* b = loop->GetLabel(i);
                if (a == nullptr || b == nullptr ||
                    a->GetModel()->GetShown() != b->GetModel()->GetShown())
                    agree[i] = false;
            }
        }
        previous = loop;
    }
    if (selection.empty()) return;

    ShapeMenu menu;
    menu.menuId = kMenuId;
    menu.x = x;
    menu.y = y;
    menu.canDelete = m_view->CanDeleteSelection() != 0;
    menu.items.push_back({kCut, menu.canDelete, false});
    menu.items.push_back({kDelete, menu.canDelete, false});
    // Counts every selected shape, including the labels passed over above, so the property and
    // return commands need a selection of exactly one.
    const bool one = selection.size() == 1;
    for (int32_t command : kPropertyCommands) menu.items.push_back({command, one, false});
    const bool returns = one && m_workflow->IsPrimary() == 0;
    for (int32_t mode = 0; mode < 3; ++mode)
        menu.items.push_back(
            {kReturnCommands[mode], returns, returns && m_workflow->GetReturnMode() == mode});
    for (int32_t i = 0; i < kLabelCount; ++i) {
        MapLoopLabel* label = m_labels[i];
        // A label without text can't be switched on or off. The check mark comes from this loop's
        // label, which speaks for the others because the selected loops agree.
        const bool enabled =
            agree[i] && label != nullptr && !label->GetModel()->GetName().IsEmpty();
        menu.items.push_back({kLabelCommands[i], enabled, enabled && label->IsVisible() != 0});
    }
    // Only the phased form draws cycle-time texts, so their font can be chosen only there.
    menu.items.push_back(
        {kCycleFontCommand, m_workflow->GetDisplayMode() == WfWorkflow::kPhased, false});
    m_view->TrackMenu(menu);
}
