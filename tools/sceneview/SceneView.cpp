// Flies a camera round a landscape built in code, through the game's scene:
// terrain, crates, towers, glass, a ghost tower, a thermal ring, fog and sun.
// With --landscape it loads one of the game's landscapes instead and flies a
// free camera over it (keys, or a fixed --camera), with its sky, water,
// scenery, particles, weather and sounds; G highlights the next gate, X
// throws a splash on the water in view, and every second of scene time it
// prints the particles and the sounds playing. With --photo it loads a photo
// landscape, whose painted horizon turns and tilts with the camera.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/system/GameSettings.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/SoundDevice.h"
#include "platform/image/Image.h"
#include "platform/math/Maths.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/shell/MessageSource.h"
#include "platform/system/FileBytes.h"
#include "platform/system/Paths.h"
#include "platform/window/Window.h"
#include "tools/kwimage/KwImageWriter.h"
#include "tools/sceneview/DemoScene.h"
#include "tools/sceneview/FreeCamera.h"
#include "tools/sceneview/ViewerEffects.h"
#include "world/objects/SceneryObjects.h"
#include "world/objects/WorldObjectMakers.h"
#include "engine/render/Mesh.h"
#include "world/scene/EnvironmentMaps.h"
#include "world/scene/LandscapeLoader.h"
#include "world/shadows/ShadowSets.h"
#include "world/scene/Scene.h"
#include "world/scene/WaterReflection.h"

namespace {

// PC scan codes of the viewer's own keys.
constexpr int kKeyGate = 0x22;    // G
constexpr int kKeySplash = 0x2D;  // X
constexpr int kFrameMs = 20;
constexpr int kFramesPerReport = 1000 / kFrameMs;

void printEffects(const Scene& scene, int frame) {
    viewer::ParticleCounts p = viewer::countParticles(scene);
    std::printf("sceneview: %d s: particles alive %d, emitted %d, removed %d; sounds playing %d\n",
                frame / kFramesPerReport, p.alive, p.emitted, p.removed, viewer::playingSounds(scene));
}

bool writeScreenshot(GfxDevice* device, int width, int height, const std::string& file) {
    std::vector<uint32_t> pixels = device->readRenderTarget();
    if (pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    std::string error;
    return succeeded(writeFileReplacing(file, encodePng(image), error));
}

// A box that flies a circle over the start with its real-time shadow.
class TestCaster {
public:
    TestCaster(Scene& scene, RenderContext& context) : scene_(scene) {
        StartPoint start = scene.defaultStartPoint();
        centre_ = start.position + start.direction * 110;
        std::vector<MeshVertex> v;
        for (int k = 0; k < 8; ++k)
            v.push_back(MeshVertex{(k & 1) ? 3.0f : -3.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 5.0f : -5.0f, 0, 0, 0, 0, 0});
        std::vector<uint16_t> i = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        computeVertexNormals(v, i);
        MeshMaterial m;
        m.material.diffuse = ColorF{0.9f, 0.2f, 0.1f, 1};
        Mesh* mesh = nullptr;
        if (failed(Mesh::createFromArrays(context, v.data(), i.data(), 8, 36, &m, 1, &mesh)) || !mesh) return;
        mesh_.reset(mesh);
        auto box = std::make_unique<SceneObject>(mesh);
        box->setDynamic(true);
        box->setReceivesShadows(false);
        box->setScene(&scene);
        box->setShadowRadius(6);
        giveShadowSets(box->shadowSets(), context, scene.options().shadowTextureSize, scene.shadows().darkness,
                       scene.shadowsPossible());
        box_ = scene.addObject(std::move(box));
    }
    ~TestCaster() {
        if (box_) scene_.deleteObject(*box_);
    }

    void place(float seconds) {
        if (!box_) return;
        float a = seconds * 0.4f;
        Vec3 p{centre_.x + 70 * std::sin(a), 0, centre_.z + 70 * std::cos(a)};
        p.y = scene_.surfaceHeight(p.x, p.z) + 10;
        box_->setPosition(p);
        box_->setOrientation(Vec3{a + 1.5707963f, 0, 0});
        box_->updateWorldMatrix();
        if (box_->shadowSets().rasterizers) box_->shadowSets().rasterizers->clearCurrent();
    }

private:
    Scene& scene_;
    Vec3 centre_;
    std::unique_ptr<Mesh> mesh_;
    SceneObject* box_ = nullptr;
};

// The environment view (mode 1) or the six cube faces (mode 2, +X -X +Y -Y
// +Z -Z from the left) in the top-right corner.
void drawEnvironmentInset(Scene& scene, GfxDevice& device, int mode, int width) {
    EnvironmentMaps& maps = scene.environmentMaps();
    struct Vertex {
        float x, y, z, rhw;
        float u, v, w;
    };
    device.setRenderState(GFXRS_ZENABLE, 0);
    device.setRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    device.setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device.setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    if (mode == 1 && maps.viewTexture()) {
        const float s = 200, x0 = static_cast<float>(width) - s - 8, y0 = 8;
        Vertex q[4] = {{x0, y0, 0, 1, 0, 0, 0}, {x0 + s, y0, 0, 1, 1, 0, 0}, {x0 + s, y0 + s, 0, 1, 1, 1, 0},
                       {x0, y0 + s, 0, 1, 0, 1, 0}};
        device.setTexture(0, maps.viewTexture());
        device.setVertexShader(GFXFVF_XYZRHW | GFXFVF_TEX1);
        device.drawPrimitiveUP(GFXPT_TRIANGLEFAN, 2, q, sizeof(Vertex));
    } else if (mode == 2 && maps.cubeTexture()) {
        const float s = 96;
        device.setTexture(0, maps.cubeTexture());
        device.setVertexShader(GFXFVF_XYZRHW | GFXFVF_TEX1 | gfxFvfTexCoordSize3(0));
        for (int face = 0; face < 6; ++face) {
            Vec3 d = EnvironmentMaps::faceDirection(face), up = EnvironmentMaps::faceUp(face);
            Vec3 right = vec3Cross(up, d);
            Vec3 c[4] = {d - right + up, d + right + up, d + right - up, d - right - up};
            float x0 = static_cast<float>(width) - 6 * (s + 4) + static_cast<float>(face) * (s + 4), y0 = 8;
            const float xs[4] = {x0, x0 + s, x0 + s, x0}, ys[4] = {y0, y0, y0 + s, y0 + s};
            Vertex q[4];
            for (int k = 0; k < 4; ++k) q[k] = Vertex{xs[k], ys[k], 0, 1, c[k].x, c[k].y, c[k].z};
            device.drawPrimitiveUP(GFXPT_TRIANGLEFAN, 2, q, sizeof(Vertex));
        }
    }
    device.setTexture(0, nullptr);
    device.setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
    device.setRenderState(GFXRS_CULLMODE, GFXCULL_CCW);
    device.setRenderState(GFXRS_ZENABLE, 1);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = -1;
    int width = 800, height = 600;
    std::string screenshot;
    std::string folder;
    bool hidden = false;
    float startSeconds = 0;
    std::string landscape, programFolder;
    bool photo = false;
    int course = 1;
    int envMap = 0;
    bool testCaster = false;
    bool fixedCamera = false;
    bool windGiven = false, silent = false;
    int splashFrame = -1;
    float windStrength = 0, windDirection = 0;
    viewer::FreeCamera freeCamera;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--hidden")) hidden = true;
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) folder = argv[++i];
        else if (!std::strcmp(argv[i], "--start") && i + 1 < argc) startSeconds = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--landscape") && i + 1 < argc) landscape = argv[++i];
        else if (!std::strcmp(argv[i], "--photo") && i + 1 < argc) {
            landscape = argv[++i];
            photo = true;
        }
        else if (!std::strcmp(argv[i], "--envmap") && i + 1 < argc) envMap = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--caster")) testCaster = true;
        else if (!std::strcmp(argv[i], "--course") && i + 1 < argc) course = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) programFolder = argv[++i];
        else if (!std::strcmp(argv[i], "--silent")) silent = true;
        else if (!std::strcmp(argv[i], "--splash") && i + 1 < argc) splashFrame = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--wind") && i + 2 < argc) {
            windGiven = true;
            windStrength = static_cast<float>(std::atof(argv[++i]));
            windDirection = static_cast<float>(std::atof(argv[++i]));
        }
        else if (!std::strcmp(argv[i], "--camera") && i + 5 < argc) {
            fixedCamera = true;
            freeCamera.position = Vec3{static_cast<float>(std::atof(argv[i + 1])), static_cast<float>(std::atof(argv[i + 2])),
                                       static_cast<float>(std::atof(argv[i + 3]))};
            freeCamera.yawDeg = static_cast<float>(std::atof(argv[i + 4]));
            freeCamera.pitchDeg = static_cast<float>(std::atof(argv[i + 5]));
            i += 5;
        }
        else if (!std::strcmp(argv[i], "--size") && i + 2 < argc) {
            width = std::atoi(argv[++i]);
            height = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: sceneview [--frames N] [--screenshot file.png] [--hidden] [--folder dir] "
                         "[--start seconds] [--size w h]\n"
                         "       sceneview --landscape NAME [--course 1..4] [--program dir] "
                         "[--camera x y z yaw pitch] [--wind strength direction] [--splash frame] [--silent] [--envmap 1|2] "
                         "[--caster] [--frames N] "
                         "[--screenshot file.png] [--hidden] [--size w h]\n"
                         "       sceneview --photo NAME [--program dir] [--camera x y z yaw pitch] [--envmap 1|2] "
                         "[--frames N] [--screenshot file.png] [--hidden] [--size w h]\n"
                         "keys: W/S forwards and back, A/D sideways, arrows turn, Q/E up and down, R/F pitch, "
                         "Shift faster; drag with the left mouse button to look round; G next gate, X splash\n"
                         "wind: strength in the Wind settings' units, direction in degrees (0 blows towards +z, "
                         "90 towards +x)\n");
            return 2;
        }
    }
    if (!landscape.empty() && (course < 1 || course > 4)) {
        std::fprintf(stderr, "sceneview: --course takes 1 to 4\n");
        return 2;
    }
    if (programFolder.empty()) programFolder = paths::executableFolder() + "/../../dist";
    bool ownFolder = folder.empty() && landscape.empty();
    if (ownFolder)
        folder = (std::filesystem::temp_directory_path() / ("sceneview-" + std::to_string(::getpid()))).string();

    WindowDesc desc;
    desc.title = "Skimmerdash scene viewer";
    desc.width = width;
    desc.height = height;
    desc.visible = !hidden;
    std::string error;
    auto window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "sceneview: no window: %s\n", error.c_str());
        return 1;
    }
    auto graphics = std::make_unique<GraphicsDevice>(window.get());
    if (failed(graphics->createDirect3D()) || failed(graphics->createDevice(false, 0, 0, false))) {
        std::fprintf(stderr, "sceneview: no graphics device\n");
        return 1;
    }
    auto context = std::make_unique<RenderContext>(graphics.get());
    // Sound is optional: without a device the landscape is silent.
    std::unique_ptr<SoundDevice> sound;
    if (!landscape.empty() && !silent) {
        sound = std::make_unique<SoundDevice>();
        if (failed(sound->create())) {
            std::fprintf(stderr, "sceneview: no sound device; the landscape is silent\n");
            sound.reset();
        }
    }
    std::unique_ptr<Scene> scene;
    if (landscape.empty()) {
        scene = demo::buildDemoScene(*context, folder, error);
    } else {
        // The viewer shows every effect: reflections of 512 texels, wavy.
        GameSettings settings;
        settings.reflections = 3;
        settings.wavyReflections = 1;
        // A photo landscape at full detail: the strips L1.bmp to L6.bmp.
        settings.photoDetail = 2;
        SceneMakers makers = worldSceneMakers();
        LandscapeLoadOptions options = landscapeLoadOptions(settings, photo);
        if (envMap == 1 || envMap == 2) options.envMapMode = envMap;
        if (!loadLandscape(*context, programFolder, landscape, photo ? 0 : course - 1, photo, options, sound.get(),
                           makers, scene, error)) {
            scene.reset();
        } else {
            if (!fixedCamera) freeCamera = viewer::cameraOverStart(*scene);
            if (windGiven) {
                scene->wind().setStrength(windStrength);
                scene->wind().setDirection(windDirection);
            }
            scene->resetCheckpoints();
            if (scene->waterCount() > 0 && !scene->reflection().available())
                std::fprintf(stderr, "sceneview: the device cannot draw the water's reflection\n");
        }
    }
    std::unique_ptr<InputBackend> input;
    std::unique_ptr<KeyboardDevice> keyboard;
    std::unique_ptr<MouseDevice> mouse;
    // A hidden window takes no keys, so its pictures depend on the options only.
    if (scene && !landscape.empty() && !hidden) {
        input = createSdlInputBackend();
        if (input && (failed(input->start()) || failed(input->createKeyboard(keyboard)))) keyboard.reset();
        if (keyboard) keyboard->acquire();
        if (input && succeeded(input->createMouse(true, false, mouse))) mouse->acquire();
    }
    MessageSource messages(*window);
    bool dragging = false;
    int lastMouseX = 0, lastMouseY = 0;
    if (!scene) {
        std::fprintf(stderr, "sceneview: %s\n", error.c_str());
        return 1;
    }
    GfxDevice* device = graphics->getD3DDevice();
    std::unique_ptr<TestCaster> caster;
    if (testCaster) caster = std::make_unique<TestCaster>(*scene, *context);
    int frame = 0;
    uint8_t lastKeys[kKeyCount] = {};
    for (; frames < 0 || frame < frames; ++frame) {
        WindowMessage message;
        bool quit = false;
        int lookX = 0, lookY = 0;
        while (messages.take(message, 0)) {
            if (message.kind == WindowMessageKind::Quit || message.kind == WindowMessageKind::Close ||
                message.kind == WindowMessageKind::Destroy)
                quit = true;
            if (message.kind == WindowMessageKind::MouseMove) {
                if (dragging) {
                    lookX += message.a - lastMouseX;
                    lookY += message.b - lastMouseY;
                }
                lastMouseX = message.a;
                lastMouseY = message.b;
            }
        }
        if (quit) break;
        // A fixed 20 ms a frame, so a run of N frames shows the same picture.
        float seconds = startSeconds + static_cast<float>(frame) * 0.02f;
        demo::Camera camera;
        bool gateKey = false, splashKey = false;
        if (landscape.empty()) {
            camera = demo::cameraAt(*scene, seconds);
        } else {
            uint8_t keys[kKeyCount] = {};
            if (keyboard && failed(keyboard->readState(keys))) keyboard->acquire();
            uint8_t buttons[kMouseButtonCount] = {};
            if (mouse && failed(mouse->readState(buttons))) mouse->acquire();
            // Dragging with the left button held turns the camera.
            if (dragging) freeCamera.look(static_cast<float>(lookX), static_cast<float>(lookY));
            dragging = (buttons[0] & 0x80) != 0;
            freeCamera.move(keys, 0.02f, *scene);
            camera = demo::Camera{freeCamera.position, freeCamera.target(), Vec3{0, 1, 0}};
            auto pressed = [&](int code) { return (keys[code] & 0x80) && !(lastKeys[code] & 0x80); };
            gateKey = pressed(kKeyGate);
            splashKey = pressed(kKeySplash);
            std::memcpy(lastKeys, keys, sizeof lastKeys);
        }
        if (gateKey) std::printf("sceneview: gate %d highlighted\n", viewer::highlightNextGate(*scene) + 1);
        if (frame == splashFrame) splashKey = true;
        if (splashKey && viewer::splashInView(*scene, camera.eye, freeCamera.forward()) == 0)
            std::printf("sceneview: no water to splash\n");
        int w = graphics->getBackBufferWidth(), h = graphics->getBackBufferHeight();
        if (caster) caster->place(seconds);
        // The maps look round a point ahead of the camera.
        Vec3 ahead = camera.eye + vec3Normalize(camera.target - camera.eye) * 15;
        if (envMap == 2) scene->renderEnvironmentCube(ahead);
        if (envMap == 1) scene->renderEnvironmentView(ahead, ahead + (camera.target - camera.eye), camera.up);

        context->beginScene();
        graphics->clearTargetAndZBuffer(scene->light().clearColour, 1.0f);
        context->setProjectionTransform(matrixPerspectiveFovLH(scene->view().fieldOfView, RenderContext::aspectOf(w, h),
                                                               scene->view().nearPlane, scene->view().farPlane));
        scene->step(0.02f);
        scene->updateObjects(0.02f);
        if (!landscape.empty()) {
            scene->updateWeather(0.02f);
            if (sound && sound->listener()) {
                Vec3 front = vec3Normalize(camera.target - camera.eye);
                sound->listener()->setPosition(Vector3(camera.eye.x, camera.eye.y, camera.eye.z));
                sound->listener()->setOrientation(Vector3(front.x, front.y, front.z),
                                                  Vector3(camera.up.x, camera.up.y, camera.up.z));
            }
            scene->updateSounds(camera.eye, kFrameMs);
            if ((frame + 1) % kFramesPerReport == 0) printEffects(*scene, frame + 1);
        }
        scene->render(matrixLookAtLH(camera.eye, camera.target, camera.up), camera.eye, camera.target, camera.up);
        if (envMap) drawEnvironmentInset(*scene, *device, envMap, w);
        context->endScene();

        if (!screenshot.empty() && frame == frames - 1 && !writeScreenshot(device, w, h, screenshot))
            std::fprintf(stderr, "sceneview: cannot write %s\n", screenshot.c_str());
        if (graphics->present() == GFXERR_DEVICELOST) {
            std::fprintf(stderr, "sceneview: device lost\n");
            break;
        }
    }
    std::printf("sceneview: %d frames; objects %d; opaque %zu, transparent %zu, drawn %d of %d objects\n", frame,
                scene->objectCount(), scene->opaqueList().size(), scene->transparentList().size(),
                scene->drawnCount(), scene->objectCount());
    if (!landscape.empty() && frame % kFramesPerReport != 0) printEffects(*scene, frame);
    if (!landscape.empty())
        std::printf("sceneview: camera %.1f %.1f %.1f yaw %.1f pitch %.1f\n", freeCamera.position.x,
                    freeCamera.position.y, freeCamera.position.z, freeCamera.yawDeg, freeCamera.pitchDeg);
    caster.reset();
    keyboard.reset();
    mouse.reset();
    if (input) input->stop();
    scene.reset();
    sound.reset();
    context.reset();
    if (ownFolder) std::filesystem::remove_all(folder);
    return 0;
}
