/*
 * Keeps the animation state of a sprite and advances it. The setters store a target and a signed
 * speed, and a speed of zero marks that change as finished; IsBusy is read from these fields. In
 * most setters a speed of 0 applies the value at once and a negative one picks a default.
 * UpdateMotion does the fixed steps (cels, flashing, decay), while UpdateMotionF moves values by a
 * fraction of an update and closes or hides the widget once it is idle. Geometry changes set
 * mTransformDirty, and the matrix and its inverse are rebuilt when next asked for.
 */
#include "widgets/DynamicWidgetState.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.29577951308232;

// A pulse, bob or sway period as stored: 100 when not positive, over pi.
double StoredPeriod(double period) { return (period <= 0 ? 100.0 : period) / kPi; }

// The speed of a change toward a target, signed toward it.
double SignedSpeed(double target, double current, double speed) { return target < current ? -speed : speed; }

// value += f * speed; true when it reached the target (speed > 0: above or,
// when inclusive, at it; speed < 0: below or at it).
bool StepToward(double& value, double speed, double target, double f, bool inclusiveUp, bool inclusiveDown) {
    // The value can pass the target, so callers set it to the target on true. With a strict test
    // an exact hit needs one more step: 0 to 1 by 0.25 ends on the fifth step, not the fourth.
    value += f * speed;
    if (speed > 0) return inclusiveUp ? value >= target : value > target;
    return inclusiveDown ? value <= target : value < target;
}

// One fixed step of a cel animation; true when the cel changed.
bool StepCels(int& frame, int& timer, int& rate, int& cycles, int& step, int direction, int min, int max) {
    if (rate <= 0) return false;
    // With rate 3 the cel changes on each third call.
    if (++timer < rate) return false;
    timer = 0;
    int previous = frame;
    frame += step;
    // Direction 0 runs back and forth: for 0 to 3 the cels go 0 1 2 3 2 1 0. Each turn counts as a
    // cycle, so there and back takes two.
    bool turn = direction == 0 && ((step > 0 && frame == max) || (step < 0 && frame == min));
    if (turn) step = -step;
    bool end = turn || (direction == 1 && frame > max) || (direction == -1 && frame < min);
    // Zero cycles repeat without end. When the last cycle ends the rate becomes 0, and a one-way
    // run goes back to the cel it had, so it rests on its last cel instead of wrapping to the
    // first.
    if (end && cycles != 0 && --cycles == 0) {
        rate = 0;
        if (direction != 0) frame = previous;
    }
    if (frame < min) frame = max;
    else if (frame > max) frame = min;
    return true;
}
} // namespace

DynamicWidgetState::DynamicWidgetState(double opacity) : mOpacity(std::fabs(opacity)) {}

// ---- Motion

void DynamicWidgetState::MoveTo(double x, double y, double dx, double dy, bool removeWhenDone, double speed,
                                double accelX, double accelY, double decayX, double decayY, bool queue) {
    // A move waits only while another is running; otherwise it starts now. The arguments are
    // stored as given, so a kKeep coordinate is resolved when the move starts, from the position
    // at that time.
    if (queue && (mVelX != 0 || mVelY != 0 || mAccelX != 0 || mAccelY != 0)) {
        mMoveQueue.push_back({x, y, dx, dy, speed, accelX, accelY, decayX, decayY});
        return;
    }
    if (x == kKeep) x = GetPosX();
    if (y == kKeep) y = GetPosY();
    // Offsets are added after kKeep is resolved, so kKeep with an offset of 5 means 5 further than
    // here.
    x += dx;
    y += dy;
    if (speed != 0 || accelX != 0 || accelY != 0) {
        mTargetX = x;
        mTargetY = y;
        double ex = x - GetPosX();
        double ey = y - GetPosY();
        double distance = std::sqrt(ex * ex + ey * ey);
        if (distance > 0) {
            // A negative speed is replaced by one that grows slowly with the distance: about 8.2
            // for 100 and 12.3 for 1000.
            if (speed < 0) speed = std::log(distance) * 1.8 - 0.1;
            // The speed is split along the line to the target: 30 across and 40 down at speed 5
            // give 3 and 4. At distance 0 there is no direction and the division is skipped.
            mVelX = speed * ex / distance;
            mVelY = speed * ey / distance;
        }
        SetAcceleration(accelX, accelY);
        SetDecay(decayX, decayY);
    } else {
        SetPosition(x, y);
    }
    if (removeWhenDone) mRemoveWhenDone = true;
    // With nothing left to wait for, the widget closes here. IsBusy covers the other animations
    // too, so a running fade delays this, and UpdateMotionF closes the widget later.
    if (mRemoveWhenDone && !IsBusy()) {
        mRemoveWhenDone = false;
        CloseWhenDone();
    }
}

void DynamicWidgetState::Move(int x, int y) { MoveTo(x, y, 0, 0, false, 0, 0, 0, 1, 1, false); }

void DynamicWidgetState::StartNextQueuedMove() {
    if (mMoveQueue.empty()) return;
    // Copied before pop_front destroys the entry. The move is then started with queue false, so
    // that it can't go back to the end of the line.
    QueuedMove move = mMoveQueue.front();
    mMoveQueue.pop_front();
    MoveTo(move.mX, move.mY, move.mOffsetX, move.mOffsetY, false, move.mSpeed, move.mAccelX, move.mAccelY,
           move.mDecayX, move.mDecayY, false);
}

void DynamicWidgetState::StopMotion() {
    mVelX = mVelY = 0;
    mAccelX = mAccelY = 0;
    // A decay of 0 wipes out a velocity at the next UpdateMotion, so each new move has to set its
    // own, as MoveTo does. The target and the queue are left as they are.
    mDecayX = mDecayY = 0;
    mArcActive = false;
}

void DynamicWidgetState::SetTarget(double x, double y) {
    if (x != kKeep) mTargetX = x;
    if (y != kKeep) mTargetY = y;
}

void DynamicWidgetState::SetAcceleration(double x, double y) {
    mAccelX = x;
    mAccelY = y;
}

void DynamicWidgetState::SetDecay(double x, double y) {
    mDecayX = x;
    mDecayY = y;
}

void DynamicWidgetState::SetRemoveWhenDone(bool on) {
    // When idle, the widget closes now instead of waiting for the next update.
    if (on && !IsBusy()) {
        mRemoveWhenDone = false;
        CloseWhenDone();
        return;
    }
    mRemoveWhenDone = on;
}

void DynamicWidgetState::SetHideWhenDone(bool on) {
    if (on && !IsBusy()) {
        mHideWhenDone = false;
        HideWhenDone();
        return;
    }
    mHideWhenDone = on;
}

// Moves along the parabola y = A x² + B x + C through the start and the target. MoveTo drives x,
// and UpdateMotionF replaces y by the curve. From (0, 0) to (100, 0) with curvature 0.01, B is -1
// and C is 0, so y is -25 at x 50. Equal x values or zero curvature start no move.
void DynamicWidgetState::ArcTo(int x, int y, double curvature, double speed, double angleOffset) {
    int x0 = GetIntX();
    int y0 = GetIntY();
    if (x == x0 || curvature == 0) {
        mArcActive = false;
        return;
    }
    mArcActive = true;
    MoveTo(x, y, 0, 0, false, speed, 0, 0, 1, 1, false);
    mArcA = curvature;
    mArcB = double(y0 - y) / double(x0 - x) - curvature * (x + x0);
    mArcC = (y + y0 - curvature * (double(x0) * x0 + double(x) * x) - (x + x0) * mArcB) / 2;
    // An offset of kKeep means that the picture isn't turned along the curve.
    mArcRotates = angleOffset != kKeep;
    mArcAngleOffset = angleOffset;
}

void DynamicWidgetState::Orbit(int centerX, int centerY, double angle, double speed) {
    mOrbitCenterX = centerX;
    mOrbitCenterY = centerY;
    double ex = GetIntX() - centerX;
    double ey = GetIntY() - centerY;
    mOrbitRadius = std::sqrt(ex * ex + ey * ey);
    // The sign is turned because y grows downward: a widget straight above the centre is at 90
    // degrees. UpdateMotionF turns it back before taking the cosine and sine.
    mOrbitAngle = -std::atan2(ey, ex) * kDegreesPerRadian;
    // The angle is a sweep from the present place, not a final direction; its sign picks the way
    // round, whatever the sign of speed.
    mOrbitTarget = mOrbitAngle + angle;
    if (speed <= 0) speed = 1;
    mOrbitSpeed = angle <= 0 ? -speed : speed;
}

// ---- Rotation

void DynamicWidgetState::Rotate(double angle, double speed) {
    if (speed == 0) {
        mAngle += angle;
        mTransformDirty = true;
        MarkChanged();
        return;
    }
    mSpinning = false;
    // Turns add up: asking for 90 with 30 still to go leaves 120, and the direction follows what
    // is left.
    mAngleRemaining += angle;
    if (speed < 0) speed = 1;
    mAngularVelocity = mAngleRemaining > 0 ? speed : mAngleRemaining < 0 ? -speed : 0;
}

void DynamicWidgetState::Spin(double speed) {
    // A spin has no end, so IsBusy leaves it out and a spinning widget can still close or hide
    // when done. Speed 0 stops it.
    mSpinning = speed != 0;
    mAngularVelocity = speed;
    mAngleRemaining = speed;
}

void DynamicWidgetState::SetRotationAxis(float x, float y, float z) {
    // The axis is scaled to length 1; a zero axis is stored unchanged, since it can't be divided
    // by its length.
    float length = std::sqrt(x * x + y * y + z * z);
    if (length > 0) {
        x /= length;
        y /= length;
        z /= length;
    }
    mRotationAxis[0] = x;
    mRotationAxis[1] = y;
    mRotationAxis[2] = z;
}

void DynamicWidgetState::SetRotationOrigin(float x, float y, float z) {
    // The arguments are floats, so kKeep has to be rounded the same way before it is compared.
    const float keep = static_cast<float>(kKeep);
    float origin[3] = {mRotationOrigin[0], mRotationOrigin[1], mRotationOrigin[2]};
    // The argument counts from the cel's left edge and the stored value from its centre: x 20 in a
    // cel 100 wide is stored as 30.
    if (x != keep) origin[0] = GetCelWidth() / 2.0f - x;
    if (y != keep) origin[1] = GetCelHeight() / 2.0f - y;
    if (z != keep) origin[2] = -z;
    // GetTransform moves the picture by the origin in x and y and doesn't move it back. Shifting
    // the position the other way keeps the picture in place, and shifting the target keeps a
    // running move's end right.
    double shiftX = mRotationOrigin[0] - origin[0];
    double shiftY = mRotationOrigin[1] - origin[1];
    MoveTo(kKeep, kKeep, shiftX, shiftY, false, 0, 0, 0, 1, 1, false);
    mTargetX += shiftX;
    mTargetY += shiftY;
    for (int i = 0; i < 3; ++i) mRotationOrigin[i] = origin[i];
    mTransformDirty = true;
    mFullInverse = true;
}

// ---- Opacity and colour

void DynamicWidgetState::FadeTo(double opacity, double speed, bool removeWhenDone) {
    if (speed == 0) {
        mOpacity = opacity;
    } else {
        mOpacityTarget = opacity;
        // The default of 0.02 takes about 50 whole updates from 0 to 1.
        if (speed < 0) speed = 0.02;
        mOpacitySpeed = SignedSpeed(opacity, mOpacity, speed);
    }
    // Nothing is closed here, even for an instant change; UpdateMotionF does it once idle.
    if (removeWhenDone) mRemoveWhenDone = true;
}

// Changes one entry of mColorParams by the speed rules of FadeTo; target and speedField belong to
// that channel.
void DynamicWidgetState::ColorTo(int channel, double& target, double& speedField, double value, double speed) {
    if (speed == 0) {
        mColorParams[channel] = static_cast<float>(value);
        return;
    }
    target = value;
    if (speed < 0) speed = 0.02;
    speedField = SignedSpeed(value, mColorParams[channel], speed);
}

void DynamicWidgetState::SaturateTo(double value, double speed) {
    ColorTo(1, mSaturationTarget, mSaturationSpeed, value, speed);
}

void DynamicWidgetState::LightenTo(double value, double speed) {
    ColorTo(2, mLightnessTarget, mLightnessSpeed, value, speed);
}

void DynamicWidgetState::FadeInOut(double center, double amplitude, double period) {
    // With centre 0.5 and amplitude 0.25 the stored ratio is 0.5, and UpdateMotionF multiplies by
    // the centre again, so the opacity swings from 0.25 to 0.75.
    mOpacity = center;
    mFadePulseCenter = center;
    // The amplitude is kept relative to the centre; a zero centre pulses nothing.
    mFadePulseAmplitude = center != 0 ? amplitude / center : 0;
    mFadePulsePhase = 0;
    // Dividing by pi makes a full wave last twice the given period: with 100 the peak comes at
    // phase 50 and the wave closes at 200.
    mFadePulsePeriod = StoredPeriod(period);
    // IsBusy doesn't count pulses, so without this the idle test in UpdateMotionF could turn on
    // the cached blit for a changing picture.
    mCacheable = false;
}

// ---- Scale

void DynamicWidgetState::SetScale(double x, double y) {
    mScaleX = x;
    mScaleY = y;
    mTransformDirty = true;
}

void DynamicWidgetState::ScaleBy(double x, double y) {
    mScaleX *= x;
    mScaleY *= y;
    mTransformDirty = true;
}

void DynamicWidgetState::StartScaleStep(double& speed, double& target, double current,
                                        const std::deque<ScaleStep>& queue) {
    // The running step stays at the front of its queue until it is finished, so an empty queue
    // means that the axis has no step under way.
    if (queue.empty()) {
        speed = 0;
        return;
    }
    target = queue.front().mScale;
    speed = SignedSpeed(target, current, queue.front().mSpeed);
}

void DynamicWidgetState::Expand(double scale, double speed, bool queue) {
    if (!queue) {
        // Replaces the running changes.
        mScaleQueueX.clear();
        mScaleQueueY.clear();
        mScaleSpeedX = mScaleSpeedY = 0;
    }
    if (speed == 0) {
        SetScale(scale, scale);
        return;
    }
    // Read before the new step is added. If a step is running, the new one is started by
    // UpdateMotionF when its turn comes. The axes have separate queues because they can reach a
    // target at different times.
    bool startX = mScaleQueueX.empty();
    bool startY = mScaleQueueY.empty();
    mScaleQueueX.push_back({scale, speed});
    mScaleQueueY.push_back({scale, speed});
    if (startX) StartScaleStep(mScaleSpeedX, mScaleTargetX, mScaleX, mScaleQueueX);
    if (startY) StartScaleStep(mScaleSpeedY, mScaleTargetY, mScaleY, mScaleQueueY);
}

void DynamicWidgetState::ScaleInOut(double center, double amplitude, double period) {
    mScalePulseCenter = center;
    mScaleX = mScaleY = center;
    mScalePulseAmplitude = center != 0 ? amplitude / center : 0;
    mScalePulsePhase = 0;
    mScalePulsePeriod = StoredPeriod(period);
    mTransformDirty = true;
    mCacheable = false;
}

// ---- Offsets and shear

void DynamicWidgetState::GetDrawOffset(double& dx, double& dy) const {
    // Sway and bob shift the drawing and leave the stored position alone, so they can run together
    // with a move.
    dx = GetPosX() - GetIntX();
    dy = GetPosY() - GetIntY();
    if ((mSwayWidth != 0 || mSwayHeight != 0) && mSwayPeriod != 0) {
        double s = std::sin(mSwayPhase / mSwayPeriod);
        dx += mSwayWidth * s;
        // The absolute value sends both ends of a swing the same way vertically: width 10 and
        // height 4 reach (10, 4) and (-10, 4).
        dy += mSwayHeight * std::fabs(s);
    }
    if (mBobHeight != 0 && mBobPeriod != 0) dy += std::sin(mBobPhase / mBobPeriod) * mBobHeight;
}

void DynamicWidgetState::SetWavePhase(double& phase, double oldPeriod, double period, bool randomPhase,
                                      bool keepPhase, double oldOffsetX, double oldOffsetY) {
    if (randomPhase) {
        phase = plat::SharedRandom().Float(static_cast<float>(2 * period));
        // Stays where it was drawn.
        double newX, newY;
        // phase refers to a field that GetDrawOffset reads, so the new phase must be set first.
        // The widget then moves by the difference between the two offsets.
        GetDrawOffset(newX, newY);
        Move(GetIntX() + static_cast<int>(oldOffsetX - newX), GetIntY() + static_cast<int>(oldOffsetY - newY));
    } else if (keepPhase && oldPeriod != 0) {
        // The sine takes phase over period, so both are scaled alike: phase 10 of 20 becomes 20 of
        // 40 and the wave goes on from the same point.
        phase *= period / oldPeriod;
    } else {
        phase = 0;
    }
    mCacheable = false;
}

void DynamicWidgetState::Bob(double height, double period, bool randomPhase, bool keepPhase) {
    double oldX, oldY;
    // Taken before the fields change, because SetWavePhase needs the offset as last drawn.
    GetDrawOffset(oldX, oldY);
    double oldPeriod = mBobPeriod;
    mBobPeriod = StoredPeriod(period);
    mBobHeight = height;
    SetWavePhase(mBobPhase, oldPeriod, mBobPeriod, randomPhase, keepPhase, oldX, oldY);
}

void DynamicWidgetState::Sway(double width, double height, double period, bool randomPhase, bool keepPhase) {
    double oldX, oldY;
    GetDrawOffset(oldX, oldY);
    double oldPeriod = mSwayPeriod;
    mSwayPeriod = StoredPeriod(period);
    mSwayWidth = width;
    mSwayHeight = height;
    SetWavePhase(mSwayPhase, oldPeriod, mSwayPeriod, randomPhase, keepPhase, oldX, oldY);
}

void DynamicWidgetState::ShearTo(double x, double y, double offsetX, double offsetY, double speed, double accel,
                                 double decay) {
    if (x == kKeep) x = mShearX;
    if (y == kKeep) y = mShearY;
    mShearDecay = decay;
    mShearOffsetX = offsetX;
    mShearOffsetY = offsetY;
    // The offset adds a translation to the matrix, which the short 2 x 2 inverse leaves out.
    if (offsetX != 0 || offsetY != 0) mFullInverse = true;
    if (speed == 0) {
        mShearX = x;
        mShearY = y;
        mShearVelX = mShearVelY = 0;
        mShearAccelX = mShearAccelY = 0;
        mTransformDirty = true;
        return;
    }
    double changeX = x - mShearX;
    double changeY = y - mShearY;
    double distance = std::sqrt(changeX * changeX + changeY * changeY);
    if (distance == 0) return;
    mShearTargetX = x;
    mShearTargetY = y;
    double s = speed < 0 ? 0.01 : speed;
    // The speed is split over both axes so that they arrive together. With an acceleration this is
    // the limit to build up to from rest; without one it is the velocity from the start.
    mShearMaxVelX = s * changeX / distance;
    mShearMaxVelY = s * changeY / distance;
    if (accel != 0) {
        mShearVelX = mShearVelY = 0;
        mShearAccelX = changeX < 0 ? -accel : accel;
        mShearAccelY = changeY < 0 ? -accel : accel;
    } else {
        mShearVelX = mShearMaxVelX;
        mShearVelY = mShearMaxVelY;
        mShearAccelX = mShearAccelY = 0;
    }
}

// ---- Cels and flashing

void DynamicWidgetState::CycleFrames(int rate, int cycles, int direction, int min, int max, int timer) {
    mFrameRate = rate;
    // Zero cycles run without end and don't count as busy, so such an animation doesn't hold back
    // closing.
    mFrameCycles = cycles;
    mFrameDirection = direction;
    mFrameMin = min;
    // A negative end counts back from the number of cels: -1 with 8 cels is 7.
    mFrameMax = max < 0 ? max + GetCelCount() : max;
    mFrameTimer = timer;
    mFrameStep = direction == -1 ? -1 : 1;
}

void DynamicWidgetState::CycleMaskFrames(int rate, int cycles, int direction, int min, int max) {
    mMaskFrameRate = rate;
    mMaskFrameCycles = cycles;
    mMaskFrameDirection = direction;
    mMaskFrameMin = min;
    mMaskFrameMax = max < 0 ? max + GetMaskCelCount() : max;
    mMaskFrameTimer = 0;
    mMaskFrameStep = direction == -1 ? -1 : 1;
}

void DynamicWidgetState::SetFrame(int n) {
    // The timer restarts even when the cel stays the same, so a running cycle waits a full
    // interval before its next change.
    mFrameTimer = 0;
    if (n == mFrame) return;
    mFrame = n;
    MarkChanged();
}

void DynamicWidgetState::SetMaskFrame(int n) {
    mMaskFrameTimer = 0;
    if (n == mMaskFrame) return;
    mMaskFrame = n;
    MarkChanged();
}

void DynamicWidgetState::Flash(int interval, int cycles, int timerStart) {
    mFlashTimer = timerStart;
    // One period spans two intervals. UpdateMotion counts a cycle at the end of each period and
    // closes the widget after the last; zero cycles flash without end.
    mFlashPeriod = 2 * interval;
    mFlashCycles = cycles;
}

// ---- Drawing geometry

void DynamicWidgetState::Flip(bool vertical) {
    if (vertical) mFlipY = -mFlipY;
    else mFlipX = -mFlipX;
    mTransformDirty = true;
}

void DynamicWidgetState::SetClipRect(int x1, int y1, int x2, int y2, bool attached) {
    // The edges are given in the parent's coordinates. An attached clip is stored relative to the
    // widget, so it moves along: with the widget at 50, edges 60 and 100 are stored as 10 with
    // width 40.
    int dx = attached ? GetIntX() : 0;
    int dy = attached ? GetIntY() : 0;
    Rect& clip = attached ? mClipLocal : mClipParent;
    int left = clip.mX + dx, top = clip.mY + dy;
    // All four edges are worked out before one is replaced, so changing the left edge alone leaves
    // the right edge where it was.
    int right = left + clip.mWidth, bottom = top + clip.mHeight;
    if (x1 != kKeepInt) left = x1;
    if (y1 != kKeepInt) top = y1;
    if (x2 != kKeepInt) right = x2;
    if (y2 != kKeepInt) bottom = y2;
    clip = Rect(left - dx, top - dy, right - left, bottom - top);
}

Rect DynamicWidgetState::GetDrawClipRect() const {
    // Intersects the two clips in the widget's own coordinates, for which the parent's clip is
    // shifted back by the position. Clips that don't meet give a size of 0.
    int left = std::max(mClipLocal.mX, mClipParent.mX - GetIntX());
    int top = std::max(mClipLocal.mY, mClipParent.mY - GetIntY());
    int right = std::min(mClipLocal.mX + mClipLocal.mWidth, mClipParent.mX + mClipParent.mWidth - GetIntX());
    int bottom = std::min(mClipLocal.mY + mClipLocal.mHeight, mClipParent.mY + mClipParent.mHeight - GetIntY());
    return Rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

const DrawTransform& DynamicWidgetState::GetTransform() {
    if (!mTransformDirty) return mTransform;
    mTransform.Reset();
    if (mFlipX != 1 || mFlipY != 1) mTransform.Scale(static_cast<float>(mFlipX), static_cast<float>(mFlipY));
    if (mShearX != 0 || mShearY != 0) {
        // The shear is written straight into the matrix, so the matrix must be computed first.
        // Just the flip has been applied by then, and it doesn't use entries 1 and 4.
        mTransform.ForceComplex();
        mTransform.CalcMatrix();
        float* m = mTransform.mMatrix.m;
        m[1] = static_cast<float>(mShearX);
        m[4] = static_cast<float>(mShearY);
        // These entries keep one line still: with shear 0.5 and a y offset of 10, points at y 10
        // stay and points at y 30 move by 10.
        m[3] = static_cast<float>(-mShearX * mShearOffsetY);
        m[7] = static_cast<float>(-mShearY * mShearOffsetX);
    }
    if (mScaleX != 1 || mScaleY != 1) mTransform.Scale(static_cast<float>(mScaleX), static_cast<float>(mScaleY));
    if (mRotationOrigin[0] != 0 || mRotationOrigin[1] != 0 || mRotationOrigin[2] != 0)
        mTransform.Translate(mRotationOrigin[0], mRotationOrigin[1], mRotationOrigin[2]);
    if (mAngle != 0)
        mTransform.RotateAxisDeg(static_cast<float>(mAngle), mRotationAxis[0], mRotationAxis[1], mRotationAxis[2]);
    // The depth part of the origin is undone here; SetRotationOrigin makes up for x and y through
    // the position.
    if (mRotationOrigin[2] != 0) mTransform.Translate(0, 0, -mRotationOrigin[2]);
    mTransformDirty = false;
    // The inverse has its own flag, as the matrix may be rebuilt for drawing long before a hit
    // test asks for the inverse.
    mInverseDirty = true;
    return mTransform;
}

const Matrix44& DynamicWidgetState::GetInverseTransform() {
    if (!mTransformDirty && !mInverseDirty) return mInverseTransform;
    GetTransform();
    const float* m = mTransform.GetMatrix().m;
    Matrix44 inverse;
    float* r = inverse.m;
    // A rotation origin or a shear offset puts a translation in the matrix, which needs the 3 x 3
    // inverse; otherwise the 2 x 2 part is enough.
    if (mFullInverse) {
        // The 3 x 3 matrix of x, y and the homogeneous part.
        const int at[3][3] = {{0, 1, 3}, {4, 5, 7}, {12, 13, 15}};
        double a[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) a[i][j] = m[at[i][j]];
        double cof[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
                // Taking the indices in a circle builds in the alternating signs of the cofactors.
                // The inverse is their transpose over the determinant, hence the swapped i and j
                // below.
                cof[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
            }
        double det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
        // A scale of 0, for one, flattens the picture and has no inverse; GetHitPixel then reports
        // no pixel.
        mInverseSingular = det == 0;
        for (float& e : inverse.m) e = 0;
        r[10] = 1;
        if (det != 0)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) r[at[i][j]] = static_cast<float>(cof[j][i] / det);
    } else {
        double det = double(m[0]) * m[5] - double(m[1]) * m[4];
        mInverseSingular = det == 0;
        if (det != 0) {
            r[0] = static_cast<float>(m[5] / det);
            r[1] = static_cast<float>(-m[1] / det);
            r[4] = static_cast<float>(-m[4] / det);
            r[5] = static_cast<float>(m[0] / det);
        }
    }
    mInverseTransform = inverse;
    mInverseDirty = false;
    return mInverseTransform;
}

Rect DynamicWidgetState::GetInsetRect() const {
    int width = GetCelWidth();
    int height = GetCelHeight();
    if (mAngle != 0) {
        // The sum of the sides is at least the diagonal, so the square holds the cel at each angle
        // in the plane about its centre: 30 by 40 has a diagonal of 50 and gets a side of 70.
        int side = static_cast<int>(width * mScaleX) + static_cast<int>(height * mScaleY);
        return Rect(GetIntX() + width / 2 - side / 2, GetIntY() + height / 2 - side / 2, side, side);
    }
    // The scaled box stays centred: 100 wide at scale 0.5 starts 25 further right and is 50 wide.
    return Rect(GetIntX() + static_cast<int>(width * (1 - mScaleX) / 2),
                GetIntY() + static_cast<int>((1 - mScaleY) * height / 2), static_cast<int>(width * mScaleX),
                static_cast<int>(height * mScaleY));
}

bool DynamicWidgetState::GetHitPixel(int x, int y, const Rect& cel, Point& pixel) {
    const float* m = GetInverseTransform().m;
    if (mInverseSingular) return false;
    double halfW = GetCelWidth() / 2;
    double halfH = GetCelHeight() / 2;
    // The point is taken relative to the centre, sent through the inverse, and placed in the
    // image's cel. Untransformed, x 5 in a 32 wide cel that starts at 64 goes to -11 and then to
    // pixel 69.
    double px = x - halfW, py = y - halfH;
    double vx = m[0] * px + m[1] * py + m[3];
    double vy = m[4] * px + m[5] * py + m[7];
    double dx, dy;
    GetDrawOffset(dx, dy);
    double px2 = cel.mX + halfW + vx - dx;
    double py2 = cel.mY + halfH + vy - dy;
    // Far outside any picture (or not a number): no pixel.
    if (!(std::fabs(px2) < 1e9 && std::fabs(py2) < 1e9)) return false;
    // The limit above also keeps these casts within the range of int.
    pixel = Point(static_cast<int>(px2), static_cast<int>(py2));
    return true;
}

// ---- Busy and the update steps

bool DynamicWidgetState::IsBusy() const {
    // Left out are spins, pulses, bob, sway, flashing and endless cel cycles. They have no end to
    // wait for here, so a widget showing them can still close or hide.
    return mVelX != 0 || mVelY != 0 || mAccelX != 0 || mAccelY != 0 || (mAngularVelocity != 0 && !mSpinning) ||
           mOrbitSpeed != 0 || mOpacitySpeed != 0 || mSaturationSpeed != 0 || mLightnessSpeed != 0 ||
           mScaleSpeedX != 0 || mScaleSpeedY != 0 || mShearVelX != 0 || mShearVelY != 0 || mShearAccelX != 0 ||
           mShearAccelY != 0 || mFrameCycles != 0 || mMaskFrameCycles != 0;
}

void DynamicWidgetState::UpdateMotion() {
    // While this count runs, UpdateMotionF advances the pulses and waves but holds back the rest.
    if (mBusyFrames != 0) --mBusyFrames;
    if (mFlashPeriod > 0 && ++mFlashTimer >= mFlashPeriod) {
        mFlashTimer = 0;
        MarkChanged();
        if (mFlashCycles != 0 && --mFlashCycles == 0) CloseWhenDone();
    }
    if (StepCels(mFrame, mFrameTimer, mFrameRate, mFrameCycles, mFrameStep, mFrameDirection, mFrameMin, mFrameMax))
        MarkChanged();
    if (StepCels(mMaskFrame, mMaskFrameTimer, mMaskFrameRate, mMaskFrameCycles, mMaskFrameStep, mMaskFrameDirection,
                 mMaskFrameMin, mMaskFrameMax))
        MarkChanged();
    auto decay = [](double& velocity, double factor, double floor) {
        if (velocity == 0) return;
        velocity *= factor;
        // The floor lets a shrinking velocity end, so the widget can become idle: 1 with factor
        // 0.5 falls below 0.001 on the tenth update.
        if (std::fabs(velocity) < floor) velocity = 0;
    };
    decay(mVelX, mDecayX, 0.001);
    decay(mVelY, mDecayY, 0.001);
    // Decay waits until the acceleration has brought the shear to its full velocity; before that
    // the two would work against each other.
    if (mShearAccelX == 0) decay(mShearVelX, mShearDecay, 0.0001);
    if (mShearAccelY == 0) decay(mShearVelY, mShearDecay, 0.0001);
}

void DynamicWidgetState::UpdateMotionF(double f) {
    if (mFadePulseAmplitude != 0) {
        mFadePulsePhase += f;
        mOpacity = mFadePulseCenter + mFadePulseCenter * mFadePulseAmplitude * std::sin(mFadePulsePhase / mFadePulsePeriod);
        MarkChanged();
    }
    if (mBobHeight != 0) {
        mBobPhase += f;
        MarkChanged();
    }
    if (mSwayWidth != 0 || mSwayHeight != 0) {
        mSwayPhase += f;
        MarkChanged();
    }
    if (mScalePulseAmplitude != 0) {
        mScalePulsePhase += f;
        mScaleX = mScaleY = mScalePulseCenter + mScalePulseAmplitude * std::sin(mScalePulsePhase / mScalePulsePeriod);
        mTransformDirty = true;
        MarkChanged();
    }
    if (mBusyFrames != 0) return;

    // Taken before the steps below, so the call that finishes the last change still counts as
    // busy, and closing or hiding normally comes in the next one.
    bool idle = !IsBusy();
    if (idle && mRemoveWhenDone) {
        mRemoveWhenDone = false;
        CloseWhenDone();
    } else if (idle && mHideWhenDone) {
        mHideWhenDone = false;
        HideWhenDone();
    }
    SetCachedBlit(mCacheEnabled && mCacheable && idle);

    if (mAngularVelocity != 0) {
        double step = f * mAngularVelocity;
        // The last step is cut to what remains: with 5 degrees left and a step of 7 it turns 5 and
        // stops. A spin skips this test.
        if (!mSpinning && ((step > 0 && mAngleRemaining <= step) || (step < 0 && mAngleRemaining >= step))) {
            step = mAngleRemaining;
            mAngularVelocity = 0;
        }
        mAngle += step;
        mAngleRemaining -= step;
        mTransformDirty = true;
    }
    // The turn above comes before this return because a spin alone counts as idle.
    if (idle) return;

    mVelX += f * mAccelX;
    mVelY += f * mAccelY;
    if (mVelX != 0 || mVelY != 0) {
        double ox = GetPosX();
        double oy = GetPosY();
        double nx = ox + f * mVelX;
        double ny = oy + f * mVelY;
        SetPosition(nx, ny);
        // Tells whether one axis is done. An axis at rest without acceleration counts as arrived,
        // so a level move can end on x alone. When the acceleration works against the velocity,
        // the target must be crossed in this very step, so a widget already beyond it keeps going.
        auto arrived = [](double velocity, double accel, double before, double now, double target) {
            if (velocity > 0) return now >= target && (accel >= 0 || before < target);
            if (velocity < 0) return now <= target && (accel <= 0 || before > target);
            return accel == 0;
        };
        if (arrived(mVelX, mAccelX, ox, nx, mTargetX) && arrived(mVelY, mAccelY, oy, ny, mTargetY)) {
            if (mAccelX == 0 && mAccelY == 0) {
                SetPosition(mTargetX, mTargetY);
            } else {
                // Under acceleration an axis is set to its target only if it crossed it in this
                // step; otherwise it stays where it got to.
                double px = (ox < mTargetX) != (nx < mTargetX) ? mTargetX : nx;
                double py = (oy < mTargetY) != (ny < mTargetY) ? mTargetY : ny;
                SetPosition(px, py);
            }
            // Must come before the next move starts, or it would wipe out the velocity and decay
            // just set. It also ends the arc, so the curve doesn't overwrite the exact target.
            StopMotion();
            if (!mMoveQueue.empty()) StartNextQueuedMove();
        }
        if (mArcActive && GetPosX() != ox) {
            double x = GetPosX();
            SetPosition(x, mArcA * x * x + mArcB * x + mArcC);
            if (mArcRotates) {
                // The slope of the curve is 2 A x + B. Where it is level the arctangent gives 180
                // degrees, which becomes 90 going right and 270 going left, half a turn apart,
                // before the offset is added.
                mAngle = std::atan2(2 * mArcA * x + mArcB, -1.0) * kDegreesPerRadian + mArcAngleOffset +
                         (mVelX > 0 ? -90 : 90);
                mTransformDirty = true;
            }
        }
    }

    if (mOrbitSpeed != 0) {
        mOrbitAngle += f * mOrbitSpeed;
        if ((mOrbitSpeed > 0 && mOrbitTarget <= mOrbitAngle) || (mOrbitSpeed < 0 && mOrbitTarget >= mOrbitAngle)) {
            mOrbitAngle = mOrbitTarget;
            mOrbitSpeed = 0;
        }
        double r = -mOrbitAngle * kPi / 180.0;
        // Move goes through MoveTo, whose closing test can act in the step that ends the orbit,
        // since mOrbitSpeed is already 0.
        Move(static_cast<int>(mOrbitCenterX + std::cos(r) * mOrbitRadius),
             static_cast<int>(mOrbitCenterY + std::sin(r) * mOrbitRadius));
    }

    if (mOpacitySpeed != 0 && StepToward(mOpacity, mOpacitySpeed, mOpacityTarget, f, false, false)) {
        mOpacity = mOpacityTarget;
        mOpacitySpeed = 0;
    }
    auto colour = [&](float& value, double& speed, double target) {
        if (speed == 0) return;
        double v = value;
        if (StepToward(v, speed, target, f, false, false)) {
            v = target;
            speed = 0;
        }
        value = static_cast<float>(v);
    };
    colour(mColorParams[1], mSaturationSpeed, mSaturationTarget);
    colour(mColorParams[2], mLightnessSpeed, mLightnessTarget);
    auto scale = [&](double& value, double& speed, double& target, std::deque<ScaleStep>& queue) {
        if (speed == 0) return;
        mTransformDirty = true;
        if (!StepToward(value, speed, target, f, true, true)) return;
        value = target;
        // The finished step leaves the queue before the next is looked up; with none left,
        // StartScaleStep sets the speed to 0.
        if (!queue.empty()) queue.pop_front();
        StartScaleStep(speed, target, value, queue);
    };
    scale(mScaleX, mScaleSpeedX, mScaleTargetX, mScaleQueueX);
    scale(mScaleY, mScaleSpeedY, mScaleTargetY, mScaleQueueY);
    auto shearVelocity = [&](double& velocity, double& accel, double max) {
        // The same helper is used one level up: the velocity is the value, the acceleration its
        // speed. At the limit the acceleration becomes 0, and decay can begin.
        if (accel != 0 && StepToward(velocity, accel, max, f, true, true)) {
            velocity = max;
            accel = 0;
        }
    };
    shearVelocity(mShearVelX, mShearAccelX, mShearMaxVelX);
    shearVelocity(mShearVelY, mShearAccelY, mShearMaxVelY);
    auto shear = [&](double& value, double& velocity, double& accel, double target, bool inclusiveDown) {
        if (velocity == 0) return;
        mTransformDirty = true;
        if (StepToward(value, velocity, target, f, true, inclusiveDown)) {
            value = target;
            velocity = 0;
            accel = 0;
        }
    };
    shear(mShearX, mShearVelX, mShearAccelX, mShearTargetX, true);
    shear(mShearY, mShearVelY, mShearAccelY, mShearTargetY, false);
    MarkChanged();
}
