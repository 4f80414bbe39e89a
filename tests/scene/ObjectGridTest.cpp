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

TEST(ObjectGrid, SizesAreClampedToTheLimits) {
    ObjectGrid grid(0, 100000, 0, 0, -5, 10);
    EXPECT_EQ(grid.columns(), 1);
    EXPECT_EQ(grid.rows(), ObjectGrid::kMaxCells);
    EXPECT_GT(grid.width(), 0);
}

TEST(GridCell, RemovingTheMiddleRelinksTheOthers) {
    GridCell cell;
    auto a = objectAt(0, 0, 1), b = objectAt(0, 0, 1), c = objectAt(0, 0, 1);
    cell.push(a.get());
    cell.push(b.get());
    cell.push(c.get());
    cell.remove(b.get());
    ObjectListNode* head = cell.first();
    ASSERT_EQ(listOf(head), (std::vector<SceneObject*>{c.get(), a.get()}));
    EXPECT_EQ(head->next->previous, head);
    cell.remove(b.get());
    cell.remove(c.get());
    EXPECT_EQ(cell.first()->object, a.get());
    EXPECT_EQ(cell.first()->previous, nullptr);
}

TEST(GridCell, LongListsAreDeletedWithoutRecursion) {
    SceneObject o;
    GridCell cell;
    for (int i = 0; i < 200000; ++i) cell.push(&o);
    cell.clear();
    EXPECT_EQ(cell.first(), nullptr);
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
