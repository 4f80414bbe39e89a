#include "tools/landgen/GroundView.h"

#include <cmath>
#include <vector>

#include "engine/render/KwxFile.h"
#include "platform/image/ImageDecode.h"
#include "platform/system/FileBytes.h"
#include "tools/landgen/Art.h"
#include "tools/landgen/MeshBuilder.h"
#include "tools/landgen/Noise.h"
#include "tools/landgen/Surface.h"
#include "tools/landgen/Terrain.h"

namespace landgen {

namespace {

bool load(const std::string& path, Image& img, std::string& error) {
    std::vector<uint8_t> bytes;
    if (failed(readWholeFile(path, bytes, error))) return false;
    if (failed(decodeImage(bytes, img))) {
        error = path + ": cannot decode";
        return false;
    }
    return true;
}

// Bilinear, wrapping, at texture coordinates.
Rgb texel(const Image& img, float u, float v) {
    float fx = u * img.width - 0.5f, fy = v * img.height - 0.5f;
    int x = static_cast<int>(std::floor(fx)), y = static_cast<int>(std::floor(fy));
    float tx = fx - std::floor(fx), ty = fy - std::floor(fy);
    auto at = [&](int a, int b) {
        a = ((a % img.width) + img.width) % img.width;
        b = ((b % img.height) + img.height) % img.height;
        return fromArgb(img.pixel(a, b));
    };
    auto mix = [](Rgb a, Rgb b, float t) { return Rgb{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)}; };
    return mix(mix(at(x, y), at(x + 1, y), tx), mix(at(x, y + 1), at(x + 1, y + 1), tx), ty);
}

}  // namespace

bool viewGround(const std::string& folder, float ex, float ey, float ez, float yawDegrees, float pitchDegrees, Image& out,
                std::string& error) {
    VertexGrid ground;
    for (int i = 0; i < kSquares; ++i)
        for (int j = 0; j < kSquares; ++j) {
            MeshArrays m;
            std::string path = folder + "/terrain/ter_" + std::to_string(i) + "_" + std::to_string(j) + ".kwx";
            if (failed(loadKwxFile(path, m, error))) return false;
            for (const MeshVertex& v : m.vertices)
                ground.at(static_cast<int>(std::lround((v.x + 1024) / 8)), static_cast<int>(std::lround((v.z + 1024) / 8))) = v.y;
        }
    std::string land = folder.substr(folder.find_last_of('/') + 1);
    std::vector<std::string> layers;
    for (Land l : {Land::Arizona, Land::Mars, Land::Siberia, Land::Wales})
        if (land == landName(l)) layers = layerNames(l);
    Image base, detail, detailAlpha, shade;
    if (!load(folder + "/splats/basetex.jpg", base, error) || !load(folder + "/splats/detailmap.jpg", detail, error) ||
        !load(folder + "/splats/detailmap_a.jpg", detailAlpha, error) || !load(folder + "/terrain/shadowmap_a.jpg", shade, error))
        return false;
    std::vector<Image> tex(layers.size()), lum(layers.size()), cov(layers.size());
    for (size_t k = 0; k < layers.size(); ++k)
        if (!load(folder + "/splats/" + layers[k] + ".jpg", tex[k], error) || !load(folder + "/splats/" + layers[k] + "map.jpg", lum[k], error) ||
            !load(folder + "/splats/" + layers[k] + "map_a.jpg", cov[k], error))
            return false;

    ey += ground.heightAt(ex, ez);
    const float yaw = yawDegrees * 0.017453292f, pitch = pitchDegrees * 0.017453292f;
    Vec3 forward{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    Vec3 right = normalise(cross(Vec3{0, 1, 0}, forward));
    Vec3 up = cross(forward, right);
    const int w = out.width, h = out.height;
    const float focal = 0.5f * h / std::tan(0.5f * 0.7854f);
    const Rgb fog{0.8f, 0.83f, 0.88f};
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            Vec3 d = normalise(add(add(forward, scale(right, (px + 0.5f - w / 2.0f) / focal)), scale(up, (h / 2.0f - py - 0.5f) / focal)));
            float t = 0.5f, hit = -1;
            while (t < 3000) {
                Vec3 p = add(Vec3{ex, ey, ez}, scale(d, t));
                float g = ground.heightAt(p.x, p.z);
                if (p.y < g) {
                    // Back up and halve towards the surface.
                    float lo = t - std::max(0.25f, t * 0.01f), hi = t;
                    for (int k = 0; k < 12; ++k) {
                        float mid = (lo + hi) / 2;
                        Vec3 q = add(Vec3{ex, ey, ez}, scale(d, mid));
                        (q.y < ground.heightAt(q.x, q.z) ? hi : lo) = mid;
                    }
                    hit = hi;
                    break;
                }
                t += std::max(0.25f, std::min(t * 0.01f, (p.y - g) * 0.5f));
            }
            Rgb c = fog;
            if (hit > 0) {
                Vec3 p = add(Vec3{ex, ey, ez}, scale(d, hit));
                float u = (p.x + 1024) / 2048, v = (1024 - p.z) / 2048;
                c = texel(base, u, v);
                if (hit * hit < 700.0f * 700.0f)
                    for (size_t k = 0; k < layers.size(); ++k) {
                        float a = texel(cov[k], u, v).r;
                        Rgb l = texel(tex[k], u * 32, v * 32), s = texel(lum[k], u, v);
                        c = {lerp(c.r, l.r * s.r, a), lerp(c.g, l.g * s.r, a), lerp(c.b, l.b * s.r, a)};
                    }
                if (hit < 160) {
                    float a = texel(detailAlpha, u * 256, v * 256).r * (1 - hit / 160);
                    Rgb dc = texel(detail, u * 256, v * 256);
                    c = {lerp(c.r, dc.r, a), lerp(c.g, dc.g, a), lerp(c.b, dc.b, a)};
                }
                float sh = texel(shade, u, v).r;
                c = {c.r * (1 - sh), c.g * (1 - sh), c.b * (1 - sh)};
                float f = smoothstep(600.0f, 2900.0f, hit);
                c = {lerp(c.r, fog.r, f), lerp(c.g, fog.g, f), lerp(c.b, fog.b, f)};
            }
            out.setPixel(px, py, toArgb(c));
        }
    return true;
}

}  // namespace landgen
