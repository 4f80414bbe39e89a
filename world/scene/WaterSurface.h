#pragma once
// What the scene asks of a water object (WATER or WATER_REF): the rectangle
// it covers, its level, and its contacts with a collision body. Water
// classes answer it through SceneObject::waterSurface.
#include "platform/gfx/Gfx.h"

class CollisionBody;
struct ContactArrays;

class WaterSurface {
public:
    virtual ~WaterSurface() = default;

    // The water holds (x, z) when minX < x < maxX and minZ < z < maxZ.
    virtual void rectangle(float& minX, float& minZ, float& maxX, float& maxZ) const = 0;
    virtual float level() const = 0;
    // Appends the contacts of the body with the water; true when any were added.
    virtual bool bodyContacts(CollisionBody& body, ContactArrays& out) = 0;
    // The reflection drawn this frame, or none.
    virtual void setReflectionTexture(GfxBaseTexture* texture) { (void)texture; }

    bool holds(float x, float z) const {
        float minX, minZ, maxX, maxZ;
        rectangle(minX, minZ, maxX, maxZ);
        return minX < x && x < maxX && minZ < z && z < maxZ;
    }
};
