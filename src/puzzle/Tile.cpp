/*
 * Runs one tile of the board as a set of states moved on by scripts, updates and the grid. State
 * changes go through SetState, which keeps the busy count shared by the board's tiles and tells
 * the grid when a tile leaves rest or the last busy one stops. Methods start a named script, and
 * words in the script come back through HandleCustomTag to settle a swap, apply an effect or
 * remove the tile. UpdateActive counts the fall delays, and UpdateActiveF moves a falling tile on
 * from cell to cell. Tile and GridCell point at each other, so each move updates both.
 */
#include "puzzle/Tile.h"

#include "anim/AnimationStats.h"
#include "anim/LiveIntegerTable.h"
#include "data/NameTables.h"
#include "display/Image.h"
#include "puzzle/BoardContext.h"
#include "puzzle/GridCell.h"
#include "puzzle/ModeNames.h"
#include "puzzle/PlayGrid.h"
#include "puzzle/PuzzleHost.h"
#include "widgets/ModalFlags.h"

#include <algorithm>


Tile::Tile(GridCell* cell, int rowOffset, bool initial)
    : AnimationWidget(std::string(), 0, 0), mGrid(cell->mGrid), mContext(&cell->mGrid->GetContext()), mCell(cell),
      mType(cell->mTileType), mColor(cell->mColor) {
    mMouseVisible = false;
    mClip = false;
    mFallDelay = gInts.Get("fall-delay");
    int mode = mContext->mModeDigit;
    int tile = mContext->mTileSize;
    int x = cell->mX * tile;
    // The tile belongs to its final cell from the start, but its sprite begins rowOffset rows
    // higher. Row 2 with an offset of 3 and 40-pixel tiles starts at y = -40.
    int y = (cell->mY - rowOffset) * tile;
    SetIntVariable("x", x);
    SetIntVariable("y", y);

    mKindWord = GetTileKindWord(mType, mode);
    std::string imageName = mKindWord;
    int firstCel = 0;
    switch (mType) {
    case flower: {
        imageName = mContext->mFlowerImageName;
        int columns = mContext->FlowerColumns();
        // A flower without a colour (-1) uses the first row of the image instead of a negative
        // frame.
        int c = std::max(0, mColor);
        // Each colour has one row of frames. Colour 2 with 8 columns starts at frame 16 and is
        // highlighted with frames 16 to 23.
        firstCel = c * columns;
        SetIntVariable("start-highlight-frame", c * columns);
        SetIntVariable("end-highlight-frame", (c + 1) * columns - 1);
        SetIntVariable("flower-color", mContext->GardenColor(mColor));
        mKindWord = "flower";
        break;
    }
    case rock: ++mContext->mRockCount; break;
    case boulder: mCountdown = ModeNames::Int("boulder-countdown", mode); break;
    case oil:
        ++mContext->mOilCount;
        mCountdown = ModeNames::Int("oil-countdown", mode);
        // Scripts follow the countdown through a live-integer handle.
        mCountdownHandle = gLiveIntegers.Publish(&mCountdown);
        SetIntVariable("countdown-value", mCountdownHandle);
        SetIntVariable("countdown-total", mCountdown);
        break;
    case ice: ++mContext->mIceCount; break;
    default: break;
    }

    // A tile that enters from above starts at 0.0, and UpdateActive fades it in when its delay
    // ends.
    mSprite = new DynamicWidget(x, y, gImages.Get(imageName), rowOffset == 0 ? 1.0 : 0.0);
    mSprite->mMouseVisible = false;
    mSprite->SetFrame(firstCel);
    RegisterWidget("tile", mSprite);
    SetIntVariable("frame", firstCel);
    SetIntVariable(mKindWord, 1);
    SetStringVariable("image", imageName);

    std::string script = mKindWord + "_init";
    // A tile made in place during play uses its forming script if there is one. Tiles of the
    // initial board and tiles falling in use the init script.
    if (!initial && rowOffset == 0 && AnimationExists(mKindWord + "_form")) script = mKindWord + "_form";
    if (AnimationExists(script)) {
        SetState(TILE_INIT);
        StartScriptByName(script);
    }
    if (rowOffset != 0) {
        // Replaces TILE_INIT if a script was started above, so the end of that script cannot make
        // an entering tile idle.
        SetState(TILE_ENTERING);
        mFallCountdown = mFallDelay;
        mSprite->AddBusyFrames(mFallDelay);
    }
}

Tile::~Tile() {
    if (mCountdownHandle) gLiveIntegers.Withdraw(mCountdownHandle);
    // A tile deleted while busy must not leave the board busy for good.
    if (mContext && IsBusyTileState(mState)) --mContext->mTileBusyCount;
    // Both directions of the swap link are cut, or the other tile would keep a pointer to this
    // one. mPartnerLost tells the owner to finish the swap alone.
    if (mPartner && mPartner->mSwapOwner == this) mPartner->mSwapOwner = nullptr;
    if (mSwapOwner && mSwapOwner->mPartner == this) {
        mSwapOwner->mPartner = nullptr;
        mSwapOwner->mPartnerLost = true;
    }
}

int Tile::GetX() const { return mCell ? mCell->mX : mSavedX; }
int Tile::GetY() const { return mCell ? mCell->mY : mSavedY; }

void Tile::Detach() {
    if (!mCell) return;
    // The position is kept so that GetX and GetY still answer for a tile whose script runs on
    // after it has left its cell.
    mSavedX = mCell->mX;
    mSavedY = mCell->mY;
    mCell = nullptr;
}

void Tile::SetState(TileState state) {
    if (!mContext) {
        mState = state;
        return;
    }
    int& count = mContext->mTileBusyCount;
    // The count from before the change is compared with the one after it. A lone busy tile that
    // passes to another busy state goes 1, 0, 1 and raises no notice; going to rest leaves 0 and
    // does.
    int before = count;
    if (IsBusyTileState(mState)) --count;
    // Reported while mCell is still the old cell, so callers that move the tile must change the
    // state first.
    if (mState == TILE_IDLE && state != TILE_IDLE && mCell && mGrid) mGrid->OnTileLeftIdle(GetX(), GetY());
    mState = state;
    if (IsBusyTileState(state)) ++count;
    if (before >= 1 && count == 0 && mGrid) mGrid->NoteAllTilesIdle();
}

std::string Tile::GetIntroWord() const { return GetTileIntroWord(mType, mContext ? mContext->mModeDigit : 0); }

// ---- Look

void Tile::Highlight() {
    if (!IsMovable() || mHighlighted) return;
    mHighlighted = true;
    // While the hint look is on, only the flag is set. Unhint plays the highlight later.
    if (!mHinted) PlayNextScriptByName("tile_highlight");
}

void Tile::Unhighlight() {
    if (!mHighlighted) return;
    mHighlighted = false;
    PlayNextScriptByName("tile_unhighlight");
}

void Tile::Hint() {
    // mHighlighted stays true although its look is taken off, so that Unhint knows to bring it
    // back.
    if (mHighlighted) PlayNextScriptByName("tile_unhighlight");
    mHinted = true;
    PlayNextScriptByName("tile_hint");
}

void Tile::Unhint() {
    if (!mHinted) return;
    mHinted = false;
    PlayNextScriptByName("tile_unhint");
    if (mHighlighted) {
        // Cleared first, because Highlight does nothing for a tile already marked as highlighted.
        mHighlighted = false;
        Highlight();
    }
}

void Tile::Shake() {
    Unhighlight();
    Unhint();
    SetState(TILE_SHAKING);
    PlayNextScriptByName("tile_shake");
}

void Tile::Unshake() {
    // Another event may have taken the tile over since it was shaken, and that state must not be
    // reset to idle.
    if (mState != TILE_SHAKING) return;
    PlayNextScriptByName("tile_unshake");
    SetState(TILE_IDLE);
}

// ---- Motion

bool Tile::TryFall() {
    if (!mCell || !mGrid || !mGrid->CanFallFrom(mCell->mX, mCell->mY)) return false;
    GridCell* old = mCell;
    GridCell* below = mGrid->GetCell(old->mX, old->mY + 1);
    // The lower cell is claimed at the start of the step, before the sprite gets there, so it is
    // no longer empty for other tiles.
    below->SetTile(this);
    mCell = below;
    // Released only if it still holds this tile; one that has since taken the cell must stay.
    if (old->mTile == this) old->ReleaseTile();
    // A tile that is already falling just gets a new target cell, and its fall script runs on
    // without a restart.
    if (mState != TILE_FALLING) {
        Unhighlight();
        Unhint();
        SetState(TILE_FALLING);
        PlayNextScriptByName("tile_fall");
    }
    return true;
}

bool Tile::StopFalling() {
    if (mState != TILE_FALLING) return false;
    // The sprite stops where it is and is not moved to its cell. Land is the method that lines it
    // up.
    mSprite->ClearQueuedMoves();
    mSprite->StopMotion();
    SetState(TILE_IDLE);
    return true;
}

void Tile::FallOffscreen() {
    Unhighlight();
    Unhint();
    // The state changes before Detach, since SetState needs the cell to report that the tile left
    // rest.
    SetState(TILE_LEAVING);
    GridCell* cell = mCell;
    Detach();
    if (cell && cell->mTile == this) cell->ReleaseTile();
    StartScriptByName("tile_fall_offscreen");
}

void Tile::SwapTo(GridCell* cell, Tile* partner) {
    Unhighlight();
    Unhint();
    SetState(TILE_SWAPPING);
    // Drops the link of an earlier swap first, so that an old partner does not keep this tile as
    // its owner.
    if (mPartner && mPartner->mSwapOwner == this) mPartner->mSwapOwner = nullptr;
    mPartner = partner;
    mPartnerLost = false;
    if (partner) partner->mSwapOwner = this;
    cell->SetTile(this);
    mCell = cell;
    int tile = mContext ? mContext->mTileSize : 0;
    SetIntVariable("x", cell->mX * tile);
    SetIntVariable("y", cell->mY * tile);
    StartScriptByName("tile_switch");
}

void Tile::SwapBack(GridCell* cell) {
    SwapTo(cell, nullptr);
    // SwapTo sets TILE_SWAPPING, so the state is set again after it. Switched then lets the tile
    // rest without testing for matches, which would otherwise send it back once more.
    SetState(TILE_SWAPPING_BACK);
}

void Tile::CompleteSwap() {
    if (mState == TILE_SWAPPING) SetState(TILE_SWAPPED);
}

void Tile::EndSwap() {
    if (mState == TILE_SWAPPED) SetState(TILE_IDLE);
}

void Tile::Switched() {
    // The way back ends here for each tile by itself, as neither has a partner now.
    if (mState == TILE_SWAPPING_BACK) {
        SetState(TILE_IDLE);
        return;
    }
    CompleteSwap();
    Tile* partner = mPartner;
    // Without a lost partner this is the second tile of a pair. The tile that owns the swap
    // settles it for both.
    if (!partner) {
        // The partner left the board before this tile arrived: the swap
        // ends here instead of waiting for a partner that is gone.
        if (mPartnerLost) {
            mPartnerLost = false;
            FireSpecial();
            if (mGrid) mGrid->CheckMatchesAfterSwap();
            EndSwap();
        }
        return;
    }
    // The link is cut before any effect runs, so the swap is settled only once even if the
    // partner's own script arrives later.
    mPartner = nullptr;
    partner->mSwapOwner = nullptr;
    // The partner is marked as arrived too, because the match test must see both tiles in their
    // new places.
    partner->CompleteSwap();
    FireSpecial();
    partner->FireSpecial();
    if (mGrid) mGrid->CheckMatchesAfterSwap();
    // If both tiles can still move, neither fired nor cleared and the swap is undone. If one
    // cannot, the swap stands.
    if (IsMovable() && partner->IsMovable() && mCell && partner->mCell) {
        // Both cells are read first, because the partner's SwapBack changes its mCell.
        GridCell* mine = mCell;
        GridCell* theirs = partner->mCell;
        partner->SwapBack(mine);
        SwapBack(theirs);
        if (mContext && mContext->mHost) mContext->mHost->PlaySound("error");
    } else {
        // EndSwap does nothing to a tile that has begun an effect or is being cleared, so only a
        // tile still waiting goes to rest.
        EndSwap();
        partner->EndSwap();
    }
}

// ---- Effects

void Tile::BeginEffect() {
    StopFalling();
    Unhighlight();
    Unhint();
    if (mParent) mParent->BringToFront(this);
    // Raised for the length of the effect. The word "deactivate" lowers it again for a tile that
    // survives.
    mDrawLayer += 1;
    SetState(TILE_FIRING);
}

void Tile::Destroy() {
    StopFalling();
    Unhighlight();
    Unhint();
    // The tile stays in its cell while the script plays. The words "done" and "intangible" are
    // what release the cell.
    SetState(TILE_DONE);
    PayCoin();
    std::string script = mKindWord + "_done";
    // A kind without a closing script of its own uses the common one.
    if (AnimationExists(script)) StartScriptByName(script);
    else StartScriptByName("tile_done");
}

void Tile::PayCoin() {
    if (!IsCoinTileType(mType) || !mGrid) return;
    int cash = mType == coin_bronze   ? gInts.Get("bronze-coin-cash")
               : mType == coin_silver ? gInts.Get("silver-coin-cash")
                                      : gInts.Get("gold-coin-cash");
    mGrid->PayCoinAt(int(mSprite->GetPosX()), int(mSprite->GetPosY()), cash);
    if (mContext->mHost) mContext->mHost->PlaySound("coin");
}

void Tile::Hit() {
    // Other kinds ignore a hit.
    if (mType == ice) Melt();
    else if (mType == boulder) Crack();
}

void Tile::Melt() {
    BeginEffect();
    PlayNextScriptByName("melt");
}

void Tile::Crack() {
    // Each hit takes one off and never goes below 0. A boulder at 2 cracks to 1, and the next hit
    // brings it to 0.
    mCountdown = std::max(0, mCountdown - 1);
    SetIntVariable("countdown", mCountdown);
    BeginEffect();
    PlayNextScriptByName("crack");
    if (mCountdown == 0) mFlagsMod.mRemoveFlags |= WIDGETFLAGS_BATCH_DRAW;
}

bool Tile::FireSpecial() {
    // A tile that may not be cleared keeps its power, so a swap does not set it off.
    if (!IsClearable()) return false;
    switch (mType) {
    case sun: Shine(); return true;
    case water: Rain(); return true;
    case wind: BlowWind(); return true;
    case earthquake: Quake(); return true;
    case cloud: Storm(); return true;
    case coin_bronze:
    case coin_silver:
    case coin_gold: CollectCoin(); return true;
    default: return false;
    }
}

void Tile::SetSunTarget() { SetState(TILE_SUN_TARGET); }

void Tile::OilTick() {
    if (mCountdown > 0) {
        --mCountdown;
        // Going from 2 to 1 only plays the countdown. Going from 1 to 0 falls through and tries to
        // spill in the same tick.
        if (mCountdown > 0) {
            PlayNextScriptByName("oil_countdown");
            return;
        }
    }
    // A tile that is moving or still playing a script keeps its 0, and a later tick or its landing
    // spills it.
    if (mCountdown == 0 && IsSettled() && IsFinished()) SpillOil();
}

void Tile::BecomeIntangible() {
    SetState(TILE_INTANGIBLE);
    GridCell* cell = mCell;
    // Detach clears mCell, which is why the cell was copied first.
    Detach();
    if (cell && cell->mTile == this) cell->ReleaseTile();
}

void Tile::SetEffectBounds(int reach) {
    mZOrder = 2;
    mDrawLayer = 2;
    if (mParent) mParent->BringToFront(this);
    // Taken from the sprite and not the cell, so the effect starts where the tile is seen, even
    // between two cells.
    SetIntVariable("x", int(mSprite->GetPosX()));
    SetIntVariable("y", int(mSprite->GetPosY()));
    LineBounds bounds;
    if (mGrid) bounds = mGrid->FindLineBounds(GetX(), GetY(), reach);
    SetIntVariable("x1", bounds.mX1);
    SetIntVariable("y1", bounds.mY1);
    SetIntVariable("x2", bounds.mX2);
    SetIntVariable("y2", bounds.mY2);
}

void Tile::Shine() {
    BeginEffect();
    SetEffectBounds(2);
    PlayNextScriptByName("shine");
}

void Tile::SpillOil() {
    BeginEffect();
    SetEffectBounds(1);
    PlayNextScriptByName("spill_oil");
}

void Tile::Rain() {
    BeginEffect();
    SetEffectBounds(100);
    SetIntVariable("grid-top", 0);
    SetIntVariable("grid-bottom", mGrid ? mGrid->mRows - 1 : 0);
    PlayNextScriptByName("rain");
}

void Tile::BlowWind() {
    BeginEffect();
    SetEffectBounds(100);
    SetIntVariable("grid-left", 0);
    SetIntVariable("grid-right", mGrid ? mGrid->mColumns - 1 : 0);
    PlayNextScriptByName("blow_wind");
}

void Tile::Quake() {
    BeginEffect();
    PlayNextScriptByName("earthquake");
}

void Tile::Storm() {
    BeginEffect();
    SetEffectBounds(1);
    PlayNextScriptByName("storm");
}

void Tile::CollectCoin() {
    BeginEffect();
    PayCoin();
    PlayNextScriptByName("collect_coin");
}

// ---- Destruction widgets

void Tile::AddDestruction() {
    DynamicWidget* widget = GetWidgetAttribute("id");
    if (!widget || !mGrid) return;
    TileDestruction record;
    record.mWidget = widget;
    // The widget's middle decides its cell, so one that only overlaps a neighbour does not count
    // as being there.
    mGrid->CellAtPixel(int(widget->GetPosX()) + widget->mWidth / 2, int(widget->GetPosY()) + widget->mHeight / 2,
                       record.mX, record.mY);
    // Without a clip cell the target is the starting cell, and the widget is released at once
    // below.
    record.mTargetX = GetIntAttributeOr("clip-x", record.mX);
    record.mTargetY = GetIntAttributeOr("clip-y", record.mY);
    record.mFadeSpeed = GetDoubleAttributeOr("fade-speed", 0.02);
    if (record.mX == record.mTargetX && record.mY == record.mTargetY) ReleaseDestruction(record);
    else mDestructions.push_back(record);
}

void Tile::ReleaseDestruction(const TileDestruction& record) {
    DynamicWidget* widget = record.mWidget;
    if (!widget) return;
    // A fade speed of 0 or less would never fade nor give a target.
    double fade = record.mFadeSpeed > 0 ? record.mFadeSpeed : 0.02;
    widget->FadeTo(0.0, fade, true);
    widget->SetAcceleration(0, 0);
    widget->SetDecay(1, 1);
    // The target lies as far ahead as the widget's speed carries it during the fade: a speed of 3
    // with a fade of 0.02 gives 3 / 0.02 = 150 pixels.
    widget->SetTarget(widget->GetPosX() + widget->mVelX / fade, widget->GetPosY() + widget->mVelY / fade);
}

void Tile::WidgetRemoved(int widgetId) {
    // The record is only emptied here, not erased, so the loop in UpdateActiveF keeps valid
    // iterators. That loop drops it later.
    for (TileDestruction& record : mDestructions)
        if (record.mWidget && record.mWidget->mId == widgetId) record.mWidget = nullptr;
    AnimationWidget::WidgetRemoved(widgetId);
}

void Tile::RemovedFromParent(WidgetContainer* parent) {
    // A removed tile may live on for a while, so its swap links are cut here and not left to the
    // destructor.
    if (mPartner && mPartner->mSwapOwner == this) mPartner->mSwapOwner = nullptr;
    mPartner = nullptr;
    if (mSwapOwner && mSwapOwner->mPartner == this) {
        mSwapOwner->mPartner = nullptr;
        mSwapOwner->mPartnerLost = true;
    }
    mSwapOwner = nullptr;
    AnimationWidget::RemovedFromParent(parent);
}

// ---- Updates

void Tile::UpdateActive() {
    AnimationWidget::UpdateActive();
    if (!mGrid || !mCell) return;
    // IsMovable must be false for a tile about to fall, or this branch would start the delay again
    // at each update. With a delay of 3, TryFall runs on the third update after this one.
    if (IsMovable() && mGrid->CanFallFrom(mCell->mX, mCell->mY)) {
        SetState(TILE_ABOUT_TO_FALL);
        mFallCountdown = mFallDelay;
        return;
    }
    if (mState == TILE_ENTERING) {
        // A delay of 0 ends at once instead of never.
        if (mFallCountdown > 0) --mFallCountdown;
        if (mFallCountdown == 0) {
            for (auto& [id, created] : mIdsByWidget) {
                (void)id;
                if (created.mWidget) created.mWidget->FadeTo(1.0, 0.1, false);
            }
            // The tile already owns its cell, so no TryFall is needed. The sprite falls until it
            // reaches that cell.
            SetState(TILE_FALLING);
            PlayNextScriptByName("tile_fall");
        }
    } else if (mState == TILE_ABOUT_TO_FALL) {
        if (mFallCountdown > 0) --mFallCountdown;
        // The gap may have been filled during the delay, and then the tile goes back to rest.
        if (mFallCountdown == 0 && !TryFall()) SetState(TILE_IDLE);
    }
}

void Tile::Land() {
    SetState(TILE_LANDING);
    mSprite->ClearQueuedMoves();
    mSprite->StopMotion();
    int tile = mContext->mTileSize;
    // The sprite may have gone past the cell in its last step, so it is set exactly on it.
    mSprite->Move(mCell->mX * tile, mCell->mY * tile);
    if (mType == oil && mCountdown == 0) {
        SpillOil();
    } else {
        // A sun that finds ice below uses its landing on that and skips the match test.
        bool shone = mType == sun && mGrid->ShineOnIceBelow(mCell->mX, mCell->mY);
        if (!shone) {
            mGrid->CheckMatchesAfterLanding();
            // A match may have just cleared this tile, and the landing script would replace its
            // closing one.
            if (IsMovable()) StartScriptByName("tile_land");
        }
    }
    // Only a tile that nothing else took over while landing goes to rest.
    if (mState == TILE_LANDING) SetState(TILE_IDLE);
}

void Tile::UpdateActiveF(float fraction) {
    AnimationWidget::UpdateActiveF(fraction);
    if (!mGrid) return;
    // TryFall comes last because it moves the tile: it may run only once the sprite has reached
    // its cell. If it succeeds, the fall goes on without landing.
    if (mState == TILE_FALLING && mCell && mSprite->GetPosY() >= mCell->mY * mContext->mTileSize && !TryFall()) {
        // A draining cell lets any tile drop out, while the bottom of a segment does so only for
        // rock and oil.
        if (mCell->mDraining || (mCell->mSegmentBottom && (mType == rock || mType == oil))) FallOffscreen();
        else Land();
    }
    for (auto it = mDestructions.begin(); it != mDestructions.end();) {
        DynamicWidget* widget = it->mWidget;
        if (!widget) {
            it = mDestructions.erase(it);
            continue;
        }
        if (widget->IsBusy()) {
            int x = 0, y = 0;
            mGrid->CellAtPixel(int(widget->GetPosX()) + widget->mWidth / 2,
                               int(widget->GetPosY()) + widget->mHeight / 2, x, y);
            // A cell is cleared once, when the widget's middle enters it. The cell it started in
            // is not cleared here.
            if (x != it->mX || y != it->mY) {
                it->mX = x;
                it->mY = y;
                mGrid->ClearAt(x, y);
                // The widget is tested again, because it may have been removed while ClearAt ran.
                if (it->mWidget && x == it->mTargetX && y == it->mTargetY) {
                    ReleaseDestruction(*it);
                    it = mDestructions.erase(it);
                    continue;
                }
            }
        }
        ++it;
    }
}

bool Tile::HandleCustomTag(std::string& tag) {
    // Read before any branch can detach the tile.
    int x = GetX(), y = GetY();
    if (tag == "intangible") {
        BecomeIntangible();
    } else if (tag == "done") {
        SetState(TILE_LEAVING);
        GridCell* cell = mCell;
        Detach();
        if (cell && cell->mTile == this) cell->ReleaseTile();
        if (mContext) {
            // Takes back the count that the constructor added for this kind.
            if (mType == rock) --mContext->mRockCount;
            else if (mType == oil) --mContext->mOilCount;
            else if (mType == ice) --mContext->mIceCount;
        }
        Close();
        return true;
    } else if (tag == "deactivate") {
        // An effect may have ended in another state, and then the layer and state are left alone.
        if (mState == TILE_FIRING) {
            mDrawLayer -= 1;
            SetState(TILE_IDLE);
        }
    } else if (tag == "switched") {
        Switched();
        // Queued behind this run while the swap was under way (the partner
        // set this tile off): that script goes on from here.
        if (mQueueIndex + 1 < mQueue.size()) return false;
        // The swap is over and the tile rests on this word: parked, so the
        // next script it plays (a fall, a highlight) starts at once.
        if (mState == TILE_IDLE || mState == TILE_SWAPPED) {
            mWaitState = WAIT_FRAMES;
            mWaitCounter = 0;
        }
        return true;
    } else if (!mGrid) {
        return false;
    } else if (tag == "start-shining") {
        mGrid->StartSunshine(x, y);
    } else if (tag == "done-shining") {
        mGrid->EndSunshine(x, y);
        BecomeIntangible();
    } else if (tag == "done-cracking" || tag == "done-melting" || tag == "done-collecting-coin") {
        BecomeIntangible();
    } else if (tag == "done-spilling-oil") {
        // The effect is applied before the tile leaves its cell, so the grid still finds it there.
        mGrid->SpillOilAround(x, y);
        BecomeIntangible();
    } else if (tag == "done-raining" || tag == "done-blowing-wind") {
        mGrid->ClearAt(x, y);
        BecomeIntangible();
    } else if (tag == "start-quaking") {
        mGrid->ShakeQuakeArea(x, y);
    } else if (tag == "done-quaking") {
        mGrid->QuakeArea(x, y);
        BecomeIntangible();
    } else if (tag == "done-storming") {
        mGrid->StormArea(x, y);
        BecomeIntangible();
    } else if (tag == "destruction-widget") {
        AddDestruction();
    }
    return false;
}

void Tile::ScriptFinished() {
    // A tile that has meanwhile begun to enter, fall or fire keeps that state.
    if (mState == TILE_INIT) SetState(TILE_IDLE);
}
