#pragma once
// The motion and effects of a dynamic widget as plain state: moves with
// targets and queues, arcs, orbits, rotation, fades, colour changes, scale,
// pulses, bob and sway, shear, cel cycling and flashing, advanced by the
// fixed and the fractional update steps. The widget supplies its position,
// picture sizes and the few widget operations the steps call.
#include "display/DrawTransform.h"
#include "display/Matrix44.h"
#include "display/Rect.h"

#include <deque>

class Image;

class DynamicWidgetState {
public:
    // A coordinate that is not given: keep the current one.
    static constexpr double kKeep = 268435456.0;

    DynamicWidgetState() = default;
    explicit DynamicWidgetState(double opacity);
    virtual ~DynamicWidgetState() = default;

    // ---- Motion
    void MoveTo(double x, double y, double dx, double dy, bool removeWhenDone, double speed, double accelX,
                double accelY, double decayX, double decayY, bool queue);
    // Jumps to the integer position.
    void Move(int x, int y);
    void StartNextQueuedMove();
    void ClearQueuedMoves() { mMoveQueue.clear(); }
    void StopMotion();
    void SetTarget(double x, double y);
    void SetAcceleration(double x, double y);
    void SetDecay(double x, double y);
    void AddBusyFrames(int n) { mBusyFrames += n; }
    void SetRemoveWhenDone(bool on);
    void SetHideWhenDone(bool on);
    void ArcTo(int x, int y, double curvature, double speed, double angleOffset);
    void Orbit(int centerX, int centerY, double angle, double speed);

    // ---- Rotation
    void Rotate(double angle, double speed);
    void Spin(double speed);
    void SetRotationAxis(float x, float y, float z);
    void SetRotationOrigin(float x, float y, float z);

    // ---- Opacity and colour
    void FadeTo(double opacity, double speed, bool removeWhenDone);
    void SaturateTo(double value, double speed);
    void LightenTo(double value, double speed);
    void FadeInOut(double center, double amplitude, double period);

    // ---- Scale
    void SetScale(double x, double y);
    void ScaleBy(double x, double y);
    void Expand(double scale, double speed, bool queue);
    void ScaleInOut(double center, double amplitude, double period);

    // ---- Offsets and shear
    void GetDrawOffset(double& dx, double& dy) const;
    void Bob(double height, double period, bool randomPhase, bool keepPhase);
    void Sway(double width, double height, double period, bool randomPhase, bool keepPhase);
    void ShearTo(double x, double y, double offsetX, double offsetY, double speed, double accel, double decay);

    // ---- Cels and flashing
    void CycleFrames(int rate, int cycles, int direction, int min, int max, int timer);
    void CycleMaskFrames(int rate, int cycles, int direction, int min, int max);
    void SetFrame(int n);
    void SetMaskFrame(int n);
    void Flash(int interval, int cycles, int timerStart);
    // Outside the hidden half of a flash period.
    bool IsFlashShown() const { return mFlashPeriod <= 0 || (mFlashTimer >= 0 && mFlashTimer < mFlashPeriod / 2); }

    // ---- Drawing geometry
    // true mirrors top to bottom, false left to right; twice undoes it.
    void Flip(bool vertical);
    // Clip edges in the parent's coordinates (kKeepInt keeps one); attached
    // clips move with the widget.
    void SetClipRect(int x1, int y1, int x2, int y2, bool attached);
    // The clip to draw with, in widget coordinates.
    Rect GetDrawClipRect() const;
    const DrawTransform& GetTransform();
    const Matrix44& GetInverseTransform();
    // The drawn bounds, in the parent's coordinates.
    Rect GetInsetRect() const;
    // The cel pixel under (x, y) in widget coordinates, through the inverse
    // transform and the draw offset; false when the transform collapses the
    // picture (no inverse) or the point maps out of range.
    bool GetHitPixel(int x, int y, const Rect& cel, Point& pixel);

    static constexpr int kKeepInt = 0x10000000;

    bool IsBusy() const;
    void SetCacheEnabled(bool on) { mCacheEnabled = on; }

    double GetScaleX() const { return mScaleX; }
    double GetScaleY() const { return mScaleY; }
    double GetOpacity() const { return mOpacity; }
    int GetFrame() const { return mFrame; }
    int GetFrameRate() const { return mFrameRate; }
    int GetFrameTimer() const { return mFrameTimer; }

    // The fixed update step and the fractional one (f update steps).
    void UpdateMotion();
    void UpdateMotionF(double f);

    // A move waiting in the queue.
    struct QueuedMove {
        double mX, mY, mOffsetX, mOffsetY, mSpeed, mAccelX, mAccelY, mDecayX, mDecayY;
    };
    struct ScaleStep {
        double mScale, mSpeed;
    };

    // Motion
    double mTargetX = 0, mTargetY = 0;
    double mVelX = 0, mVelY = 0;
    double mAccelX = 0, mAccelY = 0;
    double mDecayX = 1, mDecayY = 1;
    std::deque<QueuedMove> mMoveQueue;
    int mBusyFrames = 0;
    // Rotation
    double mAngle = 0, mAngleRemaining = 0, mAngularVelocity = 0;
    bool mSpinning = false;
    float mRotationAxis[3] = {0, 0, 1};
    float mRotationOrigin[3] = {0, 0, 0};
    // Orbit
    int mOrbitCenterX = 0, mOrbitCenterY = 0;
    double mOrbitAngle = 0, mOrbitTarget = 0, mOrbitRadius = 0, mOrbitSpeed = 0;
    // Arc: y = A x^2 + B x + C
    bool mArcActive = false, mArcRotates = false;
    double mArcA = 0, mArcB = 0, mArcC = 0, mArcAngleOffset = 0;
    // Lifetime
    bool mRemoveWhenDone = false, mHideWhenDone = false;
    bool mCacheEnabled = false;
    bool mTransformDirty = true;
    bool mFullInverse = false;
    // Opacity and colour
    double mOpacity = 1;
    double mOpacityTarget = 0, mOpacitySpeed = 0;
    double mFadePulseCenter = 0, mFadePulseAmplitude = 0, mFadePulsePhase = 0, mFadePulsePeriod = 0;
    float mColorParams[3] = {0, 1, 1}; // unused, saturation, lightness
    double mSaturationTarget = 0, mSaturationSpeed = 0, mLightnessTarget = 0, mLightnessSpeed = 0;
    // Scale
    double mScaleX = 1, mScaleY = 1;
    double mScaleSpeedX = 0, mScaleSpeedY = 0;
    double mScaleTargetX = 1, mScaleTargetY = 1;
    std::deque<ScaleStep> mScaleQueueX, mScaleQueueY;
    double mScalePulseCenter = 0, mScalePulseAmplitude = 0, mScalePulsePhase = 0, mScalePulsePeriod = 0;
    // Bob and sway
    double mBobHeight = 0, mBobPhase = 0, mBobPeriod = 0;
    double mSwayWidth = 0, mSwayHeight = 0, mSwayPhase = 0, mSwayPeriod = 0;
    // Shear
    double mShearX = 0, mShearY = 0;
    double mShearTargetX = 0, mShearTargetY = 0;
    double mShearVelX = 0, mShearVelY = 0;
    double mShearAccelX = 0, mShearAccelY = 0;
    double mShearMaxVelX = 0, mShearMaxVelY = 0;
    double mShearOffsetX = 0, mShearOffsetY = 0;
    double mShearDecay = 1;
    // Cels
    int mFrame = 0, mFrameTimer = 0, mFrameRate = 0;
    int mFrameCycles = 0, mFrameStep = 0, mFrameDirection = 0, mFrameMin = 0, mFrameMax = 0;
    int mMaskFrame = 0, mMaskFrameTimer = 0, mMaskFrameRate = 0;
    int mMaskFrameCycles = 0, mMaskFrameStep = 0, mMaskFrameDirection = 0, mMaskFrameMin = 0, mMaskFrameMax = 0;
    // Flash
    int mFlashTimer = 0, mFlashPeriod = 0, mFlashCycles = 0;
    // Pulses, bob and sway keep the widget from cached drawing.
    bool mCacheable = true;
    // Drawing
    Image* mMask = nullptr;
    int mBlendMode = 0; // 0 normal, 1 additive, 4 none
    int mFlipX = 1, mFlipY = 1;
    Rect mClipParent{-10000, -10000, 20000, 20000};
    Rect mClipLocal{-10000, -10000, 20000, 20000};
    DrawTransform mTransform;
    Matrix44 mInverseTransform;
    bool mInverseDirty = true;
    bool mInverseSingular = false;

    // The precise position, and the integer one (its truncation).
    virtual double GetPosX() const = 0;
    virtual double GetPosY() const = 0;
    virtual int GetIntX() const = 0;
    virtual int GetIntY() const = 0;
    // The size of one cel of the picture; the cel counts of picture and mask.
    virtual int GetCelWidth() const = 0;
    virtual int GetCelHeight() const = 0;
    virtual int GetCelCount() const = 0;
    virtual int GetMaskCelCount() const = 0;

protected:
    // Sets the precise position and the integer one to its truncation.
    virtual void SetPosition(double x, double y) = 0;
    // Widget operations the steps call.
    virtual void CloseWhenDone() = 0;
    virtual void HideWhenDone() = 0;
    virtual void MarkChanged() = 0;
    virtual void SetCachedBlit(bool on) = 0;

private:
    void SetWavePhase(double& phase, double oldPeriod, double period, bool randomPhase, bool keepPhase,
                      double oldOffsetX, double oldOffsetY);
    void ColorTo(int channel, double& target, double& speedField, double value, double speed);
    void StartScaleStep(double& speed, double& target, double current, const std::deque<ScaleStep>& queue);
};
