#include "tools/landgen/Landscape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/render/KwxFile.h"
#include "platform/mesh/XFile.h"
#include "tools/kwimage/KwImageWriter.h"
#include "tools/landgen/Art.h"
#include "tools/landgen/Courses.h"
#include "tools/landgen/FrontEnd.h"
#include "tools/landgen/MeshBuilder.h"
#include "tools/landgen/Noise.h"
#include "tools/landgen/Props.h"
#include "tools/landgen/SceneFile.h"
#include "tools/landgen/Surface.h"
#include "tools/landgen/Terrain.h"
#include "tools/picturekit/PictureKit.h"
#include "world/collision/GenericShape.h"
#include "world/collision/ShapeFile.h"

namespace landgen {

namespace {

constexpr float kPi = 3.14159265f;

struct Look {
    SkyLook sky;
    Rgb fog;
    float fogStart, fogEnd;
    uint32_t ambient;
    Vec3 sunPosition, sunDiffuse, sunSpecular;
    float cloudCover;
    Rgb cloudLight, cloudShade;
    Rgb rockBase, rockVein;
    Rgb houseWall, houseRoof;
};

Vec3 unit(Vec3 v) { return normalise(v); }

Look lookOf(Land land) {
    Look l{};
    switch (land) {
    case Land::Arizona:
        l.sky = {{0.20f, 0.40f, 0.78f}, {0.80f, 0.80f, 0.80f}, {0.72f, 0.60f, 0.48f}, {1.0f, 0.88f, 0.65f}, {}, 0.25f};
        l.sunPosition = {3000, 6200, -2600};
        l.fogStart = 800;
        l.fogEnd = 3300;
        l.ambient = 0xff707078;
        l.sunDiffuse = {1.0f, 0.95f, 0.85f};
        l.cloudCover = 0.05f;
        l.cloudLight = {1, 1, 1};
        l.cloudShade = {0.75f, 0.75f, 0.8f};
        l.rockBase = {0.66f, 0.40f, 0.27f};
        l.rockVein = {0.80f, 0.58f, 0.42f};
        l.houseWall = {0.80f, 0.66f, 0.50f};
        l.houseRoof = {0.45f, 0.28f, 0.20f};
        break;
    case Land::Mars:
        l.sky = {{0.48f, 0.35f, 0.26f}, {0.86f, 0.66f, 0.46f}, {0.60f, 0.40f, 0.28f}, {0.85f, 0.82f, 0.75f}, {}, 0.1f};
        l.sunPosition = {-3800, 4200, 2800};
        l.fogStart = 500;
        l.fogEnd = 2600;
        l.ambient = 0xff806a5a;
        l.sunDiffuse = {0.95f, 0.88f, 0.8f};
        l.cloudCover = -0.05f;
        l.cloudLight = {0.95f, 0.85f, 0.75f};
        l.cloudShade = {0.8f, 0.65f, 0.55f};
        l.rockBase = {0.28f, 0.23f, 0.21f};
        l.rockVein = {0.45f, 0.32f, 0.25f};
        l.houseWall = {0.78f, 0.78f, 0.76f};
        l.houseRoof = {0.55f, 0.56f, 0.58f};
        break;
    case Land::Siberia:
        l.sky = {{0.30f, 0.46f, 0.72f}, {0.86f, 0.89f, 0.93f}, {0.85f, 0.87f, 0.9f}, {1.0f, 0.85f, 0.7f}, {}, 0.35f};
        l.sunPosition = {5200, 2600, -3000};
        l.fogStart = 600;
        l.fogEnd = 2900;
        l.ambient = 0xff7a8090;
        l.sunDiffuse = {1.0f, 0.92f, 0.82f};
        l.cloudCover = 0.12f;
        l.cloudLight = {1, 1, 1};
        l.cloudShade = {0.72f, 0.75f, 0.82f};
        l.rockBase = {0.42f, 0.42f, 0.44f};
        l.rockVein = {0.30f, 0.31f, 0.33f};
        l.houseWall = {0.45f, 0.33f, 0.24f};
        l.houseRoof = {0.35f, 0.36f, 0.38f};
        break;
    case Land::Wales:
        l.sky = {{0.36f, 0.50f, 0.70f}, {0.78f, 0.81f, 0.84f}, {0.5f, 0.55f, 0.45f}, {1.0f, 0.92f, 0.8f}, {}, 0.5f};
        l.sunPosition = {-3200, 5200, -4200};
        l.fogStart = 500;
        l.fogEnd = 2700;
        l.ambient = 0xff787c80;
        l.sunDiffuse = {0.98f, 0.95f, 0.88f};
        l.cloudCover = 0.2f;
        l.cloudLight = {0.97f, 0.97f, 0.98f};
        l.cloudShade = {0.62f, 0.64f, 0.7f};
        l.rockBase = {0.44f, 0.45f, 0.44f};
        l.rockVein = {0.52f, 0.53f, 0.45f};
        l.houseWall = {0.62f, 0.60f, 0.56f};
        l.houseRoof = {0.25f, 0.26f, 0.30f};
        break;
    }
    l.sky.towardSun = unit(l.sunPosition);
    l.sky.cumulus = land == Land::Mars ? 0.0f : (land == Land::Arizona ? 0.5f : 1.0f);
    l.fog = l.sky.horizon;
    l.sunSpecular = {0.3f, 0.3f, 0.3f};
    return l;
}

std::array<CourseShape, 4> courseShapes(Land land) {
    std::array<CourseShape, 4> c;
    // 1: a loop east of the runway; 2: west; 3: round the whole land; 4: a
    // wide loop the other way with more gates.
    c[0] = {380, 380, 380, 380, true, -kPi / 2, 7, 0.3f, 45, 11};
    c[1] = {-400, 420, 400, 360, false, -kPi / 2, 8, 0.3f, 45, 12};
    c[2] = {0, 40, 720, 660, true, 0, 9, 0.25f, 50, 13};
    c[3] = {0, -150, 640, 560, false, 0, 10, 0.35f, 50, 14};
    if (land == Land::Siberia) {
        // The network course: eight gates round the lake and its hill, kept
        // level and gentle.
        c[1] = {-560, 520, 330, 300, false, -kPi / 2, 8, 0.08f, 38, 22};
    }
    return c;
}

uint32_t argbOf(Rgb c) { return toArgb(c, 1.0f); }

struct Placed {
    std::string type;
    ObjectFields fields;
};

struct Windmill {
    float x, z, yaw;
};

struct Props {
    std::vector<Placed> objects;
    std::vector<Windmill> mills;
    struct House {
        float x, z, yaw, ground;
    };
    std::vector<House> houses;
};

float segmentDistance(float px, float pz, Vec3 a, Vec3 b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float t = std::clamp(((px - a.x) * dx + (pz - a.z) * dz) / std::max(1e-3f, dx * dx + dz * dz), 0.0f, 1.0f);
    return std::hypot(px - (a.x + t * dx), pz - (a.z + t * dz));
}

float distanceToCourses(float x, float z, const std::array<std::vector<Gate>, 4>& courses) {
    float best = 1e9f;
    for (const auto& g : courses)
        for (size_t i = 0; i < g.size(); ++i)
            best = std::min(best, segmentDistance(x, z, g[i].position, g[(i + 1) % g.size()].position));
    return best;
}

bool inWater(const Relief& relief, float x, float z, float margin) {
    for (const Basin& b : relief.basins)
        if (std::hypot(x - b.x, z - b.z) < b.radius * 1.3f + margin) return true;
    return false;
}

constexpr float kStartZ = -296;

// The ground point is in sight of an eye 40 m over the runway's threshold.
bool seenFromStart(const VertexGrid& ground, float x, float z) {
    const Vec3 eye{0, kRunwayHeight + 40, kStartZ};
    const float target = ground.heightAt(x, z) + 1;
    for (int k = 1; k < 64; ++k) {
        float t = static_cast<float>(k) / 64;
        float px = eye.x + (x - eye.x) * t, pz = eye.z + (z - eye.z) * t;
        if (ground.heightAt(px, pz) > eye.y + (target - eye.y) * t) return false;
    }
    return true;
}

// The ground ahead of the runway threshold and the helipad, where the views
// from the start points reach, grows no trees: none stands cut off at the
// edge of the first picture of a race.
bool inStartView(float x, float z) {
    const float starts[2][2] = {{0, kStartZ}, {70, -150}};
    for (const auto& s : starts) {
        float dx = x - s[0], dz = z - s[1];
        if (dz > -20 && dz < 650 && std::fabs(dx) < 30 + 0.75f * std::max(0.0f, dz)) return true;
    }
    return false;
}

ObjectFields grounded(const std::string& mesh, const VertexGrid& ground, float x, float z, float yaw, float s) {
    ObjectFields f;
    f.mesh = mesh;
    f.position = {x, ground.heightAt(x, z), z};
    f.orientation = {yaw, 0, 0};
    f.scale = {s, s, s};
    return f;
}

Props placeProps(const Relief& relief, const VertexGrid& ground, const std::array<std::vector<Gate>, 4>& courses,
                 float shadowX, float shadowZ) {
    Props p;
    Rng rng(static_cast<uint64_t>(relief.land) * 977 + 5);
    const float limit = 1000;
    // Trees where the ground lets them grow, thinned by their density.
    struct TreeType {
        const char* mesh;
        float weight;
    };
    std::vector<TreeType> types;
    int treeTries = 0;
    switch (relief.land) {
    case Land::Siberia:
        types = {{"spruce.kwx", 1}};
        treeTries = 40000;
        break;
    case Land::Wales:
        types = {{"oak.kwx", 0.65f}, {"pine.kwx", 0.35f}};
        treeTries = 24000;
        break;
    case Land::Arizona:
        types = {{"juniper.kwx", 0.75f}, {"saguaro.kwx", 0.25f}};
        treeTries = 9000;
        break;
    case Land::Mars: break;
    }
    int trees = 0;
    const int maxTrees = relief.land == Land::Siberia ? 800 : 520;
    for (int k = 0; k < treeTries && trees < maxTrees; ++k) {
        float x = rng.range(-limit, limit), z = rng.range(-limit, limit);
        float d = treeDensity(relief, x, z);
        float roll = rng.unit();
        float pick = rng.unit();
        float s = rng.range(0.75f, 1.3f);
        float yaw = rng.range(0, 2 * kPi);
        if (roll >= d * 0.35f || inStartView(x, z)) continue;
        const TreeType* t = &types.back();
        float acc = 0;
        for (const TreeType& tt : types) {
            acc += tt.weight;
            if (pick < acc) {
                t = &tt;
                break;
            }
        }
        ObjectFields f = grounded(t->mesh, ground, x, z, yaw, s);
        f.alphaBlend = f.alphaTest = true;
        f.twoSided = true;
        f.lit = false;
        p.objects.push_back({"TREE", f});
        ++trees;
    }
    // Boulders on the slopes.
    int rocks = relief.land == Land::Mars ? 140 : 70;
    for (int k = 0, placed = 0; k < 6000 && placed < rocks; ++k) {
        float x = rng.range(-limit, limit), z = rng.range(-limit, limit);
        float s = rng.range(0.7f, relief.land == Land::Mars ? 3.2f : 2.4f);
        float yaw = rng.range(0, 2 * kPi);
        int which = rng.below(2);
        float gx = ground.heightAt(x + 4, z) - ground.heightAt(x - 4, z), gz = ground.heightAt(x, z + 4) - ground.heightAt(x, z - 4);
        float slope = std::hypot(gx, gz) / 8;
        if (slope < 0.2f || slope > 0.9f || apronWeight(x, z) > 0 || inWater(relief, x, z, 5)) continue;
        p.objects.push_back({"STANDARD", grounded(which ? "rock2.kwx" : "rock1.kwx", ground, x, z, yaw, s)});
        ++placed;
    }
    // Wind turbines on open high ground, clear of every course.
    int mills = relief.land == Land::Arizona ? 2 : 3;
    for (int k = 0; k < 20000 && static_cast<int>(p.mills.size()) < mills; ++k) {
        float x = rng.range(-900, 900), z = rng.range(-900, 900);
        // The first stands in sight of the runway's start, tower foot and
        // shadow both, for the first tries that allow it.
        const bool inView = p.mills.empty() && k < 12000;
        if (inView) {
            float dz = rng.range(250, 900), dx = rng.range(-0.35f, 0.35f) * dz;
            x = dx;
            z = kStartZ + dz;
            if (!seenFromStart(ground, x, z) || !seenFromStart(ground, x + 25 * shadowX, z + 25 * shadowZ)) continue;
        }
        float h = ground.heightAt(x, z);
        float gx = ground.heightAt(x + 8, z) - ground.heightAt(x - 8, z), gz = ground.heightAt(x, z + 8) - ground.heightAt(x, z - 8);
        if (std::hypot(gx, gz) / 16 > (inView ? 0.3f : 0.15f) || h < (inView ? 0 : 60) || apronWeight(x, z) > (inView ? 0.5f : 0.0f) ||
            inWater(relief, x, z, 30))
            continue;
        if (distanceToCourses(x, z, courses) < (inView ? 50 : 70)) continue;
        bool apart = true;
        for (const Windmill& m : p.mills) apart = apart && std::hypot(m.x - x, m.z - z) > 120;
        if (!apart) continue;
        p.mills.push_back({x, z, 0.6f});
    }
    // A house with a smoking chimney on gentle ground near the field.
    for (int k = 0; k < 20000 && p.houses.empty(); ++k) {
        float x = rng.range(-600, 600), z = rng.range(-600, 600);
        float gx = ground.heightAt(x + 6, z) - ground.heightAt(x - 6, z), gz = ground.heightAt(x, z + 6) - ground.heightAt(x, z - 6);
        if (std::hypot(gx, gz) / 12 > 0.12f || apronWeight(x, z) > 0 || inWater(relief, x, z, 20)) continue;
        if (std::hypot(x, z) < 250 || distanceToCourses(x, z, courses) < 40) continue;
        p.houses.push_back({x, z, rng.range(0, 2 * kPi), ground.heightAt(x, z)});
    }
    return p;
}

// The half side of the water's rectangle: the smallest square round the
// basin whose edges all lie under the ground around it.
float waterHalfSize(const VertexGrid& ground, const Basin& b) {
    for (float s = b.radius; s < b.radius * 2.2f; s += 2) {
        bool under = true;
        for (float t = -s; t <= s && under; t += 2)
            for (Vec3 q : {Vec3{b.x + t, 0, b.z - s}, Vec3{b.x + t, 0, b.z + s}, Vec3{b.x - s, 0, b.z + t}, Vec3{b.x + s, 0, b.z + t}})
                if (ground.heightAt(q.x, q.z) <= b.level + 0.4f) {
                    under = false;
                    break;
                }
        if (under) return s;
    }
    return 0;
}

bool saveMesh(const std::string& path, const MeshArrays& mesh, std::string& error) {
    std::string why;
    if (failed(saveKwxFile(path, mesh, why))) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

bool savePicture(const std::string& path, const Image& image, std::string& error, int quality = 90) {
    if (!picturekit::writePicture(path, image, quality)) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

bool saveKwi(const std::string& path, const Image& image, std::string& error) {
    if (!picturekit::writeBytes(path, encodeKwi(image, 8))) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

bool saveShapes(const std::string& path, const std::vector<const CollisionShape*>& shapes, std::string& error) {
    std::string why;
    if (failed(writeShapeFile(path, shapes, why))) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

struct Water {
    std::vector<WaterPatch> patches;
};

// The header shared by a landscape's courses; the caller adds each course's
// thermals and weather.
SceneHeader headerOf(const Look& look, const std::vector<std::string>& layers) {
    SceneHeader h;
    h.capacity = 16384;
    h.boxMin = {-1024, -20, -1024};
    h.boxSize = {2048, 1020, 2048};
    h.gridMinX = -1100;
    h.gridMinZ = -1100;
    h.gridSizeX = 2200;
    h.gridSizeZ = 2200;
    h.gridColumns = 64;
    h.gridRows = 64;
    h.nearPlane = 0.5f;
    h.farPlane = 7000;
    h.drawDistance = 3600;
    for (int list = 0; list < 4; ++list) {
        std::vector<StartPointLine>& points = h.startLists[static_cast<size_t>(list)];
        for (int k = 0; k < 6; ++k) {
            StartPointLine p;
            if (list == 1 || list == 3) {
                // The helipad, three by two.
                p.position = {62.0f + 8.0f * (k % 3), kRunwayHeight, -156.0f + 10.0f * (k / 3) + (list == 3 ? 2.0f : 0.0f)};
            } else {
                // The runway's threshold, two abreast.
                p.position = {(k % 2 ? 7.0f : -7.0f), kRunwayHeight, -296.0f + 14.0f * (k / 2) + (list == 2 ? 6.0f : 0.0f)};
            }
            p.direction = {0, 0, 1};
            points.push_back(p);
        }
    }
    h.ambientColour = look.ambient;
    h.sunPosition = look.sunPosition;
    h.sunDiffuse = look.sunDiffuse;
    h.sunSpecular = look.sunSpecular;
    h.shadowSize = 256;
    h.shadowDarkness = 96;
    h.bakedShadowBlurBias = 0;
    h.fogColour = argbOf(look.fog);
    h.fogStart = look.fogStart;
    h.fogEnd = look.fogEnd;
    h.clearColour = argbOf(look.sky.horizon);
    h.secondColour = argbOf(look.sky.zenith);
    h.layers = layers;
    h.layerDistance = 700;
    h.detailDistance = 60;
    h.layerTextureScale = 32;
    h.detailTextureScale = 256;
    h.detailFadeLevel = 1;
    SoundLine wind;
    wind.name = "wind.wav";
    wind.kind = 2;
    wind.position = {0, 250, 0};
    wind.boxSize = {2048, 600, 2048};
    h.sounds.push_back(wind);
    return h;
}

}  // namespace

bool writeBulletMesh(const std::string& picsFolder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(picsFolder, ec);
    std::string why;
    if (failed(saveXFile(picsFolder + "/bulletmesh.x", bulletMesh(), why))) {
        error = "bulletmesh.x: " + why;
        return false;
    }
    return true;
}

bool writeLandscape(Land land, const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* sub : {"", "/terrain", "/splats", "/sounds"}) fs::create_directories(folder + sub, ec);
    const std::string name = landName(land);
    const Look look = lookOf(land);
    const Vec3 towardSun = look.sky.towardSun;

    Relief relief = makeRelief(land);
    VertexGrid ground = makeVertexGrid(relief.height);

    // Terrain squares.
    for (int i = 0; i < kSquares; ++i)
        for (int j = 0; j < kSquares; ++j) {
            char file[64];
            std::snprintf(file, sizeof file, "/terrain/ter_%d_%d.kwx", i, j);
            if (!saveMesh(folder + file, terrainSquare(ground, i, j), error)) return false;
        }

    // Ground images.
    SurfaceImages surface = paintSurface(relief, towardSun);
    const std::vector<std::string> layers = layerNames(land);
    bool ok = savePicture(folder + "/splats/basetex.jpg", surface.base, error) &&
              savePicture(folder + "/splats/basetex_combined.jpg", surface.combined, error) &&
              savePicture(folder + "/splats/detailmap.jpg", surface.detail, error) &&
              savePicture(folder + "/splats/detailmap_a.jpg", surface.detailAlpha, error) &&
              savePicture(folder + "/terrain/shadowmap.jpg", surface.shadow, error) &&
              savePicture(folder + "/terrain/shadowmap_a.jpg", surface.shadowAlpha, error) &&
              savePicture(folder + "/terrain/bumpmap.bmp", surface.bump, error);
    for (size_t k = 0; ok && k < layers.size(); ++k)
        ok = savePicture(folder + "/splats/" + layers[k] + ".jpg", surface.layerTextures[k], error) &&
             savePicture(folder + "/splats/" + layers[k] + "map.jpg", surface.layerShade[k], error) &&
             savePicture(folder + "/splats/" + layers[k] + "map_a.jpg", surface.layerCoverage[k], error);
    if (!ok) return false;

    // Courses.
    std::array<std::vector<Gate>, 4> courses;
    std::array<CourseShape, 4> shapes = courseShapes(land);
    for (int c = 0; c < 4; ++c) {
        std::string why;
        if (!planCourse(ground, shapes[static_cast<size_t>(c)], courses[static_cast<size_t>(c)], why)) {
            error = name + " course " + std::to_string(c + 1) + ": " + why;
            return false;
        }
    }

    // Scenery meshes and their textures.
    const std::string f = folder + "/";
    ok = saveMesh(f + "hangar.kwx", hangarMesh(), error) && saveMesh(f + "house.kwx", houseMesh(), error) &&
         saveMesh(f + "rock1.kwx", rockMesh(71), error) && saveMesh(f + "rock2.kwx", rockMesh(72), error) &&
         saveMesh(f + "mill.kwx", millMesh(kMillHubHeight), error) && saveMesh(f + "mill2.kwx", millRotorMesh(kMillRotorRadius), error) &&
         saveMesh(f + "gate.kwx", gateMesh(), error) && saveMesh(f + "runway.kwx", runwayMesh(), error) &&
         saveMesh(f + "helipad.kwx", helipadMesh(40), error) && saveMesh(f + "pond.kwx", pondMesh(80, 80), error) &&
         savePicture(f + "hangar.jpg", hangarTexture(land == Land::Wales ? Rgb{0.42f, 0.5f, 0.42f} : Rgb{0.62f, 0.64f, 0.66f}), error) &&
         savePicture(f + "house.jpg", houseTexture(look.houseWall, look.houseRoof), error) &&
         savePicture(f + "rock.jpg", rockTexture(look.rockBase, look.rockVein, 61), error) &&
         savePicture(f + "mill.jpg", millTexture(), error) && savePicture(f + "gate.tga", gateTexture(), error) &&
         savePicture(f + "runway.jpg", runwayTexture({0.27f, 0.27f, 0.28f}, {0.50f, 0.47f, 0.42f}), error) &&
         savePicture(f + "helipad.jpg", helipadTexture({0.62f, 0.62f, 0.6f}), error);
    if (!ok) return false;
    switch (land) {
    case Land::Siberia:
        ok = saveMesh(f + "spruce.kwx", treeMesh(7, 15, "spruce.tga"), error) &&
             savePicture(f + "spruce.tga", treeTexture(TreeKind::Spruce, true), error);
        break;
    case Land::Wales:
        ok = saveMesh(f + "oak.kwx", treeMesh(12, 12, "oak.tga"), error) &&
             savePicture(f + "oak.tga", treeTexture(TreeKind::Oak, false), error) &&
             saveMesh(f + "pine.kwx", treeMesh(6, 16, "pine.tga"), error) &&
             savePicture(f + "pine.tga", treeTexture(TreeKind::Pine, false), error);
        break;
    case Land::Arizona:
        ok = saveMesh(f + "juniper.kwx", treeMesh(5, 5, "juniper.tga"), error) &&
             savePicture(f + "juniper.tga", treeTexture(TreeKind::Juniper, false), error) &&
             saveMesh(f + "saguaro.kwx", treeMesh(3, 10, "saguaro.tga"), error) &&
             savePicture(f + "saguaro.tga", treeTexture(TreeKind::Saguaro, false), error);
        break;
    case Land::Mars: break;
    }
    if (!ok) return false;
    {
        GenericShape gate(Vec3{-12, -8, -1}, Vec3{12, 8, 1});
        std::vector<const CollisionShape*> gateShapes{&gate};
        std::vector<std::unique_ptr<GenericShape>> blades;
        std::vector<const CollisionShape*> rotorShapes;
        blades.push_back(std::make_unique<GenericShape>(Vec3{-0.8f, -0.8f, -1.6f}, Vec3{0.8f, 0.8f, -0.6f}));
        for (int b = 0; b < 3; ++b) {
            float a = 2 * kPi * b / 3 + kPi / 2;
            Vec3 along{std::cos(a), std::sin(a), 0}, across{-std::sin(a), std::cos(a), 0};
            auto at = [&](float r, float c, float z) { return add(add(scale(along, r), scale(across, c)), Vec3{0, 0, z}); };
            const float r0 = 0.7f, r1 = kMillRotorRadius, c = 0.7f, z0 = -1.3f, z1 = -0.9f;
            auto blade = std::make_unique<GenericShape>();
            blade->setCorners({at(r1, c, z0), at(r1, -c, z0), at(r0, -c, z0), at(r0, c, z0), at(r1, c, z1), at(r1, -c, z1),
                               at(r0, -c, z1), at(r0, c, z1)});
            blades.push_back(std::move(blade));
        }
        for (const auto& s : blades) rotorShapes.push_back(s.get());
        if (!saveShapes(f + "gate.shp", gateShapes, error) || !saveShapes(f + "mill2.shp", rotorShapes, error)) return false;
    }
    // Sky, sun, clouds, water and particles.
    const float domeRadius = 3000, domeHeight = 900;
    ok = saveKwi(f + "dome.kwi", domeTexture(look.sky, domeRadius, domeHeight), error) &&
         saveKwi(f + "sun.kwi", sunTexture(), error) &&
         savePicture(f + "clouds.tga", cloudTexture(look.cloudCover, look.cloudLight, look.cloudShade, 300 + static_cast<uint32_t>(land)), error) &&
         saveKwi(f + "stream.kwi", waterTexture({0.10f, 0.22f, 0.28f}, {0.35f, 0.5f, 0.55f}), error) &&
         saveKwi(f + "watersplash.kwi", puffTexture(32, {0.9f, 0.95f, 1.0f}, 0.6f, 5), error) &&
         saveKwi(f + "bulletSmoke.kwi", puffTexture(32, {0.7f, 0.7f, 0.7f}, 0.4f, 6), error) &&
         saveKwi(f + "smoke.kwi", puffTexture(64, {0.75f, 0.75f, 0.76f}, 0.5f, 7), error);
    const char* faceNames[6] = {"pos_y.bmp", "neg_y.bmp", "pos_z.bmp", "neg_z.bmp", "neg_x.bmp", "pos_x.bmp"};
    for (int k = 0; ok && k < 6; ++k) ok = savePicture(f + faceNames[k], skyBoxFace(look.sky, k, 512), error);
    if (ok && land == Land::Siberia) ok = savePicture(f + "weather.tga", snowflakeTexture(), error);
    if (!ok) return false;

    // Shadows fall along the sun's light, away from it.
    const float sunAcross = std::hypot(towardSun.x, towardSun.z);
    const float shadowX = -towardSun.x / sunAcross, shadowZ = -towardSun.z / sunAcross;
    Props props = placeProps(relief, ground, courses, shadowX, shadowZ);

    // Water: the lake (and the pond) of Siberia and Wales in every course;
    // Arizona's tanks hold water on course 3 only; Mars has none.
    struct WaterBody {
        Basin basin;
        float half;
    };
    std::vector<WaterBody> waters;
    for (const Basin& b : relief.basins) {
        float half = waterHalfSize(ground, b);
        if (half <= 0) {
            error = name + ": no water rectangle fits under the rim of the basin at (" + std::to_string(b.x) + ", " + std::to_string(b.z) + ")";
            return false;
        }
        waters.push_back({b, half});
    }

    for (int course = 0; course < 4; ++course) {
        SceneHeader h = headerOf(look, layers);
        // A call now and then from the trees beside the threshold; on Mars
        // gusts over the field.
        SoundLine call;
        call.name = land == Land::Mars ? "wind.wav" : "birdcall.wav";
        call.kind = 1;
        call.position = {-70, kRunwayHeight + 6, -250};
        call.radius = 90;
        call.minDelayMs = 4000;
        call.maxDelayMs = 11000;
        h.sounds.push_back(call);
        const std::vector<Gate>& gates = courses[static_cast<size_t>(course)];
        // A thermal beside the second gate and one over the warmest slope.
        for (int t = 0; t < 2; ++t) {
            const Gate& g = gates[static_cast<size_t>(t == 0 ? 1 : gates.size() / 2)];
            float x = g.position.x + 60, z = g.position.z - 40;
            float base = ground.heightAt(x, z);
            h.thermals.push_back({{x, base, z}, 30, {x + 40, base + 380, z + 20}, 70});
        }
        if (land == Land::Siberia && course == 3) {
            h.precipitationCount = 1500;
            h.precipitationBox = 60;
            h.precipitationVelocity = {1.2f, -2.5f, 0.6f};
            h.precipitationSize = 0.12f;
        }
        SceneFileWriter w;
        w.header(h);
        w.comment("Terrain");
        for (int i = 0; i < kSquares; ++i)
            for (int j = 0; j < kSquares; ++j) {
                ObjectFields t;
                t.mesh = "ter_" + std::to_string(i) + "_" + std::to_string(j) + ".kwx";
                t.terrainFlag = true;
                t.collidable = false;
                t.lit = false;
                w.plain("TER_SPLAT", t);
            }
        w.comment("Sky");
        if (course == 2)
            w.skyBox(2500);
        else
            w.skyDome({domeRadius, domeHeight, 12, 48, 1, 0});
        Vec3 sunPos = scale(look.sky.towardSun, 2700);
        const Rgb& sc = look.sky.sunColour;
        w.sun({110, 420, sunPos, 0.02f, {sc.r, sc.g, sc.b}, {0.45f, 0.38f, 0.3f}});
        // The cloud layer's rim lies on the dome's rim, below every eye above
        // the ground, so the fogged clouds meet the horizon without an edge.
        w.clouds({"clouds.tga", 3000, 33, 0, 1050, 3, 0, 0, 6, 3, 900, 3000});
        w.comment("Airfield");
        {
            ObjectFields r;
            r.mesh = "runway.kwx";
            r.position = {0, kRunwayHeight, 0};
            r.collidable = false;
            w.decal(r, 4);
            ObjectFields pad = r;
            pad.mesh = "helipad.kwx";
            pad.position = {70, kRunwayHeight, -150};
            w.decal(pad, 4);
            // The hangar stands on the sun's side of the runway, so its
            // shadow falls across the open apron toward it, and its doors
            // face the threshold.
            ObjectFields hangar;
            hangar.mesh = "hangar.kwx";
            const float hx = shadowX < 0 ? 72.0f : -72.0f, hz = 170;
            hangar.position = {hx, kRunwayHeight, hz};
            // The door faces the model's -x, which the yaw turns to (-cos, sin).
            const float fx = 0 - hx, fz = kStartZ - hz;
            hangar.orientation = {std::atan2(fz, -fx), 0, 0};
            w.plain("STANDARD", hangar);
        }
        w.comment("Scenery");
        for (const auto& house : props.houses) {
            ObjectFields hf;
            hf.mesh = "house.kwx";
            hf.position = {house.x, house.ground, house.z};
            hf.orientation = {house.yaw, 0, 0};
            w.plain("STANDARD", hf);
            EmitterLine e;
            e.image = "smoke.kwi";
            e.gravity = {0, 0.5f, 0};
            float c = std::cos(house.yaw), s = std::sin(house.yaw);
            e.position = {house.x + kChimneyTopX * c + kChimneyTopZ * s, house.ground + kChimneyTopY, house.z - kChimneyTopX * s + kChimneyTopZ * c};
            e.direction = {0, 1, 0};
            e.minAngleDeg = 0;
            e.maxAngleDeg = 12;
            e.minSpinDeg = 0;
            e.maxSpinDeg = 360;
            e.minSpeed = 0.8f;
            e.maxSpeed = 1.4f;
            e.minLife = 5;
            e.maxLife = 8;
            e.fadeFraction = 0.6f;
            float sizes[4] = {0.7f, 1.0f, 3.5f, 5.0f};
            std::copy(sizes, sizes + 4, e.sizes);
            e.period = 0.25f;
            e.drag = 0.002f;
            e.wind = true;
            w.emitter(e);
        }
        for (const Windmill& m : props.mills) {
            ObjectFields mf;
            mf.mesh = "mill.kwx";
            mf.position = {m.x, ground.heightAt(m.x, m.z) + kMillHubHeight, m.z};
            mf.orientation = {m.yaw, 0, 0};
            w.windmill(mf, {0, 0, 1}, 1.1f);
        }
        for (const Placed& o : props.objects) w.plain(o.type.c_str(), o.fields);
        bool wet = land == Land::Siberia || land == Land::Wales || (land == Land::Arizona && course == 2);
        std::vector<WaterPatch> patches;
        if (wet) {
            w.comment("Water");
            for (const WaterBody& wb : waters) {
                bool plain = course == 2 && !wb.basin.lake;
                if (plain) {
                    ObjectFields pf;
                    pf.mesh = "pond.kwx";
                    pf.alphaBlend = true;
                    pf.position = {wb.basin.x, wb.basin.level, wb.basin.z};
                    pf.scale = {wb.half / 40, 1, wb.half / 40};
                    pf.collidable = false;
                    w.water(pf, {2, 0, 1}, 0.3f, 0.05f);
                } else {
                    ReflectiveWaterLine r;
                    r.sizeX = r.sizeZ = 2 * wb.half;
                    r.position = {wb.basin.x, wb.basin.level, wb.basin.z};
                    r.style = course == 2 ? 1 : 0;
                    r.resolutionX = r.resolutionZ = r.style == 1 ? 65 : 24;
                    r.textureU = r.textureV = std::max(2.0f, wb.half / 12);
                    r.velocity = {1.5f, 0, 0.8f};
                    r.reflectionAlpha = 0.55f;
                    r.distortion = 0.015f;
                    r.surfaceAlpha = 0.75f;
                    r.bumpScaleU = r.bumpScaleV = std::max(1.0f, wb.half / 25);
                    w.reflectiveWater(r);
                }
                patches.push_back({wb.basin.x, wb.basin.z, wb.half, wb.half, wb.basin.level});
            }
        }
        w.comment("Course");
        for (const Gate& g : gates) {
            ObjectFields gf;
            gf.mesh = "gate.kwx";
            gf.position = g.position;
            gf.orientation = {g.yaw, 0, 0};
            gf.lit = false;
            w.plain("CHKPNT", gf);
        }
        const std::string& text = w.text();
        if (!picturekit::writeBytes(f + name + std::to_string(course + 1) + ".scn", std::vector<uint8_t>(text.begin(), text.end()))) {
            error = name + ": cannot write the scene file";
            return false;
        }
        if (!savePicture(f + "course" + std::to_string(course + 1) + ".tga", courseMap(relief, surface.combined, gates, patches), error))
            return false;
        if (course == 0) {
            std::vector<PreviewTree> trees;
            for (const Placed& o : props.objects) {
                if (o.type != "TREE") continue;
                const std::string& m = o.fields.mesh;
                float s = o.fields.scale.x;
                PreviewTree t{o.fields.position, 14 * s, 3.2f * s, {0.12f, 0.22f, 0.14f}, true};
                if (m == "oak.kwx") t = {o.fields.position, 12 * s, 5.5f * s, {0.20f, 0.32f, 0.12f}, false};
                if (m == "pine.kwx") t = {o.fields.position, 16 * s, 2.6f * s, {0.14f, 0.24f, 0.13f}, true};
                if (m == "juniper.kwx") t = {o.fields.position, 4.5f * s, 2.4f * s, {0.27f, 0.32f, 0.22f}, false};
                if (m == "saguaro.kwx") t = {o.fields.position, 9 * s, 0.7f * s, {0.30f, 0.40f, 0.24f}, true};
                trees.push_back(t);
            }
            Image preview = previewPicture(relief, surface.combined, look.sky, look.fog, patches, trees);
            if (!savePicture(f + "preview.jpg", preview, error) || !savePicture(f + name + "Thumb.tga", thumbnail(preview), error))
                return false;
        }
    }
    return true;
}

}  // namespace landgen
