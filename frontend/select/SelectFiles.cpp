#include "frontend/select/SelectFiles.h"

#include <optional>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/system/Globals.h"
#include "platform/system/Paths.h"

namespace selectfiles {

std::string modelsFolder() { return paths::resolve(programFolder + "/models"); }

std::string landscapesFolder() { return paths::resolve(programFolder + "/landscapes/3d"); }

std::string fileIn(const std::string& folder, std::string_view name, std::string_view file) {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return {};
    std::string relative(name);
    relative += '/';
    relative += file;
    std::optional<std::string> path = paths::resolveInside(relative, folder);
    return path ? *path : std::string();
}

std::unique_ptr<Texture> loadOptionalTexture(const std::string& path) {
    if (path.empty() || !theGraphicsDevice || !theGraphicsDevice->getD3DDevice()) return nullptr;
    Texture* texture = nullptr;
    if (loadTexture(theGraphicsDevice->getD3DDevice(), path.c_str(), &texture) != RC_OK) return nullptr;
    return std::unique_ptr<Texture>(texture);
}

}  // namespace selectfiles
