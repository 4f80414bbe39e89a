#include "world/scene/SceneSounds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/sound/SoundDevice.h"
#include "engine/system/Random.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/scene/SceneFile.h"

namespace {

constexpr const char* kImpactNames[4] = {"bulletHit.wav", "watersplash.wav", "breakage.wav", "minorbreakage.wav"};
// The listener is a small sphere for the sphere test.
constexpr float kListenerRadius = 0.01f;
// Tokens of one list entry after its name.
constexpr int kEntryTokens = 15;

// Delays come from files: their sums are kept inside int.
int saturated(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Vector3 toVector3(const Vec3& v) { return Vector3(v.x, v.y, v.z); }

// A plain file name: no folder part, nothing that climbs out.
bool plainName(const std::string& name) {
    return !name.empty() && name.size() <= SceneSounds::kMaxNameLength &&
           name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

SceneSounds::SceneSounds(SoundDevice* device, std::string landscapeFolder, int volume)
    : device_(device),
      soundsFolder_((landscapeFolder.empty() ? std::string(".") : landscapeFolder) + "/sounds"),
      volume_(std::clamp(volume, 0, 100)) {
    entries_.reserve(kCapacity);
}

SceneSounds::~SceneSounds() = default;

std::unique_ptr<Sound3D> SceneSounds::loadFile(const std::string& fileName) {
    if (!device_) return nullptr;
    if (!plainName(fileName)) {
        std::fprintf(stderr, "scene sounds: the name \"%.255s\" is not a plain file name; no sound\n",
                     fileName.c_str());
        return nullptr;
    }
    std::optional<std::string> path = paths::resolveInside(fileName, soundsFolder_);
    if (!path) return nullptr;
    const std::string& name = *path;
    auto sound = std::make_unique<Sound3D>();
    if (name.empty() || failed(sound->load(name.c_str(), device_))) {
        std::fprintf(stderr, "scene sounds: %s could not be loaded as a mono sound; no sound\n", path->c_str());
        return nullptr;
    }
    sound->setVolume(volume_);
    return sound;
}

int SceneSounds::loadSound(const std::string& fileName) {
    if (count() >= kCapacity) return -1;
    SceneSound entry;
    entry.name = fileName.substr(0, kMaxNameLength);
    entry.sound = loadFile(fileName);
    entries_.push_back(std::move(entry));
    return count() - 1;
}

bool SceneSounds::readSounds(TokenReader& reader) {
    int listed = 0;
    if (!reader.skip("the sound list keyword") || !reader.readIntIn(listed, 0, 1 << 30, "the sound count"))
        return false;
    for (int i = 0; i < listed; ++i) {
        std::string_view token;
        if (!reader.read(token, "a sound file name")) return false;
        int index = i < kListLimit ? loadSound(std::string(token)) : -1;
        if (index < 0) {
            for (int k = 0; k < kEntryTokens; ++k)
                if (!reader.skip("a field of a skipped sound")) return false;
            continue;
        }
        SceneSound& e = entry(index);
        reader.skip("the sound kind keyword");
        reader.readInt(e.kind, "the sound kind");
        reader.skip("the sound position keyword");
        reader.readFloat(e.position.x, "the sound position x");
        reader.readFloat(e.position.y, "the sound position y");
        reader.readFloat(e.position.z, "the sound position z");
        reader.skip("the sound radius keyword");
        reader.readFloat(e.radius, "the sound radius");
        reader.skip("the sound box keyword");
        reader.readFloat(e.boxSize.x, "the sound box size x");
        reader.readFloat(e.boxSize.y, "the sound box size y");
        reader.readFloat(e.boxSize.z, "the sound box size z");
        reader.skip("the sound delay keyword");
        reader.readInt(e.minDelayMs, "the minimum sound delay");
        reader.readInt(e.maxDelayMs, "the maximum sound delay");
        if (reader.failed()) return false;
        e.active = true;
        e.countdownMs = e.minDelayMs;
    }
    if (listed > kListLimit)
        std::fprintf(stderr, "%s: %d of %d sounds were skipped (at most %d are loaded)\n", reader.name().c_str(),
                     listed - kListLimit, listed, kListLimit);
    loadImpactSounds();
    return true;
}

void SceneSounds::loadRows(const std::vector<SceneSoundRow>& rows) {
    size_t kept = std::min(rows.size(), static_cast<size_t>(kListLimit));
    for (size_t i = 0; i < kept; ++i) {
        const SceneSoundRow& row = rows[i];
        int index = loadSound(row.name);
        if (index < 0) break;
        SceneSound& e = entry(index);
        e.kind = row.kind;
        e.position = row.position;
        e.radius = row.radius;
        e.boxSize = row.boxSize;
        e.minDelayMs = row.minDelayMs;
        e.maxDelayMs = row.maxDelayMs;
        e.countdownMs = row.minDelayMs;
        e.active = true;
    }
    loadImpactSounds();
}

void SceneSounds::loadImpactSounds() {
    for (size_t i = 0; i < impacts_.size(); ++i) impacts_[i] = loadSound(kImpactNames[i]);
}

Vec3 SceneSounds::nearestSoundPoint(const Vec3& listener, const SceneSound& e) const {
    if (e.kind == SceneSound::Sphere) {
        Vec3 d = listener - e.position;
        float reach = e.radius + kListenerRadius;
        if (vec3LengthSq(d) <= reach * reach) return listener;
        return e.position + vec3Normalize(d) * e.radius;
    }
    if (e.kind == SceneSound::Box) {
        Vec3 lo = e.position - e.boxSize * 0.5f, hi = e.position + e.boxSize * 0.5f;
        return Vec3{std::clamp(listener.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
                    std::clamp(listener.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y)),
                    std::clamp(listener.z, std::min(lo.z, hi.z), std::max(lo.z, hi.z))};
    }
    return e.position;
}

void SceneSounds::updateSounds(const Vec3& listener, int elapsedMs) {
    for (SceneSound& e : entries_) {
        if (!e.sound || !e.active) continue;
        Vec3 point = nearestSoundPoint(listener, e);
        e.sound->setPosition(toVector3(point));
        if (vec3LengthSq(listener - point) > kHearingRange * kHearingRange) {
            e.sound->stop();
            continue;
        }
        e.sound->setVolume(volume_);
        if (e.sound->isPlaying()) continue;
        if (e.minDelayMs > 0 || e.maxDelayMs > 0) {
            e.countdownMs = saturated(int64_t{e.countdownMs} - elapsedMs);
            if (e.countdownMs < 1) {
                e.sound->play();
                double u = static_cast<double>(randomDraw()) / kRandomMax;
                int64_t span = int64_t{e.maxDelayMs} - e.minDelayMs;
                e.countdownMs = saturated(e.minDelayMs + static_cast<int64_t>(u * static_cast<double>(span)));
            }
        } else {
            e.sound->playLooped();
        }
    }
}

void SceneSounds::playSoundAt(int index, const Vec3& position) {
    if (index < 0 || index >= count()) return;
    SceneSound& e = entry(index);
    if (!e.sound || e.sound->isPlaying()) return;
    e.sound->setPosition(toVector3(position));
    e.sound->play();
}

int SceneSounds::playingCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const SceneSound& e) { return e.sound && e.sound->isPlaying(); }));
}
