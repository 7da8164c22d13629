// The process's index of links by their ends: whatever changes the list or
// a link's ends (the registry's add, take out and put back, a relink, a
// record read into a link in place, a change the registry never saw), the
// link queries answer what a walk of the component list answers, in list
// order. A stale index shows as a wrong or missing link here.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/StorageSeq.h"

namespace {

// What the queries answered before there was an index: a walk of the list.
std::vector<WfLink*> Walk(WfBusProcess& process, uint16_t id, bool outgoing) {
    std::vector<WfLink*> links;
    for (int32_t i = 0; i < process.GetComponentCount(); ++i) {
        auto* link = dynamic_cast<WfLink*>(process.GetComponentAt(i));
        if (link != nullptr && (outgoing ? link->GetFromId() : link->GetToId()) == id)
            links.push_back(link);
    }
    return links;
}

std::vector<WfLink*> Asked(WfBusProcess& process, WfAnchor* anchor, bool outgoing) {
    VOrdCollect found;
    const bool any = outgoing
                         ? process.GetOutgoingLinks(anchor, found)
                         : process.GetIncomingLinks(static_cast<const WfAnchor*>(anchor), found);
    std::vector<WfLink*> links;
    for (int32_t i = 0; i < found.GetCount(); ++i)
        links.push_back(static_cast<WfLink*>(found.At(i)));
    EXPECT_EQ(any, !links.empty());
    return links;
}

// Every anchor's links both ways, as the walk finds them.
void ExpectLikeTheWalk(WfBusProcess& process, const std::vector<WfAnchor*>& anchors,
                       const std::string& step) {
    for (WfAnchor* anchor : anchors) {
        for (bool outgoing : {true, false}) {
            // Asked first: in a run of removals the walk closes the list up.
            const std::vector<WfLink*> asked = Asked(process, anchor, outgoing);
            EXPECT_EQ(asked, Walk(process, anchor->GetId(), outgoing))
                << step << ": " << (outgoing ? "from " : "to ") << anchor->GetId();
        }
    }
}

class LinkIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            auto* workflow = new WfWorkflow(&m_process);
            m_process.AddNewComponent(workflow);
            m_anchors.push_back(workflow);
        }
        auto* conditional = new WfConditional("");
        m_process.AddNewComponent(conditional);
        m_anchors.push_back(conditional);
    }
    WfLink* Link(int from, int to) {
        auto* link = new WfLink(&m_process);
        m_process.AddNewComponent(link);
        link->SetFromId(m_anchors[static_cast<size_t>(from)]->GetId());
        link->SetToId(m_anchors[static_cast<size_t>(to)]->GetId());
        return link;
    }
    void Check(const std::string& step) { ExpectLikeTheWalk(m_process, m_anchors, step); }
    void RandomSteps(bool inRuns);

    WfBusProcess m_process;
    std::vector<WfAnchor*> m_anchors;
};

TEST_F(LinkIndexTest, FollowsTheRegistryAndTheLinksEnds) {
    WfLink* ab = Link(0, 1);
    WfLink* ac = Link(0, 2);
    Link(1, 2);
    Check("linked");  // the index is built here
    WfLink* ad = Link(0, 3);
    Check("a link added");
    // Relinks: each end, both ends at once, and back.
    ab->SetToId(m_anchors[3]->GetId());
    Check("target moved");
    ac->SetFromId(m_anchors[4]->GetId());
    Check("origin moved");
    ad->Connect(m_anchors[2], new WfPosition(0, 0, 0), m_anchors[1], new WfPosition(0, 0, 0), -1,
                0);
    Check("connected anew");
    // Taken out and put back, as delete and its undo do: the link comes
    // back at the end of the list, and is answered there.
    ASSERT_EQ(m_process.RemoveComponent(ab), 1);
    Check("taken out");
    ab->SetFromId(m_anchors[2]->GetId());
    Check("relinked while out");
    ASSERT_EQ(m_process.ReinsertComponent(ab), 1);
    Check("put back");
    // A workflow taken out of the middle keeps the links' order.
    WfAnchor* gone = m_anchors[1];
    ASSERT_EQ(m_process.RemoveComponent(gone), 1);
    Check("an anchor taken out");
    ASSERT_EQ(m_process.ReinsertComponent(gone), 1);
    Check("the anchor put back");
}

TEST_F(LinkIndexTest, AnUndoReadingTheLinksRecordInPlaceMovesIt) {
    WfLink* link = Link(0, 1);
    Link(2, 1);
    auto before = std::make_unique<StorageSeq>();
    link->Store(before.get());
    Check("linked");
    link->SetToId(m_anchors[3]->GetId());
    Check("relinked");
    // The undo writes the record taken before the change back into the
    // same object.
    link->Load(before.get());
    ASSERT_EQ(link->GetToId(), m_anchors[1]->GetId());
    Check("undone");
}

TEST_F(LinkIndexTest, ChangesTheRegistryNeverSawAreFound) {
    WfLink* first = Link(0, 1);
    WfLink* second = Link(0, 2);
    Check("linked");
    // Straight into the list, ahead of the others: the order follows.
    auto* early = new WfLink(&m_process);
    early->SetFromId(m_anchors[0]->GetId());
    early->SetToId(m_anchors[3]->GetId());
    m_process.GetComponents().InsertAt(0, early);
    Check("inserted at the front");
    m_process.GetComponents().SetAt(m_process.GetComponents().IndexOf(first), second);
    m_process.GetComponents().SetAt(m_process.GetComponents().IndexOf(second) + 1, first);
    Check("two links swapped in place");
    // A link in the list that believes it belongs to another process
    // tells that one of its relink; this process finds out all the same.
    WfBusProcess other;
    first->SetProcess(&other);
    first->SetToId(m_anchors[4]->GetId());
    Check("relinked under another process");
    first->SetProcess(&m_process);
    // The same link listed twice is answered twice, as the walk finds it.
    m_process.GetComponents().Add(second);
    Check("listed twice");
    m_process.GetComponents().RemoveAt(m_process.GetComponents().GetCount() - 1);
    Check("listed once again");
    m_process.GetComponents().Remove(early);
    delete early;
    Check("taken out of the list");
}

// Many random steps of every kind, each followed by the comparison. In
// runs of removals (as a delete of a selection makes them) the steps
// between a run's start and end see the list with its holes.
void LinkIndexTest::RandomSteps(bool inRuns) {
    std::mt19937 random(71);
    std::mt19937 runs(5);
    std::vector<WfLink*> links;
    std::vector<std::unique_ptr<WfComponent>> out;  // taken out, owned here
    bool inRun = false;
    auto anchor = [&] { return m_anchors[random() % m_anchors.size()]; };
    for (int step = 0; step < 600; ++step) {
        const unsigned kind = random() % 7;
        std::string what;
        if (kind == 0 || links.empty()) {
            links.push_back(Link(static_cast<int>(random() % m_anchors.size()),
                                 static_cast<int>(random() % m_anchors.size())));
            what = "add";
        } else if (kind == 1) {
            WfLink* link = links[random() % links.size()];
            if (m_process.GetComponents().IndexOf(link) >= 0) {
                m_process.RemoveComponent(link);
                out.emplace_back(link);
            }
            what = "take out";
        } else if (kind == 2 && !out.empty()) {
            const size_t at = random() % out.size();
            m_process.ReinsertComponent(out[at].release());
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
            what = "put back";
        } else if (kind == 3) {
            links[random() % links.size()]->SetFromId(anchor()->GetId());
            what = "new origin";
        } else if (kind == 4) {
            links[random() % links.size()]->SetToId(anchor()->GetId());
            what = "new target";
        } else if (kind == 5) {
            WfLink* link = links[random() % links.size()];
            auto record = std::make_unique<StorageSeq>();
            link->Store(record.get());
            link->SetFromId(anchor()->GetId());
            link->Load(record.get());
            what = "undone";
        } else {
            // A permutation of the list, as the registry's reorder does.
            const int32_t count = m_process.GetComponentCount();
            int32_t from[2] = {static_cast<int32_t>(random() % count),
                               static_cast<int32_t>(random() % count)};
            int32_t to[2] = {from[1], from[0]};
            if (from[0] != from[1]) m_process.ApplyPermutation(from, to, 2);
            what = "reordered";
        }
        if (inRuns && runs() % 8 == 0) {
            if (inRun) {
                m_process.EndRemovals();
            } else {
                m_process.BeginRemovals();
            }
            inRun = !inRun;
        }
        Check("step " + std::to_string(step) + " (" + what + (inRun ? ", in a run)" : ")"));
        if (HasFailure()) return;
    }
    if (inRun) m_process.EndRemovals();
    Check("after the last run");
}

TEST_F(LinkIndexTest, RandomStepsAnswerAsTheWalkDoes) {
    RandomSteps(false);
}

TEST_F(LinkIndexTest, RandomStepsInRunsOfRemovalsAnswerAsTheWalkDoes) {
    RandomSteps(true);
}

}  // namespace
