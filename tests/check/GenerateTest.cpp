#include <gtest/gtest.h>

#include <cstdio>

#include "tests/check/GenerateFixture.h"

namespace {

TEST(Generate, DumpTwoWorkflows) {
    WalkMap map;
    map.primary->SetShortName("Wf1");
    WfWorkflow* child = map.Workflow("Child", "Wf2");
    map.Link(map.primary, kRequest, child, kInitiate);
    map.Link(child, kSatisfied, map.primary, "ACT_REQ_P_REP_COMP");
    CheckRun run(map.process, *map.primary);
    EXPECT_EQ(Generate(map, run), 0);
    for (int32_t c : map.Codes()) std::printf("error %d\n", c);
    std::printf("%s\n", GeneratedSource(map.process).c_str());
}

}  // namespace

namespace {
TEST(Generate, DumpFull) {
    FullMap map;
    CheckRun run(map.process, *map.primary);
    EXPECT_EQ(Generate(map, run), 0);
    for (int32_t c : map.Codes()) std::printf("error %d\n", c);
    const std::string source = GeneratedSource(map.process);
    std::printf("%s\n", source.c_str());
    std::printf("COMPILE:\n%s\n", CompileGenerated(map.process, source).c_str());
}
}  // namespace
