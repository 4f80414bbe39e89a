#include "world/collision/CollisionBody.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/InterpolateMatrix.h"
#include "world/collision/SphereShape.h"

namespace {

// .shp keyword tokens are at most this long.
constexpr size_t kMaxShapeToken = 199;
// The swept test refines the first contact until the relative motion left in
// one bisection step is at most this (metres).
constexpr float kSweepResolution = 0.01f;

const Vec3 kUp{0, 1, 0};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 translationOf(const Matrix& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// Keeps only the touching contacts from index `from` on, in order: depth
// above 0, finite point and depth, a finite normal (a zero one points up).
// Answers whether one was kept.
bool keepTouching(ContactArrays& out, int32_t from) {
    int32_t kept = from;
    for (int32_t i = from; i < out.count; ++i) {
        Vec3 normal = out.normals[i];
        float depth = out.depths[i];
        if (!(depth > 0) || !std::isfinite(depth) || !finite(out.points[i]) || !finite(normal)) continue;
        float lengthSq = vec3LengthSq(normal);
        if (!(lengthSq > 0)) {
            normal = kUp;
        } else if (std::fabs(lengthSq - 1.0f) > 1e-4f) {
            normal = vec3Normalize(normal);
        }
        out.points[kept] = out.points[i];
        out.normals[kept] = normal;
        out.depths[kept] = depth;
        ++kept;
    }
    out.count = kept;
    return kept > from;
}

// Puts "shape N: " after the "file, line N: " of a reader's error.
std::string namingShape(const std::string& error, size_t nameLength, int shape) {
    size_t at = error.find(": ", nameLength);
    std::string tag = "shape " + std::to_string(shape) + ": ";
    if (at == std::string::npos) return error + " (" + tag.substr(0, tag.size() - 2) + ")";
    return error.substr(0, at + 2) + tag + error.substr(at + 2);
}

}  // namespace

CollisionBody::CollisionBody(const ShapeBounds& bounds, int kind) {
    // Kinds 1, 2, 3 and 5 make one box as well.
    if (kind >= kKindSphere) {
        ShapeType type = kind == kKindSphere ? ShapeType::Sphere : ShapeType::Box;
        localShapes_.push_back(CollisionShape::make(type));
        worldShapes_.push_back(CollisionShape::make(type));
        localShapes_[0]->buildFromBounds(bounds);
        worldShapes_[0]->buildFromBounds(bounds);
        count_ = 1;
    }
    localCentre_ = bounds.centre;
    radius_ = bounds.boundingRadius;
    setMatrix(matrixIdentity());
    setMatrix(matrixIdentity());
}

CollisionBody::~CollisionBody() = default;

bool CollisionBody::addShape(std::unique_ptr<CollisionShape> local) {
    if (!local || count_ >= kMaxShapes) return false;
    std::unique_ptr<CollisionShape> world = CollisionShape::make(local->type());
    if (!world) return false;
    local->copyTo(*world);
    local->transformInto(*world, current_);
    localShapes_.push_back(std::move(local));
    worldShapes_.push_back(std::move(world));
    ++count_;
    return true;
}

std::unique_ptr<CollisionBody> CollisionBody::readShapeText(std::string_view text, const std::string& name,
                                                            const ShapeBounds& bounds, std::string* why) {
    if (why) why->clear();
    TokenReader reader(text, name, TokenReader::Comments::None, kMaxShapeToken);
    auto refuse = [&](const std::string& error) -> std::unique_ptr<CollisionBody> {
        if (why) *why = error;
        return nullptr;
    };
    int count = 0;
    if (!reader.skip("the count keyword") || !reader.readInt(count, "the shape count")) return refuse(reader.error());
    if (count <= 0) return nullptr;
    if (count > kMaxShapes) {
        reader.fail("at most " + std::to_string(kMaxShapes) + " shapes, not " + std::to_string(count));
        return refuse(reader.error());
    }
    auto body = std::make_unique<CollisionBody>(bounds, kKindNone);
    for (int i = 0; i < count; ++i) {
        int type = -1;
        if (!reader.skip("a shape keyword") || !reader.readInt(type, "the shape type"))
            return refuse(namingShape(reader.error(), name.size(), i));
        if (type != static_cast<int>(ShapeType::Sphere) && type != static_cast<int>(ShapeType::Box)) {
            reader.fail("type " + std::to_string(type) + " does not exist (0 sphere, 4 box)");
            return refuse(namingShape(reader.error(), name.size(), i));
        }
        std::unique_ptr<CollisionShape> local = CollisionShape::make(static_cast<ShapeType>(type));
        if (!local->read(reader)) return refuse(namingShape(reader.error(), name.size(), i));
        body->addShape(std::move(local));
    }
    return body;
}

std::unique_ptr<CollisionBody> CollisionBody::loadShapeFile(const std::string& path, const ShapeBounds& bounds,
                                                            std::string* why) {
    if (why) why->clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::string text, error;
    if (!readTextFile(path, text, error)) {
        if (why) *why = error;
        return nullptr;
    }
    return readShapeText(text, std::filesystem::path(path).filename().string(), bounds, why);
}

void CollisionBody::setMatrix(const Matrix& m) {
    previous_ = current_;
    current_ = m;
    displacement_ = translationOf(current_) - translationOf(previous_);
    placeWorldShapes();
}

void CollisionBody::placeWorldShapes() {
    worldCentre_ = vec3TransformCoord(localCentre_, current_);
    for (int32_t i = 0; i < count_; ++i) worldShapes_[i]->markStale();
}

CollisionShape& CollisionBody::placedWorldShape(int32_t i) const {
    localShapes_[i]->transformInto(*worldShapes_[i], current_);
    return *worldShapes_[i];
}

void CollisionBody::applyScale(Vec3 s) {
    radius_ *= std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    localCentre_ = {localCentre_.x * s.x, localCentre_.y * s.y, localCentre_.z * s.z};
    for (int32_t i = 0; i < count_; ++i) localShapes_[i]->scale(s);
    // The world copies are placed anew from the scaled shapes, so no test
    // sees the unscaled ones.
    placeWorldShapes();
}

bool CollisionBody::spheresTouch(const CollisionBody& other) const {
    float reach = radius_ + other.radius_;
    return !(vec3LengthSq(worldCentre_ - other.worldCentre_) > reach * reach);
}

bool CollisionBody::contacts(ContactArrays& out, CollisionBody& other) {
    out.count = 0;
    if (!spheresTouch(other)) return false;
    bool kept = false;
    for (int32_t i = 0; i < count_; ++i) {
        localShapes_[i]->transformInto(*worldShapes_[i], current_);
        for (int32_t j = 0; j < other.count_; ++j) {
            other.localShapes_[j]->transformInto(*other.worldShapes_[j], other.current_);
            int32_t from = out.count;
            worldShapes_[i]->contacts(*other.worldShapes_[j], out);
            // Contacts that do not touch would stop bodies at invisible walls.
            if (keepTouching(out, from)) kept = true;
            if (out.count > kPairStopCount) return kept;
        }
    }
    return kept;
}

bool CollisionBody::overlaps(CollisionBody& other) {
    if (!spheresTouch(other)) return false;
    for (int32_t i = 0; i < count_; ++i) {
        localShapes_[i]->transformInto(*worldShapes_[i], current_);
        for (int32_t j = 0; j < other.count_; ++j) {
            other.localShapes_[j]->transformInto(*other.worldShapes_[j], other.current_);
            if (worldShapes_[i]->overlaps(*other.worldShapes_[j])) return true;
        }
    }
    return false;
}

void CollisionBody::placeAt(const Matrix& previous, const Matrix& current, float t) {
    setMatrix(interpolateMatrix(previous, current, t));
}

void CollisionBody::restore(const Matrix& previous, const Matrix& current) {
    setMatrix(previous);
    setMatrix(current);
}

bool CollisionBody::sweepApart(const CollisionBody& other) const {
    // Over the step a body's centre stays within its own offset from its
    // origin of the origin's straight path (the blend turns the offset but
    // moves the origin linearly), so the sphere around the path's midpoint
    // below holds every pose the sweep can test. The slack covers rounding in
    // the blended poses; a distance that is not a number never counts as apart.
    auto sweptReach = [](const CollisionBody& body) {
        const Vec3 path = translationOf(body.current_) - translationOf(body.previous_);
        return body.radius_ + vec3Length(body.localCentre_) + 0.5f * vec3Length(path);
    };
    auto midpoint = [](const CollisionBody& body) {
        return (translationOf(body.current_) + translationOf(body.previous_)) * 0.5f;
    };
    const Vec3 mA = midpoint(*this), mB = midpoint(other);
    const Vec3 gap = mA - mB;
    const float size = std::max({std::fabs(mA.x), std::fabs(mA.y), std::fabs(mA.z), std::fabs(mB.x),
                                 std::fabs(mB.y), std::fabs(mB.z)});
    const float reach = (sweptReach(*this) + sweptReach(other)) * 1.01f + size * 1e-5f + 1e-2f;
    return vec3LengthSq(gap) > reach * reach;
}

bool CollisionBody::sweepContacts(ContactArrays& out, CollisionBody& other) {
    out.count = 0;
    if (sweepApart(other)) return false;
    const Matrix aPrevious = previous_, aCurrent = current_;
    const Matrix bPrevious = other.previous_, bCurrent = other.current_;
    const Vec3 dA = displacement_;
    const float relative = vec3Length(dA - other.displacement_);
    // A body that only turns stays where it is.
    const bool aMoves = vec3Length(dA) > 0;
    const bool bMoves = vec3Length(other.displacement_) > 0;
    auto place = [&](float t) {
        if (aMoves) placeAt(aPrevious, aCurrent, t);
        if (bMoves) other.placeAt(bPrevious, bCurrent, t);
    };
    auto restoreBoth = [&] {
        if (aMoves) restore(aPrevious, aCurrent);
        if (bMoves) other.restore(bPrevious, bCurrent);
    };

    float t = 0;
    bool hit = false;
    for (int i = 0; i <= 4 && !hit; ++i) {
        t = 0.25f * static_cast<float>(i);
        place(t);
        hit = overlaps(other);
    }
    if (!hit) {
        restoreBoth();
        return false;
    }

    Matrix aFinal = aPrevious, bFinal = bPrevious;
    if (t > 0) {
        aFinal = aCurrent;
        bFinal = bCurrent;
        float s = 0.25f;
        const float reach = relative * 0.25f;
        t -= 0.125f;
        while (reach * s > kSweepResolution) {
            s /= 2;
            place(t);
            if (overlaps(other)) {
                aFinal = current_;
                bFinal = other.current_;
                t -= s;
            } else {
                t += s;
            }
        }
    }
    if (aMoves) setMatrix(aFinal);
    if (bMoves) other.setMatrix(bFinal);
    contacts(out, other);
    if (t < 1) {
        float rest = 1 - t;
        for (int32_t i = 0; i < out.count; ++i) {
            out.points[i] += dA * rest;
            out.depths[i] -= rest * vec3Dot(dA, out.normals[i]);
        }
        keepTouching(out, 0);
    }
    restoreBoth();
    return true;
}

bool CollisionBody::containsPoint(Vec3 point) {
    for (int32_t i = 0; i < count_; ++i) {
        localShapes_[i]->transformInto(*worldShapes_[i], current_);
        if (worldShapes_[i]->containsPoint(point)) return true;
    }
    return false;
}

bool CollisionBody::overlapsSphere(Vec3 point, float radius) {
    SphereShape probe;
    probe.set(point, radius, true);
    for (int32_t i = 0; i < count_; ++i) {
        localShapes_[i]->transformInto(*worldShapes_[i], current_);
        if (worldShapes_[i]->overlaps(probe)) return true;
    }
    return false;
}
