#include "engine/render/TextFont.h"

#include <cstring>

#include "engine/render/ScreenVertex.h"

TextFont::TextFont(const char* faceName, uint32_t pointSize, uint32_t styleFlags)
    : faceName_(faceName ? std::string(faceName).substr(0, 79) : std::string()),
      pointSize_(pointSize),
      styleFlags_(styleFlags) {}

TextFont::~TextFont() { release(); }

AtlasMetrics TextFont::metrics() const {
    if (!glyphTexture_) return {};
    return {&texCoords_, static_cast<float>(textureWidth_), static_cast<float>(textureHeight_), renderScale_};
}

Result TextFont::createGlyphTexture(GfxDevice* device) {
    if (!device) return RC_INVALIDARG;
    releaseGlyphTexture();
    GfxCaps caps;
    const int maxWidth = succeeded(device->getDeviceCaps(&caps)) ? static_cast<int>(caps.maxTextureWidth) : 0;
    float scale = 1.0f;
    const int side = atlasSideForPointSize(pointSize_, maxWidth, scale);

    TextAtlas atlas;
    Result rc = rasterizeTextAtlas(faceName_, pointSize_, styleFlags_, scale, side, atlas);
    if (failed(rc)) return rc;

    GfxTexture* texture = nullptr;
    rc = device->createTexture(side, side, 1, 0, GFXFMT_A4R4G4B4, GFXPOOL_MANAGED, &texture);
    if (failed(rc)) return rc;
    GfxLockedRect locked;
    rc = texture->lockRect(0, &locked, nullptr, 0);
    if (failed(rc)) {
        texture->release();
        return rc;
    }
    for (int y = 0; y < side; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch,
                    atlas.texels.data() + static_cast<size_t>(y) * side, static_cast<size_t>(side) * 2);
    }
    texture->unlockRect(0);

    device_ = device;
    glyphTexture_ = texture;
    textureWidth_ = static_cast<uint32_t>(side);
    textureHeight_ = static_cast<uint32_t>(side);
    renderScale_ = scale;
    texCoords_ = atlas.texCoords;
    return RC_OK;
}

Result TextFont::createBuffers() {
    if (!device_) return RC_FAIL;
    releaseBuffers();
    Result rc = device_->createVertexBuffer(kAtlasBatchVertices * sizeof(ScreenVertex),
                                            GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY, kScreenVertexFormat,
                                            GFXPOOL_DEFAULT, &vertexBuffer_);
    if (failed(rc)) return rc;
    rc = device_->createIndexBuffer(kAtlasBatchIndices * sizeof(uint16_t), GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY,
                                    GFXFMT_INDEX16, GFXPOOL_DEFAULT, &indexBuffer_);
    if (failed(rc)) {
        releaseBuffers();
        return rc;
    }
    return RC_OK;
}

Result TextFont::releaseBuffers() {
    if (vertexBuffer_) vertexBuffer_->release();
    if (indexBuffer_) indexBuffer_->release();
    vertexBuffer_ = nullptr;
    indexBuffer_ = nullptr;
    return RC_OK;
}

Result TextFont::releaseGlyphTexture() {
    if (glyphTexture_) glyphTexture_->release();
    glyphTexture_ = nullptr;
    device_ = nullptr;
    return RC_OK;
}

Result TextFont::release() {
    releaseBuffers();
    releaseGlyphTexture();
    return RC_OK;
}

Result TextFont::measureText(const char* text, int& width, int& height) const {
    return measureAtlasText(metrics(), text, width, height) ? RC_OK : RC_FAIL;
}

int TextFont::buildTextQuads(GfxVertexBuffer* vertices, GfxIndexBuffer* indices, float x, float y,
                             uint32_t colour, const char* text) const {
    if (!vertices || !indices || !text || !glyphTexture_) return 0;
    GfxVertexBufferDesc vdesc;
    GfxIndexBufferDesc idesc;
    if (failed(vertices->getDesc(&vdesc)) || failed(indices->getDesc(&idesc))) return 0;
    uint8_t* vbits = nullptr;
    uint8_t* ibits = nullptr;
    if (failed(vertices->lock(0, 0, &vbits, GFXLOCK_DISCARD))) return 0;
    if (failed(indices->lock(0, 0, &ibits, GFXLOCK_DISCARD))) {
        vertices->unlock();
        return 0;
    }
    const int triangles = buildAtlasTextQuads(
        metrics(), {reinterpret_cast<ScreenVertex*>(vbits), vdesc.size / sizeof(ScreenVertex)},
        {reinterpret_cast<uint16_t*>(ibits), idesc.size / sizeof(uint16_t)}, x, y, colour, text);
    indices->unlock();
    vertices->unlock();
    return triangles;
}

Result TextFont::drawText(float x, float y, uint32_t colour, const char* text, uint32_t flags) {
    if (!device_ || !vertexBuffer_ || !indexBuffer_ || !glyphTexture_) return RC_FAIL;
    if (!text) return RC_OK;
    GfxDevice* d = device_;
    d->setTexture(0, glyphTexture_);
    d->setRenderState(GFXRS_ALPHATESTENABLE, 1);
    d->setRenderState(GFXRS_ALPHAREF, 8);
    d->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATEREQUAL);
    d->setRenderState(GFXRS_ZENABLE, GFXZB_FALSE);
    d->setVertexShader(kScreenVertexFormat);
    d->setStreamSource(0, vertexBuffer_, sizeof(ScreenVertex));
    d->setIndices(indexBuffer_, 0);
    if (flags & kTextDrawLinear) {
        d->setTextureStageState(0, GFXTSS_MINFILTER, GFXTEXF_LINEAR);
        d->setTextureStageState(0, GFXTSS_MAGFILTER, GFXTEXF_LINEAR);
    }

    auto lockBoth = [&](std::span<ScreenVertex>& vertices, std::span<uint16_t>& indices) {
        uint8_t* vbits = nullptr;
        uint8_t* ibits = nullptr;
        if (failed(vertexBuffer_->lock(0, 0, &vbits, GFXLOCK_DISCARD))) return false;
        if (failed(indexBuffer_->lock(0, 0, &ibits, GFXLOCK_DISCARD))) {
            vertexBuffer_->unlock();
            return false;
        }
        vertices = {reinterpret_cast<ScreenVertex*>(vbits), static_cast<size_t>(kAtlasBatchVertices)};
        indices = {reinterpret_cast<uint16_t*>(ibits), static_cast<size_t>(kAtlasBatchIndices)};
        return true;
    };
    std::span<ScreenVertex> vertices;
    std::span<uint16_t> indices;
    bool locked = lockBoth(vertices, indices);
    if (locked) {
        const AtlasFlush flush = [&](int vertexCount, int triangles, std::span<ScreenVertex>& v,
                                     std::span<uint16_t>& i) {
            indexBuffer_->unlock();
            vertexBuffer_->unlock();
            locked = false;
            d->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, static_cast<uint32_t>(vertexCount), 0,
                                    static_cast<uint32_t>(triangles));
            locked = lockBoth(v, i);
            return locked;
        };
        buildAtlasTextBatches(metrics(), x, y, colour, text, vertices, indices, flush);
        if (locked) {
            indexBuffer_->unlock();
            vertexBuffer_->unlock();
        }
    }
    d->setRenderState(GFXRS_ALPHATESTENABLE, 0);
    d->setRenderState(GFXRS_ZENABLE, GFXZB_TRUE);
    return RC_OK;
}
