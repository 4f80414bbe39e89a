// The fixed-function pipeline as generated GLSL. A key of every state that
// changes the program's code picks a cached program; the values (matrices,
// colours, fog range, reference alpha) are uniforms.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/gfx/GfxInternal.h"

namespace {

std::string lastError;

struct StageKey {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    uint32_t textureKind;  // 0 none, 1 2D, 2 cube
    uint32_t signedTexture;  // texels may be negative (V8U8)
    uint32_t coordSet, coordGen, ttff, inputSize;
    uint32_t toTemp;  // the result goes to the temporary register, not to current
    uint32_t coordsFrom;  // the stage whose coordinates this one's equal (itself when none earlier does)
};

// Plain 32-bit fields only, so that the bytes of a zeroed key are the key.
struct Key {
    uint32_t rhw = 0, normal = 0, diffuse = 0, specular = 0;
    uint32_t texSets = 0;
    uint32_t texSize[8] = {};
    uint32_t lighting = 0, specularEnable = 0, localViewer = 0, normalize = 0;
    uint32_t diffuseSrc = 0, ambientSrc = 0, specularSrc = 0, emissiveSrc = 0;
    uint32_t lightCount = 0;
    uint32_t fog = 0;
    uint32_t alphaFunc = 0;  // 0: no test
    uint32_t flat = 0;
    uint32_t whiteDiffuse = 0;  // the diffuse colour is (1, 1, 1, 1) at every pixel
    uint32_t clipPlane = 0;     // user clip plane 0 is on
    uint32_t stageCount = 0;
    StageKey stages[kGfxMaxTextureStages] = {};

    std::string_view bytes() const { return std::string_view(reinterpret_cast<const char*>(this), sizeof(Key)); }
};
static_assert(sizeof(Key) % 4 == 0 && sizeof(StageKey) == 14 * 4, "keys have no padding");

bool usesArg1(uint32_t op) { return op != GFXTOP_SELECTARG2 && op != GFXTOP_DISABLE; }
bool usesArg2(uint32_t op) {
    return op != GFXTOP_SELECTARG1 && op != GFXTOP_DISABLE && op != GFXTOP_BUMPENVMAP;
}
bool isTextureArg(uint32_t arg) { return (arg & GFXTA_SELECTMASK) == GFXTA_TEXTURE; }

bool stageNeedsTexture(const uint32_t* ts) {
    uint32_t c = ts[GFXTSS_COLOROP], a = ts[GFXTSS_ALPHAOP];
    if (c == GFXTOP_BUMPENVMAP) return true;
    if (usesArg1(c) && isTextureArg(ts[GFXTSS_COLORARG1])) return true;
    if (usesArg2(c) && isTextureArg(ts[GFXTSS_COLORARG2])) return true;
    if (usesArg1(a) && isTextureArg(ts[GFXTSS_ALPHAARG1])) return true;
    if (usesArg2(a) && isTextureArg(ts[GFXTSS_ALPHAARG2])) return true;
    if (c == GFXTOP_BLENDTEXTUREALPHA || a == GFXTOP_BLENDTEXTUREALPHA) return true;
    return false;
}

uint32_t effectiveSource(uint32_t source, bool colorVertex, bool diffuse, bool specular) {
    if (!colorVertex) return GFXMCS_MATERIAL;
    if (source == GFXMCS_COLOR1 && diffuse) return GFXMCS_COLOR1;
    if (source == GFXMCS_COLOR2 && specular) return GFXMCS_COLOR2;
    return GFXMCS_MATERIAL;
}

Key buildKey(const GfxDeviceState& st, uint32_t fvf) {
    Key k;
    const uint32_t* rs = st.renderStates;
    k.rhw = (fvf & GFXFVF_POSITION_MASK) == GFXFVF_XYZRHW;
    k.normal = (fvf & GFXFVF_NORMAL) != 0 && !k.rhw;
    k.diffuse = (fvf & GFXFVF_DIFFUSE) != 0;
    k.specular = (fvf & GFXFVF_SPECULAR) != 0;
    k.texSets = std::min(8u, (fvf & GFXFVF_TEXCOUNT_MASK) >> GFXFVF_TEXCOUNT_SHIFT);
    static const uint32_t floats[4] = {2, 3, 4, 1};
    for (uint32_t i = 0; i < k.texSets; ++i) k.texSize[i] = floats[(fvf >> (16 + 2 * i)) & 3];
    k.lighting = rs[GFXRS_LIGHTING] != 0 && !k.rhw;
    k.specularEnable = rs[GFXRS_SPECULARENABLE] != 0;
    if (k.lighting) {
        k.localViewer = rs[GFXRS_LOCALVIEWER] != 0;
        k.normalize = rs[GFXRS_NORMALIZENORMALS] != 0;
        bool cv = rs[GFXRS_COLORVERTEX] != 0;
        k.diffuseSrc = effectiveSource(rs[GFXRS_DIFFUSEMATERIALSOURCE], cv, k.diffuse, k.specular);
        k.ambientSrc = effectiveSource(rs[GFXRS_AMBIENTMATERIALSOURCE], cv, k.diffuse, k.specular);
        k.specularSrc = effectiveSource(rs[GFXRS_SPECULARMATERIALSOURCE], cv, k.diffuse, k.specular);
        k.emissiveSrc = effectiveSource(rs[GFXRS_EMISSIVEMATERIALSOURCE], cv, k.diffuse, k.specular);
        for (uint32_t i = 0; i < kGfxMaxLights; ++i)
            if (st.lightEnabled[i] && st.lights[i].type == GFXLIGHT_DIRECTIONAL) ++k.lightCount;
    }
    if (rs[GFXRS_FOGENABLE] && !k.rhw) {
        uint32_t mode = rs[GFXRS_FOGTABLEMODE] != GFXFOG_NONE ? rs[GFXRS_FOGTABLEMODE] : rs[GFXRS_FOGVERTEXMODE];
        k.fog = mode <= GFXFOG_LINEAR ? mode : GFXFOG_NONE;
    }
    if (rs[GFXRS_ALPHATESTENABLE] && rs[GFXRS_ALPHAFUNC] != GFXCMP_ALWAYS)
        k.alphaFunc = std::clamp(rs[GFXRS_ALPHAFUNC], uint32_t(GFXCMP_NEVER), uint32_t(GFXCMP_ALWAYS));
    k.flat = rs[GFXRS_SHADEMODE] == GFXSHADE_FLAT;
    k.clipPlane = !k.rhw && (rs[GFXRS_CLIPPLANEENABLE] & 1) != 0;
    for (uint32_t i = 0; i < kGfxMaxTextureStages; ++i) {
        const uint32_t* ts = st.stageStates[i];
        if (ts[GFXTSS_COLOROP] == GFXTOP_DISABLE) break;
        const GfxBaseTexture* t = st.textures[i];
        uint32_t kind = t ? (t->getType() == GFXRTYPE_CUBETEXTURE ? 2 : 1) : 0;
        // A stage that reads a texture where none is bound ends the cascade.
        if (kind == 0 && stageNeedsTexture(ts)) break;
        StageKey& s = k.stages[k.stageCount++];
        s.colorOp = ts[GFXTSS_COLOROP];
        s.colorArg1 = ts[GFXTSS_COLORARG1];
        s.colorArg2 = ts[GFXTSS_COLORARG2];
        s.alphaOp = ts[GFXTSS_ALPHAOP];
        s.alphaArg1 = ts[GFXTSS_ALPHAARG1];
        s.alphaArg2 = ts[GFXTSS_ALPHAARG2];
        s.textureKind = kind;
        s.signedTexture = kind != 0 && t->getFormat() == GFXFMT_V8U8;
        s.coordSet = ts[GFXTSS_TEXCOORDINDEX] & 0xFFFF;
        s.coordGen = k.rhw ? GFXTSS_TCI_PASSTHRU : (ts[GFXTSS_TEXCOORDINDEX] & 0xFFFF0000u);
        s.ttff = ts[GFXTSS_TEXTURETRANSFORMFLAGS] & (0xFF | GFXTTFF_PROJECTED);
        if ((s.ttff & 0xFF) > 4) s.ttff = (s.ttff & GFXTTFF_PROJECTED) | 4;
        s.inputSize = s.coordGen != GFXTSS_TCI_PASSTHRU ? 3 : (s.coordSet < k.texSets ? k.texSize[s.coordSet] : 0);
        s.toTemp = (ts[GFXTSS_RESULTARG] & GFXTA_SELECTMASK) == GFXTA_TEMP;
        s.coordsFrom = k.stageCount - 1;
    }
    // Stages that read the same coordinates through the same transform share
    // one interpolated value: fewer values for the renderer to set up per
    // triangle and interpolate per pixel, and the same numbers.
    for (uint32_t i = 1; i < k.stageCount; ++i) {
        StageKey& s = k.stages[i];
        if (!s.textureKind) continue;
        for (uint32_t j = 0; j < i; ++j) {
            const StageKey& e = k.stages[j];
            if (!e.textureKind || e.coordsFrom != j || e.coordSet != s.coordSet || e.coordGen != s.coordGen ||
                e.ttff != s.ttff || e.inputSize != s.inputSize)
                continue;
            if ((s.ttff & 0xFF) && std::memcmp(&st.texture[i], &st.texture[j], sizeof(Matrix)) != 0) continue;
            s.coordsFrom = j;
            break;
        }
    }
    return k;
}

// Where each stage's coordinates travel from the vertex to the fragment
// program: the stages that own their coordinates get a place in the vec4
// values vC0, vC1, ...; plain 2D look-ups need two components, so two of
// them share one value (xy and zw). The fog distance takes the z of a value
// whose zw is left free, or a value of its own.
struct CoordLayout {
    uint32_t values = 0;
    std::string place[kGfxMaxTextureStages];  // "vC0.xy", "vC0.zw" or the whole "vC1"
    std::string fog = "vFog";
};

bool flatCoords(const StageKey& s) {
    return s.textureKind == 1 && !((s.ttff & GFXTTFF_PROJECTED) && (s.ttff & 0xFF) >= 2);
}

CoordLayout coordLayout(const Key& k) {
    CoordLayout l;
    int half = -1;  // a value whose zw is still free
    for (uint32_t i = 0; i < k.stageCount; ++i) {
        const StageKey& s = k.stages[i];
        if (!s.textureKind) continue;
        if (s.coordsFrom != i) {
            l.place[i] = l.place[s.coordsFrom];
        } else if (!flatCoords(s)) {
            l.place[i] = "vC" + std::to_string(l.values++);
        } else if (half >= 0) {
            l.place[i] = "vC" + std::to_string(half) + ".zw";
            half = -1;
        } else {
            half = int(l.values);
            l.place[i] = "vC" + std::to_string(l.values++) + ".xy";
        }
    }
    if (half >= 0) l.fog = "vC" + std::to_string(half) + ".z";
    return l;
}

std::string argExpr(uint32_t arg, uint32_t stage) {
    std::string base;
    switch (arg & GFXTA_SELECTMASK) {
    case GFXTA_DIFFUSE: base = "vDiffuse"; break;
    case GFXTA_CURRENT: base = "current"; break;
    case GFXTA_TEXTURE: base = "t" + std::to_string(stage); break;
    case GFXTA_TFACTOR: base = "uTFactor"; break;
    case GFXTA_SPECULAR: base = "vSpecular"; break;
    case GFXTA_TEMP: base = "temp"; break;
    default: base = "current"; break;
    }
    if (arg & GFXTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
    if (arg & GFXTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The operation on two operands of one swizzle (".rgb" or ".a").
std::string opExpr(uint32_t op, const std::string& a1, const std::string& a2, const std::string& sw, uint32_t stage) {
    std::string x = a1 + sw, y = a2 + sw;
    auto lerp = [&](const std::string& f) { return "mix(" + y + ", " + x + ", " + f + ")"; };
    switch (op) {
    case GFXTOP_SELECTARG1: return x;
    case GFXTOP_SELECTARG2: return y;
    case GFXTOP_MODULATE: return x + " * " + y;
    case GFXTOP_MODULATE2X: return x + " * " + y + " * 2.0";
    case GFXTOP_MODULATE4X: return x + " * " + y + " * 4.0";
    case GFXTOP_ADD: return x + " + " + y;
    case GFXTOP_ADDSIGNED: return x + " + " + y + " - 0.5";
    case GFXTOP_ADDSIGNED2X: return "(" + x + " + " + y + " - 0.5) * 2.0";
    case GFXTOP_SUBTRACT: return x + " - " + y;
    case GFXTOP_ADDSMOOTH: return x + " + " + y + " - " + x + " * " + y;
    case GFXTOP_BLENDDIFFUSEALPHA: return lerp("vDiffuse.a");
    case GFXTOP_BLENDTEXTUREALPHA: return lerp("t" + std::to_string(stage) + ".a");
    case GFXTOP_BLENDFACTORALPHA: return lerp("uTFactor.a");
    case GFXTOP_BLENDCURRENTALPHA: return lerp("current.a");
    case GFXTOP_DOTPRODUCT3: {
        std::string d = "clamp(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5), 0.0, 1.0)";
        return sw == ".a" ? d : "vec3(" + d + ")";
    }
    default: return x + " * " + y;  // other operations modulate
    }
}

const char* cmpOp(uint32_t func) {
    switch (func) {
    case GFXCMP_NEVER: return "false";
    case GFXCMP_LESS: return "a < ref";
    case GFXCMP_EQUAL: return "a == ref";
    case GFXCMP_LESSEQUAL: return "a <= ref";
    case GFXCMP_GREATER: return "a > ref";
    case GFXCMP_NOTEQUAL: return "a != ref";
    case GFXCMP_GREATEREQUAL: return "a >= ref";
    default: return "true";
    }
}

std::string colourSource(uint32_t source, const char* material) {
    if (source == GFXMCS_COLOR1) return "aDiffuse";
    if (source == GFXMCS_COLOR2) return "aSpecular";
    return material;
}

void vertexShader(const Key& k, std::ostringstream& o) {
    o << "#version 330 core\n";
    o << (k.rhw ? "layout(location = 0) in vec4 aPos;\n" : "layout(location = 0) in vec3 aPos;\n");
    if (k.normal) o << "layout(location = 1) in vec3 aNormal;\n";
    if (k.diffuse) o << "layout(location = 2) in vec4 aDiffuse;\n";
    if (k.specular) o << "layout(location = 3) in vec4 aSpecular;\n";
    for (uint32_t i = 0; i < k.texSets; ++i)
        o << "layout(location = " << 4 + i << ") in "
          << (k.texSize[i] == 1 ? std::string("float") : "vec" + std::to_string(k.texSize[i])) << " aTex" << i << ";\n";
    o << "uniform mat4 uWorldView, uProj, uWorld;\nuniform mat3 uNormalMat;\nuniform mat4 uTexMat[8];\n"
         "uniform vec4 uViewport;\nuniform vec4 uClipPlane;\n"
         "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\nuniform float uMatPower;\n"
         "uniform vec4 uGlobalAmbient;\n"
         "uniform vec3 uLightDir[8];\nuniform vec4 uLightDiffuse[8], uLightSpecular[8], uLightAmbient[8];\n";
    const char* q = k.flat ? "flat " : "";
    o << q << "out vec4 vDiffuse;\n" << q << "out vec4 vSpecular;\n";
    const CoordLayout coords = coordLayout(k);
    if (coords.fog == "vFog") o << "out float vFog;\n";
    for (uint32_t i = 0; i < coords.values; ++i) o << "out vec4 vC" << i << ";\n";
    o << "void main() {\n";
    for (uint32_t i = 0; i < coords.values; ++i) o << "  vC" << i << " = vec4(0.0);\n";
    if (k.rhw) {
        // Pixel coordinates of the target; a vertex at (x, y) lands on that pixel's centre.
        o << "  float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;\n"
             "  vec2 p = (aPos.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;\n"
             "  gl_Position = vec4(p * w, (2.0 * aPos.z - 1.0) * w, w);\n"
             "  vec4 cam = vec4(aPos.xyz, 1.0);\n  vec3 N = vec3(0.0, 0.0, 1.0);\n";
    } else {
        o << "  vec4 cam = uWorldView * vec4(aPos, 1.0);\n"
             "  vec4 clip = uProj * cam;\n"
             // Depth 0..w into the viewport's MinZ..MaxZ, then into GL's -w..w.
             "  float zv = uViewport.x * clip.w + clip.z * (uViewport.y - uViewport.x);\n"
             "  gl_Position = vec4(clip.x, -clip.y, 2.0 * zv - clip.w, clip.w);\n";
        if (k.clipPlane) o << "  gl_ClipDistance[0] = dot(uClipPlane, uWorld * vec4(aPos, 1.0));\n";
        if (k.normal) {
            o << "  vec3 N = uNormalMat * aNormal;\n";
            if (k.normalize) o << "  N = normalize(N);\n";
        } else {
            o << "  vec3 N = vec3(0.0);\n";
        }
    }
    o << "  " << coords.fog << " = cam.z;\n";
    if (k.lighting) {
        o << "  vec4 md = " << colourSource(k.diffuseSrc, "uMatDiffuse") << ";\n"
          << "  vec4 ma = " << colourSource(k.ambientSrc, "uMatAmbient") << ";\n"
          << "  vec4 ms = " << colourSource(k.specularSrc, "uMatSpecular") << ";\n"
          << "  vec4 me = " << colourSource(k.emissiveSrc, "uMatEmissive") << ";\n"
          << "  vec3 amb = uGlobalAmbient.rgb, dif = vec3(0.0), spe = vec3(0.0);\n"
          << "  vec3 toEye = " << (k.localViewer ? "normalize(-cam.xyz)" : "vec3(0.0, 0.0, -1.0)") << ";\n"
          << "  for (int i = 0; i < " << k.lightCount << "; ++i) {\n"
             "    vec3 L = uLightDir[i];\n"
             "    amb += uLightAmbient[i].rgb;\n"
             "    float nl = dot(N, L);\n"
             "    if (nl > 0.0) {\n"
             "      dif += uLightDiffuse[i].rgb * nl;\n"
             "      if (uMatPower > 0.0) {\n"
             "        vec3 H = normalize(toEye + L);\n"
             "        spe += uLightSpecular[i].rgb * pow(max(dot(N, H), 0.0), uMatPower);\n"
             "      }\n"
             "    }\n"
             "  }\n"
             "  vDiffuse = vec4(clamp(me.rgb + ma.rgb * amb + md.rgb * dif, 0.0, 1.0), clamp(md.a, 0.0, 1.0));\n"
             "  vSpecular = vec4(clamp(ms.rgb * spe, 0.0, 1.0), 0.0);\n";
    } else {
        o << "  vDiffuse = " << (k.diffuse ? "aDiffuse" : "vec4(1.0)") << ";\n"
          << "  vSpecular = " << (k.specular ? "aSpecular" : "vec4(0.0)") << ";\n";
    }
    for (uint32_t i = 0; i < k.stageCount; ++i) {
        const StageKey& s = k.stages[i];
        if (!s.textureKind || s.coordsFrom != i) continue;
        std::string in;
        switch (s.coordGen) {
        case GFXTSS_TCI_CAMERASPACENORMAL: in = "vec4(N, 1.0)"; break;
        case GFXTSS_TCI_CAMERASPACEPOSITION: in = "vec4(cam.xyz, 1.0)"; break;
        case GFXTSS_TCI_CAMERASPACEREFLECTIONVECTOR:
            in = k.localViewer ? "vec4(reflect(normalize(cam.xyz), N), 1.0)"
                               : "vec4(reflect(vec3(0.0, 0.0, 1.0), N), 1.0)";
            break;
        default: {
            std::string t = "aTex" + std::to_string(s.coordSet);
            // Missing components: (u, 1, 0, 0), (u, v, 1, 0), (u, v, w, 1).
            switch (s.inputSize) {
            case 1: in = "vec4(" + t + ", 1.0, 0.0, 0.0)"; break;
            case 2: in = "vec4(" + t + ", 1.0, 0.0)"; break;
            case 3: in = "vec4(" + t + ", 1.0)"; break;
            case 4: in = t; break;
            default: in = "vec4(0.0)"; break;
            }
        }
        }
        const std::string value = (s.ttff & 0xFF) ? "uTexMat[" + std::to_string(i) + "] * " + in : in;
        if (flatCoords(s))
            o << "  " << coords.place[i] << " = (" << value << ").xy;\n";
        else
            o << "  " << coords.place[i] << " = " << value << ";\n";
    }
    o << "}\n";
}

void fragmentShader(const Key& k, std::ostringstream& o) {
    o << "#version 330 core\n";
    const char* q = k.flat ? "flat " : "";
    if (k.whiteDiffuse)
        o << "const vec4 vDiffuse = vec4(1.0);\n";
    else
        o << q << "in vec4 vDiffuse;\n";
    o << q << "in vec4 vSpecular;\n";
    const CoordLayout coords = coordLayout(k);
    if (coords.fog == "vFog") o << "in float vFog;\n";
    for (uint32_t i = 0; i < coords.values; ++i) o << "in vec4 vC" << i << ";\n";
    for (uint32_t i = 0; i < k.stageCount; ++i) {
        if (k.stages[i].textureKind == 2) o << "uniform samplerCube uTex" << i << ";\n";
        else if (k.stages[i].textureKind == 1) o << "uniform sampler2D uTex" << i << ";\n";
    }
    o << "uniform vec4 uTFactor, uFogColor, uFogParams, uBumpMat[8];\nuniform float uAlphaRef;\n"
         "out vec4 fragColor;\nvoid main() {\n"
         "  vec4 current = vDiffuse;\n  vec4 temp = vec4(0.0);\n  vec2 bump = vec2(0.0);\n";
    for (uint32_t i = 0; i < k.stageCount; ++i) {
        const StageKey& s = k.stages[i];
        std::string n = std::to_string(i);
        uint32_t count = s.ttff & 0xFF;
        bool projected = (s.ttff & GFXTTFF_PROJECTED) && count >= 2;
        if (s.textureKind) {
            static const char* comp[4] = {"x", "y", "z", "w"};
            const std::string& c = coords.place[i];
            std::string div = projected ? " / " + c + "." + comp[count - 1] : "";
            if (s.textureKind == 2)
                o << "  vec4 t" << n << " = texture(uTex" << n << ", " << c << ".xyz" << div << ");\n";
            else if (flatCoords(s))
                o << "  vec4 t" << n << " = texture(uTex" << n << ", " << c << " + bump);\n";
            else
                o << "  vec4 t" << n << " = texture(uTex" << n << ", " << c << ".xy" << div << " + bump);\n";
        }
        o << "  bump = vec2(0.0);\n";
        if (s.colorOp == GFXTOP_BUMPENVMAP) {
            // du, dv through the stage's 2x2 matrix move the next stage's coordinates.
            o << "  bump = vec2(uBumpMat[" << n << "].x * t" << n << ".r + uBumpMat[" << n << "].z * t" << n
              << ".g, uBumpMat[" << n << "].y * t" << n << ".r + uBumpMat[" << n << "].w * t" << n << ".g);\n";
            continue;
        }
        std::string c1 = argExpr(s.colorArg1, i), c2 = argExpr(s.colorArg2, i);
        std::string a1 = argExpr(s.alphaArg1, i), a2 = argExpr(s.alphaArg2, i);
        // Every stage leaves current in 0..1. Selecting or multiplying
        // operands already in that range needs no clamp, and a shader without
        // one is one the software renderer can run on its fast 2D path.
        auto unit = [&](uint32_t arg) { return !(isTextureArg(arg) && s.signedTexture); };
        auto ranged = [&](uint32_t op, uint32_t arg1, uint32_t arg2, const std::string& e) {
            bool inRange = (op == GFXTOP_SELECTARG1 && unit(arg1)) || (op == GFXTOP_SELECTARG2 && unit(arg2)) ||
                           (op == GFXTOP_MODULATE && unit(arg1) && unit(arg2));
            return inRange ? e : "clamp(" + e + ", 0.0, 1.0)";
        };
        std::string rgb = ranged(s.colorOp, s.colorArg1, s.colorArg2, opExpr(s.colorOp, c1, c2, ".rgb", i));
        std::string a = s.alphaOp == GFXTOP_DISABLE || s.alphaOp == GFXTOP_BUMPENVMAP
                            ? std::string("current.a")
                            : ranged(s.alphaOp, s.alphaArg1, s.alphaArg2, opExpr(s.alphaOp, a1, a2, ".a", i));
        o << (s.toTemp ? "  temp = vec4(" : "  current = vec4(") << rgb << ", " << a << ");\n";
    }
    if (k.specularEnable) o << "  current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (k.fog != GFXFOG_NONE) o << "  float fogDistance = " << coords.fog << ";\n";
    switch (k.fog) {
    case GFXFOG_LINEAR: o << "  float f = clamp((uFogParams.y - fogDistance) * uFogParams.w, 0.0, 1.0);\n"
                             "  if (uFogParams.w == 0.0) f = fogDistance < uFogParams.y ? 1.0 : 0.0;\n"; break;
    case GFXFOG_EXP: o << "  float f = clamp(exp(-uFogParams.z * fogDistance), 0.0, 1.0);\n"; break;
    case GFXFOG_EXP2: o << "  float f = clamp(exp(-(uFogParams.z * fogDistance) * (uFogParams.z * fogDistance)), 0.0, 1.0);\n"; break;
    default: break;
    }
    if (k.fog != GFXFOG_NONE) o << "  current.rgb = mix(uFogColor.rgb, current.rgb, f);\n";
    if (k.alphaFunc) {
        o << "  float a = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n  float ref = uAlphaRef;\n"
          << "  if (!(" << cmpOp(k.alphaFunc) << ")) discard;\n";
    }
    o << "  fragColor = current;\n}\n";
}

GLuint compile(GLenum type, const std::string& src) {
    GLuint sh = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(sh, 1, &p, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        lastError = std::string(log) + "\n" + src;
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

std::unique_ptr<GfxProgram> build(const Key& k) {
    std::ostringstream vs, fs;
    vertexShader(k, vs);
    fragmentShader(k, fs);
    GLuint v = compile(GL_VERTEX_SHADER, vs.str());
    if (!v) return nullptr;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs.str());
    if (!f) {
        glDeleteShader(v);
        return nullptr;
    }
    auto p = std::make_unique<GfxProgram>();
    p->program = glCreateProgram();
    glAttachShader(p->program, v);
    glAttachShader(p->program, f);
    glLinkProgram(p->program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p->program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p->program, sizeof log, nullptr, log);
        lastError = log;
        glDeleteProgram(p->program);
        return nullptr;
    }
    GLuint id = p->program;
    auto loc = [id](const char* name) { return glGetUniformLocation(id, name); };
    p->uWorldView = loc("uWorldView");
    p->uProj = loc("uProj");
    p->uWorld = loc("uWorld");
    p->uNormalMat = loc("uNormalMat");
    p->uTexMat = loc("uTexMat");
    p->uViewport = loc("uViewport");
    p->uClipPlane = loc("uClipPlane");
    p->uMatDiffuse = loc("uMatDiffuse");
    p->uMatAmbient = loc("uMatAmbient");
    p->uMatSpecular = loc("uMatSpecular");
    p->uMatEmissive = loc("uMatEmissive");
    p->uMatPower = loc("uMatPower");
    p->uGlobalAmbient = loc("uGlobalAmbient");
    p->uLightDir = loc("uLightDir");
    p->uLightDiffuse = loc("uLightDiffuse");
    p->uLightSpecular = loc("uLightSpecular");
    p->uLightAmbient = loc("uLightAmbient");
    p->uFogColor = loc("uFogColor");
    p->uFogParams = loc("uFogParams");
    p->uAlphaRef = loc("uAlphaRef");
    p->uTFactor = loc("uTFactor");
    p->uBumpMat = loc("uBumpMat");
    glUseProgram(id);
    for (uint32_t i = 0; i < kGfxMaxTextureStages; ++i) {
        std::string name = "uTex" + std::to_string(i);
        p->uTex[i] = loc(name.c_str());
        if (p->uTex[i] >= 0) glUniform1i(p->uTex[i], GLint(i));
    }
    return p;
}

void colourUniform(GLint loc, uint32_t argb) {
    if (loc < 0) return;
    glUniform4f(loc, float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
}

void colourUniform(GLint loc, const ColorF& c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}

void matrixUniform(GLint loc, const Matrix& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]);
}

// The normal matrix of row-vector transforms: the inverse transpose of the
// upper 3x3 of world x view.
void normalMatrix(const Matrix& wv, float out[9]) {
    const float(*m)[4] = wv.m;
    float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (std::fabs(det) < 1e-30f) {
        for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0f : 0.0f;
        return;
    }
    float inv = 1.0f / det;
    // Cofactor matrix / det is the inverse transpose.
    out[0] = c00 * inv;
    out[1] = c01 * inv;
    out[2] = c02 * inv;
    out[3] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out[4] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out[5] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out[6] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out[7] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out[8] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
}

GLenum blendFactor(uint32_t b) {
    switch (b) {
    case GFXBLEND_ZERO: return GL_ZERO;
    case GFXBLEND_ONE: return GL_ONE;
    case GFXBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case GFXBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case GFXBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case GFXBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case GFXBLEND_DESTALPHA: return GL_DST_ALPHA;
    case GFXBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case GFXBLEND_DESTCOLOR: return GL_DST_COLOR;
    case GFXBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case GFXBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum compareFunc(uint32_t f) {
    switch (f) {
    case GFXCMP_NEVER: return GL_NEVER;
    case GFXCMP_LESS: return GL_LESS;
    case GFXCMP_EQUAL: return GL_EQUAL;
    case GFXCMP_LESSEQUAL: return GL_LEQUAL;
    case GFXCMP_GREATER: return GL_GREATER;
    case GFXCMP_NOTEQUAL: return GL_NOTEQUAL;
    case GFXCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum stencilOp(uint32_t op) {
    switch (op) {
    case GFXSTENCILOP_ZERO: return GL_ZERO;
    case GFXSTENCILOP_REPLACE: return GL_REPLACE;
    case GFXSTENCILOP_INCRSAT: return GL_INCR;
    case GFXSTENCILOP_DECRSAT: return GL_DECR;
    case GFXSTENCILOP_INVERT: return GL_INVERT;
    case GFXSTENCILOP_INCR: return GL_INCR_WRAP;
    case GFXSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLint addressMode(uint32_t a) {
    switch (a) {
    case GFXTADDRESS_MIRROR:
    case GFXTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    case GFXTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case GFXTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// What the vertices of a pre-transformed draw tell: per stage the largest
// level of detail over its triangles (log2 of texels per pixel), and whether
// every vertex colour has alpha one.
struct DrawFacts {
    bool known = false;
    bool diffuseOpaque = false;
    bool diffuseWhite = false;
    float maxLod[kGfxMaxTextureStages] = {};
    bool lodKnown[kGfxMaxTextureStages] = {};
};

uint32_t texCoordOffset(uint32_t fvf, uint32_t set) {
    uint32_t offset = 16;  // XYZRHW
    if (fvf & GFXFVF_NORMAL) offset += 12;
    if (fvf & GFXFVF_PSIZE) offset += 4;
    if (fvf & GFXFVF_DIFFUSE) offset += 4;
    if (fvf & GFXFVF_SPECULAR) offset += 4;
    static const uint32_t floats[4] = {2, 3, 4, 1};
    for (uint32_t i = 0; i < set; ++i) offset += 4 * floats[(fvf >> (16 + 2 * i)) & 3];
    return offset;
}

float readFloat(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// The vertex bytes of the k-th vertex drawn, or null when out of range.
const uint8_t* drawnVertex(const GfxDrawGeometry& g, uint32_t k, uint32_t needed) {
    int64_t v = g.first + int64_t(k);
    if (g.indices) {
        size_t at = size_t(g.first) + k;
        if (g.wideIndices) {
            uint32_t i;
            std::memcpy(&i, g.indices + at * 4, 4);
            v = int64_t(i) + g.baseVertex;
        } else {
            uint16_t i;
            std::memcpy(&i, g.indices + at * 2, 2);
            v = int64_t(i) + g.baseVertex;
        }
    }
    if (v < 0 || uint64_t(v) * g.stride + needed > g.vertexBytes) return nullptr;
    return g.vertices + size_t(v) * g.stride;
}

DrawFacts drawFacts(const Key& k, const GfxDeviceState& st, uint32_t fvf, const GfxDrawGeometry& g) {
    DrawFacts f;
    if (!k.rhw || !g.vertices || g.stride < gfxFvfStride(fvf)) return f;
    if (g.type != GFXPT_TRIANGLELIST && g.type != GFXPT_TRIANGLESTRIP && g.type != GFXPT_TRIANGLEFAN) return f;
    uint32_t needed = gfxFvfStride(fvf);
    uint32_t diffuseAt = 16 + ((fvf & GFXFVF_NORMAL) ? 12 : 0) + ((fvf & GFXFVF_PSIZE) ? 4 : 0);
    bool hasDiffuse = (fvf & GFXFVF_DIFFUSE) != 0;
    f.diffuseOpaque = true;
    f.diffuseWhite = true;
    // Stages whose sampling could be narrowed to one level: 2D textures with
    // levels below the first, untransformed two-component coordinates.
    uint32_t texW[kGfxMaxTextureStages] = {}, texH[kGfxMaxTextureStages] = {}, coordAt[kGfxMaxTextureStages] = {};
    for (uint32_t i = 0; i < k.stageCount; ++i) {
        const StageKey& s = k.stages[i];
        const GfxBaseTexture* t = st.textures[i];
        bool bumped = i > 0 && k.stages[i - 1].colorOp == GFXTOP_BUMPENVMAP;
        if (s.textureKind != 1 || s.ttff != 0 || s.inputSize < 2 || bumped || GfxAccess::levels(t) < 2) continue;
        GfxSurfaceDesc d;
        if (failed(static_cast<const GfxTexture*>(t)->getLevelDesc(0, &d))) continue;
        texW[i] = d.width;
        texH[i] = d.height;
        coordAt[i] = texCoordOffset(fvf, s.coordSet);
        f.lodKnown[i] = true;
    }
    float maxRho2[kGfxMaxTextureStages] = {};
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        const uint8_t* v[3] = {drawnVertex(g, a, needed), drawnVertex(g, b, needed), drawnVertex(g, c, needed)};
        if (!v[0] || !v[1] || !v[2]) return false;
        for (const uint8_t* p : v) {
            uint32_t colour = 0xFFFFFFFFu;
            if (hasDiffuse) std::memcpy(&colour, p + diffuseAt, 4);
            if ((colour >> 24) != 0xFF) f.diffuseOpaque = false;
            if (colour != 0xFFFFFFFFu) f.diffuseWhite = false;
        }
        float x1 = readFloat(v[1]) - readFloat(v[0]), y1 = readFloat(v[1] + 4) - readFloat(v[0] + 4);
        float x2 = readFloat(v[2]) - readFloat(v[0]), y2 = readFloat(v[2] + 4) - readFloat(v[0] + 4);
        float det = x1 * y2 - x2 * y1;
        // Equal 1/w at the corners: coordinates run linearly over the screen.
        bool affine = readFloat(v[0] + 12) == readFloat(v[1] + 12) && readFloat(v[0] + 12) == readFloat(v[2] + 12);
        for (uint32_t i = 0; i < k.stageCount; ++i) {
            if (!f.lodKnown[i] || det == 0.0f) continue;
            if (!affine) {
                f.lodKnown[i] = false;
                continue;
            }
            const uint32_t o = coordAt[i];
            float u1 = (readFloat(v[1] + o) - readFloat(v[0] + o)) * float(texW[i]);
            float u2 = (readFloat(v[2] + o) - readFloat(v[0] + o)) * float(texW[i]);
            float w1 = (readFloat(v[1] + o + 4) - readFloat(v[0] + o + 4)) * float(texH[i]);
            float w2 = (readFloat(v[2] + o + 4) - readFloat(v[0] + o + 4)) * float(texH[i]);
            float dudx = (u1 * y2 - u2 * y1) / det, dudy = (u2 * x1 - u1 * x2) / det;
            float dvdx = (w1 * y2 - w2 * y1) / det, dvdy = (w2 * x1 - w1 * x2) / det;
            float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
            if (!std::isfinite(rho2)) f.lodKnown[i] = false;
            maxRho2[i] = std::max(maxRho2[i], rho2);
        }
        return true;
    };
    if (g.count < 3) return f;
    for (uint32_t t = 0; t + 2 < g.count; t += g.type == GFXPT_TRIANGLELIST ? 3 : 1) {
        bool ok = g.type == GFXPT_TRIANGLEFAN ? triangle(0, t + 1, t + 2) : triangle(t, t + 1, t + 2);
        if (!ok) return DrawFacts{};
    }
    for (uint32_t i = 0; i < k.stageCount; ++i)
        f.maxLod[i] = maxRho2[i] > 0 ? 0.5f * std::log2(maxRho2[i]) : -INFINITY;
    f.known = true;
    return f;
}

// The one filter that gives what the stage's mip filter would, when every
// sample of the draw takes the first level: all magnified, or minified by
// less than half a level under nearest-level selection with equal filters.
// Margins keep clear of the renderer's approximate level of detail. 0: none.
GLint singleLevelFilter(const uint32_t* ts, const DrawFacts& f, uint32_t stage) {
    if (!f.known || !f.lodKnown[stage] || ts[GFXTSS_MIPFILTER] == GFXTEXF_NONE || ts[GFXTSS_MAXMIPLEVEL] != 0)
        return 0;
    float lod = f.maxLod[stage] + gfxBitsFloat(ts[GFXTSS_MIPMAPLODBIAS]);
    bool magLinear = ts[GFXTSS_MAGFILTER] >= GFXTEXF_LINEAR;
    bool minLinear = ts[GFXTSS_MINFILTER] >= GFXTEXF_LINEAR;
    if (lod < -0.1f) return magLinear ? GL_LINEAR : GL_NEAREST;
    if (ts[GFXTSS_MIPFILTER] == GFXTEXF_POINT && magLinear == minLinear && lod <= 0.4f)
        return magLinear ? GL_LINEAR : GL_NEAREST;
    return 0;
}

// Whether the alpha the stages produce is exactly one for every pixel.
bool alphaIsOne(const Key& k, const GfxDeviceState& st, const DrawFacts& f) {
    const uint32_t* rs = st.renderStates;
    auto textureOpaque = [&](uint32_t i) {
        const GfxBaseTexture* t = st.textures[i];
        if (!t || !GfxAccess::opaque(t)) return false;
        const uint32_t* ts = st.stageStates[i];
        bool border = ts[GFXTSS_ADDRESSU] == GFXTADDRESS_BORDER || ts[GFXTSS_ADDRESSV] == GFXTADDRESS_BORDER ||
                      ts[GFXTSS_ADDRESSW] == GFXTADDRESS_BORDER;
        return !border || (ts[GFXTSS_BORDERCOLOR] >> 24) == 0xFF;
    };
    bool current = f.known && f.diffuseOpaque;
    for (uint32_t i = 0; i < k.stageCount; ++i) {
        const StageKey& s = k.stages[i];
        if (s.colorOp == GFXTOP_BUMPENVMAP || s.alphaOp == GFXTOP_DISABLE || s.alphaOp == GFXTOP_BUMPENVMAP) continue;
        auto one = [&](uint32_t arg) {
            if (arg & GFXTA_COMPLEMENT) return false;
            switch (arg & GFXTA_SELECTMASK) {
            case GFXTA_DIFFUSE: return f.known && f.diffuseOpaque;
            case GFXTA_CURRENT: return current;
            case GFXTA_TEXTURE: return textureOpaque(i);
            case GFXTA_TFACTOR: return (rs[GFXRS_TEXTUREFACTOR] >> 24) == 0xFF;
            default: return false;
            }
        };
        switch (s.alphaOp) {
        case GFXTOP_SELECTARG1: current = one(s.alphaArg1); break;
        case GFXTOP_SELECTARG2: current = one(s.alphaArg2); break;
        case GFXTOP_MODULATE: current = one(s.alphaArg1) && one(s.alphaArg2); break;
        default: current = false; break;
        }
    }
    return current;
}

void applySampler(GLuint sampler, const uint32_t* ts, GLint singleFilter) {
    bool magLinear = ts[GFXTSS_MAGFILTER] >= GFXTEXF_LINEAR;
    bool minLinear = ts[GFXTSS_MINFILTER] >= GFXTEXF_LINEAR;
    uint32_t mip = ts[GFXTSS_MIPFILTER];
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == GFXTEXF_POINT) minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= GFXTEXF_LINEAR) minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    if (singleFilter) minFilter = singleFilter;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressMode(ts[GFXTSS_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressMode(ts[GFXTSS_ADDRESSV]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, addressMode(ts[GFXTSS_ADDRESSW]));
    // MAXMIPLEVEL names the largest level that may be sampled.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(ts[GFXTSS_MAXMIPLEVEL]));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, gfxBitsFloat(ts[GFXTSS_MIPMAPLODBIAS]));
    uint32_t b = ts[GFXTSS_BORDERCOLOR];
    float border[4] = {float((b >> 16) & 0xFF) / 255.0f, float((b >> 8) & 0xFF) / 255.0f, float(b & 0xFF) / 255.0f,
                       float(b >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
}

void applyFixedState(const GfxDeviceState& st, bool opaqueSource) {
    const uint32_t* rs = st.renderStates;
    bool depth = st.depthTarget != nullptr;
    if (rs[GFXRS_ZENABLE] != GFXZB_FALSE && depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(compareFunc(rs[GFXRS_ZFUNC]));
        glDepthMask(rs[GFXRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    // Clockwise on screen is GL's counter-clockwise here: targets keep their
    // first row at GL's y = 0.
    glFrontFace(GL_CCW);
    switch (rs[GFXRS_CULLMODE]) {
    case GFXCULL_CW: glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); break;
    case GFXCULL_CCW: glEnable(GL_CULL_FACE); glCullFace(GL_BACK); break;
    default: glDisable(GL_CULL_FACE); break;
    }
    // Source-alpha blending of a source whose alpha is one is a plain write.
    bool plainWrite = opaqueSource && rs[GFXRS_SRCBLEND] == GFXBLEND_SRCALPHA &&
                      rs[GFXRS_DESTBLEND] == GFXBLEND_INVSRCALPHA && rs[GFXRS_BLENDOP] == GFXBLENDOP_ADD;
    if (rs[GFXRS_ALPHABLENDENABLE] && !plainWrite) {
        glEnable(GL_BLEND);
        glBlendFunc(blendFactor(rs[GFXRS_SRCBLEND]), blendFactor(rs[GFXRS_DESTBLEND]));
        switch (rs[GFXRS_BLENDOP]) {
        case GFXBLENDOP_SUBTRACT: glBlendEquation(GL_FUNC_SUBTRACT); break;
        case GFXBLENDOP_REVSUBTRACT: glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); break;
        case GFXBLENDOP_MIN: glBlendEquation(GL_MIN); break;
        case GFXBLENDOP_MAX: glBlendEquation(GL_MAX); break;
        default: glBlendEquation(GL_FUNC_ADD); break;
        }
    } else {
        glDisable(GL_BLEND);
    }
    uint32_t cw = rs[GFXRS_COLORWRITEENABLE];
    glColorMask((cw & GFXCOLORWRITEENABLE_RED) != 0, (cw & GFXCOLORWRITEENABLE_GREEN) != 0,
                (cw & GFXCOLORWRITEENABLE_BLUE) != 0, (cw & GFXCOLORWRITEENABLE_ALPHA) != 0);
    // Each step of z-bias moves depth toward the viewer by one slope unit and
    // one depth-buffer step.
    float bias = float(std::min(rs[GFXRS_ZBIAS], 16u));
    if (bias > 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-bias, -bias);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_POLYGON_OFFSET_LINE);
    }
    switch (rs[GFXRS_FILLMODE]) {
    case GFXFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case GFXFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }
    bool stencil = rs[GFXRS_STENCILENABLE] && depth && GfxAccess::format(st.depthTarget) == GFXFMT_D24S8;
    if (stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(compareFunc(rs[GFXRS_STENCILFUNC]), GLint(rs[GFXRS_STENCILREF] & 0xFF),
                      rs[GFXRS_STENCILMASK] & 0xFF);
        glStencilOp(stencilOp(rs[GFXRS_STENCILFAIL]), stencilOp(rs[GFXRS_STENCILZFAIL]),
                    stencilOp(rs[GFXRS_STENCILPASS]));
        glStencilMask(rs[GFXRS_STENCILWRITEMASK] & 0xFF);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

std::string gfxLastShaderError() { return lastError; }

bool gfxPrepareDraw(GfxDeviceState& st, uint32_t fvf, const GfxDrawGeometry& geometry) {
    const uint32_t* states = st.renderStates;
    gfxBindTarget(st, states[GFXRS_ZENABLE] != GFXZB_FALSE || states[GFXRS_STENCILENABLE]);
    Key key = buildKey(st, fvf);
    const DrawFacts facts = drawFacts(key, st, fvf, geometry);
    key.whiteDiffuse = !key.lighting && (!key.diffuse || (facts.known && facts.diffuseWhite));
    const std::string_view bytes = key.bytes();
    auto it = st.programs.find(bytes);
    if (it == st.programs.end()) {
        auto program = build(key);
        if (!program) {
            std::fprintf(stderr, "graphics device: program build failed: %s\n", lastError.c_str());
            return false;
        }
        it = st.programs.emplace(std::string(bytes), std::move(program)).first;
    }
    // Without a plane the vertices carry no clip distance for the renderer to test.
    if (bool(key.clipPlane) != st.clipDistanceOn) {
        if (key.clipPlane)
            glEnable(GL_CLIP_DISTANCE0);
        else
            glDisable(GL_CLIP_DISTANCE0);
        st.clipDistanceOn = key.clipPlane != 0;
    }
    const GfxProgram& p = *it->second;
    if (st.lastProgram != &p) ++st.counters.programChanges;
    st.lastProgram = &p;
    glUseProgram(p.program);

    const uint32_t* rs = st.renderStates;
    Matrix wv = gfxMultiply(st.world, st.view);
    matrixUniform(p.uWorldView, wv);
    matrixUniform(p.uProj, st.projection);
    matrixUniform(p.uWorld, st.world);
    if (p.uNormalMat >= 0) {
        float n[9];
        normalMatrix(wv, n);
        glUniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, n);
    }
    if (p.uTexMat >= 0) glUniformMatrix4fv(p.uTexMat, 8, GL_FALSE, &st.texture[0].m[0][0]);
    const GfxViewport& vp = st.viewport;
    if (p.uViewport >= 0) {
        if (key.rhw)
            glUniform4f(p.uViewport, float(vp.x), float(vp.y), float(vp.width), float(vp.height));
        else
            glUniform4f(p.uViewport, vp.minZ, vp.maxZ, 0, 0);
    }
    if (p.uClipPlane >= 0) {
        const float* c = st.clipPlanes[0];
        glUniform4f(p.uClipPlane, c[0], c[1], c[2], c[3]);
    }
    colourUniform(p.uMatDiffuse, st.material.diffuse);
    colourUniform(p.uMatAmbient, st.material.ambient);
    colourUniform(p.uMatSpecular, st.material.specular);
    colourUniform(p.uMatEmissive, st.material.emissive);
    if (p.uMatPower >= 0) glUniform1f(p.uMatPower, st.material.power);
    colourUniform(p.uGlobalAmbient, rs[GFXRS_AMBIENT]);
    if (key.lightCount && p.uLightDir >= 0) {
        float dir[8 * 3] = {}, dif[8 * 4] = {}, spe[8 * 4] = {}, amb[8 * 4] = {};
        uint32_t n = 0;
        for (uint32_t i = 0; i < kGfxMaxLights; ++i) {
            const GfxLight& l = st.lights[i];
            if (!st.lightEnabled[i] || l.type != GFXLIGHT_DIRECTIONAL) continue;
            // Toward the light, in camera space.
            const Matrix& v = st.view;
            float x = -(l.direction.x * v.m[0][0] + l.direction.y * v.m[1][0] + l.direction.z * v.m[2][0]);
            float y = -(l.direction.x * v.m[0][1] + l.direction.y * v.m[1][1] + l.direction.z * v.m[2][1]);
            float z = -(l.direction.x * v.m[0][2] + l.direction.y * v.m[1][2] + l.direction.z * v.m[2][2]);
            float len = std::sqrt(x * x + y * y + z * z);
            if (len > 0) {
                x /= len;
                y /= len;
                z /= len;
            }
            dir[n * 3] = x;
            dir[n * 3 + 1] = y;
            dir[n * 3 + 2] = z;
            const ColorF* cs[3] = {&l.diffuse, &l.specular, &l.ambient};
            float* outs[3] = {dif, spe, amb};
            for (int c = 0; c < 3; ++c) {
                outs[c][n * 4] = cs[c]->r;
                outs[c][n * 4 + 1] = cs[c]->g;
                outs[c][n * 4 + 2] = cs[c]->b;
                outs[c][n * 4 + 3] = cs[c]->a;
            }
            ++n;
        }
        glUniform3fv(p.uLightDir, GLsizei(n), dir);
        if (p.uLightDiffuse >= 0) glUniform4fv(p.uLightDiffuse, GLsizei(n), dif);
        if (p.uLightSpecular >= 0) glUniform4fv(p.uLightSpecular, GLsizei(n), spe);
        if (p.uLightAmbient >= 0) glUniform4fv(p.uLightAmbient, GLsizei(n), amb);
    }
    colourUniform(p.uFogColor, rs[GFXRS_FOGCOLOR]);
    if (p.uFogParams >= 0) {
        float start = gfxBitsFloat(rs[GFXRS_FOGSTART]), end = gfxBitsFloat(rs[GFXRS_FOGEND]);
        float density = gfxBitsFloat(rs[GFXRS_FOGDENSITY]);
        glUniform4f(p.uFogParams, start, end, density, end != start ? 1.0f / (end - start) : 0.0f);
    }
    if (p.uAlphaRef >= 0) glUniform1f(p.uAlphaRef, float(rs[GFXRS_ALPHAREF] & 0xFF));
    colourUniform(p.uTFactor, rs[GFXRS_TEXTUREFACTOR]);
    if (p.uBumpMat >= 0) {
        float bm[8 * 4];
        for (uint32_t i = 0; i < 8; ++i) {
            bm[i * 4] = gfxBitsFloat(st.stageStates[i][GFXTSS_BUMPENVMAT00]);
            bm[i * 4 + 1] = gfxBitsFloat(st.stageStates[i][GFXTSS_BUMPENVMAT01]);
            bm[i * 4 + 2] = gfxBitsFloat(st.stageStates[i][GFXTSS_BUMPENVMAT10]);
            bm[i * 4 + 3] = gfxBitsFloat(st.stageStates[i][GFXTSS_BUMPENVMAT11]);
        }
        glUniform4fv(p.uBumpMat, 8, bm);
    }
    for (uint32_t i = 0; i < key.stageCount; ++i) {
        if (!key.stages[i].textureKind) continue;
        glActiveTexture(GL_TEXTURE0 + i);
        GLenum target = key.stages[i].textureKind == 2 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        glBindTexture(target, GfxAccess::texture(st.textures[i]));
        applySampler(st.samplers[i], st.stageStates[i], singleLevelFilter(st.stageStates[i], facts, i));
        glBindSampler(i, st.samplers[i]);
    }
    applyFixedState(st, rs[GFXRS_ALPHABLENDENABLE] && alphaIsOne(key, st, facts));
    return true;
}

bool gfxPlainOpaqueWrite(const GfxDeviceState& st, uint32_t fvf, const GfxDrawGeometry& geometry) {
    const uint32_t* rs = st.renderStates;
    bool blendIsWrite = !rs[GFXRS_ALPHABLENDENABLE] ||
                        (rs[GFXRS_SRCBLEND] == GFXBLEND_SRCALPHA && rs[GFXRS_DESTBLEND] == GFXBLEND_INVSRCALPHA &&
                         rs[GFXRS_BLENDOP] == GFXBLENDOP_ADD);
    bool depthTested = rs[GFXRS_ZENABLE] != GFXZB_FALSE && st.depthTarget != nullptr;
    if (!blendIsWrite || depthTested || rs[GFXRS_STENCILENABLE] || rs[GFXRS_COLORWRITEENABLE] != 0xF ||
        rs[GFXRS_FILLMODE] != GFXFILL_SOLID || rs[GFXRS_CULLMODE] != GFXCULL_NONE)
        return false;
    Key key = buildKey(st, fvf);
    if (!key.rhw || key.alphaFunc != 0) return false;
    const DrawFacts facts = drawFacts(key, st, fvf, geometry);
    return facts.known && alphaIsOne(key, st, facts);
}
