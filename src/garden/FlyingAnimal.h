#pragma once
// An animal that roams its garden on its own: it picks random targets ahead
// inside its flight box, steers there with smoothed velocities, plays the
// flight scripts ("start_flying", "fly", "turn") in step with its motion and
// from time to time rests on a landing spot ("idle", "idle_rustle").
#include "garden/Animal.h"

class FlyingAnimal : public Animal {
public:
    explicit FlyingAnimal(const std::string& name);

    void UpdateActive() override;
    void UpdateActiveF(float fraction) override;
    void AddedToManager(WidgetManager* manager) override;
    void SetDepth(int depth) override;
    void UpdateDuplicates() override;
    void OnStateMessage(const DecorDef* decorDef) override;
    bool HandleCustomTag(std::string& tag) override;
    void ScriptFinished() override;

    void PickTarget(bool reverse);
    void Arrive();
    // The upper half of a band, half the animal's width inside its sides.
    EdgeRect FlightBox(const EdgeRect& band) const;
    // Mirrors every part and reverses the facing.
    void Turn();

    // PickTarget tries the directions this often before it stays in place.
    static constexpr int kMaxTargetTries = 8;

    int mDirection = -1;
    double mFlySpeed = 0;
    bool mTurnPending = false;
    bool mBackward = false;
    int mFlapCount = 0;
    int mTargetX = 0;
    int mTargetY = 0;
    int mTargetZ = 0;
    double mExactZ = 0;
    double mVelX = 0;
    double mVelY = 0;
    double mVelZ = 0;
    double mBobFactor = 1;
    double mBobFactorTarget = 1;
    double mBobFactorStep = 0;
    double mBobHeight = 0;
    double mBobPeriod = 0;
    int mMinIdle = 0;
    int mMaxIdle = 0;
    int mIdleCountdown = 0;
    int mMinAcquireDistance = 0;
    std::string mSpotCondition;
    bool mSpotCancelled = false;
    int mState = 0; // 0 roaming, 1 heading for a landing spot, 2 resting
    int mPhase = 2; // 0 flying, 1 starting or turning, 2 grounded

private:
    void ContinueScripts();
    void ApplyBob(double height);
    int GetCycleLength(const std::string& id) const;

    static constexpr int kMaxFinishDepth = 4;
    int mFinishDepth = 0;
};
