#pragma once
// The race screens' two geometric tests, shared by the race modes and the
// headless race runs.
class Aircraft;
class Scene;
class SceneObject;

// True when the sweep of any part of the aircraft that has a collision body
// touches the object's collision body (checkpoint passage).
bool touchesObject(Aircraft& aircraft, SceneObject& object);

// Metres from the main part to the nearest edge of the flying area: the
// terrain's bounds across and a ceiling of 1000 m; at most 100000, negative
// outside.
float distanceToAreaEdge(const Aircraft& aircraft, const Scene& scene);
