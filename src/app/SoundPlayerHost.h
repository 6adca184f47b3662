#pragma once
// What the sound player needs of its owner: the sound manager.
namespace plat {
class SoundManager;
}

class SoundPlayerHost {
public:
    virtual ~SoundPlayerHost() = default;
    // May be null (no sound system): then nothing plays.
    virtual plat::SoundManager* GetSoundManager() = 0;
};
