#pragma once
// A caster's silhouette seen from the sun, drawn on the processor: a 1-bit
// mask of size x size texels filled by scan-converting triangles already
// mapped to texel coordinates, then written into an A8L8 level (alpha = the
// darkness where the mask is set, luminance 0), plain or box-blurred.
//
// Corners are clamped to 1 .. size - 2, so the outermost texels of a mask are
// never set: a texture addressed with clamping shows no shadow beyond its
// edge. Triangles count when they are clockwise in texel space (x right,
// y down), which is how a face turned to the sun appears; faces turned away
// are dropped unless the caller asks for both windings.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/MathTypes.h"
#include "platform/mesh/MeshGeometry.h"

// A locked A8L8 level: two bytes per texel, luminance first, rows `pitch`
// bytes apart.
struct TexelPoint {
    int x = 0, y = 0;
};

struct A8L8Level {
    uint8_t* bits = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

class ShadowRasterizer {
public:
    static constexpr int kMinSize = 32;
    static constexpr int kDefaultDarkness = 64;

    // Sizes below kMinSize are raised to it.
    explicit ShadowRasterizer(int size);

    int size() const { return size_; }
    int darkness() const { return darkness_; }
    // Rebuilds the three alpha tables; darkness is held to 0..255.
    void setDarkness(int darkness);

    void clear();
    // Fills the triangle when it is clockwise in texel space (a zero-area
    // triangle counts); both ends of every row span are set.
    void fillTriangle(TexelPoint a, TexelPoint b, TexelPoint c);
    // Every face of the mesh through `transform` (mesh space to texel space);
    // corners rounded to the nearest texel and clamped to the interior band;
    // a face with a corner that is not finite is skipped. With `twoSided`
    // each face is also filled in the reverse order.
    void rasterizeMesh(const MeshGeometry& mesh, const Matrix& transform, bool twoSided);
    void rasterizeTriangles(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                            const Matrix& transform, bool twoSided);

    bool bit(int x, int y) const;
    int setCount() const;
    // The mask as one byte per texel (0 or 1), for the blurs.
    void expandMask();
    const std::vector<uint8_t>& expanded() const { return expanded_; }

    // Each writes size x size texels and returns false (writing nothing) for
    // a level smaller than the mask in either direction.
    // Alpha = darkness where the mask is set, else 0.
    bool copyMask(const A8L8Level& level) const;
    // Interior texels (1 .. size - 2) take the 3 x 3 table entry of the set
    // texels around them, itself included; the border is 0.
    bool blur3(const A8L8Level& level);
    // The 5 x 5 sum over 2 .. size - 3; a two-texel border of 0.
    bool blur5(const A8L8Level& level);

    // Alpha of k set texels out of 9 and out of 25.
    uint8_t blur3Alpha(int k) const { return blur3Table_[static_cast<size_t>(k)]; }
    uint8_t blur5Alpha(int k) const { return blur5Table_[static_cast<size_t>(k)]; }

private:
    void setSpan(int y, int x0, int x1);
    bool fits(const A8L8Level& level) const;

    int size_;
    int wordsPerRow_;
    int darkness_ = kDefaultDarkness;
    std::vector<uint32_t> mask_;
    std::vector<uint8_t> expanded_;
    // Two neighbouring mask bits (bit 0 the left texel) as two packed texels.
    uint32_t pairTable_[4] = {};
    uint8_t blur3Table_[10] = {};
    uint8_t blur5Table_[26] = {};
};
