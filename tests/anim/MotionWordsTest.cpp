// The motion and effect words hand their attributes to the widget.
#include "AnimatorFixture.h"

#include <cmath>

namespace {

using MotionWordsTest = AnimatorTest;

TEST_F(MotionWordsTest, MoveDefaultsAlignAndQueue) {
    FakeWidget* w = AddWidget("w");
    LoadScripts(R"(<animation name="jump"><move id="w" dx="100" speed="0"/></animation>
        <animation name="auto"><move id="w" x="400" y="0"/></animation>
        <animation name="aligned"><move id="w" x="100" y="50" align="center" valign="bottom" speed="0"/></animation>
        <animation name="queued"><move id="w" x="10" speed="5"/><move id="w" x="10" y="10" speed="5" queue="true"/></animation>)");
    Start("jump");
    EXPECT_EQ(w->mPosX, 100);
    w->Move(0, 0);
    Start("auto");
    EXPECT_NEAR(w->mVelX, std::log(400.0) * 1.8 - 0.1, 1e-9);
    EXPECT_NEAR(w->mVelX, 10.68, 0.01);
    w->StopMotion();
    Start("aligned");
    EXPECT_EQ(w->mPosX, 80);
    EXPECT_EQ(w->mPosY, 30);
    w->Move(0, 0);
    Start("queued");
    EXPECT_EQ(w->mMoveQueue.size(), 1u);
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
    EXPECT_EQ(b->mCloses, 0);
    b->Step();
    EXPECT_EQ(b->mCloses, 1);
    EXPECT_TRUE(mAnimator.mWidgetsById.empty());
}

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
    w->mVelX = 2;
    Start("t");
    EXPECT_EQ(w->mAngularVelocity, 0); // the spin 0 stops the turn
    EXPECT_FLOAT_EQ(w->mRotationAxis[2], 1);
    EXPECT_EQ(w->mAngleRemaining, 0);
    EXPECT_EQ(w->mFlipX, -1);
    EXPECT_EQ(w->mFlipY, -1);
    EXPECT_EQ(w->mOpacitySpeed, -0.02);
    EXPECT_FLOAT_EQ(w->mColorParams[1], 0.25f);
    EXPECT_EQ(w->mLightnessSpeed, 0.5);
    EXPECT_EQ(w->mBlendMode, 1);
    EXPECT_EQ(w->mFlashTimer, -20);
    EXPECT_EQ(w->mFlashPeriod, 20);
    EXPECT_EQ(w->mFrame, 2);
    EXPECT_EQ(w->mFrameDirection, 0);
    EXPECT_EQ(w->mFrameMax, 3); // -1 counts from the last cel
    EXPECT_EQ(w->mMaskFrameStep, -1);
    EXPECT_EQ(w->mMaskFrameMax, 1);
    EXPECT_EQ(w->mBobHeight, 4);
    EXPECT_NEAR(w->mBobPeriod, 30 / M_PI, 1e-12);
    EXPECT_EQ(w->mScaleX, 4);
    EXPECT_EQ(w->mScaleSpeedX, -0.01);
    EXPECT_EQ(w->mClipParent.mY, 5); // absolute: fixed in the parent
    EXPECT_EQ(w->mClipLocal.mY, -10000);
    EXPECT_EQ(w->mVelX, 2);
    EXPECT_EQ(w->mVelY, 3);
    EXPECT_EQ(w->mTargetY, 7);
    EXPECT_EQ(w->mDecayX, 0.5);
    EXPECT_EQ(w->mDecayY, 1.0);
    EXPECT_EQ(w->mAccelY, 1.0);
    EXPECT_FALSE(w->mVisible);
}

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
    EXPECT_FALSE(w->IsBusy());
    Start("arc");
    EXPECT_TRUE(w->mArcActive);
    EXPECT_FALSE(w->mArcRotates);
    w->StopMotion();
    Start("circle");
    EXPECT_EQ(w->mOrbitSpeed, -1);
    EXPECT_EQ(w->mOrbitRadius, 50);
    w->mOrbitSpeed = 0;
    Start("shear");
    EXPECT_EQ(w->mShearX, 0.5);
    EXPECT_EQ(w->mShearOffsetX, 10);
    EXPECT_EQ(w->mShearOffsetY, 10);
}

} // namespace
