#pragma once
// Scenes without a graphics device for the sky, water and scenery classes:
// lines read through the classes' own readers, and box meshes written into
// a private landscape folder for the classes that load theirs by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/system/TokenReader.h"
#include "tests/scene/SceneFixtures.h"

class SceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("scenery-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        scene = std::make_unique<Scene>(context, options, folder.string());
    }
    void TearDown() override {
        scene.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A box mesh file of the given corners in the landscape folder.
    void writeBox(const std::string& name, Vec3 lo, Vec3 hi) {
        auto mesh = makeBoxMesh(context, lo, hi);
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->save((folder / name).string()), RC_OK);
    }

    // Reads `line` (the tokens after "TYPE name") into `o`; the reader's
    // error lands in `error`.
    bool read(SceneObject& o, const std::string& line) {
        TokenReader reader(line, "test.scn");
        bool ok = o.readSceneLine(reader, *scene);
        error = reader.error();
        return ok;
    }

    // The line the object writes, and the same object type read back from it.
    static std::string written(const SceneObject& o) {
        std::ostringstream out;
        o.writeSceneLine(out);
        return out.str();
    }
    static std::string afterTypeName(const std::string& line) {
        std::istringstream in(line);
        std::string keyword, name;
        in >> keyword >> name;
        std::string rest;
        std::getline(in, rest, '\0');
        return rest;
    }

    RenderContext context{nullptr};
    LandscapeLoadOptions options;
    std::filesystem::path folder;
    std::unique_ptr<Scene> scene;
    std::string error;
};
