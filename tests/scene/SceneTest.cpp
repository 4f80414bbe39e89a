// The scene container without a graphics device: object lists, loops that
// lose objects, the mesh cache, start points, thermals, heights and steps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <sstream>
#include <vector>

#include "platform/math/Maths.h"
#include "tests/scene/SceneFixtures.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ContactArrays.h"
#include "world/objects/ThermalObject.h"
#include "world/scene/WaterSurface.h"

namespace {

class SceneTest : public ::testing::Test {
protected:
    RenderContext context{nullptr};
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(context, LandscapeLoadOptions{});
    std::vector<std::unique_ptr<Mesh>> meshes;

    Mesh* keep(std::unique_ptr<Mesh> mesh) {
        meshes.push_back(std::move(mesh));
        return meshes.back().get();
    }
    // A flat terrain square at height h over -100..100.
    void addFlatTerrain(float h) {
        Mesh* mesh = keep(makeTerrainMesh(context, 4, -100, -100, 200, [h](float, float) { return h; }));
        scene->addObject(makeObject(mesh, ObjectType::TER_SQUARE));
    }
};

// Water of a rectangle and level, answering no contacts.
class WaterStub : public SceneObject, public WaterSurface {
public:
    WaterStub(float minX, float minZ, float maxX, float maxZ, float level)
        : minX_(minX), minZ_(minZ), maxX_(maxX), maxZ_(maxZ), level_(level) {
        setType(ObjectType::WATER_REF);
    }
    WaterSurface* waterSurface() override { return this; }
    void rectangle(float& minX, float& minZ, float& maxX, float& maxZ) const override {
        minX = minX_;
        minZ = minZ_;
        maxX = maxX_;
        maxZ = maxZ_;
    }
    float level() const override { return level_; }
    bool bodyContacts(CollisionBody&, ContactArrays&) override { return false; }

private:
    float minX_, minZ_, maxX_, maxZ_, level_;
};

TEST_F(SceneTest, RemovingMovesTheLastObjectIntoTheGap) {
    std::vector<SceneObject*> added;
    for (int i = 0; i < 3; ++i) added.push_back(scene->addObject(std::make_unique<SceneObject>()));
    std::unique_ptr<SceneObject> removed = scene->removeObject(0);
    ASSERT_EQ(removed.get(), added[0]);
    EXPECT_EQ(removed->objectIndex(), -1);
    EXPECT_EQ(scene->objectCount(), 2);
    EXPECT_EQ(scene->object(0), added[2]);
    EXPECT_EQ(added[2]->objectIndex(), 0);
    EXPECT_EQ(scene->removeObject(5), nullptr);
    EXPECT_EQ(scene->removeObject(-1), nullptr);
}

TEST_F(SceneTest, TheObjectArrayRefusesPastItsCapacity) {
    for (int i = 0; i < Scene::kObjectCapacity; ++i) ASSERT_TRUE(scene->addObject(std::make_unique<SceneObject>()));
    EXPECT_EQ(scene->addObject(std::make_unique<SceneObject>()), nullptr);
    EXPECT_EQ(scene->objectCount(), Scene::kObjectCapacity);
}

TEST_F(SceneTest, DynamicWaterCheckpointAndSunListsFollowRemovals) {
    std::vector<SceneObject*> waters, checkpoints;
    for (int i = 0; i < 3; ++i) waters.push_back(scene->addObject(std::make_unique<WaterStub>(0, 0, 1, 1, 0)));
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_unique<SceneObject>();
        c->setType(ObjectType::CHKPNT);
        checkpoints.push_back(scene->addObject(std::move(c)));
    }
    auto sun = std::make_unique<SceneObject>();
    sun->setType(ObjectType::SUN);
    SceneObject* s = scene->addObject(std::move(sun));
    auto moving = [] {
        auto o = std::make_unique<SceneObject>();
        o->setDynamic(true);
        return o;
    };
    SceneObject* d0 = scene->addObject(moving());
    SceneObject* d1 = scene->addObject(moving());
    EXPECT_EQ(scene->sunObject(), s);
    ASSERT_EQ(scene->dynamicCount(), 2);

    scene->removeObject(*waters[1]);
    scene->removeObject(*checkpoints[0]);
    scene->removeObject(*s);
    scene->removeObject(*d0);
    ASSERT_EQ(scene->waterCount(), 2);
    EXPECT_EQ(scene->waterObject(0), waters[0]);
    EXPECT_EQ(scene->waterObject(1), waters[2]);
    ASSERT_EQ(scene->checkpointCount(), 2);
    EXPECT_EQ(scene->checkpoint(0), checkpoints[1]);
    EXPECT_EQ(scene->checkpoint(1), checkpoints[2]);
    EXPECT_EQ(scene->sunObject(), nullptr);
    ASSERT_EQ(scene->dynamicCount(), 1);
    EXPECT_EQ(scene->dynamicObject(0), d1);
    EXPECT_EQ(d1->dynamicIndex(), 0);
}

// Counts its own visits; on its turn it deletes itself and `victim`.
class Remover : public SceneObject {
public:
    Remover(std::vector<int>& visits, int id) : visits_(visits), id_(id) {}
    void advance(float) override {
        ++visits_[static_cast<size_t>(id_)];
        if (!victim) return;
        scene()->deleteObject(*victim);
        scene()->deleteObject(*this);
    }
    SceneObject* victim = nullptr;

private:
    std::vector<int>& visits_;
    int id_;
};

TEST_F(SceneTest, ObjectsDeletingThemselvesAndOthersInAStep) {
    std::vector<int> visits(5, 0);
    std::vector<Remover*> r;
    for (int i = 0; i < 5; ++i) r.push_back(static_cast<Remover*>(scene->addObject(std::make_unique<Remover>(visits, i))));
    // Object 1 takes 2 with it; 4, the last, would move into 1's place and
    // must still be visited once.
    r[1]->victim = r[2];
    scene->step(0.02f);
    EXPECT_EQ(visits, (std::vector<int>{1, 1, 0, 1, 1}));
    EXPECT_EQ(scene->objectCount(), 3);
    scene->step(0.02f);
    EXPECT_EQ(visits, (std::vector<int>{2, 1, 0, 2, 2}));
}

// Exposes the loops over the dynamic list, the dynamic objects and all.
class DynamicLoopScene : public Scene {
public:
    using Scene::Scene;
    template <class Fn>
    void eachDynamic(Fn fn) {
        forEachDynamicObject(fn);
    }
    template <class Fn>
    void eachMoving(Fn fn) {
        forEachMovingObject(fn);
    }
    template <class Fn>
    void eachObject(Fn fn) {
        forEachObject(fn);
    }
    // n objects, every third not dynamic, collidable where `collidable` says.
    template <class Rule>
    std::vector<SceneObject*> addMixed(int n, Rule collidable) {
        std::vector<SceneObject*> all;
        for (int i = 0; i < n; ++i) {
            auto o = std::make_unique<SceneObject>();
            o->setDynamic(i % 3 != 1);
            o->setCollidable(collidable(i));
            all.push_back(addObject(std::move(o)));
        }
        return all;
    }
};

TEST_F(SceneTest, TheDynamicLoopVisitsTheDynamicListInObjectOrder) {
    DynamicLoopScene loop(context, LandscapeLoadOptions{});
    const std::vector<SceneObject*> all = loop.addMixed(8, [](int) { return true; });
    // Removing a dynamic object moves the last object into its place and the
    // last dynamic one into its list slot: the two orders now differ.
    std::unique_ptr<SceneObject> gone = loop.removeObject(*all[0]);
    std::vector<SceneObject*> expected;
    for (int i = 0; i < loop.objectCount(); ++i)
        if (loop.object(i)->dynamicIndex() >= 0) expected.push_back(loop.object(i));
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_NE(loop.dynamicObject(0), expected[0]);

    // One deleted during the loop before its turn is not visited.
    std::vector<SceneObject*> visited;
    loop.eachDynamic([&](SceneObject& o) {
        visited.push_back(&o);
        if (&o == expected[0]) loop.deleteObject(*expected[2]);
    });
    EXPECT_EQ(visited, (std::vector<SceneObject*>{expected[0], expected[1], expected[3]}));
    EXPECT_EQ(loop.dynamicCount(), 3);
    for (int i = 0; i < loop.objectCount(); ++i) EXPECT_EQ(loop.object(i)->objectIndex(), i);
}

TEST_F(SceneTest, TheMovingLoopVisitsWhatTheFullLoopWouldOfTheDynamicObjects) {
    DynamicLoopScene loop(context, LandscapeLoadOptions{});
    const std::vector<SceneObject*> all = loop.addMixed(9, [](int i) { return i % 2 == 0; });
    std::unique_ptr<SceneObject> gone = loop.removeObject(*all[0]);
    std::unique_ptr<SceneObject> alsoGone = loop.removeObject(*all[4]);
    // What the loop over every object reaches of the dynamic ones, with one
    // deleted before its turn and one added during the loop.
    auto run = [&](bool moving) {
        std::vector<SceneObject*> order;
        for (int i = 0; i < loop.objectCount(); ++i)
            if (loop.object(i)->dynamic()) order.push_back(loop.object(i));
        std::vector<SceneObject*> visited;
        auto fn = [&](SceneObject& o) {
            if (!o.dynamic()) return;
            visited.push_back(&o);
            if (&o == order[0]) {
                loop.deleteObject(*order[2]);
                auto added = std::make_unique<SceneObject>();
                added->setDynamic(true);
                loop.addObject(std::move(added));
            }
        };
        if (moving)
            loop.eachMoving(fn);
        else
            loop.eachObject(fn);
        return std::make_pair(order, visited);
    };
    auto [order, visited] = run(true);
    ASSERT_GE(order.size(), 4u);
    std::vector<SceneObject*> expected = order;
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(visited, expected);
    auto [fullOrder, fullVisited] = run(false);
    fullOrder.erase(fullOrder.begin() + 2);
    EXPECT_EQ(fullVisited, fullOrder);
}

TEST_F(SceneTest, MeshCacheSharesByResolvedPathIgnoringCase) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("scene_meshes_" + std::to_string(::getpid()));
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    auto box = makeBoxMesh(context, Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    ASSERT_EQ(box->saveKwx((root / "a" / "Rock.kwx").string()), RC_OK);
    ASSERT_EQ(box->saveKwx((root / "b" / "Rock.kwx").string()), RC_OK);

    Scene a(context, LandscapeLoadOptions{}, (root / "a").string());
    Mesh* first = a.getMesh("Rock.kwx");
    ASSERT_TRUE(first);
    EXPECT_EQ(a.getMesh("rock.KWX"), first);
    EXPECT_EQ(a.meshCount(), 1);
    EXPECT_EQ(a.meshReferences(first), 2);
    EXPECT_EQ(a.getMesh("..\\b\\Rock.kwx"), nullptr);
    EXPECT_EQ(a.getMesh("missing.kwx"), nullptr);
    EXPECT_EQ(a.getMesh(""), nullptr);
    EXPECT_EQ(a.meshCount(), 1);
    // The same name in two folders: two meshes.
    Mesh* second = a.getMesh("..\\b\\Rock.kwx");
    EXPECT_EQ(second, nullptr);
    Scene b(context, LandscapeLoadOptions{}, root.string());
    Mesh* inA = b.getMesh("a/Rock.kwx");
    Mesh* inB = b.getMesh("B\\rock.kwx");
    ASSERT_TRUE(inA && inB);
    EXPECT_NE(inA, inB);
    EXPECT_EQ(b.meshCount(), 2);
    EXPECT_TRUE(b.getFaceSortSource(inA));
    EXPECT_EQ(b.getFaceSortSource(box.get()), nullptr);
    fs::remove_all(root);
}

TEST_F(SceneTest, AFullMeshCacheStillAnswersTheNamesItHolds) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("scene_full_" + std::to_string(::getpid()));
    fs::create_directories(root);
    auto box = makeBoxMesh(context, Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    ASSERT_EQ(box->saveKwx((root / "m0.kwx").string()), RC_OK);
    for (int i = 1; i <= Scene::kMeshCacheSize; ++i) fs::copy_file(root / "m0.kwx", root / ("m" + std::to_string(i) + ".kwx"));
    Scene full(context, LandscapeLoadOptions{}, root.string());
    for (int i = 0; i < Scene::kMeshCacheSize; ++i) ASSERT_TRUE(full.getMesh("m" + std::to_string(i) + ".kwx")) << i;
    EXPECT_EQ(full.getMesh("m4096.kwx"), nullptr);
    Mesh* held = full.getMesh("M17.KWX");
    ASSERT_TRUE(held);
    EXPECT_EQ(full.meshReferences(held), 2);
    fs::remove_all(root);
}

TEST_F(SceneTest, StartPoints) {
    StartPoint none = scene->defaultStartPoint();
    EXPECT_EQ(none.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(none.direction, (Vec3{0, 0, 1}));
    scene->addStartPoint(StartPoint{Vec3{5, 0, 5}, Vec3{3, 0, 4}, true}, 2);
    EXPECT_EQ(scene->defaultStartPoint().position, (Vec3{5, 0, 5}));
    EXPECT_NEAR(scene->startPoint(2, 0).direction.x, 0.6f, 1e-6);
    scene->addStartPoint(StartPoint{Vec3{1, 0, 1}, Vec3{1, 0, 0}, true}, 0);
    EXPECT_EQ(scene->defaultStartPoint().position, (Vec3{1, 0, 1}));
    for (int i = 0; i < 10; ++i) scene->addStartPoint(StartPoint{}, 3);
    scene->addStartPoint(StartPoint{}, 4);
    EXPECT_EQ(scene->startPointCount(3), Scene::kStartPointsPerList);
    EXPECT_EQ(scene->startPointCount(4), 0);
}

TEST_F(SceneTest, ThermalsMakeUnsavedRingsUpToTheLimit) {
    Thermal t{Vec3{0, 0, 0}, Vec3{0, 100, 0}, 20, 40};
    scene->addThermal(t);
    ASSERT_EQ(scene->objectCount(), 1);
    SceneObject* ring = scene->object(0);
    EXPECT_EQ(ring->type(), ObjectType::THERMAL_OBJECT);
    ASSERT_TRUE(ring->mesh());
    EXPECT_EQ(ring->mesh()->getVertexCount(), 100);
    EXPECT_EQ(ring->mesh()->getFaceCount() * 3, 294);
    EXPECT_FALSE(ring->collidable());
    std::ostringstream out;
    ring->writeSceneLine(out);
    EXPECT_EQ(out.str(), "");
    const MeshVertex& v = ring->mesh()->getGeometry().vertexData()[49];
    EXPECT_NEAR(v.x, 20 * std::cos(50 * 7.3469386f * 3.14159265f / 180), 1e-3);
    for (int i = 0; i < 20; ++i) scene->addThermal(t);
    EXPECT_EQ(scene->thermalCount(), Scene::kThermalCapacity);
    EXPECT_EQ(scene->objectCount(), Scene::kThermalCapacity);
}

TEST_F(SceneTest, WaterAnswersOnlyInsideItsRectangle) {
    addFlatTerrain(3);
    scene->addObject(std::make_unique<WaterStub>(-50, -50, 50, 50, 5));
    finishSceneLoad(*scene);
    EXPECT_EQ(scene->waterHeight(Vec3{0, 0, 0}), 5);
    EXPECT_EQ(scene->waterHeight(Vec3{50, 0, 0}), kNothingHere);
    Vec3 inside{0, 0, 0}, outside{60, 0, 0}, high{0, 20, 0};
    scene->keepAboveSurface(inside);
    scene->keepAboveSurface(outside);
    scene->keepAboveSurface(high);
    EXPECT_FLOAT_EQ(inside.y, 6.7f);
    EXPECT_FLOAT_EQ(outside.y, 4.7f);
    EXPECT_FLOAT_EQ(high.y, 20);
}

TEST_F(SceneTest, TerrainBelowZeroIsNotWater) {
    addFlatTerrain(-3);
    finishSceneLoad(*scene);
    EXPECT_FLOAT_EQ(scene->surfaceHeight(10, 10), -3);
    EXPECT_EQ(scene->waterHeight(Vec3{10, -3, 10}), kNothingHere);
}

TEST_F(SceneTest, ANinthWaterNeverAnswers) {
    for (int i = 0; i < 8; ++i) scene->addObject(std::make_unique<WaterStub>(0, 0, 10, 10, static_cast<float>(i)));
    scene->addObject(std::make_unique<WaterStub>(100, 100, 110, 110, 9));
    EXPECT_EQ(scene->waterCount(), 8);
    EXPECT_EQ(scene->objectCount(), 9);
    EXPECT_EQ(scene->waterHeight(Vec3{5, 0, 5}), 0);
    EXPECT_EQ(scene->waterHeight(Vec3{105, 0, 105}), kNothingHere);
}

TEST_F(SceneTest, ObjectTopIsFoundByProbingTheShapes) {
    Mesh* box = keep(makeBoxMesh(context, Vec3{-1, -5, -1}, Vec3{1, 5, 1}));
    auto o = makeObject(box);
    o->setScene(scene.get());
    o->setCollisionBody(o->loadCollisionShape("box.x", box));
    scene->addObject(std::move(o));
    finishSceneLoad(*scene);
    EXPECT_NEAR(scene->objectTopAt(Vec3{0, 0, 0}), 5, 0.01);
    EXPECT_EQ(scene->objectTopAt(Vec3{3, 0, 0}), kNothingHere);
    EXPECT_EQ(scene->objectTopAt(Vec3{5000, 0, 0}), kNothingHere);
}

// Keeps what the scene hands it.
class ContactProbe : public SceneObject {
public:
    using SceneObject::SceneObject;
    void onContacts(const Vec3*, const Vec3* normals, const float*, int count, SceneObject* other) override {
        calls.push_back({count, other, count > 0 ? normals[0] : Vec3{}});
    }
    struct Call {
        int count;
        SceneObject* other;
        Vec3 normal;
    };
    std::vector<Call> calls;
};

TEST_F(SceneTest, StepHandsTerrainContactsToDynamicBodies) {
    addFlatTerrain(0);
    Mesh* box = keep(makeBoxMesh(context, Vec3{-1, -1, -1}, Vec3{1, 1, 1}));
    auto probe = std::make_unique<ContactProbe>(box);
    probe->setDynamic(true);
    probe->setPosition(Vec3{10, 0.5f, 10});
    probe->updateWorldMatrix();
    probe->setCollisionBody(probe->loadCollisionShape("box.x", box));
    ContactProbe* p = static_cast<ContactProbe*>(scene->addObject(std::move(probe)));
    finishSceneLoad(*scene);
    scene->step(0.02f);
    ASSERT_EQ(p->calls.size(), 1u);
    EXPECT_EQ(p->calls[0].other, nullptr);
    EXPECT_EQ(p->calls[0].count, 4);
    EXPECT_NEAR(p->calls[0].normal.y, 1, 1e-6);
}

TEST_F(SceneTest, PairContactsReachBothObjectsWithOpposedNormals) {
    Mesh* box = keep(makeBoxMesh(context, Vec3{-1, -1, -1}, Vec3{1, 1, 1}));
    auto make = [&](Vec3 at) {
        auto o = std::make_unique<ContactProbe>(box);
        o->setPosition(at);
        o->updateWorldMatrix();
        o->setCollisionBody(o->loadCollisionShape("box.x", box));
        return static_cast<ContactProbe*>(scene->addObject(std::move(o)));
    };
    ContactProbe* a = make(Vec3{0, 0, 0});
    ContactProbe* b = make(Vec3{1.8f, 0, 0});
    scene->collidePair(*a, *a);
    EXPECT_TRUE(a->calls.empty());
    scene->collidePair(*a, *b);
    ASSERT_EQ(a->calls.size(), 1u);
    ASSERT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(a->calls[0].other, b);
    EXPECT_EQ(b->calls[0].other, a);
    EXPECT_EQ(a->calls[0].count, b->calls[0].count);
    EXPECT_NEAR(a->calls[0].normal.x, -b->calls[0].normal.x, 1e-6);
    EXPECT_LT(a->calls[0].normal.x, 0) << "a is pushed away from b";
    b->setNeverCollides(true);
    scene->collidePair(*a, *b);
    EXPECT_EQ(a->calls.size(), 1u);
}

TEST_F(SceneTest, RemovedObjectsLeaveTheGrids) {
    Mesh* box = keep(makeBoxMesh(context, Vec3{-1, -1, -1}, Vec3{1, 1, 1}));
    auto o = makeObject(box, ObjectType::STANDARD, Vec3{10, 0, 10});
    SceneObject* added = scene->addObject(std::move(o));
    finishSceneLoad(*scene);
    int cell = scene->staticGrid()->cellIndexAt(10, 10);
    int columns = scene->staticGrid()->columns();
    ASSERT_TRUE(scene->staticGrid()->cellObjects(cell % columns, cell / columns));
    scene->removeObject(*added);
    EXPECT_EQ(scene->staticGrid()->cellObjects(cell % columns, cell / columns), nullptr);
}

TEST_F(SceneTest, TheTerrainGridUsesThePlacedSquares) {
    Mesh* square = keep(makeTerrainMesh(context, 2, 0, 0, 10, [](float x, float) { return x; }));
    auto o = makeObject(square, ObjectType::TER_SQUARE, Vec3{100, 0, 0});
    scene->addObject(std::move(o));
    finishSceneLoad(*scene);
    ASSERT_TRUE(scene->terrainGrid());
    EXPECT_FLOAT_EQ(scene->terrainGrid()->minX(), 100);
    EXPECT_NEAR(scene->surfaceHeight(105, 5), 5, 1e-4);
    EXPECT_EQ(scene->surfaceHeight(5, 5), 0);
    EXPECT_NEAR(scene->view().sceneRadius, std::sqrt(50.0f), 1e-4);
}

TEST_F(SceneTest, AnEmptySceneAnswersZeroGround) {
    finishSceneLoad(*scene);
    EXPECT_EQ(scene->surfaceHeight(123, -45), 0);
    EXPECT_EQ(scene->terrainGrid()->triangleCount(), 0);
    // Render without a device stores the camera and draws nothing.
    scene->render(matrixIdentity(), Vec3{1, 2, 3}, Vec3{}, Vec3{0, 1, 0});
    EXPECT_EQ(scene->eye(), (Vec3{1, 2, 3}));
    EXPECT_EQ(scene->drawnCount(), 0);
}

}  // namespace
