/*
 * Checks run-time class records on a small hierarchy: each record names its class and links to its
 * base, and creation by name builds an object through the root it was registered with. The macros
 * put the records in place and register the circle; the tests then walk the chain and ask for
 * objects by name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/RuntimeClass.h"

namespace {

// A small hierarchy in the form the object layer uses.
struct PfTestRoot {
    // Virtual because a created circle is held and deleted through a pointer to this root.
    virtual ~PfTestRoot() = default;
    static const pf::RuntimeClass& ClassRecord();
    virtual const pf::RuntimeClass* GetRuntimeClass() const;
};
struct PfTestShape : PfTestRoot {
    PF_DECLARE_CLASS_RECORD(PfTestShape)
};
struct PfTestCircle : PfTestShape {
    PF_DECLARE_CLASS_RECORD(PfTestCircle)
public:
    // The value shows that a created object really went through its constructor.
    int radius = 7;
};
// A record with no base, outside the hierarchy, for the cases where the relation must fail.
struct Other {
    static const pf::RuntimeClass& ClassRecord() {
        static const pf::RuntimeClass record("PfTestOther", nullptr);
        return record;
    }
};

PF_IMPLEMENT_ROOT_CLASS_RECORD(PfTestRoot)
PF_IMPLEMENT_CLASS_RECORD(PfTestShape, PfTestRoot)
PF_IMPLEMENT_CLASS_RECORD(PfTestCircle, PfTestShape)

}  // namespace

// Makes the circle creatable under the root. The shape has a record but no such line, which is
// what the creation test relies on.
PF_REGISTER_CREATABLE(PfTestCircle, PfTestRoot)

namespace {

TEST(RuntimeClass, BaseChainAndIsDerivedFrom) {
    PfTestCircle c;
    const pf::RuntimeClass* r = c.GetRuntimeClass();
    EXPECT_STREQ(r->ClassName(), "PfTestCircle");
    EXPECT_STREQ(r->BaseClass()->ClassName(), "PfTestShape");
    // From circle to shape to root takes two steps; the root's own base is null and ends the
    // chain.
    EXPECT_EQ(r->BaseClass()->BaseClass()->BaseClass(), nullptr);
    // A class counts as derived from itself, and the relation runs only upwards: the shape is not
    // derived from the circle.
    EXPECT_TRUE(r->IsDerivedFrom(&PfTestCircle::ClassRecord()));
    EXPECT_TRUE(r->IsDerivedFrom(&PfTestRoot::ClassRecord()));
    EXPECT_FALSE(PfTestShape::ClassRecord().IsDerivedFrom(&PfTestCircle::ClassRecord()));
    EXPECT_FALSE(r->IsDerivedFrom(&Other::ClassRecord()));
    EXPECT_FALSE(r->IsDerivedFrom(nullptr));
}

TEST(RuntimeClass, CreationByClassName) {
    // Registered at start-up, so found before anything touched the record.
    std::unique_ptr<PfTestRoot> made(pf::CreateObject<PfTestRoot>("PfTestCircle"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), &PfTestCircle::ClassRecord());
    EXPECT_EQ(dynamic_cast<PfTestCircle*>(made.get())->radius, 7);
    EXPECT_TRUE(PfTestCircle::ClassRecord().IsCreatable());

    EXPECT_EQ(pf::CreateObject<PfTestRoot>("PfTestShape"), nullptr);   // known, not creatable
    EXPECT_EQ(pf::CreateObject<PfTestRoot>("pftestcircle"), nullptr);  // case counts
    EXPECT_EQ(pf::CreateObject<PfTestRoot>("NoSuchClass"), nullptr);
    // The circle is a shape, but creation asks for the very root used at registration, not for any
    // base in between.
    EXPECT_EQ(pf::CreateObject<PfTestShape>("PfTestCircle"),
              nullptr);  // registered through PfTestRoot
    // A class cannot be registered through a root it does not derive from.
    EXPECT_FALSE(pf::RuntimeClass::RegisterCreatable(
        &PfTestCircle::ClassRecord(), &Other::ClassRecord(), []() -> void* { return nullptr; }));
    // Looking up a record by name needs no creator, so the shape is found here although it can't
    // be created.
    EXPECT_EQ(pf::RuntimeClass::FromName("PfTestShape"), &PfTestShape::ClassRecord());
}

}  // namespace
