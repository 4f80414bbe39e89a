#include "tools/aircraftgen/Art.h"

#include <algorithm>
#include <cmath>

#include "tools/aircraftgen/Models.h"
#include "tools/picturekit/PictureKit.h"

namespace aircraftgen {

using picturekit::Rgb;

namespace {

constexpr float kPi = 3.14159265f;

Rgb shade(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Words set into their own picture and copied in, turned as the surface
// they lie on needs (mirrored across or flipped upside down).
void stamp(Image& image, const picturekit::Lettering& font, const std::string& text, int x, int y, int w, int h,
           int height, Rgb colour, bool mirror, bool flip) {
    Image word(w, h);
    font.paint(word, text, float(w) / 2, float(h) * 0.78f, height, colour, picturekit::Align::Centre, false);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            uint32_t p = word.pixel(mirror ? w - 1 - i : i, flip ? h - 1 - j : j);
            float a = float(alphaOf(p)) / 255;
            if (a > 0)
                picturekit::blend(image, x + i, y + j, {redOf(p) / 255.0f, greenOf(p) / 255.0f, blueOf(p) / 255.0f}, a);
        }
}

void rect(Image& image, float x0, float y0, float x1, float y1, Rgb c, float a = 1) {
    picturekit::polygon(image, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, a);
}

}  // namespace

Image paintLivery(const Design& d) {
    const int n = 256;
    Image img(n, n);
    const Livery& l = d.livery;
    // Fuselage: u nose -> tail across, v round from the top (right side at a
    // quarter, the belly at a half, the left side at three quarters).
    for (int y = 0; y < n / 2; ++y) {
        float v = float(y) / float(n / 2);
        float down = 0.5f - std::fabs(v - 0.5f);  // 0 top, 0.5 bottom
        for (int x = 0; x < n; ++x) {
            Rgb c = down > 0.36f ? l.under : l.base;
            float grain = 0.97f + 0.03f * picturekit::hash(x * 31 + y * 17);
            img.setPixel(x, y, picturekit::argb(1, shade(c, grain)));
        }
    }
    // Cheat lines along both sides and a spine stripe.
    for (float side : {0.25f, 0.75f}) {
        rect(img, 0, (side - 0.045f) * 128, 256, (side - 0.015f) * 128, l.trim);
        rect(img, 0, (side - 0.010f) * 128, 256, (side + 0.005f) * 128, l.accent);
    }
    rect(img, 0, 0, 256, 4, l.trim);
    rect(img, 0, 124, 256, 128, l.trim);
    // Panel lines round the body, hatches, and the nose colour.
    for (float u : {0.18f, 0.34f, 0.52f, 0.71f})
        picturekit::line(img, u * 256, 0, u * 256, 128, 0.8f, shade(l.base, 0.55f), 0.7f);
    rect(img, 0, 0, 256 * 0.08f, 128, l.trim);
    for (float side : {0.25f, 0.75f}) {
        picturekit::fillRounded(img, 256 * 0.40f, (side - 0.13f) * 128, 18, 9, 2, shade(l.base, 0.85f));
        picturekit::frame(img, 256 * 0.40f, (side - 0.13f) * 128, 18, 9, 2, 0.8f, shade(l.base, 0.5f));
    }
    picturekit::Lettering font;
    bool lettering = font.open("Verdana", true);
    if (lettering) {
        // Right side: the nose is to the viewer's right, so the word runs
        // mirrored in the picture; left side: round the other way, upside down.
        stamp(img, font, l.code, int(256 * 0.42f), int(0.26f * 128), 110, 26, 20, l.accent, true, false);
        stamp(img, font, l.code, int(256 * 0.42f), int(0.53f * 128), 110, 26, 20, l.accent, false, true);
    }

    // Wing: u root -> tip across, v leading -> trailing edge down.
    for (int y = n / 2; y < n; ++y)
        for (int x = 0; x < n / 2; ++x) {
            float grain = 0.97f + 0.03f * picturekit::hash(x * 13 + y * 7);
            img.setPixel(x, y, picturekit::argb(1, shade(l.base, grain)));
        }
    rect(img, 128 * 0.78f, 128, 128, 256, l.trim);
    rect(img, 128 * 0.74f, 128, 128 * 0.78f, 256, l.accent);
    for (float u : {0.15f, 0.32f, 0.49f, 0.66f})
        picturekit::line(img, u * 128, 128, u * 128, 256, 0.7f, shade(l.base, 0.7f), 0.6f);
    // Aileron and its hinge line on the outer part of the trailing edge.
    picturekit::line(img, 128 * 0.45f, 128 + 128 * 0.74f, 128 * 0.95f, 128 + 128 * 0.74f, 1.2f, shade(l.base, 0.45f));
    picturekit::line(img, 128 * 0.45f, 128 + 128 * 0.74f, 128 * 0.45f, 256, 1.0f, shade(l.base, 0.45f));
    picturekit::line(img, 0, 128 + 128 * 0.25f, 128, 128 + 128 * 0.25f, 0.7f, shade(l.base, 0.75f), 0.5f);
    picturekit::disc(img, 128 * 0.55f, 128 + 128 * 0.42f, 14, l.trim);
    picturekit::disc(img, 128 * 0.55f, 128 + 128 * 0.42f, 9, l.base);
    picturekit::disc(img, 128 * 0.55f, 128 + 128 * 0.42f, 5, l.accent);

    // Tail: the tailplane on the left half, the fin on the right half.
    for (int y = n / 2; y < n; ++y)
        for (int x = n / 2; x < n; ++x) {
            float grain = 0.97f + 0.03f * picturekit::hash(x * 5 + y * 11);
            img.setPixel(x, y, picturekit::argb(1, shade(l.base, grain)));
        }
    rect(img, 128, 128 + 128 * 0.68f, 192, 256, l.trim);
    picturekit::line(img, 128, 128 + 128 * 0.66f, 192, 128 + 128 * 0.66f, 1.2f, shade(l.base, 0.45f));
    rect(img, 192 + 64 * 0.7f, 128, 256, 256, l.trim);
    rect(img, 192 + 64 * 0.62f, 128, 192 + 64 * 0.7f, 256, l.accent);
    picturekit::line(img, 192, 128 + 128 * 0.66f, 256, 128 + 128 * 0.66f, 1.2f, shade(l.base, 0.45f));
    return img;
}

Image paintSmoke(Smoke kind) {
    const int n = 64;
    Image img(n, n);
    Rgb inner, outer;
    float strength;
    switch (kind) {
        case Smoke::Black: inner = {0.08f, 0.08f, 0.08f}, outer = {0.2f, 0.2f, 0.2f}, strength = 0.85f; break;
        case Smoke::Fire: inner = {1.0f, 0.9f, 0.45f}, outer = {0.95f, 0.35f, 0.05f}, strength = 0.9f; break;
        case Smoke::Extra: inner = {0.97f, 0.97f, 0.97f}, outer = {0.8f, 0.82f, 0.85f}, strength = 0.7f; break;
        default: inner = {1.0f, 0.98f, 0.92f}, outer = {0.75f, 0.75f, 0.76f}, strength = 0.75f; break;
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // A lumpy edge from a few lobes of noise round the centre.
            float a = std::atan2(dy, dx);
            float lump = 0.82f + 0.08f * std::sin(a * 5 + 1.3f) + 0.05f * std::sin(a * 9 + 0.4f);
            float fall = picturekit::smooth(lump, lump * 0.35f, r);
            float grain = 0.85f + 0.15f * picturekit::hash(x * 7 + y * 131);
            Rgb c = picturekit::mix(inner, outer, std::min(1.0f, r / lump));
            img.setPixel(x, y, picturekit::argb(std::clamp(fall * strength * grain, 0.0f, 1.0f), c));
        }
    return img;
}

namespace {

Vec3 turnX(Vec3 v, float a) { return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)}; }
Vec3 turnY(Vec3 v, float a) { return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)}; }
Vec3 turnZ(Vec3 v, float a) { return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z}; }

// The part's rotation in the model: sweep first, then dihedral, then
// incidence, as the loader turns it.
Vec3 toModel(const PartDesign& p, Vec3 v) { return turnX(turnZ(turnY(v, p.sweep), p.di), p.inc); }

struct ScreenPoint {
    float x, y, depth;
    Vec3 n;
    float u, v;
};

struct Canvas {
    int w, h;
    std::vector<float> depth;
    std::vector<Rgb> colour;
    std::vector<float> cover;
};

float edge(const ScreenPoint& a, const ScreenPoint& b, float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }

Rgb sample(const Image& tex, float u, float v) {
    int x = std::clamp(int(std::floor(u * float(tex.width))), 0, tex.width - 1);
    int y = std::clamp(int(std::floor(v * float(tex.height))), 0, tex.height - 1);
    uint32_t p = tex.pixel(x, y);
    return {redOf(p) / 255.0f, greenOf(p) / 255.0f, blueOf(p) / 255.0f};
}

}  // namespace

Image paintView(const Design& d, int size, float yawDeg, float pitchDeg, bool backdrop) {
    const int ss = 3;
    Canvas c{size * ss, size * ss, {}, {}, {}};
    c.depth.assign(size_t(c.w * c.h), 1e9f);
    c.colour.assign(size_t(c.w * c.h), {0, 0, 0});
    c.cover.assign(size_t(c.w * c.h), 0);
    Image livery = paintLivery(d);

    float yaw = yawDeg * kPi / 180, pitch = -pitchDeg * kPi / 180;
    // The eye looks at the model from ahead and to its left, above it.
    auto view = [&](Vec3 p) {
        Vec3 q = turnY(p, yaw);
        return Vec3{q.x, q.y * std::cos(pitch) + q.z * std::sin(pitch), -q.y * std::sin(pitch) + q.z * std::cos(pitch)};
    };
    Vec3 light = unit({-0.4f, 0.8f, 0.45f});

    struct Tri {
        ScreenPoint p[3];
        const MeshMaterial* material;
    };
    std::vector<MeshArrays> meshes;
    for (const PartDesign& p : d.parts) meshes.push_back(partMesh(d, p));
    std::vector<Tri> tris;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (size_t k = 0; k < d.parts.size(); ++k) {
        const PartDesign& part = d.parts[k];
        if (part.hidden) continue;
        const MeshArrays& m = meshes[k];
        for (size_t f = 0; f < m.indices.size(); f += 3) {
            Tri t;
            t.material = &m.materials[m.attributes[f / 3]];
            for (int i = 0; i < 3; ++i) {
                const MeshVertex& mv = m.vertices[m.indices[f + size_t(i)]];
                Vec3 w = add(toModel(part, {mv.x, mv.y, mv.z}), part.offset);
                Vec3 n = toModel(part, {mv.nx, mv.ny, mv.nz});
                Vec3 s = view(w);
                // Left-handed: seen from +z looking down -z, +x is to the left.
                t.p[i] = {-s.x, -s.y, -s.z, n, mv.u, mv.v};
                lo[0] = std::min(lo[0], -s.x), hi[0] = std::max(hi[0], -s.x);
                lo[1] = std::min(lo[1], -s.y), hi[1] = std::max(hi[1], -s.y);
            }
            tris.push_back(t);
        }
    }
    float extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    float scale = float(c.w) * 0.9f / extent;
    float cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2;
    for (Tri& t : tris)
        for (ScreenPoint& p : t.p) {
            p.x = (p.x - cx) * scale + float(c.w) / 2;
            p.y = (p.y - cy) * scale + float(c.h) / 2;
        }
    // Opaque faces first, then the see-through ones blended over them.
    for (int pass = 0; pass < 2; ++pass)
        for (const Tri& t : tris) {
            float alpha = t.material->material.diffuse.a;
            if ((pass == 0) != (alpha > 0.7f)) continue;
            if (alpha <= 0.01f) continue;
            const ScreenPoint &a = t.p[0], &b = t.p[1], &e = t.p[2];
            float area = edge(a, b, e.x, e.y);
            if (std::fabs(area) < 1e-9f) continue;
            int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, e.x}))));
            int x1 = std::min(c.w - 1, int(std::ceil(std::max({a.x, b.x, e.x}))));
            int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, e.y}))));
            int y1 = std::min(c.h - 1, int(std::ceil(std::max({a.y, b.y, e.y}))));
            const ColorF& dif = t.material->material.diffuse;
            const ColorF& emi = t.material->material.emissive;
            bool textured = t.material->textureFileName.has_value();
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float px = float(x) + 0.5f, py = float(y) + 0.5f;
                    float w0 = edge(b, e, px, py) / area, w1 = edge(e, a, px, py) / area, w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    float z = w0 * a.depth + w1 * b.depth + w2 * e.depth;
                    size_t i = size_t(y * c.w + x);
                    if (z >= c.depth[i]) continue;
                    Vec3 n = unit(add(add(mul(a.n, w0), mul(b.n, w1)), mul(e.n, w2)));
                    // Faces seen from behind light as their front.
                    float diffuse = std::fabs(dot(n, light));
                    Rgb base{dif.r, dif.g, dif.b};
                    if (textured) {
                        float u = w0 * a.u + w1 * b.u + w2 * e.u, v = w0 * a.v + w1 * b.v + w2 * e.v;
                        Rgb s = sample(livery, u, v);
                        base = {s.r * dif.r, s.g * dif.g, s.b * dif.b};
                    }
                    float k = 0.38f + 0.62f * diffuse;
                    float spec = std::pow(std::max(0.0f, n.y * 0.6f + 0.4f * dot(n, light)), t.material->material.power) *
                                 t.material->material.specular.r * 0.5f;
                    Rgb lit{std::min(1.0f, base.r * k + spec + emi.r), std::min(1.0f, base.g * k + spec + emi.g),
                            std::min(1.0f, base.b * k + spec + emi.b)};
                    if (pass == 0) {
                        c.depth[i] = z;
                        c.colour[i] = lit;
                        c.cover[i] = 1;
                    } else {
                        c.colour[i] = picturekit::mix(c.cover[i] > 0 ? c.colour[i] : lit, lit, alpha);
                        c.cover[i] = std::max(c.cover[i], alpha);
                    }
                }
        }
    Image out = backdrop ? picturekit::landscape(size, size, 0.15f) : Image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    size_t k = size_t((y * ss + j) * c.w + x * ss + i);
                    r += c.colour[k].r * c.cover[k], g += c.colour[k].g * c.cover[k], b += c.colour[k].b * c.cover[k];
                    a += c.cover[k];
                }
            if (a <= 0) continue;
            Rgb col{r / a, g / a, b / a};
            picturekit::blend(out, x, y, col, a / float(ss * ss));
        }
    return out;
}

}  // namespace aircraftgen
