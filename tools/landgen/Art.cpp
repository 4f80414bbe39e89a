#include "tools/landgen/Art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/landgen/MeshBuilder.h"
#include "tools/landgen/Noise.h"

namespace landgen {

namespace {

constexpr float kPi = 3.14159265f;

Rgb mixc(Rgb a, Rgb b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)}; }
Rgb mulc(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb addc(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

template <typename Fn>
Image paint(int w, int h, Fn fn) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 1;
            Rgb c = fn((x + 0.5f) / w, (y + 0.5f) / h, a);
            img.setPixel(x, y, toArgb(c, a));
        }
    return img;
}

// Fully clear pixels take the colour of their nearest painted neighbour, so
// filtering never pulls a dark fringe into a cut-out's edge.
void bleedColour(Image& img) {
    for (int pass = 0; pass < 8; ++pass) {
        Image next = img;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                if (alphaOf(img.pixel(x, y)) != 0 || (img.pixel(x, y) & 0xFFFFFF) != 0) continue;
                float r = 0, g = 0, b = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!img.contains(x + dx, y + dy)) continue;
                        uint32_t p = img.pixel(x + dx, y + dy);
                        if ((p & 0xFFFFFF) == 0) continue;
                        r += redOf(p);
                        g += greenOf(p);
                        b += blueOf(p);
                        ++n;
                    }
                if (n)
                    next.setPixel(x, y, makeArgb(0, static_cast<uint32_t>(r / n), static_cast<uint32_t>(g / n),
                                                 static_cast<uint32_t>(b / n)));
            }
        img = next;
    }
}

float saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }

}  // namespace

uint32_t toArgb(Rgb c, float alpha) {
    auto q = [](float v) { return static_cast<uint32_t>(std::lround(saturate(v) * 255.0f)); };
    return makeArgb(q(alpha), q(c.r), q(c.g), q(c.b));
}

Rgb fromArgb(uint32_t p) { return {redOf(p) / 255.0f, greenOf(p) / 255.0f, blueOf(p) / 255.0f}; }

Rgb averageColour(const Image& image) {
    double r = 0, g = 0, b = 0;
    for (uint32_t p : image.pixels) {
        r += redOf(p);
        g += greenOf(p);
        b += blueOf(p);
    }
    double n = 255.0 * static_cast<double>(image.pixels.size());
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n)};
}

Rgb skyColour(const SkyLook& sky, Vec3 d) {
    d = normalise(d);
    float elevation = std::asin(std::clamp(d.y, -1.0f, 1.0f));
    Rgb c;
    if (elevation >= 0) {
        float t = std::pow(1 - elevation / (kPi / 2), 3.0f);
        c = mixc(sky.zenith, sky.horizon, t);
    } else {
        c = mixc(sky.horizon, sky.ground, smoothstep(0.0f, 0.25f, -elevation));
    }
    float cosSun = std::max(0.0f, dot(d, sky.towardSun));
    c = addc(c, mulc(sky.sunColour, 0.22f * std::pow(cosSun, 6.0f) + 0.5f * std::pow(cosSun, 120.0f)));
    if (elevation > 0.02f && sky.cirrus > 0) {
        // High streaks, stretched along one direction, thinning to the zenith.
        float px = d.x / (d.y + 0.15f), pz = d.z / (d.y + 0.15f);
        float n = fbm(px * 0.05f + pz * 0.02f, pz * 0.25f, 4, 5, 0.55f, 77);
        float streak = smoothstep(0.05f, 0.45f, n) * sky.cirrus * smoothstep(0.02f, 0.2f, elevation);
        c = mixc(c, mixc(sky.horizon, Rgb{1, 1, 1}, 0.6f), streak * 0.55f);
    }
    return c;
}

Image domeTexture(const SkyLook& sky, float radius, float height) {
    // Texture radius k of the dome's rings against their elevation seen from
    // the dome's centre, so the image can be painted by direction.
    std::vector<std::pair<float, float>> table;
    float D = kPi * std::sqrt((radius * radius + height * height) / 2);
    for (int i = 0; i <= 400; ++i) {
        float theta = (kPi / 2) * i / 400.0f;
        float rho = radius * std::sin(theta), y = height * std::cos(theta);
        float k = 0.5f - std::sqrt(y * y + (radius - rho) * (radius - rho)) / D;
        table.push_back({k, std::atan2(y, rho)});
    }
    auto elevationAt = [&](float k) {
        if (k <= table.front().first) return table.front().second;
        for (size_t i = 1; i < table.size(); ++i)
            if (k <= table[i].first) {
                float t = (k - table[i - 1].first) / std::max(1e-6f, table[i].first - table[i - 1].first);
                return lerp(table[i - 1].second, table[i].second, t);
            }
        return 0.0f - (k - 0.5f) * 2.0f;
    };
    return paint(256, 256, [&](float u, float v, float&) {
        float dx = 0.5f - u, dz = 0.5f - v;
        float k = std::sqrt(dx * dx + dz * dz);
        float e = k > 0.5f ? -(k - 0.5f) * 2.0f : elevationAt(k);
        float az = std::atan2(dz, dx);
        Vec3 dir{std::cos(e) * std::cos(az), std::sin(e), std::cos(e) * std::sin(az)};
        return skyColour(sky, dir);
    });
}

Image skyBoxFace(const SkyLook& sky, int face, int size) {
    // Corner positions and their (u, v) for each face, as the sky box builds
    // them; a pixel's direction is the corners blended by its (u, v).
    struct Corner {
        Vec3 p;
        float u, v;
    };
    const float S = 1, lo = 0, hi = 1;
    const Corner faces[6][4] = {
        {{{-S, S, S}, hi, hi}, {{S, S, S}, hi, lo}, {{S, S, -S}, lo, lo}, {{-S, S, -S}, lo, hi}},
        {{{-S, -S, S}, hi, lo}, {{S, -S, S}, hi, hi}, {{S, -S, -S}, lo, hi}, {{-S, -S, -S}, lo, lo}},
        {{{-S, S, S}, lo, lo}, {{S, S, S}, hi, lo}, {{S, -S, S}, hi, hi}, {{-S, -S, S}, lo, hi}},
        {{{-S, S, -S}, hi, lo}, {{S, S, -S}, lo, lo}, {{S, -S, -S}, lo, hi}, {{-S, -S, -S}, hi, hi}},
        {{{-S, S, -S}, lo, lo}, {{-S, S, S}, hi, lo}, {{-S, -S, S}, hi, hi}, {{-S, -S, -S}, lo, hi}},
        {{{S, S, -S}, hi, lo}, {{S, S, S}, lo, lo}, {{S, -S, S}, lo, hi}, {{S, -S, -S}, hi, hi}},
    };
    auto cornerAt = [&](float u, float v) {
        for (const Corner& c : faces[face])
            if (c.u == u && c.v == v) return c.p;
        return Vec3{};
    };
    Vec3 p00 = cornerAt(lo, lo), p10 = cornerAt(hi, lo), p01 = cornerAt(lo, hi), p11 = cornerAt(hi, hi);
    return paint(size, size, [&](float u, float v, float&) {
        Vec3 top = add(scale(p00, 1 - u), scale(p10, u)), bottom = add(scale(p01, 1 - u), scale(p11, u));
        Vec3 d = add(scale(top, 1 - v), scale(bottom, v));
        return skyWithClouds(sky, d);
    });
}

Rgb skyWithClouds(const SkyLook& sky, Vec3 d) {
    Rgb c = skyColour(sky, d);
    Vec3 n = normalise(d);
    if (n.y > 0.01f) {
        // Fair-weather cumulus low over the horizon.
        float px = n.x / n.y, pz = n.z / n.y;
        float cloud = smoothstep(0.15f, 0.5f, fbm(px * 0.08f, pz * 0.08f, 8, 5, 0.5f, 91)) * smoothstep(0.02f, 0.15f, n.y) *
                      (1 - smoothstep(0.35f, 0.8f, n.y));
        float lit = smoothstep(-0.2f, 0.3f, fbm(px * 0.08f + 0.01f, pz * 0.08f + 0.01f, 8, 5, 0.5f, 91) -
                                                 fbm(px * 0.08f, pz * 0.08f, 8, 5, 0.5f, 91) + 0.1f);
        Rgb white = mixc(mixc(Rgb{0.97f, 0.97f, 0.98f}, sky.horizon, 0.25f), mixc(sky.horizon, sky.zenith, 0.3f), 0.35f * (1 - lit));
        c = mixc(c, white, cloud * 0.85f * sky.cumulus);
    }
    return c;
}

Image sunTexture() {
    return paint(128, 128, [](float u, float v, float&) {
        float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
        float core = 1 - smoothstep(0.18f, 0.24f, d);
        float glow = std::pow(std::max(0.0f, 1 - d), 3.0f) * 0.6f;
        float rays = 0.08f * (1 + std::sin(std::atan2(v - 0.5f, u - 0.5f) * 12)) * std::max(0.0f, 1 - d);
        float s = std::min(1.0f, core + glow + rays);
        return Rgb{s, s * 0.96f, s * 0.88f};
    });
}

Image cloudTexture(float cover, Rgb light, Rgb shade, uint32_t seed) {
    return paint(256, 256, [&](float u, float v, float& a) {
        float n = fbm(u, v, 4, 6, 0.55f, seed);
        float lift = fbm(u + 0.01f, v + 0.015f, 4, 6, 0.55f, seed);
        float density = smoothstep(0.35f - cover, 0.75f - cover, n * 0.5f + 0.5f);
        a = density * 0.9f;
        return mixc(shade, light, saturate(0.5f + (lift - n) * 8 + 0.3f * (1 - density)));
    });
}

Image waterTexture(Rgb deep, Rgb light) {
    return paint(128, 128, [&](float u, float v, float&) {
        float n = fbm(u, v, 4, 5, 0.5f, 31);
        float ripple = std::fabs(fbm(u * 2, v, 8, 3, 0.5f, 32));
        return mixc(deep, light, saturate(0.35f + 0.5f * n + 0.5f * (1 - smoothstep(0.0f, 0.12f, ripple)) * 0.4f));
    });
}

Image puffTexture(int size, Rgb colour, float grain, uint32_t seed) {
    return paint(size, size, [&](float u, float v, float& a) {
        float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
        float n = fbm(u, v, 4, 4, 0.5f, seed);
        a = saturate((1 - smoothstep(0.3f, 1.0f, d + grain * n)) * 0.85f);
        return mulc(colour, 0.85f + 0.15f * n);
    });
}

Image snowflakeTexture() {
    return paint(16, 16, [](float u, float v, float& a) {
        float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
        a = 1 - smoothstep(0.3f, 1.0f, d);
        return Rgb{1, 1, 1};
    });
}

Image treeTexture(TreeKind kind, bool snowy) {
    Image img;
    switch (kind) {
    case TreeKind::Spruce:
    case TreeKind::Pine: {
        const bool pine = kind == TreeKind::Pine;
        img = paint(128, 256, [&](float u, float v, float& a) {
            float x = (u - 0.5f) * 2;
            float crownTop = 0.02f, crownBottom = pine ? 0.72f : 0.9f;
            a = 0;
            Rgb c{0, 0, 0};
            float trunk = std::fabs(x) < 0.06f && v > 0.3f ? 1.0f : 0.0f;
            if (trunk > 0) {
                a = 1;
                c = Rgb{0.30f, 0.22f, 0.16f};
            }
            if (v > crownTop && v < crownBottom) {
                float t = (v - crownTop) / (crownBottom - crownTop);
                float tiers = pine ? 5.0f : 9.0f;
                float tier = t * tiers - std::floor(t * tiers);
                float width = (pine ? 0.55f : 0.95f) * std::pow(t, pine ? 0.5f : 0.9f) * (0.7f + 0.3f * tier);
                float edge = width * (1 + 0.25f * fbm(u, v, 16, 3, 0.5f, 5));
                if (std::fabs(x) < edge) {
                    float n = fbm(u, v, 16, 4, 0.5f, 6);
                    float hole = smoothstep(0.35f, 0.5f, fbm(u, v, 32, 2, 0.5f, 7));
                    if (hole < 0.5f || std::fabs(x) < edge * 0.4f) {
                        a = 1 - smoothstep(edge * 0.85f, edge, std::fabs(x));
                        float lit = 0.75f + 0.25f * (-x) + 0.3f * n - 0.25f * tier;
                        c = mulc(pine ? Rgb{0.16f, 0.26f, 0.14f} : Rgb{0.10f, 0.20f, 0.13f}, lit);
                        if (snowy && tier < 0.35f + 0.15f * n) c = mixc(c, Rgb{0.93f, 0.95f, 0.98f}, 0.85f);
                    }
                }
            }
            return c;
        });
        break;
    }
    case TreeKind::Oak:
    case TreeKind::Juniper: {
        const bool oak = kind == TreeKind::Oak;
        const int w = oak ? 256 : 128, h = oak ? 256 : 128;
        Rng rng(oak ? 11 : 12);
        struct Blob {
            float x, y, r;
        };
        std::vector<Blob> blobs;
        for (int k = 0; k < 14; ++k) {
            float ang = rng.range(0, 2 * kPi), rr = rng.range(0, 0.22f);
            blobs.push_back({0.5f + rr * std::cos(ang), (oak ? 0.38f : 0.45f) + rr * 0.8f * std::sin(ang), rng.range(0.1f, 0.18f)});
        }
        img = paint(w, h, [&](float u, float v, float& a) {
            a = 0;
            Rgb c{0, 0, 0};
            if (std::fabs(u - 0.5f) < (oak ? 0.035f : 0.04f) + 0.02f * (v - 0.6f) && v > 0.55f) {
                a = 1;
                c = oak ? Rgb{0.28f, 0.22f, 0.15f} : Rgb{0.35f, 0.27f, 0.2f};
            }
            float inside = 0;
            for (const Blob& b : blobs) {
                float d = std::sqrt((u - b.x) * (u - b.x) + (v - b.y) * (v - b.y)) / b.r;
                inside = std::max(inside, 1 - d);
            }
            float n = fbm(u, v, 16, 4, 0.5f, oak ? 13 : 14);
            float cover = inside > 0 ? inside + 0.25f * n : 0;
            if (cover > 0.05f) {
                a = saturate((cover - 0.05f) * 8);
                float lit = 0.7f + 0.5f * (0.5f - v) + 0.35f * n + 0.3f * (0.5f - u);
                c = mulc(oak ? Rgb{0.20f, 0.33f, 0.12f} : Rgb{0.26f, 0.32f, 0.22f}, lit);
            }
            return c;
        });
        break;
    }
    case TreeKind::Saguaro: {
        img = paint(64, 256, [](float u, float v, float& a) {
            a = 0;
            Rgb c{0, 0, 0};
            auto column = [&](float cx, float top, float bottom, float halfWidth) {
                if (v < top || v > bottom) return;
                float dx = std::fabs(u - cx) / halfWidth;
                float capped = v < top + halfWidth * 0.25f ? std::sqrt(std::max(0.0f, 1 - dx * dx)) : 1;
                if (dx < 1 && (v - top) / (halfWidth * 0.25f) > 1 - capped) {
                    a = 1;
                    float rib = 0.85f + 0.15f * std::cos(u * 64 * kPi / 2);
                    c = mulc(Rgb{0.30f, 0.42f, 0.24f}, (1.1f - 0.6f * dx) * rib);
                }
            };
            column(0.5f, 0.05f, 1.0f, 0.14f);
            column(0.2f, 0.28f, 0.55f, 0.09f);
            column(0.8f, 0.18f, 0.48f, 0.09f);
            if (v > 0.5f && v < 0.58f && u > 0.2f && u < 0.5f) {
                a = 1;
                c = Rgb{0.27f, 0.38f, 0.22f};
            }
            if (v > 0.42f && v < 0.5f && u > 0.5f && u < 0.8f) {
                a = 1;
                c = Rgb{0.27f, 0.38f, 0.22f};
            }
            return c;
        });
        break;
    }
    }
    bleedColour(img);
    return img;
}

Image gateTexture() {
    return paint(64, 64, [](float u, float v, float&) {
        float stripe = std::fmod((u + v) * 4, 1.0f);
        return stripe < 0.5f ? Rgb{0.95f, 0.35f, 0.08f} : Rgb{0.97f, 0.97f, 0.95f};
    });
}

Image runwayTexture(Rgb asphalt, Rgb shoulder) {
    // Texels of 0.31 m across and 1.25 m along the runway: seen at the
    // shallow angles of a take-off, a texel's footprint on screen is about
    // as deep as it is wide, so the mip chosen keeps the edges of the
    // markings (all long in z) sharp.
    return paint(256, 512, [&](float u, float v, float&) {
        float x = (u - 0.5f) * 80, z = (0.5f - v) * 640;
        float n = fbm(u * 4, v, 16, 4, 0.5f, 41);
        Rgb c = std::fabs(x) < 30 ? mulc(asphalt, 0.92f + 0.12f * n) : mulc(shoulder, 0.9f + 0.2f * n);
        Rgb paintColour{0.92f, 0.92f, 0.9f};
        bool mark = false;
        if (std::fabs(std::fabs(x) - 28.5f) < 0.6f) mark = true;
        if (std::fabs(x) < 0.8f && std::fmod(z + 320, 40.0f) < 24 && std::fabs(z) < 260) mark = true;
        float end = 320 - std::fabs(z);
        if (end > 6 && end < 36 && std::fabs(x) < 26 && std::fmod(x + 30, 4.5f) < 2.4f) mark = true;
        if (end > 90 && end < 120 && std::fabs(std::fabs(x) - 10) < 3) mark = true;
        if (mark) c = mixc(c, paintColour, 0.85f + 0.1f * n);
        return c;
    });
}

Image helipadTexture(Rgb concrete) {
    return paint(128, 128, [&](float u, float v, float&) {
        float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
        float n = fbm(u, v, 8, 4, 0.5f, 42);
        Rgb c = mulc(concrete, 0.9f + 0.15f * n);
        float r = std::sqrt(x * x + y * y);
        if (std::fabs(r - 0.78f) < 0.05f) c = Rgb{0.9f, 0.75f, 0.15f};
        bool h = (std::fabs(std::fabs(x) - 0.28f) < 0.07f && std::fabs(y) < 0.42f) || (std::fabs(x) < 0.28f && std::fabs(y) < 0.06f);
        if (h) c = Rgb{0.93f, 0.93f, 0.92f};
        return c;
    });
}

Image hangarTexture(Rgb metal) {
    // Top half: the arched roof, u around the arch (12 m to 1), v along the
    // 36 m length (0.48). Bottom half: the door end, u across its 30 m, v
    // from the crown (13 m) down to the floor.
    return paint(512, 512, [&](float u, float v, float&) {
        float n = fbm(u, v, 8, 4, 0.5f, 43);
        if (v < 0.5f) {
            float along = v / 0.48f * 36, around = u * 12;
            // Sheets 1.5 m wide, ribs running round the arch, laps every 3 m.
            float sheet = std::fmod(along, 1.5f);
            float rib = 0.9f + 0.1f * std::cos(along * 2 * kPi / 0.375f);
            if (sheet < 0.08f) rib *= 0.55f;
            if (std::fmod(around, 3.0f) < 0.09f) rib *= 0.7f;
            int sheetIndex = static_cast<int>(along / 1.5f), row = static_cast<int>(around / 3);
            float tone = 0.9f + 0.16f * hashUnit(sheetIndex, row, 47);
            float streak = smoothstep(0.45f, 0.8f, fbm(u * 0.5f, v * 6, 4, 3, 0.5f, 44)) * 0.35f;
            return mixc(mulc(metal, rib * tone * (0.92f + 0.1f * n)), Rgb{0.42f, 0.3f, 0.22f}, streak);
        }
        float x = (u - 0.5f) * 30, y = 13 - (v - 0.5f) * 2 * 13.5f;
        // End-wall cladding in vertical ribs.
        Rgb c = mulc(metal, (0.88f + 0.12f * std::cos(x * 2 * kPi / 0.5f)) * (0.92f + 0.1f * n));
        if (std::fabs(x) < 11.6f && y < 9.6f) c = Rgb{0.18f, 0.19f, 0.2f};  // the door frame
        if (std::fabs(x) < 11 && y < 9) {
            // Four sliding leaves of panels between rails, numbered stripe.
            Rgb door{0.46f, 0.5f, 0.55f};
            float leaf = std::fmod(x + 11, 5.5f);
            float shade = 0.92f + 0.08f * hashUnit(static_cast<int>((x + 11) / 5.5f), 0, 48);
            c = mulc(door, shade * (0.9f + 0.1f * n));
            if (std::fmod(x + 11, 1.1f) < 0.08f) c = mulc(c, 0.8f);
            if (std::fmod(y, 1.8f) < 0.12f) c = mulc(c, 0.7f);
            if (y > 6.6f && y < 7.6f && std::fmod(x + 11, 1.375f) > 0.25f) c = Rgb{0.16f, 0.2f, 0.26f};  // windows
            if (y > 2.2f && y < 2.8f) c = Rgb{0.75f, 0.58f, 0.12f};
            if (leaf < 0.12f || leaf > 5.38f) c = Rgb{0.08f, 0.08f, 0.09f};
        }
        // A small door with its step in the cladding beside the big doors.
        if (x > -13.5f && x < -12.3f && y < 2.2f) c = Rgb{0.3f, 0.22f, 0.16f};
        if (y < 0.15f) c = Rgb{0.22f, 0.22f, 0.22f};
        return c;
    });
}

Image houseTexture(Rgb wall, Rgb roof) {
    return paint(256, 256, [&](float u, float v, float&) {
        float n = fbm(u, v, 16, 4, 0.5f, 45);
        if (v < 0.5f && u < 0.5f) {
            // Wall of coursed stone with a window.
            float row = std::floor(v * 2 * 14), shift = std::fmod(row, 2.0f) * 0.5f;
            float bx = std::fmod(u * 2 * 7 + shift, 1.0f), by = std::fmod(v * 2 * 14, 1.0f);
            Rgb c = mulc(wall, 0.85f + 0.2f * n + 0.1f * hashUnit(static_cast<int>(u * 14 + shift), static_cast<int>(row), 3));
            if (bx < 0.06f || by < 0.1f) c = mulc(c, 0.7f);
            float wx = u * 2, wy = v * 2;
            if (wx > 0.35f && wx < 0.65f && wy > 0.3f && wy < 0.65f) c = (std::fabs(wx - 0.5f) < 0.015f || std::fabs(wy - 0.47f) < 0.015f) ? Rgb{0.85f, 0.85f, 0.8f} : Rgb{0.12f, 0.15f, 0.2f};
            return c;
        }
        if (v < 0.5f) {
            float course = std::fmod(v * 2 * 16, 1.0f);
            Rgb c = mulc(roof, 0.85f + 0.2f * n);
            if (course < 0.12f) c = mulc(c, 0.65f);
            return c;
        }
        if (u < 0.5f) {
            float bx = std::fmod(u * 2 * 6 + std::fmod(std::floor(v * 2 * 12), 2.0f) * 0.5f, 1.0f), by = std::fmod(v * 2 * 12, 1.0f);
            Rgb c = mulc(Rgb{0.55f, 0.3f, 0.22f}, 0.85f + 0.2f * n);
            if (bx < 0.08f || by < 0.12f) c = Rgb{0.6f, 0.58f, 0.52f};
            return c;
        }
        float wood = 0.8f + 0.2f * std::sin(u * 80 + 4 * n);
        return mulc(Rgb{0.35f, 0.22f, 0.14f}, wood);
    });
}

Image rockTexture(Rgb base, Rgb vein, uint32_t seed) {
    return paint(128, 128, [&](float u, float v, float&) {
        float n = fbm(u, v, 4, 6, 0.55f, seed);
        float crack = 1 - smoothstep(0.0f, 0.05f, std::fabs(fbm(u, v, 8, 3, 0.5f, seed + 1)));
        Rgb c = mixc(base, vein, saturate(0.5f + n));
        return mulc(c, 0.85f + 0.25f * n - 0.35f * crack);
    });
}

Image millTexture() {
    return paint(64, 64, [](float u, float v, float&) {
        float n = fbm(u, v, 4, 3, 0.5f, 46);
        return mulc(Rgb{0.9f, 0.91f, 0.92f}, 0.93f + 0.07f * n);
    });
}

Image layerTexture(const std::string& layer, const std::string& land) {
    const uint32_t seed = hash32(static_cast<uint32_t>(layer.size() * 131 + land.size() * 17 + layer[0] + land[0] * 7));
    if (layer == "sand" || layer == "dust")
        return paint(256, 256, [&](float u, float v, float&) {
            bool mars = layer == "dust";
            Rgb base = mars ? Rgb{0.74f, 0.48f, 0.30f} : Rgb{0.82f, 0.64f, 0.45f};
            float ripple = std::sin((u * 0.25f + v) * 2 * kPi * 24 + 7 * fbm(u, v, 4, 3, 0.5f, seed)) *
                           smoothstep(-0.3f, 0.5f, fbm(u, v, 4, 2, 0.5f, seed + 4));
            float n = fbm(u, v, 8, 5, 0.55f, seed + 1);
            float grain = hashUnit(static_cast<int>(u * 256), static_cast<int>(v * 256), seed + 2) - 0.5f;
            float pebble = smoothstep(0.55f, 0.62f, fbm(u, v, 32, 2, 0.5f, seed + 3));
            Rgb c = mulc(base, 0.9f + 0.04f * ripple + 0.15f * n + 0.08f * grain);
            return mixc(c, mars ? Rgb{0.35f, 0.25f, 0.2f} : Rgb{0.55f, 0.42f, 0.32f}, pebble * 0.6f);
        });
    if (layer == "basalt")
        return paint(256, 256, [&](float u, float v, float&) {
            float n = fbm(u, v, 8, 5, 0.55f, seed);
            float pits = smoothstep(0.5f, 0.6f, fbm(u, v, 32, 2, 0.5f, seed + 1));
            float dust = smoothstep(0.2f, 0.6f, fbm(u, v, 4, 4, 0.5f, seed + 2));
            Rgb c = mulc(Rgb{0.26f, 0.22f, 0.20f}, 0.85f + 0.3f * n - 0.3f * pits);
            return mixc(c, Rgb{0.6f, 0.4f, 0.27f}, dust * 0.35f);
        });
    if (layer == "snow")
        return paint(256, 256, [&](float u, float v, float&) {
            float n = fbm(u, v, 4, 5, 0.5f, seed);
            float drift = std::sin((u + 0.4f * v) * 2 * kPi * 6 + 9 * fbm(u, v, 4, 3, 0.5f, seed + 2)) * smoothstep(-0.2f, 0.4f, n);
            float sparkle = hashUnit(static_cast<int>(u * 256), static_cast<int>(v * 256), seed + 1) > 0.985f ? 0.06f : 0;
            return addc(mulc(Rgb{0.90f, 0.93f, 0.97f}, 0.95f + 0.02f * drift + 0.05f * n), Rgb{sparkle, sparkle, sparkle});
        });
    if (layer == "grass")
        return paint(256, 256, [&](float u, float v, float&) {
            float n = fbm(u, v, 8, 5, 0.55f, seed);
            float blades = fbm(u * 1, v * 1, 64, 2, 0.5f, seed + 1);
            float clover = smoothstep(0.4f, 0.6f, fbm(u, v, 16, 3, 0.5f, seed + 2));
            Rgb c = mixc(Rgb{0.28f, 0.44f, 0.17f}, Rgb{0.45f, 0.52f, 0.22f}, saturate(0.5f + n));
            c = mixc(c, Rgb{0.22f, 0.38f, 0.16f}, clover * 0.5f);
            return mulc(c, 0.85f + 0.3f * blades);
        });
    if (layer == "heather")
        return paint(256, 256, [&](float u, float v, float&) {
            float n = fbm(u, v, 8, 5, 0.55f, seed);
            float clump = fbm(u, v, 32, 3, 0.5f, seed + 1);
            float bloom = smoothstep(0.1f, 0.5f, fbm(u, v, 16, 3, 0.5f, seed + 2));
            Rgb c = mixc(Rgb{0.36f, 0.30f, 0.20f}, Rgb{0.46f, 0.30f, 0.38f}, bloom);
            c = mixc(c, Rgb{0.30f, 0.36f, 0.18f}, smoothstep(0.3f, 0.7f, n) * 0.4f);
            return mulc(c, 0.8f + 0.4f * clump);
        });
    // Rock: per landscape its own stone.
    Rgb base{0.45f, 0.45f, 0.46f}, vein{0.32f, 0.33f, 0.34f};
    bool strata = false;
    if (land == "Arizona") {
        base = {0.70f, 0.42f, 0.28f};
        vein = {0.82f, 0.60f, 0.42f};
        strata = true;
    } else if (land == "Wales") {
        base = {0.44f, 0.45f, 0.44f};
        vein = {0.5f, 0.52f, 0.40f};
    }
    return paint(256, 256, [&](float u, float v, float&) {
        float n = fbm(u, v, 4, 6, 0.55f, seed);
        float crack = 1 - smoothstep(0.0f, 0.03f, std::fabs(fbm(u, v, 8, 4, 0.5f, seed + 1)));
        float lichen = smoothstep(0.35f, 0.6f, fbm(u, v, 16, 3, 0.5f, seed + 2));
        float t = strata ? 0.5f + 0.5f * std::sin(v * 2 * kPi * 8 + 2.5f * n) : saturate(0.5f + n);
        Rgb c = mixc(base, vein, t);
        if (!strata) c = mixc(c, Rgb{0.55f, 0.55f, 0.35f}, lichen * 0.3f);
        return mulc(c, 0.85f + 0.25f * n - 0.3f * crack);
    });
}

}  // namespace landgen
