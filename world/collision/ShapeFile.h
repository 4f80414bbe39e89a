#pragma once
// Writing .shp collision-shape files (the reader is CollisionBody::
// loadShapeFile). A file is a keyword and the shape count, then one record
// per shape (CollisionShape::write); numbers in the "C" format with six
// significant digits whatever the program's locale.
#include <span>
#include <string>

#include "platform/system/ResultCodes.h"
#include "world/collision/CollisionShape.h"

class CollisionBody;

// The whole file: "SHAPES <count>", then the records.
std::string shapeFileText(std::span<const CollisionShape* const> shapes);
// The local shapes of a body.
std::string shapeFileText(const CollisionBody& body);
// The box around a body's local shapes with its centre and the largest
// distance of a shape's surface from it: the bounds of shapes that have no
// mesh (tools and tests).
ShapeBounds boundsOfShapes(const CollisionBody& body);
// Replaces `path` with the file of those shapes (all or nothing).
Result writeShapeFile(const std::string& path, std::span<const CollisionShape* const> shapes, std::string& error);
