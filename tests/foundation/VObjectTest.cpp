/*
 * Checks what every object gets from the root class: identity comparison, deletion through Free,
 * the class-name walk and calls through operation pointers. Two probe classes, one derived from
 * the other, give the walk a chain of three names up to VObject. The probe also keeps a call count
 * and a running sum, which later checks read to see which operation ran on which object.
 */
#include <gtest/gtest.h>

#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VPathString.h"
#include "foundation/VString.h"

namespace {

// A small hierarchy for the class-name walk and for Perform.
class VShapeProbe : public VObject {
    QUARVIN_DECLARE_CLASS(VShapeProbe)

public:
    Arg Count() { return ++m_calls; }
    Arg Add(Arg a) { return m_sum += a; }
    Arg Mix(Arg a, Arg b, Arg c) { return m_sum = a * 100 + b * 10 + c; }
    Arg m_calls = 0;
    Arg m_sum = 0;
};
QUARVIN_IMPLEMENT_CLASS(VShapeProbe, VObject)

class VShapeProbeRound : public VShapeProbe {
    QUARVIN_DECLARE_CLASS(VShapeProbeRound)
};
QUARVIN_IMPLEMENT_CLASS(VShapeProbeRound, VShapeProbe)

TEST(VObject, IdentityIsEqualityAtTheRoot) {
    VObject a, b;
    EXPECT_TRUE(a.IsEqual(&a));
    EXPECT_EQ(a.Compare(&a), 0);
    EXPECT_FALSE(a.IsEqual(&b));
    // Two different objects give 1 in both directions, so the root Compare tells only same from
    // different and cannot order a list.
    EXPECT_EQ(a.Compare(&b), 1);
    EXPECT_EQ(b.Compare(&a), 1);
    EXPECT_FALSE(a.IsEqual(nullptr));
}

TEST(VObject, FreeDeletesAndToleratesNoObject) {
    EXPECT_EQ(VObject::Free(nullptr), 1);
    VObject* s = new VString("gone");
    EXPECT_EQ(s->Free(), 1);  // the sanitizer build reports a leak or a bad delete
}

TEST(VObject, IsKindOfNameWalksTheBases) {
    VShapeProbeRound round;
    // A longer name ending in Cls is matched by the part before the suffix, as a prefix of the
    // class's name or a base's: VObjCls leaves VObj, which begins VObject, while VStringCls leaves
    // VString, which begins none of the three.
    struct Case {
        const char* name;
        bool expected;
    } cases[] = {
        {"VShapeProbeRound", true},
        {"VShapeProbe", true},  // a base, by its whole name
        {"VObject", true},
        {"VShapeProbeRoun", false},  // a prefix without the suffix is no match
        {"vshapeprobe", false},      // case counts
        {"VShapeCls", true},         // prefix of the class and of its base
        {"VShapeProbeRoundCls", true},
        {"VObjCls", true},
        {"VStringCls", false},
        {"Cls", false},  // three characters: compared whole
        {"VShapeProbeRoundXCls", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(round.IsKindOfName(c.name), c.expected) << c.name;
    EXPECT_FALSE(round.IsKindOfName(nullptr));

    VPathString path("a");
    EXPECT_TRUE(path.IsKindOfName("VString"));
    EXPECT_TRUE(path.IsKindOfName("VPathCls"));
    EXPECT_FALSE(VString("a").IsKindOfName("VPathString"));
    EXPECT_TRUE(path.IsKindOf(QUARVIN_CLASS(VString)));
    EXPECT_FALSE(VString().IsKindOf(QUARVIN_CLASS(VPathString)));
    EXPECT_EQ(path.GetClass(), path.GetRuntimeClass());
}

TEST(VObject, PerformAndForEachCallTheDerivedOperation) {
    VShapeProbe a, b;
    EXPECT_EQ(a.Perform(VObject::Operation(&VShapeProbe::Count)), 1);
    EXPECT_EQ(a.Perform(VObject::Operation(&VShapeProbe::Add), 5), 5);
    EXPECT_EQ(a.Perform(VObject::Operation(&VShapeProbe::Mix), 1, 2, 3), 123);
    // An empty operation calls nothing and answers 0.
    EXPECT_EQ(a.Perform(VObject::Operation0{}), 0);

    VOrdCollect list;
    list.Add(&a);
    list.Add(nullptr);  // skipped, not called
    list.Add(&b);
    list.ForEach(VObject::Operation(&VShapeProbe::Add), 7);
    // Mix left the sum at 123 and ForEach added 7, which gives 130.
    EXPECT_EQ(a.m_sum, 130);
    EXPECT_EQ(b.m_sum, 7);
}

}  // namespace
