#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundFiles.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/aircraft/FolderNote.h"
#include "flight/parts/Engine.h"
#include "flight/parts/FuelTank.h"
#include "flight/parts/Rotor.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/audio/AudioDevice.h"
#include "platform/system/TokenReader.h"
#include "world/scene/LandscapeLoadOptions.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kwm-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "models" / "Fix");
        std::string error;
        scene = PhysicsScene::create(context, LandscapeLoadOptions{}, root.string(), error);
        ASSERT_TRUE(scene) << error;
        folders.programFolder = root.string();
        folders.context = &context;
        physicsText = buildText();
    }
    void TearDown() override {
        scene.reset();
        fs::permissions(root / "models" / "Fix", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    fs::path folder() const { return root / "models" / "Fix"; }

    // Body, wing, tank, motor, propeller; every part without a joint.
    std::string buildText() {
        OdeWorld& world = scene->odeWorld();
        std::ostringstream out;
        out << kPhysicsFileSignature << "\n1 0 1\nstartList 0\n1e-05 1e-05\npairs\n";
        for (int i = 0; i < 8; ++i) out << "0 0\n";
        out << "5\n";
        Part body(world);
        body.record().name = "body";
        body.record().mass = 1.2f;
        body.record().moi = {0.07f, 0.13f, 0.07f};
        body.writeRecord(out);
        out << "jointType 0\n";
        Wing wing(world);
        wing.record().name = "wing";
        wing.writeRecord(out);
        out << "jointType 0\n";
        FuelTank tank(world);
        tank.record().name = "tank";
        tank.writeRecord(out);
        out << "\njointType 0\n";
        Engine motor(world);
        motor.record().name = "motor";
        motor.engineRecord().fuelTankIndex = 2;
        motor.engineRecord().power = 0.2f;
        motor.writeRecord(out);
        out << "jointType 0\n";
        Rotor prop(world);
        prop.record().name = "prop";
        prop.record().parentIndex = 3;
        prop.rotorRecord().engineIndex = 3;
        prop.writeRecord(out);
        out << "jointType 0\n";
        out << "mixer\n";
        for (int c = 0; c < 8; ++c) out << "1 1 0 1 0 0\n";
        out << "header 100 100 100 100\nlimits -100 -100\nscale 1 1\nrate 3\n";
        return out.str();
    }

    void writeFolder(const std::string& kwm) {
        spit(folder() / "Fix.kwm", kwm);
        Mesh* mesh = nullptr;
        MeshVertex v[3] = {};
        v[1].x = 1;
        v[2].z = 1;
        const uint16_t indices[3] = {0, 1, 2};
        MeshMaterial material;
        ASSERT_EQ(Mesh::createFromArrays(context, v, indices, 3, 3, &material, 1, &mesh), 0);
        std::unique_ptr<Mesh> owned(mesh);
        ASSERT_EQ(owned->saveKwx((folder() / "body.kwx").string()), 0);
    }

    RenderContext context{nullptr};
    std::unique_ptr<PhysicsScene> scene;
    AircraftFolders folders;
    fs::path root;
    std::string physicsText;
};

TEST_F(LoaderTest, RefusalsLeaveNothingBehindAndGoodFilesLoad) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> kwm;
        std::string mounts;  // empty: none
        bool loads;
    } cases[] = {
        {"the file as written", [](const std::string& t) { return t; }, "", true},
        {"a signature in other letter case",
         [](const std::string& t) { return replaced(t, "Copyright_2004", "copyright_2004"); }, "", false},
        {"a part type 6", [](const std::string& t) { return replaced(t, "myType 4", "myType 6"); }, "", false},
        {"a file that ends early", [](const std::string& t) { return t.substr(0, t.find("mixer")); }, "", false},
        {"51 parts", [](const std::string& t) { return replaced(t, "\n5\n", "\n51\n"); }, "", false},
        {"eleven engines",
         [](const std::string& t) {
             size_t from = t.find("myType 3"), to = t.find("myType 4");
             std::string engines;
             for (int i = 0; i < 10; ++i) engines += t.substr(from, to - from);
             return replaced(replaced(t, "myType 4", engines + "myType 4"), "\n5\n", "\n15\n");
         },
         "", false},
        {"five inputs", [](const std::string& t) { return replaced(t, "inputs 1 2 1", "inputs 5 2 1 2 1 2 1 2 1 2 1"); },
         "", false},
        {"a wing polar that does not rise",
         [](const std::string& t) { return replaced(t, "0 2 0 -90", "0 2 0 -10"); }, "", false},
        {"an engine of power 0", [](const std::string& t) { return replaced(t, "18000 18000 0.200000003 ", "18000 18000 0 "); },
         "", false},
        {"a gear ratio of 0", [](const std::string& t) { return replaced(t, " 1 1\nprocession", " 1 0\nprocession"); },
         "", false},
        {"good mounts", [](const std::string& t) { return t; }, "1 0 -0.1 0 1 0 0 0 0 0 1 0 0.1 0.2", true},
        {"a negative mount count", [](const std::string& t) { return t; }, "-1 0 0 0 0", false},
        {"17 mounts", [](const std::string& t) { return t; }, "17", false},
        {"mounts that end early", [](const std::string& t) { return t; }, "0 1 0 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFolder(c.kwm(physicsText));
        fs::remove(folder() / "mounts.mtp");
        if (!c.mounts.empty()) spit(folder() / "mounts.mtp", c.mounts);
        const fs::path before = fs::current_path();
        const int objects = scene->objectCount();
        std::string why;
        Aircraft* a = loadAircraft(*scene, "Fix", folders, why);
        EXPECT_EQ(a != nullptr, c.loads) << why;
        EXPECT_EQ(fs::current_path(), before);
        if (!a) {
            EXPECT_EQ(scene->aircraftCount(), 0);
            EXPECT_EQ(scene->objectCount(), objects);
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(scene->aircraftCount(), 1);
        EXPECT_EQ(a->partCount(), 5);
        EXPECT_EQ(a->engineCount(), 1);
        // The mesh exists only as .kwx.
        EXPECT_NE(a->part(0)->mesh(), nullptr);
        // Expo and rate are the game's whatever the file says.
        EXPECT_TRUE(a->mixer().channel(3).expo);
        EXPECT_FLOAT_EQ(a->mixer().rate(), 8);
        EXPECT_EQ(a->mountCount(), c.mounts.empty() ? 0 : 1);
        EXPECT_EQ(a->gunCount(), c.mounts.empty() ? 2 : 1);
        scene->removeAircraft(a);
    }
}

TEST_F(LoaderTest, ErrDatKeptWhenRightAndRewrittenOtherwise) {
    writeFolder(physicsText);
    const std::string right = std::to_string(long(physicsText.size()) + kErrDatAddend) + "\n";
    std::string why;
    spit(folder() / "err.dat", "abc");
    Aircraft* a = loadAircraft(*scene, "Fix", folders, why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(slurp(folder() / "err.dat"), right);
    scene->removeAircraft(a);

    spit(folder() / "err.dat", " " + right);
    a = loadAircraft(*scene, "Fix", folders, why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(slurp(folder() / "err.dat"), " " + right);
    scene->removeAircraft(a);

    // A folder that cannot be written to still loads.
    fs::remove(folder() / "err.dat");
    fs::permissions(folder(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    a = loadAircraft(*scene, "Fix", folders, why);
    EXPECT_TRUE(a) << why;
    if (getuid() != 0) {
        EXPECT_FALSE(fs::exists(folder() / "err.dat"));
    }
}

// The gun sound comes from the program's "sounds" folder; the aircraft owns
// it, so replacing it and removing the aircraft leak nothing (checked under
// the leak sanitizer) and leave no pointer behind.
TEST_F(LoaderTest, TheGunSoundIsLoadedFromTheProgramSoundsAndOwnedByTheAircraft) {
    auto output = audio::AudioDevice::openLoopback(22050, 2);
    if (!output) GTEST_SKIP() << "the OpenAL library offers no loopback rendering";
    SoundDevice device;
    ASSERT_EQ(device.createOn(std::move(output)), 0);
    writeFolder(physicsText);
    folders.soundDevice = &device;
    std::string why;

    Aircraft* a = loadAircraft(*scene, "Fix", folders, why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->gunSound(), nullptr);
    scene->removeAircraft(a);

    SoundData shot;
    shot.format = {1, 22050, 16};
    shot.samples.assign(4000, 0x20);
    fs::create_directories(root / "sounds");
    ASSERT_TRUE(writeFileBytes((root / "sounds" / "bulletFire.wav").string(), makeWaveFile(shot)));
    a = loadAircraft(*scene, "Fix", folders, why);
    ASSERT_TRUE(a) << why;
    ASSERT_NE(a->gunSound(), nullptr);
    EXPECT_TRUE(a->gunSound()->isLoaded());
    EXPECT_NE(dynamic_cast<Sound3D*>(a->gunSound()), nullptr);
    EXPECT_EQ(a->gunSound()->play(), 0);
    auto other = std::make_unique<Sound3D>();
    SoundBuffer* replacement = other.get();
    a->setGunSound(std::move(other));
    EXPECT_EQ(a->gunSound(), replacement);
    scene->removeAircraft(a);
}

TEST_F(LoaderTest, HeaderReadsWithoutAScene) {
    writeFolder(replaced(physicsText, "\n1 0 1\n", "\n3 0 2\n"));
    PhysicsFileHeader h;
    std::string why;
    ASSERT_TRUE(readPhysicsFileHeader(folders, "Fix", h, why)) << why;
    EXPECT_EQ(h.kind, 3);
    EXPECT_EQ(h.startCategory, 2);
    EXPECT_FALSE(readPhysicsFileHeader(folders, "../Fix", h, why));
    EXPECT_FALSE(readPhysicsFileHeader(folders, "Nothing", h, why));
}

}  // namespace
