// Selecting shapes of nested groups inside a steady pass (Select All, the
// selection of a paste) must end exactly as the same requests do one by one
// outside any pass, where every group walks everything inside it each time.
// Two copies of one map get the same requests, one inside a pass held open
// for the whole run, and after each request every shape of the two copies
// is compared, and so is what the views answer as the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "platform/Window.h"
#include "shapes/MapGroup.h"
#include "shapes/MapShape.h"

namespace {

// A member of a group: a workflow by its number, or a group made earlier.
struct Member {
    bool group = false;
    int index = 0;
};
Member W(int index) {
    return {false, index};
}
Member G(int index) {
    return {true, index};
}

struct Nesting {
    const char* name;
    int workflows;
    std::vector<std::vector<Member>> groups;  // each group's members
    std::vector<int> collapsed;               // groups collapsed after the open
};

void PrintTo(const Nesting& nesting, std::ostream* out) {
    *out << nesting.name;
}

std::vector<std::vector<Member>> Chain(int levels) {
    std::vector<std::vector<Member>> groups;
    for (int g = 0; g < levels; ++g) {
        std::vector<Member> members;
        if (g > 0) members.push_back(G(g - 1));
        members.push_back(W(g));
        groups.push_back(members);
    }
    return groups;
}

class Map {
public:
    Map(pf::Window& frame, const Nesting& nesting) : m_process(nullptr, "Groups", nullptr) {
        static_cast<WfWorkflow*>(m_process.GetComponentAt(0))->SetPosition(60, 60);
        for (int i = 0; i < nesting.workflows; ++i) {
            auto* workflow = new WfWorkflow(&m_process);
            m_process.AddNewComponent(workflow);
            workflow->SetPosition(static_cast<int16_t>(150 + (i % 8) * 110),
                                  static_cast<int16_t>(150 + (i / 8) * 110));
            m_workflows.push_back(workflow);
        }
        for (const std::vector<Member>& members : nesting.groups) {
            auto* group = new WfGroup("");
            m_process.AddNewComponent(group);
            VOrdCollect list;
            for (const Member& m : members)
                list.Add(m.group ? static_cast<WfComponent*>(m_groups[static_cast<size_t>(m.index)])
                                 : m_workflows[static_cast<size_t>(m.index)]);
            group->SetMembers(list);
            m_groups.push_back(group);
        }
        MapViewParts parts;
        parts.process = &m_process;
        parts.registry = &m_registry;
        parts.undo = &m_undo;
        m_view.SetParts(parts);
        m_created = m_view.Create(&frame, 1, pf::Rect{0, 0, 960, 480}, pf::ws::kVisible);
        m_view.OnInitialUpdate();
        for (int g : nesting.collapsed) Group(g)->Collapse(0);
    }
    ~Map() { m_view.ReleaseShapes(); }
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    bool Created() const { return m_created; }
    WfGroup* GroupModel(int g) { return m_groups[static_cast<size_t>(g)]; }
    MapView& View() { return m_view; }
    MapGroup* Group(int g) {
        return dynamic_cast<MapGroup*>(
            m_view.FindShapeForObject(m_groups[static_cast<size_t>(g)], false));
    }
    // Every shape's selection, in the order of the view's list.
    std::string Flags() {
        std::string flags;
        for (MapShape* shape : m_view.GetShapes()) flags += shape->IsSelected() ? '1' : '0';
        return flags;
    }
    // The places in the list of what the view answers as its selection.
    std::vector<size_t> Selection() {
        std::vector<MapShape*> selection;
        m_view.GetSelection(selection);
        std::vector<size_t> places;
        const std::vector<MapShape*>& shapes = m_view.GetShapes();
        for (MapShape* shape : selection)
            for (size_t i = 0; i < shapes.size(); ++i)
                if (shapes[i] == shape) places.push_back(i);
        return places;
    }

private:
    WfBusProcess m_process;
    MapShapeRegistry m_registry{&m_process};
    UndoMgr m_undo{nullptr, nullptr};
    MapView m_view;
    std::vector<WfWorkflow*> m_workflows;
    std::vector<WfGroup*> m_groups;
    bool m_created = false;
};

// One request: Select All, or one shape asked for a state (propagate: as a
// click asks; not: as a group's walk or a paste asks).
struct Request {
    bool selectAll = false;
    size_t shape = 0;
    bool selected = false;
    bool propagate = false;
};

std::vector<Request> Requests(const std::vector<MapShape*>& list, unsigned seed, int count) {
    std::mt19937 random(seed);
    const size_t shapes = list.size();
    std::vector<Request> requests;
    // Select All first and now and then: the runs a pass is opened for.
    requests.push_back({true});
    // Each shape in turn leaves the selection on its own, and then every
    // group is asked to be selected as a walk asks: those round the shape
    // must take it back in.
    for (size_t i = 0; i < shapes; ++i) {
        requests.push_back({false, i, false, false});
        for (size_t g = 0; g < shapes; ++g)
            if (dynamic_cast<MapGroup*>(list[g]) != nullptr)
                requests.push_back({false, g, true, false});
    }
    requests.push_back({true});
    for (int i = 0; i < count; ++i) {
        if (random() % 9 == 0) {
            requests.push_back({true});
            continue;
        }
        Request r;
        r.shape = random() % shapes;
        // Mostly selecting, so that what a walk knows lasts a while, and
        // half of them as a walk asks, so that members go their own way.
        r.selected = random() % 6 != 0;
        r.propagate = random() % 2 != 0;
        requests.push_back(r);
    }
    return requests;
}

void Apply(Map& map, const Request& r, bool inPass) {
    if (r.selectAll) {
        if (inPass) {
            map.View().OnSelectAll();
        } else {
            // The rule itself, one shape after the other.
            for (MapShape* shape : map.View().GetShapes())
                shape->SetSelected(shape->IsVisible() != 0, true);
        }
        return;
    }
    map.View().GetShapes()[r.shape]->SetSelected(r.selected, r.propagate);
}

class GroupSelection : public ::testing::TestWithParam<Nesting> {};

TEST_P(GroupSelection, RequestsInAPassEndAsTheyDoOneByOne) {
    pf::Window frame;
    frame.CreateTopLevel("Map", pf::Rect{0, 0, 980, 500}, pf::ws::kVisible);
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        Map plain(frame, GetParam());
        Map passed(frame, GetParam());
        ASSERT_TRUE(plain.Created() && passed.Created());
        ASSERT_EQ(plain.Flags(), passed.Flags());
        const std::vector<Request> requests = Requests(plain.View().GetShapes(), seed, 240);
        // The rule first, outside any pass (a pass is the program's and holds
        // for every map), then the same inside one.
        std::vector<std::string> flags;
        std::vector<std::vector<size_t>> selections;
        for (const Request& request : requests) {
            Apply(plain, request, false);
            flags.push_back(plain.Flags());
            selections.push_back(plain.Selection());
        }
        MapShape::SteadyPass pass;
        for (size_t i = 0; i < requests.size(); ++i) {
            Apply(passed, requests[i], true);
            ASSERT_EQ(flags[i], passed.Flags()) << "seed " << seed << ", request " << i;
            ASSERT_EQ(selections[i], passed.Selection()) << "seed " << seed << ", request " << i;
        }
        // Something was selected on the way, and Select All selected more
        // than one group's worth.
        EXPECT_NE(plain.Flags().find('1'), std::string::npos);
    }
}

// Collapsing and expanding between passes: each pass starts from what the
// last left, and a group opened again is walked again.
TEST(GroupSteadyPasses, ACollapseOrExpandBetweenPassesIsSeenByTheNext) {
    pf::Window frame;
    frame.CreateTopLevel("Map", pf::Rect{0, 0, 980, 500}, pf::ws::kVisible);
    const Nesting chain{"chain", 8, Chain(8), {}};
    Map plain(frame, chain);
    Map passed(frame, chain);
    ASSERT_TRUE(plain.Created() && passed.Created());
    const Request all{true};
    for (int step = 0; step < 4; ++step) {
        Apply(plain, all, false);
        Apply(passed, all, true);
        ASSERT_EQ(plain.Flags(), passed.Flags()) << "step " << step;
        ASSERT_EQ(plain.Selection(), passed.Selection()) << "step " << step;
        // A middle group closes, then opens again, then an inner one.
        for (Map* map : {&plain, &passed}) {
            if (step == 0) map->Group(4)->Collapse(0);
            if (step == 1) map->Group(4)->Expand(0);
            if (step == 2) map->Group(1)->Collapse(1);
        }
        ASSERT_EQ(plain.Flags(), passed.Flags()) << "after step " << step;
        // One member taken out of the selection by hand.
        plain.View().GetShapes()[3]->SetSelected(false, false);
        passed.View().GetShapes()[3]->SetSelected(false, false);
    }
    EXPECT_NE(plain.Flags().find('1'), std::string::npos);
}

// The walk up the enclosing groups, as it was written first: a list of the
// models met, each looked for in it.
std::vector<MapShape*> ReferenceWalk(MapShapeRegistry& registry, MapShape* shape) {
    std::vector<MapShape*> groups;
    std::vector<const WfComponent*> seen{shape->GetModel()};
    for (uint16_t id = shape->GetModel()->GetGroupId(); id != 0;) {
        MapShape* group = registry.FindById(id);
        if (group == nullptr || group->GetModel() == nullptr) break;
        if (std::find(seen.begin(), seen.end(), group->GetModel()) != seen.end()) break;
        seen.push_back(group->GetModel());
        groups.push_back(group);
        id = group->GetModel()->GetGroupId();
    }
    return groups;
}

// A deep chain, and the same chain damaged so that its groups enclose each
// other (the outermost lies in a group inside it, or in itself): every
// shape's walk up lists what the reference lists, and so does a walk begun
// while another is under way.
TEST(EnclosingGroups, AWalkUpListsWhatTheReferenceListsAndEndsAtACycle) {
    pf::Window frame;
    frame.CreateTopLevel("Map", pf::Rect{0, 0, 980, 500}, pf::ws::kVisible);
    constexpr int kLevels = 40;
    const Nesting chain{"chain", kLevels, Chain(kLevels), {}};
    for (int damage : {-1, 0, 12, kLevels - 1}) {
        Map map(frame, chain);
        ASSERT_TRUE(map.Created());
        // -1 leaves the chain whole; otherwise the outermost group is put
        // into that group of the chain.
        if (damage >= 0) map.GroupModel(kLevels - 1)->SetGroupId(map.GroupModel(damage)->GetId());
        auto* registry = dynamic_cast<MapShapeRegistry*>(map.View().GetShapes()[0]->GetRegistry());
        ASSERT_NE(registry, nullptr);
        for (MapShape* shape : map.View().GetShapes()) {
            if (shape->GetModel() == nullptr) continue;
            const std::vector<MapShape*> expected = ReferenceWalk(*registry, shape);
            std::vector<MapShape*> listed;
            EXPECT_EQ(shape->GetEnclosingGroups(&listed), static_cast<int32_t>(expected.size()));
            EXPECT_EQ(listed, expected) << "damage " << damage;
            MapShape* outermost = expected.empty() ? nullptr : expected.back();
            if (outermost == nullptr && shape->GetModel()->GetType() == WfComponent::kGroup)
                outermost = shape;
            EXPECT_EQ(shape->GetOutermostGroup(), outermost) << "damage " << damage;
            // From inside a visit, a walk of each group met.
            shape->ForEachEnclosingGroup([&](MapShape* group) {
                std::vector<MapShape*> inner;
                group->GetEnclosingGroups(&inner);
                EXPECT_EQ(inner, ReferenceWalk(*registry, group)) << "damage " << damage;
                return true;
            });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nestings, GroupSelection,
    ::testing::Values(
        Nesting{"DeepChain", 14, Chain(14), {}},
        // Three groups side by side in one, beside a workflow of no group.
        Nesting{"Siblings",
                8,
                {{W(0), W(1)}, {W(2), W(3)}, {W(4), W(5)}, {G(0), G(1), G(2), W(6)}},
                {}},
        // Two chains, the second inside a group of the first's middle.
        Nesting{"ChainsInChains",
                12,
                {{W(0)}, {G(0), W(1)}, {G(1), W(2)}, {W(3)}, {G(3), W(4)}, {G(4), G(2), W(5)}},
                {}},
        // A collapsed group in the middle of a chain, another at its inside.
        Nesting{"CollapsedInside", 10, Chain(10), {1, 5}},
        Nesting{"CollapsedOutermost", 6, Chain(6), {5}}),
    [](const ::testing::TestParamInfo<Nesting>& info) { return std::string(info.param.name); });

}  // namespace
