#pragma once
// A mesh whose geometry is mirrored in a vertex and an index buffer of a
// graphics device. The CPU arrays stay the master copy: a buffer is copied to
// the device before a draw whenever it changed since the last one.
#include <memory>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/mesh/MeshGeometry.h"

class DeviceMesh : public MeshGeometry {
public:
    // As MeshGeometry::create, with managed buffers on `device` (whose
    // creation failures are returned).
    static Result create(GfxDevice* device, uint32_t faceCount, uint32_t vertexCount,
                         std::unique_ptr<MeshGeometry>& out);
    static Result createFromArrays(GfxDevice* device, const MeshArrays& arrays, std::unique_ptr<MeshGeometry>& out);

    ~DeviceMesh() override;

    // Sets the vertex format and the buffers, then one indexed draw per run
    // of consecutive faces with that attribute. A mesh whose indices reach
    // beyond its vertices draws nothing and answers GFXERR_INVALIDCALL.
    // Blocks of a run whose bounds lie wholly outside the clip volume of the
    // device's current transforms are left out (they could give no pixel);
    // the faces drawn keep their order.
    Result drawSubset(uint32_t id) override;

    GfxDevice* getDevice() const { return device; }

private:
    DeviceMesh(GfxDevice* device, uint32_t faceCount, uint32_t vertexCount);
    Result refresh();

    struct Run {
        uint32_t attribute, firstFace, faceCount;
        uint32_t firstBlock = 0, blockCount = 0;
    };
    // Consecutive faces of one run and the box of the vertices they use.
    struct Block {
        uint32_t firstFace, faceCount;
        float lo[3], hi[3];
    };
    static constexpr uint32_t kBlockFaces = 128;
    void findBlocks();

    GfxDevice* device;
    GfxVertexBuffer* vertexBuffer = nullptr;
    GfxIndexBuffer* indexBuffer = nullptr;
    uint32_t uploadedVertices = 0, uploadedIndices = 0, scannedAttributes = 0;
    bool indicesValid = true;
    std::vector<Run> runs;
    std::vector<Block> blocks;
};
