#include <gtest/gtest.h>

#include <cmath>

#include "tools/landgen/Noise.h"
#include "tools/landgen/Terrain.h"

using namespace landgen;

namespace {

VertexGrid bumpyGrid() {
    VertexGrid g;
    for (int b = 0; b < kVertexGrid; ++b)
        for (int a = 0; a < kVertexGrid; ++a) g.at(a, b) = 50 + 40 * hashUnit(a, b, 9);
    return g;
}

// The height grid's rule: inside when no edge plane gives a positive value.
bool holds(const MeshVertex& p, const MeshVertex& q, const MeshVertex& r, float x, float z) {
    const MeshVertex* v[3] = {&p, &q, &r};
    for (int e = 0; e < 3; ++e) {
        const MeshVertex& a = *v[e];
        const MeshVertex& b = *v[(e + 1) % 3];
        if (-(b.z - a.z) * (x - a.x) + (b.x - a.x) * (z - a.z) > 1e-4f) return false;
    }
    return true;
}

}  // namespace

TEST(TerrainSquare, CountsCoordinatesAndWinding) {
    VertexGrid g = bumpyGrid();
    MeshArrays m = terrainSquare(g, 3, 5);
    ASSERT_EQ(m.vertices.size(), 1089u);
    ASSERT_EQ(m.faceCount(), 2048u);
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_FALSE(m.materials[0].textureFileName.has_value());
    EXPECT_FLOAT_EQ(m.vertices.front().x, -1024 + 3 * 256);
    EXPECT_FLOAT_EQ(m.vertices.front().z, -1024 + 5 * 256);
    EXPECT_FLOAT_EQ(m.vertices.back().u, (m.vertices.back().x + 1024) / 2048);
    EXPECT_FLOAT_EQ(m.vertices.back().v, (1024 - m.vertices.back().z) / 2048);
    for (uint32_t f = 0; f < m.faceCount(); ++f) {
        const MeshVertex& p = m.vertices[m.indices[3 * f]];
        const MeshVertex& q = m.vertices[m.indices[3 * f + 1]];
        const MeshVertex& r = m.vertices[m.indices[3 * f + 2]];
        ASSERT_TRUE(holds(p, q, r, (p.x + q.x + r.x) / 3, (p.z + q.z + r.z) / 3)) << "face " << f;
    }
}

TEST(TerrainSquare, HeightAtIsThePlaneOfTheFaceUnderThePoint) {
    VertexGrid g = bumpyGrid();
    MeshArrays m = terrainSquare(g, 0, 0);
    Rng rng(4);
    for (int k = 0; k < 500; ++k) {
        float x = rng.range(-1020, -770), z = rng.range(-1020, -770);
        bool found = false;
        for (uint32_t f = 0; f < m.faceCount() && !found; ++f) {
            const MeshVertex& p = m.vertices[m.indices[3 * f]];
            const MeshVertex& q = m.vertices[m.indices[3 * f + 1]];
            const MeshVertex& r = m.vertices[m.indices[3 * f + 2]];
            if (!holds(p, q, r, x, z)) continue;
            float ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z, vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
            float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            float h = p.y - (nx * (x - p.x) + nz * (z - p.z)) / ny;
            EXPECT_NEAR(g.heightAt(x, z), h, 1e-3f);
            found = true;
        }
        EXPECT_TRUE(found);
    }
}

TEST(TerrainSquare, OppositeEdgesOfTheTerrainMeet) {
    VertexGrid g = bumpyGrid();
    MeshArrays west = terrainSquare(g, 0, 2), east = terrainSquare(g, kSquares - 1, 2);
    MeshArrays south = terrainSquare(g, 4, 0), north = terrainSquare(g, 4, kSquares - 1);
    const int n = kCellsPerSquare + 1;
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(west.vertices[k * n].y, east.vertices[k * n + n - 1].y);
        EXPECT_EQ(west.vertices[k * n].nx, east.vertices[k * n + n - 1].nx);
        EXPECT_EQ(south.vertices[k].y, north.vertices[(n - 1) * n + k].y);
    }
    EXPECT_FLOAT_EQ(g.heightAt(-1024 + 0.5f, 3), g.heightAt(1024 + 0.5f, 3));
}
