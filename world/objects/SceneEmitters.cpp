#include "world/objects/SceneEmitters.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Maths.h"
#include "world/objects/ParticleEmitter.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneSounds.h"

namespace {

constexpr float kPlungeSpeed = -2;
constexpr float kMaxPlungeSpeed = 150;
constexpr float kMaxSpraySpeed = 50;
constexpr float kMinSpraySpeed = 2;
constexpr int kMaxPlungeParticles = 4;
// A point this far below the surface makes no splash.
constexpr float kSplashDepth = 1;

}  // namespace

std::unique_ptr<ParticleEmitter> makeBulletSmoke(Scene& scene) {
    auto e = std::make_unique<ParticleEmitter>();
    e->setScene(&scene);
    e->createQuad(scene.context(), "bulletSmoke.kwi", scene.landscapeFolder());
    e->setDirection(Vec3{0, 1, 0}, 0, 10);
    e->setSpeedRange(4, 5);
    e->setGravity(Vec3{0, 0, 0});
    e->setLifeRange(0.4f, 0.45f);
    e->setFadeFraction(0.2f);
    e->setSizes(0.1f, 0.12f, 0.3f, 0.35f);
    e->setRollRange(0, 0);
    e->setPeriod(0);
    e->setDrag(0);
    e->setWindAffected(true);
    return e;
}

std::unique_ptr<ParticleEmitter> makeSplashEmitter(Scene& scene) {
    auto e = std::make_unique<ParticleEmitter>();
    e->setScene(&scene);
    e->setPeriod(0);
    e->setSizes(0.15f, 0.2f, 0.25f, 0.35f);
    e->setDrag(0.05f);
    e->setWindAffected(false);
    e->createQuad(scene.context(), "watersplash.kwi", scene.landscapeFolder());
    return e;
}

int splash(ParticleEmitter& emitter, float level, const Vec3& point, const Vec3& velocity, SceneSounds* sounds) {
    if (point.y < level - kSplashDepth) return 0;
    Vec3 at{point.x, level, point.z};
    emitter.setCentre(at);
    emitter.setFadeFraction(0);
    emitter.setPeriod(0);
    emitter.setDrag(0);
    int count = 0;
    if (velocity.y < kPlungeSpeed) {
        float s = std::min(vec3Length(velocity), kMaxPlungeSpeed);
        emitter.setDirection(Vec3{0, 1, 0}, 10, 70);
        emitter.setSpeedRange(s / 8, s / 4);
        emitter.setLifeRange(s / 60 + 0.2f, s / 40 + 0.2f);
        emitter.setSizes(0.1f, 0.15f, 0.35f, 0.4f);
        count = std::min(2 + static_cast<int>(s / 6), kMaxPlungeParticles);
        for (int i = 0; i < count; ++i) emitter.emit();
        if (sounds) sounds->playImpact(SceneSounds::WaterSplash, at);
        return count;
    }
    float h = std::min(std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z), kMaxSpraySpeed);
    if (h <= kMinSpraySpeed) return 0;
    emitter.setDirection(Vec3{0, 1, 0}, 0, 10);
    emitter.setSpeedRange(h / 5, h / 5);
    emitter.setLifeRange(h / 20, h / 20);
    emitter.setSizes(0.007f * h, 0.009f * h, 0.018f * h, 0.021f * h);
    emitter.emit();
    return 1;
}
