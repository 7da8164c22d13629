// The document's shape registry: one shape per model object, removal
// without deletion (the order of registration kept), look-up by component identifier, and the
// deletion of every shape once when the registry goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ViewDoubles.h"

using namespace viewtest;

namespace {

// A shape that notes, when it is deleted, whether the registry still
// listed it.
class Goodbye : public LoggingShape {
public:
    Goodbye(WfComponent* model, MapShapeRegistry* registry, int* deleted, int* stillListed)
        : LoggingShape(nullptr, model, "g", pf::Rect{0, 0, 10, 10}, nullptr),
          m_reg(registry),
          m_deleted(deleted),
          m_stillListed(stillListed) {
        m_registry = registry;
    }
    ~Goodbye() override {
        ++*m_deleted;
        for (MapShape* s : m_reg->GetShapes())
            if (s == this) ++*m_stillListed;
        if (m_reg->Find(GetModel()) == this) ++*m_stillListed;
    }

private:
    MapShapeRegistry* m_reg;
    int* m_deleted;
    int* m_stillListed;
};

TEST(ShapeRegistry, TheFirstShapeOfAModelObjectStays) {
    WfBusProcess process(nullptr, "P", nullptr);
    auto* text = new WfFreeText("a", WfComponent::kFreeText);
    process.AddNewComponent(text);
    MapShapeRegistry registry(&process);
    auto* first = new LoggingShape(nullptr, text, "1", pf::Rect{0, 0, 5, 5}, nullptr);
    LoggingShape second(nullptr, text, "2", pf::Rect{0, 0, 5, 5}, nullptr);
    EXPECT_EQ(registry.Add(first), 1);
    EXPECT_EQ(registry.Add(&second), 0);
    EXPECT_EQ(registry.Find(text), first);
    EXPECT_EQ(registry.GetCount(), 1);
    EXPECT_EQ(registry.FindById(text->GetId()), first);
}

TEST(ShapeRegistry, RemovingTakesOutWithoutDeletingAndAStrangerChangesNothing) {
    WfBusProcess process(nullptr, "P", nullptr);
    auto* a = new WfFreeText("a", WfComponent::kFreeText);
    auto* b = new WfFreeText("b", WfComponent::kFreeText);
    process.AddNewComponent(a);
    process.AddNewComponent(b);
    MapShapeRegistry registry(&process);
    auto* kept = new LoggingShape(nullptr, a, "a", pf::Rect{0, 0, 5, 5}, nullptr);
    LoggingShape stranger(nullptr, b, "b", pf::Rect{0, 0, 5, 5}, nullptr);
    LoggingShape taken(nullptr, b, "t", pf::Rect{0, 0, 5, 5}, nullptr);
    registry.Add(kept);
    registry.Remove(&stranger);
    EXPECT_EQ(registry.GetCount(), 1);
    EXPECT_EQ(registry.Find(a), kept);
    registry.Add(&taken);
    registry.Remove(&taken);
    EXPECT_EQ(registry.GetCount(), 1);
    EXPECT_EQ(registry.Find(b), nullptr);
}

TEST(ShapeRegistry, ShapesTakenOutAndAddedAgainKeepTheOrderOfRegistration) {
    WfBusProcess process(nullptr, "P", nullptr);
    std::vector<std::unique_ptr<LoggingShape>> shapes;
    MapShapeRegistry registry(&process);
    for (int i = 0; i < 6; ++i) {
        auto* text = new WfFreeText("t", WfComponent::kFreeText);
        process.AddNewComponent(text);
        shapes.push_back(std::make_unique<LoggingShape>(nullptr, text, std::to_string(i),
                                                        pf::Rect{0, 0, 5, 5}, nullptr));
        registry.Add(shapes.back().get());
    }
    auto names = [&] {
        std::string listed;
        for (MapShape* s : registry.GetShapes()) listed += static_cast<LoggingShape*>(s)->Name();
        return listed;
    };
    // Taken out one by one, some twice, then asked for between removals.
    registry.Remove(shapes[4].get());
    registry.Remove(shapes[1].get());
    registry.Remove(shapes[4].get());
    EXPECT_EQ(registry.GetCount(), 4);
    EXPECT_EQ(names(), "0235");
    registry.Remove(shapes[0].get());
    registry.Add(shapes[4].get());  // back at the end, as a new shape
    registry.Remove(shapes[5].get());
    EXPECT_EQ(registry.GetCount(), 3);
    EXPECT_EQ(names(), "234");
    EXPECT_EQ(registry.Find(shapes[4]->GetModel()), shapes[4].get());
    EXPECT_EQ(registry.Find(shapes[5]->GetModel()), nullptr);
    // What is still listed is the registry's to delete.
    for (int i : {2, 3, 4}) {
        registry.Remove(shapes[static_cast<size_t>(i)].get());
    }
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_TRUE(registry.GetShapes().empty());
}

TEST(ShapeRegistry, FindByIdOfNoComponentOrOfOneWithoutAShapeIsNull) {
    WfBusProcess process(nullptr, "P", nullptr);
    auto* a = new WfFreeText("a", WfComponent::kFreeText);
    process.AddNewComponent(a);
    MapShapeRegistry registry(&process);
    EXPECT_EQ(registry.FindById(a->GetId()), nullptr);
    EXPECT_EQ(registry.FindById(60000), nullptr);
    MapShapeRegistry noProcess(nullptr);
    EXPECT_EQ(noProcess.FindById(a->GetId()), nullptr);
}

TEST(ShapeRegistry, DeletingItDeletesEveryShapeOnceAndNoneFindsItselfListed) {
    WfBusProcess process(nullptr, "P", nullptr);
    int deleted = 0, stillListed = 0;
    {
        MapShapeRegistry registry(&process);
        for (int i = 0; i < 3; ++i) {
            auto* text = new WfFreeText("t", WfComponent::kFreeText);
            process.AddNewComponent(text);
            registry.Add(new Goodbye(text, &registry, &deleted, &stillListed));
        }
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(stillListed, 0);
}

}  // namespace

TEST(ShapeRegistry, ShapesOfTwoRegistriesLeaveEachOnItsOwnInTheOrderOfRegistration) {
    // A shape keeps its place in one registry; another listing it keeps
    // the shape's place itself. Either may take it out, close up its holes
    // or take it back, and each lists and finds exactly what it holds.
    WfBusProcess process(nullptr, "P", nullptr);
    std::vector<std::unique_ptr<LoggingShape>> shapes;
    for (int i = 0; i < 8; ++i) {
        auto* text = new WfFreeText("t", WfComponent::kFreeText);
        process.AddNewComponent(text);
        shapes.push_back(std::make_unique<LoggingShape>(nullptr, text, std::to_string(i),
                                                        pf::Rect{0, 0, 5, 5}, nullptr));
    }
    MapShapeRegistry first(&process), second(&process);
    std::vector<MapShape*> inFirst, inSecond;
    auto add = [&](MapShapeRegistry& registry, std::vector<MapShape*>& list, int i) {
        ASSERT_EQ(registry.Add(shapes[i].get()), 1);
        list.push_back(shapes[i].get());
    };
    auto remove = [&](MapShapeRegistry& registry, std::vector<MapShape*>& list, int i) {
        registry.Remove(shapes[i].get());
        list.erase(std::remove(list.begin(), list.end(), shapes[i].get()), list.end());
    };
    auto check = [&](const char* when) {
        EXPECT_EQ(first.GetShapes(), inFirst) << when;
        EXPECT_EQ(second.GetShapes(), inSecond) << when;
        for (const auto& shape : shapes) {
            const bool one = std::count(inFirst.begin(), inFirst.end(), shape.get()) > 0;
            const bool two = std::count(inSecond.begin(), inSecond.end(), shape.get()) > 0;
            EXPECT_EQ(first.Find(shape->GetModel()), one ? shape.get() : nullptr) << when;
            EXPECT_EQ(second.Find(shape->GetModel()), two ? shape.get() : nullptr) << when;
        }
    };
    for (int i = 0; i < 8; ++i) add(first, inFirst, i);
    for (int i : {7, 2, 5, 0, 1}) add(second, inSecond, i);
    check("both filled");
    for (int i : {2, 7}) remove(first, inFirst, i);
    remove(second, inSecond, 5);
    check("a few taken out");
    // More holes than shapes in the second: it closes up when asked.
    for (int i : {0, 1}) remove(second, inSecond, i);
    check("the second closed up");
    add(second, inSecond, 6);
    add(first, inFirst, 2);
    for (int i : {3, 4, 5, 6}) remove(first, inFirst, i);
    check("the first closed up");
    add(first, inFirst, 7);
    add(second, inSecond, 3);
    check("added again");
    for (int i = 0; i < 8; ++i) {
        remove(first, inFirst, i);
        remove(second, inSecond, i);
    }
    check("all taken out");
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_EQ(second.GetCount(), 0);
}

TEST(ShapeRegistry, ManyShapesTakenOutNearAndFarAndAddedAgainListAndFindAsTheyCame) {
    // Removals next to the last one (from the end, as a deleted selection
    // goes) and anywhere, shapes added again, the list asked for between:
    // the list stays in the order of registration and each model finds its
    // shape, before and after the registry finds the places of all.
    for (const unsigned seed : {1u, 2u, 3u}) {
        WfBusProcess process(nullptr, "P", nullptr);
        std::vector<std::unique_ptr<LoggingShape>> shapes;
        std::vector<bool> listed;
        std::vector<LoggingShape*> expected;
        MapShapeRegistry registry(&process);
        for (int i = 0; i < 300; ++i) {
            auto* text = new WfFreeText("t", WfComponent::kFreeText);
            process.AddNewComponent(text);
            shapes.push_back(std::make_unique<LoggingShape>(nullptr, text, std::to_string(i),
                                                            pf::Rect{0, 0, 5, 5}, nullptr));
            registry.Add(shapes.back().get());
            listed.push_back(true);
            expected.push_back(shapes.back().get());
        }
        std::mt19937 random(seed);
        size_t last = shapes.size();
        for (int step = 0; step < 3000; ++step) {
            // The first seed only ever goes just below the last one taken
            // out (or adds one back), the others also far, and the last
            // also asks to take out shapes never registered.
            const unsigned kind = seed == 1 ? random() % 6 : random() % (seed == 2 ? 9 : 10);
            size_t i = random() % shapes.size();
            if (kind < 6 && last > 0) i = (last - 1 - random() % 3) % shapes.size();
            if (listed[i] && kind != 9) {
                registry.Remove(shapes[i].get());
                listed[i] = false;
                expected.erase(std::find(expected.begin(), expected.end(), shapes[i].get()));
                last = i;
            } else if (!listed[i]) {
                ASSERT_EQ(registry.Add(shapes[i].get()), 1) << "seed " << seed << ", step " << step;
                listed[i] = true;
                expected.push_back(shapes[i].get());
            } else {
                // A shape not registered changes nothing.
                LoggingShape stranger(nullptr, shapes[i]->GetModel(), "s", pf::Rect{0, 0, 5, 5},
                                      nullptr);
                registry.Remove(&stranger);
            }
            ASSERT_EQ(registry.GetCount(), static_cast<int32_t>(expected.size()));
            if (step % 50 == 0) {
                const std::vector<MapShape*>& now = registry.GetShapes();
                ASSERT_EQ(now.size(), expected.size()) << "seed " << seed << ", step " << step;
                for (size_t k = 0; k < now.size(); ++k)
                    ASSERT_EQ(now[k], expected[k]) << "seed " << seed << ", step " << step;
            }
            if (step % 97 == 0) {
                for (size_t k = 0; k < shapes.size(); ++k)
                    ASSERT_EQ(registry.Find(shapes[k]->GetModel()),
                              listed[k] ? shapes[k].get() : nullptr)
                        << "seed " << seed << ", step " << step;
            }
        }
        for (LoggingShape* shape : expected) registry.Remove(shape);
        EXPECT_EQ(registry.GetCount(), 0);
    }
}
