#pragma once
// The collision body of a scene object or physics part: up to 128 convex
// shapes in the object's own frame, each with a copy placed in the world by
// the object's current matrix, and the object's bounding sphere (from its
// mesh also when the shapes come from a .shp file, so shapes beyond the
// mesh's sphere are tested only once the spheres touch). The body keeps its
// previous matrix too, so two bodies can be tested along the motion of the
// last step (sweepContacts) and not only at its end.
//
// Contacts follow ContactArrays.h: normals point from the other body towards
// this one. Only touching contacts leave a body: depth above 0, finite
// point and depth, and a unit normal.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/MathTypes.h"
#include "world/collision/CollisionShape.h"
#include "world/collision/ContactArrays.h"
#include "world/collision/ShapeBounds.h"

class Mesh;

class CollisionBody {
public:
    static constexpr int32_t kMaxShapes = 128;
    // Shape kinds of the constructor: none, one sphere, one box around the
    // bounds (every other kind also makes one box).
    static constexpr int kKindNone = -1;
    static constexpr int kKindSphere = 0;
    static constexpr int kKindBox = 4;
    // A pair adds no further shape pair once more than this many contacts
    // are stored, so one call writes at most 8 + 17 = 25.
    static constexpr int32_t kPairStopCount = 8;

    // The shapes of `kind` around the bounds; identity matrices.
    explicit CollisionBody(const ShapeBounds& bounds, int kind = kKindBox);
    // The same with the mesh's bounds (defined in sd_world_collision_mesh).
    explicit CollisionBody(const Mesh& mesh, int kind = kKindBox);
    virtual ~CollisionBody();
    CollisionBody(const CollisionBody&) = delete;
    CollisionBody& operator=(const CollisionBody&) = delete;

    // Reads a .shp file. None when the file cannot be opened, holds a count of
    // 0 or less, or is refused (a count above 128, a type other than 0 and 4,
    // a bad number, a malformed box, a cut-off file): the owner then falls
    // back to one box around its mesh. `why` stays empty for the ordinary
    // fallbacks (no file, no shapes) and otherwise says "file, line N: why",
    // naming the shape.
    static std::unique_ptr<CollisionBody> loadShapeFile(const std::string& path, const ShapeBounds& bounds,
                                                        std::string* why = nullptr);
    // The same with the mesh's bounds (defined in sd_world_collision_mesh).
    static std::unique_ptr<CollisionBody> loadShapeFile(const std::string& path, const Mesh& mesh,
                                                        std::string* why = nullptr);
    // The reader behind loadShapeFile on text in memory; `name` is what errors
    // call the file.
    static std::unique_ptr<CollisionBody> readShapeText(std::string_view text, const std::string& name,
                                                        const ShapeBounds& bounds, std::string* why = nullptr);

    // Adds a local shape and its world copy placed by the current matrix;
    // false (the shape dropped) once the body holds kMaxShapes.
    bool addShape(std::unique_ptr<CollisionShape> local);

    // previous := current, current := m (rotation and translation only); the
    // world centre, displacement and world shapes follow.
    void setMatrix(const Matrix& m);
    // Once, before placing, for an object scaled by s: the radius grows by the
    // largest component, the local centre and local shapes scale by s.
    void applyScale(Vec3 s);

    // Contacts at the current matrices, written from index 0: true when one
    // was kept. Nothing when the bounding spheres do not touch.
    bool contacts(ContactArrays& out, CollisionBody& other);
    bool overlaps(CollisionBody& other);
    // The swept test along both bodies' last step: contacts at the first
    // overlapping pose found, carried along this body's remaining motion.
    // True when the bodies overlapped anywhere along the step, even when no
    // touching contact is left. Both bodies' matrices, displacements and
    // world shapes are afterwards exactly as before.
    bool sweepContacts(ContactArrays& out, CollisionBody& other);
    bool containsPoint(Vec3 point);
    bool overlapsSphere(Vec3 point, float radius);

    int32_t count() const { return count_; }
    CollisionShape& localShape(int32_t i) { return *localShapes_[i]; }
    const CollisionShape& localShape(int32_t i) const { return *localShapes_[i]; }
    // Placed by the current matrix when first asked for after setMatrix, so
    // a body that no test reaches costs nothing to move; read by the terrain
    // and water tests.
    CollisionShape& worldShape(int32_t i) { return placedWorldShape(i); }
    const CollisionShape& worldShape(int32_t i) const { return placedWorldShape(i); }
    // The bounding sphere.
    float radius() const { return radius_; }
    const Vec3& localCentre() const { return localCentre_; }
    const Vec3& worldCentre() const { return worldCentre_; }
    const Matrix& current() const { return current_; }
    const Matrix& previous() const { return previous_; }
    // Translation of current minus translation of previous.
    const Vec3& displacement() const { return displacement_; }

private:
    bool spheresTouch(const CollisionBody& other) const;
    // True only when the bounding spheres can touch at no pose of the last
    // step: the sweep then has nothing to find.
    bool sweepApart(const CollisionBody& other) const;
    // The world centre from the local one by the current matrix; the world
    // shapes are marked out of date and placed on first use.
    void placeWorldShapes();
    CollisionShape& placedWorldShape(int32_t i) const;
    // Places the body on the blend of its saved matrices at t.
    void placeAt(const Matrix& previous, const Matrix& current, float t);
    void restore(const Matrix& previous, const Matrix& current);

    float radius_ = 0;
    // As many as the count: most bodies hold one shape.
    std::vector<std::unique_ptr<CollisionShape>> localShapes_;
    std::vector<std::unique_ptr<CollisionShape>> worldShapes_;
    int32_t count_ = 0;
    Matrix current_;
    Matrix previous_;
    Vec3 localCentre_;
    Vec3 worldCentre_;
    Vec3 displacement_;
};
