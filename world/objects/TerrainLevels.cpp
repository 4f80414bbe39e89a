#include "world/objects/TerrainLevels.h"

#include <algorithm>
#include <cmath>

namespace terrainlevels {

namespace {

struct GridPoint {
    int a, b;
};

// Twice the signed area of the triangle in grid coordinates.
long long turn(GridPoint p, GridPoint q, GridPoint r) {
    return static_cast<long long>(q.a - p.a) * (r.b - p.b) - static_cast<long long>(q.b - p.b) * (r.a - p.a);
}

class Builder {
public:
    Builder(int side, int winding) : side_(side), winding_(winding) {}

    void add(GridPoint p, GridPoint q, GridPoint r) {
        long long t = turn(p, q, r);
        if (t == 0) return;
        if ((t > 0) != (winding_ > 0)) std::swap(q, r);
        for (GridPoint g : {p, q, r}) out_.push_back(static_cast<uint16_t>(g.b * side_ + g.a));
    }
    std::vector<uint16_t> take() { return std::move(out_); }

private:
    int side_, winding_;
    std::vector<uint16_t> out_;
};

// One side of the band: the border's vertices from `from` in `along` steps of
// one, and the inner ring's from `innerFrom` in steps of `step`, zipped by
// their position along the side.
void zipSide(Builder& b, GridPoint from, GridPoint along, int borderCount, GridPoint innerFrom, int step,
             int innerCount) {
    auto border = [&](int i) { return GridPoint{from.a + along.a * i, from.b + along.b * i}; };
    auto inner = [&](int j) { return GridPoint{innerFrom.a + along.a * step * j, innerFrom.b + along.b * step * j}; };
    // Positions along the side: the border's i, the inner ring's step + j * step.
    int i = 0, j = 0;
    while (i < borderCount || j < innerCount) {
        bool advanceBorder = j >= innerCount || (i < borderCount && i + 1 <= step * (j + 1));
        if (advanceBorder) {
            b.add(border(i), inner(j), border(i + 1));
            ++i;
        } else {
            b.add(border(i), inner(j), inner(j + 1));
            ++j;
        }
    }
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

int regularGridSide(std::span<const MeshVertex> vertices) {
    const size_t count = vertices.size();
    int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(count))));
    if (side < 5 || static_cast<size_t>(side) * static_cast<size_t>(side) != count || !powerOfTwo(side - 1) ||
        side > 256)
        return 0;
    const MeshVertex& origin = vertices[0];
    const float dx = vertices[1].x - origin.x;
    const float dz = vertices[static_cast<size_t>(side)].z - origin.z;
    if (!(std::fabs(dx) > 1e-6f) || !(std::fabs(dz) > 1e-6f)) return 0;
    const float tolerance = 1e-3f * std::max(std::fabs(dx), std::fabs(dz));
    for (int b = 0; b < side; ++b)
        for (int a = 0; a < side; ++a) {
            const MeshVertex& v = vertices[static_cast<size_t>(b * side + a)];
            if (!(std::fabs(v.x - (origin.x + static_cast<float>(a) * dx)) <= tolerance) ||
                !(std::fabs(v.z - (origin.z + static_cast<float>(b) * dz)) <= tolerance) || !std::isfinite(v.y))
                return 0;
        }
    return side;
}

int windingOf(std::span<const uint16_t> indices, int side) {
    if (side <= 0) return 0;
    const size_t limit = static_cast<size_t>(side) * static_cast<size_t>(side);
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        GridPoint p[3];
        for (int k = 0; k < 3; ++k) {
            uint16_t i = indices[f + static_cast<size_t>(k)];
            if (i >= limit) return 0;
            p[k] = GridPoint{i % side, i / side};
        }
        long long t = turn(p[0], p[1], p[2]);
        if (t != 0) return t > 0 ? 1 : -1;
    }
    return 0;
}

std::vector<uint16_t> levelTriangles(int side, int step, int winding) {
    const int n = side - 1;
    if (side < 5 || !powerOfTwo(n) || !powerOfTwo(step) || step < 2 || 2 * step > n || winding == 0) return {};
    Builder b(side, winding);
    // The interior: cells of step x step between the first inner lines.
    for (int row = step; row + step <= n - step; row += step)
        for (int column = step; column + step <= n - step; column += step) {
            GridPoint p{column, row}, q{column, row + step}, r{column + step, row}, s{column + step, row + step};
            b.add(p, q, r);
            b.add(r, q, s);
        }
    // The band, side by side round the square: the border runs corner to
    // corner, the inner ring from one of its corners to the next.
    const int borderCount = n, innerCount = (n - 2 * step) / step;
    const int lo = step, hi = n - step;
    zipSide(b, {0, 0}, {1, 0}, borderCount, {lo, lo}, step, innerCount);
    zipSide(b, {n, 0}, {0, 1}, borderCount, {hi, lo}, step, innerCount);
    zipSide(b, {n, n}, {-1, 0}, borderCount, {hi, hi}, step, innerCount);
    zipSide(b, {0, n}, {0, -1}, borderCount, {lo, hi}, step, innerCount);
    return b.take();
}

float levelError(std::span<const MeshVertex> vertices, int side, std::span<const uint16_t> triangles) {
    if (side <= 0 || vertices.size() < static_cast<size_t>(side) * static_cast<size_t>(side)) return 0;
    auto height = [&](int a, int b) { return vertices[static_cast<size_t>(b * side + a)].y; };
    float worst = 0;
    for (size_t f = 0; f + 2 < triangles.size(); f += 3) {
        GridPoint p[3];
        for (int k = 0; k < 3; ++k) {
            uint16_t i = triangles[f + static_cast<size_t>(k)];
            p[k] = GridPoint{i % side, i / side};
        }
        const long long area = turn(p[0], p[1], p[2]);
        if (area == 0) continue;
        const int a0 = std::min({p[0].a, p[1].a, p[2].a}), a1 = std::max({p[0].a, p[1].a, p[2].a});
        const int b0 = std::min({p[0].b, p[1].b, p[2].b}), b1 = std::max({p[0].b, p[1].b, p[2].b});
        const float h0 = height(p[0].a, p[0].b), h1 = height(p[1].a, p[1].b), h2 = height(p[2].a, p[2].b);
        for (int b = b0; b <= b1; ++b)
            for (int a = a0; a <= a1; ++a) {
                GridPoint g{a, b};
                // Barycentric weights, exact in grid integers.
                long long w0 = turn(p[1], p[2], g), w1 = turn(p[2], p[0], g), w2 = turn(p[0], p[1], g);
                bool inside = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
                if (!inside) continue;
                const double surface =
                    (static_cast<double>(w0) * h0 + static_cast<double>(w1) * h1 + static_cast<double>(w2) * h2) /
                    static_cast<double>(area);
                worst = std::max(worst, static_cast<float>(std::fabs(static_cast<double>(height(a, b)) - surface)));
            }
    }
    return worst;
}

int chooseLevel(std::span<const float> errors, float distance, float pixelsPerUnit, float tolerancePixels) {
    if (!(distance > 0) || !(pixelsPerUnit > 0)) return 0;
    int level = 0;
    for (size_t k = 0; k < errors.size(); ++k) {
        if (!(errors[k] * pixelsPerUnit <= tolerancePixels * distance)) break;
        level = static_cast<int>(k) + 1;
    }
    return level;
}

float fogTolerance(float tolerancePixels, float distance, float fogStart, float fogEnd) {
    if (!(fogEnd > fogStart)) return tolerancePixels;
    const float own = std::clamp((fogEnd - distance) / (fogEnd - fogStart), 0.0f, 1.0f);
    return tolerancePixels / std::max(own, 0.1f);
}

float boxDistance(const float boxMin[3], const float boxMax[3], const float point[3]) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        double d = std::max({static_cast<double>(boxMin[i]) - point[i], 0.0, static_cast<double>(point[i]) - boxMax[i]});
        sum += d * d;
    }
    return static_cast<float>(std::sqrt(sum));
}

}  // namespace terrainlevels
