#pragma once
// The text files of an aircraft folder: the physics file (signature,
// header, part records with their class blocks and joints, mixer block),
// "mounts.mtp", the computer pilot's parameters, "info.txt" and "err.dat".
#include <string>

#include "tools/aircraftgen/Design.h"

class OdeWorld;

namespace aircraftgen {

// The part records and joints go through the game's own writers, so
// `world` is needed to make the parts that write them.
std::string physicsFileText(const Design& design, OdeWorld& world);
std::string mountsText(const Design& design);
std::string pilotText(const Design& design);
std::string infoText(const Design& design);
std::string errText(size_t physicsFileLength);

}  // namespace aircraftgen
