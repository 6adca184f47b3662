/*
 * Runs a puzzle board from its layout to its finish. The constructor builds cells' tiles, vines
 * and meters, InitialFill completes the columns, and play then clears cells and raises their
 * ground. Two things steer the flow: mStepsLeft, the ground stages still to be raised, and the
 * moment no tile is busy. NoteAllTilesIdle stamps that moment, a later UpdateActiveF confirms it,
 * and OnAllTilesIdle picks what follows: the end of a refill, a hint, a tile's introduction, the
 * coins or the finish. Disabling the board holds play between these stages, and overlays and wipes
 * report back through AnimationSignal.
 */
#include "puzzle/PlayGrid.h"

#include "anim/OverlayAnimation.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileState.h"
#include "data/PuzzleStats.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "puzzle/CellCode.h"
#include "puzzle/ModeNames.h"
#include "puzzle/PuzzleHost.h"
#include "puzzle/Tile.h"
#include "puzzle/Vine.h"
#include "widgets/DynamicWidget.h"
#include "widgets/ModalFlags.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {
// The end signals of the board's own wipes (not script words).
const char* const kIntroSignal = "intro-complete";
const char* const kFinishSignal = "finished-complete";

// The sun's four arms of two cells: left, down, right, up.
constexpr int kSunArms[4][2][2] = {
    {{-1, 0}, {-2, 0}}, {{0, 1}, {0, 2}}, {{1, 0}, {2, 0}}, {{0, -1}, {0, -2}}};
// The plus of an oil spill and of the spade.
constexpr int kPlus[5][2] = {{-1, 0}, {0, -1}, {0, 0}, {1, 0}, {0, 1}};

// Leaves 21 of the 25 cells in the 5 by 5 square around the quake, its centre included.
bool IsQuakeCorner(int dx, int dy) { return (dx == -2 || dx == 2) && (dy == -2 || dy == 2); }

// A copy of one cel of a picture, or none.
Image* CopyCel(Image* source, int cel) {
    if (!source || source->mWidth <= 0 || source->mHeight <= 0) return nullptr;
    uint32_t* bits = source->GetBits();
    if (!bits) return nullptr;
    Rect rect = source->GetCelRect(cel);
    // The rows are copied straight out of the pixel buffer, so the cel has to lie wholly inside
    // the picture.
    if (rect.mWidth <= 0 || rect.mHeight <= 0 || rect.mX < 0 || rect.mY < 0 ||
        rect.mX + rect.mWidth > source->mWidth || rect.mY + rect.mHeight > source->mHeight)
        return nullptr;
    auto* icon = new Image();
    if (!icon->Create(rect.mWidth, rect.mHeight)) {
        delete icon;
        return nullptr;
    }
    uint32_t* out = icon->GetBits();
    // The source advances by the full picture width and the copy by the cel's width. In a picture
    // 200 wide, row 3 of a cel at x 40, y 0 starts at pixel 640.
    for (int y = 0; y < rect.mHeight; ++y)
        std::copy_n(bits + (rect.mY + y) * source->mWidth + rect.mX, rect.mWidth, out + y * rect.mWidth);
    icon->BitsChanged();
    return icon;
}
} // namespace

// The order of the steps matters: the context's generator must be set before SetupColorSet draws
// from it, and the colours must be chosen before the meters take theirs.
PlayGrid::PlayGrid(GameMode mode, int level, const PUZZLE& puzzle, PuzzleHost* screen, plat::Random* random)
    : Grid(mode, level, puzzle), mScreen(screen) {
    mWarningTime = gInts.Get("warning-time");
    mWarningCountdown = mWarningTime;
    mMaxRock = ModeNames::Int("max-rock", mode);
    mMaxOil = ModeNames::Int("max-oil", mode);
    mNewHintTime = gInts.Get("new-hint-time");
    mHintDelay = ModeNames::Int("hint-delay", mode);
    mFlagsMod.mAddFlags |= WIDGETFLAGS_BATCH_DRAW;
    mForwardMouse = false;
    mMouseVisible = true;
    // The frame lies around the cells and notices float above them.
    mClip = false;

    mContext.mGrid = this;
    mContext.mHost = screen;
    mContext.mTileSize = mTileSize;
    mContext.mModeDigit = int(mode);
    mContext.mHighlightUnderVines = ModeNames::Int("highight-under-vines", mode) != 0;
    mContext.mRandom = random ? random : &plat::SharedRandom();

    ProfileState* profile = screen ? screen->GetProfile() : nullptr;
    std::string garden = profile ? profile->garden : std::string();
    const GardenDef gardenDef = gGardenDefs.Get(garden);
    mContext.mFlowerImageName = garden;
    mContext.mFlowerImage = gImages.Get(garden);
    mContext.mGardenColors = gardenDef.mColors;

    // A layout problem is only printed. What stops tiles from being placed is mError, set for a
    // board without cells or without usable colours.
    std::string layoutProblem = CellCode::Validate(puzzle.layout, puzzle.flowers);
    if (!layoutProblem.empty()) std::fprintf(stderr, "puzzle layout: %s\n", layoutProblem.c_str());
    if (mColumns == 0 || mRows == 0) mError = "the puzzle has no cells";
    SetupColorSet(puzzle.flowers, gardenDef);

    Image* transition = ModeNames::StepPicture("ground", mode);
    int celWidth = transition ? transition->GetCelWidth() : mTileSize;
    int celHeight = transition ? transition->GetCelHeight() : mTileSize;
    // One sprite per present cell, made here but added to the board only when RaiseGround needs
    // it. Since it is reused, removal must not delete it; the destructor does.
    mTransitions.assign(mColumns, std::vector<DynamicWidget*>(mRows, nullptr));
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) {
            if (!GetCell(x, y)->mPresent) continue;
            // Centres the cel on its cell: a 60 pixel cel over a 40 pixel tile starts 10 pixels
            // further left and up.
            auto* sprite = new DynamicWidget(x * mTileSize + (mTileSize - celWidth) / 2,
                                             y * mTileSize + (mTileSize - celHeight) / 2, transition, 0.0);
            sprite->mZOrder = -2;
            sprite->mDrawLayer = -2;
            sprite->mDeleteWhenRemoved = false;
            sprite->mMouseVisible = false;
            mTransitions[x][y] = sprite;
        }

    // The spade takes the first entry of the shuffled colour set and the shuffle the second, so
    // that set must hold one or two colours before the meters are set up.
    if (ModeNames::LevelReached(level, "spade-level", mode) && !mColorSet.empty())
        SetupMeter(Spade, mColorSet[0], ModeNames::Int("spade-count", mode), profile ? profile->spade : 0);
    if (ModeNames::LevelReached(level, "shuffle-level", mode) && mColorSet.size() >= 2)
        SetupMeter(Shuffle, mColorSet[1], ModeNames::Int("shuffle-count", mode), profile ? profile->shuffle : 0);
    if (ModeNames::LevelReached(level, "coin-level", mode)) {
        // Thresholds and kinds are parallel lists: the same index means the same coin in both.
        mCoinThresholds = {ModeNames::Int("gold-coin-threshold", mode),
                           ModeNames::Int("silver-coin-threshold", mode),
                           ModeNames::Int("bronze-coin-threshold", mode)};
        mCoinKinds = {coin_gold, coin_silver, coin_bronze};
    }

    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) GetCell(x, y)->mGrid = this;
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) {
            GridCell* cell = GetCell(x, y);
            // A segment is a vertical run of present cells, bounded by the board's edge or by an
            // absent cell.
            cell->mSegmentTop = y == 0 || !GetCell(x, y - 1)->mPresent;
            cell->mSegmentBottom = y == mRows - 1 || !GetCell(x, y + 1)->mPresent;
            if (!cell->mPresent) continue;
            // The layout's fixed tiles are placed now; the others wait for InitialFill, which
            // first translates the flower colours.
            if (mError.empty() && IsFixedTileType(cell->mTileType)) Spawn(cell, true, 0, true);
            if (cell->mVines > 0) {
                cell->mVine = new Vine(x, y, cell->mVines, mTileSize);
                AddWidget(cell->mVine);
            }
            // Sums the work of the puzzle: with a top stage of 3, a cell at stage 1 adds 2.
            // RaiseGround takes one off for a stage gained and SpillOilAround adds one for a stage
            // lost.
            mStepsLeft += mTopGroundStage - cell->mGroundStage;
        }
    mHadIce = mContext.mIceCount > 0;
    // A frequency of 0 switches off the sun branch in Spawn, which has no use on a board without
    // ice.
    if (!mHadIce) mSunFrequency = 0;
}

PlayGrid::~PlayGrid() {
    // Tiles may outlive the board in a deferred delete: they forget it first.
    mOilTiles.clear();
    mNewTiles.clear();
    std::vector<Widget*> owned;
    while (!mWidgets.empty()) {
        Widget* child = mWidgets.front();
        if (auto* tile = dynamic_cast<Tile*>(child)) {
            tile->mGrid = nullptr;
            tile->mContext = nullptr;
            tile->mCell = nullptr;
        }
        // The flag tells who owns the child. It is cleared so that the removal deletes nothing,
        // and the children that were to be deleted go after the container is empty.
        bool deletes = child->mDeleteWhenRemoved;
        child->mDeleteWhenRemoved = false;
        WidgetContainer::RemoveWidget(child);
        if (deletes) owned.push_back(child);
    }
    for (Widget* child : owned) delete child;
    // A sprite still on the board was taken out by the loop above but not deleted, its flag being
    // false, so it is freed exactly once, here.
    for (auto& column : mTransitions)
        for (DynamicWidget* sprite : column) delete sprite;
}

void PlayGrid::SetupColorSet(int flowers, const GardenDef& garden) {
    auto combos = garden.mCombos.find(flowers);
    if (combos != garden.mCombos.end() && !combos->second.empty()) {
        const auto& sets = combos->second;
        mColorSet = sets[mContext.mRandom->Int(int(sets.size()))];
    } else if (flowers > 0 && !garden.mColors.empty()) {
        // No colour set of this size: the first colours of the garden.
        std::fprintf(stderr, "garden \"%s\" has no colour set of %d colours; its first colours are used\n",
                     garden.mName.c_str(), flowers);
        for (int i = 0; i < flowers && i < int(garden.mColors.size()); ++i) mColorSet.push_back(i);
    }
    // Drops indices that have no colour in this garden, as later code uses the entries as indices
    // into its picture.
    mColorSet.erase(std::remove_if(mColorSet.begin(), mColorSet.end(),
                                   [&](int c) { return c < 0 || c >= int(garden.mColors.size()); }),
                    mColorSet.end());
    if (mColorSet.empty() && mError.empty()) mError = "the garden has no flower colours for this puzzle";
    // The second generator is seeded from the first, so one seed of the board's generator fixes
    // the order too. The order counts: layout colours are positions in this set, and the meters
    // use its first two entries.
    mContext.mShuffleRandom.Seed(mContext.mRandom->Next());
    for (int i = int(mColorSet.size()) - 1; i > 0; --i) std::swap(mColorSet[i], mColorSet[mContext.mShuffleRandom.Int(i + 1)]);
}

void PlayGrid::SetupMeter(PowerupKind kind, int color, int count, int charge) {
    PowerupMeter& meter = mMeters[kind];
    meter.Setup(color, count, charge);
    if (!meter.IsAvailable()) return;
    // The icon is the first cel of the colour's row: with 8 flower columns, colour 2 gives cel 16.
    meter.mIcon = CopyCel(mContext.mFlowerImage, color * mContext.FlowerColumns());
}

// ---- Flow

void PlayGrid::AddedToManager(WidgetManager* manager) {
    Grid::AddedToManager(manager);
    // The board may be added to a manager again; the fill and the opening wipe belong to the first
    // time.
    if (mAddedOnce) return;
    mAddedOnce = true;
    // Stays disabled until StartPlay, so an idle moment during the opening leads to no hint or
    // introduction while ground remains to be raised.
    SetDisabled(true);
    if (mScreen) {
        mScreen->SetSpadeMeter(mMeters[Spade].mFill, true);
        mScreen->SetShuffleMeter(mMeters[Shuffle].mFill, true);
    }
    // The fill has to come before the snapshot or the picture would lack its tiles. With an error
    // the fill is left out, but the wipe is still requested.
    if (mError.empty()) InitialFill();
    PlaySnapshot(gImages.Get("mask"), 0.0, 1.0, kIntroSignal);
}

// The picture reaches one tile beyond the cells on each side to take in the frame: 8 by 8 cells of
// 40 pixels need 400 by 400. The drawing is therefore shifted in by a tile and the picture placed
// a tile up and left of the board.
void PlayGrid::PlaySnapshot(Image* mask, double from, double to, const std::string& signal) {
    int tile = mTileSize;
    auto* snapshot = new Image();
    if (!snapshot->Create(std::max(1, (mColumns + 2) * tile), std::max(1, (mRows + 2) * tile))) {
        delete snapshot;
        snapshot = nullptr;
    }
    // When nothing can be drawn the screen is still asked to play, with a blank picture or none.
    if (snapshot && mWidgetManager && snapshot->mDisplay) {
        Graphics g(snapshot);
        g.Translate(tile, tile);
        WidgetManager* manager = mWidgetManager;
        // The manager's current graphics is swapped for the picture's while the board draws.
        // Deferred overlays and the batch must be flushed before it is put back, or they would
        // miss the picture.
        Graphics* saved = manager->mCurrentGraphics;
        manager->mCurrentGraphics = &g;
        ModalFlags flags;
        manager->InitModalFlags(flags);
        DrawAll(&flags, &g);
        manager->FlushDeferredOverlays(INT_MAX);
        g.FlushBatch();
        manager->mCurrentGraphics = saved;
    }
    // The picture is handed over to the screen; with no screen to take it, it is deleted here.
    if (mScreen) mScreen->PlayBoardSnapshot(this, snapshot, mX - tile, mY - tile, mask, from, to, signal);
    else delete snapshot;
}

void PlayGrid::AnimationSignal(int widgetId, const std::string& message) {
    (void)widgetId;
    // The warning's end clears its hints and then resumes introductions, and the end of one
    // introduction starts the next, so new tiles are presented one after another.
    if (message == kIntroSignal) {
        if (mStartOverlayShown) return;
        mStartOverlayShown = true;
        if (mScreen) mScreen->ShowStartOverlay();
    } else if (message == "time-warning-done") {
        HideGroundHints();
        IntroduceNextTile();
    } else if (message == "introduced-tile") {
        IntroduceNextTile();
    }
}

void PlayGrid::StartPlay() {
    SetDisabled(false);
    FindHint();
}

void PlayGrid::UpdateActive() {
    // Counted before the children update, so an idle note made by a tile during this update
    // carries this update's number.
    ++mUpdates;
    Grid::UpdateActive();
    if (IsInputAllowed() && mHintCountdown > 0) --mHintCountdown;
    UpdateRefillTimer();
    UpdateWarningTimer();
}

void PlayGrid::UpdateActiveF(float fraction) {
    Grid::UpdateActiveF(fraction);
    // A note made in update 100 is acted on after update 101 at the earliest. The busy count is
    // read again then, and if a tile has become busy in between the note is dropped; -1 means no
    // note.
    if (mIdleNotedAt >= 0 && mUpdates > mIdleNotedAt) {
        mIdleNotedAt = -1;
        if (mContext.mTileBusyCount <= 0) OnAllTilesIdle();
    }
}

void PlayGrid::NoteAllTilesIdle() { mIdleNotedAt = mUpdates; }

void PlayGrid::UpdateRefillTimer() {
    // 0 or less means no refill is running. A countdown of 3 reaches the code below on the third
    // update.
    if (mRefillCountdown <= 0 || --mRefillCountdown > 0) return;
    // Tiles that enter through the refill are plain flowers; OnAllTilesIdle allows specials again
    // once the board has come to rest.
    mSpawnSpecials = false;
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) GetCell(x, y)->SetDraining(false);
    mRefilled = true;
    // Nothing entered (every segment top is held): the refill ends anyway.
    if (mContext.mTileBusyCount <= 0) NoteAllTilesIdle();
}

void PlayGrid::UpdateWarningTimer() {
    // Time without input does not count towards the warning. After firing, the countdown rests at
    // 0 until RaiseGround restarts it, so one idle stretch warns once.
    if (!IsInputAllowed() || mWarningCountdown <= 0) return;
    if (--mWarningCountdown > 0) return;
    ShowGroundHints(0, 2);
    auto* overlay = new OverlayAnimation("time_warning");
    overlay->SetListener(this);
    // The overlay lives in the board's parent, not on the board; without a parent nobody would own
    // it.
    if (mParent) mParent->AddWidget(overlay);
    else delete overlay;
}

void PlayGrid::MouseDown(int x, int y, int clickCount) {
    Grid::MouseDown(x, y, clickCount);
    const CellPos& anchor = mSelection[0];
    if (clickCount >= 2 && IsInBoard(anchor.mX, anchor.mY)) OnCellDoubleClick(anchor.mX, anchor.mY);
}

void PlayGrid::MouseMove(int x, int y) {
    Grid::MouseMove(x, y);
    if (mColumns == 0 || mRows == 0) return;
    int cx = 0, cy = 0;
    CellAtPixel(x, y, cx, cy);
    ShowAreaPreview(cx, cy);
}

void PlayGrid::MouseEnter() { MarkDirty(); }
void PlayGrid::MouseLeave() { MarkDirty(); }

void PlayGrid::Draw(Graphics* g) {
    int tile = mTileSize;
    // The frame picture begins one tile outside the cells, the same margin that PlaySnapshot
    // allows for.
    if (mBorderImage) g->DrawImage(mBorderImage.get(), -tile, -tile);
    g->FlushBatch();
    if (mGroundImage)
        for (int x = 0; x < mColumns; ++x)
            for (int y = 0; y < mRows; ++y) {
                GridCell* cell = GetCell(x, y);
                if (cell->mPresent) g->DrawImageCel(mGroundImage, x * tile, y * tile, cell->mGroundStage);
            }
    g->FlushBatch();
}

void PlayGrid::ShowGroundHints(int min, int max) {
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) {
            GridCell* cell = GetCell(x, y);
            // Both limits are inclusive: the warning's call with 0 and 2 marks stages 0, 1 and 2.
            if (!cell->mPresent || cell->mGroundStage < min || cell->mGroundStage > max) continue;
            auto* hint = new DynamicWidget(x * mTileSize, y * mTileSize, mGroundImage, 0.6);
            hint->SetFrame(cell->mGroundStage);
            hint->Flash(40, 0, -20);
            hint->mBlendMode = 1;
            hint->mZOrder = -3;
            hint->mDrawLayer = -3;
            hint->mMouseVisible = false;
            AddWidget(hint);
            mGroundHints.push_back(hint);
        }
}

void PlayGrid::HideGroundHints() {
    std::list<DynamicWidget*> hints;
    // The list is emptied before the hints close, because RemoveWidget edits mGroundHints and
    // would otherwise disturb this walk.
    hints.swap(mGroundHints);
    for (DynamicWidget* hint : hints) hint->Close();
}

void PlayGrid::OnAllTilesIdle() {
    // A finished refill enables the board first and then goes on through the checks below like any
    // other idle moment.
    if (mRefilled) {
        OnRefillComplete();
        SetDisabled(false);
        // A disabled board with ground left is being held, so nothing may start. One with no steps
        // left was disabled by OnGroundComplete and must continue, as its coins and the finish are
        // still to come.
        mRefilled = false;
    } else if ((mDisabled && mStepsLeft > 0) || !mWidgetManager) {
        return;
    } else if (mRefillCountdown > 0) {
        // A refill is pending: its own idle moment goes on from here.
        return;
    }
    mSpawnSpecials = true;
    // When the last ice is gone the suns left on the board are set off. Clearing mHadIce makes
    // this happen once, and if one fired, the rest waits for the next idle moment.
    if (mHadIce && mContext.mIceCount == 0) {
        mHadIce = false;
        mSunFrequency = 0;
        bool fired = false;
        for (int x = 0; x < mColumns; ++x)
            for (int y = 0; y < mRows; ++y) {
                GridCell* cell = GetCell(x, y);
                if (cell->mTile && cell->mTile->mType == sun && cell->FireSpecial()) fired = true;
            }
        if (fired) return;
    }
    if (mStepsLeft >= 1) {
        FindHint();
        // Read again because FindHint ran in between; an introduction needs a board at rest.
        if (mContext.mTileBusyCount <= 0) {
            mHighlightStale = true;
            if (IsInputAllowed()) IntroduceNextTile();
        }
        if (IsTileTutorialPending()) CheckTileTutorial(mStepsLeft);
        return;
    }
    // Leftover coins fire before the finish. As long as one does, this returns, and the finish is
    // reached at a later idle moment that finds no coin to fire.
    bool collected = false;
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) {
            GridCell* cell = GetCell(x, y);
            if (cell->mTile && IsCoinTileType(cell->mTile->mType) && cell->FireSpecial()) collected = true;
        }
    if (collected) return;
    // The screen credits a finished puzzle once.
    if (mVisible && mScreen && !mFinishReported) {
        mFinishReported = true;
        mScreen->Finish();
    }
}

void PlayGrid::PlayFinish() {
    // The snapshot draws the board itself, so it has to be taken before the board is hidden.
    PlaySnapshot(gImages.Get("conceal_mask"), 1.0, 0.0, kFinishSignal);
    SetVisible(false);
}

void PlayGrid::IntroduceNextTile() {
    if (mContext.mTileBusyCount > 0) return;
    ProfileState* profile = mScreen ? mScreen->GetProfile() : nullptr;
    // Tiles already met are dropped from the queue until a new one turns up; one overlay is shown
    // per call. Without a profile the queue is simply emptied.
    while (!mNewTiles.empty()) {
        Tile* tile = mNewTiles.front();
        mNewTiles.pop_front();
        // The mode's number is part of the name, so a kind of tile is introduced separately in
        // each mode.
        std::string name = tile->GetIntroWord() + std::to_string(int(mMode));
        if (!profile || profile->tutorials.count(name)) continue;
        // Noted before the overlay appears, so a second tile of the kind further back in the queue
        // is skipped.
        profile->tutorials.insert(name);
        const CellPos& anchor = mSelection[0];
        if (IsOnBoard(anchor.mX, anchor.mY)) GetCell(anchor.mX, anchor.mY)->Unhighlight();
        mHighlightStale = true;
        auto* overlay = new OverlayAnimation("first_tile");
        overlay->SetListener(this);
        overlay->SetStringVariable("text", "first_" + name);
        // The sprite's position is relative to the board, the overlay's to the parent, hence the
        // board's own offset.
        overlay->SetIntVariable("tile-x", int(tile->mSprite->GetPosX()) + mX);
        overlay->SetIntVariable("tile-y", int(tile->mSprite->GetPosY()) + mY);
        if (mParent) mParent->AddWidget(overlay);
        else delete overlay;
        return;
    }
}

void PlayGrid::RaiseHintDelay() {
    // Tops the countdown up to the full delay but never shortens it, and leaves a negative one
    // alone.
    if (mHintCountdown >= 0 && mHintCountdown < mHintDelay) mHintCountdown = mHintDelay;
}

void PlayGrid::SavePowerups() {
    ProfileState* profile = mScreen ? mScreen->GetProfile() : nullptr;
    if (!profile) return;
    // A powerup not available on this board is stored with no charge.
    profile->spade = mMeters[Spade].IsAvailable() ? mMeters[Spade].mCharge : 0;
    profile->shuffle = mMeters[Shuffle].IsAvailable() ? mMeters[Shuffle].mCharge : 0;
}

bool PlayGrid::IsInputAllowed() { return mScreen && mScreen->IsInputAllowed(); }

void PlayGrid::OnTileLeftIdle(int x, int y) {
    if (mPreview && mPreviewX == x && mPreviewY == y) DismissPreview();
}

void PlayGrid::OnCellDoubleClick(int x, int y) {
    if (IsInBoard(x, y)) GetCell(x, y)->FireSpecial();
}

// Reached when the last step is done; input stops while the remaining tiles settle. SpillOilAround
// enables the board again if oil takes ground back meanwhile.
void PlayGrid::OnGroundComplete() { SetDisabled(true); }

// ---- Clearing and rewards

bool PlayGrid::ClearAt(int x, int y) {
    if (!IsInBoard(x, y)) return false;
    GridCell* cell = GetCell(x, y);
    // Obstacles absorb the clearing in order: a layer of vines first, then a fixed tile, which is
    // hit only once settled. In both cases the ground stays as it was and the result is false.
    if (cell->mVines > 0) {
        cell->RemoveVineLayer();
        return false;
    }
    if (IsFixedTileType(cell->mTileType)) {
        if (cell->mTile && cell->mTile->IsSettled()) cell->mTile->Hit();
        return false;
    }
    RaiseGround(x, y);
    cell->Clear();
    return true;
}

bool PlayGrid::RaiseGround(int x, int y) {
    GridCell* cell = GetCell(x, y);
    if (cell->mGroundStage >= mTopGroundStage) return false;
    // Progress on the ground is what holds off the time warning.
    mWarningCountdown = mWarningTime;
    if (DynamicWidget* sprite = mTransitions[x][y]) {
        // Reused: a sprite still fading restarts in place.
        sprite->mCloseRequested = false;
        // The sprite shows the stage being left and fades over the new one, so its frame must be
        // set before the stage is raised.
        sprite->SetFrame(cell->mGroundStage);
        sprite->mOpacity = 1.0;
        sprite->FadeTo(0.0, 0.02, true);
        if (!HasWidget(sprite)) AddWidget(sprite);
    }
    // A stage is worth 1, the same amount SpillOilAround takes back when one is lost.
    cell->AddMoney(1);
    ++cell->mGroundStage;
    if (--mStepsLeft == 0) OnGroundComplete();
    return true;
}

void PlayGrid::PayCoinAt(int px, int py, int cash) {
    if (mColumns == 0 || mRows == 0) return;
    int x = 0, y = 0;
    CellAtPixel(px, py, x, y);
    GetCell(x, y)->AddMoney(cash);
}

// ---- Falling, refill and spawning

void PlayGrid::Spawn(GridCell* cell, bool keepKind, int rowOffset, bool initial) {
    // With keepKind the layout's tile type stands. Otherwise the tile is a flower unless a counter
    // is due; the branches are tried in order, so at most one special comes from a spawn and rock
    // goes before oil, water, wind and sun.
    if (!keepKind) {
        cell->mTileType = flower;
        if (mSpawnSpecials) {
            // These three count spawned tiles, while the rock and oil counters advance once per
            // move in TickMove.
            ++mSunCounter;
            ++mWaterCounter;
            ++mWindCounter;
            // With a maximum of 4, a rock can come while there are 2 or fewer, so spawning stops
            // at 3. A rock that is due but refused keeps its counter and is tried again at the
            // next spawn.
            if (mRockFrequency > 0 && mRockCounter >= mRockFrequency && mContext.mRockCount + 1 < mMaxRock &&
                CanSpawnObstacle(cell)) {
                cell->mTileType = rock;
                // The surplus is kept: a counter of 13 with frequency 10 goes on from 3.
                mRockCounter -= mRockFrequency;
            } else if (mOilFrequency > 0 && mOilCounter >= mOilFrequency && mContext.mOilCount + 1 < mMaxOil &&
                       CanSpawnObstacle(cell)) {
                cell->mTileType = oil;
                mOilCounter -= mOilFrequency;
            } else if (mWaterFrequency > 0 && mWaterCounter >= mWaterFrequency) {
                cell->mTileType = water;
                mWaterCounter -= mWaterFrequency;
            } else if (mWindFrequency > 0 && mWindCounter >= mWindFrequency) {
                cell->mTileType = wind;
                mWindCounter -= mWindFrequency;
            } else if (mSunFrequency > 0 && mSunCounter >= mSunFrequency && SunColumnQualifies(cell)) {
                cell->mTileType = sun;
                mSunCounter -= mSunFrequency;
            }
        }
    }
    // Anything but a flower carries colour -1. A kept flower with -1 in the layout gets a random
    // colour.
    if (cell->mTileType != flower) cell->mColor = -1;
    else if (!(keepKind && cell->mColor >= 0)) cell->mColor = ChooseFlowerColor(cell, initial);
    auto* tile = new Tile(cell, rowOffset, initial);
    cell->mTile = tile;
    AddWidget(tile);
}

// Looks down the column for the first settled ice. An absent cell, vines or another sun not yet
// firing ends the search with false, as does reaching the bottom. Unless mSunAnywhere is set,
// enough flowers must lie before the ice: 5 for 4 colours.
bool PlayGrid::SunColumnQualifies(const GridCell* cell) const {
    int flowers = 0;
    for (int y = cell->mY + 1; y < mRows; ++y) {
        const GridCell* below = GetCell(cell->mX, y);
        if (!below->mPresent || below->mVines > 0) return false;
        if (below->mTile && below->mTile->mType == sun && below->mTile->mState != TILE_FIRING) return false;
        if (below->mTileType == flower && below->mTile) ++flowers;
        else if (below->mTileType == ice && below->mTile && below->mTile->IsSettled())
            return mSunAnywhere || flowers >= int(mColorSet.size()) + 1;
    }
    return false;
}

int PlayGrid::ChooseFlowerColor(GridCell* cell, bool initial) {
    (void)cell;
    (void)initial;
    if (mColorSet.empty()) return -1;
    return mColorSet[mContext.mRandom->Int(int(mColorSet.size()))];
}

bool PlayGrid::CanFallFrom(int x, int y) const {
    if (!IsOnBoard(x, y) || y >= mRows - 1) return false;
    // Vines hold a tile in place even over an empty cell.
    if (GetCell(x, y)->mVines > 0) return false;
    const GridCell* below = GetCell(x, y + 1);
    return below->mPresent && !below->mTile;
}

void PlayGrid::TickMove() {
    // A spill may remove oil from the list while it is walked.
    std::vector<Tile*> oilTiles(mOilTiles.begin(), mOilTiles.end());
    // The copy may name tiles that an earlier tick removed; they are looked up in the live list
    // before being touched.
    for (Tile* tile : oilTiles)
        if (std::find(mOilTiles.begin(), mOilTiles.end(), tile) != mOilTiles.end()) tile->OilTick();
    ++mRockCounter;
    ++mOilCounter;
}

void PlayGrid::InitialFill() {
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) {
            GridCell* cell = GetCell(x, y);
            // The layout's colour is a position in the shuffled set: with the set 5, 0, 3, layout
            // colour 2 becomes 3. A position past the end becomes -1, and Spawn then picks a
            // colour.
            if (cell->mPresent && cell->mTileType == flower && cell->mColor >= 0)
                cell->mColor = cell->mColor < int(mColorSet.size()) ? mColorSet[cell->mColor] : -1;
        }
    auto blocks = [this](const GridCell* c) { return !c->mPresent || IsFixedTileType(c->mTileType); };
    // Splits a column into runs from the bottom up. With a fixed tile at row 3 of 8, rows 7 to 4
    // form a closed run and rows 2 to 0 an open one. Vines at row 3 close the lower run too, but
    // that cell then begins the next run and is filled with it.
    for (int x = 0; x < mColumns; ++x) {
        int y = mRows - 1;
        while (y >= 0) {
            while (y >= 0 && blocks(GetCell(x, y))) --y;
            if (y < 0) break;
            int bottom = y;
            int stop = bottom - 1;
            while (stop >= 0 && !blocks(GetCell(x, stop)) && GetCell(x, stop)->mVines == 0) --stop;
            // Open means that the run reaches the top of its segment, where new tiles can enter.
            bool open = stop < 0 || !GetCell(x, stop)->mPresent;
            for (int row = bottom; row > stop; --row) {
                GridCell* cell = GetCell(x, row);
                // Below a blocker only the layout's obstacles and specials are placed.
                if (!open && cell->mTileType == flower) break;
                if (!cell->mTile) Spawn(cell, true, 0, true);
            }
            y = stop;
        }
    }
}

void PlayGrid::AddWidget(Widget* widget) {
    // The lists are filled on the first addition only, so adding a tile again cannot queue it
    // twice.
    if (auto* tile = dynamic_cast<Tile*>(widget); tile && !HasWidget(widget)) {
        // A range test over the enumeration: a kind placed between water and coin_gold is
        // introduced to the player, so the order of the values matters.
        if (tile->mType == oil) mOilTiles.push_back(tile);
        else if (tile->mType >= water && tile->mType <= coin_gold) mNewTiles.push_back(tile);
    }
    Grid::AddWidget(widget);
}

void PlayGrid::RemoveWidget(Widget* widget) {
    // The lists hold plain pointers, so a tile leaving the board has to leave them too, before the
    // base class may delete it.
    if (auto* tile = dynamic_cast<Tile*>(widget)) {
        mOilTiles.remove(tile);
        mNewTiles.remove(tile);
    }
    if (widget == mPreview) mPreview = nullptr;
    mGroundHints.remove(static_cast<DynamicWidget*>(widget));
    Grid::RemoveWidget(widget);
}

void PlayGrid::RefillBoard() {
    // Starts the refill: the cells drain until UpdateRefillTimer stops them after the delay, and
    // the board stays disabled until OnAllTilesIdle sees the refilled tiles at rest.
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) GetCell(x, y)->SetDraining(true);
    HideHint();
    SetDisabled(true);
    // A delay of 0 would never end the refill.
    mRefillCountdown = std::max(1, gInts.Get("refill-delay"));
}

// ---- Special tiles and powerups

bool PlayGrid::HasSettledTile(int x, int y) const {
    if (!IsOnBoard(x, y)) return false;
    const GridCell* cell = GetCell(x, y);
    return cell->mPresent && cell->mTile && cell->mTile->IsSettled();
}

bool PlayGrid::ShineOnIceBelow(int x, int y) {
    if (!IsOnBoard(x, y) || !IsOnBoard(x, y + 1)) return false;
    const GridCell* below = GetCell(x, y + 1);
    Tile* tile = GetCell(x, y)->mTile;
    // True means that a tile stood here and was told to shine on ice directly below it.
    if (!below->mPresent || below->mTileType != ice || !tile) return false;
    tile->Shine();
    return true;
}

void PlayGrid::StartSunshine(int x, int y) {
    // Marks the nearest settled ice on each arm, at most two cells away. A gap in the board ends
    // that arm alone, and ice hidden behind the first is not marked.
    for (const auto& arm : kSunArms)
        for (const auto& step : arm) {
            int cx = x + step[0], cy = y + step[1];
            if (!IsInBoard(cx, cy)) break;
            Tile* tile = GetCell(cx, cy)->mTile;
            if (tile && tile->mType == ice && tile->IsSettled()) {
                tile->SetSunTarget();
                break;
            }
        }
}

void PlayGrid::EndSunshine(int x, int y) {
    // Walks the same arms again and depends on the marks left by StartSunshine. A marked tile
    // melts and ends its arm; tiles met before it are fired instead.
    for (const auto& arm : kSunArms)
        for (const auto& step : arm) {
            int cx = x + step[0], cy = y + step[1];
            if (!IsInBoard(cx, cy)) break;
            Tile* tile = GetCell(cx, cy)->mTile;
            if (!tile) continue;
            if (tile->mState == TILE_SUN_TARGET) {
                tile->Melt();
                break;
            }
            tile->FireSpecial();
        }
}

void PlayGrid::ShakeQuakeArea(int x, int y) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            // The centre is where the quake itself sits and is not shaken. QuakeArea must cover
            // the same cells, so that each shake is undone.
            if (IsQuakeCorner(dx, dy) || (dx == 0 && dy == 0)) continue;
            if (IsInBoard(x + dx, y + dy)) GetCell(x + dx, y + dy)->Shake();
        }
}

void PlayGrid::QuakeArea(int x, int y) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            if (IsQuakeCorner(dx, dy) || !IsInBoard(x + dx, y + dy)) continue;
            if (dx != 0 || dy != 0) GetCell(x + dx, y + dy)->Unshake();
            // Unlike the shaking, the clearing includes the centre.
            ClearAt(x + dx, y + dy);
        }
}

void PlayGrid::StormArea(int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) ClearAt(x + dx, y + dy);
}

void PlayGrid::SpillOilAround(int x, int y) {
    for (const auto& step : kPlus) {
        int cx = x + step[0], cy = y + step[1];
        if (!IsInBoard(cx, cy)) continue;
        GridCell* cell = GetCell(cx, cy);
        // Ground at stage 0 cannot sink further, so such a cell costs neither money nor a step.
        if (cell->mGroundStage <= 0) continue;
        if (mScreen) mScreen->AddMoney(-1);
        --cell->mGroundStage;
        // No steps left means the board was disabled as complete; with work to do again it must
        // accept play, and this has to be seen before the count goes up.
        if (mStepsLeft == 0) SetDisabled(false);
        ++mStepsLeft;
    }
}

LineBounds PlayGrid::FindLineBounds(int x, int y, int reach) const {
    // Each side grows while the next cell is present and within reach, so a gap stops it. With 40
    // pixel tiles, x 3 and reach 2 in a full row of 8, columns 1 to 5 give 40 to 240; the right
    // and bottom edges lie just past the last cell.
    int left = x, right = x, top = y, bottom = y;
    while (left > 0 && left - 1 >= x - reach && IsInBoard(left - 1, y)) --left;
    while (right < mColumns - 1 && right + 1 <= x + reach && IsInBoard(right + 1, y)) ++right;
    while (top > 0 && top - 1 >= y - reach && IsInBoard(x, top - 1)) --top;
    while (bottom < mRows - 1 && bottom + 1 <= y + reach && IsInBoard(x, bottom + 1)) ++bottom;
    int tile = mTileSize;
    return LineBounds{left * tile, top * tile, (right + 1) * tile, (bottom + 1) * tile};
}

void PlayGrid::UseSpade(int x, int y) {
    // Without a settled tile at the centre nothing happens and the charge is kept. The four
    // neighbours need no such test, as ClearAt turns down what it cannot clear.
    if (!HasSettledTile(x, y)) return;
    for (const auto& step : kPlus) ClearAt(x + step[0], y + step[1]);
    if (mScreen) mScreen->MarkSpadeUsed();
    mMeters[Spade].Empty();
    if (IsInputAllowed()) mMeters[Spade].mUsed = true;
    if (mScreen) mScreen->PlaySound("spade");
    DismissPreview();
    OnSpadeUsed();
}

void PlayGrid::UseShuffle() {
    // A refill must not start while tiles are busy; the meter keeps its charge in that case.
    if (mContext.mTileBusyCount > 0) return;
    if (mScreen) mScreen->SetShuffleMeter(0.0, false);
    mMeters[Shuffle].Empty();
    if (IsInputAllowed()) mMeters[Shuffle].mUsed = true;
    RefillBoard();
    OnShuffleUsed();
}

void PlayGrid::ChargeMeters(int color, int amount) {
    for (PowerupKind kind : {Spade, Shuffle}) {
        PowerupMeter& meter = mMeters[kind];
        // The first available meter of this colour takes the whole amount, and a colour without a
        // meter charges nothing.
        if (!meter.IsAvailable() || meter.mColor != color) continue;
        meter.Charge(amount);
        if (mScreen) {
            if (kind == Spade) mScreen->SetSpadeMeter(meter.mFill, false);
            else mScreen->SetShuffleMeter(meter.mFill, false);
        }
        return;
    }
}

void PlayGrid::ShowAreaPreview(int x, int y) {
    // The mouse moves many times within a cell, and the picture need not be rebuilt for that.
    if (mPreview && mPreviewX == x && mPreviewY == y) return;
    DismissPreview();
    // An armed spade takes precedence: its plus is shown, and a special tile's own area appears
    // only when the spade is not armed.
    bool armed = mScreen && mScreen->IsSpadeArmed();
    if (mDisabled || !IsOnBoard(x, y) || !(IsCellSelectable(x, y) || armed)) return;
    std::vector<CellPos> cells{{x, y}};
    // Speed 0 means the preview appears and closes at once, as for the spade; a special's preview
    // fades in and out instead.
    double fade = 0.0;
    if (armed) {
        if (!HasSettledTile(x, y)) return;
        for (const auto& step : kPlus)
            if (step[0] != 0 || step[1] != 0) cells.push_back({x + step[0], y + step[1]});
    } else {
        GridCell* cell = GetCell(x, y);
        if (!cell->IsSpecialReady()) return;
        fade = 0.05;
        switch (cell->mTile->mType) {
        case sun:
            for (const auto& arm : kSunArms)
                for (const auto& step : arm) cells.push_back({x + step[0], y + step[1]});
            break;
        case water:
            for (int row = 0; row < mRows; ++row)
                if (row != y) cells.push_back({x, row});
            break;
        case wind:
            for (int column = 0; column < mColumns; ++column)
                if (column != x) cells.push_back({column, y});
            break;
        case earthquake:
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (!IsQuakeCorner(dx, dy) && (dx || dy)) cells.push_back({x + dx, y + dy});
            break;
        default: // cloud
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx || dy) cells.push_back({x + dx, y + dy});
            break;
        }
    }
    std::vector<CellPos> kept;
    // Areas may reach past the edge or over gaps, and those cells are dropped before the box is
    // measured.
    for (const CellPos& c : cells)
        if (IsInBoard(c.mX, c.mY)) kept.push_back(c);
    if (kept.empty()) return;
    // The picture covers the box around the kept cells. A sun at column 0, row 3 of a full board
    // spans columns 0 to 2 and rows 1 to 5, so 40 pixel tiles need 120 by 200 pixels, placed at 0,
    // 40.
    int x1 = kept[0].mX, x2 = x1, y1 = kept[0].mY, y2 = y1;
    for (const CellPos& c : kept) {
        x1 = std::min(x1, c.mX);
        x2 = std::max(x2, c.mX);
        y1 = std::min(y1, c.mY);
        y2 = std::max(y2, c.mY);
    }
    int tile = mTileSize;
    auto* picture = new Image();
    if (!picture->Create(std::max(1, (x2 - x1 + 1) * tile), std::max(1, (y2 - y1 + 1) * tile))) {
        delete picture;
        return;
    }
    if (Image* square = ModeNames::Picture("poweruphighlight", int(mMode))) {
        Graphics g(picture);
        g.SetDrawMode(4);
        for (const CellPos& c : kept) g.DrawImage(square, (c.mX - x1) * tile, (c.mY - y1) * tile);
        g.FlushBatch();
    }
    auto* preview = new DynamicWidget(x1 * tile, y1 * tile, picture, fade == 0.0 ? 1.0 : 0.0);
    // From here the widget frees the picture; there is no other pointer to it once this method
    // returns.
    preview->SetOwnsImage();
    preview->mZOrder = 8;
    preview->mMouseVisible = false;
    preview->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_BATCH_DRAW;
    if (fade != 0.0) preview->FadeTo(1.0, fade, false);
    AddWidget(preview);
    mPreview = preview;
    // Kept so that DismissPreview removes the preview in the manner it appeared.
    mPreviewFade = fade;
    mPreviewX = x;
    mPreviewY = y;
}

void PlayGrid::DismissPreview() {
    if (!mPreview) return;
    DynamicWidget* preview = mPreview;
    // Cleared first, since the old preview may still be fading when a new one is shown; its later
    // removal then leaves mPreview alone.
    mPreview = nullptr;
    if (mPreviewFade != 0.0) preview->FadeTo(0.0, mPreviewFade, true);
    else preview->Close();
}
