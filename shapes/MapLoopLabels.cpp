// The five labels round a workflow loop and the loop's cycle-time texts.
#include <algorithm>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfWorkflow.h"
#include "platform/DC.h"
#include "shapes/MapLoop.h"
#include "shapes/MapPort.h"

namespace {

// Opens a port for the length of a scope when it was closed.
class OpenedPort {
public:
    // Only a non-null port that was closed and whose Open succeeds is marked for closing. A port
    // the caller had already opened stays open after the scope, so nested scopes work:
    // ConditionsRect called within LayoutLabels finds the port open and leaves it to the outer
    // object.
    explicit OpenedPort(MapPort* port)
        : m_port(port), m_opened(port != nullptr && !port->IsOpen() && port->Open()) {}
    ~OpenedPort() {
        if (m_opened) m_port->Close();
    }
    // A copy would carry the same mark and close the port a second time.
    OpenedPort(const OpenedPort&) = delete;
    OpenedPort& operator=(const OpenedPort&) = delete;

private:
    MapPort* m_port;
    bool m_opened;
};

// The view font of each label, in label order.
constexpr ShapeView::FontKind kLabelFonts[MapLoop::kLabelCount] = {
    ShapeView::kConditionsFont, ShapeView::kNamesFont, ShapeView::kRolesFont, ShapeView::kRolesFont,
    ShapeView::kRolesFont};

}  // namespace

// Null means either an index outside the five positions or a position whose label has not been
// made, so callers have to test the result.
MapLoopLabel* MapLoop::GetLabel(int32_t index) const {
    return index >= 0 && index < kLabelCount ? m_labels[index] : nullptr;
}

int32_t MapLoop::GetLabelPosition(const MapLoopLabel* label) {
    // The null test matters because slots can be empty: without it a null label would match the
    // first empty slot instead of giving -1.
    for (int32_t i = 0; i < kLabelCount; ++i)
        if (label != nullptr && m_labels[i] == label) return i;
    return -1;
}

void MapLoop::CollectDeferred(std::vector<MapShape*>& list) {
    for (MapLoopLabel* label : m_labels)
        if (label != nullptr) list.push_back(label);
}

// Makes sure each of the five positions has a label component and a shape. An identifier kept in
// the workflow leads to the component, and the registry leads from there to the shape; whatever is
// missing is made. Only labels whose component is new are noted in the mask and laid out at the
// end, so existing labels keep their text and place.
void MapLoop::FindOrCreateLabels() {
    WfBusProcess* process = m_workflow->GetProcess();
    if (process == nullptr || m_view == nullptr) return;
    const DisplayOptions& options = process->GetDisplayOptions();
    // The order has to follow the label positions, as the loop below picks the option by the
    // label's index.
    const int32_t shownOptions[kLabelCount] = {options.ShowCOS, options.ShowTitle,
                                               options.ShowCustomer, options.ShowPerformer,
                                               options.ShowObservers};
    ShapeView* mapView = m_registry != nullptr && m_registry->GetMapView() != nullptr
                             ? m_registry->GetMapView()
                             : m_view;
    int32_t created = 0;
    for (int32_t i = 0; i < kLabelCount; ++i) {
        WfComponent* found = process->FindComponent(m_workflow->GetLabelId(i));
        // The type is tested too, so an identifier that leads to some other kind of component is
        // treated like a missing label and replaced below.
        if (found != nullptr && found->GetType() == WfComponent::kLoopLabel) {
            m_labels[i] = dynamic_cast<MapLoopLabel*>(
                m_registry != nullptr ? m_registry->Find(found) : nullptr);
            if (m_labels[i] != nullptr) continue;
            // A label component without its shape (a map read before its
            // view was made) gets its shape, keeping its text and place.
            auto* shape = new MapLoopLabel(m_view, found);
            m_view->AddShape(shape);
            m_labels[i] = shape;
            continue;
        }
        auto* label = new WfLabel("", WfComponent::kLoopLabel);
        m_view->ExpectShapeFor(label);
        label->SetOwnerId(m_workflow->GetId());
        if (i == kConditions) label->SetWordWrap(1);
        // The customer stands left of the loop and the performer right of it, so each text is
        // aligned towards the loop.
        if (i == kCustomer) label->SetAlignment(WfFreeText::kRight);
        if (i == kPerformer) label->SetAlignment(WfFreeText::kLeft);
        if (i == kTitle || i == kObservers) label->SetAlignment(WfFreeText::kCentered);
        if (process->AddNewComponent(label) == 0) {
            // No identifier left: the loop goes without this label (the
            // view tells the user).
            delete label;
            continue;
        }
        // Keeping the identifier in the workflow is what lets the next call find this component
        // instead of making another.
        m_workflow->SetLabelId(i, label->GetId());
        auto* shape = new MapLoopLabel(m_view, label);
        m_view->AddShape(shape);
        m_labels[i] = shape;
        shape->SetOwner(this);
        // The layout below fits every label made here.
        if (MapFont* font = mapView->GetDefaultFont(kLabelFonts[i])) shape->SetFontUnfitted(font);
        label->SetShown(static_cast<int16_t>(shownOptions[i]));
        // A label that cannot be seen must not stay selected. The test looks at the low 16 bits
        // because that is all SetShown receives: an option of 0x10000 is stored as 0 and counts as
        // hidden here as well.
        if (static_cast<uint16_t>(shownOptions[i]) == 0 || shape->IsVisible() == 0)
            shape->SetSelected(false, false);
        shape->InvalidateSize();
        // One bit per position: new name and performer labels, at 1 and 3, give 2 + 8 = 10.
        created |= 1 << i;
    }
    // Labels that were found, or only given a shape, have no owner set above. This pass covers
    // them; for the new ones it sets the same pointer again.
    for (MapLoopLabel* label : m_labels)
        if (label != nullptr) label->SetOwner(this);
    if (created != 0) LayoutNewLabels(created);
}

void MapLoop::LayoutNewLabels(int32_t mask) {
    // As LayoutLabels with every mask the same, less the view being told of
    // each step: nothing of these labels has been drawn.
    if (m_workflow == nullptr) return;
    // All five are needed even for a partial mask, since PlaceLabel reads the title's height
    // whichever label it places. One missing label therefore leaves the new ones without a layout.
    for (MapLoopLabel* label : m_labels)
        if (label == nullptr) return;
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t w = m_workflow->GetWidth(), h = m_workflow->GetHeight();
    MapPort* port = GetMapPort();
    const OpenedPort open(port);
    // The order of steps and of labels both count. Placing uses the size the fit has just found,
    // and the observers, at position 4, are placed by the height of the title, which was fitted
    // earlier at position 1.
    for (int32_t i = 0; i < kLabelCount; ++i) {
        if ((mask & (1 << i)) == 0) continue;
        VString text;
        LabelText(i, &text);
        m_labels[i]->SetLabelText(text.GetText(), port, false);
        FitLabel(i, w, h, false);
        PlaceLabel(i, cx, cy, w, h);
    }
    // A hidden label is not drawn: the view has nothing to show of it. Its
    // bounds are still found now, as showing it finds them (the view's index
    // of places and a group's frame ask for them next).
    for (int32_t i = 0; i < kLabelCount; ++i) {
        MapLoopLabel* label = m_labels[i];
        if ((mask & (1 << i)) == 0) continue;
        if (label->IsVisible() != 0) {
            label->Invalidate(false, true);
        } else {
            VRectangle bounds;
            label->GetBounds(&bounds, true);
        }
    }
}

// -------------------------------------------------------------- layout

void MapLoop::TitleText(WfWorkflow* workflow, VString* text) {
    WfBusProcess* process = workflow->GetProcess();
    // Only the value 1 selects the short name. Every other value, a hidden title included, and a
    // workflow without a process use the display name.
    if (process != nullptr && process->GetDisplayOptions().ShowTitle == 1)
        *text = workflow->GetShortName();
    else
        workflow->GetDisplayName(*text, 1);
}

void MapLoop::LabelText(int32_t index, VString* text) {
    WfBusProcess* process = m_workflow->GetProcess();
    // Declared here rather than in the expression because options may refer to it until the method
    // ends.
    DisplayOptions defaults;
    const DisplayOptions& options = process != nullptr ? process->GetDisplayOptions() : defaults;
    switch (index) {
        case kConditions:
            *text = m_workflow->GetConditions();
            break;
        case kTitle:
            TitleText(m_workflow, text);
            break;
        case kCustomer:
            *text = m_workflow->GetCustomerText(options.ShowCustomer, options.ShowRoleNames);
            break;
        case kPerformer:
            *text = m_workflow->GetPerformerText(options.ShowPerformer, options.ShowRoleNames);
            break;
        default:
            *text = m_workflow->GetObserversText(options.ShowObservers, options.ShowRoleNames);
            break;
    }
}

// Sizes one label by its own limits: the title is free, customer and performer may be as high as
// the loop, the observers four loop widths wide, and the conditions of an iconic loop six. With w
// = 100 that is 400 for observers and 600 for iconic conditions. The text must be set beforehand
// and PlaceLabel called afterwards.
void MapLoop::FitLabel(int32_t index, int32_t w, int32_t h, bool tellView) {
    MapLoopLabel* label = m_labels[index];
    const bool iconic = m_workflow->GetDisplayMode() == WfWorkflow::kIcon;
    // The loop labels' own fitting is the label's, but for the conditions.
    const auto fit = [label, tellView](int32_t maxWidth, int32_t maxHeight) {
        // The qualified call goes past MapLoopLabel's override, which would otherwise be chosen
        // for this label.
        if (tellView)
            label->MapLabel::FitText(maxWidth, maxHeight, nullptr);
        else
            label->SizeToText(maxWidth, maxHeight, nullptr);
    };
    switch (index) {
        case kConditions:
            if (iconic) {
                // The label's own fitting would hand the conditions back to
                // the loop.
                fit(6 * w, MapLabel::kNoLimit);
            } else {
                VRectangle rect;
                // Empty conditions give 0, and the label then keeps the size it had.
                if (ConditionsRect(&rect, nullptr, m_workflow->GetConditions().GetText()) == 1) {
                    int32_t rw = 0, rh = 0;
                    rect.GetBounds(1, nullptr, nullptr, &rw, &rh);
                    WfComponent* model = label->GetModel();
                    model->SetWidth(static_cast<int16_t>(rw));
                    // Model and cached size are brought up to date one dimension at a time: this
                    // call pairs the new width with the old height, and the one below completes
                    // the pair.
                    label->SetCachedSize(rw, model->GetHeight());
                    model->SetHeight(static_cast<int16_t>(rh));
                    label->SetCachedSize(model->GetWidth(), rh);
                }
            }
            break;
        case kTitle:
            fit(MapLabel::kNoLimit, MapLabel::kNoLimit);
            break;
        case kCustomer:
        case kPerformer:
            fit(MapLabel::kNoLimit, h);
            break;
        default:
            fit(4 * w, MapLabel::kNoLimit);
            break;
    }
}

// Positions are centres, so each offset adds half the loop's size, the gap and half the label's
// own size. With cx = 200, w = 100 and a customer label 40 wide, x is 200 - 50 - gap - 20, which
// puts the label's right edge one gap left of the loop's edge at 150.
void MapLoop::PlaceLabel(int32_t index, int32_t cx, int32_t cy, int32_t w, int32_t h) {
    WfComponent* model = m_labels[index]->GetModel();
    const int32_t lw = model->GetWidth(), lh = model->GetHeight();
    const int32_t titleHeight = m_labels[kTitle]->GetModel()->GetHeight();
    const bool iconic = m_workflow->GetDisplayMode() == WfWorkflow::kIcon;
    int32_t x = cx, y = cy;
    switch (index) {
        case kConditions:
            // Inside a full loop the conditions are centred on it; an icon has no room for them,
            // so they go above.
            if (iconic) y = cy - h / 2 - kLabelGap - lh / 2;
            break;
        case kTitle:
            y = cy + h / 2 + kLabelGap + lh / 2;
            break;
        case kCustomer:
            x = cx - w / 2 - kLabelGap - lw / 2;
            // A whole label height below the centre, not half: a label 16 high has its top edge 8
            // below the loop's centre line.
            y = cy + lh;
            break;
        case kPerformer:
            x = cx + w / 2 + kLabelGap + lw / 2;
            y = cy + lh;
            break;
        default:
            // The observers stack under the title, with a gap on each side of it. For h = 60, a
            // title 20 high and observers 16 high, the centre lies 30 + 20 + 8 = 58 plus two gaps
            // below the loop's centre.
            y = cy + h / 2 + kLabelGap + titleHeight + kLabelGap + lh / 2;
            break;
    }
    model->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    m_labels[index]->SetCachedPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// Each mask picks, by bit, the labels that take one step: new text, new place, new fit or mere
// repainting. A title that changes height moves the observers only when their bit, 16, is also in
// positionMask.
void MapLoop::LayoutLabels(MapPort* port, int32_t textMask, int32_t positionMask, int32_t fitMask,
                           int32_t invalidateMask) {
    if (m_workflow == nullptr) return;
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t w = m_workflow->GetWidth(), h = m_workflow->GetHeight();
    for (MapLoopLabel* label : m_labels)
        if (label == nullptr) return;
    if (port == nullptr) port = GetMapPort();
    const OpenedPort open(port);
    for (int32_t i = 0; i < kLabelCount; ++i) {
        const int32_t bit = 1 << i;
        const bool any = ((textMask | positionMask | fitMask | invalidateMask) & bit) != 0;
        // Done before anything changes, so the area the label is leaving is repainted; the call at
        // the end of the pass covers the area it now takes.
        if (any) m_labels[i]->Invalidate(false, true);
        if ((textMask & bit) != 0) {
            VString text;
            LabelText(i, &text);
            // A label the fit below sizes is measured there only.
            m_labels[i]->SetLabelText(text.GetText(), port, (fitMask & bit) == 0);
        }
        if ((fitMask & bit) != 0) FitLabel(i, w, h);
        // Has to come after the fit, because the place is worked out from the label's width and
        // height.
        if ((positionMask & bit) != 0) PlaceLabel(i, cx, cy, w, h);
        if (any) m_labels[i]->Invalidate(false, true);
    }
}

// Finds the box for the conditions inside the loop: at most 0.63 of its width and half of that in
// height, around the centre. A loop 150 wide allows 94 by 47. Returns 0 and leaves the rectangle
// untouched when there is no text.
int32_t MapLoop::ConditionsRect(VRectangle* rect, MapPort* port, const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    if (port == nullptr) port = GetMapPort();
    const OpenedPort open(port);
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t bw = static_cast<int32_t>(m_workflow->GetWidth() * 0.63);
    const int32_t half = bw / 2;
    rect->Set(1, cx, cy, bw, half);
    // These stand when there is no context to measure with: the text then gets the whole box.
    int32_t cw = bw, ch = half;
    if (port != nullptr && port->GetDC() != nullptr) {
        pf::Rect r = rect->GetRect();
        port->GetDC()->DrawText(
            text, r, pf::dt::kCalcRect | pf::dt::kNoPrefix | pf::dt::kWordBreak | pf::dt::kCenter);
        cw = r.Width();
        ch = r.Height();
    }
    int32_t lineHeight = 0;
    MeasureText(port, text, nullptr, nullptr, &lineHeight);
    // A single word wider than the box can make the measured width exceed it, so the width is cut
    // back.
    cw = std::min(cw, bw);
    // Without a line height (no metrics) the height is only kept inside.
    if (ch > half) ch = lineHeight > 0 ? half - half % lineHeight : half;
    rect->Set(1, cx, cy, cw + 1, ch + 1);
    return 1;
}

// A negative mode flips each chosen label from its own state, so a mixed group stays mixed; any
// other mode is stored in all of them alike. Mask 5 means conditions and customer.
void MapLoop::SetLabelsShown(int32_t mask, int32_t mode) {
    for (int32_t i = 0; i < kLabelCount; ++i) {
        MapLoopLabel* label = m_labels[i];
        if (label == nullptr || (mask & (1 << i)) == 0) continue;
        if (mode < 0) {
            label->ToggleShown();
            continue;
        }
        label->GetModel()->SetShown(static_cast<int16_t>(mode));
        if (static_cast<uint16_t>(mode) == 0 || label->IsVisible() == 0)
            label->SetSelected(false, false);
        label->InvalidateSize();
    }
}

// ---------------------------------------------------------- link labels

void MapLoop::UpdateLinkLabelTexts() {
    // The link lists are gathered afresh first, so that both loops below run over the links as
    // they are now.
    RefillLinks();
    for (AttachedLink* link : m_outgoing) link->UpdateLabels(nullptr, 1, 0, 0, 0);
    for (AttachedLink* link : m_incoming) link->UpdateLabels(nullptr, 2, 0, 0, 0);
}

void MapLoop::UpdateLinkLabelPositions(MapPort* port, int32_t resetEnds) {
    RefillLinks();
    MoveLinkLabels(port, resetEnds);
}

// Works on the link lists as last gathered; UpdateLinkLabelPositions is the way in that refreshes
// them first. The first pass takes the outgoing links by their origin end (bit 1), the second the
// incoming ones by their other end (bit 2).
void MapLoop::MoveLinkLabels(MapPort* port, int32_t resetEnds) {
    for (int32_t pass = 0; pass < 2; ++pass) {
        const bool origin = pass == 0;
        const int32_t mask = origin ? 1 : 2;
        for (AttachedLink* link : origin ? m_outgoing : m_incoming) {
            // The link is erased while its old route is still known. The end is then attached, the
            // route found from it, the labels placed along that route, and the result marked for
            // drawing.
            link->GetLinkShape()->Erase(port);
            if (resetEnds != 0) link->ReattachEnd(port, origin);
            link->Reroute();
            link->UpdateLabels(port, 0, mask, 0, mask);
            link->GetLinkShape()->Invalidate(false, true);
        }
    }
}

// ----------------------------------------------------- cycle-time texts

bool MapLoop::DrawsCycleOption(int32_t a, int32_t b) const {
    WfBusProcess* process = m_model != nullptr ? m_model->GetProcess() : nullptr;
    if (process == nullptr) return false;
    // DrawCycleTimes asks with (2, 3) for the total and (1, 3) for the phase times, so 1 draws the
    // phases, 2 the total and 3 both.
    const int32_t option = process->GetDisplayOptions().CycleTimes;
    return option == a || option == b;
}

bool MapLoop::CycleTimesShown() const {
    ShapeView* view = m_registry != nullptr && m_registry->GetMapView() != nullptr
                          ? m_registry->GetMapView()
                          : m_view;
    return view != nullptr && view->GetCycleTimeDisplay() == 1;
}

bool MapLoop::PhaseTimeText(const CycleTime& time, int32_t flag, std::string* text) const {
    // A phase without a time is told apart from one whose time is zero: it gives false and leaves
    // the text alone, while a zero time is still formatted.
    if (flag == kNoPhaseTime) return false;
    VString formatted;
    time.Format(formatted);
    *text = flag != 0 ? std::string("\xBB") + formatted.GetText() : formatted.GetText();
    return true;
}

// Every output is optional. With a null or closed port all the measures are 0 and the result is
// still 1, so callers test the line height before dividing by it.
int32_t MapLoop::MeasureText(MapPort* port, const char* text, int32_t* width, int32_t* charWidth,
                             int32_t* lineHeight) {
    int32_t w = 0, h = 0, a = 0, ah = 0;
    if (port != nullptr && port->IsOpen()) {
        port->GetTextSize(text != nullptr ? text : "", &w, &h);
        port->GetTextSize("a", &a, &ah);
    }
    if (width != nullptr) *width = w;
    if (charWidth != nullptr) *charWidth = a;
    if (lineHeight != nullptr) *lineHeight = h;
    return 1;
}

// Places a phase's time at its corner of the outer rectangle: 1 upper left, 2 upper right, 3 lower
// right, 4 lower left. The text is measured on one line, wrapped to a limited width, cut to whole
// lines and then moved to its corner. Empty text or a phase outside 1 to 4 gives 0.
int32_t MapLoop::PhaseTimeRect(int32_t phase, VRectangle* rect, MapPort* port, const char* text) {
    if (text == nullptr || *text == '\0' || phase < 1 || phase > 4) return 0;
    if (port == nullptr) port = GetMapPort();
    const OpenedPort open(port);
    VRectangle outer;
    GetOuterRect(&outer);
    int32_t cx = 0, cy = 0, ow = 0, oh = 0;
    outer.GetBounds(1, &cx, &cy, &ow, &oh);
    int32_t tw = 0, a = 0, lh = 0;
    MeasureText(port, text, &tw, &a, &lh);
    // No wider than twenty times the letter a: with a = 6 the text wraps at 120. Phase 4 may take
    // one letter's width more than its text, within the same limit.
    const int32_t maxW = phase == 4 ? std::min(20 * a, tw + a) : std::min(20 * a, tw);
    // Provisional: it gives the measuring below its wrapping width, and the final place is set at
    // the end.
    rect->Set(2, cx - ow / 3 - maxW, cy - 2 * lh, maxW + 1, lh + 1);
    int32_t tw2 = maxW, th = lh;
    if (port != nullptr && port->GetDC() != nullptr) {
        pf::Rect r = rect->GetRect();
        uint32_t flags = pf::dt::kCalcRect | pf::dt::kNoPrefix | pf::dt::kWordBreak;
        if (phase == 1 || phase == 4) flags |= pf::dt::kRight;
        port->GetDC()->DrawText(text, r, flags);
        tw2 = r.Width();
        th = r.Height();
    }
    // The text may be as high as the loop but keeps only whole lines: in a loop 50 high with lines
    // of 14, a longer text is cut to 42, three lines.
    th = std::min<int32_t>(th, m_workflow->GetHeight());
    // Without a line height (no metrics) there is no whole line to keep.
    if (lh > 0) th -= th % lh;
    tw2 = std::min(tw2, maxW);
    int32_t x = 0, y = 0;
    switch (phase) {
        case 1:
            // The left-hand phases end at a fixed right edge whatever their width. With cx = 300,
            // ow = 240, tw2 = 50 and a = 6, x is 164 and the width 56, so the edge is at 220,
            // which is cx - ow / 3.
            x = cx - ow / 3 - tw2 - a;
            y = cy - oh / 2;
            break;
        case 2:
            x = cx + ow / 3;
            y = cy - oh / 2;
            break;
        case 3:
            x = cx + ow / 3;
            // One line height above the lower edge, so a single line ends there; further lines
            // continue below it.
            y = cy + oh / 2 - lh;
            break;
        default:
            x = cx - ow / 3 - tw2 - a;
            y = cy + oh / 2 - lh;
            break;
    }
    rect->Set(2, x, y, tw2 + a, th + 1);
    return 1;
}

// A band across the upper half of the loop. For a loop 160 by 120 it is 151 wide and 41 high,
// centred 30 above the middle.
int32_t MapLoop::TotalTimeRect(VRectangle* rect) {
    int32_t cx = 0, cy = 0;
    Centre(&cx, &cy);
    const int32_t w = m_workflow->GetWidth(), h = m_workflow->GetHeight();
    rect->Set(1, cx, cy - h / 4, w - w / 16 + 1, h / 3 + 1);
    return 1;
}

int32_t MapLoop::DrawCycleTimes(MapPort* port) {
    // An iconic loop shows no times, and without a context there is nothing to draw on; both count
    // as success.
    if (m_workflow == nullptr || m_workflow->GetDisplayMode() == WfWorkflow::kIcon) return 1;
    if (port == nullptr || port->GetDC() == nullptr) return 1;
    pf::DC* dc = port->GetDC();
    // Text colour and background mode belong to the shared context, so they are kept here and put
    // back at the end for whatever is drawn next.
    const pf::ColorRef oldColor = dc->GetTextColor();
    const int oldMode = dc->SetBkMode(pf::kTransparent);
    const uint32_t flags = pf::dt::kCenter | pf::dt::kVCenter | pf::dt::kNoPrefix;
    const bool shown = CycleTimesShown();
    WfBusProcess* process = m_workflow->GetProcess();
    const uint16_t hoursPerDay = process != nullptr ? process->GetHoursPerDay() : 8;
    if (DrawsCycleOption(2, 3)) {
        // Black on paper; grey on the screen, where it sits on the phases.
        dc->SetTextColor(port->IsPrinting() ? MapColor(15) : MapColor(8));
        if (shown) {
            CycleTime times[4];
            int32_t phaseFlags[4] = {0, 0, 0, 0};
            m_workflow->ComputePhaseTimes(times, phaseFlags);
            CycleTime total;
            // Phases marked as having no time are left out of the sum. If none has one, the total
            // is still drawn, as an empty CycleTime formats.
            for (int32_t i = 0; i < 4; ++i)
                if (phaseFlags[i] != kNoPhaseTime) total = total.Add(times[i], hoursPerDay);
            VString text;
            total.Format(text);
            VRectangle rect;
            TotalTimeRect(&rect);
            DrawSingleLineText(port, text.GetText(), rect, flags);
        }
    }
    if (DrawsCycleOption(1, 3) && shown) {
        CycleTime times[4];
        int32_t phaseFlags[4] = {0, 0, 0, 0};
        m_workflow->ComputePhaseTimes(times, phaseFlags);
        for (int32_t phase = 1; phase <= 4; ++phase) {
            std::string text;
            if (!PhaseTimeText(times[phase - 1], phaseFlags[phase - 1], &text)) continue;
            VRectangle rect;
            // The null port makes the rectangle be measured on the loop's own map port, not on the
            // port being drawn to.
            if (PhaseTimeRect(phase, &rect, nullptr, text.c_str()) == 0) continue;
            // Phases count from 1 here, while the times, flags and colours are indexed from 0.
            dc->SetTextColor(MapColor(m_workflow->GetPhaseColour(phase - 1)));
            DrawSingleLineText(port, text.c_str(), rect, flags);
        }
    }
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    return 1;
}
