#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "MODEL/BusProcessInterface.h"
#include "MODEL/WfBusProcess.h"

namespace {

TEST(BusProcessInterface, AnswersItsOwnIdAndIUnknownAndCountsReferences) {
    WfBusProcess process;
    IBusProcess* object = NewBusProcessInterface(&process);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->AddRef(), 1u);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(&iid::kBusProcess, &out), kSOk);
    EXPECT_EQ(out, object);
    EXPECT_EQ(object->QueryInterface(&iid::kUnknown, &out), kSOk);
    EXPECT_EQ(out, object);
    // Two references more from the questions.
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    const InterfaceId other{
        0xCBE96886, 0x65F8, 0x11CF, {0x83, 0x4C, 0x00, 0x20, 0xAF, 0xF4, 0x91, 0x91}};
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(&other, &out), kENoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->QueryInterface(nullptr, &out), kENoInterface);
    EXPECT_EQ(object->Release(), 0u);  // gone now
    EXPECT_EQ(NewBusProcessInterface(nullptr), nullptr);
}

TEST(BusProcessInterface, GetNameCutsToTheBufferAndTerminates) {
    WfBusProcess process;
    process.SetName("Orders");
    IBusProcess* object = NewBusProcessInterface(&process);
    object->AddRef();
    struct Row {
        int size;
        const char* expected;
    };
    for (const Row& row : {Row{64, "Orders"}, Row{7, "Orders"}, Row{4, "Ord"}, Row{1, ""}}) {
        char buffer[64];
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(object->GetName(buffer, row.size), kSOk) << row.size;
        EXPECT_STREQ(buffer, row.expected) << row.size;
    }
    char none[1] = {'x'};
    EXPECT_EQ(object->GetName(none, 0), kSFalse);
    EXPECT_EQ(none[0], 'x');
    object->Release();
}

}  // namespace
