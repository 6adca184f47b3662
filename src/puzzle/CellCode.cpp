/*
 * Checks a layout column by column and returns a message for the first fault met.
 */
#include "puzzle/CellCode.h"

#include "puzzle/TileType.h"

std::string CellCode::Validate(const std::vector<std::vector<int>>& layout, int colorCount) {
    if (layout.empty() || layout[0].empty()) return "the layout has no cells";
    size_t rows = layout[0].size();
    for (size_t x = 0; x < layout.size(); ++x) {
        // Tested before the column is read, since the loop below indexes up to the first column's
        // length.
        if (layout[x].size() != rows)
            return "column " + std::to_string(x) + " has " + std::to_string(layout[x].size()) + " cells, not " +
                   std::to_string(rows);
        for (size_t y = 0; y < rows; ++y) {
            CellCode code(layout[x][y]);
            if (!code.IsPresent()) continue;
            std::string where = " at column " + std::to_string(x) + ", row " + std::to_string(y);
            if (!IsKnownTileType(code.TileType()))
                return "undefined tile type " + std::to_string(code.TileType()) + where;
            // Colour -1 passes; with 4 colours, 0 to 3 pass and 4 is reported. Colours of kinds
            // other than flower go unchecked.
            if (code.TileType() == flower && code.Color() >= colorCount)
                return "colour " + std::to_string(code.Color()) + where + " is outside the puzzle's " +
                       std::to_string(colorCount) + " colours";
        }
    }
    return "";
}
