#pragma once
// A physics scene without a device or landscape, with aircraft of one cubic
// part each, and pickups and missiles added to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pickups/Missile.h"
#include "flight/pickups/Pickup.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"

inline std::unique_ptr<Mesh> boxMesh(RenderContext& context, Vec3 size) {
    MeshVertex v[8];
    for (int i = 0; i < 8; ++i) {
        v[i].x = (i & 1) ? size.x / 2 : -size.x / 2;
        v[i].y = (i & 2) ? size.y / 2 : -size.y / 2;
        v[i].z = (i & 4) ? size.z / 2 : -size.z / 2;
    }
    const uint16_t indices[6] = {0, 1, 2, 5, 6, 7};
    MeshMaterial material;
    Mesh* mesh = nullptr;
    Mesh::createFromArrays(context, v, indices, 8, 6, &material, 1, &mesh);
    return std::unique_ptr<Mesh>(mesh);
}

class PickupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        scene = PhysicsScene::create(context, LandscapeLoadOptions{}, ".", error);
        ASSERT_TRUE(scene) << error;
    }
    void TearDown() override { scene.reset(); }

    // An aircraft of one 1 m cube at `at`, flying (body enabled), with
    // the given store mounts.
    Aircraft& addAircraft(Vec3 at, std::vector<Vec3> mounts = {}) {
        Aircraft* a = scene->createAircraft();
        auto part = std::make_unique<Part>(scene->odeWorld());
        part->setOwnedMesh(boxMesh(context, {1, 1, 1}));
        part->setMass(1, {0.1f, 0.1f, 0.1f});
        part->orientationFromAngles(0, 0, 0);
        EXPECT_EQ(a->addPart(std::move(part)), 0);
        a->computeMainOffsets();
        a->setMounts(mounts);
        a->setPosition(at);
        EXPECT_TRUE(a->addToScene(*scene));
        dBodyEnable(a->mainBody());
        return *a;
    }

    template <class T>
    T& add(std::unique_ptr<T> object) {
        T& ref = *object;
        ref.setScene(scene.get());
        scene->addObject(std::move(object));
        return ref;
    }

    Pickup& addPickup(int kind, Vec3 at = {}, int medal = 0) {
        auto p = std::make_unique<Pickup>(scene->odeWorld());
        p->setKind(kind);
        p->setMedal(medal);
        p->setPosition(at);
        return add(std::move(p));
    }

    // A missile with a 0.1 x 0.1 x 1 flight box and a sphere-sized pickup
    // box, lying at `home`.
    Missile& addMissile(Vec3 home) {
        flightMeshes.push_back(boxMesh(context, {0.1f, 0.1f, 1}));
        Mesh* flight = flightMeshes.back().get();
        auto m = std::make_unique<Missile>(scene->odeWorld());
        auto pickupMesh = boxMesh(context, {1, 1, 1});
        auto pickupBody = std::make_unique<CollisionBody>(*pickupMesh);
        m->setShapes(flight, std::make_unique<CollisionBody>(*flight), std::move(pickupMesh), std::move(pickupBody));
        m->setHomePosition(home);
        m->setPosition(home);
        return add(std::move(m));
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) scene->step(0.02f);
    }

    RenderContext context{nullptr};
    std::unique_ptr<PhysicsScene> scene;
    std::vector<std::unique_ptr<Mesh>> flightMeshes;
};
