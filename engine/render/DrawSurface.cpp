#include "engine/render/DrawSurface.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "platform/image/PixelFormat.h"
#include "platform/system/Paths.h"

DrawSurface::DrawSurface(GfxSurface* surface_, GfxDevice* device_) : surface(surface_), device(device_) {
    GfxSurfaceDesc desc;
    if (surface && succeeded(surface->getDesc(&desc))) {
        width = static_cast<int>(desc.width);
        height = static_cast<int>(desc.height);
        format = desc.format;
    }
}

DrawSurface::~DrawSurface() {
    if (surface) {
        if (snapshot) surface->unlockRect();
        surface->release();
    }
}

bool DrawSurface::isBackBuffer() const { return surface && surface->kind() == GfxSurface::Kind::BackBuffer; }

bool DrawSurface::drawable() const {
    return format == GFXFMT_A8R8G8B8 || format == GFXFMT_X8R8G8B8 || format == GFXFMT_R5G6B5 ||
           format == GFXFMT_X1R5G5B5;
}

Result DrawSurface::lock() {
    if (!surface) return GFXERR_INVALIDCALL;
    if (locked) return GFXERR_INVALIDCALL;
    GfxLockedRect rect;
    Result result = surface->lockRect(&rect, nullptr, isBackBuffer() ? uint32_t{GFXLOCK_READONLY} : 0u);
    if (failed(result)) {
        // A back buffer that cannot be read still takes fills, as clears.
        if (!isBackBuffer()) return result;
        locked = true;
        snapshot = false;
        return RC_OK;
    }
    bits = static_cast<uint8_t*>(rect.bits);
    pitch = rect.pitch;
    locked = true;
    snapshot = true;
    return RC_OK;
}

Result DrawSurface::unlock() {
    if (!surface || !locked) return GFXERR_INVALIDCALL;
    locked = false;
    bits = nullptr;
    if (!snapshot) return RC_OK;
    snapshot = false;
    return surface->unlockRect();
}

void DrawSurface::setColour(int a, int r, int g, int b) {
    if (!drawable()) return;
    packColour(format, static_cast<uint32_t>(a), static_cast<uint32_t>(r), static_cast<uint32_t>(g),
               static_cast<uint32_t>(b), colour);
    colourArgb = makeArgb(static_cast<uint32_t>(a), static_cast<uint32_t>(r), static_cast<uint32_t>(g),
                          static_cast<uint32_t>(b));
}

void DrawSurface::fillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || !drawable()) return;
    const long left = std::max<long>(x, 0), top = std::max<long>(y, 0);
    const long right = std::min<long>(static_cast<long>(x) + w, width);
    const long bottom = std::min<long>(static_cast<long>(y) + h, height);
    if (left >= right || top >= bottom) return;
    if (isBackBuffer()) {
        if (device) {
            GfxClearRect clearRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                                   static_cast<int32_t>(bottom)};
            device->clear(1, &clearRect, GFXCLEAR_TARGET, colourArgb, 0.0f, 0);
        }
    }
    // Over the back buffer this keeps the snapshot in step with the clear.
    if (!bits) return;
    const int bytes = imageFormatBytes(format);
    for (long row = top; row < bottom; ++row) {
        uint8_t* p = bits + row * pitch + left * bytes;
        for (long column = left; column < right; ++column, p += bytes) storeTexel(p, bytes, colour);
    }
}

uint32_t DrawSurface::readPixel(int x, int y) const {
    if (!bits || !drawable() || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const int bytes = imageFormatBytes(format);
    const uint8_t* p = bits + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * bytes;
    return expandTexel(format, loadTexel(p, bytes));
}

Result loadBitmapSurfaceAsFormat(GfxDevice* device, const char* fileName, GfxFormat format,
                                 DrawSurface** out) {
    if (!device || !fileName || !out) return GFXERR_INVALIDCALL;
    std::vector<uint8_t> file;
    if (failed(readFileBytes(paths::resolve(fileName), file))) return RC_FAIL;
    if (detectImageType(file.data(), file.size()) != ImageFileType::Bmp) return RC_FAIL;
    Image image;
    Result result = decodeBmp(file.data(), file.size(), image);
    if (failed(result)) return result;
    const int bytes = imageFormatBytes(format);
    if (bytes == 0) return GFXERR_INVALIDCALL;

    GfxSurface* made = nullptr;
    result = device->createImageSurface(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height), format,
                                        &made);
    if (failed(result)) return result;
    auto drawSurface = std::make_unique<DrawSurface>(made, device);
    GfxLockedRect rect;
    result = made->lockRect(&rect, nullptr, 0);
    if (failed(result)) return result;
    const std::vector<uint8_t> converted = convertImage(image, format);
    const size_t row = static_cast<size_t>(image.width) * bytes;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(rect.bits) + static_cast<size_t>(rect.pitch) * y, &converted[row * y], row);
    }
    made->unlockRect();
    *out = drawSurface.release();
    return RC_OK;
}

Result loadBitmapSurface(GfxDevice* device, const char* fileName, DrawSurface** out) {
    if (!device) return GFXERR_INVALIDCALL;
    GfxSurface* backBuffer = nullptr;
    Result result = device->getBackBuffer(0, GFXBACKBUFFER_TYPE_MONO, &backBuffer);
    if (failed(result)) return result;
    GfxSurfaceDesc desc;
    result = backBuffer->getDesc(&desc);
    backBuffer->release();
    if (failed(result)) return result;
    return loadBitmapSurfaceAsFormat(device, fileName, desc.format, out);
}
