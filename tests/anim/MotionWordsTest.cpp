// The motion and effect words hand their attributes to the widget.
#include "AnimatorFixture.h"

#include <cmath>
#include <functional>

namespace {

using MotionWordsTest = AnimatorTest;

// Each script starts from (0, 0) with a known distance to go. With speed 0 a move lands during
// Start, so the position can be checked without a Step.
TEST_F(MotionWordsTest, MoveDefaultsAlignAndQueue) {
    FakeWidget* w = AddWidget("w");
    LoadScripts(R"(<animation name="jump"><move id="w" dx="100" speed="0"/></animation>
        <animation name="auto"><move id="w" x="400" y="0"/></animation>
        <animation name="aligned"><move id="w" x="100" y="50" align="center" valign="bottom" speed="0"/></animation>
        <animation name="queued"><move id="w" x="10" speed="5"/><move id="w" x="10" y="10" speed="5" queue="true"/></animation>)");
    Start("jump");
    EXPECT_EQ(w->mPosX, 100);
    // Back to the origin, so that the next move covers 400 and not 300; its default speed depends
    // on that distance.
    w->Move(0, 0);
    Start("auto");
    // No speed was given, so it follows from the distance: ln(400) is about 5.99, times 1.8 and
    // less 0.1 gives 10.68. The way is purely horizontal, so mVelX holds the whole speed.
    EXPECT_NEAR(w->mVelX, std::log(400.0) * 1.8 - 0.1, 1e-9);
    EXPECT_NEAR(w->mVelX, 10.68, 0.01);
    w->StopMotion();
    Start("aligned");
    // Alignment shifts by the size of the 40 x 20 widget: center takes half the width from x 100,
    // bottom takes the whole height from y 50.
    EXPECT_EQ(w->mPosX, 80);
    EXPECT_EQ(w->mPosY, 30);
    w->Move(0, 0);
    Start("queued");
    EXPECT_EQ(w->mMoveQueue.size(), 1u);
    // Each leg is 10 long at speed 5, so two updates finish the first move and two more the queued
    // one.
    w->Step(4);
    EXPECT_EQ(w->mPosX, 10);
    EXPECT_EQ(w->mPosY, 10);
}

TEST_F(MotionWordsTest, RemoveAndFadeOutCloseWhenIdle) {
    FakeWidget* a = AddWidget("a");
    FakeWidget* b = AddWidget("b");
    LoadScripts(R"(<animation name="t"><remove id="a" speed="0"/><fade-out id="b" opacity="0" speed="0"/></animation>)");
    Start("t");
    EXPECT_EQ(a->mCloses, 1);
    EXPECT_EQ(b->mOpacity, 0);
    // The opacity is already 0 here, but the close waits for the widget's next update. The remove
    // at speed 0 closed its widget within Start.
    EXPECT_EQ(b->mCloses, 0);
    b->Step();
    EXPECT_EQ(b->mCloses, 1);
    EXPECT_TRUE(mAnimator.mWidgetsById.empty());
}

// The words run in order within one Start and no update follows, so the checks see the state just
// as the words leave it. Several words act on the same fields, so reordering the steps can change
// the expected values.
TEST_F(MotionWordsTest, WordsSetTheirOperationsWithDefaults) {
    FakeWidget* w = AddWidget("w");
    LoadScripts(R"(<animation name="t">
        <rotate id="w" angle="90"/>
        <spin id="w" z="2" velocity="0"/>
        <flip id="w" dir="vertical"/><flip id="w"/>
        <fade id="w" opacity="0.5"/>
        <saturate id="w" saturation="0.25" speed="0"/>
        <lighten id="w" luminance="2" speed="0.5"/>
        <blend id="w" mode="additive"/>
        <flash id="w" interval="10" cycles="2"/>
        <cycle id="w" frame="2" rate="3" dir="both" cycles="1"/>
        <cycle-mask id="w" rate="2" dir="back"/>
        <bob id="w" height="4" speed="30"/>
        <scale id="w" factor="2"/><scale id="w" factor="2"/>
        <expand id="w" scale="1"/>
        <clip id="w" y1="5" position="absolute"/>
        <set-velocity id="w" vert="3"/>
        <set-target id="w" dy="7"/>
        <decay id="w" horiz="0.5"/>
        <accelerate id="w" vert="1"/>
        <hide id="w"/>
        </animation>)");
    // A horizontal velocity set beforehand shows that set-velocity with only vert leaves the other
    // part alone, rather than resetting it to 0.
    w->mVelX = 2;
    Start("t");
    EXPECT_EQ(w->mAngularVelocity, 0); // the spin 0 stops the turn
    EXPECT_FLOAT_EQ(w->mRotationAxis[2], 1);
    // The 90 degrees that rotate had still to go are dropped by the later spin.
    EXPECT_EQ(w->mAngleRemaining, 0);
    EXPECT_EQ(w->mFlipX, -1);
    EXPECT_EQ(w->mFlipY, -1);
    // The default fade speed is 0.02; the sign is negative because 0.5 lies below the present
    // opacity.
    EXPECT_EQ(w->mOpacitySpeed, -0.02);
    EXPECT_FLOAT_EQ(w->mColorParams[1], 0.25f);
    EXPECT_EQ(w->mLightnessSpeed, 0.5);
    EXPECT_EQ(w->mBlendMode, 1);
    EXPECT_EQ(w->mFlashTimer, -20);
    // The interval is half a flash: 10 gives a period of 20.
    EXPECT_EQ(w->mFlashPeriod, 20);
    EXPECT_EQ(w->mFrame, 2);
    EXPECT_EQ(w->mFrameDirection, 0);
    EXPECT_EQ(w->mFrameMax, 3); // -1 counts from the last cel
    EXPECT_EQ(w->mMaskFrameStep, -1);
    EXPECT_EQ(w->mMaskFrameMax, 1);
    EXPECT_EQ(w->mBobHeight, 4);
    EXPECT_NEAR(w->mBobPeriod, 30 / M_PI, 1e-12);
    // The factors multiply up at once: 2 times 2 is 4. The expand to 1 then has to shrink, hence
    // the negative default speed in the next check.
    EXPECT_EQ(w->mScaleX, 4);
    EXPECT_EQ(w->mScaleSpeedX, -0.01);
    EXPECT_EQ(w->mClipParent.mY, 5); // absolute: fixed in the parent
    EXPECT_EQ(w->mClipLocal.mY, -10000);
    EXPECT_EQ(w->mVelX, 2);
    EXPECT_EQ(w->mVelY, 3);
    EXPECT_EQ(w->mTargetY, 7);
    EXPECT_EQ(w->mDecayX, 0.5);
    // A decay part that is not given becomes 1.0, not 0.
    EXPECT_EQ(w->mDecayY, 1.0);
    EXPECT_EQ(w->mAccelY, 1.0);
    EXPECT_FALSE(w->mVisible);
}

// The first move is under way and the second is queued when stop runs. With an id it clears both
// and the script goes on to its signal.
TEST_F(MotionWordsTest, StopWithAnIdStopsTheWidgetNotTheScript) {
    FakeWidget* w = AddWidget("w");
    LoadScripts(R"(<animation name="t"><move id="w" x="100" speed="2"/><move id="w" x="0" queue="true"/>
        <stop id="w"/><signal message="after"/></animation>)");
    Start("t");
    EXPECT_FALSE(w->IsBusy());
    EXPECT_TRUE(w->mMoveQueue.empty());
    EXPECT_EQ(Signals(), std::vector<std::string>{"after"});
}

TEST_F(MotionWordsTest, ArcCircleAndShear) {
    FakeWidget* w = AddWidget("w");
    LoadScripts(R"(<animation name="arc-up"><arc id="w" x="0" y="-50" accel="0.1"/></animation>
        <animation name="arc"><arc id="w" x="100" y="0" accel="0.01" speed="10"/></animation>
        <animation name="circle"><circle id="w" x="50" y="0" angle="-90"/></animation>
        <animation name="shear"><shear id="w" x="0.5" x-offset="30" valign="bottom" speed="0"/></animation>)");
    Start("arc-up");
    // The target lies straight above the start, with no horizontal distance to spread an arc over,
    // and the widget stays idle.
    EXPECT_FALSE(w->IsBusy());
    Start("arc");
    EXPECT_TRUE(w->mArcActive);
    EXPECT_FALSE(w->mArcRotates);
    w->StopMotion();
    Start("circle");
    // The speed defaults to 1 and takes its sign from the angle, so -90 turns the other way. The
    // radius is the distance from the widget at 0 to x 50.
    EXPECT_EQ(w->mOrbitSpeed, -1);
    EXPECT_EQ(w->mOrbitRadius, 50);
    // Ends the circle by hand before the shear is tried on the same widget.
    w->mOrbitSpeed = 0;
    Start("shear");
    EXPECT_EQ(w->mShearX, 0.5);
    // The shear offsets are kept from the widget's middle: 30 less half the width of 40 is 10, and
    // the bottom edge at 20 less half the height of 20 is 10.
    EXPECT_EQ(w->mShearOffsetX, 10);
    EXPECT_EQ(w->mShearOffsetY, 10);
}

// One effect word (or a short run of them) on the 40 x 20 widget "w" at
// (0, 0), then some whole updates, then the check.
struct EffectCase {
    // Also becomes the test's name through the generator at the end of the suite, so it must be
    // unique and made of letters and digits.
    const char* name;
    const char* steps;
    // With 0 the check sees the state right after Start.
    int updates;
    std::function<void(FakeWidget&)> check;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class EffectWordsTest : public AnimatorTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectWordsTest, HandsTheAttributesToTheWidget) {
    const EffectCase& c = GetParam();
    FakeWidget* w = AddWidget("w");
    LoadScripts(std::string("<animation name=\"t\">") + c.steps + "</animation>");
    Start("t");
    // The widget steps before the script ticks, so a word that runs after a pause acts on the
    // widget last. The cases with a pause rely on this: the MaskFrame timer is still 0 because no
    // Step follows the word.
    for (int i = 0; i < c.updates; ++i) {
        w->Step();
        Tick();
    }
    c.check(*w);
}

// Sway shifts where the widget is drawn and not its position, so it has to be read through the
// draw offset.
void ExpectDrawOffset(const FakeWidget& w, double dx, double dy) {
    double x = 0, y = 0;
    w.GetDrawOffset(x, y);
    EXPECT_NEAR(x, dx, 1e-9);
    EXPECT_NEAR(y, dy, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Words, EffectWordsTest,
    ::testing::Values(
        EffectCase{"AxisIsNormalised", R"(<rotation-axis id="w" y="3" z="4"/>)", 0,
                   [](FakeWidget& w) {
                       // The axis (0, 3, 4) has length 5, which gives 0, 0.6 and 0.8.
                       EXPECT_FLOAT_EQ(w.mRotationAxis[0], 0);
                       EXPECT_FLOAT_EQ(w.mRotationAxis[1], 0.6f);
                       EXPECT_FLOAT_EQ(w.mRotationAxis[2], 0.8f);
                   }},
        // Absent parts are 0; a zero axis is kept as it is.
        EffectCase{"AxisWithoutParts", R"(<rotation-axis id="w"/>)", 0,
                   [](FakeWidget& w) {
                       for (float part : w.mRotationAxis) EXPECT_EQ(part, 0.0f);
                   }},
        // The pivot from the top left; the widget moves to keep its picture.
        EffectCase{"PivotMovesTheWidget", R"(<rotate-from id="w" x="10" y="5"/>)", 0,
                   [](FakeWidget& w) {
                       EXPECT_FLOAT_EQ(w.mRotationOrigin[0], 10);
                       EXPECT_FLOAT_EQ(w.mRotationOrigin[1], 5);
                       EXPECT_FLOAT_EQ(w.mRotationOrigin[2], 0);
                       EXPECT_EQ(w.mPosX, -10);
                       EXPECT_EQ(w.mPosY, -5);
                       // The target shifts along with the position, so the widget is not left with
                       // a way to go.
                       EXPECT_EQ(w.mTargetX, -10);
                       EXPECT_TRUE(w.mFullInverse);
                   }},
        EffectCase{"PivotPartsNotGivenStay",
                   R"(<rotate-from id="w" x="10" y="5"/><rotate-from id="w" z="3"/><rotate-from id="w"/>)", 0,
                   [](FakeWidget& w) {
                       EXPECT_FLOAT_EQ(w.mRotationOrigin[0], 10);
                       EXPECT_FLOAT_EQ(w.mRotationOrigin[1], 5);
                       // The depth is stored with its sign turned: z 3 becomes -3.
                       EXPECT_FLOAT_EQ(w.mRotationOrigin[2], -3);
                       // The two later words give neither x nor y, so the widget must not be
                       // shifted a second time.
                       EXPECT_EQ(w.mPosX, -10);
                   }},
        // Center 0.7 and amplitude 0.3 over a period of 50: the top at 25 updates.
        EffectCase{"OpacityPulse", R"(<fade-in-out id="w" center="0.7" amplitude="0.3" speed="50"/>)", 25,
                   [](FakeWidget& w) {
                       // The speed is the length of half a wave and is stored divided by pi. At 25
                       // updates the sine argument is 25 * pi / 50, a quarter turn, so the opacity
                       // is 0.7 + 0.3. At 75 it is three quarters of a turn and the next case
                       // finds 0.7 - 0.3.
                       EXPECT_NEAR(w.mOpacity, 1.0, 1e-9);
                       EXPECT_NEAR(w.mFadePulsePeriod, 50 / M_PI, 1e-12);
                       EXPECT_FALSE(w.mCacheable);
                       // A pulse has no end, and it does not count as being busy.
                       EXPECT_FALSE(w.IsBusy());
                   }},
        EffectCase{"OpacityPulseLow", R"(<fade-in-out id="w" center="0.7" amplitude="0.3" speed="50"/>)", 75,
                   [](FakeWidget& w) { EXPECT_NEAR(w.mOpacity, 0.4, 1e-9); }},
        EffectCase{"OpacityPulseDefaultPeriod", R"(<fade-in-out id="w" center="0.5" amplitude="0.5"/>)", 0,
                   [](FakeWidget& w) {
                       EXPECT_EQ(w.mOpacity, 0.5);
                       EXPECT_NEAR(w.mFadePulsePeriod, 100 / M_PI, 1e-12);
                   }},
        // Without a centre nothing pulses, and no number goes bad.
        EffectCase{"OpacityPulseWithoutCenter", R"(<fade-in-out id="w" amplitude="0.5"/>)", 10,
                   [](FakeWidget& w) {
                       EXPECT_EQ(w.mOpacity, 0.0);
                       EXPECT_EQ(w.mFadePulseAmplitude, 0.0);
                   }},
        // The scale swings by the amplitude over the centre, not times it.
        EffectCase{"ScalePulse", R"(<scale-in-out id="w" center="0.7" amplitude="0.3" speed="50"/>)", 25,
                   [](FakeWidget& w) {
                       // At the top of the wave this is 0.7 + 0.43, about 1.13; multiplying
                       // instead would give 0.91.
                       EXPECT_NEAR(w.mScaleX, 0.7 + 0.3 / 0.7, 1e-9);
                       EXPECT_EQ(w.mScaleY, w.mScaleX);
                       EXPECT_FALSE(w.IsBusy());
                   }},
        EffectCase{"ScalePulseDefaultPeriod", R"(<scale-in-out id="w" center="2" amplitude="1" speed="-5"/>)", 0,
                   [](FakeWidget& w) {
                       EXPECT_EQ(w.mScaleX, 2.0);
                       // A negative speed falls back to the same default of 100 as an absent one.
                       EXPECT_NEAR(w.mScalePulsePeriod, 100 / M_PI, 1e-12);
                   }},
        EffectCase{"ScalePulseWithoutCenter", R"(<scale-in-out id="w" amplitude="1"/>)", 10,
                   [](FakeWidget& w) {
                       EXPECT_EQ(w.mScaleX, 0.0);
                       // An absent centre reads as 0, and the swing is divided by the centre, so
                       // the amplitude is dropped.
                       EXPECT_EQ(w.mScalePulseAmplitude, 0.0);
                   }},
        // A quarter period: fully right; three quarters: fully left, and
        // the vertical part rises on both sides.
        EffectCase{"SwayRight", R"(<sway id="w" width="6" height="4" speed="30"/>)", 15,
                   [](FakeWidget& w) {
                       ExpectDrawOffset(w, 6, 4);
                       EXPECT_EQ(w.mPosX, 0);
                       EXPECT_FALSE(w.IsBusy());
                   }},
        EffectCase{"SwayLeft", R"(<sway id="w" width="6" height="4" speed="30"/>)", 45,
                   [](FakeWidget& w) { ExpectDrawOffset(w, -6, 4); }},
        // Keeping the phase: a period twice as long halves the speed through it.
        EffectCase{"SwayKeepsItsPhase",
                   R"(<sway id="w" width="6" speed="30"/><pause time="15"/>
                      <sway id="w" width="6" speed="60" same-pos="true"/>)",
                   15,
                   [](FakeWidget& w) {
                       // After 15 updates the phase is 15 of 30. Doubling the period doubles the
                       // phase to 30 of 60, so the sine argument stays a quarter turn and the
                       // widget is still drawn 6 to the right.
                       EXPECT_NEAR(w.mSwayPhase, 30, 1e-9);
                       ExpectDrawOffset(w, 6, 0);
                   }},
        // A random phase, and the widget moved so that it is drawn where it was.
        EffectCase{"SwayAtRandomStaysWhereDrawn", R"(<sway id="w" width="6" height="4" speed="30" rand="true"/>)", 0,
                   [](FakeWidget& w) {
                       EXPECT_GE(w.mSwayPhase, 0);
                       EXPECT_LE(w.mSwayPhase, 60 / M_PI);
                       double dx = 0, dy = 0;
                       w.GetDrawOffset(dx, dy);
                       // The phase differs from run to run, so no exact position can be expected,
                       // only that position and draw offset cancel to within a pixel.
                       EXPECT_LT(std::fabs(w.mX + dx), 1.0);
                       EXPECT_LT(std::fabs(w.mY + dy), 1.0);
                   }},
        EffectCase{"SwayWithoutPeriod", R"(<sway id="w" height="2"/>)", 50,
                   [](FakeWidget& w) {
                       // The default of 100 puts 50 updates at a quarter turn, where the height of
                       // 2 is fully reached; the absent width counts as 0.
                       EXPECT_NEAR(w.mSwayPeriod, 100 / M_PI, 1e-12);
                       ExpectDrawOffset(w, 0, 2);
                   }},
        EffectCase{"MaskFrame", R"(<cycle-mask id="w" rate="5"/><pause time="3"/><set-mask-frame id="w" frame="1"/>)",
                   3,
                   [](FakeWidget& w) {
                       EXPECT_EQ(w.mMaskFrame, 1);
                       EXPECT_EQ(w.mMaskFrameTimer, 0); // the timer restarts
                   }},
        EffectCase{"MaskFrameDefault", R"(<set-mask-frame id="w" frame="1"/><set-mask-frame id="w"/>)", 0,
                   [](FakeWidget& w) { EXPECT_EQ(w.mMaskFrame, 0); }},
        // Hide and show touch the visibility only.
        EffectCase{"ShowAfterHide", R"(<fade id="w" opacity="0" speed="0.1"/><hide id="w"/><show id="w"/>)", 0,
                   [](FakeWidget& w) {
                       EXPECT_TRUE(w.mVisible);
                       EXPECT_EQ(w.mOpacitySpeed, -0.1);
                   }},
        EffectCase{"ShowOfAnotherId", R"(<hide id="w"/><show id="nobody"/>)", 0,
                   [](FakeWidget& w) { EXPECT_FALSE(w.mVisible); }}),
    [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

} // namespace
