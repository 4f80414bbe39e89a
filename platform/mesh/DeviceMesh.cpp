#include "platform/mesh/DeviceMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/math/Maths.h"

namespace {

template <typename Buffer, typename T>
Result upload(Buffer* buffer, const T* data, size_t count) {
    uint8_t* bytes = nullptr;
    Result r = buffer->lock(0, 0, &bytes, GFXLOCK_DISCARD);
    if (failed(r)) return r;
    std::memcpy(bytes, data, count * sizeof(T));
    return buffer->unlock();
}

// Whether the box lies wholly outside one plane of the clip volume of
// `clip` (model to clip space, row vectors; depth 0..w into the viewport's
// minZ..maxZ as the device maps it). A margin keeps clear of rounding.
bool outsideClipVolume(const Matrix& clip, const float lo[3], const float hi[3], float minZ, float maxZ) {
    bool allLeft = true, allRight = true, allBelow = true, allAbove = true, allNear = true, allFar = true;
    for (int i = 0; i < 8; ++i) {
        const float p[3] = {(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]};
        float c[4];
        for (int k = 0; k < 4; ++k) c[k] = p[0] * clip.m[0][k] + p[1] * clip.m[1][k] + p[2] * clip.m[2][k] + clip.m[3][k];
        const float w = c[3];
        const float zv = minZ * w + c[2] * (maxZ - minZ);
        const float margin = 1e-3f * (std::fabs(w) + std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2])) + 1e-6f;
        allLeft = allLeft && c[0] < -w - margin;
        allRight = allRight && c[0] > w + margin;
        allBelow = allBelow && c[1] < -w - margin;
        allAbove = allAbove && c[1] > w + margin;
        allNear = allNear && zv < -margin;
        allFar = allFar && zv > w + margin;
        if (!(allLeft || allRight || allBelow || allAbove || allNear || allFar)) return false;
    }
    return true;
}

}  // namespace

void DeviceMesh::findBlocks() {
    blocks.clear();
    auto indices = indexData();
    auto vertices = vertexData();
    for (Run& run : runs) {
        run.firstBlock = static_cast<uint32_t>(blocks.size());
        for (uint32_t f = run.firstFace; f < run.firstFace + run.faceCount; f += kBlockFaces) {
            Block b{f, std::min(kBlockFaces, run.firstFace + run.faceCount - f), {}, {}};
            for (int k = 0; k < 3; ++k) {
                b.lo[k] = std::numeric_limits<float>::infinity();
                b.hi[k] = -std::numeric_limits<float>::infinity();
            }
            for (size_t i = size_t(b.firstFace) * 3; i < size_t(b.firstFace + b.faceCount) * 3; ++i) {
                const MeshVertex& v = vertices[indices[i]];
                const float p[3] = {v.x, v.y, v.z};
                for (int k = 0; k < 3; ++k) {
                    b.lo[k] = std::min(b.lo[k], p[k]);
                    b.hi[k] = std::max(b.hi[k], p[k]);
                }
            }
            blocks.push_back(b);
        }
        run.blockCount = static_cast<uint32_t>(blocks.size()) - run.firstBlock;
    }
}

DeviceMesh::DeviceMesh(GfxDevice* device_, uint32_t faceCount, uint32_t vertexCount)
    : MeshGeometry(faceCount, vertexCount), device(device_) {
    device->addRef();
}

DeviceMesh::~DeviceMesh() {
    if (vertexBuffer) vertexBuffer->release();
    if (indexBuffer) indexBuffer->release();
    device->release();
}

Result DeviceMesh::create(GfxDevice* device, uint32_t faceCount, uint32_t vertexCount,
                          std::unique_ptr<MeshGeometry>& out) {
    if (!device) return GFXERR_INVALIDCALL;
    Result r = checkCounts(faceCount, vertexCount);
    if (failed(r)) return r;
    std::unique_ptr<DeviceMesh> mesh(new DeviceMesh(device, faceCount, vertexCount));
    r = device->createVertexBuffer(vertexCount * uint32_t{sizeof(MeshVertex)}, GFXUSAGE_WRITEONLY, kMeshVertexFormat,
                                   GFXPOOL_MANAGED, &mesh->vertexBuffer);
    if (failed(r)) return r;
    r = device->createIndexBuffer(faceCount * 6, GFXUSAGE_WRITEONLY, GFXFMT_INDEX16, GFXPOOL_MANAGED,
                                  &mesh->indexBuffer);
    if (failed(r)) return r;
    // Everything is copied at the first draw.
    mesh->uploadedVertices = mesh->uploadedIndices = mesh->scannedAttributes = std::numeric_limits<uint32_t>::max();
    out = std::move(mesh);
    return RC_OK;
}

Result DeviceMesh::createFromArrays(GfxDevice* device, const MeshArrays& arrays, std::unique_ptr<MeshGeometry>& out) {
    Result r = checkArrays(arrays);
    if (failed(r)) return r;
    std::unique_ptr<MeshGeometry> made;
    r = create(device, arrays.faceCount(), static_cast<uint32_t>(arrays.vertices.size()), made);
    if (failed(r)) return r;
    static_cast<DeviceMesh*>(made.get())->assignArrays(arrays);
    out = std::move(made);
    return RC_OK;
}

Result DeviceMesh::refresh() {
    const bool changed = uploadedVertices != vertexRevision() || uploadedIndices != indexRevision() ||
                         scannedAttributes != attributeRevision();
    if (uploadedVertices != vertexRevision()) {
        Result r = upload(vertexBuffer, vertexData().data(), vertexData().size());
        if (failed(r)) return r;
        uploadedVertices = vertexRevision();
    }
    if (uploadedIndices != indexRevision()) {
        auto indices = indexData();
        indicesValid = true;
        for (uint16_t index : indices) {
            if (index >= getNumVertices()) {
                indicesValid = false;
                break;
            }
        }
        Result r = upload(indexBuffer, indices.data(), indices.size());
        if (failed(r)) return r;
        uploadedIndices = indexRevision();
    }
    if (scannedAttributes != attributeRevision()) {
        runs.clear();
        auto attributes = attributeData();
        for (uint32_t f = 0; f < attributes.size(); ++f) {
            if (!runs.empty() && runs.back().attribute == attributes[f])
                ++runs.back().faceCount;
            else
                runs.push_back({attributes[f], f, 1});
        }
        scannedAttributes = attributeRevision();
    }
    if (changed && indicesValid) findBlocks();
    return RC_OK;
}

Result DeviceMesh::drawSubset(uint32_t id) {
    Result r = refresh();
    if (failed(r)) return r;
    if (!indicesValid) return GFXERR_INVALIDCALL;
    device->setVertexShader(kMeshVertexFormat);
    device->setStreamSource(0, vertexBuffer, sizeof(MeshVertex));
    device->setIndices(indexBuffer, 0);
    Matrix world, view, projection;
    GfxViewport viewport;
    device->getTransform(GFXTS_WORLD, &world);
    device->getTransform(GFXTS_VIEW, &view);
    device->getTransform(GFXTS_PROJECTION, &projection);
    device->getViewport(&viewport);
    const Matrix clip = matrixMultiply(matrixMultiply(world, view), projection);
    for (const Run& run : runs) {
        if (run.attribute != id) continue;
        // Spans of blocks that may show, each one draw.
        uint32_t spanFace = 0, spanFaces = 0;
        for (uint32_t i = run.firstBlock; i < run.firstBlock + run.blockCount; ++i) {
            const Block& b = blocks[i];
            if (!outsideClipVolume(clip, b.lo, b.hi, viewport.minZ, viewport.maxZ)) {
                if (spanFaces == 0) spanFace = b.firstFace;
                spanFaces += b.faceCount;
                continue;
            }
            if (spanFaces) {
                r = device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, getNumVertices(), spanFace * 3, spanFaces);
                if (failed(r)) return r;
            }
            spanFaces = 0;
        }
        if (spanFaces) {
            r = device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, getNumVertices(), spanFace * 3, spanFaces);
            if (failed(r)) return r;
        }
    }
    return RC_OK;
}
