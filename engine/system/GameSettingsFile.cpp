// GameSettings::save and GameSettings::load: the record in the settings file.
//
// Both walk the groups in one order and, within a group, the values in one
// order (bindAll below), so the file reads like the record. Deliberate
// differences between the two directions: "Windowed" is written from
// `windowed` but read into `preferWindowed`; "Version", "Language",
// "Toggle Gear" and "Toggle Flaps" are written only; "Install Dir" is read
// only; after the Controllers group the parallel-port interface always gets
// jitter smoothing. Every value read is checked for type, size and range; a
// value that fails keeps the field's current value.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "engine/system/CalibrationBlob.h"
#include "engine/system/GameSettings.h"
#include "platform/store/RegistryKey.h"
#include "platform/store/SettingsFile.h"

namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kRawLimit = 10000000;

void logSettings(const std::string& message) { std::fprintf(stderr, "settings: %s\n", message.c_str()); }

// ---- calibration blob ----

void putU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void putI32(uint8_t* at, int32_t v) { putU32(at, static_cast<uint32_t>(v)); }
void putF32(uint8_t* at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putU32(at, bits);
}
uint32_t getU32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return v;
}
int32_t getI32(const uint8_t* at) { return static_cast<int32_t>(getU32(at)); }
float getF32(const uint8_t* at) {
    uint32_t bits = getU32(at);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

constexpr size_t kReverseAt = 4, kMapAt = 12, kMinAt = 44, kMaxAt = 76, kCentreAt = 108, kGainAboveAt = 140,
                 kGainBelowAt = 172, kReservedAt = 204, kValuesAt = 208, kSmoothingAt = 240;

}  // namespace

CalibrationBlob encodeCalibration(const ChannelCalibration& c) {
    CalibrationBlob blob{};
    for (int ch = 0; ch < kChannelCount; ++ch) {
        blob[kReverseAt + ch] = c.reverse[ch];
        putI32(&blob[kMapAt + 4 * ch], c.channelMap[ch]);
        putI32(&blob[kMinAt + 4 * ch], c.minimum[ch]);
        putI32(&blob[kMaxAt + 4 * ch], c.maximum[ch]);
        putI32(&blob[kCentreAt + 4 * ch], c.centre[ch]);
        putF32(&blob[kGainAboveAt + 4 * ch], c.gainAbove[ch]);
        putF32(&blob[kGainBelowAt + 4 * ch], c.gainBelow[ch]);
        putF32(&blob[kValuesAt + 4 * ch], c.values[ch]);
    }
    blob[kReservedAt] = 0;
    blob[kSmoothingAt] = c.smoothing;
    return blob;
}

bool decodeCalibration(const CalibrationBlob& blob, ChannelCalibration& out) {
    ChannelCalibration c = out;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        c.reverse[ch] = blob[kReverseAt + ch];
        c.channelMap[ch] = getI32(&blob[kMapAt + 4 * ch]);
        c.minimum[ch] = getI32(&blob[kMinAt + 4 * ch]);
        c.maximum[ch] = getI32(&blob[kMaxAt + 4 * ch]);
        c.centre[ch] = getI32(&blob[kCentreAt + 4 * ch]);
        c.gainAbove[ch] = getF32(&blob[kGainAboveAt + 4 * ch]);
        c.gainBelow[ch] = getF32(&blob[kGainBelowAt + 4 * ch]);
        c.values[ch] = getF32(&blob[kValuesAt + 4 * ch]);
        if (c.reverse[ch] > 1 || c.channelMap[ch] < 0 || c.channelMap[ch] >= kChannelCount) return false;
        for (int32_t raw : {c.minimum[ch], c.maximum[ch], c.centre[ch]}) {
            if (raw < -kRawLimit || raw > kRawLimit) return false;
        }
        if (!std::isfinite(c.gainAbove[ch]) || !std::isfinite(c.gainBelow[ch])) return false;
        if (!std::isfinite(c.values[ch]) || c.values[ch] < -1000.0f || c.values[ch] > 1000.0f) return false;
    }
    c.smoothing = blob[kSmoothingAt];
    if (c.smoothing > 1) return false;
    c.reserved = 0;
    out = c;
    return true;
}

namespace {

// ---- value checks ----

// A host name ("games.example.net", "192.0.2.7") or a bare IPv6 address
// ("2001:db8::1"); nothing that could carry a port, a path or a second
// argument into a request or a browser command.
bool isHostName(std::string_view host) {
    if (host.empty()) return true;
    if (host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
    bool ipv6 = host.find(':') != std::string_view::npos;
    for (char c : host) {
        bool digit = c >= '0' && c <= '9';
        bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool ok = ipv6 ? (hex || c == ':' || c == '.') : (letter || digit || c == '.' || c == '-');
        if (!ok) return false;
    }
    return true;
}

bool isDevicePath(std::string_view path) {
    if (path.empty()) return true;
    if (path.front() != '/') return false;
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool anyText(std::string_view) { return true; }

bool isValidBinding(int32_t kind, int32_t code) {
    auto source = code & 0xFF;
    auto item = (code >> 8) & 0xFF;
    switch (kind) {
        case InputBinding::Key: return code >= 0 && code <= 255;
        case InputBinding::Button: return (code & ~0xFFFF) == 0 && source < kInputSourceCount && item < 32;
        case InputBinding::ChannelHalf:
            return (code & ~0x1FFFF) == 0 && source < kInputSourceCount && item < kChannelCount;
        case InputBinding::Hat: return (code & ~0xFFFF) == 0 && source < kInputSourceCount && item < 4;
        default: return false;
    }
}

enum class Access { Both, WriteOnly, ReadOnly };

// Moves the fields of the record to or from the store, one group at a time.
class Binder {
public:
    Binder(bool saving, store::SettingsStore& file) : saving_(saving), file_(file), key_(file) {}

    bool saving() const { return saving_; }

    void open(const char* group) {
        group_ = group;
        key_.open(group);
    }
    void close() { key_.close(); }

    void dword(const std::string& name, int32_t& field, int32_t lo = kIntMin, int32_t hi = kIntMax,
               Access access = Access::Both) {
        if (saving_) {
            if (access != Access::ReadOnly) key_.writeDword(name, field);
            return;
        }
        if (access == Access::WriteOnly) return;
        int32_t v;
        if (!key_.readDword(name, v)) return reportUnread(name);
        if (v < lo || v > hi) return reject(name, "out of range");
        field = v;
    }

    void byte(const std::string& name, uint8_t& field, uint8_t lo, uint8_t hi, Access access = Access::Both) {
        if (saving_) {
            if (access != Access::ReadOnly) key_.writeByte(name, field);
            return;
        }
        if (access == Access::WriteOnly) return;
        uint8_t v;
        if (!key_.readByte(name, v)) return reportUnread(name);
        if (v < lo || v > hi) return reject(name, "out of range");
        field = v;
    }

    void flag(const std::string& name, uint8_t& field, Access access = Access::Both) {
        byte(name, field, 0, 1, access);
    }

    void floating(const std::string& name, float& field, float lo, float hi) {
        if (saving_) {
            key_.writeFloat(name, field);
            return;
        }
        float v;
        if (!key_.readFloat(name, v)) return reportUnread(name);
        if (!std::isfinite(v) || v < lo || v > hi) return reject(name, "out of range");
        field = v;
    }

    void text(const std::string& name, std::string& field, size_t maxBytes, bool (*valid)(std::string_view),
              Access access = Access::Both) {
        if (saving_) {
            if (access != Access::ReadOnly) key_.writeString(name, field);
            return;
        }
        if (access == Access::WriteOnly) return;
        std::string v;
        if (!key_.readString(name, v, maxBytes)) return reportUnread(name);
        if (!valid(v)) return reject(name, "not allowed here");
        field = std::move(v);
    }

    void calibration(const std::string& name, ChannelCalibration& field) {
        if (saving_) {
            CalibrationBlob blob = encodeCalibration(field);
            key_.writeBlob(name, blob.data(), blob.size());
            return;
        }
        CalibrationBlob blob;
        if (!key_.readBlob(name, blob.data(), blob.size())) return reportUnread(name);
        if (!decodeCalibration(blob, field)) reject(name, "out of range");
    }

    void binding(int action, InputBinding& field) {
        std::string kindName = "Key " + std::to_string(action) + "0";
        std::string codeName = "Key " + std::to_string(action) + "1";
        if (saving_) {
            key_.writeDword(kindName, field.kind);
            key_.writeDword(codeName, field.code);
            return;
        }
        int32_t kind = field.kind, code = field.code;
        bool gotKind = key_.readDword(kindName, kind);
        bool gotCode = key_.readDword(codeName, code);
        if (!gotKind) reportUnread(kindName);
        if (!gotCode) reportUnread(codeName);
        if (!gotKind && !gotCode) return;
        if (!isValidBinding(kind, code)) return reject(kindName + "/" + codeName, "not a valid binding");
        field.kind = kind;
        field.code = code;
    }

private:
    // A missing value is normal (it keeps its default); one of the wrong
    // type or size is worth telling.
    void reportUnread(const std::string& name) {
        if (file_.find(group_, name)) reject(name, "wrong type or size");
    }
    void reject(const std::string& name, const char* why) {
        logSettings("[" + group_ + "] " + name + ": " + why + ", value ignored");
    }

    bool saving_;
    store::SettingsStore& file_;
    RegistryKey key_;
    std::string group_;
};

void bindAll(Binder& b, GameSettings& s) {
    const bool saving = b.saving();

    b.open("General");
    b.dword("Version", s.version, kIntMin, kIntMax, Access::WriteOnly);
    b.flag("First Use", s.firstUse);
    b.dword("Graphics Card", s.graphicsCard, 0, 255);
    b.dword("Res W", s.resWidth, -1, 65535);
    b.dword("Res H", s.resHeight, -1, 65535);
    b.dword("Res Pix", s.resFormat, -1, kIntMax);
    b.dword("Res Hz", s.resRefresh, -1, 1000);
    b.flag("Windowed", saving ? s.windowed : s.preferWindowed);
    b.flag("Immediate Mode", s.immediateMode);
    b.text("Language", s.languageName, 256, anyText, Access::WriteOnly);
    b.dword("Window X", s.windowRect.x);
    b.dword("Window Y", s.windowRect.y);
    b.dword("Window W", s.windowRect.width);
    b.dword("Window H", s.windowRect.height);
    b.text("Install Dir", s.installDir, 256, anyText, Access::ReadOnly);
    b.text("Server Host", s.serverHost, 254, isHostName);
    b.dword("Server Port", s.serverPort, 1, 65535);
    b.dword("Game Port", s.gamePort, 1, 65535);
    b.text("Advert Host", s.advertHost, 254, isHostName);
    b.close();

    b.open("Sound");
    b.flag("Sound", s.soundOn);
    b.dword("Sound FX Volume", s.effectsVolume, 0, 100);
    b.dword("Engine FX Volume", s.engineVolume, 0, 100);
    b.dword("Music FX Volume", s.musicVolume, 0, 100);
    b.close();

    b.open("Graphics");
    b.dword("Env Mapping", s.envMapping, 0, 2);
    b.dword("Reflections", s.reflections, 0, 4);
    b.dword("Wavy Reflections", s.wavyReflections, 0, 1);
    b.dword("Terrain Detail", s.terrainDetail, 0, 1);
    b.dword("Terrain Bumpmapping", s.terrainBumpmapping, 0, 1);
    b.dword("Shadow Detail", s.shadowDetail, 0, 1);
    b.dword("Particle FX", s.particleFx, 0, 1);
    b.dword("Terrain Extent", s.terrainExtent, 0, 1);
    b.dword("Object Visibility", s.objectVisibility, 0, 2);
    b.close();

    const int32_t lastSource = kInputSourceCount - 1;
    b.open("Single Pilot");
    b.dword("Aircraft", s.aircraftIndex, 0, kIntMax);
    b.dword("Landscape", s.landscapeIndex, 0, kIntMax);
    b.dword("LandscapeDay", s.landscapeDay, 0, kCourseVariantCount - 1);
    b.flag("Photo", s.photoLandscape);
    b.dword("Controller", s.controllerSource, 0, lastSource);
    b.dword("View", s.viewSettings.view, 0, 3);
    b.dword("Start Position", s.viewSettings.startPosition, -1, kIntMax);
    b.dword("Multicam Size", s.viewSettings.multicamSize);
    b.dword("Multicam Pos", s.viewSettings.multicamPos);
    b.dword("Multicam View", s.viewSettings.multicamView);
    b.flag("Dials", s.showDials);
    b.flag("Toggle Gear", s.toggleGear, Access::WriteOnly);
    b.flag("Toggle Flaps", s.toggleFlaps, Access::WriteOnly);
    b.close();

    GameSettings::TwoPilotSettings& two = s.twoPilotSettings;
    b.open("Two Pilot");
    b.dword("Aircraft 1", two.aircraft1, 0, kIntMax);
    b.dword("Aircraft 2", two.aircraft2, 0, kIntMax);
    b.dword("Landscape", two.landscape, 0, kIntMax);
    b.flag("Photo", two.photo);
    b.dword("Controller 1", two.controller1, 0, lastSource);
    b.dword("Controller 2", two.controller2, 0, lastSource);
    b.dword("View 1", two.view1, 0, 3);
    b.dword("View 2", two.view2, 0, 3);
    b.flag("Dogfighting", two.dogfighting);
    b.flag("Visual Help", two.visualHelp);
    b.close();

    b.open("Views");
    b.dword("FOV", s.fieldOfView, 20, 150);
    b.floating("Stand Zoom", s.standZoom, 5, 100);
    b.floating("Chase View", s.chaseDistance, 5, 100);
    b.close();

    const float kFloatMax = std::numeric_limits<float>::max();
    GameSettings::WindSettings& wind = s.windSettings;
    b.open("Wind");
    b.dword("Strength", wind.strength);
    b.dword("Direction", wind.direction);
    b.dword("Variability", wind.variability);
    b.dword("Turbulence", wind.turbulence);
    b.dword("Gradient", wind.gradient);
    b.dword("Falloff", wind.falloff);
    b.dword("Pressure", wind.pressure);
    b.floating("Wind X", wind.windX, -kFloatMax, kFloatMax);
    b.floating("Wind Z", wind.windZ, -kFloatMax, kFloatMax);
    b.floating("Thermal Strength", wind.thermalStrength, -kFloatMax, kFloatMax);
    b.flag("Show Icon", wind.showIcon);
    b.close();

    GameSettings::FailureSettings& failures = s.failureSettings;
    b.open("Failures");
    b.flag("Unlimited Fuel", failures.unlimitedFuel);
    b.dword("Fuel Tank", failures.fuelTank);
    b.dword("Engine", failures.engine);
    b.dword("Airframe", failures.airframe);
    b.dword("Servo", failures.servo);
    b.dword("Gear", failures.gear);
    b.dword("Transmitter", failures.transmitter);
    b.flag("Indestructable", failures.indestructible);
    b.flag("Auto Restarts", failures.autoRestarts);
    b.close();

    b.open("Controllers");
    for (int source = 1; source < kInputSourceCount; ++source)
        b.calibration("Controller " + std::to_string(source), s.calibrations[source]);
    for (int port = 0; port < kSerialPortCount; ++port)
        b.text("Serial Device " + std::to_string(port + 1), s.serialDevices[port], 256, isDevicePath);
    b.text("Parallel Device", s.parallelDevice, 256, isDevicePath);
    b.close();
    if (!saving) s.calibrations[kSourceParallel].smoothing = 1;

    b.open("Keys");
    for (int action = 0; action < kGameActionCount; ++action) b.binding(action, s.bindings[action]);
    b.close();

    static const char* const kStatisticNames[kStatisticCount] = {"CR", "CW", "CP", "CL", "CLL",
                                                                 "NR", "NW", "NP", "NL", "NLL"};
    b.open("Records");
    for (int l = 0; l < kRecordLandscapeCount; ++l) {
        for (int c = 0; c < kCourseVariantCount; ++c) {
            std::string suffix = std::to_string(l) + std::to_string(c);
            b.dword("Course " + suffix, s.bestCourseMs[l][c], 0, kIntMax);
            b.dword("Lap " + suffix, s.bestLapMs[l][c], 0, kIntMax);
        }
        for (int k = 0; k < kClassCount; ++k) {
            for (int d = 0; d <= kRaceDayCount; ++d) {
                std::string name = "Champ " + std::to_string(k) + std::to_string(l) + std::to_string(d);
                b.dword(name, s.championshipPlaces[k][l][d], 0, 6);
            }
        }
    }
    for (int i = 0; i < kStatisticCount; ++i) b.dword(kStatisticNames[i], s.statistics[i], 0, kIntMax);
    b.close();
}

bool isUnusable(store::ReadStatus status) {
    return status == store::ReadStatus::Damaged || status == store::ReadStatus::Unreadable;
}

// Moves an unusable file out of the way; false when it stays where it is.
bool setAside(const std::string& path, const std::string& why) {
    logSettings(why);
    std::string error;
    if (!store::keepAside(path, &error)) {
        logSettings(error);
        return false;
    }
    logSettings("kept the old file as " + path + ".bad");
    return true;
}

}  // namespace

bool GameSettings::save() const {
    std::string path = store::settingsFilePath();
    store::SettingsStore file;
    std::string error;
    store::ReadStatus status = store::readSettingsFile(path, file, &error);
    if (isUnusable(status)) {
        // Never write over a damaged file silently: it goes aside first.
        if (!setAside(path, error)) {
            logSettings("settings not saved");
            return false;
        }
        file = store::SettingsStore();
    }
    writeTo(file);
    if (!store::writeSettingsFile(path, file, &error)) {
        logSettings("settings not saved: " + error);
        return false;
    }
    return true;
}

bool GameSettings::load() {
    std::string path = store::settingsFilePath();
    store::SettingsStore file;
    std::string error;
    store::ReadStatus status = store::readSettingsFile(path, file, &error);
    bool readable = !isUnusable(status);
    if (!readable) {
        setAside(path, error + "; starting with the default settings");
        file = store::SettingsStore();
    }
    readFrom(file);
    return readable;
}

void GameSettings::writeTo(store::SettingsStore& file) const {
    GameSettings copy(*this);
    Binder binder(true, file);
    bindAll(binder, copy);
}

void GameSettings::readFrom(const store::SettingsStore& file) {
    // Opening a group creates it when missing, so reading works on a copy.
    store::SettingsStore scratch(file);
    Binder binder(false, scratch);
    bindAll(binder, *this);
}
