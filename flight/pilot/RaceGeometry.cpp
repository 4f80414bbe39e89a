#include "flight/pilot/RaceGeometry.h"

#include <algorithm>
#include <array>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ContactArrays.h"
#include "world/scene/Scene.h"
#include "world/scene/TerrainHeightGrid.h"

bool touchesObject(Aircraft& aircraft, SceneObject& object) {
    CollisionBody* target = object.collisionBody();
    if (!target) return false;
    std::array<Vec3, 128> points, normals;
    std::array<float, 128> depths;
    for (int i = 0; i < aircraft.partCount(); ++i) {
        Part* part = aircraft.part(i);
        CollisionBody* body = part ? part->collisionBody() : nullptr;
        if (!body) continue;
        ContactArrays contacts;
        contacts.points = points.data();
        contacts.normals = normals.data();
        contacts.depths = depths.data();
        contacts.capacity = 128;
        if (body->sweepContacts(contacts, *target) || contacts.count > 0) return true;
    }
    return false;
}

float distanceToAreaEdge(const Aircraft& aircraft, const Scene& scene) {
    const Vec3 p = aircraft.position();
    float minX, maxX, minZ, maxZ;
    if (const TerrainHeightGrid* grid = scene.terrainGrid()) {
        minX = grid->minX();
        maxX = grid->maxX();
        minZ = grid->minZ();
        maxZ = grid->maxZ();
    } else {
        const SceneBounds& b = scene.bounds();
        minX = b.boxMin.x;
        maxX = b.boxMin.x + b.boxSize.x;
        minZ = b.boxMin.z;
        maxZ = b.boxMin.z + b.boxSize.z;
    }
    return std::min({100000.0f, p.x - minX, maxX - p.x, p.z - minZ, maxZ - p.z, 1000.0f - p.y});
}
