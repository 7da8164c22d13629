#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/CastByType.h"

namespace {

struct Base {
    virtual ~Base() = default;
    int base = 0;
};
struct Other {
    virtual ~Other() = default;
    int other = 0;
};
struct Wanted : Base {
    int wanted = 0;
};
struct Deeper : Wanted {};
struct Sibling : Base {};
// Wanted behind another base: the pointer moves when cast.
struct Second : Other, Wanted {};
// Two Base parts, one of them inside the Wanted: cast from the other one,
// dynamic_cast crosses over to the Wanted, static_cast would not.
struct Crossed : Sibling, Wanted {};

}  // namespace

// The remembered answers are dynamic_cast's for every object, whatever the
// order the types come in: a type met again, a type that is not a Wanted,
// a Wanted behind another base, and one reached only across bases.
TEST(CastByType, AnswersAsDynamicCastForEveryObjectInAnyOrder) {
    std::vector<std::unique_ptr<Base>> owned;
    std::vector<Base*> objects;
    auto crossed = std::make_unique<Crossed>();
    auto second = std::make_unique<Second>();
    for (int round = 0; round < 3; ++round) {
        owned.push_back(std::make_unique<Wanted>());
        owned.push_back(std::make_unique<Sibling>());
        owned.push_back(std::make_unique<Deeper>());
        owned.push_back(std::make_unique<Base>());
        for (auto& object : owned) objects.push_back(object.get());
        objects.push_back(static_cast<Wanted*>(second.get()));
        objects.push_back(static_cast<Sibling*>(crossed.get()));  // the Base outside the Wanted
        objects.push_back(static_cast<Wanted*>(crossed.get()));
        objects.push_back(nullptr);
    }
    CastByType<Wanted, Base> cast;
    for (int pass = 0; pass < 2; ++pass)
        for (Base* object : objects) {
            SCOPED_TRACE(object != nullptr ? typeid(*object).name() : "null");
            EXPECT_EQ(cast(object), dynamic_cast<Wanted*>(object));
        }
}
