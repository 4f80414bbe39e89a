#pragma once
// The messages of network play and their wire form. Every message starts with
// a two-byte header: its total length, then kind (bits 0-4) and the sender's
// player number (bits 5-7). Each kind has one fixed length; timed kinds carry
// the sender's physics step in 24 bits. Multi-byte values are little-endian
// and bit fields are numbered from the lowest bit of the first byte.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/MathTypes.h"

enum NetMsgKind : uint8_t {
    NETMSG_START_GAME = 0,
    NETMSG_DISCONNECT = 1,
    NETMSG_INPUT_DATA = 2,
    NETMSG_POS_DATA = 3,
    NETMSG_CHAT = 4,
    NETMSG_FIRE_WEAPON = 5,
    NETMSG_INIT_PLAYER_DATA = 6,
    NETMSG_RESPAWN = 7,
    NETMSG_CRASHED = 8,
    NETMSG_PICKUP = 9,
    NETMSG_TIME_STAMP = 10,
    NETMSG_AVATAR_LINE = 11,
    NETMSG_SYNCH = 12,
    NETMSG_SCORES = 13,
    NETMSG_CHECKPOINT = 14,
};
inline constexpr int kNetMsgKindCount = 15;

// The longest message; NetMsg::write needs a buffer of at least this size.
inline constexpr int kMaxNetMsgLength = 131;

// The wire length of a kind; 0 for a kind that does not exist.
int netMsgWireLength(int kind);
// True when some kind has this wire length (a stream may carry it).
bool isNetMsgWireLength(int length);

class NetMsg {
public:
    explicit NetMsg(NetMsgKind kind, int player = 0);
    virtual ~NetMsg() = default;

    // The message of the kind in byte 1, or none: an unknown kind, or a
    // length (given or in byte 0) other than the kind's.
    static std::unique_ptr<NetMsg> create(const uint8_t* bytes, size_t length);

    int length() const { return netMsgWireLength(kind); }
    // Writes exactly length() bytes.
    void write(uint8_t* buffer) const;
    // Header and body into the fields; false (fields unchanged) when the bytes
    // are not a message of this kind.
    bool read(const uint8_t* bytes, size_t length);
    // One-line debug text (some kinds span lines).
    virtual std::string describe() const;

    NetMsgKind kind;
    uint8_t player;  // 0-7; only the low three bits travel

protected:
    virtual void writeBody(uint8_t* buffer) const;
    virtual void readBody(const uint8_t* bytes);
};

class StartGameMsg : public NetMsg {
public:
    explicit StartGameMsg(int player = 0, int humans = 0);
    std::string describe() const override;
    uint8_t humans;

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class DisconnectMsg : public NetMsg {
public:
    explicit DisconnectMsg(int player = 0);
    std::string describe() const override;
};

// Base of the timed kinds and a kind of its own.
class TimeStampMsg : public NetMsg {
public:
    explicit TimeStampMsg(int player = 0, int32_t stamp = 0);
    std::string describe() const override;
    int32_t stamp;  // 0 .. 16777215 after a trip over the wire

protected:
    TimeStampMsg(NetMsgKind kind, int player, int32_t stamp);
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

// Control values -1024 .. 1023; values outside are sent as the nearest end.
class InputDataMsg : public TimeStampMsg {
public:
    explicit InputDataMsg(int player = 0, int32_t stamp = 0);
    std::string describe() const override;
    int32_t aileron = 0, elevator = 0, rudder = 0, throttle = 0;

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

// Fixed point in steps of 1/128. Ranges: velocities -256 .. below 256;
// position x and z -8192 .. below 8192, y -2048 .. below 14336; values
// outside are sent as the nearest end, a value that is not a number as 0.
// Quaternion components travel as (q + 1) * 128 in one byte, so exactly 1
// arrives as -1.
class PosDataMsg : public TimeStampMsg {
public:
    explicit PosDataMsg(int player = 0, int32_t stamp = 0, int plane = 0);
    std::string describe() const override;
    uint8_t plane;
    Vec3 position;
    Quat orientation{0, 0, 0, 1};
    Vec3 velocity;
    Vec3 angularVelocity;

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class ChatMsg : public NetMsg {
public:
    static constexpr int kTextSize = 64;  // 63 characters and a terminator
    explicit ChatMsg(int player = 0, const char* text = "");
    void setText(const char* text);
    std::string describe() const override;
    char text[kTextSize] = {};

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class FireWeaponMsg : public TimeStampMsg {
public:
    explicit FireWeaponMsg(int player = 0, int32_t stamp = 0, int weapon = 0);
    std::string describe() const override;
    uint8_t weapon;

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class InitPlayerDataMsg : public NetMsg {
public:
    static constexpr int kPilotNameLength = 16;
    static constexpr int kAircraftNameLength = 32;
    explicit InitPlayerDataMsg(int player = 0);
    void setPilotName(const char* name);
    void setAircraftName(const char* name);
    std::string describe() const override;
    uint8_t slotIndex = 0;
    uint8_t isYou = 0;      // 1 on the copy that tells a client its own slot
    uint8_t attribute = 0;  // carried with the slot, interpreted by nobody
    char pilotName[kPilotNameLength + 1] = {};
    char aircraftName[kAircraftNameLength + 1] = {};

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class RespawnMsg : public NetMsg {
public:
    explicit RespawnMsg(int player = 0);
    std::string describe() const override;
    uint8_t type = 255;
    uint8_t owner = 255;

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class CrashedMsg : public NetMsg {
public:
    explicit CrashedMsg(int player = 0);
    std::string describe() const override;
    uint8_t owner = 255;
    int32_t value = -1;

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class PickupMsg : public TimeStampMsg {
public:
    explicit PickupMsg(int player = 0, int32_t stamp = 0, int32_t pickup = 0);
    std::string describe() const override;
    int32_t pickupNumber;

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class AvatarLineMsg : public NetMsg {
public:
    static constexpr int kDataSize = 128;
    explicit AvatarLineMsg(int player = 0, int line = 0);
    std::string describe() const override;
    uint8_t lineIndex;
    uint8_t data[kDataSize] = {};

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

// Carries the countdown's elapsed milliseconds as its stamp.
class SynchMsg : public TimeStampMsg {
public:
    explicit SynchMsg(int player = 0, int32_t stamp = 0);
    std::string describe() const override;
};

class ScoresMsg : public NetMsg {
public:
    explicit ScoresMsg(int player = 0);
    std::string describe() const override;
    int32_t scores[6] = {};

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};

class CheckpointMsg : public NetMsg {
public:
    explicit CheckpointMsg(int player = 0, int checkpoint = 0, int lap = 0);
    std::string describe() const override;
    uint8_t checkpoint;
    uint8_t lap;

protected:
    void writeBody(uint8_t* buffer) const override;
    void readBody(const uint8_t* bytes) override;
};
