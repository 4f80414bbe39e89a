#include "engine/ui/CellGrid.h"

#include "engine/ui/ElementMath.h"

CellGrid::CellGrid(int r, int c, GraphicsDevice* gd)
    : graphicsDevice(gd), rows(r > 0 && c > 0 ? r : 0), columns(r > 0 && c > 0 ? c : 0) {
    cells.reserve(static_cast<size_t>(rows) * columns);
    for (int i = 0; i < rows * columns; ++i)
        cells.push_back(std::make_unique<Button>(0.0f, 0.0f, 0.1f, 0.1f, graphicsDevice, nullptr, nullptr));
    columnWidths.assign(columns, 0);
    columnGaps.assign(columns, 0);
    rowHeights.assign(rows, 0);
    rowGaps.assign(rows, 0);
}

CellGrid::~CellGrid() = default;

Button* CellGrid::cell(int row, int column) const {
    if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
    return cells[static_cast<size_t>(row) * columns + column].get();
}

void CellGrid::setOrigin(float x, float y) {
    originX = x;
    originY = y;
}

void CellGrid::setCellSize(float width, float height) {
    columnWidths.assign(columns, width);
    rowHeights.assign(rows, height);
}

void CellGrid::setCellGaps(float columnGap, float rowGap) {
    columnGaps.assign(columns, columnGap);
    rowGaps.assign(rows, rowGap);
}

void CellGrid::setColumnWidth(float value, int column) {
    if (column >= 0 && column < columns) columnWidths[column] = value;
}

void CellGrid::setRowHeight(float value, int row) {
    if (row >= 0 && row < rows) rowHeights[row] = value;
}

void CellGrid::setColumnGap(float value, int column) {
    if (column >= 0 && column < columns) columnGaps[column] = value;
}

void CellGrid::setRowGap(float value, int row) {
    if (row >= 0 && row < rows) rowGaps[row] = value;
}

void CellGrid::layout() {
    std::vector<CellPlacement> placed(cells.size());
    layoutCells(originX, originY, columnWidths, columnGaps, rowHeights, rowGaps, placed);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            Button* b = cells[static_cast<size_t>(i) * columns + j].get();
            b->setPosition(placed[static_cast<size_t>(i) * columns + j].x, placed[static_cast<size_t>(i) * columns + j].y);
            b->setSize(columnWidths[j], rowHeights[i]);
        }
    }
}

void CellGrid::draw() {
    for (auto& b : cells) b->draw(graphicsDevice, 0xFFFFFFFF);
}

void CellGrid::setInput(ElementInput* input) {
    for (auto& b : cells) b->setInput(input);
}
