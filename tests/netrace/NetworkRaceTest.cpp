// The network race on the generated Siberia course 2 without a device, with
// scripted peers on 127.0.0.1 that write crafted bytes: as host with raw
// clients in slots 0 and 1, and as client of a raw host. Skipped without the
// generated models and landscapes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/render/RenderContext.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "world/scene/SceneObject.h"
#include "game/net/NetMsgQueue.h"
#include "game/race/NetworkRace.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/math/Maths.h"
#include "platform/net/Socket.h"
#include "tests/shell/ScriptedHost.h"
#include "tests/support/ScriptedInputManager.h"
#include "tests/support/NetWire.h"

namespace {

const std::string kProgram = SD_DIST_DIR;

// One end of a connection that writes crafted bytes and decodes what comes.
class RawPeer {
public:
    explicit RawPeer(net::SocketHandle socket) : socket_(socket) {}
    ~RawPeer() { net::closeSocket(socket_); }

    void write(const std::vector<uint8_t>& bytes) {
        size_t from = 0;
        while (from < bytes.size()) {
            net::IoResult r = net::sendSome(socket_, bytes.data() + from, bytes.size() - from);
            if (r.status == net::IoStatus::Ok) from += r.bytes;
            else if (r.status == net::IoStatus::WouldBlock) net::waitReady(socket_, true, 1000);
            else FAIL() << net::lastErrorText();
        }
    }
    void send(const NetMsg& msg) { write(wire(msg)); }
    // Everything that has arrived, decoded.
    std::vector<std::unique_ptr<NetMsg>> take() {
        uint8_t chunk[4096];
        for (;;) {
            net::IoResult r = net::receiveSome(socket_, chunk, sizeof chunk);
            if (r.status != net::IoStatus::Ok) {
                closed_ = r.status == net::IoStatus::Closed || r.status == net::IoStatus::Failed;
                break;
            }
            queue_.feed(chunk, r.bytes);
        }
        std::vector<std::unique_ptr<NetMsg>> out;
        while (queue_.count > 0)
            if (std::unique_ptr<NetMsg> m = queue_.pop()) out.push_back(std::move(m));
        return out;
    }
    bool closed() const { return closed_; }

private:
    net::SocketHandle socket_;
    NetMsgQueue queue_;
    bool closed_ = false;
};

int countKind(const std::vector<std::unique_ptr<NetMsg>>& msgs, NetMsgKind kind) {
    int n = 0;
    for (const auto& m : msgs) n += m->kind == kind ? 1 : 0;
    return n;
}

void countSceneStep(void* user, StepStage stage) {
    if (stage == StepStage::Aircraft) ++*static_cast<int*>(user);
}

bool haveContent() {
    namespace fs = std::filesystem;
    return fs::exists(kProgram + "/models/ZI-1") && fs::exists(kProgram + "/landscapes");
}

class NetworkRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveContent()) GTEST_SKIP() << "no generated models or landscapes in " << kProgram;
        theScreenHost = &host;
        theRenderContext = &context;
        programFolder = kProgram;
        debugDisplayOn = 0;
        theGameSettings = GameSettings();
        theGameSettings.setDefaultKeys();
        theGameSettings.soundOn = 0;
        openScriptedInputManager(script);
        race = std::make_unique<NetworkRace>(RaceScreen::kNoDevice);
        race->aircraftList = {"ZI-1"};
        race->saveSettings = false;
    }
    void TearDown() override {
        clients.clear();
        rawHost.reset();
        race.reset();
        net::closeSocket(listener);
        closeScriptedInputManager();
        theScreenHost = nullptr;
        theRenderContext = nullptr;
        theGameSettings = GameSettings();
    }

    // The race hosts; raw clients take slots 0 and 1 (players 1 and 2), the
    // computer pilots fly 3 to 5.
    void startHost() {
        ASSERT_TRUE(race->openHost(0, net::kLoopbackIp)) << race->lastError();
        for (int i = 0; i < 2; ++i) {
            net::SocketHandle s = net::connectTcp(net::Address{net::kLoopbackIp, race->listenPort()});
            ASSERT_EQ(net::pollConnect(s, 5000), net::ConnectState::Connected);
            clients.push_back(std::make_unique<RawPeer>(s));
            ASSERT_TRUE(pumpUntil([&] { return race->clientCount == i + 1; }, [&] { race->accept(); }));
        }
        race->ownIndex = 0;
        race->playerCount = 3;
        ASSERT_EQ(race->load(), RC_OK) << race->error();
    }

    // The race is client 1 (player 1) of a raw host; the host's computer
    // pilots fly 2 to 5.
    void startClient() {
        listener = net::listenTcp(net::Address{net::kLoopbackIp, 0});
        ASSERT_NE(listener, net::kNoSocket);
        ASSERT_TRUE(race->openClient(net::Address{net::kLoopbackIp, net::localPort(listener)}));
        race->ownIndex = 1;
        race->playerCount = 2;
        ASSERT_EQ(race->load(), RC_OK) << race->error();
        // The first send completes the connection.
        race->send(0, NetMsg(NETMSG_AVATAR_LINE, 1));
        net::SocketHandle s = net::kNoSocket;
        ASSERT_TRUE(pumpUntil([&] { return net::acceptTcp(listener, s, nullptr) == net::AcceptResult::Accepted; },
                              [] {}));
        rawHost = std::make_unique<RawPeer>(s);
        rawHost->take();
    }

    void frame(uint32_t ms = 20) {
        host.clock += ms;
        race->pollInput();
        race->handleInput();
        race->update();
    }
    void racing() {
        race->countdownElapsedMs = race->countdownLengthMs;
        race->raceRunning = true;
    }
    // Frames until the bytes written have arrived and been handled.
    void settle(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame();
        }
    }
    Vec3 mainPosition(int pilot) { return race->aircraft[static_cast<size_t>(pilot)]->part(0)->bodyPosition(); }
    int chatLinesWith(const std::string& text) {
        int n = 0;
        for (int i = 0; i < race->chatLog.count(); ++i)
            n += race->chatLog.line(i).text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    ScriptedHost host;
    RenderContext context{nullptr};
    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::unique_ptr<NetworkRace> race;
    std::vector<std::unique_ptr<RawPeer>> clients;
    std::unique_ptr<RawPeer> rawHost;
    net::SocketHandle listener = net::kNoSocket;
};

TEST_F(NetworkRaceTest, SetUpGivesEachMachineItsRoles) {
    startHost();
    EXPECT_EQ(race->scene->stepCounter(), 0);
    for (int i = 0; i < NetworkRace::kPilots; ++i) {
        const Aircraft& a = *race->aircraft[static_cast<size_t>(i)];
        EXPECT_EQ(a.ownerId(), i);
        EXPECT_EQ(a.networkDriven(), i == 1 || i == 2) << i;
        EXPECT_EQ(a.computerFlown(), i >= 3) << i;
    }
    // An index outside the list flies ZI-1.
    race->aircraftIndex[4] = -1;
    EXPECT_EQ(race->aircraftNameOf(4), "ZI-1");
}

TEST_F(NetworkRaceTest, PlayerNumberOutsideTheRaceIsRefused) {
    race->ownIndex = 7;
    EXPECT_NE(race->load(), RC_OK);
    EXPECT_EQ(race->scene, nullptr);
    EXPECT_NE(race->error().find("player number 7"), std::string::npos);
}

// Every row: crafted bytes from a raw client; what changed on the host and
// what the other raw client saw relayed.
TEST_F(NetworkRaceTest, HostRefusesWhatASenderMayNotSay) {
    startHost();
    racing();
    settle();
    clients[1]->take();
    RawPeer& c0 = *clients[0];
    RawPeer& c1 = *clients[1];
    const int32_t now = race->scene->stepCounter();

    // The rule holds for the sender's own aircraft: applied and relayed.
    {
        InputDataMsg ok(1, now);
        ok.throttle = 700;
        c0.send(ok);
        settle();
        EXPECT_GT(race->aircraft[1]->mixer().channel(2).value, 0);
        int relayed = 0;
        for (const auto& m : c1.take()) relayed += m->kind == NETMSG_INPUT_DATA && m->player == 1 ? 1 : 0;
        EXPECT_EQ(relayed, 1);
    }
    const int throttle1 = race->aircraft[1]->mixer().channel(2).value;
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<bool()> unchanged;
    };
    const int droppedBefore = race->counts.dropped;
    const Vec3 host0 = mainPosition(0);
    const int pilot2Throttle = race->aircraft[2]->mixer().channel(2).value;
    InputDataMsg player7(1, now);
    player7.throttle = 900;
    std::vector<uint8_t> player7Bytes = wire(player7);
    player7Bytes[1] = static_cast<uint8_t>((player7Bytes[1] & 0x1f) | (7 << 5));
    PosDataMsg plane200(1, now, 1);
    std::vector<uint8_t> plane200Bytes = wire(plane200);
    bool patched = false;
    for (size_t i = 2; i < plane200Bytes.size() && !patched; ++i) {
        // The plane byte follows the stamp; find it by writing a marker.
        PosDataMsg probe(1, now, 5);
        std::vector<uint8_t> p = wire(probe);
        if (p[i] != plane200Bytes[i] && p[i] == 5 && plane200Bytes[i] == 1) {
            plane200Bytes[i] = 200;
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    InputDataMsg aboutPilot2(2, now);
    aboutPilot2.throttle = -800;
    PosDataMsg aboutPlane0(1, now, 0);
    aboutPlane0.position = {0, 500, 0};
    const Row rows[] = {
        {"input with player 7", player7Bytes, [&] { return race->aircraft[1]->mixer().channel(2).value == throttle1; }},
        {"pos with plane 200", plane200Bytes, [] { return true; }},
        {"input about pilot 2 from slot 0", wire(aboutPilot2),
         [&] { return race->aircraft[2]->mixer().channel(2).value == pilot2Throttle; }},
        {"pos about plane 0 from slot 0", wire(aboutPlane0),
         [&] { return vec3LengthSq(mainPosition(0) - host0) < 1e-6f || mainPosition(0).y < 400; }},
        {"checkpoint about the host's pilot", wire(CheckpointMsg(0, 0, 0)),
         [&] { return race->progress.checkpoint(0) == 0 && race->progress.lap(0) == 0; }},
        {"disconnect with player 0 from slot 0", wire(DisconnectMsg(0)),
         [&] { return race->isHost && chatLinesWith("Left the game.") == 0; }},
    };
    int rowsDropped = 0;
    for (const Row& row : rows) {
        c0.write(row.bytes);
        settle();
        EXPECT_TRUE(row.unchanged()) << row.name;
        // The host's own Input keeps going out; nothing of the rows is relayed.
        std::vector<std::unique_ptr<NetMsg>> relayed = c1.take();
        for (const auto& m : relayed) {
            EXPECT_FALSE(m->kind == NETMSG_DISCONNECT) << row.name;
            EXPECT_FALSE(m->kind == NETMSG_CHECKPOINT) << row.name;
            EXPECT_FALSE(m->kind == NETMSG_INPUT_DATA && (m->player == 1 || m->player == 2)) << row.name;
        }
        ++rowsDropped;
    }
    EXPECT_EQ(race->counts.dropped - droppedBefore, rowsDropped);
    EXPECT_EQ(race->chatLog.count(), 0);
}

TEST_F(NetworkRaceTest, HostDropsOldAndBrokenStates) {
    startHost();
    racing();
    for (int i = 0; i < 70; ++i) frame(100);  // 350 steps in
    const int32_t now = race->scene->stepCounter();
    ASSERT_GT(now, 300);
    const Vec3 before = mainPosition(1);
    PosDataMsg old(1, now - 300, 1);
    old.position = before + Vec3{0, 50, 0};
    clients[0]->send(old);
    PosDataMsg flat(1, now, 1);
    flat.position = before + Vec3{0, 50, 0};
    flat.orientation = {0, 0, 0, 0};
    clients[0]->send(flat);
    settle(2);
    EXPECT_LT(mainPosition(1).y, before.y + 20) << "a dropped state moved the aircraft";
    EXPECT_EQ(race->lastPosStep[1], 0);
}

TEST_F(NetworkRaceTest, CatchUpAndResimulationKeepTheirStepsAndBudget) {
    startHost();
    racing();
    for (int i = 0; i < 10; ++i) frame(100);
    int steps = 0;
    race->scene->setStepStageMark(countSceneStep, &steps);

    // 12 steps ahead: three scene steps, the counter at the stamp.
    race->sync.beginFrame();
    const int32_t c = race->scene->stepCounter();
    race->catchUp(c + 12, 0.1f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(race->scene->stepCounter(), c + 12);

    // 25 steps old: that aircraft alone, in three scene steps; the counter
    // unchanged.
    steps = 0;
    const int32_t now = race->scene->stepCounter();
    const Vec3 other = mainPosition(2);
    const Vec3 start = mainPosition(1);
    Matrix identity;
    ASSERT_TRUE(race->applyPosition(1, now - 25, start + Vec3{0, 30, 0}, identity, {0, 0, 10}, {0, 0, 0}));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(race->scene->stepCounter(), now);
    EXPECT_EQ(race->scene->lastPositionStep(), now - 25);
    EXPECT_GT(mainPosition(1).y, start.y + 20);
    EXPECT_LT(vec3LengthSq(mainPosition(2) - other), 1e-8f) << "another aircraft moved in the re-simulation";
    // Older than the last applied: nothing; the same stamp: applied.
    EXPECT_FALSE(race->applyPosition(1, now - 26, start, identity, {}, {}));
    EXPECT_TRUE(race->applyPosition(1, now - 25, start, identity, {}, {}));
    race->scene->setStepStageMark(nullptr, nullptr);
}

TEST_F(NetworkRaceTest, GatePassedWhileCatchingUpCounts) {
    startHost();
    racing();
    settle();
    SceneObject* gate = race->scene->checkpoint(race->progress.checkpoint(0));
    ASSERT_NE(gate, nullptr);
    Aircraft& own = *race->aircraft[0];
    own.setPosition(gate->position() + Vec3{0, 0, -3});
    own.setVelocity({0, 0, 30});
    clients[1]->take();
    race->sync.beginFrame();
    race->catchUp(race->scene->stepCounter() + 10, 0.1f);
    EXPECT_EQ(race->progress.checkpoint(0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(countKind(clients[1]->take(), NETMSG_CHECKPOINT), 1);
}

TEST_F(NetworkRaceTest, HugeStampsAreCaughtUpAtMost250StepsAFrame) {
    startHost();
    racing();
    settle();
    InputDataMsg far(1, 16777215);
    clients[0]->send(far);
    std::vector<uint8_t> flood;
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> one = wire(far);
        flood.insert(flood.end(), one.begin(), one.end());
    }
    clients[0]->write(flood);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < 4; ++i) {
        const int32_t before = race->scene->stepCounter();
        frame(20);
        // One ordinary step, and at most the catch-up budget.
        EXPECT_LE(race->scene->stepCounter() - before, kCatchUpBudgetSteps + 1);
    }
    EXPECT_GT(race->scene->stepCounter(), 2 * kCatchUpBudgetSteps);
}

TEST_F(NetworkRaceTest, RatesAfterTheCountdownAndNoneDuringIt) {
    startHost();
    for (int i = 0; i < 25; ++i) frame(20);
    // The host keeps its own countdown: a client's Synch is not taken.
    const int32_t before = race->countdownElapsedMs;
    clients[0]->send(SynchMsg(1, 7000));
    for (int i = 0; i < 25; ++i) frame(20);
    EXPECT_LT(race->countdownElapsedMs, before + 1000);
    std::vector<std::unique_ptr<NetMsg>> countdown = clients[0]->take();
    EXPECT_EQ(countKind(countdown, NETMSG_INPUT_DATA), 0);
    EXPECT_EQ(countKind(countdown, NETMSG_POS_DATA), 0);
    EXPECT_EQ(countKind(countdown, NETMSG_SYNCH), 5);

    racing();
    frame(20);
    clients[0]->take();
    for (int i = 0; i < 153; ++i) frame(20);  // 3060 ms
    std::vector<std::unique_ptr<NetMsg>> msgs = clients[0]->take();
    int ownInputs = 0, posOfPilot1 = 0, posOfPilot0 = 0;
    for (const auto& m : msgs) {
        if (m->kind == NETMSG_INPUT_DATA && m->player == 0) ++ownInputs;
        if (m->kind == NETMSG_POS_DATA) {
            const auto& p = static_cast<const PosDataMsg&>(*m);
            posOfPilot0 += p.plane == 0 ? 1 : 0;
            posOfPilot1 += p.plane == 1 ? 1 : 0;
        }
    }
    EXPECT_EQ(ownInputs, 51);   // every 60 ms with 20 ms frames
    EXPECT_EQ(posOfPilot0, 3);  // every 1020 ms
    EXPECT_EQ(posOfPilot1, 0);  // never back to the client that flies it
    EXPECT_EQ(countKind(msgs, NETMSG_SYNCH), 0);
}

TEST_F(NetworkRaceTest, ChatIsCleanedShownAndRelayed) {
    startHost();
    racing();
    settle();
    clients[1]->take();
    size_t words = 0;
    const std::string_view* list = chatFilterWords(words);
    ASSERT_GT(words, 0u);
    std::string word(list[words - 1]);
    ChatMsg chat(1, "");
    std::memset(chat.text, 'a', sizeof chat.text);
    std::memcpy(chat.text + 4, word.data(), word.size());
    chat.text[2] = '\n';
    std::vector<uint8_t> bytes = wire(chat);
    clients[0]->write(bytes);
    settle();
    ASSERT_EQ(race->chatLog.count(), 1);
    const std::string& line = race->chatLog.line(0).text;
    EXPECT_EQ(line.find(word), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.rfind("Bot 2>   aa a", 0), 0u) << line;
    EXPECT_EQ(countKind(clients[1]->take(), NETMSG_CHAT), 1);

    // Keys 3 and 7 in one frame: "Sweet!" only.
    clients[0]->take();
    scriptKey(*script, 4, true);
    scriptKey(*script, 8, true);
    frame();
    scriptKey(*script, 4, false);
    scriptKey(*script, 8, false);
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::unique_ptr<NetMsg>> sent = clients[0]->take();
    ASSERT_EQ(countKind(sent, NETMSG_CHAT), 1);
    for (const auto& m : sent) {
        if (m->kind == NETMSG_CHAT) {
            EXPECT_STREQ(static_cast<const ChatMsg&>(*m).text, "Sweet!");
        }
    }
    EXPECT_EQ(race->chatLog.line(race->chatLog.count() - 1).text, "Bot 1>   Sweet!");
}

TEST_F(NetworkRaceTest, SilentClientIsLostOnceAndFlownByTheHost) {
    startHost();
    racing();
    for (int i = 0; i < 160; ++i) {
        // Client 2 keeps talking; client 1 is silent.
        clients[1]->send(NetMsg(NETMSG_AVATAR_LINE, 2));
        frame(100);
    }
    EXPECT_EQ(chatLinesWith("Lost connection."), 1);
    EXPECT_FALSE(race->hasClient(0));
    EXPECT_TRUE(race->hasClient(1));
    EXPECT_TRUE(race->aircraft[1]->computerFlown());
    EXPECT_FALSE(race->aircraft[1]->networkDriven());
    EXPECT_FALSE(race->aircraft[2]->computerFlown());
}

TEST_F(NetworkRaceTest, ClientTakesOnlyTheHostsWord) {
    startClient();
    // During the countdown: a relayed Synch of player 3 changes nothing, the
    // host's 90000 is taken as the countdown's end.
    frame();
    const int32_t countdown = race->countdownElapsedMs;
    rawHost->send(SynchMsg(3, 6000));
    settle(1);
    EXPECT_LT(race->countdownElapsedMs, countdown + 200);
    rawHost->send(SynchMsg(0, 90000));
    settle(1);
    EXPECT_GE(race->countdownElapsedMs, race->countdownLengthMs);
    EXPECT_LE(race->countdownElapsedMs, race->countdownLengthMs + 100);

    for (int i = 0; i < 20; ++i) frame(100);
    // A Respawn about its own pilot is not the host's to give.
    const Vec3 flown = mainPosition(1);
    RespawnMsg respawn(1);
    respawn.type = 0;
    rawHost->send(respawn);
    // A Disconnect about its own number is nothing.
    rawHost->send(DisconnectMsg(1));
    settle(1);
    EXPECT_GT(vec3LengthSq(mainPosition(1) - race->scene->startPoint(1).position), 1.0f) << "put back at the start";
    (void)flown;
    EXPECT_EQ(chatLinesWith("Left the game."), 0);
    EXPECT_FALSE(race->isHost);

    // The host leaves: the client races on as its own host.
    rawHost->send(DisconnectMsg(0));
    settle(1);
    EXPECT_EQ(chatLinesWith("Left the game."), 1);
    EXPECT_TRUE(race->isHost);
    for (int i = 0; i < NetworkRace::kPilots; ++i) {
        if (i != 1) {
            EXPECT_TRUE(race->aircraft[static_cast<size_t>(i)]->computerFlown()) << i;
        }
    }
}

TEST_F(NetworkRaceTest, ClientWhoseHostFallsSilentTakesOver) {
    startClient();
    racing();
    for (int i = 0; i < 160; ++i) frame(100);
    EXPECT_EQ(chatLinesWith("Lost connection."), 1);
    EXPECT_TRUE(race->isHost);
    EXPECT_FALSE(race->hasHost());
    EXPECT_TRUE(race->aircraft[0]->computerFlown());
}

TEST_F(NetworkRaceTest, FinishingSecondWritesTheRecordsAndLeavesAfterAMinute) {
    startHost();
    racing();
    settle();
    RaceProgress& p = race->progress;
    const int perLap = p.checkpointsPerLap();
    // Pilot 1 finishes first.
    p.setNowMs(100000);
    for (int i = 0; i < perLap * p.lapCount(); ++i) p.passCheckpoint(1);
    p.setNowMs(150000);
    for (int lap = 0; lap < p.lapCount(); ++lap) {
        p.advanceLapTime(0, 30000 + 1000 * lap);
        for (int i = 0; i < perLap; ++i) p.passCheckpoint(0);
    }
    p.setLapPlace(0, 0, 1);
    const int32_t wins = theGameSettings.statistics[kStatNetworkWins];
    race->testCheckpoints();
    ASSERT_TRUE(race->finished);
    EXPECT_EQ(race->racePlace[0], 2);
    EXPECT_TRUE(race->trophyStage);
    const int32_t* s = theGameSettings.statistics;
    EXPECT_EQ(s[kStatNetworkRaces], 1);
    EXPECT_EQ(s[kStatNetworkLaps], 3);
    EXPECT_EQ(s[kStatNetworkLapsLed], 1);
    EXPECT_EQ(s[kStatNetworkPodiums], 1);
    EXPECT_EQ(s[kStatNetworkWins], wins);
    EXPECT_EQ(theGameSettings.bestLapMs[2][1], p.lapTimeMs(0, p.bestLap(0)));
    EXPECT_LT(theGameSettings.bestLapMs[2][1], GameSettings::kDefaultBestLapMs);
    EXPECT_EQ(theGameSettings.bestCourseMs[2][1], 150000);

    clients[0]->take();
    std::vector<std::unique_ptr<NetMsg>> after;
    for (int i = 0; i < 601 && !race->done; ++i) {
        frame(100);
        for (auto& m : clients[0]->take()) after.push_back(std::move(m));
    }
    EXPECT_TRUE(race->done);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (auto& m : clients[0]->take()) after.push_back(std::move(m));
    EXPECT_EQ(countKind(after, NETMSG_DISCONNECT), 1);
    // The finished host goes on serving the others until it leaves.
    EXPECT_GT(countKind(after, NETMSG_POS_DATA), 100);
    EXPECT_GT(countKind(after, NETMSG_INPUT_DATA), 500);
}

TEST(NetworkRaceWindow, LockTakesTheFourWindowActionsAndUnlockGivesThemBack) {
    theGameSettings = GameSettings();
    theGameSettings.windowed = 1;
    NetworkRace race(RaceScreen::kNoDevice);
    race.lockWindow();
    EXPECT_EQ(closeAllowed + minimiseAllowed + maximiseAllowed + resizeAllowed, 0);
    EXPECT_EQ(windowedStyle, 0x90cb0000u);
    race.unlockWindow();
    EXPECT_EQ(closeAllowed + minimiseAllowed + maximiseAllowed + resizeAllowed, 4);
    EXPECT_EQ(windowedStyle, 0x90cf0000u);
    // Full screen has no window frame to lock.
    theGameSettings.windowed = 0;
    race.lockWindow();
    EXPECT_EQ(closeAllowed, 1);
    theGameSettings = GameSettings();
}

}  // namespace
