#pragma once
// Scenes without a graphics device for the particle, weather and sound
// tests, and a scene object that counts its steps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/RenderContext.h"
#include "engine/system/Random.h"
#include "platform/math/Maths.h"
#include "world/objects/Particle.h"
#include "world/objects/ParticleEmitter.h"
#include "world/scene/Scene.h"

namespace particletest {

class CountingObject : public SceneObject {
public:
    void advance(float) override { ++steps; }
    int steps = 0;
};

inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The context outlives the scene and the emitters (their quads hold it).
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { seedRandom(1234); }

    // An emitter of still particles: no gravity, no speed, fixed life.
    std::unique_ptr<ParticleEmitter> stillEmitter(float life, float fade = 0.9f) {
        auto e = std::make_unique<ParticleEmitter>();
        e->setScene(scene.get());
        e->createQuad(context, "");
        e->setGravity(Vec3{});
        e->setSpeedRange(0, 0);
        e->setLifeRange(life, life);
        e->setFadeFraction(fade);
        e->setPeriod(0);
        return e;
    }

    // The newest particle of the scene.
    Particle* lastParticle() {
        if (scene->objectCount() == 0) return nullptr;
        return dynamic_cast<Particle*>(scene->object(scene->objectCount() - 1));
    }

    int particleCount() const {
        int n = 0;
        for (int i = 0; i < scene->objectCount(); ++i)
            if (scene->object(i)->type() == ObjectType::PART) ++n;
        return n;
    }

    RenderContext context{nullptr};
    LandscapeLoadOptions options;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(context, options);
};

}  // namespace particletest
