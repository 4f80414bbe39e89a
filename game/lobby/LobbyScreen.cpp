#include "game/lobby/LobbyScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/Clock.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/Names.h"
#include "engine/ui/ContentNames.h"
#include "engine/ui/ElementMath.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/ScreenHost.h"
#include "game/raceutil/RaceUtilities.h"
#include "game/server/ServerAddress.h"
#include "game/server/ServerPaths.h"
#include "game/server/ServerReplies.h"

namespace {

constexpr int kGameListPlayers = 6;
constexpr int kGameListSeconds = 30;
constexpr int kErrorHoldMs = 3000;
constexpr int32_t kMusicFadeFromVolume = 65;
constexpr int32_t kMusicFadeMs = 3000;
constexpr const char* kNetworkErrorStatus = "Network error.  Starting local game...";
constexpr const char* kWaitingStatus = "Waiting for other players to join...";

template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

// Texts from the network or the server go into the log with every control
// byte as a blank, so they cannot forge log lines or move a terminal.
std::string blankControls(const std::string& text, bool keepLineFeeds = false) {
    std::string out = text;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 32 || u == 127) && !(keepLineFeeds && c == '\n')) c = ' ';
    }
    return out;
}

std::string defaultPilotName(int slot) { return "Pilot " + std::to_string(slot + 1); }

std::string boundedName(const char* text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < limit && text[i]; ++i) out += text[i];
    return out;
}

}  // namespace

LobbyScreen::LobbyScreen() : log_("Debug info:"), status_(kWaitingStatus) {
    backgroundFile = ".\\blankscreen.jpg";
    showLeftButton = 0;
    showRightButton = 0;
    for (int i = 0; i < kSlots; ++i) {
        slots_[i].aircraftName = "ZI-1";
        slots_[i].pilotName = defaultPilotName(i);
    }
    ownAircraft_ = slots_[0].aircraftName;
    gamePortNumber = gamePort();
    refreshTexts();
}

LobbyScreen::~LobbyScreen() {
    if (request_) {
        request_->cancelRequested = true;
        request_->join(-1);
        request_.reset();
    }
    LobbyScreen::release();
    closeAll();
}

// ---- Screen

Result LobbyScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    if (titleLabel) titleLabel->setText("");
    GraphicsDevice* gd = theGraphicsDevice;
    if (!panel) panel = new ScreenElement(0.0f, 0.18f, 1.0f, 0.64f, gd, blackTexture, programInput());
    if (!logLabel) {
        logLabel = new Label(log_.c_str(), 0.15f, 0.15f, 0.7f, 0.7f, gd, programInput());
        logLabel->setTextAlignment(kAlignStart, kAlignStart);
    }
    if (!statusLabel) statusLabel = new Label(status_.c_str(), 0.15f, 0.4f, 0.7f, 0.05f, gd, programInput());
    for (int i = 0; i < kSlots; ++i) {
        if (playerLabels[i]) continue;
        playerLabels[i] = new Label(playerTexts_[i].c_str(), 0.4f, 0.45f + 0.03f * static_cast<float>(i), 0.2f,
                                    0.04f, gd, programInput());
        playerLabels[i]->setTextAlignment(kAlignCentre, kAlignStart);
    }
    return RC_OK;
}

void LobbyScreen::release() {
    deleteAndNull(logLabel);
    deleteAndNull(statusLabel);
    for (Label*& label : playerLabels) deleteAndNull(label);
    deleteAndNull(panel);
    MenuScreen::release();
}

void LobbyScreen::handleInput() {
    MenuScreen::handleInput();
    if (done && request_) request_->cancelRequested = true;
}

void LobbyScreen::render() {
    MenuScreen::render();
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd) return;
    if (panel) panel->draw(gd, 0xAAFFFFFF);
    if (statusLabel) statusLabel->draw(gd, 0xFFFFFFFF);
    for (Label* label : playerLabels)
        if (label) label->draw(gd, 0xFFFFFFFF);
    if (debugDisplayOn && logLabel) logLabel->draw(gd, 0xFFFFFFFF);
}

uint32_t LobbyScreen::now() const { return theScreenHost ? theScreenHost->now() : timeMs(); }

void LobbyScreen::update() {
    MenuScreen::update();
    if (done || gameStarted) return;
    if (!stepBegun_ && frameCount > 2) beginConnection();
    if (request_) pollGameListRequest();
    if (started && !gameStarted && !done) {
        poll();
        checkWait();
    }
    if (!done) refreshTexts();
}

// ---- The log

void LobbyScreen::logLine(const std::string& text, int ms) {
    size_t room = kLogCapacity - 1 - std::min(log_.size(), kLogCapacity - 1);
    log_.append(text, 0, std::min(room, text.size()));
    setLabelText(logLabel, log_);
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    if (debugDisplayOn && theScreenHost && theGraphicsDevice) {
        render();
        theScreenHost->present();
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms * 3 / 2));
    }
}

void LobbyScreen::resetLog() {
    log_ = "Debug info:";
    setLabelText(logLabel, log_);
}

void LobbyScreen::logNetworkError(const std::string& why) {
    logLine("failed\nSystem error: " + blankControls(why) + "\n", kErrorHoldMs);
}

// ---- The connection step

void LobbyScreen::beginConnection() {
    stepBegun_ = true;
    if (useGameList && !directHost && !directClient) {
        beginGameListRequest();
        return;
    }
    if (directHost) {
        isHost = true;
        connect();
    } else if (directClient) {
        isHost = false;
        connect();
    }
    endConnectionStep();
}

void LobbyScreen::gameListFailed() {
    networkError = 1;
    playerCount = 1;
    ownIndex = 0;
    isHost = true;
    endConnectionStep();
}

void LobbyScreen::beginGameListRequest() {
    logLine("\nObtaining IP Address...");
    std::string address;
    if (!getLocalAddress(address) || !padAddress(address)) {
        logLine("failed");
        gameListFailed();
        return;
    }
    logLine(address);
    std::string path;
    if (!buildGameListPath(path, address, kGameId, kGameListPlayers, kGameListSeconds)) {
        logLine("\nThe game-list request does not fit a request line.");
        gameListFailed();
        return;
    }
    logLine("\nRequesting file: '" + path + "'...");
    request_ = std::make_unique<HttpRequest>();
    if (requestClock) request_->setClock(requestClock);
    request_->setServerRequest(path);
    request_->setTimeout(kGameListTimeoutMs);
    request_->setUserAgent(kUserAgent);
    if (!request_->start()) {
        request_.reset();
        logLine("failed\nThe request could not be started.\n", kErrorHoldMs);
        gameListFailed();
        return;
    }
    logLine("\nRetrieving data (" + std::to_string(kGameListTimeoutMs / 1000) + " sec timeout)...");
}

void LobbyScreen::pollGameListRequest() {
    if (request_->isRunning()) return;
    const bool failed = request_->failed || request_->replyTruncated;
    const std::string status = request_->getStatusText();
    const std::string reply = request_->getReplyText();
    request_->join(-1);
    request_.reset();
    if (failed) {
        logLine("failed\n" + blankControls(status) + "\n", kErrorHoldMs);
        gameListFailed();
        return;
    }
    logLine("\nReceived: " + blankControls(reply, true));
    if (!parseGameList(reply)) {
        // Nobody can be waited for without a game: the local game starts
        // as after a failed request.
        gameListFailed();
        return;
    }
    connect();
    endConnectionStep();
}

bool LobbyScreen::parseGameList(const std::string& text) {
    GameListReply reply;
    switch (readGameListReply(text, reply)) {
        case GameListResult::MissingLine2: logLine("Error in data (L2) - check script integrity!"); return false;
        case GameListResult::MissingLine3: logLine("Error in data (L3) - check script integrity!"); return false;
        case GameListResult::MissingLine4: logLine("Error in data (L4) - check script integrity!"); return false;
        case GameListResult::BadPlayers: logLine("\nGame data invalid - wrong number of players"); return false;
        case GameListResult::BadAddress:
            logLine("\nGame data invalid - the host address is not a dotted IPv4 address");
            return false;
        case GameListResult::BadTimestamp: logLine("\nGame data invalid - the timestamp is not a number"); return false;
        case GameListResult::Ok: break;
    }
    if (reply.players > maxPlayers) {
        logLine("\nGame data invalid - wrong number of players");
        return false;
    }
    playerCount = reply.players;
    hostAddress = reply.hostAddress;
    timestamp = reply.timestamp;
    resetLog();
    char text2[256];
    std::snprintf(text2, sizeof text2, "\nGame data:\nNum players: %d\nHost IP: %s\nTimestamp: %d", playerCount,
                  blankControls(hostAddress).c_str(), timestamp);
    logLine(text2);
    ownIndex = playerCount - 1;
    logLine("\nGame data appears valid");
    isHost = playerCount == 1;
    return true;
}

void LobbyScreen::connect() {
    if (networkError) return;
    networkError = 1;
    logLine(isHost ? "\nYou are host" : "\nYou are client");
    logLine("\nOpening socket...");
    if (isHost) {
        logLine("\nAttempting to listen...");
        if (!openHost(gamePortNumber)) {
            logNetworkError(lastError());
            return;
        }
        logLine("\nListening for clients (" + std::to_string(kHostWaitMs / 1000) + " sec)...");
        networkError = 0;
        return;
    }
    uint32_t ip = 0;
    if (!parsePaddedAddress(hostAddress, ip)) {
        logNetworkError("the host address is not a dotted IPv4 address");
        return;
    }
    const net::Address host{ip, gamePortNumber};
    logLine("\nConnecting to " + net::addressText(host) + "...");
    if (!openClient(host)) {
        logNetworkError(lastError());
        return;
    }
    InitPlayerDataMsg own(ownIndex);
    own.slotIndex = static_cast<uint8_t>(ownIndex);
    own.attribute = slots_[0].attribute;
    own.setPilotName(slots_[ownIndex].pilotName.c_str());
    own.setAircraftName(ownAircraft_.c_str());
    // The first send waits for the connection; output still waiting after
    // the time-out means the host never took it.
    bool sent = sendWithTimeout(0, own, kJoinTimeoutMs);
    if (!sent || !hasHost() || pendingOutput(kFromHost) > 0) {
        std::string why = sent && hasHost() ? "the host did not answer in time" : lastError();
        closeHost();
        isOpen = false;
        logNetworkError(why);
        return;
    }
    logLine("connected.");
    logLine("\nSending player info...");
    logLine("ok");
    logLine("\nWaiting for start game signal from host...");
    networkError = 0;
}

void LobbyScreen::endConnectionStep() {
    started = 1;
    waitMs = isHost ? kHostWaitMs : kClientWaitMs;
    const uint32_t t = now();
    waitStart = static_cast<int32_t>(networkError ? t - static_cast<uint32_t>(waitMs) + kLocalStartDelayMs : t);
}

// ---- Waiting

int LobbyScreen::joinedClients() const {
    int n = 0;
    for (int i = 1; i < kSlots; ++i)
        if (slots_[i].joined) ++n;
    return n;
}

void LobbyScreen::checkWait() {
    const int32_t elapsed = static_cast<int32_t>(now() - static_cast<uint32_t>(waitStart));
    if (isHost) {
        if (elapsed > waitMs) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "\nFinished waiting. Starting game with %d human players, %d computer players.", playerCount,
                          maxPlayers - playerCount);
            logLine(text);
            startGame();
        } else if (joinedClients() >= maxPlayers - 1) {
            logLine("\nGame is full, starting...");
            startGame();
        }
        return;
    }
    if (startRequested_) {
        startGame();
    } else if (elapsed > waitMs) {
        logLine("\nFinished waiting. Starting game anyway.");
        becomeLoneHost();
        startGame();
    }
}

void LobbyScreen::becomeLoneHost() {
    isHost = true;
    isOpen = true;
    closeAll();
    clientCount = 0;
    playerCount = 1;
    ownIndex = 0;
    for (int i = 0; i < kSlots; ++i) {
        slots_[i].joined = false;
        slots_[i].pilotName = defaultPilotName(i);
    }
    slots_[0].aircraftName = ownAircraft_;
}

void LobbyScreen::refreshTexts() {
    if (started && networkError) {
        status_ = kNetworkErrorStatus;
    } else if (started) {
        const int32_t left = waitMs + waitStart - static_cast<int32_t>(now());
        if (left > 0) status_ = kWaitingStatus + std::to_string(left / 1000);
    }
    setLabelText(statusLabel, status_);
    for (int i = 0; i < kSlots; ++i) {
        playerTexts_[i] = "Player " + std::to_string(i + 1) + (i < playerCount ? ": Human" : ": Bot");
        setLabelText(playerLabels[i], playerTexts_[i]);
    }
    if (logLabel && debugDisplayOn) setLabelText(logLabel, log_);
}

void LobbyScreen::setLabelText(Label* label, const std::string& text) {
    if (!label) return;
    const char* shown = label->getText();
    if (shown && text == shown) return;
    label->setText(text.c_str());
}

// ---- Messages

void LobbyScreen::readAsHost() {
    accept();
    NetPeer::readAsHost();
}

void LobbyScreen::onPeerJoined(const std::string& remoteAddress) {
    logLine("\nNew player (" + std::to_string(clientCount) + ") joined from " + blankControls(remoteAddress));
}

void LobbyScreen::onGameFull() { logLine("\nPlayer tried to join, but game is full."); }

void LobbyScreen::onNetworkError() { logNetworkError(lastError()); }

void LobbyScreen::handleMessage(const NetMsg* msg, int fromSlot) {
    if (gameStarted) return;
    if (debugDisplayOn)
        logLine(msg ? "\n" + blankControls(msg->describe(), true) : "\nNetMsg: Error does not match known messages.");
    if (!msg) return;
    if (msg->kind == NETMSG_START_GAME) {
        // Only the host starts a client's game; a host ignores it.
        if (isHost || fromSlot != kFromHost) return;
        const int humans = static_cast<const StartGameMsg*>(msg)->humans;
        playerCount = std::clamp(humans, ownIndex + 1, kSlots);
        startRequested_ = true;
    } else if (msg->kind == NETMSG_INIT_PLAYER_DATA) {
        const auto& data = *static_cast<const InitPlayerDataMsg*>(msg);
        if (isHost)
            hostPlayerData(data, fromSlot);
        else if (fromSlot == kFromHost)
            clientPlayerData(data);
    }
}

void LobbyScreen::hostPlayerData(const InitPlayerDataMsg& msg, int fromSlot) {
    // The socket slot, never the message, decides who the sender is.
    if (fromSlot < 0 || fromSlot >= kSlots - 1) return;
    const int player = fromSlot + 1;
    Slot& s = slots_[player];
    if (s.joined) return;
    s.pilotName = boundedName(msg.pilotName, InitPlayerDataMsg::kPilotNameLength);
    s.aircraftName = boundedName(msg.aircraftName, InitPlayerDataMsg::kAircraftNameLength);
    s.attribute = msg.attribute;
    s.joined = true;
    if (player + 1 > playerCount) playerCount = player + 1;
}

void LobbyScreen::clientPlayerData(const InitPlayerDataMsg& msg) {
    const int index = msg.slotIndex;
    if (msg.isYou && index > 0 && index < kSlots && !ownIndexTaken_) {
        ownIndex = index;
        ownIndexTaken_ = true;
    }
    if (index >= kSlots) return;
    Slot& s = slots_[index];
    s.pilotName = boundedName(msg.pilotName, InitPlayerDataMsg::kPilotNameLength);
    s.aircraftName = boundedName(msg.aircraftName, InitPlayerDataMsg::kAircraftNameLength);
    s.attribute = msg.attribute;
    s.joined = true;
}

void LobbyScreen::setOwnAircraft(const std::string& name) {
    ownAircraft_ = name.substr(0, InitPlayerDataMsg::kAircraftNameLength);
    slots_[0].aircraftName = ownAircraft_;
}

// ---- Starting

void LobbyScreen::startGame() {
    if (gameStarted) return;
    gameStarted = 1;
    stopStream(menuMusic);
    if (isHost) {
        // A connection that never sent its player data takes no part.
        for (int c = 0; c < kSlots - 1; ++c)
            if (hasClient(c) && !slots_[c + 1].joined) closeClient(c);
        for (int c = 0; c < clientCount && c < kSlots - 1; ++c) {
            if (!slots_[c + 1].joined) continue;
            for (int j = 0; j < maxPlayers && j < kSlots; ++j) {
                InitPlayerDataMsg data(0);
                data.slotIndex = static_cast<uint8_t>(j);
                data.isYou = j == c + 1 ? 1 : 0;
                data.attribute = slots_[j].attribute;
                data.setPilotName(slots_[j].pilotName.c_str());
                data.setAircraftName(slots_[j].aircraftName.c_str());
                sendWithTimeout(c, data, kStartSendTimeoutMs);
            }
        }
    }
    if (directHost) removeListing();
    if (isHost) {
        logLine("\nSending Start Game message...");
        const StartGameMsg start(ownIndex, playerCount);
        for (int c = 0; c < clientCount && c < kSlots - 1; ++c)
            if (slots_[c + 1].joined) sendWithTimeout(c, start, kStartSendTimeoutMs);
        logLine("sent");
    }
    resetLog();
    logLine("\nGame data...");
    for (int i = 0; i < kSlots; ++i)
        logLine("\n" + std::to_string(i + 1) + ": " + blankControls(slots_[i].pilotName) + ", " +
                blankControls(slots_[i].aircraftName));
    logLine("\nI am number " + std::to_string(ownIndex + 1) + ".\n", kErrorHoldMs);

    runRace();

    if (theGraphicsDevice) load();
    logLine("\nClosing connection...");
    closeAll();
    logLine("disconnected\n");
    done = 1;
    if (menuMusic) {
        menuMusic->startFade(kMusicFadeFromVolume, theGameSettings.musicVolume, kMusicFadeMs);
        playStreamLooped(menuMusic);
    }
}

void LobbyScreen::runRace() {
    NetworkRaceSetup setup;
    setup.cameraPilot = ownIndex;
    setup.pilotCount = kSlots;
    setup.maxPlayers = maxPlayers;
    setup.landscape = courseIndex(kLandscapeName);
    setup.courseVariant = kCourseVariant;
    int fallback = indexOfName(aircraftNames, "ZI-1");
    if (fallback < 0) fallback = 0;
    for (int i = 0; i < kSlots; ++i) {
        const int index = indexOfName(aircraftNames, slots_[i].aircraftName);
        setup.aircraftIndex[i] = index >= 0 ? index : fallback;
        const size_t chosen = static_cast<size_t>(setup.aircraftIndex[i]);
        setup.aircraftNames[i] = chosen < aircraftNames.size() ? aircraftNames[chosen] : std::string("ZI-1");
        if (i < playerCount) setup.pilotNames[i] = defaultPilotName(i);
    }
    if (theGraphicsDevice) release();
    if (raceStarter_)
        raceStarter_->runRace(*this, setup);
    else
        logLine("\nNo network race is built into this program.");
}

void LobbyScreen::removeListing() {
    std::string path;
    if (!buildRemoveGamePath(path, slots_[0].pilotName, kGameId, removalAddress)) {
        logLine("\nRemoving game from list...error.");
        return;
    }
    HttpRequest removal;
    removal.setServerRequest(path);
    removal.setTimeout(kRemovalTimeoutMs);
    removal.setUserAgent(kUserAgent);
    removal.manageNetwork = false;
    logLine("\nRemoving game from list...");
    if (!removal.start()) {
        logLine("error.");
        return;
    }
    if (!removal.isRunning()) logLine(removal.failed ? "error." : "done.");
    removal.join(kRemovalTimeoutMs + HttpRequest::kPollSliceMs * 4);
}
