#include "world/collision/SphereShape.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/ShapeLine.h"
#include "world/collision/ShapeTests.h"

namespace {

// No sphere is smaller than this, so a point mesh still collides.
constexpr float kMinSphereRadius = 0.01f;

float largestScale(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

}  // namespace

SphereShape::SphereShape(Vec3 centre, float radius) : CollisionShape(ShapeType::Sphere) { set(centre, radius); }

void SphereShape::set(Vec3 centre, float radius, bool transformed) {
    centre_ = centre;
    radius_ = radius;
    transformed_ = transformed;
}

void SphereShape::buildFromBounds(const ShapeBounds& bounds) {
    centre_ = bounds.centre;
    radius_ = std::max(bounds.boundingRadius, kMinSphereRadius);
}

void SphereShape::transformInto(CollisionShape& destination, const Matrix& m) const {
    if (destination.type() != ShapeType::Sphere || destination.transformed()) return;
    static_cast<SphereShape&>(destination).set(vec3TransformCoord(centre_, m), radius_, true);
}

bool SphereShape::contacts(const CollisionShape& other, ContactArrays& out) const {
    if (other.type() == ShapeType::Sphere)
        return shapetests::sphereSphereContacts(*this, static_cast<const SphereShape&>(other), out);
    if (other.type() == ShapeType::Box)
        return shapetests::sphereBoxContacts(*this, static_cast<const GenericShape&>(other), out);
    return false;
}

bool SphereShape::overlaps(const CollisionShape& other) const {
    if (other.type() == ShapeType::Sphere)
        return shapetests::sphereSphereOverlap(*this, static_cast<const SphereShape&>(other));
    if (other.type() == ShapeType::Box)
        return shapetests::sphereBoxOverlap(*this, static_cast<const GenericShape&>(other));
    return false;
}

void SphereShape::write(std::ostream& out) const {
    ShapeLine line;
    (line << "SPHERE " << static_cast<int>(type_)).endTo(out);
    (line << "    CENTER_POSITION: " << centre_.x << ' ' << centre_.y << ' ' << centre_.z).endTo(out);
    (line << "    RADIUS: " << radius_).endTo(out);
    line.endTo(out);
}

bool SphereShape::read(TokenReader& reader) {
    Vec3 c;
    float r = 0;
    if (!reader.skip("the centre keyword") || !reader.readFloat(c.x, "the centre's x") ||
        !reader.readFloat(c.y, "the centre's y") || !reader.readFloat(c.z, "the centre's z") ||
        !reader.skip("the radius keyword") || !reader.readFloat(r, "the radius"))
        return false;
    if (!(r > 0)) return reader.fail("the radius must be above 0");
    set(c, r);
    return true;
}

void SphereShape::copyTo(CollisionShape& destination) {
    if (destination.type() != ShapeType::Sphere) return;
    static_cast<SphereShape&>(destination).set(centre_, radius_, transformed_);
}

void SphereShape::mirrorX() { centre_.x = -centre_.x; }
void SphereShape::mirrorY() { centre_.y = -centre_.y; }
void SphereShape::mirrorZ() { centre_.z = -centre_.z; }

void SphereShape::scale(Vec3 s) {
    radius_ *= largestScale(s);
    centre_ = {centre_.x * s.x, centre_.y * s.y, centre_.z * s.z};
}

bool SphereShape::containsPoint(Vec3 point) const { return vec3LengthSq(point - centre_) <= radius_ * radius_; }
