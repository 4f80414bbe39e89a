#include <gtest/gtest.h>

#include <memory>

#include "platform/mesh/MeshGeometry.h"
#include "tests/mesh/MeshTestUtil.h"

TEST(MeshGeometry, CreateRefusesWhatSixteenBitIndicesCannotHold) {
    std::unique_ptr<MeshGeometry> g;
    EXPECT_EQ(MeshGeometry::create(0, 3, g), GFXERR_INVALIDCALL);
    EXPECT_EQ(MeshGeometry::create(1, 0, g), GFXERR_INVALIDCALL);
    EXPECT_EQ(MeshGeometry::create(1, 65537, g), GFXERR_INVALIDCALL);
    EXPECT_EQ(g, nullptr);
    ASSERT_EQ(MeshGeometry::create(2, 65536, g), RC_OK);
    EXPECT_EQ(g->getNumFaces(), 2u);
    EXPECT_EQ(g->getNumVertices(), 65536u);
    for (uint32_t id : g->attributeData()) EXPECT_EQ(id, 0u);

    MeshArrays bad = squareMesh();
    bad.indices[4] = 4;
    EXPECT_EQ(MeshGeometry::createFromArrays(bad, g), GFXERR_INVALIDCALL);
    bad = squareMesh();
    bad.attributes = {0};
    EXPECT_EQ(MeshGeometry::createFromArrays(bad, g), GFXERR_INVALIDCALL);
}

TEST(MeshGeometry, WritingLocksCountAsChangesReadOnlyOnesDoNot) {
    std::unique_ptr<MeshGeometry> g;
    ASSERT_EQ(MeshGeometry::createFromArrays(squareMesh(), g), RC_OK);
    MeshVertex* v = nullptr;
    ASSERT_EQ(g->lockVertexBuffer(MESH_LOCK_READONLY, &v), RC_OK);
    EXPECT_EQ(v[2].x, 1.0f);
    g->unlockVertexBuffer();
    EXPECT_EQ(g->vertexRevision(), 0u);

    uint16_t* i = nullptr;
    ASSERT_EQ(g->lockIndexBuffer(0, &i), RC_OK);
    i[0] = 3;
    EXPECT_EQ(g->indexRevision(), 0u);  // counted at the unlock
    g->unlockIndexBuffer();
    EXPECT_EQ(g->indexRevision(), 1u);
    EXPECT_EQ(g->indexData()[0], 3);
    EXPECT_EQ(g->unlockIndexBuffer(), GFXERR_INVALIDCALL);

    g->setLocksFail(true);
    uint32_t* a = reinterpret_cast<uint32_t*>(1);
    EXPECT_EQ(g->lockAttributeBuffer(0, &a), GFXERR_INVALIDCALL);
    EXPECT_EQ(a, nullptr);
}

TEST(MeshGeometry, NormalsAverageTheFacesAroundEachVertex) {
    MeshArrays m;
    // Two faces meeting at a right angle along the edge 0-1: one facing -z,
    // one facing -x; vertex 4 is used by no face.
    m.vertices = {vertexAt(0, 0, 0), vertexAt(0, 1, 0), vertexAt(1, 1, 0), vertexAt(0, 1, 1), vertexAt(5, 5, 5)};
    m.indices = {0, 1, 2, 0, 3, 1};
    std::unique_ptr<MeshGeometry> g;
    ASSERT_EQ(MeshGeometry::createFromArrays(m, g), RC_OK);
    ASSERT_EQ(g->computeNormals(), RC_OK);
    auto v = g->vertexData();
    EXPECT_FLOAT_EQ(v[2].nz, -1.0f);
    EXPECT_FLOAT_EQ(v[3].nx, -1.0f);
    const float h = 0.70710677f;
    EXPECT_FLOAT_EQ(v[0].nx, -h);
    EXPECT_FLOAT_EQ(v[0].nz, -h);
    EXPECT_FLOAT_EQ(v[1].ny, 0.0f);
    EXPECT_EQ(v[4].nx, 0.0f);
    EXPECT_EQ(v[4].ny, 0.0f);
    EXPECT_EQ(v[4].nz, 0.0f);
    EXPECT_EQ(g->vertexRevision(), 1u);
}

TEST(MeshGeometry, RayMeetsTheNearestFaceFromEitherSide) {
    MeshArrays m = squareMesh(5);
    MeshArrays far = squareMesh(9);
    for (MeshVertex v : far.vertices) m.vertices.push_back(v);
    for (uint16_t i : far.indices) m.indices.push_back(static_cast<uint16_t>(i + 4));
    m.attributes = {0, 0, 0, 0};
    std::unique_ptr<MeshGeometry> g;
    ASSERT_EQ(MeshGeometry::createFromArrays(m, g), RC_OK);

    MeshHit hit;
    uint32_t count = 0;
    ASSERT_TRUE(g->intersect({0.75f, 0.25f, 0}, {0, 0, 2}, &hit, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(hit.face, 1u);
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);  // in units of the direction given
    // Seen from behind, the far square is the nearer one.
    ASSERT_TRUE(g->intersect({0.25f, 0.75f, 20}, {0, 0, -1}, &hit));
    EXPECT_EQ(hit.face, 2u);
    EXPECT_FLOAT_EQ(hit.distance, 11.0f);
    EXPECT_FALSE(g->intersect({0.5f, 0.5f, 20}, {0, 0, 1}));  // pointing away
    EXPECT_FALSE(g->intersect({2, 2, 0}, {0, 0, 1}));
}

TEST(MeshGeometry, BoundingBox) {
    std::unique_ptr<MeshGeometry> g;
    MeshArrays m = squareMesh(-3);
    m.vertices[1].y = 7;
    ASSERT_EQ(MeshGeometry::createFromArrays(m, g), RC_OK);
    Vec3 lo, hi;
    g->computeBoundingBox(lo, hi);
    EXPECT_EQ(lo.x, 0);
    EXPECT_EQ(lo.z, -3);
    EXPECT_EQ(hi.x, 1);
    EXPECT_EQ(hi.y, 7);
    EXPECT_EQ(hi.z, -3);
}
