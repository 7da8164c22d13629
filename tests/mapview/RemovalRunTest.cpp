// A delete takes its shapes out of the view's list in a run of removals,
// whose places are closed in one pass at its end. The list it leaves, and
// the one its Undo leaves, must be those of a view that closes each place
// at once: over nested groups, links inside, across and outside groups, a
// single group, several, and a group with one of its own members.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "EditingDoubles.h"
#include "MODEL/WfWorkflow.h"
#include "mapview/MapEditingCommands.h"

using namespace edittest;

namespace {

// Reads its own list at every area a removal leaves, which closes the place
// that removal left before the next begins: the list goes through the
// states of one closed at each removal.
class ClosingView : public MapView {
public:
    void InvalidateArea(const VRectangle& area, bool updateNow, bool erase) override {
        reads += GetShapes().empty() ? 0 : 1;
        MapView::InvalidateArea(area, updateNow, erase);
    }
    int reads = 0;
};

// Group 1 holds A and B (linked), group 2 holds group 1 and C, group 3
// holds group 2 and D (each linked to the one before); E and F outside,
// linked to D and to each other; group 4 holds G and H (linked), linked from
// F; a text apart.
template <class View>
struct Nested {
    Nested() : map("Removals", 0, 1000, 700) {
        map.viewRect = pf::Rect{0, 0, 980, 680};
        const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
        const int16_t at[][2] = {{120, 120}, {300, 120}, {480, 140}, {660, 160},
                                 {120, 460}, {320, 480}, {620, 460}, {800, 480}};
        for (int i = 0; i < 8; ++i) {
            w[i] = map.Place(new WfWorkflow(names[i], &map.process), at[i][0], at[i][1]);
            w[i]->SetName(names[i]);
        }
        text = map.Place(new WfFreeText("Note", WfComponent::kFreeText), 820, 300);
        text->SetWidth(100);
        text->SetHeight(40);
        map.Open();
        for (int i = 0; i + 1 < 8; ++i) link[i] = map.Join(w[i], w[i + 1]);
        group[0] = Group({w[0], w[1], link[0]});
        group[1] = Group({group[0], w[2], link[1]});
        group[2] = Group({group[1], w[3], link[2]});
        group[3] = Group({w[6], w[7], link[6]});
        map.view.SetAllSelected(false);
    }
    WfComponent* Group(std::initializer_list<const WfComponent*> members) {
        map.Select(members);
        map.Command(mapcmd::kCmdGroup);
        WfComponent* made = nullptr;
        for (int32_t i = 0; i < map.process.GetComponentCount(); ++i) {
            WfComponent* c = map.process.GetComponentAt(i);
            if (c != nullptr && c->GetType() == WfComponent::kGroup &&
                std::find(std::begin(group), std::end(group), c) == std::end(group))
                made = c;
        }
        EXPECT_NE(made, nullptr);
        return made;
    }
    // The list as models' kinds and identifiers (two maps built alike number
    // alike).
    std::vector<std::string> Listed() {
        std::vector<std::string> listed;
        for (MapShape* shape : map.view.GetShapes()) {
            const WfComponent* model = shape->GetModel();
            listed.push_back(model == nullptr ? "-"
                                              : std::to_string(model->GetType()) + ":" +
                                                    std::to_string(model->GetId()));
        }
        return listed;
    }
    // What a click at the centre of each shape listed before finds.
    std::vector<std::string> Hits(const std::vector<MapShape*>& shapes) {
        std::vector<std::string> hits;
        for (MapShape* shape : shapes) {
            VRectangle bounds;
            shape->GetBounds(&bounds, true);
            const pf::Rect b = bounds.GetRect();
            MapShape* hit = map.view.FindShapeAt((b.left + b.right) / 2, (b.top + b.bottom) / 2,
                                                 hit::kBody, nullptr, false);
            const WfComponent* model = hit != nullptr ? hit->GetModel() : nullptr;
            hits.push_back(model == nullptr ? "-" : std::to_string(model->GetId()));
        }
        return hits;
    }

    OpenMapOf<View> map;
    WfWorkflow* w[8] = {};
    WfLink* link[7] = {};
    WfComponent* group[4] = {};
    WfFreeText* text = nullptr;
};

TEST(RemovalRun, ADeleteAndItsUndoLeaveTheListOfAViewClosingEachPlaceAtOnce) {
    struct Case {
        const char* what;
        std::vector<int> workflows, links, groups;
        bool text;
    };
    const std::vector<Case> cases = {
        {"the outermost of the nested groups alone", {}, {}, {2}, false},
        {"the group apart alone", {}, {}, {3}, false},
        {"a group and the link that leads into it", {}, {5}, {3}, false},
        {"several groups: the chain and the group apart", {}, {}, {2, 3}, false},
        {"a group and one of its own members", {2}, {}, {1}, false},
        {"an inner group of the chain (which selects the chain)", {}, {}, {1}, false},
        {"the innermost group and the outermost together", {}, {}, {0, 2}, false},
        {"links inside a group and across groups", {}, {0, 1, 5}, {}, false},
        {"workflows outside groups with the links between them and the text",
         {4, 5},
         {4},
         {},
         true},
        {"a workflow deep in the chain and the link leaving the chain", {0}, {3}, {}, false},
        {"everything but the primary workflow", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6},
         {0, 1, 2, 3}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Nested<MapView> fast;
        Nested<ClosingView> plain;
        auto select = [&](auto& nested) {
            nested.map.view.SetAllSelected(false);
            std::vector<const WfComponent*> models;
            for (int i : test.workflows) models.push_back(nested.w[i]);
            for (int i : test.links) models.push_back(nested.link[i]);
            for (int i : test.groups) models.push_back(nested.group[i]);
            if (test.text) models.push_back(nested.text);
            for (const WfComponent* model : models) {
                MapShape* shape = nested.map.ShapeOf(model);
                ASSERT_NE(shape, nullptr);
                shape->SetSelected(true, true);
            }
        };
        select(fast);
        select(plain);
        ASSERT_EQ(fast.Listed(), plain.Listed());
        const std::vector<MapShape*> before = fast.map.view.GetShapes();
        const std::vector<MapShape*> plainBefore = plain.map.view.GetShapes();
        const std::unordered_set<MapShape*> known(before.begin(), before.end());

        ASSERT_TRUE(fast.map.view.DeleteSelection(false, nullptr));
        ASSERT_TRUE(plain.map.view.DeleteSelection(false, nullptr));
        EXPECT_GT(plain.map.view.reads, 0);
        // Only what left the process left the list, and the rest keep their
        // order; no hole and nothing else is listed.
        std::vector<MapShape*> kept;
        for (MapShape* shape : before) {
            const WfComponent* model = shape->GetModel();
            if (model == nullptr || fast.map.process.FindComponent(model->GetId()) == model)
                kept.push_back(shape);
        }
        ASSERT_LT(kept.size(), before.size());
        const std::vector<MapShape*> after = fast.map.view.GetShapes();
        for (MapShape* shape : after) ASSERT_EQ(known.count(shape), 1u);
        EXPECT_EQ(after, kept);
        EXPECT_EQ(fast.Listed(), plain.Listed());
        // A click where a deleted shape stood finds none of them (nor a
        // group that went).
        EXPECT_EQ(fast.Hits(before), plain.Hits(plainBefore));
        for (MapShape* shape : before) {
            VRectangle bounds;
            shape->GetBounds(&bounds, true);
            const pf::Rect b = bounds.GetRect();
            MapShape* hit = fast.map.view.FindShapeAt((b.left + b.right) / 2,
                                                      (b.top + b.bottom) / 2, hit::kBody, nullptr,
                                                      false);
            if (hit != nullptr) {
                EXPECT_NE(std::find(kept.begin(), kept.end(), hit), kept.end());
            }
        }

        fast.map.Command(mapcmd::kCmdUndo);
        plain.map.Command(mapcmd::kCmdUndo);
        const std::vector<MapShape*> undone = fast.map.view.GetShapes();
        EXPECT_EQ(std::unordered_set<MapShape*>(undone.begin(), undone.end()), known);
        EXPECT_EQ(undone.size(), before.size());
        EXPECT_EQ(fast.Listed(), plain.Listed());
        EXPECT_EQ(fast.Hits(before), plain.Hits(plainBefore));
    }
}

}  // namespace
