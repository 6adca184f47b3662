#pragma once
// Something the audio mixer adds into its output.
#include <cstddef>

namespace plat {

// Each source belongs to one group, whose volume the mixer applies.
enum class MixGroup { Effects = 0, Music = 1 };

class MixSource {
public:
    explicit MixSource(MixGroup group) : mGroup(group) {}
    virtual ~MixSource() = default;

    // Adds frames of interleaved stereo into accum (in 16-bit sample units),
    // scaled by gain. Returns false once the source has ended; the mixer then
    // drops it. Called with the mixer's lock held.
    virtual bool Render(float* accum, size_t frames, float gain) = 0;

    const MixGroup mGroup;
    // Whether the mixer holds the source; changed by the mixer under its lock.
    bool mInMixer = false;
};

} // namespace plat
