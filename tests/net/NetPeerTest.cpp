// The peer over loopback sockets on free ports: accepting, framing, the slot
// a message came from, output buffers and their limits, closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/GameSettings.h"
#include "game/net/NetPeer.h"
#include "platform/net/Socket.h"
#include "tests/support/NetWire.h"

namespace {

class TestPeer : public NetPeer {
public:
    struct Received {
        int kind;  // -1: bytes that were no message
        int slot;
        int32_t number;  // stamp of timed kinds, counter of avatar lines
    };

    void handleMessage(const NetMsg* msg, int fromSlot) override {
        Received r{msg ? msg->kind : -1, fromSlot, 0};
        if (auto* timed = dynamic_cast<const TimeStampMsg*>(msg)) r.number = timed->stamp;
        if (auto* line = dynamic_cast<const AvatarLineMsg*>(msg)) std::memcpy(&r.number, line->data, 4);
        received.push_back(r);
    }
    void onPeerJoined(const std::string& address) override { joined.push_back(address); }
    void onReadError() override { ++readErrors; }

    std::vector<Received> received;
    std::vector<std::string> joined;
    int readErrors = 0;
};

// A client that writes raw bytes, for cutting the stream where a test wants.
class RawClient {
public:
    explicit RawClient(uint16_t port) {
        socket_ = net::connectTcp(net::Address{net::kLoopbackIp, port});
        EXPECT_EQ(net::pollConnect(socket_, 5000), net::ConnectState::Connected) << net::lastErrorText();
    }
    ~RawClient() { net::closeSocket(socket_); }

    void sendAll(const std::vector<uint8_t>& bytes, size_t from = 0, size_t count = SIZE_MAX) {
        size_t end = count == SIZE_MAX ? bytes.size() : from + count;
        while (from < end) {
            net::IoResult r = net::sendSome(socket_, bytes.data() + from, end - from);
            if (r.status == net::IoStatus::Ok)
                from += r.bytes;
            else if (r.status == net::IoStatus::WouldBlock)
                net::waitReady(socket_, true, 1000);
            else
                FAIL() << net::lastErrorText();
        }
    }
    // True once the other side has closed the connection.
    bool closedByPeer() {
        uint8_t chunk[512];
        for (;;) {
            net::IoResult r = net::receiveSome(socket_, chunk, sizeof chunk);
            if (r.status == net::IoStatus::Ok) continue;
            return r.status != net::IoStatus::WouldBlock;
        }
    }
    void close() { net::closeSocket(socket_); }

private:
    net::SocketHandle socket_ = net::kNoSocket;
};

class NetPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.openHost(0, net::kLoopbackIp)) << host.lastError();
        port = host.listenPort();
        ASSERT_NE(port, 0);
    }

    std::unique_ptr<TestPeer> connectClient() {
        auto client = std::make_unique<TestPeer>();
        EXPECT_TRUE(client->openClient(net::Address{net::kLoopbackIp, port})) << client->lastError();
        int before = host.clientCount;
        EXPECT_TRUE(pumpUntil([&] { return host.clientCount == before + 1; }, [&] { host.accept(); }));
        return client;
    }

    void acceptRaw() {
        int before = host.clientCount;
        ASSERT_TRUE(pumpUntil([&] { return host.clientCount == before + 1; }, [&] { host.accept(); }));
    }

    TestPeer host;
    uint16_t port = 0;
};

}  // namespace

TEST_F(NetPeerTest, MessagesTravelBothWaysAndNameTheirSlot) {
    auto a = connectClient();
    auto b = connectClient();
    ASSERT_EQ(host.joined.size(), 2u);
    EXPECT_EQ(host.joined[0].rfind("127.0.0.1:", 0), 0u) << host.joined[0];

    InitPlayerDataMsg init(0);
    init.setPilotName("Pilot 2");
    EXPECT_TRUE(a->sendWithTimeout(0, init, 5000)) << a->lastError();  // waits for the connection
    EXPECT_TRUE(b->send(3, SynchMsg(2, 1234)));                        // the peer number means the host
    ASSERT_TRUE(pumpUntil([&] { return host.received.size() == 2; }, [&] { host.poll(); b->flushOutput(); }));
    // Slot order, not arrival order: slot 0 is read first.
    EXPECT_EQ(host.received[0].kind, NETMSG_INIT_PLAYER_DATA);
    EXPECT_EQ(host.received[0].slot, 0);
    EXPECT_EQ(host.received[1].kind, NETMSG_SYNCH);
    EXPECT_EQ(host.received[1].slot, 1);
    EXPECT_EQ(host.received[1].number, 1234);

    EXPECT_TRUE(host.sendToAll(StartGameMsg(0, 3)));
    EXPECT_TRUE(host.sendToOthers(0, ChatMsg(0, "only b")));
    EXPECT_TRUE(host.send(4, ChatMsg(0, "nobody")));  // an empty slot is nothing to do
    ASSERT_TRUE(pumpUntil([&] { return a->received.size() == 1 && b->received.size() == 2; },
                          [&] { a->poll(); b->poll(); }));
    EXPECT_EQ(a->received[0].kind, NETMSG_START_GAME);
    EXPECT_EQ(a->received[0].slot, NetPeer::kFromHost);
    EXPECT_EQ(b->received[1].kind, NETMSG_CHAT);
    for (int i = 0; i < 50; ++i) a->poll();
    EXPECT_EQ(a->received.size(), 1u);

    // Each connection counts the bytes that left and arrived on it.
    const uint64_t init_ = static_cast<uint64_t>(init.length());
    const uint64_t start = static_cast<uint64_t>(StartGameMsg().length());
    const uint64_t chat = static_cast<uint64_t>(ChatMsg().length());
    EXPECT_EQ(a->bytesSent(NetPeer::kFromHost), init_);
    EXPECT_EQ(host.bytesReceived(0), init_);
    EXPECT_EQ(host.bytesSent(0), start);
    EXPECT_EQ(host.bytesSent(1), start + chat);
    EXPECT_EQ(b->bytesReceived(NetPeer::kFromHost), start + chat);
    EXPECT_EQ(host.bytesSent(4), 0u);
}

TEST_F(NetPeerTest, MessageInTwoReadsAndTwoMessagesInOne) {
    RawClient raw(port);
    acceptRaw();
    PosDataMsg pos(1, 500, 1);
    pos.position = {3.5f, 40.25f, -12.0f};
    std::vector<uint8_t> bytes = wire(pos);
    raw.sendAll(bytes, 0, 7);
    for (int i = 0; i < 100; ++i) host.poll();
    EXPECT_TRUE(host.received.empty());

    std::vector<uint8_t> rest(bytes.begin() + 7, bytes.end());
    for (const NetMsg* m : std::initializer_list<const NetMsg*>{new DisconnectMsg(1), new CheckpointMsg(1, 4, 0)}) {
        std::vector<uint8_t> more = wire(*m);
        rest.insert(rest.end(), more.begin(), more.end());
        delete m;
    }
    raw.sendAll(rest);
    ASSERT_TRUE(pumpUntil([&] { return host.received.size() == 3; }, [&] { host.poll(); }));
    EXPECT_EQ(host.received[0].kind, NETMSG_POS_DATA);
    EXPECT_EQ(host.received[0].number, 500);
    EXPECT_EQ(host.received[1].kind, NETMSG_DISCONNECT);
    EXPECT_EQ(host.received[2].kind, NETMSG_CHECKPOINT);
    EXPECT_EQ(host.readErrors, 0);
}

TEST_F(NetPeerTest, SixthClientIsNotTakenWhileFiveAreIn) {
    std::vector<std::unique_ptr<TestPeer>> clients;
    for (int i = 0; i < 5; ++i) clients.push_back(connectClient());
    ASSERT_EQ(host.clientCount, 5);
    RawClient sixth(port);  // the system queues the connection; the game never takes it
    sixth.sendAll(wire(DisconnectMsg(6)));
    for (int i = 0; i < 200; ++i) {
        host.accept();
        host.poll();
    }
    EXPECT_EQ(host.clientCount, 5);
    EXPECT_EQ(host.joined.size(), 5u);
    EXPECT_TRUE(host.received.empty());
}

TEST_F(NetPeerTest, PeerClosingMidMessageLosesOnlyThatMessage) {
    RawClient raw(port);
    acceptRaw();
    std::vector<uint8_t> bytes = wire(CheckpointMsg(1, 2, 1));
    std::vector<uint8_t> pos = wire(PosDataMsg(1, 9, 1));
    bytes.insert(bytes.end(), pos.begin(), pos.begin() + 10);
    raw.sendAll(bytes);
    raw.close();
    ASSERT_TRUE(pumpUntil([&] { return host.readErrors == 1; }, [&] { host.poll(); }));
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0].kind, NETMSG_CHECKPOINT);
    EXPECT_FALSE(host.hasClient(0));
    for (int i = 0; i < 20; ++i) host.poll();
    EXPECT_EQ(host.readErrors, 1);
    EXPECT_TRUE(host.send(0, DisconnectMsg(0)));  // the closed slot is nothing to do
}

TEST_F(NetPeerTest, FramingErrorClosesTheConnection) {
    RawClient raw(port);
    acceptRaw();
    std::vector<uint8_t> bytes = wire(DisconnectMsg(1));
    bytes.insert(bytes.end(), {8, 1, 0, 0, 0, 0, 0, 0, 2, 1});
    raw.sendAll(bytes);
    ASSERT_TRUE(pumpUntil([&] { return host.readErrors == 1; }, [&] { host.poll(); }));
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0].kind, NETMSG_DISCONNECT);
    EXPECT_FALSE(host.hasClient(0));
    EXPECT_FALSE(host.lastError().empty());
    EXPECT_TRUE(pumpUntil([&] { return raw.closedByPeer(); }, [] {}));
}

TEST_F(NetPeerTest, ReadsPerFrameAreBounded) {
    RawClient raw(port);
    acceptRaw();
    std::vector<uint8_t> flood;
    for (int i = 0; i < 8000; ++i) {
        std::vector<uint8_t> one = wire(SynchMsg(1, i));
        flood.insert(flood.end(), one.begin(), one.end());
    }
    raw.sendAll(flood);
    ASSERT_TRUE(pumpUntil([&] { return !host.received.empty(); }, [&] { host.poll(); }));
    // One frame reads at most kReadLimitBytes: 3276 five-byte messages, of
    // which the ring keeps the newest 512.
    EXPECT_LE(host.received.size(), 512u);
    EXPECT_LT(host.received.back().number, static_cast<int>(NetPeer::kReadLimitBytes / 5));
    ASSERT_TRUE(pumpUntil([&] { return host.received.back().number == 7999; }, [&] { host.poll(); }));
    for (size_t i = 1; i < host.received.size(); ++i)
        ASSERT_GT(host.received[i].number, host.received[i - 1].number);
    EXPECT_EQ(host.readErrors, 0);
}

TEST_F(NetPeerTest, SendToAllTriesEverySlotWhenOneOverflows) {
    RawClient stuck(port);  // never reads
    acceptRaw();
    auto reader = connectClient();
    bool refused = false;
    int32_t sent = 0;
    AvatarLineMsg line(0, 0);
    for (; sent < 400000 && !refused; ++sent) {
        std::memcpy(line.data, &sent, 4);
        refused = !host.sendToAll(line);
        reader->poll();
    }
    ASSERT_TRUE(refused);
    EXPECT_FALSE(host.hasClient(0));
    EXPECT_TRUE(host.hasClient(1));
    ASSERT_TRUE(pumpUntil([&] { return static_cast<int32_t>(reader->received.size()) == sent; },
                          [&] { host.flushOutput(); reader->poll(); }));
    for (int32_t i = 0; i < sent; ++i) {
        ASSERT_EQ(reader->received[i].kind, NETMSG_AVATAR_LINE);
        ASSERT_EQ(reader->received[i].number, i);
    }
}

namespace {
uint32_t fakeNow = 1000;
uint32_t fakeClock() { return fakeNow; }
}  // namespace

TEST_F(NetPeerTest, OutputThatDoesNotLeaveInTimeClosesTheConnection) {
    host.setClock(fakeClock);
    RawClient stuck(port);
    acceptRaw();
    AvatarLineMsg line(0, 0);
    for (int i = 0; i < 400000 && host.pendingOutput(0) == 0; ++i) ASSERT_TRUE(host.send(0, line));
    ASSERT_GT(host.pendingOutput(0), 0u);
    EXPECT_LT(host.pendingOutput(0), NetPeer::kOutputLimitBytes);
    fakeNow += NetPeer::kStallLimitMs;
    EXPECT_TRUE(host.flushOutput());
    EXPECT_TRUE(host.hasClient(0));
    fakeNow += 1;
    EXPECT_FALSE(host.flushOutput());
    EXPECT_FALSE(host.hasClient(0));
}

TEST_F(NetPeerTest, CloseAllSendsWhatIsBufferedAndClosesClients) {
    auto client = connectClient();
    ASSERT_TRUE(host.sendToAll(ChatMsg(0, "bye")));
    ASSERT_TRUE(host.sendToAll(DisconnectMsg(0)));
    host.closeAll();
    EXPECT_FALSE(host.isOpen);
    EXPECT_FALSE(host.hasClient(0));
    ASSERT_TRUE(pumpUntil([&] { return client->readErrors == 1; }, [&] { client->poll(); }));
    ASSERT_EQ(client->received.size(), 2u);
    EXPECT_EQ(client->received[1].kind, NETMSG_DISCONNECT);
    EXPECT_FALSE(client->hasHost());
    client->closeAll();
    EXPECT_FALSE(client->isOpen);
}

TEST_F(NetPeerTest, RefusedConnectionFailsTheFirstSend) {
    host.closeAll();  // nothing listens on the port any more
    TestPeer client;
    ASSERT_TRUE(client.openClient(net::Address{net::kLoopbackIp, port}));
    EXPECT_FALSE(client.sendWithTimeout(0, DisconnectMsg(1), 5000));
    EXPECT_FALSE(client.lastError().empty());
    EXPECT_FALSE(client.hasHost());
}

TEST_F(NetPeerTest, ConnectionCanBeHandedOver) {
    auto client = connectClient();
    TestPeer race;
    race.takeConnectionFrom(host);
    EXPECT_FALSE(host.isOpen);
    EXPECT_FALSE(host.hasClient(0));
    EXPECT_TRUE(race.isOpen);
    EXPECT_TRUE(race.isHost);
    EXPECT_EQ(race.clientCount, 1);
    ASSERT_TRUE(client->send(0, CheckpointMsg(1, 0, 1)));
    ASSERT_TRUE(race.send(0, SynchMsg(0, 77)));
    ASSERT_TRUE(pumpUntil([&] { return race.received.size() == 1 && client->received.size() == 1; },
                          [&] { race.poll(); client->poll(); }));
    EXPECT_EQ(race.received[0].slot, 0);
    EXPECT_EQ(client->received[0].number, 77);
    EXPECT_TRUE(host.received.empty());
}

TEST(NetPeer, GamePortComesFromTheSettings) {
    GameSettings saved = theGameSettings;
    EXPECT_EQ(gamePort(), 4001);
    theGameSettings.gamePort = 4123;
    EXPECT_EQ(gamePort(), 4123);
    theGameSettings.gamePort = 70000;
    EXPECT_EQ(gamePort(), kDefaultGamePort);
    theGameSettings = saved;
}

TEST(NetAddress, ResolvesAndFormats) {
    net::Address address;
    ASSERT_TRUE(net::resolveHost("127.0.0.1", 4001, address));
    EXPECT_EQ(address.ip, net::kLoopbackIp);
    EXPECT_EQ(net::addressText(address), "127.0.0.1:4001");
    ASSERT_TRUE(net::resolveHost("localhost", 80, address));
    EXPECT_EQ(address.ip >> 24, 127u);
    EXPECT_FALSE(net::resolveHost("", 80, address));
    EXPECT_FALSE(net::lastErrorText().empty());
    EXPECT_EQ(net::ipText(0x0A000001u), "10.0.0.1");
    std::string own = net::localAddress();
    EXPECT_EQ(std::count(own.begin(), own.end(), '.'), 3) << own;
}
