#pragma once
// The scene sceneview flies round: a landscape built in code. Its textures
// and meshes are written as files into a folder and loaded back through the
// scene's mesh cache, the way a landscape's are: hilly terrain squares,
// crates and towers on it, glass panels (blended), a ghost tower drawn at
// half opacity, a thermal ring, fog and a low sun.
#include <memory>
#include <string>

#include "platform/math/MathTypes.h"
#include "world/scene/Scene.h"

class RenderContext;

namespace demo {

// The ground of the demo landscape, metres.
float terrainHeight(float x, float z);

// Writes the files into `folder` (made when missing) and builds the scene;
// null with `error` set when a file cannot be written or loaded.
std::unique_ptr<Scene> buildDemoScene(RenderContext& context, const std::string& folder, std::string& error);

// The camera `seconds` into the circuit, once round every 60 s, looking
// ahead and in towards the middle.
struct Camera {
    Vec3 eye, target, up;
};
Camera cameraAt(const Scene& scene, float seconds);

// Sky, the clear colour of every frame.
inline constexpr uint32_t kSkyColour = 0xff9cb8d8;

}  // namespace demo
