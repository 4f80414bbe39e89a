#pragma once
// The bounds of an engine mesh for its collision body. This lives in its own
// library, sd_world_collision_mesh, so that sd_world_collision needs no
// graphics code; it also defines the Mesh constructor and loader of
// CollisionBody declared in CollisionBody.h.
#include "world/collision/ShapeBounds.h"

class Mesh;

ShapeBounds meshBounds(const Mesh& mesh);
