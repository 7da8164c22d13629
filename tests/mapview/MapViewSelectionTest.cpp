// The view's selection, kept apart from its list of shapes so that the
// command states of an idle pass need not walk every shape: through every
// way a selection changes (a click, code, Select All, groups, a label hidden
// while selected, a deletion and its undo, a shape put back selected, a
// paste, shapes deleted and freed) it answers what a walk over the whole
// list would, in list order; its count, and the command states of an update
// pass, say the same. Every editing command's state, which an update pass
// works out from a short look at the selection, is the one its own rule
// gives over the walked selection: nothing, a text, a link, a label, the
// splitter, the primary workflow, groups collapsed and expanded, a mixed
// set, everything, after a deletion, its undo and a paste.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EditingDoubles.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "mapview/MapEditingCommands.h"
#include "platform/CmdTarget.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapGroup.h"
#include "shapes/MapLabel.h"
#include "shapes/MapLink.h"
#include "shapes/MapLoop.h"
#include "shapes/MapLoopLabel.h"

using namespace edittest;
using namespace mapcmd;

namespace {

// What the selection is: the selected and visible shapes of the list, in
// its order; and the selected ones, shown or not, that a deselection of
// everything changes.
std::vector<MapShape*> WalkedSelection(MapView& view, bool visibleOnly) {
    std::vector<MapShape*> shapes;
    for (MapShape* shape : view.GetShapes())
        if (shape->IsSelected() && (!visibleOnly || shape->IsVisible() != 0))
            shapes.push_back(shape);
    return shapes;
}

// The editing commands whose state depends on the selection or the groups.
const int kSelectionCommands[] = {
    kCmdDelete,   kCmdCut,    kCmdCopy,           kCmdFont,       kCmdGroup,       kCmdUngroup,
    kCmdCollapse, kCmdExpand, kCmdExpandToWindow, kCmdProperties, kCmdCollapseAll, kCmdExpandAll};

int32_t GroupState(MapShape* shape) {
    auto* group = dynamic_cast<MapGroup*>(shape);
    return group != nullptr && group->GetGroup() != nullptr ? group->GetGroup()->GetState() : -1;
}

// The command's state by its own rule, read over the whole walked
// selection (and, for the two that ask about every group, the whole list).
bool StateByWalk(MapView& view, int id, const std::vector<MapShape*>& walked) {
    auto any = [&](auto test) { return std::any_of(walked.begin(), walked.end(), test); };
    auto all = [&](auto test) { return std::all_of(walked.begin(), walked.end(), test); };
    auto inside = [&](MapShape* s) { return s->IsGroupedIn(&view) != 0; };
    auto anyShownGroup = [&](auto test) {
        for (MapShape* s : view.GetShapes())
            if (dynamic_cast<MapGroup*>(s) != nullptr && s->GetModel() != nullptr &&
                !s->GetModel()->IsHidden() && test(GroupState(s)))
                return true;
        return false;
    };
    switch (id) {
        case kCmdDelete:
        case kCmdCut:
            return view.CanDeleteShapes(walked) != 0;
        case kCmdCopy:
            return !walked.empty();
        case kCmdFont:
            return any([](MapShape* s) {
                auto* loop = dynamic_cast<MapLoop*>(s);
                return dynamic_cast<MapFreeText*>(s) != nullptr ||
                       (loop != nullptr && !loop->ShowsIconicForm());
            });
        case kCmdGroup:
            return any([](MapShape* s) {
                return dynamic_cast<MapLabel*>(s) == nullptr && !s->IsLinkShape();
            });
        case kCmdUngroup:
            return !walked.empty() &&
                   all([&](MapShape* s) { return GroupState(s) != -1 || inside(s); }) &&
                   any([&](MapShape* s) { return !inside(s) && GroupState(s) == 0; });
        case kCmdCollapse:
            return view.GetGroupStates(walked) == 2;
        case kCmdExpand:
            return view.GetGroupStates(walked) == 1;
        case kCmdExpandToWindow:
            return walked.size() == 1 &&
                   (GroupState(walked.front()) == 1 || GroupState(walked.front()) == 2);
        case kCmdProperties:
            return walked.empty() || any([](MapShape* s) {
                       return s->GetModel() == nullptr ||
                              s->GetModel()->GetType() != WfComponent::kSplitter;
                   });
        case kCmdCollapseAll:
            return anyShownGroup([](int32_t state) { return state == 0 || state == 2; });
        case kCmdExpandAll:
            return anyShownGroup([](int32_t state) { return state == 1; });
        default:
            return false;
    }
}

// Each command's state, asked alone and in one update pass for all, is the
// state by its rule; the steps' answers are counted by command (enabled,
// disabled) to show that the table meets both.
std::map<int, std::pair<int, int>> g_seen;

void ExpectCommandStatesAsWalked(OpenMap& map, const std::vector<MapShape*>& walked) {
    const uint64_t pass = pf::NewUpdatePass();
    for (int id : kSelectionCommands) {
        const bool expected = StateByWalk(map.view, id, walked);
        pf::CmdUI alone(id);
        EXPECT_TRUE(map.view.OnCmdMsg(id, &alone)) << id;
        pf::CmdUI inPass(id, pass);
        EXPECT_TRUE(map.view.OnCmdMsg(id, &inPass)) << id;
        EXPECT_EQ(alone.IsEnabled(), expected) << id;
        EXPECT_EQ(inPass.IsEnabled(), expected) << id;
        EXPECT_EQ(inPass.GetCheck(), alone.GetCheck()) << id;
        (expected ? g_seen[id].first : g_seen[id].second) += 1;
    }
}

void ExpectSelectionAsWalked(OpenMap& map, const std::string& step, size_t expectedCount) {
    SCOPED_TRACE(step);
    const std::vector<MapShape*> walked = WalkedSelection(map.view, true);
    EXPECT_EQ(walked.size(), expectedCount);
    // Asked first: the selection asked for below tidies what the view keeps.
    ExpectCommandStatesAsWalked(map, walked);
    // What Delete asks before it deletes, from the same short look.
    EXPECT_EQ(map.view.CanDeleteSelection() != 0, map.view.CanDeleteShapes(walked) != 0);
    std::vector<MapShape*> selection{nullptr};  // the answer replaces what it is handed
    EXPECT_EQ(map.view.GetSelection(selection), walked.empty() ? 0 : 1);
    EXPECT_EQ(selection, walked);
    // Asked only how many there are (up to a few), it counts the same.
    for (size_t upTo : {size_t{1}, size_t{2}, size_t{3}})
        EXPECT_EQ(map.view.CountSelection(upTo), std::min(walked.size(), upTo)) << upTo;
    // The command states read the same selection, asked alone or in an
    // update pass of their own (a pass keeps what it looked at for its
    // later items, never for the next pass).
    EXPECT_EQ(map.Enabled(kCmdCopy), !walked.empty());
    const uint64_t pass = pf::NewUpdatePass();
    for (int id : {kCmdCopy, kCmdDelete, kCmdCut, kCmdCopy}) {
        pf::CmdUI ui(id, pass);
        map.view.OnCmdMsg(id, &ui);
        EXPECT_EQ(ui.IsEnabled(),
                  id == kCmdCopy ? !walked.empty() : map.view.CanDeleteSelection() != 0)
            << id;
    }
}

pf::Point CentreOf(MapShape* shape) {
    VRectangle bounds;
    shape->GetBounds(&bounds, false);
    const pf::Rect r = bounds.GetRect();
    return pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(OpenMap& map, pf::Point at, unsigned keys = 0) {
    pf::test::MouseDown(map.view, at, false, keys);
    pf::test::MouseUp(map.view, at, false, keys);
}

TEST(MapViewSelection, EveryChangeOfTheSelectionIsAnsweredAsAWalkOverTheListWould) {
    OpenMap map("Orders");
    WfFreeText* a = AddText(map, "One", 100, 100);
    WfFreeText* b = AddText(map, "Two", 300, 100);
    WfFreeText* c = AddText(map, "Three", 500, 100);
    WfFreeText* d = AddText(map, "Four", 100, 400);
    auto* w1 = map.Place(new WfWorkflow("Ship", &map.process), 300, 300);
    auto* w2 = map.Place(new WfWorkflow("Store", &map.process), 520, 380);
    auto* splitter = map.Place(new WfSplitter("Split"), 300, 470);
    map.Open();
    WfLink* link = map.Join(w1, w2);
    ASSERT_NE(link, nullptr);
    const WfComponent* primary = nullptr;
    for (int32_t i = 0; i < map.process.GetComponentCount(); ++i)
        if (auto* w = dynamic_cast<WfWorkflow*>(map.process.GetComponentAt(i));
            w != nullptr && w->IsPrimary() != 0)
            primary = w;
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(map.ShapeOf(splitter), nullptr);
    g_seen.clear();
    auto shape = [&](const WfComponent* model) {
        MapShape* found = map.ShapeOf(model);
        EXPECT_NE(found, nullptr);
        return found;
    };
    size_t all = 0;  // what Select All selects: every visible shape
    for (MapShape* s : map.view.GetShapes()) all += s->IsVisible() != 0 ? 1 : 0;
    constexpr size_t kSome = SIZE_MAX;  // the step's own count, at least one
    MapGroup* group = nullptr;

    struct Step {
        const char* name;
        std::function<void()> change;
        size_t selected;  // how many the walk finds after it
    };
    const std::vector<Step> steps = {
        {"clicked", [&] { Click(map, CentreOf(shape(b))); }, 1},
        {"another clicked with Shift", [&] { Click(map, CentreOf(shape(a)), pf::mk::kShift); }, 2},
        {"clicked on the empty map",
         [&] {
             Click(map, pf::Point{60, 250});
         },
         0},
        {"selected by code, the later shape first",
         [&] {
             shape(c)->SetSelected(true, true);
             shape(a)->SetSelected(true, true);
         },
         2},
        {"all deselected through the view, each one listed as changed",
         [&] {
             const std::vector<MapShape*> before = WalkedSelection(map.view, false);
             std::vector<MapShape*> changed;
             EXPECT_TRUE(map.view.SelectShape(nullptr, false, changed));
             EXPECT_EQ(changed, before);
         },
         0},
        {"Select All", [&] { map.Command(kCmdSelectAll); }, all},
        {"all but the primary workflow, by a Shift click",
         [&] { Click(map, CentreOf(shape(primary)), pf::mk::kShift); }, all - 1},
        {"a link alone", [&] { map.Select({link}); }, 1},
        {"a label alone",
         [&] {
             auto* loop = dynamic_cast<MapLoop*>(shape(w1));
             ASSERT_NE(loop, nullptr);
             map.view.SetAllSelected(false);
             for (int32_t i = 0; i < 5; ++i)
                 if (MapLoopLabel* l = loop->GetLabel(i); l != nullptr && l->IsVisible() != 0) {
                     l->SetSelected(true, true);
                     break;
                 }
         },
         1},
        {"the splitter alone", [&] { map.Select({splitter}); }, 1},
        {"the splitter and a text",
         [&] {
             map.Select({splitter, b});
         },
         2},
        {"the primary workflow and a text",
         [&] {
             map.Select({primary, b});
         },
         2},
        {"a workflow, its link and a text",
         [&] {
             map.Select({w1, link, d});
         },
         3},
        {"all deselected by code", [&] { map.view.SetAllSelected(false); }, 0},
        {"selected and deselected many times over",
         [&] {
             for (int i = 0; i < 300; ++i) {
                 shape(d)->SetSelected(true, true);
                 shape(b)->SetSelected(true, true);
                 shape(d)->SetSelected(false, true);
             }
         },
         1},
        {"grouped",
         [&] {
             map.Select({a, c});
             map.Command(kCmdGroup);
             for (MapShape* s : map.view.GetShapes())
                 if (auto* g = dynamic_cast<MapGroup*>(s)) group = g;
             ASSERT_NE(group, nullptr);
         },
         3},
        {"collapsed: the members leave the view", [&] { map.Command(kCmdCollapse); }, 1},
        {"the collapsed group alone, told of twice",
         [&] {
             map.view.SetAllSelected(false);
             group->SetSelected(true, true);
             shape(b)->SetSelected(true, true);
             shape(b)->SetSelected(false, true);
             group->SetSelected(true, true);
         },
         1},
        {"expanded: the members come back selected with their group",
         [&] { map.Command(kCmdExpand); }, 3},
        {"the expanded group, then a text",
         [&] {
             map.view.SetAllSelected(false);
             group->SetSelected(true, true);
             shape(d)->SetSelected(true, true);
         },
         4},
        {"a member clicked selects its group",
         [&] {
             map.view.SetAllSelected(false);
             Click(map, CentreOf(shape(a)));
         },
         3},
        {"ungrouped", [&] { map.Command(kCmdUngroup); }, 2},
        {"a selected label hidden",
         [&] {
             auto* loop = dynamic_cast<MapLoop*>(shape(w1));
             ASSERT_NE(loop, nullptr);
             MapLoopLabel* label = nullptr;
             for (int32_t i = 0; i < 5 && label == nullptr; ++i)
                 if (MapLoopLabel* l = loop->GetLabel(i); l != nullptr && l->IsVisible() != 0)
                     label = l;
             ASSERT_NE(label, nullptr);
             map.view.SetAllSelected(false);
             label->SetSelected(true, true);
             shape(d)->SetSelected(true, true);
             label->ToggleShown();
             EXPECT_FALSE(label->IsSelected());
         },
         1},
        {"deleted while selected",
         [&] {
             map.Select({b, d});
             ASSERT_TRUE(map.view.DeleteSelection(false, nullptr));
             EXPECT_EQ(map.ShapeOf(b), nullptr);
         },
         0},
        {"the deletion undone: both back, selected", [&] { map.Command(kCmdUndo); }, 2},
        {"taken out of the view and put back selected: the end of the list",
         [&] {
             map.Select({b, c});
             MapShape* s = shape(a);
             s->SetView(nullptr);
             s->SetSelected(true, false);
             s->SetView(&map.view);
             EXPECT_EQ(map.view.GetShapes().back(), s);
         },
         3},
        {"copied and pasted",
         [&] {
             map.Select({w2});
             map.Command(kCmdCopy);
             pf::PromptScript script;  // the workflow's name is taken
             script.Answer(pf::dlgid::kOk);
             map.Command(kCmdPaste);
         },
         kSome},
        {"deleted while selected and the history dropped: the shapes are gone",
         [&] {
             map.Select({c, d});
             ASSERT_TRUE(map.view.DeleteSelection(false, nullptr));
             map.undo.Reset();
             EXPECT_EQ(map.ShapeOf(c), nullptr);
         },
         0},
    };
    for (const Step& step : steps) {
        step.change();
        if (::testing::Test::HasFatalFailure()) return;
        size_t expected = step.selected;
        if (expected == kSome) {
            expected = WalkedSelection(map.view, true).size();
            EXPECT_GE(expected, 1u) << step.name;
        }
        ExpectSelectionAsWalked(map, step.name, expected);
    }
    // The table gives every command both states.
    for (int id : kSelectionCommands) {
        EXPECT_GT(g_seen[id].first, 0) << "never enabled: " << id;
        EXPECT_GT(g_seen[id].second, 0) << "never disabled: " << id;
    }
}

}  // namespace
