#include "world/scene/CullingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "world/scene/SceneObject.h"

namespace {

float& axisOf(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool overlapsBox(const SceneObject& object, const Vec3& min, const Vec3& max) {
    Vec3 lo, hi;
    CullingNode::boundsOf(object, lo, hi);
    return hi.x > min.x && lo.x < max.x && hi.y > min.y && lo.y < max.y && hi.z > min.z && lo.z < max.z;
}

}  // namespace

CullingNode::~CullingNode() = default;

void CullingNode::boundsOf(const SceneObject& object, Vec3& lo, Vec3& hi) {
    bool terrain = object.type() == ObjectType::TER_SPLAT || object.type() == ObjectType::TER_SQUARE;
    if (terrain && object.mesh()) {
        const Matrix& w = object.worldMatrix();
        Vec3 t{w.m[3][0], w.m[3][1], w.m[3][2]};
        lo = object.mesh()->getBoxMin() + t;
        hi = object.mesh()->getBoxMax() + t;
        return;
    }
    Vec3 r{object.radius(), object.radius(), object.radius()};
    lo = object.centre() - r;
    hi = object.centre() + r;
}

std::unique_ptr<CullingNode> CullingNode::build(CullingNode* parent, const Vec3& corner, const Vec3& size,
                                                std::span<SceneObject* const> objects) {
    return buildAt(parent, corner, size, objects, 0);
}

std::unique_ptr<CullingNode> CullingNode::buildAt(CullingNode* parent, const Vec3& corner, const Vec3& size,
                                                  std::span<SceneObject* const> objects, int depth) {
    std::unique_ptr<CullingNode> node(new CullingNode);
    node->parent_ = parent;
    node->min_ = corner;
    node->max_ = corner + size;
    node->centre_ = corner + size * 0.5f;
    float across = std::sqrt(size.x * size.x + size.z * size.z) / 2;
    node->radius_ = std::sqrt(size.y / 2 * (size.y / 2) + across * across);

    int axis = -1;
    if (size.x >= size.y && size.x >= size.z)
        axis = 0;
    else if (size.y >= size.x && size.y >= size.z)
        axis = 1;
    else
        axis = 2;
    bool canSplit = depth < kMaxDepth && std::max({size.x, size.y, size.z}) > kMinSplitSide;
    Vec3 half = size;
    axisOf(half, axis) *= 0.5f;
    Vec3 upperCorner = corner;
    axisOf(upperCorner, axis) += axisOf(half, axis);

    for (SceneObject* object : objects) {
        if (!object || !node->overlaps(*object)) continue;
        node->addObject(*object);
        if (!canSplit || node->objectCount() < kSplitCount) continue;
        // A split where every object so far overlaps both halves would only
        // copy this node; judge it on the whole array.
        int lower = 0, upper = 0, inside = 0;
        for (SceneObject* o : objects) {
            if (!o || !node->overlaps(*o)) continue;
            ++inside;
            if (overlapsBox(*o, corner, corner + half)) ++lower;
            if (overlapsBox(*o, upperCorner, upperCorner + half)) ++upper;
        }
        if (lower == inside && upper == inside) {
            canSplit = false;
            continue;
        }
        node->objects_.clear();
        node->splitAxis_ = axis;
        node->children_[0] = buildAt(node.get(), corner, half, objects, depth + 1);
        node->children_[1] = buildAt(node.get(), upperCorner, half, objects, depth + 1);
        break;
    }
    return node;
}

bool CullingNode::overlaps(const SceneObject& object) const { return overlapsBox(object, min_, max_); }

void CullingNode::addObject(SceneObject& object) { objects_.push_back(&object); }

void CullingNode::removeObject(const SceneObject& object) {
    if (!isLeaf()) {
        children_[0]->removeObject(object);
        children_[1]->removeObject(object);
        return;
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), &object), objects_.end());
}

void CullingNode::markVisible(RenderContext& context) {
    if (context.isSphereOutsideFrustum(centre_.x, centre_.y, centre_.z, radius_)) return;
    if (!isLeaf()) {
        children_[0]->markVisible(context);
        children_[1]->markVisible(context);
        return;
    }
    if (context.isSphereInsideFrustum(centre_.x, centre_.y, centre_.z, radius_)) {
        for (SceneObject* object : objects_)
            if (object->mesh()) {
                object->setVisible(true);
                object->setViewDecided(true);
            }
        return;
    }
    for (SceneObject* object : objects_) object->cullToView(context);
}

void CullingNode::markReflected(RenderContext& context, const Matrix& mirror, const Plane& plane) {
    Vec3 c = vec3TransformCoord(centre_, mirror);
    if (planeDotCoord(plane, c) > radius_ || context.isSphereOutsideFrustum(c.x, c.y, c.z, radius_)) return;
    if (!isLeaf()) {
        children_[0]->markReflected(context, mirror, plane);
        children_[1]->markReflected(context, mirror, plane);
        return;
    }
    if (context.isSphereInsideFrustum(c.x, c.y, c.z, radius_)) {
        for (SceneObject* object : objects_)
            if (object->mesh()) {
                object->setReflectionVisible(true);
                object->setReflectionDecided(true);
            }
        return;
    }
    for (SceneObject* object : objects_) object->cullToReflection(context, mirror, plane);
}

int CullingNode::leafCount() const { return isLeaf() ? 1 : children_[0]->leafCount() + children_[1]->leafCount(); }

int CullingNode::depth() const { return isLeaf() ? 0 : 1 + std::max(children_[0]->depth(), children_[1]->depth()); }
