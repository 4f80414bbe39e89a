// Splat squares over plain texel bytes: layer usage, layer meshes, shade,
// the layer range and the meshes tiling copies share.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/objects/TerrainSplatSquare.h"

namespace {

// A map of w x h texels of `stride` bytes, all `fill`.
struct Map {
    int width, height, stride;
    std::vector<uint8_t> bytes;
    Map(int w, int h, int s, uint8_t fill) : width(w), height(h), stride(s), bytes(static_cast<size_t>(w * h * s), fill) {}
    TexelBytes view() const { return TexelBytes{bytes.data(), width, height, width * stride}; }
    void set(int column, int row, int offset, uint8_t value) {
        bytes[static_cast<size_t>((row * width + column) * stride + offset)] = value;
    }
};

std::unique_ptr<Mesh> meshOf(RenderContext& context, const std::vector<MeshVertex>& vertices,
                             const std::vector<uint16_t>& indices) {
    MeshMaterial material;
    material.material.diffuse = ColorF{1, 1, 1, 1};
    Mesh* mesh = nullptr;
    Mesh::createFromArrays(context, vertices.data(), indices.data(), static_cast<int32_t>(vertices.size()),
                           static_cast<int32_t>(indices.size()), &material, 1, &mesh);
    return std::unique_ptr<Mesh>(mesh);
}

MeshVertex at(float x, float z, float u, float v) {
    MeshVertex m;
    m.x = x;
    m.z = z;
    m.u = u;
    m.v = v;
    return m;
}

// One triangle over the texels of column 0..1, row 0..1 of a 4 x 4 map.
std::unique_ptr<Mesh> oneTriangle(RenderContext& context) {
    return meshOf(context, {at(0, 0, 0, 0), at(0, 1, 0, 0.2f), at(1, 0, 0.2f, 0)}, {0, 1, 2});
}

// Two triangles over the whole map. A triangle reads the texels of its own
// coordinate box, so these two, corner to corner, both read every texel.
std::unique_ptr<Mesh> twoTriangles(RenderContext& context) {
    return meshOf(context, {at(0, 0, 0, 0), at(0, 1, 0, 1), at(1, 0, 1, 0), at(1, 1, 1, 1)}, {0, 1, 2, 2, 1, 3});
}

// Two triangles with apart boxes: texels 0..3 and 4..7 of an 8 x 8 map.
std::unique_ptr<Mesh> apartTriangles(RenderContext& context) {
    return meshOf(context,
                  {at(0, 0, 0, 0), at(0, 1, 0, 0.4f), at(1, 0, 0.4f, 0), at(5, 5, 0.6f, 0.6f), at(5, 6, 0.6f, 1),
                   at(6, 5, 1, 0.6f)},
                  {0, 1, 2, 3, 4, 5});
}

}  // namespace

TEST(TerrainSplat, TexelRectanglesAreClampedToTheMap) {
    struct Case {
        float u0, u1, v0, v1;
        int c0, c1, r0, r1;
    } cases[] = {
        {0, 0.2f, 0, 0.2f, 0, 1, 0, 1},     // 0.8 + 0.5 rounds the far end up
        {0.5f, 1, 0.25f, 0.5f, 2, 3, 1, 2},  // the far ends stop at the last texel
        {-2, 3, -1, 0.1f, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        TexelRect r = texelRectOf(c.u0, c.u1, c.v0, c.v1, 4, 4);
        EXPECT_EQ(r.column0, c.c0);
        EXPECT_EQ(r.column1, c.c1);
        EXPECT_EQ(r.row0, c.r0);
        EXPECT_EQ(r.row1, c.r1);
    }
}

TEST(TerrainSplat, ZeroCoverageLeavesTheLayerUnusedAndOneTexelGivesOneTriangle) {
    RenderContext context(nullptr);
    std::unique_ptr<Mesh> mesh = oneTriangle(context);
    TerrainSplatSquare square;
    square.setMesh(mesh.get());
    TerrainSplatSquare* squares[] = {&square};

    Map empty(4, 4, 2, 0), touched(4, 4, 2, 0), elsewhere(4, 4, 2, 0);
    // Luminance alone is no coverage; alpha is.
    empty.set(1, 1, 0, 255);
    touched.set(1, 1, 1, 9);
    elsewhere.set(3, 3, 1, 255);
    TexelBytes a = empty.view(), b = touched.view(), c = elsewhere.view();
    TerrainSplatSet::Coverage coverage{&a, &b, &c, nullptr, nullptr, nullptr};
    TerrainSplatSet::computeLayerUsage(squares, coverage, nullptr);
    EXPECT_TRUE(square.layerUnused(0));
    EXPECT_FALSE(square.layerUnused(1));
    EXPECT_TRUE(square.layerUnused(2));
    EXPECT_TRUE(square.layerUnused(3));
    EXPECT_FALSE(square.shadowLayerUsed());

    TerrainSplatSet::buildLayerMeshes(squares, coverage, nullptr, context);
    EXPECT_EQ(square.layerMesh(0), nullptr);
    ASSERT_NE(square.layerMesh(1), nullptr);
    EXPECT_EQ(square.layerMesh(1)->getFaceCount(), 1);
    EXPECT_EQ(square.layerMesh(2), nullptr);
}

TEST(TerrainSplat, LayerMeshesKeepOnlyTheTrianglesOverCoverage) {
    RenderContext context(nullptr);
    std::unique_ptr<Mesh> mesh = apartTriangles(context);
    TerrainSplatSquare square;
    square.setMesh(mesh.get());
    Map one(8, 8, 2, 0);
    one.set(6, 6, 1, 255);  // under the second triangle only
    std::shared_ptr<Mesh> layer = square.buildLayerMesh(one.view(), 0, 1, 2, context);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getFaceCount(), 1);
    // Vertices are copied unshared, in the triangle's own order.
    auto vertices = layer->getGeometry().vertexData();
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[0].x, 5);
    EXPECT_EQ(vertices[1].z, 6);
    EXPECT_EQ(vertices[2].x, 6);

    std::unique_ptr<Mesh> overlapping = twoTriangles(context);
    square.setMesh(overlapping.get());
    EXPECT_EQ(square.buildLayerMesh(one.view(), 0, 1, 2, context)->getFaceCount(), 2);
    Map none(8, 8, 2, 0);
    EXPECT_EQ(square.buildLayerMesh(none.view(), 0, 1, 2, context), nullptr);
}

TEST(TerrainSplat, ShadeIsWhereTheShadowMapAlphaIsNotZero) {
    RenderContext context(nullptr);
    std::unique_ptr<Mesh> mesh = apartTriangles(context);
    TerrainSplatSquare square;
    square.setMesh(mesh.get());
    TerrainSplatSquare* squares[] = {&square};
    TerrainSplatSet::Coverage none{};
    // A black map with no shade: colour bytes 0, alpha 0 everywhere.
    Map light(8, 8, 4, 0);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) light.set(column, row, 3, 0);
    TexelBytes view = light.view();
    TerrainSplatSet::computeLayerUsage(squares, none, &view);
    EXPECT_FALSE(square.shadowLayerUsed());
    TerrainSplatSet::buildLayerMeshes(squares, none, &view, context);
    EXPECT_EQ(square.shadowLayerMesh(), nullptr);

    light.set(1, 2, 3, 200);
    view = light.view();
    TerrainSplatSet::computeLayerUsage(squares, none, &view);
    EXPECT_TRUE(square.shadowLayerUsed());
    TerrainSplatSet::buildLayerMeshes(squares, none, &view, context);
    ASSERT_NE(square.shadowLayerMesh(), nullptr);
    EXPECT_EQ(square.shadowLayerMesh()->getFaceCount(), 1);
}

TEST(TerrainSplat, LayersStopAtTheLayerDistance) {
    TerrainSplatSet set;
    set.setLayerDistance(1000);
    TerrainSplatSquare square;
    struct Case {
        float x;
        bool drawn;
    } cases[] = {{999.9f, true}, {1000, false}, {1200, false}};
    for (const Case& c : cases) {
        square.updateCameraDistance(Vec3{c.x, 0, 0});
        EXPECT_EQ(set.layerInRange(square), c.drawn) << c.x;
    }
}

TEST(TerrainSplat, DetailRangeIsTheBoxWidenedByTheDetailDistance) {
    RenderContext context(nullptr);
    std::unique_ptr<Mesh> mesh = twoTriangles(context);
    TerrainSplatSquare square;
    square.setMesh(mesh.get());
    square.setPosition(Vec3{100, 0, 0});
    square.updateWorldMatrix();
    TerrainSplatSet set;
    set.setDetailDistance(10);
    EXPECT_TRUE(set.detailInRange(square, Vec3{90, 10, 0}));
    EXPECT_FALSE(set.detailInRange(square, Vec3{89.9f, 0, 0}));
    EXPECT_FALSE(set.detailInRange(square, Vec3{100, 10.1f, 0}));
}

TEST(TerrainSplat, DeletingATilingCopyLeavesTheSourceMeshes) {
    RenderContext context(nullptr);
    std::unique_ptr<Mesh> mesh = oneTriangle(context);
    auto square = std::make_unique<TerrainSplatSquare>();
    square->setMesh(mesh.get());
    Map covered(4, 4, 2, 255);
    square->setLayerMesh(0, square->buildLayerMesh(covered.view(), 0, 1, 2, context));
    square->setLayerUnused(3, true);
    Mesh* layer = square->layerMesh(0);
    ASSERT_NE(layer, nullptr);
    {
        std::unique_ptr<TerrainSplatSquare> copy = square->makeTilingCopy(Vec3{2048, 0, 0});
        EXPECT_TRUE(copy->isTilingCopy());
        EXPECT_FALSE(copy->savedToFile());
        EXPECT_EQ(copy->layerMesh(0), layer);
        EXPECT_TRUE(copy->layerUnused(3));
        EXPECT_EQ(copy->position().x, 2048);
        EXPECT_EQ(copy->worldMatrix().m[3][0], 2048);
    }
    EXPECT_EQ(square->layerMesh(0), layer);
    EXPECT_EQ(layer->getGeometry().vertexData().size(), 3u);
}

TEST(TerrainSplat, FarSquaresDrawACoarserLevelThatCopiesShare) {
    RenderContext context(nullptr);
    // A 33 x 33 grid of 8 units, the landscape generator's cells, with hills.
    std::vector<MeshVertex> vertices;
    for (int b = 0; b < 33; ++b)
        for (int a = 0; a < 33; ++a) {
            MeshVertex v = at(8.0f * static_cast<float>(a), 8.0f * static_cast<float>(b), a / 32.0f, b / 32.0f);
            v.y = 4.0f * static_cast<float>(((a * 7 + b * 13) % 5)) - 8.0f;
            vertices.push_back(v);
        }
    std::vector<uint16_t> indices;
    for (int b = 0; b < 32; ++b)
        for (int a = 0; a < 32; ++a) {
            auto i = [](int x, int y) { return static_cast<uint16_t>(y * 33 + x); };
            for (uint16_t k : {i(a, b), i(a, b + 1), i(a + 1, b), i(a + 1, b), i(a, b + 1), i(a + 1, b + 1)})
                indices.push_back(k);
        }
    std::unique_ptr<Mesh> mesh = meshOf(context, vertices, indices);
    TerrainSplatSquare square;
    square.setMesh(mesh.get());
    square.updateWorldMatrix();
    square.buildLevels(context);
    ASSERT_EQ(square.levelCount(), 4);
    for (float e : square.levelErrors()) EXPECT_GT(e, 0.0f);

    TerrainSplatSet set;
    const float perUnit = 900;
    EXPECT_EQ(set.levelFor(square, Vec3{128, 50, 128}, perUnit), 0) << "the eye over the square";
    EXPECT_EQ(set.levelFor(square, Vec3{128, 0, 900}, perUnit), 0) << "near";
    const Vec3 far{128, 0, 1e6f};
    EXPECT_EQ(set.levelFor(square, far, perUnit), 4);
    set.levelsOn = false;
    EXPECT_EQ(set.levelFor(square, far, perUnit), 0);
    set.levelsOn = true;

    square.setDrawnLevel(2);
    ASSERT_NE(square.drawnGeometry(), mesh.get());
    EXPECT_LT(square.drawnGeometry()->getGeometry().indexData().size(), indices.size());
    square.setDrawnLevel(9);
    EXPECT_EQ(square.drawnLevel(), 4);
    square.setDrawnLevel(0);
    EXPECT_EQ(square.drawnGeometry(), mesh.get());

    std::unique_ptr<TerrainSplatSquare> copy = square.makeTilingCopy(Vec3{256, 0, 0});
    ASSERT_EQ(copy->levelCount(), 4);
    copy->setDrawnLevel(1);
    square.setDrawnLevel(1);
    EXPECT_EQ(copy->drawnGeometry(), square.drawnGeometry());

    // A mesh that is no grid keeps no levels.
    std::unique_ptr<Mesh> loose = twoTriangles(context);
    TerrainSplatSquare plain;
    plain.setMesh(loose.get());
    plain.buildLevels(context);
    EXPECT_EQ(plain.levelCount(), 0);
    EXPECT_EQ(set.levelFor(plain, far, perUnit), 0);
}
