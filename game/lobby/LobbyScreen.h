#pragma once
// The lobby of a network race: it asks the game list of the web server
// (Server Host) whether this machine hosts the current game or joins one,
// listens on the Game Port or connects to the host, swaps the player data,
// waits a fixed time for more players and then runs the network race with the
// connection it made. It is a menu screen and the race's transport at once.
//
// Player numbers: the host is player 0; the client in socket slot c is
// player c + 1, whatever order the player data arrives in. A slot counts as
// joined once its InitPlayerData has arrived; a repeat is ignored.
//
// Roles and the host's address come from the web server over plain HTTP: a
// server that lies can send every player to a machine of its choice. Play
// only through a server you trust, on your own network.
//
// Every step is logged: into the log text (shown with the debug display,
// each line then held on screen for a moment) and to stderr.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/system/HttpRequest.h"
#include "engine/ui/MenuScreen.h"
#include "game/lobby/NetworkRaceStarter.h"
#include "game/net/NetPeer.h"

class LobbyScreen : public MenuScreen, public NetPeer {
public:
    static constexpr int kSlots = 6;
    static constexpr size_t kLogCapacity = 4096;  // 4095 characters and a terminator
    static constexpr int kGameListTimeoutMs = 15000;
    static constexpr int kRemovalTimeoutMs = 7000;
    static constexpr int kJoinTimeoutMs = 5000;
    static constexpr int kStartSendTimeoutMs = 1000;
    static constexpr int32_t kHostWaitMs = 30000;
    static constexpr int32_t kClientWaitMs = 40000;
    static constexpr int32_t kLocalStartDelayMs = 3000;
    static constexpr int32_t kInactiveFrameMs = 20;
    static constexpr const char* kGameId = "skimdash";
    static constexpr const char* kUserAgent = "Kestrelworks Skimmerdash Program";
    static constexpr const char* kLandscapeName = "Siberia";
    static constexpr int32_t kCourseVariant = 1;

    struct Slot {
        std::string aircraftName;
        std::string pilotName;
        uint8_t attribute = 0;
        bool joined = false;
    };

    LobbyScreen();
    // A request still running is cancelled and joined; the peer is closed.
    ~LobbyScreen() override;

    Result load() override;
    void release() override;
    void handleInput() override;
    void update() override;
    void render() override;
    // Other machines wait on this one: while the window is inactive the
    // lobby still runs a frame (without drawing) every kInactiveFrameMs.
    int32_t msUntilWake() const override { return done || gameStarted ? -1 : kInactiveFrameMs; }
    void onWake() override { update(); }

    void readAsHost() override;
    void handleMessage(const NetMsg* msg, int fromSlot) override;
    void onPeerJoined(const std::string& remoteAddress) override;
    void onGameFull() override;
    void onNetworkError() override;

    // The player's own aircraft, in slot 0 until the game list gives this
    // machine its number.
    void setOwnAircraft(const std::string& name);
    // Who makes and runs the race; without one the lobby ends after the
    // player data is swapped.
    void setRaceStarter(std::unique_ptr<NetworkRaceStarter> starter) { raceStarter_ = std::move(starter); }

    // Appends to the log (what does not fit is dropped) and writes the text
    // to stderr; with the debug display on, the screen is drawn and the line
    // held for ms x 1.5.
    virtual void logLine(const std::string& text, int ms = 0);
    void resetLog();
    void logNetworkError(const std::string& why);

    // The game list's reply body: false, with the reason logged, when a line
    // is missing or its value is not a player count 1..maxPlayers, a dotted
    // IPv4 address and a whole number.
    bool parseGameList(const std::string& text);
    void connect();
    void startGame();

    const std::string& logText() const { return log_; }
    const std::string& statusText() const { return status_; }
    const std::string& playerText(int i) const { return playerTexts_[i]; }
    const Slot& slot(int i) const { return slots_[i]; }
    // The game-list request is running.
    bool requesting() const { return request_ != nullptr; }

    // Direct modes (the main menu uses the game list): a host, or a client
    // of hostAddress, without asking the server; a direct host removes its
    // listing from the server when the game starts.
    uint8_t directHost = 0;
    uint8_t directClient = 0;
    uint8_t useGameList = 1;

    uint8_t started = 0;
    uint8_t gameStarted = 0;
    uint8_t networkError = 0;
    int32_t timestamp = 0;
    std::string hostAddress;
    std::string removalAddress;
    int32_t maxPlayers = kSlots;
    int32_t waitStart = 0;
    int32_t waitMs = kHostWaitMs;
    // The port to listen on as host and to reach the host on (the Game
    // Port; 0 as host: any free port).
    uint16_t gamePortNumber = kDefaultGamePort;

    Label* logLabel = nullptr;
    Label* statusLabel = nullptr;
    Label* playerLabels[kSlots] = {};
    ScreenElement* panel = nullptr;

protected:
    // The clock of the game-list request's time-out (null: the program's).
    HttpRequest::Clock requestClock = nullptr;
    // Where the worker for the listing removal is made; tests look at it.
    virtual void removeListing();

private:
    uint32_t now() const;
    void beginConnection();
    void beginGameListRequest();
    void gameListFailed();
    void pollGameListRequest();
    void endConnectionStep();
    void checkWait();
    void becomeLoneHost();
    void refreshTexts();
    void setLabelText(Label* label, const std::string& text);
    int joinedClients() const;
    void hostPlayerData(const InitPlayerDataMsg& msg, int fromSlot);
    void clientPlayerData(const InitPlayerDataMsg& msg);
    void runRace();

    std::unique_ptr<HttpRequest> request_;
    std::unique_ptr<NetworkRaceStarter> raceStarter_;
    Slot slots_[kSlots];
    std::string ownAircraft_;
    std::string log_;
    std::string status_;
    std::string playerTexts_[kSlots];
    bool stepBegun_ = false;
    bool ownIndexTaken_ = false;
    bool startRequested_ = false;
};
