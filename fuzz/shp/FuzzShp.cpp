// Shape files from content folders: arbitrary bytes are read as a .shp, and
// every accepted body is tested against a resting box and sphere at rest,
// along a step and after a turn. Every contact handed out must touch (depth
// above 0, finite point, unit normal), a call writes at most 25, and the
// swept test leaves both bodies exactly as they were.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/math/Maths.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ShapeFile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkContacts(const ContactArrays& c) {
    check(c.count >= 0 && c.count <= 25);
    for (int32_t i = 0; i < c.count; ++i) {
        const Vec3 p = c.points[i], n = c.normals[i];
        check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        check(std::isfinite(c.depths[i]) && c.depths[i] > 0);
        check(std::fabs(vec3Length(n) - 1.0f) < 1e-3f);
    }
}

void sameBits(const Matrix& a, const Matrix& b) { check(std::memcmp(&a, &b, sizeof(Matrix)) == 0); }

void exercise(CollisionBody& body, CollisionBody& other) {
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    body.contacts(out, other);
    checkContacts(out);
    other.contacts(out, body);
    checkContacts(out);
    body.overlaps(other);
    const Matrix previous = body.previous(), current = body.current();
    const Matrix otherPrevious = other.previous(), otherCurrent = other.current();
    body.sweepContacts(out, other);
    checkContacts(out);
    other.sweepContacts(out, body);
    checkContacts(out);
    sameBits(body.previous(), previous);
    sameBits(body.current(), current);
    sameBits(other.previous(), otherPrevious);
    sameBits(other.current(), otherCurrent);
    body.containsPoint({0.5f, 0.5f, 0.5f});
    body.overlapsSphere({0.5f, 0.5f, 0.5f}, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto probe = CollisionBody::readShapeText(text, "fuzz.shp", ShapeBounds::fromBox({-1, -1, -1}, {1, 1, 1}));
    if (!probe) return 0;
    check(probe->count() >= 1 && probe->count() <= CollisionBody::kMaxShapes);
    auto body = CollisionBody::readShapeText(text, "fuzz.shp", boundsOfShapes(*probe));
    check(body && body->count() == probe->count());

    CollisionBody box(ShapeBounds::fromBox({-1, -1, -1}, {1, 1, 1}));
    CollisionBody sphere(ShapeBounds::fromBox({-1, -1, -1}, {1, 1, 1}), CollisionBody::kKindSphere);
    sphere.setMatrix(matrixTranslation(0.5f, 0.25f, 0));
    sphere.setMatrix(matrixTranslation(0.5f, 0.25f, 0));

    exercise(*body, box);
    exercise(*body, sphere);
    body->setMatrix(matrixTranslation(-4, 0.3f, 0.1f));
    body->setMatrix(matrixRotationYawPitchRoll(0.7f, 0.2f, -0.3f) * matrixTranslation(3, -0.2f, 0.4f));
    exercise(*body, box);
    exercise(*body, sphere);
    body->applyScale({1.5f, -0.5f, 2});
    body->setMatrix(matrixTranslation(0.2f, 0, 0));
    exercise(*body, box);
    exercise(*body, sphere);
    shapeFileText(*body);
    return 0;
}
