#pragma once
// The scenery meshes of the landscapes, built in their own frames: the
// origin at the ground point they stand on unless said otherwise.
#include <cstdint>
#include <string>

#include "platform/mesh/MeshTypes.h"

namespace landgen {

// An arched hangar 36 m along x and 30 m across z, its doors facing -x, a
// lean-to along its +z side.
MeshArrays hangarMesh();
// 8 x 6 m with a gable roof and a chimney whose top is kChimneyTop.
MeshArrays houseMesh();
inline constexpr float kChimneyTopX = 2.5f, kChimneyTopY = 7.9f, kChimneyTopZ = 1.0f;
// A boulder of about 2 m, a third of it below the origin.
MeshArrays rockMesh(uint32_t seed);
// Two crossed quads `width` wide and `height` tall, standing on the origin.
MeshArrays treeMesh(float width, float height, const std::string& texture);
// The tower and nacelle with the origin at the rotor's hub, `hubHeight`
// above the ground; the rotor turns about the model's z axis.
MeshArrays millMesh(float hubHeight);
MeshArrays millRotorMesh(float radius);
inline constexpr float kMillHubHeight = 42.0f, kMillRotorRadius = 19.0f;
// A 24 x 16 m frame around the origin, its opening facing z.
MeshArrays gateMesh();
// A flat strip a few centimetres above the origin, x -40..40, z -320..320.
MeshArrays runwayMesh();
MeshArrays helipadMesh(float size);
// A flat grid of water around the origin.
MeshArrays pondMesh(float sizeX, float sizeZ);
// The small tracer drawn for a bullet, along z.
MeshArrays bulletMesh();

}  // namespace landgen
