#pragma once
// The meshes of the sample aircraft, each in its part's own frame (metres,
// origin at the part's offset; panels across x with the leading edge at +z;
// rotors in the x-z plane with thrust along +y; wheels round their axle).
#include <string>

#include "platform/mesh/MeshTypes.h"
#include "tools/aircraftgen/Design.h"

namespace aircraftgen {

// Regions of the livery picture.
inline constexpr UvRect kBodyUv{0, 0, 1, 0.5f};
inline constexpr UvRect kWingUv{0, 0.5f, 0.5f, 1};
inline constexpr UvRect kTailUv{0.5f, 0.5f, 1, 1};

MeshArrays partMesh(const Design& design, const PartDesign& part);
// The blurred disc drawn in place of a spinning rotor.
MeshArrays discMesh(const Design& design, const PartDesign& part);
// The flame behind a running engine: a visible one for a rocket, else an
// invisible speck.
MeshArrays glowMesh(const Design& design);

// The ".shp" collision shape of a plane's fuselage: one box round the lofted
// body and canopy. The box round the whole mesh would reach down the gear
// struts to the axles, a wheel radius above the ground along the whole
// fuselage, and strike the ground on the first degree of rotation. Empty for
// the helicopter, whose body box is its own.
std::string fuselageShapeText(const Design& design);

}  // namespace aircraftgen
