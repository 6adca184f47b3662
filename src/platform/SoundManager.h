#pragma once
// Sound effects: up to 256 sounds loaded at ids 1 to 256 (0 is never a loaded
// sound, so a missing name's 0 plays nothing), instances made from them, an
// effects volume and a master volume. Loading may run on another thread than
// playing.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ReadAhead.h"
#include "platform/SoundDecoder.h"

namespace plat {

class AudioMixer;
class AudioOutput;
class SoundInstance;

enum class AudioOutputKind {
    Device, // SDL audio, silent when no device opens
    Silent, // mixed and discarded in real time
    None,   // nothing drives the mixer: the caller mixes (tests)
};

class SoundManager {
public:
    static constexpr int kMaxSounds = 256;

    explicit SoundManager(AudioOutputKind output = AudioOutputKind::Device);
    // Stops and frees every instance still alive.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The lowest id without a sound, -1 when all are taken.
    int GetFreeSoundId() const;
    // Loads a .ogg or .wav file through the file layer. A path without one of
    // these extensions tries ".ogg", then ".wav". An id already holding a
    // sound gets the new one. False (see GetLastError) on a bad id, a missing
    // file or one that cannot be decoded.
    bool LoadSoundAt(int id, const std::string& path);
    // The paths LoadSoundAt is about to be given: they are read and decoded
    // ahead on helper threads (onThreadStart runs first on each), in order.
    // EndReadAhead drops what was not asked for and waits for the helpers.
    void ReadAhead(const std::vector<std::string>& paths, std::function<void()> onThreadStart = {});
    void EndReadAhead();
    // What LoadSoundAt reads for a path, with its error text; any thread.
    static bool ReadSound(const std::string& path, PcmSound& out, std::string* error);
    // Frees the sound; instances already made keep playing to their end.
    void ReleaseSound(int id);
    int GetNumSounds() const;

    // A new instance of a loaded sound, null when the id holds none.
    SoundInstance* GetSoundInstance(int id);
    // Instances alive; finished auto-release instances are freed first.
    int GetNumInstances();

    // Effects volume 0..1 of every playing and future sound.
    void SetVolume(double volume);
    double GetVolume() const;
    // Gain 0..1 of the whole output, music included.
    void SetMasterVolume(double volume);
    double GetMasterVolume() const;

    // False when the output is silent or absent.
    bool HasAudioDevice() const;
    std::string GetOutputDescription() const;
    std::string GetLastError() const;
    const std::shared_ptr<AudioMixer>& GetMixer() const { return mMixer; }

private:
    friend class SoundInstance;
    void DeleteInstance(SoundInstance* instance);
    void FreeFinishedLocked();
    void SetError(const std::string& error);

    std::shared_ptr<AudioMixer> mMixer;
    std::unique_ptr<AudioOutput> mOutput;
    mutable std::mutex mMutex;
    std::shared_ptr<const PcmSound> mSounds[kMaxSounds + 1]; // index 0 unused
    std::map<SoundInstance*, std::unique_ptr<SoundInstance, void (*)(SoundInstance*)>> mInstances;
    std::string mLastError;
    plat::ReadAhead<PcmSound> mReadAhead;
};

} // namespace plat
