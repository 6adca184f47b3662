#pragma once
// A puzzle board in a headless widget tree: a recording puzzle screen, a
// mode that plays no matches, scripts that honour the tile contract at once
// and a seeded random source, so a test replays a board exactly.
#include "BoardImages.h"
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileState.h"
#include "data/PuzzleStats.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "puzzle/PlayGrid.h"
#include "puzzle/PuzzleHost.h"
#include "puzzle/Tile.h"
#include "puzzle/Vine.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class BoardTestApp : public WidgetApp {
public:
    ~BoardTestApp() override { DeleteDeferred(); }
    void DeferDelete(Widget* widget) override { mDeferred.push_back(widget); }
    void PlaySound(int) override {}
    void CopyToClipboard(const std::string&) override {}
    std::string GetClipboardText() override { return {}; }
    void SetCursorType(int) override {}
    int GetCursorType() const override { return 0; }
    bool AllowHighChars() const override { return true; }
    int GetAppWidth() const override { return 800; }
    int GetAppHeight() const override { return 600; }
    bool StepApp() override { return false; }
    void KillDialogById(int) override {}
    DialogListener* GetDialogListener() override { return nullptr; }
    Font* CreateSysFont(const std::string&, int, bool) override { return nullptr; }
    void DeleteDeferred() {
        while (!mDeferred.empty()) {
            std::vector<Widget*> widgets;
            widgets.swap(mDeferred);
            for (Widget* widget : widgets) delete widget;
        }
    }
    std::vector<Widget*> mDeferred;
};

class FakePuzzleHost : public PuzzleHost {
public:
    void AddMoney(int amount) override { mMoney += amount; }
    void AddPoints(int amount) override { mPoints += amount; }
    void SetSpadeMeter(double fill, bool immediate) override {
        mSpadeFill = fill;
        mLastImmediate = immediate;
    }
    void SetShuffleMeter(double fill, bool immediate) override {
        mShuffleFill = fill;
        mLastImmediate = immediate;
    }
    void MarkSpadeUsed() override { ++mSpadeUsedMarks; }
    bool IsSpadeArmed() const override { return mSpadeArmed; }
    bool IsInputAllowed() const override { return mInputAllowed; }
    void ShowStartOverlay() override { ++mStartOverlays; }
    void OnNoMoreMoves() override { ++mNoMoreMoves; }
    void Finish() override {
        ++mFinishes;
        if (mOnFinish) mOnFinish();
    }
    ProfileState* GetProfile() override { return &mProfile; }
    void PlaySound(const std::string& name) override { mSounds.push_back(name); }
    void PlayBoardSnapshot(PlayGrid*, Image* snapshot, int, int, Image*, double, double,
                           const std::string& signal) override {
        DeleteBoardImage(snapshot);
        mSnapshots.push_back(signal);
    }

    int mMoney = 0;
    int mPoints = 0;
    double mSpadeFill = -1, mShuffleFill = -1;
    bool mLastImmediate = false;
    int mSpadeUsedMarks = 0;
    bool mSpadeArmed = false;
    bool mInputAllowed = true;
    int mStartOverlays = 0;
    int mNoMoreMoves = 0;
    int mFinishes = 0;
    std::function<void()> mOnFinish;
    ProfileState mProfile;
    std::vector<std::string> mSounds;
    std::vector<std::string> mSnapshots;
};

// The mode part every board needs, without selection or matching.
class TestBoard : public PlayGrid {
public:
    using PlayGrid::PlayGrid;
    bool CanSpawnObstacle(GridCell*) override { return mObstaclesAllowed; }
    void ClearSelection() override {}
    void FindHint() override {
        ++mHintSearches;
        mHintCountdown = mNewHintTime;
    }
    void ShowHint() override {}
    void HideHint() override { ++mHintsHidden; }
    void OnAllTilesIdle() override {
        ++mIdleCalls;
        PlayGrid::OnAllTilesIdle();
    }
    void CheckMatchesAfterLanding() override { ++mLandingChecks; }
    void OnRefillComplete() override { ++mRefillCompletes; }
    void OnTileLeftIdle(int x, int y) override {
        mLeftIdle.push_back({x, y});
        PlayGrid::OnTileLeftIdle(x, y);
    }
    void CheckMatchesAfterSwap() override {
        ++mSwapChecks;
        if (mOnSwapCheck) mOnSwapCheck();
    }
    bool mObstaclesAllowed = true;
    int mHintSearches = 0;
    int mHintsHidden = 0;
    int mIdleCalls = 0;
    int mLandingChecks = 0;
    int mSwapChecks = 0;
    int mRefillCompletes = 0;
    std::vector<CellPos> mLeftIdle;
    std::function<void()> mOnSwapCheck;
};

// Tile, vine and overlay scripts that honour every word the board waits for,
// each after a pause or two.
extern const char* kBoardTestScripts;

class BoardTest : public ::testing::Test {
protected:
    BoardTest();
    ~BoardTest() override;

    // A board from layout rows (three characters a cell, rows blank-separated).
    TestBoard* Build(const std::string& rows, GameMode mode = ThreeMatch, int level = 0, int flowers = 3,
                     int rocks = 0, int oil = 0, int suns = 0);
    // The intro ended and the start overlay was closed: the board plays.
    void Start();
    void Tick(int n = 1);
    // Updates until no tile is busy and the idle moment has run; the updates
    // taken, or -1 when the limit ran out.
    int RunUntilIdle(int limit = 5000);
    void SetInt(const std::string& name, int value) { gInts.Set(name, value); }
    GridCell* Cell(int x, int y) { return mBoard->GetCell(x, y); }
    Tile* TileAt(int x, int y) { return mBoard->GetCell(x, y)->mTile; }
    // Busy tiles counted on the board itself.
    int CountBusyTiles();
    // Tiles of a kind among the board's children.
    int CountTiles(TileType type);
    // Replaces the tile of a cell by a freshly spawned one; its kind.
    TileType Respawn(int x, int y, bool keepKind = false);
    // Per cell: ground, vines, kind and colour of the tile; then the totals.
    std::string Dump();

    std::filesystem::path mFolder;
    BoardTestApp mApp;
    WidgetManager mManager{&mApp};
    Widget mScreen;
    FakePuzzleHost mHost;
    plat::Random mRandom{12345};
    PUZZLE mPuzzle;
    std::unique_ptr<TestBoard> mBoardOwner;
    TestBoard* mBoard = nullptr;
    std::vector<Image*> mImages;
};
