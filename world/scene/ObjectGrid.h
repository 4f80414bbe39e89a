#pragma once
// Scene objects filed into the cells of a grid over the x/z plane by their
// bounding circle: the broad phase of the pair collisions. A scene keeps one
// for static and one for dynamic objects. Cells hold doubly linked lists of
// nodes that refer to objects without owning them; the nodes come from the
// grid's pool, so refiling moving objects step after step allocates nothing
// once the pool has grown to the most nodes ever filed at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/MathTypes.h"

class ObjectNodePool;
class Scene;
class SceneObject;

struct ObjectListNode {
    ObjectListNode* previous = nullptr;
    ObjectListNode* next = nullptr;
    SceneObject* object = nullptr;

    // Puts `node` after this one.
    void link(ObjectListNode* node);
    // Joins the neighbours of this node to each other.
    void unlink();
    // Removes the first node of the list from `head` holding `object` and
    // gives it back to the pool; answers the list's head afterwards.
    static ObjectListNode* removePayload(ObjectListNode* head, SceneObject* object, ObjectNodePool& pool);
};

// Owns list nodes in blocks and keeps the unused ones on a free list. It grows
// only when every node is in use, by as many nodes as it holds (at least 64).
class ObjectNodePool {
public:
    ObjectNodePool() = default;
    ObjectNodePool(const ObjectNodePool&) = delete;
    ObjectNodePool& operator=(const ObjectNodePool&) = delete;

    // An unlinked node holding `object`.
    ObjectListNode* take(SceneObject* object);
    void give(ObjectListNode* node);
    // Nodes owned, in use or free.
    size_t capacity() const { return capacity_; }

private:
    std::vector<std::unique_ptr<ObjectListNode[]>> blocks_;
    ObjectListNode* free_ = nullptr;
    size_t capacity_ = 0;
};

// A cell's list; its nodes belong to the pool it is given.
class GridCell {
public:
    GridCell() = default;
    GridCell(const GridCell&) = delete;
    GridCell& operator=(const GridCell&) = delete;

    // At the front.
    void push(SceneObject* object, ObjectNodePool& pool);
    // The first node holding the object; nothing when it is not there.
    void remove(SceneObject* object, ObjectNodePool& pool);
    // Gives the whole list back (iteratively: long lists cannot overflow the stack).
    void clear(ObjectNodePool& pool);
    ObjectListNode* first() const { return head_; }

private:
    ObjectListNode* head_ = nullptr;
};

class ObjectGrid {
public:
    static constexpr int kMaxCells = 1024;

    // Columns and rows are clamped to 1..kMaxCells and sizes below 1e-3 raised
    // to it, so every cell has a positive size.
    ObjectGrid(int columns, int rows, float minX, float minZ, float width, float depth);

    // Files the object into every cell its bounding circle covers (clamped to
    // the grid) and stores that range in it; a circle wholly off the grid
    // files nothing and leaves the stored range as it was.
    void insert(SceneObject& object);
    // Out of every cell of its stored range.
    void remove(SceneObject& object);
    // True when insert would file the object into exactly its stored range.
    bool filedInRange(const SceneObject& object) const;
    // Which grid this is (unique in the process) and how many inserts and
    // removes it has had: while both stay the same its lists are unchanged.
    uint64_t identity() const { return identity_; }
    uint64_t changes() const { return changes_; }
    // Cells of the circle, truncated toward zero and not clamped. A range
    // that is not finite comes out as one that misses the grid.
    void cellRange(int& firstColumn, int& lastColumn, int& firstRow, int& lastRow, float x, float z,
                   float radius) const;
    // row x columns + column; -1 unless strictly inside the grid.
    int cellIndexAt(float x, float z) const;
    // The first node of a cell; none outside the grid.
    ObjectListNode* cellObjects(int column, int row) const;

    // Hands every unmarked object of the object's cells, with it, to
    // scene.collidePair and marks it; then marks the object processed. The
    // range is written out unless it misses the grid. Objects taken out of
    // the scene by an earlier pair of the same call are passed over.
    void collideNeighbours(Scene& scene, SceneObject& object, int& firstColumn, int& firstRow, int& lastColumn,
                           int& lastRow);
    // Clears the pair marks in a range (nothing when it misses the grid).
    void clearMarks(int firstColumn, int firstRow, int lastColumn, int lastRow);
    // True when an object of the point's cell (not BODY or CHKPNT, with a
    // collision body, its sphere strictly holding the point) overlaps the
    // sphere.
    bool sphereTouchesObject(const Vec3& point, float radius) const;

    // List nodes the grid owns: stops growing once the most objects filed at
    // once have been filed.
    size_t nodeCapacity() const { return pool_.capacity(); }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float minX() const { return minX_; }
    float minZ() const { return minZ_; }
    float width() const { return width_; }
    float depth() const { return depth_; }

private:
    bool missesGrid(int firstColumn, int lastColumn, int firstRow, int lastRow) const;

    int columns_, rows_;
    float minX_, minZ_, width_, depth_;
    float cellWidth_, cellDepth_;
    ObjectNodePool pool_;
    std::unique_ptr<GridCell[]> cells_;
    std::vector<SceneObject*> scratch_;
    uint64_t identity_;
    uint64_t changes_ = 0;
};
