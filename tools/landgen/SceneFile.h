#pragma once
// Writes the game's 3D scene files (.scn): the header groups in the order
// the scene reader takes them, then one line per object. Every value stands
// after its own keyword where the reader skips one, so the reader's token
// order is kept by this file alone. Numbers are written in the "C" form that
// reads back to the same float.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"

namespace landgen {

struct StartPointLine {
    Vec3 position;
    Vec3 direction;
    bool enabled = true;
};

struct ThermalLine {
    Vec3 lowerCentre;
    float lowerRadius = 0;
    Vec3 upperCentre;
    float upperRadius = 0;
};

struct SoundLine {
    std::string name;
    // 0 point, 1 sphere, 2 box.
    int kind = 0;
    Vec3 position;
    float radius = 0;
    Vec3 boxSize;
    // Both 0: the sound loops.
    int minDelayMs = 0, maxDelayMs = 0;
};

struct SceneHeader {
    int capacity = 16384;
    Vec3 boxMin, boxSize;
    float gridMinX = 0, gridMinZ = 0, gridSizeX = 0, gridSizeZ = 0;
    int gridColumns = 0, gridRows = 0;
    float nearPlane = 0, farPlane = 0, drawDistance = 0;
    std::array<std::vector<StartPointLine>, 4> startLists;
    // Below 1: no precipitation (its group is still written).
    int precipitationCount = 0;
    float precipitationBox = 0;
    Vec3 precipitationVelocity;
    float precipitationSize = 0;
    std::vector<ThermalLine> thermals;
    uint32_t ambientColour = 0;
    Vec3 sunPosition, sunDiffuse, sunSpecular;
    int shadowSize = 256, shadowDarkness = 96, bakedShadowBlurBias = 0;
    uint32_t fogColour = 0;
    float fogStart = 0, fogEnd = 0;
    uint32_t clearColour = 0, secondColour = 0;
    std::vector<std::string> layers;
    float layerDistance = 0, detailDistance = 0, layerTextureScale = 0, detailTextureScale = 0;
    int detailFadeLevel = 1;
    std::vector<SoundLine> sounds;
};

// The fields every object line of the base reader carries.
struct ObjectFields {
    bool alphaBlend = false, alphaTest = false, faceSorted = false;
    // "NULL" for none.
    std::string mesh = "NULL";
    Vec3 position;
    // Radians: yaw, pitch, roll.
    Vec3 orientation;
    Vec3 scale{1, 1, 1};
    bool terrainFlag = false;
    float terrainValue = 0;
    bool collidable = true, twoSided = false, specular = false, lit = true;
};

struct ReflectiveWaterLine {
    float sizeX = 0, sizeZ = 0;
    Vec3 position;
    int resolutionX = 2, resolutionZ = 2;
    int bumpWidth = 16, bumpHeight = 16;
    float bumpScaleU = 1, bumpScaleV = 1;
    float textureU = 10, textureV = 10;
    Vec3 velocity{5, 0, 5};
    int style = 0;
    float reflectionAlpha = 0.5f, distortion = 0.02f, surfaceAlpha = 0.6f, bumpSpeed = 0.05f;
};

struct SkyDomeLine {
    float radius = 0, height = 0;
    int rings = 0, segments = 0;
    float textureScale = 1, textureOffset = 0;
};

struct SunLine {
    float minSize = 0, maxSize = 0;
    Vec3 position;
    float spinSpeed = 0;
    Vec3 innerColour, outerColour;
};

struct CloudsLine {
    std::string texture;
    float radius = 0;
    int rimVertices = 0;
    float rimHeight = 0, centreHeight = 0;
    float textureScale = 1, offsetU = 0, offsetV = 0;
    float velocityX = 0, velocityZ = 0;
    float fogStart = 0, fogEnd = 0;
};

struct EmitterLine {
    std::string mesh = "NULL";
    std::string image;
    Vec3 gravity, position, direction{0, 1, 0};
    float minAngleDeg = 0, maxAngleDeg = 0, minSpinDeg = 0, maxSpinDeg = 0;
    float minSpeed = 0, maxSpeed = 0;
    float minLife = 0, maxLife = 0, fadeFraction = 0.9f;
    float sizes[4] = {1, 1, 1, 1};
    float period = 1, drag = 0;
    bool wind = false;
};

class SceneFileWriter {
public:
    void header(const SceneHeader& h);
    void comment(const std::string& text);

    // Types whose line is the common fields only: TER_SPLAT, TER_SQUARE,
    // STANDARD, TREE, CHKPNT.
    void plain(const char* type, const ObjectFields& f);
    void decal(const ObjectFields& f, int depthSteps);
    void windmill(const ObjectFields& f, Vec3 axis, float radiansPerSecond);
    void water(const ObjectFields& f, Vec3 velocity, float waveAmplitude, float waveFrequency);
    void reflectiveWater(const ReflectiveWaterLine& w);
    void skyDome(const SkyDomeLine& d);
    void skyBox(float size);
    void sun(const SunLine& s);
    void clouds(const CloudsLine& c);
    void emitter(const EmitterLine& e);

    const std::string& text() const { return text_; }

private:
    void word(const std::string& w);
    void number(float v);
    void integer(int v);
    void hex(uint32_t v);
    void vec(Vec3 v);
    void common(const char* type, const ObjectFields& f);
    void endLine();

    std::string text_;
    bool lineStart_ = true;
};

// The shortest decimal that reads back to the same float, in the "C" form.
std::string formatFloat(float v);

}  // namespace landgen
