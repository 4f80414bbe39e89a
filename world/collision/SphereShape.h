#pragma once
// A sphere: the shape's centre and radius are the sphere.
#include "world/collision/CollisionShape.h"

class SphereShape : public CollisionShape {
public:
    SphereShape() : CollisionShape(ShapeType::Sphere) {}
    SphereShape(Vec3 centre, float radius);

    // Sets the sphere; `transformed` marks it as placed already (a probe
    // sphere in world coordinates).
    void set(Vec3 centre, float radius, bool transformed = false);

    void buildFromBounds(const ShapeBounds& bounds) override;
    void transformInto(CollisionShape& destination, const Matrix& m) const override;
    bool contacts(const CollisionShape& other, ContactArrays& out) const override;
    bool overlaps(const CollisionShape& other) const override;
    void write(std::ostream& out) const override;
    bool read(TokenReader& reader) override;
    void copyTo(CollisionShape& destination) override;
    void mirrorX() override;
    void mirrorY() override;
    void mirrorZ() override;
    void scale(Vec3 s) override;
    void transform(const Matrix&) override {}
    bool containsPoint(Vec3 point) const override;
};
