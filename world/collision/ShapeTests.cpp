#include "world/collision/ShapeTests.h"

#include <cmath>

#include "platform/math/Maths.h"

namespace shapetests {

namespace {

// The start of the "largest value" and "smallest depth" searches.
constexpr float kFarValue = 10000000.0f;
// Edge-hit normals that cancel below this squared length give way to the
// direction from the hits towards A's centre.
constexpr float kCancelledNormalSq = 0.001f;

const Vec3 kUp{0, 1, 0};

Vec3 normalOf(const Plane& p) { return {p.a, p.b, p.c}; }

// A unit normal, or straight up where there is no direction.
Vec3 directionOr(Vec3 v) {
    Vec3 n = vec3Normalize(v);
    if (!(vec3LengthSq(n) > 0.5f)) return kUp;
    return n;
}

// A plane's own normal, or straight up for a plane without direction.
Vec3 orUp(Vec3 n) { return vec3LengthSq(n) > 0 ? n : kUp; }

bool insideAllPlanes(const GenericShape& box, Vec3 point) {
    for (const Plane& p : box.planes()) {
        if (!(planeDotCoord(p, point) < 0)) return false;
    }
    return true;
}

bool allCornersOutside(const GenericShape& box, const Plane& plane) {
    for (const Vec3& c : box.corners()) {
        if (!(planeDotCoord(plane, c) >= 0)) return false;
    }
    return true;
}

// The enabled plane of `box` with the largest value at the point (the first
// of equal values); plane 0 at kFarValue below when none is enabled.
int nearestEnabledPlane(const GenericShape& box, Vec3 point, float& value) {
    int chosen = 0;
    value = -kFarValue;
    for (int i = 0; i < GenericShape::kPlanes; ++i) {
        if (!box.planeEnabled(i)) continue;
        float v = planeDotCoord(box.plane(i), point);
        if (v > value) {
            value = v;
            chosen = i;
        }
    }
    return chosen;
}

void cornersInside(const GenericShape& corners, const GenericShape& box, float normalSign, ContactArrays& out) {
    for (const Vec3& c : corners.corners()) {
        if (!insideAllPlanes(box, c)) continue;
        float value = 0;
        int plane = nearestEnabledPlane(box, c, value);
        out.append(c, directionOr(normalOf(box.plane(plane))) * normalSign, std::fabs(value));
    }
}

struct EdgeHits {
    Vec3 pointSum;
    Vec3 normalSum;
    int count = 0;
};

// Edges of `edgeBox` active in `edgeActive` against the near, enabled faces
// of `faceBox`.
void edgeFaceHits(const GenericShape& edgeBox, const bool* edgeActive, const GenericShape& faceBox,
                  const bool* faceNear, float normalSign, EdgeHits& hits) {
    const auto& edges = edgeBox.edges();
    for (int i = 0; i < GenericShape::kPlanes; ++i) {
        if (!faceNear[i] || !faceBox.planeEnabled(i)) continue;
        const Plane& plane = faceBox.plane(i);
        for (int e = 0; e < GenericShape::kEdges; ++e) {
            if (!edgeActive[e]) continue;
            Vec3 p;
            if (edgePlaneIntersection(p, edges[e], plane) && pointInsideFace(faceBox, p, i)) {
                hits.pointSum += p;
                hits.normalSum += normalOf(plane) * normalSign;
                ++hits.count;
            }
        }
    }
}

bool edgesCrossFaces(const GenericShape& edgeBox, const bool* edgeActive, const GenericShape& faceBox,
                     const bool* faceNear) {
    const auto& edges = edgeBox.edges();
    for (int i = 0; i < GenericShape::kPlanes; ++i) {
        if (!faceNear[i] || !faceBox.planeEnabled(i)) continue;
        for (int e = 0; e < GenericShape::kEdges; ++e) {
            if (edgeActive[e] && edgeCrossesPlane(edges[e], faceBox.plane(i))) return true;
        }
    }
    return false;
}

}  // namespace

bool spheresOverlap(Vec3 centreA, float radiusA, Vec3 centreB, float radiusB) {
    float reach = radiusA + radiusB;
    return vec3LengthSq(centreA - centreB) <= reach * reach;
}

bool pointInsideFace(const GenericShape& box, Vec3 point, int face) {
    for (int plane : kBoxFaceNeighbourPlanes[face]) {
        if (planeDotCoord(box.plane(plane), point) > 0) return false;
    }
    return true;
}

bool edgeCrossesPlane(const ShapeEdge& edge, const Plane& plane) {
    bool startBelow = planeDotCoord(plane, edge.start) < 0;
    bool endBelow = planeDotCoord(plane, edge.start + edge.vector) < 0;
    return startBelow != endBelow;
}

bool edgePlaneIntersection(Vec3& out, const ShapeEdge& edge, const Plane& plane) {
    float e = planeDotNormal(plane, edge.vector);
    if (e == 0) return false;
    float t = -(planeDotNormal(plane, edge.start) + plane.d) / e;
    if (t > 1 || t < 0) return false;
    if (!std::isfinite(t)) return false;
    out = edge.start + edge.vector * t;
    return true;
}

bool edgeTouchesSphere(Vec3 centre, float radius, const ShapeEdge& edge) {
    Vec3 w = edge.start - centre;
    Vec3 v = edge.vector;
    float a = vec3Dot(v, v);
    float b = 2 * vec3Dot(w, v);
    float d = b * b - 4 * a * (vec3Dot(w, w) - radius * radius);
    if (d < 0 || a == 0) return false;
    float root = std::sqrt(d);
    float t1 = (-b - root) / (2 * a);
    float t2 = (root - b) / (2 * a);
    return (t1 >= 0 && t1 <= 1) || (t2 >= 0 && t2 <= 1);
}

BoxPairFeatures selectBoxPairFeatures(const GenericShape& a, const GenericShape& b) {
    BoxPairFeatures f;
    for (int e = 0; e < GenericShape::kEdges; ++e) f.edgeActiveA[e] = f.edgeActiveB[e] = true;
    for (int i = 0; i < GenericShape::kPlanes; ++i) {
        f.faceNearA[i] = std::fabs(planeDotCoord(a.plane(i), b.centre())) < b.radius();
        f.faceNearB[i] = std::fabs(planeDotCoord(b.plane(i), a.centre())) < a.radius();
        for (int e : kBoxFaceEdges[i]) {
            if (!f.faceNearA[i]) f.edgeActiveA[e] = false;
            if (!f.faceNearB[i]) f.edgeActiveB[e] = false;
        }
    }
    return f;
}

bool sphereSphereOverlap(const SphereShape& a, const SphereShape& b) {
    return spheresOverlap(a.centre(), a.radius(), b.centre(), b.radius());
}

bool sphereSphereContacts(const SphereShape& a, const SphereShape& b, ContactArrays& out) {
    Vec3 n = a.centre() - b.centre();
    float length = vec3Length(n);
    float depth = a.radius() + b.radius() - length;
    // Coincident centres have no direction between them: push straight up.
    Vec3 normal = length > 0 ? n / length : kUp;
    float reach = std::fmin(depth, a.radius());
    out.append(a.centre() - normal * (a.radius() - reach), normal, depth);
    return true;
}

bool sphereBoxOverlap(const SphereShape& s, const GenericShape& b) {
    Vec3 c = s.centre();
    float r = s.radius();
    float values[GenericShape::kPlanes];
    for (int i = 0; i < GenericShape::kPlanes; ++i) {
        values[i] = planeDotCoord(b.plane(i), c);
        if (values[i] > r) return false;
    }
    const auto& edges = b.edges();
    for (int i = 0; i < GenericShape::kPlanes; ++i) {
        if (values[i] >= -r && values[i] <= r && pointInsideFace(b, c, i)) return true;
    }
    for (const ShapeEdge& edge : edges) {
        if (edgeTouchesSphere(c, r, edge)) return true;
    }
    bool whollyInside = true;
    for (float v : values) whollyInside = whollyInside && v < -r;
    if (whollyInside) return true;
    for (const Vec3& corner : b.corners()) {
        if (vec3LengthSq(corner - c) < r * r) return true;
    }
    return false;
}

bool sphereBoxContacts(const SphereShape& s, const GenericShape& b, ContactArrays& out) {
    Vec3 c = s.centre();
    float r = s.radius();
    float values[GenericShape::kPlanes];
    int outside[GenericShape::kPlanes];
    int k = 0;
    int kept = -1;
    float keptValue = -kFarValue;
    for (int i = 0; i < GenericShape::kPlanes; ++i) {
        float v = planeDotCoord(b.plane(i), c);
        values[i] = v;
        if (v > r) return false;
        if (v > 0) {
            outside[k++] = i;
        } else if (v > keptValue) {
            keptValue = v;
            kept = i;
        }
    }
    if (k == 0) {
        if (kept < 0) return false;
        Vec3 n = normalOf(b.plane(kept));
        return out.append(c - n * keptValue, orUp(n), r - keptValue);
    }
    if (k == 1) {
        Vec3 n = normalOf(b.plane(outside[0]));
        return out.append(c - n * r, orUp(n), r - values[outside[0]]);
    }
    if (k > 3) return false;
    Vec3 nearest = c;
    for (int j = 0; j < k; ++j) nearest -= normalOf(b.plane(outside[j])) * values[outside[j]];
    Vec3 n = c - nearest;
    float length = vec3Length(n);
    Vec3 normal = length > 0 ? n / length : kUp;
    return out.append(c - normal * r, normal, r - length);
}

bool boxBoxOverlap(const GenericShape& a, const GenericShape& b) {
    for (int i = 0; i < GenericShape::kPlanes; ++i) {
        if (allCornersOutside(b, a.plane(i))) return false;
        if (allCornersOutside(a, b.plane(i))) return false;
    }
    for (int j = 0; j < GenericShape::kCorners; ++j) {
        if (insideAllPlanes(b, a.corner(j))) return true;
        if (insideAllPlanes(a, b.corner(j))) return true;
    }
    BoxPairFeatures f = selectBoxPairFeatures(a, b);
    if (edgesCrossFaces(a, f.edgeActiveA, b, f.faceNearB)) return true;
    if (edgesCrossFaces(b, f.edgeActiveB, a, f.faceNearA)) return true;
    return false;
}

bool boxBoxContacts(const GenericShape& a, const GenericShape& b, ContactArrays& out) {
    BoxPairFeatures f = selectBoxPairFeatures(a, b);
    cornersInside(a, b, 1.0f, out);
    cornersInside(b, a, -1.0f, out);
    EdgeHits hits;
    edgeFaceHits(a, f.edgeActiveA, b, f.faceNearB, 1.0f, hits);
    edgeFaceHits(b, f.edgeActiveB, a, f.faceNearA, -1.0f, hits);
    if (hits.count > 0) {
        Vec3 point = hits.pointSum / static_cast<float>(hits.count);
        Vec3 n = hits.normalSum;
        if (vec3LengthSq(n) < kCancelledNormalSq) n = a.centre() - point;
        float depth = kFarValue;
        for (int i = 0; i < GenericShape::kPlanes; ++i) {
            if (!b.planeEnabled(i)) continue;
            float v = std::fabs(planeDotCoord(b.plane(i), point));
            if (v < depth) depth = v;
        }
        out.append(point, directionOr(n), depth);
    }
    return out.count > 0;
}

}  // namespace shapetests
