#include "engine/render/Texture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/AlphaMask.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/KwImage.h"
#include "platform/image/PixelFormat.h"
#include "platform/system/Paths.h"

Texture::Texture(GfxTexture* texture_, GfxDevice* device_) : texture(texture_), device(device_) {
    GfxSurfaceDesc desc;
    if (texture && succeeded(texture->getLevelDesc(0, &desc))) {
        width = static_cast<int>(desc.width);
        height = static_cast<int>(desc.height);
        format = desc.format;
    }
}

Texture::~Texture() {
    if (texture) {
        if (lockedLevel >= 0) texture->unlockRect(static_cast<uint32_t>(lockedLevel));
        texture->release();
    }
}

int Texture::getLevelCount() const { return texture ? static_cast<int>(texture->getLevelCount()) : 0; }

Result Texture::lockLevel(int level) {
    if (!texture || level < 0) return GFXERR_INVALIDCALL;
    GfxSurfaceDesc desc;
    Result result = texture->getLevelDesc(static_cast<uint32_t>(level), &desc);
    if (failed(result)) return result;
    GfxLockedRect rect;
    result = texture->lockRect(static_cast<uint32_t>(level), &rect, nullptr, 0);
    if (failed(result)) return result;
    bits = static_cast<uint8_t*>(rect.bits);
    pitch = rect.pitch;
    lockedLevel = level;
    lockedWidth = static_cast<int>(desc.width);
    lockedHeight = static_cast<int>(desc.height);
    return RC_OK;
}

Result Texture::unlockLevel(int level) {
    if (!texture || level < 0) return GFXERR_INVALIDCALL;
    Result result = texture->unlockRect(static_cast<uint32_t>(level));
    if (level == lockedLevel) {
        bits = nullptr;
        lockedLevel = -1;
        lockedWidth = lockedHeight = 0;
    }
    return result;
}

void Texture::setColour(int a, int r, int g, int b) {
    packColour(format, static_cast<uint32_t>(a), static_cast<uint32_t>(r), static_cast<uint32_t>(g),
               static_cast<uint32_t>(b), colour);
}

uint8_t* Texture::texelAddress(int x, int y) const {
    if (!bits || x < 0 || y < 0 || x >= lockedWidth || y >= lockedHeight) return nullptr;
    int bytes = imageFormatBytes(format);
    if (bytes == 0) return nullptr;
    return bits + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * bytes;
}

void Texture::writePixel(int x, int y) {
    uint8_t* texel = texelAddress(x, y);
    if (!texel || format == GFXFMT_V8U8) return;
    storeTexel(texel, imageFormatBytes(format), colour);
}

uint32_t Texture::readPixel(int x, int y) const {
    const uint8_t* texel = texelAddress(x, y);
    if (!texel) return 0;
    return expandTexel(format, loadTexel(texel, imageFormatBytes(format)));
}

namespace {

// Level `index` of a texture as tightly packed rows.
struct LevelCopy {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

Result readLevel(GfxTexture* texture, uint32_t index, int bytesPerTexel, LevelCopy& out) {
    GfxSurfaceDesc desc;
    Result result = texture->getLevelDesc(index, &desc);
    if (failed(result)) return result;
    GfxLockedRect rect;
    result = texture->lockRect(index, &rect, nullptr, GFXLOCK_READONLY);
    if (failed(result)) return result;
    out.width = static_cast<int>(desc.width);
    out.height = static_cast<int>(desc.height);
    const size_t row = static_cast<size_t>(out.width) * bytesPerTexel;
    out.bytes.resize(row * out.height);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.bytes[row * y], static_cast<const uint8_t*>(rect.bits) + static_cast<size_t>(rect.pitch) * y, row);
    }
    return texture->unlockRect(index);
}

Result writeLevel(GfxTexture* texture, uint32_t index, int bytesPerTexel, const LevelCopy& level) {
    GfxLockedRect rect;
    Result result = texture->lockRect(index, &rect, nullptr, 0);
    if (failed(result)) return result;
    const size_t row = static_cast<size_t>(level.width) * bytesPerTexel;
    for (int y = 0; y < level.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(rect.bits) + static_cast<size_t>(rect.pitch) * y, &level.bytes[row * y], row);
    }
    return texture->unlockRect(index);
}

ImageLimits limitsOf(GfxDevice* device) {
    ImageLimits limits;
    GfxCaps caps;
    if (device && succeeded(device->getDeviceCaps(&caps)) && caps.maxTextureWidth > 0 && caps.maxTextureHeight > 0) {
        limits.maxWidth = static_cast<int>(caps.maxTextureWidth);
        limits.maxHeight = static_cast<int>(caps.maxTextureHeight);
    }
    return limits;
}

Result createTexture(GfxDevice* device, int width, int height, GfxFormat format, int mipLevels,
                     std::unique_ptr<Texture>& out) {
    if (!device || mipLevels < 0) return GFXERR_INVALIDCALL;
    GfxTexture* created = nullptr;
    Result result = device->createTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                          static_cast<uint32_t>(mipLevels), 0, format, GFXPOOL_MANAGED, &created);
    if (failed(result)) return result;
    out = std::make_unique<Texture>(created, device);
    return RC_OK;
}

// A .kwi image is written texel by texel through setColour, as packed colours.
Result loadKwiTexture(GfxDevice* device, const std::string& path, GfxFormat format, int mipLevels,
                      Texture** out) {
    std::vector<uint8_t> file;
    Result result = readFileBytes(path, file);
    if (failed(result)) return result;
    Image image;
    result = decodeKwi(file.data(), file.size(), image, limitsOf(device));
    if (failed(result)) return result;
    std::unique_ptr<Texture> texture;
    result = createTexture(device, image.width, image.height, format, mipLevels, texture);
    if (failed(result)) return result;
    result = texture->lock();
    if (failed(result)) return result;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.pixel(x, y);
            texture->setColour(alphaOf(p), redOf(p), greenOf(p), blueOf(p));
            texture->writePixel(x, y);
        }
    }
    texture->unlock();
    result = filterMipLevels(texture.get());
    if (failed(result)) return result;
    *out = texture.release();
    return RC_OK;
}

// The colour image (unless absent), then its alpha image: tinted, or applied
// as the colour image's alpha.
Result finishWithAlpha(GfxDevice* device, std::unique_ptr<Texture> colour, const Image& alphaImage,
                       uint32_t tint, Texture** out) {
    Texture* made = nullptr;
    Result result = createTextureFromImage(device, alphaImage, defaultTextureFormat(device), 1, &made);
    if (failed(result)) return result;
    std::unique_ptr<Texture> alpha(made);
    if (tint != 0) {
        result = tintWithAlphaMask(alpha.get(), tint);
        if (failed(result)) return result;
        *out = alpha.release();
        return RC_OK;
    }
    result = applyAlphaMask(colour.get(), alpha.get());
    if (failed(result)) return result;
    *out = colour.release();
    return RC_OK;
}

Result loadKwjTexture(GfxDevice* device, const std::string& path, GfxFormat format, int mipLevels,
                      Texture** out) {
    std::vector<uint8_t> file;
    Result result = readFileBytes(path, file);
    if (failed(result)) return result;
    KwjImage kwj;
    result = decodeKwj(file.data(), file.size(), kwj, limitsOf(device));
    if (failed(result)) return result;
    std::unique_ptr<Texture> colour;
    if (kwj.hasColour) {
        Texture* made = nullptr;
        result = createTextureFromImage(device, kwj.colour, format, mipLevels, &made);
        if (failed(result)) return result;
        colour.reset(made);
    }
    if (!kwj.hasAlpha) {
        *out = colour.release();
        return RC_OK;
    }
    return finishWithAlpha(device, std::move(colour), kwj.alpha, kwj.tintColour, out);
}

}  // namespace

Result filterMipLevels(Texture* texture) {
    if (!texture || !texture->getD3DTexture()) return GFXERR_INVALIDCALL;
    GfxTexture* t = texture->getD3DTexture();
    const GfxFormat format = texture->getFormat();
    const int bytes = imageFormatBytes(format);
    const uint32_t levels = t->getLevelCount();
    if (levels <= 1) return RC_OK;
    if (bytes == 0) return GFXERR_INVALIDCALL;
    LevelCopy level;
    Result result = readLevel(t, 0, bytes, level);
    if (failed(result)) return result;
    for (uint32_t i = 1; i < levels; ++i) {
        LevelCopy next;
        next.bytes = boxFilterLevel(format, level.bytes, level.width, level.height, next.width, next.height);
        if (next.bytes.empty()) return GFXERR_INVALIDCALL;
        result = writeLevel(t, i, bytes, next);
        if (failed(result)) return result;
        level = std::move(next);
    }
    return RC_OK;
}

GfxFormat defaultTextureFormat(GfxDevice* device) {
    GfxTexture* probe = nullptr;
    if (device && succeeded(device->createTexture(1, 1, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &probe))) {
        probe->release();
        return GFXFMT_A8R8G8B8;
    }
    return GFXFMT_A4R4G4B4;
}

Result createTextureFromImage(GfxDevice* device, const Image& image, GfxFormat format, int mipLevels,
                              Texture** out) {
    if (!out || image.empty()) return GFXERR_INVALIDCALL;
    const int bytes = imageFormatBytes(format);
    if (bytes == 0) return GFXERR_INVALIDCALL;
    std::unique_ptr<Texture> texture;
    Result result = createTexture(device, image.width, image.height, format, mipLevels, texture);
    if (failed(result)) return result;
    LevelCopy level;
    level.width = image.width;
    level.height = image.height;
    level.bytes = convertImage(image, format);
    result = writeLevel(texture->getD3DTexture(), 0, bytes, level);
    if (failed(result)) return result;
    result = filterMipLevels(texture.get());
    if (failed(result)) return result;
    *out = texture.release();
    return RC_OK;
}

Result loadTextureFile(GfxDevice* device, const char* fileName, GfxFormat format, int mipLevels,
                       bool alpha, uint32_t fillColour, Texture** out) {
    if (!device || !fileName || !out) return GFXERR_INVALIDCALL;
    const std::string path = paths::resolve(fileName);
    if (hasExtension(fileName, "kwi")) return loadKwiTexture(device, path, format, mipLevels, out);
    if (hasExtension(fileName, "kwj")) return loadKwjTexture(device, path, format, mipLevels, out);

    const ImageLimits limits = limitsOf(device);
    std::unique_ptr<Texture> colour;
    if (!(alpha && fillColour != 0)) {
        Image image;
        Result result = loadImageFile(path, image, limits);
        if (failed(result)) return result;
        Texture* made = nullptr;
        result = createTextureFromImage(device, image, format, mipLevels, &made);
        if (failed(result)) return result;
        colour.reset(made);
    }
    if (!alpha) {
        *out = colour.release();
        return RC_OK;
    }
    Image alphaImage;
    Result result = loadImageFile(paths::resolve(alphaFileName(fileName)), alphaImage, limits);
    if (failed(result)) return result;
    return finishWithAlpha(device, std::move(colour), alphaImage, fillColour, out);
}

Result loadTexture(GfxDevice* device, const char* fileName, Texture** out) {
    return loadTextureFile(device, fileName, defaultTextureFormat(device), 0, false, 0, out);
}

Result loadTextureWithAlpha(GfxDevice* device, const char* fileName, bool alpha, uint32_t fillColour,
                            Texture** out) {
    return loadTextureFile(device, fileName, defaultTextureFormat(device), 0, alpha, fillColour, out);
}

Result loadTextureAsFormat(GfxDevice* device, const char* fileName, GfxFormat format, Texture** out) {
    return loadTextureFile(device, fileName, format, 0, false, 0, out);
}

Result applyAlphaMask(Texture* texture, Texture* mask) {
    if (!texture || !mask) return GFXERR_INVALIDCALL;
    if (texture->getWidth() != mask->getWidth() || texture->getHeight() != mask->getHeight()) return RC_OK;
    Result result = texture->lock();
    if (failed(result)) return result;
    result = mask->lock();
    if (failed(result)) {
        texture->unlock();
        return result;
    }
    for (int y = 0; y < texture->getHeight(); ++y) {
        for (int x = 0; x < texture->getWidth(); ++x) {
            uint32_t own = texture->readPixel(x, y);
            texture->setColour(redOf(mask->readPixel(x, y)), redOf(own), greenOf(own), blueOf(own));
            texture->writePixel(x, y);
        }
    }
    mask->unlock();
    texture->unlock();
    return filterMipLevels(texture);
}

Result tintWithAlphaMask(Texture* texture, uint32_t colour) {
    if (!texture) return GFXERR_INVALIDCALL;
    Result result = texture->lock();
    if (failed(result)) return result;
    for (int y = 0; y < texture->getHeight(); ++y) {
        for (int x = 0; x < texture->getWidth(); ++x) {
            texture->setColour(redOf(texture->readPixel(x, y)), redOf(colour), greenOf(colour), blueOf(colour));
            texture->writePixel(x, y);
        }
    }
    texture->unlock();
    return filterMipLevels(texture);
}
