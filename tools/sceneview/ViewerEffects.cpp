#include "tools/sceneview/ViewerEffects.h"

#include <cmath>
#include <limits>

#include "platform/math/Maths.h"
#include "world/objects/Checkpoint.h"
#include "world/objects/ParticleEmitter.h"
#include "world/objects/ReflectiveWater.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneSounds.h"

namespace viewer {

namespace {

constexpr float kPlungeSpeed = 30;
// The view ray is followed this far at most.
constexpr float kSplashReach = 3000;

}  // namespace

int highlightNextGate(Scene& scene) {
    int n = scene.checkpointCount();
    if (n == 0) return -1;
    int current = -1;
    for (int i = 0; i < n; ++i)
        if (auto* gate = dynamic_cast<Checkpoint*>(scene.checkpoint(i)); gate && gate->highlighted()) current = i;
    int next = (current + 1) % n;
    for (int i = 0; i < n; ++i) scene.checkpoint(i)->setCheckpointActive(i == next);
    return next;
}

int splashInView(Scene& scene, const Vec3& eye, const Vec3& direction) {
    ReflectiveWater* chosen = nullptr;
    Vec3 point;
    float nearest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < scene.objectCount(); ++i) {
        auto* water = dynamic_cast<ReflectiveWater*>(scene.object(i));
        if (!water) continue;
        float minX, minZ, maxX, maxZ;
        water->rectangle(minX, minZ, maxX, maxZ);
        float level = water->level();
        // Where the view ray meets the water's plane, if it does inside it.
        if (direction.y < 0 && eye.y > level) {
            float t = (level - eye.y) / direction.y;
            Vec3 hit = eye + direction * t;
            if (t < kSplashReach && hit.x > minX && hit.x < maxX && hit.z > minZ && hit.z < maxZ) {
                chosen = water;
                point = hit;
                break;
            }
        }
        Vec3 middle{(minX + maxX) / 2, level, (minZ + maxZ) / 2};
        float d = vec3LengthSq(middle - eye);
        if (d < nearest) {
            nearest = d;
            chosen = water;
            point = middle;
        }
    }
    if (!chosen) return 0;
    return chosen->splash(point, Vec3{0, -kPlungeSpeed, 0});
}

ParticleCounts countParticles(const Scene& scene) {
    ParticleCounts counts;
    for (int i = 0; i < scene.objectCount(); ++i) {
        SceneObject* o = scene.object(i);
        if (o->type() == ObjectType::PART) ++counts.alive;
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(o)) counts.emitted += emitter->emittedCount();
        if (auto* water = dynamic_cast<ReflectiveWater*>(o); water && water->splashEmitter())
            counts.emitted += water->splashEmitter()->emittedCount();
    }
    if (scene.bulletSmoke()) counts.emitted += scene.bulletSmoke()->emittedCount();
    counts.removed = counts.emitted - counts.alive;
    return counts;
}

int playingSounds(const Scene& scene) { return scene.sounds() ? scene.sounds()->playingCount() : 0; }

}  // namespace viewer
