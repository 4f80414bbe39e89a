#pragma once
// What a collision body takes from its mesh: the bounding box, the box's
// centre and the bounding radius. Bodies need no graphics device; the mesh
// adapter (MeshBounds.h) fills this record from an engine mesh.
#include "platform/math/MathTypes.h"

struct ShapeBounds {
    Vec3 boxMin;
    Vec3 boxMax;
    // Centre of the bounding box.
    Vec3 centre;
    // Largest distance of any vertex from `centre`.
    float boundingRadius = 0;

    // A box with its centre and, for radius, half its diagonal: the bounds of
    // geometry that fills the box.
    static ShapeBounds fromBox(Vec3 boxMin, Vec3 boxMax);
};
