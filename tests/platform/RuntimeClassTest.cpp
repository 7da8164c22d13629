#include <gtest/gtest.h>

#include <memory>

#include "platform/RuntimeClass.h"

namespace {

// A small hierarchy in the form the object layer uses.
struct Root {
    virtual ~Root() = default;
    static const pf::RuntimeClass& ClassRecord() {
        static const pf::RuntimeClass record("PfTestRoot", nullptr);
        return record;
    }
    virtual const pf::RuntimeClass* GetRuntimeClass() const { return &ClassRecord(); }
};
struct Shape : Root {
    static const pf::RuntimeClass& ClassRecord() {
        static const pf::RuntimeClass record("PfTestShape", &Root::ClassRecord());
        return record;
    }
    const pf::RuntimeClass* GetRuntimeClass() const override { return &ClassRecord(); }
};
struct Circle : Shape {
    static const pf::RuntimeClass& ClassRecord() {
        static const pf::RuntimeClass record("PfTestCircle", &Shape::ClassRecord());
        return record;
    }
    const pf::RuntimeClass* GetRuntimeClass() const override { return &ClassRecord(); }
    int radius = 7;
};
struct Other {
    static const pf::RuntimeClass& ClassRecord() {
        static const pf::RuntimeClass record("PfTestOther", nullptr);
        return record;
    }
};

}  // namespace

PF_REGISTER_CREATABLE(Circle, Root)

namespace {

TEST(RuntimeClass, BaseChainAndIsDerivedFrom) {
    Circle c;
    const pf::RuntimeClass* r = c.GetRuntimeClass();
    EXPECT_STREQ(r->ClassName(), "PfTestCircle");
    EXPECT_STREQ(r->BaseClass()->ClassName(), "PfTestShape");
    EXPECT_EQ(r->BaseClass()->BaseClass()->BaseClass(), nullptr);
    EXPECT_TRUE(r->IsDerivedFrom(&Circle::ClassRecord()));
    EXPECT_TRUE(r->IsDerivedFrom(&Root::ClassRecord()));
    EXPECT_FALSE(Shape::ClassRecord().IsDerivedFrom(&Circle::ClassRecord()));
    EXPECT_FALSE(r->IsDerivedFrom(&Other::ClassRecord()));
    EXPECT_FALSE(r->IsDerivedFrom(nullptr));
}

TEST(RuntimeClass, CreationByClassName) {
    // Registered at start-up, so found before anything touched the record.
    std::unique_ptr<Root> made(pf::CreateObject<Root>("PfTestCircle"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), &Circle::ClassRecord());
    EXPECT_EQ(dynamic_cast<Circle*>(made.get())->radius, 7);
    EXPECT_TRUE(Circle::ClassRecord().IsCreatable());

    EXPECT_EQ(pf::CreateObject<Root>("PfTestShape"), nullptr);   // known, not creatable
    EXPECT_EQ(pf::CreateObject<Root>("pftestcircle"), nullptr);  // case counts
    EXPECT_EQ(pf::CreateObject<Root>("NoSuchClass"), nullptr);
    EXPECT_EQ(pf::CreateObject<Shape>("PfTestCircle"), nullptr);  // registered through Root
    // A class cannot be registered through a root it does not derive from.
    EXPECT_FALSE(pf::RuntimeClass::RegisterCreatable(&Circle::ClassRecord(), &Other::ClassRecord(),
                                                     []() -> void* { return nullptr; }));
    EXPECT_EQ(pf::RuntimeClass::FromName("PfTestShape"), &Shape::ClassRecord());
}

}  // namespace
