#pragma once
// The sound and music services the script words call. The application sets
// it; without one the sound words do nothing.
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

void SetScriptAudio(ScriptAudio* audio);
ScriptAudio* GetScriptAudio();
