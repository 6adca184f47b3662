// Motion and effects of the dynamic widget, one update step at a time.
#include "widgets/DynamicWidgetState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Exercises the motion and effect state of a dynamic widget with no display behind it. Sprite
// holds a position, reports a fixed cel size and fixed cel counts, and records the close, hide,
// change and cache calls made by its base class, so a test can read them back. Step makes one
// update in a set order, UpdateMotion and then UpdateMotionF(1.0). A typical test starts an
// effect, calls Step and compares public fields; the drawing tests at the end read clip and inset
// rectangles, transforms and hit pixels, which depend on the 40 x 20 cel.
class Sprite : public DynamicWidgetState {
public:
    explicit Sprite(double x = 0, double y = 0, double opacity = 1.0) : DynamicWidgetState(opacity) {
        // The member initialisers at the end of the class have already run here, so they can't
        // reset this position to 0.
        SetPosition(x, y);
    }
    double GetPosX() const override { return mPX; }
    double GetPosY() const override { return mPY; }
    int GetIntX() const override { return mIX; }
    int GetIntY() const override { return mIY; }
    void SetPosition(double x, double y) override {
        mPX = x;
        mPY = y;
        // The cast cuts towards zero, so 12.5 is kept as 12. Tests that compare mIX or mIY rely on
        // this.
        mIX = static_cast<int>(x);
        mIY = static_cast<int>(y);
    }
    // The cel's centre is (20, 10), the point that the rotation, inset and hit tests calculate
    // from.
    int GetCelWidth() const override { return 40; }
    int GetCelHeight() const override { return 20; }
    // Six cels make 5 the last index, and three mask cels make it 2. An upper limit of -1 in the
    // cycling calls resolves to these.
    int GetCelCount() const override { return 6; }
    int GetMaskCelCount() const override { return 3; }
    // A count instead of a flag, so a test also notices a second close.
    void CloseWhenDone() override { ++mCloses; }
    void HideWhenDone() override { mHidden = true; }
    void MarkChanged() override { ++mChanges; }
    void SetCachedBlit(bool on) override { mCached = on; }

    // One whole update: the fixed step, then the fractional one.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            UpdateMotion();
            UpdateMotionF(1.0);
        }
    }

    double mPX = 0, mPY = 0;
    int mIX = 0, mIY = 0;
    int mCloses = 0;
    bool mHidden = false;
    int mChanges = 0;
    bool mCached = false;
};

TEST(DynamicWidgetMotion, AutomaticSpeedAndExactArrival) {
    Sprite s;
    // A speed of -1 asks for a speed derived from the distance: ln(100) x 1.8 - 0.1 is about 8.19
    // pixels a step.
    s.MoveTo(100, 0, 0, 0, false, -1, 0, 0, 1, 1, false);
    EXPECT_NEAR(s.mVelX, std::log(100.0) * 1.8 - 0.1, 1e-12);
    EXPECT_NEAR(s.mVelX, 8.19, 0.01);
    EXPECT_TRUE(s.IsBusy());
    int steps = 0;
    while (s.IsBusy() && steps < 100) s.Step(), ++steps;
    EXPECT_EQ(steps, 13); // 12 steps reach 98.3; the 13th overshoots and lands on the target
    // The comparison can be exact because the arrival step must put the target itself in place of
    // the overshoot, about 106.5.
    EXPECT_EQ(s.mPX, 100.0);
    EXPECT_EQ(s.mIX, 100);
    EXPECT_EQ(s.mDecayX, 0.0); // a finished move leaves the motion cleared
}

TEST(DynamicWidgetMotion, KeepCoordinatesAndOffsets) {
    Sprite s(10.5, 20);
    // With speed and acceleration both 0 the move is a jump. kKeep takes the present x, and the
    // offsets are still added: 10.5 + 2 = 12.5 and 50 + 3 = 53.
    s.MoveTo(DynamicWidgetState::kKeep, 50, 2, 3, false, 0, 0, 0, 1, 1, false);
    EXPECT_EQ(s.mPX, 12.5);
    EXPECT_EQ(s.mPY, 53);
    EXPECT_EQ(s.mIX, 12);
}

TEST(DynamicWidgetMotion, RemoveWhenDone) {
    Sprite jump;
    // A jump has nothing to wait for, so the close call comes from within MoveTo, before any step.
    jump.MoveTo(5, 5, 0, 0, true, 0, 0, 0, 1, 1, false);
    EXPECT_EQ(jump.mCloses, 1);

    Sprite moving;
    moving.MoveTo(10, 0, 0, 0, false, 5, 0, 0, 1, 1, false);
    moving.MoveTo(20, 0, 0, 0, true, 5, 0, 0, 1, 1, true); // queued: the flag is not kept
    EXPECT_EQ(moving.mMoveQueue.size(), 1u);
    // At 5 pixels a step, two steps reach 10 and two more reach 20. The extra steps after that
    // would expose a late close.
    moving.Step(4);
    EXPECT_EQ(moving.mPX, 20);
    moving.Step(3);
    EXPECT_EQ(moving.mCloses, 0);

    Sprite later;
    later.MoveTo(10, 0, 0, 0, true, 5, 0, 0, 1, 1, false);
    // Two steps reach x = 10, but the close belongs to the step after arrival.
    later.Step(2);
    EXPECT_EQ(later.mCloses, 0);
    later.Step();
    EXPECT_EQ(later.mCloses, 1);
}

TEST(DynamicWidgetMotion, QueuedMovesStartOnTheArrivalStep) {
    Sprite s;
    // The last argument chooses between replacing the running move (false) and queueing behind it
    // (true).
    s.MoveTo(10, 0, 0, 0, false, 5, 0, 0, 1, 1, false);
    s.MoveTo(10, 10, 0, 0, false, 5, 0, 0, 1, 1, true);
    s.MoveTo(0, 10, 0, 0, false, 5, 0, 0, 1, 1, true);
    std::vector<std::pair<double, double>> path;
    for (int i = 0; i < 7; ++i) {
        s.Step();
        path.emplace_back(s.mPX, s.mPY);
    }
    // No point repeats at the corners: step 2 arrives at (10, 0) and step 3 is already at (10, 5).
    // The repeated last point shows the widget at rest.
    std::vector<std::pair<double, double>> expected = {{5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 10}};
    EXPECT_EQ(path, expected);
    EXPECT_FALSE(s.IsBusy());
}

TEST(DynamicWidgetMotion, AccelerationStopsOnTheAxisItCrossed) {
    Sprite s;
    // The speed is 0, but the acceleration of 4 keeps this from being a jump. It is added to the
    // velocity before the position changes, so the first step already moves 4.
    s.MoveTo(10, 0, 0, 0, false, 0, 4, 0, 1, 1, false);
    s.Step(); // velocity 4
    EXPECT_EQ(s.mPX, 4);
    s.Step(); // velocity 8: 12 crosses 10
    EXPECT_EQ(s.mPX, 10);
    EXPECT_FALSE(s.IsBusy());
}

TEST(DynamicWidgetMotion, DecayEndsAMove) {
    Sprite s;
    // The decay factor is applied before moving, so the first step covers 0.5 rather than 1. The
    // target of 1000 is never reached; the move ends when the velocity falls below 0.001, since
    // 0.5 to the 10th is about 0.00098.
    s.MoveTo(1000, 0, 0, 0, false, 1, 0, 0, 0.5, 1, false);
    s.Step(20);
    EXPECT_FALSE(s.IsBusy());
    EXPECT_NEAR(s.mPX, 1.0 - std::pow(0.5, 9), 1e-12); // 0.5 + 0.25 + ... until below 0.001
}

TEST(DynamicWidgetMotion, BusyFramesHoldTheMove) {
    Sprite s;
    s.MoveTo(100, 0, 0, 0, false, 10, 0, 0, 1, 1, false);
    s.Step();
    // A script adds them between the fixed and the fractional step.
    s.UpdateMotion();
    // The fractional half of this update uses up the first of the ten held frames and Step(9) the
    // other nine, so the next step moves again.
    s.AddBusyFrames(10);
    s.UpdateMotionF(1.0);
    s.Step(9);
    EXPECT_EQ(s.mPX, 10);
    s.Step();
    EXPECT_EQ(s.mPX, 20);
}

TEST(DynamicWidgetMotion, Rotation) {
    Sprite s;
    s.Rotate(90, 4);
    s.Step();
    EXPECT_EQ(s.mAngle, 4);
    // 90 is not a multiple of 4: 22 steps give 88, and the 23rd must stop at 90 instead of 92.
    s.Step(30);
    EXPECT_EQ(s.mAngle, 90);
    EXPECT_FALSE(s.IsBusy());
    // The angle given is relative to the present one, so -90 leads from 90 back to 0.
    s.Rotate(-90, 4);
    s.Step(30);
    EXPECT_EQ(s.mAngle, 0);
    s.Rotate(15, 0);
    EXPECT_EQ(s.mAngle, 15);

    s.Spin(3);
    EXPECT_FALSE(s.IsBusy()); // a spin does not keep scripts waiting
    // Ten steps of 3 degrees on top of the 15 already there give 45.
    s.Step(10);
    EXPECT_EQ(s.mAngle, 45);
}

TEST(DynamicWidgetMotion, OrbitReturnsToItsStart) {
    Sprite s(100, 50);
    // The widget's own position circles (50, 50), and its distance from there, 100 - 50, becomes
    // the radius.
    s.Orbit(50, 50, 360, 2);
    EXPECT_EQ(s.mOrbitRadius, 50);
    // 45 steps of 2 degrees make 90. Screen y grows downwards, so y = 0 lies above the centre.
    s.Step(45);
    EXPECT_EQ(s.mIX, 50);
    EXPECT_EQ(s.mIY, 0); // a quarter turn counter-clockwise on screen
    // 45 + 135 steps of 2 degrees complete the 360, which must end on the starting pixel without
    // drift.
    s.Step(135);
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(s.mIX, 100);
    EXPECT_EQ(s.mIY, 50);
}

TEST(DynamicWidgetMotion, ArcFollowsAParabolaThroughBothEnds) {
    Sprite flat(10, 10);
    // Start and target share x = 10, so no parabola y(x) can join them, and the arc must not
    // become active.
    flat.ArcTo(10, 50, 0.1, 2, DynamicWidgetState::kKeep);
    EXPECT_FALSE(flat.IsBusy());
    EXPECT_FALSE(flat.mArcActive);

    Sprite s(0, 0);
    // The curve has to pass through x = 0 and x = 100 at y = 0, which fixes the linear term at
    // -0.01 x 100 = -1.
    s.ArcTo(100, 0, 0.01, 10, 0);
    ASSERT_TRUE(s.mArcActive);
    s.Step();
    EXPECT_NEAR(s.mPY, 0.01 * 100 - 1.0 * 10, 1e-9); // y = 0.01 x^2 - x at x = 10
    // The angle follows the slope, here 2 x 0.01 x 10 - 1 = -0.8, turned into degrees and shifted
    // by -90.
    EXPECT_NEAR(s.mAngle, std::atan2(2 * 0.01 * 10 - 1, -1.0) * 57.29577951308232 - 90, 1e-9);
    s.Step(20);
    EXPECT_EQ(s.mPX, 100);
    EXPECT_EQ(s.mPY, 0);
}

TEST(DynamicWidgetMotion, RotationOriginKeepsTheDrawing) {
    Sprite s(100, 100);
    // A pending target has to shift along with the position, or a running move would end 20 pixels
    // off: 5 - 20 = -15.
    s.mTargetX = 5;
    s.SetRotationOrigin(0, 0, static_cast<float>(DynamicWidgetState::kKeep));
    // Origin (20, 10) from (0, 0): the widget moves by (-20, -10).
    EXPECT_EQ(s.mRotationOrigin[0], 20);
    EXPECT_EQ(s.mRotationOrigin[1], 10);
    EXPECT_EQ(s.mPX, 80);
    EXPECT_EQ(s.mPY, 90);
    EXPECT_EQ(s.mTargetX, -15);
    EXPECT_TRUE(s.mFullInverse);
    // The axis is stored at unit length: (0, 3, 4) has length 5, giving 0.6 and 0.8.
    s.SetRotationAxis(0, 3, 4);
    EXPECT_FLOAT_EQ(s.mRotationAxis[1], 0.6f);
    EXPECT_FLOAT_EQ(s.mRotationAxis[2], 0.8f);
}

TEST(DynamicWidgetEffects, Fades) {
    Sprite s(0, 0, -0.0);
    EXPECT_EQ(s.mOpacity, 0);
    s.FadeTo(1, 0.25, false);
    int steps = 0;
    while (s.IsBusy() && steps < 10) s.Step(), ++steps;
    // Four steps of 0.25 bring the opacity to 1, and a fifth ends the fade, so it is still busy on
    // arrival.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(s.mOpacity, 1);
    // A speed of -1 selects the default of 0.02 a step, signed towards the target. From 1 to 0
    // takes 50 steps, well within the 60 below.
    s.FadeTo(0, -1, true);
    EXPECT_EQ(s.mOpacitySpeed, -0.02);
    EXPECT_EQ(s.mCloses, 0); // unlike a move, no close at once
    s.Step(60);
    EXPECT_EQ(s.mOpacity, 0);
    EXPECT_EQ(s.mCloses, 1);

    s.SaturateTo(0.5, 0.1);
    s.LightenTo(2, 0);
    s.Step(6);
    EXPECT_FLOAT_EQ(s.mColorParams[1], 0.5f);
    EXPECT_FLOAT_EQ(s.mColorParams[2], 2.0f);
}

TEST(DynamicWidgetEffects, PulsesSwingAroundTheirCentre) {
    Sprite s;
    // The scale swings by 0.3 divided by the centre 0.7, about 0.43, while the opacity swings by
    // the plain 0.3.
    s.ScaleInOut(0.7, 0.3, 20);
    s.FadeInOut(0.7, 0.3, 20);
    double lowScale = 10, highScale = -10, lowOpacity = 10, highOpacity = -10;
    for (int i = 0; i < 200; ++i) {
        s.Step();
        lowScale = std::min(lowScale, s.mScaleX);
        highScale = std::max(highScale, s.mScaleX);
        lowOpacity = std::min(lowOpacity, s.mOpacity);
        highOpacity = std::max(highOpacity, s.mOpacity);
    }
    EXPECT_NEAR(lowScale, 0.7 - 0.3 / 0.7, 1e-3);
    EXPECT_NEAR(highScale, 0.7 + 0.3 / 0.7, 1e-3);
    EXPECT_NEAR(lowOpacity, 0.4, 1e-3);
    EXPECT_NEAR(highOpacity, 1.0, 1e-3);
    EXPECT_FALSE(s.IsBusy());

    Sprite zero;
    // A centre of 0 would make that division impossible, so the values have to stay at 0 and not
    // become NaN or infinite.
    zero.FadeInOut(0, 0.3, 20);
    zero.ScaleInOut(0, 0.3, 20);
    zero.Step(5);
    EXPECT_EQ(zero.mOpacity, 0);
    EXPECT_EQ(zero.mScaleX, 0);
}

TEST(DynamicWidgetEffects, ExpandQueuesScaleChanges) {
    Sprite s;
    s.Expand(2, 0.1, false);
    // The last argument queues this change behind the first one; false, as used further down,
    // drops what is running.
    s.Expand(1, 0.05, true);
    int steps = 0;
    while (s.mScaleX < 2 && steps < 100) s.Step(), ++steps;
    EXPECT_EQ(s.mScaleX, 2);
    EXPECT_EQ(s.mScaleSpeedX, -0.05); // the next change starts on the arrival step
    s.Step();
    EXPECT_NEAR(s.mScaleX, 1.95, 1e-12);
    s.Step(30);
    EXPECT_EQ(s.mScaleX, 1);
    EXPECT_EQ(s.mScaleY, 1);
    EXPECT_FALSE(s.IsBusy());
    s.Expand(3, 0.5, false);
    // A speed of 0 sets the scale at once, leaving nothing to keep the widget busy.
    s.Expand(0.5, 0, false); // replaces the running change
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(s.mScaleX, 0.5);
}

TEST(DynamicWidgetEffects, CelCycling) {
    struct Case {
        int direction, cycles;
        std::vector<int> shown;
        int rate;
    } cases[] = {
        {0, 2, {1, 2, 3, 2, 1, 0, 0, 0}, 0},
        {1, 1, {1, 2, 3, 3, 3}, 0},
        {1, 0, {1, 2, 3, 0, 1, 2, 3, 0}, 1},
        {-1, 1, {4, 3, 3, 3}, 0},
    };
    for (const Case& c : cases) {
        Sprite s;
        if (c.direction == -1) {
            // A backward cycle is started from the top cel so that it has somewhere to go: 5, then
            // 4 and 3.
            s.SetFrame(5);
            s.CycleFrames(1, c.cycles, -1, 3, -1, 0); // 3 to the last cel, 5
        } else {
            s.CycleFrames(1, c.cycles, c.direction, 0, 3, 0);
        }
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            s.Step();
            shown.push_back(s.mFrame);
        }
        EXPECT_EQ(shown, c.shown) << c.direction << " " << c.cycles;
        EXPECT_EQ(s.mFrameRate, c.rate);
    }
}

TEST(DynamicWidgetEffects, CelRateAndMask) {
    Sprite s;
    // With a rate of 3 and a last argument of 1, the first change comes on the second step.
    s.CycleFrames(3, 0, 1, 0, 3, 1);
    s.Step();
    EXPECT_EQ(s.mFrame, 0);
    s.Step();
    EXPECT_EQ(s.mFrame, 1);
    s.CycleMaskFrames(1, 1, 1, 0, -1);
    EXPECT_EQ(s.mMaskFrameMax, 2);
    EXPECT_TRUE(s.IsBusy());
    // Two steps show mask cels 1 and 2; the third finds the cycle finished and leaves cel 2 in
    // place.
    s.Step(3);
    EXPECT_EQ(s.mMaskFrame, 2);
    EXPECT_EQ(s.mMaskFrameCycles, 0);
}

TEST(DynamicWidgetEffects, FlashClosesAfterItsCycles) {
    Sprite s;
    // Two steps shown and two hidden make a cycle of 4, so three cycles take 12 steps. The loop
    // runs 4 and Step(7) reaches 11, one short of the close.
    s.Flash(2, 3, 0);
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(s.IsFlashShown());
        s.Step();
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    s.Step(7);
    EXPECT_EQ(s.mCloses, 0);
    s.Step();
    EXPECT_EQ(s.mCloses, 1);
}

TEST(DynamicWidgetEffects, ShearAcceleratesToItsMaximum) {
    Sprite s;
    // The velocity grows by 0.05 a step up to the limit of 0.2: 0.05, 0.1, 0.15, 0.2, 0.2. After
    // six steps the shear is 0.9, and the seventh is held at 1.
    s.ShearTo(1, 0, 0, 0, 0.2, 0.05, 1);
    EXPECT_EQ(s.mShearAccelX, 0.05);
    std::vector<double> velocities;
    for (int i = 0; i < 6; ++i) {
        s.Step();
        velocities.push_back(s.mShearVelX);
    }
    EXPECT_NEAR(velocities[0], 0.05, 1e-12);
    EXPECT_NEAR(velocities[3], 0.2, 1e-12);
    EXPECT_NEAR(velocities[4], 0.2, 1e-12);
    s.Step(10);
    EXPECT_EQ(s.mShearX, 1);
    EXPECT_FALSE(s.IsBusy());

    s.ShearTo(DynamicWidgetState::kKeep, 0.5, 3, 0, 0, 0, 1);
    EXPECT_EQ(s.mShearX, 1);
    EXPECT_EQ(s.mShearY, 0.5);
    EXPECT_TRUE(s.mFullInverse);
}

TEST(DynamicWidgetEffects, BobAndSwayOffsets) {
    Sprite s(10.25, 0);
    s.Bob(4, 10 * M_PI, false, false); // stored period 10
    s.Sway(2, 1, 10 * M_PI, false, false);
    EXPECT_FALSE(s.mCacheable);
    s.Step(5);
    double dx, dy;
    s.GetDrawOffset(dx, dy);
    double sway = std::sin(0.5);
    // The whole-pixel part of x is left out of the offset, so 10.25 contributes 0.25. After 5
    // steps of a stored period of 10, both waves are at sin(5 / 10).
    EXPECT_NEAR(dx, 0.25 + 2 * sway, 1e-12);
    EXPECT_NEAR(dy, std::fabs(sway) + 4 * std::sin(0.5), 1e-12);
    s.Bob(4, 20 * M_PI, false, true); // the phase scales with the period
    // Doubling the period doubles the phase from 5 to 10, so the sine's argument remains 0.5 and
    // the picture doesn't jump.
    EXPECT_NEAR(s.mBobPhase, 10, 1e-12);
    EXPECT_FALSE(s.IsBusy());
}

TEST(DynamicWidgetEffects, IdleWidgetHidesAndCaches) {
    Sprite s;
    s.SetCacheEnabled(true);
    s.SetHideWhenDone(true);
    // Nothing is running, so the request to hide takes effect at once, with no step in between.
    EXPECT_TRUE(s.mHidden);
    s.Step();
    EXPECT_TRUE(s.mCached);
    s.MoveTo(10, 0, 0, 0, false, 5, 0, 0, 1, 1, false);
    s.Step();
    EXPECT_FALSE(s.mCached);
}

} // namespace

namespace {

TEST(DynamicWidgetDrawing, ClipRectInParentOrAttached) {
    const int keep = DynamicWidgetState::kKeepInt;
    Sprite fixed(100, 0);
    fixed.SetClipRect(0, keep, 150, keep, false);
    // The draw clip is relative to the widget: the parent edge at 150 is 50 from x = 100, and 30
    // once the widget stands at 120.
    Rect clip = fixed.GetDrawClipRect();
    EXPECT_EQ(clip.mX + clip.mWidth, 50);
    fixed.Move(120, 0);
    clip = fixed.GetDrawClipRect();
    EXPECT_EQ(clip.mX + clip.mWidth, 30);

    Sprite attached(100, 0);
    attached.SetClipRect(0, keep, 150, keep, true);
    // An attached clip travels with the widget, so its right edge stays 50 from the widget's left
    // side.
    attached.Move(120, 0);
    clip = attached.GetDrawClipRect();
    EXPECT_EQ(clip.mX + clip.mWidth, 50);
    // A new left edge keeps the right one.
    attached.SetClipRect(130, keep, keep, keep, true);
    clip = attached.GetDrawClipRect();
    EXPECT_EQ(clip.mX, 10);
    EXPECT_EQ(clip.mX + clip.mWidth, 50);
}

TEST(DynamicWidgetDrawing, InsetRect) {
    Sprite s(10, 10); // cel 40 x 20
    s.SetScale(0.5, 0.5);
    // The 20 x 10 picture shrinks around the cel's centre (30, 20), so its corner is at (20, 15).
    EXPECT_EQ(s.GetInsetRect(), Rect(20, 15, 20, 10));
    s.Rotate(30, 0);
    s.SetScale(1, 1);
    // A turned widget reports a square with side 40 + 20 = 60 around (30, 20), which covers the
    // picture at any angle.
    EXPECT_EQ(s.GetInsetRect(), Rect(0, -10, 60, 60));
}

TEST(DynamicWidgetDrawing, HitPixelInvertsTheTransform) {
    struct Case {
        double angle, scaleX, scaleY, shearX;
        bool flipX;
    } cases[] = {{0, 1, 1, 0, false}, {90, 1, 1, 0, false}, {30, 2, 0.5, 0, false},
                 {0, 1, 1, 0.5, false}, {45, 1, 1, 0, true}};
    for (const Case& c : cases) {
        Sprite s;
        s.Rotate(c.angle, 0);
        s.SetScale(c.scaleX, c.scaleY);
        if (c.shearX != 0) s.ShearTo(c.shearX, 0, 0, 0, 0, 0, 1);
        if (c.flipX) s.Flip(false);
        // GetMatrix can't be called through the const reference that GetTransform returns, hence
        // the cast.
        Matrix44 m = const_cast<DrawTransform&>(s.GetTransform()).GetMatrix();
        // The cel starts at x = 40 in its image, which checks that the hit is given in image
        // coordinates and not relative to the cel.
        Rect cel(40, 0, 40, 20);
        // The cel point (7, 3) from the centre is drawn at m x (7, 3) + centre.
        float p[3] = {7.25f, 3.25f, 0}, out[3];
        m.TransformPoint(out, p);
        Point hit;
        ASSERT_TRUE(s.GetHitPixel(static_cast<int>(std::lround(20 + out[0])),
                                  static_cast<int>(std::lround(10 + out[1])), cel, hit));
        // Rounding to whole screen pixels may shift the inverted point by one, so the test accepts
        // a neighbour.
        EXPECT_NEAR(hit.mX, 40 + 20 + 7, 1) << c.angle;
        EXPECT_NEAR(hit.mY, 10 + 3, 1) << c.angle;
    }
}

TEST(DynamicWidgetDrawing, CollapsedTransformHitsNothing) {
    Sprite s;
    // A width of 0 has no inverse, so no screen point can be traced back to a cel pixel.
    s.SetScale(0, 1);
    Point hit;
    EXPECT_FALSE(s.GetHitPixel(20, 10, Rect(0, 0, 40, 20), hit));
    s.SetScale(1, 1);
    // The determinant is 1 - 1 x 1 = 0: the picture falls onto a line although neither scale is 0.
    s.ShearTo(1, 1, 0, 0, 0, 0, 1); // x' = x + y, y' = y + x
    EXPECT_FALSE(s.GetHitPixel(20, 10, Rect(0, 0, 40, 20), hit));
}

TEST(DynamicWidgetDrawing, FlipTwiceUndoes) {
    Sprite s;
    s.Flip(true);
    EXPECT_EQ(s.mFlipY, -1);
    s.Flip(true);
    EXPECT_EQ(s.mFlipY, 1);
    // Reading the inverse after the second flip shows that no flipped matrix is left over from the
    // first.
    const Matrix44& inverse = s.GetInverseTransform();
    EXPECT_EQ(inverse.m[0], 1);
    EXPECT_EQ(inverse.m[5], 1);
}

} // namespace
