/*
 * Adds the sources up as floats in chunks of at most 1024 frames, then applies the master volume
 * and converts to 16 bits. One mutex guards the list, the volumes and the frame count, while the
 * silencing flags are atomics. A source's mInMixer flag mirrors its place in the list, so adding
 * or removing it twice does nothing.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

constexpr size_t kChunkFrames = 1024;

double ClampVolume(double v) {
    if (!(v > 0.0)) return 0.0; // also NaN
    return v > 1.0 ? 1.0 : v;
}

} // namespace

void AudioMixer::Mix(int16_t* out, size_t frames) {
    // Held for the whole call, so no source is added or removed part-way through a buffer.
    std::lock_guard lock(mMutex);
    mAccum.resize(kChunkFrames * kChannels);
    while (frames > 0) {
        size_t n = std::min(frames, kChunkFrames);
        std::fill_n(mAccum.begin(), n * kChannels, 0.0f);
        for (auto& source : mSources) {
            int group = int(source->mGroup);
            float gain = mGroupSilenced[group].load() ? 0.0f : float(mGroupVolume[group]);
            // A source that returns false is just marked here and erased after the loop, which
            // keeps the iteration valid. A silenced group is still rendered, with gain 0.
            if (!source->Render(mAccum.data(), n, gain)) source->mInMixer = false;
        }
        std::erase_if(mSources, [](const std::shared_ptr<MixSource>& s) { return !s->mInMixer; });
        float master = float(mMaster);
        for (size_t i = 0; i < n * kChannels; ++i) {
            // Clamped after the master volume: a sum of 40000 gives 20000 at half volume but 32767
            // at full.
            float v = std::clamp(mAccum[i] * master, -32768.0f, 32767.0f);
            out[i] = int16_t(std::lrint(v));
        }
        out += n * kChannels;
        frames -= n;
        mFramesMixed += n;
    }
}

void AudioMixer::AddSourceLocked(const std::shared_ptr<MixSource>& source) {
    if (!source || source->mInMixer) return;
    source->mInMixer = true;
    mSources.push_back(source);
}

void AudioMixer::RemoveSourceLocked(MixSource* source) {
    if (!source || !source->mInMixer) return;
    // Cleared before the erase, which may drop the last reference and destroy the source.
    source->mInMixer = false;
    std::erase_if(mSources, [source](const std::shared_ptr<MixSource>& s) { return s.get() == source; });
}

void AudioMixer::AddSource(const std::shared_ptr<MixSource>& source) {
    std::lock_guard lock(mMutex);
    AddSourceLocked(source);
}

void AudioMixer::RemoveSource(MixSource* source) {
    std::lock_guard lock(mMutex);
    RemoveSourceLocked(source);
}

void AudioMixer::SetMasterVolume(double volume) {
    std::lock_guard lock(mMutex);
    mMaster = ClampVolume(volume);
}

double AudioMixer::GetMasterVolume() const {
    std::lock_guard lock(mMutex);
    return mMaster;
}

void AudioMixer::SetGroupVolume(MixGroup group, double volume) {
    std::lock_guard lock(mMutex);
    mGroupVolume[int(group)] = ClampVolume(volume);
}

double AudioMixer::GetGroupVolume(MixGroup group) const {
    std::lock_guard lock(mMutex);
    return mGroupVolume[int(group)];
}

size_t AudioMixer::GetSourceCount() const {
    std::lock_guard lock(mMutex);
    return mSources.size();
}

uint64_t AudioMixer::GetFramesMixed() const {
    std::lock_guard lock(mMutex);
    return mFramesMixed;
}

} // namespace plat
