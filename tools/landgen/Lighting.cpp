#include "tools/landgen/Lighting.h"

#include <algorithm>
#include <cmath>

#include "tools/landgen/Noise.h"

namespace landgen {

Vec3 normalAt(const Field& height, int i, int j) {
    float gx, gz;
    height.gradient(i, j, gx, gz);
    float len = std::sqrt(gx * gx + 1 + gz * gz);
    return {-gx / len, 1 / len, -gz / len};
}

Field hillshade(const Field& height, Vec3 towardSun, float ambient) {
    Field broad = blurred(height, 6);
    Field out(height.n);
    for (int j = 0; j < height.n; ++j)
        for (int i = 0; i < height.n; ++i) {
            Vec3 n = normalAt(height, i, j);
            float sun = std::max(0.0f, n.x * towardSun.x + n.y * towardSun.y + n.z * towardSun.z);
            // Hollows see less sky; crests more.
            float cavity = std::clamp((height.at(i, j) - broad.at(i, j)) * 0.08f, -0.25f, 0.2f);
            float sky = 0.55f + 0.45f * n.y + cavity;
            out.at(i, j) = std::clamp(ambient * sky + (1 - ambient) * sun, 0.0f, 1.2f);
        }
    return out;
}

Field castShade(const Field& height, Vec3 towardSun, int size) {
    Field shade(size);
    float horizontal = std::sqrt(towardSun.x * towardSun.x + towardSun.z * towardSun.z);
    float dx = towardSun.x / horizontal, dz = towardSun.z / horizontal, rise = towardSun.y / horizontal;
    float cell = kTerrainSize / static_cast<float>(size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            float x = kTerrainMin + (i + 0.5f) * cell, z = kTerrainMin + (j + 0.5f) * cell;
            float h0 = height.sample(x, z) + 0.5f;
            float t = 2.0f, lit = 1.0f;
            while (t < 1400.0f) {
                float ray = h0 + t * rise;
                if (ray > 460.0f) break;
                float g = height.sample(x + dx * t, z + dz * t);
                if (g > ray) {
                    lit = 0;
                    break;
                }
                // Steps grow with the ray's height above the ground.
                t += std::max(2.0f, (ray - g) * 0.5f);
            }
            shade.at(i, j) = 1 - lit;
        }
    return blurred(shade, 1);
}

}  // namespace landgen
