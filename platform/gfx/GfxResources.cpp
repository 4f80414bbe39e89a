#include <algorithm>
#include <cstring>

#include "platform/gfx/GfxInternal.h"

namespace {

GLenum faceTarget(GfxResourceType type, uint32_t face) {
    return type == GFXRTYPE_CUBETEXTURE ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GLenum(GL_TEXTURE_2D);
}

// Uploads and readbacks use a unit no stage samples from.
constexpr GLenum kWorkUnit = GL_TEXTURE0 + 15;

void bindForWork(GfxResourceType type, GLuint texture) {
    glActiveTexture(kWorkUnit);
    glBindTexture(type == GFXRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, texture);
}

uint32_t fullChain(uint32_t w, uint32_t h) {
    uint32_t levels = 1;
    uint32_t m = std::max(w, h);
    while (m > 1) {
        m >>= 1;
        ++levels;
    }
    return levels;
}

GLuint makeGlTexture2D(GfxFormat format, uint32_t width, uint32_t height) {
    GlFormat f = glFormatOf(format);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    bindForWork(GFXRTYPE_TEXTURE, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internalFormat), GLsizei(width), GLsizei(height), 0, f.format, f.type,
                 nullptr);
    return tex;
}

// Whether every texel of a level's bytes has alpha one.
bool levelOpaque(GfxFormat format, const std::vector<uint8_t>& bytes) {
    switch (format) {
    case GFXFMT_X8R8G8B8:
    case GFXFMT_R5G6B5:
    case GFXFMT_X1R5G5B5:
    case GFXFMT_V8U8:
    case GFXFMT_L8: return true;
    case GFXFMT_A8R8G8B8:
        for (size_t i = 3; i < bytes.size(); i += 4)
            if (bytes[i] != 0xFF) return false;
        return true;
    default: return false;
    }
}

}  // namespace

// ---------------------------------------------------------------- resource

GfxResource::GfxResource(GfxDevice* device, GfxResourceType type) : device_(device), type_(type) {
    if (device_) GfxAccess::state(device_).resources.insert(this);
}

GfxResource::~GfxResource() {
    if (device_) {
        GfxDeviceState& st = GfxAccess::state(device_);
        st.resources.erase(this);
        st.attachmentsKnown = false;
    }
}

uint32_t GfxResource::addRef() { return ++refs_; }

uint32_t GfxResource::release() {
    if (refs_ == 0) return 0;
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

// ---------------------------------------------------------------- textures

GfxBaseTexture::GfxBaseTexture(GfxDevice* device, GfxResourceType type, uint32_t width, uint32_t height,
                               uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool)
    : GfxResource(device, type), levelCount_(levels == 0 ? fullChain(width, height) : levels), usage_(usage),
      format_(format), pool_(pool) {
    levelCount_ = std::min(levelCount_, fullChain(width, height));
    levels_.resize(size_t(faceCount()) * levelCount_);
    for (uint32_t face = 0; face < faceCount(); ++face) {
        uint32_t w = width, h = height;
        for (uint32_t l = 0; l < levelCount_; ++l) {
            Level& lv = levels_[face * levelCount_ + l];
            lv.width = w;
            lv.height = h;
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    GfxAccess::newContent(this);
    gfxMakeCurrent(GfxAccess::state(device));
    GlFormat f = glFormatOf(format);
    glGenTextures(1, &glTexture_);
    bindForWork(type, glTexture_);
    GLenum target = type == GFXRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(levelCount_ - 1));
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    for (uint32_t face = 0; face < faceCount(); ++face)
        for (uint32_t l = 0; l < levelCount_; ++l) {
            const Level& lv = levels_[face * levelCount_ + l];
            glTexImage2D(faceTarget(type, face), GLint(l), GLint(f.internalFormat), GLsizei(lv.width),
                         GLsizei(lv.height), 0, f.format, f.type, nullptr);
        }
    // A new texture reads as zero bytes, on the GPU as in its CPU copy.
    for (uint32_t face = 0; face < faceCount(); ++face)
        for (uint32_t l = 0; l < levelCount_; ++l) {
            Level& lv = levels_[face * levelCount_ + l];
            lv.bytes.assign(size_t(lv.width) * lv.height * gfxFormatBytes(format), 0);
            uploadLevel(face, l);
        }
}

GfxBaseTexture::~GfxBaseTexture() {
    if (alive()) freeGl();
}

void GfxBaseTexture::freeGl() {
    if (glTexture_) {
        gfxMakeCurrent(GfxAccess::state(getDevice()));
        GfxDeviceState& st = GfxAccess::state(getDevice());
        for (auto& t : st.textures)
            if (t == this) t = nullptr;
        glDeleteTextures(1, &glTexture_);
        glTexture_ = 0;
    }
}

GfxBaseTexture::Level* GfxBaseTexture::level(uint32_t face, uint32_t l) {
    if (face >= faceCount() || l >= levelCount_) return nullptr;
    return &levels_[face * levelCount_ + l];
}

void GfxBaseTexture::uploadLevel(uint32_t face, uint32_t l) {
    Level* lv = level(face, l);
    if (!lv || !alive()) return;
    gfxMakeCurrent(GfxAccess::state(getDevice()));
    GlFormat f = glFormatOf(format_);
    bindForWork(getType(), glTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(faceTarget(getType(), face), GLint(l), 0, 0, GLsizei(lv->width), GLsizei(lv->height), f.format,
                    f.type, lv->bytes.data());
    lv->opaque = levelOpaque(format_, lv->bytes);
    GfxAccess::newContent(this);
}

void GfxAccess::newContent(GfxBaseTexture* t) {
    static uint64_t last = 0;
    t->contentId_ = ++last;
}

bool GfxAccess::opaque(const GfxBaseTexture* t) {
    for (const auto& lv : t->levels_)
        if (!lv.opaque || lv.cpuStale) return false;
    return true;
}

void GfxBaseTexture::readBackLevel(uint32_t face, uint32_t l) {
    Level* lv = level(face, l);
    if (!lv || !alive()) return;
    GfxDeviceState& st = GfxAccess::state(getDevice());
    gfxMakeCurrent(st);
    GlFormat f = glFormatOf(format_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, st.readFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, faceTarget(getType(), face), glTexture_,
                           GLint(l));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, GLsizei(lv->width), GLsizei(lv->height), f.format, f.type, lv->bytes.data());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    lv->cpuStale = false;
    lv->opaque = levelOpaque(format_, lv->bytes);
}

Result GfxBaseTexture::lockLevel(uint32_t face, uint32_t l, GfxLockedRect* out, const GfxRect* rect, uint32_t flags) {
    Level* lv = level(face, l);
    if (!lv || !out || !alive()) return GFXERR_INVALIDCALL;
    if (lv->locked) return GFXERR_INVALIDCALL;
    GfxRect r{0, 0, int32_t(lv->width), int32_t(lv->height)};
    if (rect) {
        r = *rect;
        if (r.left < 0 || r.top < 0 || r.right > int32_t(lv->width) || r.bottom > int32_t(lv->height) ||
            r.left >= r.right || r.top >= r.bottom)
            return GFXERR_INVALIDCALL;
    }
    if (lv->cpuStale) readBackLevel(face, l);
    uint32_t bpp = gfxFormatBytes(format_);
    out->pitch = int32_t(lv->width * bpp);
    out->bits = lv->bytes.data() + size_t(r.top) * out->pitch + size_t(r.left) * bpp;
    lv->locked = true;
    lv->readOnlyLock = (flags & GFXLOCK_READONLY) != 0;
    return RC_OK;
}

Result GfxBaseTexture::unlockLevel(uint32_t face, uint32_t l) {
    Level* lv = level(face, l);
    if (!lv || !lv->locked) return GFXERR_INVALIDCALL;
    lv->locked = false;
    if (!lv->readOnlyLock) uploadLevel(face, l);
    return RC_OK;
}

GfxTexture::GfxTexture(GfxDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                       GfxFormat format, GfxPool pool)
    : GfxBaseTexture(device, GFXRTYPE_TEXTURE, width, height, levels, usage, format, pool) {}

static void describeLevel(const GfxBaseTexture& t, uint32_t w, uint32_t h, GfxSurfaceDesc* desc) {
    desc->format = t.getFormat();
    desc->type = GFXRTYPE_SURFACE;
    desc->usage = t.getUsage();
    desc->pool = t.getPool();
    desc->size = w * h * gfxFormatBytes(t.getFormat());
    desc->multiSampleType = 0;
    desc->width = w;
    desc->height = h;
}

Result GfxTexture::getLevelDesc(uint32_t l, GfxSurfaceDesc* desc) const {
    if (l >= levelCount_ || !desc) return GFXERR_INVALIDCALL;
    const Level& lv = levels_[l];
    describeLevel(*this, lv.width, lv.height, desc);
    return RC_OK;
}

Result GfxTexture::lockRect(uint32_t l, GfxLockedRect* out, const GfxRect* rect, uint32_t flags) {
    return lockLevel(0, l, out, rect, flags);
}

Result GfxTexture::unlockRect(uint32_t l) { return unlockLevel(0, l); }

Result GfxTexture::getSurfaceLevel(uint32_t l, GfxSurface** out) {
    if (!out || l >= levelCount_ || !alive()) return GFXERR_INVALIDCALL;
    const Level& lv = levels_[l];
    GfxSurface* s = GfxAccess::makeSurface(getDevice(), GfxSurface::Kind::TextureLevel, lv.width, lv.height, format_,
                                           usage_, pool_);
    s->owner_ = this;
    s->face_ = 0;
    s->level_ = l;
    addRef();
    *out = s;
    return RC_OK;
}

GfxCubeTexture::GfxCubeTexture(GfxDevice* device, uint32_t edge, uint32_t levels, uint32_t usage, GfxFormat format,
                               GfxPool pool)
    : GfxBaseTexture(device, GFXRTYPE_CUBETEXTURE, edge, edge, levels, usage, format, pool) {}

Result GfxCubeTexture::getLevelDesc(uint32_t l, GfxSurfaceDesc* desc) const {
    if (l >= levelCount_ || !desc) return GFXERR_INVALIDCALL;
    const Level& lv = levels_[l];
    describeLevel(*this, lv.width, lv.height, desc);
    return RC_OK;
}

Result GfxCubeTexture::lockRect(GfxCubeMapFace face, uint32_t l, GfxLockedRect* out, const GfxRect* rect,
                                uint32_t flags) {
    return lockLevel(face, l, out, rect, flags);
}

Result GfxCubeTexture::unlockRect(GfxCubeMapFace face, uint32_t l) { return unlockLevel(face, l); }

Result GfxCubeTexture::getCubeMapSurface(GfxCubeMapFace face, uint32_t l, GfxSurface** out) {
    if (!out || l >= levelCount_ || uint32_t(face) > 5 || !alive()) return GFXERR_INVALIDCALL;
    const Level& lv = levels_[l];
    GfxSurface* s = GfxAccess::makeSurface(getDevice(), GfxSurface::Kind::TextureLevel, lv.width, lv.height, format_,
                                           usage_, pool_);
    s->owner_ = this;
    s->face_ = face;
    s->level_ = l;
    addRef();
    *out = s;
    return RC_OK;
}

// ---------------------------------------------------------------- surfaces

GfxSurface* GfxAccess::makeSurface(GfxDevice* device, GfxSurface::Kind kind, uint32_t width, uint32_t height,
                                   GfxFormat format, uint32_t usage, GfxPool pool) {
    return new GfxSurface(device, kind, width, height, format, usage, pool);
}

void GfxAccess::markDrawn(GfxSurface* s) {
    if (s && s->kind_ == GfxSurface::Kind::TextureLevel && s->owner_)
        if (auto* lv = s->owner_->level(s->face_, s->level_)) {
            lv->cpuStale = true;
            newContent(s->owner_);
        }
}

GfxSurface::GfxSurface(GfxDevice* device, Kind kind, uint32_t width, uint32_t height, GfxFormat format,
                       uint32_t usage, GfxPool pool)
    : GfxResource(device, GFXRTYPE_SURFACE), kind_(kind), width_(width), height_(height), format_(format),
      usage_(usage), pool_(pool) {
    if (!device) return;
    gfxMakeCurrent(GfxAccess::state(device));
    switch (kind) {
    case Kind::BackBuffer:
    case Kind::RenderTarget: glTexture_ = makeGlTexture2D(format, width, height); break;
    case Kind::DepthStencil: {
        glGenRenderbuffers(1, &glRenderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, glRenderbuffer_);
        GLenum internal = format == GFXFMT_D16 || format == GFXFMT_D16_LOCKABLE ? GL_DEPTH_COMPONENT16
                          : format == GFXFMT_D32                                 ? GL_DEPTH_COMPONENT32
                          : format == GFXFMT_D24X8                               ? GL_DEPTH_COMPONENT24
                                                                                 : GL_DEPTH24_STENCIL8;
        glRenderbufferStorage(GL_RENDERBUFFER, internal, GLsizei(width), GLsizei(height));
        lockable_ = false;
        break;
    }
    case Kind::Image: bytes_.assign(size_t(width) * height * gfxFormatBytes(format), 0); break;
    case Kind::TextureLevel: break;
    }
}

GfxSurface::~GfxSurface() {
    if (alive()) freeGl();
    if (owner_) owner_->release();
}

void GfxSurface::freeGl() {
    if (!glTexture_ && !glRenderbuffer_) return;
    GfxDeviceState& st = GfxAccess::state(getDevice());
    gfxMakeCurrent(st);
    if (glTexture_) glDeleteTextures(1, &glTexture_);
    if (glRenderbuffer_) glDeleteRenderbuffers(1, &glRenderbuffer_);
    glTexture_ = glRenderbuffer_ = 0;
}

Result GfxSurface::getDesc(GfxSurfaceDesc* desc) const {
    if (!desc) return GFXERR_INVALIDCALL;
    desc->format = format_;
    desc->type = GFXRTYPE_SURFACE;
    desc->usage = usage_;
    desc->pool = pool_;
    desc->size = width_ * height_ * std::max(1u, gfxFormatBytes(format_));
    desc->multiSampleType = 0;
    desc->width = width_;
    desc->height = height_;
    return RC_OK;
}

Result GfxSurface::getContainer(GfxBaseTexture** out) {
    if (!out || !owner_) return GFXERR_INVALIDCALL;
    owner_->addRef();
    *out = owner_;
    return RC_OK;
}

Result GfxSurface::lockRect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags) {
    if (!out || !alive()) return GFXERR_INVALIDCALL;
    if (kind_ == Kind::TextureLevel) return owner_->lockLevel(face_, level_, out, rect, flags);
    if (!lockable_ || kind_ == Kind::DepthStencil || locked_) return GFXERR_INVALIDCALL;
    GfxRect r{0, 0, int32_t(width_), int32_t(height_)};
    if (rect) {
        r = *rect;
        if (r.left < 0 || r.top < 0 || r.right > int32_t(width_) || r.bottom > int32_t(height_) ||
            r.left >= r.right || r.top >= r.bottom)
            return GFXERR_INVALIDCALL;
    }
    uint32_t bpp = gfxFormatBytes(format_);
    uint32_t pitch = width_ * bpp;
    if (kind_ != Kind::Image) {
        bytes_.resize(size_t(pitch) * height_);
        gfxReadSurfacePixels(GfxAccess::state(getDevice()), this, 0, 0, width_, height_, bytes_.data(), pitch);
    }
    out->pitch = int32_t(pitch);
    out->bits = bytes_.data() + size_t(r.top) * pitch + size_t(r.left) * bpp;
    locked_ = true;
    readOnlyLock_ = (flags & GFXLOCK_READONLY) != 0;
    return RC_OK;
}

Result GfxSurface::unlockRect() {
    if (kind_ == Kind::TextureLevel) return owner_->unlockLevel(face_, level_);
    if (!locked_) return GFXERR_INVALIDCALL;
    locked_ = false;
    if (kind_ != Kind::Image && !readOnlyLock_ && alive() && glTexture_) {
        gfxMakeCurrent(GfxAccess::state(getDevice()));
        GlFormat f = glFormatOf(format_);
        bindForWork(GFXRTYPE_TEXTURE, glTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width_), GLsizei(height_), f.format, f.type, bytes_.data());
    }
    return RC_OK;
}

void gfxAttachColour(GLenum target, GfxSurface* s) {
    if (!s) {
        glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        return;
    }
    if (GfxAccess::kind(s) == GfxSurface::Kind::TextureLevel) {
        GfxBaseTexture* t = nullptr;
        s->getContainer(&t);
        GfxSurfaceDesc d;
        s->getDesc(&d);
        // container reference is only needed for the GL name
        GLuint name = GfxAccess::texture(t);
        GLenum tt = faceTarget(t->getType(), GfxAccess::faceOf(s));
        glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, tt, name, GLint(GfxAccess::levelOf(s)));
        t->release();
    } else {
        glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GfxAccess::ownTexture(s), 0);
    }
}

void gfxAttachDepth(GLenum target, GfxSurface* s) {
    GLuint rb = s ? GfxAccess::renderbuffer(s) : 0;
    GfxFormat f = s ? GfxAccess::format(s) : GFXFMT_UNKNOWN;
    glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (!rb) return;
    bool stencil = f == GFXFMT_D24S8;
    glFramebufferRenderbuffer(target, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              rb);
}

void gfxReadSurfacePixels(GfxDeviceState& st, GfxSurface* s, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                          uint8_t* out, uint32_t pitch) {
    gfxMakeCurrent(st);
    GlFormat f = glFormatOf(GfxAccess::format(s));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, st.readFbo);
    gfxAttachColour(GL_READ_FRAMEBUFFER, s);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    uint32_t bpp = gfxFormatBytes(GfxAccess::format(s));
    glPixelStorei(GL_PACK_ROW_LENGTH, bpp ? GLint(pitch / bpp) : 0);
    glReadPixels(GLint(x), GLint(y), GLsizei(width), GLsizei(height), f.format, f.type, out);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gfxAttachColour(GL_READ_FRAMEBUFFER, nullptr);
}

// ---------------------------------------------------------------- buffers

namespace {

Result lockRange(std::vector<uint8_t>& bytes, bool& locked, uint32_t offset, uint32_t size, uint8_t** out,
                 uint32_t flags, uint32_t& lockOffset, uint32_t& lockSize, uint32_t& lockFlags) {
    if (!out || locked) return GFXERR_INVALIDCALL;
    uint32_t length = uint32_t(bytes.size());
    if (offset > length) return GFXERR_INVALIDCALL;
    if (size == 0) size = length - offset;
    if (size > length - offset) return GFXERR_INVALIDCALL;
    *out = bytes.data() + offset;
    locked = true;
    lockOffset = offset;
    lockSize = size;
    lockFlags = flags;
    return RC_OK;
}

void uploadRange(GLenum target, GLuint buffer, const std::vector<uint8_t>& bytes, uint32_t offset, uint32_t size,
                 uint32_t flags, GLenum usage) {
    glBindBuffer(target, buffer);
    if (flags & GFXLOCK_DISCARD)
        glBufferData(target, GLsizeiptr(bytes.size()), bytes.data(), usage);
    else if (size)
        glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), bytes.data() + offset);
}

}  // namespace

GfxVertexBuffer::GfxVertexBuffer(GfxDevice* device, uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool)
    : GfxResource(device, GFXRTYPE_VERTEXBUFFER), bytes_(length, 0), usage_(usage), fvf_(fvf), pool_(pool) {
    gfxMakeCurrent(GfxAccess::state(device));
    glGenBuffers(1, &glBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, glBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(length), bytes_.data(),
                 (usage & GFXUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

GfxVertexBuffer::~GfxVertexBuffer() {
    if (alive()) freeGl();
}

void GfxVertexBuffer::freeGl() {
    if (!glBuffer_) return;
    GfxDeviceState& st = GfxAccess::state(getDevice());
    gfxMakeCurrent(st);
    if (st.stream == this) st.stream = nullptr;
    glDeleteBuffers(1, &glBuffer_);
    glBuffer_ = 0;
}

Result GfxVertexBuffer::getDesc(GfxVertexBufferDesc* desc) const {
    if (!desc) return GFXERR_INVALIDCALL;
    desc->format = GFXFMT_VERTEXDATA;
    desc->usage = usage_;
    desc->pool = pool_;
    desc->size = uint32_t(bytes_.size());
    desc->fvf = fvf_;
    return RC_OK;
}

Result GfxVertexBuffer::lock(uint32_t offset, uint32_t size, uint8_t** out, uint32_t flags) {
    if (!alive()) return GFXERR_INVALIDCALL;
    return lockRange(bytes_, locked_, offset, size, out, flags, lockOffset_, lockSize_, lockFlags_);
}

Result GfxVertexBuffer::unlock() {
    if (!locked_) return GFXERR_INVALIDCALL;
    locked_ = false;
    if (!alive() || (lockFlags_ & GFXLOCK_READONLY)) return RC_OK;
    gfxMakeCurrent(GfxAccess::state(getDevice()));
    uploadRange(GL_ARRAY_BUFFER, glBuffer_, bytes_, lockOffset_, lockSize_, lockFlags_,
                (usage_ & GFXUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return RC_OK;
}

GfxIndexBuffer::GfxIndexBuffer(GfxDevice* device, uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool)
    : GfxResource(device, GFXRTYPE_INDEXBUFFER), bytes_(length, 0), usage_(usage), format_(format), pool_(pool) {
    GfxDeviceState& st = GfxAccess::state(device);
    gfxMakeCurrent(st);
    glGenBuffers(1, &glBuffer_);
    // Element buffers bind through the VAO; keep the shared one bound.
    glBindVertexArray(st.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(length), bytes_.data(),
                 (usage & GFXUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

GfxIndexBuffer::~GfxIndexBuffer() {
    if (alive()) freeGl();
}

void GfxIndexBuffer::freeGl() {
    if (!glBuffer_) return;
    GfxDeviceState& st = GfxAccess::state(getDevice());
    gfxMakeCurrent(st);
    if (st.indices == this) st.indices = nullptr;
    glDeleteBuffers(1, &glBuffer_);
    glBuffer_ = 0;
}

Result GfxIndexBuffer::getDesc(GfxIndexBufferDesc* desc) const {
    if (!desc) return GFXERR_INVALIDCALL;
    desc->format = format_;
    desc->usage = usage_;
    desc->pool = pool_;
    desc->size = uint32_t(bytes_.size());
    return RC_OK;
}

Result GfxIndexBuffer::lock(uint32_t offset, uint32_t size, uint8_t** out, uint32_t flags) {
    if (!alive()) return GFXERR_INVALIDCALL;
    return lockRange(bytes_, locked_, offset, size, out, flags, lockOffset_, lockSize_, lockFlags_);
}

Result GfxIndexBuffer::unlock() {
    if (!locked_) return GFXERR_INVALIDCALL;
    locked_ = false;
    if (!alive() || (lockFlags_ & GFXLOCK_READONLY)) return RC_OK;
    GfxDeviceState& st = GfxAccess::state(getDevice());
    gfxMakeCurrent(st);
    glBindVertexArray(st.vao);
    uploadRange(GL_ELEMENT_ARRAY_BUFFER, glBuffer_, bytes_, lockOffset_, lockSize_, lockFlags_,
                (usage_ & GFXUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return RC_OK;
}
