#include "tools/landgen/Relief.h"

#include <algorithm>
#include <cmath>

#include "tools/landgen/Noise.h"

namespace landgen {

namespace {

constexpr int kFineSize = 1024;

float worldX(const Field& f, int i) { return kTerrainMin + static_cast<float>(i) * f.cell(); }

// Shortest distance on the wrapped terrain.
float wrappedDelta(float d) {
    d = std::fmod(d + 3.0f * 1024.0f, kTerrainSize) - 1024.0f;
    return d;
}

float wrappedDistance(float x0, float z0, float x1, float z1) {
    float dx = wrappedDelta(x1 - x0), dz = wrappedDelta(z1 - z0);
    return std::sqrt(dx * dx + dz * dz);
}

template <typename Fn>
Field fill(Fn fn) {
    Field f(kFineSize);
    for (int j = 0; j < f.n; ++j)
        for (int i = 0; i < f.n; ++i) {
            float u = static_cast<float>(i) / f.n, w = static_cast<float>(j) / f.n;
            f.at(i, j) = fn(u, w, worldX(f, i), worldX(f, j));
        }
    return f;
}

// Lowers the relief towards the runway so the levelled ground meets the land
// without a wall.
float centreValley(float x, float z) {
    float dx = std::max(0.0f, std::fabs(x) - kApronHalfWidth);
    float dz = std::max(0.0f, std::fabs(z) - kApronHalfLength);
    float d = std::sqrt(dx * dx + dz * dz);
    return smoothstep(0.0f, 520.0f, d);
}

float terrace(float h, float step, float sharpness) {
    float t = h / step;
    float base = std::floor(t);
    float f = t - base;
    float stepped = (base + smoothstep(0.5f - 0.5f * (1 - sharpness), 0.5f + 0.5f * (1 - sharpness), f)) * step;
    return stepped;
}

void rescale(Field& f, float lo, float hi) {
    float mn = f.minimum(), mx = f.maximum();
    float s = (hi - lo) / std::max(1e-3f, mx - mn);
    for (float& v : f.values) v = lo + (v - mn) * s;
}

// Grey-scale opening over a square of 2 r + 1 cells (minimum, then maximum):
// peaks narrower than the square sink to their surroundings, broader ground
// keeps its values.
Field opened(const Field& f, int r) {
    auto pass = [r](const Field& in, bool alongI, bool keepLeast) {
        Field out(in.n);
        for (int j = 0; j < in.n; ++j)
            for (int i = 0; i < in.n; ++i) {
                float v = in.at(i, j);
                for (int k = -r; k <= r; ++k) {
                    float q = alongI ? in.at(i + k, j) : in.at(i, j + k);
                    v = keepLeast ? std::min(v, q) : std::max(v, q);
                }
                out.at(i, j) = v;
            }
        return out;
    };
    Field least = pass(pass(f, true, true), false, true);
    return pass(pass(least, true, false), false, false);
}

// The fall of an eroded butte or mesa side from its cap (1) to the desert
// floor (0) over t, the distance in units of its rim: a cap rounded at the
// brow, a cliff down to the bench where the talus starts, and the talus
// slope easing out concave onto the floor.
float erodedProfile(float t, float bench) {
    if (t <= 0.8f) return 1 - 0.04f * smoothstep(0.55f, 0.8f, t);
    if (t <= 1.0f) return lerp(0.96f, bench, smoothstep(0.8f, 1.0f, t));
    float s = std::min(1.0f, (t - 1.0f) / 1.1f);
    return bench * (1 - s) * (1 - s);
}

Field arizona() {
    const uint32_t s = 101;
    // Buttes: lone flat-topped hills of varied size, plan and height.
    struct Butte {
        float x, z, r, top, aspect, angle, bench;
    };
    std::vector<Butte> buttes;
    Rng rng(s);
    while (buttes.size() < 9) {
        Butte b{rng.range(-1024, 1024), rng.range(-1024, 1024), rng.range(65, 125), rng.range(100, 200),
                rng.range(1.0f, 1.6f), rng.range(0, 3.14159f), rng.range(0.3f, 0.55f)};
        if (std::fabs(b.x) < kApronHalfWidth + 300 && std::fabs(b.z) < kApronHalfLength + 300) continue;
        buttes.push_back(b);
    }
    // First the rock masses alone: how far each point is up a mesa's or a
    // butte's side, and the butte's cap height.
    Field plateauMask(kFineSize), butteMask(kFineSize), butteTops(kFineSize);
    for (int j = 0; j < kFineSize; ++j)
        for (int i = 0; i < kFineSize; ++i) {
            float u = static_cast<float>(i) / kFineSize, w = static_cast<float>(j) / kFineSize;
            float x = worldX(plateauMask, i), z = worldX(plateauMask, j);
            float wu = u + 0.035f * fbm(u, w, 3, 4, 0.5f, s + 1);
            float ww = w + 0.035f * fbm(u, w, 3, 4, 0.5f, s + 2);
            float mesa = fbm(wu, ww, 2, 5, 0.55f, s + 4) + 0.25f * fbm(wu, ww, 8, 3, 0.5f, s + 9);
            // Mesa sides: talus from well out, a cliff band at the rim.
            float talus = smoothstep(0.08f, 0.19f, mesa);
            float plateau = 0.4f * talus * talus + 0.6f * smoothstep(0.185f, 0.215f, mesa);
            float butte = 0, butteTop = 0;
            // Plans wander with a noise of their own, so no rim is a circle.
            float warpX = fbm(u, w, 24, 3, 0.5f, s + 13), warpZ = fbm(u, w, 24, 3, 0.5f, s + 14);
            for (const Butte& b : buttes) {
                float dx = wrappedDelta(x - b.x), dz = wrappedDelta(z - b.z);
                if (std::hypot(dx, dz) > b.r * b.aspect * 3.6f) continue;
                dx += 0.3f * b.r * warpX;
                dz += 0.3f * b.r * warpZ;
                float ca = std::cos(b.angle), sa = std::sin(b.angle);
                float along = (dx * ca + dz * sa) / b.aspect, across = -dx * sa + dz * ca;
                float d = std::hypot(along, across);
                float a = std::atan2(across, along);
                float lobes = gradientNoise(1.8f * std::cos(a) + b.x * 0.01f, 1.8f * std::sin(a) + b.z * 0.01f, 1 << 16, s + 12);
                float notches = gradientNoise(4.5f * std::cos(a) + b.z * 0.01f, 4.5f * std::sin(a) - b.x * 0.01f, 1 << 16, s + 15);
                float edge = b.r * (1 + 0.3f * lobes + 0.12f * notches);
                float m = erodedProfile(d / edge, b.bench);
                if (m > butte) {
                    butte = m;
                    butteTop = b.top;
                }
            }
            plateauMask.at(i, j) = plateau;
            butteMask.at(i, j) = butte;
            butteTops.at(i, j) = butteTop;
        }
    // Rock narrower than about 40 m has long fallen: no needles stand.
    plateauMask = opened(plateauMask, 10);
    butteMask = opened(butteMask, 10);
    Field f = fill([&](float u, float w, float x, float z) {
        float wu = u + 0.035f * fbm(u, w, 3, 4, 0.5f, s + 1);
        float ww = w + 0.035f * fbm(u, w, 3, 4, 0.5f, s + 2);
        float floorHeight = 40 + 22 * fbm(wu, ww, 2, 6, 0.5f, s + 3);
        float mesa = fbm(wu, ww, 2, 5, 0.55f, s + 4) + 0.25f * fbm(wu, ww, 8, 3, 0.5f, s + 9);
        float top = 230 + 45 * fbm(u, w, 2, 3, 0.5f, s + 5) + 70 * smoothstep(0.3f, 0.55f, mesa);
        const int i = static_cast<int>(std::lround(u * kFineSize)), j = static_cast<int>(std::lround(w * kFineSize));
        const float plateau = plateauMask.at(i, j), butte = butteMask.at(i, j);
        const float butteTop = butteTops.at(i, j) > 0 ? butteTops.at(i, j) : top;
        float h = floorHeight;
        h = lerp(h, top, plateau);
        h = std::max(h, lerp(floorHeight, butteTop, butte));
        // Sandstone beds step the cliffs and talus in ledges, their heights
        // wandering a little across the land.
        if (h > floorHeight + 8) {
            float shift = 7 * fbm(u, w, 4, 2, 0.5f, s + 16);
            h = lerp(h, terrace(h + shift, 17.0f, 0.6f) - shift, 0.7f);
        }
        // Washes wind across the floor.
        float n = fbm(wu * 1.0f, ww * 1.0f, 4, 4, 0.5f, s + 7);
        float wash = 1 - smoothstep(0.0f, 0.045f, std::fabs(n));
        h -= 9 * wash * (1 - plateau) * (1 - butte);
        // Low dunes and hummocks.
        h += 2.0f * fbm(u, w, 64, 3, 0.5f, s + 8);
        return kRunwayHeight + (h - kRunwayHeight) * lerp(0.25f, 1.0f, centreValley(x, z));
    });
    ErosionSettings e;
    e.droplets = 90000;
    e.capacity = 0.25f;
    e.erode = 0.3f;
    e.seed = s;
    Field flow(f.n);
    erodeHydraulic(f, e, &flow);
    erodeThermal(f, 2.6f, 0.5f, 6);
    return f;
}

Field mars() {
    const uint32_t s = 202;
    struct Crater {
        float x, z, r;
    };
    std::vector<Crater> craters;
    Rng rng(s);
    while (craters.size() < 70) {
        float r = 14.0f * std::pow(10.0f, rng.unit() * 1.25f);
        Crater c{rng.range(-1024, 1024), rng.range(-1024, 1024), r};
        if (std::hypot(c.x, c.z) < c.r * 1.5f + 560) continue;
        craters.push_back(c);
    }
    Field f = fill([&](float u, float w, float x, float z) {
        float wu = u + 0.03f * fbm(u, w, 2, 4, 0.5f, s + 1);
        float ww = w + 0.03f * fbm(u, w, 2, 4, 0.5f, s + 2);
        float highland = smoothstep(-0.1f, 0.35f, fbm(wu, ww, 1, 3, 0.5f, s + 3));
        float h = 60 + 45 * fbm(wu, ww, 2, 7, 0.5f, s + 4);
        h += highland * (150 + 150 * ridged(wu, ww, 3, 5, 0.5f, s + 5));
        for (const Crater& c : craters) {
            float d = wrappedDistance(x, z, c.x, c.z);
            float r = d / c.r;
            if (r > 3.0f) continue;
            float depth = std::min(0.3f * c.r, 60.0f), rim = std::min(0.1f * c.r, 22.0f);
            float rough = 1 + 0.5f * fbm(u, w, 32, 2, 0.5f, s + 6);
            if (r < 1) {
                float wall = smoothstep(0.3f, 1.0f, r);
                h += lerp(-depth, rim, wall * wall);
            } else {
                h += rim * std::exp(-(r - 1) * (r - 1) / 0.05f) + rim * 0.4f * std::pow(r, -3.0f) * rough;
            }
            if (c.r > 100 && r < 0.3f) h += 0.4f * depth * std::exp(-r * r / 0.008f);
        }
        // Dunes in the low plains, crests across the prevailing wind.
        float dunes = smoothstep(0.05f, 0.3f, fbm(u, w, 2, 3, 0.5f, s + 7)) * (1 - highland);
        float phase = (u * 0.8f + w * 0.6f) * 46.0f + 3.0f * fbm(u, w, 4, 3, 0.5f, s + 8);
        float d = phase - std::floor(phase);
        float profile = d < 0.72f ? smoothstep(0.0f, 0.72f, d) : 1 - smoothstep(0.72f, 1.0f, d);
        h += 7.5f * dunes * profile;
        h += 1.5f * fbm(u, w, 64, 3, 0.5f, s + 9);
        // The airfield lies on the floor of an old, worn crater.
        float dc = std::hypot(x, z) * (1 + 0.08f * fbm(u, w, 4, 3, 0.5f, s + 10));
        float craterFloor = 22 + 6 * fbm(u, w, 16, 3, 0.5f, s + 11);
        h = lerp(craterFloor, h, smoothstep(380.0f, 640.0f, dc)) + 45 * std::exp(-(dc - 660) * (dc - 660) / (2 * 80.0f * 80.0f));
        return h;
    });
    ErosionSettings e;
    e.droplets = 8000;
    e.capacity = 0.15f;
    e.seed = s;
    erodeHydraulic(f, e, nullptr);
    erodeThermal(f, 2.2f, 0.5f, 3);
    return f;
}

Field siberia() {
    const uint32_t s = 303;
    Field f = fill([&](float u, float w, float x, float z) {
        float wu = u + 0.05f * fbm(u, w, 2, 4, 0.5f, s + 1);
        float ww = w + 0.05f * fbm(u, w, 2, 4, 0.5f, s + 2);
        float hills = 70 + 50 * fbm(wu, ww, 2, 7, 0.52f, s + 3);
        float mountains = smoothstep(-0.2f, 0.35f, fbm(u, w, 1, 3, 0.5f, s + 4));
        float ridges = 280 * ridged(wu, ww, 2, 7, 0.5f, s + 5);
        // Broad valleys between the ranges.
        float n = fbm(wu, ww, 2, 3, 0.45f, s + 6);
        float a = std::fabs(n) / 0.2f;
        float valley = a < 1 ? (1 - a * a) * (1 - a * a) : 0;
        float h = hills + mountains * ridges - 60 * valley;
        return kRunwayHeight + (h - kRunwayHeight) * lerp(0.15f, 1.0f, centreValley(x, z));
    });
    ErosionSettings e;
    e.droplets = 140000;
    e.capacity = 0.3f;
    e.seed = s;
    erodeHydraulic(f, e, nullptr);
    erodeThermal(f, 1.5f, 0.5f, 24);
    return f;
}

Field wales() {
    const uint32_t s = 404;
    Field f = fill([&](float u, float w, float x, float z) {
        float wu = u + 0.06f * fbm(u, w, 2, 4, 0.5f, s + 1);
        float ww = w + 0.06f * fbm(u, w, 2, 4, 0.5f, s + 2);
        float upland = 250 + 70 * fbm(wu, ww, 2, 6, 0.5f, s + 3);
        float n = fbm(wu, ww, 2, 3, 0.45f, s + 4);
        float a = std::fabs(n) / 0.5f;
        float valley = a < 1 ? 1 - a * a : 0;
        float h = upland - 190 * valley * std::sqrt(valley);
        float side = fbm(wu, ww, 4, 3, 0.5f, s + 6);
        float a2 = std::fabs(side) / 0.12f;
        float side2 = a2 < 1 ? 1 - a2 * a2 : 0;
        h -= 60 * side2 * side2 * smoothstep(120, 240, h);
        // Tors and outcrops on the high ground.
        float tor = ridged(u, w, 8, 3, 0.5f, s + 5);
        h += 40 * std::pow(tor, 4.0f) * smoothstep(200, 280, h);
        h += 6 * fbm(u, w, 16, 4, 0.5f, s + 7);
        return kRunwayHeight + (h - kRunwayHeight) * lerp(0.12f, 1.0f, centreValley(x, z));
    });
    ErosionSettings e;
    e.droplets = 140000;
    e.capacity = 0.3f;
    e.seed = s;
    erodeHydraulic(f, e, nullptr);
    erodeThermal(f, 2.0f, 0.5f, 4);
    return f;
}

void cutBasin(Field& f, Basin& b) {
    // The water level sits a little below the ground around the shore.
    std::vector<float> ring;
    for (int k = 0; k < 64; ++k) {
        float a = 6.2831853f * k / 64;
        ring.push_back(f.sample(b.x + 1.3f * b.radius * std::cos(a), b.z + 1.3f * b.radius * std::sin(a)));
    }
    std::sort(ring.begin(), ring.end());
    b.level = std::max(10.0f, ring[2] - 2.0f);
    float depth = std::min(0.15f * b.radius, 18.0f);
    for (int j = 0; j < f.n; ++j)
        for (int i = 0; i < f.n; ++i) {
            float x = kTerrainMin + i * f.cell(), z = kTerrainMin + j * f.cell();
            // The shore wanders in and out round the basin.
            float dx = wrappedDelta(x - b.x), dz = wrappedDelta(z - b.z);
            float a = std::atan2(dz, dx);
            float shore = 1 + 0.22f * gradientNoise(1.6f * std::cos(a) + 7, 1.6f * std::sin(a) + 7, 1 << 16, 55) +
                          0.08f * gradientNoise(4.0f * std::cos(a) + 3, 4.0f * std::sin(a) + 3, 1 << 16, 56);
            float d = std::hypot(dx, dz) / (b.radius * shore);
            if (d > 4.0f) continue;
            float& h = f.at(i, j);
            if (d < 1) {
                float bowl = b.level - depth * std::pow(1 - d * d, 0.6f) - 0.3f;
                h = std::min(h, lerp(bowl, std::min(h, bowl), smoothstep(0.6f, 0.0f, d)));
                h = std::min(h, bowl + 1.0f);
            } else {
                // The rim stays above the water out past the corners of the
                // water's square, then gives way to the land.
                float rimTarget = b.level + 0.8f + 2.5f * smoothstep(1.0f, 1.4f, d);
                h = lerp(std::max(h, rimTarget), h, smoothstep(1.8f, 2.8f, d));
                // Higher ground falls to the shore at a walkable slope, as in
                // a corrie, never in a wall.
                float cap = b.level + 0.6f * (d - 1) * b.radius * shore;
                float k = 8.0f, diff = h - cap;
                h = diff > k ? cap : (diff < -k ? h : h - (diff + k) * (diff + k) / (4 * k));
            }
        }
}

void levelApron(Field& f) {
    for (int j = 0; j < f.n; ++j)
        for (int i = 0; i < f.n; ++i) {
            float x = kTerrainMin + i * f.cell(), z = kTerrainMin + j * f.cell();
            float w = apronWeight(x, z);
            if (w > 0) f.at(i, j) = lerp(f.at(i, j), kRunwayHeight, w);
        }
}

void clampHeights(Field& f) {
    for (float& h : f.values) {
        if (h < kMinHeight + 3) h = kMinHeight + 3 * std::exp((h - kMinHeight - 3) / 3);
        h = std::min(h, kMaxHeight - 10);
    }
}

}  // namespace

float apronWeight(float x, float z) {
    float dx = std::max(0.0f, std::fabs(x) - kApronHalfWidth);
    float dz = std::max(0.0f, std::fabs(z) - kApronHalfLength);
    // The edge wanders so the levelled ground does not show as a rectangle.
    float u = (x - kTerrainMin) / kTerrainSize, w = (z - kTerrainMin) / kTerrainSize;
    float reach = 200.0f + 70.0f * fbm(u, w, 8, 3, 0.5f, 77);
    return 1 - smoothstep(0.0f, reach, std::sqrt(dx * dx + dz * dz));
}

const char* landName(Land land) {
    switch (land) {
    case Land::Arizona: return "Arizona";
    case Land::Mars: return "Mars";
    case Land::Siberia: return "Siberia";
    case Land::Wales: return "Wales";
    }
    return "";
}

Relief makeRelief(Land land) {
    Relief r;
    r.land = land;
    switch (land) {
    case Land::Arizona:
        r.height = arizona();
        rescale(r.height, 8, 360);
        r.basins = {{-430, -330, 55, 0, true}, {380, 520, 30, 0, false}};
        break;
    case Land::Mars:
        r.height = mars();
        rescale(r.height, 4, 430);
        break;
    case Land::Siberia:
        r.height = siberia();
        rescale(r.height, 6, 440);
        r.basins = {{-560, 520, 140, 0, true}, {-380, -560, 42, 0, false}};
        break;
    case Land::Wales:
        r.height = wales();
        rescale(r.height, 8, 300);
        r.basins = {{540, 540, 130, 0, true}, {-520, -430, 38, 0, false}};
        break;
    }
    levelApron(r.height);
    for (Basin& b : r.basins) cutBasin(r.height, b);
    clampHeights(r.height);
    // Flow of rain over the finished relief, for the painting.
    Field copy = r.height;
    r.flow = Field(copy.n);
    ErosionSettings e;
    e.droplets = 60000;
    e.erode = 0;
    e.deposit = 0;
    e.seed = 7;
    erodeHydraulic(copy, e, &r.flow);
    return r;
}

}  // namespace landgen
