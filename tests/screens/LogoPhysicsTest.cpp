/*
 * Drives the logo's falling letters and bouncing ball one update at a time and checks their paths,
 * resting places and sounds. The fixture gives three sound names distinct numbers, and the fake
 * app records the numbers played, so the order of sounds can be compared. The tests set and read
 * widget fields directly. Since y grows downwards, a larger mPosY is lower on the screen.
 */
#include "data/NameTables.h"
#include "screens/LogoBall.h"
#include "screens/LogoLetter.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LogoPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSounds.Set("whoosh", 3);
        gSounds.Set("bounce", 4);
        gSounds.Set("land", 5);
    }
    void TearDown() override {
        for (const char* name : {"whoosh", "bounce", "land"}) gSounds.Erase(name);
    }
    // One fixed update and one whole-step fractional update.
    template <class W>
    static void Step(W& widget) {
        widget.UpdateActive();
        widget.UpdateActiveF(1.0f);
    }
    FakeApp mApp;
};

} // namespace

TEST_F(LogoPhysicsTest, ALetterFallsOvershootsOnceAndComesToRestOnItsTarget) {
    LogoLetter letter(100, 300 - 550, nullptr);
    letter.Drop(300);
    EXPECT_EQ(mApp.mSounds, std::vector<int>{3});
    double lowest = letter.mPosY;
    int steps = 0;
    bool wentBackUp = false;
    double previous = letter.mPosY;
    // The step cap turns a letter that never lands into a failed assertion instead of an endless
    // loop.
    while (!letter.mLanded && steps < 1000) {
        Step(letter);
        lowest = std::max(lowest, letter.mPosY);
        if (letter.mPosY < previous) wentBackUp = true;
        previous = letter.mPosY;
        ++steps;
    }
    ASSERT_TRUE(letter.mLanded);
    EXPECT_GT(lowest, 300.0); // below its target once
    EXPECT_TRUE(wentBackUp);
    EXPECT_EQ(letter.mPosY, 300.0);
    EXPECT_EQ(letter.mY, 300);
    EXPECT_EQ(letter.mSpeed, 0.0);
    // At rest nothing moves any more.
    Step(letter);
    EXPECT_EQ(letter.mPosY, 300.0);
}

TEST_F(LogoPhysicsTest, ATiltedLetterCarriesTheBallAndIsNotCountedAsLanded) {
    LogoLetter letter(100, 200, nullptr);
    letter.mTargetY = 200; // at rest after its drop
    LogoBall ball(800, 600);
    ball.SetY(180);
    letter.Tilt(nullptr, -4, 5, 2.0, &ball);
    EXPECT_EQ(letter.mX, 96);
    EXPECT_DOUBLE_EQ(letter.mBallOffset, -20.0);
    // mLanded stays false after a tilt, so zero speed is the sign of rest; 200 plus the drop of 5
    // gives 205.
    for (int i = 0; i < 2000 && letter.mSpeed != 0; ++i) {
        Step(letter);
        EXPECT_DOUBLE_EQ(ball.mPosY, letter.mPosY - 20.0);
    }
    EXPECT_EQ(letter.mPosY, 205.0);
    EXPECT_FALSE(letter.mLanded);
}

TEST_F(LogoPhysicsTest, TheBallBouncesTwiceThenLandsOnTheThirdFloorWellBeforeTheEnd) {
    LogoBall ball(800, 600);
    EXPECT_EQ(ball.mX, 400 - 740);
    EXPECT_EQ(ball.mY, 300 + 350);
    std::vector<int> contactSteps;
    int steps = 0;
    for (; steps < 500 && ball.mVelX != 0; ++steps) {
        Step(ball);
        if (ball.mBounced) {
            // Cleared here so that one contact is not counted again in later steps.
            ball.mBounced = false;
            contactSteps.push_back(steps);
            EXPECT_EQ(ball.mSquashTimer, 0);
        }
    }
    EXPECT_EQ(mApp.mSounds, (std::vector<int>{4, 4, 5}));
    ASSERT_EQ(contactSteps.size(), 3u);
    EXPECT_EQ(ball.mBounceIndex, 3);
    EXPECT_LT(steps, 500);
    EXPECT_EQ(ball.mPosY, 300.0 + 4);
    EXPECT_EQ(ball.mVelY, 0.0);
    // Three cels of 5 updates make the 15 steps run below.
    EXPECT_EQ(ball.mSquashCelTime, 5);
    // The landing squash runs its three cels, then the ball stays.
    for (int i = 0; i < 15; ++i) Step(ball);
    EXPECT_EQ(ball.mSquashTimer, -1);
    EXPECT_EQ(ball.mY, 304);
}

TEST_F(LogoPhysicsTest, ASquashShowsItsCelsAndRelaunchesTheBall) {
    LogoBall ball(800, 600);
    // Straight to the first contact.
    ball.mVelY = 1;
    // Half a pixel above the floor with a speed of 1, a single fractional update reaches the
    // contact.
    ball.SetY(ball.mFloors[0] - 0.5);
    ball.UpdateActiveF(1.0f);
    ASSERT_EQ(ball.mBounceIndex, 1);
    EXPECT_EQ(ball.mSquashCelTime, 6);
    int y = ball.mY;
    // Three cels of 6 updates last 18: the 17 here hold the ball still, and the eighteenth below
    // ends the squash. Only UpdateActive runs that last time, so the launch velocities are read
    // before another fractional update.
    for (int i = 0; i < 17; ++i) {
        ball.UpdateActive();
        ball.UpdateActiveF(1.0f);
        EXPECT_EQ(ball.mY, y); // no vertical motion while squashing
    }
    ball.UpdateActive();
    EXPECT_EQ(ball.mSquashTimer, -1);
    EXPECT_DOUBLE_EQ(ball.mVelX, 2.76);
    EXPECT_DOUBLE_EQ(ball.mVelY, -2.8);
}
