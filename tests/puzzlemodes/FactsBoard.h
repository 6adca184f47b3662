#pragma once
// Small boards for the mode rules, written as rows of characters:
//   .  absent            _  present, empty
//   a-e flower of colour 0-4 (settled, swappable)
//   A-E flower of colour 0-4 under vines (matchable, not swappable)
//   r rock   o oil   x boulder   i ice   s a special tile (water)
#include <string>
#include <vector>

#include "puzzle/CellFactsGrid.h"

inline CellFactsGrid FactsBoard(const std::vector<std::string>& rows) {
    const int h = int(rows.size());
    const int w = h ? int(rows[0].size()) : 0;
    CellFactsGrid grid(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            char ch = rows[y][x];
            CellFacts& c = grid.Set(x, y);
            if (ch == '.') continue;
            c.mPresent = true;
            if (ch == '_') {
                c.mFlowerCell = true;
                continue;
            }
            c.mHasTile = true;
            if (ch >= 'a' && ch <= 'e') {
                c.mColor = ch - 'a';
                c.mFlowerCell = c.mFlowerTile = c.mMatchable = c.mSwappable = true;
            } else if (ch >= 'A' && ch <= 'E') {
                c.mColor = ch - 'A';
                c.mFlowerCell = c.mFlowerTile = c.mMatchable = true;
                c.mVines = true;
            } else if (ch == 'r' || ch == 'o') {
                c.mObstacle = c.mSwappable = true;
            } else if (ch == 'x') {
                c.mObstacle = c.mFixedCell = true;
            } else if (ch == 'i') {
                c.mFixedCell = true;
            } else if (ch == 's') {
                c.mSwappable = true;
            }
        }
    }
    return grid;
}
