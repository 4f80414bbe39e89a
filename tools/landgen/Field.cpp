#include "tools/landgen/Field.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/landgen/Noise.h"

namespace landgen {

float Field::sample(float x, float z) const {
    float fi = (x - kTerrainMin) / cell(), fj = (z - kTerrainMin) / cell();
    float bi = std::floor(fi), bj = std::floor(fj);
    int i = static_cast<int>(bi), j = static_cast<int>(bj);
    float tx = fi - bi, tz = fj - bj;
    float a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
    return lerp(lerp(a, b, tx), lerp(c, d, tx), tz);
}

void Field::gradient(int i, int j, float& gx, float& gz) const {
    float s = 0.5f / cell();
    gx = (at(i + 1, j) - at(i - 1, j)) * s;
    gz = (at(i, j + 1) - at(i, j - 1)) * s;
}

float Field::minimum() const { return *std::min_element(values.begin(), values.end()); }
float Field::maximum() const { return *std::max_element(values.begin(), values.end()); }

namespace {

void boxPass(const Field& in, Field& out, int radius, bool alongX) {
    float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int a = 0; a < in.n; ++a) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += alongX ? in.at(k, a) : in.at(a, k);
        for (int b = 0; b < in.n; ++b) {
            if (alongX)
                out.at(b, a) = sum * scale;
            else
                out.at(a, b) = sum * scale;
            int addIndex = b + radius + 1, dropIndex = b - radius;
            sum += alongX ? in.at(addIndex, a) - in.at(dropIndex, a) : in.at(a, addIndex) - in.at(a, dropIndex);
        }
    }
}

}  // namespace

Field blurred(const Field& field, int radius) {
    if (radius <= 0) return field;
    Field a(field.n), b(field.n);
    boxPass(field, a, radius, true);
    boxPass(a, b, radius, false);
    boxPass(b, a, radius, true);
    boxPass(a, b, radius, false);
    return b;
}

namespace {

struct HeightAndSlope {
    float height, gx, gz;
};

HeightAndSlope probe(const Field& f, float px, float pz) {
    float bx = std::floor(px), bz = std::floor(pz);
    int i = static_cast<int>(bx), j = static_cast<int>(bz);
    float u = px - bx, v = pz - bz;
    float a = f.at(i, j), b = f.at(i + 1, j), c = f.at(i, j + 1), d = f.at(i + 1, j + 1);
    HeightAndSlope r;
    r.gx = (b - a) * (1 - v) + (d - c) * v;
    r.gz = (c - a) * (1 - u) + (d - b) * u;
    r.height = a * (1 - u) * (1 - v) + b * u * (1 - v) + c * (1 - u) * v + d * u * v;
    return r;
}

// Spreads `amount` over the cells within three of (i, j), weighted by a cone,
// so that no single-cell grooves are cut.
void spread(Field& f, int i, int j, float amount) {
    constexpr int r = 3;
    static const auto weights = [] {
        std::array<float, (2 * r + 1) * (2 * r + 1)> w{};
        float total = 0;
        for (int b = -r; b <= r; ++b)
            for (int a = -r; a <= r; ++a) {
                float v = std::max(0.0f, static_cast<float>(r) + 0.5f - std::sqrt(static_cast<float>(a * a + b * b)));
                w[(b + r) * (2 * r + 1) + (a + r)] = v;
                total += v;
            }
        for (float& v : w) v /= total;
        return w;
    }();
    for (int b = -r; b <= r; ++b)
        for (int a = -r; a <= r; ++a) f.at(i + a, j + b) += amount * weights[(b + r) * (2 * r + 1) + (a + r)];
}

}  // namespace

void erodeHydraulic(Field& height, const ErosionSettings& s, Field* flow) {
    Rng rng(s.seed);
    const float n = static_cast<float>(height.n);
    for (int d = 0; d < s.droplets; ++d) {
        float px = rng.unit() * n, pz = rng.unit() * n;
        float dx = 0, dz = 0, speed = 1, water = 1, sediment = 0;
        for (int step = 0; step < s.lifetime; ++step) {
            int ci = static_cast<int>(std::floor(px)), cj = static_cast<int>(std::floor(pz));
            float u = px - std::floor(px), v = pz - std::floor(pz);
            HeightAndSlope here = probe(height, px, pz);
            dx = dx * s.inertia - here.gx * (1 - s.inertia);
            dz = dz * s.inertia - here.gz * (1 - s.inertia);
            float len = std::sqrt(dx * dx + dz * dz);
            if (len < 1e-6f) break;
            dx /= len;
            dz /= len;
            px += dx;
            pz += dz;
            if (flow) flow->at(ci, cj) += 1.0f;
            float newHeight = probe(height, px, pz).height;
            float dh = newHeight - here.height;
            float capacity = std::clamp(-dh, s.minSlope, 1.0f) * speed * water * s.capacity;
            if (sediment > capacity || dh > 0) {
                float drop = dh > 0 ? std::min(dh, sediment) : (sediment - capacity) * s.deposit;
                sediment -= drop;
                height.at(ci, cj) += drop * (1 - u) * (1 - v);
                height.at(ci + 1, cj) += drop * u * (1 - v);
                height.at(ci, cj + 1) += drop * (1 - u) * v;
                height.at(ci + 1, cj + 1) += drop * u * v;
            } else {
                float take = std::min({(capacity - sediment) * s.erode, -dh, s.maxTake});
                spread(height, ci, cj, -take);
                sediment += take;
            }
            speed = std::sqrt(std::max(0.0f, speed * speed + dh * -s.gravity * 0.1f + 0.0f));
            speed = std::max(speed, 0.2f);
            water *= 1 - s.evaporate;
        }
    }
}

void erodeThermal(Field& height, float talus, float rate, int passes) {
    Field delta(height.n);
    static const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
    for (int p = 0; p < passes; ++p) {
        std::fill(delta.values.begin(), delta.values.end(), 0.0f);
        for (int j = 0; j < height.n; ++j)
            for (int i = 0; i < height.n; ++i) {
                float h = height.at(i, j);
                for (int k = 0; k < 4; ++k) {
                    float diff = h - height.at(i + di[k], j + dj[k]);
                    if (diff > talus) {
                        float move = (diff - talus) * rate * 0.25f;
                        delta.at(i, j) -= move;
                        delta.at(i + di[k], j + dj[k]) += move;
                    }
                }
            }
        for (size_t k = 0; k < height.values.size(); ++k) height.values[k] += delta.values[k];
    }
}

}  // namespace landgen
