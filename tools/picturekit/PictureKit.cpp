#include "tools/picturekit/PictureKit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <sys/stat.h>

#include "platform/font/FontFace.h"
#include "tools/kwimage/KwImageWriter.h"

namespace picturekit {

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

uint32_t argb(float alpha, Rgb c) {
    auto q = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return makeArgb(q(alpha), q(c.r), q(c.g), q(c.b));
}

float smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float roundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    float qx = std::fabs(x - cx) - (halfW - radius), qy = std::fabs(y - cy) - (halfH - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

namespace {
bool inside(const std::vector<std::pair<float, float>>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        auto [xi, yi] = poly[i];
        auto [xj, yj] = poly[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}
}  // namespace

float polygonCover(const std::vector<std::pair<float, float>>& poly, int px, int py) {
    if (poly.size() < 3) return 0;
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(poly, px + (sx + 0.5f) / 4, py + (sy + 0.5f) / 4)) ++hits;
    return hits / 16.0f;
}

float hash(int x) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float ridge(float x, int seed) {
    float total = 0, amplitude = 1, frequency = 1.0f / 160, norm = 0;
    for (int octave = 0; octave < 4; ++octave) {
        float fx = x * frequency;
        int i = static_cast<int>(std::floor(fx));
        float t = fx - i;
        t = t * t * (3 - 2 * t);
        float a = hash(i + seed * 1000 + octave * 7919), b = hash(i + 1 + seed * 1000 + octave * 7919);
        total += (a + (b - a) * t) * amplitude;
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2;
    }
    return total / norm;
}

const Rgb kZenith{0.05f, 0.09f, 0.22f};
const Rgb kHorizon{0.93f, 0.55f, 0.33f};
const Rgb kMidSky{0.36f, 0.36f, 0.55f};
const Rgb kFarHills{0.20f, 0.20f, 0.33f};
const Rgb kNearHills{0.07f, 0.08f, 0.14f};
const Rgb kOutline{0.62f, 0.80f, 1.0f};
const Rgb kText{0.97f, 0.97f, 1.0f};
const Rgb kTextDim{0.72f, 0.80f, 0.92f};
const Rgb kGold{1.0f, 0.80f, 0.30f};
const Rgb kSilver{0.82f, 0.85f, 0.90f};
const Rgb kBronze{0.80f, 0.52f, 0.30f};
const Rgb kPanelTop{0.10f, 0.13f, 0.24f};
const Rgb kPanelBottom{0.04f, 0.05f, 0.10f};

Image landscape(int width, int height, float dim) {
    Image image(width, height);
    float horizon = height * 0.68f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float t = std::clamp(y / horizon, 0.0f, 1.0f);
            Rgb sky = t < 0.6f ? mix(kZenith, kMidSky, t / 0.6f) : mix(kMidSky, kHorizon, (t - 0.6f) / 0.4f);
            // A low sun glow left of the centre.
            float dx = (x - width * 0.38f) / width, dy = (y - horizon) / height;
            float glow = std::exp(-(dx * dx * 18 + dy * dy * 60));
            sky = mix(sky, Rgb{1.0f, 0.85f, 0.6f}, glow * 0.55f);
            float far = horizon - ridge(x * 1024.0f / width, 1) * height * 0.16f;
            float near = horizon + height * 0.05f - ridge(x * 1024.0f / width + 500, 2) * height * 0.2f;
            Rgb c = sky;
            if (y >= far) c = mix(kFarHills, sky, 0.25f * std::exp(-(y - far) / (height * 0.05f)));
            if (y >= near) c = mix(kNearHills, kFarHills, 0.3f * std::exp(-(y - near) / (height * 0.03f)));
            // Vignette and a little grain against banding.
            float vx = x / float(width) - 0.5f, vy = y / float(height) - 0.5f;
            float vignette = 1.0f - 0.55f * (vx * vx + vy * vy) * 2;
            float grain = (hash(x * 7 + y * 13331) - 0.5f) * 0.015f;
            float k = vignette * (1.0f - dim);
            image.setPixel(x, y, argb(1, Rgb{c.r * k + grain, c.g * k + grain, c.b * k + grain}));
        }
    }
    return image;
}

void blend(Image& image, int x, int y, Rgb colour, float alpha) {
    if (!image.contains(x, y) || alpha <= 0) return;
    alpha = std::min(alpha, 1.0f);
    uint32_t p = image.pixel(x, y);
    Rgb under{redOf(p) / 255.0f, greenOf(p) / 255.0f, blueOf(p) / 255.0f};
    float a = alphaOf(p) / 255.0f;
    float outA = alpha + a * (1 - alpha);
    Rgb c = outA > 0 ? Rgb{(colour.r * alpha + under.r * a * (1 - alpha)) / outA,
                           (colour.g * alpha + under.g * a * (1 - alpha)) / outA,
                           (colour.b * alpha + under.b * a * (1 - alpha)) / outA}
                     : colour;
    image.setPixel(x, y, argb(outA, c));
}

namespace {
template <class Shade>
void overBox(Image& image, float x, float y, float w, float h, Shade shade) {
    int x0 = std::max(0, static_cast<int>(std::floor(x)) - 1), y0 = std::max(0, static_cast<int>(std::floor(y)) - 1);
    int x1 = std::min(image.width, static_cast<int>(std::ceil(x + w)) + 1);
    int y1 = std::min(image.height, static_cast<int>(std::ceil(y + h)) + 1);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) shade(px, py);
}
}  // namespace

void panel(Image& image, float x, float y, float w, float h, float radius, float opacity) {
    float cx = x + w / 2, cy = y + h / 2;
    overBox(image, x, y, w, h, [&](int px, int py) {
        float d = roundedBox(px + 0.5f, py + 0.5f, cx, cy, w / 2, h / 2, radius);
        float inside = cover(d);
        if (inside <= 0) return;
        float ring = cover(std::fabs(d + 1.5f) - 1.0f);
        Rgb fill = mix(kPanelTop, kPanelBottom, std::clamp((py - y) / h, 0.0f, 1.0f));
        blend(image, px, py, fill, inside * opacity);
        blend(image, px, py, kOutline, ring * 0.9f);
    });
}

void frame(Image& image, float x, float y, float w, float h, float radius, float thickness, Rgb colour) {
    float cx = x + w / 2, cy = y + h / 2;
    overBox(image, x, y, w, h, [&](int px, int py) {
        float d = roundedBox(px + 0.5f, py + 0.5f, cx, cy, w / 2, h / 2, radius);
        blend(image, px, py, colour, cover(std::fabs(d + thickness / 2) - thickness / 2));
    });
}

void fillRounded(Image& image, float x, float y, float w, float h, float radius, Rgb colour, float alpha) {
    float cx = x + w / 2, cy = y + h / 2;
    overBox(image, x, y, w, h, [&](int px, int py) {
        blend(image, px, py, colour, cover(roundedBox(px + 0.5f, py + 0.5f, cx, cy, w / 2, h / 2, radius)) * alpha);
    });
}

void band(Image& image, float y, float h, float opacity) {
    for (int py = std::max(0, static_cast<int>(y)); py < std::min(image.height, static_cast<int>(y + h)); ++py) {
        float t = (py - y) / h;
        float edge = smooth(0, 0.2f, t) * smooth(1, 0.8f, t);
        for (int px = 0; px < image.width; ++px) blend(image, px, py, kPanelBottom, opacity * edge);
    }
}

void disc(Image& image, float cx, float cy, float r, Rgb colour, float alpha) {
    overBox(image, cx - r, cy - r, 2 * r, 2 * r, [&](int px, int py) {
        float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy) - r;
        blend(image, px, py, colour, cover(d) * alpha);
    });
}

void ring(Image& image, float cx, float cy, float r, float thickness, Rgb colour, float alpha) {
    float outer = r + thickness / 2;
    overBox(image, cx - outer, cy - outer, 2 * outer, 2 * outer, [&](int px, int py) {
        float d = std::fabs(std::hypot(px + 0.5f - cx, py + 0.5f - cy) - r) - thickness / 2;
        blend(image, px, py, colour, cover(d) * alpha);
    });
}

void line(Image& image, float x0, float y0, float x1, float y1, float thickness, Rgb colour, float alpha) {
    float half = thickness / 2;
    float dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    overBox(image, std::min(x0, x1) - half, std::min(y0, y1) - half, std::fabs(dx) + thickness,
            std::fabs(dy) + thickness, [&](int px, int py) {
                float qx = px + 0.5f - x0, qy = py + 0.5f - y0;
                float t = length2 > 0 ? std::clamp((qx * dx + qy * dy) / length2, 0.0f, 1.0f) : 0.0f;
                float d = std::hypot(qx - t * dx, qy - t * dy) - half;
                blend(image, px, py, colour, cover(d) * alpha);
            });
}

void polygon(Image& image, const std::vector<std::pair<float, float>>& points, Rgb colour, float alpha) {
    if (points.size() < 3) return;
    float x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
    for (auto [x, y] : points) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    overBox(image, x0, y0, x1 - x0, y1 - y0,
            [&](int px, int py) { blend(image, px, py, colour, polygonCover(points, px, py) * alpha); });
}

struct Lettering::Impl {
    std::string file;
    mutable std::map<int, std::unique_ptr<FontFace>> faces;
    const FontFace* face(int pixelHeight) const {
        auto& slot = faces[pixelHeight];
        if (!slot) slot = FontFace::openFile(file, pixelHeight);
        return slot.get();
    }
};

Lettering::Lettering() : impl_(std::make_unique<Impl>()) {}
Lettering::~Lettering() = default;

bool Lettering::open(const std::string& faceName, bool bold) {
    impl_->file = findFaceFile(faceName, bold, false);
    return !impl_->file.empty() && impl_->face(16) != nullptr;
}

int Lettering::width(const std::string& text, int pixelHeight) const {
    const FontFace* face = impl_->face(pixelHeight);
    if (!face) return 0;
    int w = 0;
    for (unsigned char c : text) w += face->advance(c);
    return w;
}

void Lettering::paint(Image& image, const std::string& text, float x, float baseline, int pixelHeight, Rgb colour,
                      Align align, bool shadow) const {
    const FontFace* face = impl_->face(pixelHeight);
    if (!face) return;
    int w = width(text, pixelHeight);
    float left = align == Align::Left ? x : align == Align::Centre ? x - w / 2.0f : x - w;
    int pen = static_cast<int>(std::lround(left)), base = static_cast<int>(std::lround(baseline));
    int offset = std::max(1, pixelHeight / 14);
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        int penX = pen;
        for (unsigned char c : text) {
            GlyphImage g;
            if (!face->render(c, g)) continue;
            for (int row = 0; row < g.rows; ++row)
                for (int col = 0; col < g.width; ++col) {
                    float a = g.coverage[static_cast<size_t>(row) * g.width + col] / 255.0f;
                    int px = penX + g.left + col, py = base - g.top + row;
                    if (pass == 0) {
                        // A soft shadow down and to the right.
                        for (int s = 1; s <= offset; ++s) blend(image, px + s, py + s, Rgb{0, 0, 0.03f}, a * 0.55f);
                    } else {
                        blend(image, px, py, colour, a);
                    }
                }
            penX += g.advance;
        }
    }
}

void Lettering::paintInBox(Image& image, const std::string& text, float x, float y, float w, float h,
                           int pixelHeight, Rgb colour) const {
    const FontFace* face = impl_->face(pixelHeight);
    if (!face) return;
    // The visual middle of capitals sits about 0.36 em above the baseline.
    float baseline = y + h / 2 + pixelHeight * 0.36f;
    paint(image, text, x + w / 2, baseline, pixelHeight, colour, Align::Centre);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "picturekit: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool writePicture(const std::string& path, const Image& image, int jpegQuality) {
    auto ends = [&](const char* suffix) {
        std::string s = suffix;
        if (path.size() < s.size()) return false;
        std::string tail = path.substr(path.size() - s.size());
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        return tail == s;
    };
    if (ends(".jpg") || ends(".jpeg")) return writeBytes(path, encodeJpeg(image, jpegQuality));
    if (ends(".png")) return writeBytes(path, encodePng(image));
    if (ends(".bmp")) return writeBytes(path, encodeBmp(image));
    if (ends(".tga")) return writeBytes(path, encodeTga(image));
    std::fprintf(stderr, "picturekit: no writer for %s\n", path.c_str());
    return false;
}

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace picturekit
