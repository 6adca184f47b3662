#pragma once
// The software mixer: adds every playing source into 44.1 kHz stereo 16-bit
// output. The audio thread calls Mix; the game changes sources while holding
// the mixer's lock.
#include "platform/MixSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

class AudioMixer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Mixes frames of interleaved stereo into out, saturating at the 16-bit limits.
    void Mix(int16_t* out, size_t frames);

    // Guards every source the mixer holds, and the mixer's own state.
    std::mutex& Mutex() const { return mMutex; }

    // These take the lock.
    void AddSource(const std::shared_ptr<MixSource>& source);
    void RemoveSource(MixSource* source);
    void SetMasterVolume(double volume);
    double GetMasterVolume() const;
    void SetGroupVolume(MixGroup group, double volume);
    double GetGroupVolume(MixGroup group) const;
    size_t GetSourceCount() const;
    // Silences a group for good without the lock: a lock-free store, safe
    // in a signal handler (the crash path).
    void SilenceGroup(MixGroup group) { mGroupSilenced[int(group)].store(true); }
    // Frames mixed since creation.
    uint64_t GetFramesMixed() const;

    // The same, for a caller that already holds the lock.
    void AddSourceLocked(const std::shared_ptr<MixSource>& source);
    void RemoveSourceLocked(MixSource* source);

private:
    mutable std::mutex mMutex;
    std::vector<std::shared_ptr<MixSource>> mSources;
    std::vector<float> mAccum;
    double mMaster = 1.0;
    double mGroupVolume[2] = {1.0, 1.0};
    std::atomic<bool> mGroupSilenced[2] = {false, false};
    static_assert(std::atomic<bool>::is_always_lock_free);
    uint64_t mFramesMixed = 0;
};

} // namespace plat
