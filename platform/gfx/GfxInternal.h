#pragma once
// Private to the device implementation: the GL objects behind the device and
// its resources, the state it keeps, and the fixed-function program cache.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/gfx/FramePacer.h"
#include "platform/gfx/Gfx.h"

// How a format is stored in GL.
struct GlFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool valid = false;
};
GlFormat glFormatOf(GfxFormat format);
bool gfxIsTextureFormat(GfxFormat format);
// The device format of an SDL display pixel format.
GfxFormat gfxFormatOfSdl(uint32_t sdlFormat);
bool gfxIsRenderTargetFormat(GfxFormat format);

// One compiled fixed-function program and its uniform locations.
struct GfxProgram {
    GLuint program = 0;
    GLint uWorldView = -1, uProj = -1, uWorld = -1, uNormalMat = -1;
    GLint uTexMat = -1, uViewport = -1, uClipPlane = -1;
    GLint uMatDiffuse = -1, uMatAmbient = -1, uMatSpecular = -1, uMatEmissive = -1, uMatPower = -1;
    GLint uGlobalAmbient = -1;
    GLint uLightDir = -1, uLightDiffuse = -1, uLightSpecular = -1, uLightAmbient = -1;
    GLint uFogColor = -1, uFogParams = -1, uAlphaRef = -1, uTFactor = -1, uBumpMat = -1;
    GLint uTex[kGfxMaxTextureStages] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// The picture of a draw that covers its whole target with opaque plain
// writes, kept once the same draw came twice in a row (the picture behind a
// menu, every frame): its pixels then depend on nothing but `key`, and the
// next such draw copies them instead of drawing.
struct GfxCoverCache {
    std::vector<uint8_t> key;       // of the last such draw
    GfxSurface* picture = nullptr;  // its result, while `ready`
    bool ready = false;
    bool refused = false;  // it left some pixel of the target unwritten
};

struct GfxDeviceState {
    Window* window = nullptr;
    SDL_Window* sdlWindow = nullptr;
    SDL_GLContext context = nullptr;
    GfxPresentParameters parameters;
    uint32_t behaviourFlags = 0;
    bool lost = false;
    bool inScene = false;
    FramePacer pacer;
    GfxCounters counters;
    uint32_t trianglesSinceFlush = 0;  // drawn since the renderer was last flushed
    GfxCoverCache cover;
    const GfxProgram* lastProgram = nullptr;

    uint32_t renderStates[kGfxRenderStateCount] = {};
    uint32_t stageStates[kGfxMaxTextureStages][kGfxStageStateCount] = {};
    Matrix world, view, projection, texture[kGfxMaxTextureStages];
    GfxViewport viewport;
    GfxMaterial material;
    GfxLight lights[kGfxMaxLights];
    bool lightEnabled[kGfxMaxLights] = {};
    float clipPlanes[6][4] = {};
    GfxBaseTexture* textures[kGfxMaxTextureStages] = {};
    uint32_t fvf = 0;
    GfxVertexBuffer* stream = nullptr;
    uint32_t streamStride = 0;
    GfxIndexBuffer* indices = nullptr;
    uint32_t baseVertexIndex = 0;

    GfxSurface* backBuffer = nullptr;
    GfxSurface* autoDepth = nullptr;
    GfxSurface* colourTarget = nullptr;
    GfxSurface* depthTarget = nullptr;

    // What the draw framebuffer has attached; any resource going away forgets it.
    const GfxSurface* attachedColour = nullptr;
    const GfxSurface* attachedDepth = nullptr;
    bool attachmentsKnown = false;
    GLuint drawFbo = 0, readFbo = 0, vao = 0, upVertexBuffer = 0, upIndexBuffer = 0;
    GLuint samplers[kGfxMaxTextureStages] = {};
    // Keyed by the bytes of the state that shapes the program; looked up by a
    // view of those bytes, so a draw makes no string.
    struct ProgramKeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };
    std::unordered_map<std::string, std::unique_ptr<GfxProgram>, ProgramKeyHash, std::equal_to<>> programs;
    bool clipDistanceOn = true;  // GL_CLIP_DISTANCE0, enabled when the device is made
    SDL_Cursor* cursor = nullptr;
    GfxCaps caps;
    std::unordered_set<GfxResource*> resources;
};

// Makes the device's context current (cheap when it already is).
void gfxMakeCurrent(const GfxDeviceState& state);

// Binds a surface (colour or depth) to the attachment point of the bound
// framebuffer; null detaches.
void gfxAttachColour(GLenum target, GfxSurface* surface);
void gfxAttachDepth(GLenum target, GfxSurface* surface);

// Reads `width` x `height` pixels at (x, y) of a colour surface into `out`
// in the surface's format, rows top first, `pitch` bytes apart.
void gfxReadSurfacePixels(GfxDeviceState& state, GfxSurface* surface, uint32_t x, uint32_t y, uint32_t width,
                          uint32_t height, uint8_t* out, uint32_t pitch);

// The vertices of a draw as the CPU sees them, for the draw's own
// shortcuts; `vertices` null when they are not at hand.
struct GfxDrawGeometry {
    GfxPrimitiveType type = GFXPT_TRIANGLELIST;
    const uint8_t* vertices = nullptr;
    size_t vertexBytes = 0;
    uint32_t stride = 0;
    uint32_t first = 0;  // first vertex, or first index
    uint32_t count = 0;  // vertices drawn
    const uint8_t* indices = nullptr;  // null: not indexed
    bool wideIndices = false;
    int64_t baseVertex = 0;
};

// The fixed-function emulation: builds (or finds) the program for the
// current states and loads its uniforms. False when it cannot be built.
bool gfxPrepareDraw(GfxDeviceState& state, uint32_t fvf, const GfxDrawGeometry& geometry);
// Whether a pre-transformed draw writes an opaque colour to every pixel it
// covers with no blending, depth, stencil or alpha test, mask or culling, so
// that its result does not depend on what the target held.
bool gfxPlainOpaqueWrite(const GfxDeviceState& state, uint32_t fvf, const GfxDrawGeometry& geometry);
std::string gfxLastShaderError();

// Reaches the private parts of the device and its resources.
struct GfxAccess {
    static GfxDeviceState& state(GfxDevice* device) { return *device->s_; }
    static GLuint texture(const GfxBaseTexture* t) { return t->glTexture_; }
    static uint32_t levels(const GfxBaseTexture* t) { return t->levelCount_; }
    static void markDrawn(GfxSurface* s);
    static GLuint buffer(const GfxVertexBuffer* b) { return b->glBuffer_; }
    static GLuint buffer(const GfxIndexBuffer* b) { return b->glBuffer_; }
    static GfxFormat format(const GfxIndexBuffer* b) { return b->format_; }
    static uint32_t size(const GfxVertexBuffer* b) { return uint32_t(b->bytes_.size()); }
    static const uint8_t* bytes(const GfxVertexBuffer* b) { return b->bytes_.data(); }
    static const uint8_t* bytes(const GfxIndexBuffer* b) { return b->bytes_.data(); }
    // Every texel of every level has alpha one (as far as the CPU copies tell).
    static bool opaque(const GfxBaseTexture* t);
    static uint64_t contentId(const GfxBaseTexture* t) { return t->contentId_; }
    static void newContent(GfxBaseTexture* t);
    static uint32_t size(const GfxIndexBuffer* b) { return uint32_t(b->bytes_.size()); }
    static const GfxSurface* surface(const GfxSurface* s) { return s; }
    static GfxSurface::Kind kind(const GfxSurface* s) { return s->kind_; }
    static uint32_t width(const GfxSurface* s) { return s->width_; }
    static uint32_t height(const GfxSurface* s) { return s->height_; }
    static GfxFormat format(const GfxSurface* s) { return s->format_; }
    static uint32_t faceOf(const GfxSurface* s) { return s->face_; }
    static uint32_t levelOf(const GfxSurface* s) { return s->level_; }
    static GLuint ownTexture(const GfxSurface* s) { return s->glTexture_; }
    static GLuint renderbuffer(const GfxSurface* s) { return s->glRenderbuffer_; }
    static void setLockable(GfxSurface* s, bool lockable) { s->lockable_ = lockable; }
    static GfxSurface* makeSurface(GfxDevice* device, GfxSurface::Kind kind, uint32_t width, uint32_t height,
                                   GfxFormat format, uint32_t usage, GfxPool pool);
};

// Row-vector matrix product a * b.
Matrix gfxMultiply(const Matrix& a, const Matrix& b);

// Attaches the current render target to the draw framebuffer, and the depth
// surface when `depthUsed` (or when it is attached already), and sets the GL
// viewport from the device viewport.
void gfxBindTarget(GfxDeviceState& state, bool depthUsed);
