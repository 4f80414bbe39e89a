// A window with a lit, fogged, textured scene, a translucent panel turning in
// it and a pre-transformed overlay with text: the graphics device at work.
// Along the bottom, the sample images of the program folder over a
// checkerboard; it fails when one of them does not load.
//
//   gfxdemo [--frames N] [--screenshot file.png] [--hidden] [--program-folder dir]
//
// Without --frames it runs until the window is closed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ScreenVertex.h"
#include "engine/render/Texture.h"
#include "platform/image/Image.h"
#include "platform/math/Maths.h"
#include "platform/mesh/MeshTypes.h"
#include "platform/system/Paths.h"
#include "platform/window/Window.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

constexpr uint32_t kSky = 0xFF8CB4DC;

// The JPEG takes its alpha from its "_a" companion, which only the direct
// loader reads; the others come through the render context's texture cache.
struct Sample {
    const char* name;
    bool cached;
    uint32_t colour;  // the .kwi has no alpha of its own: the vertices give it some
};
constexpr Sample kSamples[] = {
    {"pics/samples/checker.kwi", true, 0xB0FFFFFF},
    {"pics/samples/badge.kwj", true, 0xFFFFFFFF},
    {"pics/samples/glow.kwj", true, 0xFFFFFFFF},
    {"pics/samples/grass.jpg", false, 0xFFFFFFFF},
};

std::unique_ptr<Texture> makeTexture(GfxDevice* device, int size, uint32_t (*texel)(int, int, int)) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.setPixel(x, y, texel(x, y, size));
    Texture* texture = nullptr;
    if (failed(createTextureFromImage(device, image, GFXFMT_A8R8G8B8, 0, &texture))) return nullptr;
    return std::unique_ptr<Texture>(texture);
}

uint32_t greyChecks(int x, int y, int size) {
    bool light = (x < size / 2) == (y < size / 2);
    return light ? 0xFFC8C8C8u : 0xFF686868u;
}

uint32_t grass(int x, int y, int) {
    bool dark = ((x / 8) + (y / 8)) % 2 == 0;
    int noise = ((x * 37 + y * 91) % 17) - 8;
    return makeArgb(255, 60 + noise, (dark ? 120 : 150) + noise, 50);
}

uint32_t crate(int x, int y, int size) {
    bool edge = x < 3 || y < 3 || x >= size - 3 || y >= size - 3 || std::abs(x - y) < 2;
    return edge ? makeArgb(255, 90, 60, 30) : makeArgb(255, 190, 140, 80);
}

uint32_t glass(int x, int y, int size) {
    float dx = float(x) / float(size) - 0.5f, dy = float(y) / float(size) - 0.5f;
    float r = std::sqrt(dx * dx + dy * dy) * 2;
    uint32_t a = uint32_t(std::clamp(1.0f - r, 0.0f, 1.0f) * 200) + 40;
    return makeArgb(a, 120, 200, 255);
}

void addQuad(std::vector<MeshVertex>& v, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, float repeat) {
    // a b on top, d c below, clockwise seen from the front
    MeshVertex q[6] = {
        {a.x, a.y, a.z, n.x, n.y, n.z, 0, 0},      {b.x, b.y, b.z, n.x, n.y, n.z, repeat, 0},
        {d.x, d.y, d.z, n.x, n.y, n.z, 0, repeat}, {d.x, d.y, d.z, n.x, n.y, n.z, 0, repeat},
        {b.x, b.y, b.z, n.x, n.y, n.z, repeat, 0}, {c.x, c.y, c.z, n.x, n.y, n.z, repeat, repeat},
    };
    v.insert(v.end(), q, q + 6);
}

std::vector<MeshVertex> boxVertices(float s) {
    std::vector<MeshVertex> v;
    Vec3 p[8] = {{-s, s, -s}, {s, s, -s}, {s, -s, -s}, {-s, -s, -s}, {-s, s, s}, {s, s, s}, {s, -s, s}, {-s, -s, s}};
    addQuad(v, p[0], p[1], p[2], p[3], {0, 0, -1}, 1);  // front
    addQuad(v, p[5], p[4], p[7], p[6], {0, 0, 1}, 1);   // back
    addQuad(v, p[4], p[0], p[3], p[7], {-1, 0, 0}, 1);  // left
    addQuad(v, p[1], p[5], p[6], p[2], {1, 0, 0}, 1);   // right
    addQuad(v, p[4], p[5], p[1], p[0], {0, 1, 0}, 1);   // top
    return v;
}

void drawScreenQuad(GfxDevice* device, float x, float y, float w, float h, uint32_t colour, float u, float v) {
    ScreenVertex q[4] = {makeScreenVertex(x, y, 0, 1, colour, 0, 0), makeScreenVertex(x + w, y, 0, 1, colour, u, 0),
                         makeScreenVertex(x, y + h, 0, 1, colour, 0, v),
                         makeScreenVertex(x + w, y + h, 0, 1, colour, u, v)};
    device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertex));
}

void draw(GfxDevice* device, const std::vector<MeshVertex>& v) {
    device->setVertexShader(kMeshVertexFormat);
    device->drawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(v.size() / 3), v.data(), sizeof(MeshVertex));
}

bool writeScreenshot(GfxDevice* device, int width, int height, const std::string& file) {
    std::vector<uint32_t> pixels = device->readRenderTarget();
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | pixels[size_t(y) * width + x]);
    std::vector<uint8_t> png = encodePng(image);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = -1;
    std::string screenshot;
    bool hidden = false;
    std::string programFolder = SD_DIST_DIR;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--hidden")) hidden = true;
        else if (!std::strcmp(argv[i], "--program-folder") && i + 1 < argc) programFolder = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: gfxdemo [--frames N] [--screenshot file.png] [--hidden] [--program-folder dir]\n");
            return 2;
        }
    }
    WindowDesc desc;
    desc.title = "Skimmerdash graphics demo";
    desc.width = 800;
    desc.height = 600;
    desc.visible = !hidden;
    std::string error;
    auto window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "gfxdemo: no window: %s\n", error.c_str());
        return 1;
    }
    auto graphics = std::make_unique<GraphicsDevice>(window.get());
    if (failed(graphics->createDirect3D()) || failed(graphics->createDevice(false, 0, 0, false))) {
        std::fprintf(stderr, "gfxdemo: no graphics device\n");
        return 1;
    }
    auto context = std::make_unique<RenderContext>(graphics.get());
    GfxDevice* device = graphics->getD3DDevice();
    auto grassTexture = makeTexture(device, 64, grass);
    auto crateTexture = makeTexture(device, 64, crate);
    auto glassTexture = makeTexture(device, 64, glass);
    auto checksTexture = makeTexture(device, 64, greyChecks);
    if (!grassTexture || !crateTexture || !glassTexture || !checksTexture) {
        std::fprintf(stderr, "gfxdemo: textures could not be made\n");
        return 1;
    }
    std::vector<GfxTexture*> sampleTextures;
    std::vector<std::unique_ptr<Texture>> loadedSamples;
    for (const Sample& sample : kSamples) {
        std::optional<std::string> path = paths::resolveInside(sample.name, programFolder);
        GfxTexture* texture = nullptr;
        Texture* loaded = nullptr;
        if (path && sample.cached) {
            texture = context->getTexture(path->c_str());
        } else if (path && succeeded(loadTextureFile(device, path->c_str(), defaultTextureFormat(device), 0, true,
                                                     0, &loaded))) {
            loadedSamples.emplace_back(loaded);
            texture = loaded->getD3DTexture();
        }
        if (!texture) {
            std::fprintf(stderr, "gfxdemo: cannot load %s from %s\n", sample.name, programFolder.c_str());
            return 1;
        }
        sampleTextures.push_back(texture);
    }

    std::vector<MeshVertex> ground;
    addQuad(ground, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}, {-200, 0, -200}, {0, 1, 0}, 100);
    std::vector<MeshVertex> box = boxVertices(1);
    std::vector<MeshVertex> panel;
    addQuad(panel, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}, {-2, -2, 0}, {0, 0, -1}, 1);

    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        WindowEvent event;
        bool quit = false;
        while (window->pollEvent(event))
            if (event.kind == WindowEvent::Quit || event.kind == WindowEvent::Close) quit = true;
        if (quit) break;
        float t = float(frame) * 0.02f;

        context->beginScene();
        graphics->clearTargetAndZBuffer(kSky, 1.0f);
        int w = graphics->getBackBufferWidth(), h = graphics->getBackBufferHeight();
        context->setProjectionTransform(matrixPerspectiveFovLH(0.9f, float(w) / float(h), 0.25f, 500));
        Vec3 eye{std::sin(t * 0.3f) * 12, 4, -14 + std::cos(t * 0.3f) * 2};
        context->setViewTransform(matrixLookAtLH(eye, {0, 1, 0}, {0, 1, 0}));
        context->setAmbientLight(0xFF404850);
        context->setDirectionalLight(0, -0.4f, -1.0f, 0.6f, 1.0f, 0.95f, 0.85f, 1);
        context->setLightSpecular(0, 1, 1, 1, 1);
        context->enableLight(0);
        context->enableLighting();
        context->setFogColour(kSky);
        context->setLinearFog(15, 60);
        context->enableFog();

        context->setMaterialDiffuse(1, 1, 1, 1);
        context->setMaterialAmbient(1, 1, 1, 1);
        context->setTexture(0, grassTexture->getD3DTexture());
        context->setWorldTransform(matrixIdentity());
        draw(device, ground);

        context->setTexture(0, crateTexture->getD3DTexture());
        for (int i = 0; i < 7; ++i) {
            float x = float(i - 3) * 5, z = float(i % 3) * 9;
            Matrix world = matrixRotationY(t + float(i)) * matrixTranslation(x, 1, z);
            context->setWorldTransform(world);
            draw(device, box);
        }

        // The translucent panel: blended, both sides, no depth writes.
        context->setTexture(0, glassTexture->getD3DTexture());
        context->enableAlphaBlend();
        context->setZWriteEnable(0);
        context->setCullMode(GFXCULL_NONE);
        context->disableLighting();
        context->setWorldTransform(matrixRotationY(t * 2) * matrixTranslation(0, 2.5f, -4));
        draw(device, panel);
        context->enableLighting();
        context->setCullMode(GFXCULL_CCW);
        context->setZWriteEnable(1);
        context->disableFog();

        // Overlay: a pre-transformed translucent bar with the default font on it.
        context->setTexture(0, nullptr);
        device->setRenderState(GFXRS_ZENABLE, 0);
        device->setVertexShader(kScreenVertexFormat);
        ScreenVertex bar[4] = {
            makeScreenVertex(10, 10, 0, 1, 0xA0102030, 0, 0), makeScreenVertex(330, 10, 0, 1, 0xA0102030, 1, 0),
            makeScreenVertex(10, 50, 0, 1, 0xA0405060, 0, 1), makeScreenVertex(330, 50, 0, 1, 0xA0405060, 1, 1)};
        device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, bar, sizeof(ScreenVertex));
        context->setTexture(0, checksTexture->getD3DTexture());
        drawScreenQuad(device, 20, 430, 760, 160, 0xFFFFFFFF, 19, 4);
        // Clamped, so the filter does not bring an opaque bottom edge in at the top.
        device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
        device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_CLAMP);
        for (size_t i = 0; i < sampleTextures.size(); ++i) {
            context->setTexture(0, sampleTextures[i]);
            drawScreenQuad(device, 40 + 190 * float(i), 440, 140, 140, kSamples[i].colour, 1, 1);
        }
        device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_WRAP);
        device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_WRAP);
        context->setTexture(0, nullptr);
        context->disableAlphaBlend();
        graphics->drawText("Skimmerdash graphics device", 20, 20, 0xFFFFFFFF);
        device->setRenderState(GFXRS_ZENABLE, 1);
        context->endScene();

        if (!screenshot.empty() && frame == frames - 1 && !writeScreenshot(device, w, h, screenshot))
            std::fprintf(stderr, "gfxdemo: cannot write %s\n", screenshot.c_str());
        if (graphics->present() == GFXERR_DEVICELOST) {
            std::fprintf(stderr, "gfxdemo: device lost\n");
            break;
        }
    }
    context->setTexture(0, nullptr);
    for (size_t i = 0; i < sampleTextures.size(); ++i)
        if (kSamples[i].cached) context->releaseTexture(sampleTextures[i]);
    return 0;
}
