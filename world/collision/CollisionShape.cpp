#include "world/collision/CollisionShape.h"

#include "world/collision/GenericShape.h"
#include "world/collision/SphereShape.h"

std::unique_ptr<CollisionShape> CollisionShape::make(ShapeType type) {
    switch (type) {
    case ShapeType::Sphere: return std::make_unique<SphereShape>();
    case ShapeType::Box: return std::make_unique<GenericShape>();
    }
    return nullptr;
}
