// The map view's side of the display settings: its six default fonts, the
// "Display Options" sheet, carrying a changed option set, changed default
// fonts or changed workflow defaults to the shapes already on the map, the
// named option sets of the "O&ptions" submenus and Recalculate.
#include "mapview/MapViewOptions.h"

#include <algorithm>
#include <string>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/TextCase.h"
#include "foundation/VString.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "platform/CmdTarget.h"
#include "platform/Cursor.h"
#include "platform/Resources.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapGroup.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapIcon.h"
#include "shapes/MapIconLabel.h"
#include "shapes/MapLabel.h"
#include "shapes/MapLink.h"
#include "shapes/MapLinkLabel.h"
#include "shapes/MapLoop.h"
#include "shapes/MapLoopLabel.h"

namespace {

constexpr int kCurrentMapDefault = 3501;  // "Current Map Default"
// The number is also the item's access key, so nine is the most that one digit can serve.
constexpr int kMaxNumbered = 9;

// This text stands in the lists as the name of the map's own, unnamed set. Callers recognise that
// set by comparing names with it, so a stored set of the same name is taken for it.
std::string CurrentMapDefault() {
    return pf::LoadString(kCurrentMapDefault);
}

void MarkModified(WfBusProcess* process) {
    if (process != nullptr) process->SetModified(1, 0);
}

// A label's shown state from its option; hidden or invisible labels leave
// the selection, and its size is measured again.
void ShowAs(MapShape* shape, int32_t shown) {
    if (shape == nullptr || shape->GetModel() == nullptr) return;
    shape->GetModel()->SetShown(static_cast<int16_t>(shown));
    // Asked after SetShown, so that IsVisible can answer for the new state. A shape that is to be
    // shown but is still not visible leaves the selection too.
    if (shown == 0 || shape->IsVisible() == 0) shape->SetSelected(false, false);
    shape->InvalidateSize();
}

GeneralSettings CurrentValues(WfBusProcess& process) {
    GeneralSettings values;
    values.CopyDisplayFrom(process.GetDisplayOptions());
    values.name.Assign(process.GetDisplaySetName());
    return values;
}

}  // namespace

// ------------------------------------------------------------------ fonts

void MapView::SetFontOfKind(int kind, MapFont* font) {
    // The view's font slot owns the font from here on and frees the one it held before. Null is
    // ignored, so a kind keeps the font it has.
    if (font == nullptr) return;
    auto& slot = m_fonts[static_cast<size_t>(kind)];
    // Resetting a smart pointer to the object it already holds would free a font still in use.
    // Setting the same font again therefore skips this step and just informs the process and the
    // port.
    if (slot.get() != font) slot.reset(font);
    if (m_process != nullptr) {
        m_process->SetDefaultFont(kind, font);
        m_process->SetModified(1, 0);
    }
    if (kind == kDefaultFont && m_port) m_port->SetFont(font);
}

void MapView::SetComponentNameFont(MapFont* font) {
    SetFontOfKind(kDefaultFont, font);
}
void MapView::SetAnnotationFont(MapFont* font) {
    SetFontOfKind(kTextFont, font);
}
void MapView::SetConditionFont(MapFont* font) {
    SetFontOfKind(kCosFont, font);
}
void MapView::SetWorkflowRoleFont(MapFont* font) {
    SetFontOfKind(kRoleFont, font);
}
void MapView::SetLinkLabelFont(MapFont* font) {
    SetFontOfKind(kLabelFont, font);
}
void MapView::SetCycleTimeFont(MapFont* font) {
    SetFontOfKind(kCycleFont, font);
}

// ------------------------------------------------------------------ sheet

void MapView::ShowOptionsSheet(int32_t page) {
    if (m_options != nullptr) m_options->RunOptionsSheet(*this, page);
}

// ------------------------------------------------------ applying to shapes

namespace {

const std::vector<MapShape*>& DocumentShapes(MapShapeRegistry* registry,
                                             const std::vector<MapShape*>& own) {
    return registry != nullptr ? registry->GetShapes() : own;
}

}  // namespace

// Compares the old set with what the process holds now, so the process must have its new options
// before the call. With applyToExisting false, loops, icons and groups stay as they are and just
// links and free texts are handled.
void MapView::ApplyDisplayOptions(GeneralSettings oldSet, bool applyToExisting) {
    if (m_process == nullptr) return;
    const DisplayOptions now = m_process->GetDisplayOptions();
    // Bit i stands for label i of a loop: conditions 1, title 2, customer 4, performer 8,
    // observers 16. A change of ShowRoleNames counts for the last three even if their own options
    // are equal, so changed title and role names give 2 + 4 + 8 + 16 = 30.
    int32_t bits = 0;
    if (applyToExisting) {
        const bool roles = now.ShowRoleNames != oldSet.ShowRoleNames;
        if (now.ShowCOS != oldSet.ShowCOS) bits |= 1;
        if (now.ShowTitle != oldSet.ShowTitle) bits |= 2;
        if (now.ShowCustomer != oldSet.ShowCustomer || roles) bits |= 4;
        if (now.ShowPerformer != oldSet.ShowPerformer || roles) bits |= 8;
        if (now.ShowObservers != oldSet.ShowObservers || roles) bits |= 16;
    }
    // A copy: laying out labels may register shapes.
    const std::vector<MapShape*> shapes = DocumentShapes(m_registry, Shapes());
    for (MapShape* shape : shapes) {
        // Labels get their state through the loop, icon, group or link they belong to. They are
        // sorted out first because a label may also pass the free text test at the end.
        if (dynamic_cast<MapLabel*>(shape) != nullptr) continue;
        if (auto* loop = dynamic_cast<MapLoop*>(shape)) {
            if (applyToExisting && now.CycleTimes != oldSet.CycleTimes) {
                loop->InvalidateSize();
                // The texts beside the loop come and go with its bounds.
                loop->KeepInMap(GetPort());
            }
            if (bits != 0) loop->LayoutLabels(GetPort(), bits, 0, 0, 0);
            if (applyToExisting) {
                // The order is that of the label indexes. The states are set even where no option
                // changed, so a label shown or hidden singly comes back into line with the
                // options.
                const int32_t shown[5] = {now.ShowCOS, now.ShowTitle, now.ShowCustomer,
                                          now.ShowPerformer, now.ShowObservers};
                for (int32_t i = 0; i < 5; ++i) ShowAs(loop->GetLabel(i), shown[i]);
            }
        } else if (dynamic_cast<MapIcon*>(shape) != nullptr ||
                   dynamic_cast<MapGroup*>(shape) != nullptr) {
            if (applyToExisting && now.ShowTitle != oldSet.ShowTitle) {
                auto* anchor = static_cast<MapAnchor*>(shape);
                anchor->LayoutLabels(GetPort(), 1, 0, 0, 0);
                MapShape* title = nullptr;
                if (auto* icon = dynamic_cast<MapIcon*>(shape)) {
                    title = icon->GetTitle();
                } else {
                    title = static_cast<MapGroup*>(shape)->GetLabel();
                }
                ShowAs(title, now.ShowTitle);
            }
        } else if (auto* link = dynamic_cast<MapLink*>(shape)) {
            // Link visibility follows the option even when the existing
            // shapes are not to be changed.
            WfLink* model = link->GetLinkModel();
            const bool exception = model != nullptr && model->IsException() != 0;
            ShowAs(link, exception ? now.ShowExceptionLinks : now.ShowNormalLinks);
            if (applyToExisting) {
                // New layout is needed just when the option has been turned on; when it is turned
                // off, the labels are merely hidden by the two calls below.
                if (now.ShowLinkLabels != oldSet.ShowLinkLabels && now.ShowLinkLabels != 0)
                    link->UpdateLabels(GetPort(), 3, 0, 0, 0);
                const int32_t labels = now.ShowLinkLabels != 0 ? 1 : 0;
                ShowAs(link->GetOriginLabel(), labels);
                ShowAs(link->GetTargetLabel(), labels);
            }
        } else if (dynamic_cast<MapFreeText*>(shape) != nullptr) {
            if (now.ShowTextObjects != oldSet.ShowTextObjects) ShowAs(shape, now.ShowTextObjects);
        }
    }
    UpdateAllViews(0);
    Invalidate();
    MarkModified(m_process);
}

// Hands the view's fonts to the shapes. Labels get their font before their owner lays them out,
// since their size depends on it; in the other order they would be placed by the old size.
void MapView::ApplyDefaultFonts() {
    const std::vector<MapShape*> shapes = DocumentShapes(m_registry, Shapes());
    MapFont* names = m_fonts[kDefaultFont].get();
    MapFont* roles = m_fonts[kRoleFont].get();
    MapFont* conditions = m_fonts[kCosFont].get();
    for (MapShape* shape : shapes) {
        if (auto* loop = dynamic_cast<MapLoop*>(shape)) {
            // Labels 0 conditions, 1 title, 2 customer, 3 performer,
            // 4 observers.
            MapFont* fonts[5] = {conditions, names, roles, roles, roles};
            for (int32_t i = 0; i < 5; ++i)
                if (MapLoopLabel* label = loop->GetLabel(i)) label->SetFont(fonts[i]);
            loop->LayoutLabels(GetPort(), 0, 0, MapLoop::kAllLabels, MapLoop::kAllLabels);
            loop->SetFont(m_fonts[kCycleFont].get());
        } else if (auto* icon = dynamic_cast<MapIcon*>(shape)) {
            if (icon->GetTitle() != nullptr) icon->GetTitle()->SetFont(names);
            icon->LayoutLabels(GetPort(), 0, 0, 1, 1);
        } else if (auto* group = dynamic_cast<MapGroup*>(shape)) {
            if (group->GetLabel() != nullptr) group->GetLabel()->SetFont(names);
            group->LayoutLabels(GetPort(), 0, 0, 1, 1);
        } else if (auto* link = dynamic_cast<MapLink*>(shape)) {
            MapFont* font = m_fonts[kLabelFont].get();
            if (link->GetOriginLabel() != nullptr) link->GetOriginLabel()->SetFont(font);
            if (link->GetTargetLabel() != nullptr) link->GetTargetLabel()->SetFont(font);
            link->UpdateLabels(GetPort(), 0, 0, 3, 3);
        } else if (dynamic_cast<MapFreeText*>(shape) != nullptr &&
                   dynamic_cast<MapLabel*>(shape) == nullptr) {
            // Labels are kept out by the condition above, because their owners set their font and
            // the text font would replace it here.
            shape->SetFont(m_fonts[kTextFont].get());
        }
    }
    UpdateAllViews(0);
    Invalidate();
    MarkModified(m_process);
}

void MapView::ApplyWorkflowDefaults(bool applySize, bool applyStyle) {
    if (m_process == nullptr) return;
    const int32_t style = m_process->GetWfStyle();
    const std::vector<MapShape*> shapes = DocumentShapes(m_registry, Shapes());
    for (MapShape* shape : shapes) {
        auto* loop = dynamic_cast<MapLoop*>(shape);
        if (loop == nullptr || loop->GetWorkflow() == nullptr) continue;
        WfWorkflow* workflow = loop->GetWorkflow();
        if (applySize) {
            // Read before the switch to the phased form, since it tells which mode to return to
            // when no new style is applied.
            const bool wasIconic = workflow->GetDisplayMode() == WfWorkflow::kIcon;
            // The size goes to the phased form; the display mode is switched
            // back below, which lays the loop out anew at the new size.
            if (wasIconic) workflow->SetDisplayMode(WfWorkflow::kPhased);
            const bool primary = workflow->IsPrimary() != 0;
            workflow->SetWidth(primary ? m_process->GetPWfWidth() : m_process->GetNWfWidth());
            workflow->SetHeight(primary ? m_process->GetPWfHeight() : m_process->GetNWfHeight());
            if (applyStyle) {
                if (style == WfWorkflow::kIcon) {
                    loop->SetDisplayMode(WfWorkflow::kIcon);
                } else {
                    // The workflow is put into the icon form first, so that the loop's step to
                    // phased is a real change even if it was phased before. Any style other than
                    // the icon ends as phased on this path.
                    workflow->SetDisplayMode(WfWorkflow::kIcon);
                    loop->SetDisplayMode(WfWorkflow::kPhased);
                }
            } else {
                // The same detour without a new style. A loop that was iconic is back in its icon
                // form with this line; any other passes through the icon form and ends as phased
                // at the new size.
                workflow->SetDisplayMode(WfWorkflow::kIcon);
                if (!wasIconic) loop->SetDisplayMode(WfWorkflow::kPhased);
            }
            loop->InvalidateSize();
        } else if (applyStyle) {
            loop->SetDisplayMode(style);
        }
    }
    UpdateAllViews(0);
    Invalidate();
    MarkModified(m_process);
}

// ------------------------------------------------------------ option sets

void MapView::GetOptionSetNames(std::vector<std::string>& names) {
    // The menus and ApplyOptionSet index into this list: the map's current set first, then the
    // map's private set if a named set is in use, then the application's sets. With A, B, C
    // listed, B current and no private set it is B, A, C. Building it can also store sets in the
    // application.
    names.clear();
    if (m_process == nullptr) return;
    WfAppModel* model = m_process->GetAppModel();
    const std::string mapDefault = CurrentMapDefault();
    std::string name = m_process->GetDisplaySetName().Str();
    bool hasPrivate = false;
    if (!name.empty()) {
        if (model != nullptr) {
            GeneralSettings stored(name.c_str());
            const GeneralSettings current = CurrentValues(*m_process);
            // The map's values win: if the application lacks the set or holds other values under
            // its name, the stored set is overwritten with those of the map.
            if (model->LoadOptionSet(stored) == 0 || !GeneralSettings::Equals(stored, current))
                model->SaveOptionSet(current);
        }
        GeneralSettings own(mapDefault.c_str());
        hasPrivate = m_process->GetGeneralSettings(own) != 0;
    } else {
        name = mapDefault;
    }
    names.push_back(name);
    if (hasPrivate) names.push_back(mapDefault);
    if (model == nullptr) return;
    const AppOptions& options = model->Options();
    for (int32_t i = 0; i < options.optionSetNames.GetCount(); ++i) {
        const VString* listed = options.optionSetNames.At(i);
        if (listed == nullptr) continue;
        const std::string text = listed->Str();
        // The names already at the front are not listed twice. For this reason an index in this
        // list must not be used as an index in optionSetNames.
        if (std::find(names.begin(), names.end(), text) != names.end()) continue;
        GeneralSettings stored(text.c_str());
        if (model->LoadOptionSet(stored) == 0) {
            GeneralSettings::SetDefaults(stored);
            model->SaveOptionSet(stored);
        }
        names.push_back(text);
    }
}

void MapView::ApplyOptionSet(int32_t index) {
    if (index < 0 || m_process == nullptr) return;
    std::vector<std::string> names;
    GetOptionSetNames(names);
    if (index >= static_cast<int32_t>(names.size())) return;
    WfAppModel* model = m_process->GetAppModel();
    // Copied before the process is changed. Afterwards old and new would compare equal, and
    // ApplyDisplayOptions would not lay out the labels again.
    const GeneralSettings oldSet = CurrentValues(*m_process);
    const std::string mapDefault = CurrentMapDefault();
    const std::string& chosen = names[static_cast<size_t>(index)];
    GeneralSettings applied(chosen.c_str());
    if (chosen == mapDefault) {
        m_process->GetGeneralSettings(applied);
        if (model != nullptr) {
            // Saved while the set still bears the map default's name, which is cleared only below.
            // DefaultOption 0 stands for the map default.
            model->SaveOptionSet(applied);
            model->Options().DefaultOption = 0;
        }
        // An empty set name in the process is how GetOptionSetNames knows that the map uses its
        // own set.
        applied.name.Clear();
    } else if (model != nullptr) {
        if (model->LoadOptionSet(applied) == 0) {
            GeneralSettings::SetDefaults(applied);
            model->SaveOptionSet(applied);
        }
        AppOptions& options = model->Options();
        // The place in the application's list is looked up by name, as the menu index counts
        // differently. With A, B, C listed, B current and no private set, index 1 is A, found is 0
        // and DefaultOption becomes 1.
        int32_t found = -1;
        for (int32_t i = 0; i < options.optionSetNames.GetCount(); ++i) {
            const VString* listed = options.optionSetNames.At(i);
            if (listed != nullptr && chosen == listed->Str()) {
                found = i;
                break;
            }
        }
        // The map may use a set that the application does not list yet. Its name is appended and
        // so takes the last place.
        if (found < 0) {
            options.AddOptionSetName(chosen.c_str());
            found = options.optionSetNames.GetCount() - 1;
        }
        options.DefaultOption = static_cast<uint16_t>(found + 1);
    }
    if (model != nullptr) model->Options().CopyDisplayFrom(applied);
    m_process->GetDisplaySetName().Assign(applied.name);
    m_process->GetDisplayOptions().CopyDisplayFrom(applied);
    m_process->SetModified(1, 0);
    ApplyDisplayOptions(oldSet, true);
}

void MapView::OnMoreOptions() {
    if (m_options == nullptr) return;
    const int32_t index = m_options->SelectOptionSet(*this);
    if (index >= 0) ApplyOptionSet(index);
}

void MapView::UpdateOptionsMenu(pf::MenuItem& submenu) {
    std::vector<std::string> names;
    GetOptionSetNames(names);
    // At most ten items: twelve sets give nine numbered ones and More Options, four sets give four
    // numbered ones and no More Options.
    const size_t wanted = std::min<size_t>(names.size(), kMaxNumbered + 1);
    std::vector<pf::MenuItem>& items = submenu.items;
    while (items.size() < wanted) {
        pf::MenuItem item;
        // Added items continue the id of the last one, because OnOptionsCommand gets the index of
        // a set by subtracting kFirstOptionSet from the id.
        item.id = items.empty() ? kFirstOptionSet : items.back().id + 1;
        items.push_back(item);
    }
    if (items.size() > wanted) items.resize(wanted);
    for (size_t i = 0; i < items.size(); ++i) {
        // Old marks are removed everywhere and one is set on the first item below, since
        // GetOptionSetNames puts the current set first.
        items[i].flags &= ~static_cast<uint32_t>(pf::kMenuChecked);
        if (i == kMaxNumbered) {
            items[i].text = "Mo&re Options...";
        } else {
            items[i].text = "&" + std::to_string(i + 1) + "  " + names[i];
        }
    }
    if (!items.empty()) items[0].flags |= pf::kMenuChecked;
}

// ------------------------------------------------------------ recalculate

void MapView::OnRecalculate() {
    if (m_process == nullptr) return;
    pf::WaitCursor wait;
    // The text stays until the matching call at the end, so an early return added in between would
    // leave it standing.
    if (m_options != nullptr) m_options->ShowRecalculating(true);
    m_process->Recalculate();
    // Comes after the calculation, because the shapes may then show other values and sizes
    // measured before no longer hold.
    InvalidateShapeSizes(true);
    UpdateAllViews(0);
    Invalidate();
    if (m_options != nullptr) m_options->ShowRecalculating(false);
}

// --------------------------------------------------------------- commands

bool MapView::OnOptionsCommand(int id, pf::CmdUI* ui) {
    // The numbered ids run from kFirstOptionSet to kFirstOptionSet + 8. An id of no kind listed
    // here is answered with false, as not handled.
    const bool numbered = id >= kFirstOptionSet && id < kFirstOptionSet + kMaxNumbered;
    if (id != kDisplayOptions && id != kDefaultFonts && id != kWorkflowDefaults && !numbered &&
        id != kMoreOptions && id != kRecalculate)
        return false;
    if (ui != nullptr) {
        // The first set's item stands for the whole submenu.
        if (id == kFirstOptionSet) UpdateMainOptionsMenu();
        ui->Enable(true);
        return true;
    }
    switch (id) {
        case kDisplayOptions:
            ShowOptionsSheet(0);
            break;
        case kDefaultFonts:
            ShowOptionsSheet(1);
            break;
        case kWorkflowDefaults:
            ShowOptionsSheet(2);
            break;
        case kMoreOptions:
            OnMoreOptions();
            break;
        case kRecalculate:
            OnRecalculate();
            break;
        default:
            // Just numbered ids get here, so the index is 0 to 8. ApplyOptionSet drops one past
            // the end of the list, such as index 6 with four sets.
            ApplyOptionSet(id - kFirstOptionSet);
            break;
    }
    return true;
}
