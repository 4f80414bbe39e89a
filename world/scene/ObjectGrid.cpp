#include "world/scene/ObjectGrid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "world/collision/CollisionBody.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneObject.h"

namespace {

constexpr float kMinGridSize = 1e-3f;
// Cell coordinates beyond this are far off any grid; clamping first keeps the
// conversion to int defined.
constexpr float kCellLimit = 1.0e9f;

std::atomic<uint64_t> gridsMade{0};

// Truncated toward zero; `offGrid` for a value that is not finite.
int toCell(float value, int offGrid) {
    if (!std::isfinite(value)) return offGrid;
    return static_cast<int>(std::clamp(value, -kCellLimit, kCellLimit));
}

}  // namespace

// ---------------------------------------------------------------- lists

void ObjectListNode::link(ObjectListNode* node) {
    node->previous = this;
    node->next = next;
    if (next) next->previous = node;
    next = node;
}

void ObjectListNode::unlink() {
    if (previous) previous->next = next;
    if (next) next->previous = previous;
    previous = next = nullptr;
}

ObjectListNode* ObjectListNode::removePayload(ObjectListNode* head, SceneObject* object, ObjectNodePool& pool) {
    for (ObjectListNode* node = head; node; node = node->next) {
        if (node->object != object) continue;
        ObjectListNode* newHead = head;
        if (node == head) {
            newHead = head->next;
            if (newHead) newHead->previous = nullptr;
        } else {
            node->unlink();
        }
        pool.give(node);
        return newHead;
    }
    return head;
}

ObjectListNode* ObjectNodePool::take(SceneObject* object) {
    if (!free_) {
        const size_t grow = std::max<size_t>(capacity_, 64);
        auto block = std::make_unique<ObjectListNode[]>(grow);
        for (size_t i = 0; i < grow; ++i) {
            block[i].next = free_;
            free_ = &block[i];
        }
        blocks_.push_back(std::move(block));
        capacity_ += grow;
    }
    ObjectListNode* node = free_;
    free_ = node->next;
    node->previous = node->next = nullptr;
    node->object = object;
    return node;
}

void ObjectNodePool::give(ObjectListNode* node) {
    node->previous = nullptr;
    node->object = nullptr;
    node->next = free_;
    free_ = node;
}

void GridCell::push(SceneObject* object, ObjectNodePool& pool) {
    ObjectListNode* node = pool.take(object);
    node->next = head_;
    if (head_) head_->previous = node;
    head_ = node;
}

void GridCell::remove(SceneObject* object, ObjectNodePool& pool) {
    head_ = ObjectListNode::removePayload(head_, object, pool);
}

void GridCell::clear(ObjectNodePool& pool) {
    while (head_) {
        ObjectListNode* next = head_->next;
        pool.give(head_);
        head_ = next;
    }
}

// ---------------------------------------------------------------- grid

ObjectGrid::ObjectGrid(int columns, int rows, float minX, float minZ, float width, float depth)
    : columns_(std::clamp(columns, 1, kMaxCells)),
      rows_(std::clamp(rows, 1, kMaxCells)),
      minX_(std::isfinite(minX) ? minX : 0),
      minZ_(std::isfinite(minZ) ? minZ : 0),
      width_(std::isfinite(width) ? std::max(width, kMinGridSize) : kMinGridSize),
      depth_(std::isfinite(depth) ? std::max(depth, kMinGridSize) : kMinGridSize),
      cellWidth_(width_ / static_cast<float>(columns_)),
      cellDepth_(depth_ / static_cast<float>(rows_)),
      cells_(std::make_unique<GridCell[]>(static_cast<size_t>(columns_) * static_cast<size_t>(rows_))),
      identity_(++gridsMade) {}

void ObjectGrid::cellRange(int& firstColumn, int& lastColumn, int& firstRow, int& lastRow, float x, float z,
                           float radius) const {
    firstColumn = toCell((x - radius - minX_) / cellWidth_, columns_);
    lastColumn = toCell((x + radius - minX_) / cellWidth_, -1);
    firstRow = toCell((z - radius - minZ_) / cellDepth_, rows_);
    lastRow = toCell((z + radius - minZ_) / cellDepth_, -1);
}

bool ObjectGrid::missesGrid(int firstColumn, int lastColumn, int firstRow, int lastRow) const {
    return lastColumn < 0 || firstColumn >= columns_ || lastRow < 0 || firstRow >= rows_;
}

void ObjectGrid::insert(SceneObject& object) {
    ++changes_;
    int c0, c1, r0, r1;
    cellRange(c0, c1, r0, r1, object.centre().x, object.centre().z, object.radius());
    if (missesGrid(c0, c1, r0, r1)) return;
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, columns_ - 1);
    r1 = std::min(r1, rows_ - 1);
    object.gridRange[0] = c0;
    object.gridRange[1] = c1;
    object.gridRange[2] = r0;
    object.gridRange[3] = r1;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) cells_[static_cast<size_t>(r * columns_ + c)].push(&object, pool_);
}

bool ObjectGrid::filedInRange(const SceneObject& object) const {
    int c0, c1, r0, r1;
    cellRange(c0, c1, r0, r1, object.centre().x, object.centre().z, object.radius());
    if (missesGrid(c0, c1, r0, r1)) return false;
    const int* range = object.gridRange;
    return range[0] == std::max(c0, 0) && range[1] == std::min(c1, columns_ - 1) && range[2] == std::max(r0, 0) &&
           range[3] == std::min(r1, rows_ - 1);
}

void ObjectGrid::remove(SceneObject& object) {
    ++changes_;
    const int* range = object.gridRange;
    for (int r = range[2]; r <= range[3]; ++r) {
        if (r < 0 || r >= rows_) continue;
        for (int c = range[0]; c <= range[1]; ++c)
            if (c >= 0 && c < columns_) cells_[static_cast<size_t>(r * columns_ + c)].remove(&object, pool_);
    }
}

int ObjectGrid::cellIndexAt(float x, float z) const {
    if (!(minX_ < x && x < minX_ + width_ && minZ_ < z && z < minZ_ + depth_)) return -1;
    int c = std::min(static_cast<int>((x - minX_) / cellWidth_), columns_ - 1);
    int r = std::min(static_cast<int>((z - minZ_) / cellDepth_), rows_ - 1);
    return r * columns_ + c;
}

ObjectListNode* ObjectGrid::cellObjects(int column, int row) const {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return nullptr;
    return cells_[static_cast<size_t>(row * columns_ + column)].first();
}

void ObjectGrid::collideNeighbours(Scene& scene, SceneObject& object, int& firstColumn, int& firstRow,
                                   int& lastColumn, int& lastRow) {
    int c0, c1, r0, r1;
    cellRange(c0, c1, r0, r1, object.centre().x, object.centre().z, object.radius());
    if (missesGrid(c0, c1, r0, r1)) return;
    firstColumn = c0;
    lastColumn = c1;
    firstRow = r0;
    lastRow = r1;
    // Candidates are gathered first: a pair test may take objects out of
    // these cells.
    std::vector<SceneObject*> candidates = std::move(scratch_);
    candidates.clear();
    const uint32_t generation = scene.markGeneration();
    for (int r = std::max(r0, 0); r <= std::min(r1, rows_ - 1); ++r)
        for (int c = std::max(c0, 0); c <= std::min(c1, columns_ - 1); ++c)
            for (ObjectListNode* n = cells_[static_cast<size_t>(r * columns_ + c)].first(); n; n = n->next) {
                SceneObject* other = n->object;
                if (other->processedMark(generation) || other->pairMark(generation)) continue;
                other->setPairMark(generation);
                candidates.push_back(other);
            }
    for (SceneObject* other : candidates)
        if (other->objectIndex() >= 0 || other->scene() == nullptr) scene.collidePair(object, *other);
    object.setProcessedMark(generation);
    scratch_ = std::move(candidates);
}

void ObjectGrid::clearMarks(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    if (missesGrid(firstColumn, lastColumn, firstRow, lastRow)) return;
    for (int r = std::max(firstRow, 0); r <= std::min(lastRow, rows_ - 1); ++r)
        for (int c = std::max(firstColumn, 0); c <= std::min(lastColumn, columns_ - 1); ++c)
            for (ObjectListNode* n = cells_[static_cast<size_t>(r * columns_ + c)].first(); n; n = n->next)
                n->object->clearPairMark();
}

bool ObjectGrid::sphereTouchesObject(const Vec3& point, float radius) const {
    int c0, c1, r0, r1;
    cellRange(c0, c1, r0, r1, point.x, point.z, 0);
    if (missesGrid(c0, c1, r0, r1) || c0 < 0 || r0 < 0) return false;
    for (ObjectListNode* n = cells_[static_cast<size_t>(r0 * columns_ + c0)].first(); n; n = n->next) {
        SceneObject& o = *n->object;
        if (o.type() == ObjectType::BODY || o.type() == ObjectType::CHKPNT || !o.collisionBody()) continue;
        Vec3 d{point.x - o.centre().x, point.y - o.centre().y, point.z - o.centre().z};
        if (d.x * d.x + d.y * d.y + d.z * d.z >= o.radiusSquared()) continue;
        if (o.collisionBody()->overlapsSphere(point, radius)) return true;
    }
    return false;
}
