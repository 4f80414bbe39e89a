#pragma once
// One sample landscape written into its folder: terrain, splat images,
// scenery meshes and textures, the four scene files and the selection-screen
// pictures. The sounds subfolder is written by the sound generator.
#include <string>

#include "tools/landgen/Relief.h"

namespace landgen {

// False with a reason when a file could not be written or a course could
// not be laid out by the rules.
bool writeLandscape(Land land, const std::string& folder, std::string& error);

// The bullet's mesh in the program's pictures folder.
bool writeBulletMesh(const std::string& picsFolder, std::string& error);

}  // namespace landgen
