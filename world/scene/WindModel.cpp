#include "world/scene/WindModel.h"

#include <algorithm>
#include <cmath>

#include "engine/system/Random.h"
#include "platform/math/Maths.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

float unitDraw() { return static_cast<float>(randomDraw()) / static_cast<float>(kRandomMax); }

}  // namespace

void WindModel::reset() {
    windSpeed_ = 0;
    windDirection_ = Vec3{0, 0, 1};
    gustFactor_ = 0;
    turbulenceFactor_ = 0;
    gradientFactor_ = 0.2f;
    falloff_ = 100;
    pressureFactor_ = 1;
    thermalFactor_ = 1;
    gustOffset_ = turbulenceOffset_ = Vec3{};
    gustDuration_ = gustTimeLeft_ = 0;
    turbulenceDuration_ = turbulenceTimeLeft_ = 0;
    gustStep_ = turbulenceStep_ = Vec3{};
}

void WindModel::setDirection(float degrees) {
    float a = degrees * kDegreesToRadians;
    windDirection_ = Vec3{std::sin(a), 0, std::cos(a)};
}

void WindModel::update(float dt) {
    if (gustFactor_ > 0) updateGust(dt);
    if (turbulenceFactor_ > 0) updateTurbulence(dt);
}

// A gust ramps linearly to its step over the first half of its time and back
// over the second.
void WindModel::updateGust(float dt) {
    if (gustTimeLeft_ > 0) {
        float k = dt / (gustDuration_ * 0.5f);
        float sign = gustTimeLeft_ > gustDuration_ * 0.5f ? 1.0f : -1.0f;
        gustOffset_.x += sign * k * gustStep_.x;
        gustOffset_.z += sign * k * gustStep_.z;
        gustTimeLeft_ -= dt;
        return;
    }
    gustDuration_ = gustTimeLeft_ = 1 + 4 * unitDraw();
    gustStep_.x = (2 * unitDraw() - 1) * windDirection_.x * gustFactor_;
    gustStep_.z = (2 * unitDraw() - 1) * windDirection_.z * gustFactor_;
    gustStep_.y = 0;
    gustOffset_.x = 0;
    gustOffset_.z = 0;
}

void WindModel::updateTurbulence(float dt) {
    if (turbulenceTimeLeft_ > 0) {
        float k = dt / (turbulenceDuration_ * 0.5f);
        float sign = turbulenceTimeLeft_ > turbulenceDuration_ * 0.5f ? 1.0f : -1.0f;
        turbulenceOffset_ += turbulenceStep_ * (sign * k);
        turbulenceTimeLeft_ -= dt;
        return;
    }
    turbulenceDuration_ = turbulenceTimeLeft_ = 0.25f + 0.5f * unitDraw();
    turbulenceStep_.x = (unitDraw() - 0.5f) * turbulenceFactor_ * 0.5f;
    turbulenceStep_.y = (unitDraw() - 0.5f) * turbulenceFactor_ * 0.5f;
    turbulenceStep_.z = (unitDraw() - 0.5f) * turbulenceFactor_ * 0.5f;
    // The vertical offset carries over from one event to the next.
    turbulenceOffset_.x = 0;
    turbulenceOffset_.z = 0;
}

float WindModel::airDensityFactor(float x, float y, float z) const {
    float ground = terrainHeight_ ? terrainHeight_(x, z) : 0.0f;
    if (y >= ground + 1) {
        if (y < kThinningStart) return pressureFactor_;
        return std::max(0.0f, pressureFactor_ * (1 - (y - kThinningStart) * kThinningRate));
    }
    return std::min(kGroundFactorLimit, pressureFactor_ + (ground + 1 - y) * 0.5f);
}
