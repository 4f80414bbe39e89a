#include "world/collision/ShapeBounds.h"

#include "platform/math/Maths.h"

ShapeBounds ShapeBounds::fromBox(Vec3 boxMin, Vec3 boxMax) {
    ShapeBounds b;
    b.boxMin = boxMin;
    b.boxMax = boxMax;
    b.centre = (boxMin + boxMax) * 0.5f;
    b.boundingRadius = vec3Length(boxMax - b.centre);
    return b;
}
