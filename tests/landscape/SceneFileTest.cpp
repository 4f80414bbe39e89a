// The scene file's header: what is kept, what is read and dropped, and the
// files refused whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/FileBytes.h"
#include "platform/system/TokenReader.h"
#include "world/scene/SceneFile.h"

namespace {

std::string fixture(const std::string& name) {
    std::string text, error;
    EXPECT_TRUE(readTextFile(std::string(SD_TEST_DATA_DIR) + "/landscape/3d/Testland/" + name, text, error)) << error;
    return text;
}

// The header of the first course, up to the object lines.
std::string header() {
    std::string text = fixture("Testland1.scn");
    return text.substr(0, text.find("// Terrain"));
}

bool read(const std::string& text, SceneFileHeader& h, std::string* error = nullptr) {
    TokenReader reader(text, "test.scn", TokenReader::Comments::Slashes);
    bool ok = readSceneHeader(reader, h);
    if (error) *error = reader.error();
    return ok;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(SceneFile, HeaderGroupsInOrder) {
    SceneFileHeader h;
    std::string error;
    ASSERT_TRUE(read(header(), h, &error)) << error;
    EXPECT_EQ(h.capacity, 16384);
    EXPECT_EQ(h.bounds.boxMin.x, -10);
    EXPECT_EQ(h.bounds.boxSize.z, 30);
    EXPECT_EQ(h.bounds.gridColumns, 14);
    EXPECT_EQ(h.bounds.gridRows, 5);
    EXPECT_EQ(h.nearPlane, 0.5f);
    EXPECT_EQ(h.farPlane, 3000);
    // Nine points written, the first eight kept, read across a comment.
    ASSERT_EQ(h.startLists[0].size(), 8u);
    EXPECT_EQ(h.startLists[0][7].position.x, 7);
    EXPECT_EQ(h.startLists[3].size(), 6u);
    EXPECT_FALSE(h.startLists[1][0].enabled);
    EXPECT_TRUE(h.startLists[1][1].enabled);
    // Count 0 and its eight filler tokens, then the thermals.
    EXPECT_FALSE(h.precipitation.present);
    ASSERT_EQ(h.thermals.size(), 1u);
    EXPECT_EQ(h.thermals[0].upperRadius, 30);
    // Hex with and without "0x".
    EXPECT_EQ(h.ambientColour, 0xff806050u);
    EXPECT_EQ(h.fogColour, 0xffa0b0c0u);
    EXPECT_EQ(h.clearColour, 0xff8090a0u);
    EXPECT_EQ(h.shadows.bakedBlurBias, 1);
    ASSERT_EQ(h.layerNames.size(), 2u);
    EXPECT_EQ(h.layerNames[1], "rock");
    EXPECT_EQ(h.layerDistance, 600);
    EXPECT_EQ(h.detailFadeLevel, 2u);
    ASSERT_EQ(h.sounds.size(), 2u);
    EXPECT_EQ(h.sounds[1].name, "birds.wav");
    EXPECT_EQ(h.sounds[1].kind, 1);
    EXPECT_EQ(h.sounds[1].radius, 30);
    EXPECT_EQ(h.sounds[1].maxDelayMs, 5000);
}

TEST(SceneFile, PrecipitationKeptOnlyWithinLimits) {
    struct Case {
        const char* group;
        bool present;
    } cases[] = {
        {"PRECIPITATION PARTICLES 2000 BOX 60 VELOCITY 0 -5 0 SIZE 1.5", true},
        {"PRECIPITATION PARTICLES 16384 BOX 60 VELOCITY 0 -5 0 SIZE 1.5", true},
        {"PRECIPITATION PARTICLES 20000 BOX 60 VELOCITY 0 -5 0 SIZE 1.5", false},
        {"PRECIPITATION PARTICLES 2000 BOX 0 VELOCITY 0 -5 0 SIZE 1.5", false},
        {"PRECIPITATION PARTICLES -3 BOX x VELOCITY y y y SIZE z", false},
    };
    for (const Case& c : cases) {
        SceneFileHeader h;
        std::string error;
        ASSERT_TRUE(read(replaced(header(), "PRECIPITATION PARTICLES 0 BOX 0 VELOCITY 0 0 0 SIZE 0", c.group), h, &error))
            << c.group << ": " << error;
        EXPECT_EQ(h.precipitation.present, c.present) << c.group;
        EXPECT_EQ(h.thermals.size(), 1u) << c.group;
    }
    SceneFileHeader h;
    ASSERT_TRUE(read(replaced(header(), "PARTICLES 0 BOX 0 VELOCITY 0 0 0 SIZE 0", "PARTICLES 2000 BOX 60 VELOCITY 0 -5 0 SIZE 1.5"), h));
    EXPECT_EQ(h.precipitation.baseVelocity.y, -5);
    EXPECT_EQ(h.precipitation.particleSize, 1.5f);
}

TEST(SceneFile, SurplusLayersAndSoundsAreReadAndDropped) {
    std::string layers = "SPLAT_LAYERS 8";
    for (int i = 0; i < 8; ++i) layers += " LAYER l" + std::to_string(i);
    std::string sounds = "SOUNDS 130\n";
    for (int i = 0; i < 130; ++i) sounds += "s" + std::to_string(i) + ".wav KIND 0 POS 0 0 0 RADIUS 0 BOX 0 0 0 DELAY 0 0\n";
    std::string text = replaced(header(), "SPLAT_LAYERS 2 LAYER grass LAYER rock", layers);
    text = text.substr(0, text.find("SOUNDS 2")) + sounds;
    SceneFileHeader h;
    std::string error;
    ASSERT_TRUE(read(text, h, &error)) << error;
    EXPECT_EQ(h.layerNames.size(), 6u);
    EXPECT_EQ(h.layerNames[5], "l5");
    EXPECT_EQ(h.layerDistance, 600);
    ASSERT_EQ(h.sounds.size(), 124u);
    EXPECT_EQ(h.sounds.back().name, "s123.wav");
}

TEST(SceneFile, BrokenHeadersAreRefusedWithFileAndLine) {
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"short header", header().substr(0, header().find("THERMALS")), "test.scn, line"},
        {"layers -1", replaced(header(), "SPLAT_LAYERS 2 LAYER grass LAYER rock", "SPLAT_LAYERS -1"), "layer count"},
        {"grid 0", replaced(header(), "GRID_COLUMNS 14", "GRID_COLUMNS 0"), "column count"},
        {"grid 1025", replaced(header(), "GRID_ROWS 5", "GRID_ROWS 1025"), "row count"},
        {"near past far", replaced(header(), "NEAR 0.5", "NEAR 4000"), "near plane"},
        {"near 0", replaced(header(), "NEAR 0.5", "NEAR 0"), "near plane"},
        {"nan", replaced(header(), "FOG_START 400", "FOG_START nan"), "\"nan\""},
        {"inf", replaced(header(), "SUN_POSITION -3000", "SUN_POSITION inf"), "\"inf\""},
        {"300-character name", replaced(header(), "LAYER rock", "LAYER " + longName), "longer than 255"},
        {"name leaving the folder", replaced(header(), "LAYER rock", "LAYER ..\\x"), "leaves"},
        {"absolute sound", replaced(header(), "birds.wav", "/etc/birds.wav"), "leaves"},
        {"negative start count", replaced(header(), "START_POINTS_2 6", "START_POINTS_2 -1"), "start point count"},
        {"bad hex", replaced(header(), "0xffa0b0c0", "0xfffa0b0c0"), "fog colour"},
        {"unclosed comment", replaced(header(), "// no precipitation", "/* no precipitation"), "never closed"},
    };
    for (const Case& c : cases) {
        SceneFileHeader h;
        std::string error;
        EXPECT_FALSE(read(c.text, h, &error)) << c.what;
        EXPECT_NE(error.find("test.scn, line "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(SceneFile, PhotoHeader) {
    std::string text, error;
    ASSERT_TRUE(readTextFile(std::string(SD_TEST_DATA_DIR) + "/landscape/photo/Photoland/Photoland.scn", text, error));
    TokenReader reader(text, "Photoland.scn", TokenReader::Comments::Slashes);
    PhotoSceneHeader h;
    ASSERT_TRUE(readPhotoSceneHeader(reader, h)) << reader.error();
    EXPECT_EQ(h.size, 500);
    EXPECT_EQ(h.clearColour, 0xff6080a0u);
    EXPECT_EQ(h.panoramaViewAngleDeg, 60);
    EXPECT_EQ(h.panoramaSecond, 2);
    TokenReader zero("SIZE 0", "p.scn");
    EXPECT_FALSE(readPhotoSceneHeader(zero, h));
}
