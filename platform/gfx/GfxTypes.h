#pragma once
// Enumerations and records of the graphics device. The numbers are the ones the
// game's render code, stored settings and file formats have always used, so
// each render algorithm translates call by call: state numbers, format numbers,
// vertex format bits, operation and argument codes.
#include <cstdint>

#include "platform/math/MathTypes.h"

class Window;

// Pixel, depth and index formats.
enum GfxFormat : uint32_t {
    GFXFMT_UNKNOWN = 0,
    GFXFMT_R8G8B8 = 20,
    GFXFMT_A8R8G8B8 = 21,
    GFXFMT_X8R8G8B8 = 22,
    GFXFMT_R5G6B5 = 23,
    GFXFMT_X1R5G5B5 = 24,
    GFXFMT_A1R5G5B5 = 25,
    GFXFMT_A4R4G4B4 = 26,
    GFXFMT_A8 = 28,
    GFXFMT_L8 = 50,
    GFXFMT_A8L8 = 51,
    GFXFMT_V8U8 = 60,
    GFXFMT_D16_LOCKABLE = 70,
    GFXFMT_D32 = 71,
    GFXFMT_D24S8 = 75,
    GFXFMT_D24X8 = 77,
    GFXFMT_D16 = 80,
    GFXFMT_VERTEXDATA = 100,
    GFXFMT_INDEX16 = 101,
    GFXFMT_INDEX32 = 102,
};

// Bytes per pixel of a colour format; 0 for formats that are not colour pixels.
uint32_t gfxFormatBytes(GfxFormat format);
bool gfxIsDepthFormat(GfxFormat format);

enum GfxRenderStateType : uint32_t {
    GFXRS_ZENABLE = 7,
    GFXRS_FILLMODE = 8,
    GFXRS_SHADEMODE = 9,
    GFXRS_ZWRITEENABLE = 14,
    GFXRS_ALPHATESTENABLE = 15,
    GFXRS_LASTPIXEL = 16,
    GFXRS_SRCBLEND = 19,
    GFXRS_DESTBLEND = 20,
    GFXRS_CULLMODE = 22,
    GFXRS_ZFUNC = 23,
    GFXRS_ALPHAREF = 24,
    GFXRS_ALPHAFUNC = 25,
    GFXRS_DITHERENABLE = 26,
    GFXRS_ALPHABLENDENABLE = 27,
    GFXRS_FOGENABLE = 28,
    GFXRS_SPECULARENABLE = 29,
    GFXRS_FOGCOLOR = 34,
    GFXRS_FOGTABLEMODE = 35,
    GFXRS_FOGSTART = 36,
    GFXRS_FOGEND = 37,
    GFXRS_FOGDENSITY = 38,
    GFXRS_EDGEANTIALIAS = 40,
    GFXRS_ZBIAS = 47,
    GFXRS_RANGEFOGENABLE = 48,
    GFXRS_STENCILENABLE = 52,
    GFXRS_STENCILFAIL = 53,
    GFXRS_STENCILZFAIL = 54,
    GFXRS_STENCILPASS = 55,
    GFXRS_STENCILFUNC = 56,
    GFXRS_STENCILREF = 57,
    GFXRS_STENCILMASK = 58,
    GFXRS_STENCILWRITEMASK = 59,
    GFXRS_TEXTUREFACTOR = 60,
    GFXRS_WRAP0 = 128,
    GFXRS_CLIPPING = 136,
    GFXRS_LIGHTING = 137,
    GFXRS_AMBIENT = 139,
    GFXRS_FOGVERTEXMODE = 140,
    GFXRS_COLORVERTEX = 141,
    GFXRS_LOCALVIEWER = 142,
    GFXRS_NORMALIZENORMALS = 143,
    GFXRS_DIFFUSEMATERIALSOURCE = 145,
    GFXRS_SPECULARMATERIALSOURCE = 146,
    GFXRS_AMBIENTMATERIALSOURCE = 147,
    GFXRS_EMISSIVEMATERIALSOURCE = 148,
    GFXRS_VERTEXBLEND = 151,
    GFXRS_CLIPPLANEENABLE = 152,
    GFXRS_SOFTWAREVERTEXPROCESSING = 153,
    GFXRS_POINTSIZE = 154,
    GFXRS_MULTISAMPLEANTIALIAS = 161,
    GFXRS_INDEXEDVERTEXBLENDENABLE = 167,
    GFXRS_COLORWRITEENABLE = 168,
    GFXRS_BLENDOP = 171,
};
inline constexpr uint32_t kGfxRenderStateCount = 256;

enum GfxTextureStageStateType : uint32_t {
    GFXTSS_COLOROP = 1,
    GFXTSS_COLORARG1 = 2,
    GFXTSS_COLORARG2 = 3,
    GFXTSS_ALPHAOP = 4,
    GFXTSS_ALPHAARG1 = 5,
    GFXTSS_ALPHAARG2 = 6,
    GFXTSS_BUMPENVMAT00 = 7,
    GFXTSS_BUMPENVMAT01 = 8,
    GFXTSS_BUMPENVMAT10 = 9,
    GFXTSS_BUMPENVMAT11 = 10,
    GFXTSS_TEXCOORDINDEX = 11,
    GFXTSS_ADDRESSU = 13,
    GFXTSS_ADDRESSV = 14,
    GFXTSS_BORDERCOLOR = 15,
    GFXTSS_MAGFILTER = 16,
    GFXTSS_MINFILTER = 17,
    GFXTSS_MIPFILTER = 18,
    GFXTSS_MIPMAPLODBIAS = 19,
    GFXTSS_MAXMIPLEVEL = 20,
    GFXTSS_MAXANISOTROPY = 21,
    GFXTSS_BUMPENVLSCALE = 22,
    GFXTSS_BUMPENVLOFFSET = 23,
    GFXTSS_TEXTURETRANSFORMFLAGS = 24,
    GFXTSS_ADDRESSW = 25,
    GFXTSS_COLORARG0 = 26,
    GFXTSS_ALPHAARG0 = 27,
    GFXTSS_RESULTARG = 28,
};
inline constexpr uint32_t kGfxStageStateCount = 32;
inline constexpr uint32_t kGfxMaxTextureStages = 8;
inline constexpr uint32_t kGfxMaxLights = 8;

// TEXCOORDINDEX: the coordinate set in the low bits, a generation mode above.
enum : uint32_t {
    GFXTSS_TCI_PASSTHRU = 0x00000,
    GFXTSS_TCI_CAMERASPACENORMAL = 0x10000,
    GFXTSS_TCI_CAMERASPACEPOSITION = 0x20000,
    GFXTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000,
};

enum GfxTextureOp : uint32_t {
    GFXTOP_DISABLE = 1,
    GFXTOP_SELECTARG1 = 2,
    GFXTOP_SELECTARG2 = 3,
    GFXTOP_MODULATE = 4,
    GFXTOP_MODULATE2X = 5,
    GFXTOP_MODULATE4X = 6,
    GFXTOP_ADD = 7,
    GFXTOP_ADDSIGNED = 8,
    GFXTOP_ADDSIGNED2X = 9,
    GFXTOP_SUBTRACT = 10,
    GFXTOP_ADDSMOOTH = 11,
    GFXTOP_BLENDDIFFUSEALPHA = 12,
    GFXTOP_BLENDTEXTUREALPHA = 13,
    GFXTOP_BLENDFACTORALPHA = 14,
    GFXTOP_BLENDCURRENTALPHA = 16,
    GFXTOP_BUMPENVMAP = 22,
    GFXTOP_DOTPRODUCT3 = 24,
};

// Texture-stage arguments, with the two modifier bits.
enum : uint32_t {
    GFXTA_SELECTMASK = 0x0f,
    GFXTA_DIFFUSE = 0,
    GFXTA_CURRENT = 1,
    GFXTA_TEXTURE = 2,
    GFXTA_TFACTOR = 3,
    GFXTA_SPECULAR = 4,
    GFXTA_TEMP = 5,
    GFXTA_COMPLEMENT = 0x10,
    GFXTA_ALPHAREPLICATE = 0x20,
};

enum GfxTextureAddress : uint32_t {
    GFXTADDRESS_WRAP = 1,
    GFXTADDRESS_MIRROR = 2,
    GFXTADDRESS_CLAMP = 3,
    GFXTADDRESS_BORDER = 4,
    GFXTADDRESS_MIRRORONCE = 5,
};

enum GfxTextureFilter : uint32_t {
    GFXTEXF_NONE = 0,
    GFXTEXF_POINT = 1,
    GFXTEXF_LINEAR = 2,
    GFXTEXF_ANISOTROPIC = 3,
};

enum : uint32_t {
    GFXTTFF_DISABLE = 0,
    GFXTTFF_COUNT1 = 1,
    GFXTTFF_COUNT2 = 2,
    GFXTTFF_COUNT3 = 3,
    GFXTTFF_COUNT4 = 4,
    GFXTTFF_PROJECTED = 256,
};

enum GfxBlend : uint32_t {
    GFXBLEND_ZERO = 1,
    GFXBLEND_ONE = 2,
    GFXBLEND_SRCCOLOR = 3,
    GFXBLEND_INVSRCCOLOR = 4,
    GFXBLEND_SRCALPHA = 5,
    GFXBLEND_INVSRCALPHA = 6,
    GFXBLEND_DESTALPHA = 7,
    GFXBLEND_INVDESTALPHA = 8,
    GFXBLEND_DESTCOLOR = 9,
    GFXBLEND_INVDESTCOLOR = 10,
    GFXBLEND_SRCALPHASAT = 11,
};

enum GfxBlendOp : uint32_t {
    GFXBLENDOP_ADD = 1,
    GFXBLENDOP_SUBTRACT = 2,
    GFXBLENDOP_REVSUBTRACT = 3,
    GFXBLENDOP_MIN = 4,
    GFXBLENDOP_MAX = 5,
};

enum GfxCmpFunc : uint32_t {
    GFXCMP_NEVER = 1,
    GFXCMP_LESS = 2,
    GFXCMP_EQUAL = 3,
    GFXCMP_LESSEQUAL = 4,
    GFXCMP_GREATER = 5,
    GFXCMP_NOTEQUAL = 6,
    GFXCMP_GREATEREQUAL = 7,
    GFXCMP_ALWAYS = 8,
};

enum GfxStencilOp : uint32_t {
    GFXSTENCILOP_KEEP = 1,
    GFXSTENCILOP_ZERO = 2,
    GFXSTENCILOP_REPLACE = 3,
    GFXSTENCILOP_INCRSAT = 4,
    GFXSTENCILOP_DECRSAT = 5,
    GFXSTENCILOP_INVERT = 6,
    GFXSTENCILOP_INCR = 7,
    GFXSTENCILOP_DECR = 8,
};

enum GfxCull : uint32_t { GFXCULL_NONE = 1, GFXCULL_CW = 2, GFXCULL_CCW = 3 };
enum GfxFillMode : uint32_t { GFXFILL_POINT = 1, GFXFILL_WIREFRAME = 2, GFXFILL_SOLID = 3 };
enum GfxShadeMode : uint32_t { GFXSHADE_FLAT = 1, GFXSHADE_GOURAUD = 2, GFXSHADE_PHONG = 3 };
enum GfxFogMode : uint32_t { GFXFOG_NONE = 0, GFXFOG_EXP = 1, GFXFOG_EXP2 = 2, GFXFOG_LINEAR = 3 };
enum GfxZBufferType : uint32_t { GFXZB_FALSE = 0, GFXZB_TRUE = 1, GFXZB_USEW = 2 };
enum GfxMaterialColorSource : uint32_t { GFXMCS_MATERIAL = 0, GFXMCS_COLOR1 = 1, GFXMCS_COLOR2 = 2 };

enum : uint32_t {
    GFXCOLORWRITEENABLE_RED = 1,
    GFXCOLORWRITEENABLE_GREEN = 2,
    GFXCOLORWRITEENABLE_BLUE = 4,
    GFXCOLORWRITEENABLE_ALPHA = 8,
};

enum GfxTransformStateType : uint32_t {
    GFXTS_VIEW = 2,
    GFXTS_PROJECTION = 3,
    GFXTS_TEXTURE0 = 16,
    GFXTS_TEXTURE1 = 17,
    GFXTS_TEXTURE2 = 18,
    GFXTS_TEXTURE3 = 19,
    GFXTS_TEXTURE4 = 20,
    GFXTS_TEXTURE5 = 21,
    GFXTS_TEXTURE6 = 22,
    GFXTS_TEXTURE7 = 23,
    GFXTS_WORLD = 256,
};

enum GfxPrimitiveType : uint32_t {
    GFXPT_POINTLIST = 1,
    GFXPT_LINELIST = 2,
    GFXPT_LINESTRIP = 3,
    GFXPT_TRIANGLELIST = 4,
    GFXPT_TRIANGLESTRIP = 5,
    GFXPT_TRIANGLEFAN = 6,
};

// Flexible vertex format bits. Components follow each other in this order:
// position (XYZ 12 bytes or XYZRHW 16), normal 12, point size 4, diffuse 4,
// specular 4, then the coordinate sets (2 floats each unless widened by
// GFXFVF_TEXCOORDSIZE*).
enum : uint32_t {
    GFXFVF_XYZ = 0x002,
    GFXFVF_XYZRHW = 0x004,
    GFXFVF_POSITION_MASK = 0x00E,
    GFXFVF_NORMAL = 0x010,
    GFXFVF_PSIZE = 0x020,
    GFXFVF_DIFFUSE = 0x040,
    GFXFVF_SPECULAR = 0x080,
    GFXFVF_TEXCOUNT_MASK = 0xF00,
    GFXFVF_TEXCOUNT_SHIFT = 8,
    GFXFVF_TEX0 = 0x000,
    GFXFVF_TEX1 = 0x100,
    GFXFVF_TEX2 = 0x200,
    GFXFVF_TEX3 = 0x300,
    GFXFVF_TEX4 = 0x400,
};
// Size code of coordinate set `set` (bits 16 + 2 * set): 0 two floats,
// 1 three, 2 four, 3 one.
constexpr uint32_t gfxFvfTexCoordSize3(uint32_t set) { return 1u << (set * 2 + 16); }
constexpr uint32_t gfxFvfTexCoordSize4(uint32_t set) { return 2u << (set * 2 + 16); }
constexpr uint32_t gfxFvfTexCoordSize1(uint32_t set) { return 3u << (set * 2 + 16); }
// Bytes of one vertex of a format.
uint32_t gfxFvfStride(uint32_t fvf);

enum : uint32_t {
    GFXLOCK_READONLY = 0x0010,
    GFXLOCK_NOSYSLOCK = 0x0800,
    GFXLOCK_NOOVERWRITE = 0x1000,
    GFXLOCK_DISCARD = 0x2000,
};

enum : uint32_t {
    GFXUSAGE_RENDERTARGET = 0x001,
    GFXUSAGE_DEPTHSTENCIL = 0x002,
    GFXUSAGE_WRITEONLY = 0x008,
    GFXUSAGE_SOFTWAREPROCESSING = 0x010,
    GFXUSAGE_DONOTCLIP = 0x020,
    GFXUSAGE_POINTS = 0x040,
    GFXUSAGE_DYNAMIC = 0x200,
};

enum GfxPool : uint32_t { GFXPOOL_DEFAULT = 0, GFXPOOL_MANAGED = 1, GFXPOOL_SYSTEMMEM = 2, GFXPOOL_SCRATCH = 3 };

enum GfxResourceType : uint32_t {
    GFXRTYPE_SURFACE = 1,
    GFXRTYPE_VOLUME = 2,
    GFXRTYPE_TEXTURE = 3,
    GFXRTYPE_VOLUMETEXTURE = 4,
    GFXRTYPE_CUBETEXTURE = 5,
    GFXRTYPE_VERTEXBUFFER = 6,
    GFXRTYPE_INDEXBUFFER = 7,
};

enum GfxCubeMapFace : uint32_t {
    GFXCUBEMAP_FACE_POSITIVE_X = 0,
    GFXCUBEMAP_FACE_NEGATIVE_X = 1,
    GFXCUBEMAP_FACE_POSITIVE_Y = 2,
    GFXCUBEMAP_FACE_NEGATIVE_Y = 3,
    GFXCUBEMAP_FACE_POSITIVE_Z = 4,
    GFXCUBEMAP_FACE_NEGATIVE_Z = 5,
};

enum GfxLightType : uint32_t { GFXLIGHT_POINT = 1, GFXLIGHT_SPOT = 2, GFXLIGHT_DIRECTIONAL = 3 };

enum : uint32_t { GFXCLEAR_TARGET = 1, GFXCLEAR_ZBUFFER = 2, GFXCLEAR_STENCIL = 4 };

enum GfxDevType : uint32_t { GFXDEVTYPE_HAL = 1, GFXDEVTYPE_REF = 2, GFXDEVTYPE_SW = 3 };

enum : uint32_t {
    GFXCREATE_FPU_PRESERVE = 0x02,
    GFXCREATE_MULTITHREADED = 0x04,
    GFXCREATE_PUREDEVICE = 0x10,
    GFXCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    GFXCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    GFXCREATE_MIXED_VERTEXPROCESSING = 0x80,
};

enum GfxSwapEffect : uint32_t { GFXSWAPEFFECT_DISCARD = 1, GFXSWAPEFFECT_FLIP = 2, GFXSWAPEFFECT_COPY = 3 };
enum : uint32_t {
    GFXPRESENT_INTERVAL_DEFAULT = 0,
    GFXPRESENT_INTERVAL_ONE = 1,
    GFXPRESENT_INTERVAL_IMMEDIATE = 0x80000000u,
};
enum : uint32_t { GFXPRESENTFLAG_LOCKABLE_BACKBUFFER = 1 };
enum GfxBackBufferType : uint32_t { GFXBACKBUFFER_TYPE_MONO = 0 };
inline constexpr uint32_t kGfxAdapterDefault = 0;

// Caps flags the game looks at.
enum : uint32_t {
    GFXPTEXTURECAPS_PERSPECTIVE = 0x00000001,
    GFXPTEXTURECAPS_POW2 = 0x00000002,
    GFXPTEXTURECAPS_ALPHA = 0x00000004,
    GFXPTEXTURECAPS_PROJECTED = 0x00000400,
    GFXPTEXTURECAPS_CUBEMAP = 0x00000800,
    GFXPTEXTURECAPS_MIPMAP = 0x00004000,
    GFXPTEXTURECAPS_MIPCUBEMAP = 0x00010000,
};
enum : uint32_t {
    GFXPTFILTERCAPS_MINFPOINT = 0x00000100,
    GFXPTFILTERCAPS_MINFLINEAR = 0x00000200,
    GFXPTFILTERCAPS_MIPFPOINT = 0x00010000,
    GFXPTFILTERCAPS_MIPFLINEAR = 0x00020000,
    GFXPTFILTERCAPS_MAGFPOINT = 0x01000000,
    GFXPTFILTERCAPS_MAGFLINEAR = 0x02000000,
};

// Float render and stage states (fog start and end, LOD bias, bump matrix)
// travel as the bits of the float.
uint32_t gfxFloatBits(float value);
float gfxBitsFloat(uint32_t bits);

// Colours are A8R8G8B8 words.
constexpr uint32_t gfxColorArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

struct GfxRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// A clear rectangle: x2 and y2 are exclusive bounds.
struct GfxClearRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct GfxPoint {
    int32_t x = 0, y = 0;
};

struct GfxLockedRect {
    int32_t pitch = 0;      // bytes per row
    void* bits = nullptr;   // first byte of the locked area, top row first
};

struct GfxSurfaceDesc {
    GfxFormat format = GFXFMT_UNKNOWN;
    GfxResourceType type = GFXRTYPE_SURFACE;
    uint32_t usage = 0;
    GfxPool pool = GFXPOOL_DEFAULT;
    uint32_t size = 0;
    uint32_t multiSampleType = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct GfxVertexBufferDesc {
    GfxFormat format = GFXFMT_VERTEXDATA;
    uint32_t usage = 0;
    GfxPool pool = GFXPOOL_DEFAULT;
    uint32_t size = 0;
    uint32_t fvf = 0;
};

struct GfxIndexBufferDesc {
    GfxFormat format = GFXFMT_INDEX16;
    uint32_t usage = 0;
    GfxPool pool = GFXPOOL_DEFAULT;
    uint32_t size = 0;
};

// Pixel rectangle of the render target and the depth range it maps to.
struct GfxViewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

struct GfxMaterial {
    ColorF diffuse, ambient, specular, emissive;
    float power = 0;
};

struct GfxLight {
    GfxLightType type = GFXLIGHT_DIRECTIONAL;
    ColorF diffuse, specular, ambient;
    Vec3 position, direction;
    float range = 0, falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};

struct GfxDisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0;
    GfxFormat format = GFXFMT_UNKNOWN;
};

struct GfxPresentParameters {
    uint32_t backBufferWidth = 0, backBufferHeight = 0;
    GfxFormat backBufferFormat = GFXFMT_UNKNOWN;
    uint32_t backBufferCount = 0;
    uint32_t multiSampleType = 0;
    GfxSwapEffect swapEffect = GFXSWAPEFFECT_DISCARD;
    Window* deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    GfxFormat autoDepthStencilFormat = GFXFMT_UNKNOWN;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRateInHz = 0;
    // Windowed devices read it too: IMMEDIATE presents at once, any other
    // value once per refresh (paced by the device where the swap does not wait).
    uint32_t fullScreenPresentationInterval = 0;
};

struct GfxCaps {
    GfxDevType deviceType = GFXDEVTYPE_HAL;
    uint32_t adapterOrdinal = 0;
    uint32_t textureCaps = 0;
    uint32_t textureFilterCaps = 0;
    uint32_t cubeTextureFilterCaps = 0;
    uint32_t textureAddressCaps = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxTextureBlendStages = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxUserClipPlanes = 0;
    uint32_t maxPrimitiveCount = 0;
    uint32_t maxVertexIndex = 0;
    uint32_t maxStreams = 0;
    uint32_t maxStreamStride = 0;
    float maxPointSize = 0;
};
