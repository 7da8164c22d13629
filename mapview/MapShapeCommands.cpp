// The commands of the shapes' popup menus: property pages of the selected
// object, link styles and labels, hiding labels, titles, flow and join
// modes, and expanding or collapsing the group that was right-clicked.
// Each shape enables and checks its own popup before showing it, so the
// view has no enabling for these.
#include <algorithm>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfRendezvous.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapView.h"
#include "platform/CmdTarget.h"
#include "platform/PopupMenu.h"
#include "platform/Resources.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapGroup.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapIcon.h"
#include "shapes/MapIconLabel.h"
#include "shapes/MapLabel.h"
#include "shapes/MapLink.h"
#include "shapes/MapLinkLabel.h"
#include "shapes/MapLoop.h"
#include "shapes/MapRendezvous.h"
#include "shapes/MapShape.h"

namespace {

// The selection without its labels (and, when asked, without shapes whose
// object lies in a group), when every shape left is of the kind T and
// there is one at least; else empty.
template <typename T>
std::vector<T*> Filtered(MapView& view, bool dropGrouped) {
    std::vector<MapShape*> selection;
    view.GetSelection(selection);
    std::vector<T*> kept;
    for (MapShape* shape : selection) {
        // Labels are skipped before the kind is tested, so a link selected together with its own
        // label still counts as a selection of links.
        if (dynamic_cast<MapLabel*>(shape) != nullptr) continue;
        if (dropGrouped && shape->GetModel() != nullptr && shape->GetModel()->IsGrouped()) continue;
        T* typed = dynamic_cast<T*>(shape);
        // One shape of another kind empties the whole result: two links and an icon give no links
        // at all, and the callers then change nothing.
        if (typed == nullptr) return {};
        kept.push_back(typed);
    }
    return kept;
}

// Passes needsCheck on to the process; SetJoinMode is the caller that gives 1, the others leave it
// 0. Without a process the call does nothing.
void MarkModified(MapView& view, int32_t needsCheck = 0) {
    if (view.GetProcess() != nullptr) view.GetProcess()->SetModified(1, needsCheck);
}

// A title or label shown, hidden or toggled (state -1).
void SetShownState(MapShape* label, int32_t state) {
    if (label == nullptr || label->GetModel() == nullptr) return;
    // A toggle is left wholly to the shape, so the selection and size steps below run only for an
    // explicit state.
    if (state < 0) {
        label->ToggleShown();
        return;
    }
    label->GetModel()->SetShown(static_cast<int16_t>(state));
    // A label that is no longer seen must not stay selected. Visibility is asked as well as the
    // state, because a label set to shown can still be invisible.
    if (state == 0 || label->IsVisible() == 0) label->SetSelected(false, true);
    label->InvalidateSize();
}

}  // namespace

// Picks whose pages to show in three steps: the only selected shape, else the right-clicked shape
// when usePressed allows it, else the outermost group that all selected shapes share. False means
// that none of these applied and nothing was opened.
bool MapView::ShowSelectionProperties(int32_t page, bool usePressed) {
    std::vector<MapShape*> selection;
    if (GetSelection(selection) == 0) return false;
    if (selection.size() == 1) {
        selection.front()->ShowProperties(page);
        return true;
    }
    if (usePressed) {
        if (MapShape* pressed = GetLastRightPressedShape()) {
            pressed->ShowProperties(page);
            return true;
        }
    }
    MapShape* common = nullptr;
    for (MapShape* shape : selection) {
        MapShape* outer = shape->GetOutermostGroup();
        // A shape outside any group ends the search, as does a second group: two shapes in one
        // group and a third in another give false. The selection is not empty here, so common is
        // set once the loop has finished.
        if (outer == nullptr || (common != nullptr && outer != common)) return false;
        common = outer;
    }
    common->ShowProperties(page);
    return true;
}

// Style is the command's distance from kCmdToSquare, so that command gives 0. A selection with
// anything but links and labels in it changes nothing.
void MapView::SetLinkStyle(int32_t style) {
    const std::vector<MapLink*> links = Filtered<MapLink>(*this, false);
    if (links.empty()) return;
    for (MapLink* link : links) link->SetLineStyle(style);
    MarkModified(*this);
}

void MapView::ToggleLinkLabel(bool origin) {
    const std::vector<MapLink*> links = Filtered<MapLink>(*this, false);
    if (links.empty()) return;
    // Without a process the option counts as 1, so a label that follows it is hidden by its first
    // toggle.
    const int32_t option =
        m_process != nullptr ? m_process->GetGeneralSettings().ShowLinkLabels : 1;
    for (MapLink* link : links) {
        MapShape* label = origin ? static_cast<MapShape*>(link->GetOriginLabel())
                                 : static_cast<MapShape*>(link->GetTargetLabel());
        if (label == nullptr || label->GetModel() == nullptr) continue;
        if (label->GetModel()->GetShown() == WfComponent::kShownByOption) {
            // Following the map's option: the label turns the other way.
            SetShownState(label, option == 0 ? 1 : 0);
        } else {
            label->ToggleShown();
        }
        // Only the end that was toggled is laid out again; the label at the link's other end is
        // left alone.
        link->UpdateLabels(GetPort(), 0, 0, 0,
                           origin ? MapLink::kOriginLabel : MapLink::kTargetLabel);
    }
    MarkModified(*this);
}

void MapView::HideLabels() {
    std::vector<MapShape*> selection;
    if (GetSelection(selection) == 0) return;
    for (MapShape* shape : selection) {
        if (dynamic_cast<MapLabel*>(shape) == nullptr || shape->GetModel() == nullptr) continue;
        VRectangle bounds;
        // The bounds are read before the label is hidden, because the area it covered is what has
        // to be redrawn at the end of the step.
        shape->GetBounds(&bounds, true);
        shape->GetModel()->SetShown(0);
        shape->SetSelected(false, true);
        shape->InvalidateSize();
        InvalidateArea(bounds, false, true);
    }
    MarkModified(*this);
}

// Applies to loops, icons and rendezvous in the selection and passes over other shapes, so unlike
// the filtered commands a mixed selection is allowed.
void MapView::SetFlowMode(int32_t mode) {
    std::vector<MapShape*> selection;
    if (GetSelection(selection) == 0) return;
    for (MapShape* shape : selection) {
        if (dynamic_cast<MapLoop*>(shape) == nullptr && dynamic_cast<MapIcon*>(shape) == nullptr &&
            dynamic_cast<MapRendezvous*>(shape) == nullptr)
            continue;
        // The cast is unchecked and relies on the kind test above: a kind added there must be a
        // MapAnchor too. A mode outside 0 to 2 is not stored, though the shape is still redrawn.
        if (mode >= 0 && mode <= 2)
            static_cast<MapAnchor*>(shape)->SetReturnMode(static_cast<int16_t>(mode));
        shape->Invalidate(false, true);
    }
    MarkModified(*this);
}

void MapView::SetJoinMode(int32_t mode) {
    std::vector<MapShape*> selection;
    if (GetSelection(selection) == 0) return;
    for (MapShape* shape : selection) {
        // The cast gives null for a shape without a model as well, so one test below covers both
        // cases.
        auto* rendezvous = dynamic_cast<WfRendezvous*>(shape->GetModel());
        if (dynamic_cast<MapRendezvous*>(shape) == nullptr || rendezvous == nullptr) continue;
        rendezvous->SetTriggerMode(mode);
        // The process of the view that shows the shape is marked too, since that view need not be
        // this one.
        if (auto* view = dynamic_cast<MapView*>(shape->GetView());
            view != nullptr && view->GetProcess() != nullptr)
            view->GetProcess()->SetModified(1, 1);
    }
    MarkModified(*this, 1);
}

// State is 1 to show, 0 to hide and -1 to toggle each icon's title by itself, so titles in
// different states swap rather than become alike.
void MapView::ShowIconTitles(int32_t state) {
    const std::vector<MapIcon*> icons = Filtered<MapIcon>(*this, false);
    if (icons.empty()) return;
    for (MapIcon* icon : icons) {
        SetShownState(icon->GetTitle(), state);
        icon->LayoutLabels(GetPort(), 0, 0, 0, 1);
    }
    MarkModified(*this);
}

void MapView::ShowGroupTitles(int32_t state) {
    // Shapes lying in a group are dropped before their kind is tested, so an icon selected inside
    // a selected group does not block the command, and a nested group keeps its title as it is.
    const std::vector<MapGroup*> groups = Filtered<MapGroup>(*this, true);
    if (groups.empty()) return;
    for (MapGroup* group : groups) {
        SetShownState(group->GetLabel(), state);
        group->LayoutLabels(GetPort(), 0, 0, 0, 1);
    }
    MarkModified(*this);
}

// Mask is a set of bits, one for each label of a loop: the single commands pass 1, 2, 4, 8 or 16,
// while -1 has every bit set and so reaches all of them. The same mask limits the layout to the
// labels that changed.
void MapView::SetLoopLabels(int32_t mask, int32_t state) {
    const std::vector<MapLoop*> loops = Filtered<MapLoop>(*this, false);
    if (loops.empty()) return;
    for (MapLoop* loop : loops) {
        loop->SetLabelsShown(mask, state);
        loop->LayoutLabels(GetPort(), 0, 0, 0, mask);
    }
    MarkModified(*this);
}

namespace {

// Works directly on the right-clicked group when the rest of the selection lies within that
// group's outermost group; otherwise the view's general OnExpand or OnCollapse takes over.
void ExpandOrCollapsePressed(MapView& view, bool expand) {
    auto* pressed = dynamic_cast<MapGroup*>(view.GetLastRightPressedShape());
    auto menuCommand = [&] {
        if (expand) {
            view.OnExpand();
        } else {
            view.OnCollapse();
        }
    };
    if (pressed == nullptr) {
        menuCommand();
        return;
    }
    auto* outer = dynamic_cast<MapGroup*>(pressed->GetOutermostGroup());
    // A group with no group around it is its own outermost one.
    if (outer == nullptr) outer = pressed;
    std::vector<MapShape*> selection;
    view.GetSelection(selection);
    for (MapShape* shape : selection) {
        if (shape == pressed || shape == outer || shape->GetModel() == nullptr) continue;
        // For example, with an inner group pressed, a selected icon elsewhere in the same outer
        // group passes this test, but an icon outside the outer group hands the whole command to
        // the view. When outer has no model group, any other selected shape with a model does the
        // same.
        if (outer->GetGroup() == nullptr ||
            !outer->GetGroup()->ContainsId(shape->GetModel()->GetId(), 1)) {
            menuCommand();
            return;
        }
    }
    if (expand) {
        pressed->Expand(0);
    } else {
        pressed->Collapse(0);
    }
    if (view.GetProcess() != nullptr) view.GetProcess()->SetModified(1, 0);
    // The history is discarded only on this direct path, after the group has changed, so earlier
    // steps cannot be undone from here on.
    if (view.GetUndoMgr() != nullptr) view.GetUndoMgr()->DiscardHistory();
}

}  // namespace

void MapView::ExpandPressedGroup() {
    ExpandOrCollapsePressed(*this, true);
}

void MapView::CollapsePressedGroup() {
    ExpandOrCollapsePressed(*this, false);
}

// Takes the popup given by the shape, or else the first item of the menu resource, sets the flags
// on a local copy, and sends the chosen command. The copy keeps one shape's states out of the next
// shape's menu.
void MapView::TrackShapeMenu(const ShapeMenu& menu) {
    pf::MenuItem popup;
    if (menu.popup != nullptr) {
        popup = *menu.popup;
    } else {
        const pf::Menu* loaded = pf::FindMenu(pf::ResId(menu.menuId));
        // Nothing is shown when the resource is absent, empty, or does not begin with a popup.
        if (loaded == nullptr || loaded->items.empty() || !loaded->items.front().IsPopup()) return;
        popup = loaded->items.front();
    }
    auto gray = [&](int id, bool enabled) {
        // Callers say whether an item is enabled while the flag means grayed, hence the negation.
        pf::SetPopupItemFlag(popup, id, pf::kMenuGrayed, !enabled);
    };
    auto check = [&](int id, bool checked) {
        pf::SetPopupItemFlag(popup, id, pf::kMenuChecked, checked);
    };
    if (menu.menuId != 255) {  // a label is never cut or deleted alone
        gray(mapcmd::kCmdCut, menu.canDelete);
        gray(mapcmd::kCmdDelete, menu.canDelete);
    }
    if (menu.menuId == 123) {
        gray(mapcmd::kCmdGroupExpand, menu.canExpand);
        gray(mapcmd::kCmdGroupCollapse, menu.canCollapse);
        gray(mapcmd::kCmdGroupToWindow, menu.canExpandToWindow);
        gray(32951, menu.canShowGeneral);
    }
    // A negative titleState grays the title item, 0 leaves it enabled without a check mark, and 1
    // checks it.
    for (int title : {mapcmd::kCmdGroupTitle, mapcmd::kCmdIconTitle}) {
        gray(title, menu.titleState >= 0);
        check(title, menu.titleState == 1);
    }
    // The shape's own items come last, so they override a state set above for the same command.
    for (const ShapeMenu::Item& item : menu.items) {
        gray(item.command, item.enabled);
        check(item.command, item.checked);
    }
    const int chosen = pf::TrackPopupMenu(this, popup, pf::Point{menu.x, menu.y});
    // A result of 0 means that the menu was closed without a choice, and no command is sent.
    if (chosen != 0) OnCmdMsg(chosen, nullptr);
}

namespace mapcmd {

namespace {

// Ties a command to the property page it opens; usePressed is handed to ShowSelectionProperties
// and matters only when several shapes are selected.
struct PropertyCommand {
    int id;
    int32_t page;
    bool usePressed;
};

// Several ids may open the same page number, because the selected shape decides what that page is.
// The ids must be unique, since the first match is taken.
constexpr PropertyCommand kPropertyCommands[] = {
    {32911, 1, false}, {32912, 2, false}, {32906, 1, false}, {33041, 2, false}, {32905, 3, false},
    {32910, 1, true},  {32874, 1, false}, {32876, 2, false}, {32889, 1, false}, {32890, 2, false},
    {32891, 3, false}, {32893, 4, true},  {32929, 1, true},  {32951, 1, true},  {32946, 2, true},
    {33025, 1, true},  {33026, 2, true},  {33031, 1, false}, {33032, 2, false}, {33033, 3, false},
    {33034, 4, false}, {33035, 5, false}, {33036, 6, false}, {33037, 7, false}, {33038, 8, false},
    {33039, 9, false},
};

}  // namespace

// Answers both the question whether a command is available and the command itself: with ui given
// it only enables the item, without it the action runs. True means that the id belongs here, even
// if the selection left nothing to do.
bool OnShapeCommand(MapView& view, int id, pf::CmdUI* ui) {
    // The shapes set their own items' states; a command here is always
    // available when asked.
    auto run = [&](auto action) {
        if (ui != nullptr) {
            ui->Enable(true);
        } else {
            action();
        }
        return true;
    };
    // The table is searched before the switch, so an id listed in both would open properties. The
    // result of ShowSelectionProperties is dropped: a command that found no common group still
    // counts as handled.
    for (const PropertyCommand& command : kPropertyCommands)
        if (command.id == id)
            return run([&] { view.ShowSelectionProperties(command.page, command.usePressed); });
    switch (id) {
        case kCmdCancelMenu:
            // The empty action still answers true, so the id is taken as handled and goes no
            // further.
            return run([] {});
        case kCmdToSquare:
        case kCmdToStraight:
        case kCmdToCurve:
            return run([&] { view.SetLinkStyle(id - kCmdToSquare); });
        case kCmdOriginLabel:
        case kCmdTargetLabel:
            return run([&] { view.ToggleLinkLabel(id == kCmdOriginLabel); });
        case kCmdHideLabel:
            return run([&] { view.HideLabels(); });
        // Three runs of three ids lead to the same modes; each subtracts its own first id, so
        // 33006, 33000 and 33003 all give mode 1.
        case 33005:
        case 33006:
        case 33007:
            return run([&] { view.SetFlowMode(id - 33005); });
        case 32999:
        case 33000:
        case 33001:
            return run([&] { view.SetFlowMode(id - 32999); });
        case 33002:
        case 33003:
        case 33004:
            return run([&] { view.SetFlowMode(id - 33002); });
        case kCmdAny:
        case kCmdAll:
            // The mode is the distance from kCmdAny, which itself gives 0.
            return run([&] { view.SetJoinMode(id - kCmdAny); });
        case kCmdIconTitle:
            // The title items toggle, whereas the commands for all loop labels below pass a fixed
            // 1 or 0 and leave every label in the same state.
            return run([&] { view.ShowIconTitles(-1); });
        case kCmdGroupTitle:
            return run([&] { view.ShowGroupTitles(-1); });
        case kCmdShowAllLabels:
            return run([&] { view.SetLoopLabels(-1, 1); });
        case kCmdHideAllLabels:
            return run([&] { view.SetLoopLabels(-1, 0); });
        case 32937:
            return run([&] { view.SetLoopLabels(1, -1); });
        case 32923:
            return run([&] { view.SetLoopLabels(2, -1); });
        case 32924:
            return run([&] { view.SetLoopLabels(4, -1); });
        case 32925:
            return run([&] { view.SetLoopLabels(8, -1); });
        case 32926:
            return run([&] { view.SetLoopLabels(16, -1); });
        case kCmdGroupExpand:
            return run([&] { view.ExpandPressedGroup(); });
        case kCmdGroupCollapse:
            return run([&] { view.CollapsePressedGroup(); });
        case kCmdGroupToWindow:
            return run([&] { view.OnExpandToWindow(); });
        default:
            return false;
    }
}

}  // namespace mapcmd
