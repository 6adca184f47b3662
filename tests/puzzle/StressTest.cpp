/*
 * Plays long random games on a crowded board to catch what single-effect tests cannot: busy counts
 * that drift, kind counts that no longer match the tiles, and boards that never settle. Play
 * builds the board from a seed, mixes actions with short pauses, checks the busy count after every
 * move and returns a dump of the final board. The tests run it over several seeds and compare
 * dumps to show that equal seeds give equal games.
 */
#include "BoardFixture.h"

namespace {

// Ice, a boulder, vines, rocks, oil, water, wind and suns on one board.
const char* kMixedBoard = "AABAEBAABAABAAZAAB "
                          "AABAABACBAABAABAJB "
                          "AGBAABAABAHBAABAAB "
                          "AABAFBAABAABAEBAAB "
                          "AIBAABAABAJBAABAAB "
                          "AABAABAQBAABAABAAB";

class StressTest : public BoardTest {
protected:
    // Random clears, moves, spades and shuffles with random pauses, so that
    // effects, falls and refills overlap; then the board must come to rest.
    std::string Play(uint32_t seed, int moves) {
        mRandom.Seed(seed);
        SetInt("water-level1", 0);
        SetInt("water-frequency1", 9);
        SetInt("wind-level1", 0);
        SetInt("wind-frequency1", 11);
        Build(kMixedBoard, ThreeMatch, 0, 3, 4, 5, 7);
        // EXPECT is used here because gtest's ASSERT macros need a function that returns void.
        EXPECT_GE(RunUntilIdle(), 0);
        Start();
        // Moves draw from a generator of their own, so choosing them does not disturb the board's
        // random sequence.
        plat::Random moveRandom(seed * 7 + 1);
        for (int i = 0; i < moves; ++i) {
            int x = moveRandom.Int(mBoard->mColumns);
            int y = moveRandom.Int(mBoard->mRows);
            // Six values in ten clear a cell and count a move. A shuffle needs a second draw of
            // one in eight, about one action in 80, because it replaces most of the board.
            switch (moveRandom.Int(10)) {
            case 0: mBoard->TickMove(); break;
            case 1: mBoard->UseSpade(x, y); break;
            case 2:
                if (moveRandom.Int(8) == 0) mBoard->UseShuffle();
                break;
            case 3: Cell(x, y)->FireSpecial(); break;
            default:
                mBoard->ClearAt(x, y);
                mBoard->TickMove();
                break;
            }
            Tick(moveRandom.Int(6));
            // The running counter must equal a fresh count of busy tiles even in the middle of an
            // effect; checking here names the first move that breaks it.
            EXPECT_EQ(mBoard->GetBusyCount(), CountBusyTiles()) << "move " << i;
        }
        EXPECT_GE(RunUntilIdle(20000), 0) << "the board never came to rest";
        EXPECT_EQ(mBoard->GetBusyCount(), 0);
        EXPECT_EQ(CountBusyTiles(), 0);
        EXPECT_EQ(mBoard->GetContext().mRockCount, CountTiles(rock));
        EXPECT_EQ(mBoard->GetContext().mOilCount, CountTiles(oil));
        EXPECT_EQ(mBoard->GetContext().mIceCount, CountTiles(ice));
        return Dump();
    }
};

TEST_F(StressTest, ALongRandomGameComesToRestWithoutLeakingBusyTiles) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Play(seed, 400);
    }
}

TEST_F(StressTest, TheSameSeedReplaysTheSameBoard) {
    std::string first = Play(42, 250);
    // Runs in the same fixture as the first game, so any state that outlives Build would show up
    // as a different dump.
    std::string second = Play(42, 250);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Play(43, 250));
}

} // namespace
