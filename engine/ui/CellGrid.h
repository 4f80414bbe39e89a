#pragma once
// A table of text buttons (result and statistics tables), laid out from
// column widths, row heights and the gaps that belong to each. The owner
// sets the origin, sizes and gaps before the first layout, then reaches the
// cells to set their texts, fonts and colours.
#include <memory>
#include <vector>

#include "engine/ui/Button.h"

class CellGrid {
public:
    CellGrid(int rows, int columns, GraphicsDevice* graphicsDevice);
    virtual ~CellGrid();

    int getRows() const { return rows; }
    int getColumns() const { return columns; }
    // Null outside the table.
    Button* cell(int row, int column) const;

    void setOrigin(float x, float y);
    void setCellSize(float width, float height);
    void setCellGaps(float columnGap, float rowGap);
    // Indices outside the table are ignored.
    void setColumnWidth(float value, int column);
    void setRowHeight(float value, int row);
    void setColumnGap(float value, int column);
    void setRowGap(float value, int row);
    void layout();
    void draw();
    // Makes every cell hoverable and clickable.
    void setInput(ElementInput* input);

private:
    GraphicsDevice* graphicsDevice;
    int rows, columns;
    std::vector<std::unique_ptr<Button>> cells;  // row by row
    float originX = 0, originY = 0;
    std::vector<float> columnWidths, rowHeights, columnGaps, rowGaps;
};
