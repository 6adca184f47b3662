#pragma once
// A 3-Match or Box Mode board in a headless widget tree: a recording puzzle
// screen, tile scripts that honour the tile contract within a few updates,
// a seeded random source, and boards written as rows of characters:
//   .  absent          a-e  flower of layout colour 0-4
//   A-E flower under a vine    r rock   o oil   x boulder   i ice   w water
//   ?   flower whose colour is chosen when the board is filled
// Mouse input goes through the widget manager; the board stands at (0, 0).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ProfileState.h"
#include "data/PuzzleStats.h"
#include "platform/Random.h"
#include "puzzle/FourMatchGrid.h"
#include "puzzle/PuzzleHost.h"
#include "puzzle/ThreeMatchGrid.h"
#include "puzzle/Tile.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

class ModeTestApp : public WidgetApp {
public:
    ~ModeTestApp() override { DeleteDeferred(); }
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
    void DeleteDeferred();
    std::vector<Widget*> mDeferred;
};

class RecordingHost : public PuzzleHost {
public:
    void AddMoney(int amount) override { mMoney += amount; }
    void AddPoints(int amount) override { mPoints += amount; }
    void SetSpadeMeter(double fill, bool) override { mSpadeFill = fill; }
    void SetShuffleMeter(double fill, bool) override { mShuffleFill = fill; }
    void MarkSpadeUsed() override { ++mSpadeUsed; }
    bool IsSpadeArmed() const override { return mSpadeArmed; }
    bool IsInputAllowed() const override { return true; }
    void ShowStartOverlay() override {}
    void OnNoMoreMoves() override { ++mNoMoreMoves; }
    void Finish() override { ++mFinished; }
    ProfileState* GetProfile() override { return &mProfile; }
    void PlaySound(const std::string& name) override { mSounds.push_back(name); }
    void PlayBoardSnapshot(PlayGrid*, Image* snapshot, int, int, Image*, double, double, const std::string&) override;

    // How often a sound was played.
    int Played(const std::string& name) const;

    int mMoney = 0;
    int mPoints = 0;
    double mSpadeFill = -1, mShuffleFill = -1;
    int mSpadeUsed = 0;
    bool mSpadeArmed = false;
    int mNoMoreMoves = 0;
    int mFinished = 0;
    ProfileState mProfile;
    std::vector<std::string> mSounds;
};

class ModeBoardTest : public ::testing::Test {
protected:
    static constexpr int kTile = 40;

    ModeBoardTest();
    ~ModeBoardTest() override;

    ThreeMatchGrid* BuildThreeMatch(const std::vector<std::string>& rows, int level = 0, int flowers = 5);
    FourMatchGrid* BuildBoxMode(const std::vector<std::string>& rows, int level = 0);
    // The intro ended and play started; then the board settles.
    void Start();
    void Tick(int n = 1);
    // Updates until no tile is busy; false when the limit ran out.
    bool Settle(int limit = 3000);

    // Mouse at the centre of a cell, through the widget manager.
    void MoveTo(int x, int y);
    void Press(int x, int y, int clicks = 1);
    void Release(int x, int y);
    void DragTo(int x, int y);
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }

    GridCell* Cell(int x, int y) { return mBoard->GetCell(x, y); }
    Tile* TileAt(int x, int y) { return mBoard->GetCell(x, y)->mTile; }
    // The board's colour of a layout colour index.
    int Color(int index) { return mBoard->mColorSet[size_t(index)]; }
    // The kind of every cell's tile, a row per line: '-' empty, '.' absent,
    // 'f' flower, then r b o i s w W e c l m g by kind.
    std::string Kinds();
    // Children of the board that run the given script first.
    int CountWidgetsRunning(const std::string& script);

    std::filesystem::path mFolder;
    ModeTestApp mApp;
    WidgetManager mManager{&mApp};
    Widget mScreen;
    RecordingHost mHost;
    plat::Random mRandom{20261219};
    PUZZLE mPuzzle;
    std::unique_ptr<PlayGrid> mOwner;
    PlayGrid* mBoard = nullptr;
    std::vector<Image*> mImages;

private:
    void Prepare(const std::vector<std::string>& rows, GameMode mode, int flowers = 5);
    void Attach();
};
