#pragma once
// The header of a landscape's scene files (.scn): every group before the
// object lines, read into plain records without a device, so tools, tests
// and the fuzz harness take the same path as the game.
//
// A keyword token stands before each value and is skipped unread: order
// alone decides. Every count is checked before its loop and nothing beyond
// what is kept is allocated; surplus entries are read and dropped. A header
// that breaks a rule is refused whole with "file, line N: why".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"
#include "world/scene/SceneRecords.h"

class TokenReader;

// Rain or snow as the file asks for it; `present` is false when the count
// is below 1, above kMaxParticles, or the box is not positive.
struct PrecipitationRow {
    static constexpr int kMaxParticles = 16384;
    bool present = false;
    int count = 0;
    float boxSize = 0;
    Vec3 baseVelocity;
    float particleSize = 1;
};

// One entry of the landscape's sound list: the file name (inside the
// sounds folder) and its placement, kept for the scene's sounds.
struct SceneSoundRow {
    std::string name;
    int kind = 0;
    Vec3 position;
    float radius = 0;
    Vec3 boxSize;
    int minDelayMs = 0, maxDelayMs = 0;
};

struct SceneFileHeader {
    static constexpr int kStartPointsKept = 8;
    static constexpr int kThermalsKept = 16;
    static constexpr int kLayersKept = 6;
    // The scene's sound table holds 128; four places stay free for the
    // impact sounds.
    static constexpr int kSoundsKept = 124;
    static constexpr int kMaxGridCells = 1024;

    int capacity = 0;
    SceneBounds bounds;
    float nearPlane = 0.2f, farPlane = 10000, drawDistance = 2000;
    std::array<std::vector<StartPoint>, 4> startLists;
    PrecipitationRow precipitation;
    std::vector<Thermal> thermals;
    uint32_t ambientColour = 0xff777777;
    Vec3 sunPosition{5000, 10000, 5000};
    Vec3 sunDiffuse{1, 1, 1}, sunSpecular{1, 1, 1};
    SceneShadowSettings shadows;
    uint32_t fogColour = 0xffccccee;
    float fogStart = 3000, fogEnd = 9000;
    uint32_t clearColour = 0;
    // Read and not used.
    uint32_t secondColour = 0;
    std::vector<std::string> layerNames;
    float layerDistance = 1000, detailDistance = 100, layerTextureScale = 32, detailTextureScale = 256;
    uint32_t detailFadeLevel = 1;
    std::vector<SceneSoundRow> sounds;
};

// The photo landscape's scene file: size, light, fog, clear colour and the
// panorama's three placement values.
struct PhotoSceneHeader {
    float size = 0;
    uint32_t ambientColour = 0xff777777;
    Vec3 sunPosition{5000, 10000, 5000};
    Vec3 sunDiffuse{1, 1, 1}, sunSpecular{1, 1, 1};
    uint32_t fogColour = 0xffccccee;
    float fogStart = 3000, fogEnd = 9000;
    uint32_t clearColour = 0;
    float panoramaFirst = 0, panoramaViewAngleDeg = 0, panoramaSecond = 0;
};

// Reads the 3D header up to the object lines. False with the reader's
// error; `out` is then partly filled and must not be used.
bool readSceneHeader(TokenReader& reader, SceneFileHeader& out);
bool readPhotoSceneHeader(TokenReader& reader, PhotoSceneHeader& out);

// The light and fog groups, shared by both headers.
bool readSceneLight(TokenReader& reader, uint32_t& ambient, Vec3& sunPosition, Vec3& sunDiffuse, Vec3& sunSpecular);
bool readSceneFog(TokenReader& reader, uint32_t& colour, float& start, float& end);
