/*
 * Implements a filter that is run sample by sample and two effects, a reverb and an echo, that run
 * over whole interleaved stereo buffers. Set must come before the first sample, since the
 * coefficients start at zero, and Tick then carries two state values from one sample to the next.
 * Both effects add to out instead of replacing it, so out must already be at least as long as in.
 * The echo keeps its tone in check with two of the filters inside its feedback loop.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>

namespace synth {

void Filter::Set(double cutoff, double q, int rate) {
    // tan has its pole at half the sample rate, so the cutoff stops short of it: at 44100 the
    // limit is 19845.
    cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
    mG = std::tan(M_PI * cutoff / rate);
    // The damping is the inverse of q; the floor of 0.1 rules out a division by zero and caps it
    // at 10.
    mK = 1.0 / std::max(q, 0.1);
    mA1 = 1.0 / (1.0 + mG * (mG + mK));
    mA2 = mG * mA1;
    mA3 = mG * mA2;
}

// Solves the feedback loop for this sample in closed form, with no delay inside it. mIc1 and mIc2
// are the memories of two trapezoidal integrators, so they change only after v1 and v2 are known.
void Filter::Tick(double x) {
    double v3 = x - mIc2;
    double v1 = mA1 * mIc1 + mA2 * v3;
    double v2 = mIc2 + mA2 * mIc1 + mA3 * v3;
    mIc1 = 2 * v1 - mIc1;
    mIc2 = 2 * v2 - mIc2;
    mLow = v2;
    mBand = v1;
    mHigh = x - mK * v1 - v2;
}

// Each of these calls advances the state by one sample, so a filter should get only one of them
// per input sample.
double Filter::Lowpass(double x) { Tick(x); return mLow; }
double Filter::Bandpass(double x) { Tick(x); return mBand; }
double Filter::Highpass(double x) { Tick(x); return mHigh; }

Reverb::Reverb(int rate, double room, double damp) {
    static const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpasses[] = {556, 441, 341, 225};
    const double scale = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        // The right side's lines are 23 samples longer before scaling, which makes the two sides
        // differ even for a mono input.
        int spread = side ? 23 : 0;
        for (int c : combs) {
            Comb comb;
            // The lengths are meant for 44100 Hz and scaled to keep their times: 1116 becomes 1214
            // at 48000.
            comb.buf.assign(static_cast<size_t>((c + spread) * scale), 0.0f);
            mCombs[side].push_back(comb);
        }
        for (int a : allpasses) {
            Allpass ap;
            ap.buf.assign(static_cast<size_t>((a + spread) * scale), 0.0f);
            mAllpasses[side].push_back(ap);
        }
    }
    // Runs from 0.7 to 0.98. Staying below 1 is what makes the tail die away.
    mFeedback = static_cast<float>(0.7 + 0.28 * std::clamp(room, 0.0, 1.0));
    mDamp = static_cast<float>(std::clamp(damp, 0.0, 1.0) * 0.4);
}

void Reverb::Process(const std::vector<float>& in, std::vector<float>& out, double mix) {
    const size_t frames = in.size() / 2;
    const float gain = 0.015f;
    for (size_t i = 0; i < frames; ++i) {
        float input = (in[2 * i] + in[2 * i + 1]) * gain;
        for (int side = 0; side < 2; ++side) {
            float acc = 0;
            for (Comb& c : mCombs[side]) {
                float y = c.buf[c.pos];
                // A one-pole lowpass in the feedback path: the larger mDamp is, the faster the
                // high tones fade with each round.
                c.store = y * (1 - mDamp) + c.store * mDamp;
                c.buf[c.pos] = input + c.store * mFeedback;
                if (++c.pos == c.buf.size()) c.pos = 0;
                acc += y;
            }
            for (Allpass& a : mAllpasses[side]) {
                float b = a.buf[a.pos];
                a.buf[a.pos] = acc + b * 0.5f;
                if (++a.pos == a.buf.size()) a.pos = 0;
                acc = b - acc;
            }
            out[2 * i + side] += static_cast<float>(acc * mix);
        }
    }
}

void PingPongDelay(const std::vector<float>& in, std::vector<float>& out, int delaySamples, double feedback, int rate) {
    if (delaySamples <= 0) return;
    const size_t frames = in.size() / 2;
    std::vector<float> left(delaySamples, 0.0f), right(delaySamples, 0.0f);
    Filter tone[2];
    for (Filter& f : tone) f.Set(3500, 0.7, rate);
    size_t pos = 0;
    for (size_t i = 0; i < frames; ++i) {
        // Both lines are read before this slot is written again, so a value returns after
        // delaySamples frames. A click sounds on the left after one delay, on the right after two,
        // and on the left again after three, losing level by feedback each time.
        float l = left[pos], r = right[pos];
        float mono = (in[2 * i] + in[2 * i + 1]) * 0.5f;
        // The echo alternates sides: the left line feeds the right one.
        left[pos] = static_cast<float>(tone[0].Lowpass(mono + r * feedback));
        right[pos] = static_cast<float>(tone[1].Lowpass(l * feedback));
        if (++pos == left.size()) pos = 0;
        out[2 * i] += l;
        out[2 * i + 1] += r;
    }
}

} // namespace synth
