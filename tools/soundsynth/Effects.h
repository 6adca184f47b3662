#pragma once
// Filters and room effects used by the synthesiser.
#include <cstddef>
#include <vector>

namespace synth {

// State-variable filter (topology-preserving form); stable under fast cutoff changes.
class Filter {
public:
    void Set(double cutoff, double q, int rate);
    double Lowpass(double x);
    double Bandpass(double x);
    double Highpass(double x);
private:
    void Tick(double x);
    double mG = 0, mK = 1.4, mA1 = 0, mA2 = 0, mA3 = 0;
    double mIc1 = 0, mIc2 = 0, mLow = 0, mBand = 0, mHigh = 0;
};

// A stereo room reverb: eight damped combs and four all-passes per side.
class Reverb {
public:
    Reverb(int rate, double room, double damp);
    // Adds the wet signal of in (interleaved stereo) into out.
    void Process(const std::vector<float>& in, std::vector<float>& out, double mix);
private:
    struct Comb { std::vector<float> buf; std::size_t pos = 0; float store = 0; };
    struct Allpass { std::vector<float> buf; std::size_t pos = 0; };
    std::vector<Comb> mCombs[2];
    std::vector<Allpass> mAllpasses[2];
    float mFeedback, mDamp;
};

// A ping-pong echo: in (interleaved stereo) is echoed into out.
void PingPongDelay(const std::vector<float>& in, std::vector<float>& out, int delaySamples, double feedback, int rate);

} // namespace synth
