// Checkpoints, decals, windmills and trees without a device, and the maker
// table the scene reader takes the classes from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/Mesh.h"
#include "platform/math/Maths.h"
#include "tests/scenery/SceneryFixtures.h"
#include "world/objects/Checkpoint.h"
#include "world/objects/Decal.h"
#include "world/objects/SceneryObjects.h"
#include "world/objects/Tree.h"
#include "world/objects/Windmill.h"
#include "world/scene/SceneMakers.h"

namespace {

const char* kCommon = "ALPHA 0 0 0 %s POS 10 0 20 OR 0 0 0 SC 1 1 1 TER 0 0 MISC 1 0 0 1 ";

std::string commonLine(const char* mesh, const char* rest = "") {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, kCommon, mesh);
    return std::string(buffer) + rest;
}

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Scenery, MakersCoverTheTenTypes) {
    SceneMakers makers;
    addSceneryMakers(makers);
    for (int code = 0; code < kObjectTypeCount; ++code) {
        auto type = static_cast<ObjectType>(code);
        auto o = makeSceneryObject(type);
        bool ours = type == ObjectType::SKY_DOME || type == ObjectType::SKY_BOX || type == ObjectType::SUN ||
                    type == ObjectType::CLOUDS || type == ObjectType::WATER || type == ObjectType::WATER_REF ||
                    type == ObjectType::TREE || type == ObjectType::WINDMILL || type == ObjectType::DECAL ||
                    type == ObjectType::CHKPNT;
        EXPECT_EQ(o != nullptr, ours) << objectTypeName(code);
        EXPECT_EQ(makers.has(type), ours) << objectTypeName(code);
        if (o) {
            EXPECT_EQ(o->type(), type);
        }
    }
}

TEST(Scenery, RotorNamesPutTwoBeforeTheExtension) {
    struct Case {
        const char* mesh;
        const char* rotor;
    } cases[] = {{"tower.kwx", "tower2.kwx"}, {"mill.x", "mill2.x"}, {"mill", "mill2"}, {"", "NULL2"},
                 {"a.b/mill", "a.b/mill2"},   {"sub/mill.kwx", "sub/mill2.kwx"}};
    for (const Case& c : cases) EXPECT_EQ(rotorMeshName(c.mesh), c.rotor) << c.mesh;
}

TEST_F(SceneryTest, WindmillRotorTurnsHalfATurnPerSecond) {
    writeBox("tower.x", Vec3{-1, -5, -1}, Vec3{1, 0, 1});
    writeBox("tower2.x", Vec3{-4, -0.2f, -0.1f}, Vec3{4, 0.2f, 0.1f});
    auto object = std::make_unique<Windmill>();
    const std::string line = commonLine("tower.x", "ROT 0 0 1 3.1415927");
    ASSERT_TRUE(read(*object, line)) << error;
    EXPECT_EQ(written(*object), "TYPE WINDMILL  \tALPHA 0 0 0  \ttower.x  \tPOS 10 0 20  \tOR 0 0 0  \tSC 1 1 1  \t"
                                "TER 0 0  \tMISC 1 0 0 1  \tROT 0 0 1  3.14159  \t");
    Windmill& mill = static_cast<Windmill&>(*scene->addObject(std::move(object)));
    SceneObject* rotor = mill.rotor();
    ASSERT_TRUE(rotor);
    EXPECT_EQ(scene->objectCount(), 2);
    EXPECT_EQ(scene->object(0), rotor) << "the rotor is added before its windmill";
    ASSERT_TRUE(rotor->mesh());
    EXPECT_FALSE(rotor->savedToFile());
    EXPECT_TRUE(written(*rotor).empty());
    ASSERT_TRUE(rotor->collisionBody());

    mill.update(1);
    // Half a turn about the model's z axis through its origin.
    expectNear(vec3TransformCoord(Vec3{4, 0, 0}, rotor->worldMatrix()), Vec3{6, 0, 20});
    expectNear(vec3TransformCoord(Vec3{4, 0, 0}, rotor->collisionBody()->current()), Vec3{6, 0, 20});
    mill.update(0.5f);
    expectNear(vec3TransformCoord(Vec3{4, 0, 0}, rotor->worldMatrix()), Vec3{10, -4, 20});
}

TEST_F(SceneryTest, WindmillWithoutAMeshHasARotorWithout) {
    auto mill = std::make_unique<Windmill>();
    ASSERT_TRUE(read(*mill, commonLine("NULL", "ROT 0 1 0 1")));
    ASSERT_TRUE(mill->rotor());
    EXPECT_FALSE(mill->rotor()->mesh());
    EXPECT_FALSE(mill->rotor()->collisionBody());
    mill->update(0.1f);
}

TEST_F(SceneryTest, WindmillAndRotorDeletedInEitherOrderLeaveNoDanglingPointer) {
    writeBox("tower.x", Vec3{-1, -5, -1}, Vec3{1, 0, 1});
    writeBox("tower2.x", Vec3{-4, -0.2f, -0.1f}, Vec3{4, 0.2f, 0.1f});
    for (bool rotorFirst : {true, false}) {
        auto object = std::make_unique<Windmill>();
        ASSERT_TRUE(read(*object, commonLine("tower.x", "ROT 0 0 1 1"))) << error;
        Windmill& mill = static_cast<Windmill&>(*scene->addObject(std::move(object)));
        SceneObject* rotor = mill.rotor();
        ASSERT_TRUE(rotor);
        if (rotorFirst) {
            scene->deleteObject(*rotor);
            EXPECT_EQ(mill.rotor(), nullptr);
            mill.update(0.5f);
            scene->deleteObject(mill);
        } else {
            scene->deleteObject(mill);
            rotor->advance(0.02f);
            scene->deleteObject(*rotor);
        }
        EXPECT_EQ(scene->objectCount(), 0) << rotorFirst;
    }
}

TEST_F(SceneryTest, DecalDepthOffsetAndSorting) {
    writeBox("runway.x", Vec3{-10, 0, -100}, Vec3{10, 0.01f, 100});
    Decal constructed;
    EXPECT_NEAR(constructed.depthOffset(), 1.526e-5, 1e-8);
    Decal decal;
    ASSERT_TRUE(read(decal, commonLine("runway.x", "OFF 4"))) << error;
    EXPECT_NEAR(decal.depthOffset(), 1.526e-5, 1e-8);
    EXPECT_FALSE(decal.collidable());
    EXPECT_FALSE(decal.castsShadows());
    EXPECT_EQ(written(decal), "TYPE DECAL  \tALPHA 0 0 0  \trunway.x  \tPOS 10 0 20  \tOR 0 0 0  \tSC 1 1 1  \t"
                              "TER 0 0  \tMISC 0 0 0 1  \tOFF 4  \t");
    decal.updateCameraDistance(decal.centre() + Vec3{0, 50, 0});
    EXPECT_NEAR(decal.cameraDistanceSquared(), -0.5, 1e-4);
}

TEST_F(SceneryTest, TreesTurnAboutTheVerticalToFaceTheEye) {
    writeBox("tree.x", Vec3{-2, 0, -0.01f}, Vec3{2, 6, 0.01f});
    auto object = std::make_unique<Tree>();
    ASSERT_TRUE(read(*object, "ALPHA 0 0 0 tree.x POS 0 0 0 OR 0 0 0 SC 1 1 1 TER 0 0 MISC 1 0 0 1"));
    EXPECT_TRUE(object->alphaBlend());
    EXPECT_TRUE(object->alphaTest());
    Tree& tree = static_cast<Tree&>(*scene->addObject(std::move(object)));
    ASSERT_TRUE(tree.collisionBody());
    Matrix placedBody = tree.collisionBody()->current();

    struct Case {
        Vec3 eye;
        Vec3 zAxis;  // where the model's +z points
    } cases[] = {{{0, 1.7f, -30}, {0, 0, 1}}, {{-30, 20, 0}, {1, 0, 0}}, {{0, 3, 30}, {0, 0, -1}}};
    for (const Case& c : cases) {
        scene->render(matrixIdentity(), c.eye, Vec3{}, Vec3{0, 1, 0});
        tree.update(0);
        expectNear(vec3TransformNormal(Vec3{0, 0, 1}, tree.worldMatrix()), c.zAxis);
        expectNear(vec3TransformNormal(Vec3{0, 1, 0}, tree.worldMatrix()), Vec3{0, 1, 0});
        expectNear(vec3TransformCoord(Vec3{}, tree.worldMatrix()), Vec3{});
    }
    // Straight above the trunk it keeps its last turn.
    scene->render(matrixIdentity(), Vec3{0, 50, 0}, Vec3{}, Vec3{0, 0, 1});
    tree.update(0);
    expectNear(vec3TransformNormal(Vec3{0, 0, 1}, tree.worldMatrix()), Vec3{0, 0, -1});
    EXPECT_EQ(std::memcmp(&placedBody, &tree.collisionBody()->current(), sizeof(Matrix)), 0)
        << "the body keeps its placed orientation";
}

TEST_F(SceneryTest, ScaledTreeStaysScaledWhileTurning) {
    writeBox("tree.x", Vec3{-2, 0, -0.01f}, Vec3{2, 6, 0.01f});
    Tree tree;
    ASSERT_TRUE(read(tree, "ALPHA 0 0 0 tree.x POS 5 1 5 OR 0.3 0 0 SC 2 2 2 TER 0 0 MISC 0 0 0 1"));
    scene->render(matrixIdentity(), Vec3{-25, 1, 5}, Vec3{}, Vec3{0, 1, 0});
    tree.update(0);
    expectNear(vec3TransformCoord(Vec3{0, 6, 0}, tree.worldMatrix()), Vec3{5, 13, 5});
    Vec3 turned = vec3TransformNormal(Vec3{0, 0, 1}, tree.worldMatrix());
    EXPECT_NEAR(vec3Length(turned), 2, 1e-4);
}

TEST_F(SceneryTest, CheckpointsHighlightTheActiveGate) {
    writeBox("gate.x", Vec3{-5, 0, -0.5f}, Vec3{5, 8, 0.5f});
    std::vector<Checkpoint*> gates;
    for (int i = 0; i < 3; ++i) {
        auto gate = std::make_unique<Checkpoint>();
        ASSERT_TRUE(read(*gate, commonLine("gate.x")));
        gates.push_back(static_cast<Checkpoint*>(scene->addObject(std::move(gate))));
    }
    ASSERT_EQ(scene->checkpointCount(), 3);
    scene->resetCheckpoints();
    EXPECT_TRUE(gates[0]->highlighted());
    EXPECT_FALSE(gates[1]->highlighted());
    EXPECT_FALSE(gates[2]->highlighted());
    EXPECT_TRUE(gates[2]->collisionBody()) << "never drawn, still passed through";
}

}  // namespace
