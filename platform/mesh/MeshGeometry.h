#pragma once
// The geometry of a triangle mesh: vertices, 16-bit indices (three per face)
// and one attribute id per face, held on the CPU. Readers on the CPU (height
// grid, shadows, collision boxes, ray tests) lock the buffers and read these
// arrays directly; a mesh's faces are drawn subset by subset, a subset being
// the faces whose attribute equals its id.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/mesh/MeshTypes.h"
#include "platform/system/ResultCodes.h"

// Lock flags, with the device's numbers.
inline constexpr uint32_t MESH_LOCK_READONLY = 0x10;
inline constexpr uint32_t MESH_LOCK_NOOVERWRITE = 0x1000;
inline constexpr uint32_t MESH_LOCK_DISCARD = 0x2000;

// The nearest face a ray meets: the hit point is v0 + u (v1 - v0) + v (v2 - v0)
// and lies at origin + distance × direction.
struct MeshHit {
    uint32_t face = 0;
    float u = 0, v = 0;
    float distance = 0;
};

// Sets each vertex normal to the normalised sum of the unit normals of the
// faces that use it; a vertex no face uses gets (0, 0, 0). Faces are
// clockwise seen from their front (left-handed). Faces with an index beyond
// the vertices are passed over.
void computeVertexNormals(std::span<MeshVertex> vertices, std::span<const uint16_t> indices);

class MeshGeometry {
public:
    // A mesh of `faceCount` faces and `vertexCount` vertices, all zero.
    // GFXERR_INVALIDCALL for no faces, no vertices, or more vertices than
    // 16-bit indices reach.
    static Result create(uint32_t faceCount, uint32_t vertexCount, std::unique_ptr<MeshGeometry>& out);
    // A mesh holding a copy of the arrays (materials are not part of the
    // geometry). Indices must lie below the vertex count.
    static Result createFromArrays(const MeshArrays& arrays, std::unique_ptr<MeshGeometry>& out);

    virtual ~MeshGeometry() = default;

    uint32_t getNumVertices() const { return static_cast<uint32_t>(vertices.size()); }
    uint32_t getNumFaces() const { return static_cast<uint32_t>(attributes.size()); }
    uint32_t getFormat() const { return kMeshVertexFormat; }

    // Locks hand out the arrays themselves. A lock without MESH_LOCK_READONLY
    // marks the buffer changed when it is unlocked.
    Result lockVertexBuffer(uint32_t flags, MeshVertex** data);
    Result unlockVertexBuffer();
    Result lockIndexBuffer(uint32_t flags, uint16_t** data);
    Result unlockIndexBuffer();
    Result lockAttributeBuffer(uint32_t flags, uint32_t** data);
    Result unlockAttributeBuffer();

    // Read-only views, for code that needs no lock semantics.
    std::span<const MeshVertex> vertexData() const { return vertices; }
    std::span<const uint16_t> indexData() const { return indices; }
    std::span<const uint32_t> attributeData() const { return attributes; }

    // computeVertexNormals over the whole mesh.
    Result computeNormals();

    // Nearest face met by the ray (both sides of a face count; distance >= 0
    // in units of `direction`). Index errors cannot occur: indices are
    // checked wherever they are written from outside data.
    bool intersect(const Vec3& origin, const Vec3& direction, MeshHit* nearest = nullptr, uint32_t* hitCount = nullptr) const;

    // Smallest and largest coordinates over all vertices; both zero for a
    // mesh without vertices.
    void computeBoundingBox(Vec3& min, Vec3& max) const;

    // Draws the faces whose attribute is `id`, in index-buffer order. Only a
    // mesh made on a device draws; this one answers GFXERR_INVALIDCALL.
    virtual Result drawSubset(uint32_t id);

    // Counts of changes since construction, so a mirror of the buffers
    // elsewhere knows what to refresh.
    uint32_t vertexRevision() const { return vertexChanges; }
    uint32_t indexRevision() const { return indexChanges; }
    uint32_t attributeRevision() const { return attributeChanges; }

    // Test hook: every lock fails with GFXERR_INVALIDCALL while set.
    void setLocksFail(bool fail) { locksFail = fail; }

protected:
    MeshGeometry(uint32_t faceCount, uint32_t vertexCount);
    // GFXERR_INVALIDCALL for counts `create` refuses.
    static Result checkCounts(uint32_t faceCount, uint32_t vertexCount);
    // GFXERR_INVALIDCALL for arrays `createFromArrays` refuses.
    static Result checkArrays(const MeshArrays& arrays);
    // Copies arrays that passed checkArrays into a mesh of their size.
    void assignArrays(const MeshArrays& arrays);

private:
    struct LockState {
        int depth = 0;
        bool writes = false;
    };
    Result lock(LockState& state, uint32_t flags);
    Result unlock(LockState& state, uint32_t& changes);

    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;
    LockState vertexLock, indexLock, attributeLock;
    uint32_t vertexChanges = 0, indexChanges = 0, attributeChanges = 0;
    bool locksFail = false;
};
