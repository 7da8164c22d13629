// What an anchor and a component learn from their process: the exception
// test over the anchor's links, the anchors its paths depend on, and the
// groups that enclose an element.

#include <gtest/gtest.h>

#include <vector>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "foundation/VOrdCollect.h"

namespace {

// An anchor at which the walk of dependents stops, as workflows do.
class StopAnchor : public WfAnchor {
public:
    explicit StopAnchor(const char* name) : WfAnchor(name, 12) {}
    int32_t StopsDependencyWalk() override { return 1; }
};

class AnchorLinks : public ::testing::Test {
protected:
    WfBusProcess process{nullptr, nullptr};
    uint16_t nextId = 100;

    template <class A>
    A* Add(A* anchor) {
        process.AddComponent(anchor, nextId++);
        return anchor;
    }
    // A link between two anchors naming the built-in machine's moments; an
    // origin moment that the origin's machine does not know makes it an
    // exception link.
    WfLink* Link(WfAnchor* from, WfAnchor* to, const char* fromMoment = "S_OUT") {
        auto* link = new WfLink(&process);
        process.AddComponent(link, nextId++);
        link->SetFromId(from->GetId());
        link->SetToId(to->GetId());
        link->SetFromEndName(fromMoment);
        link->SetToEndName("S_IN");
        return link;
    }
    // The elements of a collection, in order (the process gives its
    // components names of its own, so they are compared as objects).
    static std::vector<VObject*> Elements(const VOrdCollect& collection) {
        std::vector<VObject*> out;
        for (int32_t i = 0; i < collection.GetCount(); ++i) out.push_back(collection.At(i));
        return out;
    }
};

TEST_F(AnchorLinks, ExceptionFromAnyIncomingOrOutgoingLink) {
    WfAnchor* a = Add(new WfAnchor("a", 12));
    WfAnchor* b = Add(new WfAnchor("b", 12));
    WfAnchor* c = Add(new WfAnchor("c", 12));
    EXPECT_EQ(a->IsException(), 0);  // no links at all
    WfLink* normal = Link(a, b);
    ASSERT_EQ(normal->IsException(), 0);
    EXPECT_EQ(a->IsException(), 0);
    EXPECT_EQ(b->IsException(), 0);
    WfLink* exception = Link(b, c, "NOT A MOMENT");
    ASSERT_EQ(exception->IsException(), 1);
    EXPECT_EQ(b->IsException(), 1);  // by its outgoing link
    EXPECT_EQ(c->IsException(), 1);  // by its incoming link
    EXPECT_EQ(a->IsException(), 0);
    WfAnchor orphan("o", 12);
    EXPECT_EQ(orphan.IsException(), 0);  // no process to ask
}

TEST_F(AnchorLinks, DependentsStopAtStoppingAnchorsAndEndOnCycles) {
    // start -> cond -> W1 ; cond -> split -> W2 ; split -> cond (a cycle of
    // anchors that do not stop the walk); start -> W1 again.
    WfAnchor* start = Add(new WfAnchor("start", 12));
    WfAnchor* cond = Add(new WfAnchor("cond", 2));
    WfAnchor* split = Add(new WfAnchor("split", 12));
    StopAnchor* w1 = Add(new StopAnchor("W1"));
    StopAnchor* w2 = Add(new StopAnchor("W2"));
    StopAnchor* w3 = Add(new StopAnchor("W3"));
    Link(start, cond);
    Link(cond, w1);
    Link(cond, split);
    Link(split, w2);
    Link(split, cond);
    Link(start, w1);
    Link(w1, w3);  // past a stopping anchor the walk does not go
    auto* dangling = new WfLink(&process);
    process.AddComponent(dangling, nextId++);
    dangling->SetFromId(start->GetId());
    dangling->SetToId(9999);  // a target that is gone is skipped

    VOrdCollect dependents;
    EXPECT_TRUE(start->CollectDependents(dependents));
    EXPECT_EQ(Elements(dependents), (std::vector<VObject*>{w1, w2}));
    VOrdCollect none;
    EXPECT_FALSE(w2->CollectDependents(none));
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(AnchorLinks, EnclosingGroups) {
    WfGroup* outer = Add(new WfGroup("outer"));
    WfGroup* inner = Add(new WfGroup("inner"));
    WfAnchor* member = Add(new WfAnchor("m", 12));
    EXPECT_EQ(member->GetGroup(), nullptr);
    EXPECT_EQ(member->CollectEnclosingGroups(nullptr), 0);
    inner->SetGroupId(outer->GetId());
    member->SetGroupId(inner->GetId());
    EXPECT_EQ(member->GetGroup(), inner);
    VOrdCollect groups;
    EXPECT_EQ(member->CollectEnclosingGroups(&groups), 2);
    EXPECT_EQ(Elements(groups), (std::vector<VObject*>{inner, outer}));
    EXPECT_EQ(member->CollectEnclosingGroups(nullptr), 2);

    // A group identifier that names no group, and groups that enclose each
    // other (a damaged map), end the walk.
    WfAnchor* other = Add(new WfAnchor("x", 12));
    member->SetGroupId(other->GetId());
    EXPECT_EQ(member->GetGroup(), nullptr);
    outer->SetGroupId(inner->GetId());
    member->SetGroupId(inner->GetId());
    EXPECT_EQ(member->CollectEnclosingGroups(nullptr), 2);
}

}  // namespace
