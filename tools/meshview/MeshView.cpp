// meshview [--frames N] [--shot FILE.ppm] [FOLDER]
// Shows cube.x (left) and cube.kwx (right) from FOLDER turning under one
// directional light. With --frames it stops after N frames; --shot writes the
// last frame as a PPM image.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/window/Window.h"

namespace {

bool writePpm(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6 %d %d 255\n", width, height);
    for (uint32_t p : pixels) {
        unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = -1;
    std::string shot, folder = SD_MESHVIEW_DATA;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc)
            shot = argv[++i];
        else
            folder = argv[i];
    }
    if (::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "meshview: cannot open %s\n", folder.c_str());
        return 1;
    }
    WindowDesc desc;
    desc.title = "meshview: cube.x | cube.kwx";
    std::string error;
    std::unique_ptr<Window> window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "meshview: %s\n", error.c_str());
        return 1;
    }
    auto graphics = std::make_unique<GraphicsDevice>(window.get());
    if (failed(graphics->createDirect3D()) || failed(graphics->createDevice(false, 0, 0, false))) {
        std::fprintf(stderr, "meshview: no graphics device\n");
        return 1;
    }
    auto context = std::make_unique<RenderContext>(graphics.get());
    Mesh* fromX = nullptr;
    Mesh* fromKwx = nullptr;
    if (failed(Mesh::load(*context, "cube.x", &fromX)) || failed(Mesh::load(*context, "cube.kwx", &fromKwx))) {
        std::fprintf(stderr, "meshview: the sample meshes cannot be loaded from %s\n", folder.c_str());
        delete fromX;
        return 1;
    }

    context->setViewTransform(matrixLookAtLH({0, 2.5f, -7}, {0, 0, 0}, {0, 1, 0}));
    context->setAmbientLight(0xFF303030);
    context->setDirectionalLight(0, 0.4f, -0.7f, 0.6f, 1, 1, 1, 1);
    GfxDevice* device = context->getDevice();
    device->setRenderState(GFXRS_ZENABLE, 1);
    bool running = true;
    for (int frame = 0; running && frame != frames; ++frame) {
        WindowEvent event;
        while (window->pollEvent(event))
            if (event.kind == WindowEvent::Quit || event.kind == WindowEvent::Close) running = false;
        float angle = 0.6f + frame * 0.02f;
        graphics->clearTargetAndZBuffer(0xFF202838, 1.0f);
        context->beginScene();
        context->setWorldTransform(matrixRotationY(angle) * matrixTranslation(-1.8f, 0, 0));
        context->drawMesh(*fromX);
        context->setWorldTransform(matrixRotationY(angle) * matrixTranslation(1.8f, 0, 0));
        context->drawMesh(*fromKwx);
        context->endScene();
        if (frame + 1 == frames && !shot.empty() &&
            !writePpm(shot, device->readRenderTarget(), window->clientWidth(), window->clientHeight()))
            std::fprintf(stderr, "meshview: cannot write %s\n", shot.c_str());
        graphics->present();
    }
    delete fromX;
    delete fromKwx;
    context.reset();
    return 0;
}
