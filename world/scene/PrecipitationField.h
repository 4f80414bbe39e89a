#pragma once
// The particles of rain or snow without a device: positions in a box of
// 2 size x 1.416 size x 2 size round the camera, velocities, the step with its
// wrap, and the world point of each particle for an eye. Precipitation draws
// them.
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"

class PrecipitationField {
public:
    // The index buffer is 16-bit: four vertices per particle must fit.
    static constexpr int kMaxParticles = 16384;
    static constexpr float kHeightRatio = 0.708f;

    // Refuses (false, `error` set, the field left empty) a count outside
    // 1..kMaxParticles or a size that is not a positive number. Draws x, y,
    // z, then the three velocity components, per particle.
    bool create(float size, int count, const Vec3& baseVelocity, std::string& error);

    // Each particle moves by its velocity; x and z wrap once across the
    // box; one below the box starts again at its top at a random x and z
    // with a new velocity.
    void update(float dt);

    // The particle's place in the box centred on the eye, whatever the eye.
    Vec3 worldPoint(int index, const Vec3& eye) const;

    int count() const { return static_cast<int>(positions_.size()); }
    const Vec3& position(int index) const { return positions_[static_cast<size_t>(index)]; }
    Vec3& position(int index) { return positions_[static_cast<size_t>(index)]; }
    const Vec3& velocity(int index) const { return velocities_[static_cast<size_t>(index)]; }
    Vec3& velocity(int index) { return velocities_[static_cast<size_t>(index)]; }
    float halfWidth() const { return halfWidth_; }
    float boxWidth() const { return boxWidth_; }
    float halfHeight() const { return halfHeight_; }
    float boxHeight() const { return boxHeight_; }
    const Vec3& baseVelocity() const { return baseVelocity_; }

private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> velocities_;
    Vec3 baseVelocity_;
    float halfWidth_ = 1, boxWidth_ = 2;
    float halfHeight_ = kHeightRatio, boxHeight_ = 2 * kHeightRatio;
};
