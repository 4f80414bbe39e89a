#pragma once
// The view culling tree: the static objects of a scene filed once, after
// loading, into a binary tree of axis-aligned boxes, so that each frame whole
// groups are accepted or rejected against the view frustum (and against the
// frustum mirrored in the water plane for the reflection). Dynamic objects
// are not in the tree; they cull themselves.
//
// A node splits in two halves along its longest side once it holds 20 or
// more objects and a side exceeds 30 units, unless every object overlaps
// both halves (such a split would only copy the node). Depth is at most
// kMaxDepth. An object may lie in several leaves; a leaf holds raw pointers
// to objects the scene owns, so the scene removes an object from the tree
// before it leaves.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/MathTypes.h"

class RenderContext;
class SceneObject;

class CullingNode {
public:
    static constexpr int kSplitCount = 20;
    static constexpr float kMinSplitSide = 30;
    static constexpr int kMaxDepth = 16;

    // A node over corner + size holding the objects that overlap it,
    // split as described above.
    static std::unique_ptr<CullingNode> build(CullingNode* parent, const Vec3& corner, const Vec3& size,
                                              std::span<SceneObject* const> objects);
    ~CullingNode();
    CullingNode(const CullingNode&) = delete;
    CullingNode& operator=(const CullingNode&) = delete;

    // The object's bounds: TER_SPLAT and TER_SQUARE by their mesh's box
    // moved by the world translation, the others by the cube round their
    // bounding sphere.
    static void boundsOf(const SceneObject& object, Vec3& lo, Vec3& hi);
    // Strictly overlapping on every axis.
    bool overlaps(const SceneObject& object) const;
    void addObject(SceneObject& object);
    // Takes the object out of every leaf holding it.
    void removeObject(const SceneObject& object);

    // Whole nodes outside the frustum are skipped; a leaf wholly inside marks
    // each object with a mesh visible; other leaves let each object test
    // itself.
    void markVisible(RenderContext& context);
    // The same with the node's sphere mirrored; nodes more than their radius
    // on the positive side of the plane are skipped.
    void markReflected(RenderContext& context, const Matrix& mirror, const Plane& plane);

    bool isLeaf() const { return !children_[0]; }
    const CullingNode* child(int index) const { return children_[static_cast<size_t>(index)].get(); }
    CullingNode* parent() const { return parent_; }
    // 0 x, 1 y, 2 z; -1 for a leaf.
    int splitAxis() const { return splitAxis_; }
    const Vec3& boxMin() const { return min_; }
    const Vec3& boxMax() const { return max_; }
    const Vec3& centre() const { return centre_; }
    float radius() const { return radius_; }
    const std::vector<SceneObject*>& objects() const { return objects_; }
    int objectCount() const { return static_cast<int>(objects_.size()); }
    // Leaves below this node, and the deepest level (0 for a leaf).
    int leafCount() const;
    int depth() const;

private:
    CullingNode() = default;
    static std::unique_ptr<CullingNode> buildAt(CullingNode* parent, const Vec3& corner, const Vec3& size,
                                                std::span<SceneObject* const> objects, int depth);

    Vec3 min_, max_, centre_;
    float radius_ = 0;
    std::array<std::unique_ptr<CullingNode>, 2> children_;
    CullingNode* parent_ = nullptr;
    int splitAxis_ = -1;
    std::vector<SceneObject*> objects_;
};
