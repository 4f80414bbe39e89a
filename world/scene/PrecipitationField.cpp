#include "world/scene/PrecipitationField.h"

#include <cmath>

#include "engine/system/Random.h"
#include "platform/math/Maths.h"

namespace {

float unitDraw() { return static_cast<float>(randomDraw()) / static_cast<float>(kRandomMax); }

// x modulo m in [0, m), also for negative x.
float wrapPositive(float x, float m) {
    float r = std::fmod(x, m);
    if (r < 0) r += m;
    return r >= m ? 0.0f : r;
}

}  // namespace

bool PrecipitationField::create(float size, int count, const Vec3& baseVelocity, std::string& error) {
    positions_.clear();
    velocities_.clear();
    if (count < 1 || count > kMaxParticles) {
        error = "precipitation: " + std::to_string(count) + " particles refused (1 to " +
                std::to_string(kMaxParticles) + ")";
        return false;
    }
    if (!(size > 0) || !std::isfinite(size)) {
        error = "precipitation: a box size of " + std::to_string(size) + " refused (it must be above 0)";
        return false;
    }
    halfWidth_ = size;
    boxWidth_ = 2 * size;
    halfHeight_ = kHeightRatio * size;
    boxHeight_ = 2 * kHeightRatio * size;
    baseVelocity_ = baseVelocity;
    positions_.resize(static_cast<size_t>(count));
    velocities_.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < positions_.size(); ++i) {
        Vec3& p = positions_[i];
        p.x = (2 * unitDraw() - 1) * size;
        p.y = (2 * unitDraw() - 1) * kHeightRatio * size;
        p.z = (2 * unitDraw() - 1) * size;
        Vec3& v = velocities_[i];
        v.x = unitDraw() + baseVelocity.x;
        v.y = unitDraw() + baseVelocity.y;
        v.z = unitDraw() + baseVelocity.z;
    }
    return true;
}

void PrecipitationField::update(float dt) {
    for (size_t i = 0; i < positions_.size(); ++i) {
        Vec3& p = positions_[i];
        Vec3& v = velocities_[i];
        p += v * dt;
        if (p.x < -halfWidth_) p.x += boxWidth_;
        if (p.x > halfWidth_) p.x -= boxWidth_;
        if (p.z < -halfWidth_) p.z += boxWidth_;
        if (p.z > halfWidth_) p.z -= boxWidth_;
        if (p.y < -halfHeight_) {
            p.y = halfHeight_;
            p.x = boxWidth_ * unitDraw() - halfWidth_;
            p.z = boxWidth_ * unitDraw() - halfWidth_;
            v.x = 1.5f * unitDraw() + baseVelocity_.x;
            v.y = 1.5f * unitDraw() + baseVelocity_.y;
            v.z = 1.5f * unitDraw() + baseVelocity_.z;
        }
    }
}

Vec3 PrecipitationField::worldPoint(int index, const Vec3& eye) const {
    // The box is fixed in the world and repeats; the copy holding the eye
    // is drawn. The modulo stays non-negative however far the eye is.
    constexpr float kShift = 2000;
    const Vec3& p = positions_[static_cast<size_t>(index)];
    return Vec3{wrapPositive(halfWidth_ + kShift - eye.x + p.x, boxWidth_) - halfWidth_ + eye.x,
                wrapPositive(halfHeight_ + kShift - eye.y + p.y, boxHeight_) - halfHeight_ + eye.y,
                wrapPositive(halfWidth_ + kShift - eye.z + p.z, boxWidth_) - halfWidth_ + eye.z};
}
