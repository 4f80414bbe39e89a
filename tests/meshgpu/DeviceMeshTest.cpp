#include <memory>

#include "platform/mesh/DeviceMesh.h"
#include "tests/gfx/GfxFixture.h"

namespace {

MeshVertex at(float x, float y) {
    MeshVertex v;
    v.x = x;
    v.y = y;
    v.z = 0.5f;
    return v;
}

// Two squares in clip space (identity transforms): the left half of the
// target is subset 0, the right half subset 1.
MeshArrays halves() {
    MeshArrays m;
    m.vertices = {at(-1, -1), at(-1, 1), at(0, 1), at(0, -1), at(1, 1), at(1, -1)};
    m.indices = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5};
    m.attributes = {0, 0, 1, 1};
    return m;
}

// One subset of 256 faces: the first 128 on a square left of the centre,
// the next 128 on a square whose left edge is at x = `secondLeft` (clip
// space; beyond 1 it is off the target).
MeshArrays twoBlocks(float secondLeft) {
    MeshArrays m;
    m.vertices = {at(-0.75f, -0.25f), at(-0.75f, 0.25f), at(-0.25f, 0.25f), at(-0.25f, -0.25f),
                  at(secondLeft, -0.25f), at(secondLeft, 0.25f), at(secondLeft + 0.5f, 0.25f),
                  at(secondLeft + 0.5f, -0.25f)};
    for (uint16_t square = 0; square < 2; ++square)
        for (int copy = 0; copy < 64; ++copy) {
            const uint16_t o = uint16_t(square * 4);
            for (uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(uint16_t(o + i));
        }
    m.attributes.assign(256, 0);
    return m;
}

}  // namespace

class DeviceMeshTest : public GfxFixture {
protected:
    std::vector<uint32_t> drawn(MeshGeometry& mesh, uint32_t subset, Result* result = nullptr) {
        device->setRenderState(GFXRS_LIGHTING, 0);
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->beginScene();
        Result r = mesh.drawSubset(subset);
        if (result) *result = r;
        device->endScene();
        return device->readRenderTarget();
    }
};

TEST_F(DeviceMeshTest, DrawsOneSubsetAndFollowsChangedBuffers) {
    std::unique_ptr<MeshGeometry> mesh;
    ASSERT_EQ(DeviceMesh::createFromArrays(device, halves(), mesh), RC_OK);
    auto image = drawn(*mesh, 1);
    EXPECT_EQ(pixel(image, 96, 48), 0xFFFFFFu);
    EXPECT_EQ(pixel(image, 32, 48), 0u);
    image = drawn(*mesh, 0);
    EXPECT_EQ(pixel(image, 96, 48), 0u);
    EXPECT_EQ(pixel(image, 32, 48), 0xFFFFFFu);

    // Moving the right square's corners and giving the left square to
    // subset 1 shows up at the next draw.
    MeshVertex* v;
    ASSERT_EQ(mesh->lockVertexBuffer(0, &v), RC_OK);
    v[4].x = v[5].x = 0.5f;
    mesh->unlockVertexBuffer();
    uint32_t* a;
    ASSERT_EQ(mesh->lockAttributeBuffer(0, &a), RC_OK);
    a[0] = a[1] = 1;
    mesh->unlockAttributeBuffer();
    image = drawn(*mesh, 1);
    EXPECT_EQ(pixel(image, 32, 48), 0xFFFFFFu);
    EXPECT_EQ(pixel(image, 80, 48), 0xFFFFFFu);
    EXPECT_EQ(pixel(image, 120, 48), 0u);
    EXPECT_EQ(pixel(drawn(*mesh, 0), 32, 48), 0u);
}

TEST_F(DeviceMeshTest, IndicesBeyondTheVerticesAreNeverDrawn) {
    std::unique_ptr<MeshGeometry> mesh;
    ASSERT_EQ(DeviceMesh::createFromArrays(device, halves(), mesh), RC_OK);
    uint16_t* i;
    ASSERT_EQ(mesh->lockIndexBuffer(0, &i), RC_OK);
    i[7] = 9000;
    mesh->unlockIndexBuffer();
    Result r = RC_OK;
    auto image = drawn(*mesh, 1, &r);
    EXPECT_EQ(r, GFXERR_INVALIDCALL);
    EXPECT_EQ(pixel(image, 96, 48), 0u);
    ASSERT_EQ(mesh->lockIndexBuffer(0, &i), RC_OK);
    i[7] = 2;
    mesh->unlockIndexBuffer();
    EXPECT_EQ(pixel(drawn(*mesh, 1), 96, 48), 0xFFFFFFu);

    std::unique_ptr<MeshGeometry> cpuOnly;
    ASSERT_EQ(MeshGeometry::createFromArrays(halves(), cpuOnly), RC_OK);
    EXPECT_EQ(cpuOnly->drawSubset(0), GFXERR_INVALIDCALL);
    EXPECT_EQ(DeviceMesh::create(nullptr, 1, 3, mesh), GFXERR_INVALIDCALL);
}

TEST_F(DeviceMeshTest, BlocksOutsideTheClipVolumeAreLeftOut) {
    const Matrix kIdentity;
    auto trianglesDrawn = [&](MeshGeometry& mesh, std::vector<uint32_t>& image) {
        uint64_t before = device->counters().triangles;
        image = drawn(mesh, 0);
        return device->counters().triangles - before;
    };
    std::vector<uint32_t> image;
    std::unique_ptr<MeshGeometry> mesh;
    ASSERT_EQ(DeviceMesh::createFromArrays(device, twoBlocks(1.25f), mesh), RC_OK);
    EXPECT_EQ(trianglesDrawn(*mesh, image), 128u);
    EXPECT_EQ(pixel(image, 32, 48), 0xFFFFFFu);

    // A block reaching into the volume is drawn whole.
    std::unique_ptr<MeshGeometry> straddling;
    ASSERT_EQ(DeviceMesh::createFromArrays(device, twoBlocks(0.75f), straddling), RC_OK);
    EXPECT_EQ(trianglesDrawn(*straddling, image), 256u);
    EXPECT_EQ(pixel(image, 120, 48), 0xFFFFFFu);

    // The volume is the one of the transforms at the draw.
    Matrix left;
    left.m[3][0] = -0.5f;
    device->setTransform(GFXTS_WORLD, &left);
    EXPECT_EQ(trianglesDrawn(*mesh, image), 256u);
    EXPECT_EQ(pixel(image, 120, 48), 0xFFFFFFu);
    device->setTransform(GFXTS_WORLD, &kIdentity);

    // Bounds follow changed vertices.
    MeshVertex* v;
    ASSERT_EQ(mesh->lockVertexBuffer(0, &v), RC_OK);
    for (int i = 4; i < 8; ++i) v[i].x -= 1.0f;
    mesh->unlockVertexBuffer();
    EXPECT_EQ(trianglesDrawn(*mesh, image), 256u);
    EXPECT_EQ(pixel(image, 96, 48), 0xFFFFFFu);
}
