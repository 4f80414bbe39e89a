#pragma once
// The game's triangle mesh: geometry of MeshVertex records with 16-bit
// indices, one material record per subset, one texture per material taken
// from the render context's texture cache, and the bounding box, centre and
// radius. Meshes come from .x files (text form), from the game's .kwx files,
// or from arrays built by the scene code. The render context draws a mesh
// subset by subset.
//
// A mesh holds textures of its render context's cache: delete it before the
// context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"
#include "platform/mesh/MeshGeometry.h"
#include "platform/mesh/MeshTypes.h"
#include "platform/system/ResultCodes.h"

class GfxTexture;
class RenderContext;

class Mesh {
public:
    // loadKwx when the text after the last '.' is "kwx" in any letter case,
    // else loadX. Names are data names: relative to the current folder,
    // resolved for backslashes and letter case, and never outside it. The
    // new mesh is handed out only on success; the caller deletes it. With a
    // `folder`, the name and the textures it names resolve inside that
    // folder instead.
    static Result load(RenderContext& context, const std::string& fileName, Mesh** out,
                       const std::string& folder = ".");
    static Result loadX(RenderContext& context, const std::string& fileName, Mesh** out,
                        const std::string& folder = ".");
    static Result loadKwx(RenderContext& context, const std::string& fileName, Mesh** out,
                          const std::string& folder = ".");
    // A mesh of `indexCount` / 3 faces with all attribute ids 0. A material
    // count below 1 gives RC_FAIL and no mesh.
    static Result createFromArrays(RenderContext& context, const MeshVertex* vertices, const uint16_t* indices,
                                   int32_t vertexCount, int32_t indexCount, const MeshMaterial* materials,
                                   int32_t materialCount, Mesh** out);

    // saveKwx for the extension kwx as in load, else saveX.
    Result save(const std::string& fileName);
    Result saveX(const std::string& fileName);
    Result saveKwx(const std::string& fileName);

    // Takes the geometry over; no materials yet; bounds computed.
    Mesh(RenderContext& context, std::unique_ptr<MeshGeometry> geometry);
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    MeshGeometry& getGeometry() { return *geometry; }
    const MeshGeometry& getGeometry() const { return *geometry; }
    int32_t getVertexCount() const { return vertexCount; }
    int32_t getFaceCount() const { return faceCount; }
    int32_t getMaterialCount() const { return materialCount; }
    const MeshMaterial* getMaterials() const { return materials.data(); }
    GfxTexture* const* getTextures() const { return textures.data(); }
    float getBoundingRadius() const { return boundingRadius; }
    const Vec3& getCentre() const { return centre; }
    const Vec3& getBoxMin() const { return boxMin; }
    const Vec3& getBoxMax() const { return boxMax; }

    // Copies the records; each copy's ambient colour becomes its diffuse
    // colour and its emissive colour black. One texture per record from the
    // context's cache (none for no name, a name that would leave the data
    // folder, or a texture that cannot be loaded). Texture names resolve
    // inside `folder`.
    void setMaterials(const MeshMaterial* records, int32_t count, RenderContext& context,
                      const std::string& folder = ".");
    void computeBounds();
    void computeBoundingBox();
    void computeBoundingRadius();
    // The index buffer as it is now, three indices per face.
    Result copyIndexBuffer(std::vector<uint16_t>& out);
    Result drawSubset(int32_t subset);
    // Meshes have no levels of detail.
    int chooseLod(float) const { return 0; }

private:
    static Result fromArrays(RenderContext& context, const MeshArrays& arrays, Mesh** out,
                             const std::string& folder = ".");
    void releaseTextures();
    // The mesh as plain arrays, for the writers.
    Result toArrays(MeshArrays& out);

    Vec3 boxMin;
    Vec3 boxMax;
    RenderContext& context;
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    std::unique_ptr<MeshGeometry> geometry;
    float boundingRadius = 0;
    Vec3 centre;
    int32_t materialCount = 0;
    std::vector<GfxTexture*> textures;
    std::vector<MeshMaterial> materials;
};
