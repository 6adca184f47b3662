/*
 * Answers two lookups on the garden's data, with fallbacks for a bad index or a missing picture.
 */
#include "puzzle/BoardContext.h"

#include "display/Image.h"

int BoardContext::GardenColor(int index) const {
    if (index < 0 || index >= int(mGardenColors.size())) return -1;
    return mGardenColors[index];
}

int BoardContext::FlowerColumns() const {
    if (!mFlowerImage || mFlowerImage->mCelCols < 1) return 1;
    return mFlowerImage->mCelCols;
}
