/*
 * Advances a tick that wraps at the period, and on drawing turns it into a front position measured
 * in x + y. CelFor converts each tile's lead over that front into a mask cel, through which the
 * tile's picture is added once more.
 */
#include "puzzle/Shimmer.h"

#include "data/NameTables.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "display/RenderState.h"
#include "puzzle/GridCell.h"
#include "puzzle/Tile.h"
#include "widgets/DynamicWidget.h"

Shimmer::Shimmer(const CellTable* cells) : PassiveWidget(0, 0, gImages.Get("shimmer"), false), mCells(cells) {
    // A period of 0 would divide by zero in the update.
    mPeriod = gInts.Get("shimmer-time");
    if (mPeriod < 1) mPeriod = 1;
    // The first sweep starts from its middle.
    mTick = mPeriod / 2;
    mSpeed = gDoubles.Get("shimmer-speed");
    mSpan = gInts.Get("shimmer-span");
    mCelCount = mImage ? mImage->mCelRows * mImage->mCelCols : 0;
    mZOrder = 1;
}

void Shimmer::UpdateActive() {
    PassiveWidget::UpdateActive();
    mTick = (mTick + 1) % mPeriod;
}

int Shimmer::CelFor(double d, int celCount, int span) {
    if (d <= 0 || span <= 0) return -1;
    // The cel number rises as the front approaches: with 10 cels and a span of 20, a tile 50 ahead
    // gets 9 - 2.5, cut to 6, while one 170 ahead falls to 0 and shows no glint.
    int cel = int((celCount - 1) - d / span);
    return cel > 0 ? cel : -1;
}

void Shimmer::Draw(Graphics* g) {
    // With fewer than three cels CelFor finds none to show: for two, 1 - d / span stays below 1.
    if (!mCells || !mImage || mCelCount < 3) return;
    // The saved state keeps the additive mode from reaching whatever is drawn afterwards.
    g->PushState();
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    const double front = mTick * mSpeed;
    for (const auto& column : *mCells) {
        for (const auto& cell : column) {
            if (!cell || !cell->mPresent || !cell->mTile) continue;
            Tile* tile = cell->mTile;
            DynamicWidget* sprite = tile->mSprite;
            if (tile->mDrawLayer != 0 || !sprite || !sprite->mImage || sprite->GetOpacity() != 1.0) continue;
            double dx = 0, dy = 0;
            sprite->GetDrawOffset(dx, dy);
            const double px = sprite->mPosX + dx, py = sprite->mPosY + dy;
            const int cel = CelFor(px + py - front, mCelCount, mSpan);
            if (cel < 0) continue;
            g->DrawImageMasked(sprite->mImage, float(px), float(py), sprite->mImage->GetCelRect(sprite->GetFrame()),
                               mImage, mImage->GetCelRect(cel));
        }
    }
    g->PopState();
}
