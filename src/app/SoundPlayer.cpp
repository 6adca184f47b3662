/*
 * Starts sounds on instances requested from the host's sound manager at each start, so a missing
 * manager or instance just means silence. Update advances the frame count that Play measures its
 * pauses by.
 */
#include "app/SoundPlayer.h"

#include "app/SoundPlayerHost.h"
#include "platform/SoundInstance.h"
#include "platform/SoundManager.h"

SoundPlayer::SoundPlayer(SoundPlayerHost* app) : mApp(app) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::Update() { ++mFrame; }

static plat::SoundInstance* NewInstance(SoundPlayerHost* app, int id) {
    plat::SoundManager* manager = app ? app->GetSoundManager() : nullptr;
    return manager ? manager->GetSoundInstance(id) : nullptr;
}

void SoundPlayer::Play(int id, int n) {
    auto last = mLastPlayed.find(id);
    // With n = 3 and a last play at frame 10, frames 10 to 13 are refused and 14 plays. A refused
    // request does not extend the pause.
    if (last != mLastPlayed.end() && mFrame - last->second <= n) return;
    if (plat::SoundInstance* instance = NewInstance(mApp, id)) instance->Play(false, true);
    mLastPlayed[id] = mFrame;
}

void SoundPlayer::StartLoop(int id) {
    if (mLoops.count(id)) return;
    if (plat::SoundInstance* instance = NewInstance(mApp, id)) {
        instance->Play(true, false);
        mLoops[id] = instance;
    }
}

void SoundPlayer::StopLoop(int id) {
    auto it = mLoops.find(id);
    if (it == mLoops.end()) return;
    it->second->Release();
    mLoops.erase(it);
}

void SoundPlayer::StopAllLoops() {
    for (auto& [id, instance] : mLoops) instance->Release();
    mLoops.clear();
}
