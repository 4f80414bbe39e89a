#include "tools/landgen/SelfCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "engine/render/KwxFile.h"
#include "engine/sound/SoundFiles.h"
#include "engine/sound/SoundDevice.h"
#include "platform/audio/AudioDevice.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/KwImage.h"
#include "platform/system/FileBytes.h"
#include "platform/system/TokenReader.h"
#include "tools/landgen/Courses.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ShapeBounds.h"
#include "tools/landgen/Props.h"
#include "tools/landgen/Relief.h"
#include "tools/landgen/Terrain.h"

namespace fs = std::filesystem;

namespace landgen {

namespace {

struct Problems {
    std::vector<std::string> lines;
    void add(const std::string& where, const std::string& what) { lines.push_back(where + ": " + what); }
};

std::string fmt(const char* f, double a, double b = 0, double c = 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// The terrain's triangles as read back, with the height lookup the height
// grid performs: the plane of the triangle that holds the point.
struct Triangle {
    Vec3 p[3];
};

struct ReadTerrain {
    std::vector<Triangle> triangles;
    std::map<std::pair<int, int>, std::vector<int>> cells;
    bool holds(const Triangle& t, float x, float z) const {
        for (int e = 0; e < 3; ++e) {
            const Vec3& a = t.p[e];
            const Vec3& b = t.p[(e + 1) % 3];
            float nx = -(b.z - a.z), nz = b.x - a.x;
            if (nx * (x - a.x) + nz * (z - a.z) > 1e-4f) return false;
        }
        return true;
    }
    bool heightAt(float x, float z, float& h) const {
        auto it = cells.find({static_cast<int>(std::floor((x + 1024) / 8)), static_cast<int>(std::floor((z + 1024) / 8))});
        if (it == cells.end()) return false;
        for (int k : it->second) {
            const Triangle& t = triangles[static_cast<size_t>(k)];
            if (!holds(t, x, z)) continue;
            Vec3 u{t.p[1].x - t.p[0].x, t.p[1].y - t.p[0].y, t.p[1].z - t.p[0].z};
            Vec3 v{t.p[2].x - t.p[0].x, t.p[2].y - t.p[0].y, t.p[2].z - t.p[0].z};
            Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            if (n.y == 0) return false;
            h = t.p[0].y - (n.x * (x - t.p[0].x) + n.z * (z - t.p[0].z)) / n.y;
            return true;
        }
        return false;
    }
};

bool checkTerrain(const std::string& landscape, const std::string& folder, ReadTerrain& terrain, VertexGrid& grid, Problems& out) {
    std::map<std::pair<int, int>, float> vertexHeights;
    for (int i = 0; i < kSquares; ++i)
        for (int j = 0; j < kSquares; ++j) {
            std::string file = "ter_" + std::to_string(i) + "_" + std::to_string(j) + ".kwx";
            MeshArrays m;
            std::string error;
            if (failed(loadKwxFile(folder + "/terrain/" + file, m, error))) {
                out.add(landscape + "/" + file, error);
                return false;
            }
            if (m.vertices.size() != 1089 || m.faceCount() != 2048) out.add(landscape + "/" + file, "not 1089 vertices and 2048 faces");
            for (const MeshVertex& v : m.vertices) {
                if (v.y < kMinHeight || v.y > kMaxHeight) out.add(landscape + "/" + file, fmt("height %.2f outside 2..450", v.y));
                int a = static_cast<int>(std::lround((v.x + 1024) / 8)), b = static_cast<int>(std::lround((v.z + 1024) / 8));
                auto key = std::make_pair(a, b);
                if (auto it = vertexHeights.find(key); it != vertexHeights.end() && it->second != v.y)
                    out.add(landscape + "/" + file, fmt("vertex (%.0f, %.0f) differs from its neighbour square", v.x, v.z));
                vertexHeights[key] = v.y;
                float expectU = (v.x + 1024) / 2048, expectV = (1024 - v.z) / 2048;
                if (std::fabs(v.u - expectU) > 1e-6f || std::fabs(v.v - expectV) > 1e-6f) out.add(landscape + "/" + file, "texture coordinates do not address the whole terrain");
            }
            for (uint32_t f = 0; f < m.faceCount(); ++f) {
                Triangle t;
                for (int k = 0; k < 3; ++k) {
                    const MeshVertex& v = m.vertices[m.indices[f * 3 + k]];
                    t.p[k] = {v.x, v.y, v.z};
                }
                float cx = (t.p[0].x + t.p[1].x + t.p[2].x) / 3, cz = (t.p[0].z + t.p[1].z + t.p[2].z) / 3;
                if (!terrain.holds(t, cx, cz)) {
                    out.add(landscape + "/" + file, fmt("face %.0f is wound so that it holds no point", f));
                    break;
                }
                int index = static_cast<int>(terrain.triangles.size());
                terrain.triangles.push_back(t);
                terrain.cells[{static_cast<int>(std::floor((cx + 1024) / 8)), static_cast<int>(std::floor((cz + 1024) / 8))}].push_back(index);
            }
        }
    for (int k = 0; k <= kVertexGrid; ++k) {
        if (vertexHeights[{0, k}] != vertexHeights[{kVertexGrid, k}] || vertexHeights[{k, 0}] != vertexHeights[{k, kVertexGrid}]) {
            out.add(landscape, fmt("opposite edges differ at vertex %.0f", k));
            break;
        }
    }
    for (const auto& [key, h] : vertexHeights) {
        float x = key.first * 8.0f - 1024, z = key.second * 8.0f - 1024;
        if (std::fabs(x) <= kRunwayHalfWidth + 8 && std::fabs(z) <= kRunwayHalfLength + 8 && h != kRunwayHeight)
            out.add(landscape, fmt("the runway is not level at 12 m at (%.0f, %.0f): %.3f", x, z, h));
        if (key.first < kVertexGrid && key.second < kVertexGrid) grid.at(key.first, key.second) = h;
    }
    return true;
}

struct SceneContent {
    std::set<std::string> files;  // relative to the landscape folder
    std::vector<Gate> gates;
    int precipitation = 0;
    std::set<std::string> sounds;  // the sound list's file names
};

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void needMeshAndTextures(const std::string& folder, const std::string& mesh, SceneContent& content, Problems& out,
                         const std::string& where) {
    if (mesh == "NULL") return;
    content.files.insert(mesh);
    MeshArrays m;
    std::string error;
    if (failed(loadKwxFile(folder + "/" + mesh, m, error))) {
        out.add(where, mesh + ": " + error);
        return;
    }
    for (const MeshMaterial& mat : m.materials)
        if (mat.textureFileName) content.files.insert(*mat.textureFileName);
}

bool readVec(TokenReader& r, Vec3& v) { return r.readFloat(v.x, "x") && r.readFloat(v.y, "y") && r.readFloat(v.z, "z"); }

struct Common {
    std::string mesh;
    Vec3 pos, orientation, scale;
    int collidable = 0;
};

bool readCommon(TokenReader& r, Common& c) {
    int a, b, d, misc[4], ter;
    float terValue;
    std::string_view mesh;
    bool ok = r.skip() && r.readInt(a, "alpha blend") && r.readInt(b, "alpha test") && r.readInt(d, "face sorted") &&
              r.read(mesh, "a mesh name") && r.skip() && readVec(r, c.pos) && r.skip() && readVec(r, c.orientation) && r.skip() &&
              readVec(r, c.scale) && r.skip() && r.readInt(ter, "TER flag") && r.readFloat(terValue, "TER value") && r.skip() &&
              r.readInt(misc[0], "collidable") && r.readInt(misc[1], "two-sided") && r.readInt(misc[2], "specular") &&
              r.readInt(misc[3], "lit");
    c.mesh = std::string(mesh);
    c.collidable = misc[0];
    return ok;
}

// The water's square ends under the ground all round, so its edges never
// show.
void waterUnderRim(float x, float z, float half, float level, const ReadTerrain& terrain, const std::string& where,
                   Problems& out) {
    for (float t = -half; t <= half; t += 2)
        for (Vec3 q : {Vec3{x + t, 0, z - half}, Vec3{x + t, 0, z + half}, Vec3{x - half, 0, z + t}, Vec3{x + half, 0, z + t}}) {
            float h;
            if (terrain.heightAt(q.x, q.z, h) && h <= level) {
                out.add(where, fmt("the water at (%.0f, %.0f) shows its edge at height %.2f", x, z, h));
                return;
            }
        }
}

// The water stands above the ground in its middle, so it shows at all.
void waterAboveGround(Vec3 centre, const ReadTerrain& terrain, const std::string& where, Problems& out) {
    float h;
    if (terrain.heightAt(centre.x, centre.z, h) && !(h < centre.y))
        out.add(where, fmt("the water at (%.0f, %.0f) lies under the ground, %.2f above its level", centre.x, centre.z, h - centre.y));
}

// Images decode, and those drawn blended carry an alpha channel that varies.
void checkImage(const std::string& path, const std::string& where, bool needsAlpha, Problems& out) {
    std::vector<uint8_t> bytes;
    Image image;
    if (failed(readFileBytes(path, bytes))) {
        out.add(where, "cannot be read");
        return;
    }
    bool kwi = path.size() > 4 && path.substr(path.size() - 4) == ".kwi";
    if (failed(kwi ? decodeKwi(bytes.data(), bytes.size(), image) : decodeImage(bytes, image))) {
        out.add(where, "does not decode");
        return;
    }
    if (!needsAlpha) return;
    uint32_t lowest = 255, highest = 0;
    for (uint32_t p : image.pixels) {
        lowest = std::min(lowest, p >> 24);
        highest = std::max(highest, p >> 24);
    }
    if (lowest == highest) out.add(where, "has no alpha channel to blend with");
}

// A crossed-quad tree stands on its origin; a windmill's tower and rotor turn
// about theirs.
void checkOrigins(const std::string& folder, const std::string& landscape, const std::set<std::string>& files, Problems& out) {
    for (const std::string& f : files) {
        if (f.size() < 5 || f.substr(f.size() - 4) != ".kwx" || f.find('/') != std::string::npos) continue;
        MeshArrays m;
        std::string error;
        if (failed(loadKwxFile(folder + "/" + f, m, error)) || m.vertices.empty()) continue;
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : m.vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        bool tree = m.materials.size() == 1 && m.materials[0].textureFileName &&
                    m.materials[0].textureFileName->find(".tga") != std::string::npos && f != "gate.kwx";
        if (tree && (std::fabs(lo.y) > 1e-4f || std::fabs(lo.x + hi.x) > 1e-3f || std::fabs(lo.z + hi.z) > 1e-3f))
            out.add(landscape + "/" + f, "the tree does not stand on its origin");
        Vec3 mean{};
        for (const MeshVertex& v : m.vertices) mean = {mean.x + v.x, mean.y + v.y, mean.z + v.z};
        const float count = static_cast<float>(m.vertices.size());
        mean = {mean.x / count, mean.y / count, mean.z / count};
        if (f == "mill2.kwx" && (std::fabs(mean.x) > 0.1f || std::fabs(mean.y) > 0.1f))
            out.add(landscape + "/" + f, "the rotor does not turn about its origin");
        if (f == "mill.kwx" && (hi.y < 0 || lo.y > -kMillHubHeight + 1 || std::fabs(lo.x + hi.x) > 0.1f))
            out.add(landscape + "/" + f, "the tower's origin is not at the rotor's hub");
    }
}

// Each listed sound is mono and makes a placed voice on a loopback device,
// as the scene's sound list loads it (read here by its full path, since the
// game's loader takes names inside the current folder).
void checkSounds(const std::string& folder, const std::string& landscape, const std::set<std::string>& names, Problems& out) {
    auto output = audio::AudioDevice::openLoopback(SoundDevice::kMixRate, 2);
    SoundDevice device;
    bool voices = output && succeeded(device.createOn(std::move(output)));
    for (const std::string& name : names) {
        const std::string where = landscape + "/sounds/" + name;
        std::vector<uint8_t> bytes;
        SoundData sound;
        if (failed(readFileBytes(folder + "/sounds/" + name, bytes)) || failed(parseWaveData(bytes.data(), bytes.size(), &sound))) {
            out.add(where, "is not a readable wave file");
            continue;
        }
        if (sound.format.channels != 1) {
            out.add(where, "is not mono, so it cannot be placed");
            continue;
        }
        std::unique_ptr<audio::AudioVoice> voice;
        if (voices && failed(device.output()->createVoice(sound.format, sound.samples.data(), sound.samples.size(), true, &voice)))
            out.add(where, "makes no placed voice");
    }
}

void skipTokens(TokenReader& r, int n) {
    for (int k = 0; k < n; ++k) r.skip();
}

// Walks the file in the order the scene reader takes it.
void checkScene(const std::string& landscape, const std::string& folder, const std::string& file, const ReadTerrain& terrain,
                SceneContent& content, Problems& out) {
    const std::string where = landscape + "/" + file;
    std::string text, error;
    if (!readTextFile(folder + "/" + file, text, error)) {
        out.add(where, error);
        return;
    }
    TokenReader r(text, file, TokenReader::Comments::Slashes);
    int capacity;
    r.skip();
    r.readInt(capacity, "the object capacity");
    float header[10];
    for (float& v : header) r.skip() && r.readFloat(v, "a box or grid value");
    int columns, rows;
    float nearPlane, farPlane, drawDistance;
    r.skip() && r.readInt(columns, "grid columns");
    r.skip() && r.readInt(rows, "grid rows");
    r.skip() && r.readFloat(nearPlane, "near plane");
    r.skip() && r.readFloat(farPlane, "far plane");
    r.skip() && r.readFloat(drawDistance, "draw distance");
    if (!(nearPlane > 0 && nearPlane < farPlane)) out.add(where, "near and far planes out of order");
    for (int list = 0; list < 4; ++list) {
        int count = 0;
        r.skip() && r.readIntIn(count, 0, 64, "a start point count");
        if (count != 6) out.add(where, fmt("start list %.0f holds %.0f points", list, count));
        for (int k = 0; k < count; ++k) {
            Vec3 p, d;
            int enabled;
            r.skip() && readVec(r, p) && readVec(r, d) && r.readInt(enabled, "enabled");
            float h;
            if (terrain.heightAt(p.x, p.z, h) && std::fabs(h - kRunwayHeight) > 1e-3f) out.add(where, "a start point is off the level ground");
        }
    }
    int precipitation;
    r.skip() && r.skip() && r.readInt(precipitation, "the precipitation count");
    content.precipitation = precipitation;
    skipTokens(r, 8);
    int thermals = 0;
    r.skip() && r.readIntIn(thermals, 0, 16, "a thermal count");
    if (thermals < 1) out.add(where, "no thermal");
    skipTokens(r, thermals * 9);
    uint32_t colour;
    r.skip() && r.readHex(colour, "the ambient colour");
    skipTokens(r, 12);
    int shadowSize = 0, shadowDark = 0, blurBias = -1;
    r.skip() && r.readInt(shadowSize, "the shadow size");
    r.skip() && r.readInt(shadowDark, "the shadow darkness");
    r.skip() && r.readInt(blurBias, "the shadow blur bias");
    if (shadowSize != 256 || shadowDark != 96 || blurBias != 0) out.add(where, "the shadow row is not 256 96 0");
    r.skip() && r.readHex(colour, "the fog colour");
    float fogStart, fogEnd;
    r.skip() && r.readFloat(fogStart, "fog start");
    r.skip() && r.readFloat(fogEnd, "fog end");
    r.skip() && r.readHex(colour, "the clear colour");
    r.skip() && r.readHex(colour, "the second colour");
    int layers = 0;
    r.skip() && r.readIntIn(layers, 0, 6, "a layer count");
    for (int k = 0; k < layers; ++k) {
        std::string_view name;
        r.skip() && r.read(name, "a layer name");
        for (const char* suffix : {".jpg", "map.jpg", "map_a.jpg"}) content.files.insert("splats/" + std::string(name) + suffix);
    }
    skipTokens(r, 9);
    int detailFade;
    r.readInt(detailFade, "the detail fade level");
    int sounds = 0;
    r.skip() && r.readIntIn(sounds, 0, 124, "a sound count");
    bool loopedBox = false, pausingSphere = false;
    for (int k = 0; k < sounds; ++k) {
        std::string_view name;
        int kind = 0, minDelay = 0, maxDelay = 0;
        r.read(name, "a sound name");
        content.files.insert("sounds/" + std::string(name));
        content.sounds.insert(std::string(name));
        r.skip() && r.readInt(kind, "a sound kind");
        skipTokens(r, 10);
        r.skip() && r.readInt(minDelay, "a sound delay") && r.readInt(maxDelay, "a sound delay");
        loopedBox = loopedBox || (kind == 2 && minDelay == 0 && maxDelay == 0);
        pausingSphere = pausingSphere || (kind == 1 && maxDelay > 0 && minDelay <= maxDelay);
    }
    if (!loopedBox || !pausingSphere) out.add(where, "the sound list lacks a looped box sound or a sphere sound with pauses");
    if (r.failed()) {
        out.add(where, r.error());
        return;
    }
    bool skyBox = false;
    std::string_view token;
    while (r.next(token)) {
        std::string_view type;
        if (!r.read(type, "a type name")) break;
        auto grounded = [&](const Common& c, float offset) {
            float h;
            if (!terrain.heightAt(c.pos.x, c.pos.z, h)) {
                out.add(where, "an object off the terrain");
                return;
            }
            if (std::fabs(c.pos.y - offset - h) > 1e-3f)
                out.add(where, std::string(type) + " " + c.mesh + fmt(" at (%.1f, %.1f) stands %.4f m off the ground", c.pos.x, c.pos.z, c.pos.y - offset - h));
        };
        Common c;
        if (type == "TER_SPLAT") {
            readCommon(r, c);
            content.files.insert("terrain/" + c.mesh);
        } else if (type == "STANDARD" || type == "TREE" || type == "DECAL") {
            readCommon(r, c);
            if (type == "DECAL") {
                int off = 0;
                r.skip() && r.readInt(off, "OFF");
                if (c.mesh == "runway.kwx" && off != 4) out.add(where, "the runway decal is not drawn 4 depth steps forward");
            }
            needMeshAndTextures(folder, c.mesh, content, out, where);
            grounded(c, 0);
        } else if (type == "WINDMILL") {
            readCommon(r, c);
            skipTokens(r, 5);
            needMeshAndTextures(folder, c.mesh, content, out, where);
            std::string rotor = c.mesh.substr(0, c.mesh.rfind('.')) + "2" + c.mesh.substr(c.mesh.rfind('.'));
            needMeshAndTextures(folder, rotor, content, out, where);
            content.files.insert(rotor.substr(0, rotor.rfind('.')) + ".shp");
            grounded(c, kMillHubHeight);
        } else if (type == "CHKPNT") {
            readCommon(r, c);
            needMeshAndTextures(folder, c.mesh, content, out, where);
            content.files.insert(c.mesh.substr(0, c.mesh.rfind('.')) + ".shp");
            if (c.collidable == 0) out.add(where, "a gate that is not collidable has no body to pass through");
            content.gates.push_back({c.pos, c.orientation.x});
        } else if (type == "WATER") {
            readCommon(r, c);
            skipTokens(r, 7);
            needMeshAndTextures(folder, c.mesh, content, out, where);
            waterAboveGround(c.pos, terrain, where, out);
            MeshArrays m;
            std::string error;
            if (succeeded(loadKwxFile(folder + "/" + c.mesh, m, error))) {
                float half = 0;
                for (const MeshVertex& v : m.vertices) half = std::max(half, std::fabs(v.x) * c.scale.x);
                waterUnderRim(c.pos.x, c.pos.z, half, c.pos.y, terrain, where, out);
            }
        } else if (type == "WATER_REF") {
            float sizeX, sizeZ;
            Vec3 pos;
            r.skip() && r.readFloat(sizeX, "DIM x") && r.readFloat(sizeZ, "DIM z") && r.skip() && readVec(r, pos);
            skipTokens(r, 3 + 5 + 3 + 4 + 2 + 2 + 2 + 2 + 2);
            waterUnderRim(pos.x, pos.z, std::max(sizeX, sizeZ) / 2, pos.y, terrain, where, out);
            waterAboveGround(pos, terrain, where, out);
            content.files.insert("stream.kwi");
            content.files.insert("watersplash.kwi");
        } else if (type == "SKY_DOME") {
            float radius = 0, height = 0;
            r.skip() && r.readFloat(radius, "the dome radius") && r.readFloat(height, "the dome height");
            skipTokens(r, 6);
            if (!(farPlane > std::max(radius, height))) out.add(where, "the far plane cuts the sky dome");
            content.files.insert("dome.kwi");
        } else if (type == "SKY_BOX") {
            float size = 0;
            r.skip() && r.readFloat(size, "the sky box size");
            // The faces lie at +-size on each axis.
            if (!(farPlane > size * 1.7321f)) out.add(where, "the far plane cuts the sky box's corners");
            skyBox = true;
        } else if (type == "SUN") {
            Vec3 sun;
            skipTokens(r, 3);
            r.skip() && readVec(r, sun);
            skipTokens(r, 10);
            if (!(farPlane > std::hypot(sun.x, sun.y, sun.z))) out.add(where, "the sun lies beyond the far plane");
            content.files.insert("sun.kwi");
        } else if (type == "CLOUDS") {
            std::string_view texture;
            r.read(texture, "the cloud texture");
            content.files.insert(std::string(texture));
            skipTokens(r, 17);
        } else if (type == "PART_EMIT") {
            std::string_view mesh, image;
            r.read(mesh, "the emitter mesh") && r.read(image, "the particle image");
            if (mesh != "NULL") content.files.insert(std::string(mesh));
            content.files.insert(std::string(image));
            Vec3 direction;
            float period = 0;
            int wind = 0;
            skipTokens(r, 4 + 4 + 1);
            readVec(r, direction);
            skipTokens(r, 3 + 3 + 3 + 4 + 5 + 1);
            r.readFloat(period, "FREQ") && r.skip() && r.skip() && r.skip() && r.readInt(wind, "WIND");
            if (image == "smoke.kwi" && (direction.y <= 0 || period != 0.25f || wind != 1))
                out.add(where, "the chimney smoke does not rise every 0.25 s with the wind");
        } else {
            out.add(where, "an object line of an unexpected type " + std::string(type));
            break;
        }
        if (r.failed()) break;
    }
    if (r.failed()) out.add(where, r.error());
    if (skyBox)
        for (const char* face : {"pos_y.bmp", "neg_y.bmp", "pos_z.bmp", "neg_z.bmp", "neg_x.bmp", "pos_x.bmp"}) content.files.insert(face);
}

}  // namespace

std::vector<std::string> checkProgramFolder(const std::string& programFolder) {
    Problems out;
    if (!exists(programFolder + "/pics/bulletmesh.x")) out.add("pics", "bulletmesh.x is missing");
    for (Land land : {Land::Arizona, Land::Mars, Land::Siberia, Land::Wales}) {
        const std::string name = landName(land);
        const std::string folder = programFolder + "/landscapes/3d/" + name;
        ReadTerrain terrain;
        VertexGrid grid;
        if (!checkTerrain(name, folder, terrain, grid, out)) continue;
        SceneContent content;
        for (const char* file : {"terrain/shadowmap.jpg", "terrain/shadowmap_a.jpg", "terrain/bumpmap.bmp", "splats/basetex.jpg",
                                 "splats/basetex_combined.jpg", "splats/detailmap.jpg", "splats/detailmap_a.jpg", "bulletSmoke.kwi",
                                 "smoke.kwi", "watersplash.kwi",
                                 "sounds/bulletHit.wav", "sounds/watersplash.wav", "sounds/breakage.wav", "sounds/minorbreakage.wav",
                                 "preview.jpg"})
            content.files.insert(file);
        content.files.insert(name + "Thumb.tga");
        for (int course = 1; course <= 4; ++course) {
            content.files.insert("course" + std::to_string(course) + ".tga");
            SceneContent one;
            const std::string file = name + std::to_string(course) + ".scn";
            checkScene(name, folder, file, terrain, one, out);
            std::string rule = checkCourse(grid, one.gates);
            if (!rule.empty()) out.add(name + "/" + file, rule);
            if (one.precipitation >= 1) one.files.insert("weather.tga");
            content.files.insert(one.files.begin(), one.files.end());
            content.sounds.insert(one.sounds.begin(), one.sounds.end());
        }
        checkOrigins(folder, name, content.files, out);
        checkSounds(folder, name, content.sounds, out);
        for (const std::string& f : content.files) {
            if (!exists(folder + "/" + f)) {
                out.add(name, f + " is named but missing (in this letter case)");
                continue;
            }
            const std::string ext = f.size() > 4 ? f.substr(f.size() - 4) : "";
            if (ext == ".jpg" || ext == ".tga" || ext == ".bmp" || ext == ".kwi")
                checkImage(folder + "/" + f, name + "/" + f, f == "clouds.tga" || f == "weather.tga", out);
            if (f.size() > 4 && f.substr(f.size() - 4) == ".shp") {
                std::string why;
                auto body = CollisionBody::loadShapeFile(folder + "/" + f, ShapeBounds::fromBox({-20, -20, -20}, {20, 20, 20}), &why);
                if (!body) out.add(name + "/" + f, why.empty() ? "holds no shapes" : why);
            }
        }
    }
    return out.lines;
}

std::vector<std::string> compareTrees(const std::string& first, const std::string& second) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(first, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string relative = fs::relative(it->path(), first).string();
        std::vector<uint8_t> a, b;
        std::string error;
        if (failed(readWholeFile(it->path().string(), a, error)) || failed(readWholeFile(second + "/" + relative, b, error))) {
            out.push_back(relative + ": missing or unreadable");
            continue;
        }
        if (a != b) out.push_back(relative + ": differs");
    }
    if (ec) out.push_back(first + ": " + ec.message());
    return out;
}

}  // namespace landgen
