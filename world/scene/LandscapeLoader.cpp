#include "world/scene/LandscapeLoader.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/render/DrawSurface.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/system/GameSettings.h"
#include "platform/gfx/Gfx.h"
#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/objects/TerrainSplatSquare.h"
#include "world/objects/TerrainSquare.h"
#include "world/scene/EnvironmentMaps.h"
#include "world/scene/HorizonPanorama.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneFile.h"

namespace {

constexpr float kBumpScale = 0.02f;

// A file of the landscape, by a name that stays inside `folder`.
std::optional<std::string> fileIn(const std::string& folder, std::string_view name) {
    std::optional<std::string> path = paths::resolveInside(name, folder);
    if (path && !std::filesystem::is_regular_file(*path)) return std::nullopt;
    return path;
}

std::unique_ptr<Texture> loadTextureIn(GfxDevice* device, const std::string& folder, const std::string& name,
                                       GfxFormat format, bool alpha, uint32_t fill) {
    if (!device) return nullptr;
    std::optional<std::string> path = fileIn(folder, name);
    if (!path) return nullptr;
    Texture* texture = nullptr;
    if (failed(loadTextureFile(device, path->c_str(), format, 0, alpha, fill, &texture)) || !texture) return nullptr;
    return std::unique_ptr<Texture>(texture);
}

bool acceptsA8L8(RenderContext& context) {
    GraphicsDevice* graphics = context.getGraphicsDevice();
    if (!graphics || !graphics->getDirect3D()) return false;
    return succeeded(graphics->getDirect3D()->checkDeviceFormat(graphics->getAdapter(), GFXDEVTYPE_HAL,
                                                                graphics->getBackBufferFormat(), 0, GFXRTYPE_TEXTURE,
                                                                GFXFMT_A8L8));
}

// Only terrain, sky, water, decals and pickups are read with scenery off.
bool readWithoutScenery(int code) {
    switch (static_cast<ObjectType>(code)) {
    case ObjectType::TER_SPLAT:
    case ObjectType::TER_SQUARE:
    case ObjectType::SKY_DOME:
    case ObjectType::SKY_BOX:
    case ObjectType::SUN:
    case ObjectType::CLOUDS:
    case ObjectType::WATER:
    case ObjectType::WATER_REF:
    case ObjectType::DECAL:
    case ObjectType::PICKUP:
    case ObjectType::MISSILE:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<Scene> makeScene(const SceneMakers& makers, RenderContext& context, const LandscapeLoadOptions& options,
                                 const std::string& folder, int capacity) {
    if (makers.sceneFactory) return makers.sceneFactory(context, options, folder, capacity);
    return std::make_unique<Scene>(context, options, folder);
}

void applyHeader(Scene& scene, const SceneFileHeader& h) {
    scene.bounds() = h.bounds;
    scene.view().nearPlane = h.nearPlane;
    scene.view().farPlane = h.farPlane;
    scene.view().drawDistance = h.drawDistance;
    for (int list = 0; list < 4; ++list)
        for (const StartPoint& p : h.startLists[static_cast<size_t>(list)]) scene.addStartPoint(p, list);
    scene.normalizeStartDirections();
    for (const Thermal& t : h.thermals) scene.addThermal(t);
    SceneLight& light = scene.light();
    light.ambientColour = h.ambientColour;
    light.sunPosition = h.sunPosition;
    light.sunDiffuse = h.sunDiffuse;
    light.sunSpecular = h.sunSpecular;
    light.fogColour = h.fogColour;
    light.fogStart = h.fogStart;
    light.fogEnd = h.fogEnd;
    light.clearColour = h.clearColour;
    scene.shadows() = h.shadows;
}

// The terrain folder's shadow map; the splats folder's base, detail, layer
// textures and coverage maps.
void loadTerrainImages(Scene& scene, RenderContext& context, const std::string& folder, const SceneFileHeader& h) {
    GfxDevice* device = context.getDevice();
    const LandscapeLoadOptions& options = scene.options();
    const std::string terrain = folder + "/terrain", splats = folder + "/splats";
    const GfxFormat standard = device ? defaultTextureFormat(device) : GFXFMT_UNKNOWN;
    if (options.terrainDetail)
        scene.setTerrainShadowMap(loadTextureIn(device, terrain, "shadowmap.jpg", standard, true, 0xff000000));

    TerrainSplatSet& set = scene.splatSet();
    set.setLayerCount(static_cast<int>(h.layerNames.size()));
    if (options.terrainBump) set.setDetailTexture(loadTextureIn(device, splats, "detailmap.jpg", standard, true, 0));
    set.setBaseTexture(
        loadTextureIn(device, splats, options.terrainDetail ? "basetex.jpg" : "basetex_combined.jpg", standard, false, 0));
    bool layers = !h.layerNames.empty() && options.terrainDetail && acceptsA8L8(context);
    for (size_t j = 0; j < h.layerNames.size(); ++j) {
        const std::string& name = h.layerNames[j];
        set.setLayerName(static_cast<int>(j), name);
        if (!layers) continue;
        set.setLayerTexture(static_cast<int>(j), loadTextureIn(device, splats, name + ".jpg", standard, false, 0));
        // The alpha companion "<name>map_a.jpg" carries the coverage; without
        // it the layer is skipped.
        set.setCoverageMap(static_cast<int>(j), loadTextureIn(device, splats, name + "map.jpg", GFXFMT_A8L8, true, 0));
    }
    set.setLayerDistance(h.layerDistance);
    set.setDetailDistance(h.detailDistance);
    set.setLayerTextureScale(h.layerTextureScale);
    set.setDetailTextureScale(h.detailTextureScale);
    set.setDetailFadeLevel(h.detailFadeLevel);
}

// The rest of a line whose type is not read: tokens up to the next line.
// The first token of a later line is handed back as the next keyword.
bool skipLine(TokenReader& reader, int line, std::string_view& nextKeyword) {
    std::string_view token;
    while (reader.next(token))
        if (reader.line() != line) {
            nextKeyword = token;
            return true;
        }
    return false;
}

bool readObjectLines(TokenReader& reader, Scene& scene, const SceneMakers& makers) {
    const bool scenery = scene.options().scenery;
    std::string_view keyword;
    bool pending = false;
    for (;;) {
        if (!pending && !reader.next(keyword)) break;
        pending = false;
        std::string_view typeName;
        if (!reader.read(typeName, "an object type")) break;
        const int code = objectTypeFromName(typeName);
        const SceneMakers::ObjectMaker* maker = (scenery || readWithoutScenery(code)) ? makers.find(code) : nullptr;
        std::unique_ptr<SceneObject> object = maker ? (*maker)(scene) : nullptr;
        if (!object) {
            pending = skipLine(reader, reader.line(), keyword);
            if (!pending) break;
            continue;
        }
        const bool terrain = code == static_cast<int>(ObjectType::TER_SPLAT) ||
                             code == static_cast<int>(ObjectType::TER_SQUARE);
        if (terrain) scene.setMeshFolder("terrain");
        object->setType(static_cast<ObjectType>(code));
        bool read = object->readSceneLine(reader, scene);
        object->setScene(&scene);
        if (terrain) scene.setMeshFolder("");
        if (!read) return false;
        if (!object->meshName().empty() && !paths::staysInside(object->meshName()))
            return reader.fail("the mesh name leaves the landscape folder: \"" + object->meshName() + "\"");
        auto* square = dynamic_cast<TerrainSplatSquare*>(object.get());
        if (scene.addObject(std::move(object)) && square) scene.splatSet().addSquare(square);
    }
    return !reader.failed();
}

void loadBumpHeights(Scene& scene, RenderContext& context, const std::string& folder) {
    GfxDevice* device = context.getDevice();
    std::optional<std::string> path = fileIn(folder, "bumpmap.bmp");
    if (!device || !path) return;
    DrawSurface* surface = nullptr;
    if (failed(loadBitmapSurface(device, path->c_str(), &surface)) || !surface) return;
    std::unique_ptr<DrawSurface> owned(surface);
    scene.loadTerrainBumps(*owned, kBumpScale);
}

bool readFile(const std::string& folder, const std::string& fileName, std::string& text, std::string& error) {
    std::optional<std::string> path = paths::resolveInside(fileName, folder);
    if (!path) {
        error = fileName + ": the name leaves the landscape folder";
        return false;
    }
    return readTextFile(*path, text, error);
}

}  // namespace

LandscapeLoadOptions landscapeLoadOptions(const GameSettings& s, bool photo) {
    LandscapeLoadOptions o;
    const int shadowSizes[2] = {128, 256};
    o.shadowTextureSize = (s.shadowDetail == 0 || s.shadowDetail == 1) ? shadowSizes[s.shadowDetail] : 128;
    o.particles = s.particleFx != 0;
    o.soundVolume = s.soundOn ? s.effectsVolume : 0;
    o.engineVolume = s.soundOn ? s.engineVolume : 0;
    if (photo) {
        o.envMapMode = 0;
        o.reflectionSize = 0;
        o.wavyReflections = false;
        o.terrainBump = false;
        o.terrainDetail = false;
        o.scenery = true;
        o.terrainExtent = false;
        o.cutOffRatio = 50000;
        o.numberedStrips = s.photoDetail == 1;
        return o;
    }
    o.envMapMode = s.envMapping;
    const int reflectionSizes[5] = {0, 128, 256, 512, 1024};
    o.reflectionSize = (s.reflections >= 0 && s.reflections <= 4) ? reflectionSizes[s.reflections] : 256;
    o.wavyReflections = s.wavyReflections != 0;
    o.terrainBump = s.terrainBumpmapping != 0;
    o.terrainDetail = s.terrainDetail != 0;
    o.scenery = s.terrainOption != 0;
    o.terrainExtent = s.terrainExtent == 1;
    const float ratios[3] = {25000, 75000, 200000};
    o.cutOffRatio = (s.objectVisibility >= 0 && s.objectVisibility <= 2) ? ratios[s.objectVisibility] : 50000;
    o.numberedStrips = false;
    return o;
}

std::string landscapeFolderOf(const std::string& programFolder, const std::string& name, bool photo) {
    return paths::resolve(programFolder + (photo ? "/landscapes/photo/" : "/landscapes/3d/") + name);
}

std::string sceneFileNameOf(const std::string& name, int variant) { return name + std::to_string(variant + 1) + ".scn"; }

std::unique_ptr<Scene> loadScene3d(RenderContext& context, const std::string& folder, const std::string& fileName,
                                   const LandscapeLoadOptions& options, SoundDevice* soundDevice,
                                   const SceneMakers& makers, std::string& error) {
    std::string text;
    if (!readFile(folder, fileName, text, error)) return nullptr;
    TokenReader reader(text, fileName, TokenReader::Comments::Slashes);
    SceneFileHeader header;
    if (!readSceneHeader(reader, header)) {
        error = reader.error();
        return nullptr;
    }
    std::unique_ptr<Scene> scene = makeScene(makers, context, options, folder, header.capacity);
    if (!scene) {
        error = fileName + ": no scene could be made";
        return nullptr;
    }
    applyHeader(*scene, header);
    if (makers.precipitation && header.precipitation.present) makers.precipitation(*scene, header.precipitation);
    loadTerrainImages(*scene, context, folder, header);
    if (makers.sounds) makers.sounds(*scene, header.sounds, soundDevice);
    if (!readObjectLines(reader, *scene, makers)) {
        error = reader.error();
        return nullptr;
    }
    finishSceneLoad(*scene);
    loadBumpHeights(*scene, context, folder + "/terrain");
    return scene;
}

std::unique_ptr<Scene> loadPhotoScene(RenderContext& context, const std::string& folder, const std::string& fileName,
                                      const LandscapeLoadOptions& options, SoundDevice* soundDevice,
                                      const SceneMakers& makers, std::string& error) {
    std::string text;
    if (!readFile(folder, fileName, text, error)) return nullptr;
    TokenReader reader(text, fileName, TokenReader::Comments::Slashes);
    PhotoSceneHeader h;
    if (!readPhotoSceneHeader(reader, h)) {
        error = reader.error();
        return nullptr;
    }
    std::unique_ptr<Scene> scene = makeScene(makers, context, options, folder, Scene::kObjectCapacity);
    if (!scene) {
        error = fileName + ": no scene could be made";
        return nullptr;
    }
    const float s = h.size;
    SceneBounds& b = scene->bounds();
    b.boxMin = Vec3{-2 * s, -1, -2 * s};
    b.boxSize = Vec3{4 * s, 2 * s, 4 * s};
    b.gridMinX = b.gridMinZ = -2 * s;
    b.gridSizeX = b.gridSizeZ = 4 * s;
    b.gridColumns = b.gridRows = 10;
    scene->view().sceneRadius = s;
    scene->view().sceneRadiusLimit = s * s;
    scene->view().nearPlane = 0.1f;
    scene->view().farPlane = 2 * s;
    SceneLight& light = scene->light();
    light.ambientColour = h.ambientColour;
    light.sunPosition = h.sunPosition;
    light.sunDiffuse = h.sunDiffuse;
    light.sunSpecular = h.sunSpecular;
    light.fogColour = h.fogColour;
    light.fogStart = h.fogStart;
    light.fogEnd = h.fogEnd;
    light.clearColour = h.clearColour;

    auto panorama = std::make_unique<HorizonPanorama>();
    panorama->setViewAngle(h.panoramaViewAngleDeg);
    panorama->setPlacement(h.panoramaFirst, h.panoramaSecond);
    if (GraphicsDevice* graphics = context.getGraphicsDevice()) {
        GfxFormat format = graphics->getBackBufferFormat();
        if (format == GFXFMT_X8R8G8B8) format = defaultTextureFormat(context.getDevice());
        std::array<std::unique_ptr<Texture>, HorizonPanorama::kStripCount> strips;
        for (int k = 0; k < HorizonPanorama::kStripCount; ++k) {
            std::string name = (options.numberedStrips ? "" : "L") + std::to_string(k + 1) + ".bmp";
            strips[static_cast<size_t>(k)] = loadTextureIn(context.getDevice(), folder, name, format, false, 0);
        }
        panorama->createStrips(std::move(strips), graphics);
    }
    scene->setPanorama(std::move(panorama));

    auto ground = std::make_unique<TerrainSquare>();
    ground->setMeshName("ground.x");
    ground->setScene(scene.get());
    ground->setMesh(scene->getMesh("ground.x"));
    ground->updateWorldMatrix();
    scene->addObject(std::move(ground));
    for (int list = 0; list < 4; ++list) scene->addStartPoint(StartPoint{Vec3{0, 0, 4}, Vec3{0, 0, 1}, true}, list);
    finishSceneLoad(*scene);
    loadBumpHeights(*scene, context, folder);
    if (makers.sounds) makers.sounds(*scene, {}, soundDevice);
    return scene;
}

bool loadLandscape(RenderContext& context, const std::string& programFolder, const std::string& name, int variant,
                   bool photo, const LandscapeLoadOptions& options, SoundDevice* soundDevice,
                   const SceneMakers& makers, std::unique_ptr<Scene>& out, std::string& error) {
    const std::string folder = landscapeFolderOf(programFolder, name, photo);
    std::unique_ptr<Scene> scene =
        photo ? loadPhotoScene(context, folder, name + ".scn", options, soundDevice, makers, error)
              : loadScene3d(context, folder, sceneFileNameOf(name, variant), options, soundDevice, makers, error);
    if (!scene) return false;
    if (photo && (options.envMapMode == 1 || options.envMapMode == 2) && context.getGraphicsDevice())
        if (std::unique_ptr<Texture> painted = loadTextureIn(context.getDevice(), folder, "envMap.bmp",
                                                             context.getGraphicsDevice()->getBackBufferFormat(),
                                                             false, 0))
            scene->environmentMaps().adoptViewTexture(std::move(painted));
    Mesh* bullet = nullptr;
    if (succeeded(Mesh::load(context, "bulletmesh.x", &bullet, paths::resolve(programFolder + "/pics"))) && bullet)
        scene->setBulletMesh(std::unique_ptr<Mesh>(bullet));
    out = std::move(scene);
    return true;
}
