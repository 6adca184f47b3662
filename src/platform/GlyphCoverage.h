#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// One rasterised glyph: 8-bit coverage (0 empty, 255 full) and where it
// sits against the pen on the baseline.
struct GlyphCoverage {
    int mWidth = 0;
    int mHeight = 0;
    int mLeft = 0;     // from the pen to the first column
    int mTop = 0;      // from the baseline up to the first row
    int mAdvance = 0;  // pen advance in whole pixels
    std::vector<uint8_t> mCoverage;  // mWidth x mHeight, rows from the top
};

} // namespace plat
