// The pickups fixture and demo.
//
//   sd_pickupdemo write <folder>
//       writes a small landscape with a pickup of each kind and two lying
//       missiles with waypoints, its meshes, shape and images, and checks
//       that it loads (the sounds come from sd_soundgen --set landscape
//       <folder>/sounds)
//   sd_pickupdemo run <folder> <models folder>
//       flies ZI-1 through the pickups printing each step's status and
//       touched pickup, then puts a lying missile on a second ZI-1 with one
//       mount, fires it at the first and prints its track to the hit
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/physics/FlightSceneMakers.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pickups/Missile.h"
#include "flight/pickups/Pickup.h"
#include "platform/image/Image.h"
#include "platform/math/Maths.h"
#include "platform/system/FileBytes.h"
#include "platform/window/Window.h"
#include "tools/kwimage/KwImageWriter.h"
#include "world/scene/LandscapeLoader.h"

namespace {

const char* const kSceneName = "Pickups1.scn";

bool writeText(const std::string& path, const std::string& text) {
    std::string error;
    if (failed(writeFileReplacing(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error))) {
        std::fprintf(stderr, "pickupdemo: %s\n", error.c_str());
        return false;
    }
    return true;
}

// A box mesh in the text mesh format, centred on the origin.
std::string boxText(const char* name, float x, float y, float z, const char* colour) {
    char head[256];
    std::snprintf(head, sizeof head, "xof 0303txt 0032\nMesh %s {\n 8;\n", name);
    std::string t = head;
    for (int i = 0; i < 8; ++i) {
        char v[96];
        std::snprintf(v, sizeof v, " %g;%g;%g;%s\n", (i & 4) ? x / 2 : -x / 2, (i & 1) == (i >> 1 & 1) ? -y / 2 : y / 2,
                      (i & 2) ? z / 2 : -z / 2, i == 7 ? ";" : ",");
        t += v;
    }
    // Corners: bit 2 x, bit 1 z, y from bits 0 and 1 as in the list above.
    t += " 6;\n 4;0,1,3,2;,\n 4;4,6,7,5;,\n 4;0,4,5,1;,\n 4;2,3,7,6;,\n 4;0,2,6,4;,\n 4;1,5,7,3;;\n";
    t += " MeshMaterialList {\n  1;\n  6;\n  0,\n  0,\n  0,\n  0,\n  0,\n  0;\n  Material M {\n   ";
    t += colour;
    t += ";;\n   10.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n  }\n }\n}\n";
    return t;
}

const char* const kGround =
    "xof 0303txt 0032\nMesh Ground {\n 4;\n -200.0;0.0;-200.0;,\n -200.0;0.0;200.0;,\n 200.0;0.0;-200.0;,\n"
    " 200.0;0.0;200.0;;\n 2;\n 3;0,1,2;,\n 3;2,1,3;;\n MeshMaterialList {\n  1;\n  2;\n  0,\n  0;\n"
    "  Material Ground {\n   0.4;0.6;0.3;1.0;;\n   0.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n  }\n }\n}\n";

const char* const kHeader =
    "OBJECTS 16384\n"
    "BOX_MIN_X -200 BOX_MIN_Y -5 BOX_MIN_Z -200 BOX_SIZE_X 400 BOX_SIZE_Y 300 BOX_SIZE_Z 400\n"
    "GRID_MIN_X -200 GRID_MIN_Z -200 GRID_SIZE_X 400 GRID_SIZE_Z 400\n"
    "GRID_COLUMNS 16 GRID_ROWS 16\n"
    "NEAR 0.5 FAR 3000 DRAW_DISTANCE 2000\n"
    "START_POINTS_0 1\nSTART 0 0 -100 0 0 1 1\nSTART_POINTS_1 0\nSTART_POINTS_2 0\nSTART_POINTS_3 0\n"
    "PRECIPITATION PARTICLES 0 BOX 0 VELOCITY 0 0 0 SIZE 0\n"
    "THERMALS 0\n"
    "AMBIENT ff808080 SUN_POSITION -3000 4000 2000 SUN_DIFFUSE 1 1 1 SUN_SPECULAR 0.2 0.2 0.2\n"
    "SHADOW_SIZE 128 SHADOW_DARKNESS 80 SHADOW_BLUR_BIAS 1\n"
    "FOG_COLOUR 0xffa0b0c0 FOG_START 400 FOG_END 2500\n"
    "CLEAR_COLOUR 0xff8090a0 HORIZON_COLOUR 0xff102030\n"
    "SPLAT_LAYERS 0\n"
    "LAYER_DISTANCE 600 DETAIL_DISTANCE 50 LAYER_SCALE 16 DETAIL_SCALE 128 DETAIL_FADE 2\n"
    "SOUNDS 0\n"
    "TYPE TER_SQUARE ALPHA 0 0 0 ground.x POS 0 0 0 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 0 0 0 1\n";

// Pickups on a line 20 m up, 15 m apart, from z = -60.
const char* const kObjects =
    "TYPE PICKUP ALPHA 1 0 0 pickup.x POS 0 20 -60 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 TYP 1 DIFF 1 WAYPOINTS 0\n"
    "TYPE PICKUP ALPHA 1 0 0 pickup.x POS 0 20 -45 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 TYP 2 DIFF 2 WAYPOINTS 0\n"
    "TYPE PICKUP ALPHA 1 0 0 pickup.x POS 0 20 -30 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 TYP 3 DIFF 3 WAYPOINTS 0\n"
    "TYPE PICKUP ALPHA 1 0 0 pickup.x POS 0 20 -15 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 TYP 4 DIFF 3 WAYPOINTS 0\n"
    "TYPE PICKUP ALPHA 1 0 0 pickup.x POS 0 20 0 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 TYP 5 POS 0 20 60 DIFF 3 "
    "WAYPOINTS 0\n"
    "TYPE PICKUP ALPHA 1 0 0 pickup.x POS 0 20 15 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 TYP 6 DIFF 3 WAYPOINTS 0\n"
    "TYPE PICKUP ALPHA 1 0 0 pickup.x POS 0 20 30 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 TYP 7 DIFF 3 WAYPOINTS 0 "
    "MEDAL 3\n"
    "TYPE MISSILE ALPHA 0 0 0 missile.x POS 30 1 0 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 DIFF 3 "
    "WAYPOINTS 2 | 30 10 -40 15 | 30 5 -10 10\n"
    "TYPE MISSILE ALPHA 0 0 0 missile.x POS -30 1 0 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 DIFF 3 "
    "WAYPOINTS 1 | -30 10 -40 15\n";

bool writeImage(const std::string& path, uint32_t colour) {
    Image image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float d = std::hypot(float(x) - 7.5f, float(y) - 7.5f) / 7.5f;
            uint32_t alpha = d >= 1 ? 0 : uint32_t(255 * (1 - d));
            image.pixels[size_t(y * 16 + x)] = (alpha << 24) | (colour & 0xffffff);
        }
    std::vector<uint8_t> bytes = encodeKwi(image, 0);
    std::string error;
    if (failed(writeFileReplacing(path, bytes, error))) {
        std::fprintf(stderr, "pickupdemo: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool writeFixture(const std::string& folder) {
    std::filesystem::create_directories(folder + "/terrain");
    std::filesystem::create_directories(folder + "/sounds");
    RenderContext context{nullptr};
    if (!writeText(folder + "/terrain/ground.x", kGround) ||
        !writeText(folder + "/pickup.x", boxText("Pickup", 1, 1, 1, "1.0;0.8;0.1;1.0")) ||
        !writeText(folder + "/missile.x", boxText("Missile", 0.1f, 0.1f, 1, "0.8;0.8;0.8;1.0")) ||
        !writeText(folder + "/missilePickup.kwx.shp", "SHAPES 1\nSPHERE 0\n    CENTER_POSITION: 0 0 0\n    RADIUS: 1\n") ||
        !writeImage(folder + "/sparkle.kwi", 0xfff0a0) || !writeImage(folder + "/missileSmoke.kwi", 0xc0c0c0) ||
        !writeText(folder + "/" + kSceneName, std::string(kHeader) + kObjects))
        return false;
    // The lying missile's mesh: a box read back from the text and kept in
    // the program's own mesh format.
    Mesh* box = nullptr;
    if (failed(Mesh::load(context, "pickup.x", &box, folder)) || !box) {
        std::fprintf(stderr, "pickupdemo: pickup.x does not read back\n");
        return false;
    }
    std::unique_ptr<Mesh> owned(box);
    if (failed(owned->saveKwx(folder + "/missilePickup.kwx"))) {
        std::fprintf(stderr, "pickupdemo: missilePickup.kwx not written\n");
        return false;
    }
    return true;
}

std::unique_ptr<PhysicsScene> loadFixture(RenderContext& context, const std::string& folder) {
    std::string error;
    std::unique_ptr<Scene> scene =
        loadScene3d(context, folder, kSceneName, LandscapeLoadOptions{}, nullptr, flightSceneMakers(), error);
    if (!scene) {
        std::fprintf(stderr, "pickupdemo: %s\n", error.c_str());
        return nullptr;
    }
    return std::unique_ptr<PhysicsScene>(dynamic_cast<PhysicsScene*>(scene.release()));
}

template <class T>
std::vector<T*> objectsOf(Scene& scene) {
    std::vector<T*> found;
    for (int i = 0; i < scene.objectCount(); ++i)
        if (T* t = dynamic_cast<T*>(scene.object(i))) found.push_back(t);
    return found;
}

bool checkFixture(RenderContext& context, const std::string& folder) {
    std::unique_ptr<PhysicsScene> scene = loadFixture(context, folder);
    if (!scene) return false;
    std::vector<Missile*> missiles = objectsOf<Missile>(*scene);
    size_t pickups = objectsOf<Pickup>(*scene).size() - missiles.size();
    bool ok = pickups == 7 && missiles.size() == 2 && missiles[0]->pickupMesh() && missiles[0]->flightMesh() &&
              missiles[0]->pathCount() == 2;
    std::printf("%s: %zu pickups, %zu missiles%s\n", folder.c_str(), pickups, missiles.size(), ok ? "" : ": WRONG");
    return ok;
}

int run(const std::string& folder, const std::string& models) {
    RenderContext context{nullptr};
    std::unique_ptr<PhysicsScene> scene = loadFixture(context, folder);
    if (!scene) return 1;
    AircraftFolders folders;
    folders.models = models;
    folders.programFolder = std::filesystem::path(models).parent_path().string();
    folders.context = &context;
    std::string why;
    Aircraft* flyer = loadAircraft(*scene, "ZI-1", folders, why);
    Aircraft* shooter = flyer ? loadAircraft(*scene, "ZI-1", folders, why) : nullptr;
    if (!flyer || !shooter) {
        std::fprintf(stderr, "pickupdemo: ZI-1: %s\n", why.c_str());
        return 1;
    }
    scene->placeAllAtStart();

    // Through the pickups: carried along the line at 15 m/s, level.
    shooter->setPosition({80, 50, -150});
    shooter->setPhysicsActive(false);
    std::printf("step status touched z\n");
    for (int i = 0; i < 480; ++i) {
        float z = -75 + 15 * 0.02f * float(i);
        flyer->setPosition({0, 20, z});
        flyer->setVelocity({0, 0, 15});
        scene->step(0.02f);
        VehicleStatus s = flyer->takeStatus();
        if (s.code) std::printf("%d %d %d %.2f\n", i, s.code, flyer->touchedPickup(), flyer->position().z);
        if (flyer->wrecked()) break;
    }

    // The missile: the first lying one onto the shooter's one mount, fired
    // at the flyer held 100 m ahead.
    std::vector<Missile*> missiles = objectsOf<Missile>(*scene);
    Missile& m = *missiles[0];
    flyer->reset();
    flyer->setPosition({0, 60, 100});
    flyer->setPhysicsActive(false);
    flyer->disableBodies();
    shooter->setPhysicsActive(true);
    shooter->setMounts({{0, -0.15f, 0}});
    shooter->setPosition({0, 60, 0});
    m.apply(*shooter);
    if (m.owner() != shooter) {
        std::fprintf(stderr, "pickupdemo: the missile does not mount\n");
        return 1;
    }
    shooter->releaseStore();
    shooter->setPhysicsActive(false);
    shooter->disableBodies();
    shooter->setPosition({0, 200, -100});
    m.setVelocity({0, 0, 20});
    Part* target = flyer->part(0);
    std::printf("step x y z lock\n");
    for (int i = 0; i < 1500; ++i) {
        m.seek(&target, 1);
        scene->step(0.02f);
        Vec3 p = m.bodyPosition();
        if (i % 10 == 0) std::printf("%d %.2f %.2f %.2f %.1f\n", i, p.x, p.y, p.z, m.lockAngle());
        if (m.hidden()) {
            std::printf("hit at step %d at %.2f %.2f %.2f: target status %d, wrecked %d\n", i, p.x, p.y, p.z,
                        flyer->status().code, flyer->wrecked() ? 1 : 0);
            return 0;
        }
    }
    std::printf("no hit\n");
    return 1;
}

int screenshot(const std::string& folder, const std::string& file) {
    WindowDesc desc;
    desc.title = "Skimmerdash pickups";
    desc.width = 640;
    desc.height = 480;
    desc.visible = false;
    std::string error;
    auto window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "pickupdemo: no window: %s\n", error.c_str());
        return 1;
    }
    auto graphics = std::make_unique<GraphicsDevice>(window.get());
    if (failed(graphics->createDirect3D()) || failed(graphics->createDevice(false, 0, 0, false))) {
        std::fprintf(stderr, "pickupdemo: no graphics device\n");
        return 1;
    }
    auto context = std::make_unique<RenderContext>(graphics.get());
    std::unique_ptr<PhysicsScene> scene = loadFixture(*context, folder);
    if (!scene) return 1;
    Vec3 eye{12, 24, -75}, target{0, 20, -35}, up{0, 1, 0};
    GfxDevice* device = graphics->getD3DDevice();
    int w = graphics->getBackBufferWidth(), h = graphics->getBackBufferHeight();
    const int frames = 100;
    for (int frame = 0; frame < frames; ++frame) {
        context->beginScene();
        graphics->clearTargetAndZBuffer(scene->light().clearColour, 1.0f);
        context->setProjectionTransform(matrixPerspectiveFovLH(scene->view().fieldOfView, RenderContext::aspectOf(w, h),
                                                               scene->view().nearPlane, scene->view().farPlane));
        scene->step(0.02f);
        scene->updateObjects(0.02f);
        scene->render(matrixLookAtLH(eye, target, up), eye, target, up);
        context->endScene();
        if (frame == frames - 1) {
            std::vector<uint32_t> pixels = device->readRenderTarget();
            if (pixels.size() < size_t(w) * size_t(h)) return 1;
            Image image(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | pixels[size_t(y) * size_t(w) + size_t(x)]);
            if (failed(writeFileReplacing(file, encodePng(image), error))) {
                std::fprintf(stderr, "pickupdemo: %s\n", error.c_str());
                return 1;
            }
        }
        graphics->present();
    }
    std::printf("pickupdemo: %d frames, drawn %d of %d objects\n", frames, scene->drawnCount(), scene->objectCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        RenderContext context{nullptr};
        return writeFixture(argv[2]) && checkFixture(context, argv[2]) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "run") == 0) return run(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--screenshot") == 0) return screenshot(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: sd_pickupdemo write <folder>\n"
                 "       sd_pickupdemo run <folder> <models folder>\n"
                 "       sd_pickupdemo --screenshot <folder> <file.png>\n");
    return 2;
}
