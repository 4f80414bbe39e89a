#include "world/collision/MeshBounds.h"

#include "engine/render/Mesh.h"
#include "world/collision/CollisionBody.h"

ShapeBounds meshBounds(const Mesh& mesh) {
    ShapeBounds b;
    b.boxMin = mesh.getBoxMin();
    b.boxMax = mesh.getBoxMax();
    b.centre = mesh.getCentre();
    b.boundingRadius = mesh.getBoundingRadius();
    return b;
}

CollisionBody::CollisionBody(const Mesh& mesh, int kind) : CollisionBody(meshBounds(mesh), kind) {}

std::unique_ptr<CollisionBody> CollisionBody::loadShapeFile(const std::string& path, const Mesh& mesh,
                                                            std::string* why) {
    return loadShapeFile(path, meshBounds(mesh), why);
}
