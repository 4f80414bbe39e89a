#pragma once
// One convex shape of a collision body: a sphere or a box. A body keeps each
// shape twice, in the object's own frame (local) and placed in the world by
// the body's current matrix (world); the pair tests run on world shapes.
//
// `transformed` marks a world shape as up to date with its body's matrix:
// transformInto does nothing while it is set, so placing a body transforms
// each shape once however often the tests ask.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "platform/math/MathTypes.h"
#include "world/collision/ContactArrays.h"
#include "world/collision/ShapeBounds.h"

class TokenReader;

// The numbers are those of the .shp format.
enum class ShapeType : int32_t {
    Sphere = 0,
    Box = 4,
};

class CollisionShape {
public:
    virtual ~CollisionShape() = default;
    CollisionShape(const CollisionShape&) = delete;
    CollisionShape& operator=(const CollisionShape&) = delete;

    // A new shape of that type; none for a type that does not exist.
    static std::unique_ptr<CollisionShape> make(ShapeType type);

    ShapeType type() const { return type_; }
    const Vec3& centre() const { return centre_; }
    // Radius of the shape's bounding sphere (the sphere itself for a sphere).
    float radius() const { return radius_; }
    bool transformed() const { return transformed_; }
    // Marks a world shape as out of date (a box also drops its edges).
    virtual void markStale() { transformed_ = false; }

    // The shape around the bounds: the sphere of the centre and bounding
    // radius (at least 0.01), or the bounding box (no axis thinner than 0.02).
    virtual void buildFromBounds(const ShapeBounds& bounds) = 0;
    // Places this (local) shape by m into `destination`, a shape of the same
    // type, unless the destination is already up to date.
    virtual void transformInto(CollisionShape& destination, const Matrix& m) const = 0;
    // Appends the contacts of this shape with `other` (normals towards this
    // shape); true as the pair tests answer. Types that do not pair: false.
    virtual bool contacts(const CollisionShape& other, ContactArrays& out) const = 0;
    virtual bool overlaps(const CollisionShape& other) const = 0;
    // One .shp record, every line ended and flushed; numbers in the "C"
    // format with six significant digits whatever the stream's locale.
    virtual void write(std::ostream& out) const = 0;
    // The record after its type token; false with the reader's error set when
    // the record is cut off or breaks a rule (a box is rebuilt and checked).
    virtual bool read(TokenReader& reader) = 0;
    // Copies into a shape of the same type (a box rebuilds the copy from its
    // corners and clears the flags of both).
    virtual void copyTo(CollisionShape& destination) = 0;
    virtual void mirrorX() = 0;
    virtual void mirrorY() = 0;
    virtual void mirrorZ() = 0;
    // Component-wise scale about the object's origin.
    virtual void scale(Vec3 s) = 0;
    // Moves a box's corners by m in place; a sphere stays.
    virtual void transform(const Matrix& m) = 0;
    virtual bool containsPoint(Vec3 point) const = 0;

protected:
    explicit CollisionShape(ShapeType type) : type_(type) {}

    Vec3 centre_;
    float radius_ = 0;
    ShapeType type_;
    bool transformed_ = false;
};
