#include "platform/math/Maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTol = 1e-5f;

void expectVec(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

void expectMatrix(const Matrix& actual, const float (&expected)[4][4], float tol = kTol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected[r][c], tol) << "row " << r << " col " << c;
}

void expectMatrix(const Matrix& actual, const Matrix& expected, float tol = kTol) {
    expectMatrix(actual, expected.m, tol);
}

// The same rotation: q and -q are equal.
void expectSameRotation(const Quat& a, const Quat& b, float tol = kTol) {
    float sign = quatDot(a, b) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tol);
    EXPECT_NEAR(a.y, sign * b.y, tol);
    EXPECT_NEAR(a.z, sign * b.z, tol);
    EXPECT_NEAR(a.w, sign * b.w, tol);
}

}  // namespace

TEST(Maths, LookAtAndPerspectiveTakeAWorldPointToTheScreen) {
    // Eye on +x looking at the origin: forward is -x, right is +z.
    Matrix view = matrixLookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    const float expectedView[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 10, 1}};
    expectMatrix(view, expectedView);

    // 90 degrees vertically, aspect 2, depth 1..101.
    Matrix projection = matrixPerspectiveFovLH(kPi / 2, 2.0f, 1.0f, 101.0f);
    const float expectedProjection[4][4] = {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}};
    expectMatrix(projection, expectedProjection);

    Matrix both = view * projection;
    expectVec(vec3TransformCoord({0, 0, 0}, both), {0, 0, 0.909f});
    // Two units right and five up of the origin, ten ahead: x = 2 / 10 * 0.5.
    expectVec(vec3TransformCoord({0, 5, 2}, both), {0.1f, 0.5f, 0.909f});
    // The near and far planes give depths 0 and 1.
    EXPECT_NEAR(vec3TransformCoord({9, 0, 0}, both).z, 0.0f, kTol);
    EXPECT_NEAR(vec3TransformCoord({-91, 0, 0}, both).z, 1.0f, kTol);

    Vec4 clip = vec3Transform({0, 0, 0}, both);
    EXPECT_NEAR(clip.w, 10.0f, kTol);
    EXPECT_NEAR(clip.z, 9.09f, 1e-4f);
}

TEST(Maths, OrthoMapsTheBoxOntoTheUnitCube) {
    Matrix ortho = matrixOrthoLH(800, 600, 2, 12);
    expectVec(vec3TransformCoord({400, 300, 12}, ortho), {1, 1, 1});
    expectVec(vec3TransformCoord({-400, -300, 2}, ortho), {-1, -1, 0});
}

TEST(Maths, InverseOfScaleAndTranslation) {
    Matrix m = matrixScaling(2, 4, 8) * matrixTranslation(1, 2, 3);
    Matrix inverse;
    float det = 0;
    ASSERT_TRUE(matrixInverse(inverse, &det, m));
    EXPECT_NEAR(det, 64.0f, kTol);
    const float expected[4][4] = {{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {-0.5f, -0.5f, -0.375f, 1}};
    expectMatrix(inverse, expected);
}

TEST(Maths, InverseOfAGeneralMatrixUndoesIt) {
    Matrix m;
    const float values[4][4] = {{2, 1, 0, 3}, {0, 1, 4, 1}, {1, 0, 1, 0}, {3, 2, 1, 5}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = values[r][c];
    Matrix inverse;
    float det = 0;
    ASSERT_TRUE(matrixInverse(inverse, &det, m));
    // Expanded by hand along the third row.
    EXPECT_NEAR(det, -2.0f, kTol);
    EXPECT_NEAR(matrixDeterminant(m), det, kTol);
    EXPECT_NEAR(matrixDeterminant(matrixTranspose(m)), det, kTol);
    expectMatrix(m * inverse, Matrix{}, 1e-4f);
    expectMatrix(inverse * m, Matrix{}, 1e-4f);
}

TEST(Maths, SingularMatrixIsRefusedAndLeavesTheOutputAlone) {
    Matrix singular = matrixScaling(1, 0, 1);
    Matrix out = matrixTranslation(7, 8, 9);
    float det = 5;
    EXPECT_FALSE(matrixInverse(out, &det, singular));
    EXPECT_EQ(det, 0.0f);
    expectMatrix(out, matrixTranslation(7, 8, 9));
}

TEST(Maths, RotationsTurnTheAxesTheLeftHandedWay) {
    struct Case {
        Matrix rotation;
        Vec3 in, out;
    };
    const Case cases[] = {
        {matrixRotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {matrixRotationY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
        {matrixRotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {matrixRotationAxis({0, 0, 2}, kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {matrixRotationAxis({1, 1, 1}, 2 * kPi / 3), {1, 0, 0}, {0, 1, 0}},
        {matrixRotationYawPitchRoll(kPi / 2, 0, 0), {0, 0, 1}, {1, 0, 0}},
        // Roll first: x turns to y, then pitch turns y to z, then yaw turns z to x.
        {matrixRotationYawPitchRoll(kPi / 2, kPi / 2, kPi / 2), {1, 0, 0}, {1, 0, 0}},
        // y rolls to -x, which pitch keeps and yaw turns to +z.
        {matrixRotationYawPitchRoll(kPi / 2, kPi / 2, kPi / 2), {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        expectVec(vec3TransformNormal(c.in, c.rotation), c.out);
        expectVec(vec3TransformCoord(c.in, c.rotation), c.out);
    }
    expectMatrix(matrixRotationYawPitchRoll(0.3f, 0.7f, -1.1f),
                 matrixRotationZ(-1.1f) * matrixRotationX(0.7f) * matrixRotationY(0.3f));
}

TEST(Maths, TransformNormalIgnoresTranslation) {
    Matrix m = matrixScaling(2, 2, 2) * matrixTranslation(5, 6, 7);
    expectVec(vec3TransformNormal({1, 2, 3}, m), {2, 4, 6});
    expectVec(vec3TransformCoord({1, 2, 3}, m), {7, 10, 13});
}

TEST(Maths, ReflectMirrorsInTheNormalisedPlane) {
    Matrix mirror = matrixReflect({0, 2, 0, -2});  // y = 1
    expectVec(vec3TransformCoord({3, 5, 7}, mirror), {3, -3, 7});
    expectVec(vec3TransformNormal({0, 1, 0}, mirror), {0, -1, 0});
}

TEST(Maths, VectorHelpers) {
    expectVec(vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    EXPECT_FLOAT_EQ(vec3Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_FLOAT_EQ(vec3Length({3, 4, 12}), 13.0f);
    EXPECT_FLOAT_EQ(vec3LengthSq({3, 4, 12}), 169.0f);
    expectVec(vec3Normalize({0, 0, -4}), {0, 0, -1});
    expectVec(vec3Normalize({0, 0, 0}), {0, 0, 0});
    expectVec(vec3Lerp({0, 10, 0}, {10, 20, 4}, 0.25f), {2.5f, 12.5f, 1});
    expectVec(vec3Scale(vec3Subtract(vec3Add({1, 1, 1}, {2, 3, 4}), {1, 0, 0}), 2), {4, 8, 10});
}

TEST(Maths, PlanesFromPointsAndLines) {
    // Points in clockwise order seen from above give an upward normal.
    Plane ground = planeFromPoints({0, 2, 0}, {0, 2, 1}, {1, 2, 0});
    EXPECT_NEAR(ground.a, 0, kTol);
    EXPECT_NEAR(ground.b, 1, kTol);
    EXPECT_NEAR(ground.c, 0, kTol);
    EXPECT_NEAR(ground.d, -2, kTol);
    EXPECT_NEAR(planeDotCoord(ground, {5, 7, 5}), 5.0f, kTol);

    Plane p = planeNormalize(planeFromPointNormal({0, 2, 0}, {0, 3, 4}));
    EXPECT_NEAR(p.b, 0.6f, kTol);
    EXPECT_NEAR(p.c, 0.8f, kTol);
    EXPECT_NEAR(p.d, -1.2f, kTol);
    Plane zero = planeNormalize({0, 0, 0, 3});
    EXPECT_EQ(zero.d, 0.0f);

    Vec3 hit{9, 9, 9};
    ASSERT_TRUE(planeIntersectLine(hit, ground, {0, 0, 0}, {1, 4, 0}));
    expectVec(hit, {0.5f, 2, 0});
    // Beyond the end points: the line, not the segment.
    ASSERT_TRUE(planeIntersectLine(hit, ground, {0, 0, 0}, {0, 1, 0}));
    expectVec(hit, {0, 2, 0});
    hit = {9, 9, 9};
    EXPECT_FALSE(planeIntersectLine(hit, ground, {0, 0, 0}, {1, 0, 1}));
    expectVec(hit, {9, 9, 9});
}

TEST(Maths, QuaternionMatrixRoundTrip) {
    Quat q = quatRotationAxis({0, 1, 0}, kPi / 2);
    const float s = std::sqrt(0.5f);
    expectSameRotation(q, {0, s, 0, s});
    expectMatrix(matrixRotationQuaternion(q), matrixRotationY(kPi / 2));

    // Every branch of the matrix-to-quaternion conversion, including turns
    // near half a revolution where the trace is negative.
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, -3}};
    const float angles[] = {0.0f, 0.5f, 2.0f, 3.1f, -2.9f};
    for (Vec3 axis : axes) {
        for (float angle : angles) {
            Quat expected = quatRotationAxis(axis, angle);
            Matrix m = matrixRotationAxis(axis, angle);
            expectMatrix(matrixRotationQuaternion(expected), m);
            Quat back = quatRotationMatrix(m);
            expectSameRotation(back, expected, 1e-4f);
        }
    }
}

TEST(Maths, QuaternionProductFollowsMatrixOrder) {
    Quat a = quatRotationAxis({1, 0, 0}, 0.8f);
    Quat b = quatRotationAxis({0, 1, 1}, -1.3f);
    expectMatrix(matrixRotationQuaternion(quatMultiply(a, b)),
                 matrixRotationQuaternion(a) * matrixRotationQuaternion(b));
    Quat n = quatNormalize({0, 0, 3, 4});
    EXPECT_NEAR(n.z, 0.6f, kTol);
    EXPECT_NEAR(n.w, 0.8f, kTol);
}

TEST(Maths, SlerpHalfwayAndTheShorterArc) {
    Quat quarterTurn = quatRotationAxis({0, 0, 1}, kPi / 2);
    Quat half = quatSlerp(quatIdentity(), quarterTurn, 0.5f);
    // 45 degrees about z: (0, 0, sin 22.5, cos 22.5).
    expectSameRotation(half, {0, 0, 0.3826834f, 0.9238795f});
    // -q is the same rotation; the interpolation must not go the long way.
    Quat negated{-quarterTurn.x, -quarterTurn.y, -quarterTurn.z, -quarterTurn.w};
    expectSameRotation(quatSlerp(quatIdentity(), negated, 0.5f), {0, 0, 0.3826834f, 0.9238795f});
    expectSameRotation(quatSlerp(quatIdentity(), quarterTurn, 0.0f), quatIdentity());
    expectSameRotation(quatSlerp(quatIdentity(), quarterTurn, 1.0f), quarterTurn);
    // Nearly equal rotations fall back to a straight blend.
    Quat close = quatRotationAxis({0, 0, 1}, 1e-3f);
    expectSameRotation(quatSlerp(quatIdentity(), close, 0.5f), quatRotationAxis({0, 0, 1}, 5e-4f), 1e-5f);
}
