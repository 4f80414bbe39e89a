#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/render/FaceSorter.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/window/Window.h"
#include "tests/support/Offscreen.h"

namespace fs = std::filesystem;

namespace {

// An 8 x 8 checker of yellow and blue 2 x 2 cells as a 24-bit BMP.
void writeCheckerBmp(const fs::path& path) {
    const int w = 8, h = 8, row = w * 3;
    std::vector<uint8_t> b(54 + row * h, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool yellow = ((x / 2) + (y / 2)) % 2 == 0;
            uint8_t* p = &b[54 + y * row + x * 3];  // blue, green, red
            p[0] = yellow ? 0 : 255;
            p[1] = yellow ? 255 : 0;
            p[2] = yellow ? 255 : 0;
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace

class MeshRenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        folder = fs::temp_directory_path() / ("sd_meshrender_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string data = std::string(SD_TEST_DATA_DIR) + "/mesh/";
        fs::copy_file(data + "x/cube.x", folder / "cube.x");
        fs::copy_file(data + "kwx/cube.kwx", folder / "Cube.KWX");
        writeCheckerBmp(folder / "checker.bmp");
        oldFolder = fs::current_path();
        fs::current_path(folder);

        window = openHiddenWindow(kWidth, kHeight, "mesh test");
        ASSERT_TRUE(window);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
    }

    void TearDown() override {
        context.reset();
        graphics.reset();
        window.reset();
        fs::current_path(oldFolder);
        fs::remove_all(folder);
    }

    std::unique_ptr<Mesh> load(const std::string& name) {
        Mesh* mesh = nullptr;
        Result r = Mesh::load(*context, name, &mesh);
        EXPECT_EQ(r, RC_OK) << name;
        return std::unique_ptr<Mesh>(mesh);
    }

    // The cube seen from above and to the side, lit from one direction.
    std::vector<uint32_t> render(Mesh& mesh) {
        GfxDevice* device = context->getDevice();
        Matrix view = matrixLookAtLH({3, 2.5f, -4}, {0, 0, 0}, {0, 1, 0});
        context->setViewTransform(view);
        context->setAmbientLight(0xFF303030);
        context->setDirectionalLight(0, 0.5f, -1, 0.8f, 1, 1, 1, 1);
        device->setRenderState(GFXRS_ZENABLE, 1);
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        context->beginScene();
        context->drawMesh(mesh);
        context->endScene();
        return device->readRenderTarget();
    }

    fs::path folder, oldFolder;
    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
};

TEST_F(MeshRenderTest, TextCubeAndItsKwxTwinRenderIdentically) {
    auto fromX = load("CUBE.x");
    auto fromKwx = load("cube.kwx");
    ASSERT_TRUE(fromX && fromKwx);
    EXPECT_EQ(fromX->getMaterialCount(), 2);
    EXPECT_NE(fromX->getTextures()[0], nullptr);
    EXPECT_EQ(fromX->getTextures()[1], nullptr);
    std::vector<uint32_t> a = render(*fromX);
    std::vector<uint32_t> b = render(*fromKwx);
    ASSERT_EQ(a.size(), size_t(kWidth * kHeight));
    EXPECT_EQ(a, b);

    // Lit, textured and two-coloured: the checker's yellow and blue appear
    // on the textured sides at several shades, the red sides in red, and
    // the corners of the image stay clear.
    std::set<uint32_t> shades;
    int yellow = 0, blue = 0, red = 0;
    for (uint32_t p : a) {
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
        if (r > 60 && g > 60 && bl < r / 3) ++yellow;
        if (bl > 60 && r < bl / 3 && g < bl / 3) ++blue;
        if (r > 60 && g < r / 3 && bl < r / 3) ++red;
        shades.insert(p & 0xFFFFFF);
    }
    EXPECT_GT(yellow, 50);
    EXPECT_GT(blue, 50);
    EXPECT_GT(red, 50);
    EXPECT_GT(shades.size(), 4u);
    EXPECT_EQ(a[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(a[kWidth * kHeight - 1] & 0xFFFFFF, 0u);

    // Lit by the material with ambient = diffuse and no emissive colour:
    // the red top is 0.8 x (ambient 0.188 + N.L 0.727) = 187 in red; a
    // yellow texel of the front side (1 x (0.188 + 0.582)) is 196, where the
    // file's emissive colour would have made it brighter.
    auto near = [](uint32_t pixel, uint32_t r, uint32_t g, uint32_t b) {
        auto close = [](uint32_t x, uint32_t want) { return x + 3 >= want && x <= want + 3; };
        return close((pixel >> 16) & 0xFF, r) && close((pixel >> 8) & 0xFF, g) && close(pixel & 0xFF, b);
    };
    EXPECT_TRUE(near(a[36 * kWidth + 80], 187, 23, 23)) << std::hex << a[36 * kWidth + 80];
    EXPECT_TRUE(near(a[70 * kWidth + 70], 196, 196, 0)) << std::hex << a[70 * kWidth + 70];
}

TEST_F(MeshRenderTest, MaterialsTakeDiffuseAsAmbientAndNoEmissive) {
    auto mesh = load("cube.x");
    ASSERT_TRUE(mesh);
    for (int i = 0; i < mesh->getMaterialCount(); ++i) {
        const GfxMaterial& m = mesh->getMaterials()[i].material;
        EXPECT_EQ(std::memcmp(&m.ambient, &m.diffuse, sizeof(ColorF)), 0);
        EXPECT_EQ(m.emissive.r + m.emissive.g + m.emissive.b + m.emissive.a, 0.0f);
    }
    EXPECT_FLOAT_EQ(mesh->getMaterials()[0].material.specular.r, 0.5f);
    EXPECT_FLOAT_EQ(mesh->getMaterials()[0].material.power, 20);
    EXPECT_EQ(mesh->getVertexCount(), 24);
    EXPECT_EQ(mesh->getFaceCount(), 12);
    EXPECT_FLOAT_EQ(mesh->getBoxMin().x, -1);
    EXPECT_FLOAT_EQ(mesh->getBoxMax().z, 1);
    EXPECT_FLOAT_EQ(mesh->getBoundingRadius(), std::sqrt(3.0f));
}

TEST_F(MeshRenderTest, SavedKwxReadsBackTheSameMesh) {
    auto mesh = load("cube.x");
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->save("copy.KwX"), RC_OK);
    ASSERT_EQ(mesh->save("copy.x"), RC_OK);
    for (const char* name : {"copy.kwx", "copy.x"}) {
        auto back = load(name);
        ASSERT_TRUE(back) << name;
        MeshGeometry& a = mesh->getGeometry();
        MeshGeometry& b = back->getGeometry();
        ASSERT_EQ(a.getNumVertices(), b.getNumVertices()) << name;
        EXPECT_EQ(std::memcmp(a.vertexData().data(), b.vertexData().data(), a.vertexData().size_bytes()), 0) << name;
        EXPECT_TRUE(std::equal(a.indexData().begin(), a.indexData().end(), b.indexData().begin())) << name;
        EXPECT_TRUE(std::equal(a.attributeData().begin(), a.attributeData().end(), b.attributeData().begin()));
        ASSERT_EQ(back->getMaterialCount(), 2);
        EXPECT_EQ(back->getMaterials()[0].textureFileName.value(), "checker.bmp");
        EXPECT_EQ(std::memcmp(&back->getMaterials()[1].material, &mesh->getMaterials()[1].material,
                              sizeof(GfxMaterial)), 0);
    }
}

TEST_F(MeshRenderTest, ExtensionDecidesTheReader) {
    fs::copy_file("Cube.KWX", "binary.kwx2");
    Mesh* mesh = nullptr;
    EXPECT_EQ(Mesh::load(*context, "binary.kwx2", &mesh), GFXXERR_INVALIDDATA);  // read as .x
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(Mesh::load(*context, "missing.kwx", &mesh), RC_FAIL);
    EXPECT_EQ(Mesh::load(*context, "../cube.x", &mesh), RC_FAIL);
    EXPECT_EQ(Mesh::load(*context, (folder / "cube.x").string(), &mesh), RC_FAIL);  // not a data name
    EXPECT_EQ(mesh, nullptr);
}

TEST_F(MeshRenderTest, TwoMeshesShareOneCachedTexture) {
    auto first = load("cube.x");
    auto second = load("cube.kwx");
    ASSERT_TRUE(first && second);
    const TextureCache& cache = context->getTextureCache();
    ASSERT_EQ(cache.cachedTextureCount, 1);
    EXPECT_EQ(cache.textureRefCounts[0], 2);
    EXPECT_EQ(first->getTextures()[0], second->getTextures()[0]);
    first.reset();
    EXPECT_EQ(cache.cachedTextureCount, 1);
    EXPECT_EQ(cache.textureRefCounts[0], 1);
    second.reset();
    EXPECT_EQ(cache.cachedTextureCount, 0);
}

TEST_F(MeshRenderTest, TextureNamesStayInsideTheDataFolder) {
    MeshVertex v[3] = {};
    v[1].y = 1;
    v[2].x = 1;
    uint16_t indices[3] = {0, 1, 2};
    MeshMaterial materials[3];
    materials[0].textureFileName = (folder / "checker.bmp").string();
    materials[1].textureFileName = "../checker.bmp";
    materials[2].textureFileName = "CHECKER.BMP";
    Mesh* mesh = nullptr;
    ASSERT_EQ(Mesh::createFromArrays(*context, v, indices, 3, 3, materials, 3, &mesh), RC_OK);
    EXPECT_EQ(mesh->getTextures()[0], nullptr);
    EXPECT_EQ(mesh->getTextures()[1], nullptr);
    EXPECT_NE(mesh->getTextures()[2], nullptr);
    delete mesh;
    EXPECT_EQ(context->getTextureCache().cachedTextureCount, 0);
}

TEST_F(MeshRenderTest, MeshesFromArrays) {
    MeshVertex v[4] = {};
    for (MeshVertex& p : v) p.x = p.y = p.z = 2;
    uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    MeshMaterial material;
    Mesh* mesh = nullptr;
    ASSERT_EQ(Mesh::createFromArrays(*context, v, indices, 4, 6, &material, 1, &mesh), RC_OK);
    EXPECT_EQ(mesh->getBoxMin().x, 2);
    EXPECT_EQ(mesh->getBoxMax().y, 2);
    EXPECT_EQ(mesh->getCentre().z, 2);
    EXPECT_EQ(mesh->getBoundingRadius(), 0);
    EXPECT_EQ(mesh->getFaceCount(), 2);
    for (uint32_t id : mesh->getGeometry().attributeData()) EXPECT_EQ(id, 0u);
    std::vector<uint16_t> copy;
    ASSERT_EQ(mesh->copyIndexBuffer(copy), RC_OK);
    EXPECT_EQ(copy, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));
    delete mesh;

    mesh = nullptr;
    EXPECT_EQ(Mesh::createFromArrays(*context, v, indices, 4, 6, &material, 0, &mesh), RC_FAIL);
    EXPECT_EQ(Mesh::createFromArrays(*context, v, indices, 4, 5, &material, 1, &mesh), GFXERR_INVALIDCALL);
    indices[4] = 4;
    EXPECT_EQ(Mesh::createFromArrays(*context, v, indices, 4, 6, &material, 1, &mesh), GFXERR_INVALIDCALL);
    EXPECT_EQ(mesh, nullptr);
}

TEST_F(MeshRenderTest, TranslucentDrawBlendsAndSortingSourceReadsTheMesh) {
    auto mesh = load("cube.x");
    ASSERT_TRUE(mesh);
    FaceSortSource source(*mesh);
    EXPECT_EQ(source.getSelectedCount(), 4);  // the red sides: subset 1

    GfxDevice* device = context->getDevice();
    context->setViewTransform(matrixLookAtLH({0, 0, -4}, {0, 0, 0}, {0, 1, 0}));
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    context->beginScene();
    context->drawMeshTranslucent(*mesh, 0.5f);
    context->endScene();
    uint32_t blend = 1;
    device->getRenderState(GFXRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u);
    std::vector<uint32_t> image = device->readRenderTarget();
    // A point in the middle of a checker cell of the front side: fully lit
    // by the white ambient light, its texel comes out at half strength over
    // the black background.
    uint32_t probe = image[24 * kWidth + 44];
    uint32_t strongest = std::max({(probe >> 16) & 0xFF, (probe >> 8) & 0xFF, probe & 0xFF});
    EXPECT_GT(strongest, 100u);
    EXPECT_LT(strongest, 160u);
}

TEST_F(MeshRenderTest, EveryDrawVariantDrawsEachSubset) {
    auto mesh = load("cube.x");
    ASSERT_TRUE(mesh);
    GfxDevice* device = context->getDevice();
    context->setViewTransform(matrixLookAtLH({3, 2.5f, -4}, {0, 0, 0}, {0, 1, 0}));
    device->setRenderState(GFXRS_ZENABLE, 1);
    struct Count {
        int lit = 0, checker = 0, red = 0;
    };
    auto draw = [&](auto&& variant) {
        context->setTexture(0, nullptr);
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        context->beginScene();
        variant();
        context->endScene();
        Count c;
        for (uint32_t p : device->readRenderTarget()) {
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r + g + b > 0) ++c.lit;
            if ((b > 60 && b > 3 * r) || (r > 60 && g > 60 && r > 3 * b)) ++c.checker;
            if (r > 60 && r > 3 * g && r > 3 * b) ++c.red;
        }
        return c;
    };
    Count all = draw([&] { context->drawMesh(*mesh); });
    EXPECT_GT(all.checker, 100);
    EXPECT_GT(all.red, 100);
    // Materials without textures: the red sides, and the textured sides in
    // their plain white material.
    Count materials = draw([&] { context->drawMeshMaterialsOnly(*mesh); });
    EXPECT_EQ(materials.checker, 0);
    EXPECT_GT(materials.red, 100);
    // Textures under the material in force (here the context's white one):
    // no red anywhere.
    context->setMaterialDiffuse(1, 1, 1, 1);
    context->setMaterialAmbient(1, 1, 1, 1);
    Count textures = draw([&] { context->drawMeshTexturesOnly(*mesh); });
    EXPECT_GT(textures.checker, 100);
    EXPECT_EQ(textures.red, 0);
    Count geometry = draw([&] { context->drawMeshGeometry(*mesh); });
    EXPECT_EQ(geometry.lit, all.lit);
}
