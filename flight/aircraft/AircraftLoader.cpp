#include "flight/aircraft/AircraftLoader.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/sound/SoundBuffer.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/ChannelMixer.h"
#include "flight/aircraft/FolderNote.h"
#include "flight/parts/Engine.h"
#include "flight/parts/FuelTank.h"
#include "flight/parts/Part.h"
#include "flight/parts/PartJoint.h"
#include "flight/parts/Rotor.h"
#include "flight/parts/Wing.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/RocketGlow.h"

namespace {

// A trim or multiplier beyond this would overflow the mixer's integer
// arithmetic on a full command.
constexpr int kMaxMixerValue = 10000;

std::optional<std::string> aircraftFolder(const AircraftFolders& folders, const std::string& name, std::string& why) {
    if (name.empty() || !paths::staysInside(name) || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        why = "\"" + name + "\" is not an aircraft name";
        return std::nullopt;
    }
    std::optional<std::string> folder = paths::resolveInside(name, folders.modelsFolder());
    if (!folder) why = "\"" + name + "\" is not an aircraft name";
    return folder;
}

bool readHeader(TokenReader& reader, PhysicsFileHeader& h) {
    return reader.readInt(h.kind, "the aircraft kind") && reader.readInt(h.headerInt, "a header value") &&
           reader.readInt(h.startCategory, "the start category");
}

bool readSignature(TokenReader& reader) {
    std::string_view token;
    if (!reader.read(token, "the signature")) return false;
    if (token != kPhysicsFileSignature) return reader.fail("this is not an aircraft physics file");
    return true;
}

std::unique_ptr<Part> makePart(int type, OdeWorld& world) {
    switch (PartType(type)) {
        case PartType::Plain: return std::make_unique<Part>(world);
        case PartType::Wing: return std::make_unique<Wing>(world);
        case PartType::Engine: return std::make_unique<Engine>(world);
        case PartType::Rotor: return std::make_unique<Rotor>(world);
        case PartType::FuelTank: return std::make_unique<FuelTank>(world);
        default: return nullptr;
    }
}

bool readPhysicsText(const std::string& path, std::string& text, std::string& why) {
    std::string error;
    if (!readTextFile(path, text, error)) {
        why = error.empty() ? "cannot read " + path : error;
        return false;
    }
    return true;
}

void report(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "aircraft %s: %s\n", name.c_str(), why.c_str());
}

}  // namespace

// The mixer block of the physics file. Every channel's expo is switched on
// and the rate set to 8 whatever the file says.
int ChannelMixer::read(TokenReader& reader) {
    std::array<MixerChannel, kChannelCount> channels = channels_;
    if (!reader.skip("mixer")) return kLoadRefused;
    for (MixerChannel& c : channels) {
        int keptFlag = 0, expo = 0;
        if (!reader.readInt(c.keptB, "a mixer value") || !reader.readInt(keptFlag, "a mixer flag") ||
            !reader.readInt(c.keptA, "a mixer value") ||
            !reader.readIntIn(c.multiplier, -kMaxMixerValue, kMaxMixerValue, "a multiplier within 10000") ||
            !reader.readInt(expo, "an expo flag") ||
            !reader.readIntIn(c.trim, -kMaxMixerValue, kMaxMixerValue, "a trim within 10000"))
            return kLoadRefused;
        c.keptFlag = keptFlag != 0;
        c.expo = true;
    }
    std::array<float, 4> floats = headerFloats_;
    std::array<int, 4> ints = headerInts_;
    float rate = 0;
    if (!reader.skip() || !reader.readFloat(floats[0], "a mixer value") || !reader.readFloat(floats[1], "a mixer value") ||
        !reader.readInt(ints[0], "a mixer value") || !reader.readInt(ints[1], "a mixer value") || !reader.skip() ||
        !reader.readInt(ints[2], "a mixer value") || !reader.readInt(ints[3], "a mixer value") || !reader.skip() ||
        !reader.readFloat(floats[2], "a mixer value") || !reader.readFloat(floats[3], "a mixer value") ||
        !reader.skip() || !reader.readFloat(rate, "the mixer rate"))
        return kLoadRefused;
    channels_ = channels;
    headerFloats_ = floats;
    headerInts_ = ints;
    rate_ = kDefaultRate;
    return 0;
}

bool readPhysicsFileHeader(const AircraftFolders& folders, const std::string& name, PhysicsFileHeader& out,
                           std::string& why) {
    std::optional<std::string> folder = aircraftFolder(folders, name, why);
    if (!folder) return false;
    std::optional<std::string> path = paths::resolveInside(name + ".kwm", *folder);
    std::string text;
    if (!path || !readPhysicsText(*path, text, why)) return false;
    TokenReader reader(text, name + ".kwm");
    PhysicsFileHeader h;
    if (!readSignature(reader) || !readHeader(reader, h)) {
        why = reader.error();
        return false;
    }
    out = h;
    return true;
}

int readAircraftMounts(Aircraft& aircraft, const std::string& folder, std::string& why) {
    std::optional<std::string> path = paths::resolveInside("mounts.mtp", folder);
    std::string text, error;
    if (!path || !readTextFile(*path, text, error)) {
        aircraft.setMounts({});
        aircraft.setGuns({Vec3{}, Vec3{}}, {Vec3{}, Vec3{}});
        aircraft.setEyePoint({});
        return 0;
    }
    TokenReader reader(text, "mounts.mtp");
    auto vec = [&reader](Vec3& v, const char* what) {
        return reader.readFloat(v.x, what) && reader.readFloat(v.y, what) && reader.readFloat(v.z, what);
    };
    int mountCount = 0, gunCount = 0;
    std::vector<Vec3> mounts, guns, directions;
    Vec3 eye;
    bool ok = reader.readIntIn(mountCount, 0, Aircraft::kMaxMounts, "a mount count 0..16");
    for (int i = 0; ok && i < mountCount; ++i) {
        Vec3 m;
        ok = vec(m, "a mount position");
        mounts.push_back(m);
    }
    ok = ok && reader.readIntIn(gunCount, 0, Aircraft::kMaxGuns, "a gun count 0..5");
    for (int i = 0; ok && i < gunCount; ++i) {
        Vec3 p, d;
        ok = vec(p, "a gun position") && vec(d, "a gun direction");
        guns.push_back(p);
        directions.push_back(d);
    }
    ok = ok && vec(eye, "the eye point");
    if (!ok) {
        why = reader.error();
        return kLoadRefused;
    }
    aircraft.setMounts(mounts);
    aircraft.setGuns(guns, directions);
    aircraft.setEyePoint(eye);
    return 0;
}

int readAircraftBody(Aircraft& aircraft, OdeWorld& world, TokenReader& reader, const std::string& folder,
                     const AircraftFolders& folders) {
    PhysicsFileHeader h;
    int startList = 0, partCount = 0;
    float spinK = 0, headerFloat = 0;
    std::array<std::array<float, 2>, 8> pairs{};
    bool ok = readHeader(reader, h) && reader.skip() && reader.readInt(startList, "the start list flag") &&
              reader.readFloat(spinK, "spinK") && reader.readFloat(headerFloat, "a header value") && reader.skip();
    for (auto& p : pairs) ok = ok && reader.readFloat(p[0], "a header pair") && reader.readFloat(p[1], "a header pair");
    ok = ok && reader.readIntIn(partCount, 1, Aircraft::kMaxParts, "a part count 1..50");
    if (!ok) return kLoadRefused;
    aircraft.setKind(h.kind);
    aircraft.setHeaderInt(h.headerInt);
    aircraft.setStartCategory(h.startCategory);
    aircraft.setStartListFlag(startList != 0);
    aircraft.setSpinK(spinK);
    aircraft.setHeaderFloat(headerFloat);
    aircraft.headerPairs() = pairs;

    if (!folders.context) return reader.fail("no render context to load meshes with"), kLoadRefused;
    Part::Files files = Part::Files::inFolder(*folders.context, folder);
    // Parts try ".x" before ".kwx": a name with no file is not an error.
    files.mesh = [load = files.mesh, folder](const std::string& fileName) -> std::unique_ptr<Mesh> {
        std::optional<std::string> path = paths::resolveInside(fileName, folder);
        std::error_code ignored;
        if (!path || !std::filesystem::is_regular_file(*path, ignored)) return nullptr;
        return load(fileName);
    };
    files.soundDevice = folders.soundDevice;
    files.soundFolder = folder;
    for (int i = 0; i < partCount; ++i) {
        int type = 0;
        if (!reader.skip("myType") || !reader.readInt(type, "a part type")) return kLoadRefused;
        std::unique_ptr<Part> part = makePart(type, world);
        if (!part) return reader.fail("part type " + std::to_string(type) + " is not 1 to 5"), kLoadRefused;
        int result = part->readRecord(reader, &aircraft, files);
        if (result != 0) return reader.failed() ? result : (reader.fail("a part record is refused"), result);
        if (auto* engine = dynamic_cast<Engine*>(part.get())) {
            // Without its mesh an engine has no glow.
            if (std::unique_ptr<Mesh> mesh = files.mesh("rocketGlow.kwx")) {
                float radius = mesh->getBoundingRadius();
                auto glow = std::make_unique<RocketGlow>(std::move(mesh));
                glow->setRadius(radius);
                engine->setGlow(std::move(glow));
            }
        }
        PartType partType = part->partType();
        if (aircraft.addPart(std::move(part)) != 0)
            return reader.fail(partType == PartType::Engine ? "more than 10 engines" : "more parts than fit"),
                   kLoadRefused;
        int jointType = 0;
        if (!reader.skip("jointType") || !reader.readInt(jointType, "a joint type")) return kLoadRefused;
        if (jointType != 0) {
            auto joint = std::make_unique<PartJoint>();
            joint->setType(JointType(jointType));
            if (joint->read(reader, aircraft) != 0) {
                if (!reader.failed()) reader.fail("a joint record is refused");
                return kLoadRefused;
            }
            if (!aircraft.addJoint(std::move(joint))) return reader.fail("a joint does not fit its part"), kLoadRefused;
        }
    }
    for (int i = 0; i < aircraft.partCount(); ++i) {
        Part* p = aircraft.part(i);
        p->offsetFromMain();
        p->setPosition(p->mainOffset());
    }
    aircraft.createJoints();
    if (aircraft.mixer().read(reader) != 0) return kLoadRefused;
    return 0;
}

namespace {

// The program's "sounds/bulletFire.wav" as a placed sound; none without a
// device or when it does not load.
std::unique_ptr<SoundBuffer> loadGunSound(const AircraftFolders& folders) {
    if (!folders.soundDevice || folders.programFolder.empty()) return nullptr;
    std::optional<std::string> path = paths::resolveInside("bulletFire.wav", folders.programFolder + "/sounds");
    if (!path) return nullptr;
    auto sound = std::make_unique<Sound3D>();
    if (sound->load(path->c_str(), folders.soundDevice) != 0 || !sound->isLoaded()) return nullptr;
    return sound;
}

}  // namespace

int readPhysicsFile(Aircraft& aircraft, OdeWorld& world, const std::string& name, const AircraftFolders& folders,
                    std::string& why) {
    std::optional<std::string> folder = aircraftFolder(folders, name, why);
    if (!folder) return kLoadRefused;
    std::optional<std::string> path = paths::resolveInside(name + ".kwm", *folder);
    std::string text;
    if (!path || !readPhysicsText(*path, text, why)) return kLoadRefused;
    keepErrDat(*folder, long(text.size()));
    TokenReader reader(text, name + ".kwm");
    if (!readSignature(reader) || readAircraftBody(aircraft, world, reader, *folder, folders) != 0) {
        why = reader.failed() ? reader.error() : name + ".kwm: refused";
        return kLoadRefused;
    }
    if (readAircraftMounts(aircraft, *folder, why) != 0) return kLoadRefused;
    if (!aircraft.part(0)) {
        why = name + ".kwm: no parts";
        return kLoadRefused;
    }
    aircraft.setGunSound(loadGunSound(folders));
    aircraft.computeBounds();
    return 0;
}

namespace {

void finishPlacement(Aircraft& aircraft) {
    aircraft.setPosition({0, 0, 0});
    aircraft.updatePartMatrices();
    aircraft.computeBounds();
}

}  // namespace

Aircraft* loadAircraft(PhysicsScene& scene, const std::string& name, const AircraftFolders& folders,
                       std::string& why) {
    Aircraft* aircraft = scene.createAircraft();
    if (!aircraft) {
        why = "the scene holds the most aircraft it can";
        report(name, why);
        return nullptr;
    }
    if (readPhysicsFile(*aircraft, scene.odeWorld(), name, folders, why) != 0) {
        scene.removeAircraft(aircraft);
        report(name, why);
        return nullptr;
    }
    finishPlacement(*aircraft);
    std::vector<std::unique_ptr<RocketGlow>> glows;
    for (int i = 0; i < aircraft->partCount(); ++i)
        if (auto* engine = dynamic_cast<Engine*>(aircraft->part(i)))
            if (std::unique_ptr<RocketGlow> glow = engine->releaseGlow()) glows.push_back(std::move(glow));
    if (!aircraft->addToScene(scene) || scene.objectCount() + int(glows.size()) > Scene::kObjectCapacity) {
        why = "the scene has no room for another aircraft";
        scene.removeAircraft(aircraft);
        report(name, why);
        return nullptr;
    }
    for (std::unique_ptr<RocketGlow>& glow : glows) {
        glow->setScene(&scene);
        scene.addObject(std::move(glow));
    }
    if (folders.makePilot)
        aircraft->setPilot(folders.makePilot(scene, *aircraft, name, folders.modelsFolder() + "/" + name));
    return aircraft;
}

std::unique_ptr<Aircraft> loadFreeAircraft(OdeWorld& world, const std::string& name, const AircraftFolders& folders,
                                           std::string& why) {
    auto aircraft = std::make_unique<Aircraft>();
    if (readPhysicsFile(*aircraft, world, name, folders, why) != 0) {
        report(name, why);
        return nullptr;
    }
    finishPlacement(*aircraft);
    return aircraft;
}
