#pragma once
#include <array>
#include <memory>

#include "display/KerningRow.h"
#include "display/Rect.h"

// One glyph of a font layer.
class CharData {
public:
    CharData() = default;
    CharData(const CharData& other);
    CharData& operator=(const CharData& other);
    virtual ~CharData() = default;

    // The kerning against the glyph code that follows; 0 without a row.
    int GetKerning(int nextCode) const;
    // The row for the page of the following character, made when missing.
    KerningRow& MakeKerningRow(int page);

    Rect mImageRect;
    Point mOffset;
    // Indexed by the page of the following character. The table itself is
    // made with the first row, so glyphs without pairs carry one pointer.
    std::unique_ptr<std::array<std::unique_ptr<KerningRow>, 256>> mKerningRows;
    int mWidth = 0;
    int mOrder = 0;
};
