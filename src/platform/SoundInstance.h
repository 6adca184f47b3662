#pragma once
// One playing copy of a loaded sound, made by SoundManager::GetSoundInstance.
// The manager owns it: Release frees it, and one played with auto-release is
// freed by the manager once it has finished.
#include <memory>

namespace plat {

class AudioMixer;
class SoundManager;
struct PcmSound;

class SoundInstance {
public:
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // Linear gain 0..1 (the manager's effects volume and the master volume
    // apply on top).
    void SetVolume(double volume);
    double GetVolume() const;
    // -10000 (left only) .. 10000 (right only): the far side is lowered by
    // |pan| hundredths of a decibel; 0 is centred.
    void SetPan(int pan);
    int GetPan() const;
    // Playback-rate factor: 1 as recorded, 2 an octave up; kept within 1/16..16.
    void SetPitch(double rate);
    double GetPitch() const;

    // Starts from the beginning. With autoRelease the manager frees the
    // instance when it stops: the caller must not use it afterwards.
    void Play(bool looping, bool autoRelease);
    // Stops and rewinds.
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;
    // Stops and frees the instance.
    void Release();

    int GetSoundId() const { return mSoundId; }

private:
    friend class SoundManager;
    class Voice;

    SoundInstance(SoundManager& manager, int soundId, std::shared_ptr<const PcmSound> pcm,
                  std::shared_ptr<AudioMixer> mixer);
    ~SoundInstance();
    bool IsFinishedAutoRelease() const;

    SoundManager& mManager;
    const int mSoundId;
    std::shared_ptr<AudioMixer> mMixer;
    std::shared_ptr<Voice> mVoice;
    bool mAutoRelease = false;
};

} // namespace plat
