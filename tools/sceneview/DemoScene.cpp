#include "tools/sceneview/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/image/Image.h"
#include "platform/math/Maths.h"
#include "platform/mesh/MeshGeometry.h"
#include "platform/system/FileBytes.h"
#include "tools/kwimage/KwImageWriter.h"
#include "world/scene/SceneObject.h"

namespace demo {
namespace {

constexpr float kTau = 6.2831853f;
constexpr int kSquares = 4;           // per side
constexpr int kCellsPerSquare = 32;   // per side
constexpr float kSquareSize = 250;    // metres
constexpr float kExtent = kSquares * kSquareSize;
constexpr float kOrigin = -kExtent / 2;

// A small hash noise in 0..1, so every run makes the same pictures.
float hashNoise(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

uint32_t grass(int x, int y) {
    float n = 0.6f * hashNoise(x, y) + 0.4f * hashNoise(x / 4, y / 4);
    return makeArgb(255, static_cast<uint32_t>(70 + 40 * n), static_cast<uint32_t>(110 + 60 * n),
                    static_cast<uint32_t>(45 + 20 * n));
}

uint32_t crate(int x, int y) {
    bool edge = x < 5 || y < 5 || x >= 59 || y >= 59 || std::abs(x - y) < 3 || std::abs(x + y - 63) < 3;
    float n = hashNoise(x, y) * 20;
    return edge ? makeArgb(255, static_cast<uint32_t>(95 + n), 62, 28)
                : makeArgb(255, static_cast<uint32_t>(190 + n), static_cast<uint32_t>(140 + n), 78);
}

uint32_t stone(int x, int y) {
    bool joint = (y % 16) < 2 || ((x + ((y / 16) % 2) * 16) % 32) < 2;
    float n = hashNoise(x, y) * 30;
    uint32_t v = static_cast<uint32_t>(joint ? 90 + n : 165 + n);
    return makeArgb(255, v, v, static_cast<uint32_t>(v * 0.95f));
}

uint32_t glass(int x, int y) {
    bool frame = x < 4 || y < 4 || x >= 60 || y >= 60;
    if (frame) return makeArgb(255, 40, 50, 60);
    float shine = std::clamp(1.0f - std::fabs(static_cast<float>(x - y)) / 24.0f, 0.0f, 1.0f);
    return makeArgb(static_cast<uint32_t>(90 + 100 * shine), static_cast<uint32_t>(150 + 100 * shine),
                    static_cast<uint32_t>(210 + 40 * shine), 255);
}

bool writeImage(const std::string& path, uint32_t (*texel)(int, int), std::string& error) {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, texel(x, y));
    std::vector<uint8_t> png = encodePng(image);
    return succeeded(writeFileReplacing(path, png, error));
}

MeshMaterial material(const char* texture, ColorF colour = ColorF{1, 1, 1, 1}, float power = 0) {
    MeshMaterial m;
    m.material.diffuse = colour;
    m.material.specular = ColorF{0.3f, 0.3f, 0.3f, 1};
    m.material.power = power;
    m.textureFileName = texture;
    return m;
}

bool saveMesh(RenderContext& context, const std::string& path, std::vector<MeshVertex>& vertices,
              const std::vector<uint16_t>& indices, const MeshMaterial& m, std::string& error) {
    Mesh* mesh = nullptr;
    if (failed(Mesh::createFromArrays(context, vertices.data(), indices.data(), static_cast<int32_t>(vertices.size()),
                                      static_cast<int32_t>(indices.size()), &m, 1, &mesh))) {
        error = "cannot make the mesh " + path;
        return false;
    }
    std::unique_ptr<Mesh> owned(mesh);
    if (failed(owned->saveKwx(path))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// One terrain square; cell corners A (x0,z0), B (x0,z1), C (x1,z0),
// D (x1,z1) make the clockwise faces (A,B,C) and (C,B,D).
void terrainSquare(float x0, float z0, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    const int side = kCellsPerSquare + 1;
    const float step = kSquareSize / kCellsPerSquare;
    for (int i = 0; i < side; ++i)
        for (int k = 0; k < side; ++k) {
            MeshVertex v;
            v.x = x0 + static_cast<float>(i) * step;
            v.z = z0 + static_cast<float>(k) * step;
            v.y = terrainHeight(v.x, v.z);
            v.u = static_cast<float>(i) / 4;
            v.v = static_cast<float>(k) / 4;
            vertices.push_back(v);
        }
    for (int i = 0; i < kCellsPerSquare; ++i)
        for (int k = 0; k < kCellsPerSquare; ++k) {
            auto at = [side](int a, int b) { return static_cast<uint16_t>(a * side + b); };
            uint16_t A = at(i, k), B = at(i, k + 1), C = at(i + 1, k), D = at(i + 1, k + 1);
            indices.insert(indices.end(), {A, B, C, C, B, D});
        }
    computeVertexNormals(vertices, indices);
}

// A box with flat faces, each clockwise seen from outside.
void box(Vec3 lo, Vec3 hi, float repeat, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    Vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{n.z, 0, -n.x};
        Vec3 v = vec3Cross(u, n);
        auto scaled = [&h](Vec3 a) { return Vec3{a.x * h.x, a.y * h.y, a.z * h.z}; };
        Vec3 fc = c + scaled(n), su = scaled(u), sv = scaled(v);
        uint16_t first = static_cast<uint16_t>(vertices.size());
        const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (const auto& k : corner) {
            Vec3 p = fc + su * k[0] + sv * k[1];
            vertices.push_back(MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, (k[0] + 1) * 0.5f * repeat,
                                          (1 - k[1]) * 0.5f * repeat});
        }
        uint16_t A = first, B = first + 1, C = first + 2, D = first + 3;
        indices.insert(indices.end(), {A, B, C, C, B, D});
    }
}

bool writeContent(RenderContext& context, const std::filesystem::path& folder, std::string& error) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    auto file = [&folder](const char* name) { return (folder / name).string(); };
    if (!writeImage(file("grass.png"), grass, error) || !writeImage(file("crate.png"), crate, error) ||
        !writeImage(file("stone.png"), stone, error) || !writeImage(file("glass.png"), glass, error))
        return false;
    for (int a = 0; a < kSquares; ++a)
        for (int b = 0; b < kSquares; ++b) {
            std::vector<MeshVertex> v;
            std::vector<uint16_t> i;
            terrainSquare(kOrigin + static_cast<float>(a) * kSquareSize, kOrigin + static_cast<float>(b) * kSquareSize,
                          v, i);
            std::string name = "terrain" + std::to_string(a) + std::to_string(b) + ".kwx";
            if (!saveMesh(context, file(name.c_str()), v, i, material("grass.png"), error)) return false;
        }
    struct Solid {
        const char* name;
        Vec3 lo, hi;
        float repeat;
        MeshMaterial m;
    } solids[] = {
        {"crate.kwx", {-1.5f, 0, -1.5f}, {1.5f, 3, 1.5f}, 1, material("crate.png")},
        {"tower.kwx", {-4, 0, -4}, {4, 30, 4}, 4, material("stone.png", ColorF{1, 1, 1, 1}, 20)},
        {"glass.kwx", {-6, 0, -0.2f}, {6, 8, 0.2f}, 1, material("glass.png")},
    };
    for (Solid& s : solids) {
        std::vector<MeshVertex> v;
        std::vector<uint16_t> i;
        box(s.lo, s.hi, s.repeat, v, i);
        if (!saveMesh(context, file(s.name), v, i, s.m, error)) return false;
    }
    return true;
}

SceneObject* place(Scene& scene, const std::string& mesh, ObjectType type, Vec3 at, float yaw = 0) {
    auto o = std::make_unique<SceneObject>(scene.getMesh(mesh));
    o->setType(type);
    o->setMeshName(mesh);
    o->setScene(&scene);
    o->setPosition(at);
    o->setOrientation(Vec3{yaw, 0, 0});
    o->updateWorldMatrix();
    if (!o->mesh()) return nullptr;
    if (type != ObjectType::TER_SQUARE) o->setCollisionBody(o->loadCollisionShape(mesh, o->mesh()));
    return scene.addObject(std::move(o));
}

Vec3 onGround(float x, float z) { return Vec3{x, terrainHeight(x, z) - 0.2f, z}; }

}  // namespace

float terrainHeight(float x, float z) {
    float hills = 18 * std::sin(x * 0.011f) * std::cos(z * 0.009f) + 9 * std::sin((x + z) * 0.023f);
    float ridge = 30 * std::exp(-((x - 320) * (x - 320) + (z + 200) * (z + 200)) / 30000.0f);
    return hills + ridge;
}

std::unique_ptr<Scene> buildDemoScene(RenderContext& context, const std::string& folder, std::string& error) {
    if (!writeContent(context, folder, error)) return nullptr;
    LandscapeLoadOptions options;
    options.cutOffRatio = 30000;
    auto scene = std::make_unique<Scene>(context, options, folder);
    scene->view().drawDistance = 900;
    scene->view().farPlane = 1200;
    scene->view().nearPlane = 0.5f;
    SceneLight& light = scene->light();
    light.fogColour = kSkyColour;
    light.clearColour = kSkyColour;
    light.fogStart = 150;
    light.fogEnd = 650;
    light.ambientColour = 0xff58606c;
    light.sunPosition = Vec3{-3000, 4000, -1500};
    light.sunDiffuse = Vec3{1.0f, 0.93f, 0.8f};
    SceneBounds& bounds = scene->bounds();
    bounds.gridMinX = bounds.gridMinZ = kOrigin;
    bounds.gridSizeX = bounds.gridSizeZ = kExtent;
    bounds.gridColumns = bounds.gridRows = 50;

    for (int a = 0; a < kSquares; ++a)
        for (int b = 0; b < kSquares; ++b)
            if (!place(*scene, "terrain" + std::to_string(a) + std::to_string(b) + ".kwx", ObjectType::TER_SQUARE,
                       Vec3{})) {
                error = "the terrain meshes do not load from " + folder;
                return nullptr;
            }
    // Crates on a spiral round the centre, far enough to pass the cut-off.
    for (int i = 0; i < 160; ++i) {
        float r = 20 + 2.6f * static_cast<float>(i), a = static_cast<float>(i) * 2.39996f;
        place(*scene, "crate.kwx", ObjectType::STANDARD, onGround(r * std::cos(a), r * std::sin(a)), a);
    }
    const Vec3 towers[] = {{60, 0, 40}, {-90, 0, 110}, {140, 0, -120}, {-160, 0, -60}};
    for (const Vec3& t : towers) place(*scene, "tower.kwx", ObjectType::STANDARD, onGround(t.x, t.z));
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * kTau / 6;
        if (SceneObject* g = place(*scene, "glass.kwx", ObjectType::STANDARD,
                                   onGround(110 * std::cos(a), 110 * std::sin(a)), a + kTau / 4))
            g->setAlphaBlend(true);
    }
    if (SceneObject* ghost = place(*scene, "tower.kwx", ObjectType::STANDARD, onGround(0, -150))) {
        ghost->setOpacity(0.5f);
        ghost->setCollidable(false);
    }
    scene->addThermal(Thermal{onGround(-40, -40), onGround(-40, -40) + Vec3{10, 120, 0}, 15, 35});
    scene->setShowThermals(true);
    finishSceneLoad(*scene);
    return scene;
}

Camera cameraAt(const Scene& scene, float seconds) {
    float a = seconds * kTau / 60;
    auto along = [&scene](float angle) {
        float r = 170 + 40 * std::sin(angle * 3);
        Vec3 p{r * std::cos(angle), 0, r * std::sin(angle)};
        p.y = scene.surfaceHeight(p.x, p.z) + 28;
        return p;
    };
    Camera c;
    c.eye = along(a);
    // Ahead along the circuit and in towards the middle of the landscape.
    Vec3 ahead = along(a + 0.35f);
    c.target = Vec3{ahead.x * 0.3f, scene.surfaceHeight(ahead.x * 0.3f, ahead.z * 0.3f) + 6, ahead.z * 0.3f};
    c.up = Vec3{0, 1, 0};
    return c;
}

}  // namespace demo
