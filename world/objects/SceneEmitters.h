#pragma once
// The emitters a scene and its water make in code, and the splash of a body
// or bullet meeting reflective water. None is in the scene's object list:
// their owners keep them and they emit on request (FREQ 0).
#include <memory>

#include "platform/math/MathTypes.h"

class ParticleEmitter;
class Scene;
class SceneSounds;

// The smoke of bullet impacts: "bulletSmoke.kwi" of the landscape.
std::unique_ptr<ParticleEmitter> makeBulletSmoke(Scene& scene);
// The splash emitter of a reflective water: "watersplash.kwi" of the
// landscape.
std::unique_ptr<ParticleEmitter> makeSplashEmitter(Scene& scene);

// Splash particles where something meets the water at `point` with
// `velocity`; the water level is `level`. Nothing for a point more than 1
// below the surface. Falling faster than 2 units per second is a plunge (up
// to four particles and the water-splash impact sound of `sounds`, when
// given); otherwise a horizontal speed above 2 makes one particle of spray.
// Answers the particles emitted.
int splash(ParticleEmitter& emitter, float level, const Vec3& point, const Vec3& velocity, SceneSounds* sounds);
