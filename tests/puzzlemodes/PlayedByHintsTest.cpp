// Whole boards of both modes played through the mouse by their own hints,
// as a player who follows them would, until the ground is complete and the
// board reports its finish once.
#include "puzzlemodes/ModeBoardFixture.h"

#include "anim/AnimationStats.h"
#include "data/NameTables.h"
#include "platform/FileSystem.h"

namespace {

class PlayedByHints : public ModeBoardTest {
protected:
    // Until the board is finished or the moves run out; false on a board
    // that stops coming to rest or offers no hint where it should.
    bool Play(bool boxMode, int maxMoves) {
        for (int move = 0; move < maxMoves; ++move) {
            if (!Settle()) return false;
            if (mBoard->mStepsLeft <= 0) break;
            if (mHost.mNoMoreMoves > mRefills) {
                // The screen's answer to "no move left".
                mRefills = mHost.mNoMoreMoves;
                mBoard->RefillBoard();
                continue;
            }
            const CellPos a = mBoard->mHintCells[0], b = mBoard->mHintCells[1];
            if (a == b) return false;
            if (boxMode) {
                Press(a.mX, a.mY);
                DragTo(b.mX, b.mY);
                Release(b.mX, b.mY);
            } else {
                Click(a.mX, a.mY);
                Click(b.mX, b.mY);
            }
            ++mMoves;
        }
        return Settle();
    }
    void PlayBoth();
    int mRefills = 0;
    int mMoves = 0;
};

const std::vector<std::string> kField = {"??????", "??????", "??????", "??????", "??????", "??????"};

// The same on the game's own tile, effect and hint scripts.
class PlayedByHintsOnGameScripts : public PlayedByHints {
protected:
    PlayedByHintsOnGameScripts() {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        plat::SetGameFolder(TESS_GAME_DIR);
        AnimationStats stats(false);
        EXPECT_EQ(stats.GetResult(), ParseResult::Read);
    }
};

TEST_F(PlayedByHints, EachModeIsPlayedToItsFinish) { PlayBoth(); }
TEST_F(PlayedByHintsOnGameScripts, EachModeIsPlayedToItsFinish) { PlayBoth(); }

void PlayedByHints::PlayBoth() {
    for (bool boxMode : {false, true}) {
        mHost.mFinished = mHost.mNoMoreMoves = mHost.mPoints = 0;
        mRefills = mMoves = 0;
        if (boxMode) BuildBoxMode(kField);
        else BuildThreeMatch(kField);
        Start();
        const int steps = mBoard->mStepsLeft;
        ASSERT_GT(steps, 0);
        ASSERT_TRUE(Play(boxMode, 2000)) << boxMode << " after " << mMoves << " moves, " << mBoard->mStepsLeft
                                         << " steps left";
        EXPECT_EQ(mBoard->mStepsLeft, 0) << boxMode;
        EXPECT_EQ(mHost.mFinished, 1) << boxMode;
        EXPECT_GT(mHost.mPoints, 0);
        EXPECT_GT(mMoves, 0);
    }
}

} // namespace
