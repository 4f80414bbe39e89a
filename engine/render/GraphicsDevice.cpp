#include "engine/render/GraphicsDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/render/DrawSurface.h"
#include "engine/render/ImageFont.h"
#include "engine/render/TextFont.h"
#include "platform/window/CursorIcon.h"
#include "platform/window/Window.h"

GraphicsDevice* theGraphicsDevice = nullptr;

GraphicsDevice::GraphicsDevice(Window* window_) : window(window_) {
    std::fill(std::begin(resolutionWidths), std::end(resolutionWidths), -1);
    std::fill(std::begin(resolutionHeights), std::end(resolutionHeights), -1);
    std::fill(std::begin(refreshRates), std::end(refreshRates), -1);
}

GraphicsDevice::~GraphicsDevice() {
    deleteDefaultFont();
    for (ImageFont*& font : fontSlots) {
        delete font;
        font = nullptr;
    }
    if (device) {
        delete backBufferSurface;  // releases the back buffer
        backBufferSurface = nullptr;
        backBuffer = nullptr;
        device->release();
        device = nullptr;
    }
    direct3D.reset();
}

Result GraphicsDevice::createDirect3D() {
    direct3D = GfxSystem::create();
    return direct3D ? RC_OK : RC_FAIL;
}

uint32_t GraphicsDevice::getAdapterCount() const { return direct3D ? direct3D->getAdapterCount() : 0; }

uint32_t GraphicsDevice::getModeCount(uint32_t adapter_) const {
    return direct3D ? direct3D->getAdapterModeCount(adapter_) : 0;
}

Result GraphicsDevice::getDisplayMode(uint32_t adapter_, int* width, int* height, GfxFormat* format,
                                      int* refreshRate) const {
    if (!direct3D) return GFXERR_INVALIDCALL;
    GfxDisplayMode mode;
    Result r = direct3D->getAdapterDisplayMode(adapter_, &mode);
    if (failed(r)) return r;
    if (width) *width = int(mode.width);
    if (height) *height = int(mode.height);
    if (format) *format = mode.format;
    if (refreshRate) *refreshRate = int(mode.refreshRate);
    return RC_OK;
}

int GraphicsDevice::findMode(uint32_t adapter_, int width, int height, GfxFormat format, int refreshRate) const {
    uint32_t n = getModeCount(adapter_);
    for (uint32_t i = 0; i < n; ++i) {
        GfxDisplayMode m;
        if (failed(direct3D->enumAdapterModes(adapter_, i, &m))) continue;
        if (int(m.width) == width && int(m.height) == height && m.format == format && int(m.refreshRate) == refreshRate)
            return int(i);
    }
    return -1;
}

Result GraphicsDevice::fillWindowedParameters(GfxPresentParameters& pp, bool immediate, uint32_t& deviceAdapter) {
    GfxDisplayMode desktop;
    Result r = direct3D->getAdapterDisplayMode(0, &desktop);
    if (failed(r)) return r;
    pp.backBufferWidth = uint32_t(std::max(0, window->clientWidth()));
    pp.backBufferHeight = uint32_t(std::max(0, window->clientHeight()));
    pp.backBufferFormat = desktop.format;
    pp.backBufferCount = 1;
    pp.multiSampleType = 0;
    pp.windowed = true;
    pp.deviceWindow = window;
    pp.enableAutoDepthStencil = true;
    pp.flags = GFXPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.autoDepthStencilFormat = GFXFMT_D16;
    if (succeeded(direct3D->checkDeviceFormat(0, GFXDEVTYPE_HAL, desktop.format, GFXUSAGE_DEPTHSTENCIL,
                                              GFXRTYPE_SURFACE, GFXFMT_D24S8)) &&
        succeeded(direct3D->checkDepthStencilMatch(0, GFXDEVTYPE_HAL, desktop.format, desktop.format, GFXFMT_D24S8)))
        pp.autoDepthStencilFormat = GFXFMT_D24S8;
    pp.swapEffect = GFXSWAPEFFECT_DISCARD;
    // As in full screen, Immediate Mode presents at once and otherwise once
    // per refresh of the desktop.
    pp.fullScreenPresentationInterval = immediate ? GFXPRESENT_INTERVAL_IMMEDIATE : GFXPRESENT_INTERVAL_DEFAULT;
    deviceAdapter = 0;
    return RC_OK;
}

Result GraphicsDevice::fillFullscreenParameters(GfxPresentParameters& pp, int modeIndex, uint32_t adapter_,
                                                bool immediate) {
    GfxDisplayMode mode;
    Result r = modeIndex < 0 ? GFXERR_INVALIDCALL : direct3D->enumAdapterModes(adapter_, uint32_t(modeIndex), &mode);
    if (failed(r)) return r;
    pp.backBufferWidth = mode.width;
    pp.backBufferHeight = mode.height;
    pp.backBufferFormat = mode.format;
    pp.backBufferCount = 1;
    pp.multiSampleType = 0;
    pp.windowed = false;
    pp.deviceWindow = window;
    pp.enableAutoDepthStencil = true;
    pp.flags = GFXPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.fullScreenRefreshRateInHz = mode.refreshRate;
    pp.fullScreenPresentationInterval = immediate ? GFXPRESENT_INTERVAL_IMMEDIATE : GFXPRESENT_INTERVAL_ONE;
    pp.autoDepthStencilFormat =
        (mode.format == GFXFMT_X8R8G8B8 || mode.format == GFXFMT_A8R8G8B8) ? GFXFMT_D24S8 : GFXFMT_D16;
    pp.swapEffect = GFXSWAPEFFECT_DISCARD;
    return RC_OK;
}

Result GraphicsDevice::createDevice(bool fullScreen, int modeIndex, uint32_t adapter_, bool immediatePresent) {
    if (!direct3D || !window || device) return GFXERR_INVALIDCALL;
    GfxPresentParameters pp;
    uint32_t deviceAdapter = adapter_;
    Result r = fullScreen ? fillFullscreenParameters(pp, modeIndex, adapter_, immediatePresent)
                          : fillWindowedParameters(pp, immediatePresent, deviceAdapter);
    if (failed(r)) return r;
    r = direct3D->createDevice(deviceAdapter, GFXDEVTYPE_HAL, window, GFXCREATE_MIXED_VERTEXPROCESSING, &pp, &device);
    if (failed(r)) {
        GfxPresentParameters again = pp;
        r = direct3D->createDevice(deviceAdapter, GFXDEVTYPE_HAL, window, GFXCREATE_SOFTWARE_VERTEXPROCESSING, &again,
                                   &device);
        if (failed(r)) return r;
    }
    r = finishCreate(adapter_);
    // The adapter the device runs on: 0 for every windowed device.
    if (succeeded(r)) adapter = deviceAdapter;
    return r;
}

Result GraphicsDevice::finishCreate(uint32_t modesAdapter) {
    Result r = device->getBackBuffer(0, GFXBACKBUFFER_TYPE_MONO, &backBuffer);
    if (failed(r)) return r;
    backBufferSurface = new DrawSurface(backBuffer, device);
    GfxSurfaceDesc desc;
    backBuffer->getDesc(&desc);
    backBufferFormat = desc.format;
    backBufferWidth = backBufferSurface->getWidth();
    backBufferHeight = backBufferSurface->getHeight();
    createDefaultFont();
    device->showCursor(true);
    device->getDeviceCaps(&caps);
    return collectDisplayModes(modesAdapter);
}

Result GraphicsDevice::collectDisplayModes(uint32_t adapter_) {
    uint32_t n = direct3D->getAdapterModeCount(adapter_);
    for (uint32_t i = 0; i < n; ++i) {
        GfxDisplayMode m;
        Result r = direct3D->enumAdapterModes(adapter_, i, &m);
        if (failed(r)) return r;
        bool seen = false;
        for (int k = 0; k < resolutionCount && !seen; ++k)
            seen = resolutionWidths[k] == int32_t(m.width) && resolutionHeights[k] == int32_t(m.height);
        // Entries past the 256th are dropped.
        if (!seen && resolutionCount < kMaxResolutions) {
            resolutionWidths[resolutionCount] = int32_t(m.width);
            resolutionHeights[resolutionCount] = int32_t(m.height);
            ++resolutionCount;
        }
        seen = false;
        for (int k = 0; k < refreshRateCount && !seen; ++k) seen = refreshRates[k] == int32_t(m.refreshRate);
        if (!seen && refreshRateCount < kMaxRefreshRates) refreshRates[refreshRateCount++] = int32_t(m.refreshRate);
    }
    return RC_OK;
}

Result GraphicsDevice::present() {
    if (!device) return GFXERR_INVALIDCALL;
    return device->present(nullptr, nullptr, nullptr, nullptr);
}

Result GraphicsDevice::clearTarget(uint32_t colour) {
    if (!device) return GFXERR_INVALIDCALL;
    return device->clear(0, nullptr, GFXCLEAR_TARGET, colour, 1.0f, 0);
}

Result GraphicsDevice::clearZBuffer(float depth) {
    if (!device) return GFXERR_INVALIDCALL;
    return device->clear(0, nullptr, GFXCLEAR_ZBUFFER, 0, depth, 0);
}

Result GraphicsDevice::clearTargetAndZBuffer(uint32_t colour, float depth) {
    if (!device) return GFXERR_INVALIDCALL;
    return device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, colour, depth, 0);
}

Result GraphicsDevice::clearRect(int x, int y, int width, int height, uint32_t colour) {
    if (!device) return GFXERR_INVALIDCALL;
    GfxClearRect r{x, y, x + width - 1, y + height - 1};
    return device->clear(1, &r, GFXCLEAR_TARGET, colour, 0.0f, 0);
}

Result GraphicsDevice::drawText(const char* text, int x, int y, uint32_t colour) {
    if (!defaultFont) return RC_FAIL;
    return defaultFont->drawText(float(x), float(y), colour, text, kTextDrawLinear);
}

void GraphicsDevice::setFontSlot(int slot, ImageFont* font) {
    if (!font || slot < 0 || slot >= kFontSlotCount || fontSlots[slot] == font) return;
    delete fontSlots[slot];
    fontSlots[slot] = font;
}

ImageFont* GraphicsDevice::getFontSlot(int slot) const {
    if (slot < 0 || slot >= kFontSlotCount) return nullptr;
    return fontSlots[slot];
}

int GraphicsDevice::defaultFontPointSize(int width, int height) {
    int m = std::min(width, height);
    if (m < 300) return 5;
    if (m < 480) return 6;
    if (m < 600) return 7;
    if (m < 768) return 8;
    if (m < 1200) return 10;
    return 12;
}

void GraphicsDevice::deleteDefaultFont() {
    if (defaultFont) defaultFont->release();
    delete defaultFont;
    defaultFont = nullptr;
}

void GraphicsDevice::createDefaultFont() {
    deleteDefaultFont();
    if (!device) return;
    // Failures leave the font without device objects; drawing then reports them.
    defaultFont = new TextFont("Verdana", uint32_t(defaultFontPointSize(backBufferWidth, backBufferHeight)), 0);
    if (succeeded(defaultFont->createGlyphTexture(device))) defaultFont->createBuffers();
}

bool GraphicsDevice::cursorImage(const CursorIcon& icon, std::vector<uint32_t>& pixels, int& w, int& h) {
    w = icon.width;
    h = icon.monochrome() ? icon.height / 2 : icon.height;
    size_t maskPixels = size_t(std::max(0, icon.width)) * size_t(std::max(0, icon.height));
    if (w <= 0 || h <= 0 || w > 256 || h > 256 || icon.mask.size() != maskPixels ||
        (!icon.monochrome() && icon.colour.size() != maskPixels))
        return false;
    pixels.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = size_t(y) * w + x;
            // A monochrome cursor takes its colour from the lower half, where a set bit is white.
            uint32_t colour = icon.monochrome() ? (icon.mask[size_t(y + h) * w + x] ? 0xFFFFFFu : 0u)
                                                : (icon.colour[at] & 0xFFFFFFu);
            pixels[at] = icon.mask[at] == 0 ? (0xFF000000u | colour) : 0;
        }
    return true;
}

Result GraphicsDevice::setCursorFromIcon(const CursorIcon& icon) {
    if (!device) return GFXERR_INVALIDCALL;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!cursorImage(icon, pixels, w, h)) return RC_FAIL;
    GfxSurface* image = nullptr;
    Result r = device->createImageSurface(uint32_t(w), uint32_t(h), GFXFMT_A8R8G8B8, &image);
    if (failed(r)) return r;
    GfxLockedRect lr;
    r = image->lockRect(&lr, nullptr, 0);
    if (failed(r)) {
        image->release();
        return r;
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch, &pixels[size_t(y) * w], size_t(w) * 4);
    image->unlockRect();
    int hx = std::clamp(icon.hotX, 0, w - 1), hy = std::clamp(icon.hotY, 0, h - 1);
    r = device->setCursorProperties(uint32_t(hx), uint32_t(hy), image);
    image->release();
    return r;
}

bool GraphicsDevice::readBackBuffer(Image& picture) const {
    if (!device) return false;
    std::vector<uint32_t> pixels = device->readRenderTarget();
    if (pixels.size() != size_t(backBufferWidth) * size_t(backBufferHeight)) return false;
    picture = Image(backBufferWidth, backBufferHeight);
    for (size_t i = 0; i < pixels.size(); ++i) picture.pixels[i] = pixels[i] | 0xFF000000u;
    return true;
}
