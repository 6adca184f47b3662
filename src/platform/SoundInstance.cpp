/*
 * Plays one copy of a loaded sound through the mixer. Play hands the instance's Voice to the mixer
 * as a source, and the voice then supplies the shared samples one frame at a time. The voice's
 * settings and position are guarded by the mixer's mutex, which the setters, getters, Play and
 * Stop take before touching them.
 */
#include "platform/SoundInstance.h"

#include "platform/AudioMixer.h"
#include "platform/ResamplingSource.h"
#include "platform/SoundDecoder.h"
#include "platform/SoundManager.h"

#include <algorithm>

namespace plat {

// Shares ownership of the samples, so they stay valid while the voice exists even if the manager
// releases or replaces the sound.
class SoundInstance::Voice : public ResamplingSource {
public:
    explicit Voice(std::shared_ptr<const PcmSound> pcm)
        : ResamplingSource(MixGroup::Effects), mPcm(std::move(pcm)) {
        mSourceRate = mPcm->rate;
    }
    void Rewind() {
        mIndex = 0;
        ResetInterpolation();
    }

    bool mLooping = false;

protected:
    // Returns false at the end of a sound that does not loop. An empty sound ends even when
    // looping, as there is no frame 0 to go back to. Values keep the 16-bit range and are not
    // scaled to 1.
    bool PullFrame(float& left, float& right) override {
        size_t frames = mPcm->Frames();
        if (mIndex >= frames) {
            if (!mLooping || frames == 0) return false;
            mIndex = 0;
        }
        left = mPcm->samples[2 * mIndex];
        right = mPcm->samples[2 * mIndex + 1];
        ++mIndex;
        return true;
    }

private:
    std::shared_ptr<const PcmSound> mPcm;
    size_t mIndex = 0;
};

SoundInstance::SoundInstance(SoundManager& manager, int soundId, std::shared_ptr<const PcmSound> pcm,
                             std::shared_ptr<AudioMixer> mixer)
    : mManager(manager), mSoundId(soundId), mMixer(std::move(mixer)),
      mVoice(std::make_shared<Voice>(std::move(pcm))) {}

SoundInstance::~SoundInstance() {
    // The mixer's mutex is not held here, so this is not the Locked form that Stop uses.
    mMixer->RemoveSource(mVoice.get());
}

void SoundInstance::SetVolume(double volume) {
    std::lock_guard lock(mMixer->Mutex());
    // Written so that NaN fails the comparison and becomes 0.
    mVoice->mVolume = volume > 0.0 ? std::min(volume, 1.0) : 0.0;
}

double SoundInstance::GetVolume() const {
    std::lock_guard lock(mMixer->Mutex());
    return mVoice->mVolume;
}

void SoundInstance::SetPan(int pan) {
    std::lock_guard lock(mMixer->Mutex());
    mVoice->mPan = std::clamp(pan, ResamplingSource::kPanLeft, ResamplingSource::kPanRight);
}

int SoundInstance::GetPan() const {
    std::lock_guard lock(mMixer->Mutex());
    return mVoice->mPan;
}

void SoundInstance::SetPitch(double rate) {
    std::lock_guard lock(mMixer->Mutex());
    // Zero, negative and NaN rates mean normal speed, not the slowest one; 0.01 is raised to 1/16.
    mVoice->mPitch = rate > 0.0 ? std::clamp(rate, 1.0 / 16, 16.0) : 1.0;
}

double SoundInstance::GetPitch() const {
    std::lock_guard lock(mMixer->Mutex());
    return mVoice->mPitch;
}

void SoundInstance::Play(bool looping, bool autoRelease) {
    std::lock_guard lock(mMixer->Mutex());
    mAutoRelease = autoRelease;
    mVoice->mLooping = looping;
    // An instance that is already playing starts again from frame 0.
    mVoice->Rewind();
    mMixer->AddSourceLocked(mVoice);
}

void SoundInstance::Stop() {
    std::lock_guard lock(mMixer->Mutex());
    mMixer->RemoveSourceLocked(mVoice.get());
    mVoice->Rewind();
}

bool SoundInstance::IsPlaying() const {
    std::lock_guard lock(mMixer->Mutex());
    return mVoice->mInMixer;
}

bool SoundInstance::IsLooping() const {
    std::lock_guard lock(mMixer->Mutex());
    return mVoice->mLooping;
}

bool SoundInstance::IsFinishedAutoRelease() const {
    std::lock_guard lock(mMixer->Mutex());
    // mAutoRelease is false until Play sets it, so an instance not yet played never counts as
    // finished.
    return mAutoRelease && !mVoice->mInMixer;
}

void SoundInstance::Release() {
    // This destroys the object, so no member may be touched after the call.
    mManager.DeleteInstance(this);
}

} // namespace plat
