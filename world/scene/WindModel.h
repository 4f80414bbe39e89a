#pragma once
// The wind of a scene as the race's Wind settings give it: a mean wind, gust
// and turbulence timers run once per physics step, and the air-density
// factor at a point. The physics step multiplies the sea-level density by
// airDensityFactor; particles drift with the mean wind. The gust and
// turbulence offsets are kept for whoever reads them: aircraft feel the wind
// only through the density.
//
// Every random draw comes from the program's one generator, in a fixed
// order, so the race resets the model before a race and a replay.
#include <functional>

#include "platform/math/MathTypes.h"

class WindModel {
public:
    // Terrain height at (x, z); none means flat ground at 0.
    using TerrainHeight = std::function<float(float x, float z)>;

    // Heights at and above which the air thins, and the rate; from 800 up
    // the factor is 0.
    static constexpr float kThinningStart = 500;
    static constexpr float kThinningRate = 0.0033333334f;
    // Below one unit over the ground the density rises, up to this factor.
    static constexpr float kGroundFactorLimit = 1.5f;
    // Settings "Strength" units to world units per second.
    static constexpr float kStrengthToSpeed = 0.44642857f;

    WindModel() { reset(); }

    void setTerrainHeight(TerrainHeight height) { terrainHeight_ = std::move(height); }

    // Back to still air with the default gradient, falloff, pressure and
    // thermal strength; the timers stopped.
    void reset();
    // The settings of the Wind group, applied in this order after reset.
    void setStrength(float strength) { windSpeed_ = strength * kStrengthToSpeed; }
    // Degrees: 0 blows towards +z, 90 towards +x.
    void setDirection(float degrees);
    void setVariability(float v) { gustFactor_ = v * 0.01f; }
    void setTurbulence(float t) { turbulenceFactor_ = t * 0.01f; }
    void setGradient(float g) { gradientFactor_ = g * 0.01f; }
    void setFalloff(float f) { falloff_ = f; }
    void setPressure(float p) { pressureFactor_ = p * 0.001f; }
    void setThermalFactor(float f) { thermalFactor_ = f; }

    // Once per physics step, first thing in the step. Draws random numbers
    // only while gusts or turbulence are switched on.
    void update(float dt);

    // Multiplies the sea-level density at the point.
    float airDensityFactor(float x, float y, float z) const;

    float windSpeed() const { return windSpeed_; }
    // Unit direction the wind blows towards.
    const Vec3& windDirection() const { return windDirection_; }
    float gustFactor() const { return gustFactor_; }
    float turbulenceFactor() const { return turbulenceFactor_; }
    float gradientFactor() const { return gradientFactor_; }
    float falloff() const { return falloff_; }
    float pressureFactor() const { return pressureFactor_; }
    float thermalFactor() const { return thermalFactor_; }
    const Vec3& gustOffset() const { return gustOffset_; }
    const Vec3& gustStep() const { return gustStep_; }
    float gustDuration() const { return gustDuration_; }
    float gustTimeLeft() const { return gustTimeLeft_; }
    const Vec3& turbulenceOffset() const { return turbulenceOffset_; }
    const Vec3& turbulenceStep() const { return turbulenceStep_; }
    float turbulenceDuration() const { return turbulenceDuration_; }
    float turbulenceTimeLeft() const { return turbulenceTimeLeft_; }

private:
    void updateGust(float dt);
    void updateTurbulence(float dt);

    TerrainHeight terrainHeight_;
    float windSpeed_ = 0;
    Vec3 windDirection_{0, 0, 1};
    float gustFactor_ = 0;
    float turbulenceFactor_ = 0;
    float gradientFactor_ = 0.2f;
    float falloff_ = 100;
    float pressureFactor_ = 1;
    float thermalFactor_ = 1;
    Vec3 gustOffset_, turbulenceOffset_;
    float gustDuration_ = 0, gustTimeLeft_ = 0;
    float turbulenceDuration_ = 0, turbulenceTimeLeft_ = 0;
    Vec3 gustStep_, turbulenceStep_;
};
