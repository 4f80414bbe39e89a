#pragma once
// The reflection of the scene's environment maps on an aircraft part: the
// part's mesh drawn once more over itself, blended with the material alpha
// set to the part's reflectivity. The cube (mode 2, world axes) is looked up
// along the camera-space reflection vector turned back into world axes; the
// view map (mode 1, drawn from the aircraft towards the eye with the
// camera's up) takes the same vector projected as that map's own view saw
// it. Every device state the passes change is as before afterwards.
#include "platform/math/MathTypes.h"

class EnvironmentMaps;
class GfxBaseTexture;
class Mesh;
class RenderContext;

// Texture matrices of the two lookups for a view matrix; the view map's
// divides by its third component (projected).
Matrix cubeReflectionMatrix(const Matrix& view);
Matrix viewReflectionMatrix();

// One pass per map the scene holds: the cube first, then the view map.
void drawEnvironmentPasses(RenderContext& context, Mesh& mesh, const Matrix& world, const EnvironmentMaps& maps,
                           float reflectivity);
