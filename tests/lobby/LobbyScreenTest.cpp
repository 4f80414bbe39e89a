// The lobby's frames without window or device: a scripted host gives the
// clock, update() is called as the loop would, the stand-in web server
// answers the game list, raw sockets on 127.0.0.1 play the other machines,
// and a recorder stands in for the race.
#include <sys/socket.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/ui/ContentNames.h"
#include "game/lobby/LobbyScreen.h"
#include "game/net/NetMsgQueue.h"
#include "game/server/ServerAddress.h"
#include "game/server/ServerPaths.h"
#include "platform/net/Socket.h"
#include "tests/server/StandInWebServer.h"
#include "tests/shell/ScriptedHost.h"

namespace {

using Behaviour = StandInWebServer::Behaviour;

std::atomic<uint32_t> requestTime{0};
uint32_t requestClock() { return requestTime.load(); }

// What the race would have been given.
struct RaceRecord {
    int runs = 0;
    NetworkRaceSetup setup;
    bool isHost = false;
    int ownIndex = -1, playerCount = 0, clientCount = 0;
};

class RecordingStarter : public NetworkRaceStarter {
public:
    explicit RecordingStarter(RaceRecord& record) : record_(record) {}
    void runRace(NetPeer& connection, const NetworkRaceSetup& setup) override {
        ++record_.runs;
        record_.setup = setup;
        record_.isHost = connection.isHost;
        record_.ownIndex = connection.ownIndex;
        record_.playerCount = connection.playerCount;
        record_.clientCount = connection.clientCount;
        race_.takeConnectionFrom(connection);
    }

private:
    RaceRecord& record_;
    NetPeer race_;
};

class TestLobby : public LobbyScreen {
public:
    TestLobby() { requestClock = &::requestClock; }
    void logLine(const std::string& text, int ms = 0) override {
        history += text;
        LobbyScreen::logLine(text, ms);
    }
    // Every line logged, also those before a reset of the log.
    std::string history;
};

// One end of a connection that writes and reads whole messages.
class RawPeer {
public:
    explicit RawPeer(net::SocketHandle s) : socket_(s) {}
    static std::unique_ptr<RawPeer> connectTo(uint16_t port) {
        net::SocketHandle s = net::connectTcp(net::Address{net::kLoopbackIp, port});
        EXPECT_EQ(net::pollConnect(s, 5000), net::ConnectState::Connected) << net::lastErrorText();
        return std::make_unique<RawPeer>(s);
    }
    ~RawPeer() { net::closeSocket(socket_); }

    void send(const NetMsg& msg) {
        uint8_t bytes[256];
        msg.write(bytes);
        size_t from = 0, length = static_cast<size_t>(msg.length());
        while (from < length) {
            net::IoResult r = net::sendSome(socket_, bytes + from, length - from);
            if (r.status == net::IoStatus::Ok)
                from += r.bytes;
            else if (r.status == net::IoStatus::WouldBlock)
                net::waitReady(socket_, true, 1000);
            else
                FAIL() << net::lastErrorText();
        }
    }
    // Reads what has arrived; true once the other side has closed.
    bool read() {
        for (;;) {
            uint8_t chunk[1024];
            net::IoResult r = net::receiveSome(socket_, chunk, sizeof chunk);
            if (r.status == net::IoStatus::WouldBlock) break;
            if (r.status != net::IoStatus::Ok) {
                closed = true;
                break;
            }
            queue_.feed(chunk, r.bytes);
        }
        while (queue_.count > 0) {
            std::unique_ptr<NetMsg> m = queue_.pop();
            if (m) received.push_back(std::move(m));
        }
        return closed;
    }
    template <class T>
    std::vector<const T*> all(NetMsgKind kind) const {
        std::vector<const T*> out;
        for (const auto& m : received)
            if (m->kind == kind) out.push_back(static_cast<const T*>(m.get()));
        return out;
    }

    std::vector<std::unique_ptr<NetMsg>> received;
    bool closed = false;

private:
    net::SocketHandle socket_;
    NetMsgQueue queue_;
};

InitPlayerDataMsg playerData(const char* pilot, const char* aircraft, int slotIndex = 0, int isYou = 0) {
    InitPlayerDataMsg m(0);
    m.setPilotName(pilot);
    m.setAircraftName(aircraft);
    m.slotIndex = static_cast<uint8_t>(slotIndex);
    m.isYou = static_cast<uint8_t>(isYou);
    return m;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = theGameSettings;
        savedNames = aircraftNames;
        aircraftNames = {"EZ-2", "EZ-3", "ZI-1"};
        theGameSettings.serverHost = "127.0.0.1";
        theGameSettings.serverPort = server.port;
        theScreenHost = &host;
        requestTime = 0;
        std::string address;
        ASSERT_TRUE(getLocalAddress(address));
        ASSERT_TRUE(padAddress(address));
        ASSERT_TRUE(buildGameListPath(gameListPath, address, "skimdash", 6, 30));
        makeLobby();
    }
    void TearDown() override {
        lobby.reset();
        theScreenHost = nullptr;
        theGameSettings = saved;
        aircraftNames = savedNames;
    }

    void makeLobby() {
        lobby.reset();
        record = RaceRecord();
        lobby = std::make_unique<TestLobby>();
        lobby->gamePortNumber = 0;
        lobby->setRaceStarter(std::make_unique<RecordingStarter>(record));
    }

    void answer(const std::string& body) { server.route(gameListPath, StandInWebServer::ok(body)); }

    void frame(uint32_t ms = 20) {
        host.clock += ms;
        lobby->update();
    }
    // Frames of `ms` until `until` holds; network peers are real, so each
    // frame gives them a moment (bounded in all).
    bool framesUntil(const std::function<bool()>& until, uint32_t ms = 20) {
        for (int i = 0; i < 3000; ++i) {
            if (until()) return true;
            frame(ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return until();
    }
    // The connection step has ended (the game list answered or failed).
    bool connectionStepDone() {
        return framesUntil([&] { return lobby->started != 0; });
    }
    // Frames until `clock` has moved `ms` further, 100 ms a frame.
    void advance(uint32_t ms) {
        for (uint32_t t = 0; t < ms && !lobby->done; t += 100) frame(100);
    }
    // Frames of at most 100 ms until the clock stands exactly `ms` after `start`.
    void runUntil(uint32_t start, uint32_t ms) {
        while (host.clock - start < ms) frame(std::min<uint32_t>(100, ms - (host.clock - start)));
    }

    // A lobby that the game list made the host, listening on a free port.
    uint16_t becomeHost() {
        answer("ok\n1\n127.0.0.1\n1234\n");
        EXPECT_TRUE(connectionStepDone());
        EXPECT_TRUE(lobby->isHost);
        EXPECT_EQ(lobby->networkError, 0) << lobby->logText();
        return lobby->listenPort();
    }
    std::unique_ptr<RawPeer> join(uint16_t port) {
        auto peer = RawPeer::connectTo(port);
        int before = lobby->clientCount;
        EXPECT_TRUE(framesUntil([&] { return lobby->clientCount == before + 1; }));
        return peer;
    }
    // Frames until every peer has read `count` messages of `kind`.
    bool peersReceive(std::vector<std::unique_ptr<RawPeer>>& peers, NetMsgKind kind, size_t count) {
        return framesUntil([&] {
            bool all = true;
            for (auto& p : peers) {
                p->read();
                all = all && p->all<NetMsg>(kind).size() >= count;
            }
            return all;
        });
    }

    StandInWebServer server;
    ScriptedHost host;
    GameSettings saved;
    std::vector<std::string> savedNames;
    std::string gameListPath;
    RaceRecord record;
    std::unique_ptr<TestLobby> lobby;
};

// ---- The game list

TEST_F(LobbyTest, TheGameListIsAskedOnceFromTheThirdFrameWithTheProgramsUserAgent) {
    answer("ok\n1\n127.0.0.1\n99\n");
    frame();
    frame();
    EXPECT_FALSE(lobby->requesting());
    frame();
    ASSERT_TRUE(connectionStepDone());
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{gameListPath});
    EXPECT_TRUE(contains(server.lastRequest(), "\r\nUser-Agent: Kestrelworks Skimmerdash Program\r\n"))
        << server.lastRequest();
    EXPECT_EQ(lobby->timestamp, 99);
}

TEST_F(LobbyTest, TheGameListDecidesRoleNumberAndWait) {
    // A host that takes the client's connection into its backlog.
    net::SocketHandle listener = net::listenTcp(net::Address{net::kLoopbackIp, 0});
    ASSERT_NE(listener, net::kNoSocket);
    const uint16_t hostPort = net::localPort(listener);

    struct Case {
        const char* body;
        bool valid;
        bool isHost;
        int ownIndex;
        int32_t waitMs;
        const char* logged;
    };
    const Case cases[] = {
        {"ok\n1\n127.0.0.1\n5\n", true, true, 0, 30000, "\nYou are host"},
        {"ok\n3\n127.0.0.1\n5\n", true, false, 2, 40000, "\nYou are client"},
        // Padded numbers are decimal, never octal.
        {"ok\n2\n127.000.000.001\n5\n", true, false, 1, 40000, "\nConnecting to 127.0.0.1:"},
        {"ok\n0\n127.0.0.1\n5\n", false, true, 0, 30000, "\nGame data invalid - wrong number of players"},
        {"ok\n7\n127.0.0.1\n5\n", false, true, 0, 30000, "\nGame data invalid - wrong number of players"},
        {"ok\n3\nhost.example\n5\n", false, true, 0, 30000, "\nGame data invalid - the host address"},
        {"ok\n1\n127.0.0.1\n", false, true, 0, 30000, "Error in data (L4) - check script integrity!"},
        {"ok\n1\n", false, true, 0, 30000, "Error in data (L3) - check script integrity!"},
        {"ok\n", false, true, 0, 30000, "Error in data (L2) - check script integrity!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        makeLobby();
        lobby->gamePortNumber = c.isHost ? 0 : hostPort;
        answer(c.body);
        ASSERT_TRUE(connectionStepDone());
        EXPECT_TRUE(contains(lobby->history, c.logged)) << lobby->history;
        EXPECT_EQ(lobby->isHost, c.isHost);
        EXPECT_EQ(lobby->ownIndex, c.ownIndex);
        EXPECT_EQ(lobby->waitMs, c.waitMs);
        EXPECT_EQ(lobby->networkError, c.valid ? 0 : 1);
        EXPECT_EQ(lobby->playerCount, c.valid ? c.ownIndex + 1 : 1);
        frame();
        EXPECT_EQ(lobby->statusText(), c.valid ? std::string("Waiting for other players to join...")
                                                     + std::to_string(c.waitMs / 1000 - 1)
                                               : std::string("Network error.  Starting local game..."));
    }
    net::closeSocket(listener);
}

TEST_F(LobbyTest, AnInactiveWindowStillRunsTheLobby) {
    answer("ok\n1\n127.0.0.1\n5\n");
    ASSERT_GT(lobby->msUntilWake(), 0);
    for (int i = 0; i < 2000 && !lobby->started; ++i) {
        host.clock += static_cast<uint32_t>(lobby->msUntilWake());
        lobby->onWake();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(lobby->started);
    auto client = RawPeer::connectTo(lobby->listenPort());
    ASSERT_TRUE(framesUntil([&] { return lobby->clientCount == 1; }));
    runUntil(static_cast<uint32_t>(lobby->waitStart), 30001);
    EXPECT_EQ(record.runs, 1);
    EXPECT_EQ(lobby->msUntilWake(), -1);
}

TEST_F(LobbyTest, AFailedGameListStartsALocalGameThreeSecondsLater) {
    enum class Failure { Silent, NotFound, NoServerHost };
    for (Failure failure : {Failure::Silent, Failure::NotFound, Failure::NoServerHost}) {
        SCOPED_TRACE(static_cast<int>(failure));
        makeLobby();
        theGameSettings.serverHost = failure == Failure::NoServerHost ? "" : "127.0.0.1";
        requestTime = 0;
        if (failure == Failure::Silent) server.route(gameListPath, "", Behaviour::Silent);
        if (failure == Failure::NotFound) server.route(gameListPath, StandInWebServer::notFound());
        for (int i = 0; i < 3; ++i) frame();
        if (failure == Failure::Silent) {
            // The request goes on while the screen keeps drawing, until the
            // 15 s time-out of its own clock (counted from the connection).
            ASSERT_TRUE(framesUntil([&] { return server.requestedPaths().size() == 1; }));
            requestTime = 14900;
            for (int i = 0; i < 5; ++i) frame();
            ASSERT_TRUE(lobby->requesting());
            EXPECT_FALSE(lobby->started);
            requestTime = 15000;
        }
        ASSERT_TRUE(connectionStepDone());
        EXPECT_FALSE(lobby->requesting());
        EXPECT_EQ(lobby->statusText(), "Network error.  Starting local game...");
        advance(2900);
        EXPECT_EQ(record.runs, 0);
        advance(300);
        ASSERT_EQ(record.runs, 1) << lobby->logText();
        EXPECT_TRUE(record.isHost);
        EXPECT_EQ(record.ownIndex, 0);
        EXPECT_EQ(record.playerCount, 1);
        EXPECT_EQ(record.setup.pilotNames[0], "Pilot 1");
        EXPECT_EQ(record.setup.pilotNames[1], "");
        EXPECT_EQ(record.setup.landscape, 2);
        EXPECT_EQ(record.setup.courseVariant, 1);
        EXPECT_EQ(record.setup.cameraPilot, 0);
        EXPECT_TRUE(lobby->done);
        EXPECT_TRUE(contains(lobby->logText(), "\nI am number 1."));
    }
}

TEST_F(LobbyTest, LeavingTheLobbyCancelsARunningGameListRequest) {
    server.route(gameListPath, "", Behaviour::Silent);
    ASSERT_TRUE(framesUntil([&] { return server.requestedPaths().size() == 1; }));
    ASSERT_TRUE(lobby->requesting());
    const auto start = std::chrono::steady_clock::now();
    lobby.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// ---- As host

TEST_F(LobbyTest, FiveClientsWithTheirDataFillTheGameAndEachLearnsItsNumber) {
    const uint16_t port = becomeHost();
    std::vector<std::unique_ptr<RawPeer>> clients;
    for (int c = 0; c < 5; ++c) clients.push_back(join(port));
    for (int c = 0; c < 5; ++c) {
        std::string name = "Racer " + std::to_string(c);
        // The number a client asks for counts for nothing.
        clients[c]->send(playerData(name.c_str(), c == 4 ? "EZ-3" : "ZI-1", 1));
    }
    ASSERT_TRUE(framesUntil([&] { return record.runs == 1; }));
    EXPECT_LT(host.clock, 30000u) << "the full game does not wait out its time";
    EXPECT_TRUE(contains(lobby->history, "\nGame is full, starting...")) << lobby->history;
    EXPECT_EQ(record.playerCount, 6);
    EXPECT_EQ(record.clientCount, 5);
    EXPECT_EQ(record.setup.aircraftIndex[5], 1);
    EXPECT_EQ(record.setup.aircraftIndex[1], 2);
    EXPECT_EQ(record.setup.pilotNames[5], "Pilot 6");
    ASSERT_TRUE(peersReceive(clients, NETMSG_START_GAME, 1));
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        auto data = clients[c]->all<InitPlayerDataMsg>(NETMSG_INIT_PLAYER_DATA);
        ASSERT_EQ(data.size(), 6u);
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(data[j]->slotIndex, j);
            EXPECT_EQ(data[j]->isYou, j == c + 1 ? 1 : 0);
        }
        EXPECT_STREQ(data[c + 1]->pilotName, ("Racer " + std::to_string(c)).c_str());
        auto start = clients[c]->all<StartGameMsg>(NETMSG_START_GAME);
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0]->humans, 6);
        // The player data and the start come before anything of the race.
        EXPECT_EQ(clients[c]->received.size(), 7u);
    }
}

TEST_F(LobbyTest, TheSocketSlotNumbersThePlayersAndRepeatsOrAClientsStartChangeNothing) {
    const uint16_t port = becomeHost();
    auto first = join(port);
    auto second = join(port);
    second->send(playerData("Second", "EZ-2"));
    ASSERT_TRUE(framesUntil([&] { return lobby->slot(2).joined; }));
    EXPECT_EQ(lobby->playerCount, 3);
    for (int i = 0; i < 10; ++i) first->send(playerData(("First " + std::to_string(i)).c_str(), "EZ-3"));
    first->send(StartGameMsg(1, 6));
    ASSERT_TRUE(framesUntil([&] { return lobby->slot(1).joined; }));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(lobby->slot(1).pilotName, "First 0");
    EXPECT_EQ(lobby->slot(1).aircraftName, "EZ-3");
    EXPECT_EQ(lobby->slot(2).pilotName, "Second");
    EXPECT_EQ(lobby->playerCount, 3);
    EXPECT_EQ(record.runs, 0);
    EXPECT_FALSE(lobby->gameStarted);
}

TEST_F(LobbyTest, TheHostWaitsThirtySecondsAndClosesClientsWithoutData) {
    const uint16_t port = becomeHost();
    const uint32_t start = static_cast<uint32_t>(lobby->waitStart);
    auto talker = join(port);
    auto silent = join(port);
    talker->send(playerData("Talker", "ZI-1"));
    ASSERT_TRUE(framesUntil([&] { return lobby->slot(1).joined; }));
    runUntil(start, 12500);
    EXPECT_EQ(lobby->statusText(), "Waiting for other players to join...17");
    EXPECT_EQ(lobby->playerText(0), "Player 1: Human");
    EXPECT_EQ(lobby->playerText(1), "Player 2: Human");
    EXPECT_EQ(lobby->playerText(2), "Player 3: Bot");
    EXPECT_EQ(lobby->playerText(5), "Player 6: Bot");
    runUntil(start, 30000);
    EXPECT_EQ(record.runs, 0);
    frame(1);
    ASSERT_EQ(record.runs, 1);
    EXPECT_TRUE(contains(lobby->history,
                         "\nFinished waiting. Starting game with 2 human players, 4 computer players."));
    EXPECT_TRUE(contains(lobby->logText(), "I am number 1."));
    EXPECT_EQ(record.playerCount, 2);
    ASSERT_TRUE(framesUntil([&] { return silent->read(); }));
    EXPECT_TRUE(silent->received.empty());
    talker->read();
    EXPECT_EQ(talker->all<StartGameMsg>(NETMSG_START_GAME).size(), 1u);
    EXPECT_EQ(talker->all<InitPlayerDataMsg>(NETMSG_INIT_PLAYER_DATA).size(), 6u);
}

// Shuts down the lobby's listening socket from outside, so that its next
// accept fails as a lost socket would.
bool breakListener(uint16_t port) {
    for (int fd = 3; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        if (address.sin_family == AF_INET && ntohs(address.sin_port) == port) return ::shutdown(fd, SHUT_RDWR) == 0;
    }
    return false;
}

TEST_F(LobbyTest, ALostListeningSocketStillStartsTheGameWithTheClientsIn) {
    const uint16_t port = becomeHost();
    const uint32_t start = static_cast<uint32_t>(lobby->waitStart);
    std::vector<std::unique_ptr<RawPeer>> clients;
    clients.push_back(join(port));
    clients.push_back(join(port));
    ASSERT_TRUE(breakListener(port));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(contains(lobby->history, "System error")) << lobby->history;
    clients[0]->send(playerData("A", "ZI-1"));
    clients[1]->send(playerData("B", "ZI-1"));
    ASSERT_TRUE(framesUntil([&] { return lobby->slot(1).joined && lobby->slot(2).joined; }));
    while (host.clock - start <= 30000 && record.runs == 0) frame(100);
    ASSERT_EQ(record.runs, 1);
    EXPECT_GE(host.clock - start, 30000u);
    EXPECT_EQ(record.playerCount, 3);
    ASSERT_TRUE(peersReceive(clients, NETMSG_START_GAME, 1));
}

TEST_F(LobbyTest, ADirectHostAsksNoGameListAndRemovesItsListingAtTheStart) {
    std::string removal;
    ASSERT_TRUE(buildRemoveGamePath(removal, "Pilot 1", "skimdash", ""));
    server.route(removal, StandInWebServer::ok("1\n"));
    lobby->directHost = 1;
    ASSERT_TRUE(connectionStepDone());
    EXPECT_TRUE(lobby->isHost);
    EXPECT_NE(lobby->listenPort(), 0);
    runUntil(static_cast<uint32_t>(lobby->waitStart), 30000);
    EXPECT_TRUE(server.requestedPaths().empty());
    frame(1);
    ASSERT_EQ(record.runs, 1);
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{removal});
    EXPECT_TRUE(contains(lobby->history, "\nRemoving game from list...")) << lobby->history;
}

// ---- As client

class LobbyClientTest : public LobbyTest {
protected:
    // The lobby as player 3 of a raw host; the host has its player data.
    void becomeClient() {
        listener = net::listenTcp(net::Address{net::kLoopbackIp, 0});
        ASSERT_NE(listener, net::kNoSocket);
        lobby->gamePortNumber = net::localPort(listener);
        lobby->setOwnAircraft("EZ-2");
        answer("ok\n3\n127.0.0.1\n5\n");
        ASSERT_TRUE(connectionStepDone());
        ASSERT_EQ(lobby->networkError, 0) << lobby->logText();
        net::SocketHandle accepted = net::kNoSocket;
        ASSERT_TRUE(framesUntil([&] {
            return net::acceptTcp(listener, accepted, nullptr) == net::AcceptResult::Accepted;
        }));
        hostPeer = std::make_unique<RawPeer>(accepted);
        ASSERT_TRUE(framesUntil([&] {
            hostPeer->read();
            return !hostPeer->received.empty();
        }));
    }
    void TearDown() override {
        hostPeer.reset();
        net::closeSocket(listener);
        LobbyTest::TearDown();
    }

    net::SocketHandle listener = net::kNoSocket;
    std::unique_ptr<RawPeer> hostPeer;
};

TEST_F(LobbyClientTest, TheClientSendsItsDataAndTakesOnlyAValidFirstNumber) {
    becomeClient();
    auto sent = hostPeer->all<InitPlayerDataMsg>(NETMSG_INIT_PLAYER_DATA);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->slotIndex, 2);
    EXPECT_STREQ(sent[0]->aircraftName, "EZ-2");
    EXPECT_STREQ(sent[0]->pilotName, "Pilot 3");

    hostPeer->send(playerData("Host", "EZ-3", 0, 1));
    hostPeer->send(playerData("Six", "EZ-3", 6, 1));
    hostPeer->send(playerData("Far", "EZ-3", 255, 1));
    hostPeer->send(playerData("Me", "EZ-2", 3, 1));
    hostPeer->send(playerData("Later", "EZ-2", 4, 1));
    hostPeer->send(playerData("Stranger", "XX-9", 1, 0));
    hostPeer->send(StartGameMsg(0, 5));
    ASSERT_TRUE(framesUntil([&] { return record.runs == 1; }));
    EXPECT_EQ(record.ownIndex, 3);
    EXPECT_FALSE(record.isHost);
    EXPECT_EQ(record.playerCount, 5);
    EXPECT_EQ(record.setup.cameraPilot, 3);
    EXPECT_EQ(lobby->slot(0).pilotName, "Host");
    EXPECT_EQ(record.setup.aircraftIndex[0], 1);
    // An aircraft the list does not hold flies as the ZI-1.
    EXPECT_EQ(record.setup.aircraftIndex[1], 2);
    EXPECT_EQ(record.setup.aircraftNames[1], "ZI-1");
    EXPECT_EQ(record.setup.aircraftIndex[3], 0);
    EXPECT_TRUE(contains(lobby->logText(), "\nI am number 4."));
}

TEST_F(LobbyClientTest, TheHostsHumanCountIsClampedToTheClientsOwnPlace) {
    for (auto [humans, expected] : {std::pair{0, 3}, std::pair{200, 6}}) {
        SCOPED_TRACE(humans);
        makeLobby();
        becomeClient();
        hostPeer->send(StartGameMsg(0, humans));
        ASSERT_TRUE(framesUntil([&] { return record.runs == 1; }));
        EXPECT_EQ(record.playerCount, expected);
        hostPeer.reset();
        net::closeSocket(listener);
    }
}

TEST_F(LobbyClientTest, ASilentHostLeavesALoneHostAfterFortySeconds) {
    becomeClient();
    const uint32_t start = static_cast<uint32_t>(lobby->waitStart);
    runUntil(start, 40000);
    EXPECT_EQ(record.runs, 0);
    frame(1);
    ASSERT_EQ(record.runs, 1);
    EXPECT_TRUE(contains(lobby->history, "\nFinished waiting. Starting game anyway.")) << lobby->history;
    EXPECT_TRUE(contains(lobby->logText(), "I am number 1."));
    EXPECT_TRUE(record.isHost);
    EXPECT_EQ(record.ownIndex, 0);
    EXPECT_EQ(record.playerCount, 1);
    EXPECT_EQ(record.clientCount, 0);
    EXPECT_EQ(record.setup.aircraftIndex[0], 0) << "the lone host flies its own aircraft";
    EXPECT_TRUE(framesUntil([&] { return hostPeer->read(); }));
}

}  // namespace
