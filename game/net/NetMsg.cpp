#include "game/net/NetMsg.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/system/Bits.h"

namespace {

constexpr int kWireLengths[kNetMsgKindCount] = {3, 2, 11, 30, 66, 6, 55, 4, 7, 9, 5, 131, 5, 26, 4};

// ORs the low `count` bits of `value` into the stream at `bit`; the stream
// bits must be clear.
void putBits(uint8_t* stream, int bit, int count, uint32_t value) {
    while (count > 0) {
        int offset = bit & 7;
        int take = 8 - offset < count ? 8 - offset : count;
        insertBits(stream[bit >> 3], offset, take, static_cast<uint8_t>(value & 0xFFu), 0);
        value >>= take;
        bit += take;
        count -= take;
    }
}

uint32_t getBits(const uint8_t* stream, int bit, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        if (stream[(bit + i) >> 3] & (1u << ((bit + i) & 7))) value |= 1u << i;
    return value;
}

void putInt32(uint8_t* at, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t getInt32(const uint8_t* at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// A value v travels as fixed = floor((v + offset) * 128): the whole part in
// `wholeBits` bits at `bit`, the 1/128 steps in the 7 bits after it. Taking
// the floor of the sum keeps a value just below a whole number in its own unit.
void putFixed(uint8_t* stream, int bit, int wholeBits, int offset, float v) {
    const int64_t maxFixed = (int64_t{1} << (wholeBits + 7)) - 1;
    double scaled = std::isnan(v) ? offset * 128.0 : std::floor((static_cast<double>(v) + offset) * 128.0);
    int64_t fixed = scaled <= 0 ? 0 : scaled >= static_cast<double>(maxFixed) ? maxFixed : static_cast<int64_t>(scaled);
    putBits(stream, bit, wholeBits, static_cast<uint32_t>(fixed >> 7));
    putBits(stream, bit + wholeBits, 7, static_cast<uint32_t>(fixed & 127));
}

float getFixed(const uint8_t* stream, int bit, int wholeBits, int offset) {
    int whole = static_cast<int>(getBits(stream, bit, wholeBits)) - offset;
    int steps = static_cast<int>(getBits(stream, bit + wholeBits, 7));
    return static_cast<float>(whole + steps / 128.0);
}

uint8_t packUnit(float q) {
    if (std::isnan(q)) q = 0;
    if (q < -1) q = -1;
    if (q > 1) q = 1;
    return static_cast<uint8_t>(static_cast<int>((q + 1.0f) * 128.0f) & 0xFF);
}

float unpackUnit(uint8_t b) { return b / 128.0f - 1.0f; }

int32_t clampControl(int32_t v) { return v < -1024 ? -1024 : v > 1023 ? 1023 : v; }

// Copies at most `maxChars` characters up to the first terminator and
// terminates; `field` holds maxChars + 1 bytes, zero after the text.
void copyText(char* field, int maxChars, const char* source) {
    std::memset(field, 0, static_cast<size_t>(maxChars) + 1);
    if (!source) return;
    for (int i = 0; i < maxChars && source[i]; ++i) field[i] = source[i];
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char text[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

}  // namespace

int netMsgWireLength(int kind) { return kind >= 0 && kind < kNetMsgKindCount ? kWireLengths[kind] : 0; }

bool isNetMsgWireLength(int length) {
    for (int l : kWireLengths)
        if (l == length) return true;
    return false;
}

// ---- NetMsg

NetMsg::NetMsg(NetMsgKind kind_, int player_) : kind(kind_), player(static_cast<uint8_t>(player_ & 7)) {}

std::unique_ptr<NetMsg> NetMsg::create(const uint8_t* bytes, size_t length) {
    if (!bytes || length < 2) return nullptr;
    int kind = bytes[1] & 0x1F;
    if (kind >= kNetMsgKindCount) return nullptr;
    std::unique_ptr<NetMsg> msg;
    switch (static_cast<NetMsgKind>(kind)) {
        case NETMSG_START_GAME: msg = std::make_unique<StartGameMsg>(); break;
        case NETMSG_DISCONNECT: msg = std::make_unique<DisconnectMsg>(); break;
        case NETMSG_INPUT_DATA: msg = std::make_unique<InputDataMsg>(); break;
        case NETMSG_POS_DATA: msg = std::make_unique<PosDataMsg>(); break;
        case NETMSG_CHAT: msg = std::make_unique<ChatMsg>(); break;
        case NETMSG_FIRE_WEAPON: msg = std::make_unique<FireWeaponMsg>(); break;
        case NETMSG_INIT_PLAYER_DATA: msg = std::make_unique<InitPlayerDataMsg>(); break;
        case NETMSG_RESPAWN: msg = std::make_unique<RespawnMsg>(); break;
        case NETMSG_CRASHED: msg = std::make_unique<CrashedMsg>(); break;
        case NETMSG_PICKUP: msg = std::make_unique<PickupMsg>(); break;
        case NETMSG_TIME_STAMP: msg = std::make_unique<TimeStampMsg>(); break;
        case NETMSG_AVATAR_LINE: msg = std::make_unique<AvatarLineMsg>(); break;
        case NETMSG_SYNCH: msg = std::make_unique<SynchMsg>(); break;
        case NETMSG_SCORES: msg = std::make_unique<ScoresMsg>(); break;
        case NETMSG_CHECKPOINT: msg = std::make_unique<CheckpointMsg>(); break;
    }
    if (!msg || !msg->read(bytes, length)) return nullptr;
    return msg;
}

void NetMsg::write(uint8_t* buffer) const {
    std::memset(buffer, 0, static_cast<size_t>(length()));
    buffer[0] = static_cast<uint8_t>(length());
    insertBits(buffer[1], 0, 5, kind, 0);
    insertBits(buffer[1], 5, 3, player, 0);
    writeBody(buffer);
}

bool NetMsg::read(const uint8_t* bytes, size_t length_) {
    if (!bytes || length_ < 2 || static_cast<int>(length_) != length()) return false;
    if (bytes[0] != length_ || (bytes[1] & 0x1F) != kind) return false;
    player = static_cast<uint8_t>(bytes[1] >> 5);
    readBody(bytes);
    return true;
}

std::string NetMsg::describe() const { return format("NetMsg (P%d): Base class: Type: %d", player, kind); }

void NetMsg::writeBody(uint8_t*) const {}
void NetMsg::readBody(const uint8_t*) {}

// ---- StartGameMsg, DisconnectMsg

StartGameMsg::StartGameMsg(int player_, int humans_)
    : NetMsg(NETMSG_START_GAME, player_), humans(static_cast<uint8_t>(humans_)) {}
std::string StartGameMsg::describe() const { return format("NetMsg (P%d): Start Game, %d Humans", player, humans); }
void StartGameMsg::writeBody(uint8_t* b) const { b[2] = humans; }
void StartGameMsg::readBody(const uint8_t* b) { humans = b[2]; }

DisconnectMsg::DisconnectMsg(int player_) : NetMsg(NETMSG_DISCONNECT, player_) {}
std::string DisconnectMsg::describe() const { return format("NetMsg (P%d): Disconnect", player); }

// ---- TimeStampMsg and the timed kinds

TimeStampMsg::TimeStampMsg(int player_, int32_t stamp_) : NetMsg(NETMSG_TIME_STAMP, player_), stamp(stamp_) {}
TimeStampMsg::TimeStampMsg(NetMsgKind kind_, int player_, int32_t stamp_) : NetMsg(kind_, player_), stamp(stamp_) {}
std::string TimeStampMsg::describe() const { return format("NetMsg (P%d, T%d): TimeStamp", player, stamp); }

void TimeStampMsg::writeBody(uint8_t* b) const {
    uint32_t bits = static_cast<uint32_t>(stamp);
    b[2] = static_cast<uint8_t>(bits);
    b[3] = static_cast<uint8_t>(bits >> 8);
    b[4] = static_cast<uint8_t>(bits >> 16);
}

void TimeStampMsg::readBody(const uint8_t* b) {
    stamp = static_cast<int32_t>(b[2] | (b[3] << 8) | (b[4] << 16));
}

InputDataMsg::InputDataMsg(int player_, int32_t stamp_) : TimeStampMsg(NETMSG_INPUT_DATA, player_, stamp_) {}

std::string InputDataMsg::describe() const {
    return format("NetMsg (P%d, T%d): Input Data:\nA:%.4d  E:%.4d R:%.4d  T%.4d", player, stamp, aileron, elevator,
                  rudder, throttle);
}

void InputDataMsg::writeBody(uint8_t* b) const {
    TimeStampMsg::writeBody(b);
    const int32_t values[4] = {aileron, elevator, rudder, throttle};
    for (int i = 0; i < 4; ++i) putBits(b + 5, 11 * i, 11, static_cast<uint32_t>(clampControl(values[i]) + 1024));
}

void InputDataMsg::readBody(const uint8_t* b) {
    TimeStampMsg::readBody(b);
    int32_t* values[4] = {&aileron, &elevator, &rudder, &throttle};
    for (int i = 0; i < 4; ++i) *values[i] = static_cast<int32_t>(getBits(b + 5, 11 * i, 11)) - 1024;
}

PosDataMsg::PosDataMsg(int player_, int32_t stamp_, int plane_)
    : TimeStampMsg(NETMSG_POS_DATA, player_, stamp_), plane(static_cast<uint8_t>(plane_)) {}

std::string PosDataMsg::describe() const {
    return format(
        "NetMsg (P%d, T%d): Pos Data (Plane %d):\nPx:%.2f  Py:%.2f  Pz:%.2f\nQw:%.2f  Qx:%.2f  Qy:%.2f  Qz:%.2f\n"
        "Vx:%.2f  Vy:%.2f  Vz:%.2f\nAx:%.2f  Ay:%.2f  Az:%.2f\n",
        player, stamp, plane, position.x, position.y, position.z, orientation.w, orientation.x, orientation.y,
        orientation.z, velocity.x, velocity.y, velocity.z, angularVelocity.x, angularVelocity.y, angularVelocity.z);
}

// Bytes 6-17: six velocity values of 16 bits (9 whole, 7 fraction); bytes
// 18-21: quaternion x, y, z, w; bytes 22-29: x, y, z of 21 bits each.
void PosDataMsg::writeBody(uint8_t* b) const {
    TimeStampMsg::writeBody(b);
    b[5] = plane;
    const float speeds[6] = {velocity.x,        velocity.y,        velocity.z,
                             angularVelocity.x, angularVelocity.y, angularVelocity.z};
    for (int i = 0; i < 6; ++i) putFixed(b + 6, 16 * i, 9, 256, speeds[i]);
    b[18] = packUnit(orientation.x);
    b[19] = packUnit(orientation.y);
    b[20] = packUnit(orientation.z);
    b[21] = packUnit(orientation.w);
    putFixed(b + 22, 0, 14, 8192, position.x);
    putFixed(b + 22, 21, 14, 2048, position.y);
    putFixed(b + 22, 42, 14, 8192, position.z);
}

void PosDataMsg::readBody(const uint8_t* b) {
    TimeStampMsg::readBody(b);
    plane = b[5];
    float* speeds[6] = {&velocity.x,        &velocity.y,        &velocity.z,
                        &angularVelocity.x, &angularVelocity.y, &angularVelocity.z};
    for (int i = 0; i < 6; ++i) *speeds[i] = getFixed(b + 6, 16 * i, 9, 256);
    orientation.x = unpackUnit(b[18]);
    orientation.y = unpackUnit(b[19]);
    orientation.z = unpackUnit(b[20]);
    orientation.w = unpackUnit(b[21]);
    position.x = getFixed(b + 22, 0, 14, 8192);
    position.y = getFixed(b + 22, 21, 14, 2048);
    position.z = getFixed(b + 22, 42, 14, 8192);
}

FireWeaponMsg::FireWeaponMsg(int player_, int32_t stamp_, int weapon_)
    : TimeStampMsg(NETMSG_FIRE_WEAPON, player_, stamp_), weapon(static_cast<uint8_t>(weapon_)) {}
std::string FireWeaponMsg::describe() const {
    return format("NetMsg (P%d, T%d): Fire Weapon %d", player, stamp, weapon);
}
void FireWeaponMsg::writeBody(uint8_t* b) const {
    TimeStampMsg::writeBody(b);
    b[5] = weapon;
}
void FireWeaponMsg::readBody(const uint8_t* b) {
    TimeStampMsg::readBody(b);
    weapon = b[5];
}

PickupMsg::PickupMsg(int player_, int32_t stamp_, int32_t pickup)
    : TimeStampMsg(NETMSG_PICKUP, player_, stamp_), pickupNumber(pickup) {}
std::string PickupMsg::describe() const {
    return format("NetMsg (P%d, T%d): Pickup No: %d", player, stamp, pickupNumber);
}
void PickupMsg::writeBody(uint8_t* b) const {
    TimeStampMsg::writeBody(b);
    putInt32(b + 5, pickupNumber);
}
void PickupMsg::readBody(const uint8_t* b) {
    TimeStampMsg::readBody(b);
    pickupNumber = getInt32(b + 5);
}

SynchMsg::SynchMsg(int player_, int32_t stamp_) : TimeStampMsg(NETMSG_SYNCH, player_, stamp_) {}
std::string SynchMsg::describe() const { return format("NetMsg (P%d, T%d): Synch", player, stamp); }

// ---- The untimed kinds

ChatMsg::ChatMsg(int player_, const char* text_) : NetMsg(NETMSG_CHAT, player_) { setText(text_); }
void ChatMsg::setText(const char* text_) { copyText(text, kTextSize - 1, text_); }
std::string ChatMsg::describe() const {
    return format("NetMsg (P%d): Chat '%.*s'", player, kTextSize - 1, text);
}
void ChatMsg::writeBody(uint8_t* b) const {
    std::memcpy(b + 2, text, kTextSize - 1);
    b[2 + kTextSize - 1] = 0;
}
void ChatMsg::readBody(const uint8_t* b) {
    std::memcpy(text, b + 2, kTextSize);
    text[kTextSize - 1] = 0;
}

InitPlayerDataMsg::InitPlayerDataMsg(int player_) : NetMsg(NETMSG_INIT_PLAYER_DATA, player_) {}
void InitPlayerDataMsg::setPilotName(const char* name) { copyText(pilotName, kPilotNameLength, name); }
void InitPlayerDataMsg::setAircraftName(const char* name) { copyText(aircraftName, kAircraftNameLength, name); }
std::string InitPlayerDataMsg::describe() const {
    return format("NetMsg (P%d): InitPlayerData: UName %.*s, AName %.*s, I: %d", player, kPilotNameLength,
                  pilotName, kAircraftNameLength, aircraftName, slotIndex);
}
void InitPlayerDataMsg::writeBody(uint8_t* b) const {
    b[2] = slotIndex;
    b[3] = isYou;
    b[4] = attribute;
    std::memcpy(b + 5, pilotName, kPilotNameLength);
    std::memcpy(b + 22, aircraftName, kAircraftNameLength);
    b[5 + kPilotNameLength] = 0;
    b[22 + kAircraftNameLength] = 0;
}
void InitPlayerDataMsg::readBody(const uint8_t* b) {
    slotIndex = b[2];
    isYou = b[3];
    attribute = b[4];
    char field[kAircraftNameLength + 1];
    std::memcpy(field, b + 5, kPilotNameLength);
    field[kPilotNameLength] = 0;
    setPilotName(field);
    std::memcpy(field, b + 22, kAircraftNameLength);
    field[kAircraftNameLength] = 0;
    setAircraftName(field);
}

RespawnMsg::RespawnMsg(int player_) : NetMsg(NETMSG_RESPAWN, player_) {}
std::string RespawnMsg::describe() const {
    return format("NetMsg (P%d): Respawn (Type %d, Own: %d)", player, type, owner);
}
void RespawnMsg::writeBody(uint8_t* b) const {
    b[2] = type;
    b[3] = owner;
}
void RespawnMsg::readBody(const uint8_t* b) {
    type = b[2];
    owner = b[3];
}

CrashedMsg::CrashedMsg(int player_) : NetMsg(NETMSG_CRASHED, player_) {}
std::string CrashedMsg::describe() const { return format("NetMsg (P%d): Crashed (Owner %d)", player, owner); }
void CrashedMsg::writeBody(uint8_t* b) const {
    b[2] = owner;
    putInt32(b + 3, value);
}
void CrashedMsg::readBody(const uint8_t* b) {
    owner = b[2];
    value = getInt32(b + 3);
}

AvatarLineMsg::AvatarLineMsg(int player_, int line)
    : NetMsg(NETMSG_AVATAR_LINE, player_), lineIndex(static_cast<uint8_t>(line)) {}
std::string AvatarLineMsg::describe() const {
    return format("NetMsg (P%d): Avatar Line %d", player, lineIndex + 1);
}
void AvatarLineMsg::writeBody(uint8_t* b) const {
    b[2] = lineIndex;
    std::memcpy(b + 3, data, kDataSize);
}
void AvatarLineMsg::readBody(const uint8_t* b) {
    lineIndex = b[2];
    std::memcpy(data, b + 3, kDataSize);
}

ScoresMsg::ScoresMsg(int player_) : NetMsg(NETMSG_SCORES, player_) {}
std::string ScoresMsg::describe() const { return format("NetMsg (P%d): Scores.", player); }
void ScoresMsg::writeBody(uint8_t* b) const {
    for (int i = 0; i < 6; ++i) putInt32(b + 2 + 4 * i, scores[i]);
}
void ScoresMsg::readBody(const uint8_t* b) {
    for (int i = 0; i < 6; ++i) scores[i] = getInt32(b + 2 + 4 * i);
}

CheckpointMsg::CheckpointMsg(int player_, int checkpoint_, int lap_)
    : NetMsg(NETMSG_CHECKPOINT, player_),
      checkpoint(static_cast<uint8_t>(checkpoint_)),
      lap(static_cast<uint8_t>(lap_)) {}
std::string CheckpointMsg::describe() const {
    return format("NetMsg (P%d): Checkpoint, Lap: %d  Chk: %d", player, lap, checkpoint);
}
void CheckpointMsg::writeBody(uint8_t* b) const {
    b[2] = checkpoint;
    b[3] = lap;
}
void CheckpointMsg::readBody(const uint8_t* b) {
    checkpoint = b[2];
    lap = b[3];
}
