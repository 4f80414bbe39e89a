#pragma once
// A box of eight corners with its six outward face planes and twelve edges.
// The corner order is fixed and every table depends on it; with x, y, z the
// minimum and X, Y, Z the maximum of an axis-aligned box:
//
//   corner    0      1      2      3      4      5      6      7
//             X,Y,z  X,y,z  x,y,z  x,Y,z  X,Y,Z  X,y,Z  x,y,Z  x,Y,Z
//
// Plane i comes from three corners (normal (p2 - p1) x (p3 - p1),
// normalised): 0: 0,1,2 (-z)  1: 7,6,5 (+z)  2: 0,3,7 (+y)  3: 0,4,5 (+x)
// 4: 2,1,5 (-y)  5: 7,3,2 (-x). A point's plane value is negative inside.
// A disabled plane still bounds the box in every inside test; the pair tests
// leave it out only where they choose contact faces.
#include <array>
#include <cstdint>
#include <string>

#include "world/collision/CollisionShape.h"

struct ShapeEdge {
    Vec3 start;
    // end - start
    Vec3 vector;
};

class GenericShape : public CollisionShape {
public:
    static constexpr int kCorners = 8;
    static constexpr int kPlanes = 6;
    static constexpr int kEdges = 12;
    // Plane i is made from corners kPlaneCorners[i][0..2].
    static constexpr int kPlaneCorners[kPlanes][3] = {{0, 1, 2}, {7, 6, 5}, {0, 3, 7},
                                                      {0, 4, 5}, {2, 1, 5}, {7, 3, 2}};
    // Edge i runs from corner kEdgeCorners[i][0] to kEdgeCorners[i][1].
    static constexpr int kEdgeCorners[kEdges][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                    {6, 7}, {7, 4}, {4, 0}, {1, 5}, {2, 6}, {7, 3}};

    GenericShape() : CollisionShape(ShapeType::Box) {}
    // The axis-aligned box from `boxMin` to `boxMax`, every plane enabled.
    GenericShape(Vec3 boxMin, Vec3 boxMax);

    // Takes the corners and rebuilds the box.
    void setCorners(const std::array<Vec3, kCorners>& corners);
    // Centre and radius from the corners, then edges and planes; the
    // transformed and edges-valid flags are cleared.
    void rebuild();

    const std::array<Vec3, kCorners>& corners() const { return corners_; }
    const Vec3& corner(int i) const { return corners_[i]; }
    // The planes, rebuilt first when a move made them stale.
    const std::array<Plane, kPlanes>& planes() const;
    const Plane& plane(int i) const { return planes()[i]; }
    bool planeEnabled(int i) const { return planeEnabled_[i] != 0; }
    void setPlaneEnabled(int i, bool enabled) { planeEnabled_[i] = enabled ? 1 : 0; }
    // The edges, rebuilt first when a move made them stale.
    const std::array<ShapeEdge, kEdges>& edges() const;
    bool edgesValid() const { return edgesValid_; }

    // Empty when the box is fit for the tests: finite corners, six planes of
    // unit normal, and the centre strictly inside all six. Otherwise why not.
    std::string checkWellFormed() const;

    void markStale() override;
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
    void transform(const Matrix& m) override;
    bool containsPoint(Vec3 point) const override;

private:
    void computeBounds();
    void computeEdges() const;
    void computePlanes() const;
    // axis 0 x, 1 y, 2 z
    void reorderAfterNegating(int axis);

    mutable std::array<Plane, kPlanes> planes_{};
    // False once transformInto moved the corners and until the planes are
    // asked for: most placed boxes are only ever tested by corner or centre.
    mutable bool planesValid_ = true;
    mutable std::array<ShapeEdge, kEdges> edges_{};
    std::array<Vec3, kCorners> corners_{};
    mutable bool edgesValid_ = false;
    std::array<uint8_t, kPlanes> planeEnabled_{1, 1, 1, 1, 1, 1};
};
