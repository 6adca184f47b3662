/*
 * Copies glyphs deeply and looks up kerning in a two-level table: the high byte of the next code
 * picks a row, the low byte an entry. Code 0x0141 reads row 1, entry 0x41.
 */
#include "display/CharData.h"

CharData::CharData(const CharData& other) { *this = other; }

CharData& CharData::operator=(const CharData& other) {
    if (this == &other) return *this;
    mImageRect = other.mImageRect;
    mOffset = other.mOffset;
    mWidth = other.mWidth;
    mOrder = other.mOrder;
    // Dropped first, so that a source without kerning leaves none of the old rows behind.
    mKerningRows.reset();
    if (other.mKerningRows) {
        mKerningRows = std::make_unique<std::array<std::unique_ptr<KerningRow>, 256>>();
        for (size_t i = 0; i < 256; ++i)
            if ((*other.mKerningRows)[i]) (*mKerningRows)[i] = std::make_unique<KerningRow>(*(*other.mKerningRows)[i]);
    }
    return *this;
}

int CharData::GetKerning(int nextCode) const {
    if (!mKerningRows) return 0;
    const auto& row = (*mKerningRows)[(nextCode >> 8) & 0xFF];
    return row ? row->mOffsets[nextCode & 0xFF] : 0;
}

KerningRow& CharData::MakeKerningRow(int page) {
    if (!mKerningRows) mKerningRows = std::make_unique<std::array<std::unique_ptr<KerningRow>, 256>>();
    auto& row = (*mKerningRows)[page & 0xFF];
    if (!row) row = std::make_unique<KerningRow>();
    return *row;
}
