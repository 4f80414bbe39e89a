#pragma once
// What the viewer does to a loaded landscape besides flying over it: the
// highlighted next gate moved on by a key, a splash thrown on the water the
// camera looks at, and the particle and sound counts it prints.
#include "platform/math/MathTypes.h"

class Scene;

namespace viewer {

// The gate after the highlighted one becomes the highlighted one (the first
// after the last); answers its index, -1 without gates.
int highlightNextGate(Scene& scene);

// A plunge into the reflective water where the view ray from `eye` along
// `direction` meets it, else at the middle of the nearest reflective water.
// Answers the particles thrown (0 without such water).
int splashInView(Scene& scene, const Vec3& eye, const Vec3& direction);

struct ParticleCounts {
    int alive = 0;    // particles in the scene now
    int emitted = 0;  // every particle the scene's emitters made
    int removed = 0;  // emitted and gone
};
// Over the emitters of the object list, the reflective waters' splash
// emitters and the bullet smoke.
ParticleCounts countParticles(const Scene& scene);
// Sounds of the scene's table playing now.
int playingSounds(const Scene& scene);

}  // namespace viewer
