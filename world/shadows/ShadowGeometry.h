#pragma once
// The frames and volumes shadows are cast in: the sun frame, a caster's
// shadow prism, the one transform from a caster's world to the texels of its
// shadow mask, the texture matrix that projects that mask onto receivers, and
// the fade of far casters.
//
// Every caster (an aircraft's main part, and the static scenery baked onto
// terrain) goes through shadowTexelTransform, and every lookup reads the mask
// at u = 0.5 + 0.5 x, v = 0.5 - 0.5 y of the sun's clip space, so a shadow
// falls on the same side of the sun's view as its caster.
#include <array>

#include "platform/math/MathTypes.h"

// L towards the sun, U and V across the light. With the sun straight above
// (U and V degenerate) U is +x and V is +z.
struct SunFrame {
    Vec3 l, u, v;
};
SunFrame sunFrame(const Vec3& sunPosition);

// Cap plane first (through C + rL, normal L), then +U, -U, +V, -V; every
// plane normalised with its normal pointing out. Inside: no plane positive.
using ShadowPrism = std::array<Plane, 5>;
ShadowPrism shadowPrism(const SunFrame& sun, const Vec3& centre, float radius);
bool insideShadowPrism(const ShadowPrism& prism, const Vec3& point);

// True when the projection of P onto the plane lies closer to C than r + R.
bool shadowPrismTouchesSphere(const Plane& plane, const Vec3& casterCentre, float casterRadius, const Vec3& point,
                              float radius);

// The sun's view of a shadow square centred on `centre`: a look-at from
// centre + sunPosition with up +z (+y when the sun lies along z).
Matrix shadowSunView(const Vec3& sunPosition, const Vec3& centre);
// Orthographic, 2.05 r wide and high, near 0.1.
Matrix shadowSunProjection(float radius, float farPlane);

// Far planes of the real-time shadow and of the bake.
inline constexpr float kShadowFarPlane = 5000;
inline constexpr float kBakeFarPlane = 20000;

// Sun view x projection x texel mapping px = s/2 (1 + x), py = s/2 (1 - y)
// for a mask of side s. Multiply a caster's world matrix in front of it.
Matrix shadowTexelTransform(const Vec3& sunPosition, const Vec3& centre, float radius, float farPlane, int maskSize);

// Camera space to shadow-texture coordinates for a receiver: inverse view x
// sun view x projection x (u = 0.5 + s x, v = 0.5 - s y) with
// s = 0.5 - 0.25 / maskSize. The identity stands in for a singular view.
Matrix shadowTextureMatrix(const Matrix& cameraView, const Vec3& sunPosition, const Vec3& centre, float radius,
                           int maskSize);

// Opacity of a caster's shadow: 1, except at LOD 3 where it fades with the
// distance ratio (camera distance squared over radius squared) from 2700
// on, held to 0..1.
float shadowLodAlpha(int lod, float distanceRatio);

// Planes and points of world space brought into a mesh's space.
struct MeshSpaceTransform {
    Matrix world;         // mesh to world
    Matrix inverseWorld;  // world to mesh
};
// False for a singular world matrix.
bool meshSpaceOf(const Matrix& world, MeshSpaceTransform& out);
Plane planeToMeshSpace(const Plane& plane, const MeshSpaceTransform& t);
ShadowPrism prismToMeshSpace(const ShadowPrism& prism, const MeshSpaceTransform& t);
