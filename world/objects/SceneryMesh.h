#pragma once
// Helpers shared by the sky, water and scenery classes: meshes they build and
// own themselves (not through the scene's cache), their textures taken from
// the landscape folder, and the texture-stage settings their draws repeat.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/math/MathTypes.h"
#include "platform/mesh/MeshTypes.h"

class Mesh;
class RenderContext;
class Scene;

// A mesh of the arrays with one material of `diffuse` colour, power 50 and
// the texture `textureName` from `folder` (none for an empty name). Normals
// are recomputed when `normals` is set. Null when the mesh cannot be made.
std::unique_ptr<Mesh> buildOwnedMesh(RenderContext& context, const std::vector<MeshVertex>& vertices,
                                     const std::vector<uint16_t>& indices, ColorF diffuse,
                                     const std::string& textureName, const std::string& folder, bool normals);

// Stage 0's texture transform: two coordinates through `m`; DISABLE switches
// it off again and puts the identity back.
void setStageTextureTransform(GfxDevice& device, uint32_t stage, const Matrix& m);
void clearStageTextureTransform(GfxDevice& device, uint32_t stage);
void setStageAddress(GfxDevice& device, uint32_t stage, GfxTextureAddress mode);

// u' = u + du, v' = v + dv for two-component coordinates (the third row
// carries the translation).
Matrix textureShift(float du, float dv);

// Wraps a scroll offset back into [-16, 16]; textures repeat every 16 units
// of offset under both wrap and mirror addressing.
float wrapScrollOffset(float offset);

// The inverse of the left-handed look-at from `eye` to `target` with its
// translation cleared: turns a model's +z axis to point from the eye to the
// target. Up is +y, or +z for a direction straight up or down; false (and
// `out` left alone) when the two points coincide.
bool facingMatrix(const Vec3& eye, const Vec3& target, Matrix& out);
