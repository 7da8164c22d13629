// The editing commands of the map view's Edit and Map menus: Delete with its
// questions, Undo, Select All, Group and Ungroup, Collapse and Expand (one
// group, all of them, to a window) and Font, with their enabling.
#include <algorithm>
#include <optional>
#include <string>

#include "MODEL/BoundData.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/SelectObjectDlg.h"
#include "foundation/UndoMgr.h"
#include "foundation/UndoOperations.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapTool.h"
#include "mapview/MapView.h"
#include "platform/Clipboard.h"
#include "platform/CmdTarget.h"
#include "platform/Cursor.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/Window.h"
#include "shapes/MapDiamond.h"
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
#include "shapes/MapShape.h"

using namespace mapcmd;

namespace {

bool IsLabel(MapShape* shape) {
    return dynamic_cast<MapLabel*>(shape) != nullptr;
}

MapGroup* AsGroup(MapShape* shape) {
    return dynamic_cast<MapGroup*>(shape);
}

int32_t StateOf(MapGroup* group) {
    return group != nullptr && group->GetGroup() != nullptr ? group->GetGroup()->GetState() : -1;
}

// A question of Delete: Yes/No with the question icon, Yes the default.
bool AskDelete(pf::Window* owner, const std::string& text) {
    const VString caption = LoadedString(kStrWarning);
    return pf::MessageBox(owner, text, caption.GetText(),
                          pf::kMbYesNo | pf::kMbIconQuestion | pf::kMbDefButton1) ==
           pf::dlgid::kYes;
}

bool MouseButtonDown() {
    return (pf::GetKeyState(pf::vk::kLButton) & 0x8000) != 0 ||
           (pf::GetKeyState(pf::vk::kRButton) & 0x8000) != 0;
}

}  // namespace

// ------------------------------------------------------------- Delete

bool MapView::DeleteSelection(bool ask, const std::vector<MapShape*>* list) {
    if (MouseButtonDown()) {
        pf::MessageBeep(0xFFFFFFFFu);
        return false;
    }
    std::vector<MapShape*> work;
    if (list != nullptr) {
        work = *list;
    } else {
        GetSelection(work);
    }
    if (work.empty()) return true;
    // About what the delete records for its undo: the selection with its
    // labels.
    const size_t selected = work.size();
    pf::WaitCursor wait;
    // Each shape and its model are read a few steps ahead (nothing changes:
    // on a large map each is a wait for memory, and waits started together
    // overlap).
    auto readAhead = [](const std::vector<MapShape*>& shapes, size_t i) {
        if (i + 8 < shapes.size()) PrefetchShape(shapes[i + 8]);
        if (i + 4 < shapes.size() && shapes[i + 4]->GetModel() != nullptr)
            __builtin_prefetch(shapes[i + 4]->GetModel());
    };
    // Workflow data that forms or participants refer to is lost for good.
    std::vector<WfWorkflow*> workflows;
    bool dataInUse = false;
    auto noteWorkflow = [&](MapShape* shape) {
        auto* loop = dynamic_cast<MapLoop*>(shape);
        auto* workflow = loop != nullptr ? dynamic_cast<WfWorkflow*>(loop->GetModel()) : nullptr;
        if (workflow == nullptr || m_process == nullptr) return;
        workflows.push_back(workflow);
        BoundDataTable* items = workflow->GetSpecDataItems();
        for (int32_t k = 0; items != nullptr && k < items->GetCount(); ++k) {
            BoundData* item = items->GetAt(k);
            if (m_process->IsDataItemUsedInFieldSpecs(item) != 0 ||
                m_process->IsDataItemUsedAsSource(item, workflow) != 0)
                dataInUse = true;
        }
    };
    // What each kept shape is, for the passes below: each pass then reads
    // only the shapes it takes (on a large map every shape read is a wait
    // for memory). Only what the shape's class decides is noted.
    enum Kind : uint8_t { kLinkShape, kGroupShape, kOtherShape };
    std::vector<uint8_t> kinds;
    kinds.reserve(work.size());
    // The selection's own shapes are looked at in one walk, in its order,
    // then what its groups hold, as a walk over the selection and the
    // members after it does.
    size_t kept = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        readAhead(work, i);
        MapShape* s = work[i];
        if (s->IsGroupedIn(this) != 0 || IsLabel(s)) continue;
        work[kept++] = s;
        noteWorkflow(s);
        kinds.push_back(s->IsLinkShape()        ? kLinkShape
                        : AsGroup(s) != nullptr ? kGroupShape
                                                : kOtherShape);
    }
    work.resize(kept);
    std::vector<MapShape*> members;
    for (size_t i = 0; i < work.size(); ++i)
        if (kinds[i] == kGroupShape) AsGroup(work[i])->GetMemberShapes(members, 1);
    for (size_t i = 0; i < members.size(); ++i) {
        readAhead(members, i);
        noteWorkflow(members[i]);
    }
    auto removeData = [&] {
        if (!dataInUse) return;
        for (WfWorkflow* workflow : workflows) {
            BoundDataTable* items = workflow->GetSpecDataItems();
            for (int32_t k = 0; items != nullptr && k < items->GetCount(); ++k) {
                m_process->RemoveFieldSpecsOfDataItem(items->GetAt(k));
                m_process->RemoveSourcesOfDataItem(items->GetAt(k), workflow);
            }
        }
    };
    const int32_t code = m_cutting != 0 ? undo::kCut : undo::kDelete;
    if (m_undo != nullptr) {
        m_undo->Begin(code);
        m_undo->Reserve(selected);
    }
    bool answer = true;
    if (work.size() == 1) {
        MapShape* shape = work.front();
        bool asked = false;
        if (ask && dataInUse) {
            std::vector<AttachedLink*> from, to;
            GetLinksOf(shape, true, from);
            GetLinksOf(shape, false, to);
            const bool linked = !from.empty() || !to.empty();
            const bool isLoop = dynamic_cast<MapLoop*>(shape) != nullptr;
            const int32_t id = isLoop ? (linked ? kStrDeleteWorkflowLinks : kStrDeleteWorkflow)
                                      : (linked ? kStrDeleteGroupLinks : kStrDeleteGroup);
            std::string text = LoadedString(kStrDataInUse).GetText();
            text += LoadedString(id).GetText();
            answer = AskDelete(this, text);
            asked = true;
        }
        if (answer) {
            removeData();
            // A group takes all it holds with it: the process closes the
            // places they leave in one step at the end, as for several.
            // The view closes the places they leave in its list so too.
            const bool group = AsGroup(shape) != nullptr;
            if (group && m_process != nullptr) m_process->BeginRemovals();
            BeginRemovals();
            answer = DeleteShape(shape, ask && !asked) != 0;
            EndRemovals();
            if (group && m_process != nullptr) m_process->EndRemovals();
        }
    } else if (!work.empty()) {
        if (ask) {
            std::string text = dataInUse ? LoadedString(kStrDataInUse).GetText() : "";
            text += LoadedString(kStrDeleteSeveral).GetText();
            answer = AskDelete(this, text);
        }
        if (answer) {
            removeData();
            // Each pass takes what it deleted out of the list at its end: a
            // selection of thousands is not shifted down one by one. A pass
            // goes from the end over the shapes of its kind, and takes
            // those its question picks.
            // What the removals a few steps on wait for is read ahead of
            // them (nothing changes: see PrefetchRemoval); a group takes
            // its members with it, and its own removal is read as it comes.
            std::vector<size_t> places;
            auto pass = [&](uint8_t kind, auto pick) {
                const bool readRemovals = kind != kGroupShape;
                places.clear();
                for (size_t i = work.size(); i-- > 0;)
                    if (kinds[i] == kind) places.push_back(i);
                for (size_t p = 0; p < places.size(); ++p) {
                    if (p + 12 < places.size()) PrefetchShape(work[places[p + 12]]);
                    if (readRemovals && p + 8 < places.size()) PrefetchRemoval(work[places[p + 8]]);
                    if (readRemovals && p + 4 < places.size()) PrefetchByModel(work[places[p + 4]]);
                    const size_t i = places[p];
                    if (!pick(work[i])) continue;
                    MapShape* shape = work[i];
                    work[i] = nullptr;
                    DeleteShape(shape, false);
                }
                size_t left = 0;
                for (size_t i = 0; i < work.size(); ++i) {
                    if (work[i] == nullptr) continue;
                    work[left] = work[i];
                    kinds[left++] = kinds[i];
                }
                work.resize(left);
                kinds.resize(left);
            };
            // The process and the view take what goes out of their lists in
            // one step at the end; the areas left are invalidated as one.
            if (m_process != nullptr) m_process->BeginRemovals();
            BeginRemovals();
            const bool gathering = m_gathering;
            m_gathering = true;
            pass(kLinkShape, [](MapShape*) { return true; });
            pass(kGroupShape, [](MapShape*) { return true; });
            // What the groups took with them is gone from the view already.
            pass(kOtherShape,
                 [this](MapShape* s) { return IsListed(s) && s->IsGroupedIn(nullptr) == 0; });
            EndRemovals();
            if (m_process != nullptr) m_process->EndRemovals();
            m_gathering = gathering;
            if (!m_gathering && m_gatheredAny) {
                m_gatheredAny = false;
                InvalidateRect(&m_gathered, m_gatheredErase);
                m_gatheredErase = false;
            }
        }
    }
    if (m_undo != nullptr) m_undo->End(code);
    UpdateAllViews(4);
    return answer;
}

int32_t MapView::DeleteShape(MapShape* shape, bool ask) {
    if (shape == nullptr || shape->GetModel() == nullptr) return 1;
    WfComponent* model = shape->GetModel();
    if (model->CanDelete() == 0) return 1;
    if (auto* workflow = dynamic_cast<WfWorkflow*>(model);
        workflow != nullptr && workflow->IsPrimary() != 0)
        return 1;
    const int32_t type = model->GetType();
    if (type == WfComponent::kLinkLabel || type == WfComponent::kLoopLabel ||
        type == WfComponent::kGroupLabel || type == WfComponent::kComponentLabel)
        return 0;
    auto* link = dynamic_cast<MapLink*>(shape);
    // The conditional a link leaves, and whether its other branch is the
    // else branch that would be left alone.
    MapDiamond* diamond =
        link != nullptr ? dynamic_cast<MapDiamond*>(link->GetSourceShape(true)) : nullptr;
    auto outgoingOf = [&](MapShape* node) {
        VOrdCollect found;
        if (auto* anchor = dynamic_cast<WfAnchor*>(node->GetModel());
            anchor != nullptr && m_process != nullptr)
            m_process->GetOutgoingLinks(anchor, found);
        std::vector<WfLink*> links;
        for (int32_t i = 0; i < found.GetCount(); ++i)
            links.push_back(static_cast<WfLink*>(found.At(i)));
        return links;
    };
    int32_t question = 0;
    std::vector<AttachedLink*> from, to;
    GetLinksOf(shape, true, from);
    GetLinksOf(shape, false, to);
    const bool linked = !from.empty() || !to.empty();
    switch (type) {
        case WfComponent::kLink: {
            question = kStrDeleteLink;
            if (ask && diamond != nullptr) {
                const std::vector<WfLink*> branches = outgoingOf(diamond);
                if (branches.size() == 2) {
                    WfLink* other = branches[0] == model ? branches[1] : branches[0];
                    if (other != model && other->GetElse() != 0) question = kStrDeleteLinkElse;
                }
            }
            break;
        }
        case WfComponent::kFreeText:
            question = kStrDeleteText;
            break;
        case WfComponent::kWorkflow:
            question = linked ? kStrDeleteWorkflowLinks : kStrDeleteWorkflow;
            break;
        case WfComponent::kExtFunction:
        case WfComponent::kEmbedded:
            question = linked ? kStrDeleteComponentLinks : kStrDeleteComponentAlone;
            break;
        case WfComponent::kRendezvous:
            question = linked ? kStrDeleteRendezvousLinks : kStrDeleteRendezvous;
            break;
        case WfComponent::kSplitter:
            question = linked ? kStrDeleteSplitterLinks : kStrDeleteSplitter;
            break;
        case WfComponent::kGroup:
            question = linked ? kStrDeleteGroupLinks : kStrDeleteGroup;
            break;
        case WfComponent::kConditional:
            question = linked ? kStrDeleteConditionalLinks : kStrDeleteConditional;
            break;
        default:
            // 4, 5, 7 and the kinds above 15: the component question.
            question = kStrDeleteComponent;
            break;
    }
    if (ask && !AskDelete(this, LoadedString(question).GetText())) return 0;

    const int32_t code = m_cutting != 0 ? undo::kCut : undo::kDelete;
    // Out of the process, the view and the registry, into the undo history
    // (which keeps the shape from then on).
    auto removeOne = [&](MapShape* s) {
        if (s == nullptr) return;
        VRectangle bounds;
        s->GetBounds(&bounds, true);
        if (m_undo != nullptr) m_undo->Record(code, s);
        ShapeView* owner = s->GetView();
        if (owner != nullptr) {
            owner->RemoveMapShape(s, true);
        } else if (m_registry != nullptr) {
            m_registry->Remove(s);
        }
        if (m_process != nullptr && s->GetModel() != nullptr)
            m_process->RemoveComponent(s->GetModel());
        if (owner != nullptr) owner->InvalidateArea(bounds, false, true);
    };
    auto deleteLinks = [&] {
        std::vector<AttachedLink*> links;
        GetLinksOf(shape, true, links);
        std::vector<MapShape*> shapes;
        for (AttachedLink* l : links) shapes.push_back(l->GetLinkShape());
        GetLinksOf(shape, false, links);
        for (AttachedLink* l : links) shapes.push_back(l->GetLinkShape());
        for (MapShape* s : shapes)
            if (IsListed(s) || (m_registry != nullptr && m_registry->Find(s->GetModel()) == s))
                DeleteShape(s, false);
    };
    // The labels that go with the shape are read together before they
    // leave one by one (nothing changes: see PrefetchRemoval).
    auto readAhead = [this](MapShape* const* labels, size_t count) {
        for (size_t i = 0; i < count; ++i) PrefetchShape(labels[i]);
        for (size_t i = 0; i < count; ++i) PrefetchRemoval(labels[i]);
        for (size_t i = 0; i < count; ++i) PrefetchByModel(labels[i]);
    };
    switch (type) {
        case WfComponent::kWorkflow:
            if (auto* loop = dynamic_cast<MapLoop*>(shape)) {
                MapShape* labels[MapLoop::kLabelCount];
                for (int32_t i = 0; i < MapLoop::kLabelCount; ++i) labels[i] = loop->GetLabel(i);
                readAhead(labels, MapLoop::kLabelCount);
                for (int32_t i = 0; i < MapLoop::kLabelCount; ++i) removeOne(loop->GetLabel(i));
            }
            deleteLinks();
            removeOne(shape);
            break;
        case WfComponent::kExtFunction:
        case WfComponent::kEmbedded:
            if (auto* icon = dynamic_cast<MapIcon*>(shape)) removeOne(icon->GetTitle());
            deleteLinks();
            removeOne(shape);
            break;
        case WfComponent::kConditional:
        case WfComponent::kRendezvous:
        case WfComponent::kSplitter:
            deleteLinks();
            removeOne(shape);
            break;
        case WfComponent::kFreeText:
        case 4:
            removeOne(shape);
            break;
        case WfComponent::kLink:
            if (link != nullptr) {
                MapShape* const labels[] = {link->GetOriginLabel(), link->GetTargetLabel()};
                readAhead(labels, 2);
                removeOne(link->GetOriginLabel());
                removeOne(link->GetTargetLabel());
            }
            removeOne(shape);
            if (diamond != nullptr) {
                const std::vector<WfLink*> branches = outgoingOf(diamond);
                if (branches.size() == 1 && branches[0]->GetElse() != 0) {
                    branches[0]->SetElse(0);
                    branches[0]->SetCondition("");
                    if (m_registry != nullptr)
                        if (auto* remaining = dynamic_cast<MapLink*>(m_registry->Find(branches[0])))
                            remaining->UpdateLabels(GetPort(), 0xFF, 0, 0, 0xFF);
                }
            }
            break;
        case WfComponent::kGroup: {
            auto* group = AsGroup(shape);
            if (group == nullptr) {
                removeOne(shape);
                break;
            }
            if (StateOf(group) == 2) group->Collapse(0);
            MapShape* title = group->GetLabel();
            VRectangle groupBounds, titleBounds;
            group->GetBounds(&groupBounds, true);
            ShapeView* titleView = title != nullptr ? title->GetView() : nullptr;
            if (title != nullptr) {
                title->GetBounds(&titleBounds, true);
                if (m_process != nullptr && title->GetModel() != nullptr)
                    m_process->RemoveComponent(title->GetModel());
                if (titleView != nullptr) titleView->RemoveMapShape(title, true);
            }
            group->DeleteMembers();
            if (m_undo != nullptr) m_undo->Record(code, group);
            if (m_process != nullptr) m_process->RemoveComponent(model);
            ShapeView* groupView = group->GetView();
            if (groupView != nullptr) groupView->RemoveMapShape(group, true);
            if (title != nullptr && m_undo != nullptr) m_undo->Record(code, title);
            if (groupView != nullptr) groupView->InvalidateArea(groupBounds, false, true);
            if (titleView != nullptr) titleView->InvalidateArea(titleBounds, false, true);
            break;
        }
        default:
            break;  // 5, 7 and the kinds above 15 have nothing to remove
    }
    if (m_process != nullptr) m_process->SetModified(1, 0);
    return 1;
}

void MapView::OnEditDelete() {
    // The current tool deletes (the pointer tool asks and deletes the
    // selection).
    if (CanDeleteSelection() == 0) return;
    if (MapTool* tool = GetCurrentTool()) {
        tool->OnDelete();
    } else {
        DeleteSelection(true, nullptr);
    }
}

// --------------------------------------------------- Undo, Select All

void MapView::OnEditUndo() {
    if (m_undo == nullptr) return;
    const bool step = m_undo->GetOperation() != 0;
    {
        // Taking a move back (or making it again) changes no group's
        // members, as the move did not.
        std::optional<MapShape::SteadyPass> pass;
        if (m_undo->GetOperation() == MapTool::kMoveUndo) pass.emplace();
        m_undo->Undo();
    }
    // Undo and redo change the map as much as the step they take back or
    // make again (a move undone after a save differs from the file too).
    if (step && m_process != nullptr) m_process->SetModified(1, 0);
}

void MapView::OnSelectAll() {
    {
        // Each group of a nested chain would walk all those inside it.
        MapShape::SteadyPass pass;
        for (MapShape* shape : Shapes()) shape->SetSelected(shape->IsVisible() != 0, true);
    }
    InvalidateRect(nullptr, true);
    UpdateWindow();
}

// -------------------------------------------------------- Select Object

void MapView::OnSelectObject() {
    if (m_registry == nullptr) return;
    std::vector<SelectableShape> shapes;
    for (MapShape* shape : m_registry->GetShapes()) {
        SelectableShape entry;
        entry.shape = shape;
        entry.listed = dynamic_cast<MapLoop*>(shape) != nullptr ||
                       dynamic_cast<MapIcon*>(shape) != nullptr || AsGroup(shape) != nullptr;
        WfComponent* model = shape->GetModel();
        if (model != nullptr) entry.longName = model->GetName().Str();
        if (model != nullptr && model->IsHidden()) {
            entry.hidden = true;
            if (MapShape* outer = shape->GetOutermostGroup();
                outer != nullptr && outer->GetModel() != nullptr)
                entry.outermostGroupName = outer->GetModel()->GetName().Str();
            std::vector<MapShape*> groups;
            shape->GetEnclosingGroups(&groups);
            entry.enclosingGroups = static_cast<int>(groups.size());
        }
        shapes.push_back(std::move(entry));
    }
    MapSelectObjectDlg dialog(this, std::move(shapes));
    if (dialog.DoModal() != 1 || dialog.GetResult() == nullptr) return;
    SelectAndScrollTo(static_cast<MapShape*>(dialog.GetResult()));
}

// ------------------------------------------------------ Group, Ungroup

void MapView::OnGroup() {
    std::vector<MapShape*> selection;
    if (GetSelection(selection) == 0 || m_process == nullptr || m_registry == nullptr) return;
    for (MapShape* shape : selection) {
        if (StateOf(AsGroup(shape)) == 2) {
            pf::MessageBox(this, LoadedString(kStrGroupOpenInWindow).GetText(),
                           LoadedString(kStrWarningCaption).GetText(), pf::kMbOk);
            return;
        }
    }
    auto* model = new WfGroup("");
    if (m_process->AddNewComponent(model) == 0) {
        delete model;
        ReportNoIdentifier();
        return;
    }
    auto group = std::make_unique<MapGroup>(this, model, selection);
    MapGroup* raw = group.get();
    AddShape(raw);
    if (m_registry->Find(model) == raw) {
        group.release();  // the registry owns it now
    } else {
        RemoveMapShape(raw, false);
        return;
    }
    raw->SetSelected(true, true);
    raw->Invalidate(false, true);
    m_process->SetModified(1, 0);
}

void MapView::OnUngroup() {
    std::vector<MapShape*> selection;
    GetSelection(selection);
    std::vector<MapGroup*> groups;
    for (size_t i = selection.size(); i-- > 0;) {
        MapGroup* group = AsGroup(selection[i]);
        if (selection[i]->IsGroupedIn(this) != 0 || group == nullptr || StateOf(group) != 0)
            continue;
        groups.insert(groups.begin(), group);
    }
    if (groups.empty()) return;
    if (m_undo != nullptr) m_undo->Begin(undo::kUngroup);
    for (MapGroup* group : groups) group->Ungroup();
    if (m_process != nullptr) m_process->SetModified(1, 0);
    if (m_undo != nullptr) m_undo->End(undo::kUngroup);
}

// ------------------------------------------------- Collapse and Expand

int32_t MapView::GetGroupStates(const std::vector<MapShape*>& shapes) {
    int32_t bits = 0;
    for (MapShape* shape : shapes) {
        if (shape->IsGroupedIn(this) != 0) continue;
        MapGroup* group = AsGroup(shape);
        if (group == nullptr) return 0;
        const int32_t state = StateOf(group);
        bits |= state == 1 ? 1 : 2;
        if (bits == 3) return 0;
    }
    return bits;
}

namespace {

void CollapseOrExpand(MapView& view, const std::vector<MapShape*>& shapes, bool collapse) {
    std::vector<MapGroup*> groups;
    for (MapShape* shape : shapes) {
        MapGroup* group = AsGroup(shape);
        if (group == nullptr || shape->IsGroupedIn(&view) != 0) continue;
        const int32_t state = StateOf(group);
        if (collapse ? (state == 0 || state == 2) : state == 1) groups.push_back(group);
    }
    for (MapGroup* group : groups) {
        if (collapse) {
            group->Collapse(0);
        } else {
            group->Expand(0);
        }
    }
    if (view.GetProcess() != nullptr) view.GetProcess()->SetModified(1, 0);
    if (view.GetUndoMgr() != nullptr) view.GetUndoMgr()->DiscardHistory();
}

// Some group of the view that is not hidden has a state the test accepts.
template <typename Test>
bool AnyShownGroup(const std::vector<MapShape*>& shapes, Test test) {
    for (MapShape* shape : shapes) {
        MapGroup* group = AsGroup(shape);
        if (group == nullptr || group->GetModel() == nullptr || group->GetModel()->IsHidden())
            continue;
        if (test(StateOf(group))) return true;
    }
    return false;
}

}  // namespace

void MapView::OnCollapse() {
    std::vector<MapShape*> selection;
    GetSelection(selection);
    CollapseOrExpand(*this, selection, true);
}

void MapView::OnExpand() {
    std::vector<MapShape*> selection;
    GetSelection(selection);
    CollapseOrExpand(*this, selection, false);
}

void MapView::OnCollapseAll() {
    const std::vector<MapShape*> all = Shapes();
    CollapseOrExpand(*this, all, true);
}

void MapView::OnExpandAll() {
    const std::vector<MapShape*> all = Shapes();
    CollapseOrExpand(*this, all, false);
}

void MapView::OnExpandToWindow() {
    std::vector<MapShape*> selection;
    GetSelection(selection);
    auto windowable = [](MapShape* shape) {
        const int32_t state = StateOf(AsGroup(shape));
        return state == 1 || state == 2;
    };
    MapShape* chosen = nullptr;
    if (selection.size() == 1 && windowable(selection.front())) {
        chosen = selection.front();
    } else if (MapShape* pressed = GetLastPressedShape();
               pressed != nullptr && windowable(pressed)) {
        chosen = pressed;
    }
    if (chosen != nullptr) AsGroup(chosen)->ExpandToWindow();
}

// ----------------------------------------------------------------- Font

namespace {

bool IsFontCandidate(MapShape* shape) {
    if (dynamic_cast<MapFreeText*>(shape) != nullptr) return true;
    auto* loop = dynamic_cast<MapLoop*>(shape);
    return loop != nullptr && !loop->ShowsIconicForm();
}

std::vector<MapShape*> FontCandidates(const std::vector<MapShape*>& selection) {
    std::vector<MapShape*> candidates;
    for (MapShape* shape : selection)
        if (IsFontCandidate(shape)) candidates.push_back(shape);
    return candidates;
}

}  // namespace

void MapView::OnFont() {
    std::vector<MapShape*> selection;
    GetSelection(selection);
    const std::vector<MapShape*> candidates = FontCandidates(selection);
    if (candidates.empty() || m_fontChooser == nullptr) return;
    MapFont start("Helv", 8);
    MapFont* first = candidates.front()->GetFont();
    bool equal = first != nullptr;
    for (MapShape* shape : candidates)
        if (shape->GetFont() == nullptr || first == nullptr || !first->IsEqual(shape->GetFont()))
            equal = false;
    if (equal) first->CopyTo(&start);
    if (!m_fontChooser->ChooseFont(start, kMinFontPoints, kMaxFontPoints)) return;
    if (m_undo != nullptr) m_undo->Begin(undo::kFontChange);
    for (MapShape* shape : candidates) {
        if (m_undo != nullptr) m_undo->Record(undo::kFontChange, shape);
        shape->Invalidate(false, true);
        shape->SetFont(&start);
        shape->Invalidate(false, true);
    }
    if (m_undo != nullptr) m_undo->End(undo::kFontChange);
    if (m_process != nullptr) m_process->SetModified(1, 0);
    InvalidateRect(nullptr, true);
    UpdateWindow();
}

// ------------------------------------------------------ the command table

MapView::SelectionStates MapView::LookAtSelection() {
    SelectionStates states;
    bool beyondLabels = false;    // a shape with an object that is no label
    bool ungroupSettled = false;  // a shape neither group nor grouped was met
    bool statesSettled = false;   // GetGroupStates's walk would have stopped
    // Each answer is one about the set of selected and visible shapes,
    // whatever their order: the shapes that may be selected are asked in
    // the order they were told, and only while some answer may still
    // change. On a large selection the first few settle them all, and the
    // selection is not built; the shapes no longer selected that the walk
    // passes are tidied away once there are many of them (then the walk
    // starts again on the tidied list).
    auto settled = [&] {
        return states.count >= 2 && beyondLabels && states.fontCandidate && states.groupable &&
               ungroupSettled && statesSettled && states.hasProperties;
    };
    DropLeftShapes();
    size_t passed = 0;
    for (size_t i = 0; i < m_maySelect.size() && !settled(); ++i) {
        MapShape* shape = m_maySelect[i].shape;
        if (!shape->IsSelected()) {
            if (++passed > 64) {
                SelectedShapes();
                passed = 0;
                states = SelectionStates{};
                beyondLabels = ungroupSettled = statesSettled = false;
                i = static_cast<size_t>(-1);
            }
            continue;
        }
        if (shape->IsVisible() == 0) continue;
        if (states.count == 0) {
            states.first = shape;
            states.count = 1;
        } else if (states.count == 1 && shape != states.first) {
            states.count = 2;  // (a shape told twice counts once)
        }
        if (WfComponent* model = shape->GetModel()) {
            const int32_t type = model->GetType();
            if (!IsLabelType(type)) beyondLabels = true;
            if (type != WfComponent::kSplitter) states.hasProperties = true;
        } else {
            states.hasProperties = true;
        }
        if (!states.fontCandidate) states.fontCandidate = IsFontCandidate(shape);
        if (!states.groupable) states.groupable = !IsLabel(shape) && !shape->IsLinkShape();
        if (ungroupSettled && statesSettled) continue;
        const bool inside = shape->IsGroupedIn(this) != 0;
        MapGroup* group = inside ? nullptr : AsGroup(shape);
        if (!ungroupSettled) {
            if (group == nullptr && !inside) {
                ungroupSettled = true;
                states.ungroupable = false;
            } else if (!inside && StateOf(group) == 0) {
                states.ungroupable = true;
            }
        }
        if (!statesSettled && !inside) {
            if (group == nullptr) {
                states.groupStates = 0;
                statesSettled = true;
            } else {
                states.groupStates |= StateOf(group) == 1 ? 1 : 2;
                if (states.groupStates == 3) {
                    states.groupStates = 0;
                    statesSettled = true;
                }
            }
        }
    }
    // The primary workflow is never deleted: whether it is among the
    // selection is asked of the few primary workflows the view lists, not
    // of every selected shape.
    bool primary = false;
    for (MapShape* shape : m_primaries)
        if (shape->IsSelected() && shape->IsVisible() != 0) primary = true;
    states.canDelete = states.count > 0 && beyondLabels && !primary;
    if (states.count == 0) states.hasProperties = true;  // the map's own
    return states;
}

bool MapView::OnEditingCommand(int id, pf::CmdUI* ui) {
    // The selection is looked at only by the commands that need it, and
    // once in an update pass: the idle pass asks here for every command of
    // the menus and bars, and a large map has tens of thousands of shapes.
    const uint64_t pass = ui != nullptr ? ui->Pass() : 0;
    if (pass == 0 || pass != m_statePass) {
        m_statePass = pass;
        m_passLooked = false;
    }
    auto selection = [&]() -> const SelectionStates& {
        if (!m_passLooked) m_passStates = LookAtSelection();
        m_passLooked = true;
        return m_passStates;
    };
    auto canDelete = [&] { return selection().canDelete; };
    auto run = [&](bool enabled, auto action) {
        if (ui != nullptr) {
            ui->Enable(enabled);
        } else {
            action();
        }
        return true;
    };
    switch (id) {
        case kCmdUndo: {
            if (ui != nullptr) {
                VString text;
                const bool can = m_undo != nullptr && m_undo->GetUndoText(text) != 0;
                if (m_undo != nullptr) ui->SetText(text.GetText());
                ui->Enable(can);
                return true;
            }
            OnEditUndo();
            return true;
        }
        case kCmdDelete:
            return run(canDelete(), [&] { OnEditDelete(); });
        case kCmdSelectAll:
            return run(true, [&] { OnSelectAll(); });
        case kCmdSelectObject:
            return run(true, [&] { OnSelectObject(); });
        case kCmdFont:
            return run(selection().fontCandidate, [&] { OnFont(); });
        case kCmdGroup:
            return run(selection().groupable, [&] { OnGroup(); });
        case kCmdUngroup:
            return run(selection().ungroupable, [&] { OnUngroup(); });
        case kCmdCollapse:
            return run(selection().groupStates == 2, [&] { OnCollapse(); });
        case kCmdExpand:
            return run(selection().groupStates == 1, [&] { OnExpand(); });
        case kCmdCollapseAll:
            return run(AnyShownGroup(Groups(), [](int32_t s) { return s == 0 || s == 2; }),
                       [&] { OnCollapseAll(); });
        case kCmdExpandAll:
            return run(AnyShownGroup(Groups(), [](int32_t s) { return s == 1; }),
                       [&] { OnExpandAll(); });
        case kCmdExpandToWindow: {
            const int32_t state = selection().count == 1 ? StateOf(AsGroup(selection().first)) : -1;
            return run(state == 1 || state == 2, [&] { OnExpandToWindow(); });
        }
        case kCmdProperties:
            // With nothing to show, the map's own properties.
            return run(selection().hasProperties, [&] {
                if (!ShowSelectionProperties(0, false)) ShowMapProperties();
            });
        case kCmdCut:
            return run(canDelete(), [&] { OnEditCut(); });
        case kCmdCopy:
            return run(selection().count > 0, [&] { OnEditCopy(); });
        case kCmdPaste:
            return run(pf::clipboard::IsFormatAvailable(ClipboardFormat()), [&] { OnEditPaste(); });
        case kCmdExportMap:
            if (ui == nullptr) OnExportMap();
            return true;
        default:
            return OnShapeCommand(*this, id, ui);
    }
}
