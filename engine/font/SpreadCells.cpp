#include "engine/font/SpreadCells.h"

#include <algorithm>
#include <cstring>

namespace {

int roundUp(int value, int step) { return (value + step - 1) / step * step; }

}  // namespace

SpreadLayout spreadLayoutOf(const GlyphGrid& grid) {
    if (grid.gridColumns <= 0 || grid.gridRows <= 0 || grid.cellWidth <= 0 || grid.cellHeight <= 0) return {};
    SpreadLayout l;
    l.cellWidth = grid.cellWidth;
    l.cellHeight = grid.cellHeight;
    l.columns = grid.gridColumns;
    l.rows = grid.gridRows;
    l.slotWidth = roundUp(l.cellWidth + 2 * kSpreadMargin, kSpreadMargin);
    l.slotHeight = roundUp(l.cellHeight + 2 * kSpreadMargin, kSpreadMargin);
    l.width = l.columns * l.slotWidth;
    l.height = l.rows * l.slotHeight;
    return l;
}

std::vector<uint8_t> spreadTexels(const TexelView& texels, const SpreadLayout& l) {
    std::vector<uint8_t> out(static_cast<size_t>(l.width) * l.height * 4, 0);
    if (!texels.bits || l.width <= 0 || texels.width < l.columns * l.cellWidth ||
        texels.height < l.rows * l.cellHeight || texels.pitch < texels.width * 4)
        return out;
    for (int row = 0; row < l.rows; ++row)
        for (int column = 0; column < l.columns; ++column) {
            const int cellX = column * l.cellWidth, cellY = row * l.cellHeight;
            const int slotX = column * l.slotWidth, slotY = row * l.slotHeight;
            for (int y = 0; y < l.slotHeight; ++y) {
                const int sy = std::clamp(y - kSpreadMargin, 0, l.cellHeight - 1);
                const bool insideY = y - kSpreadMargin == sy;
                const uint8_t* source = texels.bits + static_cast<ptrdiff_t>(cellY + sy) * texels.pitch;
                uint8_t* target = out.data() + (static_cast<size_t>(slotY + y) * l.width + slotX) * 4;
                for (int x = 0; x < l.slotWidth; ++x) {
                    const int sx = std::clamp(x - kSpreadMargin, 0, l.cellWidth - 1);
                    std::memcpy(target + x * 4, source + (cellX + sx) * 4, 4);
                    if (!insideY || x - kSpreadMargin != sx) target[x * 4 + 3] = 0;
                }
            }
        }
    return out;
}

void useSpreadTexture(GlyphGrid& grid, const SpreadLayout& l) {
    if (l.width <= 0 || l.height <= 0) return;
    for (GlyphCell& g : grid.glyphs) {
        if (g.width == 0 || g.height == 0) continue;
        const int column = g.left / l.cellWidth, row = g.top / l.cellHeight;
        const int left = column * l.slotWidth + kSpreadMargin + (g.left - column * l.cellWidth);
        const int top = row * l.slotHeight + kSpreadMargin;
        g.uLeft = glyphTexelCentre(left, l.width);
        g.uRight = glyphTexelCentre(left + g.width - 1, l.width);
        g.vTop = glyphTexelCentre(top, l.height);
        g.vBottom = glyphTexelCentre(top + g.height - 1, l.height);
    }
}
