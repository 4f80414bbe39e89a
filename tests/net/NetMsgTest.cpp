// Wire form of the network messages: byte vectors worked out by hand from the
// layout, round trips over the value ranges, and what the decoder refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/net/ControlHistory.h"
#include "game/net/NetMsg.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes wire(const NetMsg& msg) {
    uint8_t buffer[256];
    std::memset(buffer, 0xCC, sizeof buffer);
    msg.write(buffer);
    EXPECT_EQ(buffer[msg.length()], 0xCC) << "write went past the message";
    return Bytes(buffer, buffer + msg.length());
}

template <class T>
T roundTrip(const T& msg) {
    Bytes bytes = wire(msg);
    std::unique_ptr<NetMsg> decoded = NetMsg::create(bytes.data(), bytes.size());
    EXPECT_NE(decoded, nullptr);
    T* typed = dynamic_cast<T*>(decoded.get());
    EXPECT_NE(typed, nullptr);
    return typed ? *typed : T();
}

Bytes withZeros(Bytes head, size_t total) {
    head.resize(total, 0);
    return head;
}

}  // namespace

TEST(NetMsgWire, GoldenBytes) {
    CheckpointMsg checkpoint(3, 1, 2);
    StartGameMsg start(0, 3);
    TimeStampMsg timeStamp(1, 0x123456);
    SynchMsg synch(2, 5000);
    FireWeaponMsg fire(1, 7, 1);
    PickupMsg pickup(0, 0x010203, -2);
    RespawnMsg respawn(5);
    CrashedMsg crashed(2);
    crashed.owner = 1;
    crashed.value = 0x01020304;
    ScoresMsg scores(0);
    const int32_t scoreValues[6] = {1, -1, 256, 0, 0, 0x7FFFFFFF};
    std::memcpy(scores.scores, scoreValues, sizeof scoreValues);
    // aileron -1000 -> 24, elevator 1000 -> 2024, rudder 0 -> 1024, throttle
    // -1024 -> 0: 24 | 2024 << 11 | 1024 << 22 | 0 << 33 = 0x1003F4018.
    InputDataMsg input(1, 0x0A0B0C);
    input.aileron = -1000;
    input.elevator = 1000;
    input.rudder = 0;
    input.throttle = -1024;
    ChatMsg chat(1, "Hi");
    InitPlayerDataMsg init(2);
    init.slotIndex = 2;
    init.isYou = 1;
    init.attribute = 7;
    init.setPilotName("Ann");
    init.setAircraftName("ZI-1");
    AvatarLineMsg avatar(0, 3);
    for (int i = 0; i < AvatarLineMsg::kDataSize; ++i) avatar.data[i] = static_cast<uint8_t>(i);

    Bytes avatarBytes = {0x83, 0x0B, 0x03};
    for (int i = 0; i < 128; ++i) avatarBytes.push_back(static_cast<uint8_t>(i));
    Bytes initBytes = {0x37, 0x46, 0x02, 0x01, 0x07};
    Bytes pilot = withZeros({'A', 'n', 'n'}, 17), aircraft = withZeros({'Z', 'I', '-', '1'}, 33);
    initBytes.insert(initBytes.end(), pilot.begin(), pilot.end());
    initBytes.insert(initBytes.end(), aircraft.begin(), aircraft.end());

    struct Case {
        const NetMsg& msg;
        Bytes bytes;
    } cases[] = {
        {checkpoint, {0x04, 0x6E, 0x01, 0x02}},
        {DisconnectMsg(4), {0x02, 0x81}},
        {start, {0x03, 0x00, 0x03}},
        {timeStamp, {0x05, 0x2A, 0x56, 0x34, 0x12}},
        {synch, {0x05, 0x4C, 0x88, 0x13, 0x00}},
        {fire, {0x06, 0x25, 0x07, 0x00, 0x00, 0x01}},
        {pickup, {0x09, 0x09, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}},
        {respawn, {0x04, 0xA7, 0xFF, 0xFF}},
        {crashed, {0x07, 0x48, 0x01, 0x04, 0x03, 0x02, 0x01}},
        {scores, {0x1A, 0x0D, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0xFF, 0xFF, 0xFF, 0x7F}},
        {input, {0x0B, 0x22, 0x0C, 0x0B, 0x0A, 0x18, 0x40, 0x3F, 0x00, 0x01, 0x00}},
        {chat, withZeros({0x42, 0x24, 'H', 'i'}, 66)},
        {init, initBytes},
        {avatar, avatarBytes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wire(c.msg), c.bytes) << c.msg.describe();
        std::unique_ptr<NetMsg> back = NetMsg::create(c.bytes.data(), c.bytes.size());
        ASSERT_NE(back, nullptr) << c.msg.describe();
        EXPECT_EQ(back->describe(), c.msg.describe());
        EXPECT_EQ(wire(*back), c.bytes);
    }
}

// Velocities: field = whole | fraction << 9 with fixed = floor((v + 256) * 128):
//   1.5 -> 32960 -> 0x8101; -1/128 -> 32767 -> 0xFEFF; 0 -> 0x0100; -256 -> 0;
//   255.99 -> 65534 -> 0xFDFF; 300 -> clamped to 65535 -> 0xFFFF.
// Quaternion (0, 0, 0, 1): 0x80 0x80 0x80 and w = 256 -> 0x00.
// Position: x -0.25 -> 8191 + 96/128; y 10.5 -> 2058 + 64/128;
//   z 8191.99 -> 16383 + 126/128. Word at 22 = 0x1FFF | 96 << 14 | (2058 & 0x7FF) << 21
//   = 0x01581FFF; word at 26 = 2058 >> 11 | 64 << 3 | 0x3FFF << 10 | 126 << 24 = 0x7EFFFE01.
TEST(NetMsgWire, PositionGoldenBytes) {
    PosDataMsg pos(0, 1, 2);
    pos.velocity = {1.5f, -1.0f / 128, 0.0f};
    pos.angularVelocity = {-256.0f, 255.99f, 300.0f};
    pos.orientation = {0, 0, 0, 1};
    pos.position = {-0.25f, 10.5f, 8191.99f};
    Bytes expected = {0x1E, 0x03, 0x01, 0x00, 0x00, 0x02, 0x01, 0x81, 0xFF, 0xFE, 0x00, 0x01, 0x00, 0x00, 0xFF,
                      0xFD, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x00, 0xFF, 0x1F, 0x58, 0x01, 0x01, 0xFE, 0xFF, 0x7E};
    EXPECT_EQ(wire(pos), expected);

    PosDataMsg back = roundTrip(pos);
    EXPECT_EQ(back.plane, 2);
    EXPECT_EQ(back.stamp, 1);
    EXPECT_FLOAT_EQ(back.position.x, -0.25f);
    EXPECT_FLOAT_EQ(back.position.y, 10.5f);
    EXPECT_FLOAT_EQ(back.position.z, 8191.984375f);
    EXPECT_FLOAT_EQ(back.velocity.x, 1.5f);
    EXPECT_FLOAT_EQ(back.velocity.y, -1.0f / 128);
    EXPECT_FLOAT_EQ(back.angularVelocity.x, -256.0f);
    EXPECT_FLOAT_EQ(back.angularVelocity.y, 255.984375f);
    EXPECT_FLOAT_EQ(back.angularVelocity.z, 255.9921875f);
    // Exactly 1 travels as 0 and comes back as -1: the same rotation here.
    EXPECT_FLOAT_EQ(back.orientation.w, -1.0f);
    EXPECT_FLOAT_EQ(back.orientation.x, 0.0f);
}

TEST(NetMsgWire, FixedPointRoundTripsOverTheRanges) {
    struct Range {
        float low, high;
    };
    const Range speed{-256, 256}, horizontal{-8192, 8192}, height{-2048, 14336};
    auto grid = [](Range r, int steps) {
        std::vector<float> values;
        for (int i = 0; i <= steps; ++i) {
            double v = r.low + (r.high - r.low) * i / steps;
            values.push_back(static_cast<float>(std::floor(v * 128) / 128));
        }
        values.back() = r.high - 1.0f / 128;  // the largest value that fits
        return values;
    };
    for (float v : grid(speed, 997)) {
        PosDataMsg pos;
        pos.velocity = {v, -v, v};
        pos.angularVelocity = {-v, v, 0};
        PosDataMsg back = roundTrip(pos);
        ASSERT_FLOAT_EQ(back.velocity.x, v);
        ASSERT_FLOAT_EQ(back.angularVelocity.y, v);
        ASSERT_FLOAT_EQ(back.angularVelocity.z, 0);
        if (v > -256) {
            ASSERT_FLOAT_EQ(back.velocity.y, -v);
        }
    }
    for (float x : grid(horizontal, 1009)) {
        PosDataMsg pos;
        pos.position = {x, 0, -x};
        PosDataMsg back = roundTrip(pos);
        ASSERT_FLOAT_EQ(back.position.x, x);
        if (x > -8192) {
            ASSERT_FLOAT_EQ(back.position.z, -x);
        }
    }
    for (float y : grid(height, 1013)) {
        PosDataMsg pos;
        pos.position = {0, y, 0};
        ASSERT_FLOAT_EQ(roundTrip(pos).position.y, y);
    }
    // Off the grid a value goes down to the step below it; values outside the
    // range arrive as its ends and never spill into the neighbouring field.
    PosDataMsg pos;
    pos.position = {-1e-7f, 20000.0f, -9000.0f};
    pos.velocity = {1e9f, NAN, -0.001f};
    PosDataMsg back = roundTrip(pos);
    EXPECT_FLOAT_EQ(back.position.x, -1.0f / 128);
    EXPECT_FLOAT_EQ(back.position.y, 14336 - 1.0f / 128);
    EXPECT_FLOAT_EQ(back.position.z, -8192.0f);
    EXPECT_FLOAT_EQ(back.velocity.x, 256 - 1.0f / 128);
    EXPECT_FLOAT_EQ(back.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(back.velocity.z, -1.0f / 128);
}

TEST(NetMsgWire, QuaternionComponents) {
    const float cases[][2] = {{-1, -1}, {-0.5f, -0.5f}, {0, 0}, {0.7071f, 0.703125f}, {0.9999f, 0.9921875f},
                              {1, -1}, {1.5f, -1}, {-3, -1}};
    for (const auto& c : cases) {
        PosDataMsg pos;
        pos.orientation = {c[0], c[0], c[0], c[0]};
        PosDataMsg back = roundTrip(pos);
        EXPECT_FLOAT_EQ(back.orientation.x, c[1]) << c[0];
        EXPECT_FLOAT_EQ(back.orientation.w, c[1]) << c[0];
    }
}

TEST(NetMsgWire, ControlValuesRoundTripAndClamp) {
    for (int v = -1024; v <= 1023; v += 7) {
        InputDataMsg input(0, 0);
        input.aileron = v;
        input.elevator = -1 - v;
        input.rudder = v;
        input.throttle = -1 - v;
        InputDataMsg back = roundTrip(input);
        ASSERT_EQ(back.aileron, v);
        ASSERT_EQ(back.elevator, -1 - v);
        ASSERT_EQ(back.rudder, v);
        ASSERT_EQ(back.throttle, -1 - v);
    }
    InputDataMsg input(0, 0);
    input.aileron = -1000;
    input.elevator = 1000;
    input.rudder = 0;
    input.throttle = -1024;
    InputDataMsg exact = roundTrip(input);
    EXPECT_EQ(exact.aileron, -1000);
    EXPECT_EQ(exact.elevator, 1000);
    EXPECT_EQ(exact.rudder, 0);
    EXPECT_EQ(exact.throttle, -1024);
    // 1024 does not fit; it arrives as 1023 and leaves its neighbours alone.
    input.aileron = 1024;
    input.elevator = -5000;
    input.rudder = 1024;
    input.throttle = 1 << 20;
    InputDataMsg clamped = roundTrip(input);
    EXPECT_EQ(clamped.aileron, 1023);
    EXPECT_EQ(clamped.elevator, -1024);
    EXPECT_EQ(clamped.rudder, 1023);
    EXPECT_EQ(clamped.throttle, 1023);
    EXPECT_EQ(wire(input)[10] & 0xF0, 0);
}

TEST(NetMsgWire, StampsKeepTwentyFourBits) {
    const int32_t cases[][2] = {{0, 0}, {1, 1}, {16777215, 16777215}, {16777216, 0}, {16777217, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundTrip(InputDataMsg(0, c[0])).stamp, c[1]);
        EXPECT_EQ(roundTrip(SynchMsg(7, c[0])).stamp, c[1]);
    }
    EXPECT_EQ(roundTrip(SynchMsg(7, 3)).player, 7);
    EXPECT_EQ(DisconnectMsg(9).player, 1);  // only three bits travel
}

TEST(NetMsgWire, CreateRefusesWhatIsNoMessage) {
    Bytes bytes(30, 0);
    bytes[0] = 30;
    bytes[1] = NETMSG_INPUT_DATA;  // an Input message is 11 bytes
    EXPECT_EQ(NetMsg::create(bytes.data(), bytes.size()), nullptr);
    bytes[1] = NETMSG_POS_DATA | (2 << 5);
    ASSERT_NE(NetMsg::create(bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(NetMsg::create(bytes.data(), bytes.size())->player, 2);
    EXPECT_EQ(NetMsg::create(bytes.data(), 29), nullptr);  // length disagrees with byte 0
    bytes[0] = 29;
    EXPECT_EQ(NetMsg::create(bytes.data(), 29), nullptr);  // kind disagrees with the length
    for (int kind = 15; kind < 32; ++kind) {
        Bytes unknown = {5, static_cast<uint8_t>(kind), 0, 0, 0};
        EXPECT_EQ(NetMsg::create(unknown.data(), unknown.size()), nullptr) << kind;
    }
    Bytes one = {1};
    EXPECT_EQ(NetMsg::create(one.data(), 1), nullptr);
    EXPECT_EQ(NetMsg::create(nullptr, 0), nullptr);
    EXPECT_EQ(netMsgWireLength(15), 0);
    for (int length = 0; length < 256; ++length) {
        bool known = false;
        for (int kind = 0; kind < kNetMsgKindCount; ++kind) known = known || netMsgWireLength(kind) == length;
        EXPECT_EQ(isNetMsgWireLength(length), known) << length;
    }
}

TEST(NetMsgWire, ReceivedTextsEndInsideTheirFields) {
    Bytes chat(66, 'A');
    chat[0] = 66;
    chat[1] = NETMSG_CHAT;
    std::unique_ptr<NetMsg> msg = NetMsg::create(chat.data(), chat.size());
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(std::strlen(static_cast<ChatMsg*>(msg.get())->text), 63u);

    Bytes init(55, 'B');
    init[0] = 55;
    init[1] = NETMSG_INIT_PLAYER_DATA;
    msg = NetMsg::create(init.data(), init.size());
    ASSERT_NE(msg, nullptr);
    auto* player = static_cast<InitPlayerDataMsg*>(msg.get());
    EXPECT_EQ(std::string(player->pilotName), std::string(16, 'B'));
    EXPECT_EQ(std::string(player->aircraftName), std::string(32, 'B'));

    // Long names given to the sender are cut to the fields as well.
    ChatMsg longChat(0, std::string(200, 'c').c_str());
    EXPECT_EQ(std::strlen(longChat.text), 63u);
    InitPlayerDataMsg named(0);
    named.setPilotName(std::string(40, 'p').c_str());
    named.setAircraftName(nullptr);
    EXPECT_EQ(std::strlen(named.pilotName), 16u);
    EXPECT_STREQ(named.aircraftName, "");

    // A field filled to the brim still travels terminated.
    ChatMsg full(0);
    std::memset(full.text, 'x', sizeof full.text);
    std::vector<uint8_t> bytes = wire(full);
    EXPECT_EQ(bytes[65], 0);
    EXPECT_EQ(full.describe(), "NetMsg (P0): Chat '" + std::string(63, 'x') + "'");
}

TEST(NetMsgWire, DescribeTexts) {
    InputDataMsg input(1, 42);
    input.aileron = -5;
    input.elevator = 12;
    input.rudder = 0;
    input.throttle = 1000;
    PosDataMsg pos(0, 9, 3);
    pos.position = {1, 2, 3};
    pos.orientation = {0.5f, 0, 0, 1};
    AvatarLineMsg avatar(2, 4);
    CrashedMsg crashed(3);
    InitPlayerDataMsg init(0);
    init.slotIndex = 2;
    init.setPilotName("Pilot 3");
    init.setAircraftName("ZI-1");
    struct Case {
        std::string text, expected;
    } cases[] = {
        {StartGameMsg(0, 4).describe(), "NetMsg (P0): Start Game, 4 Humans"},
        {DisconnectMsg(2).describe(), "NetMsg (P2): Disconnect"},
        {input.describe(), "NetMsg (P1, T42): Input Data:\nA:-0005  E:0012 R:0000  T1000"},
        {pos.describe(),
         "NetMsg (P0, T9): Pos Data (Plane 3):\nPx:1.00  Py:2.00  Pz:3.00\nQw:1.00  Qx:0.50  Qy:0.00  Qz:0.00\n"
         "Vx:0.00  Vy:0.00  Vz:0.00\nAx:0.00  Ay:0.00  Az:0.00\n"},
        {ChatMsg(5, "hello").describe(), "NetMsg (P5): Chat 'hello'"},
        {FireWeaponMsg(1, 8, 1).describe(), "NetMsg (P1, T8): Fire Weapon 1"},
        {init.describe(), "NetMsg (P0): InitPlayerData: UName Pilot 3, AName ZI-1, I: 2"},
        {RespawnMsg(1).describe(), "NetMsg (P1): Respawn (Type 255, Own: 255)"},
        {crashed.describe(), "NetMsg (P3): Crashed (Owner 255)"},
        {PickupMsg(0, 3, 17).describe(), "NetMsg (P0, T3): Pickup No: 17"},
        {TimeStampMsg(4, 100).describe(), "NetMsg (P4, T100): TimeStamp"},
        {avatar.describe(), "NetMsg (P2): Avatar Line 5"},
        {SynchMsg(1, 2500).describe(), "NetMsg (P1, T2500): Synch"},
        {ScoresMsg(0).describe(), "NetMsg (P0): Scores."},
        {CheckpointMsg(2, 6, 1).describe(), "NetMsg (P2): Checkpoint, Lap: 1  Chk: 6"},
        {NetMsg(NETMSG_SCORES, 1).describe(), "NetMsg (P1): Base class: Type: 13"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(ControlHistory, KeepsTheNewest512) {
    ControlHistory history;
    EXPECT_EQ(history.oldestTime, 1000000);
    EXPECT_EQ(history.newestTime, -1);
    history.add(10, 1, 2, 3, 4);
    EXPECT_EQ(history.count, 1);
    EXPECT_EQ(history.oldestTime, 10);
    EXPECT_EQ(history.newestTime, 10);
    for (int t = 11; t < 10 + 513; ++t) history.add(t, t, 0, 0, -t);
    EXPECT_EQ(history.count, 512);
    EXPECT_EQ(history.oldestTime, 11);
    EXPECT_EQ(history.newestTime, 522);
    EXPECT_EQ(history.sample(0).time, 11);
    EXPECT_EQ(history.sample(511).time, 522);
    EXPECT_EQ(history.sample(511).values[3], -522);
}
