/*
 * Moves an animal through a garden by steering towards random points and, after a number of
 * arrivals, towards a landing spot where it rests. UpdateActiveF moves it and calls Arrive near
 * the target; Arrive chooses between resting, a landing spot and a new PickTarget. ScriptFinished
 * chains the flight scripts and carries out turns that the steering has asked for. mState tells
 * what the animal is heading for and mPhase which stage the scripts are in, and the two must stay
 * consistent.
 */
#include "garden/FlyingAnimal.h"

#include "data/AnimalDef.h"
#include "data/DecorDef.h"
#include "data/NameTables.h"
#include "garden/Garden.h"
#include "platform/Random.h"

#include <cmath>
#include <cstdlib>

namespace {
plat::Random& Rng() { return plat::SharedRandom(); }
const char* const kFlightParts[] = {"fly", "turnforward", "turnback"};
} // namespace

FlyingAnimal::FlyingAnimal(const std::string& name) : Animal(name) {
    // Height and period each vary by up to 10 percent, so animals of one kind differ in their
    // bobbing.
    mBobHeight = mDef->mBobHeight * Rng().DoubleBetween(0.9, 1.1);
    mBobPeriod = mDef->mBobSpeed * Rng().DoubleBetween(0.9, 1.1);
    mMinIdle = gInts.Get("min-idle-interval");
    mMaxIdle = gInts.Get("max-idle-interval");
    // Counts arrivals, not time: Arrive lowers it by one and considers landing only at 0.
    mIdleCountdown = Rng().IntBetween(mMinIdle, mMaxIdle);
    mMinAcquireDistance = gInts.Get("min-acquire-distance");
    for (const char* id : {"turnforward", "turnback"})
        if (DynamicWidget* widget = FindScriptWidget(id))
            widget->CycleFrames(mDef->mTurnRate, 0, 1, 0, widget->GetCelCount() - 1, 0);
    // mDirection starts at -1, so this sends about half of the animals towards positive x.
    if (Rng().Int(2) == 1) Turn();
}

void FlyingAnimal::Turn() {
    for (DynamicWidget* part : mParts) part->Flip(false);
    mDirection = -mDirection;
}

bool FlyingAnimal::HandleCustomTag(std::string& tag) {
    if (tag == "turn") {
        Turn();
    } else if (tag == "fly") {
        // Without a "dir" attribute the earlier value stays. It matters only in phase 1, where
        // UpdateActiveF uses it to reverse the facing.
        if (HasAttribute("dir")) mBackward = GetAttribute("dir") == "backward";
        if (HasAttribute("speed"))
            mFlySpeed = mDef->mFlySpeed * mScale * (GetAttribute("speed") == "fast" ? 1.5 : 1.0);
    } else {
        return Animal::HandleCustomTag(tag);
    }
    return false;
}

EdgeRect FlyingAnimal::FlightBox(const EdgeRect& band) const {
    // With a width of 80 and a scale of 0.5 this is 20, so a band from 100 to 500 becomes 120 to
    // 480. Without mObject the sides stay as they are.
    const double h = (mObject ? mObject->mWidth : 0) * mScale * 0.5;
    EdgeRect box;
    box.mLeft = static_cast<int>(band.mLeft + h);
    box.mRight = static_cast<int>(band.mRight - h);
    box.mTop = band.mTop;
    box.mBottom = (band.mTop + band.mBottom) / 2;
    return box;
}

void FlyingAnimal::SetDepth(int depth) {
    GardenItem::SetDepth(depth);
    // This drops any fraction of the depth, so a caller in mid-movement has to restore mExactZ
    // afterwards.
    mExactZ = mZOrder;
    for (DynamicWidget* part : mParts) part->Expand(mDef->mScale * mScale, 0.01, false);
    // From here on mBand is the flight box and no longer the full band of this depth.
    mBand = FlightBox(mBand);
}

void FlyingAnimal::AddedToManager(WidgetManager* manager) {
    Animal::AddedToManager(manager);
    if (!mGarden) return;
    const int far = mGarden->mFarRect.mBottom;
    const int close = mGarden->mCloseRect.mBottom;
    // The added 1 makes the close edge itself a possible depth.
    SetDepth(far + Rng().Int(close - far + 1));
    for (DynamicWidget* part : mParts) part->SetScale(mDef->mScale * mScale, mDef->mScale * mScale);
    BeginMove();
    const int y = Rng().IntBetween(mBand.mTop, mBand.mBottom);
    const int x = Rng().IntBetween(mBand.mLeft, mBand.mRight);
    MoveTo(x, y);
    EndMove();
    // An animal near a side and facing it is turned inwards: in a band from 0 to 100, x = 15 gives
    // 0.15, so direction -1 is flipped. The check also keeps the division away from a zero width.
    if (mBand.mRight > mBand.mLeft) {
        const double at = double(x - mBand.mLeft) / double(mBand.mRight - mBand.mLeft);
        if ((at < 0.2 && mDirection < 0) || (at >= 0.8 && mDirection > 0)) Turn();
    }
    mFlySpeed = mDef->mFlySpeed * mScale;
    // Set after the possible turn, so the first movement agrees with the facing.
    mVelX = mFlySpeed * mDirection;
}

void FlyingAnimal::ApplyBob(double height) {
    for (const char* id : kFlightParts)
        if (DynamicWidget* widget = FindScriptWidget(id)) widget->mBobHeight = height;
}

void FlyingAnimal::UpdateDuplicates() {
    if (mBobHeight != 0)
        for (const char* id : kFlightParts)
            if (DynamicWidget* widget = FindScriptWidget(id)) widget->Bob(mBobHeight, mBobPeriod, false, false);
    // This also starts the flight: the initial phase 2 makes ContinueScripts move on to
    // "start_flying".
    PickTarget(false);
}

// Looks for a random target at least scale * 250 away horizontally, at a depth within scale * 100
// of the current one. With reverse set, the side opposite to the facing is tried first. A side
// without room flips the choice for the next attempt, which also draws a new depth.
void FlyingAnimal::PickTarget(bool reverse) {
    const int far = mGarden ? mGarden->mFarRect.mBottom : 0;
    const int close = mGarden ? mGarden->mCloseRect.mBottom : 0;
    const int sx = mSelf->mX;
    const int sy = mSelf->mY;
    bool found = false;
    for (int attempt = 0; attempt < kMaxTargetTries && !found; ++attempt) {
        mState = 0;
        const int depth = mZOrder;
        const int r = static_cast<int>(mScale * 100);
        mTargetZ = Rng().IntBetween(std::max(far, depth - r), std::min(close, depth + r));
        EdgeRect box = FlightBox(mGarden ? mGarden->GetBandAt(mTargetZ) : EdgeRect());
        box.mBottom = std::min(box.mBottom, mBand.mBottom);
        const int d = reverse ? -mDirection : mDirection;
        const int a = static_cast<int>(mScale * 250);
        const int m = static_cast<int>(mScale * 50);
        const int v = static_cast<int>(mScale * 10);
        const int xLo = std::max(box.mLeft, 0) + m;
        const int xHi = std::min(box.mRight, mWidth) - m;
        if (d < 0) {
            // With scale 0.5, sx = 300 and a box starting at 120, xLo is 145 and sx - a is 175, so
            // the target falls between 145 and 175. At sx = 260 the limit would be 135, and the
            // other side is tried.
            if (!(sx - a > xLo)) {
                reverse = !reverse;
                continue;
            }
            mTargetX = Rng().IntBetween(xLo, sx - a);
        } else {
            if (!(sx + a < xHi)) {
                reverse = !reverse;
                continue;
            }
            mTargetX = Rng().IntBetween(sx + a, xHi);
        }
        // Limits the climb or descent to half the horizontal distance, but at least scale * 10 and
        // at most scale * 500. At scale 0.5 a distance of 150 allows 75 up or down.
        const int k = static_cast<int>(std::max(mScale * 10, std::min(double(std::abs(mTargetX - sx) / 2), mScale * 500)));
        int yLo = std::max(box.mTop + v, sy - k);
        int yHi = std::min(box.mBottom, sy + k);
        // The animal may be outside the box, for example after leaving a landing spot; then the
        // whole height is open.
        if (yLo >= yHi) {
            yLo = box.mTop + v;
            yHi = box.mBottom;
        }
        mTargetY = Rng().IntBetween(yLo, yHi);
        found = true;
    }
    if (!found) {
        // No room ahead or behind at any depth tried: hover where it is.
        mTargetX = sx;
        mTargetY = sy;
        mTargetZ = mZOrder;
    }
    ContinueScripts();
}

void FlyingAnimal::ContinueScripts() {
    // Leaving the ground goes through phase 1, because that is what makes ScriptFinished play
    // "start_flying". In the air a running script is left to end by itself.
    if (mPhase == 2) {
        mPhase = 1;
        ScriptFinished();
    } else if (IsFinished()) {
        ScriptFinished();
    }
}

void FlyingAnimal::UpdateActiveF(float fraction) {
    Animal::UpdateActiveF(fraction);
    if (mPhase == 2 || mSelling) return;
    const double dx = mTargetX - mSelf->mPosX;
    const double dy = mTargetY - mSelf->mPosY;
    const double dz = mTargetZ - mExactZ;
    const double q = dx * dx + dy * dy + dz * dz;
    // Compares squared distances: roaming counts as arrived within 5 units, a landing spot only
    // within about 2.2. At distance 3 the value is 9, enough for roaming but not for landing. Past
    // this point q is at least 5, so the division by dist is never by zero.
    if (q < 25 && (mState == 0 || q < 5)) {
        Arrive();
        return;
    }
    const double dist = std::sqrt(q);
    const double wantX = dx * mFlySpeed / dist;
    const double wantY = dy * mFlySpeed / dist;
    const double wantZ = dz * mFlySpeed / dist;
    const int f = (mPhase == 1 && mBackward) ? -mDirection : mDirection;
    const bool behind = (dx < -1 && f > 0) || (dx > 1 && f < 0);
    // Only a request, renewed on each update in phase 0; ScriptFinished starts the turn when the
    // current flight script ends.
    if (mPhase == 0) mTurnPending = behind;
    const double w = 1 - 0.95;
    // Each update takes 5 percent of the wanted velocity and keeps 95 percent of the old one, so
    // from 0 towards 4 the first step gives 0.2. While the target is behind, the horizontal speed
    // only decays until the turn is made.
    mVelX = behind ? mVelX * 0.98 : wantX * w + mVelX * 0.95;
    mVelY = wantY * w + mVelY * 0.95;
    mVelZ = wantZ * w + mVelZ * 0.95;
    const double y = mSelf->mPosY;
    // Applies only to roaming, because a landing spot may lie outside the flight box.
    if (mState == 0 && ((mVelY < 0 && y < mBand.mTop) || (mVelY > 0 && y >= mBand.mBottom))) mVelY *= 0.8;
    const double nx = mSelf->mPosX + fraction * mVelX;
    const double ny = mSelf->mPosY + fraction * mVelY;
    mSelf->mPosX = nx;
    mSelf->mPosY = ny;
    mSelf->mX = static_cast<int>(nx);
    mSelf->mY = static_cast<int>(ny);
    mSelf->MarkDirty();
    mExactZ += fraction * mVelZ;
    const int z = static_cast<int>(mExactZ + 0.5);
    // Snaps once the rounded depth matches, which stops the drift in depth.
    if (z == mTargetZ) {
        mExactZ = z;
        mVelZ = 0;
    }
    if (z != mZOrder) {
        // SetDepth rounds mExactZ to the whole depth; without restoring it, the fraction gathered
        // so far would be lost.
        const double exact = mExactZ;
        SetDepth(z);
        mExactZ = exact;
    }
}

void FlyingAnimal::Arrive() {
    if (mState == 1) {
        if (!mSpotCancelled) {
            mState = 2;
            mPhase = 2;
            SetIntVariable("idle-rate", mDef->mIdleRate);
            if (FindScriptWidget("rustle")) StartScriptByName("idle_rustle");
            else StartScriptByName("idle");
            return;
        }
        // The spot was called off on the way, so the arrival is treated like a roaming one.
        mState = 0;
    }
    const auto& spots = mDef->mLandingSpots;
    // If the drawn spot fails a condition, the countdown stays at 0 and the next arrival tries
    // again.
    if (!spots.empty() && mIdleCountdown == 0) {
        const LandingSpot& spot = spots[Rng().Int(static_cast<int>(spots.size()))];
        const bool ifMet = spot.mIf.empty() || (mGarden && mGarden->HasBoughtDecor(spot.mIf));
        const bool unlessMet = spot.mUnless.empty() || !(mGarden && mGarden->HasBoughtDecor(spot.mUnless));
        const bool farEnough = std::abs(spot.mX - mSelf->mX) > mMinAcquireDistance;
        if (ifMet && unlessMet && farEnough) {
            mTargetX = spot.mX;
            mTargetY = spot.mY;
            mTargetZ = spot.mZ;
            mBobFactorTarget = 0;
            // The bobbing fades out during the approach: from 1 to 0 in about 50 calls of
            // UpdateActive.
            mBobFactorStep = -0.02;
            mIdleCountdown = Rng().IntBetween(mMinIdle, mMaxIdle);
            mState = 1;
            // One name is remembered for OnStateMessage, with mIf taking precedence over mUnless.
            mSpotCondition = spot.mIf.empty() ? spot.mUnless : spot.mIf;
            mSpotCancelled = false;
            ContinueScripts();
            return;
        }
    }
    if (mIdleCountdown > 0) --mIdleCountdown;
    PickTarget(true);
}

// Reacts to a change of the decor that the chosen spot depends on. On the way the spot is only
// marked and Arrive deals with it; a resting animal gets a new target at once.
void FlyingAnimal::OnStateMessage(const DecorDef* decorDef) {
    if (!decorDef || decorDef->mName != mSpotCondition) return;
    if (mState == 1) mSpotCancelled = true;
    else if (mState == 2) PickTarget(true);
}

void FlyingAnimal::UpdateActive() {
    Animal::UpdateActive();
    if (mBobFactorStep == 0) return;
    mBobFactor += mBobFactorStep;
    // Clamps in either direction, so a step past the target ends exactly on it.
    if ((mBobFactorStep > 0 && mBobFactor >= mBobFactorTarget) ||
        (mBobFactorStep < 0 && mBobFactor <= mBobFactorTarget)) {
        mBobFactor = mBobFactorTarget;
        mBobFactorStep = 0;
    }
    ApplyBob(mBobHeight * mBobFactor);
}

int FlyingAnimal::GetCycleLength(const std::string& id) const {
    const DynamicWidget* widget = FindScriptWidget(id);
    return widget ? widget->GetCelCount() * widget->GetFrameRate() : 0;
}

void FlyingAnimal::ScriptFinished() {
    if (mSelling) {
        Close();
        return;
    }
    // A flight script that ends at once would start the next one at once:
    // a few levels of that are a content fault, not a reason to recurse on.
    if (mFinishDepth >= kMaxFinishDepth) return;
    ++mFinishDepth;
    // Must come before the phase test: resting is phase 2, and only with mState back at 0 does
    // that test let the animal take off.
    if (mState == 2) {
        mState = 0;
        mBobFactorTarget = 1;
        mBobFactorStep = 0.02;
    }
    if (mPhase == 1 || (mPhase == 2 && mState == 0)) {
        mPhase = 0;
        mFlapCount = 0;
        mFlySpeed = mDef->mFlySpeed * mScale;
        SetIntVariable("rate", mDef->mFlyRate);
        StartScriptByName("start_flying");
    } else if (mPhase == 0) {
        if (mTurnPending) {
            mPhase = 1;
            mTurnPending = false;
            // The parity of the flaps since the last "start_flying" picks the turn animation.
            const std::string id = mFlapCount % 2 == 0 ? "turnback" : "turnforward";
            SetStringVariable("turn_id", id);
            const int length = GetCycleLength(id);
            SetIntVariable("delay1", length / 2);
            // The two delays add up to one less than the cycle: a length of 7 gives 3 and 3.
            SetIntVariable("delay2", length - length / 2 - 1);
            StartScriptByName("turn");
        } else {
            ++mFlapCount;
            const DynamicWidget* fly = FindScriptWidget("fly");
            const int cels = fly ? fly->GetCelCount() : 0;
            const int rate = fly ? fly->GetFrameRate() : 0;
            // Alternates between two lengths: 5 cels at rate 4 give 12 after an odd flap count and
            // 10 after an even one.
            SetIntVariable("delay", (cels + mFlapCount % 2) * rate / 2);
            StartScriptByName("fly");
        }
    }
    // Pairs with the increment above; a return between the two would use up the nesting limit for
    // good.
    --mFinishDepth;
}
