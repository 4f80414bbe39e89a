#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/system/CalibrationBlob.h"
#include "engine/system/GameSettings.h"
#include "platform/store/SettingsFile.h"
#include "platform/store/SettingsStore.h"
#include "tests/settings/TempConfig.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void expectSameCalibration(const ChannelCalibration& a, const ChannelCalibration& b, const std::string& what) {
    for (int ch = 0; ch < kChannelCount; ++ch) {
        EXPECT_EQ(a.reverse[ch], b.reverse[ch]) << what << " ch " << ch;
        EXPECT_EQ(a.channelMap[ch], b.channelMap[ch]) << what << " ch " << ch;
        EXPECT_EQ(a.minimum[ch], b.minimum[ch]) << what << " ch " << ch;
        EXPECT_EQ(a.maximum[ch], b.maximum[ch]) << what << " ch " << ch;
        EXPECT_EQ(a.centre[ch], b.centre[ch]) << what << " ch " << ch;
        EXPECT_EQ(a.gainAbove[ch], b.gainAbove[ch]) << what << " ch " << ch;
        EXPECT_EQ(a.gainBelow[ch], b.gainBelow[ch]) << what << " ch " << ch;
        EXPECT_EQ(a.values[ch], b.values[ch]) << what << " ch " << ch;
    }
    EXPECT_EQ(a.smoothing, b.smoothing) << what;
}

// Every stored field set to an in-range value that differs from its default.
void fillStoredFields(GameSettings& s) {
    s.firstUse = 0;
    s.graphicsCard = 1;
    s.resWidth = 1024;
    s.resHeight = 768;
    s.resFormat = 22;
    s.resRefresh = 75;
    s.immediateMode = 1;
    s.windowRect = {10, 20, 800, 600};
    s.serverHost = "games.example.net";
    s.serverPort = 8080;
    s.gamePort = 4100;
    s.advertHost = "ads.example.net";
    s.soundOn = 0;
    s.effectsVolume = 81;
    s.engineVolume = 82;
    s.musicVolume = 83;
    s.envMapping = 2;
    s.reflections = 3;
    s.wavyReflections = 1;
    s.terrainDetail = 0;
    s.terrainBumpmapping = 0;
    s.shadowDetail = 1;
    s.particleFx = 0;
    s.terrainExtent = 0;
    s.objectVisibility = 1;
    s.aircraftIndex = 5;
    s.landscapeIndex = 2;
    s.landscapeDay = 3;
    s.photoLandscape = 1;
    s.controllerSource = 6;
    s.viewSettings = {1, -1, 2, 3, 4};
    s.showDials = 0;
    s.twoPilotSettings = {1, 2, 7, 8, 3, 1, 2, 3, 0, 0};
    s.fieldOfView = 40;
    s.standZoom = 12.5f;
    s.chaseDistance = 7.25f;
    s.windSettings = {9, 270, 10, 20, 30, 150, 1013, -0.5f, 0.25f, 2.5f, 0};
    s.failureSettings = {1, 50, 1, 2, 3, 4, 5, 1, 1};
    for (int source = 1; source < kInputSourceCount; ++source) {
        ChannelCalibration& c = s.calibrations[source];
        for (int ch = 0; ch < kChannelCount; ++ch) {
            c.reverse[ch] = static_cast<uint8_t>((ch + source) % 2);
            c.channelMap[ch] = (ch + source) % kChannelCount;
            c.minimum[ch] = -source * 10 - ch;
            c.maximum[ch] = source * 10 + ch;
            c.centre[ch] = ch - 3;
            c.gainAbove[ch] = 1.0f / static_cast<float>(source + ch + 1);
            c.gainBelow[ch] = 3.0f + static_cast<float>(ch);
            c.values[ch] = static_cast<float>(source * 50 - ch * 100);
        }
        c.smoothing = static_cast<uint8_t>(source % 2);
    }
    s.serialDevices = {"/dev/ttyUSB0", "", "/dev/ttyACM1", "/dev/serial/by-id/x"};
    s.parallelDevice = "/dev/parport1";
    for (int a = 0; a < kGameActionCount; ++a) s.bindings[a] = InputBinding{InputBinding::Key, 100 + a};
    s.bindings[2] = InputBinding{InputBinding::ChannelHalf, 6 + 1 * 256};
    s.bindings[3] = InputBinding{InputBinding::ChannelHalf, 6 + 1 * 256 + 65536};
    s.bindings[9] = InputBinding{InputBinding::Button, 13 + 31 * 256};
    s.bindings[14] = InputBinding{InputBinding::Hat, 7 + 3 * 256};
    int n = 1;
    for (int l = 0; l < kRecordLandscapeCount; ++l) {
        for (int c = 0; c < kCourseVariantCount; ++c) {
            s.bestCourseMs[l][c] = 100000 + n;
            s.bestLapMs[l][c] = 20000 + n++;
        }
    }
    for (int k = 0; k < kClassCount; ++k)
        for (int l = 0; l < kRecordLandscapeCount; ++l)
            for (int d = 0; d <= kRaceDayCount; ++d) s.championshipPlaces[k][l][d] = (k + l + d) % 6 + 1;
    for (int i = 0; i < kStatisticCount; ++i) s.statistics[i] = 1000 + i;
}

void expectStoredFieldsEqual(const GameSettings& a, const GameSettings& b) {
    EXPECT_EQ(a.firstUse, b.firstUse);
    EXPECT_EQ(a.graphicsCard, b.graphicsCard);
    EXPECT_EQ(a.resWidth, b.resWidth);
    EXPECT_EQ(a.resHeight, b.resHeight);
    EXPECT_EQ(a.resFormat, b.resFormat);
    EXPECT_EQ(a.resRefresh, b.resRefresh);
    EXPECT_EQ(a.immediateMode, b.immediateMode);
    EXPECT_EQ(a.windowRect.x, b.windowRect.x);
    EXPECT_EQ(a.windowRect.y, b.windowRect.y);
    EXPECT_EQ(a.windowRect.width, b.windowRect.width);
    EXPECT_EQ(a.windowRect.height, b.windowRect.height);
    EXPECT_EQ(a.serverHost, b.serverHost);
    EXPECT_EQ(a.serverPort, b.serverPort);
    EXPECT_EQ(a.gamePort, b.gamePort);
    EXPECT_EQ(a.advertHost, b.advertHost);
    EXPECT_EQ(a.soundOn, b.soundOn);
    EXPECT_EQ(a.effectsVolume, b.effectsVolume);
    EXPECT_EQ(a.engineVolume, b.engineVolume);
    EXPECT_EQ(a.musicVolume, b.musicVolume);
    EXPECT_EQ(a.envMapping, b.envMapping);
    EXPECT_EQ(a.reflections, b.reflections);
    EXPECT_EQ(a.wavyReflections, b.wavyReflections);
    EXPECT_EQ(a.terrainDetail, b.terrainDetail);
    EXPECT_EQ(a.terrainBumpmapping, b.terrainBumpmapping);
    EXPECT_EQ(a.shadowDetail, b.shadowDetail);
    EXPECT_EQ(a.particleFx, b.particleFx);
    EXPECT_EQ(a.terrainExtent, b.terrainExtent);
    EXPECT_EQ(a.objectVisibility, b.objectVisibility);
    EXPECT_EQ(a.aircraftIndex, b.aircraftIndex);
    EXPECT_EQ(a.landscapeIndex, b.landscapeIndex);
    EXPECT_EQ(a.landscapeDay, b.landscapeDay);
    EXPECT_EQ(a.photoLandscape, b.photoLandscape);
    EXPECT_EQ(a.controllerSource, b.controllerSource);
    EXPECT_EQ(a.viewSettings.view, b.viewSettings.view);
    EXPECT_EQ(a.viewSettings.startPosition, b.viewSettings.startPosition);
    EXPECT_EQ(a.viewSettings.multicamSize, b.viewSettings.multicamSize);
    EXPECT_EQ(a.viewSettings.multicamPos, b.viewSettings.multicamPos);
    EXPECT_EQ(a.viewSettings.multicamView, b.viewSettings.multicamView);
    EXPECT_EQ(a.showDials, b.showDials);
    const auto &t = a.twoPilotSettings, &u = b.twoPilotSettings;
    EXPECT_EQ(t.aircraft1, u.aircraft1);
    EXPECT_EQ(t.aircraft2, u.aircraft2);
    EXPECT_EQ(t.controller1, u.controller1);
    EXPECT_EQ(t.controller2, u.controller2);
    EXPECT_EQ(t.landscape, u.landscape);
    EXPECT_EQ(t.photo, u.photo);
    EXPECT_EQ(t.view1, u.view1);
    EXPECT_EQ(t.view2, u.view2);
    EXPECT_EQ(t.dogfighting, u.dogfighting);
    EXPECT_EQ(t.visualHelp, u.visualHelp);
    EXPECT_EQ(a.fieldOfView, b.fieldOfView);
    EXPECT_EQ(a.standZoom, b.standZoom);
    EXPECT_EQ(a.chaseDistance, b.chaseDistance);
    const auto &w = a.windSettings, &v = b.windSettings;
    EXPECT_EQ(w.strength, v.strength);
    EXPECT_EQ(w.direction, v.direction);
    EXPECT_EQ(w.variability, v.variability);
    EXPECT_EQ(w.turbulence, v.turbulence);
    EXPECT_EQ(w.gradient, v.gradient);
    EXPECT_EQ(w.falloff, v.falloff);
    EXPECT_EQ(w.pressure, v.pressure);
    EXPECT_EQ(w.windX, v.windX);
    EXPECT_EQ(w.windZ, v.windZ);
    EXPECT_EQ(w.thermalStrength, v.thermalStrength);
    EXPECT_EQ(w.showIcon, v.showIcon);
    const auto &f = a.failureSettings, &g = b.failureSettings;
    EXPECT_EQ(f.unlimitedFuel, g.unlimitedFuel);
    EXPECT_EQ(f.fuelTank, g.fuelTank);
    EXPECT_EQ(f.engine, g.engine);
    EXPECT_EQ(f.airframe, g.airframe);
    EXPECT_EQ(f.servo, g.servo);
    EXPECT_EQ(f.gear, g.gear);
    EXPECT_EQ(f.transmitter, g.transmitter);
    EXPECT_EQ(f.indestructible, g.indestructible);
    EXPECT_EQ(f.autoRestarts, g.autoRestarts);
    for (int source = 1; source < kInputSourceCount; ++source) {
        if (source == kSourceParallel) continue;  // its smoothing is forced on by load
        expectSameCalibration(a.calibrations[source], b.calibrations[source], "source " + std::to_string(source));
    }
    EXPECT_EQ(a.serialDevices, b.serialDevices);
    EXPECT_EQ(a.parallelDevice, b.parallelDevice);
    for (int i = 0; i < kGameActionCount; ++i) {
        EXPECT_EQ(a.bindings[i].kind, b.bindings[i].kind) << "action " << i;
        EXPECT_EQ(a.bindings[i].code, b.bindings[i].code) << "action " << i;
    }
    for (int l = 0; l < kRecordLandscapeCount; ++l) {
        for (int c = 0; c < kCourseVariantCount; ++c) {
            EXPECT_EQ(a.bestCourseMs[l][c], b.bestCourseMs[l][c]);
            EXPECT_EQ(a.bestLapMs[l][c], b.bestLapMs[l][c]);
        }
        for (int k = 0; k < kClassCount; ++k)
            for (int d = 0; d <= kRaceDayCount; ++d)
                EXPECT_EQ(a.championshipPlaces[k][l][d], b.championshipPlaces[k][l][d]) << k << l << d;
    }
    for (int i = 0; i < kStatisticCount; ++i) EXPECT_EQ(a.statistics[i], b.statistics[i]) << i;
}

class GameSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testconfig::makeTempFolder("settings");
        path = root / "skimmerdash" / "settings.ini";
        store::setSettingsFilePath(path.string());
    }
    void TearDown() override {
        store::setWriteFaultHook(nullptr);
        store::setSettingsFilePath("");
        fs::remove_all(root);
    }
    void writeFile(const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    store::SettingsStore savedStore() {
        store::SettingsStore s;
        EXPECT_EQ(store::readSettingsFile(path, s), store::ReadStatus::Loaded);
        return s;
    }
    fs::path root, path;
};

}  // namespace

TEST(GameSettingsDefaults, RecordStartsWithTheDefaultTables) {
    GameSettings s;
    EXPECT_EQ(s.firstUse, 1);
    EXPECT_EQ(s.version, 102);
    EXPECT_EQ(s.graphicsCard, 0);
    EXPECT_EQ(s.displayModeIndex, -1);
    EXPECT_EQ(s.resWidth, -1);
    EXPECT_EQ(s.resHeight, -1);
    EXPECT_EQ(s.resFormat, -1);
    EXPECT_EQ(s.resRefresh, -1);
    EXPECT_EQ(s.windowed, 1);
    EXPECT_EQ(s.preferWindowed, 1);
    EXPECT_EQ(s.immediateMode, 0);
    int graphics[] = {s.envMapping, s.reflections, s.wavyReflections, s.terrainBumpmapping, s.terrainDetail,
                      s.shadowDetail, s.terrainOption, s.particleFx, s.terrainExtent, s.objectVisibility,
                      s.photoDetail};
    EXPECT_EQ(std::vector<int>(std::begin(graphics), std::end(graphics)),
              (std::vector<int>{0, 0, 0, 1, 1, 0, 1, 1, 1, 2, 1}));
    int maxima[] = {s.envMappingMax, s.reflectionsMax, s.wavyReflectionsMax, s.terrainDetailMax,
                    s.terrainBumpmappingMax, s.photoDetailMax};
    EXPECT_EQ(std::vector<int>(std::begin(maxima), std::end(maxima)), (std::vector<int>{2, 4, 1, 1, 1, 1}));
    EXPECT_EQ(s.soundOn, 1);
    EXPECT_EQ(s.effectsVolume, 100);
    EXPECT_EQ(s.engineVolume, 100);
    EXPECT_EQ(s.musicVolume, 88);
    EXPECT_EQ(s.windowRect.x | s.windowRect.y | s.windowRect.width | s.windowRect.height, 0);
    EXPECT_EQ(s.installDir, "");
    EXPECT_EQ(s.languageName, "English");
    EXPECT_EQ(s.languageIndex, -1);
    EXPECT_EQ(s.onlineEnabled, 1);
    EXPECT_EQ(s.controllerSource, 0);
    EXPECT_EQ(s.aircraftIndex, 47);
    EXPECT_EQ(s.landscapeIndex, 0);
    EXPECT_EQ(s.landscapeDay, 0);
    EXPECT_EQ(s.photoLandscape, 0);
    EXPECT_EQ(s.viewSettings.view, 3);
    EXPECT_EQ(s.viewSettings.startPosition | s.viewSettings.multicamSize | s.viewSettings.multicamPos |
                  s.viewSettings.multicamView,
              0);
    EXPECT_EQ(s.showDials, 1);
    EXPECT_EQ(s.toggleGear, 1);
    EXPECT_EQ(s.toggleFlaps, 1);
    const auto& t = s.twoPilotSettings;
    EXPECT_EQ((std::vector<int>{t.aircraft1, t.aircraft2, t.controller1, t.controller2, t.landscape, t.photo,
                                t.view1, t.view2, t.dogfighting, t.visualHelp}),
              (std::vector<int>{47, 47, 5, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(s.fieldOfView, 100);
    EXPECT_EQ(s.standZoom, 50.0f);
    EXPECT_EQ(s.chaseDistance, 10.0f);
    const auto& w = s.windSettings;
    EXPECT_EQ((std::vector<int>{w.strength, w.direction, w.variability, w.turbulence, w.gradient, w.falloff,
                                w.pressure, w.showIcon}),
              (std::vector<int>{3, 0, 50, 50, 20, 200, 997, 1}));
    EXPECT_EQ(w.windX, 0.0f);
    EXPECT_EQ(w.windZ, 1.0f);
    EXPECT_EQ(w.thermalStrength, 1.0f);
    const auto& f = s.failureSettings;
    EXPECT_EQ((std::vector<int>{f.unlimitedFuel, f.fuelTank, f.engine, f.airframe, f.servo, f.gear,
                                f.transmitter, f.indestructible, f.autoRestarts}),
              (std::vector<int>{0, 100, 0, 0, 0, 0, 0, 0, 0}));
    for (int l = 0; l < kRecordLandscapeCount; ++l) {
        for (int c = 0; c < kCourseVariantCount; ++c) {
            EXPECT_EQ(s.bestCourseMs[l][c], 5999999);
            EXPECT_EQ(s.bestLapMs[l][c], 5399999);
        }
        for (int k = 0; k < kClassCount; ++k)
            for (int d = 0; d <= kRaceDayCount; ++d) EXPECT_EQ(s.championshipPlaces[k][l][d], 0);
    }
    for (int i = 0; i < kStatisticCount; ++i) EXPECT_EQ(s.statistics[i], 0);
    EXPECT_EQ(s.serverHost, "");
    EXPECT_EQ(s.serverPort, 80);
    EXPECT_EQ(s.gamePort, 4001);
    EXPECT_EQ(s.advertHost, "");
    for (const std::string& d : s.serialDevices) EXPECT_EQ(d, "");
    EXPECT_EQ(serialDevicePath(s, 1), "/dev/ttyS0");
    EXPECT_EQ(serialDevicePath(s, 4), "/dev/ttyS3");
    EXPECT_EQ(s.parallelDevice, "/dev/parport0");
}

TEST(GameSettingsDefaults, DefaultKeysAreTheScanCodeTable) {
    const int codes[kGameActionCount] = {22, 36, 208, 200, 203, 205, 35, 37, 19, 157, 57, 16, 63, 64, 47, 28, 34};
    GameSettings s;
    s.bindings[4] = InputBinding{InputBinding::ChannelHalf, 0x10106};
    s.setDefaultKeys();
    for (int a = 0; a < kGameActionCount; ++a) {
        EXPECT_EQ(s.bindings[a].kind, InputBinding::Key) << a;
        EXPECT_EQ(s.bindings[a].code, codes[a]) << a;
    }
    EXPECT_EQ(GameSettings().bindings[16].code, 34);
}

TEST(GameSettingsDefaults, CalibrationsPerSource) {
    GameSettings s;
    const ChannelCalibration plain;
    expectSameCalibration(s.calibrations[0], plain, "keyboard");
    const int32_t serialMap[8] = {0, 2, 3, 1, 0, 2, 6, 7};
    const int32_t controllerMap[8] = {0, 6, 5, 1, 0, 2, 6, 7};
    for (int source = 1; source <= 5; ++source) {
        const ChannelCalibration& c = s.calibrations[source];
        for (int ch = 0; ch < 8; ++ch) {
            EXPECT_EQ(c.channelMap[ch], serialMap[ch]) << source;
            EXPECT_EQ(c.reverse[ch], ch == 1 ? 1 : 0) << source;
        }
        EXPECT_EQ(c.smoothing, source == 5 ? 1 : 0);
        for (int ch = 4; ch < 8; ++ch) {
            EXPECT_EQ(c.minimum[ch], -1000);
            EXPECT_EQ(c.maximum[ch], 1000);
            EXPECT_EQ(c.centre[ch], 0);
        }
    }
    for (int source = 1; source <= 4; ++source) {
        for (int ch = 0; ch < 4; ++ch) {
            const ChannelCalibration& c = s.calibrations[source];
            EXPECT_EQ(c.minimum[ch], 75);
            EXPECT_EQ(c.maximum[ch], 165);
            EXPECT_EQ(c.centre[ch], 120);
            EXPECT_FLOAT_EQ(c.gainAbove[ch], 1000.0f / 45);
            EXPECT_FLOAT_EQ(c.gainBelow[ch], 1000.0f / 45);
            // One raw unit above the centre gives 22 before the soft centre.
            EXPECT_EQ(static_cast<int>(1 * c.gainAbove[ch]), 22);
        }
    }
    const int parallel[4][3] = {{370, 710, 540}, {390, 700, 530}, {390, 700, 540}, {380, 700, 540}};
    for (int ch = 0; ch < 4; ++ch) {
        const ChannelCalibration& c = s.calibrations[5];
        EXPECT_EQ(c.minimum[ch], parallel[ch][0]);
        EXPECT_EQ(c.maximum[ch], parallel[ch][1]);
        EXPECT_EQ(c.centre[ch], parallel[ch][2]);
        EXPECT_FLOAT_EQ(c.gainAbove[ch], 1000.0f / (parallel[ch][1] - parallel[ch][2]));
        EXPECT_FLOAT_EQ(c.gainBelow[ch], 1000.0f / (parallel[ch][2] - parallel[ch][0]));
    }
    for (int source = 6; source < kInputSourceCount; ++source) {
        const ChannelCalibration& c = s.calibrations[source];
        for (int ch = 0; ch < 8; ++ch) {
            EXPECT_EQ(c.channelMap[ch], controllerMap[ch]);
            EXPECT_EQ(c.reverse[ch], 0);
            EXPECT_EQ(c.minimum[ch], -1000);
            EXPECT_EQ(c.maximum[ch], 1000);
            EXPECT_EQ(c.centre[ch], 0);
            EXPECT_EQ(c.gainAbove[ch], 1.0f);
        }
        EXPECT_EQ(c.smoothing, 0);
    }
    for (int source = 0; source < kInputSourceCount; ++source)
        expectSameCalibration(s.savedCalibrations[source], s.calibrations[source], "saved copy");
}

TEST(GameSettingsQueries, ChampionshipUnlockRules) {
    GameSettings s;
    for (int k = 0; k < kClassCount; ++k) {
        EXPECT_FALSE(s.hasWonAllChampionships(k));
        EXPECT_FALSE(s.hasPodiumsInAllChampionships(k));
    }
    for (int l = 0; l < 4; ++l) s.championshipPlaces[1][l][kOverallPlace] = 1;
    EXPECT_TRUE(s.hasWonAllChampionships(1));
    EXPECT_TRUE(s.hasPodiumsInAllChampionships(1));
    EXPECT_FALSE(s.hasWonAllChampionships(0));
    s.championshipPlaces[1][2][kOverallPlace] = 3;
    EXPECT_FALSE(s.hasWonAllChampionships(1));
    EXPECT_TRUE(s.hasPodiumsInAllChampionships(1));
    s.championshipPlaces[1][3][kOverallPlace] = 4;
    EXPECT_FALSE(s.hasPodiumsInAllChampionships(1));
    // Places of single race days do not count.
    for (int l = 0; l < 4; ++l) s.championshipPlaces[2][l][0] = 1;
    EXPECT_FALSE(s.hasWonAllChampionships(2));
    EXPECT_FALSE(s.hasWonAllChampionships(3));
    EXPECT_FALSE(s.hasPodiumsInAllChampionships(-1));
}

TEST(CalibrationBlob, LayoutAndRangeChecks) {
    ChannelCalibration c = defaultCalibration(5);
    c.values[7] = -250.0f;
    CalibrationBlob blob = encodeCalibration(c);
    EXPECT_EQ(blob.size(), 244u);
    EXPECT_EQ(blob[4 + 1], 1);    // channel 1 reversed
    EXPECT_EQ(blob[12 + 4], 2);   // control 1 from channel 2
    EXPECT_EQ(blob[44], 370 & 0xFF);
    EXPECT_EQ(blob[45], 370 >> 8);
    EXPECT_EQ(blob[76 + 4 * 3], 700 & 0xFF);
    EXPECT_EQ(blob[108 + 4], 530 & 0xFF);
    float gain;
    std::memcpy(&gain, &blob[140], 4);
    EXPECT_EQ(gain, c.gainAbove[0]);
    std::memcpy(&gain, &blob[208 + 28], 4);
    EXPECT_EQ(gain, -250.0f);
    EXPECT_EQ(blob[240], 1);

    ChannelCalibration back;
    ASSERT_TRUE(decodeCalibration(blob, back));
    expectSameCalibration(back, c, "decoded");

    struct Bad { size_t at; uint8_t byte; };
    const Bad bad[] = {{4, 2}, {12, 8}, {15, 0x80}, {240, 2}, {211, 0x7F}};  // reverse, map, map<0, smoothing, NaN
    for (const Bad& b : bad) {
        CalibrationBlob broken = blob;
        broken[b.at] = b.byte;
        if (b.at == 211) broken[210] = 0xC0;  // value 0 becomes a NaN
        ChannelCalibration keep;
        EXPECT_FALSE(decodeCalibration(broken, keep)) << b.at;
        expectSameCalibration(keep, ChannelCalibration(), "kept");
    }
}

TEST_F(GameSettingsFileTest, MissingFileKeepsDefaultsAndLoadSucceeds) {
    GameSettings s;
    EXPECT_TRUE(s.load());
    expectStoredFieldsEqual(s, GameSettings());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(GameSettingsFileTest, SaveResetLoadRoundTripsEveryStoredField) {
    GameSettings original;
    fillStoredFields(original);
    // Not stored, or stored one way only.
    original.windowed = 0;
    original.preferWindowed = 1;
    original.version = 555;
    original.languageName = "German";
    original.installDir = "/opt/skimmerdash";
    original.toggleGear = 0;
    original.toggleFlaps = 0;
    original.displayModeIndex = 4;
    original.terrainOption = 0;
    original.photoDetail = 0;
    original.envMappingMax = 0;
    original.reflectionsMax = 1;
    original.languageIndex = 2;
    original.onlineEnabled = 0;
    original.savedCalibrations[3].minimum[0] = 1;
    original.calibrations[kSourceParallel].smoothing = 0;
    ASSERT_TRUE(original.save());

    GameSettings loaded;
    ASSERT_TRUE(loaded.load());
    expectStoredFieldsEqual(loaded, original);

    const GameSettings defaults;
    EXPECT_EQ(loaded.windowed, 1);  // loading never changes the current mode
    EXPECT_EQ(loaded.preferWindowed, 0);
    EXPECT_EQ(loaded.version, 102);
    EXPECT_EQ(loaded.languageName, "English");
    EXPECT_EQ(loaded.installDir, "");
    EXPECT_EQ(loaded.toggleGear, 1);
    EXPECT_EQ(loaded.toggleFlaps, 1);
    EXPECT_EQ(loaded.displayModeIndex, -1);
    EXPECT_EQ(loaded.terrainOption, 1);
    EXPECT_EQ(loaded.photoDetail, 1);
    EXPECT_EQ(loaded.envMappingMax, 2);
    EXPECT_EQ(loaded.reflectionsMax, 4);
    EXPECT_EQ(loaded.languageIndex, -1);
    EXPECT_EQ(loaded.onlineEnabled, 1);
    expectSameCalibration(loaded.savedCalibrations[3], defaults.savedCalibrations[3], "saved copy");
    expectSameCalibration(loaded.calibrations[0], defaults.calibrations[0], "keyboard");
    EXPECT_EQ(loaded.calibrations[kSourceParallel].smoothing, 1);  // forced on at load
    ChannelCalibration parallel = loaded.calibrations[kSourceParallel];
    parallel.smoothing = 0;
    expectSameCalibration(parallel, original.calibrations[kSourceParallel], "parallel");

    // The written-only values are in the file; Install Dir is not written.
    store::SettingsStore file = savedStore();
    ASSERT_NE(file.find("General", "Version"), nullptr);
    EXPECT_EQ(file.find("General", "Version")->bytes, store::Value::dword(555).bytes);
    EXPECT_EQ(file.find("General", "Language")->bytes, "German");
    EXPECT_EQ(file.find("General", "Windowed")->bytes, store::Value::byte(0).bytes);
    EXPECT_EQ(file.find("Single Pilot", "Toggle Gear")->bytes, store::Value::byte(0).bytes);
    EXPECT_EQ(file.find("General", "Install Dir"), nullptr);
    EXPECT_EQ(file.find("Controllers", "Controller 0"), nullptr);
}

TEST_F(GameSettingsFileTest, GroupsAndValueNamesFollowTheStoredOrder) {
    GameSettings s;
    ASSERT_TRUE(s.save());
    store::SettingsStore file = savedStore();
    std::vector<std::string> groups;
    for (const auto& g : file.groups()) groups.push_back(g.name);
    EXPECT_EQ(groups, (std::vector<std::string>{"General", "Sound", "Graphics", "Single Pilot", "Two Pilot", "Views",
                                                "Wind", "Failures", "Controllers", "Keys", "Records"}));
    auto names = [&](const char* group) {
        std::vector<std::string> out;
        for (const auto& e : file.findGroup(group)->entries) out.push_back(e.name);
        return out;
    };
    EXPECT_EQ(names("General"),
              (std::vector<std::string>{"Version", "First Use", "Graphics Card", "Res W", "Res H", "Res Pix", "Res Hz",
                                        "Windowed", "Immediate Mode", "Language", "Window X", "Window Y", "Window W",
                                        "Window H", "Server Host", "Server Port", "Game Port", "Advert Host"}));
    EXPECT_EQ(names("Two Pilot"),
              (std::vector<std::string>{"Aircraft 1", "Aircraft 2", "Landscape", "Photo", "Controller 1",
                                        "Controller 2", "View 1", "View 2", "Dogfighting", "Visual Help"}));
    EXPECT_EQ(names("Failures"), (std::vector<std::string>{"Unlimited Fuel", "Fuel Tank", "Engine", "Airframe",
                                                           "Servo", "Gear", "Transmitter", "Indestructable",
                                                           "Auto Restarts"}));

    std::vector<std::string> keys = names("Keys");
    ASSERT_EQ(keys.size(), 34u);
    EXPECT_EQ(keys[2], "Key 10");
    EXPECT_EQ(keys[3], "Key 11");
    EXPECT_EQ(keys[20], "Key 100");
    EXPECT_EQ(keys[21], "Key 101");
    EXPECT_EQ(keys[33], "Key 161");

    std::vector<std::string> records = names("Records");
    ASSERT_EQ(records.size(), 4u * (8 + 15) + 10);
    EXPECT_EQ(records[0], "Course 00");
    EXPECT_EQ(records[1], "Lap 00");
    EXPECT_EQ(records[7], "Lap 03");
    EXPECT_EQ(records[8], "Champ 000");
    EXPECT_EQ(records[22], "Champ 204");
    EXPECT_EQ(records[23], "Course 10");
    EXPECT_EQ(records[3 * 23 + 7], "Lap 33");
    EXPECT_EQ(std::find(records.begin(), records.end(), "Lap 30") - records.begin(), 3 * 23 + 1);
    EXPECT_EQ(std::find(records.begin(), records.end(), "Champ 214") - records.begin(), 23 + 8 + 2 * 5 + 4);
    EXPECT_EQ(std::vector<std::string>(records.end() - 10, records.end()),
              (std::vector<std::string>{"CR", "CW", "CP", "CL", "CLL", "NR", "NW", "NP", "NL", "NLL"}));

    std::vector<std::string> controllers = names("Controllers");
    ASSERT_EQ(controllers.size(), 13u + 5);
    EXPECT_EQ(controllers[0], "Controller 1");
    EXPECT_EQ(controllers[12], "Controller 13");
    EXPECT_EQ(controllers[13], "Serial Device 1");
    EXPECT_EQ(controllers[17], "Parallel Device");
    EXPECT_EQ(file.find("Controllers", "Controller 13")->bytes.size(), 244u);
}

TEST_F(GameSettingsFileTest, ValuesOfWrongTypeSizeOrRangeKeepTheirDefaults) {
    std::string blob100(200, '0');
    std::string badMap = []() {
        ChannelCalibration c = defaultCalibration(2);
        c.channelMap[3] = 8;
        CalibrationBlob b = encodeCalibration(c);
        std::string hex;
        const char* digits = "0123456789abcdef";
        for (uint8_t byte : b) {
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        return hex;
    }();
    writeFile(
        "[General]\nFirst Use = byte:2\nRes Hz = dword:-5\nGraphics Card = byte:1\nServer Host = text:evil host\n"
        "Server Port = dword:0\nGame Port = dword:65536\nAdvert Host = text:ok.example.org\nInstall Dir = text:/opt/sd\n"
        "[Sound]\nSound FX Volume = dword:101\nEngine FX Volume = dword:-1\nMusic FX Volume = byte:50\n"
        "[Graphics]\nEnv Mapping = dword:3\nReflections = dword:4\nObject Visibility = dword:3\n"
        "[Single Pilot]\nController = dword:14\nView = dword:4\nLandscapeDay = dword:4\nAircraft = dword:-1\n"
        "Start Position = dword:-2\nPhoto = byte:1\n"
        "[Two Pilot]\nController 2 = dword:-1\nView 1 = dword:7\n"
        "[Views]\nFOV = dword:151\nStand Zoom = float:nan\nChase View = float:inf\n"
        "[Wind]\nWind X = float:-inf\nThermal Strength = dword:2\nWind Z = float:0.5\n"
        "[Controllers]\nController 3 = blob:" + blob100 + "\nController 2 = blob:" + badMap +
        "\nSerial Device 1 = text:ttyS5\nSerial Device 2 = text:/dev/ttyUSB3\n"
        "[Keys]\nKey 00 = dword:4\nKey 10 = dword:2\nKey 11 = dword:2064\n"  // 2064 = source 16, channel 8
        "Key 20 = dword:1\nKey 21 = dword:8198\n"                              // button 32 of source 6
        "Key 30 = dword:3\nKey 31 = dword:1030\n"                             // hat 4
        "Key 40 = dword:2\nKey 41 = dword:65798\n"                            // source 6, channel 1, +
        "Key 50 = dword:0\nKey 51 = dword:256\n"                              // key code above 255
        "[Records]\nChamp 000 = dword:7\nChamp 001 = dword:2\nLap 00 = dword:-1\nCR = dword:-3\nCW = dword:4\n");
    GameSettings s;
    EXPECT_TRUE(s.load());
    const GameSettings d;
    EXPECT_EQ(s.firstUse, d.firstUse);
    EXPECT_EQ(s.resRefresh, d.resRefresh);
    EXPECT_EQ(s.graphicsCard, d.graphicsCard);
    EXPECT_EQ(s.serverHost, "");
    EXPECT_EQ(s.serverPort, 80);
    EXPECT_EQ(s.gamePort, 4001);
    EXPECT_EQ(s.advertHost, "ok.example.org");
    EXPECT_EQ(s.installDir, "/opt/sd");  // read only: read when present
    EXPECT_EQ(s.effectsVolume, 100);
    EXPECT_EQ(s.engineVolume, 100);
    EXPECT_EQ(s.musicVolume, 88);
    EXPECT_EQ(s.envMapping, 0);
    EXPECT_EQ(s.reflections, 4);
    EXPECT_EQ(s.objectVisibility, 2);
    EXPECT_EQ(s.controllerSource, 0);
    EXPECT_EQ(s.viewSettings.view, 3);
    EXPECT_EQ(s.landscapeDay, 0);
    EXPECT_EQ(s.aircraftIndex, 47);
    EXPECT_EQ(s.viewSettings.startPosition, 0);
    EXPECT_EQ(s.photoLandscape, 1);
    EXPECT_EQ(s.twoPilotSettings.controller2, 0);
    EXPECT_EQ(s.twoPilotSettings.view1, 0);
    EXPECT_EQ(s.fieldOfView, 100);
    EXPECT_EQ(s.standZoom, 50.0f);
    EXPECT_EQ(s.chaseDistance, 10.0f);
    EXPECT_EQ(s.windSettings.windX, 0.0f);
    EXPECT_EQ(s.windSettings.thermalStrength, 1.0f);
    EXPECT_EQ(s.windSettings.windZ, 0.5f);
    expectSameCalibration(s.calibrations[3], d.calibrations[3], "100-byte blob");
    expectSameCalibration(s.calibrations[2], d.calibrations[2], "map out of range");
    EXPECT_EQ(s.serialDevices[0], "");
    EXPECT_EQ(s.serialDevices[1], "/dev/ttyUSB3");
    EXPECT_EQ(serialDevicePath(s, 2), "/dev/ttyUSB3");
    for (int a : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(s.bindings[a].kind, d.bindings[a].kind) << a;
        EXPECT_EQ(s.bindings[a].code, d.bindings[a].code) << a;
    }
    EXPECT_EQ(s.bindings[4].kind, InputBinding::ChannelHalf);
    EXPECT_EQ(s.bindings[4].code, 65798);
    EXPECT_EQ(s.championshipPlaces[0][0][0], 0);
    EXPECT_EQ(s.championshipPlaces[0][0][1], 2);
    EXPECT_EQ(s.bestLapMs[0][0], 5399999);
    EXPECT_EQ(s.statistics[0], 0);
    EXPECT_EQ(s.statistics[1], 4);
}

TEST(GameSettingsHosts, OnlyPlainHostNamesAreTaken) {
    struct Case { const char* host; bool taken; };
    const Case cases[] = {
        {"games.example.net", true}, {"192.0.2.7", true}, {"2001:db8::1", true}, {"", true},
        {"example.com:8080", false}, {"example.com/ad.htm", false}, {"-oProxyCommand", false},
        {"a b", false}, {"[::1]", false}, {"host\\name", false}, {"h\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        store::SettingsStore file;
        file.set("General", "Server Host", store::Value::text(c.host));
        file.set("General", "Advert Host", store::Value::text(c.host));
        GameSettings s;
        s.serverHost = s.advertHost = "before";
        s.readFrom(file);
        EXPECT_EQ(s.serverHost, c.taken ? c.host : "before") << c.host;
        EXPECT_EQ(s.advertHost, c.taken ? c.host : "before") << c.host;
    }
}

TEST_F(GameSettingsFileTest, DamagedOrTruncatedFileIsKeptAsideAndDefaultsUsed) {
    GameSettings good;
    fillStoredFields(good);
    ASSERT_TRUE(good.save());
    const std::string text = readAll(path);
    const std::string cuts[] = {
        text.substr(0, text.size() / 2),                  // cut in the middle of a line
        text.substr(0, text.size() - 1),                  // last line break missing
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10),  // not a settings file at all
        "[General]\nFirst Use = byte:0\nRes W dword:1\n",  // a broken line
    };
    for (const std::string& damaged : cuts) {
        fs::remove(path.string() + ".bad");
        writeFile(damaged);
        GameSettings s;
        EXPECT_FALSE(s.load());
        expectStoredFieldsEqual(s, GameSettings());
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(readAll(path.string() + ".bad"), damaged);
        // The next save writes a fresh file and leaves the damaged one alone.
        s.musicVolume = 42;
        EXPECT_TRUE(s.save());
        GameSettings again;
        EXPECT_TRUE(again.load());
        EXPECT_EQ(again.musicVolume, 42);
        EXPECT_EQ(readAll(path.string() + ".bad"), damaged);
    }
}

TEST_F(GameSettingsFileTest, SaveOverADamagedFileKeepsItAside) {
    writeFile("[General]\nbroken");
    GameSettings s;
    s.effectsVolume = 77;
    EXPECT_TRUE(s.save());
    EXPECT_EQ(readAll(path.string() + ".bad"), "[General]\nbroken");
    GameSettings back;
    EXPECT_TRUE(back.load());
    EXPECT_EQ(back.effectsVolume, 77);
}

TEST_F(GameSettingsFileTest, SaveKeepsValuesItDoesNotWrite) {
    writeFile("[General]\nInstall Dir = text:/opt/skimmerdash\n[Tools]\nEditor = text:vi\n");
    GameSettings s;
    ASSERT_TRUE(s.load());
    ASSERT_TRUE(s.save());
    store::SettingsStore file = savedStore();
    ASSERT_NE(file.find("General", "Install Dir"), nullptr);
    EXPECT_EQ(file.find("General", "Install Dir")->bytes, "/opt/skimmerdash");
    ASSERT_NE(file.find("Tools", "Editor"), nullptr);
}

TEST_F(GameSettingsFileTest, InterruptedSaveLeavesTheOldFileIntact) {
    GameSettings first;
    first.musicVolume = 10;
    ASSERT_TRUE(first.save());
    const std::string before = readAll(path);

    GameSettings second;
    fillStoredFields(second);
    store::setWriteFaultHook([](store::WriteStep step) { return step == store::WriteStep::Write; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.save());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("not saved"), std::string::npos) << log;
    store::setWriteFaultHook(nullptr);

    EXPECT_EQ(readAll(path), before);
    GameSettings back;
    EXPECT_TRUE(back.load());
    EXPECT_EQ(back.musicVolume, 10);
    EXPECT_EQ(back.firstUse, 1);
}

TEST_F(GameSettingsFileTest, SaveToAnUnwritablePlaceReportsFailure) {
    fs::create_directories(root);
    std::ofstream(root / "skimmerdash") << "a file where the folder should be";
    GameSettings s;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.save());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
    EXPECT_TRUE(s.load());  // no settings file can exist there: defaults
    EXPECT_TRUE(fs::is_regular_file(root / "skimmerdash"));
}
