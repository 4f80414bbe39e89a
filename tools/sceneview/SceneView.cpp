// Flies a camera round a landscape built in code, through the game's scene:
// terrain, crates, towers, glass, a ghost tower, a thermal ring, fog and sun.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "platform/image/Image.h"
#include "platform/math/Maths.h"
#include "platform/system/FileBytes.h"
#include "platform/window/Window.h"
#include "tools/kwimage/KwImageWriter.h"
#include "tools/sceneview/DemoScene.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    int frames = -1;
    int width = 800, height = 600;
    std::string screenshot;
    std::string folder;
    bool hidden = false;
    float startSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--hidden")) hidden = true;
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) folder = argv[++i];
        else if (!std::strcmp(argv[i], "--start") && i + 1 < argc) startSeconds = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 2 < argc) {
            width = std::atoi(argv[++i]);
            height = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: sceneview [--frames N] [--screenshot file.png] [--hidden] [--folder dir] "
                         "[--start seconds] [--size w h]\n");
            return 2;
        }
    }
    bool ownFolder = folder.empty();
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
    std::unique_ptr<Scene> scene = demo::buildDemoScene(*context, folder, error);
    if (!scene) {
        std::fprintf(stderr, "sceneview: %s\n", error.c_str());
        return 1;
    }
    GfxDevice* device = graphics->getD3DDevice();
    int frame = 0;
    for (; frames < 0 || frame < frames; ++frame) {
        WindowEvent event;
        bool quit = false;
        while (window->pollEvent(event))
            if (event.kind == WindowEvent::Quit || event.kind == WindowEvent::Close) quit = true;
        if (quit) break;
        // A fixed 20 ms a frame, so a run of N frames shows the same picture.
        float seconds = startSeconds + static_cast<float>(frame) * 0.02f;
        demo::Camera camera = demo::cameraAt(*scene, seconds);
        int w = graphics->getBackBufferWidth(), h = graphics->getBackBufferHeight();

        context->beginScene();
        graphics->clearTargetAndZBuffer(scene->light().clearColour, 1.0f);
        context->setProjectionTransform(matrixPerspectiveFovLH(scene->view().fieldOfView, RenderContext::aspectOf(w, h),
                                                               scene->view().nearPlane, scene->view().farPlane));
        scene->step(0.02f);
        scene->render(matrixLookAtLH(camera.eye, camera.target, camera.up), camera.eye, camera.target, camera.up);
        context->endScene();

        if (!screenshot.empty() && frame == frames - 1 && !writeScreenshot(device, w, h, screenshot))
            std::fprintf(stderr, "sceneview: cannot write %s\n", screenshot.c_str());
        if (graphics->present() == GFXERR_DEVICELOST) {
            std::fprintf(stderr, "sceneview: device lost\n");
            break;
        }
    }
    std::printf("sceneview: %d frames; objects %d; opaque %zu, transparent %zu, drawn %d\n", frame,
                scene->objectCount(), scene->opaqueList().size(), scene->transparentList().size(),
                scene->drawnCount());
    scene.reset();
    context.reset();
    if (ownFolder) std::filesystem::remove_all(folder);
    return 0;
}
