/*
 * Renders each note of a recipe into a mono buffer and mixes these into one finished track.
 * RenderNote runs an oscillator picked by instrument name, sample by sample, through an optional
 * filter and an Envelope. RenderRecipe checks the notes first, then pans each buffer into three
 * stereo buses: the dry mix, the reverb send and the echo send. The delay runs before the reverb
 * so that its echoes can feed the send. Fitting to length, peak scaling, trimming and the mixdown
 * to one channel follow in that order.
 */
#include "Synth.h"

#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kSixtyDb = 6.907755; // ln(1000): a decay "time" is the time to -60 dB

// Times are in seconds, sustain is a level. A decay of 0 means no decay stage: the level then
// stays at 1 and sustain has no effect on it.
struct Defaults { double attack, decay, sustain, release; };

const std::map<std::string, Defaults>& Instruments() {
    static const std::map<std::string, Defaults> table = {
        {"sine", {0.005, 0, 1, 0.05}},   {"triangle", {0.005, 0, 1, 0.05}},
        {"square", {0.005, 0, 1, 0.05}}, {"saw", {0.005, 0, 1, 0.05}},
        {"noise", {0.001, 0, 1, 0.05}},  {"pluck", {0.0, 1.5, 0, 0.08}},
        {"bell", {0.002, 1.2, 0, 0.3}},  {"mallet", {0.001, 0.6, 0, 0.1}},
        {"pad", {0.6, 0, 1, 1.2}},       {"flute", {0.06, 0, 1, 0.15}},
    };
    return table;
}

// Band-limited step correction for saw and square edges.
double PolyBlep(double t, double dt) {
    // t is the phase from 0 to 1 and dt its advance per sample, so only samples next to the wrap
    // are changed. At phase 0 a saw is at -1 and the correction is -1; subtracting it gives 0, the
    // middle of the jump.
    if (t < dt) { t /= dt; return t + t - t * t - 1.0; }
    if (t > 1.0 - dt) { t = (t - 1.0) / dt; return t * t + t + t + 1.0; }
    return 0.0;
}

class Envelope {
public:
    Envelope(double a, double d, double s, double r, double dur) : mA(a), mD(d), mS(s), mR(r), mDur(dur) {}
    double At(double t) const {
        if (t < mDur) return Held(t);
        // The release starts from the level actually reached, so a note let go during its attack
        // does not jump: attack 0.6 and dur 0.3 release from 0.5.
        double end = Held(mDur);
        return mR > 0 ? end * std::exp(-kSixtyDb * (t - mDur) / mR) : 0.0;
    }
    double Length() const {
        double end = mDur + mR;
        // With sustain 0 the sound is 60 dB down after attack and decay, so a longer dur adds no
        // frames.
        if (mS <= 0 && mD > 0) end = std::min(end, mA + mD);
        return end + 0.002;
    }
private:
    double Held(double t) const {
        if (t < mA) return t / mA;
        if (mD <= 0) return 1.0;
        return mS + (1.0 - mS) * std::exp(-kSixtyDb * (t - mA) / mD);
    }
    double mA, mD, mS, mR, mDur;
};

} // namespace

bool IsInstrument(const std::string& name) { return Instruments().count(name) != 0; }

void RenderNote(const Note& note, int rate, unsigned seed, std::vector<float>& out) {
    // at() throws for an unknown name, so callers check IsInstrument first, as RenderRecipe does.
    // freq must be above 0, since it is divided by below.
    const Defaults& def = Instruments().at(note.instrument);
    const std::string& kind = note.instrument;
    const double attack = note.Param("attack", def.attack);
    const double decay = note.Param("decay", def.decay);
    const double sustain = note.Param("sustain", def.sustain);
    const double release = note.Param("release", def.release);
    const Envelope env(attack, decay, sustain, release, note.dur);
    const size_t frames = static_cast<size_t>(env.Length() * rate);
    out.assign(frames, 0.0f);

    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    const double gain = note.Param("gain", 1.0);
    const double to = note.Param("to", 0), glide = std::max(note.Param("glide", note.dur), 1e-4);
    const double vib = note.Param("vib", kind == "flute" ? 0.12 : 0.0);
    const double vibRate = note.Param("vibrate", 5.0), vibDelay = note.Param("vibdelay", kind == "flute" ? 0.25 : 0.0);
    const double detune = std::pow(2.0, note.Param("detune", 0) / 1200.0);
    const double cutoff = note.Param("cutoff", kind == "pad" ? 1800 : kind == "pluck" ? 5000 : 0);
    const double cutoffTo = note.Param("cutoff_to", cutoff), q = note.Param("q", 0.707);
    const double base = note.freq * detune;

    auto frequency = [&](double t) {
        double f = base;
        // The glide is even in pitch, not in hertz: from 440 to 880, halfway through gives 440 *
        // sqrt(2), about 622. Using the ratio on base keeps the detune.
        if (to > 0) f *= std::pow(to / note.freq, std::min(t / glide, 1.0));
        if (vib > 0) {
            double ramp = std::clamp((t - vibDelay) / 0.3, 0.0, 1.0);
            f *= std::pow(2.0, vib / 12.0 * ramp * std::sin(kTwoPi * vibRate * t));
        }
        return f;
    };

    Filter filter;
    double phase = 0, modPhase = 0;
    // Pad: detuned unison saws.
    const int voices = std::clamp(static_cast<int>(note.Param("voices", 5)), 1, 9);
    const double spread = note.Param("spread", 14);
    std::vector<double> unison(voices);
    // Random start phases keep the saws from starting in step. The draws happen for every
    // instrument, so changing voices also changes the noise drawn later from rng.
    for (double& p : unison) p = (white(rng) + 1) * 0.5;
    // Pluck: a plucked-string delay line.
    std::vector<double> line;
    size_t write = 0;
    double lastOut = 0, loopGain = 1, delay = 1;
    if (kind == "pluck") {
        // Averaging two samples in the loop below delays by another half sample, so the line is
        // that much shorter than the period. At 44100 and 440 Hz the period is 100.23 samples and
        // the delay 99.73.
        delay = std::max(2.0, rate / base - 0.5);
        line.assign(static_cast<size_t>(delay) + 4, 0.0);
        const double bright = std::clamp(note.Param("bright", 0.5), 0.05, 1.0);
        double lp = 0;
        for (size_t i = 0; i < static_cast<size_t>(delay) + 1; ++i) {
            lp += bright * (white(rng) - lp);
            line[i] = lp;
        }
        write = static_cast<size_t>(delay) + 1;
        // The loop runs base times a second, so this gain per pass multiplies to 0.001 after decay
        // seconds. For 1.5 s at 440 Hz that is 660 passes at about 0.9895 each.
        loopGain = std::pow(0.001, 1.0 / (std::max(decay, 0.05) * base));
    }
    const double ratio = note.Param("ratio", 3.5), index = note.Param("index", 2.5);
    const double breath = note.Param("breath", 0.04);
    double breathLp = 0;
    const bool highpass = note.Param("hp", 0) != 0, bandpass = note.Param("bp", 0) != 0;

    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = frequency(t);
        const double dt = f / rate;
        double s = 0;
        if (kind == "sine") {
            s = std::sin(kTwoPi * phase);
        } else if (kind == "triangle") {
            s = 1.0 - 4.0 * std::fabs(phase - 0.5);
        } else if (kind == "saw") {
            s = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        } else if (kind == "square") {
            // The second correction is shifted by half a cycle to smooth the falling edge at phase
            // 0.5.
            s = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
            s *= 0.7;
        } else if (kind == "noise") {
            s = white(rng);
        } else if (kind == "pluck") {
            double readPos = static_cast<double>(write) - delay;
            while (readPos < 0) readPos += line.size();
            size_t i0 = static_cast<size_t>(readPos) % line.size(), i1 = (i0 + 1) % line.size();
            double frac = readPos - std::floor(readPos);
            double v = line[i0] * (1 - frac) + line[i1] * frac;
            line[write] = 0.5 * (v + lastOut) * loopGain;
            lastOut = v;
            write = (write + 1) % line.size();
            s = v * 1.6;
        } else if (kind == "bell") {
            // The modulation fades in half the decay time, so a bell starts bright and ends close
            // to a pure sine.
            double idx = index * std::exp(-kSixtyDb * t / std::max(decay * 0.5, 0.01));
            s = std::sin(kTwoPi * phase + idx * std::sin(kTwoPi * modPhase));
            modPhase += dt * ratio;
            modPhase -= std::floor(modPhase);
        } else if (kind == "mallet") {
            static const double ratios[] = {1.0, 3.99, 9.14}, amps[] = {1.0, 0.28, 0.08}, spans[] = {1.0, 0.35, 0.15};
            for (int k = 0; k < 3; ++k) {
                // Higher partials die sooner: a decay of 0.6 gives 0.6, 0.21 and 0.09 seconds,
                // before the envelope is applied on top.
                double d = std::max(decay * spans[k], 0.005);
                s += amps[k] * std::exp(-kSixtyDb * t / d) * std::sin(kTwoPi * phase * ratios[k]);
            }
            if (t < 0.004) s += 0.15 * white(rng) * (1 - t / 0.004);
        } else if (kind == "pad") {
            for (int v = 0; v < voices; ++v) {
                // Voices spread evenly from -1 to 1: five voices at spread 14 are detuned by -14,
                // -7, 0, 7 and 14 cents. A single voice would divide by zero.
                double off = voices == 1 ? 0 : (2.0 * v / (voices - 1) - 1.0);
                double vdt = dt * std::pow(2.0, off * spread / 1200.0);
                s += 2.0 * unison[v] - 1.0 - PolyBlep(unison[v], vdt);
                unison[v] += vdt;
                unison[v] -= std::floor(unison[v]);
            }
            s /= std::sqrt(static_cast<double>(voices));
        } else if (kind == "flute") {
            s = std::sin(kTwoPi * phase) + 0.18 * std::sin(2 * kTwoPi * phase) + 0.06 * std::sin(3 * kTwoPi * phase);
            breathLp += 0.25 * (white(rng) - breathLp); // breath noise, softened
            s += breath * 2.0 * breathLp;
        }
        phase += dt;
        phase -= std::floor(phase);
        if (cutoff > 0) {
            double c = cutoff * std::pow(cutoffTo / cutoff, std::min(t / glide, 1.0));
            // The coefficients are refreshed every 16 samples, starting with the first, so the
            // filter is set before it is used.
            if (i % 16 == 0) filter.Set(c, q, rate);
            s = highpass ? filter.Highpass(s) : bandpass ? filter.Bandpass(s) : filter.Lowpass(s);
        }
        out[i] = static_cast<float>(s * env.At(t) * gain);
    }
}

bool RenderRecipe(const Recipe& recipe, std::vector<float>& samples, std::string& error) {
    const int rate = recipe.rate;
    double end = 0;
    for (const Note& n : recipe.notes) {
        if (!IsInstrument(n.instrument)) { error = "unknown instrument " + n.instrument; return false; }
        if (n.dur <= 0 || n.freq <= 0 || n.start < 0) { error = "a note needs start >= 0, dur > 0 and freq > 0"; return false; }
        end = std::max(end, n.start + n.dur);
    }
    const double tail = (recipe.reverbMix > 0 ? 3.0 : 0.0) + (recipe.delayBeats > 0 ? 3.0 : 0.0) + 2.0;
    const double span = recipe.length > 0 ? recipe.length : end;
    const size_t frames = static_cast<size_t>((span + tail) * rate);
    std::vector<float> dry(frames * 2, 0.0f), send(frames * 2, 0.0f), echo(frames * 2, 0.0f);
    std::vector<float> mono;
    // Each note gets its own seed, so repeated noise hits differ while the same recipe renders the
    // same way again. Inserting a note shifts the seeds of those after it.
    unsigned seed = 1;
    for (const Note& n : recipe.notes) {
        RenderNote(n, rate, seed++, mono);
        const double pan = std::clamp(n.Param("pan", 0), -1.0, 1.0);
        // Equal-power panning: the squares of both gains add up to 1, and the centre gives 0.707
        // on each side.
        const double left = std::cos((pan + 1) * M_PI / 4), right = std::sin((pan + 1) * M_PI / 4);
        const double toSend = n.Param("send", 1.0), toEcho = n.Param("echo", 0.0);
        const size_t first = static_cast<size_t>(n.start * rate);
        for (size_t i = 0; i < mono.size() && first + i < frames; ++i) {
            const size_t k = 2 * (first + i);
            const float l = static_cast<float>(mono[i] * left), r = static_cast<float>(mono[i] * right);
            dry[k] += l; dry[k + 1] += r;
            send[k] += static_cast<float>(l * toSend); send[k + 1] += static_cast<float>(r * toSend);
            echo[k] += static_cast<float>(l * toEcho); echo[k + 1] += static_cast<float>(r * toEcho);
        }
    }
    if (recipe.delayBeats > 0 && recipe.tempo > 0) {
        std::vector<float> echoed(frames * 2, 0.0f);
        PingPongDelay(echo, echoed, static_cast<int>(recipe.delayBeats * 60.0 / recipe.tempo * rate),
                      recipe.delayFeedback, rate);
        for (size_t i = 0; i < echoed.size(); ++i) { dry[i] += echoed[i]; send[i] += echoed[i] * 0.5f; }
    }
    if (recipe.reverbMix > 0) {
        Reverb reverb(rate, recipe.reverbRoom, recipe.reverbDamp);
        reverb.Process(send, dry, recipe.reverbMix);
    }

    size_t length = frames;
    if (recipe.loop) {
        // Whatever rings past the loop's end sounds again over its start.
        length = static_cast<size_t>(recipe.length * rate);
        // Each sample past the end moves back by whole loops: in a 2-second loop, one at 5 seconds
        // is added at 1 second. The modulus is even, so left and right stay apart.
        for (size_t i = length * 2; i < frames * 2; ++i) dry[i % (length * 2)] += dry[i];
    } else if (recipe.length > 0) {
        length = static_cast<size_t>(recipe.length * rate);
    }
    dry.resize(length * 2);

    float peak = 0;
    for (float v : dry) peak = std::max(peak, std::fabs(v));
    if (peak < 1e-6f) { error = "the recipe renders silence"; return false; }
    // Scaling comes after the fold, because the added tail can raise the peak.
    const float scale = static_cast<float>(recipe.peak / peak);
    for (float& v : dry) v *= scale;

    if (!recipe.loop) {
        // Cut the silent tail (below -60 dB of the peak), ending with a short fade.
        size_t last = length;
        const float floor = static_cast<float>(recipe.peak * 0.001);
        // A recipe with a set length keeps it and only gets the fade. Loops skip this block, as a
        // fade would be heard at the seam.
        if (recipe.length <= 0) {
            while (last > 0 && std::fabs(dry[2 * last - 1]) < floor && std::fabs(dry[2 * last - 2]) < floor) --last;
            last = std::min(length, last + static_cast<size_t>(0.01 * rate));
        }
        const size_t fade = std::min(last, static_cast<size_t>(0.01 * rate));
        for (size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / fade;
            dry[2 * (last - 1 - i)] *= g;
            dry[2 * (last - 1 - i) + 1] *= g;
        }
        dry.resize(last * 2);
        length = last;
    }

    if (recipe.channels == 2) {
        samples = std::move(dry);
    } else {
        samples.resize(length);
        // A centred note carries 0.707 in both channels, so the sum times 0.707 restores its
        // level. The sum can still change the peak, hence the second scaling.
        for (size_t i = 0; i < length; ++i) samples[i] = (dry[2 * i] + dry[2 * i + 1]) * 0.70710678f;
        float monoPeak = 0;
        for (float v : samples) monoPeak = std::max(monoPeak, std::fabs(v));
        if (monoPeak > 0) for (float& v : samples) v *= static_cast<float>(recipe.peak / monoPeak);
    }
    return true;
}

} // namespace synth
