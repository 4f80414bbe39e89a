#include "engine/render/ImageFont.h"

#include <vector>

#include "engine/font/SpreadCells.h"
#include "engine/render/Texture.h"
#include "platform/image/Image.h"

ImageFont* ImageFont::load(const char* file, GfxDevice* device, const uint8_t* codes, int count, int cellWidth,
                           int cellHeight) {
    if (!file || !device || (!codes && count > 0) || count < 0) return nullptr;
    Texture* loaded = nullptr;
    if (failed(loadTextureAsFormat(device, file, GFXFMT_A8R8G8B8, &loaded)) || !loaded) return nullptr;
    std::unique_ptr<Texture> image(loaded);
    std::unique_ptr<ImageFont> font(new ImageFont());
    if (failed(image->lock())) return nullptr;
    const TexelView view{static_cast<const uint8_t*>(image->getBits()), image->getWidth(), image->getHeight(),
                         image->getPitch()};
    const bool found = font->grid_.scan(view, std::span<const uint8_t>(codes, static_cast<size_t>(count)),
                                        cellWidth, cellHeight);
    SpreadLayout layout;
    std::vector<uint8_t> spread;
    if (found) {
        layout = spreadLayoutOf(font->grid_);
        spread = spreadTexels(view, layout);
    }
    image->unlock();
    if (!found) return nullptr;

    // Drawn from the spread copy, so that no glyph shows its neighbours.
    Image texels(layout.width, layout.height);
    for (size_t i = 0; i < texels.pixels.size(); ++i) {
        const uint8_t* p = &spread[i * 4];
        texels.pixels[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    Texture* made = nullptr;
    if (failed(createTextureFromImage(device, texels, GFXFMT_A8R8G8B8, kSpreadMipLevels, &made)) || !made)
        return nullptr;
    font->texture_.reset(made);
    useSpreadTexture(font->grid_, layout);
    return font.release();
}

ImageFont* ImageFont::create(const char* file, GfxDevice* device, int firstCode, int lastCode, int cellWidth,
                             int cellHeight) {
    std::vector<uint8_t> codes;
    for (int c = firstCode; c <= lastCode && c <= 255; ++c) {
        if (c >= 0) codes.push_back(static_cast<uint8_t>(c));
    }
    return load(file, device, codes.data(), static_cast<int>(codes.size()), cellWidth, cellHeight);
}

ImageFont::~ImageFont() = default;

int ImageFont::buildTextQuads(GfxVertexBuffer* vertices, GfxIndexBuffer* indices, float x, float y, float z,
                              uint32_t colour, const char* text) const {
    if (!vertices || !indices || !text) return 0;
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
    const int triangles =
        grid_.buildTextQuads({reinterpret_cast<ScreenVertex*>(vbits), vdesc.size / sizeof(ScreenVertex)},
                             {reinterpret_cast<uint16_t*>(ibits), idesc.size / sizeof(uint16_t)}, x, y, z, colour,
                             text);
    indices->unlock();
    vertices->unlock();
    return triangles;
}
