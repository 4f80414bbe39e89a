// The culling tree's build rules and its filing of objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/math/Maths.h"
#include "world/scene/CullingNode.h"
#include "world/scene/SceneObject.h"

namespace {

// Objects without meshes: a sphere of the radius at the point.
struct Objects {
    std::vector<std::unique_ptr<SceneObject>> owned;
    std::vector<SceneObject*> list;
    SceneObject* add(Vec3 centre, float radius) {
        owned.push_back(std::make_unique<SceneObject>());
        owned.back()->setCentre(centre);
        owned.back()->setRadius(radius);
        list.push_back(owned.back().get());
        return list.back();
    }
};

void collectLeaves(const CullingNode& node, std::vector<const CullingNode*>& out) {
    if (node.isLeaf()) {
        out.push_back(&node);
        return;
    }
    collectLeaves(*node.child(0), out);
    collectLeaves(*node.child(1), out);
}

int leavesHolding(const CullingNode& root, const SceneObject* object) {
    std::vector<const CullingNode*> leaves;
    collectLeaves(root, leaves);
    int n = 0;
    for (const CullingNode* leaf : leaves)
        for (const SceneObject* o : leaf->objects()) n += o == object;
    return n;
}

}  // namespace

TEST(CullingNode, NineteenObjectsStayInOneLeaf) {
    Objects objects;
    for (int i = 0; i < 19; ++i) objects.add(Vec3{static_cast<float>(i * 50), 0, 0}, 1);
    auto root = CullingNode::build(nullptr, Vec3{-1000, -100, -1000}, Vec3{2000, 200, 2000}, objects.list);
    EXPECT_TRUE(root->isLeaf());
    EXPECT_EQ(root->objectCount(), 19);
    EXPECT_EQ(root->centre().x, 0);
    // Half the diagonal.
    EXPECT_NEAR(root->radius(), std::sqrt(1000.0f * 1000 + 1000 * 1000 + 100 * 100), 0.01);
    objects.add(Vec3{990, 0, 0}, 1);
    root = CullingNode::build(nullptr, Vec3{-1000, -100, -1000}, Vec3{2000, 200, 2000}, objects.list);
    EXPECT_FALSE(root->isLeaf());
    EXPECT_EQ(root->objectCount(), 0);
}

TEST(CullingNode, ALongRowSplitsAlongItsLongestSideFirst) {
    Objects objects;
    for (int i = 0; i < 40; ++i) objects.add(Vec3{static_cast<float>(i * 25 + 5), 10, 10}, 1);
    auto root = CullingNode::build(nullptr, Vec3{0, 0, 0}, Vec3{1000, 50, 40}, objects.list);
    ASSERT_FALSE(root->isLeaf());
    EXPECT_EQ(root->splitAxis(), 0);
    EXPECT_EQ(root->child(0)->boxMax().x, 500);
    EXPECT_EQ(root->child(1)->boxMin().x, 500);
    EXPECT_EQ(root->child(0)->parent(), root.get());
    std::vector<const CullingNode*> leaves;
    collectLeaves(*root, leaves);
    for (const CullingNode* leaf : leaves) EXPECT_LT(leaf->objectCount(), 20);
}

TEST(CullingNode, AStraddlerIsFiledInBothHalves) {
    Objects objects;
    for (int i = 0; i < 25; ++i) objects.add(Vec3{static_cast<float>(i * 10 + 5), 5, 5}, 1);
    SceneObject* straddler = objects.add(Vec3{100, 5, 5}, 3);
    auto root = CullingNode::build(nullptr, Vec3{0, 0, 0}, Vec3{200, 20, 20}, objects.list);
    ASSERT_FALSE(root->isLeaf());
    EXPECT_EQ(leavesHolding(*root, straddler), 2);
    root->removeObject(*straddler);
    EXPECT_EQ(leavesHolding(*root, straddler), 0);
}

TEST(CullingNode, ObjectsAsWideAsTheBoxStayInOneLeaf) {
    Objects objects;
    for (int i = 0; i < 25; ++i) objects.add(Vec3{0, 0, 0}, 2000);
    auto root = CullingNode::build(nullptr, Vec3{-1000, -100, -1000}, Vec3{2000, 200, 2000}, objects.list);
    EXPECT_TRUE(root->isLeaf());
    EXPECT_EQ(root->objectCount(), 25);
}

TEST(CullingNode, ACrowdAtOnePointEndsInSmallLeavesWithinTheDepthLimit) {
    Objects objects;
    for (int i = 0; i < 25; ++i) objects.add(Vec3{100.5f, 3, 200.5f}, 0.1f);
    auto root = CullingNode::build(nullptr, Vec3{-240, -30, -240}, Vec3{480, 60, 480}, objects.list);
    EXPECT_EQ(root->depth(), 9);
    std::vector<const CullingNode*> leaves;
    collectLeaves(*root, leaves);
    int holding = 0;
    for (const CullingNode* leaf : leaves) {
        if (leaf->objectCount() == 0) continue;
        ++holding;
        Vec3 size = leaf->boxMax() - leaf->boxMin();
        EXPECT_LE(std::max({size.x, size.y, size.z}), 30);
        EXPECT_EQ(leaf->objectCount(), 25);
    }
    EXPECT_EQ(holding, 1);
    // A box far too large to halve down to 30 stops at the depth limit.
    auto huge = CullingNode::build(nullptr, Vec3{-1e30f, -1e30f, -1e30f}, Vec3{2e30f, 2e30f, 2e30f}, objects.list);
    EXPECT_EQ(huge->depth(), CullingNode::kMaxDepth);
}

TEST(CullingNode, OverlapIsStrictOnEveryAxis) {
    Objects objects;
    SceneObject* touching = objects.add(Vec3{-1, 5, 5}, 1);  // upper x bound on the box's minimum
    SceneObject* inside = objects.add(Vec3{-0.5f, 5, 5}, 1);
    auto root = CullingNode::build(nullptr, Vec3{0, 0, 0}, Vec3{10, 10, 10}, objects.list);
    EXPECT_FALSE(root->overlaps(*touching));
    EXPECT_TRUE(root->overlaps(*inside));
    EXPECT_EQ(root->objectCount(), 1);
}
