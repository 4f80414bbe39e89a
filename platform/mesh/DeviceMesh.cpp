#include "platform/mesh/DeviceMesh.h"

#include <cstring>
#include <limits>

namespace {

template <typename Buffer, typename T>
Result upload(Buffer* buffer, const T* data, size_t count) {
    uint8_t* bytes = nullptr;
    Result r = buffer->lock(0, 0, &bytes, GFXLOCK_DISCARD);
    if (failed(r)) return r;
    std::memcpy(bytes, data, count * sizeof(T));
    return buffer->unlock();
}

}  // namespace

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
    return RC_OK;
}

Result DeviceMesh::drawSubset(uint32_t id) {
    Result r = refresh();
    if (failed(r)) return r;
    if (!indicesValid) return GFXERR_INVALIDCALL;
    device->setVertexShader(kMeshVertexFormat);
    device->setStreamSource(0, vertexBuffer, sizeof(MeshVertex));
    device->setIndices(indexBuffer, 0);
    for (const Run& run : runs) {
        if (run.attribute != id) continue;
        r = device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, getNumVertices(), run.firstFace * 3, run.faceCount);
        if (failed(r)) return r;
    }
    return RC_OK;
}
