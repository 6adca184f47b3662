/*
 * Keeps a table of songs by id, each a Track that decodes its stream bit by bit as the mixer pulls
 * frames from it. Calls on a song take mMutex, find the track, then take the mixer's lock before
 * touching what the audio thread reads; taking the two in the other order could deadlock. Playing
 * and stopping come down to adding the track to the mixer or removing it. UpdateMusic must run
 * regularly, since it moves the fades and settles songs that have ended.
 */
#include "platform/MusicPlayer.h"

#include "platform/AudioMixer.h"
#include "platform/FileSystem.h"
#include "platform/ResamplingSource.h"
#include "platform/VorbisStream.h"

#include <vector>

namespace plat {
namespace {

constexpr long kDecodeFrames = 2048;

} // namespace

// A song: its decoder and the state the audio thread reads (under the mixer's
// lock), plus the game-side playing, pause and fade state (under the player's).
class MusicPlayer::Track : public ResamplingSource {
public:
    explicit Track(std::unique_ptr<VorbisStream> stream)
        : ResamplingSource(MixGroup::Music), mStream(std::move(stream)), mBuffer(kDecodeFrames * 2) {
        mSourceRate = mStream->GetRate();
    }

    void SeekMs(int offsetMs) {
        // Widened before multiplying: 60000 ms at 44100 Hz gives 2646000000, too large for a
        // 32-bit int, and then frame 2646000.
        mStream->SeekFrame(int64_t(offsetMs) * mStream->GetRate() / 1000);
        // Frames decoded before the seek would otherwise still be played from the old position.
        mBufferPos = mBufferLen = 0;
        ResetInterpolation();
    }

    bool mLooping = false;
    // Game side.
    bool mActive = false;
    // Pausing leaves mActive set; a song that is active, not paused and yet out of the mixer has
    // ended.
    bool mPaused = false;
    double mFadeSpeed = 0.0; // per update, > 0 in, < 0 out
    bool mStopWhenFaded = false;

protected:
    bool PullFrame(float& left, float& right) override {
        if (mBufferPos >= mBufferLen && !Refill()) return false;
        left = mBuffer[2 * mBufferPos];
        right = mBuffer[2 * mBufferPos + 1];
        ++mBufferPos;
        return true;
    }

private:
    bool Refill() {
        mBufferPos = mBufferLen = 0;
        long n = mStream->ReadStereo(mBuffer.data(), kDecodeFrames);
        // Only a plain end (0) loops, and only once per call, so an empty stream ends instead of
        // spinning here; a negative result ends even a looping song.
        if (n == 0 && mLooping) {
            mStream->SeekFrame(0);
            n = mStream->ReadStereo(mBuffer.data(), kDecodeFrames);
        }
        if (n <= 0) {
            // The end (or damaged data): the next play starts over.
            mStream->SeekFrame(0);
            return false;
        }
        mBufferLen = size_t(n);
        return true;
    }

    std::unique_ptr<VorbisStream> mStream;
    std::vector<int16_t> mBuffer;
    size_t mBufferPos = 0;
    size_t mBufferLen = 0;
};

MusicPlayer::MusicPlayer(std::shared_ptr<AudioMixer> mixer) : mMixer(std::move(mixer)) {}

// The mixer is shared and may outlive the player, so the songs are taken out of it first.
MusicPlayer::~MusicPlayer() {
    std::lock_guard lock(mMutex);
    std::lock_guard mixLock(mMixer->Mutex());
    for (auto& [id, track] : mTracks) mMixer->RemoveSourceLocked(track.get());
}

// The file is read and opened before mMutex is taken, so a slow load doesn't hold up the other
// calls. On failure the id keeps the song it had.
bool MusicPlayer::LoadMusic(int id, const std::string& path) {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    std::string error;
    std::unique_ptr<VorbisStream> stream;
    if (id < 0) error = "music id " + std::to_string(id) + " out of range";
    else if (!FileExists(path)) error = "no such file";
    else if (!ReadWholeFile(path, *bytes)) error = "cannot be read";
    else stream = VorbisStream::Open(bytes, error);
    std::lock_guard lock(mMutex);
    if (!stream) {
        mLastError = path + ": " + error;
        return false;
    }
    auto track = std::make_shared<Track>(std::move(stream));
    auto& slot = mTracks[id];
    // RemoveSource rather than RemoveSourceLocked, because the mixer's lock isn't held here. A
    // song being replaced stops, and the new one waits for a play call.
    if (slot) mMixer->RemoveSource(slot.get());
    slot = std::move(track);
    return true;
}

void MusicPlayer::UnloadMusic(int id) {
    std::lock_guard lock(mMutex);
    auto it = mTracks.find(id);
    if (it == mTracks.end()) return;
    mMixer->RemoveSource(it->second.get());
    mTracks.erase(it);
}

// The caller must hold mMutex.
std::shared_ptr<MusicPlayer::Track> MusicPlayer::Find(int id) const {
    auto it = mTracks.find(id);
    return it == mTracks.end() ? nullptr : it->second;
}

void MusicPlayer::PlayMusic(int id, int offsetMs, bool loop) {
    std::lock_guard lock(mMutex);
    auto track = Find(id);
    if (!track) return;
    std::lock_guard mixLock(mMixer->Mutex());
    // Seeking needs the mixer's lock, since the audio thread decodes from the same stream.
    if (offsetMs >= 0) track->SeekMs(offsetMs);
    track->mLooping = loop;
    track->mVolume = 1.0;
    track->mFadeSpeed = 0.0;
    track->mActive = true;
    track->mPaused = false;
    mMixer->AddSourceLocked(track);
}

// Needs both locks. The stream is not rewound, so a later play with a negative offset goes on from
// the same place.
void MusicPlayer::StopLocked(Track& track) {
    mMixer->RemoveSourceLocked(&track);
    track.mActive = false;
    track.mPaused = false;
    track.mFadeSpeed = 0.0;
}

void MusicPlayer::StopMusic(int id) {
    std::lock_guard lock(mMutex);
    auto track = Find(id);
    if (!track) return;
    std::lock_guard mixLock(mMixer->Mutex());
    StopLocked(*track);
}

void MusicPlayer::StopAllMusic() {
    std::lock_guard lock(mMutex);
    std::lock_guard mixLock(mMixer->Mutex());
    for (auto& [id, track] : mTracks) StopLocked(*track);
}

void MusicPlayer::FadeInMusic(int id, int offsetMs, double speed, bool loop) {
    std::lock_guard lock(mMutex);
    auto track = Find(id);
    if (!track) return;
    std::lock_guard mixLock(mMixer->Mutex());
    bool playing = track->mActive && !track->mPaused && track->mInMixer;
    // A playing song keeps its volume, so a fade-in that interrupts a fade-out turns round without
    // a jump: from 0.4 at 0.002 per update it takes about 300 updates to reach 1.
    if (!playing) track->mVolume = 0.0;
    if (offsetMs >= 0) track->SeekMs(offsetMs);
    track->mLooping = loop;
    if (speed > 0.0) {
        track->mFadeSpeed = speed;
    } else {
        track->mVolume = 1.0;
        track->mFadeSpeed = 0.0;
    }
    track->mActive = true;
    track->mPaused = false;
    mMixer->AddSourceLocked(track);
}

void MusicPlayer::FadeOutMusic(int id, bool stopWhenFaded, double speed) {
    std::lock_guard lock(mMutex);
    auto track = Find(id);
    if (!track || !track->mActive) return;
    std::lock_guard mixLock(mMixer->Mutex());
    track->mStopWhenFaded = stopWhenFaded;
    if (speed > 0.0) {
        // Only the direction is set here; UpdateMusic does the lowering, and for a paused song not
        // before it resumes.
        track->mFadeSpeed = -speed;
        return;
    }
    track->mVolume = 0.0;
    track->mFadeSpeed = 0.0;
    if (stopWhenFaded) StopLocked(*track);
}

void MusicPlayer::FadeOutAllMusic(double speed) {
    // FadeOutMusic locks mMutex itself and std::mutex isn't recursive, so the ids are copied out
    // first; an id unloaded meanwhile is ignored there.
    std::vector<int> ids;
    {
        std::lock_guard lock(mMutex);
        for (auto& [id, track] : mTracks) ids.push_back(id);
    }
    for (int id : ids) FadeOutMusic(id, true, speed);
}

void MusicPlayer::PauseAllMusic() {
    std::lock_guard lock(mMutex);
    std::lock_guard mixLock(mMixer->Mutex());
    for (auto& [id, track] : mTracks) {
        // A song that has already ended is skipped, or resuming would start it again from the
        // beginning.
        if (track->mActive && !track->mPaused && track->mInMixer) {
            mMixer->RemoveSourceLocked(track.get());
            track->mPaused = true;
        }
    }
}

void MusicPlayer::ResumeAllMusic() {
    std::lock_guard lock(mMutex);
    std::lock_guard mixLock(mMixer->Mutex());
    for (auto& [id, track] : mTracks) {
        if (track->mActive && track->mPaused) {
            track->mPaused = false;
            mMixer->AddSourceLocked(track);
        }
    }
}

bool MusicPlayer::IsMusicPlaying(int id) const {
    std::lock_guard lock(mMutex);
    auto track = Find(id);
    if (!track) return false;
    std::lock_guard mixLock(mMixer->Mutex());
    // False as soon as the mixer drops an ended song, even before UpdateMusic clears mActive.
    return track->mActive && !track->mPaused && track->mInMixer;
}

void MusicPlayer::SetMusicVolume(double volume) { mMixer->SetGroupVolume(MixGroup::Music, volume); }
double MusicPlayer::GetMusicVolume() const { return mMixer->GetGroupVolume(MixGroup::Music); }

double MusicPlayer::GetSongVolume(int id) const {
    std::lock_guard lock(mMutex);
    auto track = Find(id);
    if (!track) return 0.0;
    std::lock_guard mixLock(mMixer->Mutex());
    return track->mVolume;
}

void MusicPlayer::UpdateMusic() {
    std::lock_guard lock(mMutex);
    std::lock_guard mixLock(mMixer->Mutex());
    for (auto& [id, track] : mTracks) {
        if (!track->mActive || track->mPaused) continue;
        if (!track->mInMixer) {
            // Played to its end.
            StopLocked(*track);
            continue;
        }
        if (track->mFadeSpeed == 0.0) continue;
        double v = track->mVolume + track->mFadeSpeed;
        if (v >= 1.0) {
            v = 1.0;
            track->mFadeSpeed = 0.0;
        } else if (v <= 0.0) {
            v = 0.0;
            track->mFadeSpeed = 0.0;
            // Without mStopWhenFaded the song plays on silently and still counts as playing.
            if (track->mStopWhenFaded) StopLocked(*track);
        }
        track->mVolume = v;
    }
}

std::string MusicPlayer::GetLastError() const {
    std::lock_guard lock(mMutex);
    return mLastError;
}

} // namespace plat
