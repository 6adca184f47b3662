/*
 * Builds small puzzle boards from rows of characters and drives them through a widget manager, so
 * tests can click, advance frames and inspect the result. The constructor fills the global script,
 * number, image and garden tables that boards run against, and the destructor takes down the board
 * and its resources. Each build call discards the previous board, encodes the rows into a puzzle
 * layout, creates the grid for its mode and hangs it on the test screen. Start then ends the
 * intro, and Tick and Settle move time forward by hand.
 */
#include "puzzlemodes/ModeBoardFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "anim/AnimationStats.h"
#include "anim/AnimationWidget.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "display/Image.h"
#include "platform/FileSystem.h"

namespace {

// Tile, vine and overlay scripts that say every word the board waits for
// after a pause or two; hint arrows that persist.
const char* kModeTestScripts = R"(
<animation name="tile_fall"><move id="tile" dy="4000" speed="8"/></animation>
<animation name="tile_land"/>
<animation name="tile_highlight"/>
<animation name="tile_unhighlight"/>
<animation name="tile_hint"/>
<animation name="tile_unhint"/>
<animation name="tile_shake"/>
<animation name="tile_unshake"/>
<animation name="oil_countdown"/>
<animation name="tile_switch"><move id="tile" x="x" y="y" speed="0"/><pause time="2"/><switched/></animation>
<animation name="tile_done"><pause time="2"/><done/></animation>
<animation name="tile_fall_offscreen"><pause time="2"/><done/></animation>
<animation name="melt"><pause time="2"/><done-melting/><done/></animation>
<animation name="crack"><pause time="2"/><deactivate if="countdown"/><stop if="countdown"/><done-cracking/><done/></animation>
<animation name="shine"><start-shining/><pause time="2"/><done-shining/><done/></animation>
<animation name="spill_oil"><pause time="2"/><done-spilling-oil/><done/></animation>
<animation name="earthquake"><start-quaking/><pause time="2"/><done-quaking/><done/></animation>
<animation name="storm"><pause time="2"/><done-storming/><done/></animation>
<animation name="collect_coin"><pause time="2"/><done-collecting-coin/><done/></animation>
<animation name="rain"><pause time="2"/><done-raining/><done/></animation>
<animation name="blow_wind"><pause time="2"/><done-blowing-wind/><done/></animation>
<animation name="vine"/>
<animation name="wither"><done if="wither-to-nothing"/></animation>
<animation name="bonus_notice"><pause time="30"/></animation>
<animation name="reset_bonus_notice"><pause time="30"/></animation>
<animation name="time_warning"><signal message="time-warning-done"/></animation>
<animation name="first_tile"><pause time="2"/><signal message="introduced-tile"/></animation>
<animation name="hint_arrow_horiz"><persist/></animation>
<animation name="hint_arrow_vert"><persist/></animation>
<animation name="hint_arrow_done"><pause time="3"/></animation>
)";

// Cels are square, so 2 columns by 5 rows of 20 pixels give a 40 by 100 image. The caller owns the
// result.
Image* MakeCelImage(int columns, int rows, int cel) {
    auto* image = new Image();
    image->Create(columns * cel, rows * cel);
    image->mCelCols = columns;
    image->mCelRows = rows;
    return image;
}

// One layout code: ground 0, the character's kind, colour and vine.
int CodeOf(char ch) {
    if (ch == '.') return 0;
    int type = flower, color = -1, vines = 0;
    if (ch == '?') return 1;  // a flower whose colour is chosen when it spawns
    if (ch >= 'a' && ch <= 'e') color = ch - 'a';
    else if (ch >= 'A' && ch <= 'E') color = ch - 'A', vines = 1;
    else if (ch == 'r') type = rock;
    else if (ch == 'o') type = oil;
    else if (ch == 'x') type = boulder;
    else if (ch == 'i') type = ice;
    else if (ch == 'w') type = water;
    // Packs colour plus one from bit 9, type from bit 5, vines from bit 3 and a presence bit at 0.
    // Colour -1 therefore stores 0, meaning no colour, while 'c' stores 3, which adds 1536. A
    // character matched by no branch comes out as a colourless flower.
    return ((color + 1) << 9) | (type << 5) | (vines << 3) | 1;
}

}  // namespace

// Swapping the list out first keeps the loop valid if a widget's destructor defers more widgets;
// the outer loop runs again until none are left.
void ModeTestApp::DeleteDeferred() {
    while (!mDeferred.empty()) {
        std::vector<Widget*> widgets;
        widgets.swap(mDeferred);
        for (Widget* widget : widgets) delete widget;
    }
}

// The snapshot is handed over to the host, so it must be freed here even though nothing is played.
void RecordingHost::PlayBoardSnapshot(PlayGrid*, Image* snapshot, int, int, Image*, double, double,
                                      const std::string&) {
    delete snapshot;
}

int RecordingHost::Played(const std::string& name) const {
    int n = 0;
    for (const std::string& s : mSounds) n += s == name;
    return n;
}

ModeBoardTest::ModeBoardTest() {
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tess-modes-XXXXXX").string();
    if (mkdtemp(tmpl.data())) mFolder = tmpl;
    plat::SetGameFolder(mFolder.string());
    {
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    std::filesystem::create_directories(mFolder / "properties");
    // The temporary stream closes at the end of this statement, so the scripts are fully written
    // before AnimationStats is constructed.
    std::ofstream(mFolder / "properties" / "animations.xml", std::ios::binary)
        << "<animations>" << kModeTestScripts << "</animations>";
    AnimationStats stats(false);
    EXPECT_EQ(stats.GetResult(), ParseResult::Read);

    gInts.Clear();
    // The grid origin of 0, 0 and the tile size must agree with the mouse helpers below, which
    // turn a cell into pixels using kTile alone.
    for (auto [name, value] : std::vector<std::pair<const char*, int>>{
             {"tile-size", kTile}, {"grid-x", 0}, {"grid-y", 0}, {"fall-delay", 1}, {"refill-delay", 5},
             {"warning-time", 0}, {"new-hint-time", 300}, {"hint-delay0", 100}, {"hint-delay1", 100},
             {"max-rock0", 3}, {"max-rock1", 3}, {"max-oil0", 3}, {"max-oil1", 3}, {"oil-countdown0", 3},
             {"oil-countdown1", 3}, {"boulder-countdown0", 2}, {"boulder-countdown1", 2}, {"spade-count0", 20},
             {"spade-count1", 20}, {"shuffle-count0", 20}, {"shuffle-count1", 20}, {"coin-level0", 3},
             {"gold-coin-threshold0", 12}, {"silver-coin-threshold0", 9}, {"bronze-coin-threshold0", 6},
             {"bronze-coin-cash", 5}, {"silver-coin-cash", 10}, {"gold-coin-cash", 20}, {"water-level0", 99},
             {"water-level1", 99}, {"wind-level0", 99}, {"wind-level1", 99}})
        gInts.Set(name, value);
    gImages.Clear();
    for (const char* ground : {"ground0", "ground1"}) {
        // mImages keeps the pointer for deletion in the destructor; gImages is given the same
        // pointer for lookup by name.
        mImages.push_back(MakeCelImage(2, 2, 4));  // stages 0 to 3
        gImages.Set(ground, mImages.back());
    }
    mImages.push_back(MakeCelImage(2, 5, kTile));
    gImages.Set("TestGarden", mImages.back());
    GardenDef garden;
    garden.mName = "TestGarden";
    garden.mColors = {10, 11, 12, 13, 14};
    garden.mCombos[3] = {{0, 1, 2}};
    garden.mCombos[5] = {{0, 1, 2, 3, 4}};
    gGardenDefs.Replace("TestGarden", garden);
    mHost.mProfile.garden = "TestGarden";
    // Kinds already introduced: no first-tile overlays in these tests.
    for (const char* seen : {"earthquake1", "cloud1", "water1", "coin0", "earthquake0", "cloud0", "water0"})
        mHost.mProfile.tutorials.insert(seen);
    // The screen is a member of the fixture, so removing it from the manager must not delete it.
    mScreen.mDeleteWhenRemoved = false;
    mScreen.Resize(0, 0, 800, 600);
    mManager.AddWidget(&mScreen);
}

// Order matters: the board leaves its parent before it is destroyed, so no widget list keeps a
// dangling pointer, and the images go only after the widgets that may use them.
ModeBoardTest::~ModeBoardTest() {
    if (mBoard && mBoard->mParent) mBoard->mParent->RemoveWidget(mBoard);
    mOwner.reset();
    mManager.RemoveAllWidgets(false, true);
    mApp.DeleteDeferred();
    for (Image* image : mImages) delete image;
    gImages.Clear();
    gInts.Clear();
    {
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    plat::SetGameFolder("");
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::filesystem::remove_all(mFolder, ec);
}

// Tears down any earlier board first, so one test may build several in turn.
void ModeBoardTest::Prepare(const std::vector<std::string>& rows, GameMode mode, int flowers) {
    if (mBoard && mBoard->mParent) mBoard->mParent->RemoveWidget(mBoard);
    mOwner.reset();
    mBoard = nullptr;
    mApp.DeleteDeferred();
    mPuzzle = PUZZLE();
    // The first row sets the width, so every row must be at least that long. No rows give an empty
    // layout.
    const size_t h = rows.size(), w = h ? rows[0].size() : 0;
    // The layout is indexed column first: for rows "ab" and "cd", layout[1][0] holds the code for
    // 'b'.
    mPuzzle.layout.assign(w, std::vector<int>(h, 0));
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) mPuzzle.layout[x][y] = CodeOf(rows[y][x]);
    mPuzzle.flowers = flowers;
    mHost.mProfile.mode = mode;
}

// Needs mOwner to be set already. mOwner alone deletes the board, so removal from the screen must
// not.
void ModeBoardTest::Attach() {
    mBoard = mOwner.get();
    mBoard->mDeleteWhenRemoved = false;
    mScreen.AddWidget(mBoard);
}

// The returned pointer stays owned by the fixture and dangles after the next build.
ThreeMatchGrid* ModeBoardTest::BuildThreeMatch(const std::vector<std::string>& rows, int level, int flowers) {
    Prepare(rows, ThreeMatch, flowers);
    auto* board = new ThreeMatchGrid(level, mPuzzle, &mHost, &mRandom);
    mOwner.reset(board);
    Attach();
    return board;
}

FourMatchGrid* ModeBoardTest::BuildBoxMode(const std::vector<std::string>& rows, int level) {
    Prepare(rows, BoxMode);
    auto* board = new FourMatchGrid(level, mPuzzle, &mHost, &mRandom);
    mOwner.reset(board);
    Attach();
    return board;
}

void ModeBoardTest::Start() {
    mBoard->AnimationSignal(0, "intro-complete");
    mBoard->StartPlay();
    Settle();
}

// Deferred widgets are deleted after both updates have returned, so none is freed while the
// manager is still walking its widgets.
void ModeBoardTest::Tick(int n) {
    for (int i = 0; i < n; ++i) {
        mManager.UpdateFrame();
        mManager.UpdateFrameF(1.0f);
        mApp.DeleteDeferred();
    }
}

// A zero busy count must survive one more tick, because a finished step can start the next one a
// frame later. The limit counts rounds, and a round may take two ticks. Returns false if the board
// never came to rest.
bool ModeBoardTest::Settle(int limit) {
    for (int i = 0; i < limit; ++i) {
        Tick();
        if (mBoard->GetBusyCount() == 0) {
            Tick();
            if (mBoard->GetBusyCount() == 0) return true;
        }
    }
    return false;
}

// Aims at the middle of the cell: with 20-pixel tiles, column 2 gives 2 * 20 + 10 = 50.
void ModeBoardTest::MoveTo(int x, int y) { mManager.MouseMove(x * kTile + kTile / 2, y * kTile + kTile / 2); }

// Moves the pointer first, so the board has seen it over this cell before the button goes down.
void ModeBoardTest::Press(int x, int y, int clicks) {
    MoveTo(x, y);
    mManager.MouseDown(x * kTile + kTile / 2, y * kTile + kTile / 2, clicks);
}

void ModeBoardTest::Release(int x, int y) { mManager.MouseUp(x * kTile + kTile / 2, y * kTile + kTile / 2, 1); }

void ModeBoardTest::DragTo(int x, int y) { mManager.MouseDrag(x * kTile + kTile / 2, y * kTile + kTile / 2); }

// One line per row, with '.' for an absent cell and '-' for a present cell without a tile. The
// letter is picked by tile type, which must be 0 to 12. These are not the layout letters: every
// flower prints as 'f' whatever its colour, and 'b' is a boulder here but a flower in the input.
std::string ModeBoardTest::Kinds() {
    std::ostringstream out;
    for (int y = 0; y < mBoard->mRows; ++y) {
        for (int x = 0; x < mBoard->mColumns; ++x) {
            GridCell* cell = Cell(x, y);
            out << (!cell->mPresent ? '.' : !cell->mTile ? '-' : "frboiswWeclmg"[cell->mTile->mType]);
        }
        out << '\n';
    }
    return out.str();
}

// Looks only at the board's direct children and at each one's first script, so a nested animation
// or a later script is not counted.
int ModeBoardTest::CountWidgetsRunning(const std::string& script) {
    int n = 0;
    for (Widget* child : mBoard->mWidgets)
        if (auto* a = dynamic_cast<AnimationWidget*>(child))
            if (const Script* s = a->GetFirstScript(); s && s->mName == script) ++n;
    return n;
}
