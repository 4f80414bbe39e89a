#pragma once
// The flickering flame behind a running engine. Its engine sets `hidden`
// and the world matrix every frame; the flame grows to full length in 0.25 s
// after the engine starts and shrinks to nothing in 0.5 s after it stops,
// drawn while its level is at least 0.1. Stays a STANDARD object: dynamic,
// blended and alpha-tested, unlit, never collides, receives no shadows,
// never written to a scene file. It owns its mesh.
#include <memory>

#include "engine/render/Mesh.h"
#include "world/scene/SceneObject.h"

class RocketGlow : public SceneObject {
public:
    static constexpr float kRiseRate = 4;
    static constexpr float kFallRate = 2;
    static constexpr float kDrawnFrom = 0.1f;

    explicit RocketGlow(std::unique_ptr<Mesh> mesh);
    ~RocketGlow() override;

    // Per frame: level and flicker.
    void update(float dt) override;
    // The mesh stretched along its own y axis by flicker x level.
    void draw(RenderContext& context) override;
    // False while hidden below kDrawnFrom and while an environment map is drawn.
    bool drawn() const;

    bool hidden() const { return hidden_; }
    void setHidden(bool on) { hidden_ = on; }
    float level() const { return level_; }
    float flicker() const { return flicker_; }
    float time() const { return time_; }
    const Matrix& drawMatrix() const { return drawMatrix_; }

private:
    std::unique_ptr<Mesh> ownedMesh_;
    bool hidden_ = true;
    float level_ = 0;
    Matrix drawMatrix_;
    float flicker_ = 0;
    float time_ = 0;
};
