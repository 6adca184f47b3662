/*
 * Keeps the table of loaded sounds and owns the instances made from them. LoadSoundAt gets decoded
 * samples through mReadAhead and stores them under mMutex; GetSoundInstance then makes instances
 * that share those samples. Finished auto-release instances are not freed at once but on the next
 * GetSoundInstance or GetNumInstances call. That sweep takes the mixer's mutex while holding
 * mMutex, so code that holds the mixer's mutex must not call a method that takes mMutex.
 */
#include "platform/SoundManager.h"

#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/FileSystem.h"
#include "platform/SoundDecoder.h"
#include "platform/SoundInstance.h"

#include <algorithm>
#include <cctype>

namespace plat {
namespace {

// Gives the extension with its dot, so "a/B.OGG" yields ".ogg". A dot in a directory name does not
// count: "snd.d/boom" yields an empty string.
std::string LowerExtension(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

SoundManager::SoundManager(AudioOutputKind output)
    : mMixer(std::make_shared<AudioMixer>()), mReadAhead(&SoundManager::ReadSound) {
    // With None mOutput stays null, which the output queries below have to check for.
    if (output != AudioOutputKind::None)
        mOutput = std::make_unique<AudioOutput>(mMixer, output == AudioOutputKind::Device);
}

SoundManager::~SoundManager() {
    {
        // The instances go first, each taking its voice out of the mixer, and the lock ends before
        // the output is torn down.
        std::lock_guard lock(mMutex);
        mInstances.clear();
    }
    mOutput.reset();
}

// The id is not reserved: until a sound is stored there, another call returns the same one.
int SoundManager::GetFreeSoundId() const {
    std::lock_guard lock(mMutex);
    for (int id = 1; id <= kMaxSounds; ++id)
        if (!mSounds[id]) return id;
    return -1;
}

// Uses no manager state, which lets helper threads run it without mMutex.
bool SoundManager::ReadSound(const std::string& path, PcmSound& out, std::string* error) {
    std::vector<std::string> candidates;
    std::string ext = LowerExtension(path);
    // Any other extension is kept as part of the name: "x.mp3" is looked for as "x.mp3.ogg", then
    // "x.mp3.wav".
    if (ext == ".ogg" || ext == ".wav") candidates = {path};
    else candidates = {path + ".ogg", path + ".wav"};
    std::string text;
    for (const std::string& name : candidates) {
        // The first file that exists decides the result: a .ogg that fails to decode is reported,
        // and the .wav is not tried.
        if (!FileExists(name)) continue;
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(name, bytes)) {
            text = name + ": cannot be read";
        } else if (!SoundDecoder::Decode(bytes, out, text)) {
            text = name + ": " + text;
        } else {
            return true;
        }
        if (error) *error = text;
        return false;
    }
    if (error) *error = path + (candidates.size() > 1 ? ": no such sound (tried .ogg and .wav)" : ": no such file");
    return false;
}

bool SoundManager::LoadSoundAt(int id, const std::string& path) {
    if (id < 1 || id > kMaxSounds) {
        SetError(path + ": sound id " + std::to_string(id) + " out of range");
        return false;
    }
    auto pcm = std::make_shared<PcmSound>();
    std::string error;
    // Read without holding mMutex, so a slow decode does not block the playing thread. On failure
    // the id keeps its old sound. SetError locks mMutex itself, so it must not be called with the
    // lock held.
    if (!mReadAhead.Read(path, *pcm, &error)) {
        SetError(error);
        return false;
    }
    std::lock_guard lock(mMutex);
    mSounds[id] = std::move(pcm);
    return true;
}

void SoundManager::ReadAhead(const std::vector<std::string>& paths, std::function<void()> onThreadStart) {
    mReadAhead.Queue(paths, std::move(onThreadStart));
}

void SoundManager::EndReadAhead() { mReadAhead.Clear(); }

void SoundManager::ReleaseSound(int id) {
    if (id < 1 || id > kMaxSounds) return;
    std::lock_guard lock(mMutex);
    // Drops only the table's reference; the samples live on until the last voice using them is
    // gone.
    mSounds[id].reset();
}

int SoundManager::GetNumSounds() const {
    std::lock_guard lock(mMutex);
    return int(std::count_if(std::begin(mSounds), std::end(mSounds), [](const auto& s) { return bool(s); }));
}

SoundInstance* SoundManager::GetSoundInstance(int id) {
    if (id < 1 || id > kMaxSounds) return nullptr;
    std::lock_guard lock(mMutex);
    FreeFinishedLocked();
    if (!mSounds[id]) return nullptr;
    auto* instance = new SoundInstance(*this, id, mSounds[id], mMixer);
    // SoundInstance's destructor is private, so the default deleter could not call it. This lambda
    // can, being written inside a member of its friend SoundManager.
    mInstances.emplace(instance, std::unique_ptr<SoundInstance, void (*)(SoundInstance*)>(
                                     instance, [](SoundInstance* p) { delete p; }));
    return instance;
}

int SoundManager::GetNumInstances() {
    std::lock_guard lock(mMutex);
    FreeFinishedLocked();
    return int(mInstances.size());
}

// The caller must hold mMutex. Erasing an entry runs the instance's destructor.
void SoundManager::FreeFinishedLocked() {
    std::erase_if(mInstances, [](const auto& entry) { return entry.first->IsFinishedAutoRelease(); });
}

void SoundManager::DeleteInstance(SoundInstance* instance) {
    std::lock_guard lock(mMutex);
    // Looked up by address, so a pointer that is not in the map erases nothing.
    mInstances.erase(instance);
}

void SoundManager::SetVolume(double volume) { mMixer->SetGroupVolume(MixGroup::Effects, volume); }
double SoundManager::GetVolume() const { return mMixer->GetGroupVolume(MixGroup::Effects); }
void SoundManager::SetMasterVolume(double volume) { mMixer->SetMasterVolume(volume); }
double SoundManager::GetMasterVolume() const { return mMixer->GetMasterVolume(); }

bool SoundManager::HasAudioDevice() const { return mOutput && !mOutput->IsSilent(); }

std::string SoundManager::GetOutputDescription() const {
    return mOutput ? mOutput->GetDescription() : std::string("none");
}

std::string SoundManager::GetLastError() const {
    std::lock_guard lock(mMutex);
    // Copied under the lock, as a loading thread may replace the text at any moment.
    return mLastError;
}

void SoundManager::SetError(const std::string& error) {
    std::lock_guard lock(mMutex);
    mLastError = error;
}

} // namespace plat
