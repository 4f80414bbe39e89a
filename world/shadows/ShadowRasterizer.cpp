#include "world/shadows/ShadowRasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/math/Maths.h"

ShadowRasterizer::ShadowRasterizer(int size)
    : size_(std::max(size, kMinSize)),
      wordsPerRow_((size_ + 31) / 32),
      mask_(static_cast<size_t>(wordsPerRow_) * static_cast<size_t>(size_), 0),
      expanded_(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0) {
    setDarkness(kDefaultDarkness);
}

void ShadowRasterizer::setDarkness(int darkness) {
    darkness_ = std::clamp(darkness, 0, 255);
    const uint32_t d = static_cast<uint32_t>(darkness_);
    // A8L8 in memory: luminance byte, then alpha; two texels per word.
    for (uint32_t pair = 0; pair < 4; ++pair) {
        uint32_t left = (pair & 1) ? d << 8 : 0;
        uint32_t right = (pair & 2) ? d << 8 : 0;
        pairTable_[pair] = left | (right << 16);
    }
    for (int k = 0; k <= 9; ++k) blur3Table_[k] = static_cast<uint8_t>(static_cast<int>(darkness_ * k / 9.0));
    for (int k = 0; k <= 25; ++k) blur5Table_[k] = static_cast<uint8_t>(static_cast<int>(darkness_ * k * 0.04));
}

void ShadowRasterizer::clear() { std::fill(mask_.begin(), mask_.end(), 0u); }

bool ShadowRasterizer::bit(int x, int y) const {
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return false;
    uint32_t word = mask_[static_cast<size_t>(y * wordsPerRow_ + x / 32)];
    return (word >> (x % 32)) & 1u;
}

int ShadowRasterizer::setCount() const {
    int n = 0;
    for (uint32_t w : mask_) n += std::popcount(w);
    return n;
}

void ShadowRasterizer::setSpan(int y, int x0, int x1) {
    if (y < 0 || y >= size_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, size_ - 1);
    if (x0 > x1) return;
    uint32_t* row = &mask_[static_cast<size_t>(y * wordsPerRow_)];
    int first = x0 / 32, last = x1 / 32;
    uint32_t firstMask = ~0u << (x0 % 32);
    uint32_t lastMask = ~0u >> (31 - x1 % 32);
    if (first == last) {
        row[first] |= firstMask & lastMask;
        return;
    }
    row[first] |= firstMask;
    for (int w = first + 1; w < last; ++w) row[w] = ~0u;
    row[last] |= lastMask;
}

void ShadowRasterizer::fillTriangle(TexelPoint a, TexelPoint b, TexelPoint c) {
    // Counter-clockwise in texel space: the face is turned away.
    if (int64_t(a.y - b.y) * (c.x - b.x) < int64_t(a.x - b.x) * (c.y - b.y)) return;
    TexelPoint p[3] = {a, b, c};
    std::sort(p, p + 3, [](TexelPoint l, TexelPoint r) { return l.y < r.y; });
    // x of an edge at row y by integer stepping from its upper end.
    auto edgeX = [](TexelPoint top, TexelPoint bottom, int y) {
        int dy = bottom.y - top.y;
        return top.x + static_cast<int>(int64_t(bottom.x - top.x) * (y - top.y) / dy);
    };
    for (int y = p[0].y; y <= p[2].y; ++y) {
        int lo = INT32_MAX, hi = INT32_MIN;
        auto take = [&](int x) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        };
        const TexelPoint edges[3][2] = {{p[0], p[2]}, {p[0], p[1]}, {p[1], p[2]}};
        for (const auto& e : edges) {
            if (y < e[0].y || y > e[1].y) continue;
            if (e[0].y == e[1].y) {
                take(e[0].x);
                take(e[1].x);
            } else {
                take(edgeX(e[0], e[1], y));
            }
        }
        if (lo <= hi) setSpan(y, lo, hi);
    }
}

void ShadowRasterizer::rasterizeMesh(const MeshGeometry& mesh, const Matrix& transform, bool twoSided) {
    rasterizeTriangles(mesh.vertexData(), mesh.indexData(), transform, twoSided);
}

void ShadowRasterizer::rasterizeTriangles(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                                          const Matrix& transform, bool twoSided) {
    const float lo = 1, hi = static_cast<float>(size_ - 2);
    auto toTexel = [&](float v) {
        // Clamped while still a float, so no value overflows the conversion.
        return static_cast<int>(std::clamp(v + 0.5f, lo, hi));
    };
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        TexelPoint t[3];
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            uint16_t i = indices[f + static_cast<size_t>(k)];
            if (i >= vertices.size()) {
                finite = false;
                break;
            }
            const MeshVertex& v = vertices[i];
            Vec3 p = vec3TransformCoord(Vec3{v.x, v.y, v.z}, transform);
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                finite = false;
                break;
            }
            t[k] = TexelPoint{toTexel(p.x), toTexel(p.y)};
        }
        if (!finite) continue;
        fillTriangle(t[0], t[1], t[2]);
        if (twoSided) fillTriangle(t[2], t[1], t[0]);
    }
}

void ShadowRasterizer::expandMask() {
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x)
            expanded_[static_cast<size_t>(y * size_ + x)] = bit(x, y) ? 1 : 0;
}

bool ShadowRasterizer::fits(const A8L8Level& level) const {
    return level.bits && level.width >= size_ && level.height >= size_ && level.pitch >= 2 * size_;
}

bool ShadowRasterizer::copyMask(const A8L8Level& level) const {
    if (!fits(level)) return false;
    for (int y = 0; y < size_; ++y) {
        uint8_t* row = level.bits + static_cast<size_t>(y) * static_cast<size_t>(level.pitch);
        for (int x = 0; x < size_; x += 2) {
            uint32_t pair = (bit(x, y) ? 1u : 0u) | (bit(x + 1, y) ? 2u : 0u);
            uint32_t texels = pairTable_[pair];
            int count = std::min(2, size_ - x);
            for (int k = 0; k < count * 2; ++k)
                row[2 * x + k] = static_cast<uint8_t>(texels >> (8 * k));
        }
    }
    return true;
}

namespace {

// Alpha from the table entry of the box sum round every texel at least
// `radius` from the edge; 0 elsewhere.
template <size_t N>
void blurInto(const A8L8Level& level, const std::vector<uint8_t>& mask, int size, int radius,
              const uint8_t (&table)[N]) {
    for (int y = 0; y < size; ++y) {
        uint8_t* row = level.bits + static_cast<size_t>(y) * static_cast<size_t>(level.pitch);
        for (int x = 0; x < size; ++x) {
            int alpha = 0;
            if (x >= radius && y >= radius && x < size - radius && y < size - radius) {
                int k = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                        k += mask[static_cast<size_t>((y + dy) * size + x + dx)];
                alpha = table[k];
            }
            row[2 * x] = 0;
            row[2 * x + 1] = static_cast<uint8_t>(alpha);
        }
    }
}

}  // namespace

bool ShadowRasterizer::blur3(const A8L8Level& level) {
    if (!fits(level)) return false;
    expandMask();
    blurInto(level, expanded_, size_, 1, blur3Table_);
    return true;
}

bool ShadowRasterizer::blur5(const A8L8Level& level) {
    if (!fits(level)) return false;
    expandMask();
    blurInto(level, expanded_, size_, 2, blur5Table_);
    return true;
}
