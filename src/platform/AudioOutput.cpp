/*
 * Calls the mixer at playback speed, from SDL's audio callback or from a thread that throws the
 * result away. The constructor tries the device first if asked and starts the thread when that
 * fails, so one of the two drives the mixer. The destructor stops whichever is running before the
 * members go away.
 */
#include "platform/AudioOutput.h"

#include "platform/AudioMixer.h"

#include <SDL.h>

#include <chrono>
#include <vector>

namespace plat {
namespace {

constexpr int kDeviceFrames = 1024;
constexpr size_t kSilentChunk = 1024;

} // namespace

AudioOutput::AudioOutput(std::shared_ptr<AudioMixer> mixer, bool preferDevice) : mMixer(std::move(mixer)) {
    if (preferDevice && OpenDevice()) return;
    // OpenDevice left its reason in mDescription, which is wrapped here as the cause of the
    // silence.
    if (preferDevice) mDescription = "silent (" + mDescription + ")";
    else mDescription = "silent";
    mThread = std::thread(&AudioOutput::SilentLoop, this);
}

AudioOutput::~AudioOutput() {
    if (mDevice != 0) {
        SDL_CloseAudioDevice(mDevice); // waits for a running callback
        mDevice = 0;
    }
    if (mSdlAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (mThread.joinable()) {
        {
            // Changed under the lock, so the thread cannot miss it between testing mStop and going
            // to sleep.
            std::lock_guard lock(mStopMutex);
            mStop = true;
        }
        mStopSignal.notify_all();
        mThread.join();
    }
}

bool AudioOutput::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        mDescription = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    mSdlAudioInit = true;
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kDeviceFrames;
    want.callback = &AudioOutput::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mDevice == 0) {
        mDescription = std::string("no audio device: ") + SDL_GetError();
        // Undone here and the flag cleared, so the destructor does not quit the subsystem a second
        // time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSdlAudioInit = false;
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    mDescription = std::string("SDL audio (") + (driver ? driver : "?") + ")";
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void AudioOutput::DeviceCallback(void* self, uint8_t* stream, int length) {
    auto* output = static_cast<AudioOutput*>(self);
    // The length is in bytes: 4096 bytes are 1024 frames of two 2-byte samples.
    size_t frames = size_t(length) / (sizeof(int16_t) * AudioMixer::kChannels);
    output->mMixer->Mix(reinterpret_cast<int16_t*>(stream), frames);
}

void AudioOutput::SilentLoop() {
    using Clock = std::chrono::steady_clock;
    std::vector<int16_t> scratch(kSilentChunk * AudioMixer::kChannels);
    const Clock::time_point start = Clock::now();
    uint64_t done = 0;
    std::unique_lock lock(mStopMutex);
    while (!mStop) {
        // An early wake-up does no harm, since the clock decides how much is mixed.
        mStopSignal.wait_for(lock, std::chrono::milliseconds(5));
        if (mStop) break;
        lock.unlock();
        auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        // Counted from the start, so rounding does not add up: 5 ms gives 220 frames and 10 ms
        // gives 441.
        uint64_t due = uint64_t(elapsed) * AudioMixer::kRate / 1000000;
        // After a long stall, catch up at most a quarter second.
        if (due > done + AudioMixer::kRate / 4) done = due - AudioMixer::kRate / 4;
        while (done < due) {
            // 4410 due frames are mixed as four chunks of 1024 and one of 314.
            size_t n = size_t(std::min<uint64_t>(due - done, kSilentChunk));
            mMixer->Mix(scratch.data(), n);
            done += n;
        }
        lock.lock();
    }
}

} // namespace plat
