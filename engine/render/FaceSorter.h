#pragma once
// Back-to-front drawing of see-through faces. A FaceSortSource is made once
// per mesh: which faces take part and their centroids in mesh space. A
// FaceSorter is made per placed object: its current farthest-first order of
// those faces, refined a little each frame (two comb passes at most and one
// bubble step) rather than sorted anew, because the view changes slowly.
// `sort` rewrites the mesh's index buffer, so each object sorts right before
// it draws.
//
// Faces are reordered only among the slots of their own subset: a face is
// always drawn with its own material, however many materials the mesh has.
#include <cstdint>
#include <vector>

#include "platform/math/MathTypes.h"

class Mesh;
class MeshGeometry;

class FaceSortSource {
public:
    explicit FaceSortSource(Mesh& mesh);
    // Over a mesh's geometry with the given number of materials.
    FaceSortSource(MeshGeometry& geometry, int32_t materialCount);
    virtual ~FaceSortSource() = default;

    // One material: every face takes part. More: every face outside subset 0
    // (none when the attributes cannot be read).
    void selectFaces();
    // selectFaces, then the centroids, face numbers and the index copy; when
    // the buffers cannot be read the source holds no faces and sorts nothing.
    void build();

    int32_t getFaceCount() const { return faceCount; }
    int32_t getSelectedCount() const { return selectedCount; }

private:
    friend class FaceSorter;

    std::vector<Vec3> centroids;
    std::vector<float> distances;
    std::vector<uint8_t> selectedFlags;
    int32_t faceCount = 0;
    int32_t selectedCount = 0;
    std::vector<uint16_t> indexCopy;
    std::vector<uint32_t> faceNumbers;
    // Per selected face the place of its subset in subsetSlots; per subset the
    // face numbers of its selected faces in storage order (the slots they fill).
    std::vector<uint32_t> subsetOfSelected;
    std::vector<std::vector<uint32_t>> subsetSlots;
    std::vector<uint32_t> selectedAttributes;
    MeshGeometry* geometry = nullptr;
    int32_t materialCount = 0;
};

class FaceSorter {
public:
    explicit FaceSorter(FaceSortSource& source);
    virtual ~FaceSorter() = default;

    // The eye given to `sort` is taken into mesh space by this matrix's
    // inverse (a matrix without one leaves the previous inverse in place).
    void setWorldMatrix(const Matrix& world);
    // Distances from the eye (world space), the passes, then the index buffer.
    void sort(const Vec3& eye);
    void swapEntries(uint32_t i, uint32_t j);

private:
    void combPass(float fraction);
    void bubbleStep();
    void writeIndices();
    bool farther(uint32_t a, uint32_t b) const;

    FaceSortSource& source;
    std::vector<uint32_t> order;
    Matrix inverseWorld;
};
