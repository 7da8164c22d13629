// The two end labels of a link: their texts (the protocol label of the
// moment at the end, the workflow template's own text for it when the
// process asks for custom names, "else" or the condition at a conditional,
// nothing at a rendezvous or splitter), their sizes, and their places
// beside the ends, outside the node, on the side away from the line.
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapLink.h"
#include "shapes/MapPort.h"
#include "shapes/ShapeCast.h"

namespace {

constexpr int32_t kLabelGap = 10;

VString TextOf(const char* text) {
    return VString(text != nullptr ? text : "");
}

bool IsCountedBelow(const WfComponent* model) {
    // Nodes whose own labels sit below them: the label of a link goes
    // further down.
    return model != nullptr &&
           (model->GetType() == WfComponent::kWorkflow || model->GetType() == WfComponent::kGroup ||
            dynamic_cast<const WfMolecule*>(model) != nullptr);
}

}  // namespace

VString LookupProtocolName(FSM* machine, const char* name, int32_t givenKind, int32_t wantedKind) {
    if (machine == nullptr || name == nullptr) return VString();
    if (const uint8_t act = machine->FindAct(name, givenKind))
        return TextOf(machine->GetActText(act, wantedKind));
    if (const uint8_t state = machine->FindState(name, givenKind))
        return TextOf(machine->GetStateText(state, wantedKind));
    if (const uint8_t status = machine->FindStatus(name, givenKind))
        return TextOf(machine->GetStatusText(status, wantedKind));
    if (const uint8_t relation = machine->FindRelation(name, givenKind))
        return TextOf(machine->GetRelationText(relation, wantedKind));
    if (const uint8_t schedule = machine->FindSchedule(name, givenKind))
        return TextOf(machine->GetScheduleText(schedule, wantedKind));
    return VString();
}

bool MapLink::GetCustomName(WfWorkflow* workflow, const char* name, VString& text) {
    text.Assign("");
    FSM* machine = workflow != nullptr ? workflow->GetMachine() : nullptr;
    if (machine == nullptr || name == nullptr) return false;
    WfTemplate& spec = workflow->GetTemplate();
    const VString* candidate = nullptr;
    if (const uint8_t act = machine->FindAct(name, 1)) {
        const VString* group = spec.GetActGroupText(machine->GetGroupOfAct(act), 0);
        if (group != nullptr && !group->IsEmpty()) candidate = group;
    }
    // A state's own text wins over its act group's.
    if (const uint8_t state = machine->FindState(name, 1)) {
        const VString* own = spec.GetStateText(state);
        if (own != nullptr && !own->IsEmpty()) candidate = own;
    }
    if (candidate == nullptr) return false;
    text.Assign(candidate->GetText());
    return true;
}

void MapLink::LabelText(bool origin, MapLinkLabel* label, MapPort* port, bool fit) {
    WfLink* link = GetLinkModel();
    WfAnchor* anchor = RealAnchor(origin);
    VString text;
    const int32_t type = anchor != nullptr ? anchor->GetType() : -1;
    if (type == WfComponent::kRendezvous || type == WfComponent::kSplitter) {
        // No text.
    } else if (type == WfComponent::kConditional) {
        if (origin) text = link->GetElse() != 0 ? LoadedString(kElseText) : link->GetCondition();
    } else if (anchor != nullptr) {
        const VString& name = origin ? link->GetFromEndName() : link->GetToEndName();
        FSM* machine = anchor->GetMachine();
        LabelMakingPass* pass = LabelMakingPass::Current();
        const std::string* known = pass != nullptr && machine != nullptr
                                       ? pass->KnownEndText(machine, name.Str())
                                       : nullptr;
        if (known != nullptr) {
            text.Assign(known->c_str());
        } else {
            text = LookupProtocolName(machine, name.GetText(), 1, 3);
            if (pass != nullptr && machine != nullptr)
                pass->KeepEndText(machine, name.Str(), text.Str());
        }
        WfBusProcess* process = link->GetProcess();
        auto* workflow = ShapeCast<WfWorkflow>(anchor);
        VString custom;
        if (workflow != nullptr && process != nullptr &&
            process->GetDisplayOptions().ShowLinkLabels == 2 &&
            GetCustomName(workflow, name.GetText(), custom))
            text = custom;
    }
    label->SetLabelText(text.GetText(), port, fit);
}

void MapLink::UpdateLabels(MapPort* port, int32_t textMask, int32_t placeMask, int32_t fitMask,
                           int32_t invalidateMask) {
    UpdateLabels(port, textMask, placeMask, fitMask, invalidateMask, 0);
}

void MapLink::UpdateLabels(MapPort* port, int32_t textMask, int32_t placeMask, int32_t fitMask,
                           int32_t invalidateMask, int32_t unseenMask) {
    if (GetLinkModel() == nullptr) return;
    const int32_t any = textMask | placeMask | fitMask | invalidateMask;
    // A link without labels (the map ran out of identifiers) has nothing to
    // measure: its port is not opened.
    if ((m_originLabel == nullptr || (any & kOriginLabel) == 0) &&
        (m_targetLabel == nullptr || (any & kTargetLabel) == 0))
        return;
    if (port == nullptr) port = m_view != nullptr ? m_view->GetPort() : GetMapPort();
    const bool opened = port != nullptr && !port->IsOpen() && port->Open();
    for (const bool origin : {true, false}) {
        MapLinkLabel* label = origin ? m_originLabel : m_targetLabel;
        const int32_t bit = origin ? kOriginLabel : kTargetLabel;
        if (label == nullptr || (any & bit) == 0) continue;
        const bool unseen = (unseenMask & bit) != 0;
        if (!unseen) label->Invalidate(false, true);
        // A label fitted next is measured there only.
        if ((textMask & bit) != 0) LabelText(origin, label, port, (fitMask & bit) == 0);
        if ((fitMask & bit) != 0) {
            if (unseen)
                label->SizeToText(MapLabel::kNoLimit, MapLabel::kNoLimit, port);
            else
                label->FitText(MapLabel::kNoLimit, MapLabel::kNoLimit, port);
        }
        if ((placeMask & bit) != 0) {
            pf::Point at{};
            if (GetEndPoint(origin, &at)) {
                PlaceLabel(origin ? GetSourceShape(false) : GetTargetShape(false), label, at,
                           origin ? linkend::kOrigin : linkend::kTarget);
                if (label->GetLabel() != nullptr) label->GetLabel()->SetAutoPlaced(1);
            }
        }
        // A hidden label not drawn yet is not shown to the view; its bounds
        // are found as showing it finds them (the view's index asks next).
        if (!unseen || label->IsVisible() != 0) {
            label->Invalidate(false, true);
        } else {
            VRectangle bounds;
            label->GetBounds(&bounds, true);
        }
    }
    if (opened) port->Close();
}

void MapLink::PlaceLabel(MapAnchor* anchor, MapLinkLabel* label, pf::Point point, int32_t endCode) {
    if (anchor == nullptr || label == nullptr || label->GetModel() == nullptr) return;
    const bool origin = endCode == linkend::kOrigin;
    // The side is what the anchor reports for the point, also when it
    // answers that no link may end there (a group, or a loop's status
    // without states): the label still goes beside the end, outside.
    const int32_t d = anchor->SideNearest(point.x, point.y, origin);
    WfComponent* model = label->GetModel();
    const int32_t hw = model->GetWidth() / 2, hh = model->GetHeight() / 2;
    const int32_t count = m_curve.GetPointCount();
    VLocation q;
    m_curve.GetPoint(origin ? 1 : count - 2, &q);
    int32_t x = point.x, y = point.y;
    switch (d) {
        case 0:
        case 1:
            x = q.GetX() > x ? x - kLabelGap : x + kLabelGap;
            if (d == 0)
                y = y - hh - kLabelGap;
            else
                y = IsCountedBelow(anchor->GetModel()) ? y + 2 * hh + 2 * kLabelGap
                                                       : y + hh + kLabelGap;
            break;
        case 2:
        case 3:
            x = d == 2 ? x + hw + kLabelGap : x - hw - kLabelGap;
            y = q.GetY() < y ? y + kLabelGap : y - kLabelGap;
            break;
        default:
            break;
    }
    model->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    label->SetCachedPosition(x, y);
}
