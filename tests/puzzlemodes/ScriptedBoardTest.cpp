// The tutorial boards are the mode boards joined with the animator: such a
// scripted board still plays by the mode's rules.
#include "puzzlemodes/ModeBoardFixture.h"

#include "anim/Animation.h"

namespace {

class ScriptedBoard : public ModeBoardTest {};

TEST_F(ScriptedBoard, ScriptedThreeMatchBoardSwapsAndMatches) {
    mPuzzle = PUZZLE();
    const std::vector<std::string> rows = {"aabac", "cdcde", "dcdca", "ebebd"};
    // The layout is indexed column first, so it has five columns of four cells, while the text
    // above is read row first as rows[y][x].
    mPuzzle.layout.assign(5, std::vector<int>(4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) mPuzzle.layout[x][y] = ((rows[y][x] - 'a' + 1) << 9) | 1;
    mPuzzle.flowers = 5;
    mHost.mProfile.mode = ThreeMatch;
    mOwner = std::make_unique<Animation<ThreeMatchGrid>>("", 0, mPuzzle, &mHost, &mRandom);
    mBoard = mOwner.get();
    // mOwner holds the board, so the widget tree must not delete it as well on removal.
    mBoard->mDeleteWhenRemoved = false;
    mScreen.AddWidget(mBoard);
    Start();
    Click(3, 0);
    // The a at (3, 0) trades places with the b at (2, 0): the top row aabac becomes aaabc, a run
    // of three.
    Click(2, 0);
    ASSERT_TRUE(Settle());
    // Three flowers at 10 points give 30; tiles that drop in before the board rests may add more.
    EXPECT_GE(mHost.mPoints, 30);
    EXPECT_EQ(mHost.Played("error"), 0);
}

TEST_F(ScriptedBoard, ScriptedBoxModeBoardClearsABox) {
    mPuzzle = PUZZLE();
    const std::vector<std::string> rows = {"aabc", "aacd", "bcdb", "cdbc"};
    mPuzzle.layout.assign(4, std::vector<int>(4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) mPuzzle.layout[x][y] = ((rows[y][x] - 'a' + 1) << 9) | 1;
    mPuzzle.flowers = 5;
    mHost.mProfile.mode = BoxMode;
    mOwner = std::make_unique<Animation<FourMatchGrid>>("", 0, mPuzzle, &mHost, &mRandom);
    mBoard = mOwner.get();
    mBoard->mDeleteWhenRemoved = false;
    mScreen.AddWidget(mBoard);
    Start();
    Press(0, 0);
    DragTo(1, 1);
    Release(1, 1);
    // Read before settling: the four a of the top left 2 x 2 box must have paid 10 each by now.
    EXPECT_EQ(mHost.mPoints, 40);
    EXPECT_TRUE(Settle());
}

}  // namespace
