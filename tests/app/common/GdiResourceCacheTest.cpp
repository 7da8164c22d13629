// The shared drawing-resource cache: sharing by key, counting by use, keys
// that never collide, and everything freed with the cache.
#include <gtest/gtest.h>

#include <string>

#include "app/common/GdiResourceCache.h"

namespace {

// A cached object that counts its own destruction in the test's counter.
class Counted : public VObject {
public:
    explicit Counted(int& deleted) : m_deleted(deleted) {}
    ~Counted() override { ++m_deleted; }

private:
    int& m_deleted;
};

TEST(GdiResourceCache, TwoUsersShareOneObjectDeletedWithTheLastRelease) {
    int deleted = 0;
    GdiResourceCache cache;
    // The first user finds nothing, builds and adds; both count themselves.
    ASSERT_EQ(cache.Find(3, nullptr, 32, 32), nullptr);
    auto* object = new Counted(deleted);
    EXPECT_EQ(cache.Add(3, nullptr, 32, 32, object), object);
    EXPECT_TRUE(cache.AddRef(object));
    VObject* second = cache.Find(3, nullptr, 32, 32);
    EXPECT_EQ(second, object);
    EXPECT_TRUE(cache.AddRef(second));
    EXPECT_EQ(cache.GetUseCount(object), 2);

    EXPECT_TRUE(cache.Release(object));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(cache.Find(3, nullptr, 32, 32), object);
    EXPECT_TRUE(cache.Release(second));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(cache.Find(3, nullptr, 32, 32), nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST(GdiResourceCache, AnUncountedObjectStaysUntilRemovedOrTheCacheGoes) {
    int deleted = 0;
    {
        GdiResourceCache cache;
        auto* kept = new Counted(deleted);
        auto* removed = new Counted(deleted);
        cache.Add(0, "icon.bmp", 16, 16, kept);
        cache.Add(0, "other.bmp", 16, 16, removed);
        auto* counted = new Counted(deleted);
        cache.Add(1, nullptr, 8, 8, counted);
        cache.AddRef(counted);
        cache.AddRef(counted);
        EXPECT_TRUE(cache.Remove(removed));
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(cache.Find(0, "icon.bmp", 16, 16), kept);
    }
    // The counted one goes with the cache whatever its count.
    EXPECT_EQ(deleted, 3);
}

TEST(GdiResourceCache, ASecondObjectUnderAKeyTakesItOverAndTheFirstStaysByAddress) {
    int deleted = 0;
    GdiResourceCache cache;
    auto* first = new Counted(deleted);
    auto* second = new Counted(deleted);
    cache.Add(2, nullptr, 10, 10, first);
    cache.AddRef(first);
    cache.Add(2, nullptr, 10, 10, second);
    cache.AddRef(second);
    EXPECT_EQ(cache.Find(2, nullptr, 10, 10), second);
    EXPECT_TRUE(cache.AddRef(first));
    EXPECT_TRUE(cache.Release(first));
    EXPECT_TRUE(cache.Release(first));
    EXPECT_EQ(deleted, 1);
    // The first one's going leaves the key with the second.
    EXPECT_EQ(cache.Find(2, nullptr, 10, 10), second);
}

TEST(GdiResourceCache, AnObjectAlreadyCachedIsNotAddedAgain) {
    int deleted = 0;
    GdiResourceCache cache;
    auto* object = new Counted(deleted);
    cache.Add(4, nullptr, 1, 1, object);
    EXPECT_EQ(cache.Add(5, nullptr, 1, 1, object), nullptr);
    EXPECT_EQ(cache.Find(5, nullptr, 1, 1), nullptr);
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.Add(5, nullptr, 1, 1, nullptr), nullptr);
}

TEST(GdiResourceCache, ObjectsNotCachedAreRefusedAndNothingChanges) {
    int deleted = 0;
    GdiResourceCache cache;
    Counted stranger(deleted);
    EXPECT_FALSE(cache.AddRef(&stranger));
    EXPECT_FALSE(cache.Release(&stranger));
    EXPECT_FALSE(cache.Remove(&stranger));
    EXPECT_EQ(cache.GetUseCount(&stranger), -1);
    EXPECT_EQ(deleted, 0);
}

// Requests that the keys must keep apart: written together without a mark
// between the parts, each pair would read alike and share one bitmap.
TEST(GdiResourceCache, DifferentRequestsNeverShareAKey) {
    struct Request {
        int16_t number;
        const char* name;
        int16_t a, b;
    };
    struct Pair {
        const char* why;
        Request x, y;
    };
    const Pair pairs[] = {
        {"icon 1 at 23 by 4, icon 12 at 3 by 4", {1, nullptr, 23, 4}, {12, nullptr, 3, 4}},
        {"file a1 at 2 by 3, file a at 12 by 3", {0, "a1", 2, 3}, {0, "a", 12, 3}},
        {"icon 5 and a file named 5", {5, nullptr, 2, 3}, {0, "5", 2, 3}},
        {"negative sizes", {1, nullptr, -1, 2}, {1, nullptr, 1, -2}},
    };
    for (const Pair& p : pairs) {
        EXPECT_NE(GdiResourceCache::MakeKey(p.x.number, p.x.name, p.x.a, p.x.b),
                  GdiResourceCache::MakeKey(p.y.number, p.y.name, p.y.a, p.y.b))
            << p.why;
        int deleted = 0;
        GdiResourceCache cache;
        auto* object = new Counted(deleted);
        cache.Add(p.x.number, p.x.name, p.x.a, p.x.b, object);
        EXPECT_EQ(cache.Find(p.y.number, p.y.name, p.y.a, p.y.b), nullptr) << p.why;
    }
}

}  // namespace
