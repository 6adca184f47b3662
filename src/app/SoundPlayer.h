#pragma once
// One-shot sound effects with repeat suppression counted in updates, and at
// most one running loop per sound id. Main thread only.
#include <map>

class SoundPlayerHost;
namespace plat {
class SoundInstance;
}

class SoundPlayer {
public:
    explicit SoundPlayer(SoundPlayerHost* app);
    // Loops still running are left to the sound manager, which frees them.
    virtual ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // One update has passed.
    void Update();
    // Plays the id once unless it was asked for within the last n updates
    // (n = 0: at most once per update).
    void Play(int id, int n);
    // Starts a loop of the id unless that id already loops.
    void StartLoop(int id);
    void StopLoop(int id);
    void StopAllLoops();

    bool IsLooping(int id) const { return mLoops.count(id) != 0; }

    SoundPlayerHost* mApp;
    int mFrame = 0;
    std::map<int, int> mLastPlayed;
    std::map<int, plat::SoundInstance*> mLoops;
};
