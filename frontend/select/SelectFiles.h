#pragma once
// Files of the content folders the selection screens show: every path is
// built from the program folder, and a folder name from the name lists goes
// through paths::resolveInside, so a name cannot leave its content folder.
#include <memory>
#include <string>
#include <string_view>

class Texture;

namespace selectfiles {

// "<program folder>/models" and "<program folder>/landscapes/3d".
std::string modelsFolder();
std::string landscapesFolder();

// `file` in the sub-folder `name` of `folder`; empty when the name is refused.
std::string fileIn(const std::string& folder, std::string_view name, std::string_view file);

// A texture of the program's device, or none when the path is empty or the
// file does not load (the element then stays untextured).
std::unique_ptr<Texture> loadOptionalTexture(const std::string& path);

}  // namespace selectfiles
