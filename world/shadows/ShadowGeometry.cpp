#include "world/shadows/ShadowGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Maths.h"

namespace {

// Below this a cross-light axis is taken as degenerate.
constexpr float kTinyLength = 1e-6f;

}  // namespace

SunFrame sunFrame(const Vec3& sunPosition) {
    SunFrame f;
    f.l = vec3Normalize(sunPosition);
    const Vec3& l = f.l;
    Vec3 u{-l.z, 0, l.x};
    Vec3 v{-l.x * l.y, l.x * l.x + l.z * l.z, -l.z * l.y};
    if (vec3Length(u) < kTinyLength || vec3Length(v) < kTinyLength) {
        f.u = Vec3{1, 0, 0};
        f.v = Vec3{0, 0, 1};
    } else {
        f.u = vec3Normalize(u);
        f.v = vec3Normalize(v);
    }
    return f;
}

ShadowPrism shadowPrism(const SunFrame& sun, const Vec3& centre, float radius) {
    return ShadowPrism{
        planeNormalize(planeFromPointNormal(centre + sun.l * radius, sun.l)),
        planeNormalize(planeFromPointNormal(centre + sun.u * radius, sun.u)),
        planeNormalize(planeFromPointNormal(centre - sun.u * radius, -sun.u)),
        planeNormalize(planeFromPointNormal(centre + sun.v * radius, sun.v)),
        planeNormalize(planeFromPointNormal(centre - sun.v * radius, -sun.v)),
    };
}

bool insideShadowPrism(const ShadowPrism& prism, const Vec3& point) {
    for (const Plane& p : prism)
        if (planeDotCoord(p, point) > 0) return false;
    return true;
}

bool shadowPrismTouchesSphere(const Plane& plane, const Vec3& casterCentre, float casterRadius, const Vec3& point,
                              float radius) {
    Vec3 n{plane.a, plane.b, plane.c};
    float nn = vec3Dot(n, n);
    Vec3 projected = nn > 0 ? point - n * (planeDotCoord(plane, point) / nn) : point;
    float reach = casterRadius + radius;
    return vec3LengthSq(projected - casterCentre) < reach * reach;
}

Matrix shadowSunView(const Vec3& sunPosition, const Vec3& centre) {
    Vec3 l = vec3Normalize(sunPosition);
    // Up +z is parallel to a sun along the z axis.
    Vec3 up = (std::fabs(l.x) < kTinyLength && std::fabs(l.y) < kTinyLength) ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    return matrixLookAtLH(centre + sunPosition, centre, up);
}

Matrix shadowSunProjection(float radius, float farPlane) {
    return matrixOrthoLH(radius * 2.05f, radius * 2.05f, 0.1f, farPlane);
}

Matrix shadowTexelTransform(const Vec3& sunPosition, const Vec3& centre, float radius, float farPlane, int maskSize) {
    float half = static_cast<float>(maskSize) * 0.5f;
    Matrix mapping;
    mapping.m[0][0] = half;
    mapping.m[1][1] = -half;
    mapping.m[3][0] = half;
    mapping.m[3][1] = half;
    return shadowSunView(sunPosition, centre) * shadowSunProjection(radius, farPlane) * mapping;
}

Matrix shadowTextureMatrix(const Matrix& cameraView, const Vec3& sunPosition, const Vec3& centre, float radius,
                           int maskSize) {
    Matrix inverseView;
    if (!matrixInverse(inverseView, nullptr, cameraView)) inverseView = matrixIdentity();
    float s = 0.5f - 0.25f / static_cast<float>(std::max(maskSize, 1));
    Matrix bias;
    bias.m[0][0] = s;
    bias.m[1][1] = -s;
    bias.m[3][0] = 0.5f;
    bias.m[3][1] = 0.5f;
    return inverseView * shadowSunView(sunPosition, centre) * shadowSunProjection(radius, kShadowFarPlane) * bias;
}

float shadowLodAlpha(int lod, float distanceRatio) {
    if (lod != 3) return 1;
    float a = 1 - (distanceRatio - 2700) * 0.0003030303f;
    return std::clamp(a, 0.0f, 1.0f);
}

bool meshSpaceOf(const Matrix& world, MeshSpaceTransform& out) {
    Matrix inverse;
    if (!matrixInverse(inverse, nullptr, world)) return false;
    out.world = world;
    out.inverseWorld = inverse;
    return true;
}

Plane planeToMeshSpace(const Plane& plane, const MeshSpaceTransform& t) {
    // p . (x W) = (p W^T) . x: a plane moves by the transpose of the point map.
    const Matrix& w = t.world;
    Plane r;
    r.a = plane.a * w.m[0][0] + plane.b * w.m[0][1] + plane.c * w.m[0][2] + plane.d * w.m[0][3];
    r.b = plane.a * w.m[1][0] + plane.b * w.m[1][1] + plane.c * w.m[1][2] + plane.d * w.m[1][3];
    r.c = plane.a * w.m[2][0] + plane.b * w.m[2][1] + plane.c * w.m[2][2] + plane.d * w.m[2][3];
    r.d = plane.a * w.m[3][0] + plane.b * w.m[3][1] + plane.c * w.m[3][2] + plane.d * w.m[3][3];
    return r;
}

ShadowPrism prismToMeshSpace(const ShadowPrism& prism, const MeshSpaceTransform& t) {
    ShadowPrism r;
    for (size_t i = 0; i < prism.size(); ++i) r[i] = planeToMeshSpace(prism[i], t);
    return r;
}
