// The generated landscapes read by the game's own loader: every course loads,
// objects of every type with a class match the file's lines, 64 squares (576
// with the tiling copies), six points in every start list, grounded scenery
// on the ground, and every terrain triangle found by the height grid at its
// own centroid (so none is wound the wrong way).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/system/FileBytes.h"
#include "platform/system/TokenReader.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/objects/TerrainSplatSquare.h"
#include "world/objects/SceneryObjects.h"
#include "world/objects/WorldObjectMakers.h"
#include "world/scene/LandscapeLoader.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneFile.h"

namespace {

const char* const kNames[] = {"Arizona", "Mars", "Siberia", "Wales"};

// Object lines per type name, as the file has them.
std::map<std::string, int> linesByType(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(readTextFile(path, text, error)) << error;
    TokenReader reader(text, path, TokenReader::Comments::Slashes);
    SceneFileHeader header;
    EXPECT_TRUE(readSceneHeader(reader, header)) << reader.error();
    std::map<std::string, int> lines;
    std::string_view token, type;
    while (reader.next(token))
        if (token == "TYPE" && reader.read(type, "a type")) ++lines[std::string(type)];
    return lines;
}

bool hasDist() { return std::filesystem::exists(std::string(SD_DIST_DIR) + "/landscapes/3d/Siberia/Siberia1.scn"); }

}  // namespace

class GeneratedLandscape : public ::testing::TestWithParam<const char*> {};

TEST_P(GeneratedLandscape, EveryCourseLoadsWithItsObjects) {
    if (!hasDist()) GTEST_SKIP() << "no generated landscapes in " << SD_DIST_DIR;
    const std::string name = GetParam();
    SceneMakers makers = worldSceneMakers();
    addSceneryMakers(makers);
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(name + std::to_string(variant + 1));
        RenderContext context(nullptr);
        std::unique_ptr<Scene> scene;
        std::string error;
        ASSERT_TRUE(loadLandscape(context, SD_DIST_DIR, name, variant, false, {}, nullptr, makers, scene, error))
            << error;
        EXPECT_NE(scene->bulletMesh(), nullptr);
        std::map<std::string, int> lines = linesByType(landscapeFolderOf(SD_DIST_DIR, name, false) + "/" +
                                                       sceneFileNameOf(name, variant));
        std::map<std::string, int> objects;
        // Objects a class makes beside its own (a windmill's tower) are not
        // saved to file and come from no line.
        for (int i = 0; i < scene->objectCount(); ++i)
            if (scene->object(i)->savedToFile()) ++objects[objectTypeName(scene->object(i)->type())];
        for (int code = 0; code < kObjectTypeCount; ++code) {
            if (!makers.find(code)) continue;
            EXPECT_EQ(objects[objectTypeName(code)], lines[objectTypeName(code)]) << objectTypeName(code);
        }
        EXPECT_EQ(scene->splatSet().squareCount(), 64);
        for (int list = 0; list < 4; ++list) EXPECT_EQ(scene->startPointCount(list), 6) << list;

        // Scenery standing on the ground stands at the grid's height.
        int grounded = 0;
        for (int i = 0; i < scene->objectCount(); ++i) {
            SceneObject* o = scene->object(i);
            if (o->type() != ObjectType::STANDARD || !o->savedToFile()) continue;
            const Vec3& p = o->position();
            EXPECT_NEAR(p.y, scene->terrainGrid()->heightAt(p.x, p.z), 1e-3) << o->meshName() << " at " << p.x << ", " << p.z;
            ++grounded;
        }
        EXPECT_GT(grounded, 0);
    }
}

TEST_P(GeneratedLandscape, TilingCopiesMakeNineFields) {
    if (!hasDist()) GTEST_SKIP() << "no generated landscapes in " << SD_DIST_DIR;
    RenderContext context(nullptr);
    std::unique_ptr<Scene> scene;
    std::string error;
    LandscapeLoadOptions options;
    options.terrainExtent = true;
    ASSERT_TRUE(loadLandscape(context, SD_DIST_DIR, GetParam(), 0, false, options, nullptr, worldSceneMakers(), scene,
                              error))
        << error;
    EXPECT_EQ(scene->splatSet().squareCount(), 576);
    EXPECT_TRUE(scene->terrainGrid()->tiling());
}

TEST_P(GeneratedLandscape, EveryTriangleAnswersItsOwnPlane) {
    if (!hasDist()) GTEST_SKIP() << "no generated landscapes in " << SD_DIST_DIR;
    RenderContext context(nullptr);
    std::unique_ptr<Scene> scene;
    std::string error;
    ASSERT_TRUE(loadLandscape(context, SD_DIST_DIR, GetParam(), 0, false, {}, nullptr, worldSceneMakers(), scene, error))
        << error;
    const TerrainHeightGrid& grid = *scene->terrainGrid();
    EXPECT_EQ(grid.unusableCount(), 0);
    int faces = 0, wrong = 0;
    for (int s = 0; s < scene->splatSet().squareCount(); ++s) {
        const Mesh* mesh = scene->splatSet().square(s)->mesh();
        ASSERT_NE(mesh, nullptr);
        auto vertices = mesh->getGeometry().vertexData();
        auto indices = mesh->getGeometry().indexData();
        for (size_t f = 0; f + 2 < indices.size(); f += 3, ++faces) {
            const MeshVertex &a = vertices[indices[f]], &b = vertices[indices[f + 1]], &c = vertices[indices[f + 2]];
            float x = (a.x + b.x + c.x) / 3, y = (a.y + b.y + c.y) / 3, z = (a.z + b.z + c.z) / 3;
            // A neighbour's plane would miss by decimetres on these slopes; float
            // rounding of a plane on a steep slope stays within millimetres.
            if (std::fabs(grid.heightAt(x, z) - y) > 1e-2f && ++wrong <= 5)
                ADD_FAILURE() << "triangle " << f / 3 << " of square " << s << " at " << x << ", " << z << ": height "
                              << grid.heightAt(x, z) << ", plane " << y;
        }
    }
    EXPECT_EQ(faces, 64 * 2048);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Landscapes, GeneratedLandscape, ::testing::ValuesIn(kNames));
