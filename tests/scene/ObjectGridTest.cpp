// Object grid filing, cell lists and the pair search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "tests/scene/SceneFixtures.h"
#include "world/scene/ObjectGrid.h"

namespace {

std::unique_ptr<SceneObject> objectAt(float x, float z, float radius) {
    auto o = std::make_unique<SceneObject>();
    o->setCentre(Vec3{x, 0, z});
    o->setRadius(radius);
    return o;
}

std::vector<SceneObject*> listOf(const ObjectListNode* head) {
    std::vector<SceneObject*> out;
    for (const ObjectListNode* n = head; n; n = n->next) out.push_back(n->object);
    return out;
}

TEST(ObjectGrid, CircleOffTheGridIsNotFiledAndItsRemovalChangesNothing) {
    ObjectGrid grid(10, 10, 0, 0, 100, 100);
    auto left = objectAt(-20, 50, 5);
    grid.insert(*left);
    EXPECT_EQ(left->gridRange[0], -1);
    grid.remove(*left);
    auto inside = objectAt(55, 55, 1);
    grid.insert(*inside);
    EXPECT_EQ(listOf(grid.cellObjects(5, 5)), std::vector<SceneObject*>{inside.get()});
    // Clamped to the grid: a circle over the corner files into the corner cell.
    auto corner = objectAt(-3, -3, 5);
    grid.insert(*corner);
    EXPECT_EQ(corner->gridRange[0], 0);
    EXPECT_EQ(corner->gridRange[1], 0);
    EXPECT_EQ(listOf(grid.cellObjects(0, 0)), std::vector<SceneObject*>{corner.get()});
    EXPECT_EQ(grid.cellIndexAt(100, 50), -1);
    EXPECT_EQ(grid.cellIndexAt(55, 25), 25);
    auto lost = objectAt(NAN, 5, 1);
    grid.insert(*lost);
    EXPECT_EQ(lost->gridRange[0], -1);
}

TEST(ObjectGrid, TellsWhetherAnObjectWouldBeFiledAsItIsAndCountsItsChanges) {
    ObjectGrid grid(10, 10, 0, 0, 100, 100), other(10, 10, 0, 0, 100, 100);
    EXPECT_NE(grid.identity(), other.identity());
    auto o = objectAt(55, 55, 1);
    EXPECT_FALSE(grid.filedInRange(*o));
    const uint64_t before = grid.changes();
    grid.insert(*o);
    EXPECT_TRUE(grid.filedInRange(*o));
    // Moving within its cell keeps the range; over an edge or off the grid not.
    o->setCentre(Vec3{52, 0, 57});
    EXPECT_TRUE(grid.filedInRange(*o));
    o->setCentre(Vec3{59.5f, 0, 55});
    EXPECT_FALSE(grid.filedInRange(*o));
    o->setCentre(Vec3{-50, 0, 55});
    EXPECT_FALSE(grid.filedInRange(*o));
    o->setCentre(Vec3{NAN, 0, 55});
    EXPECT_FALSE(grid.filedInRange(*o));
    grid.remove(*o);
    EXPECT_EQ(grid.changes(), before + 2);
    EXPECT_EQ(other.changes(), 0u);
}

TEST(ObjectGrid, SizesAreClampedToTheLimits) {
    ObjectGrid grid(0, 100000, 0, 0, -5, 10);
    EXPECT_EQ(grid.columns(), 1);
    EXPECT_EQ(grid.rows(), ObjectGrid::kMaxCells);
    EXPECT_GT(grid.width(), 0);
}

TEST(GridCell, RemovingTheMiddleRelinksTheOthers) {
    ObjectNodePool pool;
    GridCell cell;
    auto a = objectAt(0, 0, 1), b = objectAt(0, 0, 1), c = objectAt(0, 0, 1);
    cell.push(a.get(), pool);
    cell.push(b.get(), pool);
    cell.push(c.get(), pool);
    cell.remove(b.get(), pool);
    ObjectListNode* head = cell.first();
    ASSERT_EQ(listOf(head), (std::vector<SceneObject*>{c.get(), a.get()}));
    EXPECT_EQ(head->next->previous, head);
    cell.remove(b.get(), pool);
    cell.remove(c.get(), pool);
    EXPECT_EQ(cell.first()->object, a.get());
    EXPECT_EQ(cell.first()->previous, nullptr);
}

TEST(GridCell, LongListsAreDeletedWithoutRecursion) {
    SceneObject o;
    ObjectNodePool pool;
    GridCell cell;
    for (int i = 0; i < 200000; ++i) cell.push(&o, pool);
    cell.clear(pool);
    EXPECT_EQ(cell.first(), nullptr);
}

TEST(ObjectGrid, RefilingMovingObjectsReusesTheNodesOnceWarm) {
    ObjectGrid grid(8, 8, 0, 0, 80, 80);
    std::vector<std::unique_ptr<SceneObject>> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(objectAt(5 + static_cast<float>(i), 5 + static_cast<float>(i), 6));
        grid.insert(*objects.back());
    }
    auto refileAll = [&](float shift) {
        for (auto& o : objects) {
            grid.remove(*o);
            o->setCentre(Vec3{std::fmod(o->centre().x + shift, 80.0f), 0, o->centre().z});
            grid.insert(*o);
        }
    };
    refileAll(3);
    const size_t warm = grid.nodeCapacity();
    ASSERT_GT(warm, 0u);
    // Each object covers at most 2 x 2 cells of 10 m with a radius of 6 m.
    for (int step = 0; step < 200; ++step) refileAll(1.7f);
    EXPECT_EQ(grid.nodeCapacity(), warm);
    // The lists still hold exactly the filed objects: each once per cell.
    size_t filed = 0;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c) {
            std::vector<SceneObject*> cell = listOf(grid.cellObjects(c, r));
            EXPECT_EQ(std::set<SceneObject*>(cell.begin(), cell.end()).size(), cell.size());
            filed += cell.size();
        }
    size_t expected = 0;
    for (auto& o : objects) {
        const int* range = o->gridRange;
        expected += static_cast<size_t>((range[1] - range[0] + 1) * (range[3] - range[2] + 1));
    }
    EXPECT_EQ(filed, expected);
}

// Records each pair the grid hands over.
class PairRecorder : public Scene {
public:
    using Scene::Scene;
    void collidePair(SceneObject& a, SceneObject& b) override {
        if (&a != &b) pairs.push_back({std::min(&a, &b), std::max(&a, &b)});
    }
    std::vector<std::pair<SceneObject*, SceneObject*>> pairs;
};

TEST(ObjectGrid, ThreeInOneCellTestEachPairOnce) {
    RenderContext context(nullptr);
    PairRecorder scene(context, LandscapeLoadOptions{});
    ObjectGrid grid(4, 4, 0, 0, 40, 40);
    std::vector<std::unique_ptr<SceneObject>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(objectAt(15 + static_cast<float>(i), 15, 1));
        grid.insert(*objects.back());
    }
    for (auto& o : objects) {
        int c0, r0, c1, r1;
        grid.collideNeighbours(scene, *o, c0, r0, c1, r1);
        grid.clearMarks(c0, r0, c1, r1);
    }
    std::set<std::pair<SceneObject*, SceneObject*>> unique(scene.pairs.begin(), scene.pairs.end());
    EXPECT_EQ(scene.pairs.size(), 3u);
    EXPECT_EQ(unique.size(), 3u);
}

}  // namespace
