// Whole landscape loads without a device: the fixture landscape's objects,
// tiling copies, variants, options, scenery off and the files refused whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/render/RenderContext.h"
#include "engine/system/GameSettings.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/objects/TerrainSplatSquare.h"
#include "world/objects/WorldObjectMakers.h"
#include "world/scene/CullingNode.h"
#include "world/scene/LandscapeLoader.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneFile.h"
#include "world/scene/SceneSounds.h"

namespace {

const std::string kFixtures = std::string(SD_TEST_DATA_DIR) + "/landscape";
const std::string kTestland = kFixtures + "/3d/Testland";

std::map<ObjectType, int> countByType(const Scene& scene) {
    std::map<ObjectType, int> counts;
    for (int i = 0; i < scene.objectCount(); ++i) ++counts[scene.object(i)->type()];
    return counts;
}

int copies(const Scene& scene) {
    int n = 0;
    for (int i = 0; i < scene.splatSet().squareCount(); ++i) n += scene.splatSet().square(i)->isTilingCopy();
    return n;
}

struct Loaded {
    RenderContext context{nullptr};
    std::unique_ptr<Scene> scene;
    std::string error;

    explicit Loaded(const std::string& file, LandscapeLoadOptions options = {}, const std::string& folder = kTestland) {
        scene = loadScene3d(context, folder, file, options, nullptr, worldSceneMakers(), error);
    }
};

// A scratch landscape: the fixture's files with one scene file changed.
class ScratchLandscape {
public:
    explicit ScratchLandscape(const std::string& text) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("landscape-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(folder_);
        std::filesystem::copy(kTestland, folder_, std::filesystem::copy_options::recursive);
        std::ofstream(folder_ / "Scratch1.scn") << text;
    }
    ~ScratchLandscape() { std::filesystem::remove_all(folder_); }
    std::string folder() const { return folder_.string(); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path folder_;
};

std::string fixtureText(const std::string& name) {
    std::ifstream in(kTestland + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(LandscapeLoader, FixtureLandscapeGivesEveryObjectWithAClass) {
    Loaded l("Testland1.scn");
    ASSERT_TRUE(l.scene) << l.error;
    Scene& scene = *l.scene;
    auto counts = countByType(scene);
    EXPECT_EQ(counts[ObjectType::TER_SPLAT], 10);
    // The line inside the comment is not read; GIZMO is no type: its line
    // is skipped, and the sky dome and tree around it are read.
    EXPECT_EQ(counts[ObjectType::STANDARD], 3);
    EXPECT_EQ(counts[ObjectType::TREE], 1);
    EXPECT_EQ(counts[ObjectType::SKY_DOME], 1);
    // The world's hooks: the sound list of two and the four impact sounds
    // (entries without sound, there is no device); no precipitation asked for.
    ASSERT_TRUE(scene.sounds());
    EXPECT_EQ(scene.sounds()->count(), 6);
    EXPECT_EQ(scene.sounds()->impactIndex(SceneSounds::WaterSplash), 3);
    EXPECT_EQ(scene.precipitation(), nullptr);
    EXPECT_EQ(counts[ObjectType::THERMAL_OBJECT], 1);
    EXPECT_EQ(scene.splatSet().squareCount(), 10);
    EXPECT_EQ(copies(scene), 0);
    // The scale on the last crate line proves the line after the skipped
    // ones was read from its start.
    SceneObject* last = scene.object(scene.objectCount() - 1);
    EXPECT_EQ(last->position().x, 45);
    EXPECT_EQ(last->scale().x, 2);

    EXPECT_EQ(scene.startPointCount(0), 8);
    EXPECT_EQ(scene.startPointCount(1), 6);
    EXPECT_NEAR(scene.startPoint(0, 0).direction.z, 1, 1e-6);
    EXPECT_EQ(scene.light().fogEnd, 2500);
    EXPECT_EQ(scene.light().clearColour, 0xff8090a0u);
    EXPECT_EQ(scene.view().drawDistance, 2000);
    EXPECT_EQ(scene.bounds().gridColumns, 14);
    EXPECT_EQ(scene.splatSet().layerCount(), 2);
    EXPECT_EQ(scene.splatSet().layerName(0), "grass");
    EXPECT_EQ(scene.splatSet().layerDistanceSquared(), 360000);
    EXPECT_EQ(scene.splatSet().detailFadeLevel(), 2u);
    // Terrain meshes come from the terrain folder, the others from the landscape's.
    EXPECT_NE(scene.splatSet().square(0)->mesh(), nullptr);
    EXPECT_NE(last->mesh(), nullptr);
    ASSERT_NE(scene.terrainGrid(), nullptr);
    EXPECT_EQ(scene.terrainGrid()->width(), 100);
    ASSERT_NE(scene.cullingTree(), nullptr);
    ASSERT_NE(scene.staticGrid(), nullptr);
}

TEST(LandscapeLoader, TerrainExtentCopiesEverySquareEightTimes) {
    LandscapeLoadOptions options;
    options.terrainExtent = true;
    Loaded l("Testland1.scn", options);
    ASSERT_TRUE(l.scene) << l.error;
    Scene& scene = *l.scene;
    EXPECT_EQ(scene.splatSet().squareCount(), 90);
    EXPECT_EQ(countByType(scene)[ObjectType::TER_SPLAT], 90);
    EXPECT_EQ(copies(scene), 80);
    int unsaved = 0;
    float lowX = 1e9f, highX = -1e9f, lowZ = 1e9f, highZ = -1e9f;
    for (int i = 0; i < scene.splatSet().squareCount(); ++i) {
        TerrainSplatSquare* s = scene.splatSet().square(i);
        if (!s->isTilingCopy()) continue;
        unsaved += !s->savedToFile();
        EXPECT_EQ(s->mesh(), scene.splatSet().square(0)->mesh());
        lowX = std::min(lowX, s->position().x);
        highX = std::max(highX, s->position().x);
        lowZ = std::min(lowZ, s->position().z);
        highZ = std::max(highZ, s->position().z);
    }
    EXPECT_EQ(unsaved, 80);
    // Offsets of one terrain width (100) and depth (10).
    EXPECT_EQ(lowX, -100);
    EXPECT_EQ(highX, 190);
    EXPECT_EQ(lowZ, -10);
    EXPECT_EQ(highZ, 10);
    // The tree spans the copies too, so they can be drawn.
    EXPECT_LE(scene.cullingTree()->boxMin().x, -100);
    EXPECT_GE(scene.cullingTree()->boxMax().x, 200);
}

TEST(LandscapeLoader, SceneryOffReadsTerrainOnly) {
    LandscapeLoadOptions options;
    options.scenery = false;
    Loaded l("Testland1.scn", options);
    ASSERT_TRUE(l.scene) << l.error;
    auto counts = countByType(*l.scene);
    EXPECT_EQ(counts[ObjectType::TER_SPLAT], 10);
    EXPECT_EQ(counts[ObjectType::STANDARD], 0);
}

TEST(LandscapeLoader, FileEndingAfterTheSoundsHasGridsAndTree) {
    Loaded l("Testland3.scn");
    ASSERT_TRUE(l.scene) << l.error;
    EXPECT_EQ(l.scene->splatSet().squareCount(), 0);
    EXPECT_NE(l.scene->cullingTree(), nullptr);
    EXPECT_NE(l.scene->staticGrid(), nullptr);
    EXPECT_NE(l.scene->dynamicGrid(), nullptr);
}

TEST(LandscapeLoader, VariantNamesItsFileAndBulletMeshIsOptional) {
    EXPECT_EQ(sceneFileNameOf("Siberia", 1), "Siberia2.scn");
    RenderContext context(nullptr);
    std::unique_ptr<Scene> scene;
    std::string error;
    // A program folder whose landscapes/3d is the fixtures' folder.
    const std::string program = (std::filesystem::temp_directory_path() / ("landscape-program-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(program);
    std::filesystem::create_directories(program + "/landscapes");
    std::filesystem::create_directory_symlink(kFixtures + "/3d", program + "/landscapes/3d");
    ASSERT_TRUE(loadLandscape(context, program, "Testland", 1, false, {}, nullptr, worldSceneMakers(), scene, error))
        << error;
    EXPECT_EQ(scene->splatSet().squareCount(), 1);
    EXPECT_EQ(scene->bulletMesh(), nullptr);
    std::unique_ptr<Scene> kept = std::move(scene);
    EXPECT_FALSE(loadLandscape(context, program, "Testland", 5, false, {}, nullptr, worldSceneMakers(), scene, error));
    EXPECT_EQ(scene, nullptr);
    EXPECT_NE(error.find("Testland6.scn"), std::string::npos) << error;
    std::filesystem::remove_all(program);
}

TEST(LandscapeLoader, ObjectLinesBreakingARuleRefuseTheFile) {
    const std::string base = fixtureText("Testland1.scn");
    struct Case {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"mesh leaving the folder", "crate.x POS 45", "..\\x.kwx POS 45"},
        {"number that is not one", "POS 25 0 5", "POS 25 nan 5"},
        {"line cut short at the end", "MISC 1 0 0 1\n", "MISC 1 0\n"},
    };
    for (const Case& c : cases) {
        std::string text = base;
        size_t at = text.rfind(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        ScratchLandscape scratch(text);
        Loaded l("Scratch1.scn", {}, scratch.folder());
        EXPECT_EQ(l.scene, nullptr) << c.what;
        EXPECT_NE(l.error.find("Scratch1.scn, line "), std::string::npos) << c.what << ": " << l.error;
    }
}

TEST(LandscapeLoader, MakersAndHooksComeFromTheCaller) {
    SceneMakers makers = worldSceneMakers();
    int trees = 0;
    makers.add(ObjectType::TREE, [&trees](Scene&) {
        ++trees;
        return std::make_unique<SceneObject>();
    });
    int soundRows = -1;
    makers.sounds = [&soundRows](Scene&, const std::vector<SceneSoundRow>& rows, SoundDevice*) {
        soundRows = static_cast<int>(rows.size());
    };
    int made = 0;
    makers.sceneFactory = [&made](RenderContext& context, const LandscapeLoadOptions& options, const std::string& folder,
                                  int capacity) {
        ++made;
        EXPECT_EQ(capacity, 16384);
        return std::make_unique<Scene>(context, options, folder);
    };
    RenderContext context(nullptr);
    std::string error;
    std::unique_ptr<Scene> scene = loadScene3d(context, kTestland, "Testland1.scn", {}, nullptr, makers, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(made, 1);
    EXPECT_EQ(trees, 1);
    EXPECT_EQ(soundRows, 2);
    EXPECT_EQ(countByType(*scene)[ObjectType::TREE], 1);
}

TEST(LandscapeLoader, OptionsFromTheSettings) {
    struct Case {
        int reflections, objectVisibility, shadowDetail, extent, wavy;
        int reflectionSize;
        float cutOff;
        int shadowSize;
        bool terrainExtent, wavyOn;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 25000, 128, false, false},
        {1, 1, 1, 1, 1, 128, 75000, 256, true, true},
        {4, 2, 2, 1, 2, 1024, 200000, 128, true, true},
        {5, 3, -1, 2, 0, 256, 50000, 128, false, false},
    };
    for (const Case& c : cases) {
        GameSettings s;
        s.reflections = c.reflections;
        s.objectVisibility = c.objectVisibility;
        s.shadowDetail = c.shadowDetail;
        s.terrainExtent = c.extent;
        s.wavyReflections = c.wavy;
        LandscapeLoadOptions o = landscapeLoadOptions(s, false);
        EXPECT_EQ(o.reflectionSize, c.reflectionSize) << c.reflections;
        EXPECT_EQ(o.cutOffRatio, c.cutOff) << c.objectVisibility;
        EXPECT_EQ(o.shadowTextureSize, c.shadowSize) << c.shadowDetail;
        EXPECT_EQ(o.terrainExtent, c.terrainExtent) << c.extent;
        EXPECT_EQ(o.wavyReflections, c.wavyOn) << c.wavy;
    }
    GameSettings s;
    s.soundOn = 0;
    s.terrainDetail = 1;
    s.photoDetail = 2;
    LandscapeLoadOptions photo = landscapeLoadOptions(s, true);
    EXPECT_FALSE(photo.terrainDetail);
    EXPECT_EQ(photo.reflectionSize, 0);
    EXPECT_EQ(photo.cutOffRatio, 50000);
    EXPECT_FALSE(photo.numberedStrips);
    EXPECT_EQ(photo.soundVolume, 0);
    s.soundOn = 1;
    s.effectsVolume = 70;
    EXPECT_EQ(landscapeLoadOptions(s, false).soundVolume, 70);
}

TEST(LandscapeLoader, PhotoLandscapeHasGroundAndOneStartPerList) {
    RenderContext context(nullptr);
    std::string error;
    std::unique_ptr<Scene> scene = loadPhotoScene(context, kFixtures + "/photo/Photoland", "Photoland.scn",
                                                  landscapeLoadOptions(GameSettings{}, true), nullptr,
                                                  worldSceneMakers(), error);
    ASSERT_TRUE(scene) << error;
    ASSERT_EQ(scene->objectCount(), 1);
    EXPECT_EQ(scene->object(0)->type(), ObjectType::TER_SQUARE);
    EXPECT_NE(scene->object(0)->mesh(), nullptr);
    for (int list = 0; list < 4; ++list) EXPECT_EQ(scene->startPointCount(list), 1);
    EXPECT_EQ(scene->bounds().boxMin.x, -1000);
    EXPECT_EQ(scene->view().farPlane, 1000);
}
