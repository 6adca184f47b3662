#pragma once
// The sound and music services the script words call: by default the game
// application's sound player and music interface (nothing without one).
class ScriptAudio {
public:
    virtual ~ScriptAudio() = default;
    // Plays the sound unless it was started within the last delay updates.
    virtual void PlaySoundEx(int id, int delay) = 0;
    virtual void PauseAllMusic() = 0;
    virtual void ResumeAllMusic() = 0;
    virtual void StartSoundLoop(int id) = 0;
    virtual void StopSoundLoop(int id) = 0;
};

// Replaces the default; null restores it.
void SetScriptAudio(ScriptAudio* audio);
ScriptAudio* GetScriptAudio();
