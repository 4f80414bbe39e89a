#include "engine/render/FaceSorter.h"

#include <utility>

#include "engine/render/Mesh.h"
#include "platform/math/Maths.h"
#include "platform/mesh/MeshGeometry.h"

FaceSortSource::FaceSortSource(Mesh& mesh) : FaceSortSource(mesh.getGeometry(), mesh.getMaterialCount()) {}

FaceSortSource::FaceSortSource(MeshGeometry& geometry_, int32_t materialCount_)
    : geometry(&geometry_), materialCount(materialCount_) {
    build();
}

void FaceSortSource::selectFaces() {
    faceCount = static_cast<int32_t>(geometry->getNumFaces());
    selectedFlags.assign(static_cast<size_t>(faceCount), 0);
    selectedAttributes.assign(static_cast<size_t>(faceCount), 0);
    if (materialCount == 1) {
        selectedFlags.assign(static_cast<size_t>(faceCount), 1);
    } else {
        uint32_t* attributes = nullptr;
        if (succeeded(geometry->lockAttributeBuffer(MESH_LOCK_READONLY, &attributes))) {
            for (int32_t f = 0; f < faceCount; ++f) {
                selectedFlags[f] = attributes[f] != 0;
                selectedAttributes[f] = attributes[f];
            }
            geometry->unlockAttributeBuffer();
        }
    }
    selectedCount = 0;
    for (uint8_t flag : selectedFlags) selectedCount += flag;
}

void FaceSortSource::build() {
    selectFaces();
    centroids.clear();
    distances.clear();
    faceNumbers.clear();
    subsetOfSelected.clear();
    subsetSlots.clear();
    indexCopy.clear();
    MeshVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    bool vertexLocked = succeeded(geometry->lockVertexBuffer(MESH_LOCK_READONLY, &vertices));
    bool indexLocked = succeeded(geometry->lockIndexBuffer(MESH_LOCK_READONLY, &indices));
    if (!vertexLocked || !indexLocked) {
        if (vertexLocked) geometry->unlockVertexBuffer();
        if (indexLocked) geometry->unlockIndexBuffer();
        faceCount = 0;
        selectedCount = 0;
        selectedFlags.clear();
        return;
    }
    std::vector<uint32_t> subsetIds;
    for (int32_t f = 0; f < faceCount; ++f) {
        if (!selectedFlags[f]) continue;
        Vec3 sum;
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& v = vertices[indices[3 * f + k]];
            sum.x += v.x;
            sum.y += v.y;
            sum.z += v.z;
        }
        centroids.push_back({sum.x * 0.33333334f, sum.y * 0.33333334f, sum.z * 0.33333334f});
        distances.push_back(0);
        faceNumbers.push_back(static_cast<uint32_t>(f));
        uint32_t id = selectedAttributes[f];
        size_t s = 0;
        while (s < subsetIds.size() && subsetIds[s] != id) ++s;
        if (s == subsetIds.size()) {
            subsetIds.push_back(id);
            subsetSlots.emplace_back();
        }
        subsetSlots[s].push_back(static_cast<uint32_t>(f));
        subsetOfSelected.push_back(static_cast<uint32_t>(s));
    }
    indexCopy.assign(indices, indices + 3 * static_cast<size_t>(faceCount));
    geometry->unlockVertexBuffer();
    geometry->unlockIndexBuffer();
}

FaceSorter::FaceSorter(FaceSortSource& source_) : source(source_) {
    order.resize(static_cast<size_t>(source.selectedCount));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
}

void FaceSorter::setWorldMatrix(const Matrix& world) {
    matrixInverse(inverseWorld, nullptr, world);
}

void FaceSorter::swapEntries(uint32_t i, uint32_t j) { std::swap(order[i], order[j]); }

bool FaceSorter::farther(uint32_t a, uint32_t b) const {
    return source.distances[order[a]] > source.distances[order[b]];
}

void FaceSorter::combPass(float fraction) {
    uint32_t n = static_cast<uint32_t>(order.size());
    uint32_t gap = static_cast<uint32_t>(static_cast<float>(n) * fraction);
    if (gap == 0 || gap >= n) return;
    for (uint32_t i = 0; i + gap < n; ++i)
        if (farther(i + gap, i)) swapEntries(i, i + gap);
}

void FaceSorter::bubbleStep() {
    uint32_t n = static_cast<uint32_t>(order.size());
    if (n < 2) return;
    bool swapped = false;
    for (uint32_t i = 0; i + 1 < n; ++i) {
        if (farther(i + 1, i)) {
            swapEntries(i, i + 1);
            swapped = true;
        }
    }
    if (!swapped) return;
    for (uint32_t j = n - 1; j >= 1; --j)
        if (farther(j, j - 1)) swapEntries(j, j - 1);
}

void FaceSorter::sort(const Vec3& eye) {
    // Nothing to reorder: the index buffer is left alone.
    if (source.faceCount == 0 || order.empty() || order.size() != static_cast<size_t>(source.selectedCount)) return;
    Vec3 e = vec3TransformCoord(eye, inverseWorld);
    for (size_t k = 0; k < order.size(); ++k) {
        const Vec3& c = source.centroids[k];
        source.distances[k] = (c.z - e.z) * (c.z - e.z) + (c.x - e.x) * (c.x - e.x) + (c.y - e.y) * (c.y - e.y);
    }
    size_t n = order.size();
    if (n > 50) combPass(0.75f);
    if (n > 20) combPass(0.25f);
    bubbleStep();
    writeIndices();
}

void FaceSorter::writeIndices() {
    MeshGeometry& geometry = *source.geometry;
    if (geometry.getNumFaces() != static_cast<uint32_t>(source.faceCount)) return;
    uint16_t* indices = nullptr;
    if (failed(geometry.lockIndexBuffer(MESH_LOCK_DISCARD, &indices))) return;
    const std::vector<uint16_t>& copy = source.indexCopy;
    for (int32_t f = 0; f < source.faceCount; ++f) {
        if (source.selectedFlags[f]) continue;
        for (int k = 0; k < 3; ++k) indices[3 * f + k] = copy[3 * f + k];
    }
    std::vector<size_t> next(source.subsetSlots.size(), 0);
    for (uint32_t entry : order) {
        uint32_t subset = source.subsetOfSelected[entry];
        uint32_t slot = source.subsetSlots[subset][next[subset]++];
        uint32_t face = source.faceNumbers[entry];
        for (int k = 0; k < 3; ++k) indices[3 * slot + k] = copy[3 * face + k];
    }
    geometry.unlockIndexBuffer();
}
