#pragma once
// One race of six pilots over the network. Every machine simulates all six
// aircraft in its own physics scene; each flies its own aircraft (the host
// also the computer pilots in the slots from playerCount up) and shares
// controls and states with the others through the network messages. Player 0
// is the host. The race is always three laps of the second course of
// Siberia.
//
// Set-up by the lobby, before load() or run():
//
//     auto race = std::make_unique<NetworkRace>();
//     race->takeConnectionFrom(lobbyPeer);  // sockets, isHost, ownIndex,
//                                           // playerCount, clientCount
//     race->cameraPilot = race->ownIndex;
//     race->aircraftList = racing;          // optional, see below
//     race->setPilot(i, aircraftIndex, "Pilot 2");  // each human slot i
//     race->run();
//
// `aircraftIndex` indexes the racing aircraft list (`racingAircraftNames`
// over `aircraftNames`); an index outside it (the lobby's -1) flies "ZI-1".
// Slots not set keep "Bot N" and index 0. `landscape` and `courseVariant`
// are set by the constructor (Siberia, course 2). A test or a tool may set
// `aircraftList` to fly other names.
//
// Every network input is checked before it reaches an array or the scene:
// player and plane numbers of 6 or more are dropped; on the host a message
// from client slot c counts only when it is about player c + 1; no machine
// takes states or controls about an aircraft it flies itself; stamps are
// bounded (NetRaceSync), chat text is cleaned, Synch comes only from the host.
//
// Limits of the design: places come from each machine's own arrival times;
// a machine is believed about the aircraft it flies; a client that loses the
// host races on alone against its own computer pilots.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/net/ControlHistory.h"
#include "game/net/NetPeer.h"
#include "game/race/CameraPath.h"
#include "game/race/NetRaceChat.h"
#include "game/race/NetRaceSync.h"
#include "game/race/RaceProgress.h"
#include "game/race/RaceRules.h"
#include "game/race/RaceScreen.h"
#include "platform/math/MathTypes.h"

class Aircraft;
class Button;
class CellGrid;
class Label;
class Texture;

class NetworkRace : public RaceScreen, public NetPeer {
public:
    static constexpr int kPilots = 6;
    static constexpr int kLapCount = 3;
    static constexpr uint32_t kPilotColours[kPilots] = {0xff0000u, 0x00ff00u, 0x0000ffu,
                                                        0xffff00u, 0xff7700u, 0x00ffffu};

    explicit NetworkRace(DeviceUse use = kWithDevice);
    ~NetworkRace() override;

    // The lobby's choice for a slot: index into the racing aircraft list and
    // the pilot's name (16 characters at most are kept).
    void setPilot(int pilot, int aircraftIndex, const std::string& name);

    // --- Screen -------------------------------------------------------------
    Result load() override;
    void release() override;
    // Window locked, the race run, a Disconnect to the others, unlocked.
    int32_t run() override;
    void handleInput() override;
    void update() override;
    void render() override;
    void stepControls() override;
    void stepCheckpoints() override;
    void restart() override;
    Result setupScene() override;
    Result createAircraft();

    // --- Transport ------------------------------------------------------------
    // After the countdown: what is due, then the receive half.
    void readAsHost() override;
    void readAsClient() override;
    void hostSendTick();
    void clientSendTick();
    void handleMessage(const NetMsg* msg, int fromSlot) override;
    void onReadError() override;

    // --- Race -----------------------------------------------------------------
    int rankOf(int pilot) const;
    void computePlaces();
    void finishRace();
    void addChatLine(const std::string& text, int player);
    // Sends the phrase of the highest digit key 1..9 pressed this frame.
    void sendStockPhrase();
    // A Disconnect (500 ms to leave), then the screen is done.
    void leaveRace();
    void testCheckpoints();
    void checkConnections();
    void takeOverHost();

    // --- Synchronisation --------------------------------------------------------
    // Steps the whole world to `stamp` in chunks of at most maxDt seconds,
    // within this frame's budget; a lead beyond it is caught up later.
    void catchUp(int32_t stamp, float maxDt);
    // A checked state for aircraft `pilot` stamped `stamp`; false when it was
    // not applied (too old, older than the last applied, or out of budget).
    bool applyPosition(int pilot, int32_t stamp, Vec3 position, const Matrix& rotation, Vec3 velocity,
                       Vec3 angularVelocity);
    void smoothDisplay();
    void applyDisplayMatrices();
    void restorePhysicsMatrices();

    // --- What the lobby sets and tests read -----------------------------------
    int pilotCount = kPilots;
    int cameraPilot = 0;
    std::array<int, kPilots> aircraftIndex{};
    std::array<std::string, kPilots> pilotNames;
    // The names aircraftIndex selects; empty: the racing list of the
    // program's aircraft folders, made on load.
    std::vector<std::string> aircraftList;
    std::array<Aircraft*, kPilots> aircraft{};  // owned by the scene

    RaceProgress progress;
    std::array<int, kPilots> racePlace{};
    // Out of the area and crashed, for the aircraft this machine flies.
    std::array<race_rules::ResetTimer, kPilots> resetTimers;
    bool finishProcessed = false, finished = false, resultsShown = false;
    int32_t resultsMs = 0, lapStageMs = 0;
    bool trophyStage = false, lapStage = false, exitMenuShown = false;

    NetSendClock sendClock;
    NetSilenceWatch silence;
    NetRaceSync sync;
    NetChatLog chatLog;
    NetTrafficMeter traffic;
    std::array<int32_t, kPilots> lastPosStep{};
    std::array<Matrix, kPilots> matrixBeforePos, matrixAfterPos, displayMatrix;
    std::array<ControlHistory, kPilots> controlHistories;
    int32_t lagSteps = 0, netMs = 0;
    // The newest stamp of an Input about each pilot.
    std::array<int32_t, kPilots> lastInputStamp{};
    float positionError = 0, maxPositionError = 0;

    // Counters of this machine's traffic, for tools and tests.
    struct Counts {
        int sent = 0, received = 0, dropped = 0, relayed = 0;
    };
    Counts counts;
    // Debug texts of the last received messages.
    std::string inputDebugText, posDebugText, netDebugText;
    // The debug ribbon and position error also without the debug display.
    bool trackPositionError = false;
    // Tools fly the own aircraft by its computer pilot too.
    bool ownByComputerPilot = false;
    // finishRace saves the settings (tests turn it off).
    bool saveSettings = true;
    // Why load failed, for tools.
    const std::string& error() const { return error_; }

    // True when this machine flies the pilot's aircraft (its own, or one its
    // computer pilots fly).
    bool fliesHere(int pilot) const;
    const std::string& aircraftNameOf(int pilot) const;

private:
    // On the host to every client; on a client to the host.
    void sendToOthersInRace(const NetMsg& msg);
    void onMessage(const NetMsg& msg, int fromSlot);
    void applyPosMessage(const PosDataMsg& msg);
    void stepFlownAircraft(int pilot);
    void stepComputerPilot(int pilot);
    void resimulate(int pilot, int32_t from, int32_t to);
    void applyState(int pilot, Vec3 position, const Matrix& rotation, Vec3 velocity, Vec3 angularVelocity);
    NetReceiver receiver() const;
    int trackedPilot() const;
    Result loadThumbnails();
    void cycleOwnView();
    void recordRibbon();
    void measurePositionError(const PosDataMsg& msg);
    Matrix mainMatrix(int pilot) const;
    void buildIntroPath();
    void loadElements();
    void releaseElements();
    void drawNameTags(const Matrix& view);
    void drawChatLog();
    void drawStandings();
    void drawLapTable();
    void drawDebug();

    std::string error_;
    bool disconnectSent_ = false;
    // The four values last written into each flown aircraft's mixer
    // (aileron, elevator, rudder, throttle): what its Input carries.
    std::array<std::array<int32_t, 4>, kPilots> sentControls_{};
    std::array<Matrix, kPilots> physicsMatrix_;
    std::array<bool, kPilots> displayMoved_{};
    CameraPath introPath_;
    Vec3 introEye_, introDirection_, introUp_{0, 1, 0};
    int ribbonCursor_ = 0;
    std::array<int32_t, 256> ribbonSteps_{};
    std::array<Vec3, 256> ribbonPositions_{};

    std::array<std::unique_ptr<Texture>, kPilots> thumbnails_;
    std::array<std::unique_ptr<Label>, NetChatLog::kLines> chatLabels_;
    std::unique_ptr<Label> nameTag_, debugLabels_[3];
    std::unique_ptr<Button> panel_, resumeButton_, retireButton_;
    std::unique_ptr<CellGrid> standingsTable_, standingsBackground_, lapTable_;
    std::unique_ptr<Texture> blackCellTexture_, redCellTexture_;
    std::array<std::unique_ptr<Texture>, 3> cupTextures_;
    SoundBuffer* incomingSound_ = nullptr;
};
