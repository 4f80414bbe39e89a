#pragma once
// Writers of the class blocks that follow the common part record of a wing,
// a rotor, an engine and a fuel tank, in the token order their readers take.
// When the game's Wing, Rotor and Engine classes gain their writeRecord,
// they and this generator must share one writer for each block.
#include <iosfwd>

#include "tools/aircraftgen/Design.h"

namespace aircraftgen {

// Floats written so that they read back to the same value.
std::string number(float v);

void writeWingBlock(std::ostream& out, const PartDesign& part, int aircraftKind);
void writeRotorBlock(std::ostream& out, const PartDesign& part);
void writeEngineBlock(std::ostream& out, const PartDesign& part);
void writeFuelTankBlock(std::ostream& out, const PartDesign& part);
// The joint record of a part on part 0 (type 7 and its anchor at the part's
// offset), the joint type alone on the line before "bi1".
void writeJoint(std::ostream& out, const PartDesign& part, int index);

}  // namespace aircraftgen
