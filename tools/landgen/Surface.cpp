#include "tools/landgen/Surface.h"

#include <algorithm>
#include <cmath>

#include "tools/landgen/Lighting.h"
#include "tools/landgen/MeshBuilder.h"
#include "tools/landgen/Noise.h"

namespace landgen {

namespace {

Rgb mixc(Rgb a, Rgb b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)}; }
Rgb mulc(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

struct Sample {
    float x, z, u, w;
    float h, slope, flow, cavity;
};

struct Ground {
    Rgb colour;
    float coverage[3] = {0, 0, 0};
};

// Fields on a jittered grid of 20 x 20 cells that wraps with the terrain:
// the cell's own hash and how near the point lies to a boundary.
struct FieldCell {
    uint32_t id;
    float edge;
};

FieldCell fieldAt(float x, float z) {
    const int cells = 20;
    const float size = kTerrainSize / cells;
    float fx = (x - kTerrainMin) / size, fz = (z - kTerrainMin) / size;
    int cx = static_cast<int>(std::floor(fx)), cz = static_cast<int>(std::floor(fz));
    float best = 1e9f, second = 1e9f;
    uint32_t id = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            int gx = cx + dx, gz = cz + dz;
            int wx = ((gx % cells) + cells) % cells, wz = ((gz % cells) + cells) % cells;
            float px = gx + 0.15f + 0.7f * hashUnit(wx, wz, 31), pz = gz + 0.15f + 0.7f * hashUnit(wx, wz, 32);
            float d = std::hypot(fx - px, fz - pz) * size;
            if (d < best) {
                second = best;
                best = d;
                id = hash2(wx, wz, 33);
            } else if (d < second) {
                second = d;
            }
        }
    return {id, (second - best) * 0.5f};
}

float wetness(float flow) { return smoothstep(1.5f, 4.0f, std::log1p(flow)); }

float runwayMask(float x, float z) {
    return (std::fabs(x) <= 44 && std::fabs(z) <= 326) ? 1.0f : 0.0f;
}

// Height within the current sandstone bed, for the banded cliffs.
Rgb sandstoneBand(float h, float warp) {
    float t = (h + 6 * warp) / 19.0f;
    float f = t - std::floor(t);
    int bed = static_cast<int>(std::floor(t));
    const Rgb beds[4] = {{0.70f, 0.38f, 0.24f}, {0.80f, 0.55f, 0.38f}, {0.62f, 0.33f, 0.22f}, {0.76f, 0.47f, 0.31f}};
    Rgb c = beds[((bed % 4) + 4) % 4];
    return mulc(c, 0.9f + 0.15f * f);
}

Ground arizona(const Sample& s) {
    Ground g;
    float n = fbm(s.u, s.w, 8, 5, 0.55f, 501);
    float fine = fbm(s.u, s.w, 64, 3, 0.5f, 502);
    float steep = smoothstep(0.4f, 0.9f, s.slope);
    Rgb floorColour = mixc(Rgb{0.76f, 0.55f, 0.38f}, Rgb{0.68f, 0.46f, 0.32f}, 0.5f + 0.5f * n);
    float scrub = smoothstep(0.25f, 0.45f, fbm(s.u, s.w, 128, 2, 0.5f, 503)) * (1 - steep);
    floorColour = mixc(floorColour, Rgb{0.42f, 0.40f, 0.28f}, scrub * 0.45f);
    Rgb cliff = sandstoneBand(s.h, fbm(s.u, s.w, 16, 3, 0.5f, 504));
    if (s.h > 200) cliff = mixc(cliff, Rgb{0.86f, 0.78f, 0.64f}, smoothstep(200, 260, s.h) * 0.5f);
    // Desert varnish runs down the faces in dark streaks.
    float varnish = smoothstep(0.05f, 0.45f, fbm(s.u, s.w, 256, 2, 0.5f, 506));
    cliff = mixc(cliff, Rgb{0.32f, 0.20f, 0.14f}, varnish * 0.45f);
    // Pale rubble gathers at the foot of the cliffs.
    float talus = smoothstep(0.2f, 0.45f, s.slope) * (1 - steep) * smoothstep(0.0f, 3.0f, s.cavity);
    floorColour = mixc(floorColour, Rgb{0.82f, 0.66f, 0.50f}, talus * 0.6f);
    g.colour = mixc(floorColour, cliff, steep);
    g.colour = mulc(g.colour, 0.92f + 0.1f * fine);
    float wash = wetness(s.flow);
    g.colour = mixc(g.colour, Rgb{0.86f, 0.74f, 0.56f}, wash * (1 - steep) * 0.7f);
    g.coverage[0] = (1 - steep) * smoothstep(-0.2f, 0.3f, n + wash) * 0.85f;
    g.coverage[1] = smoothstep(0.6f, 1.1f, s.slope) * 0.7f;
    return g;
}

Ground mars(const Sample& s) {
    Ground g;
    float n = fbm(s.u, s.w, 8, 5, 0.55f, 601);
    float fine = fbm(s.u, s.w, 64, 3, 0.5f, 602);
    float steep = smoothstep(0.35f, 0.8f, s.slope);
    float dark = smoothstep(0.15f, 0.4f, fbm(s.u, s.w, 3, 5, 0.55f, 603));
    Rgb dust = mixc(Rgb{0.74f, 0.47f, 0.29f}, Rgb{0.64f, 0.38f, 0.24f}, 0.5f + 0.5f * n);
    Rgb basalt = Rgb{0.30f, 0.24f, 0.21f};
    g.colour = mixc(dust, basalt, std::max(dark * 0.8f, steep * 0.7f));
    g.colour = mixc(g.colour, Rgb{0.82f, 0.6f, 0.42f}, smoothstep(0.02f, 0.12f, -s.cavity) * 0.3f);
    g.colour = mulc(g.colour, 0.92f + 0.1f * fine);
    g.coverage[0] = (1 - dark) * (1 - steep) * 0.8f;
    g.coverage[1] = std::max(dark, steep) * 0.75f;
    return g;
}

Ground siberia(const Sample& s) {
    Ground g;
    float n = fbm(s.u, s.w, 8, 5, 0.55f, 701);
    float fine = fbm(s.u, s.w, 64, 3, 0.5f, 702);
    float steep = smoothstep(0.7f, 1.15f, s.slope + 0.1f * n);
    Rgb snow = mixc(Rgb{0.93f, 0.95f, 0.98f}, Rgb{0.80f, 0.85f, 0.93f}, smoothstep(0.0f, 0.15f, s.cavity));
    Rgb rock = mixc(Rgb{0.36f, 0.36f, 0.38f}, Rgb{0.5f, 0.5f, 0.52f}, 0.5f + 0.5f * n);
    g.colour = mixc(snow, rock, steep);
    float forest = 0;
    {
        float f = fbm(s.u, s.w, 6, 4, 0.5f, 703);
        forest = smoothstep(0.0f, 0.2f, f) * (1 - smoothstep(220, 300, s.h)) * (1 - steep);
    }
    g.colour = mixc(g.colour, Rgb{0.62f, 0.66f, 0.66f}, forest * 0.6f);
    g.colour = mulc(g.colour, 0.95f + 0.06f * fine);
    g.coverage[0] = (1 - steep) * (1 - forest * 0.5f) * 0.9f;
    g.coverage[1] = steep * 0.8f;
    return g;
}

Ground wales(const Sample& s) {
    Ground g;
    float n = fbm(s.u, s.w, 8, 5, 0.55f, 801);
    float fine = fbm(s.u, s.w, 64, 3, 0.5f, 802);
    float steep = smoothstep(0.85f, 1.3f, s.slope + 0.2f * n);
    float upland = smoothstep(140, 200, s.h + 40 * n);
    Rgb grass = mixc(Rgb{0.30f, 0.45f, 0.18f}, Rgb{0.40f, 0.50f, 0.21f}, 0.5f + 0.5f * fbm(s.u, s.w, 16, 3, 0.5f, 804));
    Rgb moor = mixc(Rgb{0.40f, 0.32f, 0.30f}, Rgb{0.46f, 0.40f, 0.28f}, 0.5f + 0.5f * n);
    float bracken = smoothstep(0.3f, 0.5f, fbm(s.u, s.w, 12, 3, 0.5f, 805)) * smoothstep(0.2f, 0.45f, s.slope) * (1 - upland);
    // Walled fields on the valley floors and lower slopes.
    float farmed = (1 - smoothstep(90, 140, s.h + 20 * n)) * (1 - smoothstep(0.2f, 0.35f, s.slope));
    if (farmed > 0) {
        FieldCell cell = fieldAt(s.x, s.z);
        const Rgb crops[5] = {{0.30f, 0.47f, 0.17f}, {0.38f, 0.52f, 0.20f}, {0.46f, 0.52f, 0.24f}, {0.27f, 0.42f, 0.18f}, {0.55f, 0.54f, 0.30f}};
        Rgb field = mulc(crops[cell.id % 5], 0.96f + 0.06f * fbm(s.u, s.w, 128, 2, 0.5f, 807));
        float wall = 1 - smoothstep(0.8f, 2.2f, cell.edge);
        field = mixc(field, Rgb{0.22f, 0.28f, 0.16f}, wall * 0.85f);
        grass = mixc(grass, field, farmed);
    }
    Rgb c = mixc(grass, moor, upland);
    c = mixc(c, Rgb{0.55f, 0.40f, 0.22f}, bracken * 0.7f);
    c = mixc(c, Rgb{0.22f, 0.36f, 0.16f}, wetness(s.flow) * 0.5f);
    Rgb rock = mixc(Rgb{0.42f, 0.43f, 0.42f}, Rgb{0.52f, 0.52f, 0.48f}, 0.5f + 0.5f * n);
    c = mixc(c, rock, steep);
    g.colour = mulc(c, 0.93f + 0.1f * fine);
    // Grass tiles the rough ground; the fields keep their own colours.
    g.coverage[0] = (1 - upland) * (1 - steep) * (1 - bracken * 0.6f) * 0.85f * (1 - farmed * 0.65f);
    g.coverage[1] = upland * (1 - steep) * 0.85f;
    g.coverage[2] = steep * 0.8f;
    return g;
}

Ground groundAt(Land land, const Sample& s) {
    switch (land) {
    case Land::Arizona: return arizona(s);
    case Land::Mars: return mars(s);
    case Land::Siberia: return siberia(s);
    case Land::Wales: return wales(s);
    }
    return {};
}

Rgb apronColour(Land land) {
    switch (land) {
    case Land::Arizona: return {0.66f, 0.54f, 0.40f};
    case Land::Mars: return {0.62f, 0.42f, 0.28f};
    case Land::Siberia: return {0.84f, 0.86f, 0.90f};
    case Land::Wales: return {0.38f, 0.50f, 0.22f};
    }
    return {};
}

// The runway, its shoulders and markings, and the helipad, as painted on
// the ground images.
Rgb paintRunway(Land land, float x, float z, Rgb ground, float& weight) {
    weight = 0;
    float n = fbm((x + 1024) / 2048, (z + 1024) / 2048, 256, 2, 0.5f, 901);
    float ax = std::fabs(x), az = std::fabs(z);
    Rgb apron = mulc(apronColour(land), 0.95f + 0.1f * n);
    float nb = fbm((x + 1024) / 2048, (z + 1024) / 2048, 32, 3, 0.5f, 902);
    float apronWeightHere = 1 - smoothstep(0.0f, 50.0f + 40.0f * nb, std::hypot(std::max(0.0f, ax - 60), std::max(0.0f, az - 330)));
    Rgb c = mixc(ground, apron, apronWeightHere * 0.6f);
    weight = apronWeightHere * 0.6f;
    if (ax <= 40 && az <= 320) {
        weight = 1;
        c = ax <= 30 ? mulc(Rgb{0.27f, 0.27f, 0.28f}, 0.95f + 0.1f * n) : mulc(Rgb{0.50f, 0.47f, 0.42f}, 0.95f + 0.1f * n);
        bool mark = std::fabs(ax - 28.5f) < 0.7f;
        if (ax < 1.0f && std::fmod(z + 320, 40.0f) < 24 && az < 260) mark = true;
        float end = 320 - az;
        if (end > 6 && end < 36 && ax < 26 && std::fmod(x + 30, 4.5f) < 2.4f) mark = true;
        if (mark) c = Rgb{0.88f, 0.88f, 0.86f};
    }
    float hx = x - 70, hz = z + 150;
    float r = std::sqrt(hx * hx + hz * hz);
    if (r < 20) {
        weight = 1;
        c = mulc(Rgb{0.62f, 0.62f, 0.6f}, 0.95f + 0.1f * n);
        if (std::fabs(r - 15.5f) < 1.0f) c = Rgb{0.9f, 0.75f, 0.15f};
    }
    return c;
}

}  // namespace

std::vector<std::string> layerNames(Land land) {
    switch (land) {
    case Land::Arizona: return {"sand", "rock"};
    case Land::Mars: return {"dust", "basalt"};
    case Land::Siberia: return {"snow", "rock"};
    case Land::Wales: return {"grass", "heather", "rock"};
    }
    return {};
}

void imagePixel(int width, int height, float x, float z, int& column, int& row) {
    column = static_cast<int>(std::floor((x - kTerrainMin) / kTerrainSize * width));
    row = static_cast<int>(std::floor((-kTerrainMin - z) / kTerrainSize * height));
}

void worldOfPixel(int width, int height, int column, int row, float& x, float& z) {
    x = kTerrainMin + (column + 0.5f) * kTerrainSize / width;
    z = -kTerrainMin - (row + 0.5f) * kTerrainSize / height;
}

float treeDensity(const Relief& relief, float x, float z) {
    float u = (x - kTerrainMin) / kTerrainSize, w = (z - kTerrainMin) / kTerrainSize;
    float h = relief.height.sample(x, z);
    float gx = (relief.height.sample(x + 4, z) - relief.height.sample(x - 4, z)) / 8;
    float gz = (relief.height.sample(x, z + 4) - relief.height.sample(x, z - 4)) / 8;
    float slope = std::sqrt(gx * gx + gz * gz);
    if (apronWeight(x, z) > 0.02f) return 0;
    for (const Basin& b : relief.basins) {
        float dx = x - b.x, dz = z - b.z;
        if (dx * dx + dz * dz < (b.radius * 1.25f) * (b.radius * 1.25f)) return 0;
    }
    switch (relief.land) {
    case Land::Siberia: {
        // Stands of spruce: thick inside the forest patches, none outside.
        float f = fbm(u, w, 6, 4, 0.5f, 703);
        float stand = smoothstep(0.08f, 0.3f, f);
        return stand * stand * (1 - smoothstep(220, 300, h)) * (1 - smoothstep(0.4f, 0.6f, slope));
    }
    case Land::Wales: {
        float f = fbm(u, w, 8, 4, 0.5f, 806);
        return smoothstep(0.1f, 0.3f, f) * (1 - smoothstep(140, 190, h)) * (1 - smoothstep(0.35f, 0.55f, slope));
    }
    case Land::Arizona: {
        float f = fbm(u, w, 16, 3, 0.5f, 505);
        return 0.25f * smoothstep(-0.1f, 0.3f, f) * (1 - smoothstep(0.25f, 0.4f, slope));
    }
    case Land::Mars: return 0;
    }
    return 0;
}

SurfaceImages paintSurface(const Relief& relief, Vec3 towardSun) {
    SurfaceImages out;
    const Land land = relief.land;
    const std::vector<std::string> names = layerNames(land);
    std::vector<Rgb> layerAverage;
    std::vector<Image> layerSmall;
    for (const std::string& name : names) {
        Image t = layerTexture(name, landName(land));
        layerAverage.push_back(averageColour(t));
        // The tile seen from afar: 256 texels over 64 m drawn at 2 m a texel.
        Image small(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float r = 0, g = 0, b = 0;
                for (int k = 0; k < 64; ++k) {
                    uint32_t p = t.pixel(x * 8 + k % 8, y * 8 + k / 8);
                    r += redOf(p);
                    g += greenOf(p);
                    b += blueOf(p);
                }
                small.setPixel(x, y, makeArgb(255, static_cast<uint32_t>(r / 64), static_cast<uint32_t>(g / 64), static_cast<uint32_t>(b / 64)));
            }
        layerSmall.push_back(small);
        out.layerTextures.push_back(std::move(t));
    }

    const Field& height = relief.height;
    Field shade = hillshade(height, towardSun, 0.42f);
    Field cast = castShade(height, towardSun, 512);
    Field broad = blurred(height, 8);

    const int size = 1024;
    out.base = Image(size, size);
    out.combined = Image(size, size);
    std::vector<std::vector<float>> coverage(names.size(), std::vector<float>(static_cast<size_t>(size) * size));
    Field shadeImage(size);
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            float x, z;
            worldOfPixel(size, size, col, row, x, z);
            int i = static_cast<int>(std::floor((x - kTerrainMin) / height.cell()));
            int j = static_cast<int>(std::floor((z - kTerrainMin) / height.cell()));
            Sample s;
            s.x = x;
            s.z = z;
            s.u = (x - kTerrainMin) / kTerrainSize;
            s.w = (z - kTerrainMin) / kTerrainSize;
            s.h = height.at(i, j);
            float gx, gz;
            height.gradient(i, j, gx, gz);
            s.slope = std::sqrt(gx * gx + gz * gz);
            s.flow = relief.flow.at(i, j);
            s.cavity = broad.at(i, j) - s.h;
            Ground g = groundAt(land, s);
            for (const Basin& b : relief.basins)
                if (s.h < b.level + 1.5f && std::hypot(x - b.x, z - b.z) < b.radius * 1.6f) {
                    float under = smoothstep(b.level + 1.5f, b.level - 1.0f, s.h);
                    // A lake's bed is dark mud; Arizona's tanks, dry on most
                    // days, have a pale cracked floor.
                    Rgb bed = land == Land::Arizona ? Rgb{0.78f, 0.70f, 0.58f} : Rgb{0.36f, 0.33f, 0.28f};
                    g.colour = mixc(g.colour, bed, under);
                    for (float& c : g.coverage) c *= 1 - under;
                }
            float runwayWeight;
            Rgb painted = paintRunway(land, x, z, g.colour, runwayWeight);
            Rgb base = painted;
            Rgb combined = painted;
            float keep = 1 - runwayMask(x, z);
            for (size_t k = 0; k < names.size(); ++k) {
                float c = g.coverage[k] * keep * (1 - runwayWeight * 0.5f);
                coverage[k][static_cast<size_t>(row) * size + col] = c;
                base = mixc(base, layerAverage[k], c);
                Rgb tile = fromArgb(layerSmall[k].pixel(col & 31, row & 31));
                combined = mixc(combined, tile, c);
            }
            float light = shade.at(i, j);
            shadeImage.at(col, row) = light;
            float hidden = cast.sample(x, z);
            out.base.setPixel(col, row, toArgb(mulc(base, light)));
            out.combined.setPixel(col, row, toArgb(mulc(combined, light * (1 - 0.42f * hidden))));
        }

    // Layer shade and coverage at half the size.
    const int half = 512;
    for (size_t k = 0; k < names.size(); ++k) {
        Image lum(half, half), cov(half, half);
        for (int row = 0; row < half; ++row)
            for (int col = 0; col < half; ++col) {
                float l = 0, c = 0;
                for (int q = 0; q < 4; ++q) {
                    int cc = col * 2 + (q & 1), rr = row * 2 + (q >> 1);
                    l += shadeImage.at(cc, rr);
                    c += coverage[k][static_cast<size_t>(rr) * size + cc];
                }
                l *= 0.25f;
                c *= 0.25f;
                lum.setPixel(col, row, toArgb(Rgb{l, l, l}));
                cov.setPixel(col, row, toArgb(Rgb{c, c, c}));
            }
        out.layerShade.push_back(std::move(lum));
        out.layerCoverage.push_back(std::move(cov));
    }

    out.shadow = Image(half, half);
    out.shadowAlpha = Image(half, half);
    for (int row = 0; row < half; ++row)
        for (int col = 0; col < half; ++col) {
            float x, z;
            worldOfPixel(half, half, col, row, x, z);
            float hidden = cast.sample(x, z);
            float v = 1 - 0.42f * hidden;
            out.shadow.setPixel(col, row, toArgb(Rgb{v, v, v}));
            out.shadowAlpha.setPixel(col, row, toArgb(Rgb{0.42f * hidden, 0, 0}));
        }

    Rgb mean = averageColour(out.base);
    out.detail = Image(256, 256);
    out.detailAlpha = Image(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            float u = (x + 0.5f) / 256, v = (y + 0.5f) / 256;
            float n = fbm(u, v, 8, 6, 0.65f, 911);
            out.detail.setPixel(x, y, toArgb(mulc(mean, 1.0f + 0.6f * n)));
            float a = 0.1f + 0.12f * std::fabs(n);
            out.detailAlpha.setPixel(x, y, toArgb(Rgb{a, a, a}));
        }
    out.bump = Image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float n = fbm((x + 0.5f) / 64, (y + 0.5f) / 64, 4, 4, 0.5f, 912);
            float v = 0.5f + 0.45f * n;
            out.bump.setPixel(x, y, toArgb(Rgb{v, v, v}));
        }
    return out;
}

}  // namespace landgen
