#pragma once
// The one record of everything the program remembers between runs. The
// global `theGameSettings` is read and written directly by every layer; the
// options and control screens work on a copy and copy it back.
//
// save() and load() keep it in the settings file (platform/store), one group
// per section, value names as documented in ARCHITECTURE.md. Fields marked
// "not stored" start from their default on every run.
#include <array>
#include <cstdint>
#include <string>

#include "engine/input/ChannelCalibration.h"

namespace store {
class SettingsStore;
}

// The 17 bindable game actions, in the order of `GameSettings::bindings`.
enum GameAction : int {
    kActionThrottleUp = 0,
    kActionThrottleDown = 1,
    kActionElevatorPlus = 2,   // Down arrow by default
    kActionElevatorMinus = 3,  // Up arrow by default
    kActionAileronMinus = 4,
    kActionAileronPlus = 5,
    kActionRudderMinus = 6,
    kActionRudderPlus = 7,
    kActionResetAircraft = 8,
    kActionFireCannon = 9,
    kActionFireMissile = 10,
    kActionChangeView = 11,
    kActionZoomIn = 12,
    kActionZoomOut = 13,
    kActionLookAround = 14,
    kActionChat = 15,
    kActionGear = 16,
};
inline constexpr int kGameActionCount = 17;

// Aircraft classes, landscapes, course variants and race days of the records.
inline constexpr int kClassCount = 3;
inline constexpr int kRecordLandscapeCount = 4;
inline constexpr int kCourseVariantCount = 4;
inline constexpr int kRaceDayCount = 4;
inline constexpr int kOverallPlace = 4;  // day index of the whole championship

// Indices into `GameSettings::statistics`.
enum StatisticIndex : int {
    kStatChampionshipRaces = 0,
    kStatChampionshipWins,
    kStatChampionshipPodiums,
    kStatChampionshipLaps,
    kStatChampionshipLapsLed,
    kStatNetworkRaces,
    kStatNetworkWins,
    kStatNetworkPodiums,
    kStatNetworkLaps,
    kStatNetworkLapsLed,
};
inline constexpr int kStatisticCount = 10;

inline constexpr int kSerialPortCount = 4;

class GameSettings {
public:
    struct WindowRect {
        int32_t x = 0, y = 0, width = 0, height = 0;  // windowed position and outer size
    };

    struct ViewSettings {
        int32_t view = 3;           // view type of the pilot camera
        int32_t startPosition = 0;  // 0 or less: that start index; -1 the special start point
        int32_t multicamSize = 0;
        int32_t multicamPos = 0;
        int32_t multicamView = 0;
    };

    struct TwoPilotSettings {
        int32_t aircraft1 = 47;
        int32_t aircraft2 = 47;
        int32_t controller1 = 5;
        int32_t controller2 = 0;
        int32_t landscape = 0;
        uint8_t photo = 0;
        int32_t view1 = 0;
        int32_t view2 = 0;
        uint8_t dogfighting = 1;
        uint8_t visualHelp = 1;
    };

    struct WindSettings {
        int32_t strength = 3;
        int32_t direction = 0;  // degrees
        int32_t variability = 50;
        int32_t turbulence = 50;
        int32_t gradient = 20;
        int32_t falloff = 200;
        int32_t pressure = 997;
        float windX = 0;
        float windZ = 1;
        float thermalStrength = 1;
        uint8_t showIcon = 1;
    };

    struct FailureSettings {
        uint8_t unlimitedFuel = 0;
        int32_t fuelTank = 100;
        int32_t engine = 0;
        int32_t airframe = 0;
        int32_t servo = 0;
        int32_t gear = 0;
        int32_t transmitter = 0;
        uint8_t indestructible = 0;
        uint8_t autoRestarts = 0;
    };

    GameSettings();
    virtual ~GameSettings() = default;
    GameSettings(const GameSettings&) = default;
    GameSettings& operator=(const GameSettings&) = default;

    // All 17 bindings := keys (kind 0) with the default scan codes.
    void setDefaultKeys();

    // Writes every stored field to the settings file in one atomic step.
    // False, with the failure logged and the old file kept, when anything
    // failed.
    bool save() const;
    // Reads the settings file; missing and rejected values keep their
    // fields. A damaged or unreadable file is moved aside (settings.ini.bad),
    // nothing is read from it, and the result is false.
    bool load();

    // The two halves of save and load without the file: every stored field
    // into its group and value, and every valid value back.
    void writeTo(store::SettingsStore& file) const;
    void readFrom(const store::SettingsStore& file);

    // The overall place (day index 4) of that class is 1 on all four
    // landscapes.
    bool hasWonAllChampionships(int aircraftClass) const;
    // The overall place of that class is 1 to 3 on all four landscapes.
    bool hasPodiumsInAllChampionships(int aircraftClass) const;

    uint8_t firstUse = 1;
    int32_t version = 102;
    int32_t graphicsCard = 0;
    int32_t displayModeIndex = -1;  // not stored
    int32_t resWidth = -1;
    int32_t resHeight = -1;
    int32_t resFormat = -1;
    int32_t resRefresh = -1;
    uint8_t windowed = 1;        // the current mode; saved as "Windowed"
    uint8_t preferWindowed = 1;  // loaded from "Windowed": the mode wanted at start
    uint8_t immediateMode = 0;

    int32_t envMapping = 0;
    int32_t reflections = 0;
    int32_t wavyReflections = 0;
    int32_t terrainBumpmapping = 1;
    int32_t terrainDetail = 1;
    int32_t shadowDetail = 0;
    int32_t terrainOption = 1;  // not stored
    int32_t particleFx = 1;
    int32_t terrainExtent = 1;
    int32_t objectVisibility = 2;
    int32_t photoDetail = 1;  // not stored

    // Device limits, set at start-up; not stored.
    int32_t envMappingMax = 2;
    int32_t reflectionsMax = 4;
    int32_t wavyReflectionsMax = 1;
    int32_t terrainDetailMax = 1;
    int32_t terrainBumpmappingMax = 1;
    int32_t photoDetailMax = 1;

    uint8_t soundOn = 1;
    int32_t effectsVolume = 100;
    int32_t engineVolume = 100;
    int32_t musicVolume = 88;

    WindowRect windowRect;
    std::string installDir;              // read only; set to the program folder at exit
    std::string languageName = "English";  // written only
    int32_t languageIndex = -1;          // not stored
    uint8_t onlineEnabled = 1;           // not stored

    InputSource controllerSource = kSourceKeyboard;
    int32_t aircraftIndex = 47;
    int32_t landscapeIndex = 0;
    int32_t landscapeDay = 0;  // course variant
    uint8_t photoLandscape = 0;
    ViewSettings viewSettings;
    uint8_t showDials = 1;
    uint8_t toggleGear = 1;   // written only
    uint8_t toggleFlaps = 1;  // written only
    TwoPilotSettings twoPilotSettings;

    int32_t fieldOfView = 100;
    float standZoom = 50;
    float chaseDistance = 10;

    WindSettings windSettings;
    FailureSettings failureSettings;

    // One per input source 0-13; source 0 (the keyboard) is not stored.
    std::array<ChannelCalibration, kInputSourceCount> calibrations;
    // The previous frame's readings of each source; not stored.
    std::array<ChannelCalibration, kInputSourceCount> savedCalibrations;
    std::array<InputBinding, kGameActionCount> bindings;

    // Best place per class, landscape and race day (index 4: the whole
    // championship); 0 = none.
    int32_t championshipPlaces[kClassCount][kRecordLandscapeCount][kRaceDayCount + 1] = {};
    int32_t bestCourseMs[kRecordLandscapeCount][kCourseVariantCount];
    int32_t bestLapMs[kRecordLandscapeCount][kCourseVariantCount];
    int32_t statistics[kStatisticCount] = {};

    // Settings of our own (General and Controllers groups).
    std::string serverHost;      // web server host; empty: no server is used
    int32_t serverPort = 80;
    int32_t gamePort = 4001;     // TCP port of network races
    std::string advertHost;      // host of the advert page "/ad.htm"; empty: none
    std::array<std::string, kSerialPortCount> serialDevices;  // empty: /dev/ttyS0../dev/ttyS3
    std::string parallelDevice = "/dev/parport0";

    static constexpr int32_t kDefaultBestCourseMs = 5999999;
    static constexpr int32_t kDefaultBestLapMs = 5399999;
};

// The calibration every source starts with (before anything is loaded).
ChannelCalibration defaultCalibration(InputSource source);

// The device a serial source 1-4 opens: its setting, or /dev/ttyS<n-1>.
std::string serialDevicePath(const GameSettings& settings, InputSource source);

extern GameSettings theGameSettings;
