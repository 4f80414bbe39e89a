#pragma once
// The graphics device: the state model of the original renderer on OpenGL 3.3.
//
// GfxSystem enumerates the adapter, checks formats and creates a GfxDevice on a
// Window. Resources are reference counted: a create call hands out one
// reference, addRef adds one, release drops one and frees the object at zero.
// Getters that hand out a resource (getBackBuffer, getSurfaceLevel,
// getRenderTarget, ...) add a reference the caller releases.
//
// Conventions (the ones the game's render code was written for):
// - left-handed coordinates, row vectors (v * M), transforms WORLD, VIEW,
//   PROJECTION, TEXTURE0-7;
// - clip depth 0..w, mapped to the viewport's MinZ..MaxZ;
// - screen and texture rows top first: (0, 0) is the top-left pixel of a
//   target and texel (0, 0) the first row of a locked level; a pre-transformed
//   vertex at (x, y) lands on the centre of pixel (x, y);
// - clockwise triangles on screen are front faces for CULL_CCW.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "platform/system/ResultCodes.h"

class FramePacer;
class GfxDevice;
class GfxSurface;
class PaceClock;
struct GfxDeviceState;
struct GfxAccess;

// Base of every device resource.
class GfxResource {
public:
    uint32_t addRef();
    uint32_t release();
    GfxDevice* getDevice() const { return device_; }
    GfxResourceType getType() const { return type_; }

    GfxResource(const GfxResource&) = delete;
    GfxResource& operator=(const GfxResource&) = delete;

protected:
    GfxResource(GfxDevice* device, GfxResourceType type);
    virtual ~GfxResource();
    // Frees the GL objects. Each derived destructor calls it while the device
    // lives; a device that goes first calls it for every resource still alive,
    // which then stays an empty shell that only accepts release.
    virtual void freeGl() {}
    bool alive() const { return device_ != nullptr; }

private:
    friend class GfxDevice;
    friend struct GfxAccess;
    GfxDevice* device_;
    GfxResourceType type_;
    uint32_t refs_ = 1;
};

// Common part of 2D and cube textures: mip levels with a CPU copy per level
// in the format's byte layout, rows top first.
class GfxBaseTexture : public GfxResource {
public:
    uint32_t getLevelCount() const { return levelCount_; }
    GfxFormat getFormat() const { return format_; }
    uint32_t getUsage() const { return usage_; }
    GfxPool getPool() const { return pool_; }

protected:
    GfxBaseTexture(GfxDevice* device, GfxResourceType type, uint32_t size0W, uint32_t size0H,
                   uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool);
    ~GfxBaseTexture() override;
    void freeGl() override;

    struct Level {
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> bytes;  // pitch = width * bytes per pixel
        bool locked = false;
        bool readOnlyLock = false;
        bool cpuStale = false;       // the GPU copy was drawn into since the last read
        bool opaque = false;         // every texel uploaded has alpha one
    };
    // face 0 for 2D textures
    Result lockLevel(uint32_t face, uint32_t level, GfxLockedRect* out, const GfxRect* rect, uint32_t flags);
    Result unlockLevel(uint32_t face, uint32_t level);
    Level* level(uint32_t face, uint32_t level);
    void uploadLevel(uint32_t face, uint32_t level);
    void readBackLevel(uint32_t face, uint32_t level);
    uint32_t faceCount() const { return getType() == GFXRTYPE_CUBETEXTURE ? 6 : 1; }

    friend class GfxSurface;
    friend class GfxDevice;
    friend struct GfxAccess;
    uint32_t levelCount_;
    uint32_t usage_;
    GfxFormat format_;
    GfxPool pool_;
    std::vector<Level> levels_;  // face * levelCount + level
    uint32_t glTexture_ = 0;
    // Names what the texels hold: new on every upload and every draw into a
    // level, never the same for two textures.
    uint64_t contentId_ = 0;
};

class GfxTexture : public GfxBaseTexture {
public:
    Result getLevelDesc(uint32_t level, GfxSurfaceDesc* desc) const;
    // Locks a level (whole when rect is null) for CPU access; unlock uploads it.
    Result lockRect(uint32_t level, GfxLockedRect* out, const GfxRect* rect, uint32_t flags);
    Result unlockRect(uint32_t level);
    Result getSurfaceLevel(uint32_t level, GfxSurface** out);

private:
    friend class GfxDevice;
    GfxTexture(GfxDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
               GfxFormat format, GfxPool pool);
};

class GfxCubeTexture : public GfxBaseTexture {
public:
    Result getLevelDesc(uint32_t level, GfxSurfaceDesc* desc) const;
    Result lockRect(GfxCubeMapFace face, uint32_t level, GfxLockedRect* out, const GfxRect* rect, uint32_t flags);
    Result unlockRect(GfxCubeMapFace face, uint32_t level);
    Result getCubeMapSurface(GfxCubeMapFace face, uint32_t level, GfxSurface** out);

private:
    friend class GfxDevice;
    GfxCubeTexture(GfxDevice* device, uint32_t edge, uint32_t levels, uint32_t usage, GfxFormat format,
                   GfxPool pool);
};

// A 2D pixel rectangle: a level of a texture, the back buffer, a render
// target, a depth-stencil surface or an image surface in system memory.
class GfxSurface : public GfxResource {
public:
    Result getDesc(GfxSurfaceDesc* desc) const;
    // Image surfaces, texture levels and the back buffer lock; depth surfaces
    // and render targets made with lockable false do not.
    Result lockRect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags);
    Result unlockRect();
    // The texture this surface is a level of (with a reference), or failure.
    Result getContainer(GfxBaseTexture** out);

    enum class Kind { TextureLevel, BackBuffer, RenderTarget, DepthStencil, Image };
    Kind kind() const { return kind_; }

private:
    friend class GfxDevice;
    friend class GfxBaseTexture;
    friend class GfxTexture;
    friend class GfxCubeTexture;
    friend struct GfxAccess;
    GfxSurface(GfxDevice* device, Kind kind, uint32_t width, uint32_t height, GfxFormat format,
               uint32_t usage, GfxPool pool);
    ~GfxSurface() override;
    void freeGl() override;

    Kind kind_;
    uint32_t width_, height_;
    GfxFormat format_;
    uint32_t usage_;
    GfxPool pool_;
    bool lockable_ = true;
    // texture levels
    GfxBaseTexture* owner_ = nullptr;
    uint32_t face_ = 0, level_ = 0;
    // own storage (back buffer, render target: a GL texture; depth: a
    // renderbuffer; image: CPU bytes only)
    uint32_t glTexture_ = 0;
    uint32_t glRenderbuffer_ = 0;
    std::vector<uint8_t> bytes_;
    bool locked_ = false;
    bool readOnlyLock_ = false;
};

class GfxVertexBuffer : public GfxResource {
public:
    Result getDesc(GfxVertexBufferDesc* desc) const;
    // Locks `size` bytes from `offset` (size 0: to the end). DISCARD hands out
    // fresh storage, NOOVERWRITE promises not to touch what is being drawn.
    Result lock(uint32_t offset, uint32_t size, uint8_t** out, uint32_t flags);
    Result unlock();

private:
    friend class GfxDevice;
    friend struct GfxAccess;
    GfxVertexBuffer(GfxDevice* device, uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool);
    ~GfxVertexBuffer() override;
    void freeGl() override;
    std::vector<uint8_t> bytes_;
    uint32_t usage_, fvf_;
    GfxPool pool_;
    uint32_t glBuffer_ = 0;
    bool locked_ = false;
    uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
};

class GfxIndexBuffer : public GfxResource {
public:
    Result getDesc(GfxIndexBufferDesc* desc) const;
    Result lock(uint32_t offset, uint32_t size, uint8_t** out, uint32_t flags);
    Result unlock();

private:
    friend class GfxDevice;
    friend struct GfxAccess;
    GfxIndexBuffer(GfxDevice* device, uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool);
    ~GfxIndexBuffer() override;
    void freeGl() override;
    std::vector<uint8_t> bytes_;
    uint32_t usage_;
    GfxFormat format_;
    GfxPool pool_;
    uint32_t glBuffer_ = 0;
    bool locked_ = false;
    uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
};

// Hooks for tests: a mode list in place of the display's, refusals that
// exercise the fallbacks of device creation.
struct GfxTestHooks {
    bool useModeList = false;
    std::vector<GfxDisplayMode> modes;
    bool useDesktopMode = false;
    GfxDisplayMode desktopMode;
    uint32_t refusedBehaviourFlags = 0;  // createDevice fails when any of these is asked for
    bool refuseD24S8 = false;            // format checks fail for D24S8
    bool refuseAllCreates = false;
};
GfxTestHooks& gfxTestHooks();

// The adapter object: display modes, format checks, device creation.
class GfxSystem {
public:
    // Starts SDL video when needed; nullptr when there is no video driver.
    static std::unique_ptr<GfxSystem> create();
    ~GfxSystem();

    uint32_t getAdapterCount() const;
    uint32_t getAdapterModeCount(uint32_t adapter) const;
    Result enumAdapterModes(uint32_t adapter, uint32_t mode, GfxDisplayMode* out) const;
    Result getAdapterDisplayMode(uint32_t adapter, GfxDisplayMode* out) const;
    Result checkDeviceFormat(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat, uint32_t usage,
                             GfxResourceType resourceType, GfxFormat checkFormat) const;
    Result checkDepthStencilMatch(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat,
                                  GfxFormat renderTargetFormat, GfxFormat depthStencilFormat) const;
    Result getDeviceCaps(uint32_t adapter, GfxDevType type, GfxCaps* caps) const;
    Result createDevice(uint32_t adapter, GfxDevType type, Window* focusWindow, uint32_t behaviourFlags,
                        GfxPresentParameters* parameters, GfxDevice** out);

private:
    GfxSystem() = default;
    std::vector<GfxDisplayMode> modes() const;
};

// What the device has been asked to do since it was made. Plain counts,
// kept as the calls arrive; reading them costs nothing extra.
struct GfxCounters {
    uint64_t draws = 0;           // draw calls that drew something
    uint64_t triangles = 0;       // triangles of those draws
    uint64_t textureChanges = 0;  // setTexture calls that bound another texture
    uint64_t stateChanges = 0;    // render and stage states set to another value
    uint64_t programChanges = 0;  // draws that needed another generated program
    uint64_t keptPictures = 0;    // whole-target draws answered by copying their kept picture
    uint64_t presents = 0;
    uint64_t flushes = 0;         // flushes within a frame, each handing the renderer a part of it
};

class GfxDevice {
public:
    uint32_t addRef();
    uint32_t release();

    Result testCooperativeLevel() const;
    Result getDeviceCaps(GfxCaps* caps) const;
    Result getDisplayMode(GfxDisplayMode* mode) const;
    Result present(const GfxRect* sourceRect, const GfxRect* destRect, Window* overrideWindow, const void* dirtyRegion);
    Result getBackBuffer(uint32_t index, GfxBackBufferType type, GfxSurface** out);

    Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format,
                         GfxPool pool, GfxTexture** out);
    Result createCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool,
                             GfxCubeTexture** out);
    Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool, GfxVertexBuffer** out);
    Result createIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool, GfxIndexBuffer** out);
    Result createRenderTarget(uint32_t width, uint32_t height, GfxFormat format, uint32_t multiSample, bool lockable,
                              GfxSurface** out);
    Result createDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format, uint32_t multiSample,
                                     GfxSurface** out);
    Result createImageSurface(uint32_t width, uint32_t height, GfxFormat format, GfxSurface** out);
    // Copies rectangles between surfaces of one format (null rects: the whole
    // source to (0, 0)); no scaling.
    Result copyRects(GfxSurface* source, const GfxRect* sourceRects, uint32_t count, GfxSurface* dest,
                     const GfxPoint* destPoints);

    // Null colour target keeps the current one; null depth leaves no depth
    // buffer. The viewport becomes the whole new target.
    Result setRenderTarget(GfxSurface* colour, GfxSurface* depth);
    Result getRenderTarget(GfxSurface** out);
    Result getDepthStencilSurface(GfxSurface** out);

    Result beginScene();
    Result endScene();
    // Rectangles are in pixels of the target, top-down, x2/y2 exclusive, and
    // limited to the viewport; no rectangles clears the viewport.
    Result clear(uint32_t count, const GfxClearRect* rects, uint32_t flags, uint32_t colour, float z, uint32_t stencil);

    Result setTransform(GfxTransformStateType state, const Matrix* matrix);
    Result getTransform(GfxTransformStateType state, Matrix* matrix) const;
    Result multiplyTransform(GfxTransformStateType state, const Matrix* matrix);
    Result setViewport(const GfxViewport* viewport);
    Result getViewport(GfxViewport* viewport) const;
    Result setMaterial(const GfxMaterial* material);
    Result getMaterial(GfxMaterial* material) const;
    Result setLight(uint32_t index, const GfxLight* light);
    Result getLight(uint32_t index, GfxLight* light) const;
    Result lightEnable(uint32_t index, bool enable);
    Result getLightEnable(uint32_t index, bool* enable) const;
    // Plane (a, b, c, d) in world space; points with a·x + b·y + c·z + d >= 0 are kept.
    Result setClipPlane(uint32_t index, const float* plane);
    Result getClipPlane(uint32_t index, float* plane) const;
    Result setRenderState(GfxRenderStateType state, uint32_t value);
    Result getRenderState(GfxRenderStateType state, uint32_t* value) const;
    Result setTexture(uint32_t stage, GfxBaseTexture* texture);
    Result getTexture(uint32_t stage, GfxBaseTexture** out);
    Result setTextureStageState(uint32_t stage, GfxTextureStageStateType type, uint32_t value);
    Result getTextureStageState(uint32_t stage, GfxTextureStageStateType type, uint32_t* value) const;

    // Fixed-function vertex format of the following draws.
    Result setVertexShader(uint32_t fvf);
    Result getVertexShader(uint32_t* fvf) const;
    Result setStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t stride);
    Result setIndices(GfxIndexBuffer* buffer, uint32_t baseVertexIndex);
    Result drawPrimitive(GfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    Result drawIndexedPrimitive(GfxPrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                                uint32_t primitiveCount);
    Result drawPrimitiveUP(GfxPrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    Result drawIndexedPrimitiveUP(GfxPrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primitiveCount, const void* indices, GfxFormat indexFormat,
                                  const void* vertices, uint32_t stride);

    // Cursor from an A8R8G8B8 image surface; shown or hidden.
    Result setCursorProperties(uint32_t hotX, uint32_t hotY, GfxSurface* image);
    bool showCursor(bool show);

    // Test hooks. GL devices are never lost; this makes present and
    // testCooperativeLevel report loss until the device is released.
    void simulateDeviceLoss();
    // Reads the current render target as A8R8G8B8 words, rows top first.
    std::vector<uint32_t> readRenderTarget() const;
    // Number of distinct fixed-function programs built so far.
    size_t programCount() const;
    // Presents are paced with this clock from now on (the pacing rules and
    // the refresh period stay the device's).
    void setPaceClock(PaceClock& clock);
    const FramePacer& framePacer() const;
    const GfxCounters& counters() const;
    // Returns once every command given so far has been carried out, so that
    // the parts of a frame can be timed apart. Not for the frame loop.
    void finish();

    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

private:
    friend class GfxSystem;
    friend class GfxResource;
    friend class GfxBaseTexture;
    friend class GfxSurface;
    friend class GfxVertexBuffer;
    friend class GfxIndexBuffer;
    friend struct GfxAccess;
    GfxDevice();
    ~GfxDevice();
    Result init(Window* window, const GfxPresentParameters& parameters, uint32_t behaviourFlags);
    void makeCurrent() const;
    // After a draw that covers the whole target (key from coverKey): keeps
    // its picture when the same draw came just before.
    void keepPicture(std::vector<uint8_t> key, const struct GfxDrawGeometry& geometry);
    std::unique_ptr<GfxDeviceState> s_;
    uint32_t refs_ = 1;
};
