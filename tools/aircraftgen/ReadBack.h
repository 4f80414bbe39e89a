#pragma once
// Reads a generated physics file back in the game's grammar: the common
// part records through the game's own Part::readRecord (their numbers must
// come back exactly as designed), the class blocks, joints and mixer block
// token by token with the types they are read as.
#include <string>

#include "tools/aircraftgen/Design.h"

class OdeWorld;

namespace aircraftgen {

// False with the reason when the file does not read back as `design`.
bool readBackPhysicsFile(const std::string& text, const Design& design, OdeWorld& world, std::string& why);

}  // namespace aircraftgen
