#pragma once
// Small builders for the collision tests: shapes and bodies of plain
// spheres and axis-aligned boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/math/Maths.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/GenericShape.h"
#include "world/collision/SphereShape.h"

inline std::unique_ptr<GenericShape> cube(Vec3 centre, float half) {
    return std::make_unique<GenericShape>(centre - Vec3{half, half, half}, centre + Vec3{half, half, half});
}

inline ShapeBounds sphereBounds(Vec3 centre, float radius) {
    ShapeBounds b;
    b.boxMin = centre - Vec3{radius, radius, radius};
    b.boxMax = centre + Vec3{radius, radius, radius};
    b.centre = centre;
    b.boundingRadius = radius;
    return b;
}

// A body of one sphere around the origin of its frame, placed at `at` (twice,
// so that it rests there).
inline std::unique_ptr<CollisionBody> sphereBody(float radius, Vec3 at = {}) {
    auto body = std::make_unique<CollisionBody>(sphereBounds({}, radius), CollisionBody::kKindSphere);
    body->setMatrix(matrixTranslation(at.x, at.y, at.z));
    body->setMatrix(matrixTranslation(at.x, at.y, at.z));
    return body;
}

inline std::unique_ptr<CollisionBody> cubeBody(float half) {
    return std::make_unique<CollisionBody>(ShapeBounds::fromBox({-half, -half, -half}, {half, half, half}));
}

inline ContactArrays viewOf(ContactBuffer& buffer) { return buffer.arrays(); }

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every contact a body hands out touches: depth above 0, finite, unit normal.
inline void expectTouching(const ContactArrays& c) {
    for (int32_t i = 0; i < c.count; ++i) {
        EXPECT_GT(c.depths[i], 0) << "contact " << i;
        EXPECT_TRUE(std::isfinite(c.depths[i]));
        EXPECT_NEAR(vec3Length(c.normals[i]), 1.0f, 1e-4f) << "contact " << i;
    }
}
