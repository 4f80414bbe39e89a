#pragma once
// The shadow operations of every scene object: a caster draws its
// silhouette into the texture of its current LOD; a receiver draws its faces
// inside each caster's prism once more with that texture projected on them.
// SceneObject's shadow slots forward here with the object's own sets.
#include "platform/gfx/Gfx.h"
#include "platform/math/MathTypes.h"
#include "world/shadows/ShadowSets.h"

class RenderContext;
class SceneObject;
class ShadowReceiverBatch;

namespace shadowslots {

// The scene's part at its start: makes the receiver batch and answers
// whether shadows are possible (the adapter takes A8L8 textures).
bool createSceneShadowBatch(ShadowReceiverBatch& batch, RenderContext& context);

// Redraws the texture of the caster's LOD unless that level is current:
// blurred 5 x 5 at LOD 0, 3 x 3 at LOD 1, plain at 2 and 3.
void renderShadowTexture(SceneObject& caster, ShadowSets& sets, RenderContext& context);

// Every caster of the scene's dynamic list that casts, has sets and a LOD,
// and is in view (or near it), projected onto this receiver's faces.
void receiveShadows(SceneObject& receiver, RenderContext& context, ShadowReceiverBatch* batch,
                    ShadowSetsOf setsOf);

// Stage 0 takes `texture` addressed by the camera-space position through
// `textureMatrix`; colour and alpha = texture x diffuse.
void beginProjectedTexture(RenderContext& context, const Matrix& textureMatrix, GfxBaseTexture* texture);
void endProjectedTexture(RenderContext& context);

// Whether a caster's prism meets faces of this object, with the casters a
// bake takes (isBakeCaster). False unless the scene can draw shadows.
bool isShadowed(const SceneObject& object);

// The casters baked onto terrain: static objects with a mesh that cast
// shadows and are drawn in a race (never checkpoints).
bool isBakeCaster(const SceneObject& object);
// The half size of a caster's prism: its shadow radius, else (for scenery
// that never set one) its bounding radius.
float casterRadius(const SceneObject& caster);

}  // namespace shadowslots
