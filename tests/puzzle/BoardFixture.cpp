/*
 * Sets up a whole board world for each test: a temporary game folder with its own script file,
 * global tables filled with small fixed values, and a widget tree driven by hand. Build puts a new
 * board on the screen, Start opens play, and Tick or RunUntilIdle move time on. Random choices
 * come from one seeded source that Build does not reseed, so the order of builds and clears
 * decides what a test sees. The script, image and number tables are global, which is why both
 * constructor and destructor clear them.
 */
#include "BoardFixture.h"

#include <cstdlib>

// Pauses are a few updates long to keep tests short. The crack script stops before its done words
// while "countdown" is set, so only the final crack finishes the tile. Rain and wind send out two
// pictures from the cell's centre (20 is half of the 40-pixel tile) and report done only after
// both have arrived.
const char* kBoardTestScripts = R"(
<animation name="tile_fall"><move id="tile" dy="4000" speed="8"/></animation>
<animation name="tile_land"/>
<animation name="tile_highlight"/>
<animation name="tile_unhighlight"/>
<animation name="tile_hint"/>
<animation name="tile_unhint"/>
<animation name="tile_shake"/>
<animation name="tile_unshake"/>
<animation name="oil_countdown"/>
<animation name="tile_switch"><move id="tile" x="x" y="y" speed="0"/><pause time="2"/><pause time="8" if="slow"/><switched/></animation>
<animation name="water_init"><pause time="3"/></animation>
<animation name="water_form"><pause time="3"/></animation>
<animation name="tile_done"><pause time="2"/><done/></animation>
<animation name="tile_fall_offscreen"><pause time="2"/><done/></animation>
<animation name="melt"><pause time="2"/><done-melting/><done/></animation>
<animation name="crack"><pause time="2"/><deactivate if="countdown"/><stop if="countdown"/><done-cracking/><done/></animation>
<animation name="shine"><start-shining/><pause time="2"/><done-shining/><done/></animation>
<animation name="spill_oil"><pause time="2"/><done-spilling-oil/><done/></animation>
<animation name="earthquake"><start-quaking/><pause time="2"/><done-quaking/><done/></animation>
<animation name="storm"><pause time="2"/><done-storming/><done/></animation>
<animation name="collect_coin"><pause time="2"/><done-collecting-coin/><done/></animation>
<animation name="rain">
  <add name="cx" value1="x" value2="20"/>
  <add name="cy" value1="y" value2="20"/>
  <add image="" id="down" x="cx" y="cy"/>
  <destruction-widget id="down" clip-y="grid-bottom"/>
  <move id="down" y="y2" speed="10"/>
  <add image="" id="up" x="cx" y="cy"/>
  <destruction-widget id="up" clip-y="grid-top"/>
  <move id="up" y="y1" speed="10"/>
  <wait-for id="down"/>
  <wait-for id="up"/>
  <done-raining/><done/>
</animation>
<animation name="blow_wind">
  <add name="cx" value1="x" value2="20"/>
  <add name="cy" value1="y" value2="20"/>
  <add image="" id="right" x="cx" y="cy"/>
  <destruction-widget id="right" clip-x="grid-right"/>
  <move id="right" x="x2" speed="10"/>
  <add image="" id="left" x="cx" y="cy"/>
  <destruction-widget id="left" clip-x="grid-left"/>
  <move id="left" x="x1" speed="10"/>
  <wait-for id="right"/>
  <wait-for id="left"/>
  <done-blowing-wind/><done/>
</animation>
<animation name="vine"/>
<animation name="wither"><done if="wither-to-nothing"/></animation>
<animation name="bonus_notice"><pause time="30"/></animation>
<animation name="reset_bonus_notice"><pause time="30"/></animation>
<animation name="time_warning"><pause time="10"/><signal message="time-warning-done"/></animation>
<animation name="first_tile"><pause time="20"/><signal message="introduced-tile"/></animation>
)";

BoardTest::BoardTest() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tess-board-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so the path needs a writable buffer.
    if (mkdtemp(tmpl.data())) mFolder = tmpl;
    plat::SetGameFolder(mFolder.string());
    {
        // Scripts left by an earlier test in the same process would otherwise mix with the ones
        // read below.
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    std::filesystem::create_directories(mFolder / "properties");
    // The temporary stream closes at the end of this statement, so the file is complete when
    // AnimationStats reads it.
    std::ofstream(mFolder / "properties" / "animations.xml", std::ios::binary)
        << "<animations>" << kBoardTestScripts << "</animations>";
    AnimationStats stats(false);
    EXPECT_EQ(stats.GetResult(), ParseResult::Read);

    gInts.Clear();
    // Names ending in 0 and 1 serve the two modes. The levels of 99 keep water and wind out of
    // boards at low levels unless a test lowers them.
    for (auto [name, value] : std::vector<std::pair<const char*, int>>{
             {"tile-size", 40}, {"fall-delay", 1}, {"refill-delay", 5}, {"warning-time", 0},
             {"new-hint-time", 300}, {"hint-delay0", 100}, {"hint-delay1", 100}, {"max-rock0", 3},
             {"max-rock1", 3}, {"max-oil0", 3}, {"max-oil1", 3}, {"oil-countdown0", 3}, {"oil-countdown1", 3},
             {"boulder-countdown0", 2}, {"boulder-countdown1", 2}, {"spade-count0", 10}, {"spade-count1", 10},
             {"shuffle-count0", 10}, {"shuffle-count1", 10}, {"bronze-coin-cash", 5}, {"silver-coin-cash", 10},
             {"gold-coin-cash", 20}, {"water-level0", 99}, {"water-level1", 99}, {"wind-level0", 99},
             {"wind-level1", 99}})
        gInts.Set(name, value);
    gImages.Clear();
    for (const char* ground : {"ground0", "ground1"}) {
        mImages.push_back(MakeCelImage(2, 2, 4)); // stages 0 to 3
        gImages.Set(ground, mImages.back());
    }
    mImages.push_back(MakeCelImage(2, 5, 4));
    gImages.Set("TestGarden", mImages.back());
    GardenDef garden;
    garden.mName = "TestGarden";
    garden.mColors = {10, 11, 12, 13, 14};
    // Combos are listed by size: two choices for three colours, one for four, none for other
    // sizes.
    garden.mCombos[3] = {{0, 1, 2}, {2, 3, 4}};
    garden.mCombos[4] = {{0, 1, 2, 3}};
    gGardenDefs.Replace("TestGarden", garden);
    mHost.mProfile.garden = "TestGarden";
    // The screen is a member of the fixture, so the widget tree must not delete it.
    mScreen.mDeleteWhenRemoved = false;
    mManager.AddWidget(&mScreen);
}

// The board goes first, while its screen, manager and app still exist. Deferred widgets are
// deleted before the pictures they may still refer to, and the tables are emptied so that no later
// test finds a pointer to a deleted picture.
BoardTest::~BoardTest() {
    if (mBoard && mBoard->mParent) mBoard->mParent->RemoveWidget(mBoard);
    mBoardOwner.reset();
    mManager.RemoveAllWidgets(false, true);
    mApp.DeleteDeferred();
    for (Image* image : mImages) DeleteBoardImage(image);
    gImages.Clear();
    gInts.Clear();
    {
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    plat::SetGameFolder("");
    // The error_code form does not throw on a failed removal, which matters in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
}

// Replaces any earlier board, so a test may call it repeatedly. Money, points and sounds start
// afresh, but the rest of the host, including the profile and the recorded snapshots, carries
// over. A bad layout only records a test failure; building goes on.
TestBoard* BoardTest::Build(const std::string& rows, GameMode mode, int level, int flowers, int rocks, int oil,
                            int suns) {
    if (mBoard && mBoard->mParent) mBoard->mParent->RemoveWidget(mBoard);
    mBoardOwner.reset();
    mBoard = nullptr;
    mApp.DeleteDeferred();
    mPuzzle = PUZZLE();
    std::string problem = DecodeLayout(rows, mPuzzle.layout);
    EXPECT_EQ(problem, "");
    mPuzzle.flowers = flowers;
    mPuzzle.rocks = rocks;
    mPuzzle.oil = oil;
    mPuzzle.suns = suns;
    mHost.mProfile.mode = mode;
    mHost.mMoney = mHost.mPoints = 0;
    mHost.mSounds.clear();
    mHost.mInputAllowed = false; // the screen plays only after the start
    mBoardOwner = std::make_unique<TestBoard>(mode, level, mPuzzle, &mHost, &mRandom);
    mBoard = mBoardOwner.get();
    // mBoardOwner owns the board; deletion by the tree as well would free it twice.
    mBoard->mDeleteWhenRemoved = false;
    mScreen.AddWidget(mBoard);
    return mBoard;
}

// The fake host only records the snapshot's signal and never sends it, so the end of the intro has
// to be signalled here.
void BoardTest::Start() {
    mBoard->AnimationSignal(0, "intro-complete");
    mHost.mInputAllowed = true;
    mBoard->StartPlay();
}

void BoardTest::Tick(int n) {
    for (int i = 0; i < n; ++i) {
        mManager.UpdateFrame();
        mManager.UpdateFrameF(1.0f);
        // Widgets are deleted only after both updates, when the manager is no longer walking the
        // tree.
        mApp.DeleteDeferred();
    }
}

// Checks after each update, so a board already at rest returns 2: one update to see it quiet, one
// for the idle moment. If that moment sets tiles going again, the loop carries on.
int BoardTest::RunUntilIdle(int limit) {
    for (int i = 1; i <= limit; ++i) {
        Tick();
        // Two quiet updates: the idle moment runs one update after the last
        // tile went idle.
        if (mBoard->GetBusyCount() == 0 && CountBusyTiles() == 0 && mBoard->mRefillCountdown == 0) {
            Tick();
            if (mBoard->GetBusyCount() == 0) return i + 1;
        }
    }
    return -1;
}

// Counts afresh instead of trusting GetBusyCount, so the two can be compared.
int BoardTest::CountBusyTiles() {
    int busy = 0;
    for (Widget* child : mBoard->mWidgets)
        if (auto* tile = dynamic_cast<Tile*>(child)) busy += tile->IsBusy() ? 1 : 0;
    return busy;
}

// Tiles that have left their cell still count while they remain children of the board.
int BoardTest::CountTiles(TileType type) {
    int count = 0;
    for (Widget* child : mBoard->mWidgets)
        if (auto* tile = dynamic_cast<Tile*>(child)) count += tile->mType == type ? 1 : 0;
    return count;
}

// The old tile is detached first so that Spawn finds an empty cell. The result is read from the
// new tile without a null check, so use this only where Spawn places one.
TileType BoardTest::Respawn(int x, int y, bool keepKind) {
    GridCell* cell = Cell(x, y);
    if (Tile* old = cell->mTile) {
        cell->DetachTile();
        old->SetState(TILE_LEAVING);
        old->Close();
    }
    mBoard->Spawn(cell, keepKind, 0, false);
    return cell->mTile->mType;
}

// Each present cell takes four characters after a blank, which keeps columns aligned: ground 2, no
// vines and a flower of colour 13 print as "20f3", since only the last digit of a colour is shown.
std::string BoardTest::Dump() {
    std::ostringstream out;
    for (int y = 0; y < mBoard->mRows; ++y) {
        for (int x = 0; x < mBoard->mColumns; ++x) {
            GridCell* cell = Cell(x, y);
            if (!cell->mPresent) {
                out << " ....";
                continue;
            }
            char kind = cell->mTile ? "frbosiwWeclmg"[cell->mTile->mType] : '-';
            out << ' ' << cell->mGroundStage << cell->mVines << kind
                << (cell->mTile && cell->mTile->mType == flower ? char('0' + cell->mColor % 10) : ' ');
        }
        out << '\n';
    }
    out << "money " << mHost.mMoney << " points " << mHost.mPoints << " steps " << mBoard->mStepsLeft;
    return out.str();
}
