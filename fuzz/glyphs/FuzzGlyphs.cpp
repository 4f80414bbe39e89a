// Font images and texts both come from outside (font files, chat): scanning
// any image and laying out any text stays inside the image and the buffers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/font/GlyphGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const int width = 1 + data[0] % 64;
    const int height = 1 + data[1] % 64;
    const int cellWidth = static_cast<int8_t>(data[2]);
    const int cellHeight = static_cast<int8_t>(data[3]);
    const size_t codeCount = data[4];
    const bool fixedPitch = data[5] & 1;
    data += 6;
    size -= 6;

    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4, 0);
    const size_t texelBytes = std::min(size, texels.size());
    std::copy(data, data + texelBytes, texels.begin());
    data += texelBytes;
    size -= texelBytes;
    const size_t codeBytes = std::min(size, codeCount);
    std::vector<uint8_t> codes(data, data + codeBytes);
    const std::string text(reinterpret_cast<const char*>(data + codeBytes), size - codeBytes);

    GlyphGrid grid;
    grid.scan({texels.data(), width, height, width * 4}, codes, cellWidth, cellHeight);
    grid.fixedPitch = fixedPitch;
    grid.setSpacing(1, 2);
    int w = 0, h = 0;
    grid.measureText(text.c_str(), w, h);
    std::vector<ScreenVertex> vertices(text.size() * 4);
    std::vector<uint16_t> indices(text.size() * 6);
    const int triangles = grid.buildTextQuads(vertices, indices, 0, 0, 1, 0xFFFFFFFF, text.c_str());
    if (triangles < 0 || static_cast<size_t>(triangles) > text.size() * 2) std::abort();
    for (int i = 0; i < triangles * 3; ++i) {
        if (indices[i] >= triangles * 2) std::abort();
    }
    return 0;
}
