#pragma once
// Builds the aircraft meshes on the processor: lofted bodies, aerofoil
// panels, blades, wheels. Every triangle is turned so that its front faces
// along the normals of its corners (clockwise seen from the front, the
// renderer's default culling). All shapes are in the part's own frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"
#include "platform/mesh/MeshTypes.h"

namespace aircraftgen {

Vec3 add(Vec3 a, Vec3 b);
Vec3 sub(Vec3 a, Vec3 b);
Vec3 mul(Vec3 a, float s);
Vec3 cross(Vec3 a, Vec3 b);
float dot(Vec3 a, Vec3 b);
Vec3 unit(Vec3 a);

// A rectangle of the livery picture, in texture coordinates.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Vec2 at(float s, float t) const { return {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
};

// One cross-section of a lofted body: centre (x, y) at station z, half
// width and half height, and the superellipse exponent (2 an ellipse,
// larger towards a rounded box).
struct Section {
    float z = 0, cx = 0, cy = 0, halfW = 0, halfH = 0, power = 2;
};

class MeshKit {
public:
    // Later faces use this material; an empty texture is untextured.
    void material(const std::string& texture, ColorF diffuse, float power = 20, ColorF specular = {0.3f, 0.3f, 0.3f, 1},
                  ColorF emissive = {0, 0, 0, 0});

    // `hint` is a rough outward direction that turns the faces; the final
    // normals are summed from the faces of one smoothing group.
    int vertex(Vec3 p, Vec3 hint, Vec2 uv);
    // A new smoothing group for the vertices that follow (a crease).
    void crease() { ++group_; }
    // Turned to face along the corners' hints.
    void triangle(int a, int b, int c);
    void quad(int a, int b, int c, int d);

    // A body lofted through `sections` (ordered by z) with `around` points
    // per ring; u runs along z over the rect, v round from the top. Both
    // ends are closed.
    void loft(const std::vector<Section>& sections, int around, UvRect uv);
    // A tapered panel across x from `x0` to `x1` with an aerofoil section:
    // chords c0 and c1, leading edge at z = lead * chord (the rest behind),
    // thickness ratio, camber ratio, leading-edge sweep back per metre of x
    // from x0 and rise in y per metre. u runs x0 -> x1 over the rect, v from
    // the leading edge to the trailing edge.
    struct Panel {
        float x0 = 0, x1 = 1, c0 = 0.2f, c1 = 0.2f, lead = 0.25f, thickness = 0.12f, camber = 0.03f;
        float sweepBack = 0, rise = 0, y = 0;
        int chordPoints = 10, spanPoints = 4;
    };
    void panel(const Panel& p, UvRect uv);
    // An open or closed tube along an arbitrary polyline (wire struts, skids).
    void tube(const std::vector<Vec3>& path, float radius, int around);
    // A wheel round the x axis at the origin: tyre of outer radius r and
    // width w, with a hub.
    void wheel(float radius, float width, ColorF tyre, ColorF hub);
    // A flat disc in the x-z plane at height y, both sides.
    void disc(float radius, float y, int segments, UvRect uv);
    // An axis-aligned box.
    void box(Vec3 lo, Vec3 hi, UvRect uv);

    // Points added after `from` are carried through `f` (position and normal).
    void transform(size_t from, const std::function<Vec3(Vec3)>& point, const std::function<Vec3(Vec3)>& normal);
    size_t vertexCount() const { return mesh_.vertices.size(); }

    // The mesh with its normals summed from the faces round each point.
    MeshArrays finish() const;

private:
    MeshArrays mesh_;
    std::vector<Vec3> hints_;
    std::vector<int> groups_;
    int group_ = 0;
    uint32_t current_ = 0;
};

// The extent of a mesh's points.
void meshBox(const MeshArrays& mesh, Vec3& lo, Vec3& hi);

}  // namespace aircraftgen
