// Triangles and query points of any value, finite or not, placed by any
// matrix: filing and every query stay inside the grid's tables, and heights
// of finite points over unplaced finite triangles lie within the triangles'
// height range (or are 0).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/mesh/MeshGeometry.h"
#include "world/scene/TerrainHeightGrid.h"

namespace {

// Reads floats from the input, 0 past its end.
struct Floats {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    float next() {
        float f = 0;
        if (at + 4 <= size) std::memcpy(&f, data + at, 4);
        at += 4;
        return f;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int triangles = 1 + data[0] % 32;
    bool tiling = (data[1] & 1) != 0;
    Floats in{data + 2, size - 2};
    MeshArrays arrays;
    for (int i = 0; i < 3 * triangles; ++i) {
        MeshVertex v;
        v.x = in.next();
        v.y = in.next();
        v.z = in.next();
        arrays.vertices.push_back(v);
        arrays.indices.push_back(static_cast<uint16_t>(i));
    }
    arrays.attributes.assign(static_cast<size_t>(triangles), 0);
    std::unique_ptr<MeshGeometry> geometry;
    if (failed(MeshGeometry::createFromArrays(arrays, geometry))) return 0;
    float minX = in.next(), maxX = in.next(), minZ = in.next(), maxZ = in.next();
    TerrainHeightGrid grid(triangles - static_cast<int>(data[1] >> 4), minX, maxX, minZ, maxZ);
    grid.setTiling(tiling);
    Matrix world;
    for (int r = 0; r < 4 && (data[1] & 2); ++r)
        for (int c = 0; c < 4; ++c) world.m[r][c] = in.next();
    grid.addMesh(*geometry, world);
    for (int q = 0; q < 16; ++q) {
        float x = in.next(), z = in.next();
        float h = grid.heightAt(x, z);
        Vec3 n;
        grid.heightAndPlaneAt(n, x, z);
        grid.bumpOffset(x, z);
        (void)grid.cellColumn(x);
        (void)grid.cellRow(z);
        if (data[1] & 2) continue;
        float low = 0, high = 0;
        bool small = true;
        for (const MeshVertex& v : arrays.vertices) {
            small = small && std::fabs(v.x) < 1e6f && std::fabs(v.y) < 1e6f && std::fabs(v.z) < 1e6f;
            low = std::min(low, v.y);
            high = std::max(high, v.y);
        }
        if (small && std::isfinite(x) && std::isfinite(z) && !(h >= low && h <= high)) std::abort();
    }
    return 0;
}
