#include "world/collision/ShapeFile.h"

#include <sstream>
#include <vector>

#include "platform/system/FileBytes.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ShapeNumbers.h"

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

Result writeShapeFile(const std::string& path, std::span<const CollisionShape* const> shapes, std::string& error) {
    std::string text = shapeFileText(shapes);
    return writeFileReplacing(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}
