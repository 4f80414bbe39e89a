#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/GfxInternal.h"
#include "platform/math/Maths.h"
#include "platform/window/WindowSdl.h"

namespace {

const GfxDeviceState* currentState = nullptr;

uint32_t vertexCount(GfxPrimitiveType type, uint32_t primitives) {
    switch (type) {
    case GFXPT_POINTLIST: return primitives;
    case GFXPT_LINELIST: return primitives * 2;
    case GFXPT_LINESTRIP: return primitives + 1;
    case GFXPT_TRIANGLELIST: return primitives * 3;
    case GFXPT_TRIANGLESTRIP:
    case GFXPT_TRIANGLEFAN: return primitives + 2;
    }
    return 0;
}

GLenum glPrimitive(GfxPrimitiveType type) {
    switch (type) {
    case GFXPT_POINTLIST: return GL_POINTS;
    case GFXPT_LINELIST: return GL_LINES;
    case GFXPT_LINESTRIP: return GL_LINE_STRIP;
    case GFXPT_TRIANGLELIST: return GL_TRIANGLES;
    case GFXPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case GFXPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

bool validPrimitive(GfxPrimitiveType type) { return type >= GFXPT_POINTLIST && type <= GFXPT_TRIANGLEFAN; }

// A renderer that bins a frame and rasterizes it only when it is flushed
// (Mesa's software renderers do) leaves its rasterizing threads idle while the
// frame's triangles are set up, and the caller idle while they rasterize.
// Handing it the frame in parts of this many triangles lets the two overlap;
// the picture is the same, since the parts are drawn in order.
constexpr uint32_t kTrianglesPerFlush = 20000;

void countDraw(GfxDeviceState& st, GfxPrimitiveType type, uint32_t primitives) {
    ++st.counters.draws;
    if (type < GFXPT_TRIANGLELIST) return;
    st.counters.triangles += primitives;
    st.trianglesSinceFlush += primitives;
    if (st.trianglesSinceFlush >= kTrianglesPerFlush) {
        glFlush();
        st.trianglesSinceFlush = 0;
        ++st.counters.flushes;
    }
}

// Vertex attribute locations shared with the generated programs.
constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrDiffuse = 2, kAttrSpecular = 3, kAttrTex0 = 4;

// Points the attributes of format `fvf` at the bound array buffer.
void setAttributes(uint32_t fvf, uint32_t stride, uintptr_t base) {
    uintptr_t offset = base;
    for (GLuint i = 0; i < kAttrTex0 + 8; ++i) glDisableVertexAttribArray(i);
    auto ptr = [&](GLuint loc, GLint size, GLenum type, GLboolean norm) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, size, type, norm, GLsizei(stride), reinterpret_cast<const void*>(offset));
    };
    switch (fvf & GFXFVF_POSITION_MASK) {
    case GFXFVF_XYZ: ptr(kAttrPosition, 3, GL_FLOAT, GL_FALSE); offset += 12; break;
    case GFXFVF_XYZRHW: ptr(kAttrPosition, 4, GL_FLOAT, GL_FALSE); offset += 16; break;
    default: break;
    }
    if (fvf & GFXFVF_NORMAL) {
        ptr(kAttrNormal, 3, GL_FLOAT, GL_FALSE);
        offset += 12;
    }
    if (fvf & GFXFVF_PSIZE) offset += 4;
    if (fvf & GFXFVF_DIFFUSE) {
        ptr(kAttrDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        offset += 4;
    }
    if (fvf & GFXFVF_SPECULAR) {
        ptr(kAttrSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        offset += 4;
    }
    uint32_t sets = std::min(8u, (fvf & GFXFVF_TEXCOUNT_MASK) >> GFXFVF_TEXCOUNT_SHIFT);
    for (uint32_t i = 0; i < sets; ++i) {
        static const GLint floats[4] = {2, 3, 4, 1};
        GLint n = floats[(fvf >> (16 + 2 * i)) & 3];
        ptr(kAttrTex0 + i, n, GL_FLOAT, GL_FALSE);
        offset += 4 * uint32_t(n);
    }
}

void setDefaultStates(GfxDeviceState& s, bool depth) {
    uint32_t* rs = s.renderStates;
    rs[GFXRS_ZENABLE] = depth ? GFXZB_TRUE : GFXZB_FALSE;
    rs[GFXRS_FILLMODE] = GFXFILL_SOLID;
    rs[GFXRS_SHADEMODE] = GFXSHADE_GOURAUD;
    rs[GFXRS_ZWRITEENABLE] = 1;
    rs[GFXRS_ALPHATESTENABLE] = 0;
    rs[GFXRS_LASTPIXEL] = 1;
    rs[GFXRS_SRCBLEND] = GFXBLEND_ONE;
    rs[GFXRS_DESTBLEND] = GFXBLEND_ZERO;
    rs[GFXRS_CULLMODE] = GFXCULL_CCW;
    rs[GFXRS_ZFUNC] = GFXCMP_LESSEQUAL;
    rs[GFXRS_ALPHAREF] = 0;
    rs[GFXRS_ALPHAFUNC] = GFXCMP_ALWAYS;
    rs[GFXRS_FOGCOLOR] = 0;
    rs[GFXRS_FOGTABLEMODE] = GFXFOG_NONE;
    rs[GFXRS_FOGSTART] = gfxFloatBits(0.0f);
    rs[GFXRS_FOGEND] = gfxFloatBits(1.0f);
    rs[GFXRS_FOGDENSITY] = gfxFloatBits(1.0f);
    rs[GFXRS_STENCILFAIL] = GFXSTENCILOP_KEEP;
    rs[GFXRS_STENCILZFAIL] = GFXSTENCILOP_KEEP;
    rs[GFXRS_STENCILPASS] = GFXSTENCILOP_KEEP;
    rs[GFXRS_STENCILFUNC] = GFXCMP_ALWAYS;
    rs[GFXRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[GFXRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[GFXRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[GFXRS_CLIPPING] = 1;
    rs[GFXRS_LIGHTING] = 1;
    rs[GFXRS_AMBIENT] = 0;
    rs[GFXRS_FOGVERTEXMODE] = GFXFOG_NONE;
    rs[GFXRS_COLORVERTEX] = 1;
    rs[GFXRS_LOCALVIEWER] = 1;
    rs[GFXRS_NORMALIZENORMALS] = 0;
    rs[GFXRS_DIFFUSEMATERIALSOURCE] = GFXMCS_COLOR1;
    rs[GFXRS_SPECULARMATERIALSOURCE] = GFXMCS_COLOR2;
    rs[GFXRS_AMBIENTMATERIALSOURCE] = GFXMCS_MATERIAL;
    rs[GFXRS_EMISSIVEMATERIALSOURCE] = GFXMCS_MATERIAL;
    rs[GFXRS_POINTSIZE] = gfxFloatBits(1.0f);
    rs[GFXRS_MULTISAMPLEANTIALIAS] = 1;
    rs[GFXRS_COLORWRITEENABLE] = 0xF;
    rs[GFXRS_BLENDOP] = GFXBLENDOP_ADD;
    for (uint32_t i = 0; i < kGfxMaxTextureStages; ++i) {
        uint32_t* ts = s.stageStates[i];
        ts[GFXTSS_COLOROP] = i == 0 ? GFXTOP_MODULATE : GFXTOP_DISABLE;
        ts[GFXTSS_COLORARG1] = GFXTA_TEXTURE;
        ts[GFXTSS_COLORARG2] = GFXTA_CURRENT;
        ts[GFXTSS_ALPHAOP] = i == 0 ? GFXTOP_SELECTARG1 : GFXTOP_DISABLE;
        ts[GFXTSS_ALPHAARG1] = GFXTA_TEXTURE;
        ts[GFXTSS_ALPHAARG2] = GFXTA_CURRENT;
        ts[GFXTSS_TEXCOORDINDEX] = i;
        ts[GFXTSS_ADDRESSU] = GFXTADDRESS_WRAP;
        ts[GFXTSS_ADDRESSV] = GFXTADDRESS_WRAP;
        ts[GFXTSS_ADDRESSW] = GFXTADDRESS_WRAP;
        ts[GFXTSS_MAGFILTER] = GFXTEXF_POINT;
        ts[GFXTSS_MINFILTER] = GFXTEXF_POINT;
        ts[GFXTSS_MIPFILTER] = GFXTEXF_NONE;
        ts[GFXTSS_MAXANISOTROPY] = 1;
        ts[GFXTSS_TEXTURETRANSFORMFLAGS] = GFXTTFF_DISABLE;
        ts[GFXTSS_COLORARG0] = GFXTA_CURRENT;
        ts[GFXTSS_ALPHAARG0] = GFXTA_CURRENT;
        ts[GFXTSS_RESULTARG] = GFXTA_CURRENT;
    }
    for (auto& l : s.lights) {
        l = GfxLight{};
        l.diffuse = {1, 1, 1, 0};
        l.direction = {0, 0, 1};
    }
}

float vertexFloat(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

template <class T>
void appendBytes(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// For a pre-transformed quad over the whole target (the full viewport) from
// memory: everything its pixels can depend on, else empty.
std::vector<uint8_t> coverKey(const GfxDeviceState& st, const GfxDrawGeometry& g) {
    std::vector<uint8_t> key;
    if ((st.fvf & GFXFVF_POSITION_MASK) != GFXFVF_XYZRHW || g.count != 4 || g.indices || g.first != 0 ||
        (g.type != GFXPT_TRIANGLEFAN && g.type != GFXPT_TRIANGLESTRIP) || g.stride < 16 ||
        g.vertexBytes < size_t(4) * g.stride)
        return key;
    GfxFormat format = GfxAccess::format(st.colourTarget);
    uint32_t w = GfxAccess::width(st.colourTarget), h = GfxAccess::height(st.colourTarget);
    const GfxViewport& vp = st.viewport;
    if ((format != GFXFMT_A8R8G8B8 && format != GFXFMT_X8R8G8B8) || vp.x != 0 || vp.y != 0 || vp.width != w ||
        vp.height != h)
        return key;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint8_t* v = g.vertices + size_t(i) * g.stride;
        float x = vertexFloat(v), y = vertexFloat(v + 4), z = vertexFloat(v + 8), rhw = vertexFloat(v + 12);
        if (!std::isfinite(x) || !std::isfinite(y) || !(z >= 0.0f && z <= 1.0f) || !(rhw > 0.0f) ||
            !std::isfinite(rhw))
            return key;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    if (minX > 0.0f || minY > 0.0f || maxX < float(w) || maxY < float(h)) return key;
    if (!gfxPlainOpaqueWrite(st, st.fvf, g)) return key;
    appendBytes(key, st.fvf);
    appendBytes(key, g.type);
    appendBytes(key, g.stride);
    key.insert(key.end(), g.vertices, g.vertices + size_t(4) * g.stride);
    appendBytes(key, st.renderStates);
    appendBytes(key, st.stageStates);
    appendBytes(key, st.texture);
    appendBytes(key, format);
    appendBytes(key, w);
    appendBytes(key, h);
    for (const GfxBaseTexture* t : st.textures) appendBytes(key, t ? GfxAccess::contentId(t) : uint64_t(0));
    return key;
}

// Copies the kept picture into the current target.
void copyPicture(GfxDeviceState& st, GfxSurface* picture) {
    uint32_t w = GfxAccess::width(picture), h = GfxAccess::height(picture);
    gfxBindTarget(st, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, st.readFbo);
    gfxAttachColour(GL_READ_FRAMEBUFFER, picture);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, GLint(w), GLint(h), 0, 0, GLint(w), GLint(h), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gfxAttachColour(GL_READ_FRAMEBUFFER, nullptr);
}

struct Attached {
    GLuint texture = 0, renderbuffer = 0;
    GLenum target = 0;
    GLint level = 0;
};

}  // namespace

void gfxMakeCurrent(const GfxDeviceState& state) {
    if (currentState == &state && SDL_GL_GetCurrentContext() == state.context) return;
    SDL_GL_MakeCurrent(state.sdlWindow, state.context);
    currentState = &state;
}

Matrix gfxMultiply(const Matrix& a, const Matrix& b) { return matrixMultiply(a, b); }

void gfxBindTarget(GfxDeviceState& st, bool depthUsed) {
    gfxMakeCurrent(st);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, st.drawFbo);
    // The depth surface is attached from the first use that needs it until
    // the next present or change of target: a draw that neither tests depth
    // nor stencil leaves it untouched, and without it the software renderer
    // can take its fast 2D path.
    bool known = st.attachmentsKnown && st.attachedColour == st.colourTarget;
    const GfxSurface* depth = depthUsed || (known && st.attachedDepth == st.depthTarget) ? st.depthTarget : nullptr;
    if (!known || st.attachedDepth != depth) {
        gfxAttachColour(GL_DRAW_FRAMEBUFFER, st.colourTarget);
        gfxAttachDepth(GL_DRAW_FRAMEBUFFER, depth ? st.depthTarget : nullptr);
        st.attachedColour = st.colourTarget;
        st.attachedDepth = depth;
        st.attachmentsKnown = true;
    }
    const GfxViewport& vp = st.viewport;
    glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
}

// ---------------------------------------------------------------- device

GfxDevice::GfxDevice() : s_(std::make_unique<GfxDeviceState>()) {}

GfxDevice::~GfxDevice() {
    GfxDeviceState& st = *s_;
    if (!st.context) return;
    gfxMakeCurrent(st);
    for (auto& t : st.textures)
        if (t) {
            GfxBaseTexture* old = t;
            t = nullptr;
            old->release();
        }
    if (st.stream) st.stream->release();
    if (st.indices) st.indices->release();
    st.stream = nullptr;
    st.indices = nullptr;
    GfxSurface* surfaces[] = {st.colourTarget, st.depthTarget, st.backBuffer, st.autoDepth, st.cover.picture};
    st.colourTarget = st.depthTarget = st.backBuffer = st.autoDepth = st.cover.picture = nullptr;
    for (GfxSurface* s : surfaces)
        if (s) s->release();
    // Whatever the owner still holds becomes an empty shell.
    std::vector<GfxResource*> left(st.resources.begin(), st.resources.end());
    for (GfxResource* r : left) {
        r->freeGl();
        r->device_ = nullptr;
    }
    st.resources.clear();
    for (auto& [key, program] : st.programs) glDeleteProgram(program->program);
    st.programs.clear();
    glDeleteSamplers(GLsizei(kGfxMaxTextureStages), st.samplers);
    glDeleteFramebuffers(1, &st.drawFbo);
    glDeleteFramebuffers(1, &st.readFbo);
    glDeleteBuffers(1, &st.upVertexBuffer);
    glDeleteBuffers(1, &st.upIndexBuffer);
    glDeleteVertexArrays(1, &st.vao);
    if (st.cursor) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(st.cursor);
    }
    if (!st.parameters.windowed) SDL_SetWindowFullscreen(st.sdlWindow, 0);
    SDL_GL_MakeCurrent(st.sdlWindow, nullptr);
    SDL_GL_DeleteContext(st.context);
    currentState = nullptr;
}

uint32_t GfxDevice::addRef() { return ++refs_; }

uint32_t GfxDevice::release() {
    if (refs_ == 0) return 0;
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

Result GfxDevice::init(Window* window, const GfxPresentParameters& pp, uint32_t behaviourFlags) {
    GfxDeviceState& st = *s_;
    st.window = window;
    st.sdlWindow = sdlWindowOf(*window);
    st.parameters = pp;
    st.behaviourFlags = behaviourFlags;
    if (!pp.windowed) {
        SDL_DisplayMode mode{};
        mode.w = int(pp.backBufferWidth);
        mode.h = int(pp.backBufferHeight);
        mode.refresh_rate = int(pp.fullScreenRefreshRateInHz);
        SDL_SetWindowDisplayMode(st.sdlWindow, &mode);
        if (SDL_SetWindowFullscreen(st.sdlWindow, SDL_WINDOW_FULLSCREEN) != 0) return GFXERR_NOTAVAILABLE;
    } else {
        SDL_SetWindowFullscreen(st.sdlWindow, 0);
    }
    st.context = SDL_GL_CreateContext(st.sdlWindow);
    if (!st.context) return GFXERR_NOTAVAILABLE;
    currentState = nullptr;
    gfxMakeCurrent(st);
    if (epoxy_gl_version() < 33) return GFXERR_NOTAVAILABLE;
    bool immediate = pp.fullScreenPresentationInterval == GFXPRESENT_INTERVAL_IMMEDIATE;
    SDL_GL_SetSwapInterval(immediate ? 0 : 1);
    int refreshHz = int(pp.fullScreenRefreshRateInHz);
    if (pp.windowed) {
        GfxDisplayMode desktop;
        refreshHz = succeeded(getDisplayMode(&desktop)) ? int(desktop.refreshRate) : 0;
    }
    st.pacer.configure(immediate, refreshHz);

    glGenVertexArrays(1, &st.vao);
    glBindVertexArray(st.vao);
    glGenFramebuffers(1, &st.drawFbo);
    glGenFramebuffers(1, &st.readFbo);
    glGenBuffers(1, &st.upVertexBuffer);
    glGenBuffers(1, &st.upIndexBuffer);
    glGenSamplers(GLsizei(kGfxMaxTextureStages), st.samplers);
    glEnable(GL_CLIP_DISTANCE0);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);

    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    GfxCaps& c = st.caps;
    c.deviceType = GFXDEVTYPE_HAL;
    c.adapterOrdinal = 0;
    c.textureCaps = GFXPTEXTURECAPS_PERSPECTIVE | GFXPTEXTURECAPS_ALPHA | GFXPTEXTURECAPS_PROJECTED |
                    GFXPTEXTURECAPS_CUBEMAP | GFXPTEXTURECAPS_MIPMAP | GFXPTEXTURECAPS_MIPCUBEMAP;
    c.textureFilterCaps = GFXPTFILTERCAPS_MINFPOINT | GFXPTFILTERCAPS_MINFLINEAR | GFXPTFILTERCAPS_MIPFPOINT |
                          GFXPTFILTERCAPS_MIPFLINEAR | GFXPTFILTERCAPS_MAGFPOINT | GFXPTFILTERCAPS_MAGFLINEAR;
    c.cubeTextureFilterCaps = c.textureFilterCaps;
    c.textureAddressCaps = 0x1F;
    c.maxTextureWidth = c.maxTextureHeight = uint32_t(std::min(maxSize, 8192));
    c.maxTextureBlendStages = kGfxMaxTextureStages;
    c.maxSimultaneousTextures = kGfxMaxTextureStages;
    c.maxActiveLights = kGfxMaxLights;
    c.maxUserClipPlanes = 1;
    c.maxPrimitiveCount = 0xFFFFFu;
    c.maxVertexIndex = 0xFFFFFFu;
    c.maxStreams = 1;
    c.maxStreamStride = 256;
    c.maxPointSize = 1;

    uint32_t w = std::max(1u, pp.backBufferWidth), h = std::max(1u, pp.backBufferHeight);
    st.parameters.backBufferWidth = w;
    st.parameters.backBufferHeight = h;
    st.backBuffer = GfxAccess::makeSurface(this, GfxSurface::Kind::BackBuffer, w, h, pp.backBufferFormat,
                                           GFXUSAGE_RENDERTARGET, GFXPOOL_DEFAULT);
    GfxAccess::setLockable(st.backBuffer, (pp.flags & GFXPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    if (pp.enableAutoDepthStencil)
        st.autoDepth = GfxAccess::makeSurface(this, GfxSurface::Kind::DepthStencil, w, h, pp.autoDepthStencilFormat,
                                              GFXUSAGE_DEPTHSTENCIL, GFXPOOL_DEFAULT);
    st.colourTarget = st.backBuffer;
    st.colourTarget->addRef();
    if (st.autoDepth) {
        st.depthTarget = st.autoDepth;
        st.depthTarget->addRef();
    }
    st.viewport = GfxViewport{0, 0, w, h, 0, 1};
    setDefaultStates(st, st.autoDepth != nullptr);
    gfxBindTarget(st, true);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return GFXERR_NOTAVAILABLE;
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return RC_OK;
}

void GfxDevice::makeCurrent() const { gfxMakeCurrent(*s_); }

Result GfxDevice::testCooperativeLevel() const { return s_->lost ? GFXERR_DEVICELOST : RC_OK; }

Result GfxDevice::getDeviceCaps(GfxCaps* caps) const {
    if (!caps) return GFXERR_INVALIDCALL;
    *caps = s_->caps;
    return RC_OK;
}

Result GfxDevice::getDisplayMode(GfxDisplayMode* mode) const {
    if (!mode) return GFXERR_INVALIDCALL;
    SDL_DisplayMode m;
    int display = SDL_GetWindowDisplayIndex(s_->sdlWindow);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &m) != 0) return GFXERR_NOTAVAILABLE;
    mode->width = uint32_t(m.w);
    mode->height = uint32_t(m.h);
    mode->refreshRate = uint32_t(m.refresh_rate);
    mode->format = gfxFormatOfSdl(m.format);
    return RC_OK;
}

Result GfxDevice::present(const GfxRect*, const GfxRect*, Window*, const void*) {
    GfxDeviceState& st = *s_;
    if (st.lost) return GFXERR_DEVICELOST;
    gfxMakeCurrent(st);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(st.sdlWindow, &dw, &dh);
    uint32_t bw = GfxAccess::width(st.backBuffer), bh = GfxAccess::height(st.backBuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, st.readFbo);
    gfxAttachColour(GL_READ_FRAMEBUFFER, st.backBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // Back-buffer rows are stored top first; the window's first row is its bottom.
    glBlitFramebuffer(0, 0, GLint(bw), GLint(bh), 0, dh, dw, 0, GL_COLOR_BUFFER_BIT,
                      (uint32_t(dw) == bw && uint32_t(dh) == bh) ? GL_NEAREST : GL_LINEAR);
    gfxAttachColour(GL_READ_FRAMEBUFFER, nullptr);
    if (st.attachedDepth) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, st.drawFbo);
        gfxAttachDepth(GL_DRAW_FRAMEBUFFER, nullptr);
        st.attachedDepth = nullptr;
    }
    SDL_GL_SwapWindow(st.sdlWindow);
    st.trianglesSinceFlush = 0;
    ++st.counters.presents;
    st.pacer.frameShown();
    return RC_OK;
}

Result GfxDevice::getBackBuffer(uint32_t index, GfxBackBufferType, GfxSurface** out) {
    if (!out || index != 0) return GFXERR_INVALIDCALL;
    s_->backBuffer->addRef();
    *out = s_->backBuffer;
    return RC_OK;
}

Result GfxDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format,
                                GfxPool pool, GfxTexture** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > s_->caps.maxTextureWidth || height > s_->caps.maxTextureHeight)
        return GFXERR_INVALIDCALL;
    if (!gfxIsTextureFormat(format)) return GFXERR_INVALIDCALL;
    if ((usage & GFXUSAGE_RENDERTARGET) && (!gfxIsRenderTargetFormat(format) || pool != GFXPOOL_DEFAULT))
        return GFXERR_INVALIDCALL;
    *out = new GfxTexture(this, width, height, levels, usage, format, pool);
    return RC_OK;
}

Result GfxDevice::createCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool,
                                    GfxCubeTexture** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = nullptr;
    if (edge == 0 || edge > s_->caps.maxTextureWidth || !gfxIsTextureFormat(format)) return GFXERR_INVALIDCALL;
    if ((usage & GFXUSAGE_RENDERTARGET) && (!gfxIsRenderTargetFormat(format) || pool != GFXPOOL_DEFAULT))
        return GFXERR_INVALIDCALL;
    *out = new GfxCubeTexture(this, edge, levels, usage, format, pool);
    return RC_OK;
}

Result GfxDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                     GfxVertexBuffer** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0) return GFXERR_INVALIDCALL;
    *out = new GfxVertexBuffer(this, length, usage, fvf, pool);
    return RC_OK;
}

Result GfxDevice::createIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                                    GfxIndexBuffer** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || (format != GFXFMT_INDEX16 && format != GFXFMT_INDEX32)) return GFXERR_INVALIDCALL;
    *out = new GfxIndexBuffer(this, length, usage, format, pool);
    return RC_OK;
}

Result GfxDevice::createRenderTarget(uint32_t width, uint32_t height, GfxFormat format, uint32_t, bool lockable,
                                     GfxSurface** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > s_->caps.maxTextureWidth || height > s_->caps.maxTextureHeight ||
        !gfxIsRenderTargetFormat(format))
        return GFXERR_INVALIDCALL;
    GfxSurface* s = GfxAccess::makeSurface(this, GfxSurface::Kind::RenderTarget, width, height, format,
                                           GFXUSAGE_RENDERTARGET, GFXPOOL_DEFAULT);
    GfxAccess::setLockable(s, lockable);
    *out = s;
    return RC_OK;
}

Result GfxDevice::createDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format, uint32_t,
                                            GfxSurface** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || !gfxIsDepthFormat(format))
        return GFXERR_INVALIDCALL;
    if (format == GFXFMT_D24S8 && gfxTestHooks().refuseD24S8) return GFXERR_NOTAVAILABLE;
    *out = GfxAccess::makeSurface(this, GfxSurface::Kind::DepthStencil, width, height, format, GFXUSAGE_DEPTHSTENCIL,
                                  GFXPOOL_DEFAULT);
    return RC_OK;
}

Result GfxDevice::createImageSurface(uint32_t width, uint32_t height, GfxFormat format, GfxSurface** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || gfxFormatBytes(format) == 0)
        return GFXERR_INVALIDCALL;
    *out = GfxAccess::makeSurface(this, GfxSurface::Kind::Image, width, height, format, 0, GFXPOOL_SYSTEMMEM);
    return RC_OK;
}

Result GfxDevice::copyRects(GfxSurface* source, const GfxRect* sourceRects, uint32_t count, GfxSurface* dest,
                            const GfxPoint* destPoints) {
    if (!source || !dest || source == dest) return GFXERR_INVALIDCALL;
    if (GfxAccess::format(source) != GfxAccess::format(dest)) return GFXERR_INVALIDCALL;
    using Kind = GfxSurface::Kind;
    Kind sk = GfxAccess::kind(source), dk = GfxAccess::kind(dest);
    if (sk == Kind::DepthStencil || dk == Kind::DepthStencil) return GFXERR_INVALIDCALL;
    GfxRect whole{0, 0, int32_t(GfxAccess::width(source)), int32_t(GfxAccess::height(source))};
    uint32_t n = sourceRects ? count : 1;
    GfxDeviceState& st = *s_;
    for (uint32_t i = 0; i < n; ++i) {
        GfxRect r = sourceRects ? sourceRects[i] : whole;
        GfxPoint p = destPoints ? destPoints[i] : GfxPoint{r.left, r.top};
        if (!sourceRects && !destPoints) p = {0, 0};
        int32_t w = r.right - r.left, h = r.bottom - r.top;
        if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > whole.right || r.bottom > whole.bottom ||
            p.x < 0 || p.y < 0 || p.x + w > int32_t(GfxAccess::width(dest)) ||
            p.y + h > int32_t(GfxAccess::height(dest)))
            return GFXERR_INVALIDCALL;
        if (sk != Kind::Image && dk != Kind::Image) {
            gfxMakeCurrent(st);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, st.readFbo);
            gfxAttachColour(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, st.drawFbo);
            gfxAttachColour(GL_DRAW_FRAMEBUFFER, dest);
            gfxAttachDepth(GL_DRAW_FRAMEBUFFER, nullptr);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(r.left, r.top, r.right, r.bottom, p.x, p.y, p.x + w, p.y + h, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            gfxAttachColour(GL_READ_FRAMEBUFFER, nullptr);
            GfxAccess::markDrawn(dest);
            st.attachmentsKnown = false;
            gfxBindTarget(st, false);
        } else {
            // Through the CPU: lock both and copy rows.
            GfxLockedRect from, to;
            GfxRect dr{p.x, p.y, p.x + w, p.y + h};
            if (failed(source->lockRect(&from, &r, GFXLOCK_READONLY))) return GFXERR_INVALIDCALL;
            if (failed(dest->lockRect(&to, &dr, 0))) {
                source->unlockRect();
                return GFXERR_INVALIDCALL;
            }
            uint32_t rowBytes = uint32_t(w) * gfxFormatBytes(GfxAccess::format(source));
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(static_cast<uint8_t*>(to.bits) + size_t(y) * to.pitch,
                            static_cast<const uint8_t*>(from.bits) + size_t(y) * from.pitch, rowBytes);
            dest->unlockRect();
            source->unlockRect();
        }
    }
    return RC_OK;
}

Result GfxDevice::setRenderTarget(GfxSurface* colour, GfxSurface* depth) {
    GfxDeviceState& st = *s_;
    using Kind = GfxSurface::Kind;
    if (colour) {
        Kind k = GfxAccess::kind(colour);
        GfxSurfaceDesc d;
        colour->getDesc(&d);
        bool ok = k == Kind::BackBuffer || k == Kind::RenderTarget ||
                  (k == Kind::TextureLevel && (d.usage & GFXUSAGE_RENDERTARGET));
        if (!ok || !colour->alive()) return GFXERR_INVALIDCALL;
    }
    if (depth && (GfxAccess::kind(depth) != Kind::DepthStencil || !depth->alive())) return GFXERR_INVALIDCALL;
    if (colour) {
        colour->addRef();
        st.colourTarget->release();
        st.colourTarget = colour;
    }
    if (depth) depth->addRef();
    if (st.depthTarget) st.depthTarget->release();
    st.depthTarget = depth;
    GfxAccess::markDrawn(st.colourTarget);
    st.viewport = GfxViewport{0, 0, GfxAccess::width(st.colourTarget), GfxAccess::height(st.colourTarget), 0, 1};
    gfxBindTarget(st, false);
    return RC_OK;
}

Result GfxDevice::getRenderTarget(GfxSurface** out) {
    if (!out) return GFXERR_INVALIDCALL;
    s_->colourTarget->addRef();
    *out = s_->colourTarget;
    return RC_OK;
}

Result GfxDevice::getDepthStencilSurface(GfxSurface** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = s_->depthTarget;
    if (!*out) return GFXERR_NOTFOUND;
    s_->depthTarget->addRef();
    return RC_OK;
}

Result GfxDevice::beginScene() {
    if (s_->inScene) return GFXERR_INVALIDCALL;
    s_->inScene = true;
    return RC_OK;
}

Result GfxDevice::endScene() {
    if (!s_->inScene) return GFXERR_INVALIDCALL;
    s_->inScene = false;
    return RC_OK;
}

Result GfxDevice::clear(uint32_t count, const GfxClearRect* rects, uint32_t flags, uint32_t colour, float z,
                        uint32_t stencil) {
    GfxDeviceState& st = *s_;
    if ((flags & (GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL)) && !st.depthTarget) return GFXERR_INVALIDCALL;
    if ((flags & GFXCLEAR_STENCIL) && GfxAccess::format(st.depthTarget) != GFXFMT_D24S8) return GFXERR_INVALIDCALL;
    if (rects == nullptr && count != 0) return GFXERR_INVALIDCALL;
    gfxBindTarget(st, (flags & (GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL)) != 0);
    GLbitfield bits = 0;
    if (flags & GFXCLEAR_TARGET) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & GFXCLEAR_ZBUFFER) bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & GFXCLEAR_STENCIL) bits |= GL_STENCIL_BUFFER_BIT;
    if (!bits) return RC_OK;
    glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                 float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glClearStencil(GLint(stencil & 0xFF));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    const GfxViewport& vp = st.viewport;
    int32_t vx1 = int32_t(vp.x), vy1 = int32_t(vp.y), vx2 = vx1 + int32_t(vp.width), vy2 = vy1 + int32_t(vp.height);
    auto clearBox = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        x1 = std::max(x1, vx1);
        y1 = std::max(y1, vy1);
        x2 = std::min(x2, vx2);
        y2 = std::min(y2, vy2);
        if (x2 <= x1 || y2 <= y1) return;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(bits);
    };
    if (count == 0)
        clearBox(vx1, vy1, vx2, vy2);
    else
        for (uint32_t i = 0; i < count; ++i) clearBox(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    glDisable(GL_SCISSOR_TEST);
    if (flags & GFXCLEAR_TARGET) GfxAccess::markDrawn(st.colourTarget);
    return RC_OK;
}

namespace {
Matrix* transformSlot(GfxDeviceState& st, GfxTransformStateType state) {
    switch (state) {
    case GFXTS_WORLD: return &st.world;
    case GFXTS_VIEW: return &st.view;
    case GFXTS_PROJECTION: return &st.projection;
    default:
        if (state >= GFXTS_TEXTURE0 && state <= GFXTS_TEXTURE7) return &st.texture[state - GFXTS_TEXTURE0];
        return nullptr;
    }
}
}  // namespace

Result GfxDevice::setTransform(GfxTransformStateType state, const Matrix* matrix) {
    Matrix* slot = transformSlot(*s_, state);
    if (!slot || !matrix) return GFXERR_INVALIDCALL;
    *slot = *matrix;
    return RC_OK;
}

Result GfxDevice::getTransform(GfxTransformStateType state, Matrix* matrix) const {
    Matrix* slot = transformSlot(*s_, state);
    if (!slot || !matrix) return GFXERR_INVALIDCALL;
    *matrix = *slot;
    return RC_OK;
}

Result GfxDevice::multiplyTransform(GfxTransformStateType state, const Matrix* matrix) {
    Matrix* slot = transformSlot(*s_, state);
    if (!slot || !matrix) return GFXERR_INVALIDCALL;
    *slot = gfxMultiply(*matrix, *slot);
    return RC_OK;
}

Result GfxDevice::setViewport(const GfxViewport* viewport) {
    if (!viewport) return GFXERR_INVALIDCALL;
    GfxDeviceState& st = *s_;
    uint32_t tw = GfxAccess::width(st.colourTarget), th = GfxAccess::height(st.colourTarget);
    if (viewport->width == 0 || viewport->height == 0 || viewport->x >= tw || viewport->y >= th ||
        viewport->width > tw - viewport->x || viewport->height > th - viewport->y)
        return GFXERR_INVALIDCALL;
    st.viewport = *viewport;
    return RC_OK;
}

Result GfxDevice::getViewport(GfxViewport* viewport) const {
    if (!viewport) return GFXERR_INVALIDCALL;
    *viewport = s_->viewport;
    return RC_OK;
}

Result GfxDevice::setMaterial(const GfxMaterial* material) {
    if (!material) return GFXERR_INVALIDCALL;
    s_->material = *material;
    return RC_OK;
}

Result GfxDevice::getMaterial(GfxMaterial* material) const {
    if (!material) return GFXERR_INVALIDCALL;
    *material = s_->material;
    return RC_OK;
}

Result GfxDevice::setLight(uint32_t index, const GfxLight* light) {
    if (index >= kGfxMaxLights || !light) return GFXERR_INVALIDCALL;
    s_->lights[index] = *light;
    return RC_OK;
}

Result GfxDevice::getLight(uint32_t index, GfxLight* light) const {
    if (index >= kGfxMaxLights || !light) return GFXERR_INVALIDCALL;
    *light = s_->lights[index];
    return RC_OK;
}

Result GfxDevice::lightEnable(uint32_t index, bool enable) {
    if (index >= kGfxMaxLights) return GFXERR_INVALIDCALL;
    s_->lightEnabled[index] = enable;
    return RC_OK;
}

Result GfxDevice::getLightEnable(uint32_t index, bool* enable) const {
    if (index >= kGfxMaxLights || !enable) return GFXERR_INVALIDCALL;
    *enable = s_->lightEnabled[index];
    return RC_OK;
}

Result GfxDevice::setClipPlane(uint32_t index, const float* plane) {
    if (index >= 6 || !plane) return GFXERR_INVALIDCALL;
    std::memcpy(s_->clipPlanes[index], plane, sizeof(float) * 4);
    return RC_OK;
}

Result GfxDevice::getClipPlane(uint32_t index, float* plane) const {
    if (index >= 6 || !plane) return GFXERR_INVALIDCALL;
    std::memcpy(plane, s_->clipPlanes[index], sizeof(float) * 4);
    return RC_OK;
}

Result GfxDevice::setRenderState(GfxRenderStateType state, uint32_t value) {
    if (uint32_t(state) >= kGfxRenderStateCount) return GFXERR_INVALIDCALL;
    if (s_->renderStates[state] != value) ++s_->counters.stateChanges;
    s_->renderStates[state] = value;
    return RC_OK;
}

Result GfxDevice::getRenderState(GfxRenderStateType state, uint32_t* value) const {
    if (uint32_t(state) >= kGfxRenderStateCount || !value) return GFXERR_INVALIDCALL;
    *value = s_->renderStates[state];
    return RC_OK;
}

Result GfxDevice::setTexture(uint32_t stage, GfxBaseTexture* texture) {
    if (stage >= kGfxMaxTextureStages) return GFXERR_INVALIDCALL;
    if (texture && !texture->alive()) return GFXERR_INVALIDCALL;
    GfxBaseTexture*& slot = s_->textures[stage];
    if (slot == texture) return RC_OK;
    ++s_->counters.textureChanges;
    if (texture) texture->addRef();
    GfxBaseTexture* old = slot;
    slot = texture;
    if (old) old->release();
    return RC_OK;
}

Result GfxDevice::getTexture(uint32_t stage, GfxBaseTexture** out) {
    if (stage >= kGfxMaxTextureStages || !out) return GFXERR_INVALIDCALL;
    *out = s_->textures[stage];
    if (*out) (*out)->addRef();
    return RC_OK;
}

Result GfxDevice::setTextureStageState(uint32_t stage, GfxTextureStageStateType type, uint32_t value) {
    if (stage >= kGfxMaxTextureStages || uint32_t(type) >= kGfxStageStateCount) return GFXERR_INVALIDCALL;
    if (s_->stageStates[stage][type] != value) ++s_->counters.stateChanges;
    s_->stageStates[stage][type] = value;
    return RC_OK;
}

Result GfxDevice::getTextureStageState(uint32_t stage, GfxTextureStageStateType type, uint32_t* value) const {
    if (stage >= kGfxMaxTextureStages || uint32_t(type) >= kGfxStageStateCount || !value) return GFXERR_INVALIDCALL;
    *value = s_->stageStates[stage][type];
    return RC_OK;
}

Result GfxDevice::setVertexShader(uint32_t fvf) {
    uint32_t pos = fvf & GFXFVF_POSITION_MASK;
    if (pos != GFXFVF_XYZ && pos != GFXFVF_XYZRHW) return GFXERR_INVALIDCALL;
    s_->fvf = fvf;
    return RC_OK;
}

Result GfxDevice::getVertexShader(uint32_t* fvf) const {
    if (!fvf) return GFXERR_INVALIDCALL;
    *fvf = s_->fvf;
    return RC_OK;
}

Result GfxDevice::setStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t stride) {
    if (stream != 0) return GFXERR_INVALIDCALL;
    if (buffer && !buffer->alive()) return GFXERR_INVALIDCALL;
    if (buffer) buffer->addRef();
    if (s_->stream) s_->stream->release();
    s_->stream = buffer;
    s_->streamStride = stride;
    return RC_OK;
}

Result GfxDevice::setIndices(GfxIndexBuffer* buffer, uint32_t baseVertexIndex) {
    if (buffer && !buffer->alive()) return GFXERR_INVALIDCALL;
    if (buffer) buffer->addRef();
    if (s_->indices) s_->indices->release();
    s_->indices = buffer;
    s_->baseVertexIndex = baseVertexIndex;
    return RC_OK;
}

Result GfxDevice::drawPrimitive(GfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    GfxDeviceState& st = *s_;
    if (!validPrimitive(type) || !st.stream || st.streamStride == 0) return GFXERR_INVALIDCALL;
    uint32_t n = vertexCount(type, primitiveCount);
    if (n == 0) return RC_OK;
    uint64_t end = (uint64_t(startVertex) + n) * st.streamStride;
    if (end > GfxAccess::size(st.stream) || gfxFvfStride(st.fvf) > st.streamStride) return GFXERR_INVALIDCALL;
    gfxMakeCurrent(st);
    glBindVertexArray(st.vao);
    glBindBuffer(GL_ARRAY_BUFFER, GfxAccess::buffer(st.stream));
    setAttributes(st.fvf, st.streamStride, 0);
    GfxDrawGeometry g;
    g.type = type;
    g.vertices = GfxAccess::bytes(st.stream);
    g.vertexBytes = GfxAccess::size(st.stream);
    g.stride = st.streamStride;
    g.first = startVertex;
    g.count = n;
    if (!gfxPrepareDraw(st, st.fvf, g)) return GFXERR_INVALIDCALL;
    glDrawArrays(glPrimitive(type), GLint(startVertex), GLsizei(n));
    countDraw(st, type, primitiveCount);
    GfxAccess::markDrawn(st.colourTarget);
    return RC_OK;
}

Result GfxDevice::drawIndexedPrimitive(GfxPrimitiveType type, uint32_t, uint32_t, uint32_t startIndex,
                                       uint32_t primitiveCount) {
    GfxDeviceState& st = *s_;
    if (!validPrimitive(type) || !st.stream || !st.indices || st.streamStride == 0) return GFXERR_INVALIDCALL;
    uint32_t n = vertexCount(type, primitiveCount);
    if (n == 0) return RC_OK;
    bool wide = GfxAccess::format(st.indices) == GFXFMT_INDEX32;
    uint32_t isize = wide ? 4 : 2;
    if ((uint64_t(startIndex) + n) * isize > GfxAccess::size(st.indices) || gfxFvfStride(st.fvf) > st.streamStride)
        return GFXERR_INVALIDCALL;
    gfxMakeCurrent(st);
    glBindVertexArray(st.vao);
    glBindBuffer(GL_ARRAY_BUFFER, GfxAccess::buffer(st.stream));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GfxAccess::buffer(st.indices));
    setAttributes(st.fvf, st.streamStride, 0);
    GfxDrawGeometry g;
    g.type = type;
    g.vertices = GfxAccess::bytes(st.stream);
    g.vertexBytes = GfxAccess::size(st.stream);
    g.stride = st.streamStride;
    g.first = startIndex;
    g.count = n;
    g.indices = GfxAccess::bytes(st.indices);
    g.wideIndices = wide;
    g.baseVertex = st.baseVertexIndex;
    if (!gfxPrepareDraw(st, st.fvf, g)) return GFXERR_INVALIDCALL;
    glDrawElementsBaseVertex(glPrimitive(type), GLsizei(n), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(uintptr_t(startIndex) * isize),
                             GLint(st.baseVertexIndex));
    countDraw(st, type, primitiveCount);
    GfxAccess::markDrawn(st.colourTarget);
    return RC_OK;
}

Result GfxDevice::drawPrimitiveUP(GfxPrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                  uint32_t stride) {
    GfxDeviceState& st = *s_;
    if (!validPrimitive(type) || !vertices || stride == 0 || gfxFvfStride(st.fvf) > stride) return GFXERR_INVALIDCALL;
    uint32_t n = vertexCount(type, primitiveCount);
    if (n == 0) return RC_OK;
    gfxMakeCurrent(st);
    GfxDrawGeometry g;
    g.type = type;
    g.vertices = static_cast<const uint8_t*>(vertices);
    g.vertexBytes = size_t(n) * stride;
    g.stride = stride;
    g.count = n;
    std::vector<uint8_t> cover = coverKey(st, g);
    GfxCoverCache& cache = st.cover;
    if (!cover.empty() && cache.ready && cover == cache.key) {
        copyPicture(st, cache.picture);
        ++st.counters.keptPictures;
    } else {
        glBindVertexArray(st.vao);
        glBindBuffer(GL_ARRAY_BUFFER, st.upVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(n) * stride), vertices, GL_STREAM_DRAW);
        setAttributes(st.fvf, stride, 0);
        if (!gfxPrepareDraw(st, st.fvf, g)) return GFXERR_INVALIDCALL;
        glDrawArrays(glPrimitive(type), 0, GLsizei(n));
        if (!cover.empty()) keepPicture(std::move(cover), g);
    }
    countDraw(st, type, primitiveCount);
    // Like the device, a drawn-from-memory call leaves no stream bound.
    if (st.stream) st.stream->release();
    st.stream = nullptr;
    GfxAccess::markDrawn(st.colourTarget);
    return RC_OK;
}

Result GfxDevice::drawIndexedPrimitiveUP(GfxPrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                         uint32_t primitiveCount, const void* indices, GfxFormat indexFormat,
                                         const void* vertices, uint32_t stride) {
    GfxDeviceState& st = *s_;
    if (!validPrimitive(type) || !vertices || !indices || stride == 0 || gfxFvfStride(st.fvf) > stride ||
        (indexFormat != GFXFMT_INDEX16 && indexFormat != GFXFMT_INDEX32))
        return GFXERR_INVALIDCALL;
    uint32_t n = vertexCount(type, primitiveCount);
    if (n == 0) return RC_OK;
    bool wide = indexFormat == GFXFMT_INDEX32;
    // Every index must name a vertex of the given range.
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t v = wide ? static_cast<const uint32_t*>(indices)[i] : static_cast<const uint16_t*>(indices)[i];
        if (v < minIndex || v >= minIndex + numVertices) return GFXERR_INVALIDCALL;
    }
    gfxMakeCurrent(st);
    glBindVertexArray(st.vao);
    glBindBuffer(GL_ARRAY_BUFFER, st.upVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(minIndex + numVertices) * stride), vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, st.upIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(n) * (wide ? 4 : 2)), indices, GL_STREAM_DRAW);
    setAttributes(st.fvf, stride, 0);
    GfxDrawGeometry g;
    g.type = type;
    g.vertices = static_cast<const uint8_t*>(vertices);
    g.vertexBytes = size_t(minIndex + numVertices) * stride;
    g.stride = stride;
    g.count = n;
    g.indices = static_cast<const uint8_t*>(indices);
    g.wideIndices = wide;
    if (!gfxPrepareDraw(st, st.fvf, g)) return GFXERR_INVALIDCALL;
    glDrawElements(glPrimitive(type), GLsizei(n), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    countDraw(st, type, primitiveCount);
    if (st.stream) st.stream->release();
    st.stream = nullptr;
    if (st.indices) st.indices->release();
    st.indices = nullptr;
    GfxAccess::markDrawn(st.colourTarget);
    return RC_OK;
}

Result GfxDevice::setCursorProperties(uint32_t hotX, uint32_t hotY, GfxSurface* image) {
    if (!image || GfxAccess::format(image) != GFXFMT_A8R8G8B8) return GFXERR_INVALIDCALL;
    uint32_t w = GfxAccess::width(image), h = GfxAccess::height(image);
    if (hotX >= w || hotY >= h) return GFXERR_INVALIDCALL;
    GfxLockedRect lr;
    if (failed(image->lockRect(&lr, nullptr, GFXLOCK_READONLY))) return GFXERR_INVALIDCALL;
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(lr.bits, int(w), int(h), 32, lr.pitch, 0x00FF0000u, 0x0000FF00u,
                                                    0x000000FFu, 0xFF000000u);
    SDL_Cursor* cursor = surface ? SDL_CreateColorCursor(surface, int(hotX), int(hotY)) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    image->unlockRect();
    if (!cursor) return RC_FAIL;
    SDL_SetCursor(cursor);
    if (s_->cursor) SDL_FreeCursor(s_->cursor);
    s_->cursor = cursor;
    return RC_OK;
}

bool GfxDevice::showCursor(bool show) {
    int was = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return was == SDL_ENABLE;
}

void GfxDevice::keepPicture(std::vector<uint8_t> key, const GfxDrawGeometry& g) {
    GfxDeviceState& st = *s_;
    GfxCoverCache& cache = st.cover;
    if (key != cache.key) {
        cache.key = std::move(key);
        cache.ready = cache.refused = false;
        return;
    }
    if (cache.ready || cache.refused) return;
    // The second time in a row: the same draw again into a picture of its
    // own, cleared to transparent black, which shows whether it writes every
    // pixel (alpha one) or leaves some as they were.
    GfxSurface* target = st.colourTarget;
    GfxFormat format = GfxAccess::format(target);
    uint32_t w = GfxAccess::width(target), h = GfxAccess::height(target);
    GfxSurface*& picture = cache.picture;
    if (picture && (GfxAccess::format(picture) != format || GfxAccess::width(picture) != w ||
                    GfxAccess::height(picture) != h)) {
        picture->release();
        picture = nullptr;
    }
    if (!picture)
        picture = GfxAccess::makeSurface(this, GfxSurface::Kind::RenderTarget, w, h, format, GFXUSAGE_RENDERTARGET,
                                         GFXPOOL_DEFAULT);
    GfxSurface* depth = st.depthTarget;
    st.colourTarget = picture;
    st.depthTarget = nullptr;
    st.attachmentsKnown = false;
    gfxBindTarget(st, false);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    bool drawn = gfxPrepareDraw(st, st.fvf, g);
    if (drawn) glDrawArrays(glPrimitive(g.type), 0, GLsizei(g.count));
    std::vector<uint32_t> pixels(size_t(w) * h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, st.readFbo);
    gfxAttachColour(GL_READ_FRAMEBUFFER, picture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    gfxAttachColour(GL_READ_FRAMEBUFFER, nullptr);
    st.colourTarget = target;
    st.depthTarget = depth;
    st.attachmentsKnown = false;
    gfxBindTarget(st, false);
    cache.ready = drawn && std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
    cache.refused = !cache.ready;
}

void GfxDevice::simulateDeviceLoss() { s_->lost = true; }

void GfxDevice::setPaceClock(PaceClock& clock) { s_->pacer.setClock(clock); }

const FramePacer& GfxDevice::framePacer() const { return s_->pacer; }

const GfxCounters& GfxDevice::counters() const { return s_->counters; }

void GfxDevice::finish() {
    gfxMakeCurrent(*s_);
    glFinish();
}

std::vector<uint32_t> GfxDevice::readRenderTarget() const {
    GfxDeviceState& st = *s_;
    uint32_t w = GfxAccess::width(st.colourTarget), h = GfxAccess::height(st.colourTarget);
    std::vector<uint32_t> pixels(size_t(w) * h);
    gfxMakeCurrent(st);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, st.readFbo);
    gfxAttachColour(GL_READ_FRAMEBUFFER, st.colourTarget);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    gfxAttachColour(GL_READ_FRAMEBUFFER, nullptr);
    return pixels;
}

size_t GfxDevice::programCount() const { return s_->programs.size(); }
