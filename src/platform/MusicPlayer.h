#pragma once
// Music by id: Ogg Vorbis files held in memory and decoded as they play, on
// the mixer shared with the sound effects. Fades advance once per game update
// (UpdateMusic). A stopped or paused song keeps its position.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

class AudioMixer;

class MusicPlayer {
public:
    explicit MusicPlayer(std::shared_ptr<AudioMixer> mixer);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Reads an .ogg file through the file layer into memory. Ids are 0 or
    // more; one already holding music gets the new one. False (see
    // GetLastError) for a negative id or a file missing or not Ogg Vorbis.
    bool LoadMusic(int id, const std::string& path);
    void UnloadMusic(int id);

    // Plays at full song volume from offsetMs (-1: from the current position).
    void PlayMusic(int id, int offsetMs = 0, bool loop = false);
    // Stops, keeping the position.
    void StopMusic(int id);
    void StopAllMusic();
    // Plays from offsetMs (-1: the current position), raising the song volume
    // by speed per update up to 1; from 0 unless the song is playing already.
    void FadeInMusic(int id, int offsetMs = -1, double speed = 0.002, bool loop = true);
    // Lowers the song volume by speed per update; at 0 the song stops when
    // stopWhenFaded.
    void FadeOutMusic(int id, bool stopWhenFaded = true, double speed = 0.004);
    void FadeOutAllMusic(double speed = 0.004);
    // Pauses every playing song; Resume restarts only those.
    void PauseAllMusic();
    void ResumeAllMusic();
    bool IsMusicPlaying(int id) const;

    // Volume 0..1 of all music.
    void SetMusicVolume(double volume);
    double GetMusicVolume() const;
    // A song's own volume (the one fades move), 0 for an unknown id.
    double GetSongVolume(int id) const;

    // One game update: advances the fades.
    void UpdateMusic();

    std::string GetLastError() const;

private:
    class Track;
    std::shared_ptr<Track> Find(int id) const;
    void StopLocked(Track& track);

    std::shared_ptr<AudioMixer> mMixer;
    mutable std::mutex mMutex; // the song table; taken before the mixer's lock
    std::map<int, std::shared_ptr<Track>> mTracks;
    std::string mLastError;
};

} // namespace plat
