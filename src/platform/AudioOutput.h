#pragma once
// Drives a mixer in real time: an SDL audio device with a callback, or, when
// no device can be opened, a silent thread that mixes and discards at the
// same pace so that playback still advances.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

class AudioMixer;

class AudioOutput {
public:
    // preferDevice false goes straight to the silent output.
    AudioOutput(std::shared_ptr<AudioMixer> mixer, bool preferDevice);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool IsSilent() const { return mDevice == 0; }
    // The driver in use, or why the output is silent.
    const std::string& GetDescription() const { return mDescription; }

private:
    static void DeviceCallback(void* self, uint8_t* stream, int length);
    bool OpenDevice();
    void SilentLoop();

    std::shared_ptr<AudioMixer> mMixer;
    uint32_t mDevice = 0;
    bool mSdlAudioInit = false;
    std::string mDescription;

    std::thread mThread;
    std::mutex mStopMutex;
    std::condition_variable mStopSignal;
    bool mStop = false;
};

} // namespace plat
