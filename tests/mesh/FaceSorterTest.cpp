#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "engine/render/FaceSorter.h"
#include "platform/mesh/MeshGeometry.h"
#include "tests/mesh/MeshTestUtil.h"

namespace {

// One triangle per entry, at depth z, with its own three vertices (so a face
// is known by its first index / 3) and the given attribute.
std::unique_ptr<MeshGeometry> facesAt(const std::vector<float>& zs, const std::vector<uint32_t>& attributes = {}) {
    MeshArrays m;
    for (size_t k = 0; k < zs.size(); ++k) {
        m.vertices.push_back(vertexAt(0, 0, zs[k]));
        m.vertices.push_back(vertexAt(0, 1, zs[k]));
        m.vertices.push_back(vertexAt(1, 0, zs[k]));
        for (int i = 0; i < 3; ++i) m.indices.push_back(static_cast<uint16_t>(3 * k + i));
    }
    m.attributes = attributes.empty() ? std::vector<uint32_t>(zs.size(), 0) : attributes;
    std::unique_ptr<MeshGeometry> g;
    EXPECT_EQ(MeshGeometry::createFromArrays(m, g), RC_OK);
    return g;
}

// The face now drawn in each slot.
std::vector<uint32_t> slots(const MeshGeometry& g) {
    std::vector<uint32_t> faces;
    auto indices = g.indexData();
    for (size_t f = 0; f < g.getNumFaces(); ++f) {
        EXPECT_EQ(indices[3 * f] % 3, 0);
        EXPECT_EQ(indices[3 * f + 1], indices[3 * f] + 1);
        faces.push_back(indices[3 * f] / 3);
    }
    return faces;
}

std::vector<uint32_t> range(uint32_t from, uint32_t to) {
    std::vector<uint32_t> r(to - from);
    std::iota(r.begin(), r.end(), from);
    return r;
}

std::vector<uint32_t> concat(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Vec3 kOrigin{};

}  // namespace

TEST(FaceSorter, OneMaterialTenFacesEndFarthestFirst) {
    std::vector<float> zs = {3, 9, 1, 7, 10, 2, 8, 5, 4, 6};
    auto g = facesAt(zs);
    FaceSortSource source(*g, 1);
    EXPECT_EQ(source.getSelectedCount(), 10);
    FaceSorter sorter(source);
    for (int frame = 0; frame < 10; ++frame) sorter.sort(kOrigin);
    std::vector<uint32_t> expected = range(0, 10);
    std::sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return zs[a] > zs[b]; });
    EXPECT_EQ(slots(*g), expected);
}

// One face nearer than all the others (which are equally far) shows where the
// comb passes move it in a single sort: none at 20 faces, gap 7 at 30, gap 45
// and then gap 15 at 60.
TEST(FaceSorter, CombPassesByFaceCount) {
    struct Case {
        uint32_t count, nearFace;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {10, 0, concat({range(1, 10), {0}})},
        {20, 0, concat({range(1, 20), {0}})},
        {30, 0, concat({{7}, range(1, 7), {14}, range(8, 14), {21}, range(15, 21), {28}, range(22, 28), {29, 0}})},
        {60, 0, concat({{45}, range(1, 45), range(46, 60), {0}})},
        {60, 15, concat({range(0, 15), {30}, range(16, 30), {45}, range(31, 45), range(46, 60), {15}})},
    };
    for (const Case& c : cases) {
        std::vector<float> zs(c.count, 10.0f);
        zs[c.nearFace] = 1;
        auto g = facesAt(zs);
        FaceSortSource source(*g, 1);
        FaceSorter sorter(source);
        sorter.sort(kOrigin);
        EXPECT_EQ(slots(*g), c.expected) << c.count << " faces, near face " << c.nearFace;
    }
}

TEST(FaceSorter, TwoMaterialsLeaveSubsetZeroInPlace) {
    std::vector<float> zs = {5, 1, 6, 2, 7, 3, 8, 4};
    std::vector<uint32_t> attributes = {0, 1, 0, 1, 0, 1, 0, 1};
    auto g = facesAt(zs, attributes);
    FaceSortSource source(*g, 2);
    EXPECT_EQ(source.getSelectedCount(), 4);
    FaceSorter sorter(source);
    for (int frame = 0; frame < 5; ++frame) sorter.sort(kOrigin);
    EXPECT_EQ(slots(*g), (std::vector<uint32_t>{0, 7, 2, 5, 4, 3, 6, 1}));
}

TEST(FaceSorter, FacesStayInTheirOwnSubsetWithThreeMaterials) {
    std::vector<float> zs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint32_t> attributes = {1, 2, 2, 0, 1, 2, 1, 1, 2, 0, 2, 1};
    auto g = facesAt(zs, attributes);
    FaceSortSource source(*g, 3);
    FaceSorter sorter(source);
    for (int frame = 0; frame < 12; ++frame) sorter.sort(kOrigin);
    std::vector<uint32_t> now = slots(*g);
    // Each slot draws a face of its own subset; each subset farthest first.
    std::vector<float> lastZ(3, 1e9f);
    for (size_t slot = 0; slot < now.size(); ++slot) {
        uint32_t face = now[slot];
        ASSERT_EQ(attributes[face], attributes[slot]) << slot;
        if (attributes[slot] == 0) {
            EXPECT_EQ(face, slot);
            continue;
        }
        EXPECT_LT(zs[face], lastZ[attributes[slot]]) << slot;
        lastZ[attributes[slot]] = zs[face];
    }
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, range(0, 12));
}

TEST(FaceSorter, EyeIsTakenIntoMeshSpace) {
    std::vector<float> zs = {-5, 4, -3, 2, -1, 0, 1, -2, 3, -4};
    auto g = facesAt(zs);
    FaceSortSource source(*g, 1);
    FaceSorter sorter(source);
    Matrix world;
    world.m[3][2] = 100;  // the object stands 100 along z: the eye is at z -100 in mesh space
    sorter.setWorldMatrix(world);
    for (int frame = 0; frame < 10; ++frame) sorter.sort(kOrigin);
    std::vector<uint32_t> now = slots(*g);
    for (size_t i = 1; i < now.size(); ++i) EXPECT_GT(zs[now[i - 1]], zs[now[i]]) << i;

    Matrix singular;
    singular.m[0][0] = 0;
    sorter.setWorldMatrix(singular);  // keeps the previous inverse
    sorter.sort(kOrigin);
    EXPECT_EQ(slots(*g), now);
}

TEST(FaceSorter, NothingOrOneFaceToSort) {
    auto one = facesAt({3});
    FaceSortSource oneSource(*one, 1);
    FaceSorter oneSorter(oneSource);
    oneSorter.sort(kOrigin);
    EXPECT_EQ(slots(*one), (std::vector<uint32_t>{0}));

    auto none = facesAt({3, 2, 1}, {0, 0, 0});
    FaceSortSource noneSource(*none, 2);
    EXPECT_EQ(noneSource.getSelectedCount(), 0);
    FaceSorter noneSorter(noneSource);
    noneSorter.sort(kOrigin);
    EXPECT_EQ(slots(*none), (std::vector<uint32_t>{0, 1, 2}));

    auto locked = facesAt({1, 2, 3});
    locked->setLocksFail(true);
    FaceSortSource lockedSource(*locked, 1);
    EXPECT_EQ(lockedSource.getFaceCount(), 0);
    FaceSorter lockedSorter(lockedSource);
    locked->setLocksFail(false);
    lockedSorter.sort(kOrigin);
    EXPECT_EQ(slots(*locked), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(locked->indexRevision(), 0u);
}

TEST(FaceSorter, FaceNumbersBeyondSixteenBits) {
    const uint32_t faces = 70000;
    MeshArrays m;
    m.vertices.assign(kMaxMeshVertices, vertexAt(0, 0, 0));
    m.vertices.back() = vertexAt(0, 0, 100);
    for (uint32_t f = 0; f < faces; ++f) {
        uint16_t corner = f == faces - 1 ? 65535 : static_cast<uint16_t>(f % 1000);
        m.indices.insert(m.indices.end(), {corner, corner, corner});
    }
    m.attributes.assign(faces, 0);
    std::unique_ptr<MeshGeometry> g;
    ASSERT_EQ(MeshGeometry::createFromArrays(m, g), RC_OK);
    FaceSortSource source(*g, 1);
    FaceSorter sorter(source);
    sorter.sort(kOrigin);
    EXPECT_EQ(g->indexData()[0], 65535);
}
