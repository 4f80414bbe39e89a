// aircraftgen: the six sample aircraft folders of the program's models/.
//   aircraftgen <models folder>                   writes every aircraft folder
//   aircraftgen --check <models folder>           checks what was written
//   aircraftgen --compare <folder a> <folder b>   byte-compares two runs
//   aircraftgen --preview <out>                   PNG views for looking at
//   aircraftgen --figures <models folder>         static thrust and stall speed
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/render/KwxFile.h"
#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/parts/Engine.h"
#include "flight/parts/Rotor.h"
#include "flight/parts/Wing.h"
#include "flight/physics/OdeWorld.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/KwImage.h"
#include "platform/system/FileBytes.h"
#include "tools/aircraftgen/Art.h"
#include "tools/aircraftgen/Models.h"
#include "tools/aircraftgen/PhysicsFile.h"
#include "tools/kwimage/KwImageWriter.h"
#include "tools/picturekit/PictureKit.h"

using namespace aircraftgen;
namespace fs = std::filesystem;

namespace {

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::string error;
    return readWholeFile(path, out, error) == 0;
}

bool writeText(const std::string& path, const std::string& text) {
    return picturekit::writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool writeMesh(const std::string& path, const MeshArrays& mesh) {
    std::string error;
    if (saveKwxFile(path, mesh, error) != 0) {
        std::fprintf(stderr, "aircraftgen: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool writeAircraft(const Design& d, const std::string& folder, OdeWorld& world) {
    bool ok = picturekit::makeFolder(folder);
    std::string kwm = physicsFileText(d, world);
    ok = ok && writeText(folder + "/" + d.name + ".kwm", kwm);
    ok = ok && writeText(folder + "/err.dat", errText(kwm.size()));
    ok = ok && writeText(folder + "/mounts.mtp", mountsText(d));
    ok = ok && writeText(folder + "/" + d.name + ".ap", pilotText(d));
    ok = ok && writeText(folder + "/info.txt", infoText(d));
    for (const PartDesign& p : d.parts) {
        ok = ok && writeMesh(folder + "/" + p.name + ".kwx", partMesh(d, p));
        if (p.type == 4) ok = ok && writeMesh(folder + "/" + p.name + "2.kwx", discMesh(d, p));
    }
    ok = ok && writeMesh(folder + "/rocketGlow.kwx", glowMesh(d));
    if (std::string shape = fuselageShapeText(d); !shape.empty())
        ok = ok && writeText(folder + "/" + d.parts[0].name + ".shp", shape);
    ok = ok && picturekit::writeBytes(folder + "/" + liveryName(d), encodeKwi(paintLivery(d), 8));
    const std::pair<const char*, Smoke> smokes[] = {{"blackSmoke.kwi", Smoke::Black},
                                                    {"fireSmoke.kwi", Smoke::Fire},
                                                    {"extrasmoke.kwi", Smoke::Extra},
                                                    {"rocketSmoke.kwi", Smoke::Rocket}};
    for (const auto& [name, kind] : smokes) ok = ok && picturekit::writeBytes(folder + "/" + name, encodeKwi(paintSmoke(kind), 8));
    ok = ok && picturekit::writeBytes(folder + "/" + d.name + "Thumb.tga",
                                      encodeTga(paintView(d, 128, d.viewYaw, d.viewPitch, true)));
    return ok;
}

int generate(const std::string& models) {
    std::string error;
    std::unique_ptr<OdeWorld> world = OdeWorld::create(error);
    if (!world) {
        std::fprintf(stderr, "aircraftgen: %s\n", error.c_str());
        return 1;
    }
    bool ok = picturekit::makeFolder(models);
    for (const Design& d : sampleAircraft()) ok = writeAircraft(d, models + "/" + d.name, *world) && ok;
    return ok ? 0 : 1;
}

// --- Checks -------------------------------------------------------------

int failures = 0;

void fail(const std::string& what) {
    std::fprintf(stderr, "aircraftgen --check: %s\n", what.c_str());
    ++failures;
}

Vec3 turnX(Vec3 v, float a) { return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)}; }
Vec3 turnY(Vec3 v, float a) { return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)}; }
Vec3 turnZ(Vec3 v, float a) { return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z}; }
Vec3 toModel(const PartDesign& p, Vec3 v) { return add(turnX(turnZ(turnY(v, p.sweep), p.di), p.inc), p.offset); }

// The lowest point of a part in the model, the model pitched nose-up by
// `pitch` about the point (0, pivotY, pivotZ).
float lowest(const MeshArrays& m, const PartDesign& p, float pitch, float pivotY, float pivotZ) {
    float low = 1e9f;
    for (const MeshVertex& v : m.vertices) {
        Vec3 w = toModel(p, {v.x, v.y, v.z});
        float y = w.y - pivotY, z = w.z - pivotZ;
        low = std::min(low, pivotY + y * std::cos(pitch) + z * std::sin(pitch));
    }
    return low;
}

bool same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The aircraft as the game loads it: every part of the design, its numbers
// read back exactly.
void checkLoad(const Design& d, OdeWorld& world, const AircraftFolders& folders) {
    std::string why;
    std::unique_ptr<Aircraft> aircraft = loadFreeAircraft(world, d.name, folders, why);
    if (!aircraft) return fail(d.name + ": the game does not load it: " + why);
    if (aircraft->partCount() != int(d.parts.size())) return fail(d.name + ": the game loads another number of parts");
    for (int i = 0; i < aircraft->partCount(); ++i) {
        const PartDesign& p = d.parts[size_t(i)];
        const Part* part = aircraft->part(i);
        const PartRecord& r = part->record();
        bool inputs = r.inputCount == int(p.inputs.size());
        for (int k = 0; inputs && k < r.inputCount; ++k)
            inputs = r.inputs[size_t(k)].channel == p.inputs[size_t(k)].channel &&
                     r.inputs[size_t(k)].gain == p.inputs[size_t(k)].gain;
        bool ok = int(part->partType()) == p.type && r.name == p.name && r.parentIndex == p.parent &&
                  same(r.offset, p.offset) && r.inc == p.inc && r.di == p.di && r.material == p.material && inputs &&
                  (i != 0 || (r.mass == p.mass && same(r.moi, p.moi)));
        if (const auto* wing = dynamic_cast<const Wing*>(part); wing && p.type == 2)
            ok = ok && wing->wingRecord().span == p.span && wing->wingRecord().rootChord == p.rootChord &&
                 wing->wingRecord().tipChord == p.tipChord && wing->wingRecord().liftGain[0] == p.liftGain;
        if (const auto* engine = dynamic_cast<const Engine*>(part))
            ok = ok && engine->engineRecord().kind == p.kind && engine->engineRecord().power == p.power &&
                 engine->engineRecord().maxRpm == p.maxRpm && engine->engineRecord().fuelTankIndex == p.tankIndex;
        if (!ok) fail(d.name + "/" + p.name + ": does not load as designed");
    }
}

void checkAircraft(const Design& d, const std::string& folder) {
    std::set<std::string> present;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) present.insert(entry.path().filename().string());
    if (ec) return fail(folder + ": cannot list the folder");
    for (const std::string& name : folderFiles(d))
        if (!present.count(name)) fail(folder + ": no file named exactly " + name);

    // The pictures decode as the game decodes them, at their painted sizes.
    const std::pair<std::string, int> pictures[] = {{liveryName(d), 256},    {"blackSmoke.kwi", 64},
                                                    {"fireSmoke.kwi", 64},   {"extrasmoke.kwi", 64},
                                                    {"rocketSmoke.kwi", 64}, {d.name + "Thumb.tga", 128}};
    for (const auto& [name, size] : pictures) {
        std::vector<uint8_t> bytes;
        Image image;
        bool kwi = name.size() > 4 && name.compare(name.size() - 4, 4, ".kwi") == 0;
        bool read = readFileBytes(folder + "/" + name, bytes);
        Result decoded = !read ? Result(1) : kwi ? decodeKwi(bytes.data(), bytes.size(), image) : decodeTga(bytes.data(), bytes.size(), image);
        if (decoded != 0 || image.width != size || image.height != size) fail(d.name + "/" + name + ": does not decode");
    }

    std::vector<uint8_t> kwm;
    if (!readFileBytes(folder + "/" + d.name + ".kwm", kwm))
        return fail(folder + ": the physics file cannot be read");
    std::vector<uint8_t> err;
    if (!readFileBytes(folder + "/err.dat", err) || std::string(err.begin(), err.end()) != errText(kwm.size()))
        fail(d.name + ": err.dat does not match the physics file");

    // A rotor is checked by its disc: the blades sweep all of it.
    std::vector<MeshArrays> meshes, swept;
    for (const PartDesign& p : d.parts) {
        MeshArrays m;
        std::string error;
        if (loadKwxFile(folder + "/" + p.name + ".kwx", m, error) != 0) {
            fail(d.name + "/" + p.name + ".kwx: " + error);
            return;
        }
        if (p.type == 4) {
            MeshArrays disc;
            if (loadKwxFile(folder + "/" + p.name + "2.kwx", disc, error) != 0) fail(d.name + "/" + p.name + "2.kwx: " + error);
            swept.push_back(disc);
        } else {
            swept.push_back(m);
        }
        for (const MeshMaterial& mat : m.materials)
            if (mat.textureFileName && *mat.textureFileName != "NULL" && !present.count(*mat.textureFileName))
                fail(d.name + "/" + p.name + ": no texture " + *mat.textureFileName);
        // Fronts face out: a closed body wound that way encloses a positive
        // volume (the renderer culls the other winding).
        double volume = 0;
        for (size_t f = 0; f + 2 < m.indices.size(); f += 3) {
            const MeshVertex &a = m.vertices[m.indices[f]], &b = m.vertices[m.indices[f + 1]], &c = m.vertices[m.indices[f + 2]];
            volume += dot({a.x, a.y, a.z}, cross({b.x, b.y, b.z}, {c.x, c.y, c.z})) / 6.0;
        }
        if (volume <= 0) fail(d.name + "/" + p.name + ": faces wound inwards");
        if (p.shape == Shape::Wheel) {
            Vec3 lo, hi;
            meshBox(m, lo, hi);
            if (std::fabs(hi.y - p.radius) > 1e-4f || std::fabs(-lo.y - p.radius) > 1e-4f ||
                std::fabs(hi.z - p.radius) > 1e-4f)
                fail(d.name + "/" + p.name + ": the wheel's box is not its radius round the axle");
        }
        meshes.push_back(std::move(m));
    }
    MeshArrays glow;
    std::string error;
    if (loadKwxFile(folder + "/rocketGlow.kwx", glow, error) != 0) fail(d.name + "/rocketGlow.kwx: " + error);

    // The aircraft stands on its wheels or skids: nothing else reaches below
    // them, level or (with a tail wheel) resting on it, and the propeller
    // keeps clear of the ground.
    float ground = 1e9f, mainZ = 0, tailY = 0, tailZ = 0;
    bool tail = false;
    for (size_t i = 0; i < d.parts.size(); ++i) {
        const PartDesign& p = d.parts[i];
        if (p.shape != Shape::Wheel && p.shape != Shape::Skid) continue;
        float low = lowest(meshes[i], p, 0, 0, 0);
        if (p.offset.z < -0.3f && p.shape == Shape::Wheel) {
            tail = true;
            tailY = low;
            tailZ = p.offset.z;
        } else if (low < ground) {
            ground = low;
            mainZ = p.offset.z;
        }
    }
    if (ground > 1e8f) return;  // no gear: it rests on its body
    // Level on its gear every wheel or skid but a tail wheel stands on the
    // ground.
    for (size_t i = 0; i < d.parts.size(); ++i) {
        const PartDesign& p = d.parts[i];
        bool tailWheel = p.shape == Shape::Wheel && p.offset.z < -0.3f;
        if ((p.shape == Shape::Wheel || p.shape == Shape::Skid) && !tailWheel &&
            lowest(meshes[i], p, 0, 0, 0) > ground + 0.01f)
            fail(d.name + "/" + p.name + ": stands clear of the ground");
    }
    float pitch = tail ? std::atan2(tailY - ground, mainZ - tailZ) : 0;
    for (float attitude : {0.0f, pitch}) {
        for (size_t i = 0; i < d.parts.size(); ++i) {
            const PartDesign& p = d.parts[i];
            if (p.shape == Shape::Wheel || p.shape == Shape::Skid || p.hidden) continue;
            float low = lowest(swept[i], p, attitude, ground, mainZ);
            float clearance = p.type == 4 ? 0.02f : 0.0f;
            if (low < ground + clearance)
                fail(d.name + "/" + p.name + ": reaches within " + std::to_string(low - ground) + " m of the ground");
        }
        if (!tail) break;
    }
}

int check(const std::string& models) {
    std::string error;
    std::unique_ptr<OdeWorld> world = OdeWorld::create(error);
    if (!world) {
        std::fprintf(stderr, "aircraftgen: %s\n", error.c_str());
        return 1;
    }
    // The game loads from a program folder's "models".
    if (fs::path(models).filename() != "models") {
        std::fprintf(stderr, "aircraftgen --check: %s is not a folder named models\n", models.c_str());
        return 1;
    }
    RenderContext context(nullptr);
    AircraftFolders folders;
    folders.programFolder = fs::path(models).parent_path().string();
    folders.context = &context;
    for (const Design& d : sampleAircraft()) {
        checkAircraft(d, models + "/" + d.name);
        checkLoad(d, *world, folders);
    }
    if (failures == 0) std::printf("aircraftgen --check: six aircraft fine\n");
    return failures == 0 ? 0 : 1;
}

int compare(const std::string& a, const std::string& b) {
    int differences = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(a, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string rel = fs::relative(entry.path(), a).string();
        std::vector<uint8_t> x, y;
        if (!readFileBytes(entry.path().string(), x) || !readFileBytes(b + "/" + rel, y) || x != y) {
            std::fprintf(stderr, "aircraftgen --compare: %s differs\n", rel.c_str());
            ++differences;
        }
    }
    if (ec) {
        std::fprintf(stderr, "aircraftgen --compare: cannot list %s\n", a.c_str());
        return 1;
    }
    return differences == 0 ? 0 : 1;
}

// Rough figures for tuning: each aircraft held still at full throttle for
// five seconds (engine and rotor speeds, static thrust against weight) and
// the stall speed of its main wing at the polar's top lift.
int figures(const std::string& models) {
    std::string error;
    std::unique_ptr<OdeWorld> world = OdeWorld::create(error);
    if (!world) {
        std::fprintf(stderr, "aircraftgen: %s\n", error.c_str());
        return 1;
    }
    RenderContext context(nullptr);
    AircraftFolders folders;
    folders.programFolder = fs::path(models).parent_path().string();
    folders.context = &context;
    for (const Design& d : sampleAircraft()) {
        std::string why;
        std::unique_ptr<Aircraft> a = loadFreeAircraft(*world, d.name, folders, why);
        if (!a) {
            std::printf("%-5s does not load: %s\n", d.name.c_str(), why.c_str());
            continue;
        }
        a->mixer().channel(2).output = 1;
        // The first rotor: the propeller, or the helicopter's main rotor.
        float thrust = 0, engineRpm = 0, rotorRpm = 0, wingArea = 0, topLift = 0;
        for (int step = 0; step < 250; ++step) {
            bool first = true;
            for (int i = 0; i < a->partCount(); ++i) {
                Part* p = a->part(i);
                if (auto* e = dynamic_cast<Engine*>(p)) {
                    if (step == 0) e->start();
                    p->step(0.02f);
                    engineRpm = e->speed() * 60 / 6.2831853f;
                } else if (auto* r = dynamic_cast<Rotor*>(p)) {
                    p->step(0.02f);
                    if (first) {
                        thrust = r->lastThrust();
                        rotorRpm = r->rotorSpeed() * 60 / 6.2831853f;
                    }
                    first = false;
                }
            }
        }
        for (int i = 0; i < a->partCount(); ++i)
            if (auto* w = dynamic_cast<Wing*>(a->part(i)); w && !dynamic_cast<Rotor*>(w) &&
                                                           (d.parts[size_t(i)].shape == Shape::Panel)) {
                wingArea += w->shape().area;
                topLift = w->shape().working[5].lift;
            }
        float weight = d.parts[0].mass * 9.81f;
        float stall = wingArea > 0 ? std::sqrt(2 * weight / (1.225f * wingArea * topLift)) : 0;
        std::printf("%-5s weight %5.2f N  engine %6.0f rpm  rotor %6.0f rpm  static thrust %5.2f N (%.2f of weight)"
                    "  wing %.3f m2  stall %4.1f m/s\n",
                    d.name.c_str(), weight, engineRpm, rotorRpm, thrust, thrust / weight, wingArea, stall);
    }
    return 0;
}

void paste(Image& sheet, const Image& picture, int x0, int y0) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) sheet.setPixel(x0 + x, y0 + y, picture.pixel(x, y));
}

// For looking at: per aircraft four views on one sheet, and the six
// three-quarter views together.
int preview(const std::string& out) {
    bool ok = picturekit::makeFolder(out);
    Image all(3 * 256, 2 * 256);
    int n = 0;
    for (const Design& d : sampleAircraft()) {
        Image sheet(2 * 360, 2 * 360);
        paste(sheet, paintView(d, 360, d.viewYaw, d.viewPitch, true), 0, 0);
        paste(sheet, paintView(d, 360, 90, 0, true), 360, 0);
        paste(sheet, paintView(d, 360, 0, 90, true), 0, 360);
        paste(sheet, paintView(d, 360, 215, 20, true), 360, 360);
        ok = ok && picturekit::writePicture(out + "/" + d.name + ".png", sheet);
        ok = ok && picturekit::writePicture(out + "/" + d.name + "Skin.png", paintLivery(d));
        ok = ok && picturekit::writePicture(out + "/" + d.name + "-right.png", paintView(d, 720, 90, 0, true));
        ok = ok && picturekit::writePicture(out + "/" + d.name + "-left.png", paintView(d, 720, -90, 0, true));
        paste(all, paintView(d, 256, d.viewYaw, d.viewPitch, true), (n % 3) * 256, (n / 3) * 256);
        ++n;
    }
    ok = ok && picturekit::writePicture(out + "/all.png", all);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1][0] != '-') return generate(argv[1]);
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) return compare(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0) return preview(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--figures") == 0) return figures(argv[2]);
    std::fprintf(stderr,
                 "usage: aircraftgen <models folder>\n"
                 "       aircraftgen --check <models folder>\n"
                 "       aircraftgen --compare <folder a> <folder b>\n"
                 "       aircraftgen --preview <out folder>\n"
                 "       aircraftgen --figures <models folder>\n");
    return 2;
}
