#include "tools/landgen/SceneFile.h"

#include <charconv>
#include <cstdio>

namespace landgen {

std::string formatFloat(float v) {
    if (v == 0) return "0";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void SceneFileWriter::word(const std::string& w) {
    if (!lineStart_) text_ += ' ';
    text_ += w;
    lineStart_ = false;
}

void SceneFileWriter::number(float v) { word(formatFloat(v)); }
void SceneFileWriter::integer(int v) { word(std::to_string(v)); }

void SceneFileWriter::hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", v);
    word(buf);
}

void SceneFileWriter::vec(Vec3 v) {
    number(v.x);
    number(v.y);
    number(v.z);
}

void SceneFileWriter::endLine() {
    text_ += '\n';
    lineStart_ = true;
}

void SceneFileWriter::comment(const std::string& text) {
    word("//");
    word(text);
    endLine();
}

void SceneFileWriter::header(const SceneHeader& h) {
    word("OBJECTS");
    integer(h.capacity);
    endLine();
    const char* boxNames[6] = {"BOX_MIN_X", "BOX_MIN_Y", "BOX_MIN_Z", "BOX_SIZE_X", "BOX_SIZE_Y", "BOX_SIZE_Z"};
    const float box[6] = {h.boxMin.x, h.boxMin.y, h.boxMin.z, h.boxSize.x, h.boxSize.y, h.boxSize.z};
    for (int k = 0; k < 6; ++k) {
        word(boxNames[k]);
        number(box[k]);
    }
    endLine();
    word("GRID_MIN_X");
    number(h.gridMinX);
    word("GRID_MIN_Z");
    number(h.gridMinZ);
    word("GRID_SIZE_X");
    number(h.gridSizeX);
    word("GRID_SIZE_Z");
    number(h.gridSizeZ);
    endLine();
    word("GRID_COLUMNS");
    integer(h.gridColumns);
    word("GRID_ROWS");
    integer(h.gridRows);
    endLine();
    word("NEAR");
    number(h.nearPlane);
    word("FAR");
    number(h.farPlane);
    word("DRAW_DISTANCE");
    number(h.drawDistance);
    endLine();
    for (size_t list = 0; list < h.startLists.size(); ++list) {
        word("START_POINTS_" + std::to_string(list));
        integer(static_cast<int>(h.startLists[list].size()));
        endLine();
        for (const StartPointLine& p : h.startLists[list]) {
            word("START");
            vec(p.position);
            vec(p.direction);
            integer(p.enabled ? 1 : 0);
            endLine();
        }
    }
    word("PRECIPITATION");
    word("PARTICLES");
    integer(h.precipitationCount);
    word("BOX");
    number(h.precipitationBox);
    word("VELOCITY");
    vec(h.precipitationVelocity);
    word("SIZE");
    number(h.precipitationSize);
    endLine();
    word("THERMALS");
    integer(static_cast<int>(h.thermals.size()));
    endLine();
    for (const ThermalLine& t : h.thermals) {
        word("THERMAL");
        vec(t.lowerCentre);
        number(t.lowerRadius);
        vec(t.upperCentre);
        number(t.upperRadius);
        endLine();
    }
    word("AMBIENT");
    hex(h.ambientColour);
    word("SUN_POSITION");
    vec(h.sunPosition);
    word("SUN_DIFFUSE");
    vec(h.sunDiffuse);
    word("SUN_SPECULAR");
    vec(h.sunSpecular);
    endLine();
    word("SHADOWSIZE");
    integer(h.shadowSize);
    word("SHADOWDARK");
    integer(h.shadowDarkness);
    word("BLURBIAS");
    integer(h.bakedShadowBlurBias);
    endLine();
    word("FOG_COLOUR");
    hex(h.fogColour);
    word("FOG_START");
    number(h.fogStart);
    word("FOG_END");
    number(h.fogEnd);
    endLine();
    word("CLEAR_COLOUR");
    hex(h.clearColour);
    word("ZENITH_COLOUR");
    hex(h.secondColour);
    endLine();
    word("SPLAT_LAYERS");
    integer(static_cast<int>(h.layers.size()));
    for (const std::string& name : h.layers) {
        word("LAYER");
        word(name);
    }
    endLine();
    word("LAYER_DISTANCE");
    number(h.layerDistance);
    word("DETAIL_DISTANCE");
    number(h.detailDistance);
    word("LAYER_SCALE");
    number(h.layerTextureScale);
    word("DETAIL_SCALE");
    number(h.detailTextureScale);
    word("DETAIL_FADE");
    integer(h.detailFadeLevel);
    endLine();
    word("SOUNDS");
    integer(static_cast<int>(h.sounds.size()));
    endLine();
    for (const SoundLine& s : h.sounds) {
        word(s.name);
        word("KIND");
        integer(s.kind);
        word("POS");
        vec(s.position);
        word("RADIUS");
        number(s.radius);
        word("BOX");
        vec(s.boxSize);
        word("DELAY");
        integer(s.minDelayMs);
        integer(s.maxDelayMs);
        endLine();
    }
}

void SceneFileWriter::common(const char* type, const ObjectFields& f) {
    word("TYPE");
    word(type);
    word("ALPHA");
    integer(f.alphaBlend);
    integer(f.alphaTest);
    integer(f.faceSorted);
    word(f.mesh);
    word("POS");
    vec(f.position);
    word("OR");
    vec(f.orientation);
    word("SC");
    vec(f.scale);
    word("TER");
    integer(f.terrainFlag);
    number(f.terrainValue);
    word("MISC");
    integer(f.collidable);
    integer(f.twoSided);
    integer(f.specular);
    integer(f.lit);
}

void SceneFileWriter::plain(const char* type, const ObjectFields& f) {
    common(type, f);
    endLine();
}

void SceneFileWriter::decal(const ObjectFields& f, int depthSteps) {
    common("DECAL", f);
    word("OFF");
    integer(depthSteps);
    endLine();
}

void SceneFileWriter::windmill(const ObjectFields& f, Vec3 axis, float radiansPerSecond) {
    common("WINDMILL", f);
    word("ROT");
    vec(axis);
    number(radiansPerSecond);
    endLine();
}

void SceneFileWriter::water(const ObjectFields& f, Vec3 velocity, float waveAmplitude, float waveFrequency) {
    common("WATER", f);
    word("VEL");
    vec(velocity);
    word("WAV");
    number(waveAmplitude);
    number(waveFrequency);
    endLine();
}

void SceneFileWriter::reflectiveWater(const ReflectiveWaterLine& w) {
    word("TYPE");
    word("WATER_REF");
    word("DIM");
    number(w.sizeX);
    number(w.sizeZ);
    word("POS");
    vec(w.position);
    word("RES");
    integer(w.resolutionX);
    integer(w.resolutionZ);
    word("BUMP");
    integer(w.bumpWidth);
    integer(w.bumpHeight);
    number(w.bumpScaleU);
    number(w.bumpScaleV);
    word("TEX");
    number(w.textureU);
    number(w.textureV);
    word("VEL");
    vec(w.velocity);
    word("STY");
    integer(w.style);
    word("REFL");
    number(w.reflectionAlpha);
    word("REFR");
    number(w.distortion);
    word("TRA");
    number(w.surfaceAlpha);
    word("SPD");
    number(w.bumpSpeed);
    endLine();
}

void SceneFileWriter::skyDome(const SkyDomeLine& d) {
    word("TYPE");
    word("SKY_DOME");
    word("SIZE");
    number(d.radius);
    number(d.height);
    word("RES");
    integer(d.rings);
    integer(d.segments);
    word("TEX");
    number(d.textureScale);
    number(d.textureOffset);
    endLine();
}

void SceneFileWriter::skyBox(float size) {
    word("TYPE");
    word("SKY_BOX");
    word("SIZE");
    number(size);
    endLine();
}

void SceneFileWriter::sun(const SunLine& s) {
    word("TYPE");
    word("SUN");
    word("SIZE");
    number(s.minSize);
    number(s.maxSize);
    word("POS");
    vec(s.position);
    word("SPD");
    number(s.spinSpeed);
    word("COL1");
    vec(s.innerColour);
    word("COL2");
    vec(s.outerColour);
    endLine();
}

void SceneFileWriter::clouds(const CloudsLine& c) {
    word("TYPE");
    word("CLOUDS");
    word(c.texture);
    word("SIZE");
    number(c.radius);
    word("RES");
    integer(c.rimVertices);
    word("POS");
    number(c.rimHeight);
    number(c.centreHeight);
    word("TEX");
    number(c.textureScale);
    number(c.offsetU);
    number(c.offsetV);
    word("VEL");
    number(c.velocityX);
    number(c.velocityZ);
    word("FOG");
    number(c.fogStart);
    number(c.fogEnd);
    endLine();
}

void SceneFileWriter::emitter(const EmitterLine& e) {
    word("TYPE");
    word("PART_EMIT");
    word(e.mesh);
    word(e.image);
    word("GRAV");
    vec(e.gravity);
    word("POS");
    vec(e.position);
    word("DIR");
    vec(e.direction);
    word("ANG");
    number(e.minAngleDeg);
    number(e.maxAngleDeg);
    word("SPIN");
    number(e.minSpinDeg);
    number(e.maxSpinDeg);
    word("VEL");
    number(e.minSpeed);
    number(e.maxSpeed);
    word("AGE");
    number(e.minLife);
    number(e.maxLife);
    number(e.fadeFraction);
    word("SCA");
    for (float s : e.sizes) number(s);
    word("FREQ");
    number(e.period);
    word("SLOW");
    number(e.drag);
    word("WIND");
    integer(e.wind ? 1 : 0);
    endLine();
}

}  // namespace landgen
