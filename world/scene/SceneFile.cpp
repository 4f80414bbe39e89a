#include "world/scene/SceneFile.h"

#include <cmath>
#include <string_view>

#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"

namespace {

// Counts above this are refused before their loop: no landscape comes near.
constexpr int kMaxListCount = 1 << 20;

bool readVec(TokenReader& r, Vec3& v, const char* what) {
    return r.readFloat(v.x, what) && r.readFloat(v.y, what) && r.readFloat(v.z, what);
}

bool keyFloat(TokenReader& r, float& v, const char* what) { return r.skip(what) && r.readFloat(v, what); }
bool keyInt(TokenReader& r, int& v, const char* what) { return r.skip(what) && r.readInt(v, what); }

// A file name read from the data: it must stay inside its folder.
bool readName(TokenReader& r, std::string& out, const char* what) {
    std::string_view token;
    if (!r.read(token, what)) return false;
    if (!paths::staysInside(token)) return r.fail(std::string(what) + " leaves the landscape folder: \"" + std::string(token) + "\"");
    out = std::string(token);
    return true;
}

bool readCount(TokenReader& r, int& out, const char* what) {
    return r.skip(what) && r.readIntIn(out, 0, kMaxListCount, what);
}

bool readStartPoint(TokenReader& r, StartPoint& p) {
    int enabled = 0;
    if (!r.skip("a start point") || !readVec(r, p.position, "a start position") ||
        !readVec(r, p.direction, "a start direction") || !r.readInt(enabled, "a start flag"))
        return false;
    p.enabled = enabled != 0;
    return true;
}

bool readStartList(TokenReader& r, std::vector<StartPoint>& list) {
    int count = 0;
    if (!readCount(r, count, "a start point count")) return false;
    for (int i = 0; i < count; ++i) {
        StartPoint p;
        if (!readStartPoint(r, p)) return false;
        if (static_cast<int>(list.size()) < SceneFileHeader::kStartPointsKept) list.push_back(p);
    }
    return true;
}

bool readBounds(TokenReader& r, SceneFileHeader& h) {
    SceneBounds& b = h.bounds;
    if (!keyFloat(r, b.boxMin.x, "the box") || !keyFloat(r, b.boxMin.y, "the box") ||
        !keyFloat(r, b.boxMin.z, "the box") || !keyFloat(r, b.boxSize.x, "the box size") ||
        !keyFloat(r, b.boxSize.y, "the box size") || !keyFloat(r, b.boxSize.z, "the box size") ||
        !keyFloat(r, b.gridMinX, "the grid corner") || !keyFloat(r, b.gridMinZ, "the grid corner") ||
        !keyFloat(r, b.gridSizeX, "the grid size") || !keyFloat(r, b.gridSizeZ, "the grid size"))
        return false;
    if (!r.skip("the grid columns") ||
        !r.readIntIn(b.gridColumns, 1, SceneFileHeader::kMaxGridCells, "the grid column count") ||
        !r.skip("the grid rows") || !r.readIntIn(b.gridRows, 1, SceneFileHeader::kMaxGridCells, "the grid row count"))
        return false;
    if (!keyFloat(r, h.nearPlane, "the near plane") || !keyFloat(r, h.farPlane, "the far plane") ||
        !keyFloat(r, h.drawDistance, "the draw distance"))
        return false;
    if (!(h.nearPlane > 0 && h.nearPlane < h.farPlane)) return r.fail("the near plane must lie between 0 and the far plane");
    return true;
}

bool readPrecipitation(TokenReader& r, PrecipitationRow& p) {
    if (!r.skip("the precipitation group") || !r.skip("the particle count") ||
        !r.readInt(p.count, "the precipitation particle count"))
        return false;
    if (p.count < 1) {
        for (int i = 0; i < 8; ++i)
            if (!r.skip("an unused precipitation value")) return false;
        return true;
    }
    if (!keyFloat(r, p.boxSize, "the precipitation box") || !r.skip("the precipitation velocity") ||
        !readVec(r, p.baseVelocity, "the precipitation velocity") ||
        !keyFloat(r, p.particleSize, "the precipitation particle size"))
        return false;
    p.present = p.count <= PrecipitationRow::kMaxParticles && p.boxSize > 0;
    return true;
}

bool readThermals(TokenReader& r, std::vector<Thermal>& thermals) {
    int count = 0;
    if (!readCount(r, count, "the thermal count")) return false;
    for (int i = 0; i < count; ++i) {
        Thermal t;
        if (!r.skip("a thermal") || !readVec(r, t.lowerCentre, "a thermal centre") ||
            !r.readFloat(t.lowerRadius, "a thermal radius") || !readVec(r, t.upperCentre, "a thermal centre") ||
            !r.readFloat(t.upperRadius, "a thermal radius"))
            return false;
        if (static_cast<int>(thermals.size()) < SceneFileHeader::kThermalsKept) thermals.push_back(t);
    }
    return true;
}

bool readLayers(TokenReader& r, SceneFileHeader& h) {
    int count = 0;
    if (!readCount(r, count, "the splat layer count")) return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!r.skip("a layer") || !readName(r, name, "a layer name")) return false;
        if (static_cast<int>(h.layerNames.size()) < SceneFileHeader::kLayersKept) h.layerNames.push_back(name);
    }
    int fade = 0;
    if (!keyFloat(r, h.layerDistance, "the layer distance") || !keyFloat(r, h.detailDistance, "the detail distance") ||
        !keyFloat(r, h.layerTextureScale, "the layer texture scale") ||
        !keyFloat(r, h.detailTextureScale, "the detail texture scale") || !r.skip("the detail fade level") ||
        !r.readIntIn(fade, 0, 31, "the detail fade level"))
        return false;
    h.detailFadeLevel = static_cast<uint32_t>(fade);
    return true;
}

bool readSounds(TokenReader& r, std::vector<SceneSoundRow>& sounds) {
    int count = 0;
    if (!readCount(r, count, "the sound count")) return false;
    for (int i = 0; i < count; ++i) {
        SceneSoundRow s;
        if (!readName(r, s.name, "a sound file name") || !keyInt(r, s.kind, "a sound kind") ||
            !r.skip("a sound position") || !readVec(r, s.position, "a sound position") ||
            !keyFloat(r, s.radius, "a sound radius") || !r.skip("a sound box") ||
            !readVec(r, s.boxSize, "a sound box") || !r.skip("the sound delays") ||
            !r.readInt(s.minDelayMs, "a sound delay") || !r.readInt(s.maxDelayMs, "a sound delay"))
            return false;
        if (static_cast<int>(sounds.size()) < SceneFileHeader::kSoundsKept) sounds.push_back(std::move(s));
    }
    return true;
}

}  // namespace

bool readSceneLight(TokenReader& r, uint32_t& ambient, Vec3& sunPosition, Vec3& sunDiffuse, Vec3& sunSpecular) {
    return r.skip("the ambient colour") && r.readHex(ambient, "the ambient colour") && r.skip("the sun position") &&
           readVec(r, sunPosition, "the sun position") && r.skip("the sun colour") &&
           readVec(r, sunDiffuse, "the sun colour") && r.skip("the sun highlight") &&
           readVec(r, sunSpecular, "the sun highlight");
}

bool readSceneFog(TokenReader& r, uint32_t& colour, float& start, float& end) {
    return r.skip("the fog colour") && r.readHex(colour, "the fog colour") && keyFloat(r, start, "the fog start") &&
           keyFloat(r, end, "the fog end");
}

bool readSceneHeader(TokenReader& r, SceneFileHeader& h) {
    if (!keyInt(r, h.capacity, "the object capacity") || !readBounds(r, h)) return false;
    for (auto& list : h.startLists)
        if (!readStartList(r, list)) return false;
    if (!readPrecipitation(r, h.precipitation) || !readThermals(r, h.thermals)) return false;
    if (!readSceneLight(r, h.ambientColour, h.sunPosition, h.sunDiffuse, h.sunSpecular)) return false;
    if (!keyInt(r, h.shadows.size, "the shadow size") || !keyInt(r, h.shadows.darkness, "the shadow darkness") ||
        !keyInt(r, h.shadows.bakedBlurBias, "the shadow blur bias"))
        return false;
    if (!readSceneFog(r, h.fogColour, h.fogStart, h.fogEnd)) return false;
    if (!r.skip("the clear colour") || !r.readHex(h.clearColour, "the clear colour") ||
        !r.skip("the second colour") || !r.readHex(h.secondColour, "the second colour"))
        return false;
    return readLayers(r, h) && readSounds(r, h.sounds);
}

bool readPhotoSceneHeader(TokenReader& r, PhotoSceneHeader& h) {
    if (!keyFloat(r, h.size, "the landscape size")) return false;
    if (!(h.size > 0)) return r.fail("the landscape size must be positive");
    return readSceneLight(r, h.ambientColour, h.sunPosition, h.sunDiffuse, h.sunSpecular) &&
           readSceneFog(r, h.fogColour, h.fogStart, h.fogEnd) && r.skip("the clear colour") &&
           r.readHex(h.clearColour, "the clear colour") && keyFloat(r, h.panoramaFirst, "a panorama value") &&
           keyFloat(r, h.panoramaViewAngleDeg, "the panorama view angle") &&
           keyFloat(r, h.panoramaSecond, "a panorama value");
}
