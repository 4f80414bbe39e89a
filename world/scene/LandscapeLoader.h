#pragma once
// Landscape loading: the options a load takes from the settings, the 3D and
// photo scene readers, and loadLandscape, which turns a landscape folder
// into a filled scene with its bullet mesh.
//
// Paths are built in full from the program folder; the current folder is
// never changed. Names read from the files resolve inside the landscape
// folder. A scene file that breaks a rule is refused whole, with "file,
// line N: why", and no scene is made.
#include <memory>
#include <string>

#include "world/scene/LandscapeLoadOptions.h"
#include "world/scene/SceneMakers.h"

class GameSettings;
class RenderContext;
class Scene;
class SoundDevice;

// The options of a 3D landscape (photo false) or a photo landscape.
LandscapeLoadOptions landscapeLoadOptions(const GameSettings& settings, bool photo);

// "<program>/landscapes/3d/<name>" or ".../photo/<name>", letter case resolved.
std::string landscapeFolderOf(const std::string& programFolder, const std::string& name, bool photo);
// "<name><variant + 1>.scn".
std::string sceneFileNameOf(const std::string& name, int variant);

// Reads `fileName` inside `landscapeFolder`. Null with `error` when the file
// cannot be read or breaks a rule.
std::unique_ptr<Scene> loadScene3d(RenderContext& context, const std::string& landscapeFolder,
                                   const std::string& fileName, const LandscapeLoadOptions& options,
                                   SoundDevice* soundDevice, const SceneMakers& makers, std::string& error);
std::unique_ptr<Scene> loadPhotoScene(RenderContext& context, const std::string& landscapeFolder,
                                      const std::string& fileName, const LandscapeLoadOptions& options,
                                      SoundDevice* soundDevice, const SceneMakers& makers, std::string& error);

// The landscape's scene of that variant (or the photo landscape's), then
// "bulletmesh.x" of the program's pics folder (a failure leaves none).
// False with `error` and `out` untouched when the scene file does not load.
bool loadLandscape(RenderContext& context, const std::string& programFolder, const std::string& name, int variant,
                   bool photo, const LandscapeLoadOptions& options, SoundDevice* soundDevice,
                   const SceneMakers& makers, std::unique_ptr<Scene>& out, std::string& error);
