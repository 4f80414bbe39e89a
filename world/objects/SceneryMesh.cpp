#include "world/objects/SceneryMesh.h"

#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"

std::unique_ptr<Mesh> buildOwnedMesh(RenderContext& context, const std::vector<MeshVertex>& vertices,
                                     const std::vector<uint16_t>& indices, ColorF diffuse,
                                     const std::string& textureName, const std::string& folder, bool normals) {
    if (vertices.empty() || indices.empty() || vertices.size() > kMaxMeshVertices) return nullptr;
    MeshMaterial material;
    material.material.diffuse = diffuse;
    material.material.power = 50;
    Mesh* made = nullptr;
    if (failed(Mesh::createFromArrays(context, vertices.data(), indices.data(), static_cast<int32_t>(vertices.size()),
                                      static_cast<int32_t>(indices.size()), &material, 1, &made)) ||
        !made)
        return nullptr;
    std::unique_ptr<Mesh> mesh(made);
    if (!textureName.empty()) {
        material.textureFileName = textureName;
        mesh->setMaterials(&material, 1, context, folder);
    }
    if (normals) mesh->getGeometry().computeNormals();
    return mesh;
}

void setStageTextureTransform(GfxDevice& device, uint32_t stage, const Matrix& m) {
    device.setTextureStageState(stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT2);
    device.setTransform(static_cast<GfxTransformStateType>(GFXTS_TEXTURE0 + stage), &m);
}

void clearStageTextureTransform(GfxDevice& device, uint32_t stage) {
    device.setTextureStageState(stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_DISABLE);
    Matrix identity = matrixIdentity();
    device.setTransform(static_cast<GfxTransformStateType>(GFXTS_TEXTURE0 + stage), &identity);
}

void setStageAddress(GfxDevice& device, uint32_t stage, GfxTextureAddress mode) {
    device.setTextureStageState(stage, GFXTSS_ADDRESSU, mode);
    device.setTextureStageState(stage, GFXTSS_ADDRESSV, mode);
}

Matrix textureShift(float du, float dv) {
    Matrix m = matrixIdentity();
    m.m[2][0] = du;
    m.m[2][1] = dv;
    return m;
}

float wrapScrollOffset(float offset) { return std::fabs(offset) > 16 ? std::fmod(offset, 16.0f) : offset; }

bool facingMatrix(const Vec3& eye, const Vec3& target, Matrix& out) {
    Vec3 d = target - eye;
    if (!(vec3LengthSq(d) > 0)) return false;
    Vec3 up{0, 1, 0};
    if (d.x * d.x + d.z * d.z <= 1e-12f * vec3LengthSq(d)) up = Vec3{0, 0, 1};
    Matrix inverse;
    if (!matrixInverse(inverse, nullptr, matrixLookAtLH(eye, target, up))) return false;
    inverse.m[3][0] = inverse.m[3][1] = inverse.m[3][2] = 0;
    out = inverse;
    return true;
}
