#include "world/collision/GenericShape.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/ShapeLine.h"
#include "world/collision/ShapeTests.h"

namespace {

// No box is thinner than this in any axis, so a flat mesh still collides.
constexpr float kMinBoxExtent = 0.02f;
// A plane normal counts as unit length within this.
constexpr float kUnitTolerance = 1e-3f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void widen(float& lo, float& hi) {
    if (hi - lo >= kMinBoxExtent) return;
    float middle = (lo + hi) * 0.5f;
    lo = middle - kMinBoxExtent / 2;
    hi = middle + kMinBoxExtent / 2;
}

std::array<Vec3, GenericShape::kCorners> boxCorners(Vec3 lo, Vec3 hi) {
    return {{{hi.x, hi.y, lo.z},
             {hi.x, lo.y, lo.z},
             {lo.x, lo.y, lo.z},
             {lo.x, hi.y, lo.z},
             {hi.x, hi.y, hi.z},
             {hi.x, lo.y, hi.z},
             {lo.x, lo.y, hi.z},
             {lo.x, hi.y, hi.z}}};
}

}  // namespace

GenericShape::GenericShape(Vec3 boxMin, Vec3 boxMax) : CollisionShape(ShapeType::Box) {
    setCorners(boxCorners(boxMin, boxMax));
}

void GenericShape::setCorners(const std::array<Vec3, kCorners>& corners) {
    corners_ = corners;
    rebuild();
}

void GenericShape::rebuild() {
    computeBounds();
    computeEdges();
    computePlanes();
    transformed_ = false;
    edgesValid_ = false;
}

void GenericShape::computeBounds() {
    Vec3 sum;
    for (const Vec3& c : corners_) sum += c;
    centre_ = sum / static_cast<float>(kCorners);
    float largest = 0;
    for (const Vec3& c : corners_) largest = std::max(largest, vec3Length(c - centre_));
    radius_ = largest;
}

void GenericShape::computeEdges() const {
    for (int i = 0; i < kEdges; ++i) {
        Vec3 start = corners_[kEdgeCorners[i][0]];
        edges_[i] = {start, corners_[kEdgeCorners[i][1]] - start};
    }
}

void GenericShape::computePlanes() const {
    for (int i = 0; i < kPlanes; ++i) {
        planes_[i] = planeFromPoints(corners_[kPlaneCorners[i][0]], corners_[kPlaneCorners[i][1]],
                                     corners_[kPlaneCorners[i][2]]);
    }
    planesValid_ = true;
}

const std::array<Plane, GenericShape::kPlanes>& GenericShape::planes() const {
    if (!planesValid_) computePlanes();
    return planes_;
}

const std::array<ShapeEdge, GenericShape::kEdges>& GenericShape::edges() const {
    if (!edgesValid_) {
        computeEdges();
        edgesValid_ = true;
    }
    return edges_;
}

std::string GenericShape::checkWellFormed() const {
    for (const Vec3& c : corners_) {
        if (!finite(c)) return "a corner is not a finite point";
    }
    for (int i = 0; i < kPlanes; ++i) {
        const Plane& p = plane(i);
        float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (!std::isfinite(p.d) || !(std::fabs(length - 1.0f) <= kUnitTolerance))
            return "face " + std::to_string(i) + " has no direction (its corners are in one line)";
        if (!(planeDotCoord(p, centre_) < 0))
            return "the centre is not inside face " + std::to_string(i) + " (corners out of order)";
    }
    return {};
}

void GenericShape::markStale() {
    transformed_ = false;
    edgesValid_ = false;
}

void GenericShape::buildFromBounds(const ShapeBounds& bounds) {
    Vec3 lo = bounds.boxMin, hi = bounds.boxMax;
    widen(lo.x, hi.x);
    widen(lo.y, hi.y);
    widen(lo.z, hi.z);
    corners_ = boxCorners(lo, hi);
    rebuild();
    planeEnabled_.fill(1);
}

void GenericShape::transformInto(CollisionShape& destination, const Matrix& m) const {
    if (destination.type() != ShapeType::Box || destination.transformed()) return;
    auto& box = static_cast<GenericShape&>(destination);
    for (int i = 0; i < kCorners; ++i) box.corners_[i] = vec3TransformCoord(corners_[i], m);
    box.centre_ = vec3TransformCoord(centre_, m);
    box.radius_ = radius_;
    box.planesValid_ = false;
    box.edgesValid_ = false;
    box.transformed_ = true;
}

bool GenericShape::contacts(const CollisionShape& other, ContactArrays& out) const {
    if (other.type() == ShapeType::Box)
        return shapetests::boxBoxContacts(*this, static_cast<const GenericShape&>(other), out);
    if (other.type() != ShapeType::Sphere) return false;
    int32_t from = out.count;
    bool hit = shapetests::sphereBoxContacts(static_cast<const SphereShape&>(other), *this, out);
    out.negateNormals(from);
    return hit;
}

bool GenericShape::overlaps(const CollisionShape& other) const {
    if (other.type() == ShapeType::Box)
        return shapetests::boxBoxOverlap(*this, static_cast<const GenericShape&>(other));
    if (other.type() == ShapeType::Sphere)
        return shapetests::sphereBoxOverlap(static_cast<const SphereShape&>(other), *this);
    return false;
}

void GenericShape::write(std::ostream& out) const {
    ShapeLine line;
    (line << "GENERIC " << static_cast<int>(type_)).endTo(out);
    for (const Vec3& c : corners_) (line << "    POINT: " << c.x << ' ' << c.y << ' ' << c.z).endTo(out);
    line << "    PLANES_ENABLED: ";
    for (uint8_t flag : planeEnabled_) line << static_cast<int>(flag) << ' ';
    line.endTo(out);
    line.endTo(out);
}

bool GenericShape::read(TokenReader& reader) {
    static const char* const kAxis[3] = {"x", "y", "z"};
    std::array<Vec3, kCorners> corners{};
    for (int i = 0; i < kCorners; ++i) {
        if (!reader.skip("a corner keyword")) return false;
        float* xyz[3] = {&corners[i].x, &corners[i].y, &corners[i].z};
        for (int a = 0; a < 3; ++a) {
            std::string what = "the " + std::string(kAxis[a]) + " of corner " + std::to_string(i);
            if (!reader.readFloat(*xyz[a], what.c_str())) return false;
        }
    }
    if (!reader.skip("the plane flags keyword")) return false;
    std::array<uint8_t, kPlanes> enabled{};
    for (int i = 0; i < kPlanes; ++i) {
        int flag = 0;
        std::string what = "the flag of face " + std::to_string(i);
        if (!reader.readInt(flag, what.c_str())) return false;
        enabled[i] = static_cast<uint8_t>(flag & 1);
    }
    GenericShape candidate;
    candidate.setCorners(corners);
    std::string why = candidate.checkWellFormed();
    if (!why.empty()) return reader.fail(why);
    corners_ = corners;
    planeEnabled_ = enabled;
    rebuild();
    return true;
}

void GenericShape::copyTo(CollisionShape& destination) {
    if (destination.type() != ShapeType::Box) return;
    auto& box = static_cast<GenericShape&>(destination);
    box.centre_ = centre_;
    box.radius_ = radius_;
    box.transformed_ = transformed_;
    box.corners_ = corners_;
    box.planeEnabled_ = planeEnabled_;
    box.rebuild();
    transformed_ = false;
    edgesValid_ = false;
}

// The corner exchanges that restore the corner order after an axis is
// negated.
void GenericShape::reorderAfterNegating(int axis) {
    static constexpr int kPairs[3][4][2] = {{{0, 3}, {1, 2}, {4, 7}, {5, 6}},
                                            {{0, 1}, {3, 2}, {4, 5}, {7, 6}},
                                            {{0, 4}, {1, 5}, {2, 6}, {3, 7}}};
    for (const auto& pair : kPairs[axis]) std::swap(corners_[pair[0]], corners_[pair[1]]);
}

void GenericShape::mirrorX() {
    for (Vec3& c : corners_) c.x = -c.x;
    reorderAfterNegating(0);
    rebuild();
}

void GenericShape::mirrorY() {
    for (Vec3& c : corners_) c.y = -c.y;
    reorderAfterNegating(1);
    rebuild();
}

void GenericShape::mirrorZ() {
    for (Vec3& c : corners_) c.z = -c.z;
    reorderAfterNegating(2);
    rebuild();
}

void GenericShape::scale(Vec3 s) {
    for (Vec3& c : corners_) c = {c.x * s.x, c.y * s.y, c.z * s.z};
    // A negative factor mirrors the box: the mirror's corner exchange keeps
    // the corner order, so the planes still face outwards.
    if (s.x < 0) reorderAfterNegating(0);
    if (s.y < 0) reorderAfterNegating(1);
    if (s.z < 0) reorderAfterNegating(2);
    rebuild();
}

void GenericShape::transform(const Matrix& m) {
    for (Vec3& c : corners_) c = vec3TransformCoord(c, m);
    rebuild();
}

bool GenericShape::containsPoint(Vec3 point) const {
    for (const Plane& p : planes()) {
        if (!(planeDotCoord(p, point) <= 0)) return false;
    }
    return true;
}
