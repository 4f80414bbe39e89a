#include "world/collision/ShapeFile.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/math/Maths.h"
#include "world/collision/GenericShape.h"

#include "platform/system/FileBytes.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ShapeLine.h"

std::string shapeFileText(std::span<const CollisionShape* const> shapes) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    ShapeLine line;
    (line << "SHAPES " << shapes.size()).endTo(out);
    for (const CollisionShape* shape : shapes) shape->write(out);
    return out.str();
}

std::string shapeFileText(const CollisionBody& body) {
    std::vector<const CollisionShape*> shapes;
    for (int32_t i = 0; i < body.count(); ++i) shapes.push_back(&body.localShape(i));
    return shapeFileText(shapes);
}

ShapeBounds boundsOfShapes(const CollisionBody& body) {
    if (body.count() == 0) return ShapeBounds::fromBox({}, {});
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    auto take = [&](Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (int32_t i = 0; i < body.count(); ++i) {
        const CollisionShape& s = body.localShape(i);
        if (s.type() == ShapeType::Box) {
            for (const Vec3& c : static_cast<const GenericShape&>(s).corners()) take(c);
        } else {
            Vec3 r{s.radius(), s.radius(), s.radius()};
            take(s.centre() - r);
            take(s.centre() + r);
        }
    }
    ShapeBounds b = ShapeBounds::fromBox(lo, hi);
    float reach = 0;
    for (int32_t i = 0; i < body.count(); ++i) {
        const CollisionShape& s = body.localShape(i);
        if (s.type() == ShapeType::Box) {
            for (const Vec3& c : static_cast<const GenericShape&>(s).corners())
                reach = std::max(reach, vec3Length(c - b.centre));
        } else {
            reach = std::max(reach, vec3Length(s.centre() - b.centre) + s.radius());
        }
    }
    b.boundingRadius = reach;
    return b;
}

Result writeShapeFile(const std::string& path, std::span<const CollisionShape* const> shapes, std::string& error) {
    std::string text = shapeFileText(shapes);
    return writeFileReplacing(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}
