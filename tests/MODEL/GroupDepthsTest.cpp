// Groups inside groups when a map is read: the depths that order them (a
// ring of a damaged map ends), and the time of reading N groups nested N
// deep, which grows with N, not with N squared times the depth.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/GroupDepths.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "tests/support/Growth.h"

namespace {

struct Node {
    int outer = -1;  // index of the enclosing node, -1 for none
};

// Depths of nodes given by the index of the node each lies in.
std::vector<int32_t> DepthsOf(const std::vector<int>& outer) {
    std::vector<Node> nodes(outer.size());
    std::vector<Node*> list;
    for (size_t i = 0; i < outer.size(); ++i) {
        nodes[i].outer = outer[i];
        list.push_back(&nodes[i]);
    }
    const auto depths = groupdepth::Depths(list, [&](const Node* node) -> const Node* {
        return node->outer < 0 ? nullptr : &nodes[static_cast<size_t>(node->outer)];
    });
    std::vector<int32_t> answer;
    for (const Node* node : list) answer.push_back(depths.at(node));
    return answer;
}

// A process record of n groups, group i (identifier i + 1) inside group
// i + 2, the last in none; listed innermost first or outermost first.
std::unique_ptr<StorageSeq> NestedGroups(int n, bool outermostFirst) {
    auto record = std::make_unique<StorageSeq>();
    record->SetId(WfBusProcess::kRecordId);
    for (int k = 0; k < n; ++k) {
        const int i = outermostFirst ? n - 1 - k : k;
        WfGroup group(("Group " + std::to_string(i)).c_str());
        group.SetId(static_cast<uint16_t>(i + 1));
        group.SetGroupId(static_cast<uint16_t>(i + 1 < n ? i + 2 : 0));
        StorageSeq* nested = record->NewSequence();
        group.Store(nested);
        record->PutSeq(nested, nested->GetId());
    }
    std::string bytes;
    EXPECT_GT(record->WriteBytes(bytes), 0);
    auto read = std::make_unique<StorageSeq>();
    EXPECT_GT(read->ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0,
                              false),
              0);
    return read;
}

}  // namespace

TEST(GroupDepths, ChainsRingsAndGroupsInThemselves) {
    struct Case {
        const char* what;
        std::vector<int> outer;
        std::vector<int32_t> depths;
    };
    const Case cases[] = {
        {"one alone", {-1}, {0}},
        {"a chain, inner first", {1, 2, 3, -1}, {3, 2, 1, 0}},
        {"a chain, outer first", {-1, 0, 1, 2}, {0, 1, 2, 3}},
        {"a group in itself", {0}, {0}},
        {"a ring of three", {1, 2, 0}, {2, 2, 2}},
        {"a chain into a ring", {1, 2, 3, 1}, {3, 2, 2, 2}},
        {"two into one", {2, 2, -1}, {1, 1, 0}},
        {"a chain met halfway", {-1, 0, 1, 0, 3}, {0, 1, 2, 1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(DepthsOf(c.outer), c.depths) << c.what;
}

// Reading groups orders them outermost last, deepest first, whichever way
// the file lists them.
TEST(GroupDepths, ReadGroupsComeDeepestFirst) {
    for (bool outermostFirst : {false, true}) {
        auto record = NestedGroups(40, outermostFirst);
        WfBusProcess process;
        VOrdCollect read;
        process.LoadComponents(read, record.get());
        ASSERT_EQ(read.GetCount(), 40);
        for (int32_t i = 0; i < read.GetCount(); ++i)
            EXPECT_EQ(static_cast<WfComponent*>(read.At(i))->GetId(), i + 1) << outermostFirst;
        for (int32_t i = 0; i < read.GetCount(); ++i) delete read.At(i);
    }
}

// Opening a map of N groups each inside the next: the time at 2N is about
// twice the time at N.
TEST(GroupDepths, OpeningNestedGroupsTakesTimeInProportionToThem) {
    std::map<int, std::unique_ptr<StorageSeq>> records;
    auto timed = [&](int n) {
        auto& record = records[n];
        if (!record) record = NestedGroups(n, false);
        WfBusProcess process;
        const double seconds = growth::Seconds([&] { process.Load(record.get()); });
        EXPECT_EQ(process.GetComponentCount(), n);
        return seconds;
    };
    EXPECT_LT(growth::DoublingRatio(timed, 100, 60000), growth::kLinear);
}
