// The sun frame, prisms, the caster-to-texel transform against the
// receivers' lookup, the far fade and receiver-face selection.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/Maths.h"
#include "world/shadows/ShadowFaceGather.h"
#include "world/shadows/ShadowGeometry.h"
#include "world/shadows/ShadowRasterizer.h"

namespace {

const Vec3 kSunAbove{0, 10000, 0};

void expectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// A flat quad at height y over x0..x1, z0..z1, clockwise seen from above
// (faces up) or from below.
void addQuad(std::vector<MeshVertex>& v, std::vector<uint16_t>& i, float x0, float z0, float x1, float z1, float y,
             bool facingUp) {
    uint16_t base = static_cast<uint16_t>(v.size());
    for (Vec3 p : {Vec3{x0, y, z0}, Vec3{x0, y, z1}, Vec3{x1, y, z0}, Vec3{x1, y, z1}}) {
        MeshVertex m;
        m.x = p.x, m.y = p.y, m.z = p.z;
        v.push_back(m);
    }
    if (facingUp)
        i.insert(i.end(), {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2), uint16_t(base + 1),
                           uint16_t(base + 3)});
    else
        i.insert(i.end(), {base, uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3),
                           uint16_t(base + 1)});
}

TEST(SunFrame, AxesAcrossTheLightAndTheOverheadSun) {
    SunFrame f = sunFrame(Vec3{5000, 10000, 5000});
    EXPECT_NEAR(vec3Length(f.l), 1, 1e-5f);
    EXPECT_NEAR(vec3Dot(f.l, f.u), 0, 1e-5f);
    EXPECT_NEAR(vec3Dot(f.l, f.v), 0, 1e-5f);
    EXPECT_NEAR(vec3Dot(f.u, f.v), 0, 1e-5f);
    SunFrame above = sunFrame(kSunAbove);
    expectVec(above.u, Vec3{1, 0, 0});
    expectVec(above.v, Vec3{0, 0, 1});
}

TEST(ShadowPrism, PlanesBoundTheColumnTowardsTheSun) {
    ShadowPrism p = shadowPrism(sunFrame(kSunAbove), Vec3{10, 0, 0}, 5);
    EXPECT_TRUE(insideShadowPrism(p, Vec3{10, -100, 0}));
    EXPECT_TRUE(insideShadowPrism(p, Vec3{14, 4, -4}));
    EXPECT_FALSE(insideShadowPrism(p, Vec3{10, 6, 0}));  // beyond the cap
    EXPECT_FALSE(insideShadowPrism(p, Vec3{16, 0, 0}));
    EXPECT_FALSE(insideShadowPrism(p, Vec3{10, 0, -6}));
}

TEST(ShadowPrism, TouchesSphereByTheProjectedDistance) {
    // The cap lies r above the caster's centre, so the reach across the
    // light is sqrt((r + R)^2 - r^2).
    Plane cap = planeFromPointNormal(Vec3{0, 5, 0}, Vec3{0, 1, 0});
    struct Case {
        Vec3 point;
        float radius;
        bool touches;
    };
    const Case cases[] = {{{0, -500, 0}, 1, true}, {{6.2f, -3, 0}, 3, true}, {{6.3f, -3, 0}, 3, false},
                          {{0, 0, 20}, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(shadowPrismTouchesSphere(cap, Vec3{0, 0, 0}, 5, c.point, c.radius), c.touches)
            << c.point.x << " " << c.point.z;
}

TEST(ShadowTransform, ACasterRightOfTheSunsViewFillsColumnsRightOfTheMiddle) {
    const int s = 64;
    Vec3 centre{100, 0, 100};
    Matrix m = shadowTexelTransform(kSunAbove, centre, 10, kShadowFarPlane, s);
    std::vector<MeshVertex> v;
    std::vector<uint16_t> i;
    addQuad(v, i, 104, 96, 108, 104, 1, true);
    ShadowRasterizer r(s);
    r.rasterizeTriangles(v, i, m, false);
    ASSERT_GT(r.setCount(), 0);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x <= s / 2; ++x) EXPECT_FALSE(r.bit(x, y));
    // The receiver's lookup reads the same texels: u = 0.5 + 0.5 x.
    Matrix lookup = shadowTextureMatrix(Matrix{}, kSunAbove, centre, 10, s);
    Vec3 uv = vec3TransformCoord(Vec3{106, 0, 100}, lookup);
    Vec3 texel = vec3TransformCoord(Vec3{106, 1, 100}, m);
    EXPECT_GT(uv.x, 0.5f);
    EXPECT_NEAR(uv.x * s, texel.x, 1.0f);
    EXPECT_NEAR(uv.y * s, texel.y, 1.0f);
}

TEST(ShadowTransform, OnlyFacesTurnedToTheSunAreRasterised) {
    const int s = 64;
    Matrix m = shadowTexelTransform(kSunAbove, Vec3{}, 10, kShadowFarPlane, s);
    std::vector<MeshVertex> v;
    std::vector<uint16_t> up, down;
    addQuad(v, up, -4, -4, 4, 4, 1, true);
    addQuad(v, down, -4, -4, 4, 4, 1, false);
    ShadowRasterizer toSun(s), away(s);
    toSun.rasterizeTriangles(v, up, m, false);
    away.rasterizeTriangles(v, down, m, false);
    EXPECT_GT(toSun.setCount(), 0);
    EXPECT_EQ(away.setCount(), 0);
}

TEST(ShadowTransform, SunAlongZStaysFinite) {
    for (Vec3 sun : {Vec3{0, 0, 8000}, Vec3{0, 0, -8000}}) {
        Matrix m = shadowTexelTransform(sun, Vec3{}, 10, kShadowFarPlane, 64);
        Vec3 p = vec3TransformCoord(Vec3{3, 2, 0}, m);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(ShadowLodAlpha, FadesFarCastersAtLodThreeOnly) {
    struct Case {
        int lod;
        float ratio;
        float alpha;
    };
    const Case cases[] = {{3, 4500, 0.4545f}, {3, 6000, 0}, {3, 8000, 0}, {3, 2000, 1}, {2, 8000, 1}, {0, 100, 1}};
    for (const Case& c : cases) EXPECT_NEAR(shadowLodAlpha(c.lod, c.ratio), c.alpha, 1e-3f) << c.lod << " " << c.ratio;
}

TEST(MeshSpace, PlanesKeepTheirValuesAtTransformedPoints) {
    Matrix world = matrixScaling(2, 1, 3) * matrixRotationY(0.7f) * matrixTranslation(5, -2, 9);
    MeshSpaceTransform t;
    ASSERT_TRUE(meshSpaceOf(world, t));
    Plane p = planeNormalize(Plane{0.3f, 0.8f, -0.2f, 4});
    Plane local = planeToMeshSpace(p, t);
    for (Vec3 q : {Vec3{1, 2, 3}, Vec3{-4, 0, 7}})
        EXPECT_NEAR(planeDotCoord(local, q), planeDotCoord(p, vec3TransformCoord(q, world)), 1e-4f);
    MeshSpaceTransform none;
    EXPECT_FALSE(meshSpaceOf(matrixScaling(0, 1, 1), none));
}

// A receiver of n faces in one row at y 0, each 1 x 1, facing up.
struct Ground {
    explicit Ground(int n, bool facingUp = true) {
        for (int k = 0; k < n; ++k) {
            uint16_t base = static_cast<uint16_t>(vertices.size());
            float x = static_cast<float>(k % 100), z = static_cast<float>(k / 100);
            for (Vec3 p : {Vec3{x, 0, z}, Vec3{x, 0, z + 1}, Vec3{x + 1, 0, z}}) {
                MeshVertex m;
                m.x = p.x, m.y = p.y, m.z = p.z;
                vertices.push_back(m);
            }
            if (facingUp)
                indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
            else
                indices.insert(indices.end(), {base, uint16_t(base + 2), uint16_t(base + 1)});
        }
    }
    ShadowFaceQuery query(const ShadowPrism* prism, Vec3 caster = {50, 10, 40}, bool clip = true) const {
        ShadowFaceQuery q;
        q.vertices = vertices;
        q.indices = indices;
        q.faceCount = static_cast<int>(indices.size() / 3);
        q.lightDirection = kSunAbove;
        q.casterCentre = caster;
        q.prism = prism;
        q.clip = clip;
        return q;
    }
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

TEST(ShadowFaceGather, TakesFacesTurnedToTheSunUnderTheCaster) {
    Ground ground(300);
    ShadowPrism prism = shadowPrism(sunFrame(kSunAbove), Vec3{50.5f, 10, 1.5f}, 2);
    ShadowFaceGather gather;
    gather.addFaces(ground.query(&prism));
    // Rows z 0..2, x 48..52: the faces touching the 4 x 4 column.
    int faces = gather.vertexCount() / 3;
    EXPECT_GT(faces, 0);
    EXPECT_LT(faces, 30);
    for (Vec3 p : gather.positions()) {
        EXPECT_GE(p.x, 47.5f);
        EXPECT_LE(p.x, 53.5f);
    }
    EXPECT_TRUE(ShadowFaceGather::anyFace(ground.query(&prism)));

    ShadowFaceGather unclipped;
    unclipped.addFaces(ground.query(&prism, Vec3{50, 10, 40}, false));
    EXPECT_EQ(unclipped.vertexCount(), 300 * 3);

    // Faces turned away, or a caster below them, give nothing.
    Ground under(300, false);
    ShadowFaceGather none;
    none.addFaces(under.query(&prism));
    none.addFaces(ground.query(&prism, Vec3{50, -10, 1}, false));
    EXPECT_EQ(none.vertexCount(), 0);
    EXPECT_FALSE(none.gathered());
    EXPECT_FALSE(ShadowFaceGather::anyFace(under.query(&prism)));
}

TEST(ShadowFaceGather, FacesAreTakenOnceUntilReset) {
    Ground ground(10);
    ShadowFaceGather gather;
    gather.addFaces(ground.query(nullptr, Vec3{5, 10, 0}, false));
    EXPECT_EQ(gather.vertexCount(), 30);
    gather.addFaces(ground.query(nullptr, Vec3{5, 10, 0}, false));
    EXPECT_EQ(gather.vertexCount(), 30);
    EXPECT_TRUE(gather.gathered());
    gather.reset();
    EXPECT_FALSE(gather.gathered());
    gather.addFaces(ground.query(nullptr, Vec3{5, 10, 0}, false));
    EXPECT_EQ(gather.vertexCount(), 30);
}

TEST(ShadowFaceGather, MeshesOfTooManyFacesReceiveNothing) {
    Ground limit(ShadowFaceGather::kMaxFaces - 1);
    Ground over(ShadowFaceGather::kMaxFaces);
    ShadowFaceGather gather;
    gather.addFaces(over.query(nullptr, Vec3{5, 10, 0}, false));
    EXPECT_EQ(gather.vertexCount(), 0);
    EXPECT_FALSE(ShadowFaceGather::anyFace(over.query(nullptr, Vec3{5, 10, 0}, false)));
    gather.addFaces(limit.query(nullptr, Vec3{5, 10, 0}, false));
    EXPECT_EQ(gather.vertexCount(), 3 * (ShadowFaceGather::kMaxFaces - 1));
}

TEST(ShadowFaceGather, IndicesPastTheVerticesAreNotRead) {
    Ground ground(2);
    ground.indices[4] = 999;
    ShadowFaceGather gather;
    gather.addFaces(ground.query(nullptr, Vec3{0.5f, 10, 0.5f}, false));
    EXPECT_EQ(gather.vertexCount(), 3);
}

}  // namespace
