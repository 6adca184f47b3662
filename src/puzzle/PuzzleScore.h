#pragma once
// The score tally of a finished puzzle. Its constructor settles the result
// at once: cash, score, time and powerup bonuses, the level advance, the
// payment into the player's money and the save. The script "puzzle_score"
// then counts the figures up while the screen's counters drain ("countdown")
// and a click skips ahead; at its end the garden replaces the puzzle screen.
#include "anim/AnimationWidget.h"

#include <string>

class PlayPuzzleMenu;
struct ProfileState;

// The tally's own wait state: a countdown is running.
constexpr int WAIT_COUNTING = 6;

class PuzzleScore : public AnimationWidget {
public:
    // The figures of one result.
    struct Figures {
        int mCash = 0;
        int mScore = 0;
        int mTimeBonus = 0;
        int mSpadeBonus = 0;
        int mShuffleBonus = 0;
        int mTotal = 0;
    };

    PlayPuzzleMenu* mScreen;
    int mShownCash = 0;
    int mShownScore = 0;
    int mShownTime = 0;
    int mShownSpadeBonus = 0;
    int mShownShuffleBonus = 0;
    int mCashWon = 0;
    int mScore = 0;
    int mTimeBonus = 0;
    int mSpadeBonus = 0;
    int mShuffleBonus = 0;
    int mTotal = 0;
    int mScoreMultiplier = 0;
    int* mCounted = nullptr;
    int mGoal = 0;
    int mIncrement = 1;
    int* mSource = nullptr;
    int mSourceStep = 0;
    bool mSkip = false;
    bool mModeBeaten = false;

    explicit PuzzleScore(PlayPuzzleMenu* screen);
    ~PuzzleScore() override;

    void UpdateActive() override;
    bool HandleCustomTag(std::string& tag) override;
    void ScriptFinished() override;
    void BeforeMouseDown(int clickCount) override;

    void FinishCountdown();
    void ReturnToGarden();

    // The figures for a result: points and cash won, the clock left, the
    // score multiplier and the two bonuses (0 when not earned).
    static Figures ComputeFigures(int points, int cash, int timeLeft, int multiplier, int spadeBonus,
                                  int shuffleBonus);
    // Moves the profile past the finished level of mode (index level) in a
    // list of puzzleCount puzzles; true when that was the mode's last one.
    static bool AdvanceLevel(ProfileState& profile, int mode, int level, int puzzleCount, int unlockLevel);

private:
    // The live-integer handles of the five display values, in their order.
    int mHandles[5] = {};
    bool mReturned = false;
    bool mEmptyScript = false;
    int* CountedFor(int handle);
};
