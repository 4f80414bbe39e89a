// Shadows and environment maps through the scene and its objects' own
// shadow slots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/system/GameSettings.h"
#include "platform/system/FileBytes.h"
#include "tests/shadows_gpu/GpuFixture.h"
#include "tools/kwimage/KwImageWriter.h"
#include "world/objects/WorldObjectMakers.h"
#include "world/scene/EnvironmentMaps.h"
#include "world/scene/HorizonPanorama.h"
#include "world/scene/LandscapeLoader.h"
#include "world/shadows/ShadowSets.h"

namespace {

// Notes whether the scene was drawing an environment map when it drew.
class EnvironmentWitness : public SceneObject {
public:
    using SceneObject::SceneObject;
    void draw(RenderContext& context) override {
        (scene_ && scene_->renderingEnvironment() ? inMaps : inFrames)++;
        SceneObject::draw(context);
    }
    int inMaps = 0, inFrames = 0;
};

class WiredScene : public GpuScene {
protected:
    SceneObject* add(std::unique_ptr<SceneObject> o, Vec3 position, bool dynamic = false) {
        o->setPosition(position);
        o->setDynamic(dynamic);
        o->updateWorldMatrix();
        o->setScene(scene.get());
        return scene->addObject(std::move(o));
    }

    int groundRed(float x, float z) {
        Matrix m = scene->viewMatrix() * matrixPerspectiveFovLH(0.9f, float(kWidth) / kHeight, 0.5f, 1000);
        Vec3 p = vec3TransformCoord(Vec3{x, 0, z}, m);
        int px = static_cast<int>((p.x + 1) * 0.5f * kWidth);
        int py = static_cast<int>((1 - p.y) * 0.5f * kHeight);
        return redOf(frame[static_cast<size_t>(py * kWidth + px)]);
    }

    std::vector<uint32_t> frame;
};

TEST_F(WiredScene, ADynamicCasterShadowsTheGroundThroughTheBaseSlots) {
    openDevice();
    ASSERT_TRUE(scene->shadowsPossible());
    scene->light().sunPosition = Vec3{0, 10000, 200};
    SceneObject* ground = add(std::make_unique<SceneObject>(flatMesh({{-20, -20, 20, 20}}, 0, ColorF{1, 1, 1, 1})), {});
    ground->setCastsShadows(false);
    SceneObject* caster =
        add(std::make_unique<SceneObject>(flatMesh({{-1, -1, 9, 1}}, 0, ColorF{0, 0, 1, 1})), Vec3{0, 5, 0}, true);
    caster->setReceivesShadows(false);
    caster->setOpacity(0);  // drawn, but leaves the ground to be seen
    caster->setShadowRadius(10);
    ASSERT_TRUE(giveShadowSets(caster->shadowSets(), *context, 128, 96, scene->shadowsPossible()));
    renderFrame(Vec3{0, 30, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1});
    frame = pixels();
    EXPECT_NEAR(groundRed(6, 0), 255 - 96, 4);
    EXPECT_EQ(groundRed(-6, 0), 255);
    EXPECT_EQ(groundRed(6, -3), 255);
}

TEST_F(WiredScene, StaticCastersShadowAnObjectAndMovingOnesDoNot) {
    openDevice();
    scene->light().sunPosition = Vec3{0, 10000, 0};
    SceneObject* ground = add(std::make_unique<SceneObject>(flatMesh({{-20, -20, 20, 20}}, 0, ColorF{1, 1, 1, 1})), {});
    Mesh* box = boxMesh(Vec3{-1, 0, -1}, Vec3{1, 2, 1}, ColorF{0, 1, 0, 1});
    add(std::make_unique<SceneObject>(box), Vec3{100, 0, 100});
    EXPECT_FALSE(ground->isShadowed());
    add(std::make_unique<SceneObject>(box), Vec3{5, 0, 5}, true);
    EXPECT_FALSE(ground->isShadowed());
    add(std::make_unique<SceneObject>(box), Vec3{5, 0, 5});
    EXPECT_TRUE(ground->isShadowed());
}

TEST_F(WiredScene, MapsAreDrawnWithTheScenesEnvironmentFlag) {
    LandscapeLoadOptions options;
    options.envMapMode = 2;
    openDevice(options);
    auto witness = std::make_unique<EnvironmentWitness>(boxMesh(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, ColorF{1, 0, 0, 1}));
    EnvironmentWitness* w = witness.get();
    add(std::move(witness), Vec3{0, 5, 10});
    scene->renderEnvironmentCube(Vec3{0, 5, 0});
    EXPECT_GT(w->inMaps, 0);
    EXPECT_EQ(w->inFrames, 0);
    EXPECT_FALSE(scene->renderingEnvironment());
    renderFrame(Vec3{0, 5, -10}, Vec3{0, 5, 10}, Vec3{0, 1, 0});
    EXPECT_EQ(w->inFrames, 1);
    EXPECT_EQ(scene->environmentMaps().cubeSize(), 128);
}

const uint32_t kStrip[6] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffff00ff, 0xff00ffff};

TEST_F(WiredScene, APhotoLandscapeShowsItsSixStripsAndPaintedMap) {
    openDevice();
    namespace fs = std::filesystem;
    fs::path program = fs::temp_directory_path() / ("photo-wired-" + std::to_string(::getpid()));
    fs::path photo = program / "landscapes" / "photo" / "Photoland";
    fs::create_directories(photo);
    fs::copy(fs::path(SD_TEST_DATA_DIR) / "landscape" / "photo" / "Photoland", photo,
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    std::string error;
    auto paint = [&](const std::string& name, uint32_t colour) {
        Image image(64, 64);
        for (uint32_t& p : image.pixels) p = colour;
        ASSERT_TRUE(succeeded(writeFileReplacing((photo / name).string(), encodeBmp(image), error))) << error;
    };
    for (int k = 0; k < 6; ++k) paint("L" + std::to_string(k + 1) + ".bmp", kStrip[k]);
    paint("envMap.bmp", 0xff808080);
    LandscapeLoadOptions options = landscapeLoadOptions(GameSettings{}, true);
    options.envMapMode = 1;
    options.numberedStrips = false;
    std::unique_ptr<Scene> photoScene;
    ASSERT_TRUE(loadLandscape(*context, program.string(), "Photoland", 0, true, options, nullptr, worldSceneMakers(),
                              photoScene, error))
        << error;
    ASSERT_TRUE(photoScene->hasPanorama());
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(photoScene->panorama()->stripTexture(k)) << k;
    EXPECT_NEAR(photoScene->panorama()->maxPitch(), 1, 1e-5f);
    EXPECT_EQ(photoScene->environmentMaps().viewSize(), 64);

    Vec3 eye{0, 2, 0}, target{0, 2, 10}, up{0, 1, 0};
    context->beginScene();
    graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
    photoScene->render(matrixLookAtLH(eye, target, up), eye, target, up);
    context->endScene();
    std::vector<uint32_t> p = pixels();
    // Heading 0 at 60 degrees: strip 6 on the left half, strip 1 on the right.
    EXPECT_EQ(p[60 * kWidth + 20] & 0xffffff, kStrip[5] & 0xffffff);
    EXPECT_EQ(p[60 * kWidth + 140] & 0xffffff, kStrip[0] & 0xffffff);
    photoScene.reset();
    fs::remove_all(program);
}

}  // namespace
