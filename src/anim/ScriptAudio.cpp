/*
 * Gives scripts one sound and music service that can be replaced while the program runs. The
 * built-in service looks up the application at each call, so it may be used before the application
 * exists.
 */
#include "anim/ScriptAudio.h"

#include "app/GameApp.h"
#include "app/SoundPlayer.h"
#include "platform/MusicPlayer.h"

#include <atomic>

namespace {
// Null selects the built-in service. The pointer is not owned, so a replacement has to outlive its
// use here.
std::atomic<ScriptAudio*> gScriptAudio{nullptr};

// The application's sound player and music interface.
class GameAppAudio : public ScriptAudio {
public:
    void PlaySoundEx(int id, int delay) override {
        if (gGameApp && gGameApp->mSoundPlayer) gGameApp->mSoundPlayer->Play(id, delay);
    }
    void PauseAllMusic() override {
        if (gGameApp && gGameApp->mMusicInterface) gGameApp->mMusicInterface->PauseAllMusic();
    }
    void ResumeAllMusic() override {
        if (gGameApp && gGameApp->mMusicInterface) gGameApp->mMusicInterface->ResumeAllMusic();
    }
    void StartSoundLoop(int id) override {
        if (gGameApp && gGameApp->mSoundPlayer) gGameApp->mSoundPlayer->StartLoop(id);
    }
    void StopSoundLoop(int id) override {
        if (gGameApp && gGameApp->mSoundPlayer) gGameApp->mSoundPlayer->StopLoop(id);
    }
};
} // namespace

void SetScriptAudio(ScriptAudio* audio) { gScriptAudio = audio; }

ScriptAudio* GetScriptAudio() {
    static GameAppAudio gameAudio;
    // Read once, so that a change by another thread cannot slip a null in between the test and the
    // return.
    ScriptAudio* audio = gScriptAudio;
    return audio ? audio : &gameAudio;
}
