#include "tools/landgen/FrontEnd.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "tools/landgen/MeshBuilder.h"
#include "tools/landgen/Noise.h"
#include "tools/landgen/Surface.h"
#include "tools/picturekit/PictureKit.h"

namespace landgen {

namespace {

Rgb mixc(Rgb a, Rgb b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)}; }

Rgb groundColour(const Image& ground, float x, float z) {
    float fx = (x - kTerrainMin) / kTerrainSize * ground.width - 0.5f;
    float fz = (-kTerrainMin - z) / kTerrainSize * ground.height - 0.5f;
    int c = static_cast<int>(std::floor(fx)), r = static_cast<int>(std::floor(fz));
    float tx = fx - std::floor(fx), tz = fz - std::floor(fz);
    auto at = [&](int cc, int rr) {
        cc = ((cc % ground.width) + ground.width) % ground.width;
        rr = ((rr % ground.height) + ground.height) % ground.height;
        return fromArgb(ground.pixel(cc, rr));
    };
    return mixc(mixc(at(c, r), at(c + 1, r), tx), mixc(at(c, r + 1), at(c + 1, r + 1), tx), tz);
}

Image downsample(const Image& big, int factor) {
    Image out(big.width / factor, big.height / factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < factor * factor; ++k) {
                uint32_t p = big.pixel(x * factor + k % factor, y * factor + k / factor);
                r += redOf(p);
                g += greenOf(p);
                b += blueOf(p);
            }
            float n = static_cast<float>(factor * factor) * 255;
            out.setPixel(x, y, toArgb(Rgb{r / n, g / n, b / n}));
        }
    return out;
}

const WaterPatch* waterAt(const std::vector<WaterPatch>& water, float x, float z) {
    for (const WaterPatch& w : water)
        if (std::fabs(x - w.x) < w.halfX && std::fabs(z - w.z) < w.halfZ) return &w;
    return nullptr;
}

}  // namespace

Image previewPicture(const Relief& relief, const Image& ground, const SkyLook& sky, Rgb fog,
                     const std::vector<WaterPatch>& water, const std::vector<PreviewTree>& trees) {
    const int w = 1024, h = 768;
    Image big(w, h);
    std::vector<float> depthOf(static_cast<size_t>(w) * h, 1e9f);
    const Vec3 eye{-1350, 560, -1450};
    const Vec3 target{0, 40, 80};
    Vec3 forward = normalise(sub(target, eye));
    Vec3 right = normalise(cross(Vec3{0, 1, 0}, forward));
    Vec3 up = cross(forward, right);
    const float focal = 0.5f * w / std::tan(0.5f * 1.05f);
    const Rgb waterColour = mixc(sky.zenith, Rgb{0.1f, 0.2f, 0.25f}, 0.5f);
    for (int col = 0; col < w; ++col) {
        float sx = (col + 0.5f - w / 2.0f) / focal;
        int lowest = h;
        // Marching out along the column's ground track, painting each new
        // height from the bottom of the picture upwards.
        Vec3 ray = normalise(add(forward, scale(right, sx)));
        float hx = ray.x, hz = ray.z, hl = std::hypot(hx, hz);
        hx /= hl;
        hz /= hl;
        for (float d = 20; d < 5200 && lowest > 0; d += 1.0f + d * 0.004f) {
            float x = eye.x + hx * d, z = eye.z + hz * d;
            float groundHeight = relief.height.sample(x, z);
            Rgb c = groundColour(ground, x, z);
            float wx = x - std::floor((x - kTerrainMin) / kTerrainSize) * kTerrainSize;
            float wz = z - std::floor((z - kTerrainMin) / kTerrainSize) * kTerrainSize;
            if (const WaterPatch* p = waterAt(water, wx, wz); p && p->level > groundHeight) {
                groundHeight = p->level;
                c = mixc(waterColour, sky.horizon, 0.35f);
            }
            Vec3 rel{x - eye.x, groundHeight - eye.y, z - eye.z};
            float depth = dot(rel, forward);
            if (depth <= 1) continue;
            float sy = dot(rel, up) / depth;
            int row = static_cast<int>(h / 2.0f - sy * focal);
            if (row >= lowest) continue;
            float dist = std::sqrt(dot(rel, rel));
            float haze = smoothstep(500.0f, 4600.0f, dist);
            Rgb shaded = mixc(c, fog, haze * 0.9f);
            for (int r = std::max(0, row); r < lowest; ++r) {
                big.setPixel(col, r, toArgb(shaded));
                depthOf[static_cast<size_t>(r) * w + col] = depth;
            }
            lowest = std::max(0, row);
        }
        for (int r = 0; r < lowest; ++r) {
            float sy = (h / 2.0f - (r + 0.5f)) / focal;
            Vec3 dir = normalise(add(add(forward, scale(right, sx)), scale(up, sy)));
            big.setPixel(col, r, toArgb(skyWithClouds(sky, dir)));
        }
    }
    // Trees of the land and of its nearer tiled copies, far ones first.
    struct Sprite {
        Vec3 base;
        const PreviewTree* tree;
        float depth;
    };
    std::vector<Sprite> sprites;
    for (int ox = -1; ox <= 1; ++ox)
        for (int oz = -1; oz <= 1; ++oz)
            for (const PreviewTree& t : trees) {
                Vec3 b{t.base.x + ox * kTerrainSize, t.base.y, t.base.z + oz * kTerrainSize};
                float depth = dot(sub(b, eye), forward);
                if (depth > 30 && depth < 3500) sprites.push_back({b, &t, depth});
            }
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    for (const Sprite& s : sprites) {
        Vec3 rel = sub(s.base, eye);
        float sx = w / 2.0f + dot(rel, right) / s.depth * focal;
        float sy = h / 2.0f - dot(rel, up) / s.depth * focal;
        float tall = s.tree->height / s.depth * focal, wide = s.tree->width / s.depth * focal;
        float haze = smoothstep(500.0f, 4600.0f, s.depth);
        for (int y = static_cast<int>(sy - tall); y <= static_cast<int>(sy); ++y)
            for (int x = static_cast<int>(sx - wide); x <= static_cast<int>(sx + wide); ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                float up01 = (sy - y) / std::max(1.0f, tall);
                float across = (x - sx) / std::max(0.5f, wide);
                bool inside = s.tree->conical ? std::fabs(across) < (1 - up01) * 0.9f + 0.05f
                                              : (across * across + (up01 - 0.6f) * (up01 - 0.6f) / 0.18f) < 1 || (std::fabs(across) < 0.12f && up01 < 0.35f);
                if (!inside || depthOf[static_cast<size_t>(y) * w + x] < s.depth - 4) continue;
                float lit = 0.8f + 0.35f * across * -sky.towardSun.x + 0.1f * up01;
                const Rgb& c = s.tree->colour;
                big.setPixel(x, y, toArgb(mixc(Rgb{c.r * lit, c.g * lit, c.b * lit}, fog, haze * 0.9f)));
            }
    }
    return downsample(big, 2);
}

Image courseMap(const Relief& relief, const Image& ground, const std::vector<Gate>& gates,
                const std::vector<WaterPatch>& water) {
    Image map = downsample(ground, ground.width / 256);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            float wx, wz;
            worldOfPixel(map.width, map.height, x, y, wx, wz);
            Rgb c = fromArgb(map.pixel(x, y));
            float grey = (c.r + c.g + c.b) / 3;
            c = mixc(c, Rgb{grey, grey, grey}, 0.25f);
            if (const WaterPatch* p = waterAt(water, wx, wz); p && relief.height.sample(wx, wz) < p->level)
                c = mixc(Rgb{0.16f, 0.32f, 0.45f}, c, 0.2f);
            float edge = std::max(std::fabs(x - 127.5f), std::fabs(y - 127.5f)) / 128;
            c = mixc(c, Rgb{0, 0, 0}, smoothstep(0.8f, 1.0f, edge) * 0.5f);
            map.setPixel(x, y, toArgb(c, 1));
        }
    auto toMap = [&](float x, float z) {
        return std::pair<float, float>((x - kTerrainMin) / kTerrainSize * 256, (-kTerrainMin - z) / kTerrainSize * 256);
    };
    // The start, under the course: the runway and a triangle pointing along it.
    auto [sx, sy] = toMap(0, -320);
    auto [ex, ey] = toMap(0, 320);
    picturekit::line(map, sx, sy, ex, ey, 3.0f, {0.15f, 0.15f, 0.15f});
    picturekit::polygon(map, {{sx - 5, sy + 4}, {sx + 5, sy + 4}, {sx, sy - 6}}, {1, 1, 1});
    const picturekit::Rgb dark{0.05f, 0.05f, 0.08f}, path{1.0f, 0.85f, 0.2f}, marker{0.95f, 0.3f, 0.1f};
    size_t n = gates.size();
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            auto [x0, y0] = toMap(gates[i].position.x, gates[i].position.z);
            auto [x1, y1] = toMap(gates[(i + 1) % n].position.x, gates[(i + 1) % n].position.z);
            picturekit::line(map, x0, y0, x1, y1, pass == 0 ? 4.0f : 1.8f, pass == 0 ? dark : path, pass == 0 ? 0.6f : 1.0f);
        }
    picturekit::Lettering digits;
    bool haveDigits;
    {
        // The landscapes are drawn on threads of their own; finding the face
        // goes through the font configuration one at a time.
        static std::mutex fontSearch;
        std::lock_guard<std::mutex> lock(fontSearch);
        haveDigits = digits.open("Verdana", true);
    }
    for (size_t i = 0; i < n; ++i) {
        auto [x, y] = toMap(gates[i].position.x, gates[i].position.z);
        float s = std::sin(gates[i].yaw), c = std::cos(gates[i].yaw);
        // The gate's bar lies across its heading.
        picturekit::line(map, x - 5 * c, y - 5 * s, x + 5 * c, y + 5 * s, 3.0f, marker);
        float lx = x + 10 * c, ly = y + 10 * s;
        picturekit::disc(map, lx, ly, 5.5f, dark, 0.75f);
        if (haveDigits) digits.paintInBox(map, std::to_string(i + 1), lx - 6, ly - 6, 12, 12, 9, {1, 1, 1});
    }
    return map;
}

Image thumbnail(const Image& preview) {
    Image out(128, 96);
    int f = preview.width / 128;
    Image small = downsample(preview, f);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) out.setPixel(x, y, small.pixel(x, y) | 0xFF000000u);
    return out;
}

}  // namespace landgen
