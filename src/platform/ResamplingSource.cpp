/*
 * Adds source frames, interpolated between a held current and next frame, into an accumulation
 * buffer that other sources may share. The fraction between the two carries over from call to
 * call, so block borders leave no jump. When the frames run out Render returns false, and a
 * further call starts afresh.
 */
#include "platform/ResamplingSource.h"

#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace plat {

void ResamplingSource::PanGains(int pan, float& left, float& right) {
    pan = std::clamp(pan, kPanLeft, kPanRight);
    float lowered = pan == 0 ? 1.0f : float(std::pow(10.0, -std::abs(pan) / 2000.0));
    left = pan > 0 ? lowered : 1.0f;
    right = pan < 0 ? lowered : 1.0f;
}

bool ResamplingSource::Render(float* accum, size_t frames, float gain) {
    if (!mPrimed) {
        if (!PullFrame(mCur[0], mCur[1])) return false;
        mNextValid = PullFrame(mNext[0], mNext[1]);
        if (!mNextValid) mNext[0] = mNext[1] = 0;
        mFrac = 0.0;
        mPrimed = true;
    }
    float gl, gr;
    PanGains(mPan, gl, gr);
    float volume = gain * float(mVolume);
    gl *= volume;
    gr *= volume;
    double step = double(mSourceRate) / AudioMixer::kRate * mPitch;
    // Written so that NaN, too, fails the test and falls back to 1.
    if (!(step > 0.0)) step = 1.0;
    for (size_t i = 0; i < frames; ++i) {
        float f = float(mFrac);
        accum[2 * i] += (mCur[0] + (mNext[0] - mCur[0]) * f) * gl;
        accum[2 * i + 1] += (mCur[1] + (mNext[1] - mCur[1]) * f) * gr;
        mFrac += step;
        // With a step of 1.5 and mFrac at 0.5 the sum is 2.0: two frames are pulled and mFrac ends
        // at 0.
        while (mFrac >= 1.0) {
            mFrac -= 1.0;
            if (!mNextValid) {
                mPrimed = false;
                return false;
            }
            mCur[0] = mNext[0];
            mCur[1] = mNext[1];
            mNextValid = PullFrame(mNext[0], mNext[1]);
            if (!mNextValid) mNext[0] = mNext[1] = 0;
        }
    }
    return true;
}

} // namespace plat
