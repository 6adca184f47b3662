#pragma once
// A mix source that plays frames at its own rate, with volume, pan and pitch,
// resampled to the mixer's rate by linear interpolation.
#include "platform/MixSource.h"

namespace plat {

class ResamplingSource : public MixSource {
public:
    static constexpr int kPanLeft = -10000;
    static constexpr int kPanRight = 10000;

    using MixSource::MixSource;

    bool Render(float* accum, size_t frames, float gain) override;
    // Forgets the frames held for interpolation (after a seek or a restart).
    void ResetInterpolation() { mPrimed = false; }

    // Gains of the two sides for a pan: the side away from the pan is
    // lowered by |pan| hundredths of a decibel, the other stays at 1.
    static void PanGains(int pan, float& left, float& right);

    // Written under the mixer's lock.
    double mVolume = 1.0;  // linear, 0..1
    int mPan = 0;          // kPanLeft..kPanRight
    double mPitch = 1.0;   // playback-rate factor
    int mSourceRate = 44100;

protected:
    // The next source frame; false at the end.
    virtual bool PullFrame(float& left, float& right) = 0;

private:
    bool mPrimed = false;
    bool mNextValid = false;
    double mFrac = 0.0;
    float mCur[2] = {0, 0};
    float mNext[2] = {0, 0};
};

} // namespace plat
